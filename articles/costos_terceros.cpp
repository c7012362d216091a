/*
 * Queries the database for one article at a time and shows the answers in windows built in code.
 * Each window takes its article code from a field of the shared fdm object and clears that field
 * in its FormCreate, so the opener must fill it first. TFExistercero recalculates its table and
 * both cost pages from the unit and the two dates, and can open Tfhistcostos, which reads one
 * dataset for both its table and its chart. Tfequivaleart edits rows in a client dataset, and
 * SBGrabarClick sends them to the database together.
 */
#include "articles/costos_terceros.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

#include "articles/graficas.h"
#include "articles/movarti.h"
#include "data/campo_monto.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "ui/campo_fecha.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;

namespace kv {

// The tax is rounded before the consumption tax is added, so decimals of the consumption tax
// survive. Example: cost 150 at 19 gives 178.5, which goes to the even 178; with 20.25 of
// consumption tax the result is 198.25. A cost of 250 gives 297.5 and goes to 298.
Decimal costo_mas_iva(Decimal costo, Decimal iva, Decimal consumo_unidad) {
  return (costo * (Decimal(100) + iva) / Decimal(100)).redondeado(0, Redondeo::MitadPar) + consumo_unidad;
}

}  // namespace kv

namespace {

const char* const kFormatoFechaCostosTerceros = "yyyy/MM/dd";

// Trimming makes a code of blanks count as empty in the checks of the equivalences.
QString texto_costos_terceros(const QVariant& v) { return kv::texto_valor(v).trimmed(); }

// The description comes back through the second argument; d starts empty, so if nothing is written
// to it the caller shows no description.
QString descripcion_costos_terceros(const QString& articulo) {
  QString d;
  fdmArt->desc_articulo(articulo, d);
  return d;
}

}  // namespace

// --- TFExistercero ---------------------------------------------------------------------------------------------------

