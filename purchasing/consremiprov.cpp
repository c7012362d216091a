/*
 * Feeds the shared document view with one record that describes a stored supplier delivery note:
 * where its header and lines come from, which captions, totals, columns and buttons appear, and
 * how derived values are worked out. The constructor hands that record to the base class, whose
 * FormCreate() must succeed before anything here reads the header dataset CEntrada or the line
 * dataset CEntradaDet. FormCreate() then adjusts the view to the settings and to the note itself.
 * The record's lambdas receive the view when they are called, so they show whatever those two
 * datasets hold at that moment.
 */
#include "purchasing/consremiprov.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/modulos.h"
#include "data/replica_documento.h"
#include "data/vistas_documento.h"
#include "purchasing/documento_compra.h"
#include "purchasing/revision_precios.h"
#include "ui/grilla.h"

using kv::Decimal;
using kv::VistaDocumento;

namespace {

// These texts are also lookup keys: the header fields are created with them, and FormCreate()
// finds the same fields and labels by them to hide them. Keep one definition for both uses, and
// keep each text unique among the header captions, since control() stops at the first match.
const char* const kEntrega[] = {"Fecha Alista:", "Hora Alista:", "Fecha Conf:", "Hora Conf:"};

// The casts are unchecked. They hold because fila_remision() is used only by the constructor of
// Tfconsremiprov; giving the same record to another view class would make them undefined
// behaviour.
Tfconsremiprov& vista_remision(VistaDocumento& v) { return static_cast<Tfconsremiprov&>(v); }
const Tfconsremiprov& vista_remision(const VistaDocumento& v) { return static_cast<const Tfconsremiprov&>(v); }

kv::CampoVista monto_remision(const QString& titulo, const QString& columna) { return {titulo, columna, true}; }

// A null column gives an empty text, which covers a note without a delivery record, where the left
// join leaves these columns null.
QString fecha_entrega(const VistaDocumento& v, const char* columna) {
  const QVariant f = v.CEntrada->valor(columna);
  return f.isNull() ? QString() : f.toDate().toString("yyyy/MM/dd");
}

// Unlike the date, the time follows the short format of the system locale, so 08:15 can read
// differently from one computer to another.
QString hora_entrega(const VistaDocumento& v, const char* columna) {
  const QVariant h = v.CEntrada->valor(columna);
  return h.isNull() ? QString() : QLocale::system().toString(h.toTime(), QLocale::ShortFormat);
}

// Built as an argument of the base constructor, before the view exists, so nothing in it may
// depend on a finished window. What needs the open note is a lambda taking the view as its
// parameter.
kv::FilaDocumentoVista fila_remision() {
  kv::FilaDocumentoVista f;
  f.titulo = "Consulta de remisión proveedor";
  // Each entry of the column list ties grid columns to one setting, named by module, section and
  // key. Lot and expiry share a setting, as do inspection level and sample size, so neither pair
  // can be split by configuration.
  f.vista = {.tipo = 22,
             .modulo = "COMPRAS",
             .opcion = 31,
             .no_encontrado = "No se encontró la remisión indicada.",
             .columna_anulado = "REPR_ANULADO",
             .columnas = {
                 {"COMPRAS", "DOCUMENTOS", "PERMITIR VER DESCRIPCION DEL ARTICULO EN LA GRILLA", {"RPVD_DESC"}},
                 {"COMPRAS", "DOCUMENTOS", "PERMITIR CAMBIAR BODEGA POR ITEM", {"BODE_COD"}},
                 {"COMPRAS", "FACTURAS", "VER COLUMNA DEL CODIGO DEL PROVEEDOR DEL ARTICULO", {"RPVD_CODPROV"}},
                 {"COMPRAS", "DOCUMENTOS", "MOSTRAR COLUMNA DE LOTE POR ITEM", {"RPVD_LOTE", "LOTE_VENCE"}},
                 {"COMPRAS",
                  "REMISIONES",
                  "PREGUNTAR NIVEL DE INSPECCION Y TAMANO MUESTRA POR ITEM",
                  {"RPVD_NIVINS", "RPVD_MUESTRA"}},
             }};
  f.tabla = "REMISION_PROVEEDOR";
  f.clave = "REPR_ID";
  // The delivery record, when the note has one (ENDO_TIPO is empty otherwise).
  f.columnas_cabecera = ", ED.TIDO_COD AS ENDO_TIPO, ED.ENDO_FECHAA, ED.ENDO_HORAA, ED.ENDO_FECHAC, ED.ENDO_HORAC";
  // A left join keeps a note that has no delivery record; an inner join would drop its header row
  // and the note could not be opened. The type is matched beside the id because the delivery table
  // identifies its document by both.
  f.uniones_cabecera = "LEFT JOIN ENTREGA_DOCUMENTOS ED ON ED.TIDO_COD = 22 AND ED.ENDO_IDDOC = H.REPR_ID";
  f.tabla_lineas = "REMISION_PROVEEDOR_DET";
  f.item = "RPVD_ITEM";
  f.columna_fecha = "REPR_FECHA";
  f.columna_impuestos = "REPR_IMPTOS";
  f.columna_observaciones = "REPR_OBS";
  f.columna_codigo = "RPVD_CODBAR";
  f.columna_descripcion = "RPVD_DESC";
  f.columna_observacion = "RPVD_OBS";
  f.margen_alto = 140;
  f.margen_ancho = 150;
  // The explicit reference return type matters: without it the lambda would return a copy, and a
  // caller could not change the shared field itself. The same holds for the print hand-over below.
  f.entrega = []() -> QString& { return fdmfact->id_remision; };
  f.ventana_impresion = "Tfimprremisionc";
  f.entrega_impresion = []() -> QString& { return fdmcmp->id_remision_impr; };
  f.cierra_tras_imprimir = true;
  // fdmcmp is read here, while the record is being built, so that data module must already exist
  // when the window is constructed. The lambdas above look up their modules only when called.
  f.contable = kv::fila_contable(kv::Contable::remiprov, fdmcmp);
  f.tecla_contabilidad = false;
  f.replica = [](qlonglong id) { kv::replique_entrada_remision_proveedor(id); };
  f.id_en_registro = true;
  f.campos_por_fila = 4;
  f.encabezado = {
      {.titulo = "Número:",
       .valor = [](const VistaDocumento& v) { return v.texto("PREF_PRE") + " " + v.texto("REPR_NUMERO"); }},
      {"Fecha:", "REPR_FECHA"},
      {.titulo = "Proveedor:",
       .valor =
           [](const VistaDocumento& v) {
             // The outer trim removes the separating space when no name is found: a supplier
             // "900123" without a name shows as "900123", with no trailing blank.
             const QString nit = v.texto("TERC_NIT");
             return (nit + " " + fdmter->nombre_proveedor(nit).trimmed()).trimmed();
           }},
      {"Nro. proveedor:", "REPR_NUMPROV"},
      {"Cotización:", "REPR_COTIZACI"},
      {"Orden:", "REPR_ORDEN"},
      {"Bodega:", "NOMBODEGA"},
      {.titulo = kEntrega[0], .valor = [](const VistaDocumento& v) { return fecha_entrega(v, "ENDO_FECHAA"); }},
      {.titulo = kEntrega[1], .valor = [](const VistaDocumento& v) { return hora_entrega(v, "ENDO_HORAA"); }},
      {.titulo = kEntrega[2], .valor = [](const VistaDocumento& v) { return fecha_entrega(v, "ENDO_FECHAC"); }},
      {.titulo = kEntrega[3], .valor = [](const VistaDocumento& v) { return hora_entrega(v, "ENDO_HORAC"); }},
  };
  f.casillas = {{"Simplificado", "REPR_SIMPLIFICADO"}};
  f.totales_por_fila = 5;
  f.totales = {
      {.titulo = "Suma Mercancía:",
       .monto = true,
       .valor = [](const VistaDocumento& v) { return vista_remision(v).suma_mercancia().toGrouped(2); }},
      monto_remision("Descuento:", "REPR_DTOMONTO"),
      monto_remision("%", "REPR_DTOPORC"),
      monto_remision("Valor Adicional:", "REPR_ADICIONAL"),
      monto_remision("I. V. A.", "REPR_IVAMONTO"),
      monto_remision("Imp.B.Azucaradas:", "REPR_IMPBA"),
      monto_remision("Imp. Ultraprocesados:", "REPR_IMPUP"),
      monto_remision("Valor Extra:", "REPR_EXTRA"),
      monto_remision("T O T A L :", "REPR_TOTAL"),
  };
  // Amounts and quantities carry a column sum, while unit costs and percentages do not, as adding
  // those would mean nothing. SUBTOTAL is marked as calculated because no query supplies it;
  // calcular_linea below fills it for each line.
  f.columnas = {{"RPVD_CODBAR", "Artículo"},
                {"RPVD_DESC", "Descripción"},
                {"BODE_COD", "Bodega"},
                {"RPVD_CODPROV", "Cod.Proveedor"},
                {.campo = "RPVD_CANT", .titulo = "Cantidad", .decimales = 2, .suma = true},
                {"RPVD_UNIDAD", "Unidad"},
                {"RPVD_LOTE", "Lote"},
                {"LOTE_VENCE", "Vence"},
                {"RPVD_NIVINS", "Niv.Ins."},
                {"RPVD_MUESTRA", "Cant.Insp."},
                {.campo = "RPVD_PRUNIT", .titulo = "Costo Unit.", .decimales = 2},
                {.campo = "RPVD_DTOPORC", .titulo = "Dto%", .decimales = 2},
                {.campo = "SUBTOTAL", .titulo = "Subtotal", .decimales = 2, .suma = true, .calculada = true},
                {.campo = "RPVD_IVAPORC", .titulo = "%IVA", .decimales = 2},
                {.campo = "RPVD_IVAMONTO", .titulo = "I.V.A.", .decimales = 2, .suma = true},
                {.campo = "RPVD_CONSUMO", .titulo = "Consumo", .decimales = 2, .suma = true},
                {.campo = "RPVD_IMPBA", .titulo = "Imp.Beb.Az.", .decimales = 2, .suma = true},
                {.campo = "RPVD_IMPUPP", .titulo = "Imp.UP%", .decimales = 2},
                {.campo = "RPVD_IMPUP", .titulo = "Imp. UltraP.", .decimales = 2, .suma = true},
                {.campo = "RPVD_TOTAL", .titulo = "Total", .decimales = 2, .suma = true},
                {.campo = "RPVD_COSTONEG", .titulo = "Costo Neg.", .decimales = 2}};
  // Takes every tax out of the line's total. A line of 1,250 with 190 VAT, 50 consumption tax and
  // neither of the other two gives a SUBTOTAL of 1,010.
  f.calcular_linea = [](kv::ClientDataSet& l, const VistaDocumento&) {
    auto d = [&l](const char* c) { return kv::decimal_de(l.valor(c)); };
    l.set_valor("SUBTOTAL", QVariant::fromValue(d("RPVD_TOTAL") - d("RPVD_IVAMONTO") - d("RPVD_CONSUMO") -
                                                d("RPVD_IMPBA") - d("RPVD_IMPUP")));
  };
  f.panel_linea = {
      {.titulo = "Bodega:", .valor = [](const VistaDocumento& v) { return v.CEntradaDet->texto("NOMBOD").trimmed(); }},
      {"Observaciones:", "RPVD_OBS"},
      {"Lote:", "RPVD_LOTE"}};
  f.botones = {
      {"F10:Revisar Precios", "AdvGlowButton2", Qt::Key_unknown,
       [](VistaDocumento& v) { vista_remision(v).RevPreciosClick(); }},
      {"F12:Notas", "SpeedButton6", Qt::Key_F12, [](VistaDocumento& v) { vista_remision(v).SpeedButton6Click(); }},
  };
  return f;
}

}  // namespace

