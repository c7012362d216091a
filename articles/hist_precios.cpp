/*
 * Builds the price history window around one dataset, CHistorico, that feeds both the grid and the
 * line chart, stacked as two pages of which one shows at a time. FormCreate must follow
 * construction: it takes the article and the list left in the data modules, sets the first date
 * and makes the first read. A new date in EDesde repeats that read, while the button only swaps
 * the pages and reads nothing.
 */
#include "articles/hist_precios.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include "articles/graficas.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "ui/campo_fecha.h"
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
  // leer() fills the three placeholders by position: article, list, first date. CAPR_ID breaks
  // ties between changes of one date, so the rows come in a fixed order. NETO exists for the chart
  // alone, and the grid hides it.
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

  // A single change is a point, not a line.
  DBChart1 = new kv::GraficoLinea(kv::GraficoLinea::Eje::Fechas,
                                  {.titulo = "Histórico cartera",
                                   .nombre_serie = "Cartera",
                                   .pluma = QPen(Qt::green, 2),
                                   .color = Qt::red,
                                   .fondo_degradado = true},
                                  this);
  DBChart1->setObjectName("DBChart1");
  grafico = DBChart1->grafico();
  Series1 = DBChart1->serie();
  menu_grafico = DBChart1->menu();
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

  // Must come after construir(), which creates the field. proteger wraps the read because it runs
  // from a signal.
  connect(EDesde, &QDateEdit::dateChanged, this, [this] { kv::proteger([this] { leer(); }); });
  connect(ckfiltros, &QCheckBox::toggled, this, [this](bool si) { DBGrid1->mostrar_filtros(si); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(BHistorico, [this] { BHistoricoClick(); });
  kv::al_pulsar(BSalir, [this] { cerrar(); });
}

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
    // Without the blocker setDate would emit dateChanged and run leer() here, ahead of the call
    // below.
    const QSignalBlocker b(EDesde);
    // From the first of January of the current year: on 17 May 2024 the history starts at
    // 2024-01-01.
    EDesde->setDate(QDate(fdm->hoy().year(), 1, 1));
  }
  leer();
  // The hand-over field is used up here; later reads work from the copy in articulo_.
  fdm->codigo_articulo_exist.clear();
}

void Tfhistprecios::leer() {
  bool ok = false;
  const int lista = lista_.toInt(&ok);
  // A list code that is not a number asks for list -1, not for the 0 that toInt leaves on failure.
  CHistorico->set_parametros({articulo_, ok ? lista : -1, kv::ui::fecha_del_campo(EDesde)});
  CHistorico->abrir();
  DBGrid1->aplicar_columnas();
  // The chart is refreshed even while the table is showing, so swapping pages needs no new read.
  DBChart1->mostrar(*CHistorico, "CAPR_FECHA", "NETO");
}

bool Tfhistprecios::mostrando_grafico() const { return paginas->currentWidget() == DBChart1; }

// The caption names the page the next press leads to, so it changes together with the page.
void Tfhistprecios::BHistoricoClick() {
  if (mostrando_grafico()) {
    paginas->setCurrentWidget(DBGrid1);
    BHistorico->setText("F5:Gráfico");
  } else {
    paginas->setCurrentWidget(DBChart1);
    BHistorico->setText("F5:Tabla");
  }
}

void Tfhistprecios::configurar_impresora() { DBChart1->configurar_impresora(); }

void Tfhistprecios::imprimir_grafico() { DBChart1->imprimir(); }
