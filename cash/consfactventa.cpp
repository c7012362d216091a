/*
 * Shows one sales invoice for reading: header, lines, taxes, totals and the extra panels a key or
 * button brings up. The constructor builds the widgets and wires the keys; FormCreate then takes
 * the id left in fdmfact->id_factura, opens the header, applies the settings, opens the lines,
 * works out the totals and fills the fields, in that order because each step reads what earlier
 * ones left. The header and line datasets, the invoice id and its date are shared by the later
 * actions. Child windows get their invoice or customer through fields of the data modules, which
 * are set just before opening them.
 */
#include "cash/consfactventa.h"

#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstring>
#include <optional>

#include "cash/factura_web.h"
#include "data/contabilizacion.h"
#include "data/contabilizar_vista.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/dmcnt.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/replica_documento.h"
#include "data/ventanas.h"
#include "data/vistas_documento.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/marco_vista.h"

using kv::Decimal;
using namespace kv::ui;

namespace {

const QString kAccesoNegado = "Acceso no permitido. comuníquese con el administrador del sistema.";

// Text of the money fields on this window: grouped digits and two decimals, whatever scale the
// column has.
QString monto_consfactventa(const Decimal& d) { return d.toGrouped(2); }

// A null amount counts as zero, so the sums and subtractions below need no null checks of their
// own.
Decimal dec(const QVariant& v) { return v.isNull() ? Decimal() : kv::decimal_de(v); }

// A code outside this list gives an empty text and leaves ETipoFE blank. A null code arrives as 0
// through toInt and ends the same way.
QString tipo_fe(int codigo) {
  switch (codigo) {
    case 10:
      return "Estándar";
    case 9:
      return "AIU";
    case 11:
      return "Mandato";
    case 12:
      return "Transporte";
    case 15:
      return "Compra divisas";
    case 16:
      return "Venta divisas";
    case 2:
      return "Sector Salud";
    default:
      return {};
  }
}

// The health-sector code lists: stored key -> shown text.
QString lista(const QVariant& clave, std::initializer_list<std::pair<const char*, const char*>> textos) {
  // A null key becomes empty text, and trimming lets a key padded with blanks still match. The
  // comparison respects case, so the keys in the lists must be written just as they are stored.
  const QString k = clave.isNull() ? QString() : clave.toString().trimmed();
  for (const auto& [c, t] : textos)
    if (k == c) return t;
  // A key that is not in the list is shown as stored instead of being hidden: with the payment
  // list, "04" reads "Pago por evento", while "09" stays "09".
  return k;
}

// Text for FASS_MODPAGO. The leading zero is part of the key: a stored "1" does not match "01" and
// would be shown as "1".
QString modalidad_pago(const QVariant& k) {
  return lista(k, {{"01", "Pago individual por caso/Conjunto integral de atenciones/Paquete/Canasta"},
                   {"02", "Pago global prospectivo"},
                   {"03", "Pago por capitación"},
                   {"04", "Pago por evento"}});
}

// Text for FASS_COPLAN, matched on the two-digit key in the same way as the payment method.
QString cobertura(const QVariant& k) {
  return lista(k, {{"01", "Plan de beneficios en salud financiado con UPC"},
                   {"02", "Presupuesto máximo"},
                   {"03", "Prima EPS, no asegurados SOAT"},
                   {"04", "Cobertura Póliza SOAT"},
                   {"05", "Cobertura ARL"},
                   {"06", "Cobertura ADRES"},
                   {"07", "Cobertura Salud Pública"},
                   {"08", "Cobertura entidad territorial, recursos de oferta"},
                   {"09", "Urgencias población migrante"},
                   {"10", "Plan complementario en salud"},
                   {"11", "Plan medicina prepagada"},
                   {"12", "Pólizas en salud"},
                   {"13", "Cobertura Régimen Especial o Excepción"},
                   {"14", "Cobertura Fondo Nacional de Salud de las Personas Privadas de la Libertad"},
                   {"15", "Particular"},
                   {"16", "Plan de beneficios en salud financiado con UPC Regimen Contributivo"},
                   {"17", "Plan de beneficios en salud financiado con UPC Regimen Subsidiado"}});
}

// The stored keys mix upper and lower case while the shown texts are in capitals: "SS-Recaudo"
// becomes "SS-RECAUDO". Changing the case of a key here would stop it matching, and the raw key
// would be shown.
QString tipo_operacion(const QVariant& k) {
  return lista(k, {{"SS-Recaudo", "SS-RECAUDO"},
                   {"SS-CUFE", "SS-CUFE"},
                   {"SS-CUDE", "SS-CUDE"},
                   {"SS-POS", "SS-POS"},
                   {"SS-NUM", "SS-NUM"},
                   {"SS-Reporte", "SS-REPORTE"},
                   {"SS-SinAporte", "SS-SIN APORTE"}});
}

// Text for FASS_CAUSANOCONT. An invoice without a cause has a null or blank key, and the field
// stays empty.
QString causa_no_contrato(const QVariant& k) {
  return lista(k, {{"01", "Atención de urgencias"},
                   {"02", "Atención ADRES, SOAT, Panes voluntarios salud"},
                   {"03", "Atencion por fallos de tutela"},
                   {"04", "Atención por portabilidad masiva afiliados"},
                   {"05", "Atención casos excepcionales sin contrato"},
                   {"06", "Recuperación órganos para transplante"}});
}

// Reads a date setting of CARTERA/SALDOS. There are two separate answers: `valida` false means the
// setting holds something that is not a date, while an empty result with `valida` true means no
// date was set. The caller must look at `valida` first, because the two cases lead to different
// outcomes in calcular_totales.
std::optional<QDate> fecha_configurada(const QString& clave, bool& valida) {
  return fdm->configuracion_fecha("CARTERA", "SALDOS", clave, valida);
}

// The invoice's row of the view frame.
kv::FilaVista documento_factura() {
  // Type 31 is the number this window also uses for the invoice in the VAT bases,
  // cross-references, notes and accounting queries. The columns under `ocultas` are kept out of
  // the grid but must stay in the CDetalle query: F5 reads the warehouse name, reference and
  // remarks from them, and pendiente reads FADE_IDPEND and FADE_ITEMPEND. The entries under
  // `columnas` tie a company setting to the columns that depend on it.
  return {.tipo = 31,
          .modulo = "FACTURACION",
          .opcion = 21,
          .no_encontrado = "No se encontró la factura a consultar",
          .columna_anulado = "FACT_ANULADO",
          .ocultas = {"FADE_ITEM", "ARTI_COD", "NOMBODEGA", "FADE_DTOMONTO", "FADE_INALCM", "FADE_DTOM1", "FADE_DTOM2",
                      "FADE_DTOM3", "FADE_REFERENCIA", "FADE_OBS", "FADE_COSTO", "FADE_UTILIDAD", "FADE_PESO",
                      "FADE_VOLUMEN", "FADE_IDPEND", "FADE_ITEMPEND"},
          .columnas = {
              {"FACTURACION", "FACTURAS", "MOSTRAR MANDANTE EN DETALLE DE LA FACTURA", {"FADE_MANDANTE"}},
              {"FACTURACION", "FACTURAS", "MOSTRAR PRECIO DE REFERENCIA EN FACTURAS", {"FADE_PRECIOREF"}},
              {"FACTURACION", "DOCUMENTOS", "PERMITIR CAMBIAR BODEGA POR ITEM", {"BODE_COD"}},
              {"FACTURACION", "DOCUMENTOS", "PREGUNTAR NUMERO DE CAJAS POR ITEM", {"FADE_CAJAS"}},
              {"FACTURACION", "DOCUMENTOS", "MOSTRAR COLUMNA FACTOR CANTIDAD EN DOCUMENTOS", {"FADE_FACTOR"}},
              {"INVENTARIO",
               "ARTICULOS",
               "CONTROLAR INVENTARIO DE ENVASES ASOCIADOS A ARTICULOS DEL INVENTARIO",
               {"FADE_ENTENVASE"}},
              {"FACTURACION", "DOCUMENTOS", "MOSTRAR COLUMNA DE LOTE POR ITEM", {"FADE_LOTE", "VLOTE"}},
              {"FACTURACION", "DOCUMENTOS", "PERMITIR DESCUENTOS POR ITEM", {"FADE_DTOPORC"}},
              {"FACTURACION", "DOCUMENTOS", "RESPONSABLE DE IMPUESTO A ULTRAPROCESADOS", {"FADE_IMPUPP"}},
              {"FACTURACION", "DOCUMENTOS", "RESPONSABLE DE IMPUESTO A BEBIDAS AZUCARADAS", {"FADE_IMPBA"}},
              {"FACTURACION", "DOCUMENTOS", "PERMITIR RENGLONES DE DESCRIPCION ADICIONALES", {"FADE_DESC"}},
              // "Imp.UltraP." goes with "Consumo".
              {"FACTURACION",
               "FACTURAS",
               "OCULTAR IMPUESTO AL CONSUMO EN ARTICULOS",
               {"FADE_CONSUMO", "FADE_IMPUPM"},
               true},
          }};
}

// A line's value before taxes, as the invoice print computes it.
const char* kSubtotalLinea =
    "CAST(D.FADE_CANT * (D.FADE_PRUNIT - COALESCE(D.FADE_DTOMONTO, 0)) - COALESCE(D.FADE_DTOM1, 0) "
    "- COALESCE(D.FADE_DTOM2, 0) - COALESCE(D.FADE_DTOM3, 0) AS NUMERIC(18,4))";

}  // namespace

