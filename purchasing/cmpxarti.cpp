#include "purchasing/cmpxarti.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/modulos.h"
#include "ui/campo_fecha.h"
#include "ui/construir.h"
#include "ui/grilla.h"

using namespace kv::ui;

// "Compras por artículo": the purchase invoices (21) and purchase orders (23, in red) of one article between two dates
// (COMPRAS_ARTICULO_DETALLE), with supplier, quantity, cost, discount, net price and total; read on opening, again on
// every later activation and when a date changes; F4 or a double click opens the row's document: an invoice in
// Tfconsfactcomp, an order in Tfconsordencomp. Opened with the article in Tfdm.codigo_articulo (the quotation's
// "F11:Ult.Compras").
Tfcmpxarti::Tfcmpxarti(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fcmpxarti");
  setWindowTitle(QString::fromUtf8("Compras por artículo"));
  colocacion = kv::Colocacion::escalonada(140, 130);
  CCompras = new kv::ClientDataSet("CCompras", this);
  CCompras->set_conexion(&fdm->Ketrova);
  // "Tipo Doc." and "Total" are figured for each row: the type's name, and the quantity at the net price.
  CCompras->set_sql(
      "SELECT CASE TIPO WHEN 21 THEN 'FACTURA' WHEN 23 THEN 'ORDENCMP' ELSE '' END AS NOMTIPO, FECHA, PREFIJO, "
      "NUMERO, NUMPROV, PROVEEDOR, CANT, UNIDAD, COSTO, DESCTO, NETO, CAST(CANT * NETO AS NUMERIC(18,4)) AS TOTAL, "
      "IDFACT, NIT, TIPO FROM COMPRAS_ARTICULO_DETALLE(?, ?, ?)");
  DBGrid1 = new kv::Grilla(CCompras, QString::fromUtf8("Movimiento por Artículo"), "ConsMovArti", this);
  DBGrid1->setObjectName("DBGrid1");
  construir(this, columna({fila({etiqueta("Fecha desde:"), fecha(Desde, "Desde"), etiqueta("Fecha hasta:"),
                                 fecha(Hasta, "Hasta"), etiqueta(QString::fromUtf8("Artículo:")),
                                 campo(Articulo, "Articulo", {.solo_lectura = true}).estirar(1),
                                 casilla(CBFiltros, "CBFiltros", "Habilitar filtros")}),
                           control(kv::grilla_con_filtros(DBGrid1, this)).estirar(1), control(DBGrid1->pie()),
                           panel(Panel1, "Panel1",
                                 fila({boton(SBConsultar, "SBConsultar", "F4:Consultar"),
                                       boton(SBActualizar, "SBActualizar", "F5:Actualizar"), estirar(),
                                       boton(SBSalir, "SBSalir", "Esc:Salir")}))},
                          2));
  DBGrid1->pie()->show();
  for (QDateEdit* d : {Desde, Hasta}) d->setDisplayFormat("yyyy/MM/dd");
  DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  DBGrid1->titulos = {{"NOMTIPO", "Tipo Doc."}, {"FECHA", "Fecha"},
                      {"PREFIJO", "Pref."},     {"NUMERO", QString::fromUtf8("Número")},
                      {"NUMPROV", "Nro.Prov."}, {"PROVEEDOR", "Proveedor"},
                      {"CANT", "Cant."},        {"UNIDAD", "Unidad"},
                      {"COSTO", "Costo"},       {"DESCTO", "Dto%"},
                      {"NETO", "Neto"},         {"TOTAL", "Total"}};
  DBGrid1->ocultos = {"IDFACT", "NIT", "TIPO"};
  DBGrid1->sumar("TOTAL");
  DBGrid1->modelo()->color_fila = [this](int fila) {
    return CCompras->valor(fila, "TIPO").toInt() == 23 ? QColor(Qt::red) : QColor();
  };
  teclas->agregar(Qt::Key_F4, [this] { SBConsultarClick(); });
  teclas->agregar(Qt::Key_F5, [this] { leer(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBConsultar, [this] { SBConsultarClick(); });
  kv::al_pulsar(SBActualizar, [this] { leer(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { kv::proteger([this] { SBConsultarClick(); }); });
  connect(CBFiltros, &QCheckBox::toggled, this, [this](bool si) { DBGrid1->mostrar_filtros(si); });
  auto releer = [this] {
    if (listo_) kv::proteger([this] { leer(); });
  };
  connect(Desde, &QDateEdit::dateChanged, this, releer);
  connect(Hasta, &QDateEdit::dateChanged, this, releer);
}

bool Tfcmpxarti::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  kv::pintar_panel(Panel1);
  articulo_ = fdm->codigo_articulo.trimmed();
  fdm->codigo_articulo.clear();
  QString descripcion;
  fdmArt->desc_articulo(articulo_, descripcion);
  Articulo->setText(descripcion);
  const QDate hoy = fdm->hoy();
  const QDate antes = hoy.addDays(-360);
  Desde->setDate(QDate(antes.year(), antes.month(), 1));
  Hasta->setDate(QDate(hoy.year(), hoy.month(), hoy.daysInMonth()));
  listo_ = true;
  leer();
  recien_leida_ = true;
  return true;
}

void Tfcmpxarti::leer() {
  CCompras->cerrar();
  CCompras->set_parametros({articulo_, kv::ui::fecha_del_campo(Desde), kv::ui::fecha_del_campo(Hasta)});
  CCompras->abrir();
  CCompras->leer_todo();
  CCompras->campo("CANT").decimales = 4;
  CCompras->campo("TOTAL").decimales = 2;
  DBGrid1->aplicar_columnas();
}

void Tfcmpxarti::FormActivate() {
  if (!listo_) return;
  DBGrid1->setFocus();
  // The first activation follows the opening, which has just read the rows.
  if (std::exchange(recien_leida_, false)) return;
  kv::proteger([this] { leer(); });
}

void Tfcmpxarti::SBConsultarClick() {
  if (!CCompras->activo() || CCompras->vacio()) return;
  const QString id = CCompras->texto("IDFACT");
  const int tipo = CCompras->entero("TIPO");
  // Each row opens its own document: an order's key is no invoice's.
  if (tipo == 23) {
    fdmfact->id_pedido = id;
    if (!abrir_hija("Tfconsordencomp")) fdmfact->id_pedido.clear();
  } else if (tipo == 21) {
    fdmfact->id_factura = id;
    if (!abrir_hija("Tfconsfactcomp")) fdmfact->id_factura.clear();
  }
}

void Tfcmpxarti::FormClose() { CCompras->cerrar(); }
