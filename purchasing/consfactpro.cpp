/*
 * Shows a stored import invoice and, unlike a plain view, lets its items, supplier and warehouse
 * change in memory while it keeps items and foot in step. A change goes through calcule_item for
 * the line, grabar_item to accept it and calcule_totales for the foot, which mostrar_pie then
 * paints from pie_. Choices made in other windows come back through fields of fdm, fdmter,
 * fdmimport and fdmcmp, and are taken by a callback or by FormActivate, which clear them once
 * read. Two flags set the order: guarda_ lets the calculations run and abierta_ lets the change
 * and activation handlers act, so FormCreate raises them in that sequence.
 */
#include "purchasing/consfactpro.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "data/contabilizar_vista.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/dmimport.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "platform/programa.h"
#include "ui/grilla.h"

using kv::Decimal;
using kv::VistaDocumento;
namespace imp = kv::importacion;

namespace {

// These two types choose the posting in fila_contable_importacion: 137 for the invoice itself, 132
// for its closing. 137 is also the type the view opens with and the one whose posting interface
// FormCreate checks.
constexpr int kTipoFacturaImportacion = 137;
constexpr int kTipoCierreImportacion = 132;
const char* kClaveRedondeoImportacion = "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES";

// Unchecked cast, valid because the description that holds these callbacks is given to the base by
// the TFconsfactpro constructor alone.
TFconsfactpro& vista_importacion(VistaDocumento& v) { return static_cast<TFconsfactpro&>(v); }
const TFconsfactpro& vista_importacion(const VistaDocumento& v) { return static_cast<const TFconsfactpro&>(v); }

QString monto_importacion(const Decimal& d) { return d.toGrouped(2); }

// Makes a foot box that shows a member of pie_ instead of a column, hence the empty column name.
// The member pointer picks the figure, so "Descuento:" with &dtomonto shows the amount
// calcule_totales has just worked out.
kv::CampoVista pie_importacion(const QString& titulo, Decimal imp::PieImportacion::*campo) {
  return {titulo, "", true,
          [campo](const VistaDocumento& v) { return monto_importacion(vista_importacion(v).pie().*campo); }};
}

// Any type other than 137 gets the closing's posting, so a new type would need its own case here.
kv::FilaContableVista fila_contable_importacion(int tipo) {
  return kv::fila_contable(tipo == kTipoFacturaImportacion ? kv::Contable::facturai : kv::Contable::cierrefaci, fdmcmp);
}

// Foot boxes made with pie_importacion read pie_, while those with a column ("%" and "Valor
// Adicional:") read the header; mostrar_pie handles both kinds.
kv::FilaDocumentoVista fila_factura_importacion() {
  kv::FilaDocumentoVista f;
  f.titulo = "Consulta Factura";
  // No right is named for the view: whoever reaches it from the movements opens it.
  f.vista = {.tipo = kTipoFacturaImportacion,
             .no_encontrado = "No se encontró la factura indicada.",
             .columna_anulado = "FAPO_ANULADO",
             .columnas =
                 {
                     {"COMPRAS", "DOCUMENTOS", "PERMITIR CAMBIAR BODEGA POR ITEM", {"BODE_COD"}},
                     {"COMPRAS", "DOCUMENTOS", "MOSTRAR COLUMNA DE LOTE POR ITEM", {"FPDE_LOTE", "FPDE_LOTEV"}},
                 },
             .conserva_entrega = true};
  f.tabla = "FACTURA_PROFORMA";
  f.clave = "FAPO_ID";
  // This text is appended to a column list, which is why it begins with a comma, and its M is the
  // alias declared in the join of the next line. The LEFT JOIN keeps an invoice whose currency is
  // missing from TIPOS_MONEDA; "Moneda:" is then empty.
  f.columnas_cabecera = ", M.TIMO_NOMBRE AS NOMMONEDA";
  f.uniones_cabecera = "LEFT JOIN TIPOS_MONEDA M ON M.TIMO_COD = H.TIMO_COD";
  f.tabla_lineas = "FACTURA_PROFORMA_DET";
  f.item = "FPDE_ITEM";
  f.columna_fecha = "FAPO_FECHA";
  f.columna_observaciones = "FAPO_OBS";
  f.columna_codigo = "FPDE_CODBAR";
  f.columna_descripcion = "FPDE_DESC";
  f.columna_observacion = "FPDE_OBS";
  f.margen_alto = 140;
  f.margen_ancho = 145;
  // Returns a reference and not a copy, so the shared field itself can be read and changed through
  // it; fdmimport is touched only when the function is called.
  f.entrega = []() -> QString& { return fdmimport->id_facturai; };
  f.ventana_impresion = "TFimprfactpro";
  f.entrega_impresion = []() -> QString& { return fdmimport->id_facturai_impr; };
  f.contable = fila_contable_importacion(kTipoFacturaImportacion);
  f.tecla_contabilidad = false;  // by click only
  f.id_en_registro = true;
  f.campos_por_fila = 4;
  f.encabezado = {
      {.titulo = "Número:",
       .valor = [](const VistaDocumento& v) { return v.texto("PREF_PRE") + " " + v.texto("FAPO_NUMERO"); }},
      {.titulo = "Proveedor:",
       .valor =
           [](const VistaDocumento& v) {
             const QString nit = v.texto("TERC_NIT");
             return (nit + " " + fdmter->nombre_proveedor(nit).trimmed()).trimmed();
           }},
      {.titulo = "Fecha:", .columna = "FAPO_FECHA", .valor = {}, .edicion = kv::EdicionCampo::Fecha},
      {"Vence:", "FAPO_VENCE"},
      {"Llega dias:", "FAPO_VALIDEZ"},
      {"Moneda:", "NOMMONEDA"},
      {.titulo = "TRM:",
       .valor =
           [](const VistaDocumento& v) {
             // The rate is shown with four decimals, not the two of the amounts, because it
             // multiplies every item.
             return Decimal::fromDouble(v.CEntrada->valor("TACA_MONTO").toDouble()).toGrouped(4);
           }},
      {"Incoterm:", "TERM_COD"},
      {"Orden imp.:", "FAPO_SOLIMP"},
      {"Importación:", "FAPO_IMPORTACION"},
      {"Nro. Prov:", "FAPO_NUMPROV"},
      {.titulo = "Bodega:", .columna = "BODE_COD", .valor = {}, .edicion = kv::EdicionCampo::Bodega},
      {"Centro costos:", "FAPO_CENTRO"},
      {"Cierre:", "FAPO_FECCIE"},
  };
  f.totales_por_fila = 4;
  f.totales = {
      pie_importacion("Suma Mercancía:", &imp::PieImportacion::mercancia),
      pie_importacion("Descuento:", &imp::PieImportacion::dtomonto),
      {.titulo = "%", .columna = "FAPO_DTOPORC", .monto = true},
      {.titulo = "Valor Adicional:", .columna = "FAPO_ADICIONAL", .monto = true},
      pie_importacion("Fletes:", &imp::PieImportacion::fletes),
      pie_importacion("Seguros:", &imp::PieImportacion::seguros),
      pie_importacion("Otros gastos:", &imp::PieImportacion::otros),
      pie_importacion("Impuestos:", &imp::PieImportacion::ivamonto),
      pie_importacion("Valor Extra:", &imp::PieImportacion::extra),
      pie_importacion("T O T A L :", &imp::PieImportacion::total),
      pie_importacion("Gastos:", &imp::PieImportacion::totgtos),
  };
  f.columnas = {{"FPDE_CODBAR", "Código"},
                {"BODE_COD", "Bodega"},
                {.campo = "FPDE_CANT", .titulo = "Cantidad", .decimales = 2, .suma = true},
                {"FPDE_UNIDAD", "Unidad"},
                {"FPDE_LOTE", "Lote"},
                {"FPDE_LOTEV", "Vence"},
                {.campo = "FPDE_PESO", .titulo = "Peso", .suma = true},
                {"FPDE_VOLUMEN", "Volumen"},
                {"FPDE_TRM", "TRM"},
                {.campo = "FPDE_PRUNITME", .titulo = "Pr.Unit.ME", .decimales = 4},
                {.campo = "FPDE_DTOPORC", .titulo = "Dto %", .decimales = 2},
                {.campo = "FPDE_FOB", .titulo = "FOB", .decimales = 2, .suma = true},
                {.campo = "FPDE_FLETE", .titulo = "Flete", .decimales = 2, .suma = true},
                {.campo = "FPDE_SEGURO", .titulo = "Seguro", .decimales = 2, .suma = true},
                {.campo = "FPDE_OTROGTO", .titulo = "Otro", .decimales = 2, .suma = true},
                {.campo = "FPDE_IVAMONTO", .titulo = "Impuestos", .decimales = 2, .suma = true},
                {.campo = "FPDE_TOTAL", .titulo = "Total", .decimales = 2, .suma = true}};
  // Fields the lines need though the grid has no column for them. calcule_item writes
  // FPDE_DTOMONTO and FPDE_TOTMON, calcule_totales adds up FPDE_ARANCMONTO and FPDE_CONSUMO, and
  // entre_codigo fills FPDE_CODPROV; check those methods before removing one.
  f.leidas = {"FAPO_ID",      "FPDE_PRUNIT",     "FPDE_DTOMONTO", "FPDE_TOTMON", "FPDE_IVAPORC",
              "FPDE_CONSUMO", "FPDE_ARANCMONTO", "FPDE_ALTO",     "FPDE_ANCHO",  "FPDE_LARGO",
              "FPDE_CODPROV", "FPDE_FACTOR",     "FPDE_ANULADO",  "FPDE_TRASMIT"};
  // "Conta. Cierre" must stay first: the constructor takes it by position, with botones.front().
  f.botones = {
      {"Conta. Cierre", "ContaCierre", Qt::Key_unknown,
       [](VistaDocumento& v) { vista_importacion(v).ContaCierreClick(); }},
      {"F6:Proveedor", "SBProveedor", Qt::Key_F6, [](VistaDocumento& v) { vista_importacion(v).F6(); }},
      {"Monedas", "SBMonedas", Qt::Key_unknown, [](VistaDocumento& v) { vista_importacion(v).MonedasClick(); }},
      {"Tipos gasto", "SBTiposGasto", Qt::Key_unknown,
       [](VistaDocumento& v) { vista_importacion(v).TiposGastoClick(); }},
      {QString::fromUtf8("Sol. Importación"), "SBSolicitudes", Qt::Key_unknown,
       [](VistaDocumento& v) {
         // consolide_orden receives no argument, so the kind of document goes ahead of it in
         // fdm->tipo_doc: "130" from the import requests button, "23" from the purchase orders
         // one.
         fdm->tipo_doc = "130";
         vista_importacion(v).consolide_orden();
       }},
      {QString::fromUtf8("Órdenes compra"), "SBOrdenes", Qt::Key_unknown,
       [](VistaDocumento& v) {
         fdm->tipo_doc = "23";
         vista_importacion(v).consolide_orden();
       }},
  };
  return f;
}

Decimal dec_item(const kv::ClientDataSet& ds, const char* campo) { return kv::decimal_de(ds.valor(campo)); }

}  // namespace

