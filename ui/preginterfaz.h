// The chooser "Interfaz contable": when several accounting interfaces fit a document type and prefix, the
// user picks the one to post with (e.g. "RECAUDO CONTADO" or "RECAUDO CARTERA" for a receipt). The data module
// opens it by class name on its rows of interfaces (ID, NOMBRE) and reads the row under the cursor.
#pragma once

#include "data/ventanas.h"
#include "ui/ventana.h"

class QFrame;
class QLabel;
class QPushButton;
class QTableView;

namespace kv {
class DataSetModel;
}  // namespace kv

class Tfpreginterfaz : public kv::Dialogo, public kv::VentanaEleccion {
  Q_OBJECT
 public:
  explicit Tfpreginterfaz(QWidget* parent = nullptr);

  QLabel* Panel1;
  QTableView* DBGrid1;
  QPushButton* BitBtn1;  // "F2:Grabar"
  QPushButton* BitBtn2;  // "Esc:Cancelar"

  // The rows to choose from: fields ID and NOMBRE; the dataset's cursor follows the grid.
  void set_origen(kv::ClientDataSet* filas) override;

 private:
  kv::ClientDataSet* filas_ = nullptr;
  kv::DataSetModel* modelo_ = nullptr;
};
