/*
 * Shows inquiries about one article and lets it be added to article lists. Each window sets up its
 * dataset and controls in the constructor, then FormCreate takes the article code that the opener
 * left in a shared field of fdm or fdmArt and opens the data. Three of the windows empty that
 * field once they have read it, so a later window does not inherit the article; Tflistartmas
 * leaves it in place. A change of unit or date closes the dataset and opens it again with new
 * parameters. Tfartxcli hands its article, customer and dates on to the detail window through the
 * same kind of shared fields.
 */
#include "articles/ventas_precios.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>

#include "articles/graficas.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "ui/campo_fecha.h"
#include "ui/construir.h"
#include "ui/grilla.h"

using namespace kv::ui;

namespace kv {

// The code is the number of whole digits to round away, except 5, which selects the separate
// rounding in fdmArt. Code 2 rounds to hundreds and sends a tie to the even one: 12350 and 12450
// both become 12400. Code 0 rounds to whole units.
Decimal total_redondeado(Decimal total, int codigo) {
  if (codigo == 5) return fdmArt->redondeo_a_cincuenta(total, Decimal());
  return total.redondeado(-codigo, Redondeo::MitadPar);
}

}  // namespace kv

namespace {

const char* const kFormatoFechaVentasPrecios = "yyyy/MM/dd";

QString descripcion_ventas_precios(const QString& articulo) {
  QString d;
  fdmArt->desc_articulo(articulo, d);
  return d;
}

// Paints the background and font a window decides for each row of its dataset.
class EstiloFilas : public QStyledItemDelegate {
 public:
  // The grid is passed on as the delegate's parent, so it deletes the delegate with itself. The
  // callback receives a row number of the dataset, not of the view.
  EstiloFilas(kv::Grilla* grilla, std::function<QColor(int)> color)
      : QStyledItemDelegate(grilla), grilla_(grilla), color_(std::move(color)) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
    QStyledItemDelegate::initStyleOption(o, i);
    // The grid shows its rows through filtro(), so the view's row is mapped back to the dataset's.
    // Without this, a sorted or filtered grid would colour the wrong rows.
    const QColor c = color_(grilla_->filtro()->mapToSource(i).row());
    // An invalid colour means the row keeps its normal look, including the font weight.
    if (!c.isValid()) return;
    o->backgroundBrush = c;
    o->font.setBold(true);
  }

 private:
  kv::Grilla* grilla_;
  std::function<QColor(int)> color_;
};

// A name the query does not bring is skipped, so a changed select list does not make the opening
// fail here.
void decimales(kv::ClientDataSet& ds, std::initializer_list<const char*> campos) {
  for (const char* c : campos)
    if (ds.buscar_campo(c)) ds.campo(c).decimales = 2;
}

}  // namespace

// --- Tfvtasanualesa --------------------------------------------------------------------------------------------------