// Rewires what the base has already set up: the keys and the two main buttons get this class's
// handlers in place of the inherited ones.
TFconsfactpro::TFconsfactpro(QWidget* parent) : VistaDocumento(fila_factura_importacion(), parent) {
  setObjectName("Fconsfactpro");
  SpeedButton1->setText("F2: Grabar");
  SBSalir->setText("ESC:Cancelar");
  // Off until FormCreate has read the invoice's state, since only a closed invoice that is not
  // void can have its closing posted.
  ContaCierre = botones.front();
  ContaCierre->setEnabled(false);
  construir_gastos();
  // F2 and Esc are the invoice's own: the print after its check, the cancel after its question; with an expense
  // panel shown, they and F5 and F3 are the panel's.
  for (const int k : {Qt::Key_F2, Qt::Key_Escape, Qt::Key_F5, Qt::Key_F3}) teclas->quitar(k);
  teclas->agregar(Qt::Key_F2, [this] {
    if (!teclas_gastos(Qt::Key_F2)) SpeedButton1Click();
  });
  teclas->agregar(Qt::Key_Escape, [this] {
    if (!teclas_gastos(Qt::Key_Escape)) SBSalirClick();
  });
  teclas->agregar(Qt::Key_F5, [this] {
    if (!teclas_gastos(Qt::Key_F5)) F5();
  });
  // F3 has no use outside the expense panels, so the result of teclas_gastos is not looked at.
  teclas->agregar(Qt::Key_F3, [this] { teclas_gastos(Qt::Key_F3); });
  // Drops every connection made from these buttons' signals. Without it one click would run the
  // base's action as well as the one connected below.
  SpeedButton1->disconnect();
  SBSalir->disconnect();
  kv::al_pulsar(SpeedButton1, [this] { SpeedButton1Click(); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
  // Turns the clicked column into its field name. A column past the dataset's own fields has no
  // name to give, so a double click there is ignored.
  connect(GrDetentr, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    if (!i.isValid() || i.column() >= CEntradaDet->campos()) return;
    const QString campo = CEntradaDet->campo(i.column()).nombre;
    kv::proteger([&] { GrillaDobleClic(campo); });
  });
}

// The order matters: settings and the last item number first, then the expenses, then guarda_ and
// the first costing, and abierta_ at the end.
bool TFconsfactpro::FormCreate() {
  if (!VistaDocumento::FormCreate()) return false;
  GrDetentr->nombre_archivo = "ordcompra" + texto("PREF_PRE") + texto("FAPO_NUMERO");
  if (marco->anulado()) SpeedButton2->setEnabled(false);
  // Settings of the foot and the items.
  bool entero = false;
  // Without a setting the rounding text is "0". The entero flag tells whether the configured text
  // was a whole number, and the user is warned when it was not.
  opciones_.redondeo = imp::redondeo_configurado(
      fdm->configuracion_o_defecto("COMPRAS", "DOCUMENTOS", kClaveRedondeoImportacion, "0"), &entero);
  if (!entero)
    fdm->mostrar_advertencia(QStringLiteral("COMPRAS-DOCUMENTOS-%1 no es un número entero: se redondea a unidades.")
                                 .arg(kClaveRedondeoImportacion));
  opciones_.descuento_por_item =
      fdm->configuracion_o_defecto("COMPRAS", "ORDENES", "DESCUENTO PIE ORDEN IGUAL A SUMA DE DESCUENTOS POR ITEM",
                                   "NO") == "SI";
  opciones_.fomento =
      fdm->configuracion_o_defecto("COMPRAS", "FACTURAS", "USAR IMPOCONSUMO COMO PORCENTAJE DE FOMENTO", "NO") == "SI";
  verificar_codigos_ = fdm->configuracion_o_defecto("IMPORTACION", "FACTURA PRO",
                                                    "VERIFICAR CODIGOS DE LA ORDEN DE IMPORTACION", "NO") == "SI";
  // The boxes in controles run parallel to the header description, so the index of the entry whose
  // column is FAPO_FECHA is also the index of its box.
  if (fdm->configuracion_o_defecto("COMPRAS", "DOCUMENTOS", "INHABILITAR FECHA EN DOCUMENTOS", "NO") == "SI")
    for (size_t i = 0; i < documento().encabezado.size(); ++i)
      if (documento().encabezado[i].columna == "FAPO_FECHA") controles[i]->setEnabled(false);
  for (int i = 0; i < CEntradaDet->registros(); ++i)
    contador_items_ = std::max(contador_items_, CEntradaDet->valor(i, "FPDE_ITEM").toInt());
  // The posting interface is checked now: a missing one is told at once (the posting tells it again).
  fdmcmp->abre_interfaz(kTipoFacturaImportacion, texto("PREF_PRE"), false);
  ContaCierre->setEnabled(texto("FAPO_ESTADO") == "C" && !marco->anulado());
  // Ignored while abierta_ is false, so that setting the warehouse during the opening does not
  // raise the question of cambie_bodega.
  CEntrada->al_cambiar = [this](kv::ClientDataSet& ds, const QString& campo) {
    if (abierta_ && campo == "BODE_COD") cambie_bodega(kv::texto_valor(ds.valor("BODE_COD")).trimmed());
  };
  abrir_gastos();
  // Must come before recalcule_items, which returns at once while guarda_ is false. The true
  // argument makes this first pass read each article again from the master.
  guarda_ = true;
  recalcule_items(true);
  abierta_ = true;
  // Tells the first FormActivate that the items have just been costed, which spares a second pass
  // over them.
  recien_costeada_ = true;
  if (!CEntradaDet->vacio()) CEntradaDet->primero();
  return true;
}

// Figures the current line: seven of its fields and the header's exchange rate go into a plain
// structure, imp::calcule_item works on it, and the four results are written back. The line is
// left in edit state, so the caller has to accept it, as recalcule_items does with grabar() and
// nuevo_item with grabar_item().
void TFconsfactpro::calcule_item() {
  kv::ClientDataSet& d = *CEntradaDet;
  imp::ItemImportacion it;
  it.cant = dec_item(d, "FPDE_CANT");
  it.prunitme = dec_item(d, "FPDE_PRUNITME");
  it.dtoporc = dec_item(d, "FPDE_DTOPORC");
  it.flete = dec_item(d, "FPDE_FLETE");
  it.seguro = dec_item(d, "FPDE_SEGURO");
  it.otrogto = dec_item(d, "FPDE_OTROGTO");
  it.ivamonto = dec_item(d, "FPDE_IVAMONTO");
  imp::calcule_item(it, Decimal::fromDouble(CEntrada->valor("TACA_MONTO").toDouble()));
  if (!d.editando()) d.editar();
  d.set_valor("FPDE_DTOMONTO", QVariant::fromValue(it.dtomonto));
  d.set_valor("FPDE_FOB", QVariant::fromValue(it.fob));
  d.set_valor("FPDE_TOTMON", QVariant::fromValue(it.totmon));
  d.set_valor("FPDE_TOTAL", QVariant::fromValue(it.total));
}

// Works out the foot from the sums of the lines, the header's own figures and the stored expenses.
// It lowers guarda_ while it runs, so a change in the header that leads back here, or to
// recalcule_items, returns at once instead of looping.
void TFconsfactpro::calcule_totales() {
  if (!guarda_) return;
  guarda_ = false;
  // Raises guarda_ again on every way out, an exception from the query included; otherwise no
  // later calculation would run.
  struct Alzar {
    bool& g;
    ~Alzar() { g = true; }
  } alzar{guarda_};
  const kv::ClientDataSet& d = *CEntradaDet;
  imp::SumasImportacion s;
  s.hay_items = !d.vacio();
  s.total = d.suma("FPDE_TOTAL");
  s.iva = d.suma("FPDE_IVAMONTO");
  s.aranc = d.suma("FPDE_ARANCMONTO");
  s.consumo = d.suma("FPDE_CONSUMO");
  s.flete = d.suma("FPDE_FLETE");
  s.seguro = d.suma("FPDE_SEGURO");
  s.otros = d.suma("FPDE_OTROGTO");
  s.fob = d.suma("FPDE_FOB");
  // FPDE_DTOMONTO is a discount per unit, so it is multiplied by the quantity before adding: 1.50
  // on 12 units adds 18.00. Each product is rounded half to even.
  for (int i = 0; i < d.registros(); ++i)
    s.dtoit += Decimal::producto(kv::decimal_de(d.valor(i, "FPDE_DTOMONTO")), kv::decimal_de(d.valor(i, "FPDE_CANT")),
                                 kv::Redondeo::MitadPar);
  // pie_ is both input and output: these four are loaded from the header, and imp::calcule_totales
  // may replace them depending on opciones_. They are therefore read afresh each time and not
  // carried over from the last run.
  pie_.dtoporc = kv::decimal_de(CEntrada->valor("FAPO_DTOPORC"));
  pie_.dtomonto = kv::decimal_de(CEntrada->valor("FAPO_DTOMONTO"));
  pie_.ivamonto = kv::decimal_de(CEntrada->valor("FAPO_IVAMONTO"));
  pie_.extra = kv::decimal_de(CEntrada->valor("FAPO_EXTRA"));
  // The expenses the invoice keeps: its active lines.
  const Decimal gastos = kv::decimal_de(kv::valor_leido(
      fdm->Ketrova,
      "SELECT COALESCE(SUM(FPGA_VALOR), 0) FROM FACTURA_PROFORMA_GASTOS WHERE FAPO_ID = ? AND FPGA_ANULADO = 'N'",
      {id()}));
  imp::calcule_totales(s, pie_, opciones_, gastos);
  // Of the figures in pie_, these five go back into the header; the goods and the total are not
  // set here and reach the screen from pie_.
  CEntrada->editar();
  CEntrada->set_valor("FAPO_DTOMONTO", QVariant::fromValue(pie_.dtomonto));
  CEntrada->set_valor("FAPO_IVAMONTO", QVariant::fromValue(pie_.ivamonto));
  CEntrada->set_valor("FAPO_EXTRA", QVariant::fromValue(pie_.extra));
  CEntrada->set_valor("FAPO_FOB", QVariant::fromValue(pie_.fob));
  CEntrada->set_valor("FAPO_TOTGTOS", QVariant::fromValue(pie_.totgtos));
  mostrar_pie();
}

// The boxes in totales follow the order of the description, one for each entry. The cursor goes to
// the start so that a figure wider than its box shows its first digits.
void TFconsfactpro::mostrar_pie() {
  const auto& t = documento().totales;
  for (size_t i = 0; i < t.size(); ++i) {
    totales[i]->setText(t[i].valor ? t[i].valor(*this) : VistaDocumento::texto_monto(CEntrada->valor(t[i].columna)));
    totales[i]->setCursorPosition(0);
  }
}

// Costs every item again, then the foot once. With revalidar it also refreshes the article's data
// and taxes from the master; FormActivate passes false, as only the rate or the expenses may have
// changed. The selected line is the same afterwards.
void TFconsfactpro::recalcule_items(bool revalidar) {
  if (!guarda_) return;
  kv::ClientDataSet& d = *CEntradaDet;
  const int actual = d.vacio() ? -1 : d.posicion();
  std::map<QString, ItemMaestro> maestro;
  {
    // The grid, its sums and the current item's boxes are told once, after the last item, not on every figure of
    // every item.
    const QSignalBlocker callado(d);
    // Takes the scroll callback away for the length of the loop and puts it back when the block
    // ends, even by an exception. The member d must be declared before guardado, whose initial
    // value is taken through it.
    struct Desplazar {
      kv::ClientDataSet& d;
      std::function<void(kv::ClientDataSet&)> guardado = std::exchange(d.despues_desplazar, {});
      ~Desplazar() { d.despues_desplazar = std::move(guardado); }
    } desplazar{d};
    for (int i = 0; i < d.registros(); ++i) {
      d.ir_a(i);
      const QString articulo = d.texto("ARTI_COD").trimmed();
      // An item without article or quantity is left as stored; the next ones are costed all the same.
      if (articulo.isEmpty() || dec_item(d, "FPDE_CANT").esCero()) continue;
      d.editar();
      if (revalidar) revalide_item(maestro);
      calcule_item();
      d.grabar();
    }
    if (actual >= 0 && actual < d.registros()) d.ir_a(actual);
  }
  // Signals and callback are active again here, outside the block, so this single round of notices
  // brings the grid and the current item's boxes up to date.
  if (!d.vacio()) {
    emit d.fila_cambiada(0);
    emit d.posicion_cambiada(d.posicion());
    GrDetentr->viewport()->update();
    if (d.despues_desplazar) d.despues_desplazar(d);
  }
  calcule_totales();
}

// Refreshes one item from the article master, going by the typed code or, when that is empty, by
// the article's own. The map belongs to the caller and lasts one pass, so a later pass sees
// changes made in the master.
void TFconsfactpro::revalide_item(std::map<QString, ItemMaestro>& maestro) {
  kv::ClientDataSet& d = *CEntradaDet;
  const QString dado = d.texto("FPDE_CODBAR").trimmed();
  const QString codigo = dado.isEmpty() ? d.texto("ARTI_COD").trimmed() : dado;
  const bool sin_desc = d.texto("FPDE_DESC").trimmed().isEmpty();
  const bool sin_unidad = d.texto("FPDE_UNIDAD").trimmed().isEmpty();
  // Items of one code read the article master once: the same code, with the same fields empty, gives the same.
  const QString clave = codigo + '\x1f' + (sin_desc ? "D" : "") + (sin_unidad ? "U" : "");
  auto it = maestro.find(clave);
  if (it == maestro.end()) {
    // Raised around this one call and lowered again, so that notices elsewhere are not affected.
    fdm->suprimir_aviso_datos = true;
    fdmArt->valide_articulo(codigo, {&d, "ARTI_COD"}, {&d, "FPDE_DESC"}, {&d, "FPDE_UNIDAD"});
    fdm->suprimir_aviso_datos = false;
    fdmArt->imptos_articulo(d.texto("ARTI_COD").trimmed(), {&d, "FPDE_IVAPORC"}, {&d, "FPDE_CONSUMO"});
    maestro[clave] = {d.valor("ARTI_COD"), d.valor("FPDE_DESC"), d.valor("FPDE_UNIDAD"), d.valor("FPDE_IVAPORC"),
                      d.valor("FPDE_CONSUMO")};
    return;
  }
  const ItemMaestro& m = it->second;
  const kv::CampoLinea campos[] = {{&d, "ARTI_COD"}, {&d, "FPDE_IVAPORC"}, {&d, "FPDE_CONSUMO"}};
  campos[0].poner(m.articulo);
  campos[1].poner(m.iva);
  campos[2].poner(m.consumo);
  // Copied only into an empty field. When the key lacks "D" or "U", the stored text may be what
  // another line of the same code already had, and copying it would overwrite this line's own.
  if (sin_desc) kv::CampoLinea{&d, "FPDE_DESC"}.poner(m.descripcion);
  if (sin_unidad) kv::CampoLinea{&d, "FPDE_UNIDAD"}.poner(m.unidad);
}

// Accepts the line being edited and refreshes the foot. True also covers the case of nothing being
// edited; false means that the line was cancelled, so the caller must not go on filling it.
bool TFconsfactpro::grabar_item() {
  kv::ClientDataSet& d = *CEntradaDet;
  if (!d.editando()) return true;
  // An item without article or quantity is dropped without a word.
  if (d.texto("ARTI_COD").trimmed().isEmpty() || dec_item(d, "FPDE_CANT").esCero()) {
    d.cancelar();
    return false;
  }
  d.grabar();
  calcule_totales();
  return true;
}

// Puts a code on the line being edited. False means no usable article: the line may be still in
// edit with its code wiped, or already cancelled, which is why nuevo_item and copiesugerido test
// editando() before they cancel.
bool TFconsfactpro::entre_codigo(const QString& codigo_dado) {
  kv::ClientDataSet& d = *CEntradaDet;
  const QString codigo = codigo_dado.trimmed();
  if (codigo.isEmpty()) return false;
  // A code that starts with "?" opens the article search. The article is read before cancelar(),
  // since the line's data may go with it, and the search starts from it. The answer comes later
  // through the callback, which begins a new item, so this call ends with false.
  if (codigo.startsWith('?')) {
    const QString articulo = d.texto("ARTI_COD").trimmed();
    d.cancelar();
    fdm->codigo_articulo = articulo;
    abrir_eleccion("TFBuscarti", [this] {
      const QString elegido = fdm->codigo_articulo.trimmed();
      fdm->codigo_articulo.clear();
      if (!elegido.isEmpty()) nuevo_item(elegido);
    });
    return false;
  }
  d.set_valor("FPDE_CODBAR", codigo);
  // The description has to be emptied before the look-up, because an empty one afterwards is the
  // sign that the code was not found; an old text would let a wrong code through.
  d.set_valor("FPDE_DESC", QVariant());
  d.set_valor("FPDE_UNIDAD", QVariant());
  d.set_valor("FPDE_CANT", QVariant::fromValue(Decimal()));
  fdmArt->valide_articulo(codigo, {&d, "ARTI_COD"}, {&d, "FPDE_DESC"}, {&d, "FPDE_UNIDAD"});
  if (d.texto("FPDE_DESC").trimmed().isEmpty()) {
    d.set_valor("FPDE_CODBAR", QVariant());
    d.set_valor("ARTI_COD", QVariant());
    return false;
  }
  const QString articulo = d.texto("ARTI_COD").trimmed();
  QString estado;
  fdmArt->estado_articulo(articulo, estado);
  // An inactive article is refused with a warning, and both code and article are wiped so that
  // grabar_item could not accept the line.
  if (estado.trimmed() == "I") {
    fdm->mostrar_advertencia("El artículo " + codigo + " está inactivo.");
    d.set_valor("FPDE_CODBAR", QVariant());
    d.set_valor("ARTI_COD", QVariant());
    return false;
  }
  // The supplier's own code for the article, looked up with the header's NIT. When the pair has
  // none, the field is left as it was.
  const QVariant codprov = kv::valor_unico(
      fdm->Ketrova, "SELECT FIRST 1 PVAR_COD FROM PROVEEDOR_ARTICULO WHERE ARTI_COD = ? AND TERC_NIT = ?",
      {articulo, texto("TERC_NIT")});
  if (!codprov.isNull() && codprov.isValid()) d.set_valor("FPDE_CODPROV", codprov);
  // With the setting on, an article may appear once in the invoice. The new line is cancelled
  // before localizar, which then moves to the item that already has the article.
  if (verificar_codigos_) {
    // Another item (not this one) with the same article.
    for (int i = 0; i < d.registros(); ++i) {
      if (i == d.posicion() || kv::texto_valor(d.valor(i, "ARTI_COD")).trimmed() != articulo) continue;
      d.cancelar();
      kv::mostrar("Articulo previamente ordenado.");
      d.localizar("ARTI_COD", articulo);
      return false;
    }
  }
  fdmArt->peso_y_volumen(articulo, d.texto("FPDE_UNIDAD").trimmed(), dec_item(d, "FPDE_CANT"), {&d, "FPDE_PESO"},
                         {&d, "FPDE_VOLUMEN"});
  return true;
}

// Starts a line, gives it its defaults and leaves the code to entre_codigo. A line still in edit
// is settled first through grabar_item, which accepts or drops it, so it is not lost when the new
// one is added.
bool TFconsfactpro::nuevo_item(const QString& codigo, const Decimal& cantidad) {
  kv::ClientDataSet& d = *CEntradaDet;
  if (d.editando()) grabar_item();
  d.agregar();
  // Raised before the code is checked and not lowered if it is refused: after item 7, a refused
  // line uses up 8 and the next gets 9. Gaps are normal, repeats are not.
  ++contador_items_;
  d.set_valor("FAPO_ID", id());
  const int consolidado = CEntrada->valor("FAPO_CONSOLIDADO").toInt();
  // On a consolidated invoice a line added here is numbered 0 instead of taking the counter.
  d.set_valor("FPDE_ITEM", consolidado != 0 ? 0 : contador_items_);
  d.set_valor("FPDE_ANULADO", "N");
  d.set_valor("FPDE_TRASMIT", "N");
  for (const char* c : {"FPDE_CANT", "FPDE_PRUNIT", "FPDE_PRUNITME", "FPDE_FOB", "FPDE_PESO", "FPDE_IVAMONTO",
                        "FPDE_FLETE", "FPDE_SEGURO", "FPDE_OTROGTO", "FPDE_VOLUMEN"})
    d.set_valor(c, QVariant::fromValue(Decimal()));
  d.set_valor("BODE_COD", texto("BODE_COD"));
  if (!entre_codigo(codigo)) {
    if (d.editando()) d.cancelar();
    return false;
  }
  if (!cantidad.esCero()) {
    d.set_valor("FPDE_CANT", QVariant::fromValue(cantidad));
    calcule_item();
  }
  return grabar_item();
}

// Adds the rows of the suggested order as items. A row whose code entre_codigo refuses is skipped
// and the rest go on.
void TFconsfactpro::copiesugerido() {
  kv::ClientDataSet& d = *CEntradaDet;
  if (d.editando()) d.cancelar();
  // The rows are taken over and the list and its flag cleared before any work, so that an
  // activation in the middle of the loop does not add them a second time. The clear() is needed
  // because a moved-from vector is not guaranteed to be empty.
  const std::vector<Tfdmcmp::FilaSugerida> filas = std::move(fdmcmp->Csugerido);
  fdmcmp->Csugerido.clear();
  fdmcmp->sugerido_pendiente = false;
  for (const Tfdmcmp::FilaSugerida& s : filas) {
    d.agregar();
    ++contador_items_;
    d.set_valor("FAPO_ID", id());
    d.set_valor("FPDE_ITEM", contador_items_);
    d.set_valor("FPDE_ANULADO", "N");
    d.set_valor("FPDE_TRASMIT", "N");
    d.set_valor("BODE_COD", texto("BODE_COD"));
    d.set_valor("ARTI_COD", s.articulo);
    if (!entre_codigo(s.articulo)) {
      if (d.editando()) d.cancelar();
      continue;
    }
    // Quantity and unit are set after entre_codigo, not before, because it resets the quantity to
    // zero and empties the unit for its own look-up.
    d.set_valor("FPDE_CANT", QVariant::fromValue(s.sugerido));
    d.set_valor("FPDE_UNIDAD", s.unidad);
    // One price for every row: the list's own cost is not used.
    d.set_valor("FPDE_PRUNIT", QVariant::fromValue(fdmcmp->precio_sugerido));
    calcule_item();
    grabar_item();
  }
  calcule_totales();
}

// An empty NIT, as left by a search closed without a choice, does nothing. A supplier without a
// name counts as not found, and the header then keeps the one it had.
void TFconsfactpro::cambie_proveedor(const QString& nit_dado) {
  const QString nit = nit_dado.trimmed();
  if (nit.isEmpty()) return;
  CEntrada->editar();
  if (fdmter->nombre_proveedor(nit).trimmed().isEmpty()) {
    kv::mostrar("Proveedor no encontrado.");
    return;
  }
  CEntrada->set_valor("TERC_NIT", nit);
  mostrar_campos();
}

// Runs when the header's warehouse changes. A yes writes the new one on every line, those that had
// a different warehouse of their own included; a no leaves the lines as they are. The selected
// line is restored at the end.
void TFconsfactpro::cambie_bodega(const QString& bodega) {
  kv::ClientDataSet& d = *CEntradaDet;
  if (d.vacio()) return;
  if (!kv::dialogos().pregunta(
          this, kv::nombre_programa(),
          "Hay artículos registrados en la bodega anterior, actualizar el detalle a la nueva bodega?"))
    return;
  const int actual = d.posicion();
  for (int i = 0; i < d.registros(); ++i) {
    d.ir_a(i);
    d.editar();
    d.set_valor("BODE_COD", bodega);
    d.grabar();
  }
  if (actual >= 0) d.ir_a(actual);
}

// Takes whatever the windows opened from here have left: a supplier, an expense type or the
// suggested rows.
void TFconsfactpro::FormActivate() {
  VistaDocumento::FormActivate();
  if (!abierta_) return;
  // With an expense line's panel shown, a chosen supplier and type are the line's; otherwise the supplier is the
  // header's (as F6 chose it: the expense list alone shown, F6 still picks the header's supplier).
  // The first activation follows the opening, which has just costed the items and figured the foot: they are costed
  // again when a window opened from this one has come back (the exchange rate, the expenses, a choice) or a choice
  // is taken here.
  bool al_dia = std::exchange(recien_costeada_, false);
  if (!fdmter->nit_elegido.trimmed().isEmpty()) {
    al_dia = false;
    // Copied and cleared before use, so that a message shown by the change, which may activate the
    // window again, does not find the same choice still waiting.
    const QString nit = fdmter->nit_elegido;
    fdmter->nit_elegido.clear();
    if (PanelGasto->isVisible())
      cambie_tercero_gasto(nit);
    else
      cambie_proveedor(nit);
  }
  if (AdvPanel2->isVisible() && !fdmimport->tipo_gasto_elegido.trimmed().isEmpty()) {
    const QString tipo = fdmimport->tipo_gasto_elegido.trimmed();
    fdmimport->tipo_gasto_elegido.clear();
    al_dia = false;
    cambie_tipo_gasto(tipo.toInt());
  }
  if (fdmcmp->sugerido_pendiente) {
    al_dia = false;
    copiesugerido();
  }
  // Only an invoice in state "A" is costed again on return; in any other state the figures stay as
  // the opening left them.
  if (texto("FAPO_ESTADO") == "A" && !al_dia) recalcule_items(false);
}

// Accepts the line in edit, requires at least one item and then runs the print window, after which
// the view closes. grabar_item comes first because it may drop the only line, and the empty test
// has to see that.
void TFconsfactpro::SpeedButton1Click() {
  if (CEntradaDet->editando()) grabar_item();
  if (CEntradaDet->vacio()) {
    kv::mostrar("Debe indicar los artículos facturados.");
    return;
  }
  fdmimport->id_facturai_impr = QString::number(id());
  // A null window means it could not be created: the id is withdrawn and the view stays open.
  QWidget* w = kv::crear_ventana(documento().ventana_impresion, this);
  if (!w) {
    fdmimport->id_facturai_impr.clear();
    return;
  }
  kv::ejecutar_modal(w);
  cerrar();
}

// The question is asked only when there are items; an invoice without them closes at once.
void TFconsfactpro::SBSalirClick() {
  if (!CEntradaDet->vacio() && !kv::dialogos().pregunta(this, kv::nombre_programa(),
                                                        "Si cancela ahora perderá los datos no grabados, continuar?"))
    return;
  cerrar();
}

// Posts the closing (132) with the same routine as other views, giving it the invoice's id, prefix
// and date. SpeedButton2 is tested too, so when the invoice's own posting is off, this one is off
// with it.
void TFconsfactpro::ContaCierreClick() {
  // The closing of a closed invoice that is not void; the button stays off otherwise.
  if (!SpeedButton2->isEnabled() || marco->anulado() || texto("FAPO_ESTADO") != "C") return;
  kv::contabilizar_desde_vista(this, fila_contable_importacion(kTipoCierreImportacion),
                               {int(id()), texto("PREF_PRE"), CEntrada->valor("FAPO_FECHA").toDate()});
}

void TFconsfactpro::F6() {
  // With the entry panel shown the supplier is the expense line's.
  if (PanelGasto->isVisible()) {
    SBtercClick();
    return;
  }
  // The flag is shared through fdm, so it is set just before opening: false here, where a supplier
  // is picked, and true in TiposGastoClick.
  fdm->modo_mantenimiento = false;
  // The choice may be taken here or by FormActivate, whichever runs first. The other then finds
  // nit_elegido empty and changes nothing.
  abrir_eleccion("Tfbuscprove", [this] {
    const QString nit = fdmter->nit_elegido;
    fdmter->nit_elegido.clear();
    cambie_proveedor(nit);
  });
}

void TFconsfactpro::MonedasClick() { abrir_hija("TFtipomon"); }

void TFconsfactpro::TiposGastoClick() {
  fdm->modo_mantenimiento = true;
  abrir_hija("TFtipogtos");
}

// On the code column it opens the article search; on quantity or unit it shows the article's stock
// at the invoice's date. Other columns do nothing.
void TFconsfactpro::GrillaDobleClic(const QString& campo) {
  if (CEntradaDet->vacio()) return;
  const QString articulo = CEntradaDet->texto("ARTI_COD").trimmed();
  if (campo == "FPDE_CODBAR") {
    fdm->codigo_articulo = articulo;
    abrir_eleccion("TFBuscarti", [this] {
      const QString elegido = fdm->codigo_articulo.trimmed();
      fdm->codigo_articulo.clear();
      // A different article goes to nuevo_item and does not replace the one on the current line;
      // choosing the same article, or none, has no effect.
      if (!elegido.isEmpty() && elegido != CEntradaDet->texto("ARTI_COD").trimmed()) nuevo_item(elegido);
    });
  } else if (campo == "FPDE_CANT" || campo == "FPDE_UNIDAD") {
    marco->existencias(articulo, CEntrada->valor("FAPO_FECHA").toDate());
  }
}
