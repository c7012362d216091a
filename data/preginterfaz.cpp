/*
 * Shows a one-column list of names and hands back the id of the chosen one. The constructor copies
 * the id and name pairs, fills the model in the same order and puts the cursor on the first row.
 * F2, Enter, a double click or the first button accept; Escape or the second button reject.
 * id_elegido answers the same way after either, so the caller has to look at the dialog's result
 * before using the id.
 */
#include "data/preginterfaz.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "data/dm.h"

Tfpreginterfaz::Tfpreginterfaz(const std::vector<std::pair<int, QString>>& filas, QWidget* parent)
    : QDialog(parent), filas_(filas) {
  setObjectName("fpreginterfaz");
  setWindowTitle("Interfaz contable");
  resize(271, 172);

  auto* encabezado = new QLabel("Interfaz contable", this);
  encabezado->setObjectName("Panel1");
  encabezado->setAutoFillBackground(true);
  if (fdm && !fdm->color_ventana.isEmpty()) {
    // The colour is a decimal text with red in the low byte: "255" gives #ff0000 and "16711680"
    // gives #0000ff. A text that is no number reads as 0, which is black.
    uint bgr = fdm->color_ventana.toUInt();
    encabezado->setStyleSheet(
        QString("background: %1;")
            .arg(QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)).name()));
  }

  modelo_ = new QStandardItemModel(int(filas_.size()), 1, this);
  modelo_->setHorizontalHeaderLabels({"Interfaz a aplicar"});
  for (int i = 0; i < int(filas_.size()); ++i) modelo_->setItem(i, 0, new QStandardItem(filas_[i].second));
  DBGrid1 = new QTableView(this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setModel(modelo_);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  DBGrid1->verticalHeader()->hide();
  // The selected row: blue with yellow text while the grid has focus, grey with white text otherwise.
  DBGrid1->setStyleSheet(
      "QTableView::item:selected:active { background: blue; color: yellow; }"
      "QTableView::item:selected:!active { background: grey; color: white; }");
  if (!filas_.empty()) DBGrid1->selectRow(0);

  BitBtn1 = new QPushButton("F2:Grabar", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn2 = new QPushButton("Esc:Cancelar", this);
  BitBtn2->setObjectName("BitBtn2");
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  connect(DBGrid1, &QTableView::doubleClicked, this, &QDialog::accept);

  auto* botones = new QHBoxLayout;
  botones->addWidget(BitBtn1);
  botones->addWidget(BitBtn2);
  auto* v = new QVBoxLayout(this);
  v->addWidget(encabezado);
  v->addWidget(DBGrid1, 1);
  v->addLayout(botones);
  DBGrid1->setFocus();
}

int Tfpreginterfaz::id_elegido() const {
  // Model rows and filas_ share one order, so the row number indexes the pairs directly. Without a
  // current cell the first row counts; without rows the answer is 0.
  int fila = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : (filas_.empty() ? -1 : 0);
  return fila < 0 ? 0 : filas_[fila].first;
}

void Tfpreginterfaz::keyPressEvent(QKeyEvent* e) {
  // Keypad Enter carries Qt::KeypadModifier, which this mask leaves out, so it accepts like the
  // main Enter key.
  const bool sin_modificador = (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
  if (sin_modificador) {
    switch (e->key()) {
      case Qt::Key_F2:
      case Qt::Key_Return:
      case Qt::Key_Enter:
        accept();
        return;
      case Qt::Key_Escape:
        reject();
        return;
      default:
        break;
    }
  } else if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    return;  // with a modifier held these keys do nothing
  }
  QDialog::keyPressEvent(e);
}