Tfconsremiprov::Tfconsremiprov(QWidget* parent) : VistaDocumento(fila_remision(), parent) {
  setObjectName("fconsremiprov");
}

// Relies on controles running parallel to the record's header list: the index of the caption in
// one is the index of the box in the other. An unknown caption gives a null pointer, which the
// caller has to expect.
QWidget* Tfconsremiprov::control(const QString& titulo) const {
  const auto& d = documento();
  for (size_t i = 0; i < d.encabezado.size(); ++i)
    if (d.encabezado[i].titulo == titulo) return controles[i];
  return nullptr;
}

// The base call comes first because it opens the note; the file name, the column rules and the
// cancelled state below all read its data. When it fails, nothing else is touched and the failure
// is passed on.
bool Tfconsremiprov::FormCreate() {
  if (!VistaDocumento::FormCreate()) return false;
  GrDetentr->nombre_archivo = "remiprov" + texto("PREF_PRE") + texto("REPR_NUMERO");
  // Quantities with 2, 3 or 4 decimals as INVENTARIO sets them; any other whole number keeps two, and a value that is
  // no whole number too, said with the key to mend.
  const QString clave = "NUMERO DE DECIMALES EN CANTIDADES";
  const QString valor = fdm->configuracion("INVENTARIO", "DOCUMENTOS", clave).trimmed();
  bool ok = false;
  const int d = valor.toInt(&ok);
  // An empty value fails the conversion too and brings the warning. A whole number out of range
  // does not: "3" gives three decimals, "5" quietly gives two.
  if (!ok)
    fdm->mostrar_advertencia("INVENTARIO/DOCUMENTOS \"" + clave + "\" no es un número entero (\"" + valor +
                             "\"): las cantidades se muestran con dos decimales.");
  CEntradaDet->campo("RPVD_CANT").decimales = ok && d >= 2 && d <= 4 ? d : 2;
  // "Costo Neg." from the date set in COMPRAS/DOCUMENTOS on (compared as yyyy/mm/dd text: empty counts as earlier).
  const QString desde = fdm->configuracion("COMPRAS", "DOCUMENTOS",
                                           "FECHA A PARTIR DE LA CUAL CONTROLAR COSTO DE NEGOCIACION INDEPENDIENTE "
                                           "DEL COSTO FACTURADO");
  // Text order equals date order only for the form yyyy/MM/dd. On the configured day itself the
  // column already shows, as the comparison is strict. A date written as 01/02/2030 would sort
  // before any current year and leave the column visible.
  if (desde > QDate::currentDate().toString("yyyy/MM/dd")) {
    GrDetentr->ocultos.insert("RPVD_COSTONEG");
    GrDetentr->aplicar_columnas();
  }
  // No delivery record: its four captions and boxes are hidden.
  if (CEntrada->valor("ENDO_TIPO").isNull())
    for (const char* t : kEntrega) {
      // The lookup is not tested for null, which holds only while every text of kEntrega is also a
      // header caption in the record. The labels are searched by their text among all children, so
      // another label with the same words would be hidden as well.
      QWidget* c = control(t);
      c->hide();
      for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == t) l->hide();
    }
  // A cancelled note moved nothing: its posting button is off and it has no goods to copy.
  if (marco->anulado()) {
    SpeedButton2->setEnabled(false);
    AdvGlowButton1->hide();
  }
  return true;
}

// Follows its own formula instead of adding up the SUBTOTAL column: total, VAT and
// ultra-processed-food tax are summed from the lines, while the sugary-drinks tax is the header's
// single amount. Lines totalling 1,190 with 190 VAT and no other tax give 1,000.
Decimal Tfconsremiprov::suma_mercancia() const {
  return CEntradaDet->suma("RPVD_TOTAL") - CEntradaDet->suma("RPVD_IVAMONTO") - CEntradaDet->suma("RPVD_IMPUP") -
         kv::decimal_de(CEntrada->valor("REPR_IMPBA"));
}

void Tfconsremiprov::SpeedButton6Click() { kv::abrir_con_documento(this, "Tfnotasdoc", 22, QString::number(id())); }

void Tfconsremiprov::RevPreciosClick() {
  // The panel is created on first use and kept, so later clicks reopen the same one. The window
  // owns it as its parent, and it works on the view's own line dataset, not on a second query.
  if (!revision_precios)
    revision_precios = new kv::PanelRevisionPrecios({.lineas = CEntradaDet, .modulo = documento().vista.modulo}, this);
  revision_precios->abrir();
}
