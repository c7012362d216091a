/*
 * Describes a stored purchase invoice to the generic document view and adds the figures and
 * actions that view lacks. The constructor hands fila_factura() to VistaDocumento, which calls
 * back through its lambdas for boxes, columns, foot and buttons; vista() turns the base reference
 * back into this class. FormCreate opens the document and then settles what depends on its data.
 * The loaded header (CEntrada) and lines (CEntradaDet) feed both the foot and the upload, so the
 * two show the same sums. Ids for print windows travel through fields of the shared data modules,
 * which must be set before the window opens.
 */
#include "purchasing/consfactcomp.h"

#include <QPushButton>

#include "data/almera_datos.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/replica_documento.h"
#include "data/vistas_documento.h"
#include "net/almera.h"
#include "net/almera_envio.h"
#include "net/registro_peticiones.h"
#include "platform/dialogos.h"
#include "platform/programa.h"
#include "purchasing/documento_compra.h"
#include "purchasing/revision_precios.h"
#include "ui/grilla.h"

using kv::Decimal;
using kv::VistaDocumento;

namespace {

Decimal dec(const kv::ClientDataSet& ds, const char* campo) { return kv::decimal_de(ds.valor(campo)); }

// The cast is unchecked. It holds because fila_factura(), the source of these callbacks, is local
// to this file and is handed over by the Tfconsfactcomp constructor; reusing the description for
// another view class would make the cast invalid.
Tfconsfactcomp& vista(VistaDocumento& v) { return static_cast<Tfconsfactcomp&>(v); }
const Tfconsfactcomp& vista(const VistaDocumento& v) { return static_cast<const Tfconsfactcomp&>(v); }

// The third value sets the monto flag, as the entries written with .monto = true do.
kv::CampoVista monto(const QString& titulo, const QString& columna) { return {titulo, columna, true}; }

// Builds the whole description by value. The lambdas read fdmfact, fdmcmp and the view when they
// are called, not here, so the description holds no invoice data.
kv::FilaDocumentoVista fila_factura() {
  kv::FilaDocumentoVista f;
  f.titulo = "Consulta factura de compra";
  // Each entry under columnas ties one setting (module, section, option) to the grid columns it
  // governs, so the three FCDE_DTO columns go together under one option. The field names must
  // match those in f.columnas below.
  f.vista = {.tipo = 21,
             .modulo = "COMPRAS",
             .opcion = 21,
             .no_encontrado = "No se encontró la factura indicada.",
             .columna_anulado = "FACO_ANULADO",
             .columnas = {
                 {"COMPRAS", "DOCUMENTOS", "PERMITIR VER DESCRIPCION DEL ARTICULO EN LA GRILLA", {"FCDE_DESC"}},
                 {"COMPRAS", "DOCUMENTOS", "PERMITIR CAMBIAR BODEGA POR ITEM", {"BODE_COD"}},
                 {"COMPRAS", "DOCUMENTOS", "MOSTRAR COLUMNA DE LOTE POR ITEM", {"FCDE_LOTE", "LOTE_VENCE"}},
                 {"COMPRAS",
                  "FACTURAS",
                  "COLUMNAS DE DESCUENTO POR ITEM ADICIONALES",
                  {"FCDE_DTO1", "FCDE_DTO2", "FCDE_DTO3"}},
                 {"COMPRAS", "FACTURAS", "VER COLUMNA DEL STAND POR ARTICULO", {"FCDE_STAND"}},
                 {"COMPRAS", "FACTURAS", "VER COLUMNA DEL CODIGO DEL PROVEEDOR DEL ARTICULO", {"FCDE_CODPROV"}},
             }};
  f.tabla = "FACTURAS_COMPRA";
  f.clave = "FACO_ID";
  f.tabla_lineas = "FACTURAS_COMPRAS_DETALLE";
  f.item = "FCDE_ITEM";
  f.columna_fecha = "FACO_FECHA";
  f.columna_impuestos = "FACO_IMPTOS";
  f.columna_observaciones = "FACO_OBS";
  f.columna_codigo = "FCDE_CODBAR";
  f.columna_descripcion = "FCDE_DESC";
  f.columna_observacion = "FCDE_OBS";
  f.margen_alto = 140;
  f.margen_ancho = 150;
  // The grid's pop-up menu prints nothing; its file is named after the invoice (FormCreate).
  f.entrega = []() -> QString& { return fdmfact->id_factura; };
  f.ventana_impresion = "Tfimprfacturac";
  f.entrega_impresion = []() -> QString& { return fdmcmp->id_factura_impr; };
  f.contable = kv::fila_contable(kv::Contable::factcomp, fdmcmp);
  f.titulo_contabilidad = "F11:Contabil.";
  // Separate from the "Replica Cmp" button: this one calls replique_entrada_compra, while that
  // button calls replique_factura_compra with the same id.
  f.replica = [](qlonglong id) { kv::replique_entrada_compra(id); };
  f.replica_visible = true;
  f.id_en_registro = true;
  f.campos_por_fila = 5;
  f.encabezado = {
      {.titulo = "Número:",
       .valor = [](const VistaDocumento& v) { return v.texto("PREF_PRE") + " " + v.texto("FACO_NUMERO"); }},
      {.titulo = "Proveedor:",
       .valor =
           [](const VistaDocumento& v) {
             // The outer trim matters when the supplier has no name: NIT 900 with an empty name
             // gives "900" and not "900" with a trailing blank.
             const QString nit = v.texto("TERC_NIT");
             return (nit + " " + fdmter->nombre_proveedor(nit).trimmed()).trimmed();
           }},
      {"Fecha:", "FACO_FECHA"},
      {"Vence:", "FACO_VENCE"},
      {"Fecha factura:", "FACO_FECDOC"},
      {"N. proveedor:", "FACO_NUMPROV"},
      {"Cotización:", "FACO_COTIZACI"},
      {"Orden:", "FACO_ORDEN"},
      {"Remisión:", "FACO_REMISION"},
      {"Bodega:", "NOMBODEGA"},
      {"Tasa de cambio:", "FACO_TRM"},
      {"Transportador:", "FACO_TRANSPORTA"},
      {"Temperatura:", "FACO_TEMP"},
      {.titulo = "CUDS:", .columna = "FACO_NRONDE", .codigo = true},
  };
  f.casillas = {{"Simplificado", "FACO_SIMPLIFICADO"},
                {"Art 424-13 ET", "FACO_DEC1818"},
                {"FE contado", "FACO_CONTADO"},
                {"Confirmada", "FACO_CONFIRMA"},
                {"Fomento", "FACO_CKFOM"},
                {"Generar recepción técnica", "FACO_FTOREC"}};
  // The foot is laid out by list order, so each percentage must directly follow its amount. At six
  // a row the 22 entries make three full rows and a last one of four, ending in "Neto a pagar:";
  // an entry inserted in the middle shifts all that come after it.
  f.totales_por_fila = 6;
  f.totales = {
      {"Si paga antes de:", "FACO_DTOFFECHA"},
      monto("descuente:", "FACO_DTOFMONTO"),
      monto("% :", "FACO_DTOFPOR"),
      {.titulo = "Suma Mercancía:",
       .monto = true,
       .valor = [](const VistaDocumento& v) { return vista(v).suma_mercancia().toGrouped(2); }},
      monto("Descuento:", "FACO_DTOMONTO"),
      monto("%", "FACO_DTOPORC"),
      monto("Ret. Fuente:", "FACO_RTFTEMONTO"),
      monto("% :", "FACO_RTFTEPORC"),
      monto("Ret. I.V.A.:", "FACO_RTIVAMONTO"),
      monto("% :", "FACO_RTIVAPOR"),
      monto("Valor Adicional:", "FACO_ADICIONAL"),
      monto("I. V. A.", "FACO_IVAMONTO"),
      monto("Ret. ICA:", "FACO_RTICAMONTO"),
      monto("% :", "FACO_RTICAPOR"),
      monto("AutoRenta:", "FACO_RTCREEM"),
      monto("% :", "FACO_RTCREE"),
      monto("Valor Extra:", "FACO_EXTRA"),
      monto("Fomento:", "FACO_FOMENTO"),
      monto("Imp.B.Azucaradas:", "FACO_IMPBA"),
      monto("Imp. Ultraprocesados:", "FACO_IMPUP"),
      monto("T O T A L :", "FACO_TOTAL"),
      {.titulo = "Neto a pagar:",
       .monto = true,
       .valor = [](const VistaDocumento& v) { return vista(v).neto_a_pagar().toGrouped(2); }},
  };
  // SUBTOTAL and TOTCOSTONEG are marked calculada: they are worked out per line through
  // f.calcular_linea instead of being read from the detail table. The columns with suma are the
  // ones totalled.
  f.columnas = {{"FCDE_CODBAR", "Artículo"},
                {"FCDE_DESC", "Descripcion"},
                {"BODE_COD", "Bodega"},
                {"FCDE_CODPROV", "Cod. Prov"},
                {"FCDE_STAND", "Stand"},
                {.campo = "FCDE_CANT", .titulo = "Cantidad", .suma = true},
                {"FCDE_UNIDAD", "Unidad"},
                {"FCDE_LOTE", "Lote"},
                {"LOTE_VENCE", "Vence"},
                {.campo = "FCDE_PRUNIT", .titulo = "Costo Unit.", .decimales = 2},
                {.campo = "FCDE_DTOPORC", .titulo = "Dto%", .decimales = 2},
                {.campo = "FCDE_DTO1", .titulo = "Dto.1", .decimales = 2},
                {.campo = "FCDE_DTO2", .titulo = "Dto.2", .decimales = 2},
                {.campo = "FCDE_DTO3", .titulo = "Dto.3", .decimales = 2},
                {.campo = "FCDE_COSTONEG", .titulo = "Costo Neg.", .decimales = 2},
                {.campo = "SUBTOTAL", .titulo = "Subtotal", .decimales = 2, .suma = true, .calculada = true},
                {"FCDE_TIVA", "T.Iva"},
                {.campo = "FCDE_IVAPORC", .titulo = "IVA%", .decimales = 2},
                {.campo = "FCDE_IVAMONTO", .titulo = "IVA", .decimales = 2, .suma = true},
                {.campo = "FCDE_CONSUMO", .titulo = "Consumo", .decimales = 2, .suma = true},
                {.campo = "FCDE_IMPBA", .titulo = "Imp.Beb.Az.", .decimales = 2, .suma = true},
                {.campo = "FCDE_IMPUPP", .titulo = "Imp.UP%", .decimales = 2},
                {.campo = "FCDE_IMPUP", .titulo = "Imp.UltraP.", .decimales = 2, .suma = true},
                {.campo = "FCDE_TOTAL", .titulo = "Total", .decimales = 2, .suma = true},
                {.campo = "TOTCOSTONEG", .titulo = "Total Costoneg", .decimales = 2, .suma = true, .calculada = true}};
  // The two prefixes tell the shared purchase routine which columns to use: FCDE_ for the line,
  // FACO_ for the header. neto_a_pagar passes the same header prefix.
  f.calcular_linea = [](kv::ClientDataSet& l, const VistaDocumento& v) {
    kv::compras::calcular_linea(l, v, "FCDE_", "FACO_");
  };
  f.titulo_referencia = "Ult.Costo:";
  f.referencia_linea = [](const VistaDocumento& v) { return vista(v).ultimo_costo(); };
  f.panel_linea = {
      {.titulo = "Bodega:", .valor = [](const VistaDocumento& v) { return v.CEntradaDet->texto("NOMBOD").trimmed(); }},
      {"Referencia:", "FCDE_REFERENCIA"},
      {"Observaciones:", "FCDE_OBS"},
      {"Lote:", "FCDE_LOTE"},
      {"F. vence", "LOTE_VENCE"},
      {"Cód.Prov:", "FCDE_CODPROV"}};
  // The second value is the name by which boton() finds a button. "AdvGlowButton5" is looked up in
  // the constructor and in FormCreate, so renaming it here means changing it there too.
  f.botones = {
      {"F9: Rótulos", "AdvGlowButton3", Qt::Key_F9, [](VistaDocumento& v) { vista(v).AdvGlowButton3Click(); }},
      {"F12:Notas", "SpeedButton6", Qt::Key_F12, [](VistaDocumento& v) { vista(v).SpeedButton6Click(); }},
      {"Replica Cmp", "ReplicaCmp", Qt::Key_unknown, [](VistaDocumento& v) { vista(v).ReplicaCmpClick(); }},
      {"F10:Rev. Precios", "AdvGlowButton2", Qt::Key_unknown, [](VistaDocumento& v) { vista(v).RevPreciosClick(); }},
      {"Almera", "AdvGlowButton5", Qt::Key_unknown, [](VistaDocumento& v) { vista(v).AlmeraClick(); }},
  };
  return f;
}

}  // namespace

