/*
 * Shows a customer's receivables balance by date, as a grid or as a line chart built from the same
 * rows. FormCreate takes customer, cut-off and branch from the shared modules, reads once and then
 * lets changes of date or branch read again. Each pass through leer() refreshes the dataset and
 * the grid and ends in dibujar(), so the chart is up to date even while hidden. SBHistoricoClick
 * only swaps which of the two is visible. The print engine is created on first use and serves both
 * the printer dialog and the printing.
 */
#include "receivables/histcartera.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "printing/sistema_impresion.h"
#include "ui/campo_fecha.h"
#include "ui/construir.h"
#include "ui/grilla.h"

using namespace kv::ui;

// How a customer's receivables balance moved over a period (HISTORICO_CARTERA_CLIENTE): a grid of balance by date, or
// its line chart, printed alone on the print engine's printer. "Desde:" starts 365 days before the statement's cut-off.
// Branch "0" (the statement's "Todas...") reads every branch.
Tfhistcartera::Tfhistcartera(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fhistcartera");
  setWindowTitle(QString::fromUtf8("Histórico cartera"));
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(784, 296, 0, 0);
  resize(784, 296);

  CHistorico = new kv::ClientDataSet("CHistorico", this);
  CHistorico->set_conexion(&fdm->Ketrova);
  CHistorico->set_sql("SELECT FECDOC, SALDO FROM HISTORICO_CARTERA_CLIENTE(?, ?, ?, ?, ?) ORDER BY FECDOC");
  CSucursales = new kv::ClientDataSet("CSucursales", this);
  CSucursales->set_conexion(&fdm->Ketrova);
  CSucursales->set_sql("SELECT CLCU_COD, CLSU_NOMBRE FROM CLIENTE_SUCURSALES WHERE TERC_NIT = ? ORDER BY CLCU_COD");
  DBGrid1 = new kv::Grilla(CHistorico, QString::fromUtf8("Histórico cartera"), "histocartera", this);
  DBGrid1->permite_copiar = true;
  // The grid's own print entry is hidden; printing is offered from the chart's menu.
  DBGrid1->Imprimir1->setVisible(false);

  grafico = new QChart();
  grafico->setTitle(QString::fromUtf8("Histórico cartera"));
  grafico->legend()->hide();
  Series1 = new QLineSeries();
  Series1->setName("Cartera");
  Series1->setPointsVisible(false);
  // The series and both axes must belong to the chart before attachAxis() can tie them together,
  // so the additions come first. The chart owns them from then on.
  grafico->addSeries(Series1);
  auto* x = new QDateTimeAxis();
  x->setFormat("yyyy/MM/dd");
  grafico->addAxis(x, Qt::AlignBottom);
  auto* y = new QValueAxis();
  grafico->addAxis(y, Qt::AlignLeft);
  Series1->attachAxis(x);
  Series1->attachAxis(y);
  DBChart1 = new QChartView(grafico, this);
  // Makes Qt emit customContextMenuRequested on a right click instead of handling the event
  // itself; the connection below opens the menu at that point.
  DBChart1->setContextMenuPolicy(Qt::CustomContextMenu);
  menu_grafico = new QMenu(DBChart1);
  QAction* tres_d = menu_grafico->addAction("3D/2D");
  QAction* configurar = menu_grafico->addAction("Configurar impresora");
  QAction* imprimir = menu_grafico->addAction("Imprimir");
  connect(tres_d, &QAction::triggered, this, [this] {
    // Qt Charts has no depth for a line: the 3D view is the shadowed plot area.
    grafico->setDropShadowEnabled(!grafico->isDropShadowEnabled());
  });
  connect(configurar, &QAction::triggered, this,
          [this] { kv::proteger([this] { kv::dialogos().configurar_impresora(this, impresion()->impresora_qt()); }); });
  connect(imprimir, &QAction::triggered, this, [this] { kv::proteger([this] { imprimir_grafico(); }); });
  connect(DBChart1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { menu_grafico->popup(DBChart1->mapToGlobal(p)); });

  construir(this, columna({fila({etiqueta("Cliente:"), campo(Nit, "Nit", {.ancho = 110, .solo_lectura = true}),
                                 campo(Nombre, "Nombre", {.solo_lectura = true}).estirar(1)}),
                           fila({etiqueta("Desde:"), fecha(Desde, "Desde"), etiqueta("Hasta:"), fecha(Hasta, "Hasta"),
                                 etiqueta("Sucursal:"), lista(Suc, "Suc", {.ancho = 200}),
                                 casilla(CBFiltros, "CBFiltros", "Habilitar filtros"), estirar(),
                                 boton(SBHistorico, "SBHistorico", QString::fromUtf8("F5:Gráfico")),
                                 boton(SBSalir, "SBSalir", "Esc: Salir")}),
                           control(DBGrid1, "DBGrid1").estirar(1), control(DBChart1, "DBChart1").estirar(1)},
                          2));
  // The window opens on the grid, and the button's first caption matches that state.
  DBChart1->hide();
  for (QDateEdit* d : {Desde, Hasta}) d->setDisplayFormat("yyyy/MM/dd");
  DBGrid1->titulos = {{"FECDOC", "Fecha"}, {"SALDO", "Saldo"}};

  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  kv::al_pulsar(SBHistorico, [this] { SBHistoricoClick(); });
  connect(CBFiltros, &QCheckBox::toggled, this, [this](bool si) { DBGrid1->mostrar_filtros(si); });
  // Ignores the date changes that FormCreate makes while it fills the fields; without the guard
  // each of them would start its own read.
  auto releer = [this] {
    if (!leyendo_) kv::proteger([this] { leer(); });
  };
  connect(Desde, &QDateEdit::dateChanged, this, releer);
  connect(Hasta, &QDateEdit::dateChanged, this, releer);
}

