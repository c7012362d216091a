// "Bancos": the banks that a supplier's payment data names (PROV_BANCO), typed in the grid and applied all at
// once by F2 with option 80 of "BANCOS"; Esc drops what was not applied. Example: bank 13 BBVA COLOMBIA, NIT
// 860003020, then F2 (Ctrl+F2 too; not while Alt alone is held).
#pragma once

#include "ui/ventana.h"

class QFrame;
class QPushButton;

namespace kv {
class ClientDataSet;
class GrillaEdicion;
}  // namespace kv

class Tfbancos : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfbancos(QWidget* parent = nullptr);

  kv::ClientDataSet* TBancos;
  kv::GrillaEdicion* DBGrid1;
  QFrame* Panel1;
  QPushButton* SBGrabar;
  QPushButton* SBSalir;

  void FormCreate();
  // Applies every change and closes; refused, the window stays with its rows.
  bool SBGrabarClick();

 protected:
  void FormClose() override;
};
