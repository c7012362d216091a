// "Normas NIIF": the catalogue of NIIF standards (upper grid) and the numbered items of the current standard with
// their text (lower grid), both typed in place. "F2:Modificar" stores standards and items together and closes;
// a store the database refuses keeps the window open with every edit. "Selecciona" hands the current item over
// in Tfdmcnt.norma_elegida / Tfdmcnt.item_norma_elegido and closes, dropping what was not stored. Example: the
// account's standards window opens it with "F5: Nuevo"; the user picks item 2 of standard 16 "NIC 16".
#pragma once

#include "ui/ventana.h"

class QFrame;
class QPushButton;

namespace kv {
class ClientDataSet;
class GrillaEdicion;
}  // namespace kv

class Tfnormas : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfnormas(QWidget* parent = nullptr);

  kv::ClientDataSet* TNormas;
  kv::ClientDataSet* TDetalle;
  kv::GrillaEdicion* DBGrid1;  // standards
  kv::GrillaEdicion* DBGrid2;  // items of the current standard
  QFrame* Panel1;
  QPushButton* SBModificar;
  QPushButton* SBSelecciona;
  QPushButton* SBSalir;

  void FormCreate();
  void FormActivate() override;
  void SBModificarClick();  // F2
  void SBSeleccionaClick();
  void SBSalirClick();    // Esc
  void cambiar_grilla();  // F12

 protected:
  void FormClose() override;

 private:
  void filtrar_detalle();
  bool modo_seleccion_ = false;
};
