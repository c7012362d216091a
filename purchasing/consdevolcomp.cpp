/*
 * Displays one stored purchase return, with its header, lines and totals. Nearly all of it is
 * data: fila_devolucion fills a row of table names, columns, captions and small functions, and the
 * constructor hands that row to VistaDocumento. The functions get the view back as a base
 * reference, and where they need this class they cast it to reach suma_mercancia, neto_a_pagar and
 * the two button methods. FormCreate of the base must succeed before the header's texts are used.
 */
#include "purchasing/consdevolcomp.h"

#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/modulos.h"
#include "data/replica_documento.h"
#include "data/vistas_documento.h"
#include "purchasing/documento_compra.h"
#include "ui/grilla.h"

using kv::Decimal;
using kv::VistaDocumento;

namespace {

// Reads amounts as Decimal, so the sums in suma_mercancia do not pass through floating point.
Decimal dec_devolucion(const kv::ClientDataSet& ds, const char* campo) { return kv::decimal_de(ds.valor(campo)); }

// The casts are not checked at run time. They hold because fila_devolucion is local to this file
// and only the Tfconsdevolcomp constructor uses it; giving the row to another view would break
// them.
Tfconsdevolcomp& vista_devolucion(VistaDocumento& v) { return static_cast<Tfconsdevolcomp&>(v); }
const Tfconsdevolcomp& vista_devolucion(const VistaDocumento& v) { return static_cast<const Tfconsdevolcomp&>(v); }

// Percentages are built with this too, so they carry the same flag as the amounts.
kv::CampoVista monto_devolucion(const QString& titulo, const QString& columna) { return {titulo, columna, true}; }

// The functions stored in the row capture nothing: they take the view as an argument and look up
// the data modules when called, so the row can be built before the window exists.
kv::FilaDocumentoVista fila_devolucion() {
  kv::FilaDocumentoVista f;
  f.titulo = "Consulta devolución en compra";
  // Each entry of columnas ties a setting to grid columns, whose names have to be spelled as in
  // f.columnas further down. The type 24 is repeated in SpeedButton6Click; change both together.
  f.vista = {.tipo = 24,
             .modulo = "COMPRAS",
             .opcion = 41,
             .no_encontrado = "No se encontró la devolución indicada.",
             .columna_anulado = "DVCO_ANULADO",
             .columnas = {
                 {"COMPRAS", "DOCUMENTOS", "PERMITIR VER DESCRIPCION DEL ARTICULO EN LA GRILLA", {"DVCD_DESC"}},
                 {"COMPRAS", "DOCUMENTOS", "PERMITIR CAMBIAR BODEGA POR ITEM", {"BODE_COD"}},
             }};
  f.tabla = "DEVOLUCIONES_COMPRAS";
  f.clave = "DVCO_ID";
  f.tabla_lineas = "DEVOLUCIONES_COMPRAS_DET";
  f.item = "DVCD_ITEM";
  f.columna_fecha = "DVCO_FECHA";
  f.columna_impuestos = "DVCO_IMPTOS";
  f.columna_observaciones = "DVCO_OBS";
  f.columna_codigo = "DVCD_CODBAR";
  f.columna_descripcion = "DVCD_DESC";
  f.columna_observacion = "DVCD_OBS";
  f.margen_alto = 140;
  f.margen_ancho = 150;
  // Returns a reference, so whoever uses the row can empty the variable as well as read it.
  // Printing has a separate variable, in fdmcmp, a few lines below.
  f.entrega = []() -> QString& { return fdmfact->id_devolucion; };
  f.ventana_impresion = "Tfimprdevolucionc";
  f.entrega_impresion = []() -> QString& { return fdmcmp->id_devolucion_impr; };
  // Unlike the functions around it, this call uses fdmcmp while the row is being built, that is,
  // during the window's construction.
  f.contable = kv::fila_contable(kv::Contable::devolcomp, fdmcmp);
  // Not the same call as the "Replica Dev" button, which runs replique_devolucion_compra.
  f.replica = [](qlonglong id) { kv::replique_salida_devolucion_compra(id); };
  f.replica_visible = true;
  f.id_en_registro = true;
  f.campos_por_fila = 4;
  f.encabezado = {
      {.titulo = "Número:",
       .valor = [](const VistaDocumento& v) { return v.texto("PREF_PRE") + " " + v.texto("DVCO_NUMERO"); }},
      {.titulo = "Proveedor:",
       .valor =
           [](const VistaDocumento& v) {
             // The outer trim removes the joining space when either part is empty: "123" with no
             // name gives "123", not "123 ".
             const QString nit = v.texto("TERC_NIT");
             return (nit + " " + fdmter->nombre_proveedor(nit).trimmed()).trimmed();
           }},
      {"Factura:", "DVCO_FACTURA"},
      {"Remisión:", "DVCO_REMISION"},
      {"Nro. proveedor:", "DVCO_NRONCPROV"},
      {"Fecha:", "DVCO_FECHA"},
      {"Bodega:", "NOMBODEGA"},
  };
  f.casillas = {{"Simplificado", "DVCO_SIMPLIFICADO"}, {"Dec. 1818", "DVCO_DEC1818"}};
  f.totales_por_fila = 6;
  // The order matters. A percentage is captioned only "%" or "% :", so it must stay right after
  // its amount. At six to a row the 19 entries make three full rows, with "Neto a pagar:" alone on
  // a fourth; an entry added in the middle shifts those after it.
  f.totales = {
      {.titulo = "Suma Mercancía:",
       .monto = true,
       .valor = [](const VistaDocumento& v) { return vista_devolucion(v).suma_mercancia().toGrouped(2); }},
      monto_devolucion("Descuento:", "DVCO_DTOMONTO"),
      monto_devolucion("%", "DVCO_DTOPORC"),
      monto_devolucion("Ret. Fuente:", "DVCO_RTFTEMONTO"),
      monto_devolucion("% :", "DVCO_RTFTEPORC"),
      monto_devolucion("Valor Adicional:", "DVCO_ADICIONAL"),
      monto_devolucion("I. V. A.", "DVCO_IVAMONTO"),
      monto_devolucion("Ret. I.V.A.:", "DVCO_RTIVAMONTO"),
      monto_devolucion("% :", "DVCO_RTIVAPORC"),
      monto_devolucion("Imp.B.Azucaradas:", "DVCO_IMPBA"),
      monto_devolucion("Imp. Ultraprocesados:", "DVCO_IMPUP"),
      monto_devolucion("Ret. ICA:", "DVCO_RTICAMONTO"),
      monto_devolucion("% :", "DVCO_RTICAPORC"),
      monto_devolucion("Valor Extra:", "DVCO_EXTRA"),
      monto_devolucion("Fomento:", "DVCO_FOMENTO"),
      monto_devolucion("AutoRenta:", "DVCO_RTCREEM"),
      monto_devolucion("% :", "DVCO_RTCREE"),
      monto_devolucion("T O T A L :", "DVCO_TOTAL"),
      {.titulo = "Neto a pagar:",
       .monto = true,
       .valor = [](const VistaDocumento& v) { return vista_devolucion(v).neto_a_pagar().toGrouped(2); }},
  };
  // Quantities and line amounts are summed; unit costs and percentages are not, as their sum would
  // mean nothing. SUBTOTAL and TOTCOSTONEG are marked as calculated, unlike the stored columns
  // beside them.
  f.columnas = {{"DVCD_CODBAR", "Artículo"},
                {"DVCD_DESC", "Descripción"},
                {"BODE_COD", "Bod."},
                {.campo = "DVCD_CANT", .titulo = "Cantidad", .suma = true},
                {"DVCD_UNIDAD", "Unidad"},
                {"DVCD_LOTE", "Lote"},
                {.campo = "DVCD_PRUNIT", .titulo = "Costo Unit.", .decimales = 2},
                {.campo = "DVCD_DTOPORC", .titulo = "Dto%", .decimales = 2},
                {.campo = "DVCD_COSTONEG", .titulo = "Costo Neg.", .decimales = 2},
                {.campo = "SUBTOTAL", .titulo = "Subtotal", .decimales = 2, .suma = true, .calculada = true},
                {"DVCD_TIVA", "DVCD_TIVA"},
                {.campo = "DVCD_IVAPORC", .titulo = "%IVA", .decimales = 2},
                {.campo = "DVCD_IVAMONTO", .titulo = "I.V.A.", .decimales = 2, .suma = true},
                {.campo = "DVCD_CONSUMO", .titulo = "Consumo", .decimales = 2, .suma = true},
                {.campo = "DVCD_IMPBA", .titulo = "Imp.Beb.Az.", .decimales = 2, .suma = true},
                {.campo = "DVCD_IMPUPP", .titulo = "Imp.UP%", .decimales = 2},
                {.campo = "DVCD_IMPUP", .titulo = "Imp.UltraP.", .decimales = 2, .suma = true},
                {.campo = "DVCD_TOTAL", .titulo = "Total", .decimales = 2, .suma = true},
                {.campo = "TOTCOSTONEG", .titulo = "Total CostoNeg", .decimales = 2, .suma = true, .calculada = true}};
  f.calcular_linea = [](kv::ClientDataSet& l, const VistaDocumento& v) {
    // The prefixes adapt the shared purchase calculation to this document: DVCD_ for the columns
    // of the line, DVCO_ for those of the header.
    kv::compras::calcular_linea(l, v, "DVCD_", "DVCO_");
  };
  f.panel_linea = {
      {.titulo = "Bodega:", .valor = [](const VistaDocumento& v) { return v.CEntradaDet->texto("NOMBOD").trimmed(); }},
      {"Observaciones:", "DVCD_OBS"},
      {"Lote:", "DVCD_LOTE"}};
  // "Replica Dev" has Qt::Key_unknown in place of a shortcut key.
  f.botones = {
      {"F12:Notas", "SpeedButton6", Qt::Key_F12, [](VistaDocumento& v) { vista_devolucion(v).SpeedButton6Click(); }},
      {"Replica Dev", "ReplicaDev", Qt::Key_unknown, [](VistaDocumento& v) { vista_devolucion(v).ReplicaDevClick(); }},
  };
  return f;
}

}  // namespace

