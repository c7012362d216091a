// The import catalogues: the expense types (TFtipogtos, "Clasificación de gastos") and the currencies (TFtipomon);
// each edits its whole table in a grid, F2 stores every change in one transaction and closes.
// Example: a double click on "Cuenta gasto" opens the chart and writes the chosen account into the row.
#pragma once

#include "ui/ventana.h"

class QFrame;
class QPushButton;

namespace kv {
class ClientDataSet;
class GrillaEdicion;
}  // namespace kv

class TFtipogtos : public kv::Ventana {
  Q_OBJECT
 public:
  explicit TFtipogtos(QWidget* parent = nullptr);

  kv::ClientDataSet* Ctipogtos;
  kv::ClientDataSet* CInterfaces;  // payables interfaces of types 51 and 52
  kv::ClientDataSet* QTipodoc;     // document types 51 and 52
  kv::ClientDataSet* CClases;      // the classification letters and their names
  kv::ClientDataSet* CLiquidaciones;
  kv::GrillaEdicion* DBGrid1;
  QFrame* Panel1;  // the buttons "F2: Grabar" to "Enter:Seleccionar"
  QPushButton* SBGrabar;
  QPushButton* SBCancelar;
  QPushButton* SBSeleccionar;

  bool FormCreate();  // false for a user who may not keep the catalogue
  void SBGrabarClick();
  void SBSeleccionarClick();
  void DBGrid1DblClick(const QString& campo);

 protected:
  void FormClose() override;
};

class TFtipomon : public kv::Ventana {
  Q_OBJECT
 public:
  explicit TFtipomon(QWidget* parent = nullptr);

  kv::ClientDataSet* Ctipomon;
  kv::GrillaEdicion* DBGrid1;
  QFrame* Panel1;  // the buttons "F2: Grabar" to "Esc:Cancelar"
  QPushButton* SBGrabar;
  QPushButton* SBCancelar;

  bool FormCreate();  // false for a user who may not keep the catalogue
  void SBGrabarClick();

 protected:
  void FormClose() override;
};