// The "Almera" button starts hidden and stays so until FormCreate has looked for the service's
// account.
Tfconsfactcomp::Tfconsfactcomp(QWidget* parent) : VistaDocumento(fila_factura(), parent) {
  setObjectName("fconsfactcomp");
  boton("AdvGlowButton5")->hide();
}

// Returns false when the base could not open the invoice. The "Almera" button is settled before
// that test, so its visibility does not depend on the result, while the file name and the posting
// button need a loaded header and come after it.
bool Tfconsfactcomp::FormCreate() {
  const bool abierta = VistaDocumento::FormCreate();
  // "Almera" is offered once its service's address and key are set (the key in the installation's secrets).
  boton("AdvGlowButton5")->setVisible(kv::cuenta_almera("COMPRAS", "FACTURAS").has_value());
  if (!abierta) return false;
  // Prefix FC and number 000101 give "compraFC000101".
  GrDetentr->nombre_archivo = "compra" + texto("PREF_PRE") + texto("FACO_NUMERO");
  // A cancelled invoice moved nothing: its posting button is off (F11 says why).
  if (marco->anulado()) SpeedButton2->setEnabled(false);
  return true;
}

// Works back from the line totals, which carry their taxes, to the value of the goods. VAT and the
// ultra-processed tax are summed from the lines, but the sugary drinks tax is taken from the
// header. Example: totals 1,250, VAT 190, ultra-processed 40 and header tax 20 leave 1,000.
Decimal Tfconsfactcomp::suma_mercancia() const {
  return CEntradaDet->suma("FCDE_TOTAL") - CEntradaDet->suma("FCDE_IVAMONTO") - CEntradaDet->suma("FCDE_IMPUP") -
         dec(*CEntrada, "FACO_IMPBA");
}

