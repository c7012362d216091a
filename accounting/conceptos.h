// "Conceptos": the categories a voucher line can carry ("Categoría", CONCEPTO_CONTABLE), kept in one grid and
// picked: "Seleccionar" (or Enter) hands the current code back in Tfdmcnt.concepto_elegido and closes, and the
// voucher window puts it into its current line on its next activation. F2 stores every change at once; a store
// the database refuses keeps the window open with its rows, so nothing typed is lost.
// Example: a double click on the "Categoría" cell of a voucher line opens it; the user adds "GAD" GASTOS
// ADMINISTRATIVOS, presses F2, opens it again and chooses that row with Enter.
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
  QFrame* Panel1;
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