// Three article windows around costs: the stock of an article held by third parties (what each customer holds of what
// was delivered to it and not returned, with the costs in both books and a purchase unit price), the history of its
// last cost as a table or a chart, and the list of codes equivalent to it.
TFExistercero::TFExistercero(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("FExistercero");
  setWindowTitle("Existencias por tercero");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(714, 392, 140, 125);
  resize(714, 392);

  CArticulo = new kv::ClientDataSet("CArticulo", this);
  CArticulo->set_conexion(&fdm->Ketrova);
  // The join takes the VAT rate along with the article, so an article whose taiv_cod matches no
  // row of tarifa_iva gives no row here.
  CArticulo->set_sql(
      "select arti_cod, arti_des, ARTI_UNIDAD, taiv_porc, arti_consumo from articulo a, tarifa_iva t "
      "where a.taiv_cod = t.taiv_cod and arti_cod = ?");
  CTerceros = new kv::ClientDataSet("CTerceros", this);
  CTerceros->set_conexion(&fdm->Ketrova);
  CTerceros->set_sql("select * from saldo_terceros_fecha(?, ?, ?)");
  // Set in the after-open hook because calcular closes and reopens the dataset at each change of
  // unit or date.
  CTerceros->despues_abrir = [](kv::ClientDataSet& ds) {
    for (const char* c : {"INICIAL", "REMISIONES", "DEVOLUCIONES", "SALDO"}) ds.campo(c).decimales = 4;
  };
  DBGrid1 = new kv::Grilla(CTerceros, "Existencias por tercero", "existercero", this);

  // One page of costs: six amounts, the unit price the only one typed.
  auto pagina = [this](const QString& nombre, QLineEdit*& prom, QLineEdit*& prom_imp, QLineEdit*& ult,
                       QLineEdit*& ult_imp, QLineEdit*& precio, QLineEdit*& precio_imp) {
    // The edits arrive as references to the member pointers, so one builder fills the members of
    // both pages. The suffix "N" keeps the object names of the second page distinct: EdPrecio on
    // one, EdPrecioN on the other.
    auto* w = new QWidget(this);
    w->setObjectName(nombre);
    const Opciones fijo{.ancho = 100, .solo_lectura = true, .monto = true};
    const QString s = nombre == "TS2649" ? "" : "N";
    construir(w, formulario({{"Costo promedio:", campo(prom, "EdPromedio" + s, fijo)},
                             {"Más impuestos:", campo(prom_imp, "EdPromedioImp" + s, fijo)},
                             {"Ultimo costo:", campo(ult, "EdUltimo" + s, fijo)},
                             {"Más impuestos:", campo(ult_imp, "EdUltimoImp" + s, fijo)},
                             {"Precio Unitario:", campo(precio, "EdPrecio" + s, {.ancho = 100, .monto = true})},
                             {"Más impuestos:", campo(precio_imp, "EdPrecioImp" + s, fijo)}}));
    return w;
  };
  PCostos = new QTabWidget(this);
  PCostos->addTab(pagina("TS2649", EdPromedio, EdPromedioImp, EdUltimo, EdUltimoImp, EdPrecio, EdPrecioImp), "2649");
  PCostos->addTab(pagina("TSNiif", EdPromedioN, EdPromedioImpN, EdUltimoN, EdUltimoImpN, EdPrecioN, EdPrecioImpN),
                  "Niif");

  construir(
      this,
      columna({rejilla({{etiqueta("Artículo:"), campo(Articulo, "Articulo", {.solo_lectura = true}).estirar(1),
                         etiqueta("Unidad:"), lista(CBUnidad, "CBUnidad"), etiqueta("IVA:"),
                         campo(Iva, "Iva", {.ancho = 60, .solo_lectura = true, .monto = true})},
                        {etiqueta("Fec. Inicio:"), fecha(FecInicio, "FecInicio"), etiqueta("Fec. Corte:"),
                         fecha(FecCorte, "FecCorte"), nada(), nada()}}),
               fila({control(DBGrid1, "DBGrid1").estirar(1), control(PCostos, "PCostos")}).estirar(1),
               panel(Panel1, "Panel1",
                     fila({boton(SBActualizar, "SBActualizar", "Actualizar"), boton(SBCostos, "SBCostos", "F11:Costos"),
                           estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")}))},
              4));
  DBGrid1->titulos = {{"NIT", "Nit"},         {"CODSUC", "Sucursal"},       {"NOMBRE", "Nombre"},
                      {"INICIAL", "Inicial"}, {"REMISIONES", "Remisiones"}, {"DEVOLUCIONES", "Devoluciones"},
                      {"SALDO", "Saldo"}};
  // Leaving a unit price is caught in eventFilter, which calls PrecioExit.
  EdPrecio->installEventFilter(this);
  EdPrecioN->installEventFilter(this);

  teclas->agregar(Qt::Key_F2, [this] { calcular(); });
  teclas->agregar(Qt::Key_F11, [this] { SBCostosClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBActualizar, [this] { calcular(); });
  kv::al_pulsar(SBCostos, [this] { SBCostosClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

// Reads the article and date handed over in fdm, fills the fields, calculates once and only then
// connects the signals. It returns false when access option 4 is refused, before any dataset is
// opened.
bool TFExistercero::FormCreate() {
  // Opened from CARTERA, the window checks its access options under INVENTARIO; from another
  // module it uses that module's own.
  modulo_ = fdm->modulo == "CARTERA" ? QString("INVENTARIO") : fdm->modulo;
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  kv::pintar_panel(Panel1);
  articulo_ = fdm->codigo_articulo_exist.trimmed();
  QString fecha = fdm->fecha_existencia.trimmed();
  // Cleared before the access check, so a refused window leaves no article or date behind for the
  // next one that reads these fields.
  fdm->codigo_articulo_exist.clear();
  fdm->fecha_existencia.clear();
  if (!fdm->valide_acceso(modulo_, 4)) return false;

  CArticulo->set_parametros({articulo_});
  CArticulo->abrir();
  Articulo->setText(articulo_ + " " + CArticulo->texto("ARTI_DES"));
  Articulo->setCursorPosition(0);
  Iva->setText(CArticulo->decimal("TAIV_PORC").toGrouped(2));
  QStringList unidades;
  fdmArt->lista_unidades(articulo_, unidades);
  CBUnidad->addItems(unidades);
  CBUnidad->setCurrentText(CArticulo->texto("ARTI_UNIDAD"));
  QDate d = QDate::fromString(fecha, kFormatoFechaCostosTerceros);
  // A missing or unreadable date falls back to today. The range is then the whole month of that
  // date: 2024/02/10 gives 2024/02/01 to 2024/02/29, the end being the first of the next month
  // less one day.
  if (!d.isValid()) d = fdm->hoy();
  FecInicio->setDate(QDate(d.year(), d.month(), 1));
  FecCorte->setDate(QDate(d.year(), d.month(), 1).addMonths(1).addDays(-1));
  // Called by hand before the three connects below; connected earlier, filling the unit list and
  // the dates would have run the queries several times during opening.
  calcular();
  // From here on, leaving a unit price field is checked; eventFilter ignores it until this is set.
  abierta_ = true;
  connect(CBUnidad, &QComboBox::currentTextChanged, this, [this] { kv::proteger([this] { calcular(); }); });
  connect(FecInicio, &QDateEdit::dateChanged, this, [this] { kv::proteger([this] { calcular(); }); });
  connect(FecCorte, &QDateEdit::dateChanged, this, [this] { kv::proteger([this] { calcular(); }); });
  return true;
}

// Reloads the table of third parties, then the costs at the cut-off date in the chosen unit. The
// table needs no more than the right to open the window; the costs also need access option 5, and
// without it the tabs are hidden and the calculation stops there.
void TFExistercero::calcular() {
  CTerceros->cerrar();
  CTerceros->set_parametros({articulo_, kv::ui::fecha_del_campo(FecInicio), kv::ui::fecha_del_campo(FecCorte)});
  CTerceros->abrir();
  if (!fdm->valide_acceso(modulo_, 5)) {
    PCostos->hide();
    return;
  }
  const QString u = CBUnidad->currentText();
  const QDate d = kv::ui::fecha_del_campo(FecCorte);
  const kv::Decimal iva = CArticulo->decimal("TAIV_PORC");
  // Stays at its default, no consumption tax, unless the setting says that the tax is part of the
  // base price before VAT. The article's tax is then brought to the chosen unit: 50 with a factor
  // of 12 adds 600.
  kv::Decimal consumo;
  if (fdm->configuracion("FACTURACION", "ARTICULOS", "IMPOCONSUMO INCLUIDO EN EL PRECIO BASE DE VENTA ANTES DE IVA") ==
      "SI")
    consumo = CArticulo->decimal("ARTI_CONSUMO") * fdmArt->factor_unidad(articulo_, u);
  const bool con_iva = fdmcmp->precios_iva_incluido == "S";
  // Fills one page from an average and a last cost, so both books follow the same rules. The
  // page's taxed unit price is not among its arguments: PrecioExit writes that one.
  auto llenar = [&](kv::Decimal prom, kv::Decimal ult, QLineEdit* e_prom, QLineEdit* e_prom_imp, QLineEdit* e_ult,
                    QLineEdit* e_ult_imp, QLineEdit* e_precio) {
    const kv::Decimal ult_imp = kv::costo_mas_iva(ult, iva, consumo);
    e_prom->setText(prom.toGrouped(2));
    e_prom_imp->setText(kv::costo_mas_iva(prom, iva, consumo).toGrouped(2));
    e_ult->setText(ult.toGrouped(2));
    e_ult_imp->setText(ult_imp.toGrouped(2));
    // The unit price starts as the last cost, with taxes when prices are kept with VAT included
    // and without them otherwise. A recalculation replaces what was typed.
    e_precio->setText((con_iva ? ult_imp : ult).toGrouped(2));
  };
  llenar(fdmArt->costo_promedio(articulo_, u, d), fdmArt->ultimo_costo(articulo_, u, d), EdPromedio, EdPromedioImp,
         EdUltimo, EdUltimoImp, EdPrecio);
  llenar(fdmArt->costo_promedio_niif(articulo_, u, d), fdmArt->ultimo_costo_niif(articulo_, u, d), EdPromedioN,
         EdPromedioImpN, EdUltimoN, EdUltimoImpN, EdPrecioN);
  // Brings the tabs back if an earlier calculation hid them.
  PCostos->show();
}

// Acts on the loss of focus and still passes the event to the base class, so the field goes
// through its usual handling as well. The flag abierta_ keeps the check quiet while the window is
// being filled and after it begins to close.
bool TFExistercero::eventFilter(QObject* o, QEvent* e) {
  if ((o == EdPrecio || o == EdPrecioN) && e->type() == QEvent::FocusOut && abierta_) {
    auto* precio = static_cast<QLineEdit*>(o);
    QLineEdit* con_iva = precio == EdPrecio ? EdPrecioImp : EdPrecioImpN;
    kv::proteger([this, precio, con_iva] { PrecioExit(precio, con_iva); });
  }
  return kv::Ventana::eventFilter(o, e);
}

// Reads the typed price and updates the taxed price beside it.
void TFExistercero::PrecioExit(QLineEdit* precio, QLineEdit* con_iva) {
  const kv::LecturaMonto leido = kv::lea_monto_campo(kv::ClaseMonto::Monto, "Precio Unitario", precio->text());
  if (!leido.valor) {
    // No value with no reason for refusal means that nothing was typed, so the price is asked for;
    // otherwise the reader's own reason is shown.
    kv::mostrar(leido.rechazo.isEmpty() ? QString("Digite el precio unitario de compra.") : leido.rechazo);
    precio->setFocus();
    return;
  }
  const std::optional<kv::Decimal>& valor = leido.valor;
  // When prices include VAT the typed amount already carries it, so adding the tax again would
  // count it twice and the field beside it is left alone.
  if (fdmcmp->precios_iva_incluido != "S")
    con_iva->setText(kv::costo_mas_iva(*valor, CArticulo->decimal("TAIV_PORC")).toGrouped(2));
  DBGrid1->setFocus();
}

// The history window reads the article from fdm in its FormCreate, so the code must be there
// before the call. If the window does not open nobody consumes the code, and it is cleared here so
// that a later window does not pick it up.
void TFExistercero::SBCostosClick() {
  fdm->codigo_articulo_exist = articulo_;
  if (!abrir_hija("Tfhistcostos")) fdm->codigo_articulo_exist.clear();
}

void TFExistercero::FormClose() {
  // Goes first, so that focus lost while closing does not ask for a unit price.
  abierta_ = false;
  CArticulo->cerrar();
  CTerceros->cerrar();
}

// --- Tfhistcostos ----------------------------------------------------------------------------------------------------

Tfhistcostos::Tfhistcostos(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fhistcostos");
  setWindowTitle("Histórico costos");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(784, 296, 140, 125);
  resize(784, 296);
  CCostos = new kv::ClientDataSet("CCostos", this);
  CCostos->set_conexion(&fdm->Ketrova);
  // The parameters are the article, the date and a 1 or 0 for the currency box, in the order leer
  // gives them.
  CCostos->set_sql("select * from variacion_costos(?, ?, ?)");
  CCostos->despues_abrir = [](kv::ClientDataSet& ds) { ds.campo("COSTO").decimales = 2; };
  CTipodoc = new kv::ClientDataSet("CTipodoc", this);
  CTipodoc->set_conexion(&fdm->Ketrova);
  DBGrid1 = new kv::Grilla(CCostos, "Histórico costos", "histocostos", this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->titulos = {
      {"FECHA", "Fecha"}, {"COSTO", "Costo Ultimo"}, {"TIPODOC", "Tipo Doc."}, {"NUMERODOC", "Número Doc."}};
  // Hidden from the user but needed in the rows: SBConsultarClick opens the document by TIPO and
  // ID.
  DBGrid1->ocultos = {"TIPO", "ID"};
  DBGrid1->Imprimir1->setVisible(false);
  DBGrid1->setAlternatingRowColors(true);
  DBGrid1->setStyleSheet("alternate-background-color: silver;");

  DBChart1 = new kv::GraficoLinea(kv::GraficoLinea::Eje::Fechas, {}, this);
  DBChart1->setObjectName("DBChart1");
  // These three are shortcuts to parts obtained from DBChart1, not separate objects built here.
  grafico = DBChart1->grafico();
  Series1 = DBChart1->serie();
  menu_grafico = DBChart1->menu();
  paginas = new QStackedWidget(this);
  paginas->addWidget(DBGrid1);
  paginas->addWidget(DBChart1);

  construir(
      this,
      columna({fila({etiqueta("Artículo:"), campo(Articulo, "Articulo", {.solo_lectura = true}).estirar(1),
                     etiqueta("Desde:"), fecha(Fecha, "Fecha"),
                     casilla(ckMoneda, "ckMoneda", "Ver costos en moneda orgen")}),
               control(paginas, "paginas").estirar(1),
               fila({boton(SBConsultar, "SBConsultar", "F4:Consultar"),
                     boton(SBActualizar, "SBActualizar", "F5:Actualizar"), boton(BHistorico, "BHistorico", "Histórico"),
                     estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")})},
              4));

  teclas->agregar(Qt::Key_F4, [this] { SBConsultarClick(); });
  teclas->agregar(Qt::Key_F5, [this] { leer(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBConsultar, [this] { SBConsultarClick(); });
  kv::al_pulsar(SBActualizar, [this] { leer(); });
  kv::al_pulsar(BHistorico, [this] { BHistoricoClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { kv::proteger([this] { SBConsultarClick(); }); });
}

// Takes the article from fdm, reads its history up front and connects the date and the currency
// box last, so opening the window reads the history once.
void Tfhistcostos::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  articulo_ = fdm->codigo_articulo_exist.trimmed();
  Articulo->setText(articulo_ + " " + descripcion_costos_terceros(articulo_));
  Articulo->setCursorPosition(0);
  {
    // Signals are held back while today's date is put in, since the first read is made explicitly
    // below.
    const QSignalBlocker b(Fecha);
    Fecha->setDate(fdm->hoy());
  }
  leer();
  fdm->codigo_articulo_exist.clear();
  connect(Fecha, &QDateEdit::dateChanged, this, [this] { kv::proteger([this] { leer(); }); });
  connect(ckMoneda, &QCheckBox::toggled, this, [this] { kv::proteger([this] { leer(); }); });
}

// Puts the cursor on the cost column, keeping the current row if there is one and taking the first
// otherwise. An empty or closed history has no cell to select and just gets the focus.
void Tfhistcostos::FormActivate() {
  DBGrid1->setFocus();
  if (CCostos->activo() && !CCostos->vacio()) {
    const int col = DBGrid1->modelo()->columna("COSTO");
    DBGrid1->setCurrentIndex(
        DBGrid1->model()->index(DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : 0, col));
  }
}

// Reads the history again and feeds the table and the chart from the same open dataset, so
// switching between them needs no query. The columns are applied after opening, when the fields of
// the result are known.
void Tfhistcostos::leer() {
  CCostos->cerrar();
  CCostos->set_parametros({articulo_, kv::ui::fecha_del_campo(Fecha), ckMoneda->isChecked() ? 1 : 0});
  CCostos->abrir();
  DBGrid1->aplicar_columnas();
  // Neto = COSTO, by date ascending (the rows already come in that order).
  DBChart1->mostrar(*CCostos, "FECHA", "COSTO");
}

// Opens the document behind the current cost. A row with a null ID names no document and is passed
// over, as is an empty table.
void Tfhistcostos::SBConsultarClick() {
  if (!CCostos->activo() || CCostos->vacio() || CCostos->es_nulo("ID")) return;
  const int tipo = int(CCostos->entero("TIPO"));
  if (tipo == 137) return;  // the import invoice opens nothing here
  kv::abrir_documento_movimiento(this, tipo, CCostos->texto("ID"));
}

// The visible page is itself the state, so there is no separate flag that could disagree with it.
bool Tfhistcostos::mostrando_grafico() const { return paginas->currentWidget() == DBChart1; }

void Tfhistcostos::BHistoricoClick() {
  if (mostrando_grafico()) {
    paginas->setCurrentWidget(DBGrid1);
    BHistorico->setText("F5:Gráfico");
  } else {
    paginas->setCurrentWidget(DBChart1);
    BHistorico->setText("F5:Tabla");
  }
}

kv::impresion::SistemaImpresion* Tfhistcostos::impresion() { return DBChart1->impresion(); }

void Tfhistcostos::configurar_impresora() { DBChart1->configurar_impresora(); }

void Tfhistcostos::imprimir_grafico() { DBChart1->imprimir(); }

void Tfhistcostos::FormClose() {
  CCostos->cerrar();
  CTipodoc->cerrar();
}

// --- Tfequivaleart ---------------------------------------------------------------------------------------------------

Tfequivaleart::Tfequivaleart(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fequivaleart");
  setWindowTitle("Equivalencias");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(476, 216, 140, 135);
  resize(476, 260);
  CEquivalencias = new kv::ClientDataSet("CEquivalencias", this);
  CEquivalencias->set_conexion(&fdm->Ketrova);
  CEquivalencias->set_sql("SELECT * FROM ARTICULO_EQUIVALENCIA WHERE ARTI_COD = ? ORDER BY AREQ_ITEM");
  // Changes are written back to this table, a row being identified by its article and item number
  // together.
  CEquivalencias->set_tabla_actualizacion("ARTICULO_EQUIVALENCIA", {"ARTI_COD", "AREQ_ITEM"});
  CEquivalencias->agregar_calculado("Descripcion", QMetaType::QString, "Descripción");
  // Descripcion is not a column of the table; it is looked up from the equivalent code when the
  // row is calculated, and a row without a code shows none.
  CEquivalencias->al_calcular = [](kv::ClientDataSet& ds) {
    const QString cod = texto_costos_terceros(ds.valor("AREQ_EQUIVALE"));
    ds.set_valor("Descripcion", cod.isEmpty() ? QString() : descripcion_costos_terceros(cod));
  };
  CEquivalencias->al_nuevo_registro = [this](kv::ClientDataSet& ds) {
    // The counter goes up before use, so with a highest stored item of 7 the first new row gets 8.
    // A cancelled row does not give its number back, which may leave gaps but does not repeat a
    // number within the window.
    ds.set_valor("AREQ_ITEM", ++ultimo_item_);
    ds.set_valor("ARTI_COD", articulo_);
  };
  // A row left without its equivalence goes away silently.
  CEquivalencias->antes_grabar = [](kv::ClientDataSet& ds) {
    // Cancelling ends the edit and the exception stops the post. SBGrabarClick relies on both: it
    // catches the Abortar and sees from the ended edit that it can go on.
    if (texto_costos_terceros(ds.valor("AREQ_EQUIVALE")).isEmpty()) {
      ds.cancelar();
      throw kv::Abortar();
    }
  };
  DBGrid1 = new kv::GrillaEdicion(CEquivalencias, this);
  construir(
      this,
      columna(
          {fila({etiqueta("Artículo:"), campo(Articulo, "Articulo", {.solo_lectura = true}).estirar(1)}),
           control(DBGrid1->con_pie_y_navegador("PanelGrilla")).estirar(1),
           panel(Panel1, "Panel1",
                 fila({boton(SBGrabar, "SBGrabar", "F2: Grabar"), estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")}))},
          4));
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->navegador()->setObjectName("DBNavigator1");
  // The item number and the description are filled by the dataset hooks, so the code alone can be
  // typed.
  DBGrid1->modelo()->celda_editable = [](int, const QString& campo) { return campo == "AREQ_EQUIVALE"; };
  DBGrid1->modelo()->al_cambiar = [this](const QString& campo) {
    if (campo == "AREQ_EQUIVALE") EquivaleChange();
  };
  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { kv::proteger([this] { buscar_articulo(); }); });
}

void Tfequivaleart::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  kv::pintar_panel(Panel1);
  articulo_ = fdm->codigo_articulo_adic.trimmed();
  fdm->codigo_articulo_adic.clear();
  Articulo->setText(articulo_ + " " + descripcion_costos_terceros(articulo_));
  Articulo->setCursorPosition(0);
  // Must be read before the first row is added, because the new-row hook counts on from it. An
  // article without equivalences gives a null maximum, which becomes 0, and its first row gets
  // item 1.
  ultimo_item_ =
      kv::valor_unico(fdm->Ketrova, "select max(areq_item) from ARTICULO_EQUIVALENCIA where arti_cod = ?", {articulo_})
          .toInt();
  CEquivalencias->set_parametros({articulo_});
  CEquivalencias->abrir();
  DBGrid1->set_columnas({{"AREQ_ITEM", "#"}, {"AREQ_EQUIVALE", "Equivalencia"}, {"Descripcion", "Descripción"}});
  DBGrid1->setColumnWidth(0, 40);
  DBGrid1->setColumnWidth(1, 120);
  DBGrid1->setColumnWidth(2, 240);
  // The window opens ready for typing: on a new row when the list is empty, otherwise on the first
  // stored one.
  if (CEquivalencias->vacio()) {
    CEquivalencias->agregar();
  } else {
    CEquivalencias->primero();
    CEquivalencias->editar();
  }
}

// Runs on activation and also as the callback of the article search. A code waiting in fdm goes
// into the row being edited, or into a new one if none is, and is cleared first so that the next
// activation does not enter it again.
void Tfequivaleart::FormActivate() {
  const QString elegido = fdm->codigo_articulo.trimmed();
  if (!elegido.isEmpty()) {
    fdm->codigo_articulo.clear();
    if (!CEquivalencias->editando()) CEquivalencias->agregar();
    CEquivalencias->set_valor("AREQ_EQUIVALE", elegido);
    EquivaleChange();
  }
  DBGrid1->setFocus();
}

void Tfequivaleart::buscar_articulo() {
  abrir_eleccion("TFBuscarti", [this] { FormActivate(); });
}

// Checks a code, typed or chosen, against two rules: it must differ from the article itself and
// must exist in ARTICULO. Example: 5001 entered as the equivalent of 5001 is refused and the cell
// goes back to null, which makes the row one that is dropped on posting.
void Tfequivaleart::EquivaleChange() {
  const QString cod = texto_costos_terceros(CEquivalencias->valor("AREQ_EQUIVALE"));
  if (cod.isEmpty()) return;
  if (cod == articulo_) {
    kv::mostrar("El código equivalente no puede ser igual al artículo.");
    CEquivalencias->set_valor("AREQ_EQUIVALE", QVariant());
    return;
  }
  if (kv::valor_unico(fdm->Ketrova, "SELECT 1 FROM ARTICULO WHERE ARTI_COD = ?", {cod}).isNull()) {
    kv::mostrar("El artículo " + cod + " no existe.");
    CEquivalencias->set_valor("AREQ_EQUIVALE", QVariant());
  }
}

// Posts the row in progress, checks the right to save and sends the changes, closing if they are
// accepted.
void Tfequivaleart::SBGrabarClick() {
  if (CEquivalencias->editando()) {
    try {
      CEquivalencias->grabar();
    } catch (const kv::Abortar&) {
      // An Abortar has two outcomes. If the row is still in edit the post was stopped and the save
      // ends here; if the blank row was cancelled by the before-post hook, the other changes are
      // still saved.
      if (CEquivalencias->editando()) return;
    }
  }
  if (!fdm->valide_acceso(TfdmArt::modulo_acceso(), 0)) {
    kv::mostrar("Acceso no permitido. NO se grabarán los cambios.");
    // Without the right to save, the changes held in the dataset are thrown away and the window
    // stays open.
    CEquivalencias->descartar_cambios();
    return;
  }
  // A refusal (a code listed twice) is reported and the window stays open with the changes.
  if (CEquivalencias->aplicar_cambios() != 0) return;
  cerrar();
}

void Tfequivaleart::FormClose() {
  // A row still in edit is dropped, not posted, when the window closes.
  if (CEquivalencias->editando()) CEquivalencias->cancelar();
  CEquivalencias->cerrar();
}