Decimal Tfconsfactcomp::neto_a_pagar() const { return kv::compras::neto_a_pagar(*CEntrada, "FACO_"); }

// Gives an empty text, without asking the database, when there are no lines, when the line lacks
// article or unit, or when the invoice's date is not valid. The cost is asked as of the day before
// the invoice, so that its own day does not count: an invoice of 15 March asks for 14 March.
QString Tfconsfactcomp::ultimo_costo() const {
  if (CEntradaDet->vacio()) return {};
  const QString articulo = CEntradaDet->texto("ARTI_COD").trimmed();
  const QDate fecha = CEntrada->valor("FACO_FECHA").toDate();
  if (articulo.isEmpty() || CEntradaDet->texto("FCDE_UNIDAD").trimmed().isEmpty() || !fecha.isValid()) return {};
  // Read on every move between lines: read-only, so its commit waits for no disk.
  const QVariant costo = kv::valor_leido(fdm->Ketrova, "SELECT FIRST 1 COSTO FROM VARIACION_COSTOS(?, ?, 0)",
                                         {articulo, fecha.addDays(-1)});
  return texto_monto(costo);
}

// The label window takes the invoice from the same field the invoice print uses
// (f.entrega_impresion). If the window does not open, the id is cleared so that it does not linger
// for the next reader of that field.
void Tfconsfactcomp::AdvGlowButton3Click() {
  fdmcmp->id_factura_impr = QString::number(id());
  if (!abrir_hija("Tfimprarticulo")) fdmcmp->id_factura_impr.clear();
}

