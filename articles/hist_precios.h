// "Histórico precios": how the price of one article in one list changed (rows of CAMBIA_PRECIOS from a date
// on), as a table that exports and filters, or as a line chart of the price in thousands that prints on the
// default printer. Example: a change to 1,250,000.00 is plotted at 1,250.
#pragma once

#include "ui/ventana.h"

class QCheckBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QMenu;

class QChart;
class QLineSeries;

namespace kv {
class ClientDataSet;
class GraficoLinea;
class Grilla;
}  // namespace kv

class Tfhistprecios : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfhistprecios(QWidget* parent = nullptr);

  kv::ClientDataSet* CHistorico;
  kv::Grilla* DBGrid1;
  kv::GraficoLinea* DBChart1;
  QChart* grafico;
  QLineSeries* Series1;
  QStackedWidget* paginas;
  QLineEdit* EArticulo;
  QLineEdit* EDescripcion;
  QDateEdit* EDesde;
  QCheckBox* ckfiltros;
  QPushButton* BHistorico;
  QPushButton* BSalir;
  QMenu* menu_grafico;

  void FormCreate();
  void leer();
  void BHistoricoClick();
  // The chart on the default printer, one page, in the middle of the sheet.
  void imprimir_grafico();
  void configurar_impresora();
  bool mostrando_grafico() const;
  QString lista() const { return lista_; }

 private:
  QString articulo_, lista_;
};