Tfconsdevolcomp::Tfconsdevolcomp(QWidget* parent) : VistaDocumento(fila_devolucion(), parent) {
  setObjectName("fconsdevolcomp");
}

bool Tfconsdevolcomp::FormCreate() {
  // A failed opening stops here, before the prefix and number are read for the file name.
  if (!VistaDocumento::FormCreate()) return false;
  // Prefix "A" and number 15 give "devcompraA15".
  GrDetentr->nombre_archivo = "devcompra" + texto("PREF_PRE") + texto("DVCO_NUMERO");
  // A cancelled return moved nothing: its posting button is off (F11 says why).
  if (marco->anulado()) SpeedButton2->setEnabled(false);
  return true;
}

// Takes the taxes back out of the line totals. I.V.A. is summed from the lines, but the other two
// come from the header. Lines adding up to 1250, with 190 of I.V.A., 40 in DVCO_IMPUP and 20 in
// DVCO_IMPBA, give 1000.
Decimal Tfconsdevolcomp::suma_mercancia() const {
  return CEntradaDet->suma("DVCD_TOTAL") - CEntradaDet->suma("DVCD_IVAMONTO") -
         dec_devolucion(*CEntrada, "DVCO_IMPUP") - dec_devolucion(*CEntrada, "DVCO_IMPBA");
}

// Works from the header alone; the lines are not summed again.
Decimal Tfconsdevolcomp::neto_a_pagar() const { return kv::compras::neto_a_pagar(*CEntrada, "DVCO_"); }

// The type goes along with the key, telling the notes window which kind of document the number
// belongs to.
void Tfconsdevolcomp::SpeedButton6Click() { kv::abrir_con_documento(this, "Tfnotasdoc", 24, QString::number(id())); }

void Tfconsdevolcomp::ReplicaDevClick() { kv::replique_devolucion_compra(id()); }
