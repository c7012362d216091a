#include "articles/hist_precios.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "platform/dialogos.h"
#include "printing/sistema_impresion.h"
#include "ui/construir.h"
#include "ui/grilla.h"

using namespace kv::ui;

Tfhistprecios::Tfhistprecios(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fhistprecios");
  setWindowTitle("Histórico precios");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(705, 296, 140, 125);
  resize(705, 296);
  CHistorico = new kv::ClientDataSet("CHistorico", this);
  CHistorico->set_conexion(&fdm->Ketrova);
  CHistorico->set_sql(
      "SELECT CAPR_ID, ARTI_COD, LIPR_COD, CAPR_FECHA, CAPR_PRECIO, CAPR_USUARIO, "
      "CAST(CAPR_PRECIO / 1000 AS NUMERIC(15,4)) AS NETO FROM CAMBIA_PRECIOS "
      "WHERE ARTI_COD = ? AND LIPR_COD = ? AND CAPR_FECHA >= ? ORDER BY CAPR_FECHA, CAPR_ID");
  DBGrid1 = new kv::Grilla(CHistorico, "Histórico precios", "histoprecios", this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->titulos = {{"CAPR_FECHA", "Fecha"}, {"CAPR_PRECIO", "Precio"}, {"CAPR_USUARIO", "Usuario"}};
  DBGrid1->ocultos = {"CAPR_ID", "ARTI_COD", "LIPR_COD", "NETO"};
  DBGrid1->Imprimir1->setVisible(false);
  DBGrid1->setAlternatingRowColors(true);
  DBGrid1->setStyleSheet("alternate-background-color: silver;");
  DBGrid1->setSortingEnabled(true);

  grafico = new QChart();
  grafico->setTitle("Histórico cartera");
  grafico->legend()->hide();
  QLinearGradient fondo(0, 0, 0, 1);
  fondo.setCoordinateMode(QGradient::ObjectBoundingMode);
  fondo.setColorAt(0, Qt::white);
  fondo.setColorAt(1, QColor(120, 150, 255));
  grafico->setBackgroundBrush(fondo);
  grafico->setPlotAreaBackgroundBrush(Qt::white);
  grafico->setPlotAreaBackgroundVisible(true);
  Series1 = new QLineSeries();
  Series1->setName("Cartera");
  Series1->setColor(Qt::red);
  Series1->setPen(QPen(Qt::green, 2));
  // A single change is a point, not a line.
  Series1->setPointsVisible(true);
  grafico->addSeries(Series1);
  auto* eje_x = new QDateTimeAxis();
  eje_x->setFormat("yyyy/MM/dd");
  auto* eje_y = new QValueAxis();
  grafico->addAxis(eje_x, Qt::AlignBottom);
  grafico->addAxis(eje_y, Qt::AlignLeft);
  Series1->attachAxis(eje_x);
  Series1->attachAxis(eje_y);
  DBChart1 = new QChartView(grafico, this);
  DBChart1->setObjectName("DBChart1");
  DBChart1->setRenderHint(QPainter::Antialiasing);
  paginas = new QStackedWidget(this);
  paginas->addWidget(DBGrid1);
  paginas->addWidget(DBChart1);

  construir(
      this,
      columna({fila({etiqueta("Artículo:"), campo(EArticulo, "EArticulo", {.ancho = 100, .solo_lectura = true}),
                     campo(EDescripcion, "EDescripcion", {.solo_lectura = true}).estirar(1), etiqueta("Desde:"),
                     fecha(EDesde, "EDesde"), casilla(ckfiltros, "ckfiltros", "Habilitar filtros")}),
               control(paginas, "paginas").estirar(1),
               fila({boton(BHistorico, "BHistorico", "F5:Gráfico"), estirar(), boton(BSalir, "BSalir", "Esc: Salir")})},
              4));

  menu_grafico = new QMenu(DBChart1);
  QAction* tres_d = menu_grafico->addAction("3D/2D");
  QAction* configurar = menu_grafico->addAction("Configurar impresora");
  QAction* imprimir = menu_grafico->addAction("Imprimir");
  // A line chart has no depth in Qt Charts: the 3D view is drawn as a shadowed plot area.
  connect(tres_d, &QAction::triggered, this,
          [this] { grafico->setDropShadowEnabled(!grafico->isDropShadowEnabled()); });
  connect(configurar, &QAction::triggered, this, [this] { kv::proteger([this] { configurar_impresora(); }); });
  connect(imprimir, &QAction::triggered, this, [this] { kv::proteger([this] { imprimir_grafico(); }); });
  DBChart1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(DBChart1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { menu_grafico->exec(DBChart1->mapToGlobal(p)); });

  connect(EDesde, &QDateEdit::dateChanged, this, [this] { kv::proteger([this] { leer(); }); });
  connect(ckfiltros, &QCheckBox::toggled, this, [this](bool si) { DBGrid1->mostrar_filtros(si); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(BHistorico, [this] { BHistoricoClick(); });
  kv::al_pulsar(BSalir, [this] { cerrar(); });
}

Tfhistprecios::~Tfhistprecios() = default;

void Tfhistprecios::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  articulo_ = fdm->codigo_articulo_exist.trimmed();
  lista_ = fdmArt->lista_precios_consulta.trimmed();
  EArticulo->setText(articulo_);
  QString des;
  fdmArt->desc_articulo(articulo_, des);
  EDescripcion->setText(des);
  EDescripcion->setCursorPosition(0);
  {
    const QSignalBlocker b(EDesde);
    EDesde->setDate(QDate(fdm->hoy().year(), 1, 1));
  }
  leer();
  fdm->codigo_articulo_exist.clear();
}

void Tfhistprecios::leer() {
  bool ok = false;
  const int lista = lista_.toInt(&ok);
  CHistorico->set_parametros({articulo_, ok ? lista : -1, EDesde->date()});
  CHistorico->abrir();
  DBGrid1->aplicar_columnas();
  Series1->clear();
  QDateTime min, max;
  double alto = 0;
  for (int i = 0; i < CHistorico->registros(); ++i) {
    const QDateTime x(CHistorico->valor(i, "CAPR_FECHA").toDate(), QTime(0, 0));
    const double y = kv::decimal_de(CHistorico->valor(i, "NETO")).toDouble();
    Series1->append(double(x.toMSecsSinceEpoch()), y);
    if (!min.isValid() || x < min) min = x;
    if (!max.isValid() || x > max) max = x;
    alto = std::max(alto, y);
  }
  const auto ejes = grafico->axes();
  for (QAbstractAxis* e : ejes) {
    if (auto* fx = qobject_cast<QDateTimeAxis*>(e)) {
      if (min.isValid()) fx->setRange(min.addDays(-1), max.addDays(1));
    } else if (auto* fy = qobject_cast<QValueAxis*>(e)) {
      fy->setRange(0, alto > 0 ? alto * 1.1 : 1);
    }
  }
}

bool Tfhistprecios::mostrando_grafico() const { return paginas->currentWidget() == DBChart1; }

void Tfhistprecios::BHistoricoClick() {
  if (mostrando_grafico()) {
    paginas->setCurrentWidget(DBGrid1);
    BHistorico->setText("F5:Gráfico");
  } else {
    paginas->setCurrentWidget(DBChart1);
    BHistorico->setText("F5:Tabla");
  }
}

void Tfhistprecios::configurar_impresora() {
  if (!impresion_) impresion_ = std::make_unique<kv::impresion::SistemaImpresion>();
  kv::dialogos().configurar_impresora(this, impresion_->impresora_qt());
}

void Tfhistprecios::imprimir_grafico() {
  if (!impresion_) impresion_ = std::make_unique<kv::impresion::SistemaImpresion>();
  impresion_->imprimir_vista(DBChart1);
}
