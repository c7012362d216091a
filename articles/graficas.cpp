/*
 * Draws one amount of each dataset row as a point of a line, against a date or against the row's
 * place among the periods. The constructor builds the series, the axes and the pop-up menu once
 * from the style; mostrar may then be called again and again, emptying the series and setting the
 * axes anew. Printer set-up and printing share one print engine, made the first time either asks
 * for it and kept with the chart.
 */
#include "articles/graficas.h"

#include <QDateTime>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>

#include "data/dataset.h"
#include "platform/dialogos.h"
#include "printing/sistema_impresion.h"
#include "ui/ventana.h"

namespace kv {

GraficoLinea::GraficoLinea(Eje eje, const EstiloGrafico& estilo, QWidget* parent)
    // The view is made with its chart: one set later releases the view's own first chart without freeing it.
    : QChartView(new QChart(), parent), eje_(eje), margen_(estilo.margen_superior), ventana_(parent) {
  grafico_ = chart();
  if (!estilo.titulo.isEmpty()) grafico_->setTitle(estilo.titulo);
  grafico_->legend()->hide();
  if (estilo.fondo_degradado) {
    QLinearGradient fondo(0, 0, 0, 1);
    fondo.setCoordinateMode(QGradient::ObjectBoundingMode);
    fondo.setColorAt(0, Qt::white);
    fondo.setColorAt(1, QColor(120, 150, 255));
    grafico_->setBackgroundBrush(fondo);
    grafico_->setPlotAreaBackgroundBrush(Qt::white);
    grafico_->setPlotAreaBackgroundVisible(true);
  }
  serie_ = new QLineSeries();
  if (!estilo.nombre_serie.isEmpty()) serie_->setName(estilo.nombre_serie);
  if (estilo.color.isValid()) serie_->setColor(estilo.color);
  serie_->setPen(estilo.pluma);
  if (estilo.puntos) serie_->setPointsVisible(true);
  if (estilo.etiquetas) {
    serie_->setPointLabelsVisible(true);
    serie_->setPointLabelsFormat("@yPoint");
    // Clipped labels would be cut at the edge of the plot area, where the highest and the outer
    // points may lie.
    serie_->setPointLabelsClipping(false);
  }
  grafico_->addSeries(serie_);
  if (estilo.marcas_cuadradas) {
    marcas_ = new QScatterSeries();
    marcas_->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    marcas_->setMarkerSize(7);
    marcas_->setColor(Qt::red);
    grafico_->addSeries(marcas_);
  }
  QAbstractAxis* eje_x = nullptr;
  if (eje == Eje::Fechas) {
    auto* fechas = new QDateTimeAxis();
    fechas->setFormat("yyyy/MM/dd");
    eje_x = fechas;
  } else {
    eje_x = new QBarCategoryAxis();
  }
  auto* eje_y = new QValueAxis();
  if (!estilo.formato_valores.isEmpty()) eje_y->setLabelFormat(estilo.formato_valores);
  grafico_->addAxis(eje_x, Qt::AlignBottom);
  grafico_->addAxis(eje_y, Qt::AlignLeft);
  // Both the series and the axes must already belong to the chart when they are attached. The
  // square marks go on the same axes as the line, or they would not fall on its points.
  for (QAbstractSeries* s : grafico_->series()) {
    s->attachAxis(eje_x);
    s->attachAxis(eje_y);
  }
  setRenderHint(QPainter::Antialiasing);

  if (!estilo.menu) return;
  menu_ = new QMenu(this);
  QAction* tres_d = menu_->addAction("3D/2D");
  QAction* configurar = menu_->addAction("Configurar impresora");
  QAction* impresa = menu_->addAction("Imprimir");
  // Qt Charts draws no depth for a line: the 3D view is the shadowed plot area.
  connect(tres_d, &QAction::triggered, this,
          [this] { grafico_->setDropShadowEnabled(!grafico_->isDropShadowEnabled()); });
  connect(configurar, &QAction::triggered, this, [this] { kv::proteger([this] { configurar_impresora(); }); });
  connect(impresa, &QAction::triggered, this, [this] { kv::proteger([this] { imprimir(); }); });
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { menu_->exec(mapToGlobal(p)); });
}

// Defined here, where SistemaImpresion is a complete type: the header only declares it, and the
// unique_ptr needs its destructor.
GraficoLinea::~GraficoLinea() = default;

void GraficoLinea::mostrar(const kv::ClientDataSet& ds, const QString& campo_x, const QString& campo_y) {
  serie_->clear();
  if (marcas_) marcas_->clear();
  QDateTime desde, hasta;
  QStringList periodos;
  // Starting both at 0 keeps zero on the value axis. With a margin of 1.1, values of -50 and 200
  // give -50 to 220; only the top gets the margin.
  double bajo = 0, alto = 0;
  for (int i = 0; i < ds.registros(); ++i) {
    const double y = kv::decimal_de(ds.valor(i, campo_y)).toDouble();
    // A period's point stands at its row number, the place QBarCategoryAxis gives to the category
    // of the same index.
    double x = i;
    if (eje_ == Eje::Fechas) {
      const QDateTime fecha(ds.valor(i, campo_x).toDate(), QTime(0, 0));
      // QDateTimeAxis places its points by milliseconds since the epoch.
      x = double(fecha.toMSecsSinceEpoch());
      if (!desde.isValid() || fecha < desde) desde = fecha;
      if (!hasta.isValid() || fecha > hasta) hasta = fecha;
    } else {
      periodos << ds.valor(i, campo_x).toString().trimmed();
    }
    serie_->append(x, y);
    if (marcas_) marcas_->append(x, y);
    bajo = std::min(bajo, y);
    alto = std::max(alto, y);
  }
  for (QAbstractAxis* e : grafico_->axes()) {
    if (auto* fechas = qobject_cast<QDateTimeAxis*>(e)) {
      // Without rows there are no dates, and the axis keeps the range it had.
      if (desde.isValid()) fechas->setRange(desde.addDays(-1), hasta.addDays(1));
    } else if (auto* categorias = qobject_cast<QBarCategoryAxis*>(e)) {
      // The axis takes each text once, so the periods must differ from row to row to stay under
      // their points.
      categorias->clear();
      categorias->append(periodos);
    } else if (auto* valores = qobject_cast<QValueAxis*>(e)) {
      valores->setRange(bajo, alto > 0 ? alto * margen_ : 1);
    }
  }
}

kv::impresion::SistemaImpresion* GraficoLinea::impresion() {
  if (!impresion_) impresion_ = std::make_unique<kv::impresion::SistemaImpresion>();
  return impresion_.get();
}

void GraficoLinea::configurar_impresora() {
  kv::dialogos().configurar_impresora(ventana_, impresion()->impresora_qt());
}

void GraficoLinea::imprimir() { impresion()->imprimir_vista(this); }

}  // namespace kv