// The 21 must stay equal to the tipo of fila_factura(): the notes are opened by document type and
// id together.
void Tfconsfactcomp::SpeedButton6Click() { kv::abrir_con_documento(this, "Tfnotasdoc", 21, QString::number(id())); }

void Tfconsfactcomp::ReplicaCmpClick() { kv::replique_factura_compra(id()); }

// The panel is built on the first click and reused afterwards. It works on the view's own
// CEntradaDet, not on a copy, and has this window as parent, so Qt deletes it with the view and
// nobody else should.
void Tfconsfactcomp::RevPreciosClick() {
  if (!revision_precios)
    revision_precios =
        new kv::PanelRevisionPrecios({.lineas = CEntradaDet, .modulo = documento().vista.modulo, .marco = marco}, this);
  revision_precios->abrir();
}

namespace {

QString texto_almera(const QVariant& v) { return kv::texto_valor(v).trimmed(); }

}  // namespace

// Gathers the upload from three sources: the loaded invoice, the supplier's record and the
// warehouse's name. It changes nothing in the view, and the foot amounts come from the same
// methods the foot shows.
kv::almera::Documento Tfconsfactcomp::documento_almera() const {
  const QString nit = texto("TERC_NIT");
  const auto tercero =
      kv::filas(fdm->Ketrova, "SELECT TERC_DIR, TERC_TEL, TERC_CIU FROM TERCEROS WHERE TERC_NIT = ?", {nit});
  // The index follows the order of the SELECT: 0 address, 1 telephone, 2 city. A supplier that is
  // not found sends these three fields empty instead of stopping the upload.
  auto de_tercero = [&tercero](int i) { return tercero.empty() ? QString() : texto_almera(tercero[0][i]); };
  const QString bodega = texto_almera(
      kv::valor_unico(fdm->Ketrova, "SELECT BODE_NOM FROM BODEGA WHERE BODE_COD = ?", {texto("BODE_COD")}));
  QString resumen;
  // Joins all the lines into one text: article and description, then C: quantity, U: unit, P: unit
  // cost, D: discount percentage and T: total, each line closed by "; ", the last one included.
  // Lines are read by index, so the line selected in the grid does not move.
  for (int i = 0; i < CEntradaDet->registros(); ++i) {
    auto l = [this, i](const char* c) { return CEntradaDet->valor(i, c); };
    resumen += texto_almera(l("ARTI_COD")) + " " + texto_almera(l("FCDE_DESC")) +
               " C:" + kv::monto_almera(l("FCDE_CANT")) + " U:" + texto_almera(l("FCDE_UNIDAD")) +
               " P:" + kv::monto_almera(l("FCDE_PRUNIT")) + " D:" + kv::monto_almera(l("FCDE_DTOPORC")) +
               " T:" + kv::monto_almera(l("FCDE_TOTAL")) + "; ";
  }
  auto c = [this](const char* col) { return CEntrada->valor(col); };
  kv::almera::Documento d;
  // The code is made with the supplier's own invoice number: NIT 900123 and number 4587 give
  // "900123-4587". The company's prefix and number go apart, in "facturacompra".
  d.codigo = nit + "-" + texto("FACO_NUMPROV");
  // "sumade" spells out FACO_TOTAL, the same amount as "total1"; the amount after withholdings
  // goes in "netopaga".
  d.campos = {
      {"facturacompra", texto("PREF_PRE") + "-" + texto("FACO_NUMERO")},
      {"direccion", de_tercero(0)},
      {"telefono", de_tercero(1)},
      {"ciudad", de_tercero(2)},
      {"remision", texto("FACO_REMISION")},
      {"bodega", bodega},
      {"sumade", fdm->numero_a_letras(kv::decimal_de(c("FACO_TOTAL")))},
      {"concepto", "Factura compra proveedor No." + texto("FACO_NUMPROV")},
      {"resumen", resumen},
      {"netopaga", kv::monto_almera(QVariant::fromValue(neto_a_pagar()))},
      {"observaciones1", texto_almera(c("FACO_OBS"))},
      {"retefuente", kv::monto_almera(c("FACO_RTFTEMONTO"))},
      {"reteiva", kv::monto_almera(c("FACO_RTIVAMONTO"))},
      {"reteica", kv::monto_almera(c("FACO_RTICAMONTO"))},
      {"subtotal", kv::monto_almera(QVariant::fromValue(suma_mercancia()))},
      {"descuento", kv::monto_almera(c("FACO_DTOMONTO"))},
      {"ivatotal", kv::monto_almera(c("FACO_IVAMONTO"))},
      {"total1", kv::monto_almera(c("FACO_TOTAL"))},
  };
  return d;
}

// The account is read again at the click, and without one nothing happens. The record is passed as
// a function, so the queries of documento_almera run only if the upload calls for it. A text that
// comes back is shown to the user; an empty one is not.
void Tfconsfactcomp::AlmeraClick() {
  const std::optional<kv::almera::Cuenta> cuenta = kv::cuenta_almera("COMPRAS", "FACTURAS");
  if (!cuenta) return;
  kv::net::ClienteHttps cliente;
  const QString texto = kv::cargue_documento_almera(
      cliente, *cuenta, {.tipo = 21, .id = id(), .nombre = "La factura"}, [this] { return documento_almera(); },
      kv::net::RegistroPeticiones(fdm->diraplicacion(), "\\Compras\\LOGRESTALM.TXT"));
  if (!texto.isEmpty()) kv::dialogos().mensaje(this, kv::TipoMensaje::Informacion, kv::nombre_programa(), texto);
}