// Four small inquiries the article search opens for its current article: its sales month by month as a chart, its price
// in every list in a chosen unit, its sales per customer between two dates, and the article lists it can be added to.
Tfvtasanualesa::Tfvtasanualesa(QWidget* parent) : kv::Ventana(parent, kv::ModificadoresTeclas::Cualquiera) {
  setObjectName("fvtasanualesa");
  setWindowTitle("Ventas anuales por artículo");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(700, 380, 140, 125);
  resize(700, 380);
  CVentas = new kv::ClientDataSet("CVentas", this);
  CVentas->set_conexion(&fdm->Ketrova);
  // Rows selected from a stored procedure have no guaranteed order, so the periods are sorted here
  // before the chart takes them.
  CVentas->set_sql("select * from ventas_anuales_articulo(?, ?) order by periodo");

  DBChart1 = new kv::GraficoLinea(kv::GraficoLinea::Eje::Periodos,
                                  {.titulo = "Ventas anuales artículo",
                                   .nombre_serie = "Ventas",
                                   .puntos = false,
                                   .etiquetas = true,
                                   .marcas_cuadradas = true,
                                   .menu = false,
                                   .margen_superior = 1.15,
                                   .formato_valores = "%.0f"},
                                  this);
  grafico = DBChart1->grafico();
  Series1 = DBChart1->serie();
  Marcas = DBChart1->marcas();

  construir(this,
            columna({fila({etiqueta("Artículo:"), campo(Articulo, "Articulo", {.ancho = 110, .solo_lectura = true}),
                           campo(Descripcion, "Descripcion", {.solo_lectura = true}).estirar(1)}),
                     control(DBChart1, "DBChart1").estirar(1), fila({estirar(), boton(SBSalir, "SBSalir", "Salir")})},
                    4));
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

void Tfvtasanualesa::FormCreate() {
  const QString articulo = fdmArt->articulo_ventas_ano.trimmed();
  Articulo->setText(articulo);
  Descripcion->setText(descripcion_ventas_precios(articulo));
  // setText leaves the cursor at the end, which would scroll a long description out of sight;
  // moving it to 0 shows its beginning.
  Descripcion->setCursorPosition(0);
  const QDate hoy = fdm->hoy();
  // The second parameter is the first day of the current month: opened on 17 May, the window
  // passes 1 May.
  CVentas->set_parametros({articulo, QDate(hoy.year(), hoy.month(), 1)});
  CVentas->abrir();
  fdmArt->articulo_ventas_ano.clear();

  DBChart1->mostrar(*CVentas, "PERIODO", "TOTAL");
}

// --- Tfconsprecios ---------------------------------------------------------------------------------------------------

Tfconsprecios::Tfconsprecios(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fconsprecios");
  setWindowTitle("Consulta de Precios");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(605, 242, 130, 140);
  resize(605, 242);
  CPrecios = new kv::ClientDataSet("CPrecios", this);
  CPrecios->set_conexion(&fdm->Ketrova);
  // The list's name joined beside its code, in the order the grid shows the columns.
  CPrecios->set_sql(
      "select l.LIPR_NOM, p.PRECIOB, p.IVAPORC, p.IVAMONTO, p.PRECIOT, p.AUTOM, p.DIG, p.CANTMIN, p.LISTA, p.RENTA, "
      "p.UTIL, p.COMIPORC, p.SUBEMPRESA from precios_unidad(?, ?) p left join LISTA_PRECIOS l on l.LIPR_COD = p.LISTA "
      "ORDER BY p.LISTA");
  // Runs at every opening and reads redondeo_ at that moment, so the setting must be loaded before
  // the first query. Only the total is rounded: base 10000 plus IVA 1900 gives 11900, which code 3
  // shows as 12000, so the columns need not add up.
  CPrecios->despues_abrir = [this](kv::ClientDataSet& ds) {
    decimales(ds, {"PRECIOB", "IVAPORC", "IVAMONTO", "PRECIOT", "CANTMIN"});
    for (int i = 0; i < ds.registros(); ++i)
      ds.set_valor_fila(i, "PRECIOT",
                        QVariant::fromValue(kv::total_redondeado(kv::decimal_de(ds.valor(i, "PRECIOT")), redondeo_)));
    // The rounded totals are for display only. Confirming them keeps them from standing as pending
    // edits in a window that saves nothing.
    ds.confirmar_cambios();
  };
  DBGrid1 = new kv::Grilla(CPrecios, "Consulta de Precios", "consprecios", this);
  construir(
      this,
      columna({rejilla({{etiqueta("Artículo:"), campo(Articulo, "Articulo", {.solo_lectura = true}).estirar(1),
                         etiqueta("Dto.Máximo:"),
                         campo(DtoMaximo, "DtoMaximo", {.ancho = 80, .solo_lectura = true, .monto = true})},
                        {etiqueta("Unidad:"),
                         fila({lista(CBUnidad, "CBUnidad"), etiqueta(LbFactor, "LbFactor", "Factor:"), estirar()}, 0),
                         etiqueta(LbMinimo, "LbMinimo", "Precio mínimo:"),
                         campo(PrecioMinimo, "PrecioMinimo", {.ancho = 80, .solo_lectura = true, .monto = true})}}),
               control(DBGrid1, "DBGrid1").estirar(1),
               panel(Panel1, "Panel1", fila({estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")}))},
              4));
  DBGrid1->titulos = {{"LIPR_NOM", "Lista"}, {"PRECIOB", "Base"}, {"IVAPORC", "Iva%"}, {"IVAMONTO", "IVA monto"},
                      {"PRECIOT", "Total"},  {"AUTOM", "Auto"},   {"DIG", "Redon."},   {"CANTMIN", "Cant.Mínima"}};
  // SUBEMPRESA is hidden but has to stay in the query, because color_fondo reads it to pick the
  // highlighted rows.
  DBGrid1->ocultos = {"LISTA", "RENTA", "UTIL", "COMIPORC", "SUBEMPRESA"};
  DBGrid1->modelo()->casillas.insert("AUTOM");
  DBGrid1->setItemDelegate(new EstiloFilas(DBGrid1, [this](int fila) { return color_fondo(fila); }));
  DBGrid1->setContextMenuPolicy(Qt::NoContextMenu);  // this inquiry has no grid menu

  teclas->agregar(Qt::Key_F2, [this] { cerrar(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

void Tfconsprecios::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  articulo_ = fdm->codigo_articulo_adic.trimmed();
  fdm->codigo_articulo_adic.clear();
  Articulo->setText(descripcion_ventas_precios(articulo_));
  Articulo->setCursorPosition(0);
  QStringList unidades;
  fdmArt->lista_unidades(articulo_, unidades);
  CBUnidad->addItems(unidades);
  // Both settings are read before the first query: the total's rounding uses redondeo_ and minimo
  // depends on ver_minimo_.
  redondeo_ = fdm->configuracion_entera("FACTURACION", "ARTICULOS", "REDONDEO AL MULTIPLO DE DIEZ EN PRECIOS");
  ver_minimo_ = fdm->configuracion("FACTURACION", "ARTICULOS", "VER PRECIO MINIMO EN CONSULTA DE PRECIOS") == "SI";
  const QVariant dto =
      kv::valor_unico(fdm->Ketrova, "select arti_dtomax from articulo where arti_cod = ?", {articulo_});
  DtoMaximo->setText(kv::decimal_de(dto).toGrouped(2));
  LbMinimo->setVisible(ver_minimo_);
  PrecioMinimo->setVisible(ver_minimo_);
  CBUnidadChange();
  // Connected only after the first load. addItems already changes the current text, and a
  // connection made before it would have queried while the rounding and minimum settings were
  // still unread.
  connect(CBUnidad, &QComboBox::currentTextChanged, this, [this] { kv::proteger([this] { CBUnidadChange(); }); });
}

// The factor, the price list and the minimum price all depend on the chosen unit, so they are
// refreshed together. A null factor hides the label, so the previous unit's factor does not stay
// on view.
void Tfconsprecios::CBUnidadChange() {
  const QVariant factor =
      kv::valor_unico(fdm->Ketrova, "select unar_facpre from unidad_articulo where arti_cod = ? and unar_unidad = ?",
                      {articulo_, CBUnidad->currentText()});
  LbFactor->setVisible(!factor.isNull());
  if (!factor.isNull()) LbFactor->setText("Factor: " + kv::decimal_de(factor).toGrouped(2));
  consultar();
  minimo();
}

// Reopening is what carries the new unit to the procedure, and it also runs despues_abrir again,
// which rounds the fresh totals.
void Tfconsprecios::consultar() {
  CPrecios->cerrar();
  CPrecios->set_parametros({articulo_, CBUnidad->currentText()});
  CPrecios->abrir();
}

void Tfconsprecios::minimo() {
  // With the setting off the field is hidden, so the calculation is spared.
  if (!ver_minimo_) return;
  PrecioMinimo->setText(fdmArt->precio_minimo(articulo_, CBUnidad->currentText(), "S", kv::Decimal(1)).toGrouped(2));
}

// Coming back to the window reloads the prices, which may have changed meanwhile; the factor and
// the minimum price are not refreshed here. The test avoids a query while no article has been
// taken.
void Tfconsprecios::FormActivate() {
  if (!articulo_.isEmpty()) consultar();
}

QColor Tfconsprecios::color_fondo(int fila) const {
  // The delegate may ask while consultar has the dataset closed, or with row -1 from an index that
  // maps to nothing; both get no colour.
  if (!CPrecios->activo() || fila < 0 || fila >= CPrecios->registros()) return {};
  // Marks the prices of the current branch: with sucursal 2, a row whose SUBEMPRESA is 2 turns
  // yellow, and EstiloFilas makes it bold.
  return CPrecios->valor(fila, "SUBEMPRESA").toInt() == fdm->sucursal ? QColor(Qt::yellow) : QColor();
}

void Tfconsprecios::FormClose() { CPrecios->cerrar(); }

// --- Tfartxcli -------------------------------------------------------------------------------------------------------

Tfartxcli::Tfartxcli(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fartxcli");
  setWindowTitle("Ventas por cliente");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(711, 306, 140, 125);
  resize(711, 306);
  CClientes = new kv::ClientDataSet("CClientes", this);
  CClientes->set_conexion(&fdm->Ketrova);
  // Unitario = BASE / CANTIDAD (0 without quantity), in the place the grid shows it.
  CClientes->set_sql(
      "select NIT, NOMBRE, SUCURSAL, DV, TELEFONO, CIUDAD, CODZONA, CANTIDAD, "
      "COALESCE(COCIENTE(BASE, CANTIDAD), 0) AS UNITARIO, BASE, IVA, TOTAL, CODCLI, NOMZONA "
      "from clientes_articulo(?, ?, ?, ?)");
  CClientes->despues_abrir = [](kv::ClientDataSet& ds) {
    decimales(ds, {"CANTIDAD", "UNITARIO", "BASE", "IVA", "TOTAL"});
  };
  DBGrid1 = new kv::Grilla(CClientes, "Ventas por cliente", "vtasartcli", this);
  construir(this, columna({fila({etiqueta("Artículo:"), campo(Articulo, "Articulo", {.solo_lectura = true}).estirar(1),
                                 etiqueta("Desde:"), fecha(Desde, "Desde"), etiqueta("Hasta:"), fecha(Hasta, "Hasta")}),
                           control(DBGrid1, "DBGrid1").estirar(1),
                           panel("Pie", fila({etiqueta("Totales"), estirar(),
                                              etiqueta(SumCantidad, "SumCantidad", {}, {.monto = true}), espacio(12),
                                              etiqueta(SumBase, "SumBase", {}, {.monto = true}), espacio(12),
                                              etiqueta(SumIva, "SumIva", {}, {.monto = true}), espacio(12),
                                              etiqueta(SumTotal, "SumTotal", {}, {.monto = true})},
                                             0)),
                           panel(Panel1, "Panel1",
                                 fila({boton(SBDetalle, "SBDetalle", "F8:Detalle"), estirar(),
                                       boton(SBSalir, "SBSalir", "Esc:Salir")}))},
                          4));
  DBGrid1->titulos = {{"NIT", "Identificación"}, {"NOMBRE", "Nombre"}, {"SUCURSAL", "Sucursal"}, {"DV", "DV"},
                      {"TELEFONO", "Teléfonos"}, {"CIUDAD", "Ciudad"}, {"CODZONA", "Zona"},      {"CANTIDAD", "Cant."},
                      {"UNITARIO", "Unitario"},  {"BASE", "Base"},     {"IVA", "IVA"},           {"TOTAL", "Total"}};
  DBGrid1->ocultos = {"CODCLI", "NOMZONA"};
  teclas->agregar(Qt::Key_F8, [this] { SBDetalleClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBDetalle, [this] { SBDetalleClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { kv::proteger([this] { SBDetalleClick(); }); });
  // FormCreate sets both dates, and each change fires this signal. Until creada_ is set they are
  // ignored; otherwise queries would run with half the range and no article.
  connect(Desde, &QDateEdit::dateChanged, this, [this] {
    if (creada_) kv::proteger([this] { consultar(); });
  });
  connect(Hasta, &QDateEdit::dateChanged, this, [this] {
    if (creada_) kv::proteger([this] { consultar(); });
  });
}

void Tfartxcli::FormCreate() {
  kv::instalar_duracion_busquedas();
  const QDate hoy = fdm->hoy();
  const QDate antes = hoy.addDays(-360);
  // The first of next month less one day gives the last day of this month, whatever its length. On
  // 17 May the range ends on 31 May, and 360 days back falls in May of the year before, so it
  // starts on 1 May and covers thirteen months. On 31 May the same step lands in June, and the
  // range covers twelve.
  Hasta->setDate(QDate(hoy.year(), hoy.month(), 1).addMonths(1).addDays(-1));
  Desde->setDate(QDate(antes.year(), antes.month(), 1));
  articulo_ = fdm->codigo_articulo.trimmed();
  fdm->codigo_articulo.clear();
  Articulo->setText(articulo_ + " " + descripcion_ventas_precios(articulo_));
  Articulo->setCursorPosition(0);
  kv::pintar_panel(Panel1);
  consultar();
  // Set last, so the date signals begin to query only after the first load has succeeded.
  creada_ = true;
}

void Tfartxcli::consultar() {
  CClientes->cerrar();
  // The order follows the procedure's parameters: from, to, article, branch. The figures are
  // therefore asked for the current branch.
  CClientes->set_parametros({kv::ui::fecha_del_campo(Desde), kv::ui::fecha_del_campo(Hasta), articulo_, fdm->sucursal});
  CClientes->abrir();
  // The footer is recomputed after each opening, so it matches the rows just loaded. Unitario has
  // no total, since adding up unit prices gives no meaningful figure.
  SumCantidad->setText(CClientes->suma("CANTIDAD").toGrouped(2));
  SumBase->setText(CClientes->suma("BASE").toGrouped(2));
  SumIva->setText(CClientes->suma("IVA").toGrouped(2));
  SumTotal->setText(CClientes->suma("TOTAL").toGrouped(2));
}

void Tfartxcli::FormActivate() { DBGrid1->setFocus(); }

void Tfartxcli::SBDetalleClick() {
  // F8 and the double click also arrive with an empty grid, where there is no customer to detail.
  if (!CClientes->activo() || CClientes->vacio()) return;
  fdmter->nit_tercero = CClientes->texto("NIT");
  fdm->codigo_articulo = articulo_;
  // The dates travel as text in the fixed year-first format, so they do not depend on how the date
  // fields display them.
  fdm->fecha_inicial = kv::ui::fecha_del_campo(Desde).toString(kFormatoFechaVentasPrecios);
  fdm->fecha_final = kv::ui::fecha_del_campo(Hasta).toString(kFormatoFechaVentasPrecios);
  // On success the fields are left for the opened window to take. On failure they must be emptied,
  // or the next window that reads codigo_articulo would start with this article.
  if (abrir_hija("Tfdetallevtas")) return;
  // No window took the fields.
  fdmter->nit_tercero.clear();
  fdm->codigo_articulo.clear();
  fdm->fecha_inicial.clear();
  fdm->fecha_final.clear();
}

void Tfartxcli::FormClose() { CClientes->cerrar(); }

// --- Tflistartmas ----------------------------------------------------------------------------------------------------

Tflistartmas::Tflistartmas(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("flistartmas");
  setWindowTitle("Listas de artículos");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(450, 350, 140, 125);
  resize(450, 350);
  CListas = new kv::ClientDataSet("CListas", this);
  CListas->set_conexion(&fdm->Ketrova);
  CListas->set_sql("SELECT * FROM LISTA_ARTICULOS ORDER BY LIAR_ID");
  DBGrid1 = new kv::Grilla(CListas, "Listas de artículos", "listaarticulo", this);
  construir(
      this,
      columna({control(DBGrid1, "DBGrid1").estirar(1),
               etiqueta(PAgregando, "PAgregando", "Agregando articulos a las  listas seleccionadas", {.oculto = true}),
               panel(Panel1, "Panel1",
                     fila({boton(SBAgregar, "SBAgregar", "F2: Agregar"), estirar(),
                           boton(SBSalir, "SBSalir", "Esc:Salir")}))},
              4));
  DBGrid1->titulos = {{"LIAR_ID", "Cód."}, {"LIAR_NOMBRE", "Nombre lista"}};
  teclas->agregar(Qt::Key_F2, [this] { SBAgregarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBAgregar, [this] { SBAgregarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

void Tflistartmas::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  kv::instalar_duracion_busquedas();
  articulo_ = fdm->codigo_articulo.trimmed();  // left for the opener: this window does not clear it
  setWindowTitle("Listas de artículos " + articulo_);
  CListas->abrir();
  // SBAgregarClick takes whatever is selected, so a row left selected by the opening could add the
  // article to a list the user did not choose.
  DBGrid1->clearSelection();
}

void Tflistartmas::SBAgregarClick() {
  QList<int> listas;
  for (const QModelIndex& i : DBGrid1->selectionModel()->selectedRows()) {
    // Selected rows are view rows, so they are mapped to dataset rows before the list's code is
    // read; a sorted grid would otherwise give another list.
    const int fila = DBGrid1->filtro()->mapToSource(i).row();
    listas << CListas->valor(fila, "LIAR_ID").toInt();
  }
  if (listas.isEmpty()) {
    kv::mostrar("Debe seleccionar por lo menos una lista");
    return;
  }
  // The permission is checked when adding, not when opening, so a user without it can still look
  // at the lists. A refusal writes nothing and leaves the window open.
  if (!fdm->valide_acceso(TfdmArt::modulo_acceso(), 0)) {
    kv::mostrar("Acceso no permitido. NO se grabarán los cambios.");
    return;
  }
  PAgregando->show();
  // The destructor hides the notice on every way out of the method, including an exception from
  // agregue_a_listas, which would otherwise leave it showing in a window that stays open.
  struct Ocultar {
    QLabel* l;
    ~Ocultar() { l->hide(); }
  } ocultar{PAgregando};
  // Every list or none: a failure leaves all the lists as they were and the window open.
  fdmArt->agregue_a_listas(articulo_, listas);
  // Reached only when the lists were written, because a failure leaves the method by exception
  // before this point.
  CListas->cerrar();
  cerrar();
}

void Tflistartmas::FormClose() { CListas->cerrar(); }
