// The line chart of the article inquiries: one series over a date axis ("yyyy/MM/dd") or over the periods of a
// year, filled from the rows of the window's dataset, with the chart's pop-up menu (3D/2D, printer set-up and
// the chart alone on the default printer) where the window has one. The value axis starts at 0 (lower when a
// value is negative) and ends a margin above the highest value (at 1 when nothing is above 0); the date axis
// runs one day beyond the first and last dates. Example: costs 1,200 on 2026/11/02 and 1,300 on 2026/11/20
// span 2026/11/01 to 2026/11/21 and 0 to 1,430.
#pragma once

#include <QColor>
#include <QPen>
#include <QPointer>
#include <QString>
#include <QtCharts/QChartView>

#include <memory>

class QChart;
class QLineSeries;
class QMenu;
class QScatterSeries;

namespace kv {
class ClientDataSet;
namespace impresion {
class SistemaImpresion;
}

struct EstiloGrafico {
  QString titulo;        // empty: no title
  QString nombre_serie;  // empty: none
  QPen pluma{Qt::red, 2};
  QColor color;                   // the series' colour before the pen is set (invalid: the pen's)
  bool fondo_degradado = false;   // white to blue behind a white plot area
  bool puntos = true;             // each value drawn as a point too (a single value is a point, not a line)
  bool etiquetas = false;         // each value written above its point
  bool marcas_cuadradas = false;  // square red markers on each value
  bool menu = true;               // the pop-up menu with 3D/2D, printer set-up and print
  double margen_superior = 1.1;   // the value axis ends at the highest value times this
  QString formato_valores;        // printf format of the value axis' labels (empty: Qt's own)
};

class GraficoLinea : public QChartView {
 public:
  enum class Eje { Fechas, Periodos };

  GraficoLinea(Eje eje, const EstiloGrafico& estilo, QWidget* parent);
  ~GraficoLinea() override;

  QChart* grafico() const { return grafico_; }
  QLineSeries* serie() const { return serie_; }
  QScatterSeries* marcas() const { return marcas_; }  // null without square markers
  QMenu* menu() const { return menu_; }               // null without the pop-up menu

  // A date axis: one point per row, the date of `campo_x` against the amount of `campo_y`, in the rows' order.
  // Periods: the row's text of `campo_x` is the category, replacing the categories shown before.
  void mostrar(const kv::ClientDataSet& ds, const QString& campo_x, const QString& campo_y);

  // The chart alone on the print engine's printer, one page; a failure aborts the job and is thrown.
  void imprimir();
  void configurar_impresora();
  kv::impresion::SistemaImpresion* impresion();

 private:
  Eje eje_;
  double margen_;
  QPointer<QWidget> ventana_;  // the window the chart belongs to: the printer set-up's parent
  QChart* grafico_;
  QLineSeries* serie_;
  QScatterSeries* marcas_ = nullptr;
  QMenu* menu_ = nullptr;
  std::unique_ptr<kv::impresion::SistemaImpresion> impresion_;
};

}  // namespace kv
