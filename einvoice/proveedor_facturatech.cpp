// FACTURATECH: every kind as the flat numbered-tag XML document (FACTURA for the invoice, NOTA for the notes,
// DOCUMENTO_SOPORTE for the purchase kinds), written to the kind's area folder ("Facturacion/<P><N>.XML",
// "Cartera/...", "Compras/...", "Cxpagar/..."), uploaded Base64 in a SOAP call, its status asked until it is signed
// ("SIGNED_XML") within a bounded wait, its code fetched by prefix and folio and stored, the file deleted.
#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cstring>

#include "data/dm.h"
#include "data/fb.h"
#include "data/sesion.h"
#include "data/textos.h"
#include "einvoice/json_fe.h"
#include "einvoice/nota_datos.h"
#include "einvoice/proveedores.h"
#include "einvoice/vista_factura.h"
#include "einvoice/web_fe.h"
#include "einvoice/xml_fe.h"
#include "net/nombres_seguros.h"
#include "platform/instalacion.h"

namespace kv::fe {

namespace {

// What each kind sends where they differ.
struct ClaseFacturatech {
  // Read in ruta_facturatech. False makes it replace the row's address with a setting before the
  // document is built, and it also picks which place direccion_valida is told the address comes
  // from. The support kinds are false as well, but their own setting is chosen first.
  bool direccion_de_fila;  // the provider row's address; else FACTURACION/FACTURAS "URL WEBSERVICE..."
  // With nullptr the log title of each step in secuencia_facturatech becomes an empty string. The
  // support kinds leave it null and take their titles from titulos.
  const char* titulo;      // after "Enviar", "TokenID", "Descarga CUFE" in the log; nullptr: no title
  // Consulted at one point, when the upload itself is not accepted: true goes through rechazar,
  // false through avisar. A failure in the status or the download goes through avisar whatever the
  // kind.
  bool bloquea;            // a refused upload blocks the point of sale
  // The support documents (the purchase kinds): the address CXPAGAR/DOCUMENTOS "URL WEBSERVICE DOCUMENTO
  // SOPORTE", an upload accepted only with code "200" (without a transaction id: the recovery path of a document
  // signed before), one status query that must answer "200", the code downloaded by prefix and number.
  bool soporte = false;
  // The defaults are the operations of the sales kinds, so those tables name only what differs;
  // the support kinds replace these names.
  const char* subida = "FtechAction.uploadInvoiceFile";
  // Read by the support branch of secuencia_facturatech. The sales branch names its status
  // operation literally, so changing this default does not change what the sales kinds call.
  const char* estado = "FtechAction.documentStatusFile";
  const char* descarga = "FtechAction.getCUFEFile";
  // The two member names serve twice: as the parameters sent with the download and as the members
  // leer_descarga looks for in the answer to check which document it names. A new name must hold
  // in both directions.
  const char* miembro_prefijo = "prefijo";
  const char* miembro_numero = "folio";
  // Read in the support branch alone. Upload there uses the support namespace and the status the
  // ordinary one, so the third call needs its own choice.
  bool descarga_en_soporte = false;  // the download's operation in the support-document namespace
  // Full title lines of the support documents' log: upload, status, download.
  const char* titulos[3] = {nullptr, nullptr, nullptr};
  bool estado_por_mensaje = false;  // a refused status shows its message (else its code)
};

// The tables are function-local statics, built on the first call, so the reference returned stays
// valid for the whole run and callers may keep it through a send.
const ClaseFacturatech& clase_facturatech(Clase k) {
  static const ClaseFacturatech factura_facturatech{.direccion_de_fila = true, .titulo = " FACTURA ", .bloquea = true};
  static const ClaseFacturatech devolucion{.direccion_de_fila = true, .titulo = " DEVOLUCION ", .bloquea = false};
  static const ClaseFacturatech debito{.direccion_de_fila = false, .titulo = nullptr, .bloquea = false};
  static const ClaseFacturatech credito{.direccion_de_fila = false, .titulo = nullptr, .bloquea = false};
  // The purchase kinds: the support-document service's operations; the download by prefix and number in its
  // namespace, except the purchase invoice's by prefix and folio.
  const auto soporte = [](std::array<const char*, 3> titulos, bool por_mensaje) {
    // Designated initialisers must follow the order in which the struct declares its fields.
    // titulos is left out because a C array cannot be initialised from the std::array parameter;
    // it is copied in below.
    ClaseFacturatech c{.direccion_de_fila = false,
                       .titulo = nullptr,
                       .bloquea = false,
                       .soporte = true,
                       .subida = "uploadDocument",
                       .estado = "documentStatus",
                       .descarga = "downloadCUDS",
                       .miembro_prefijo = "prefix",
                       .miembro_numero = "number",
                       .descarga_en_soporte = true,
                       .estado_por_mensaje = por_mensaje};
    std::copy(titulos.begin(), titulos.end(), c.titulos);
    return c;
  };
  // A lambda called on the spot lets the table start from the common support values, change four
  // of them and still end up const.
  static const ClaseFacturatech factura_compra = [&] {
    ClaseFacturatech c = soporte({"Enviar DS ", "TokenID DS ", "Descarga CUDS doc soporte "}, false);
    // These four lines put back the sales form of the download: the same operation and member
    // names as the struct's defaults, asked in the ordinary namespace. Upload and status stay
    // those of the support service.
    c.descarga = "FtechAction.getCUFEFile";
    c.miembro_prefijo = "prefijo";
    c.miembro_numero = "folio";
    c.descarga_en_soporte = false;
    return c;
  }();
  static const ClaseFacturatech devolucion_compra =
      soporte({"Enviar NOTADS ", "TokenID NOTADS ", "Descarga CUDS Nota doc soporte "}, false);
  static const ClaseFacturatech debito_proveedor =
      soporte({"Enviar DS ", "TokenID DS ", "Descarga CUDS doc soporte "}, true);
  static const ClaseFacturatech credito_proveedor =
      soporte({"Enviar DS ", "TokenID DS ", "Descarga CUDS Nota doc soporte "}, false);
  // The choice rests on argument position: invoice, return, debit, credit, then the four purchase
  // kinds in the same order. All arguments share one type, so a swap would compile and send a kind
  // with another's table.
  return por_clase(k, factura_facturatech, devolucion, debito, credito, factura_compra, devolucion_compra,
                   debito_proveedor, credito_proveedor);
}

// A null becomes an empty string and the rest is trimmed, so blanks padding a column cannot spoil
// comparisons such as == "S" or the tests for an empty code.
QString txt_facturatech(const QVariant& v) { return v.isNull() ? QString() : kv::texto_valor(v).trimmed(); }
// Without the data module every setting reads as empty, so a document can still be built; the
// fields fed by settings are then empty rather than a null pointer being followed.
QString conf_facturatech(const char* modulo, const char* categoria, const char* propiedad) {
  return fdm ? fdm->configuracion(modulo, categoria, propiedad) : QString();
}
// A null date gives an empty string, which lets drf be called even when no authorisation row was
// found.
QString guion(const QVariant& v) { return v.isNull() ? QString() : v.toDate().toString("yyyy-MM-dd"); }

// "#.00" and "#.0000": no integer digit when the integer part is 0 (".50", ".00", "-.50").
QString sin_entero(Decimal d, int decimales = 2) {
  // The value is first written with its fixed decimals and the zero is cut from the text. 0.5
  // gives "0.50" and then ".50", while 10.50 begins with "1" and stays as it is.
  QString s = fijo(d, decimales);
  if (s.startsWith("0.")) return s.mid(1);
  // The sign hides the zero from the first test, so it needs its own: "-0.50" loses its first two
  // characters and gets the sign back, giving "-.50".
  if (s.startsWith("-0.")) return "-" + s.mid(2);
  return s;
}

// One tax inside a TIM group. The figures arrive as finished text because the number format
// depends on the kind ("0.50" or ".50"), so this function must not format them again. The currency
// is repeated after the base and after the amount.
void imp(pugi::xml_node tim, const QString& cur, const QString& codigo, const QString& base, const QString& valor,
         const QString& tasa) {
  auto i = bloque(tim, "IMP");
  elemento(i, "IMP_1", codigo);
  elemento(i, "IMP_2", base);
  elemento(i, "IMP_3", cur);
  elemento(i, "IMP_4", valor);
  elemento(i, "IMP_5", cur);
  elemento(i, "IMP_6", tasa);
}

// Opens a tax group and returns it, so that the caller hangs the IMP entries inside. `retencion`
// separates withholdings ("true") from taxes charged ("false"); each withholding gets a group of
// its own.
pugi::xml_node tim(pugi::xml_node raiz, bool retencion, const QString& total, const QString& cur) {
  auto t = bloque(raiz, "TIM");
  elemento(t, "TIM_1", retencion ? "true" : "false");
  elemento(t, "TIM_2", total);
  elemento(t, "TIM_3", cur);
  return t;
}

// A tax charged per unit (consumption, bag): quantity, amount and the amount per unit.
void imp_por_unidad(pugi::xml_node tim, const char* codigo, Decimal cantidad, const QString& monto, Decimal valor) {
  auto i = bloque(tim, "IMP");
  elemento(i, "IMP_1", codigo);
  // The quantity stands where a percentage tax writes its base, and IMP_6, the percentage, is left
  // out. For an amount of 600 on 10 units IMP_2 and IMP_7 carry 10, and IMP_9 carries 60.
  elemento(i, "IMP_2", plano(cantidad));
  elemento(i, "IMP_3", "COP");
  elemento(i, "IMP_4", monto);
  elemento(i, "IMP_5", "COP");
  elemento(i, "IMP_7", plano(cantidad));
  elemento(i, "IMP_8", "94");
  elemento(i, "IMP_9", dividido(valor, cantidad));
}

// A line's tax: its TII and the IIM up to the amount's currency; the caller adds the base and the rate.
pugi::xml_node tii(pugi::xml_node ite, const QString& cur, const char* codigo, const QString& monto) {
  // The amount is written twice, as the total of the TII and as that of its single IIM. A TII
  // holding two taxes, like that of the purchase return, cannot be made with this helper.
  auto t = bloque(ite, "TII");
  elemento(t, "TII_1", monto);
  elemento(t, "TII_2", cur);
  elemento(t, "TII_3", "false");
  auto m = bloque(t, "IIM");
  elemento(m, "IIM_1", codigo);
  elemento(m, "IIM_2", monto);
  elemento(m, "IIM_3", cur);
  // The inner IIM is returned, not the TII, because IIM_4 and the fields after it belong there.
  // The callers must add them at once, to keep the tags in ascending order.
  return m;
}

// The currency is fixed to pesos whatever the document's. The base is a fixed "0.00" and there is
// no IIM_6; the charge is told by the quantity and the unit amount instead, 1200 on 4 units giving
// 300 in IIM_9.
void tii_por_unidad(pugi::xml_node ite, const char* codigo, Decimal valor, Decimal cantidad) {
  auto m = tii(ite, "COP", codigo, fijo(valor));
  elemento(m, "IIM_4", "0.00");
  elemento(m, "IIM_5", "COP");
  elemento(m, "IIM_7", plano(cantidad));
  elemento(m, "IIM_8", "94");
  elemento(m, "IIM_9", dividido(valor, cantidad));
  elemento(m, "IIM_10", "COP");
}

// The order here is amount, base, rate, whereas imp takes the base before the amount. All of them
// are QString, so exchanging two arguments compiles without a word and writes the base as the tax.
void tii_porcentual(pugi::xml_node ite, const QString& cur, const char* codigo, const QString& valor,
                    const QString& base, const QString& tasa) {
  auto m = tii(ite, cur, codigo, valor);
  elemento(m, "IIM_4", base);
  elemento(m, "IIM_5", cur);
  elemento(m, "IIM_6", tasa);
}

// The company, with the settings the invoice sends; the customer notes write their identification type "1" and
// no country name nor address in DFE; the notes the VAT regime.
void emisor(pugi::xml_node raiz, kv::Transaction& db, const QString& pref, bool factura_facturatech,
            bool nota_cliente) {
  // The empty values must be static: `cia` is a reference to them when there is no data module,
  // and it is used down to the end of the function.
  static const ValoresPrincipal vacio;
  const ValoresPrincipal& cia = fdm ? fdm->principal() : vacio;
  // One setting feeds four fields. The full code goes to EMI_23 and DFE_1, and its first two
  // characters, the department, to EMI_11 and DFE_2: "11001" gives "11".
  const QString ciudad = conf_facturatech("CONTABILIDAD", "TERCEROS", "CODIGO DE CIUDAD A SUGERIR");
  const auto c = kv::filas(db, "SELECT CIUD_DPTO, CIUD_NOM FROM CIUDADES WHERE CIUD_COD = ?", {ciudad});
  // A city code that is not in CIUDADES leaves both names empty and the document goes on; it is
  // not treated as an error.
  const QString dpto = c.empty() ? QString() : txt_facturatech(c[0][0]),
                nombre_ciudad = c.empty() ? QString() : txt_facturatech(c[0][1]);
  // GTE_1 carries this code and GTE_2 the name derived from it: "01" is written as IVA and any
  // other value, an empty setting included, as INC. The notes skip the setting and so come out as
  // IVA.
  const QString regimen = factura_facturatech
                              ? conf_facturatech("GENERAL", "GENERAL", "TIPO DE REGIMEN IVA/INC DE LA COMPANIA")
                              : QString("01");
  auto emi = bloque(raiz, "EMI");
  elemento(
      emi, "EMI_1",
      nota_cliente ? QString("1") : conf_facturatech("GENERAL", "GENERAL", "TIPO DE IDENTIFICACION DE LA COMPANIA"));
  elemento(emi, "EMI_2", cia.nit_compania);
  elemento(emi, "EMI_3", "31");
  elemento(emi, "EMI_6", cia.nombre_compania);
  elemento(emi, "EMI_7", cia.nombre_compania);
  elemento(emi, "EMI_10", cia.direccion_compania);
  elemento(emi, "EMI_11", ciudad.left(2));
  elemento(emi, "EMI_13", conf_facturatech("GENERAL", "GENERAL", "CIUDAD COMPANIA"));
  elemento(emi, "EMI_15", "CO");
  elemento(emi, "EMI_19", dpto);
  if (!nota_cliente) elemento(emi, "EMI_21", "Colombia");
  elemento(emi, "EMI_22", conf_facturatech("GENERAL", "GENERAL", "DV NIT DE LA COMPANIA"));
  elemento(emi, "EMI_23", ciudad);
  elemento(emi, "EMI_24", cia.nombre_compania);
  elemento(bloque(emi, "TAC"), "TAC_1", conf_facturatech("GENERAL", "GENERAL", "RESPONSABILIDADES RUT DE LA COMPANIA"));
  auto dfe = bloque(emi, "DFE");
  elemento(dfe, "DFE_1", ciudad);
  elemento(dfe, "DFE_2", ciudad.left(2));
  elemento(dfe, "DFE_3", "CO");
  elemento(dfe, "DFE_4", conf_facturatech("GENERAL", "GENERAL", "CODIGO ZONA POSTAL COMPANIA"));
  elemento(dfe, "DFE_5", "Colombia");
  elemento(dfe, "DFE_6", dpto);
  elemento(dfe, "DFE_7", nombre_ciudad);
  elemento(dfe, "DFE_8", nota_cliente ? QString() : cia.direccion_compania);
  auto icc = bloque(emi, "ICC");
  elemento(icc, "ICC_1", conf_facturatech("GENERAL", "GENERAL", "NUMERO MATRICULA MERCANTIL DE LA COMPANIA"));
  elemento(icc, "ICC_9", pref);
  auto cde = bloque(emi, "CDE");
  elemento(cde, "CDE_1", "1");
  elemento(cde, "CDE_2", conf_fe("NOMBRE Y CARGO ENCARGADO FACTURACION"));
  elemento(cde, "CDE_3", conf_fe("TELEFONO ENCARGADO FACTURACION"));
  elemento(cde, "CDE_4", conf_fe("CORREO ELECTRONICO ENCARGADO FACTURACION"));
  auto gte = bloque(emi, "GTE");
  elemento(gte, "GTE_1", regimen);
  elemento(gte, "GTE_2", regimen == "01" ? "IVA" : "INC");
}

// A discount or charge of the document (DSC): its indicator as the kind writes it, its percentage, amount,
// reason and base.
void dsc(pugi::xml_node raiz, const char* indicador, const QString& porcentaje, Decimal importe, const char* razon,
         Decimal base, const QString& cur) {
  auto x = bloque(raiz, "DSC");
  // The indicator is text because the two families write it differently: the sales documents pass
  // "1" for their general discount, the support documents "false" for the discount and "true" for
  // the charge.
  elemento(x, "DSC_1", indicador);
  elemento(x, "DSC_2", porcentaje);
  elemento(x, "DSC_3", plano(importe));
  elemento(x, "DSC_4", cur);
  elemento(x, "DSC_5", "01");
  elemento(x, "DSC_6", razon);
  elemento(x, "DSC_7", plano(base));
  elemento(x, "DSC_8", cur);
}

// The payment means (MEP): the means, the form (cash, credit) and the due date.
void mep(pugi::xml_node raiz, const QString& medio, const QString& forma, const QString& vence) {
  auto x = bloque(raiz, "MEP");
  elemento(x, "MEP_1", medio);
  elemento(x, "MEP_2", forma);
  elemento(x, "MEP_3", vence);
}

// Writes nothing for a zero or negative discount. The base is the caller's, since the invoice and
// the return take it from SUBTOTAL and the customer notes from MONTO.
void descuento_facturatech(pugi::xml_node raiz, const VistaFactura& v, Decimal base, const QString& cur) {
  const Decimal dto = v.dec("DTOMONTO");
  if (dto > Decimal()) dsc(raiz, "1", plano(v.dec("DTOPORC")), dto, "Descuento general", base, cur);
}

// `neto` fills both TOT_1 and TOT_3. `total` is what is due after the general discount and
// `con_descuento` the same with that discount added back. The callers format all three, as the
// decimals depend on the kind.
void totales(pugi::xml_node raiz, const QString& neto, const QString& total, const QString& con_descuento,
             const QString& cur) {
  auto tot = bloque(raiz, "TOT");
  elemento(tot, "TOT_1", neto);
  elemento(tot, "TOT_2", cur);
  elemento(tot, "TOT_3", neto);
  elemento(tot, "TOT_4", cur);
  elemento(tot, "TOT_5", total);
  elemento(tot, "TOT_6", cur);
  elemento(tot, "TOT_7", con_descuento);
  elemento(tot, "TOT_8", cur);
}

// A line of the invoice or the return. A line without price before VAT (the invoice) or without total (the
// return) is a sample: its reference price in IPA.
void linea_facturatech(pugi::xml_node raiz, const VistaFactura& v, int i, int n, const QString& cur,
                       bool factura_facturatech, const QHash<int, QStringList>& mandantes) {
  // DTOITMONTO is a discount per unit, while SUBTOTIT, TOTAL, CONSUMO, IMPBOLSA, INALC and
  // IVAITMONTO are used below as amounts of the whole line. Mixing the two kinds is the easiest
  // mistake to make here.
  const Decimal cant = v.dec("CANT", i), subtotit = v.dec("SUBTOTIT", i), prsiniva = v.precio_sin_iva(i),
                total = v.dec("TOTAL", i), dtoit = v.dec("DTOITMONTO", i), cons = v.dec("CONSUMO", i),
                bol = v.dec("IMPBOLSA", i), inalc = v.dec("INALC", i), ivait = v.dec("IVAITMONTO", i);
  const QString articulo = v.texto("ARTICULO", i);
  auto ite = bloque(raiz, "ITE");
  elemento(ite, "ITE_1", QString::number(n));
  elemento(ite, "ITE_3", fijo(cant));
  elemento(ite, "ITE_4", "94");
  elemento(ite, "ITE_5", fijo(subtotit));
  elemento(ite, "ITE_6", cur);
  // The unit price keeps three decimals where the amounts of the line keep the default of fijo.
  elemento(ite, "ITE_7", fijo(prsiniva, 3));
  elemento(ite, "ITE_8", cur);
  elemento(ite, "ITE_11", v.texto("ARTIDES", i));
  elemento(ite, "ITE_18", articulo);
  elemento(ite, "ITE_19", fijo(total));
  elemento(ite, "ITE_20", cur);
  elemento(ite, "ITE_21", fijo(total));
  elemento(ite, "ITE_22", cur);
  elemento(ite, "ITE_27", plano(cant));
  elemento(ite, "ITE_28", "94");
  // The two kinds test different figures, so a line of a return with a price but no total also
  // gets the reference price, and one of an invoice does not.
  if (factura_facturatech ? prsiniva.esCero() : total.esCero()) {
    const Decimal prunit = v.dec("PRUNIT", i);
    auto ipa = bloque(ite, "IPA");
    elemento(ipa, "IPA_1", "01");
    // An invoice line whose PRUNIT is zero too gets "1.00", so its reference price is never zero.
    // A return writes PRUNIT as it stands.
    elemento(ipa, "IPA_2", factura_facturatech && prunit.esCero() ? QString("1.00") : fijo(prunit));
    elemento(ipa, "IPA_3", cur);
  }
  auto iae = bloque(ite, "IAE");
  elemento(iae, "IAE_1", articulo);
  elemento(iae, "IAE_2", "999");
  const QString lote = v.texto("LOTE", i);
  if (!lote.isEmpty()) {
    auto iei = bloque(ite, "IEI");
    elemento(iei, "IEI_1", "Lote");
    elemento(iei, "IEI_2", lote);
  }
  // Both figures are brought up to the line by the quantity. Three units at 100 with 10 off each
  // give 30.00 in IDE_2 and a base of 300.00 in IDE_7.
  if (!dtoit.esCero()) {
    auto ide = bloque(ite, "IDE");
    elemento(ide, "IDE_1", "false");
    elemento(ide, "IDE_2", fijo(cant * dtoit));
    elemento(ide, "IDE_3", cur);
    elemento(ide, "IDE_6", fijo(v.dec("DTOITPORC", i)));
    elemento(ide, "IDE_7", fijo(cant * prsiniva));
  }
  // The map is keyed by the ITEM value of the row, not by its index or by the number written. Its
  // lists must hold three texts, as the at() calls below read positions 0 to 2.
  const auto m = mandantes.constFind(v.valor("ITEM", i).toInt());
  if (m != mandantes.cend()) {
    auto cmi = bloque(ite, "CMI");
    elemento(cmi, "CMI_1", m->at(0));
    elemento(cmi, "CMI_2", m->at(1));
    elemento(cmi, "CMI_3", m->at(2));
  }
  // VAT is left out in one case only: a line with no subtotal that carries a per-unit tax. A bag
  // line with subtotal 0 and bag tax 60 writes just tax "22". A line at rate 0 with a subtotal
  // still writes its VAT entry, with a zero amount.
  if (!(subtotit.esCero() && (!cons.esCero() || !bol.esCero())))
    tii_porcentual(ite, cur, "01", fijo(ivait), fijo(subtotit), fijo(v.dec("IVAPORC", i)));
  if (!cons.esCero()) tii_por_unidad(ite, "02", cons, cant);
  if (!bol.esCero()) tii_por_unidad(ite, "22", bol, cant);
  // The rate is a constant, not worked out from the amounts. A change of this tax's rate has to be
  // made here.
  if (!inalc.esCero()) tii_porcentual(ite, cur, "04", fijo(inalc), fijo(subtotit), "8.00");
}

// The lines' item discounts, when any line has one (for TDC).
std::optional<Decimal> descuentos_lineas(const VistaFactura& v) {
  Decimal dtoit;
  bool hay = false;
  for (int i = 0; i < v.filas(); ++i) {
    // Null and zero are not the same here: a null is a row without the column's value and is
    // passed over, while a zero counts as a discount present and makes the result 0 instead of
    // none.
    if (v.valor("DTOITMONTO", i).isNull()) continue;
    hay = true;
    dtoit += v.dec("DTOITMONTO", i) * v.dec("CANT", i);
  }
  // The caller needs the difference between "none" and 0: without a value TDCE_1 takes the
  // subtotal as it is and TDCE_2 the constant "0.00".
  return hay ? std::optional<Decimal>(dtoit) : std::nullopt;
}

// The foreign-currency block TDC of the invoice's and the return's documents: their totals, as their print rows
// give them, divided by the exchange rate. The caller writes it only for a rate other than 0 and 1.
void bloque_tdc(pugi::xml_node raiz, const VistaFactura& v, const QString& moneda_iso, Decimal tasa, Decimal anticipo) {
  const Decimal subtotal = v.dec("SUBTOTAL"), iva = v.dec("IVAMONTO"), consumo = v.dec("TOTCONSUMO"),
                bolsa = v.dec("TOTIMPBOLSA"), totalfac = v.dec("TOTALFAC"), extra = v.dec("EXTRA"),
                adicional = v.dec("ADICIONAL"), dto = v.dec("DTOMONTO");
  const std::optional<Decimal> dtoit = descuentos_lineas(v);
  // Every amount of the block passes through this division, so the rate must not be zero. Both
  // callers test that before the call.
  auto por = [&](Decimal x) { return dividido(x, tasa); };
  auto tdc = bloque(raiz, "TDC");
  elemento(tdc, "TDC_1", moneda_iso);
  elemento(tdc, "TDC_3", plano(tasa));
  auto e2 = bloque(tdc, "TDCE");
  // The subtotal already has the line discounts taken off, so the gross figure adds them back.
  // With a subtotal of 400000, discounts of 40000 and a rate of 4000 TDCE_1 is 110, TDCE_2 is 10
  // and TDCE_4 is 100.
  elemento(e2, "TDCE_1", por(dtoit ? subtotal + *dtoit : subtotal));
  elemento(e2, "TDCE_2", dtoit ? por(*dtoit) : "0.00");
  elemento(e2, "TDCE_3", "0.00");
  elemento(e2, "TDCE_4", por(subtotal));
  elemento(e2, "TDCE_5", por(iva));
  elemento(e2, "TDCE_6", por(consumo));
  elemento(e2, "TDCE_7", por(bolsa));
  elemento(e2, "TDCE_8", "0.00");
  // The three taxes are added in pesos and divided once, rather than adding the quotients already
  // written in TDCE_5 to TDCE_7.
  elemento(e2, "TDCE_9", por(bolsa + iva + consumo));
  elemento(e2, "TDCE_10", por(totalfac + extra + adicional - dto));
  elemento(e2, "TDCE_11", por(dto));
  elemento(e2, "TDCE_12", por(extra + adicional));
  elemento(e2, "TDCE_13", por(totalfac));
  elemento(e2, "TDCE_14", por(v.dec("RTEFTEMONTO")));
  elemento(e2, "TDCE_15", por(v.dec("RTEIVAMONTO")));
  elemento(e2, "TDCE_16", por(v.dec("RTEICAMONTO")));
  elemento(e2, "TDCE_17", por(anticipo));
}

// Without an order number there is no ORC block. The date in ORC_2 is that of the document itself,
// with slashes, as the print rows supply no other date here. The return passes the order of the
// invoice it refers to.
void orden_compra(pugi::xml_node raiz, const QString& orden, const VistaFactura& v) {
  if (orden.isEmpty()) return;
  auto orc = bloque(raiz, "ORC");
  elemento(orc, "ORC_1", orden);
  elemento(orc, "ORC_2", v.fecha("FECHA", "yyyy/MM/dd"));
  elemento(orc, "ORC_3", orden);
}

void observaciones(pugi::xml_node raiz, const VistaFactura& v) {
  // The raw text is trimmed before the test, so observations made only of blanks write no NOT. On
  // an invoice this NOT comes after the one with the seller.
  const QString obs = v.crudo("OBS").trimmed();
  if (!obs.isEmpty()) elemento(bloque(raiz, "NOT"), "NOT_1", obs);
}

// The customer's name from the observations ("NOMBRE: ... <label>:"), when configured and present.
QString nombre_de_observaciones(const QString& obs) {
  const int p = obs.indexOf("NOMBRE:");
  if (p < 0) return {};
  // 7 is the length of "NOMBRE:", so the text taken begins right after its colon.
  const int desde = p + 7;
  // The search starts beyond the first character, for the colon that ends the next label. Without
  // one the function gives back an empty text, and the invoice keeps the name stored in TERCEROS.
  const int q = obs.indexOf(':', desde + 1);
  if (q < 0) return {};
  return obs.mid(desde, q - desde);
}

// The base and VAT of every VAT-rate code of a rate, summed from the print rows' SUMA<code> and IVA<code>.
struct Grupo_facturatech {
  Decimal base, iva;
};
// Several VAT codes may share a percentage. If two codes of 19 % have bases of 100 and 50 in the
// print rows, the result is one base of 150 and the sum of their VAT, which is what a single IMP
// needs.
Grupo_facturatech grupo_iva(kv::Transaction& db, const VistaFactura& v, int porcentaje) {
  Grupo_facturatech g;
  for (const auto& f : kv::filas(db, "SELECT TAIV_COD FROM TARIFA_IVA WHERE TAIV_PORC = ?", {porcentaje})) {
    const QString codigo = txt_facturatech(f[0]);
    // The code is part of the names of the columns read (SUMA and IVA followed by the code), so an
    // empty one would point at no rate.
    if (codigo.isEmpty()) continue;
    const VistaFactura::Tarifa t = v.tarifa(codigo);
    g.base += t.base;
    g.iva += t.iva;
  }
  return g;
}

// The opening of ENC, whatever the kind: the document type, the company and the customer, the versions, the
// number and the date.
pugi::xml_node abrir_enc(pugi::xml_node raiz, const char* tipo, const QString& nit, const QString& documento,
                         const QString& fecha) {
  // The node is returned so that the caller carries on with ENC_8 and the fields after it, in
  // order. The support documents do not come through here, since their ENC has no ENC_3.
  static const ValoresPrincipal vacio;
  const ValoresPrincipal& cia = fdm ? fdm->principal() : vacio;
  auto x = bloque(raiz, "ENC");
  elemento(x, "ENC_1", tipo);
  elemento(x, "ENC_2", cia.nit_compania);
  elemento(x, "ENC_3", nit);
  elemento(x, "ENC_4", "UBL 2.1");
  elemento(x, "ENC_5", "DIAN 2.1");
  elemento(x, "ENC_6", documento);
  elemento(x, "ENC_7", fecha);
  return x;
}

// The customer as ADQ writes it.
struct Adquirente_facturatech {
  // leer_adquirente fills these from the database. The callers then replace some, such as the
  // name, the check digit or the city code, before adquirente_facturatech writes them, so the
  // order is read, adjust, write.
  QString organizacion, nit, tipo_id, nombre, nombres, apellidos, zona, email, matricula, resprut, dir, dv;
  QString ciudad, dpto, pais, pais_nombre;  // of CIUDAD_TERCERO
  // Its first two characters are also written as the department code, in ADQ_11 and DFA_2.
  // Replacing the code therefore moves the department with it.
  QString codciu;                           // the city's code (the branch's when the document names one)
  QString direccion, dfa_direccion;         // ADQ_10 and DFA_8
  // Turned off for a customer debit or credit note without a contact; the invoice and the return
  // leave the block in.
  bool cda = true;                          // the contact block
  QString contacto, telefono;
};

// The customer's row and city, as every kind reads them.
Adquirente_facturatech leer_adquirente(kv::Transaction& db, const QString& nit) {
  // In SQL a null in a concatenation makes the whole result null. The IIF guards the optional
  // second name and surname; a null first name still empties the full field. The join also means
  // that a customer whose identification type is not in TIPO_ID returns no row at all.
  const auto r = kv::filas(db,
                           "SELECT IIF(TI.TIID_NATUR = 'J', 1, 2), TI.TIID_CODIGO, T.TERC_NOM, T.TERC_NOMBRE1 || ' ' "
                           "|| IIF(T.TERC_NOMBRE2 IS NULL, '', T.TERC_NOMBRE2), T.TERC_APELLIDO1 || ' ' || "
                           "IIF(T.TERC_APELLIDO2 IS NULL, '', T.TERC_APELLIDO2), T.TERC_ZONAPOSTAL, T.TERC_EMAIL, "
                           "T.TERC_MATRICULA, T.TERC_RESPRUT, T.TERC_DIR, T.TERC_DV FROM TIPO_ID TI, TERCEROS T "
                           "WHERE T.TERC_NIT = ? AND T.TERC_TIPOID = TI.TIID_COD",
                           {nit});
  // With no row every field reads as empty, so the document is still built for a customer that was
  // not found.
  auto c = [&](int i) { return r.empty() ? QString() : txt_facturatech(r[0][i]); };
  const auto lugar = kv::filas(db, "SELECT CIU, DPTO, CODCIU, PAISCOD, PAISNOM FROM CIUDAD_TERCERO(?)", {nit});
  auto l = [&](int i) { return lugar.empty() ? QString() : txt_facturatech(lugar[0][i]); };
  Adquirente_facturatech a;
  // A customer that was not found counts as a natural person, the same value the query gives to
  // any type whose nature is not 'J'.
  a.organizacion = r.empty() ? "2" : c(0);
  a.nit = nit;
  a.tipo_id = c(1);
  a.nombre = c(2);
  a.nombres = c(3);
  a.apellidos = c(4);
  a.zona = c(5);
  a.email = c(6);
  a.matricula = c(7);
  a.resprut = c(8);
  a.dir = c(9);
  a.dv = c(10);
  a.ciudad = l(0);
  a.dpto = l(1);
  a.codciu = l(2);
  a.pais = l(3);
  a.pais_nombre = l(4);
  return a;
}

// Writes what it is given and looks nothing up. The name has to come already passed through
// codificado, as both callers do.
void adquirente_facturatech(pugi::xml_node raiz, const Adquirente_facturatech& a) {
  auto adq = bloque(raiz, "ADQ");
  elemento(adq, "ADQ_1", a.organizacion);
  elemento(adq, "ADQ_2", a.nit);
  elemento(adq, "ADQ_3", a.tipo_id);
  elemento(adq, "ADQ_6", a.nombre);
  elemento(adq, "ADQ_7", a.nombre);
  // Only a natural person has its given names and surnames apart, plus its number again in ADQ_24.
  // A company writes just the full name.
  if (a.organizacion == "2") {
    elemento(adq, "ADQ_8", a.nombres);
    elemento(adq, "ADQ_9", a.apellidos);
    elemento(adq, "ADQ_24", a.nit);
  }
  // There are two addresses because they can differ: the return takes this one from its print rows
  // and DFA_8 from the customer's record. For the customer debit and credit notes DFA_8 receives
  // an empty text.
  elemento(adq, "ADQ_10", a.direccion);
  elemento(adq, "ADQ_11", a.codciu.left(2));
  elemento(adq, "ADQ_13", a.ciudad);
  elemento(adq, "ADQ_14", a.zona);
  elemento(adq, "ADQ_15", a.pais);
  elemento(adq, "ADQ_19", a.dpto);
  elemento(adq, "ADQ_21", a.pais_nombre);
  elemento(adq, "ADQ_22", a.dv);
  elemento(adq, "ADQ_23", a.codciu);
  elemento(bloque(adq, "TCR"), "TCR_1", a.resprut);
  auto ila = bloque(adq, "ILA");
  elemento(ila, "ILA_1", a.nombre);
  elemento(ila, "ILA_2", a.nit);
  elemento(ila, "ILA_3", a.tipo_id);
  elemento(ila, "ILA_4", a.dv);
  auto dfa = bloque(adq, "DFA");
  elemento(dfa, "DFA_1", a.pais);
  elemento(dfa, "DFA_2", a.codciu.left(2));
  elemento(dfa, "DFA_3", a.zona);
  elemento(dfa, "DFA_4", a.codciu);
  elemento(dfa, "DFA_5", a.pais_nombre);
  elemento(dfa, "DFA_6", a.dpto);
  elemento(dfa, "DFA_7", a.ciudad);
  elemento(dfa, "DFA_8", a.dfa_direccion);
  elemento(bloque(adq, "ICR"), "ICR_1", a.matricula);
  if (a.cda) {
    auto cda = bloque(adq, "CDA");
    elemento(cda, "CDA_1", "1");
    elemento(cda, "CDA_2", a.contacto);
    elemento(cda, "CDA_3", a.telefono);
    elemento(cda, "CDA_4", a.email);
  }
  auto gta = bloque(adq, "GTA");
  elemento(gta, "GTA_1", "01");
  elemento(gta, "GTA_2", "IVA");
}

// VAT by rate in its TIM: the exempt base, then every rate's base and tax (16 % included) as grupo gives them.
void iva_por_tasa(pugi::xml_node raiz, const VistaFactura& v, const QString& cur,
                  const std::function<std::pair<Decimal, Decimal>(int porcentaje)>& grupo) {
  // The group is written even when the VAT is zero, and may then hold just the exempt base. The
  // rates come through a callback because the invoice adds them from its print rows and the return
  // asks the database.
  auto t = tim(raiz, false, fijo(v.dec("IVAMONTO")), cur);
  const Decimal exento = v.dec("SUMAEX");
  if (!exento.esCero()) imp(t, cur, "01", fijo(exento), "0.00", "0.00");
  // These are the rates that reach the document, in this order. One with no base is skipped; a new
  // rate needs an entry here, with its text already in the form to be written.
  for (const auto& [porcentaje, tasa] : {std::pair{19, "19.00"}, std::pair{5, "5.00"}, std::pair{16, "16.00"}}) {
    const auto [base, iva] = grupo(porcentaje);
    if (!base.esCero()) imp(t, cur, "01", fijo(base), fijo(iva), tasa);
  }
}

// The numbering authorisation.
void drf(pugi::xml_node raiz, const QString& numero, const QVariant& fecha, const QVariant& vence, const QString& pref,
         const QString& inicial, const QString& final_) {
  // Missing dates come out empty through guion, and the range loses its leading zeros, so
  // "00000001" is written as "1".
  auto x = bloque(raiz, "DRF");
  elemento(x, "DRF_1", numero);
  elemento(x, "DRF_2", guion(fecha));
  elemento(x, "DRF_3", guion(vence));
  elemento(x, "DRF_4", pref);
  elemento(x, "DRF_5", sin_ceros(inicial));
  elemento(x, "DRF_6", sin_ceros(final_));
}

// Assembles the invoice block by block, in the order of the document. It has no way to report an
// error: data not found becomes an empty value or a default, and the only failures a caller can
// see are those of the calls themselves.
QByteArray factura_facturatech(Envio& e, const VistaFactura& v) {
  // Every look-up in one read-only transaction.
  LecturaFe lectura(e);
  // `db` is a reference into `lectura`, so the latter has to stay alive to the end of the
  // function. The helpers take the same reference and all read from the one transaction.
  kv::Transaction& db = lectura;
  const QString pref = v.texto("PREF"), numero = v.texto("NUMERO"), nit = v.texto("NIT");
  const QVariantList id{e.id};
  auto uno = [&](const QString& sql, const QVariantList& p) { return txt_facturatech(kv::valor_unico(db, sql, p)); };

  // Which rows are lines of the invoice: text rows (".t", four blanks) are not.
  std::vector<int> lineas;
  // Gathered before anything is written, because ENC_15 may need the count and the ITE loop walks
  // the same list. That keeps the count in step with the lines whenever NUMITEMS is null.
  for (int i = 0; i < v.filas(); ++i) {
    // Read raw, since the test looks at leading blanks and would fail on a trimmed text.
    const QString a = v.crudo("ARTICULO", i);
    if (!a.startsWith("    ") && !a.startsWith(".t")) lineas.push_back(i);
  }

  DocumentoXml d("FACTURA");
  pugi::xml_node raiz = d.raiz();

  // ENC
  const QString pais = uno("SELECT PAIS_ID FROM TERCEROS WHERE TERC_NIT = ?", {nit});
  // Three outcomes. A customer whose country is not 169 gives "02", which includes one without a
  // country or not found. For the others "03" needs a number inside an authorisation marked 'S'
  // for contingency; the rest stay "01".
  QString tipo = "01";
  if (pais != "169") {
    tipo = "02";
  } else {
    bool ok = false;
    // A number that does not convert leaves the type at "01" without asking the database.
    const qlonglong n = numero.toLongLong(&ok);
    // The bounds are cast because they are stored as text, and as text "950" sorts after "1000".
    // As numbers 950 falls properly within 1 to 1000.
    if (ok && uno("SELECT FIRST 1 AUTO_CONTINGENCIA FROM AUTORIZACIONES A WHERE PREF_PRE = ? AND "
                  "CAST(A.AUTO_INICIAL AS BIGINT) <= ? AND CAST(A.AUTO_FINAL AS BIGINT) >= ?",
                  {pref, n, n}) == "S")
      tipo = "03";
  }
  {
    // The number goes without its leading zeros, so prefix "FE" and number "00000123" are written
    // as "FE123".
    auto x = abrir_enc(raiz, "INVOIC", nit, pref + sin_ceros(numero), v.fecha("FECHA"));
    elemento(x, "ENC_8", v.hora() + "-05:00");
    elemento(x, "ENC_9", tipo);
    elemento(x, "ENC_10", "COP");
    // The print rows carry no count of lines: the lines written below.
    elemento(x, "ENC_15", v.valor("NUMITEMS").isNull() ? QString::number(lineas.size()) : v.texto("NUMITEMS"));
    // The invoice and the support documents write this mode with one digit, "2" or "1", whereas
    // the return and the customer notes write "02" or "01".
    elemento(x, "ENC_20", e.modo_debug_fe ? "2" : "1");
    elemento(x, "ENC_21", "10");
  }
  emisor(raiz, db, pref, true, false);

  // ADQ
  {
    Adquirente_facturatech a = leer_adquirente(db, nit);
    if (conf_fe("ENVIAR NOMBRE DEL CLIENTE EN OBSERVACIONES EN FACTURA ELECTRONICA") == "SI") {
      // The name in the observations wins only if one was found; otherwise the stored one stays,
      // so ADQ_6 is not emptied by the setting.
      const QString n = nombre_de_observaciones(v.crudo("OBS"));
      if (!n.isEmpty()) a.nombre = n;
    }
    // Done after the choice above, so that the name is encoded once whichever source it came from.
    a.nombre = codificado(a.nombre);
    // The branch's city replaces the customer's when the invoice names a branch that has one. A
    // branch not found leaves the customer's own code in place.
    const QString sucursal =
        uno("SELECT CIUD_COD FROM CLIENTE_SUCURSALES WHERE TERC_NIT = ? AND CLCU_COD = ?", {nit, v.texto("SUCUR")});
    if (!sucursal.isEmpty()) a.codciu = sucursal;
    // From here the values are those of the print rows, and they replace what was read from the
    // customer's record.
    a.dv = v.texto("DV");
    a.direccion = a.dfa_direccion = v.texto("DIRECCION");
    a.contacto = v.texto("CONTACTO");
    a.telefono = v.texto("TELEFONO");
    adquirente_facturatech(raiz, a);
  }

  const Decimal subtotal = v.dec("SUBTOTAL"), dto = v.dec("DTOMONTO"), consumo = v.dec("TOTCONSUMO"),
                bolsa = v.dec("TOTIMPBOLSA"), totalfac = v.dec("TOTALFAC"), iva = v.dec("IVAMONTO"),
                rtefte = v.dec("RTEFTEMONTO"), rteiva = v.dec("RTEIVAMONTO"), rteica = v.dec("RTEICAMONTO"),
                anticipo = v.dec("ANTICIPO");
  descuento_facturatech(raiz, v, subtotal, "COP");
  // With a subtotal of 100, a discount of 10, no per-unit taxes and a TOTALFAC of 107.10, this
  // writes 90.00, 107.10 and 117.10.
  totales(raiz, fijo(subtotal - dto - consumo - bolsa), fijo(totalfac), fijo(totalfac + dto), "COP");
  {
    const auto a = kv::filas(db,
                             "SELECT AUTO_FECHA, AUTO_VENCE, AUTO_INICIAL, AUTO_FINAL FROM AUTORIZACIONES WHERE "
                             "TIDO_COD = 31 AND PREF_PRE = ? AND AUTO_NUMERO = ?",
                             {pref, v.texto("AUTORIZACION")});
    // Without a matching authorisation the four values are null and DRF is written with the number
    // alone, its dates and range empty.
    auto c = [&](int i) { return a.empty() ? QVariant() : a[0][i]; };
    drf(raiz, v.texto("AUTORIZACION"), c(0), c(1), pref, txt_facturatech(c(2)), txt_facturatech(c(3)));
  }

  // TIM: VAT always, by rate; every code of a rate counts (16 % included).
  iva_por_tasa(raiz, v, "COP", [&](int porcentaje) {
    // Adds up the codes of the rate from the print rows; codes without amounts leave the base at
    // zero, and iva_por_tasa then writes nothing for that rate.
    const Grupo_facturatech g = grupo_iva(db, v, porcentaje);
    return std::pair{g.base, g.iva};
  });
  const QString articulo_bolsa =
      conf_facturatech("FACTURACION", "POS", "CODIGO ARTICULO PARA LAS BOLSAS DE EMPAQUE A FACTURAR");
  if (!consumo.esCero()) {
    auto t = tim(raiz, false, fijo(consumo), "COP");
    // One IMP per article, not per line. Two lines of one article with 3 and 2 units and 300 and
    // 200 of tax give a single entry of 5 units, 500 in all and 100 per unit. Lines without the
    // tax are kept out so that they do not swell the quantity.
    for (const auto& f : kv::filas(db,
                                   "SELECT CAST(SUM(FADE_CANT) AS NUMERIC(18,4)), CAST(SUM(FADE_CONSUMO) AS "
                                   "NUMERIC(18,2)) FROM FACTURAS_DETALLE WHERE FACT_ID = ? AND FADE_CONSUMO <> 0 "
                                   "GROUP BY ARTI_COD",
                                   id)) {
      const Decimal cantidad = kv::decimal_de(f[0]), monto = kv::decimal_de(f[1]);
      imp_por_unidad(t, "02", cantidad, plano(monto), monto);
    }
  }
  if (!bolsa.esCero()) {
    auto t = tim(raiz, false, fijo(bolsa), "COP");
    const Decimal cantidad = kv::decimal_de(kv::valor_unico(
        db,
        "SELECT CAST(SUM(FADE_CANT) AS NUMERIC(18,4)) FROM FACTURAS_DETALLE WHERE FACT_ID = ? AND FADE_CONSUMO <> 0 "
        "AND ARTI_COD = ?",
        {e.id, articulo_bolsa}));
    imp_por_unidad(t, "22", cantidad, fijo(bolsa), bolsa);
  }
  if (!rtefte.esCero()) {
    auto t = tim(raiz, true, fijo(rtefte), "COP");
    // By default the consumption tax is taken out of the base: with a subtotal of 108 and a tax of
    // 8 the base is 100. It stays at 108 if the setting reads exactly "SI".
    const Decimal base =
        conf_fe("INCLUIR IMPOCONSUMO EN BASE DE LA RETENCION EN LA FUENTE") == "SI" ? subtotal : subtotal - consumo;
    imp(t, "COP", "06", fijo(base), fijo(rtefte), fijo(v.dec("RTEFTEPORC"), 4));
  }
  if (!rteiva.esCero()) {
    auto t = tim(raiz, true, fijo(rteiva), "COP");
    // The base of this withholding is the VAT itself, not the subtotal as in the other two.
    imp(t, "COP", "05", fijo(iva), fijo(rteiva), fijo(v.dec("RTEIVAPORC")));
  }
  if (!rteica.esCero()) {
    auto t = tim(raiz, true, fijo(rteica), "COP");
    // The rate is kept per thousand and written per cent with four decimals, so 9.66 becomes
    // 0.9660.
    imp(t, "COP", "07", fijo(subtotal), fijo(rteica), dividido(v.dec("RTEICAPORC"), Decimal(10), 4));
  }

  // TDC: only for a rate other than 0 and 1.
  {
    const auto m = kv::filas(db,
                             "SELECT M.TIMO_CODISO, F.FACT_TRM FROM FACTURAS F, TIPOS_MONEDA M WHERE F.FACT_ID = ? AND "
                             "F.FACT_MONEDA = M.TIMO_COD",
                             id);
    const QString iso = m.empty() ? QString() : txt_facturatech(m[0][0]);
    // With no currency row, or one without an ISO code, the rate is taken as 1 and no TDC is
    // written. Testing the code first also avoids reading the rate from an empty result.
    const Decimal tasa = iso.isEmpty() ? Decimal(1) : kv::decimal_de(m[0][1]);
    if (!tasa.esCero() && tasa != Decimal(1)) bloque_tdc(raiz, v, iso, tasa, anticipo);
  }

  // MEP
  {
    // The payment means is found through the name of the payment form printed on the invoice. A
    // form with no match falls back to "1" below.
    QString medio = uno(
        "SELECT M.MEPA_ID FROM MEDIOS_PAGO_DIAN M, FORMAS_PAGO F WHERE F.FOPA_NOM = ? AND F.FOPA_CODDIAN = M.MEPA_ID",
        {v.texto("FORMAP")});
    if (medio.isEmpty()) medio = "1";
    // FACT_CONTADO 'S' gives 1, cash; any other value, null included, gives 2, credit.
    mep(raiz, medio, uno("SELECT IIF(FACT_CONTADO = 'S', 1, 2) FROM FACTURAS WHERE FACT_ID = ?", id), v.fecha("VENCE"));
  }

  // ITE; the lines sold for a mandator, all at once.
  QHash<int, QStringList> mandantes;
  // One query for the whole invoice instead of one per line. Being an inner join it drops a
  // mandator that is not in TERCEROS, and such a line then has no CMI block.
  for (const auto& f : kv::filas(db,
                                 "SELECT FD.FADE_ITEM, FD.FADE_MANDANTE, TI.TIID_COD, T.TERC_DV FROM "
                                 "FACTURAS_DETALLE FD, TERCEROS T, TIPO_ID TI WHERE TI.TIID_COD = T.TERC_TIPOID AND "
                                 "T.TERC_NIT = FD.FADE_MANDANTE AND FD.FACT_ID = ?",
                                 id))
    if (!txt_facturatech(f[1]).isEmpty())
      mandantes.insert(f[0].toInt(), {txt_facturatech(f[1]), txt_facturatech(f[2]), txt_facturatech(f[3])});
  int n = 0;
  // The number rises only for rows that are lines, so the ITE blocks run from 1 without gaps.
  for (const int i : lineas) linea_facturatech(raiz, v, i, ++n, "COP", true, mandantes);

  orden_compra(raiz, uno("SELECT FACT_ORDENCLI FROM FACTURAS WHERE FACT_ID = ?", id), v);
  // The seller's note goes in its own NOT and is written whatever the observations hold, with code
  // and name joined by a bar.
  elemento(bloque(raiz, "NOT"), "NOT_1", "Codigo:" + v.texto("VENDEDOR") + "|" + v.texto("NOMVENDEDOR"));
  observaciones(raiz, v);
  return d.texto();
}

// What each note kind writes where the notes differ.
struct Forma {
  bool devolucion;  // the return's credit note: its lines, its currency always pesos, amounts "0.00"
  bool debito;      // the debit note's codes ("ND", "92", "30"/"32"); the customer notes' amounts are "#.00"
};

// The return and the two customer notes share this builder. A failure leaves its reason in `error`
// and gives back an empty document; `aviso` carries a warning that does not stop the send and may
// be a null pointer.
QByteArray documento_nota(kv::Attachment& att, const ClaseFe& c, long long id, const VistaFactura& v,
                          bool modo_debug_fe, QString& error, QString* aviso) {
  const Forma f{.devolucion = c.clase == Clase::Devolucion, .debito = c.clase == Clase::Debito};
  if (v.filas() == 0) {
    error = "No se encontró " + QString::fromUtf8(c.documento) + " para enviarla a FACTURATECH.";
    return {};
  }
  const ReferenciaNota ref = leer_referencia_nota(att, c.tipo, id);
  kv::Transaction db(att, true);

  // The print rows of the return name these columns as the invoice's do, while the notes have
  // names of their own. Hence the choices by kind here and further down.
  const QString pref = v.texto(f.devolucion ? "PREF" : "PREFIJO"), numero = v.texto("NUMERO");
  const QString nit = v.texto("NIT");
  const QString factura_facturatech = v.texto(f.devolucion ? "FACTURA" : "FACTELE");
  // The customer notes' currency follows their rate; the return's amounts are always in pesos.
  QString cur = "COP";
  // A rate of 4000 makes the note USD; a null rate, 0 or 1 leaves it in pesos. The return never
  // enters here.
  if (!f.devolucion && !v.valor("TRM").isNull()) {
    const QString trm = plano(v.dec("TRM"));
    if (trm != "1" && trm != "0") cur = "USD";
  }
  // Whether the document refers to its invoice, and the checks that must pass before anything is written.
  const bool con_referencia = !factura_facturatech.isEmpty() && !ref.sin_referencia;
  // The invoice's date is needed for the billed period in ENC_11 and ENC_12, which is written
  // precisely when the return goes without reference. Without the invoice there would be no date
  // to start from, so it stops here.
  if (f.devolucion && ref.sin_referencia && !ref.hay_factura) {
    error = "la devolución " + pref + numero +
            " va sin referencia a la factura electrónica y su factura no existe: no se puede calcular el periodo "
            "facturado.";
    return {};
  }
  // A note that refers to its invoice also writes DRF and therefore needs the authorisation. A
  // note without reference does not write it and is let through.
  if (!f.devolucion && con_referencia && !ref.hay_autorizacion) {
    error = "no hay autorización de numeración de tipo " + QString::number(c.tipo) + " para " + pref + numero + ".";
    return {};
  }
  // The return is more lenient: it goes without DRF and the caller gets a warning to show.
  if (f.devolucion && !ref.hay_autorizacion && aviso)
    *aviso = "No se encontró la autorización de numeración para el documento Devolución " + pref + numero;

  DocumentoXml d("NOTA");
  pugi::xml_node raiz = d.raiz();

  // ENC
  {
    auto enc = abrir_enc(raiz, f.debito ? "ND" : "NC", nit, pref + sin_ceros(numero), v.fecha("FECHA"));
    if (f.devolucion) {
      const QVariant h = v.valor("HORA");
      elemento(enc, "ENC_8", (h.isNull() ? QString() : h.toTime().toString("HH:mm:ss")) + "-05:00");
    } else if (!ref.hora.isEmpty()) {
      elemento(enc, "ENC_8", ref.hora + "-05:00");
    }
    elemento(enc, "ENC_9", f.debito ? "92" : "91");
    elemento(enc, "ENC_10", cur);
    if (f.devolucion && ref.sin_referencia) {
      // The period is the whole month of the invoice. For one dated 2024-02-15 the first day is
      // 2024-02-01; a month more and a day less gives 2024-02-29, whatever the length of the
      // month.
      const QDate fecha = ref.factura_fecha.toDate();
      const QDate primero(fecha.year(), fecha.month(), 1);
      elemento(enc, "ENC_11", primero.toString("yyyy-MM-dd"));
      elemento(enc, "ENC_12", primero.addMonths(1).addDays(-1).toString("yyyy-MM-dd"));
    }
    // The customer notes are written below as a single ITE, so their count is a constant that has
    // to match it.
    elemento(enc, "ENC_15", f.devolucion ? v.texto("NUMITEMS") : QString("1"));
    elemento(enc, "ENC_20", modo_debug_fe ? "02" : "01");
    // The debit note chooses by the invoice number alone. A return needs the full reference for
    // "20"; a credit note has it as soon as it names an invoice, even when marked as going without
    // reference.
    if (f.debito)
      elemento(enc, "ENC_21", factura_facturatech.isEmpty() ? "32" : "30");
    else
      elemento(enc, "ENC_21", con_referencia || (!f.devolucion && !factura_facturatech.isEmpty()) ? "20" : "22");
  }
  // The fourth argument is the invoice's choice of regime, false for all notes; the last separates
  // the customer notes from the return, which keeps the full company data.
  emisor(raiz, db, pref, false, !f.devolucion);

  // ADQ
  {
    Adquirente_facturatech a = leer_adquirente(db, nit);
    a.nombre = codificado(a.nombre);
    if (f.devolucion) a.dv = v.texto("DV");
    // Only the return fills DFA_8, with the address on record; for the customer notes it stays
    // empty.
    a.direccion = v.texto(f.devolucion ? "DIRECCION" : "DIR");
    if (f.devolucion) a.dfa_direccion = a.dir;
    a.contacto = v.texto("CONTACTO");
    a.cda = f.devolucion || !a.contacto.isEmpty();
    a.telefono = v.texto(f.devolucion ? "TELEFONO" : "TEL");
    adquirente_facturatech(raiz, a);
  }

  const Decimal dto = v.dec("DTOMONTO");
  descuento_facturatech(raiz, v, f.devolucion ? v.dec("SUBTOTAL") : v.dec("MONTO"), cur);

  const Decimal iva = v.dec("IVAMONTO");
  if (f.devolucion) {
    const Decimal subtotal = v.dec("SUBTOTAL"), consumo = v.dec("TOTCONSUMO"), bolsa = v.dec("TOTIMPBOLSA"),
                  totalfac = v.dec("TOTALFAC");
    totales(raiz, fijo(subtotal - dto - consumo - bolsa), fijo(totalfac), fijo(totalfac + dto), cur);
    // VAT by rate: every code of a rate adds its base and tax (16 % included), codes past the print rows' too.
    iva_por_tasa(raiz, v, cur, [&](int porcentaje) {
      // Asked once per rate. No row gives a pair of zeros, which iva_por_tasa takes as a rate
      // without base and skips.
      const auto g = kv::filas(db, "SELECT BASE, IVA FROM FE_DEVOLUCION_TARIFA(?, ?)", {id, porcentaje});
      return g.empty() ? std::pair<Decimal, Decimal>{} : std::pair{kv::decimal_de(g[0][0]), kv::decimal_de(g[0][1])};
    });
    // The quantities come from the database by document and bag article, because the print rows
    // give only the money of these two taxes.
    const auto q = kv::filas(
        db, "SELECT Q_CONSUMO, Q_BOLSA FROM FE_DEVOLUCION_CANTIDADES(?, ?)",
        {id, conf_facturatech("FACTURACION", "POS", "CODIGO ARTICULO PARA LAS BOLSAS DE EMPAQUE A FACTURAR")});
    const Decimal q_consumo = q.empty() ? Decimal() : kv::decimal_de(q[0][0]);
    const Decimal q_bolsa = q.empty() ? Decimal() : kv::decimal_de(q[0][1]);
    if (!consumo.esCero())
      imp_por_unidad(tim(raiz, false, fijo(consumo), "COP"), "02", q_consumo, fijo(consumo), consumo);
    if (!bolsa.esCero()) imp_por_unidad(tim(raiz, false, fijo(bolsa), "COP"), "22", q_bolsa, fijo(bolsa), bolsa);

    // TDC: a rate other than 0 and 1; the amounts divided by it.
    const Decimal tasa = ref.tasa;
    // The same block as on the invoice, with a zero advance, since nothing is read here for one.
    if (!tasa.esCero() && tasa != Decimal(1)) bloque_tdc(raiz, v, ref.moneda_iso, tasa, Decimal());
  } else {
    const Decimal monto_ = v.dec("MONTO"), total = v.dec("TOTAL");
    // These amounts lose their leading zero: a net of 0.50 is written ".50" here and "0.50" on a
    // return.
    totales(raiz, sin_entero(monto_ - dto), sin_entero(total), sin_entero(total + dto), cur);
    {
      auto t = tim(raiz, false, sin_entero(iva), cur);
      // Without VAT the whole amount is declared at rate zero. With VAT but no amount the group
      // stays without an IMP, as there is no base to declare.
      if (iva.esCero())
        imp(t, cur, "01", sin_entero(monto_), "0.00", "0.00");
      else if (plano(monto_) != "0")
        imp(t, cur, "01", sin_entero(monto_), sin_entero(iva), plano(v.dec("IVAPORC")));
    }
    // Pairs the code of each withholding with the columns of its amount and rate. The columns are
    // named RTFTE, RTIVA and RTICA here, not RTEFTE, RTEIVA and RTEICA as in the invoice's rows.
    struct Retencion {
      const char* codigo;
      const char* monto;
      Decimal base;
      const char* tasa;
      int decimales;
    };
    for (const Retencion& r :
         {Retencion{.codigo = "06", .monto = "RTFTEMONTO", .base = monto_, .tasa = "RTFTEPORC", .decimales = 4},
          Retencion{.codigo = "05", .monto = "RTIVAMONTO", .base = iva, .tasa = "RTIVAPORC", .decimales = 2},
          Retencion{.codigo = "07", .monto = "RTICAMONTO", .base = monto_, .tasa = "RTICAPORC", .decimales = 4}}) {
      const Decimal valor = v.dec(r.monto);
      // A withholding that does not apply writes no group at all.
      if (valor.esCero()) continue;
      auto t = tim(raiz, true, sin_entero(valor), cur);
      imp(t, cur, r.codigo, sin_entero(r.base), sin_entero(valor), sin_entero(v.dec(r.tasa), r.decimales));
    }
  }

  // REF, DRF, MEP (the customer credit note: REF, MEP, DRF, all three only with the reference).
  if (con_referencia) {
    auto r = bloque(raiz, "REF");
    elemento(r, "REF_1", "IV");
    if (f.devolucion) {
      // The length of the known prefix says where the number begins: with prefix "FE",
      // "FE00000123" gives "FE" and "123", written as "FE123".
      elemento(r, "REF_2", ref.factura_prefijo + sin_ceros(factura_facturatech.mid(ref.factura_prefijo.size())));
    } else {
      // No prefix is known apart here, so the number is taken to fill the last 8 characters and
      // what precedes it, trimmed, is the prefix. "FE  00000123" gives "FE123".
      elemento(
          r, "REF_2",
          factura_facturatech.left(factura_facturatech.size() - 8).trimmed() + sin_ceros(factura_facturatech.right(8)));
    }
    elemento(r, "REF_3", guion(ref.factura_fecha));
    elemento(r, "REF_4", ref.factura_cufe);
    elemento(r, "REF_5", "CUFE-SHA384");
  }
  // This block and the next are lambdas because the kinds write them in different orders and on
  // different conditions; the calls below settle both.
  auto autorizacion = [&] {
    drf(raiz, ref.auto_numero, ref.auto_fecha, ref.auto_vence, pref, ref.auto_inicial, ref.auto_final);
  };
  // A return is written as cash, due on its own date. A note with an invoice takes that invoice's
  // means and its cash or credit form, the form left empty if the invoice was not found. A note
  // without one is written as cash.
  auto pago = [&] {
    if (f.devolucion)
      mep(raiz, "1", "1", v.fecha("FECHA"));
    else if (!factura_facturatech.isEmpty())
      mep(raiz, ref.medio_pago.isEmpty() ? QString("1") : ref.medio_pago,
          !ref.hay_factura     ? QString()
          : ref.contado == "S" ? QString("1")
                               : QString("2"),
          v.fecha(f.debito ? "VENCE" : "FECHA"));
    else
      mep(raiz, "1", "1", v.fecha(f.debito ? "VENCE" : "FECHA"));
  };
  // The debit note writes its payment even without a reference, and its authorisation only with
  // one. The return writes DRF only if the authorisation exists, which is the case its earlier
  // warning covers.
  if (f.devolucion) {
    if (ref.hay_autorizacion) autorizacion();
    pago();
  } else if (f.debito) {
    if (con_referencia) autorizacion();
    pago();
  } else if (con_referencia) {
    pago();
    autorizacion();
  }

  // ITE
  if (f.devolucion) {
    QHash<int, QStringList> mandantes;
    // The procedure gives the same four values that the invoice reads with its join, so that
    // linea_facturatech serves both kinds.
    for (const auto& x :
         kv::filas(db, "SELECT ITEM, MANDANTE, TIID_COD, TERC_DV FROM FE_DEVOLUCION_MANDANTES(?)", {id}))
      mandantes.insert(x[0].toInt(), {txt_facturatech(x[1]), txt_facturatech(x[2]), txt_facturatech(x[3])});
    int n = 0;
    for (int i = 0; i < v.filas(); ++i) {
      const QString crudo = v.crudo("ARTICULO", i);
      // The same rule that the invoice uses to tell text rows. If one changes the other must
      // follow, or the two documents would count different rows as lines.
      if (crudo.startsWith("    ") || crudo.startsWith(".t")) continue;
      linea_facturatech(raiz, v, i, ++n, cur, false, mandantes);
    }
  } else {
    const Decimal monto_ = v.dec("MONTO"), total = v.dec("TOTAL");
    // A customer note has no articles: its amount becomes one line of quantity 1 with the concept
    // as its description. ITE_1 must agree with the "1" written in ENC_15.
    auto ite = bloque(raiz, "ITE");
    elemento(ite, "ITE_1", "1");
    elemento(ite, "ITE_3", "1.00");
    elemento(ite, "ITE_4", "94");
    elemento(ite, "ITE_5", sin_entero(monto_));
    elemento(ite, "ITE_6", cur);
    elemento(ite, "ITE_7", sin_entero(monto_));
    elemento(ite, "ITE_8", cur);
    elemento(ite, "ITE_11", v.texto("CONCEPTO"));
    elemento(ite, "ITE_18", "01");
    elemento(ite, "ITE_19", sin_entero(total));
    elemento(ite, "ITE_20", cur);
    elemento(ite, "ITE_21", sin_entero(total));
    elemento(ite, "ITE_22", cur);
    elemento(ite, "ITE_27", "1.00");
    elemento(ite, "ITE_28", "94");
    auto iae = bloque(ite, "IAE");
    elemento(iae, "IAE_1", "01");
    elemento(iae, "IAE_2", "999");
    // Written even without VAT, so the line always has its base; the amount is then ".00".
    tii_porcentual(ite, cur, "01", sin_entero(iva), sin_entero(monto_), sin_entero(v.dec("IVAPORC")));
  }

  if (f.devolucion) orden_compra(raiz, ref.factura_orden, v);
  observaciones(raiz, v);
  return d.texto();
}

// --- The purchase documents: the support document (purchase invoice 21, supplier debit note 51) and its
// adjustment notes (purchase return 24, supplier credit note 52), DOCUMENTO_SOPORTE, from the kind's print rows.

// What each purchase kind writes where they differ.
struct SoporteFacturatech {
  // "DS" marks a support document and "NC" its adjustment note; ENC_9 goes along with it, "05" or
  // "95".
  const char* tipo_enc;   // ENC_1
  const char* operacion;  // ENC_9
  const char* prefijo;    // the print rows' prefix column
  bool sin_entero;        // amounts "#.00" (the notes); else "#0.00"
  bool nota_proveedor;    // the supplier notes: their bases, Subtotal, TOTAL, DIR, ITEMS
  bool retenciones;       // the withholding TIM groups
  const char* vence_enc;  // ENC_16
  const char* vence_mep;  // MEP_3
};

// Shares its name with the builder below and is told apart by its argument. The sales kinds get an
// empty table whose text pointers are null, so this may be asked only for purchase kinds, as
// documento_facturatech does.
const SoporteFacturatech& soporte_facturatech(Clase k) {
  static const SoporteFacturatech vacio{};
  static const SoporteFacturatech factura{.tipo_enc = "DS",
                                          .operacion = "05",
                                          .prefijo = "PREF",
                                          .sin_entero = false,
                                          .nota_proveedor = false,
                                          .retenciones = true,
                                          .vence_enc = "VENCE",
                                          .vence_mep = "VENCE"};
  static const SoporteFacturatech devolucion{.tipo_enc = "NC",
                                             .operacion = "95",
                                             .prefijo = "PREF",
                                             .sin_entero = false,
                                             .nota_proveedor = false,
                                             .retenciones = false,
                                             .vence_enc = "FECHA",
                                             .vence_mep = "FECHA"};
  static const SoporteFacturatech debito{.tipo_enc = "DS",
                                         .operacion = "05",
                                         .prefijo = "PREFIJO",
                                         .sin_entero = true,
                                         .nota_proveedor = true,
                                         .retenciones = true,
                                         .vence_enc = "VENCE",
                                         .vence_mep = "VENCE"};
  static const SoporteFacturatech credito{.tipo_enc = "NC",
                                          .operacion = "95",
                                          .prefijo = "PREFIJO",
                                          .sin_entero = true,
                                          .nota_proveedor = true,
                                          .retenciones = false,
                                          .vence_enc = "FECHA",
                                          .vence_mep = "FECHA"};
  return por_clase(k, vacio, vacio, vacio, vacio, factura, devolucion, debito, credito);
}

// Builds the four purchase documents. All the checks that can fail come before the first block is
// written; each puts its reason in `error` and returns an empty document, so a half-made one never
// leaves this function.
QByteArray soporte_facturatech(Envio& e, const VistaFactura& v, QString& error) {
  const ClaseFe& c = *e.clase;
  const SoporteFacturatech& f = soporte_facturatech(c.clase);
  const bool devolucion = c.clase == Clase::DevolucionCompra, credito = c.clase == Clase::CreditoProveedor;
  if (v.filas() == 0) {
    error = "no se encontró " + QString::fromUtf8(c.documento) + ".";
    return {};
  }
  LecturaFe lectura(e);
  kv::Transaction& db = lectura;
  auto uno = [&](const QString& sql, const QVariantList& p) { return txt_facturatech(kv::valor_unico(db, sql, p)); };
  // The amount format of the kind in one place: 0.5 is ".50" on the supplier notes and "0.50" on
  // the purchase invoice and the return. tasa4 does the same with four decimals.
  auto monto = [&](Decimal d) { return f.sin_entero ? sin_entero(d) : fijo(d); };
  auto tasa4 = [&](Decimal d) { return f.sin_entero ? sin_entero(d, 4) : fijo(d, 4); };
  // Division with a zero divisor answered by zero, so that a line without quantity or a document
  // without subtotal does not stop the document. Otherwise it rounds half up.
  auto cuota = [](Decimal a, Decimal b) {
    return b.esCero() ? Decimal() : Decimal::cociente(a, b, Redondeo::MitadArriba);
  };
  const QString pref = v.texto(f.prefijo), numero = v.texto("NUMERO"), nit = v.texto("NIT");
  bool entero = false;
  // The number has to be an integer because it is compared with the ranges below, and it is
  // written from `n`, which drops the zeros: "000123" gives 123.
  const qlonglong n = numero.toLongLong(&entero);
  if (!entero) {
    error = "el número " + numero + " no es un número entero.";
    return {};
  }
  // The rate of VAT code 3, as the rate table has it.
  const QVariant r3 = kv::valor_unico(db, "SELECT TAIV_PORC FROM TARIFA_IVA WHERE TAIV_COD = 3");
  // A missing rate and a rate of zero look the same from here on, so the checks that care go back
  // to r3.isNull().
  const Decimal tasa3 = r3.isNull() ? Decimal() : kv::decimal_de(r3);
  // Without this stop the base would be declared at 0.00 while its VAT is added. A note that does
  // not use BASE3 does not need the rate.
  if (f.nota_proveedor && r3.isNull() && !v.dec("BASE3").esCero()) {
    error = "la tarifa de IVA 3 de la base BASE3 no está en TARIFA_IVA.";
    return {};
  }

  // The numbering resolution of the document's own type, its range compared as numbers.
  QVariantList res;
  // Newest first, and the first range holding the number wins. With a new range of 1001 to 2000
  // and an old one of 1 to 1000, number 950 passes over the first and takes the second.
  for (const auto& r : kv::filas(db,
                                 "SELECT AUTO_NUMERO, AUTO_FECHA, AUTO_VENCE, AUTO_INICIAL, AUTO_FINAL "
                                 "FROM AUTORIZACIONES WHERE TIDO_COD = ? AND PREF_PRE = ? ORDER BY AUTO_FECHA DESC",
                                 {c.tipo, pref})) {
    bool ok_inicial = false, ok_final = false;
    const qlonglong inicial = txt_facturatech(r[3]).toLongLong(&ok_inicial),
                    final_ = txt_facturatech(r[4]).toLongLong(&ok_final);
    // An unreadable range met before the match stops the document instead of being skipped. One
    // that lies after the match is never looked at.
    if (!ok_inicial || !ok_final) {
      error = "el rango " + txt_facturatech(r[3]) + " - " + txt_facturatech(r[4]) +
              " de la autorización de numeración " + txt_facturatech(r[0]) + " de " + pref + " no es un número entero.";
      return {};
    }
    if (inicial <= n && n <= final_) {
      // The whole row is kept: DRF writes its number, dates and range at the end.
      res = r;
      break;
    }
  }
  if (res.empty()) {
    error = "no hay autorización de numeración de tipo " + QString::number(c.tipo) + " para " + pref + numero + ".";
    return {};
  }
  // The referenced support document (the adjustment notes).
  QString referencia;
  // Only the two adjustment notes refer to another document. `referencia` receives the number
  // without zeros and is used by referencia_ds much further down, so it is checked now, while
  // stopping is still clean.
  if (devolucion || credito) {
    const QString doc = v.texto(devolucion ? "FACTURA" : "DOCSOPORTE");
    if (!documento_sin_ceros(doc, referencia)) {
      error = "el documento soporte " + doc + " no termina en un número de 6 cifras.";
      return {};
    }
  }
  // Currency and exchange rate of the supplier notes.
  QString cur = "COP";
  Decimal trm;
  // An unknown currency leaves pesos. For the purchase invoice and the return `trm` keeps its
  // initial zero, which is also what keeps TDC out of them.
  if (f.nota_proveedor) {
    const QString iso = uno("SELECT TIMO_CODISO FROM TIPOS_MONEDA WHERE TIMO_COD = ?", {v.texto("MONEDA")});
    if (!iso.isEmpty()) cur = iso;
    trm = v.dec("TRM");
  }
  // The totals of the purchase invoice and the return are read from the last print row, those of
  // the supplier notes from the first. The empty view was turned away above, so the index is not
  // negative.
  const int ultima = v.filas() - 1;
  auto d = [&](const char* col) { return v.dec(col, f.nota_proveedor ? 0 : ultima); };
  // The notes' Subtotal: the debit note's amount before its discounts and charge, the credit note's with its
  // discount added back.
  const Decimal subtotal = !f.nota_proveedor ? d("SUBTOTAL")
                           : credito         ? d("MONTO") + d("DTOMONTO") - d("ADICIONAL")
                                     : d("MONTO") - d("ADICIONAL") + d("DTO1M") + d("DTO2M") + d("DTO3M") + d("DTO4M");
  const Decimal total = d(f.nota_proveedor ? "TOTAL" : "TOTALFAC"), dto = d("DTOMONTO"), iva = d("IVAMONTO");

  DocumentoXml x("DOCUMENTO_SOPORTE");
  pugi::xml_node raiz = x.raiz();
  static const ValoresPrincipal vacio_cia;
  const ValoresPrincipal& cia = fdm ? fdm->principal() : vacio_cia;

  // ENC
  {
    // Not opened with abrir_enc: here ENC_3 is not written, the supplier being given in PRO.
    auto enc = bloque(raiz, "ENC");
    elemento(enc, "ENC_1", f.tipo_enc);
    elemento(enc, "ENC_2", cia.nit_compania);
    elemento(enc, "ENC_4", "UBL 2.1");
    elemento(enc, "ENC_5", "DIAN 2.1");
    elemento(enc, "ENC_6", pref + QString::number(n));
    elemento(enc, "ENC_7", v.fecha("FECHA"));
    // The print rows are not asked for the time; it is that of the latest 'I' entry in AUDITORIA
    // for this document. Ordering by date and then by hour matters, as the hour alone would mix
    // days.
    const QVariant hora =
        kv::valor_unico(db,
                        "SELECT FIRST 1 AUDI_HORA FROM AUDITORIA WHERE TIDO_COD = ? AND AUDI_IDDOC = ? "
                        "AND AUDI_OPER = 'I' ORDER BY AUDI_FECHA DESC, AUDI_HORA DESC",
                        {c.tipo, e.id});
    elemento(enc, "ENC_8", (hora.isNull() ? QString() : hora.toTime().toString("HH:mm:ss")) + "-05:00");
    elemento(enc, "ENC_9", f.operacion);
    elemento(enc, "ENC_10", cur);
    elemento(enc, "ENC_15", v.texto(f.nota_proveedor ? "ITEMS" : "NUMITEMS"));
    elemento(enc, "ENC_16", v.fecha(f.vence_enc));
    elemento(enc, "ENC_20", e.modo_debug_fe ? "2" : "1");
    // The purchase invoice looks the supplier up and the other kinds carry the flag in their rows.
    // Anything but "S", a supplier not found included, gives "11".
    const QString residente = c.clase == Clase::FacturaCompra
                                  ? uno("SELECT PROV_RESIDENTE FROM PROVEEDORES WHERE TERC_NIT = ?", {nit})
                                  : v.texto("RESIDENTE");
    elemento(enc, "ENC_21", residente == "S" ? "10" : "11");
  }

  // PRO: the supplier.
  {
    // As with leer_adquirente, a supplier without a matching identification type returns no row.
    // Here nothing stands in for it: PRO_1 is then empty, not "2".
    const auto t =
        kv::filas(db,
                  "SELECT IIF(TI.TIID_NATUR = 'J', 1, 2), TI.TIID_CODIGO, T.TERC_NOM, T.TERC_ZONAPOSTAL, "
                  "T.TERC_RESPRUT FROM TIPO_ID TI, TERCEROS T WHERE T.TERC_NIT = ? AND T.TERC_TIPOID = TI.TIID_COD",
                  {nit});
    auto tc = [&](int i) { return t.empty() ? QString() : txt_facturatech(t[0][i]); };
    const auto l = kv::filas(db, "SELECT CIU, DPTO, CODCIU, PAISCOD, PAISNOM FROM CIUDAD_TERCERO(?)", {nit});
    auto lc = [&](int i) { return l.empty() ? QString() : txt_facturatech(l[0][i]); };
    auto pro = bloque(raiz, "PRO");
    elemento(pro, "PRO_1", tc(0));
    elemento(pro, "PRO_2", nit);
    elemento(pro, "PRO_3", tc(1));
    elemento(pro, "PRO_6", codificado(tc(2)));
    elemento(pro, "PRO_10", v.texto(f.nota_proveedor ? "DIR" : "DIRECCION"));
    elemento(pro, "PRO_11", lc(2).left(2));
    elemento(pro, "PRO_13", lc(0));
    elemento(pro, "PRO_14", tc(3));
    elemento(pro, "PRO_15", lc(3));
    elemento(pro, "PRO_19", lc(1));
    elemento(pro, "PRO_21", lc(4));
    elemento(pro, "PRO_22", v.texto("DV"));
    elemento(pro, "PRO_23", lc(2));
    elemento(bloque(pro, "TAC"), "TAC_1", tc(4));
    auto gte = bloque(pro, "GTE");
    elemento(gte, "GTE_1", "01");
    elemento(gte, "GTE_2", "IVA");
  }

  // ADQ: the company.
  {
    // The company is the acquirer in a purchase, so its data goes in ADQ and the other party's in
    // PRO, the reverse of the sales documents. The regime is the setting for all four kinds, "01"
    // written as IVA and the rest as INC.
    const QString regimen = conf_facturatech("GENERAL", "GENERAL", "TIPO DE REGIMEN IVA/INC DE LA COMPANIA");
    auto adq = bloque(raiz, "ADQ");
    elemento(adq, "ADQ_1", "1");
    elemento(adq, "ADQ_2", cia.nit_compania);
    elemento(adq, "ADQ_3", "31");
    elemento(adq, "ADQ_6", cia.nombre_compania);
    elemento(adq, "ADQ_22", conf_facturatech("GENERAL", "GENERAL", "DV NIT DE LA COMPANIA"));
    elemento(bloque(adq, "TCR"), "TCR_1",
             conf_facturatech("GENERAL", "GENERAL", "RESPONSABILIDADES RUT DE LA COMPANIA"));
    auto gta = bloque(adq, "GTA");
    elemento(gta, "GTA_1", regimen);
    elemento(gta, "GTA_2", regimen == "01" ? "IVA" : "INC");
  }

  // TOT
  {
    // With a subtotal of 100, a discount of 10, a total of 107.10 and no EXTRA the values are 90,
    // 90, 107.10, 117.10, 10 and 0, in TOT_1, 3, 5, 7, 9 and 11.
    auto tot = bloque(raiz, "TOT");
    // TOT_1, TOT_3 ... TOT_11, each followed by its currency.
    const Decimal valores[] = {subtotal - dto, subtotal - dto, total, total + dto, dto, d("EXTRA")};
    int i = 1;
    // `i` goes up by two because each value takes an odd tag and its currency the even one after
    // it. The c_str() of the temporary text is valid until the call returns, which is as long as
    // it is needed.
    for (const Decimal valor : valores) {
      elemento(tot, ("TOT_" + std::to_string(i)).c_str(), monto(valor));
      elemento(tot, ("TOT_" + std::to_string(i + 1)).c_str(), cur);
      i += 2;
    }
  }

  // TIM: VAT. The purchase invoice and return by rate (every code of a rate summed, the lines' bases as the
  // database totals them), only with VAT; the notes always, from their bases.
  // The supplier notes' bases by rate: the column of the base, of its VAT (nullptr: none), the rate.
  struct BaseNota {
    const char* base;
    const char* iva;
    QString tasa;
  };
  // Used twice, for the IMP entries here and for the ITE lines below, so that the taxes of the
  // document and its lines list the same bases in the same order. A nullptr VAT column writes
  // "0.00".
  const BaseNota bases_nota[] = {{.base = "BASE0", .iva = nullptr, .tasa = "0.00"},
                                 {.base = "BASE1", .iva = "IVA1", .tasa = "19.00"},
                                 {.base = "BASE2", .iva = "IVA2", .tasa = "5.00"},
                                 {.base = "BASE3", .iva = "IVA3", .tasa = fijo(tasa3)}};
  // The supplier notes write the group even without VAT, with an entry for each base that is not
  // zero.
  if (f.nota_proveedor) {
    auto t = tim(raiz, false, monto(iva), cur);
    for (const auto& [base, impuesto, tasa] : bases_nota) {
      if (d(base).esCero()) continue;
      imp(t, cur, "01", monto(d(base)), impuesto ? monto(d(impuesto)) : QString("0.00"), tasa);
    }
  } else if (!iva.esCero()) {
    auto t = tim(raiz, false, monto(iva), cur);
    // The exempt base goes first, as in iva_por_tasa, and only reaches the document when some
    // other line has VAT, since the whole group hangs on that.
    const Decimal exento = d("SUMAEX");
    if (!exento.esCero()) imp(t, cur, "01", monto(exento), "0.00", "0.00");
    // The row holds six groups of three columns laid flat: for group i the rate is at 3i, the base
    // at 3i+1 and the VAT at 3i+2. Group 1 is read from positions 3, 4 and 5.
    const auto g = kv::filas(db,
                             "SELECT PORIVA1, BASEIVA1, IVA1, PORIVA2, BASEIVA2, IVA2, PORIVA3, BASEIVA3, IVA3, "
                             "PORIVA4, BASEIVA4, IVA4, PORIVA5, BASEIVA5, IVA5, PORIVA6, BASEIVA6, IVA6 "
                             "FROM BASES_DOCUMENTO(?, ?)",
                             {c.tipo, e.id});
    std::vector<Decimal> tasas{Decimal(19), Decimal(5)};
    // The rate of code 3 is added only if it is a different one; otherwise the same groups would
    // be summed twice and the rate written in two entries.
    if (!r3.isNull() && tasa3 != Decimal(19) && tasa3 != Decimal(5)) tasas.push_back(tasa3);
    for (const Decimal tasa : tasas) {
      Decimal base, impuesto;
      // All six groups are walked for every rate, since two may share it: (19, 100, 19) and (19,
      // 50, 9.50) give a base of 150 and a VAT of 28.50. Groups with a null rate are unused.
      for (int i = 0; !g.empty() && i < 6; ++i)
        if (!g[0][3 * i].isNull() && kv::decimal_de(g[0][3 * i]) == tasa) {
          base += kv::decimal_de(g[0][3 * i + 1]);
          impuesto += kv::decimal_de(g[0][3 * i + 2]);
        }
      if (!base.esCero()) imp(t, cur, "01", monto(base), monto(impuesto), fijo(tasa));
    }
  }
  if (f.retenciones) {
    // The supplier debit note brings its own base for the withholding, while the purchase invoice
    // uses its subtotal. The municipal withholding takes the same one.
    const Decimal base_fuente = f.nota_proveedor ? d("BASERTFTE") : subtotal;
    struct Retencion {
      const char* codigo;
      const char* monto;
      Decimal base;
      const char* tasa;
      bool tasa4;
      bool decima;  // the municipal rate per thousand, written per cent
    };
    // The columns have different names in the rows of the notes and in those of the invoice; what
    // changes besides the names is the base.
    const Retencion retenciones[] = {{.codigo = "06",
                                      .monto = f.nota_proveedor ? "RTFTEMONTO" : "RTEFTEMONTO",
                                      .base = base_fuente,
                                      .tasa = f.nota_proveedor ? "RTFTEPORC" : "RTEFTEPORC",
                                      .tasa4 = true,
                                      .decima = false},
                                     {.codigo = "05",
                                      .monto = f.nota_proveedor ? "RTIVAMONTO" : "RTEIVAMONTO",
                                      .base = iva,
                                      .tasa = f.nota_proveedor ? "RTIVAPORC" : "RTEIVAPORC",
                                      .tasa4 = false,
                                      .decima = false},
                                     {.codigo = "07",
                                      .monto = f.nota_proveedor ? "RTICAMONTO" : "RTEICAMONTO",
                                      .base = base_fuente,
                                      .tasa = f.nota_proveedor ? "RTICAPORC" : "RTEICAPORC",
                                      .tasa4 = true,
                                      .decima = true}};
    for (const Retencion& r : retenciones) {
      const Decimal valor = d(r.monto);
      if (valor.esCero()) continue;
      // A municipal rate of 9.66 per thousand becomes 0.966 and is written "0.9660", or ".9660" on
      // a supplier note.
      const Decimal tasa = r.decima ? cuota(d(r.tasa), Decimal(10)) : d(r.tasa);
      // Each withholding opens a TIM group of its own, its total equal to its only entry.
      imp(tim(raiz, true, monto(valor), cur), cur, r.codigo, monto(r.base), monto(valor),
          r.tasa4 ? tasa4(tasa) : monto(tasa));
    }
  }

  // DSC: the discount and the charge.
  dsc(raiz, "false", plano(d("DTOPORC")), dto, "Descuento general", subtotal, cur);
  // The print rows give the charge as money, so its percentage is worked out: 5 on a subtotal of
  // 200 is 5 x 100 / 200, written "2.50". A zero subtotal gives 0 through cuota.
  dsc(raiz, "true", monto(cuota(d("ADICIONAL") * Decimal(100), subtotal)), d("ADICIONAL"), "Valor adicional", subtotal,
      cur);
  // A rate of 0 or 1 means there is nothing to convert.
  if (f.nota_proveedor && !trm.esCero() && trm != Decimal(1)) {
    auto tdc = bloque(raiz, "TDC");
    elemento(tdc, "TDC_1", cur);
    elemento(tdc, "TDC_2", "COP");
    elemento(tdc, "TDC_3", plano(trm));
    elemento(tdc, "TDC_4", v.fecha("FECHA"));
    elemento(tdc, "TDC_5", "1.00");
    elemento(tdc, "TDC_6", "1.00");
  }

  // DRF
  drf(raiz, txt_facturatech(res[0]), res[1], res[2], pref, txt_facturatech(res[3]), txt_facturatech(res[4]));
  // These two blocks are lambdas because the adjustment notes write them in opposite orders, as
  // the calls below show.
  auto notas = [&] {
    const QString obs = v.crudo("OBS").trimmed();
    if (!obs.isEmpty()) elemento(bloque(raiz, "NOT"), "NOT_1", obs);
  };
  auto referencia_ds = [&] {
    auto r = bloque(raiz, "REF");
    elemento(r, "REF_1", "IV");
    elemento(r, "REF_2", referencia);
    elemento(r, "REF_3", v.fecha(devolucion ? "FECHAFAC" : "FECHADS"));
    // The code of the document referred to comes in the return's print rows; for the credit note
    // it was already read into the Envio.
    elemento(r, "REF_4", devolucion ? v.texto("CUDSFAC") : e.documento.ref_codigo);
    elemento(r, "REF_5", "CUDS-SHA384");
  };
  // The return has one fixed reason, while the supplier credit note carries its own number and
  // concept.
  if (devolucion || credito) {
    auto cdn = bloque(raiz, "CDN");
    elemento(cdn, "CDN_1", "1");
    elemento(cdn, "CDN_2", devolucion ? QString("1") : v.texto("IDTIPONE"));
    elemento(bloque(cdn, "DCN"), "DCN_1",
             devolucion ? QString::fromUtf8("Devolulción del bien o servicio") : v.texto("CONCEPTO"));
  }
  // The credit note writes its reference before the observations and the return after them. Keep
  // the two calls apart when editing.
  if (credito) referencia_ds();
  notas();
  if (devolucion) referencia_ds();
  // All purchase kinds go with the same means and form; only the column of the due date changes
  // with the kind.
  mep(raiz, "1", "2", v.fecha(f.vence_mep));

  // ITE
  const QString fecha_ibs = v.fecha("FECHA");  // once: every line repeats it
  // Written on the lines of the two support documents. The supplier credit note is excluded at the
  // call, and the lines of the return end before reaching it.
  auto ibs = [&](pugi::xml_node ite) {
    auto b = bloque(ite, "IBS");
    elemento(b, "IBS_1", fecha_ibs);
    elemento(b, "IBS_2", "1");
    elemento(b, "IBS_3", QString::fromUtf8("Por operación"));
  };
  int contador = 0;
  // A supplier note has no articles: each base that is not zero becomes a line of quantity 1 with
  // the note's concept. With BASE0 empty and BASE1 and BASE3 filled, the lines are numbered 1 and
  // 2.
  if (f.nota_proveedor) {
    for (const auto& [columna, impuesto, tasa] : bases_nota) {
      const Decimal base = d(columna);
      if (base.esCero()) continue;
      auto ite = bloque(raiz, "ITE");
      elemento(ite, "ITE_1", QString::number(++contador));
      elemento(ite, "ITE_3", "1");
      elemento(ite, "ITE_4", "94");
      elemento(ite, "ITE_5", monto(base));
      elemento(ite, "ITE_6", cur);
      elemento(ite, "ITE_7", monto(base));
      elemento(ite, "ITE_8", cur);
      elemento(ite, "ITE_11", v.texto("CONCEPTO"));
      elemento(ite, "ITE_18", "999");
      elemento(ite, "ITE_27", "1");
      elemento(ite, "ITE_28", "94");
      auto iae = bloque(ite, "IAE");
      elemento(iae, "IAE_1", "999");
      elemento(iae, "IAE_2", "999");
      if (!credito) ibs(ite);
      tii_porcentual(ite, cur, "01", impuesto ? monto(d(impuesto)) : QString("0.00"), monto(base), tasa);
      if (!credito && !d("RTFTEMONTO").esCero()) {
        auto t = bloque(ite, "TII");
        elemento(t, "TII_1", plano(d("RTFTEMONTO")));
        elemento(t, "TII_2", cur);
        elemento(t, "TII_3", "true");
        auto m = bloque(t, "IIM");
        elemento(m, "IIM_1", "06");
        elemento(m, "IIM_2", plano(d("RTFTEMONTO")));
        elemento(m, "IIM_3", cur);
        elemento(m, "IIM_4", monto(base));
        elemento(m, "IIM_5", cur);
        elemento(m, "IIM_6", plano(d("RTFTEPORC")));
      }
    }
  } else {
    // With "S" the printed prices include taxes. A price of 1270 on a line of 2 units with 160 of
    // consumption tax at 19 % gives (1270 - 80) / 1.19 = 1000.
    const bool iva_incluido =
        uno("SELECT PREF_IVAINC FROM PREFIJOS WHERE TIDO_COD = ? AND PREF_PRE = ?", {c.tipo, pref}) == "S";
    for (int i = 0; i < v.filas(); ++i) {
      // CONSUMO and IVAITMONTO are amounts of the line, whereas PRUNIT is per unit, which is why
      // the consumption tax is divided by the quantity before it is taken off the price.
      const Decimal cant = v.dec("CANT", i), prunit = v.dec("PRUNIT", i), consumo = v.dec("CONSUMO", i),
                    ivaporc = v.dec("IVAPORC", i), ivait = v.dec("IVAITMONTO", i);
      // The unit price without taxes: with prices that include them, less the unit's consumption tax and VAT.
      const Decimal sin_iva =
          iva_incluido ? cuota(prunit - cuota(consumo, cant), Decimal(1) + cuota(ivaporc, Decimal(100))) : prunit;
      const QString articulo = v.texto("ARTICULO", i);
      auto ite = bloque(raiz, "ITE");
      elemento(ite, "ITE_1", QString::number(++contador));
      elemento(ite, "ITE_3", devolucion ? monto(cant) : plano(cant));
      elemento(ite, "ITE_4", "94");
      // The return's rows are read by TOTAL and the purchase invoice's by SUBTOTIT. The base of
      // each line's VAT below uses the same column as this field, so the two have to change
      // together.
      elemento(ite, "ITE_5", monto(v.dec(devolucion ? "TOTAL" : "SUBTOTIT", i)));
      elemento(ite, "ITE_6", cur);
      // The return drops the leading zero in this field alone; its other amounts keep it.
      elemento(ite, "ITE_7", devolucion ? sin_entero(sin_iva) : monto(sin_iva));
      elemento(ite, "ITE_8", cur);
      elemento(ite, "ITE_11", v.texto("ARTIDES", i));
      elemento(ite, "ITE_18", articulo);
      elemento(ite, "ITE_27", plano(cant));
      elemento(ite, "ITE_28", "94");
      auto iae = bloque(ite, "IAE");
      elemento(iae, "IAE_1", articulo);
      elemento(iae, "IAE_2", "999");
      // The return puts both taxes in a single TII, with one IIM for each, so neither tii nor
      // tii_porcentual fits. VAT of 190 and consumption tax of 80 give 270.00 in TII_1 and two
      // entries below it.
      if (devolucion) {
        auto t = bloque(ite, "TII");
        elemento(t, "TII_1", monto(ivait + consumo));
        elemento(t, "TII_2", cur);
        elemento(t, "TII_3", "false");
        auto m = bloque(t, "IIM");
        elemento(m, "IIM_1", "01");
        elemento(m, "IIM_2", monto(ivait));
        elemento(m, "IIM_3", cur);
        elemento(m, "IIM_4", monto(v.dec("TOTAL", i)));
        elemento(m, "IIM_5", cur);
        elemento(m, "IIM_6", monto(ivaporc));
        // The second entry appears only with the tax, and is given per unit: 80 on 4 units gives
        // 20.00 in IIM_9.
        if (!consumo.esCero()) {
          auto m2 = bloque(t, "IIM");
          elemento(m2, "IIM_1", "02");
          elemento(m2, "IIM_2", monto(consumo));
          elemento(m2, "IIM_3", cur);
          elemento(m2, "IIM_4", plano(cant));
          elemento(m2, "IIM_5", "COP");
          elemento(m2, "IIM_7", plano(cant));
          elemento(m2, "IIM_8", "94");
          elemento(m2, "IIM_9", monto(cuota(consumo, cant)));
          elemento(m2, "IIM_10", cur);
        }
        // The return's line is complete. What follows, the period, the line discount and the
        // percentage VAT, belongs to the purchase invoice.
        continue;
      }
      ibs(ite);
      const Decimal dtoit = v.dec("DTOITMONTO", i);
      // DTOITMONTO is per unit, so both the discount and its base are multiplied by the quantity.
      // The base uses the price without taxes, not the printed one.
      if (!dtoit.esCero()) {
        auto ide = bloque(ite, "IDE");
        elemento(ide, "IDE_1", "false");
        elemento(ide, "IDE_2", monto(dtoit * cant));
        elemento(ide, "IDE_3", cur);
        elemento(ide, "IDE_6", monto(v.dec("DTOITPORC", i)));
        elemento(ide, "IDE_7", monto(sin_iva * cant));
      }
      tii_porcentual(ite, cur, "01", monto(ivait), monto(v.dec("SUBTOTIT", i)), monto(ivaporc));
    }
  }
  return x.texto();
}

// The request of one SOAP operation: the envelope with the account and `hijos`, in the operation's namespace
// (the row's address unless said), on the kind's head by the client.
kv::net::Respuesta llamar(Envio& e, ClienteFe cliente, const char* operacion,
                          const std::vector<std::pair<const char*, QString>>& hijos, const QString& espacio = {},
                          const QString& direccion = {}) {
  // The account always goes first in the body, followed by the operation's own members in the
  // order given.
  std::vector<std::pair<const char*, QString>> todos{{"username", e.proveedor.token_fe},
                                                     {"password", e.proveedor.clave_fe}};
  todos.insert(todos.end(), hijos.begin(), hijos.end());
  // Two different defaults meet here: an empty namespace and an empty address both fall back to
  // the row's address, each by itself. The sales kinds pass a namespace and leave the address
  // empty.
  const QByteArray cuerpo = sobre_soap(operacion, espacio.isEmpty() ? e.proveedor.url_fe : espacio, todos);
  // The mode follows from the client, not from the operation: whatever goes by the principal
  // client, status queries included, is a send, and the second client's calls are queries. The
  // last argument tells the exchange that the body carries the account.
  return intercambiar(e, cliente, cliente == ClienteFe::Principal ? ModoFe::Envio : ModoFe::Consulta,
                      direccion.isEmpty() ? e.proveedor.url_fe : direccion, cuerpo, CuerpoFe::ConCredenciales);
}

// Where a document's calls go: the operations' namespaces (the address's, and the support-document service's
// of the purchase kinds) and the addresses of the first and the second client.
struct DestinoFacturatech {
  // An empty address here means the row's. `espacio_soporte` is filled only for the purchase
  // kinds, the only ones that read it.
  QString espacio, espacio_soporte, direccion, direccion_descarga;
};

// The support-document service's base address, the namespace of its operations, when the installation names none.
constexpr const char* kEspacioSoporte = "https://ds.facturatech.co/";

// The address of one of FACTURATECH's services: the installation's host for it ("ds.proveedor.co", with or
// without its scheme), else the scheme and host of the configured address.
QString direccion_facturatech(const QString& url, const char* ajuste) {
  QString base = kv::ajuste_instalacion(QString::fromLatin1(ajuste)).trimmed();
  if (base.isEmpty()) return url;
  if (!base.contains("://")) base = "https://" + base;
  return base;
}

// The phrase of a support document signed before, followed by its transaction id.
constexpr const char* kFirmadoAntes = "El comprobante  ya ha sido firmado previamente. TrasactionID ";

// The one copy of the waiting limits in the process, created with its defaults on first use. It
// returns a reference so that fijar_espera_firma can write to it.
EsperaFirma& espera() {
  static EsperaFirma e;
  return e;
}

// A pause that keeps the window painting (the status bar says what it waits for).
void pausar(std::chrono::milliseconds t) {
  // A zero or negative pause returns at once, without opening an event loop.
  if (t.count() <= 0) return;
  QEventLoop bucle;
  QTimer::singleShot(t, &bucle, &QEventLoop::quit);
  // Paint and timer events go on while user input is held back until the wait ends, so a click
  // cannot start another action on top of the send in progress.
  bucle.exec(QEventLoop::ExcludeUserInputEvents);
}

// The code of a download answer, for every kind: from an accepted answer whose code is clear and that names this
// document, by the members the download was asked with (an answer that names another stores nothing, and says
// which); else nullopt, the reason said ("Error consultando CUFE:", "...CUDS:"). The support documents keep the
// code as it came, the sales kinds trimmed.
std::optional<QString> leer_descarga(Envio& e, const kv::net::Respuesta& r, const ClaseFacturatech& t,
                                     const char* miembro_prefijo, const char* miembro_numero) {
  const QString consulta = QString("Error consultando ") + (t.soporte ? "CUDS:" : "CUFE:");
  // The checks run from the general to the particular: the answer accepted, a code present, a code
  // well formed, the document named being this one. Each leaves its own message and stores
  // nothing.
  if (!aceptada(r)) {
    avisar(e, consulta + texto_fallo(e, r));
    return std::nullopt;
  }
  const QString codigo = valor_soap(r.cuerpo, "resourceData");
  // If the provider explains the missing code its own text is shown, decoded; without one the
  // common message for an absent code is used.
  if (codigo.trimmed().isEmpty()) {
    const QString error = valor_soap(r.cuerpo, "error");
    avisar(e, error.isEmpty() ? sin_codigo(e) : consulta + decodificado(error));
    return std::nullopt;
  }
  // An answer cut short, or one whose code is no code, is said as on every route.
  if (!codigo_valido(codigo.trimmed(), 120)) {
    avisar(e, sin_codigo(e));
    return std::nullopt;
  }
  // The number is compared without its leading zeros because that is how it was sent.
  const DocumentoNombrado nombrado{valor_soap(r.cuerpo, miembro_prefijo).trimmed(),
                                   valor_soap(r.cuerpo, miembro_numero).trimmed()};
  if (const QString m = otro_documento(e, e.prefijo, sin_ceros(e.numero), nombrado); !m.isEmpty()) {
    avisar(e, m);
    return std::nullopt;
  }
  // The check above looked at the trimmed code, so for a support document the value returned may
  // still have blanks around it.
  return t.soporte ? codigo : codigo.trimmed();
}

// The provider's three calls for a document already written: the upload, the status asked until it reads
// "SIGNED_XML" (a status still being signed is asked again after a pause, each wait said in the status bar, up to
// the bound of espera_firma), the code by prefix and folio. Returns the code of a clear answer that names this
// document; otherwise nullopt, the reason said.
std::optional<QString> secuencia_facturatech(Envio& e, const QByteArray& documento, const ClaseFacturatech& t,
                                             const DestinoFacturatech& d) {
  // These texts are fixed at the start and used in all the calls, so that upload, status and
  // download speak of the same document.
  const QString prefijo = e.prefijo, folio = sin_ceros(e.numero), documento_nombre = nombre_documento(e);
  const QString& espacio = d.espacio;
  const auto titulo = [&](const char* paso) {
    return t.titulo ? QString(paso) + t.titulo + e.prefijo + e.numero : QString();
  };
  const auto titulo_soporte = [&](const char* t) { return QString(t) + e.prefijo + e.numero; };
  // What is sent is the document in memory, not the file read back; the file is the copy that
  // remains if something fails.
  const QString base64 = QString::fromLatin1(documento.toBase64());
  // 1. The upload.
  e.log_rest = t.soporte ? titulo_soporte(t.titulos[0]) : titulo("Enviar");
  // The log title has to be set before each call, as here. The support kinds upload in the support
  // namespace but ask the status in the ordinary one.
  const kv::net::Respuesta subida = llamar(e, ClienteFe::Principal, t.subida, {{"xmlBase64", base64}},
                                           t.soporte ? d.espacio_soporte : espacio, d.direccion);
  if (!aceptada(subida)) {
    const QString m = texto_fallo(e, subida);
    // The only place where the kind decides between blocking the point of sale and just warning.
    t.bloquea ? rechazar(e, m) : avisar(e, m);
    return std::nullopt;
  }
  if (t.soporte) {
    // The code, downloaded by the document's prefix and number in the kind's operation, or by prefix and number
    // in the support-document namespace on the recovery path.
    const auto descargar = [&](const char* operacion, const char* miembro_prefijo, const char* miembro_numero,
                               const QString& ns, const char* titulo_linea) -> std::optional<QString> {
      // The title comes as a parameter because the recovery path and the normal one log the same
      // download under different texts.
      e.log_rest = titulo_soporte(titulo_linea);
      const kv::net::Respuesta r =
          llamar(e, ClienteFe::Secundario, operacion, {{miembro_prefijo, prefijo}, {miembro_numero, folio}}, ns,
                 d.direccion_descarga);
      return leer_descarga(e, r, t, miembro_prefijo, miembro_numero);
    };
    // The code is compared as text, so an empty one also counts as a refusal and is quoted in the
    // message when the provider gives none.
    const QString codigo_subida = valor_soap(subida.cuerpo, "code");
    const QString mensaje_subida = decodificado(valor_soap(subida.cuerpo, "message"));
    if (codigo_subida != "200") {
      avisar(e, !mensaje_subida.isEmpty() ? mensaje_subida
                                          : documento_nombre + " no quedó enviada: FACTURATECH respondió el código \"" +
                                                codigo_subida + "\".");
      return std::nullopt;
    }
    // The spelling matters: this answer calls it "transactionID", while the status request and the
    // sales upload's answer say "transaccionID".
    const QString transaccion = valor_soap(subida.cuerpo, "transactionID");
    if (transaccion.isEmpty()) {
      // Signed before: the message names the transaction after the phrase; its status must say this very
      // document is authorised before its code is fetched.
      avisar(e, mensaje_subida);
      // The phrase must match letter by letter, its two spaces and its "TrasactionID" included.
      // What follows it is the transaction; without the phrase the id stays empty and the send
      // ends with the message already shown.
      const qsizetype p = mensaje_subida.indexOf(QLatin1String(kFirmadoAntes));
      const QString id = p < 0 ? QString() : mensaje_subida.mid(p + qsizetype(std::strlen(kFirmadoAntes))).trimmed();
      if (id.isEmpty()) return std::nullopt;
      e.log_rest = titulo_soporte("TokenID DS ");
      const kv::net::Respuesta estado =
          llamar(e, ClienteFe::Principal, t.estado, {{"transaccionID", id}}, espacio, d.direccion);
      if (!aceptada(estado)) {
        avisar(e,
               "No se pudo consultar el estado de " + documento_nombre + " en FACTURATECH: " + texto_fallo(e, estado));
        return std::nullopt;
      }
      const QString mensaje = decodificado(valor_soap(estado.cuerpo, "message"));
      avisar(e, mensaje);
      // An exact comparison: for prefix "DS" and number 123 it has to read "El comprobante DS123
      // ha sido autorizado". Any other text, such as one naming another document, ends here
      // without a code.
      if (mensaje != "El comprobante " + prefijo + folio + " ha sido autorizado") return std::nullopt;
      // The recovery uses this operation and these members for all purchase kinds, even the
      // purchase invoice, whose normal download is a different one.
      return descargar("downloadCUDS", "prefix", "number", d.espacio_soporte, "Descarga CUDS doc soporte ");
    }
    e.log_rest = titulo_soporte(t.titulos[1]);
    // A single query without waiting: unlike the sales kinds, a support document that does not
    // answer "200" now is not asked again.
    const kv::net::Respuesta estado =
        llamar(e, ClienteFe::Principal, t.estado, {{"transaccionID", transaccion}}, espacio, d.direccion);
    if (!aceptada(estado)) {
      avisar(e, "No se pudo consultar el estado de " + documento_nombre + " en FACTURATECH: " + texto_fallo(e, estado));
      return std::nullopt;
    }
    const QString codigo_estado = valor_soap(estado.cuerpo, "code");
    if (codigo_estado != "200") {
      // Only the supplier debit note shows the provider's message; the others show the code. If
      // that text is empty the fixed sentence takes its place.
      const QString m = decodificado(valor_soap(estado.cuerpo, t.estado_por_mensaje ? "message" : "code"));
      avisar(e, !m.isEmpty() ? m : documento_nombre + " no quedó enviada: FACTURATECH no informó su estado.");
      return std::nullopt;
    }
    return descargar(t.descarga, t.miembro_prefijo, t.miembro_numero,
                     t.descarga_en_soporte ? d.espacio_soporte : espacio, t.titulos[2]);
  }
  // An accepted answer may still bring an error of the service, so it is looked at before trusting
  // the transaction id.
  const QString error = valor_soap(subida.cuerpo, "error");
  if (!error.isEmpty()) {
    avisar(e, decodificado(error));
    return std::nullopt;
  }
  const QString transaccion = valor_soap(subida.cuerpo, "transaccionID");

  // 2. The status, asked again while the document is being signed, within the bound.
  const EsperaFirma limite = espera();
  // At least one query is made even if the limit was set to zero or less.
  const int consultas = std::max(1, limite.consultas);
  // Once the status bar said that the document is being waited for, it is cleared however the wait ends.
  struct Aviso {
    Envio& e;
    bool dado = false;
    // The destructor runs on every way out of the function, returns included, so no path needs to
    // remember to clear the status bar. It does nothing if no notice was given.
    ~Aviso() {
      if (dado && e.aviso) e.aviso(QString());
    }
  } aviso{e};
  // The loop has no condition; it ends by the break or by one of the returns. With a limit of 3
  // there are three queries and two pauses, and the third answer still unsigned is reported as it
  // came.
  for (int i = 1;; ++i) {
    e.log_rest = titulo("TokenID");
    const kv::net::Respuesta estado =
        llamar(e, ClienteFe::Principal, "FtechAction.documentStatusFile", {{"transaccionID", transaccion}}, espacio);
    const QString status = valor_soap(estado.cuerpo, "status");
    if (status == "SIGNED_XML") break;
    if (!aceptada(estado)) {
      avisar(e, "No se pudo consultar el estado de " + documento_nombre + " en FACTURATECH: " + texto_fallo(e, estado));
      return std::nullopt;
    }
    // An answer without status is not a document being signed, so it is not asked again.
    if (status.isEmpty()) {
      avisar(e, "FACTURATECH no informó el estado de " + documento_nombre + "; no quedó enviada.");
      return std::nullopt;
    }
    // Checked before the pause, so there is no wait after the last query.
    if (i >= consultas) {
      avisar(e, decodificado(status));
      return std::nullopt;
    }
    // Recorded before the notice is given, so that the destructor clears it. The number shown is
    // that of the next query, hence i + 1.
    aviso.dado = bool(e.aviso);
    if (aviso.dado)
      e.aviso("FACTURATECH firma " + documento_nombre + " (" + decodificado(status) + "); consulta " +
              QString::number(i + 1) + " de " + QString::number(consultas) + "...");
    pausar(limite.pausa);
  }

  // 3. The code, stored only from an accepted answer that names this document.
  e.log_rest = titulo("Descarga CUFE");
  // The download goes by the second client, which llamar turns into a query and not a send.
  const kv::net::Respuesta r =
      llamar(e, ClienteFe::Secundario, t.descarga, {{t.miembro_prefijo, prefijo}, {t.miembro_numero, folio}}, espacio);
  return leer_descarga(e, r, t, t.miembro_prefijo, t.miembro_numero);
}

}  // namespace

// Gives a copy, and a send in progress works on its own copy too; a change made with
// fijar_espera_firma reaches the sends that start waiting afterwards.
EsperaFirma espera_firma() { return espera(); }
void fijar_espera_firma(EsperaFirma e) { espera() = e; }

// Prepares the print rows and hands over to the overload below. The notes are read through
// alias_notas() and the invoice without aliases; a purchase kind takes its rows straight from the
// Envio.
QByteArray documento_facturatech(Envio& e, QString& error, QString* aviso) {
  if (e.clase->compra) return documento_facturatech(e, VistaFactura(e), error, aviso);
  const bool factura_ = e.clase->clase == Clase::Factura;
  // A customer note's rows in the currency its print window shows; the return's document is in pesos, its rate
  // in TDC.
  const VistaFactura v(*e.db, *e.clase, e.id,
                       (e.clase->clase == Clase::Debito || e.clase->clase == Clase::Credito) && e.moneda_extranjera, {},
                       factura_ ? nullptr : &alias_notas());
  return documento_facturatech(e, v, error, aviso);
}

QByteArray documento_facturatech(Envio& e, const VistaFactura& v, QString& error, QString* aviso) {
  // Cleared so that a reason left by an earlier call is not shown for this one; the invoice
  // builder never touches it.
  error.clear();
  if (e.clase->clase == Clase::Factura) return factura_facturatech(e, v);
  if (e.clase->compra) return soporte_facturatech(e, v, error);
  // What is left are the return and the customer debit and credit notes, since the purchase kinds
  // were sent off above.
  return documento_nota(*e.db, *e.clase, e.id, v, e.modo_debug_fe, error, aviso);
}

// A way into llamar for callers outside this unit, with namespace and address left at the row's.
kv::net::Respuesta llamada_facturatech(Envio& e, ClienteFe cliente, const char* operacion,
                                       const std::vector<std::pair<const char*, QString>>& hijos) {
  return llamar(e, cliente, operacion, hijos);
}

void ruta_facturatech(Envio& e) {
  // The whole route of one document: address, document, file, calls, code. Every failure ends with
  // a notice and a return, and from the moment the file is written until the code is stored the
  // file stays in its folder.
  e.proveedor_fe = "FACTURATECH";
  const Clase k = e.clase->clase;
  const ClaseFacturatech& t = clase_facturatech(k);
  // The address is replaced in the Envio itself, because llamar and the checks below take it from
  // there.
  if (t.soporte)
    e.proveedor.url_fe =
        fdm ? fdm->configuracion_o_defecto("CXPAGAR", "DOCUMENTOS", "URL WEBSERVICE DOCUMENTO SOPORTE", "").trimmed()
            : QString();
  else if (!t.direccion_de_fila)
    e.proveedor.url_fe = conf_fe("URL WEBSERVICE FACTURA ELECTRONICA");
  // 1. The document, to its file.
  const QString nombre = kv::net::nombre_seguro(e.prefijo + sin_ceros(e.numero) + ".XML");
  const QString carpeta = kv::net::ruta_en_instalacion(e.dir_instalacion, e.clase->carpeta, true);
  // The folder is created if it is missing. Nothing has been sent yet, so stopping here leaves the
  // document as it was.
  if (nombre.isEmpty() || carpeta.isEmpty() || !QDir().mkpath(carpeta))
    return avisar(e, titulo_documento(e) + " no se envió: no se pudo preparar su archivo.");
  const QString ruta = kv::net::ruta_segura(carpeta, nombre);
  QString error, aviso;
  // Built before the address is checked, so that a document without a usable address still ends up
  // in its file.
  const QByteArray documento = documento_facturatech(e, error, &aviso);
  if (documento.isEmpty()) return avisar(e, titulo_documento(e) + " no se envió: " + error);
  // A warning, unlike an error, lets the send go on.
  if (!aviso.isEmpty()) avisar(e, aviso);
  {
    // The inner scope closes the file before the calls begin; it must not still be open when it is
    // removed at the end, which Windows would refuse.
    QFile f(ruta);
    // A short write or a failed flush counts as a failure, so a truncated file is not left
    // unnoticed.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(documento) != documento.size() || !f.flush())
      return avisar(e, titulo_documento(e) + " no se envió: no se pudo escribir el archivo " + ruta + ".");
  }
  // 2. The address; a support document without one stays in its file, and the status bar says so.
  if (t.soporte && e.proveedor.url_fe.isEmpty())
    return avisar_sin_direccion(e, "CXPAGAR/DOCUMENTOS \"URL WEBSERVICE DOCUMENTO SOPORTE\"", ruta);
  const QUrl url(e.proveedor.url_fe);
  // The last argument tells the user where to correct the address: in the authorisation row or in
  // the settings.
  if (!direccion_valida(e, e.proveedor.url_fe, t.direccion_de_fila ? kEnAutorizacion : kEnConfiguracion)) return;
  if (url.host().isEmpty())
    return avisar(e, titulo_documento(e) + " no se envió: la dirección del proveedor FACTURATECH no tiene servidor.");
  // The operation's namespace: the row's address; the debit note's the provider's test service, whatever the
  // mode; the customer credit note's a setting (its address when the setting is empty).
  QString espacio = e.proveedor.url_fe;
  // Only the path changes and the query and fragment are emptied, so scheme and host stay those of
  // the configured address. It affects the namespace alone; the call still goes to that address.
  if (k == Clase::Debito) {
    QUrl prueba = url;
    prueba.setPath("/v2/demo/");
    prueba.setQuery(QString());
    prueba.setFragment(QString());
    espacio = prueba.toString();
  } else if (k == Clase::Credito) {
    const QString ajuste = conf_fe("ESPACIO DE NOMBRES WEBSERVICE NOTAS CREDITO FACTURATECH");
    if (!ajuste.isEmpty()) espacio = ajuste;
  }
  DestinoFacturatech destino{espacio, {}, {}, {}};
  if (t.soporte) {
    // The support-document service: its namespace and the hosts of the two services are the installation's.
    destino.espacio_soporte = kv::ajuste_instalacion("FacturatechEspacioSoporte").trimmed();
    if (destino.espacio_soporte.isEmpty()) destino.espacio_soporte = kEspacioSoporte;
    // The supplier notes upload and ask their status at the support host, the purchase invoice and
    // the return at the invoice host. The download of all four goes to the support host.
    const bool nota = k == Clase::DebitoProveedor || k == Clase::CreditoProveedor;
    destino.direccion =
        direccion_facturatech(e.proveedor.url_fe, nota ? "FacturatechHostSoporte" : "FacturatechHostFacturas");
    destino.direccion_descarga = direccion_facturatech(e.proveedor.url_fe, "FacturatechHostSoporte");
  }
  // 3. The provider's calls; the code stored, the file removed.
  const std::optional<QString> codigo = secuencia_facturatech(e, documento, t, destino);
  // The reason has already been given inside the sequence. The file is kept.
  if (!codigo) return;
  // The file goes only once the code is stored. If storing fails it remains as the copy of what
  // was sent.
  if (guardar_codigo(e, *codigo)) QFile::remove(ruta);
}

}  // namespace kv::fe