// Defined here because the header only declares SistemaImpresion, and destroying the unique_ptr
// needs the full type.
Tfhistcartera::~Tfhistcartera() = default;

// Creates the engine on the first call and returns the same one afterwards, so the printer
// configured from the menu belongs to the engine that imprimir_grafico() uses. The window keeps
// ownership.
kv::impresion::SistemaImpresion* Tfhistcartera::impresion() {
  if (!impresion_) impresion_ = std::make_unique<kv::impresion::SistemaImpresion>();
  return impresion_.get();
}

// Fills customer, period and branch before the single first read, and empties the shared fields
// only after it. The filters start answering to changes once leyendo_ is false.
bool Tfhistcartera::FormCreate() {
  fdm->ConfigurarProviders(this);
  nit_ = fdmter->nit_tercero;
  Nit->setText(nit_);
  Nombre->setText(fdmter->nombre_cliente(nit_));
  const QDate hasta = QDate::fromString(fdm->fecha_existencia, "yyyy/MM/dd");
  // "Hasta" comes first because "Desde" is computed from it. The distance is 365 days, not a
  // calendar year: a cut-off of 2024/12/31, in a leap year, starts at 2024/01/01.
  Hasta->setDate(hasta.isValid() ? hasta : fdm->hoy());
  Desde->setDate(Hasta->date().addDays(-365));
  CSucursales->set_parametros({nit_});
  CSucursales->abrir();
  // "0" is every branch, as in the statement.
  Suc->addItem("0 - Todas...", "0");
  for (CSucursales->primero(); !CSucursales->eof(); CSucursales->siguiente())
    Suc->addItem(CSucursales->texto("CLCU_COD") + " - " + CSucursales->texto("CLSU_NOMBRE"),
                 CSucursales->texto("CLCU_COD"));
  // The branch is looked up by its code, kept as item data, not by the visible text. A code that
  // is not in the list gives -1 and falls back to the first item, every branch.
  const int i = Suc->findData(fdmter->sucursal_cliente.isEmpty() ? QString("0") : fdmter->sucursal_cliente);
  Suc->setCurrentIndex(i < 0 ? 0 : i);
  // A branch change reads the rows again too.
  connect(Suc, &QComboBox::currentIndexChanged, this, [this] {
    if (!leyendo_) kv::proteger([this] { leer(); });
  });
  leer();
  fdmter->nit_tercero.clear();
  fdm->fecha_existencia.clear();
  fdmter->sucursal_cliente.clear();
  leyendo_ = false;
  return true;
}