// Builds the window without reading an invoice; the data comes in FormCreate. The order inside
// matters: datasets first, then the grids that sit on them, then the layout that places the grids
// and creates the fields, and last the keys, buttons and frame that refer to those widgets.
Tfconsfactventa::Tfconsfactventa(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fconsfactventa");
  setWindowTitle("Consulta de factura de venta");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(140, 140);

  // Gives a dataset its connection and its SQL but does not open it, so a new query added here
  // must still get its parameters and be opened elsewhere.
  auto nuevo_ds = [this](const char* nombre, const QString& sql) {
    auto* ds = new kv::ClientDataSet(nombre, this);
    ds->set_conexion(&fdm->Ketrova);
    ds->set_sql(sql);
    return ds;
  };
  // The outer joins keep the invoice row when its salesperson, point of sale, payment form or
  // agreement is missing; the names then come back null and the fields stay blank. The payment
  // means hangs on the payment form's FOPA_CODDIAN, so an invoice without a form has no means
  // either.
  CFactura =
      nuevo_ds("CFactura",
               "SELECT F.*, V.VEND_NOMBRE, P.PTVT_NOM, FP.FOPA_NOM, M.MEPA_NOMBRE, C.CNCV_NOMBRE FROM FACTURAS F "
               "LEFT JOIN VENDEDORES V ON V.VEND_COD = F.VEND_COD "
               "LEFT JOIN PUNTO_VENTA P ON P.PTVT_ID = F.PTVT_ID "
               "LEFT JOIN FORMAS_PAGO FP ON FP.FOPA_ID = F.FACT_FORMAP "
               "LEFT JOIN MEDIOS_PAGO_DIAN M ON M.MEPA_ID = FP.FOPA_CODDIAN "
               "LEFT JOIN CONVENIOS_CARTERA C ON C.CNVC_ID = F.FACT_CONVCART WHERE F.FACT_ID = ?");
  // Most of the health panel depends on this row: when the invoice has none, the "Sector salud"
  // button is hidden and the panel's fields are left blank.
  CFactSalud = nuevo_ds("CFactSalud", "SELECT * FROM FACTURAS_SALUD WHERE FACT_ID = ?");
  // A QString copy lets the pieces of SQL be joined with +, which two plain C strings do not
  // allow. The expression takes the unit discount off the price and the three further discounts
  // off the whole line: 3 units at 1000 with 100 off each and a further 50 give 3 * 900 - 50 =
  // 2650. PRNETO spreads that 50 over the units, 1000 - 100 - 50 / 3 = 883.33, and is null when
  // the quantity is zero, which avoids a division by zero.
  const QString sub = kSubtotalLinea;
  // A ".t" reference marks a text line: it shows neither VAT nor total.
  CDetalle = nuevo_ds(
      "CDetalle",
      "SELECT D.FADE_ITEM, D.ARTI_COD, COALESCE(NULLIF(TRIM(D.FADE_CODBAR), ''), D.ARTI_COD) AS FADE_CODBAR, "
      "COALESCE(D.FADE_DESC, A.ARTI_DES) AS FADE_DESC, D.BODE_COD, "
      "B.BODE_NOM AS NOMBODEGA, D.FADE_CANT, D.FADE_UNIDAD, D.FADE_CAJAS, D.FADE_FACTOR, D.FADE_ENTENVASE, "
      "D.FADE_LOTE, "
      "(SELECT FIRST 1 L.LOTE_VENCE FROM LOTES L WHERE L.ARTI_COD = D.ARTI_COD AND L.BODE_COD = D.BODE_COD "
      "AND L.LOTE_NRO = D.FADE_LOTE ORDER BY L.LOTE_ID) AS VLOTE, "
      "(SELECT LP.LIPR_NOM FROM LISTA_PRECIOS LP WHERE LP.LIPR_COD = D.LIPR_COD) AS NOMLISTA, "
      "D.FADE_PRECIOREF, D.FADE_PRUNIT, D.FADE_DTOPORC, D.FADE_DTOMONTO, "
      "CAST(IIF(D.FADE_CANT <> 0, D.FADE_PRUNIT - COALESCE(D.FADE_DTOMONTO, 0) - (COALESCE(D.FADE_DTOM1, 0) + "
      "COALESCE(D.FADE_DTOM2, 0) + COALESCE(D.FADE_DTOM3, 0)) / D.FADE_CANT, NULL) AS NUMERIC(18,2)) AS PRNETO, "
      "CAST(IIF(COALESCE(D.FADE_IVAPORC, 0) <> 0, " +
          sub +
          " * CAST(COALESCE(D.FADE_PORCBASE, 100) / 100 AS NUMERIC(9,6)), 0) AS NUMERIC(18,2)) AS FADE_BASE, "
          "D.FADE_PORCBASE, D.FADE_TIVA, D.FADE_IVAPORC, "
          "IIF(D.FADE_REFERENCIA = '.t', 0, COALESCE(D.FADE_IVAMONTO, 0)) AS FADE_IVAMONTO, D.FADE_CONSUMO, "
          "D.FADE_IMPUPP, D.FADE_IMPUPM, D.FADE_IMPBA, D.FADE_INALCM, "
          "CAST(IIF(D.FADE_REFERENCIA = '.t', 0, " +
          sub +
          " + COALESCE(D.FADE_IVAMONTO, 0) + COALESCE(D.FADE_CONSUMO, 0) + COALESCE(D.FADE_IMPBA, 0) "
          "+ COALESCE(D.FADE_INALCM, 0) + COALESCE(D.FADE_IMPUPM, 0)) AS NUMERIC(18,2)) AS FADE_TOTAL, "
          "D.FADE_DTO1, D.FADE_DTO2, D.FADE_DTO3, D.FADE_MANDANTE, D.FADE_DTOM1, D.FADE_DTOM2, D.FADE_DTOM3, "
          "D.FADE_REFERENCIA, D.FADE_OBS, D.FADE_IDPEND, D.FADE_ITEMPEND FROM FACTURAS_DETALLE D LEFT JOIN ARTICULO A "
          "ON A.ARTI_COD = D.ARTI_COD "
          "LEFT JOIN BODEGA B ON B.BODE_COD = D.BODE_COD WHERE D.FACT_ID = ? ORDER BY D.FADE_ITEM");
  // These four columns are not in the SELECT. They are declared before the dataset opens and get
  // their values row by row through al_calcular.
  CDetalle->agregar_calculado("FADE_COSTO", qMetaTypeId<Decimal>(), "Costo unit.");
  CDetalle->agregar_calculado("FADE_UTILIDAD", qMetaTypeId<Decimal>(), "Utilidad");
  CDetalle->agregar_calculado("FADE_PESO", QMetaType::Double, "Peso");
  CDetalle->agregar_calculado("FADE_VOLUMEN", QMetaType::Double, "Volumen");
  // The calculation reads fecha_, CFactura and marco_vista, so CDetalle must not be opened before
  // the header is open and the invoice date is kept. FormCreate respects that order.
  CDetalle->al_calcular = [this](kv::ClientDataSet& d) { calcular_linea(d); };
  // The first argument of the procedure is the document type, the second the invoice id.
  // SBBasesClick supplies the id and opens it, so opening the window does not pay for this query.
  CBases = nuevo_ds("CBases", "SELECT * FROM BASES_DOCUMENTO(31, ?)");

  DBGrid1 = new kv::Grilla(CDetalle, "Factura de venta", "factura", this);
  // Headings by column name. They must match the aliases of the CDetalle query: VLOTE, NOMLISTA
  // and PRNETO exist as aliases there, not as plain columns of the detail table.
  DBGrid1->titulos = {{"FADE_CODBAR", "Artículo"},    {"FADE_DESC", "Descripción"},
                      {"BODE_COD", "Bod."},           {"FADE_CANT", "Cantidad"},
                      {"FADE_UNIDAD", "Unidad"},      {"FADE_CAJAS", "Cajas"},
                      {"FADE_FACTOR", "Factor"},      {"FADE_ENTENVASE", "Ent.Envase"},
                      {"FADE_LOTE", "Lote"},          {"VLOTE", "Vence"},
                      {"NOMLISTA", "Lista"},          {"FADE_PRECIOREF", "Pr.Referencia"},
                      {"FADE_PRUNIT", "Pr.Unitario"}, {"FADE_DTOPORC", "Dto%"},
                      {"PRNETO", "Pr. Neto"},         {"FADE_BASE", "Vr.Facturado"},
                      {"FADE_PORCBASE", "%Pago"},     {"FADE_TIVA", "T.Iva"},
                      {"FADE_IVAPORC", "%IVA"},       {"FADE_IVAMONTO", "I.V.A."},
                      {"FADE_CONSUMO", "Consumo"},    {"FADE_IMPUPP", "Imp.UP%"},
                      {"FADE_IMPUPM", "Imp.UltraP."}, {"FADE_IMPBA", "Imp.Beb.Az."},
                      {"FADE_TOTAL", "Total"},        {"FADE_DTO1", "Dto1"},
                      {"FADE_DTO2", "Dto2"},          {"FADE_DTO3", "Dto3"},
                      {"FADE_MANDANTE", "Mandante"}};
  // A second grid on the same CDetalle rows, so the profit panel needs no query of its own. The
  // columns with a heading here are the ones it shows, as columnas_por_configuracion limits it to
  // them.
  DBGridUtilidad = new kv::Grilla(CDetalle, "Utilidad por documento", "utilidad", this);
  DBGridUtilidad->titulos = {{"FADE_CODBAR", "Artículo"}, {"FADE_CANT", "Cantidad"},     {"FADE_UNIDAD", "Unidad"},
                             {"PRNETO", "Pr. Neto"},      {"FADE_COSTO", "Costo unit."}, {"FADE_UTILIDAD", "Utilidad"}};
  DBGridBases = new kv::Grilla(CBases, "Bases de IVA", "bases", this);

  // `ro` is for plain text fields and `rm` for amounts. Both are read-only, since this window
  // consults the invoice and does not edit it.
  const Opciones ro{.solo_lectura = true};
  const Opciones rm{.solo_lectura = true, .monto = true};
  auto total = [&](QLineEdit*& e, const char* nombre) { return campo(e, nombre, rm); };
  // The builders receive the member pointers by reference and fill them in, so no field, button or
  // panel may be used before this call. The grids are the exception: they were created above and
  // are just placed here. The panels for one line, weight, profit, bases, health and reference
  // share the column with the main grid and take room when they are shown.
  construir(
      this,
      columna(
          {
              rejilla({
                  {etiqueta("Factura:"), campo(ENumero, "ENumero", ro), etiqueta("Fecha:"), campo(EFecha, "EFecha", ro),
                   etiqueta("Vence:"), campo(EVence, "EVence", ro)},
                  {etiqueta("Cliente:"), campo(ENit, "ENit", ro), etiqueta(""), campo(ENombre, "ENombre", ro),
                   etiqueta("Sucursal:"), campo(ESucursal, "ESucursal", ro)},
                  {etiqueta("Vendedor:"), campo(EVendedor, "EVendedor", ro), etiqueta("Punto de venta:"),
                   campo(EPuntoVenta, "EPuntoVenta", ro), etiqueta("Forma pago:"), campo(EFormaPago, "EFormaPago", ro)},
                  {etiqueta(LCotizacion, "LCotizacion", "Cotización:"), campo(ECotizacion, "ECotizacion", ro),
                   etiqueta(LPedido, "LPedido", "Pedido:"), campo(EPedido, "EPedido", ro),
                   etiqueta(LRemision, "LRemision", "Remisión:"), campo(ERemision, "ERemision", ro)},
                  {casilla(CIvaInc, "CIvaInc", "Imptos incluídos"), casilla(CContado, "CContado", "F.E. Contado"),
                   etiqueta("Tipo:"), campo(ETipoFE, "ETipoFE", ro), etiqueta(LOrdenCli, "LOrdenCli", "Orden compra:"),
                   campo(EOrdenCli, "EOrdenCli", ro)},
                  {etiqueta(LMoneda, "LMoneda", "Moneda:"), campo(EMoneda, "EMoneda", ro), etiqueta("Tasa cambio:"),
                   campo(ETasa, "ETasa", rm), etiqueta("CUFE:"), campo(ECufe, "ECufe", {.codigo = true})},
                  // The service authorisation and the mark share the convenio's row: a row more would take a
                  // line of the grid at the counter's screen size.
                  {etiqueta(LConvenio, "LConvenio", "Convenio:"), campo(EConvenio, "EConvenio", ro),
                   etiqueta(LAutoServ, "LAutoServ", "A.Servicio:"),
                   fila({campo(EAutoServ, "EAutoServ", ro), etiqueta(LVale, "LVale", "Marca:"),
                         campo(EVale, "EVale", ro)},
                        0),
                   etiqueta("Ref:"), campo(ERef, "ERef", ro)},
              }),
              panel(anulado, "anulado", fila({etiqueta(LAnulado, "LAnulado", {}, {.negrita = true})})),
              control(DBGrid1, "DBGrid1").estirar(1),
              grupo(PLinea, "PLinea", "Detalle del renglón",
                    rejilla({{etiqueta("Bodega:"), campo(EBodegaLinea, "EBodegaLinea", ro), etiqueta("Referencia:"),
                              campo(EReferencia, "EReferencia", ro), etiqueta("Lote:"),
                              campo(ELoteLinea, "ELoteLinea", ro)},
                             {etiqueta("Observaciones:"),
                              nuevo<QPlainTextEdit>(EObsLinea, "EObsLinea",
                                                    [](QPlainTextEdit* e) {
                                                      e->setReadOnly(true);
                                                      e->setMaximumHeight(40);
                                                    }),
                              nada(), nada(), nada(), boton(SBContinuaLinea, "SBContinuaLinea", "F5:Continuar")}})),
              grupo(PPendiente, "PPendiente", "Pendiente entregar",
                    fila({etiqueta("Pendiente:"), campo(EPendiente, "EPendiente", ro), etiqueta("Item:"),
                          campo(EItemPendiente, "EItemPendiente", ro), estirar(),
                          boton(SBContinuaPendiente, "SBContinuaPendiente", "F5:Continuar")})),
              grupo(PPesoVolumen, "PPesoVolumen", "Peso y Volumen",
                    fila({etiqueta("Peso Total:"), campo(EPesoTotal, "EPesoTotal", rm), etiqueta("Kg"),
                          etiqueta("Volumen:"), campo(EVolumen, "EVolumen", rm), etiqueta("dm3"), estirar(),
                          boton(SBContinuaPeso, "SBContinuaPeso", "F5:Continua")})),
              grupo(PUtilidad, "PUtilidad", "Utilidad por documento",
                    columna({control(DBGridUtilidad, "DBGridUtilidad").estirar(1),
                             fila({estirar(), boton(SBContinuaUtilidad, "SBContinuaUtilidad", "F5:Continua")})}))
                  .estirar(1),
              grupo(PBases, "PBases", "Bases de IVA",
                    columna({control(DBGridBases, "DBGridBases"),
                             fila({estirar(), boton(SBContinuaBases, "SBContinuaBases", "F2:Continua")})})),
              grupo(PSalud, "PSalud", "Datos adicionales sector salud",
                    rejilla({{etiqueta("Código prestador servicio:"), campo(EPrestador, "EPrestador", ro),
                              etiqueta("Modalidad de pago"), campo(EModPago, "EModPago", ro)},
                             {etiqueta("Cobertura - plan servicios:"), campo(ECoPlan, "ECoPlan", ro),
                              etiqueta("Número de contrato:"), campo(ENroCont, "ENroCont", ro)},
                             {etiqueta("Número de póliza:"), campo(ENroPoli, "ENroPoli", ro), etiqueta("Copago:"),
                              campo(ECopago, "ECopago", rm)},
                             {etiqueta("Cuota moderadora:"), campo(ECuotaM, "ECuotaM", rm),
                              etiqueta("Pagos compartidos:"), campo(EPagoCom, "EPagoCom", rm)},
                             {etiqueta("Anticipos:"), campo(EAnticipoSalud, "EAnticipoSalud", rm),
                              etiqueta("Fecha inicio periodo:"), campo(EFecIni, "EFecIni", ro)},
                             {etiqueta("Fecha final:"), campo(EFecFin, "EFecFin", ro), etiqueta("Tipo operación:"),
                              campo(ETipoOper, "ETipoOper", ro)},
                             {etiqueta("Número Prescripción:"), campo(ENroMipres, "ENroMipres", ro),
                              etiqueta("ID de entrega"), campo(EIdEntrega, "EIdEntrega", ro)},
                             {etiqueta("Causa NO contrato:"), campo(ECausaNoCont, "ECausaNoCont", ro), nada(),
                              boton(SBContinuaSalud, "SBContinuaSalud", "F5:Continuar")}})),
              grupo(
                  PReferencia, "PReferencia", "Referencia factura",
                  columna({rejilla({{etiqueta("Identificación:"), campo(EDetCli, "EDetCli", ro), etiqueta("Nombre:"),
                                     campo(EDetCliNom, "EDetCliNom", ro)}}),
                           panel(PReferenciaCompleta, "PReferenciaCompleta",
                                 rejilla({{etiqueta("Dirección:"), campo(EDetCliDir, "EDetCliDir", ro),
                                           etiqueta("Ciudad:"), campo(EDetCliCiu, "EDetCliCiu", ro)},
                                          {etiqueta("Teléfono:"), campo(EDetCliTel, "EDetCliTel", ro),
                                           etiqueta("E-mail:"), campo(EDetEmail, "EDetEmail", ro)},
                                          {etiqueta("Régimen:"), campo(EDetCliRegimen, "EDetCliRegimen", ro),
                                           etiqueta("Categoría:"), campo(EDetCliCategoria, "EDetCliCategoria", ro)}})),
                           fila({estirar(), boton(SBContinuaReferencia, "SBContinuaReferencia", "F5:Continuar")})})),
              fila({etiqueta("Observaciones:"), nuevo<QPlainTextEdit>(EObs, "EObs",
                                                                      [](QPlainTextEdit* e) {
                                                                        e->setReadOnly(true);
                                                                        e->setMaximumHeight(40);
                                                                        // Keeps the keyboard out of the invoice's remarks,
                                                                        // so that moving through the window does not stop in
                                                                        // a box that cannot be edited.
                                                                        e->setFocusPolicy(Qt::NoFocus);
                                                                      })
                                                    .estirar(1)}),
              rejilla({
                  {etiqueta(LSubtotal, "LSubtotal", "Suma Mercancía:"), total(Subtotal, "Subtotal"),
                   etiqueta("Descuento:"), total(EDescuento, "EDescuento"), etiqueta("Ret. Fuente:"),
                   total(ERtfte, "ERtfte")},
                  {etiqueta(LIngTercero, "LIngTercero", "Ingreso terceros:"), total(IngTercero, "IngTercero"),
                   etiqueta("I. V. A."),
                   fila({total(EIva, "EIva"), boton(SBBases, "SBBases", "...", {.junto_campo = true})}),
                   etiqueta("Ret. I.V.A.:"), total(ERtiva, "ERtiva")},
                  {etiqueta(LInalc, "LInalc", "I. Nal al consumo:"), total(EInalc, "EInalc"),
                   etiqueta(LImpUP, "LImpUP", "Imp. Ultraprocesados:"), total(EImpUP, "EImpUP"), etiqueta("Ret. ICA:"),
                   total(ERtica, "ERtica")},
                  {etiqueta(LImpBA, "LImpBA", "Imp. Beb. azucaradas:"), total(EImpBA, "EImpBA"),
                   etiqueta("T O T A L :"), total(ETotal, "ETotal"), etiqueta("AutoRenta:"), total(ERcree, "ERcree")},
                  {etiqueta(LAnticipo, "LAnticipo", "Anticipo:"), total(EAnticipo, "EAnticipo"),
                   etiqueta(LGarantia, "LGarantia", "Ret. Garantia:"), total(EGarantia, "EGarantia"),
                   etiqueta("Recibido:"), total(ERecibido, "ERecibido")},
                  {etiqueta(LDec2799, "LDec2799", "Decreto 2799"), total(EDec2799, "EDec2799"),
                   etiqueta("Neto a pagar:"), total(Neto, "Neto"), etiqueta("Cambio:"), total(Cambio, "Cambio")},
              }),
              panel(PDtoFinanciero, "PDtoFinanciero",
                    fila({etiqueta(LDtoFinanciero, "LDtoFinanciero", "Si paga antes de:"),
                          campo(EDtoFinanciero, "EDtoFinanciero", ro).estirar(1), etiqueta(LFlete, "LFlete", "Flete:"),
                          total(EFlete, "EFlete")},
                         0)),
              etiqueta(LAuditoria, "LAuditoria", "Ult.modificación:"),
              panel(Panel1, "Panel1",
                    fila({boton(SBImprimir, "SBImprimir", "F2: Imprimir"), boton(SBCruces, "SBCruces", "F7:Cruces"),
                          boton(SBRotulos, "SBRotulos", "F8: Rótulos"),
                          boton(SBContabilidad, "SBContabilidad", "F11:Contabilidad"),
                          boton(SBNotas, "SBNotas", "F12:Notas"),
                          boton(SBEditarCliente, "SBEditarCliente", "Editar c&liente"),
                          boton(SBSalud, "SBSalud", "Sector salud"), boton(SBReplicaInv, "SBReplicaInv", "Replica Inv"),
                          boton(SBReplicaFac, "SBReplicaFac", "Replica Fac"), boton(SBRegWeb, "SBRegWeb", "F7:Reg.WEB"),
                          estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")})),
          },
          4));
  // Header and totals rows sit closer, so the lines keep their room within the counter's screen.
  for (auto* g : layout()->findChildren<QGridLayout*>()) g->setVerticalSpacing(4);
  // A check box has no read-only mode as a line edit has, so these two are disabled to show the
  // invoice's marks without letting them be changed.
  CIvaInc->setEnabled(false);
  CContado->setEnabled(false);
  // Everything here starts hidden. The panels come up on request through marco_vista->mostrar,
  // while the buttons and the agreement wait for aplicar_configuracion or for the health data read
  // in mostrar_factura. The casts give the list one common type, which the loop needs.
  for (QWidget* w :
       {static_cast<QWidget*>(anulado), static_cast<QWidget*>(PLinea), static_cast<QWidget*>(PPendiente),
        static_cast<QWidget*>(PPesoVolumen), static_cast<QWidget*>(PUtilidad), static_cast<QWidget*>(PBases),
        static_cast<QWidget*>(PSalud), static_cast<QWidget*>(PReferencia), static_cast<QWidget*>(SBSalud),
        static_cast<QWidget*>(SBReplicaInv), static_cast<QWidget*>(SBReplicaFac), static_cast<QWidget*>(SBRegWeb),
        static_cast<QWidget*>(LConvenio), static_cast<QWidget*>(EConvenio)})
    w->hide();

  // F2 is shared: while the VAT bases are in sight it is their "Continua" key, and it prints when
  // there was no such panel to hide. Without the check, closing the bases would also open the
  // print window.
  teclas->agregar(Qt::Key_F2, [this] {
    if (!marco_vista->ocultar_primero({PBases})) SBImprimirClick();
  });
  teclas->agregar(Qt::Key_F5, [this] { F5(); });
  teclas->agregar(Qt::Key_F7, [this] { SBCrucesClick(); });
  teclas->agregar(Qt::Key_F8, [this] { SBRotulosClick(); });
  teclas->agregar(Qt::Key_F11, [this] { SBContabilidadClick(); });
  teclas->agregar(Qt::Key_F12, [this] { SBNotasClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { Esc(); });
  // The lines may be empty, and then there is no current article whose code could be passed on.
  teclas->agregar(Qt::Key_F6, Qt::ShiftModifier, [this] {
    if (!CDetalle->vacio()) marco_vista->datos_adicionales(CDetalle->texto("ARTI_COD").trimmed());
  });
  // The four Shift actions from here on (weight and volume, principal, profit, backorder) have no
  // button in the window; these keys are their way in.
  teclas->agregar(Qt::Key_F8, Qt::ShiftModifier, [this] { peso_y_volumen(); });
  teclas->agregar(Qt::Key_F10, Qt::ShiftModifier, [this] { mandante(); });
  teclas->agregar(Qt::Key_F11, Qt::ShiftModifier, [this] { utilidad(); });
  teclas->agregar(Qt::Key_F12, Qt::ShiftModifier, [this] { pendiente(); });
  kv::al_pulsar(SBImprimir, [this] { SBImprimirClick(); });
  kv::al_pulsar(SBCruces, [this] { SBCrucesClick(); });
  kv::al_pulsar(SBRotulos, [this] { SBRotulosClick(); });
  kv::al_pulsar(SBContabilidad, [this] { SBContabilidadClick(); });
  kv::al_pulsar(SBNotas, [this] { SBNotasClick(); });
  kv::al_pulsar(SBEditarCliente, [this] { SBEditarClienteClick(); });
  kv::al_pulsar(SBBases, [this] { SBBasesClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  // A "Continuar" button names its own panel alone, so it does not close another that happens to
  // be open. F5 and Esc work through whole lists instead.
  kv::al_pulsar(SBContinuaPeso, [this] { marco_vista->ocultar_primero({PPesoVolumen}); });
  kv::al_pulsar(SBContinuaUtilidad, [this] { marco_vista->ocultar_primero({PUtilidad}); });
  kv::al_pulsar(SBContinuaBases, [this] { marco_vista->ocultar_primero({PBases}); });
  kv::al_pulsar(SBContinuaLinea, [this] { marco_vista->ocultar_primero({PLinea}); });
  kv::al_pulsar(SBContinuaPendiente, [this] { marco_vista->ocultar_primero({PPendiente}); });
  kv::al_pulsar(SBSalud, [this] { SBSaludClick(); });
  kv::al_pulsar(SBReplicaInv, [this] { SBReplicaInvClick(); });
  kv::al_pulsar(SBReplicaFac, [this] { SBReplicaFacClick(); });
  kv::al_pulsar(SBRegWeb, [this] { SBRegWebClick(); });
  kv::al_pulsar(SBContinuaSalud, [this] { marco_vista->ocultar_primero({PSalud}); });
  kv::al_pulsar(SBContinuaReferencia, [this] { marco_vista->ocultar_primero({PReferencia}); });
  // The frame needs the finished grid and so comes after the layout. The key and button actions
  // above already mention it, which works because they capture `this` and read the pointer when
  // they run, not when they are registered.
  marco_vista = new kv::MarcoVista(this, documento_factura(), DBGrid1);
  // An invoice's first lines are in sight at the counter's screen size: the window takes the free height for them.
  marco_vista->lineas_a_la_vista(5);
  marco_vista->flotante(PSalud);
  marco_vista->flotante(PReferencia);
  // Keeps the reference field in step with the current line as the cursor moves through the grid.
  CDetalle->despues_desplazar = [this](kv::ClientDataSet&) { mostrar_ref(); };
  // Entering the customer shows the person the invoice refers to; double-clicking shows all of it. A
  // double-click on a reference number opens the cross-references.
  for (QWidget* w :
       {static_cast<QWidget*>(ENit), static_cast<QWidget*>(PReferencia), static_cast<QWidget*>(ECotizacion),
        static_cast<QWidget*>(EPedido), static_cast<QWidget*>(ERemision)})
    w->installEventFilter(this);
  // A double-click on a line does what F5 does, including closing an open panel first. The call
  // goes through kv::proteger because an exception must not escape from a slot into Qt's event
  // loop.
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { kv::proteger([this] { F5(); }); });
}

// Loads the invoice into the window. False means that it could not be consulted: the frame did not
// open it, or a date setting that the totals need is not valid. The steps depend on one another,
// so keep their order when adding to them.
bool Tfconsfactventa::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  // The id comes from whoever opened this window; the invoice search leaves it in
  // fdmfact->id_factura. From here on CFactura holds the header, and the frame knows the id and
  // whether the invoice is annulled.
  if (!marco_vista->abrir(fdmfact->id_factura, CFactura)) return false;
  id_ = marco_vista->id();
  // Kept apart because it is used in three places: the cost of the lines, the dates of the
  // withholding settings and the accounting entry. It must be set before CDetalle opens, since
  // opening it runs the line calculation.
  fecha_ = CFactura->valor("FACT_FECHA").toDate();
  // Must run before the totals, which read inalc_ and grupo_terceros_, both set in here.
  if (!aplicar_configuracion()) return false;
  // Opens the way for the event filter. Until now a focus change or double-click on the customer
  // or the reference numbers was passed on without any action.
  acceso_ = true;
  CDetalle->set_parametros({id_});
  CDetalle->abrir();
  // Money in pesos and cents, whatever scale the column is stored with.
  for (const char* c :
       {"FADE_PRECIOREF", "FADE_PRUNIT", "FADE_DTOMONTO", "FADE_IVAMONTO", "FADE_CONSUMO", "FADE_IMPUPM", "FADE_IMPBA",
        "FADE_INALCM", "FADE_DTOM1", "FADE_DTOM2", "FADE_DTOM3", "FADE_COSTO", "FADE_UTILIDAD"})
    CDetalle->campo(c).decimales = 2;
  // Comes after the header is open, because the choice of columns compares the invoice's prefix
  // with a setting.
  columnas_por_configuracion();
  // The totals are sums over the lines just opened. When this fails the fields of the invoice are
  // not filled, as the caller gets false.
  if (!calcular_totales()) return false;
  mostrar_factura();
  return true;
}

// Shows or hides the optional fields by company setting. A label and its field are switched
// together so that no label is left standing alone. It must follow marco_vista->abrir, because the
// inventory replica button also asks whether the invoice is annulled.
bool Tfconsfactventa::aplicar_configuracion() {
  // The setting has to read exactly "SI"; an empty value, or any other text, counts as no.
  auto si = [](const char* m, const char* c, const char* k) { return fdm->configuracion(m, c, k) == "SI"; };
  // Kept in a member because it does more than show a field: calcular_totales also takes this tax
  // out of the merchandise subtotal when it is on.
  inalc_ = si("FACTURACION", "ARTICULOS", "RESPONSABLE DEL IMPUESTO NACIONAL AL CONSUMO");
  LInalc->setVisible(inalc_);
  EInalc->setVisible(inalc_);
  grupo_terceros_ =
      fdm->configuracion("FACTURACION", "FACTURAS", "GRUPO DE MERCANCIA PARA INGRESOS DE TERCEROS").trimmed();
  // With a third-party group configured the subtotal no longer covers all the goods, so its label
  // changes from merchandise to own income, and the third-party amount gets a field of its own.
  LSubtotal->setText(grupo_terceros_.isEmpty() ? "Suma Mercancía:" : "Ingresos propios:");
  LIngTercero->setVisible(!grupo_terceros_.isEmpty());
  IngTercero->setVisible(!grupo_terceros_.isEmpty());
  // This decides visibility and nothing else. calcular_totales takes the advance off the net
  // whether the field is shown or not, and the same goes for the guarantee below.
  const bool anticipo = si("FACTURACION", "FACTURAS", "CRUZAR ANTICIPOS DE CLIENTES EN LA LIQUIDACION DE LA FACTURA");
  LAnticipo->setVisible(anticipo);
  EAnticipo->setVisible(anticipo);
  const bool garantia = si("FACTURACION", "FACTURAS", "DESCONTAR GARANTIA DE LA LIQUIDACION DE LA FACTURA");
  LGarantia->setVisible(garantia);
  EGarantia->setVisible(garantia);
  const bool up = si("FACTURACION", "DOCUMENTOS", "RESPONSABLE DE IMPUESTO A ULTRAPROCESADOS");
  LImpUP->setVisible(up);
  EImpUP->setVisible(up);
  const bool ba = si("FACTURACION", "DOCUMENTOS", "RESPONSABLE DE IMPUESTO A BEBIDAS AZUCARADAS");
  LImpBA->setVisible(ba);
  EImpBA->setVisible(ba);
  const bool orden = si("FACTURACION", "FACTURAS", "PREGUNTAR ORDEN DEL CLIENTE EN FACTURA");
  LOrdenCli->setVisible(orden);
  EOrdenCli->setVisible(orden);
  const bool moneda = si("GENERAL", "GENERAL", "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CARTERA");
  LMoneda->setVisible(moneda);
  EMoneda->setVisible(moneda);
  const bool autoserv = si("FACTURACION", "FACTURAS", "PREGUNTAR NUMERO DE AUTORIZACION EN FACTURAS");
  LAutoServ->setVisible(autoserv);
  EAutoServ->setVisible(autoserv);
  const bool vale = si("FACTURACION", "FACTURAS", "IMPRIMIR VALE PARA RECLAMAR FACTURA");
  LVale->setVisible(vale);
  EVale->setVisible(vale);
  const bool dec2799 = si("FACTURACION", "FACTURAS", "DESCONTAR IVA DE PRODUCTOS DECRETO 2799");
  LDec2799->setVisible(dec2799);
  EDec2799->setVisible(dec2799);
  const bool convenio = si("FACTURACION", "FACTURAS", "PREGUNTAR CONVENIO DE CARTERA EN FACTURAS");
  LConvenio->setVisible(convenio);
  EConvenio->setVisible(convenio);
  // The button needs an address to send to; a setting made of blanks counts as none.
  SBRegWeb->setVisible(
      !fdm->configuracion("FACTURACION", "FACTURAS", "URL REPLICA DE FACTURAS WEB").trimmed().isEmpty());
  SBReplicaFac->setVisible(kv::hay_destinos_replica_ventas());
  // An annulled invoice does not offer the inventory replica, even when that replica is active.
  // The invoice replica above has no such condition.
  SBReplicaInv->setVisible(kv::replica_inventario_activa() && !marco_vista->anulado());
  return true;
}

// Starts from the columns the frame hides and adds to them, so this method can take columns away
// but does not bring back one that the frame left out.
void Tfconsfactventa::columnas_por_configuracion() {
  QSet<QString> ocultos = marco_vista->columnas_ocultas();
  // With the additional discount columns on, all three stay. Otherwise the second and third go,
  // and the first one remains if a maximum for it is configured.
  if (fdm->configuracion("FACTURACION", "FACTURAS", "COLUMNAS DE DESCUENTO POR ITEM ADICIONALES") != "SI") {
    ocultos += {"FADE_DTO2", "FADE_DTO3"};
    const QString max1 =
        fdm->configuracion("FACTURACION", "DOCUMENTOS", "MAXIMO DESCUENTO POR ITEM ADICIONAL UNO").trimmed();
    // Text that is not a number converts to 0 and hides the column as an empty setting does; a
    // maximum of "5" keeps FADE_DTO1 in the grid.
    if (max1.isEmpty() || max1.toDouble() == 0) ocultos.insert("FADE_DTO1");
  }
  // The prefix that asks base and percentage shows what was billed instead of price and discount.
  const QString pref_base =
      fdm->configuracion("FACTURACION", "FACTURAS",
                         "PREFIJO DE FACTURA QUE PREGUNTA BASE Y PORCENTAJE PARA EL CALCULO DEL TOTAL POR ITEM");
  // An empty setting must not match an invoice without prefix, hence the second condition. If the
  // setting is "AB", an invoice "AB" shows FADE_BASE and FADE_PORCBASE and loses price, discount
  // and net price; an invoice of another prefix gets the opposite.
  if (CFactura->texto("PREF_PRE").trimmed() != pref_base.trimmed() || pref_base.trimmed().isEmpty()) {
    ocultos += {"FADE_BASE", "FADE_PORCBASE"};
  } else {
    ocultos += {"FADE_PRUNIT", "FADE_DTOPORC", "PRNETO"};
  }
  // Replaces the whole set and then applies it to the grid. mandante later changes this same set,
  // so a column hidden here can come back with Shift+F10 if it is the principal's.
  DBGrid1->ocultos = ocultos;
  DBGrid1->aplicar_columnas();
  kv::solo_columnas_con_titulo(DBGridUtilidad);
  const QString pref = CFactura->texto("PREF_PRE").trimmed(), numero = CFactura->texto("FACT_NUMERO").trimmed();
  // Prefix and number joined without a blank: "FV" and "120" give "facturaFV120".
  DBGrid1->nombre_archivo = "factura" + pref + numero;
}

// Called by CDetalle for a row whose calculated columns are needed. The costing itself is in the
// frame; this method supplies the article, unit, quantity, net price, the invoice date and the
// mark for prices that include tax. A line with zero quantity has a null net price, which dec
// turns into zero.
void Tfconsfactventa::calcular_linea(kv::ClientDataSet& d) {
  marco_vista->costear_linea(d, d.texto("ARTI_COD").trimmed(), d.texto("FADE_UNIDAD").trimmed(),
                             dec(d.valor("FADE_CANT")), dec(d.valor("PRNETO")), fecha_,
                             CFactura->texto("FACT_IVAINC").trimmed());
}

// Works out the amounts the invoice row does not hold: subtotal, third-party income, net and
// change. It returns false, after telling the user, when a withholding date setting cannot be
// read; the net and the change are then left unset.
bool Tfconsfactventa::calcular_totales() {
  const auto& f = *CFactura;
  // The line total includes its taxes, so VAT and the two header taxes come off to leave the
  // merchandise. A line of 2650 with 503.50 of VAT and no other tax has a total of 3153.50, and
  // 3153.50 - 503.50 is 2650 again.
  Decimal base = CDetalle->suma("FADE_TOTAL") - CDetalle->suma("FADE_IVAMONTO") - dec(f.valor("FACT_IMPBA")) -
                 dec(f.valor("FACT_IMPUP"));
  Decimal inalc;
  // Without the setting the tax stays inside the subtotal and its field, which is hidden, holds
  // zero.
  if (inalc_) {
    inalc = CDetalle->suma("FADE_INALCM");
    base -= inalc;
  }
  EInalc->setText(monto_consfactventa(inalc));
  Decimal terceros;
  if (!grupo_terceros_.isEmpty()) {
    // The database adds up the group's lines with the same subtotal expression as the grid, since
    // the total is not stored but computed. Text lines, marked ".t", are left out, as they count
    // zero in the grid's total too. No matching line gives a null sum, which dec turns into zero.
    terceros = dec(kv::valor_unico(fdm->Ketrova,
                                   "SELECT CAST(SUM(D.FADE_TOTAL_CALC) AS NUMERIC(18,2)) FROM (SELECT " +
                                       QString(kSubtotalLinea) +
                                       " + COALESCE(D.FADE_IVAMONTO, 0) + COALESCE(D.FADE_CONSUMO, 0) + "
                                       "COALESCE(D.FADE_IMPBA, 0) + COALESCE(D.FADE_INALCM, 0) + "
                                       "COALESCE(D.FADE_IMPUPM, 0) AS FADE_TOTAL_CALC FROM FACTURAS_DETALLE D "
                                       "JOIN ARTICULO A ON A.ARTI_COD = D.ARTI_COD WHERE D.FACT_ID = ? AND "
                                       "A.GRUP_COD = ? AND COALESCE(D.FADE_REFERENCIA, '') <> '.t') D",
                                   {id_, grupo_terceros_}));
  }
  IngTercero->setText(monto_consfactventa(terceros));
  // Third-party goods have their own field, so they are taken out here; otherwise they would be
  // shown twice.
  Subtotal->setText(monto_consfactventa(CDetalle->vacio() ? base : base - terceros));

  // These three come off without conditions. The other withholdings depend on dates and on the
  // customer, and are handled one by one in the loop.
  Decimal neto = dec(f.valor("FACT_TOTAL")) - dec(f.valor("FACT_RTIVAMONTO")) - dec(f.valor("FACT_ANTICIPO")) -
                 dec(f.valor("FACT_GARANTIA"));
  struct Deduccion {
    const char* clave;
    const char* campo;
  };
  // Pairs the setting with the column it governs. For example, a total of 1,190,000 less 28,500 of
  // withheld VAT leaves 1,161,500. If the ICA date is later than the invoice, 9,660 of ICA comes
  // off and leaves 1,151,840; if the invoice is of that date or later, the net stays at 1,161,500.
  const Deduccion deducciones[] = {
      {"FECHA AUTORETENEDOR DE RETENCION CREE", "FACT_RTCREEM"},
      {"FECHA AUTORETENEDOR DE ICA", "FACT_RTICAMONTO"},
      {"FECHA AUTORETENEDOR NO DESCONTAR RETENCIONES DEL SALDO PERO SI CONTABILIZARLAS", "FACT_RTFTEMONTO"},
  };
  bool simplificado = false;
  for (const Deduccion& x : deducciones) {
    bool valida = true;
    const auto fecha = fecha_configurada(x.clave, valida);
    // A badly written date must not be taken as a missing one, because a missing date means that
    // the withholding is deducted and the net would come out wrong without notice.
    if (!valida) {
      kv::mostrar("La configuración \"" + QString(x.clave) +
                  "\" (CARTERA/SALDOS) no es una fecha válida. Corríjala para consultar la factura.");
      return false;
    }
    // A withholding comes off until the date the company became its own withholder; without such a date it always
    // does, as the counter's receipt takes it.
    if (fecha && !(fecha_ < *fecha)) continue;
    // Compares the text; == on two C strings would compare their addresses. The customer is looked
    // up at this point and not earlier, so the query is spared when the date has already ruled the
    // withholding out.
    if (std::strcmp(x.campo, "FACT_RTFTEMONTO") == 0) {
      simplificado =
          kv::texto_valor(kv::valor_unico(fdm->Ketrova, "SELECT TERC_SIMPLIFICA FROM TERCEROS WHERE TERC_NIT = ?",
                                          {f.texto("TERC_NIT").trimmed()}))
              .trimmed() == "S";
      // For a customer marked "S" the source withholding does not reduce the net. ERtfte still
      // shows the amount stored in the invoice.
      if (simplificado) continue;
    }
    neto -= dec(f.valor(x.campo));
  }
  Neto->setText(monto_consfactventa(neto));
  // Comes last because an invoice without a receipt measures its change against the finished net.
  Cambio->setText(cambio_entregado(neto));
  return true;
}

// The change the customer got for the amount handed over at the counter: what the receipt that took it did not keep
// (its amount), or, paid where no receipt was made, what the amount handed over exceeds the net. Nothing was handed
// over: nothing to show.
QString Tfconsfactventa::cambio_entregado(const Decimal& neto) const {
  const Decimal recibido = dec(CFactura->valor("FACT_RECIBIDO"));
  // An empty text, not 0.00: a zero would read as exact payment at the counter.
  if (recibido.esCero() || recibido < Decimal()) return {};
  // Takes the newest receipt that is not annulled and has this invoice among its lines. The amount
  // read is that of the whole receipt, not of the invoice's line, because the money handed over
  // paid for all that the receipt covers.
  const auto recibo = kv::filas(fdm->Ketrova,
                                "SELECT FIRST 1 R.RECA_MONTO FROM RECIBOS_CAJA R JOIN RECIBOS_CAJA_DETALLE D ON "
                                "D.RECA_ID = R.RECA_ID WHERE D.RCDE_TIPODOC = 31 AND D.RCDE_IDDOC = ? AND "
                                "R.RECA_ANULADO = 'N' ORDER BY R.RECA_ID DESC",
                                {id_});
  // With 100,000 handed over and a receipt of 87,500 the change is 12,500. Without a receipt and
  // with a net of 95,000 it is 5,000.
  const Decimal tomado = recibo.empty() ? neto : dec(recibo.front()[0]);
  const Decimal cambio = recibido - tomado;
  // When less was handed over than was due there is no change to give, so a negative result is
  // shown as zero.
  return monto_consfactventa(cambio < Decimal() ? Decimal() : cambio);
}

// Copies the header into the fields and decides which optional rows appear. It changes no data.
// The subtotal, net and change are not set here, as calcular_totales has already done so.
void Tfconsfactventa::mostrar_factura() {
  const auto& f = *CFactura;
  // A null date must give an empty field, so it is caught before the conversion.
  auto fecha = [](const QVariant& v) { return v.isNull() ? QString() : v.toDate().toString("yyyy/MM/dd"); };
  const QString pref = f.texto("PREF_PRE").trimmed(), numero = f.texto("FACT_NUMERO").trimmed();
  ENumero->setText(pref + " " + numero);
  EFecha->setText(fecha(f.valor("FACT_FECHA")));
  EVence->setText(fecha(f.valor("FACT_VENCE")));
  ENit->setText(f.texto("TERC_NIT").trimmed());
  ENombre->setText(f.texto("FACT_NOMCLIENTE").trimmed());
  ESucursal->setText(f.texto("FACT_SUCURSAL").trimmed());
  EVendedor->setText(f.texto("VEND_NOMBRE").trimmed());
  EPuntoVenta->setText(f.texto("PTVT_NOM").trimmed());
  ECotizacion->setText(f.texto("FACT_COTIZACI").trimmed());
  EPedido->setText(f.texto("FACT_PEDIDO").trimmed());
  ERemision->setText(f.texto("FACT_REMISION").trimmed());
  CIvaInc->setChecked(f.texto("FACT_IVAINC").trimmed() == "S");
  CContado->setChecked(f.texto("FACT_CONTADO").trimmed() == "S");
  ETipoFE->setText(tipo_fe(f.valor("FACT_TIPOFE").toInt()));
  // The form of payment and the DIAN's means it stands for.
  const QString forma = f.texto("FOPA_NOM").trimmed(), medio = f.texto("MEPA_NOMBRE").trimmed();
  // The form's name appears twice when a means is known: form "Crédito" with means "Transferencia"
  // reads "Crédito - Crédito-Transferencia". Without a means it is just "Crédito".
  EFormaPago->setText(medio.isEmpty() ? forma : forma + " - " + forma + "-" + medio);
  // Setting the text leaves the cursor at its end, and a long text would then show its tail.
  // Moving it to the start shows the beginning.
  EFormaPago->setCursorPosition(0);
  EConvenio->setText(f.texto("CNCV_NOMBRE").trimmed());
  EOrdenCli->setText(f.texto("FACT_ORDENCLI").trimmed());
  EAutoServ->setText(f.texto("FACT_AUTOSERV").trimmed());
  EVale->setText(f.texto("FACT_VALE").trimmed());
  EDec2799->setText(monto_consfactventa(dec(f.valor("FACT_DEC2799"))));
  EMoneda->setText(f.texto("FACT_MONEDA").trimmed());
  const QVariant trm = f.valor("FACT_TRM");
  // An invoice without a rate shows 1.00. The rate is read as a floating number and converted on
  // its own, not through dec, which would turn the null into zero.
  ETasa->setText(monto_consfactventa(trm.isNull() ? Decimal(1) : Decimal::fromDouble(trm.toDouble())));
  ECufe->setText(f.texto("FACT_CUFE").trimmed());
  EObs->setPlainText(f.texto("FACT_OBS"));

  EDescuento->setText(monto_consfactventa(dec(f.valor("FACT_DTOMONTO"))));
  EIva->setText(monto_consfactventa(dec(f.valor("FACT_IVAMONTO"))));
  EImpUP->setText(monto_consfactventa(dec(f.valor("FACT_IMPUP"))));
  EImpBA->setText(monto_consfactventa(dec(f.valor("FACT_IMPBA"))));
  ETotal->setText(monto_consfactventa(dec(f.valor("FACT_TOTAL"))));
  // The withholdings are shown as the invoice stores them, even those that calcular_totales left
  // out of the net, so total less withholdings need not equal the net on screen.
  ERtfte->setText(monto_consfactventa(dec(f.valor("FACT_RTFTEMONTO"))));
  ERtiva->setText(monto_consfactventa(dec(f.valor("FACT_RTIVAMONTO"))));
  ERtica->setText(monto_consfactventa(dec(f.valor("FACT_RTICAMONTO"))));
  ERcree->setText(monto_consfactventa(dec(f.valor("FACT_RTCREEM"))));
  EAnticipo->setText(monto_consfactventa(dec(f.valor("FACT_ANTICIPO"))));
  EGarantia->setText(monto_consfactventa(dec(f.valor("FACT_GARANTIA"))));
  // The amount handed over at the counter; an invoice nobody paid at the counter shows none.
  const Decimal recibido = dec(f.valor("FACT_RECIBIDO"));
  ERecibido->setText(recibido.esCero() ? QString() : monto_consfactventa(recibido));

  // Prompt-payment discounts: the main one and the three additional ones that have a rate.
  QStringList descuentos;
  // Adds one discount as its limit date, rate and amount, and skips it when the rate is zero or
  // null. The rate decides, so a discount with an amount but no rate is not shown.
  auto descuento = [&](const char* porc, const char* valor, const char* hasta) {
    const Decimal p = dec(f.valor(porc));
    if (p.esCero()) return;
    descuentos << fecha(f.valor(hasta)) + ": " + p.toString(2) + "% " + monto_consfactventa(dec(f.valor(valor)));
  };
  descuento("FACT_DTOFPOR", "FACT_DTOFMONTO", "FACT_DTOFFECHA");
  descuento("FACT_DTOF1", "FACT_DTOF1M", "FACT_DTOF1FEC");
  descuento("FACT_DTOF2", "FACT_DTOF2M", "FACT_DTOF2FEC");
  descuento("FACT_DTOF3", "FACT_DTOF3M", "FACT_DTOF3FEC");
  EDtoFinanciero->setText(descuentos.join(";  "));
  EDtoFinanciero->setCursorPosition(0);
  const Decimal flete = dec(f.valor("FACT_VRFLETE"));
  EFlete->setText(monto_consfactventa(flete));
  LDtoFinanciero->setVisible(!descuentos.isEmpty());
  EDtoFinanciero->setVisible(!descuentos.isEmpty());
  LFlete->setVisible(!flete.esCero());
  EFlete->setVisible(!flete.esCero());
  // Discounts and freight share this panel. It gives up its row when the invoice has neither,
  // which leaves more room for the lines.
  PDtoFinanciero->setVisible(!descuentos.isEmpty() || !flete.esCero());

  // The references show when the invoice carries any (the numbering does not say which it asks for).
  for (QWidget* w :
       {static_cast<QWidget*>(LCotizacion), static_cast<QWidget*>(ECotizacion), static_cast<QWidget*>(LPedido),
        static_cast<QWidget*>(EPedido), static_cast<QWidget*>(LRemision), static_cast<QWidget*>(ERemision)})
    w->setVisible(!ECotizacion->text().isEmpty() || !EPedido->text().isEmpty() || !ERemision->text().isEmpty());

  // The record mark is optional: without one the line shows just the invoice id.
  const QString marca = marco_vista->marca_registro();
  LAuditoria->setText("ID:" + QString::number(id_) + (marca.isEmpty() ? QString() : " Registro: " + marca));

  // The health data is read for each invoice, since its presence is what tells whether the button
  // belongs there.
  CFactSalud->set_parametros({id_});
  CFactSalud->abrir();
  SBSalud->setVisible(!CFactSalud->vacio());
  if (!CFactSalud->vacio()) {
    const auto& h = *CFactSalud;
    EPrestador->setText(h.texto("FASS_PRESTADOR").trimmed());
    // The three coded fields of this block go through the lists above, so a code unknown to them
    // is shown as stored.
    EModPago->setText(modalidad_pago(h.valor("FASS_MODPAGO")));
    ECoPlan->setText(cobertura(h.valor("FASS_COPLAN")));
    ENroCont->setText(h.texto("FASS_NROCONT").trimmed());
    ENroPoli->setText(h.texto("FASS_NROPOLI").trimmed());
    ECopago->setText(monto_consfactventa(dec(h.valor("FASS_COPAGO"))));
    ECuotaM->setText(monto_consfactventa(dec(h.valor("FASS_CUOTAM"))));
    EPagoCom->setText(monto_consfactventa(dec(h.valor("FASS_PAGOCOM"))));
    EAnticipoSalud->setText(monto_consfactventa(dec(h.valor("FASS_ANTICIPO"))));
    EFecIni->setText(fecha(h.valor("FASS_FECINI")));
    EFecFin->setText(fecha(h.valor("FASS_FECFIN")));
    ETipoOper->setText(tipo_operacion(h.valor("FASS_TIPOOPER")));
    ENroMipres->setText(h.texto("FASS_NROMIPRES").trimmed());
    EIdEntrega->setText(h.texto("FASS_IDENTREGA").trimmed());
    ECausaNoCont->setText(causa_no_contrato(h.valor("FASS_CAUSANOCONT")));
  }
  // The person the invoice refers to; columns a company's database does not keep stay empty.
  auto detalle = [&f](const char* c) { return f.nombres_campos().contains(c) ? f.texto(c).trimmed() : QString(); };
  EDetCli->setText(detalle("FACT_DETCLI"));
  EDetCliNom->setText(detalle("FACT_DETCLINOM"));
  EDetCliDir->setText(detalle("FACT_DETCLIDIR"));
  EDetCliCiu->setText(detalle("FACT_DETCLICIU"));
  EDetCliTel->setText(detalle("FACT_DETCLITEL"));
  EDetEmail->setText(detalle("FACT_DETEMAIL"));
  const QString regimen = detalle("FACT_DETCLIREGIMEN");
  // "C" and "S" are spelled out; another value is shown as it is.
  EDetCliRegimen->setText(regimen == "C" ? "Contributivo" : regimen == "S" ? "Subsidiado" : regimen);
  EDetCliCategoria->setText(detalle("FACT_DETCLICATEGORIA"));
  // Called directly as well, so that the reference of the first line is there without waiting for
  // the cursor to move.
  mostrar_ref();

  marco_vista->mostrar_anulacion(anulado, LAnulado);
}

// Starting on the lines also keeps the focus off ENit, where arriving would bring up the reference
// panel.
void Tfconsfactventa::FormActivate() { marco_vista->enfocar_lineas(); }

// With no lines, or no current one, the field is cleared so that it does not keep the reference of
// another line.
void Tfconsfactventa::mostrar_ref() {
  if (CDetalle->vacio() || CDetalle->fila_actual() < 0) {
    ERef->clear();
    return;
  }
  ERef->setText(
      kv::MarcoVista::referencia(CDetalle->texto("ARTI_COD").trimmed(), CDetalle->texto("FADE_CODBAR").trimmed()));
}

// Watches the customer, the reference panel and the three document numbers. The focus event is
// passed on, so that the field still receives the cursor; the double-clicks handled here return
// true and stop, which keeps the line edit from selecting a word. Nothing happens until FormCreate
// has set acceso_.
bool Tfconsfactventa::eventFilter(QObject* objeto, QEvent* evento) {
  const auto tipo = evento->type();
  if (objeto == ENit && tipo == QEvent::FocusIn && acceso_) {
    kv::proteger([this] { referencia(false); });
  } else if ((objeto == ENit || objeto == PReferencia) && tipo == QEvent::MouseButtonDblClick && acceso_) {
    kv::proteger([this] { referencia(true); });
    return true;
  } else if ((objeto == ECotizacion || objeto == EPedido || objeto == ERemision) &&
             tipo == QEvent::MouseButtonDblClick && acceso_) {
    kv::proteger([this] { SBCrucesClick(); });
    return true;
  }
  return kv::Ventana::eventFilter(objeto, evento);
}

void Tfconsfactventa::referencia(bool completa) {
  // Many invoices refer to nobody else; without a name, entering the customer field brings up
  // nothing.
  if (EDetCliNom->text().isEmpty()) return;
  // The same panel serves the short and the full view, so the second part is set on each call and
  // does not keep the state of the last one.
  PReferenciaCompleta->setVisible(completa);
  marco_vista->mostrar(PReferencia);
}

void Tfconsfactventa::SBSaludClick() {
  // The button is hidden in this case; the check covers a call from elsewhere, which would
  // otherwise show an empty panel.
  if (CFactSalud->vacio()) return;
  marco_vista->mostrar(PSalud, SBContinuaSalud);
}

// This action and the next two just hand over the invoice id. The conditions for offering them are
// applied to their buttons in aplicar_configuracion.
void Tfconsfactventa::SBReplicaInvClick() { kv::replique_salida_factura(id_); }

void Tfconsfactventa::SBReplicaFacClick() { kv::replique_factura(id_); }

void Tfconsfactventa::SBRegWebClick() { kv::registre_factura_web(id_); }

void Tfconsfactventa::F5() {
  // F5 first closes an open panel and stops there; a second press is needed to open the line's
  // detail. The VAT bases are not in this list because their key is F2.
  if (marco_vista->ocultar_primero({PPesoVolumen, PSalud, PReferencia, PUtilidad, PLinea, PPendiente})) return;
  if (CDetalle->vacio()) {
    DBGrid1->setFocus();
    return;
  }
  // The values are copied at this moment. Moving to another line updates ERef but not this panel,
  // which has to be closed and opened again.
  EBodegaLinea->setText(CDetalle->texto("BODE_COD").trimmed() + " " + CDetalle->texto("NOMBODEGA").trimmed());
  EReferencia->setText(CDetalle->texto("FADE_REFERENCIA").trimmed());
  ELoteLinea->setText(CDetalle->texto("FADE_LOTE").trimmed());
  EObsLinea->setPlainText(CDetalle->texto("FADE_OBS"));
  marco_vista->mostrar(PLinea);
}

// Esc has two stages: the first press closes whatever panels are open, and the window closes when
// there were none. A new panel must be added to this list, or Esc would close the window with the
// panel still in sight.
void Tfconsfactventa::Esc() {
  if (!marco_vista->ocultar_todos({PPesoVolumen, PUtilidad, PBases, PLinea, PSalud, PReferencia, PPendiente})) cerrar();
}

void Tfconsfactventa::peso_y_volumen() {
  // The totals are taken from the calculated weight and volume of the lines and written into the
  // two fields before the panel appears.
  kv::MarcoVista::peso_y_volumen(*CDetalle, EPesoTotal, EVolumen);
  marco_vista->mostrar(PPesoVolumen, SBContinuaPeso);
}

void Tfconsfactventa::mandante() {
  // Shift+F10 shows or hides the principal each line was sold for.
  if (DBGrid1->ocultos.contains("FADE_MANDANTE"))
    DBGrid1->ocultos.remove("FADE_MANDANTE");
  else
    DBGrid1->ocultos.insert("FADE_MANDANTE");
  // Changing the set of hidden columns is not enough; the grid shows the change when it is
  // applied.
  DBGrid1->aplicar_columnas();
}

void Tfconsfactventa::pendiente() {
  // The backorder the current line left: only a line that left one shows it.
  if (CDetalle->vacio() || CDetalle->fila_actual() < 0) return;
  const QString id = CDetalle->texto("FADE_IDPEND").trimmed();
  // Both an empty id and "0" mean that the line left no backorder.
  if (id.isEmpty() || id == "0") return;
  // The line stores an internal id, so the number known to the user is looked up by document type
  // 40 and that id.
  EPendiente->setText(fdm->num_documento(40, id.toLongLong()).trimmed());
  EItemPendiente->setText(CDetalle->texto("FADE_ITEMPEND").trimmed());
  marco_vista->mostrar(PPendiente, SBContinuaPendiente);
}

// The rows are already loaded with CDetalle, so there is nothing to read or open here.
void Tfconsfactventa::utilidad() { marco_vista->mostrar(PUtilidad, DBGridUtilidad); }

void Tfconsfactventa::SBBasesClick() {
  // The parameter must be in place before opening, as the procedure receives the invoice id from
  // it.
  CBases->set_parametros({id_});
  CBases->abrir();
  marco_vista->mostrar(PBases, DBGridBases);
}

// Printing has its own permission, option 23, apart from option 21 for consulting: a user may see
// an invoice without being able to print it.
void Tfconsfactventa::SBImprimirClick() {
  if (!fdm->valide_acceso("FACTURACION", 23)) {
    kv::mostrar(kAccesoNegado);
    return;
  }
  // The print window takes the invoice from this field, so it is set before the window is created.
  // If the window cannot be created the id is cleared, and no later one picks it up by mistake.
  fdmfact->id_factura_impr = QString::number(id_);
  fdmfact->impresion_automatica = false;
  QWidget* w = kv::crear_ventana("Tfimprfactura", this);
  if (!w) {
    fdmfact->id_factura_impr.clear();
    return;
  }
  kv::ejecutar_modal(w);
}

void Tfconsfactventa::SBContabilidadClick() {
  // A prefix can have several numbering authorisations; the newest one decides. With none, the
  // result is not "S" and accounting goes on.
  const QVariant contado =
      kv::valor_unico(fdm->Ketrova,
                      "SELECT FIRST 1 AUTO_CONTADO FROM AUTORIZACIONES WHERE TIDO_COD = 31 AND PREF_PRE = ? "
                      "ORDER BY AUTO_ID DESC",
                      {CFactura->texto("PREF_PRE").trimmed()});
  // Invoices of a cash numbering are normally posted by the daily close, so posting one from here
  // is stopped unless the company has chosen to post cash sales online.
  if (kv::texto_valor(contado).trimmed() == "S" &&
      fdm->configuracion("FACTURACION", "FACTURAS",
                         "CONTABILIZAR EN LINEA LAS FACTURAS DE VENTA Y DEVOLUCIONES DE CONTADO") != "SI") {
    kv::mostrar(
        "la autorización de numeración está marcada como de contado, normalmente se contabiliza mediante el cierre "
        "Zeta");
    return;
  }
  // Ties the general accounting step to the invoice's own posting method. The prefix and date that
  // go with the id are those of the invoice shown, not today's.
  const kv::FilaContableVista fila = kv::fila_contable(
      kv::Contable::factura, fdmfact,
      [](int id, int interfaz, const QDate& fecha) { return fdmfact->contabilice_factura(id, interfaz, fecha); });
  kv::contabilizar_desde_vista(this, fila, {int(id_), CFactura->texto("PREF_PRE").trimmed(), fecha_});
}

// Notes and cross-references open in the same way, by document type 31 and the invoice id.
void Tfconsfactventa::SBNotasClick() { kv::abrir_con_documento(this, "Tfnotasdoc", 31, QString::number(id_)); }

void Tfconsfactventa::SBCrucesClick() { kv::abrir_con_documento(this, "Tfcrucesdoc", 31, QString::number(id_)); }

void Tfconsfactventa::SBRotulosClick() {
  // Counts the lines whose article is marked for labels. It is asked before opening the label
  // window, which would have nothing to print.
  const QVariant marcados = kv::valor_unico(fdm->Ketrova,
                                            "SELECT COUNT(*) FROM FACTURAS_DETALLE D JOIN ARTICULO A ON "
                                            "A.ARTI_COD = D.ARTI_COD WHERE D.FACT_ID = ? AND A.ARTI_IMPLABF = 'S'",
                                            {id_});
  if (marcados.toInt() == 0) {
    // Said, not silent: the key did what it could.
    kv::mostrar("La factura no tiene artículos marcados para imprimir rótulos.");
    return;
  }
  // Uses the same field as invoice printing to pass the id, and clears it in the same way if the
  // window cannot be created. The title joins prefix, number and customer, as in "FV120 PEREZ".
  fdmfact->id_factura_impr = QString::number(id_);
  fdmArt->titulo_rotulos = CFactura->texto("PREF_PRE").trimmed() + CFactura->texto("FACT_NUMERO").trimmed() + " " +
                           CFactura->texto("FACT_NOMCLIENTE").trimmed();
  QWidget* w = kv::crear_ventana("Tfimprarticulo", this);
  if (!w) {
    fdmfact->id_factura_impr.clear();
    return;
  }
  kv::ejecutar_modal(w);
}

// Hands the customer's tax number to the edit window and takes it back if that window did not
// open. The invoice is not read again here, so the name shown stays the one stored in the invoice.
void Tfconsfactventa::SBEditarClienteClick() {
  fdmter->nit_tercero = CFactura->texto("TERC_NIT").trimmed();
  if (!abrir_hija("Tfmodcliente")) fdmter->nit_tercero.clear();
}

void Tfconsfactventa::FormClose() {
  // When FormCreate was refused before the invoice opened, there is nothing to close.
  if (!marco_vista->abierto()) return;
  for (auto* ds : {CFactura, CDetalle, CBases, CFactSalud}) ds->cerrar();
}
