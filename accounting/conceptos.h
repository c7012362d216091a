// "Conceptos" (Tfconceptos): the categories a voucher line can carry, kept in one grid; "Seleccionar" hands the
// current one back to the voucher, F2 stores every change at once.
// Example: from a voucher line's "Categoría", "GAD" GASTOS ADMINISTRATIVOS added, F2, then chosen with Enter.
#pragma once

#include "ui/ventana.h"

class QFrame;
class QPushButton;

namespace kv {
class ClientDataSet;
class GrillaEdicion;
}  // namespace kv

class Tfconceptos : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfconceptos(QWidget* parent = nullptr);

  kv::ClientDataSet* TConceptoconta;
  kv::GrillaEdicion* DBGrid1;
  QFrame* Panel1;  // the buttons "F2: Grabar" to "Esc:Salir"
  QPushButton* SBGrabar;
  QPushButton* SBSeleccionar;
  QPushButton* SBSalir;

  void FormCreate();
  void SBGrabarClick();
  void SBSeleccionarClick();
  void SBSalirClick();

 protected:
  void FormClose() override;

 private:
  bool modo_seleccion_ = false;
};
