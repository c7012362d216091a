// The footer under a grid's columns: one label per column, the sums of the chosen fields of the dataset in bold,
// each standing under its column and following the grid's column widths and horizontal scrolling. Example: the
// delivery-note view sums "Cantidad", "IVA", "Consumo" and "Total" under their columns as "1,234.00".
#pragma once

#include <QHash>
#include <QList>
#include <QWidget>
#include <functional>

#include "data/decimal.h"

class QLabel;
class QTableView;

namespace kv {

class ClientDataSet;

class PieSumas : public QWidget {
  Q_OBJECT
 public:
  // campo_de_columna: the dataset field a column of the view shows.
  PieSumas(QTableView* vista, ClientDataSet* ds, std::function<QString(int columna)> campo_de_columna);
  ~PieSumas() override;

  // A sum under the field's column; formato: how the sum is written (thousands and two decimals if not given).
  void sumar(const QString& campo, std::function<QString(const Decimal&)> formato = {});
  QLabel* suma(const QString& campo) const;
  // How a field's total is taken (the dataset's sum of every row when not given; a grid filtering its rows
  // sums the rows it shows).
  std::function<Decimal(const QString& campo)> total;
  // The labels again, after the view's columns changed.
  void ajustar();
  // The sums again, after the rows changed.
  void actualizar();
  // Called by the view's destructor: while a view is destroyed its header and scroll bar still signal (a window
  // closing hides its children first), and the labels must not be placed against a half-destroyed view.
  void soltar();

 private:
  void colocar();
  QTableView* vista_;
  ClientDataSet* ds_;
  std::function<QString(int)> campo_de_columna_;
  QHash<QString, QLabel*> sumas_;
  QHash<QString, std::function<QString(const Decimal&)>> formatos_;
  QList<QMetaObject::Connection> conexiones_;
};

}  // namespace kv
