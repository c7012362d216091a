// "Plan Unico de Cuentas" (Tfpuc): the standard chart of the company's chart type, searched by code or name; Enter
// hands a row to the new account, "Crear Seleccionados" creates the selected accounts with their parents.
// Example: 110505 and 111005 selected and F11 create them, with 11, 1105 and 1110 if they were missing.
#pragma once

#include "ui/ventana.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kv {
class ClientDataSet;
class Grilla;
}  // namespace kv

class Tfpuc : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfpuc(QWidget* parent = nullptr);

  kv::ClientDataSet* CPuc;
  kv::Grilla* DBGrid1;
  QLabel* LSinCuentas;  // shown instead of rows when the company's chart type has none
  QFrame* Panel1;       // the buttons "Buscar"
  QGroupBox* RGBuscar;
  QRadioButton* RaCodigo;
  QRadioButton* RaNombre;
  QCheckBox* CkDesorden;
  QCheckBox* ckfiltro;
  QLineEdit* Buscar;
  QPushButton* SBBuscar;
  QFrame* Panel2;  // the buttons "Enter:Selecciona" to "Esc:Salirr"
  QPushButton* SBSelecciona;
  QPushButton* SBCrear;
  QPushButton* SBSalir;

  void FormCreate();
  int tipo() const { return tipo_; }
  // Searches within the chart type, ordered by `orden` (a column of the grid) or by the searched column.
  void SBBuscarClick(const QString& orden = {});
  void SBSeleccionaClick();
  void SBCrearClick();
  // What the browser says when the company's chart type has no rows.
  static QString sin_cuentas(int tipo);

 private:
  int tipo_ = 5;
};