// Reads the balance with the filters as they stand, then brings the grid and the chart up to date.
// All rows are loaded first, since dibujar() walks them by index.
void Tfhistcartera::leer() {
  CHistorico->cerrar();
  CHistorico->set_parametros({nit_, kv::ui::fecha_del_campo(Desde), kv::ui::fecha_del_campo(Hasta),
                              Suc->currentData().toString(), fdm->sucursal});
  CHistorico->abrir();
  CHistorico->leer_todo();
  DBGrid1->aplicar_columnas();
  dibujar();
}

// Rebuilds the line from the loaded rows and fits the axes to it. It relies on the query's order
// by FECDOC, as the first and last rows give the ends of the time axis.
void Tfhistcartera::dibujar() {
  Series1->clear();
  // Starting at 0 and 1 keeps zero in view and gives the vertical axis some height even with no
  // rows or with all balances at zero.
  double minimo = 0, maximo = 1;
  QDateTime primero, ultimo;
  for (int i = 0; i < CHistorico->registros(); ++i) {
    const QDateTime x(CHistorico->valor(i, "FECDOC").toDate(), QTime(0, 0));
    const double y = kv::decimal_de(CHistorico->valor(i, "SALDO")).toDouble();
    // The date axis measures in milliseconds since the epoch, so each date enters as that number,
    // taken at midnight.
    Series1->append(double(x.toMSecsSinceEpoch()), y);
    minimo = std::min(minimo, y);
    // Leaves a tenth of space above the highest point: a top balance of 1000 sets the axis at
    // 1100. A negative balance lowers the minimum and leaves the maximum alone.
    maximo = std::max(maximo, y * 1.1);
    if (!primero.isValid()) primero = x;
    ultimo = x;
  }
  auto ejes_x = grafico->axes(Qt::Horizontal);
  auto ejes_y = grafico->axes(Qt::Vertical);
  // One day of margin on each side keeps the range from having zero width when there is a single
  // date: a lone 2026/03/10 spans 03/09 to 03/11. With no rows the time axis keeps its former
  // range.
  if (!ejes_x.isEmpty() && primero.isValid()) ejes_x.first()->setRange(primero.addDays(-1), ultimo.addDays(1));
  if (!ejes_y.isEmpty()) ejes_y.first()->setRange(minimo, maximo);
}

void Tfhistcartera::SBHistoricoClick() {
  // Holds the state to change to: a hidden chart means that it is about to be shown. The caption
  // then names the view the next click brings.
  const bool grafico_visible = DBChart1->isHidden();
  DBChart1->setVisible(grafico_visible);
  DBGrid1->setVisible(!grafico_visible);
  SBHistorico->setText(grafico_visible ? "F5:Tabla" : QString::fromUtf8("F5:Gráfico"));
}

void Tfhistcartera::imprimir_grafico() {
  grafico->setFont(QFont("Arial", 10));
  impresion()->imprimir_vista(DBChart1);
}

// Puts the cursor on the balance column each time the window is activated, keeping the current row
// if there is one and taking the first otherwise.
void Tfhistcartera::FormActivate() {
  DBGrid1->setFocus();
  const int c = DBGrid1->modelo()->columna("SALDO");
  if (c >= 0 && CHistorico->activo() && !CHistorico->vacio())
    DBGrid1->setCurrentIndex(
        DBGrid1->model()->index(DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : 0, c));
}

void Tfhistcartera::FormClose() { CHistorico->cerrar(); }
