/*
 * Lets the user pick one dataset row in a single-column grid, the pick being simply where the
 * dataset's cursor ends up. The constructor builds the controls and wires keys, buttons and double
 * click to accept or reject. set_origen then attaches the rows and keeps the cursor in step with
 * the grid, so the caller reads the dataset after the dialog closes.
 */
#include "ui/preginterfaz.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "data/dataset.h"
#include "data/modelo.h"
#include "ui/construir.h"
#include "ui/grilla.h"

using namespace kv::ui;

Tfpreginterfaz::Tfpreginterfaz(QWidget* parent) : kv::Dialogo(parent) {
  setObjectName("fpreginterfaz");
  setWindowTitle("Interfaz contable");
  resize(271, 172);
  construir(this, columna({
                      etiqueta(Panel1, "Panel1", "Interfaz contable"),
                      nuevo(DBGrid1, "DBGrid1").estirar(1),
                      fila({boton(BitBtn1, "BitBtn1", "F2:Grabar"), boton(BitBtn2, "BitBtn2", "Esc:Cancelar")}),
                  }));
  kv::pintar_panel(Panel1);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  DBGrid1->verticalHeader()->hide();
  // The selected row: blue with yellow text while the grid has focus, grey with white text otherwise.
  DBGrid1->setStyleSheet(
      "QTableView::item:selected:active { background: blue; color: yellow; }"
      "QTableView::item:selected:!active { background: grey; color: white; }");

  // Qt gives the main Return key and the keypad Enter different codes, so both are registered.
  for (int tecla : {Qt::Key_F2, Qt::Key_Return, Qt::Key_Enter}) teclas->agregar(tecla, [this] { accept(); });
  teclas->agregar(Qt::Key_Escape, [this] { reject(); });
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  connect(DBGrid1, &QTableView::doubleClicked, this, &QDialog::accept);
}

// `filas` is kept as a bare pointer and must outlive its use by the dialog.
void Tfpreginterfaz::set_origen(kv::ClientDataSet* filas) {
  filas_ = filas;
  if (filas->buscar_campo("NOMBRE")) filas->campo("NOMBRE").titulo = "Interfaz a aplicar";
  modelo_ = new kv::DataSetModel(filas, this);
  modelo_->set_columnas({"NOMBRE"});
  DBGrid1->setModel(modelo_);
  // setModel creates the selection model, so this connection has to come after it. Grid row and
  // dataset position are the same number.
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
    if (i.isValid() && filas_->posicion() != i.row()) filas_->ir_a(i.row());
  });
  // Cursor and selection both start on the first row, so accepting at once picks it; with no rows
  // neither is moved.
  if (!filas->vacio()) {
    filas->primero();
    DBGrid1->selectRow(0);
  }
  DBGrid1->setFocus();
}
