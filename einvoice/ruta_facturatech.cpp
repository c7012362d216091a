/*
 * Builds an electronic invoice as XML from print rows and database look-ups, sends it to the
 * provider over SOAP and stores the code that comes back. The route writes the document to disk
 * first, then hands it to a sequence of upload, status polling and code retrieval, in which the
 * transaction id of the upload feeds the polling. That sequence takes its texts and callbacks from
 * a steps structure, so it can serve notes as well as invoices. The signing wait is one setting
 * shared by the whole process, and the XML file is deleted once the code is stored.
 */
#include "einvoice/ruta_facturatech.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QTimer>
#include <QUrl>

#include "data/dm.h"
#include "data/fb.h"
#include "data/sesion.h"
#include "data/textos.h"
#include "einvoice/intercambio_fe.h"
#include "einvoice/json_fe.h"
#include "einvoice/rutas.h"
#include "einvoice/xml_fe.h"
#include "net/nombres_seguros.h"

#include <algorithm>

namespace kv::fe {

namespace {

// A null column and a blank one both come out as empty text, so callers need a single isEmpty
// test.
QString txt_ruta_facturatech(const QVariant& v) { return v.isNull() ? QString() : kv::texto_valor(v).trimmed(); }
QString conf_ruta_facturatech(const char* modulo, const char* categoria, const char* propiedad) {
  return fdm->configuracion(modulo, categoria, propiedad);
}
QString fecha_de(const QVariant& v) { return v.isNull() ? QString() : v.toDate().toString("yyyy-MM-dd"); }

// The base and VAT of every VAT-rate code of a rate, summed from the print rows' SUMA<code> and IVA<code>.
struct GrupoRutaFacturatech {
  Decimal base, iva;
};
// Several codes in TARIFA_IVA can share a percentage, so their print sums are added: two codes at
// 19 with bases 100000 and 50000 give one base of 150000. Rows with a blank code are skipped. With
// no matching code both sums stay at zero, and the caller then writes no entry for that rate.
GrupoRutaFacturatech grupo_iva(kv::Transaction& db, const VistaFactura& v, int porcentaje) {
  GrupoRutaFacturatech g;
  for (const auto& f : kv::filas(db, "SELECT TAIV_COD FROM TARIFA_IVA WHERE TAIV_PORC = ?", {porcentaje})) {
    const QString codigo = txt_ruta_facturatech(f[0]);
    if (codigo.isEmpty()) continue;
    const VistaFactura::Tarifa t = v.tarifa(codigo);
    g.base += t.base;
    g.iva += t.iva;
  }
  return g;
}

// Amounts arrive already formatted, so each caller chooses its decimals. A pugixml node is a light
// handle, so passing the TIM by value still appends to the same document.
void imp_ruta_facturatech(pugi::xml_node tim, const QString& codigo, const QString& base, const QString& monto,
                          const QString& tasa, const char* nombre_tasa = "IMP_6") {
  auto i = bloque(tim, "IMP");
  elemento(i, "IMP_1", codigo);
  elemento(i, "IMP_2", base);
  elemento(i, "IMP_3", "COP");
  elemento(i, "IMP_4", monto);
  elemento(i, "IMP_5", "COP");
  elemento(i, nombre_tasa, tasa);
}

// Opens the tax group with its total and returns it so that the caller can append one IMP per rate
// or article. The flag tells withholdings ("true") from taxes charged ("false").
pugi::xml_node tim_ruta_facturatech(pugi::xml_node raiz, bool retencion, Decimal total) {
  auto t = bloque(raiz, "TIM");
  elemento(t, "TIM_1", retencion ? "true" : "false");
  elemento(t, "TIM_2", fijo(total));
  elemento(t, "TIM_3", "COP");
  return t;
}

// A tax charged per unit (consumption, bag): quantity, amount and the amount per unit.
void imp_por_unidad(pugi::xml_node tim, const char* codigo, Decimal cantidad, const QString& monto, Decimal valor) {
  auto i = bloque(tim, "IMP");
  elemento(i, "IMP_1", codigo);
  elemento(i, "IMP_2", plano(cantidad));
  elemento(i, "IMP_3", "COP");
  elemento(i, "IMP_4", monto);
  elemento(i, "IMP_5", "COP");
  elemento(i, "IMP_7", plano(cantidad));
  elemento(i, "IMP_8", "94");
  elemento(i, "IMP_9", dividido(valor, cantidad));
}

// A line's tax: its TII and the IIM up to the amount's currency; the caller adds the base and the rate.
pugi::xml_node tii_ruta_facturatech(pugi::xml_node ite, const char* codigo, Decimal monto) {
  auto t = bloque(ite, "TII");
  elemento(t, "TII_1", fijo(monto));
  elemento(t, "TII_2", "COP");
  elemento(t, "TII_3", "false");
  auto m = bloque(t, "IIM");
  elemento(m, "IIM_1", codigo);
  elemento(m, "IIM_2", fijo(monto));
  elemento(m, "IIM_3", "COP");
  return m;
}

// The base is a fixed 0.00 because the tax depends on units and not on price. The amount is that
// of the whole line, so 600 for 3 units gives 200 in IIM_9.
void tii_por_unidad_ruta_facturatech(pugi::xml_node ite, const char* codigo, Decimal monto, Decimal cantidad) {
  auto m = tii_ruta_facturatech(ite, codigo, monto);
  elemento(m, "IIM_4", "0.00");
  elemento(m, "IIM_5", "COP");
  elemento(m, "IIM_7", plano(cantidad));
  elemento(m, "IIM_8", "94");
  elemento(m, "IIM_9", dividido(monto, cantidad));
  elemento(m, "IIM_10", "COP");
}

// Nothing is calculated here: the amount, base and rate are written as received, so the caller
// must pass three figures that agree, such as 19000, 100000 and "19.00".
void tii_porcentual_ruta_facturatech(pugi::xml_node ite, const char* codigo, Decimal monto, Decimal base,
                                     const QString& tasa) {
  auto m = tii_ruta_facturatech(ite, codigo, monto);
  elemento(m, "IIM_4", fijo(base));
  elemento(m, "IIM_5", "COP");
  elemento(m, "IIM_6", tasa);
}

// The customer's name from the observations ("NOMBRE: ... <label>:"), when configured and present.
QString nombre_de_observaciones(const QString& obs) {
  // Without the mark the result is empty, which the caller takes as "keep the registered name".
  const int p = obs.indexOf("NOMBRE:");
  if (p < 0) return {};
  // 7 is the length of "NOMBRE:", so the search for the next colon starts after the mark's own.
  const int desde = p + 7;
  const int q = obs.indexOf(':', desde + 1);
  if (q < 0) return {};
  return obs.mid(desde, q - desde);
}

}  // namespace

// The number loses its leading zeros, so prefix FE and number 000123 give FE123.XML. An empty
// result means that the name was not accepted or that the folder could not be resolved or created;
// the route then stops before building the document.
QString archivo_facturatech(const Envio& e, const QString& prefijo, const QString& numero) {
  const QString nombre = kv::net::nombre_seguro(prefijo + sin_ceros(numero) + ".XML");
  if (nombre.isEmpty()) return {};
  const QString carpeta = kv::net::ruta_en_instalacion(e.dir_instalacion, "\\facturacion\\", true);
  if (carpeta.isEmpty() || !QDir().mkpath(carpeta)) return {};
  return kv::net::ruta_segura(carpeta, nombre);
}

// Restates the invoice's peso amounts in the foreign currency by dividing each by the rate: at
// 4000, a total of 400000 becomes 100. The rate must not be zero; the caller checks that before
// calling.
void bloque_tdc(pugi::xml_node raiz, const TotalesTdc& t) {
  auto por = [&](Decimal x) { return dividido(x, t.tasa); };
  auto tdc = bloque(raiz, "TDC");
  elemento(tdc, "TDC_1", t.moneda_iso);
  elemento(tdc, "TDC_3", plano(t.tasa));
  auto e2 = bloque(tdc, "TDCE");
  // The subtotal is already net of line discounts, so they are added back for the gross figure:
  // 95000 with discounts of 5000 gives 100000 here, while TDCE_4 keeps 95000. Without line
  // discounts both figures are the same.
  elemento(e2, "TDCE_1", por(t.dtoit ? t.subtotal + *t.dtoit : t.subtotal));
  elemento(e2, "TDCE_2", t.dtoit ? por(*t.dtoit) : "0.00");
  elemento(e2, "TDCE_3", "0.00");
  elemento(e2, "TDCE_4", por(t.subtotal));
  elemento(e2, "TDCE_5", por(t.iva));
  elemento(e2, "TDCE_6", por(t.consumo));
  elemento(e2, "TDCE_7", por(t.bolsa));
  elemento(e2, "TDCE_8", "0.00");
  elemento(e2, "TDCE_9", por(t.bolsa + t.iva + t.consumo));
  elemento(e2, "TDCE_10", por(t.totalfac + t.extra + t.adicional - t.dto));
  elemento(e2, "TDCE_11", por(t.dto));
  elemento(e2, "TDCE_12", por(t.extra + t.adicional));
  elemento(e2, "TDCE_13", por(t.totalfac));
  elemento(e2, "TDCE_14", por(t.rtefte));
  elemento(e2, "TDCE_15", por(t.rteiva));
  elemento(e2, "TDCE_16", por(t.rteica));
  elemento(e2, "TDCE_17", por(t.anticipo));
}

// Writes the blocks in a fixed sequence: header, issuer, customer, discount, totals, numbering
// range, taxes, currency, payment, lines, order and notes. The printed figures come from the view;
// the database supplies what the print rows lack. Nothing is stored here.
QByteArray documento_facturatech(Envio& e, const VistaFactura& v) {
  // Every look-up in one read-only transaction.
  kv::Transaction db(*e.db, true);
  const ValoresPrincipal& cia = fdm->principal();
  const QString pref = v.texto("PREF"), numero = v.texto("NUMERO"), nit = v.texto("NIT");
  const QVariantList id{e.id_factura};
  auto uno = [&](const QString& sql, const QVariantList& p) {
    return txt_ruta_facturatech(kv::valor_unico(db, sql, p));
  };

  // Which rows are lines of the invoice: text rows (".t", four blanks) are not.
  std::vector<int> lineas;
  // The raw value is read because the leading blanks are themselves the mark of a text row. The
  // list keeps row indexes, used later both for the line count and for writing the lines, so the
  // two agree.
  for (int i = 0; i < v.filas(); ++i) {
    const QString a = v.crudo("ARTICULO", i);
    if (!a.startsWith("    ") && !a.startsWith(".t")) lineas.push_back(i);
  }

  DocumentoXml d("FACTURA");
  pugi::xml_node raiz = d.raiz();

  // ENC
  const QString pais = uno("SELECT PAIS_ID FROM TERCEROS WHERE TERC_NIT = ?", {nit});
  // The type starts as "01". A customer whose PAIS_ID is anything but 169, an empty one included,
  // gets "02", and the contingency range is then not looked at.
  QString tipo = "01";
  if (pais != "169") {
    tipo = "02";
  } else {
    bool ok = false;
    const qlonglong n = numero.toLongLong(&ok);
    // The range limits are cast so that they compare as numbers; as text, "1000" would sort before
    // "999". A number that does not convert skips the query and keeps "01". Number 1500 in a range
    // from 1000 to 2000 marked "S" gives "03".
    if (ok && uno("SELECT FIRST 1 AUTO_CONTINGENCIA FROM AUTORIZACIONES A WHERE PREF_PRE = ? AND "
                  "CAST(A.AUTO_INICIAL AS BIGINT) <= ? AND CAST(A.AUTO_FINAL AS BIGINT) >= ?",
                  {pref, n, n}) == "S")
      tipo = "03";
  }
  {
    auto enc = bloque(raiz, "ENC");
    elemento(enc, "ENC_1", "INVOIC");
    elemento(enc, "ENC_2", cia.nit_compania);
    elemento(enc, "ENC_3", nit);
    elemento(enc, "ENC_4", "UBL 2.1");
    elemento(enc, "ENC_5", "DIAN 2.1");
    elemento(enc, "ENC_6", pref + sin_ceros(numero));
    elemento(enc, "ENC_7", v.fecha("FECHA"));
    // The offset is Colombia's, which has no daylight saving time, so it can be a constant.
    elemento(enc, "ENC_8", v.hora() + "-05:00");
    elemento(enc, "ENC_9", tipo);
    elemento(enc, "ENC_10", "COP");
    // The print rows carry no count of lines: the lines written below.
    elemento(enc, "ENC_15", v.valor("NUMITEMS").isNull() ? QString::number(lineas.size()) : v.texto("NUMITEMS"));
    // The same debug flag picks the demo or production path when the request is sent, so the
    // document and its destination match.
    elemento(enc, "ENC_20", e.modo_debug_fe ? "2" : "1");
    elemento(enc, "ENC_21", "10");
  }

  // EMI
  {
    const QString ciudad = conf_ruta_facturatech("CONTABILIDAD", "TERCEROS", "CODIGO DE CIUDAD A SUGERIR");
    // A city code without a row in CIUDADES leaves the department and city names empty instead of
    // stopping the document.
    const auto c = kv::filas(db, "SELECT CIUD_DPTO, CIUD_NOM FROM CIUDADES WHERE CIUD_COD = ?", {ciudad});
    const QString dpto = c.empty() ? QString() : txt_ruta_facturatech(c[0][0]),
                  nombre_ciudad = c.empty() ? QString() : txt_ruta_facturatech(c[0][1]);
    const QString regimen = conf_ruta_facturatech("GENERAL", "GENERAL", "TIPO DE REGIMEN IVA/INC DE LA COMPANIA");
    auto emi = bloque(raiz, "EMI");
    elemento(emi, "EMI_1", conf_ruta_facturatech("GENERAL", "GENERAL", "TIPO DE IDENTIFICACION DE LA COMPANIA"));
    elemento(emi, "EMI_2", cia.nit_compania);
    elemento(emi, "EMI_3", "31");
    elemento(emi, "EMI_6", cia.nombre_compania);
    elemento(emi, "EMI_7", cia.nombre_compania);
    elemento(emi, "EMI_10", cia.direccion_compania);
    // The first two digits of a Colombian municipality code are its department: "05001" gives
    // "05". The customer's department code is cut from its city in the same way.
    elemento(emi, "EMI_11", ciudad.left(2));
    elemento(emi, "EMI_13", conf_ruta_facturatech("GENERAL", "GENERAL", "CIUDAD COMPANIA"));
    elemento(emi, "EMI_15", "CO");
    elemento(emi, "EMI_19", dpto);
    elemento(emi, "EMI_21", "Colombia");
    elemento(emi, "EMI_22", conf_ruta_facturatech("GENERAL", "GENERAL", "DV NIT DE LA COMPANIA"));
    elemento(emi, "EMI_23", ciudad);
    elemento(emi, "EMI_24", cia.nombre_compania);
    elemento(bloque(emi, "TAC"), "TAC_1",
             conf_ruta_facturatech("GENERAL", "GENERAL", "RESPONSABILIDADES RUT DE LA COMPANIA"));
    auto dfe = bloque(emi, "DFE");
    elemento(dfe, "DFE_1", ciudad);
    elemento(dfe, "DFE_2", ciudad.left(2));
    elemento(dfe, "DFE_3", "CO");
    elemento(dfe, "DFE_4", conf_ruta_facturatech("GENERAL", "GENERAL", "CODIGO ZONA POSTAL COMPANIA"));
    elemento(dfe, "DFE_5", "Colombia");
    elemento(dfe, "DFE_6", dpto);
    elemento(dfe, "DFE_7", nombre_ciudad);
    elemento(dfe, "DFE_8", cia.direccion_compania);
    auto icc = bloque(emi, "ICC");
    elemento(icc, "ICC_1", conf_ruta_facturatech("GENERAL", "GENERAL", "NUMERO MATRICULA MERCANTIL DE LA COMPANIA"));
    elemento(icc, "ICC_9", pref);
    auto cde = bloque(emi, "CDE");
    elemento(cde, "CDE_1", "1");
    elemento(cde, "CDE_2", conf_fe("NOMBRE Y CARGO ENCARGADO FACTURACION"));
    elemento(cde, "CDE_3", conf_fe("TELEFONO ENCARGADO FACTURACION"));
    elemento(cde, "CDE_4", conf_fe("CORREO ELECTRONICO ENCARGADO FACTURACION"));
    auto gte = bloque(emi, "GTE");
    elemento(gte, "GTE_1", regimen);
    // Any regime other than "01", an empty setting included, is written as INC.
    elemento(gte, "GTE_2", regimen == "01" ? "IVA" : "INC");
  }

  // ADQ
  {
    // In SQL, joining text to a null gives null, so the second name and second surname are
    // replaced by an empty text; otherwise a customer with one name would lose it. The join also
    // needs a matching identification type: without one there is no row at all.
    const auto r = kv::filas(db,
                             "SELECT IIF(TIID_NATUR = 'J', 1, 2), TIID_CODIGO, TERC_NOM, TERC_NOMBRE1 || ' ' || "
                             "IIF(TERC_NOMBRE2 IS NULL, '', TERC_NOMBRE2), TERC_APELLIDO1 || ' ' || "
                             "IIF(TERC_APELLIDO2 IS NULL, '', TERC_APELLIDO2), TERC_ZONAPOSTAL, TERC_EMAIL, "
                             "TERC_MATRICULA, TERC_RESPRUT FROM TIPO_ID TI, TERCEROS T WHERE T.TERC_NIT = ? AND "
                             "T.TERC_TIPOID = TI.TIID_COD",
                             {nit});
    // The indexes follow the order of the SELECT above, from 0 for the organization type to 8 for
    // the RUT responsibilities. Adding or moving a column there means renumbering every use below.
    auto c = [&](int i) { return r.empty() ? QString() : txt_ruta_facturatech(r[0][i]); };
    // Without a customer row the organization is taken as a natural person, "2", the value that
    // also brings in the separate name and surname elements further down.
    const QString organizacion = r.empty() ? "2" : c(0);
    QString nombre = c(2);
    if (conf_fe("ENVIAR NOMBRE DEL CLIENTE EN OBSERVACIONES EN FACTURA ELECTRONICA") == "SI") {
      const QString n = nombre_de_observaciones(v.crudo("OBS"));
      if (!n.isEmpty()) nombre = n;
    }
    // Encoding comes after the choice between the registered name and the one in the observations,
    // so whichever wins is treated alike in ADQ_6, ADQ_7 and ILA_1.
    nombre = codificado(nombre);
    const auto lugar = kv::filas(db, "SELECT CIU, DPTO, CODCIU, PAISCOD, PAISNOM FROM CIUDAD_TERCERO(?)", {nit});
    auto l = [&](int i) { return lugar.empty() ? QString() : txt_ruta_facturatech(lugar[0][i]); };
    QString codciu =
        uno("SELECT CIUD_COD FROM CLIENTE_SUCURSALES WHERE TERC_NIT = ? AND CLCU_COD = ?", {nit, v.texto("SUCUR")});
    // The city of the invoice's branch has priority; the customer's own city fills in when the
    // branch has none.
    if (codciu.isEmpty()) codciu = l(2);
    auto adq = bloque(raiz, "ADQ");
    elemento(adq, "ADQ_1", organizacion);
    elemento(adq, "ADQ_2", nit);
    elemento(adq, "ADQ_3", c(1));
    elemento(adq, "ADQ_6", nombre);
    elemento(adq, "ADQ_7", nombre);
    if (organizacion == "2") {
      elemento(adq, "ADQ_8", c(3));
      elemento(adq, "ADQ_9", c(4));
      elemento(adq, "ADQ_24", nit);
    }
    elemento(adq, "ADQ_10", v.texto("DIRECCION"));
    elemento(adq, "ADQ_11", codciu.left(2));
    elemento(adq, "ADQ_13", l(0));
    elemento(adq, "ADQ_14", c(5));
    elemento(adq, "ADQ_15", l(3));
    elemento(adq, "ADQ_19", l(1));
    elemento(adq, "ADQ_21", l(4));
    elemento(adq, "ADQ_22", v.texto("DV"));
    elemento(adq, "ADQ_23", codciu);
    elemento(bloque(adq, "TCR"), "TCR_1", c(8));
    auto ila = bloque(adq, "ILA");
    elemento(ila, "ILA_1", nombre);
    elemento(ila, "ILA_2", nit);
    elemento(ila, "ILA_3", c(1));
    elemento(ila, "ILA_4", v.texto("DV"));
    auto dfa = bloque(adq, "DFA");
    elemento(dfa, "DFA_1", l(3));
    elemento(dfa, "DFA_2", codciu.left(2));
    elemento(dfa, "DFA_3", c(5));
    elemento(dfa, "DFA_4", codciu);
    elemento(dfa, "DFA_5", l(4));
    elemento(dfa, "DFA_6", l(1));
    elemento(dfa, "DFA_7", l(0));
    elemento(dfa, "DFA_8", v.texto("DIRECCION"));
    elemento(bloque(adq, "ICR"), "ICR_1", c(7));
    auto cda = bloque(adq, "CDA");
    elemento(cda, "CDA_1", "1");
    elemento(cda, "CDA_2", v.texto("CONTACTO"));
    elemento(cda, "CDA_3", v.texto("TELEFONO"));
    elemento(cda, "CDA_4", c(6));
    auto gta = bloque(adq, "GTA");
    elemento(gta, "GTA_1", "01");
    elemento(gta, "GTA_2", "IVA");
  }

  // Read once here because the discount, totals, taxes and currency blocks share these figures and
  // must agree with one another.
  const Decimal subtotal = v.dec("SUBTOTAL"), dto = v.dec("DTOMONTO"), consumo = v.dec("TOTCONSUMO"),
                bolsa = v.dec("TOTIMPBOLSA"), totalfac = v.dec("TOTALFAC"), iva = v.dec("IVAMONTO"),
                extra = v.dec("EXTRA"), adicional = v.dec("ADICIONAL"), rtefte = v.dec("RTEFTEMONTO"),
                rteiva = v.dec("RTEIVAMONTO"), rteica = v.dec("RTEICAMONTO"), anticipo = v.dec("ANTICIPO");

  if (dto > Decimal()) {
    auto dsc = bloque(raiz, "DSC");
    elemento(dsc, "DSC_1", "1");
    elemento(dsc, "DSC_2", plano(v.dec("DTOPORC")));
    elemento(dsc, "DSC_3", plano(dto));
    elemento(dsc, "DSC_4", "COP");
    elemento(dsc, "DSC_5", "01");
    elemento(dsc, "DSC_6", "Descuento general");
    elemento(dsc, "DSC_7", plano(subtotal));
    elemento(dsc, "DSC_8", "COP");
  }
  {
    // The subtotal includes the consumption and bag taxes, so they come off along with the general
    // discount: 100000 - 10000 - 2000 - 500 gives 87500, written in both TOT_1 and TOT_3.
    const QString neto = fijo(subtotal - dto - consumo - bolsa);
    auto tot = bloque(raiz, "TOT");
    elemento(tot, "TOT_1", neto);
    elemento(tot, "TOT_2", "COP");
    elemento(tot, "TOT_3", neto);
    elemento(tot, "TOT_4", "COP");
    elemento(tot, "TOT_5", fijo(totalfac));
    elemento(tot, "TOT_6", "COP");
    // Adds the general discount back to the total: 90000 with a discount of 10000 gives 100000.
    elemento(tot, "TOT_7", fijo(totalfac + dto));
    elemento(tot, "TOT_8", "COP");
  }
  {
    // The range is looked up by prefix and authorization number together. If no row matches, the
    // dates and limits are empty, while the number and prefix still come from the invoice itself.
    const auto a = kv::filas(db,
                             "SELECT AUTO_FECHA, AUTO_VENCE, AUTO_INICIAL, AUTO_FINAL FROM AUTORIZACIONES WHERE "
                             "TIDO_COD = 31 AND PREF_PRE = ? AND AUTO_NUMERO = ?",
                             {pref, v.texto("AUTORIZACION")});
    auto drf = bloque(raiz, "DRF");
    elemento(drf, "DRF_1", v.texto("AUTORIZACION"));
    elemento(drf, "DRF_2", a.empty() ? QString() : fecha_de(a[0][0]));
    elemento(drf, "DRF_3", a.empty() ? QString() : fecha_de(a[0][1]));
    elemento(drf, "DRF_4", pref);
    elemento(drf, "DRF_5", a.empty() ? QString() : sin_ceros(txt_ruta_facturatech(a[0][2])));
    elemento(drf, "DRF_6", a.empty() ? QString() : sin_ceros(txt_ruta_facturatech(a[0][3])));
  }

  // TIM: VAT always, by rate; every code of a rate counts (16 % included).
  {
    auto t = tim_ruta_facturatech(raiz, false, iva);
    const Decimal exento = v.dec("SUMAEX");
    // The exempt base goes in as a VAT entry with amount and rate 0.00, inside the same group as
    // the taxed rates.
    if (!exento.esCero()) imp_ruta_facturatech(t, "01", fijo(exento), "0.00", "0.00");
    // A rate is left out when its base adds up to zero, so an invoice with 19 % articles alone
    // gets one taxed entry. The text beside each number is what the XML shows as the rate.
    for (const auto& [porcentaje, tasa] : {std::pair{19, "19.00"}, std::pair{5, "5.00"}, std::pair{16, "16.00"}}) {
      const GrupoRutaFacturatech g = grupo_iva(db, v, porcentaje);
      if (!g.base.esCero()) imp_ruta_facturatech(t, "01", fijo(g.base), fijo(g.iva), tasa);
    }
  }
  const QString articulo_bolsa =
      conf_ruta_facturatech("FACTURACION", "POS", "CODIGO ARTICULO PARA LAS BOLSAS DE EMPAQUE A FACTURAR");
  if (!consumo.esCero()) {
    auto t = tim_ruta_facturatech(raiz, false, consumo);
    // Grouping by article gives one entry per article, not per detail row: rows of 2 and 3 units
    // with 400 and 600 of tax become 5 units, 1000 in total and 200 per unit.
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
    auto t = tim_ruta_facturatech(raiz, false, bolsa);
    // The quantity comes from the detail rows of the configured bag article, while the amount is
    // the total from the print rows; the unit amount is the division of the two.
    const Decimal cantidad = kv::decimal_de(kv::valor_unico(
        db,
        "SELECT CAST(SUM(FADE_CANT) AS NUMERIC(18,4)) FROM FACTURAS_DETALLE WHERE FACT_ID = ? AND FADE_CONSUMO <> 0 "
        "AND ARTI_COD = ?",
        {e.id_factura, articulo_bolsa}));
    imp_por_unidad(t, "22", cantidad, fijo(bolsa), bolsa);
  }
  if (!rtefte.esCero()) {
    auto t = tim_ruta_facturatech(raiz, true, rtefte);
    // The setting decides whether consumption tax counts in the base: with a subtotal of 108000
    // and 8000 of consumption, the base is 108000 under "SI" and 100000 otherwise.
    const Decimal base =
        conf_fe("INCLUIR IMPOCONSUMO EN BASE DE LA RETENCION EN LA FUENTE") == "SI" ? subtotal : subtotal - consumo;
    imp_ruta_facturatech(t, "06", fijo(base), fijo(rtefte), fijo(v.dec("RTEFTEPORC"), 4));
  }
  if (!rteiva.esCero()) {
    auto t = tim_ruta_facturatech(raiz, true, rteiva);
    // The base of this withholding is the VAT amount and not the subtotal: 15 % on a VAT of 19000
    // is 2850.
    imp_ruta_facturatech(t, "05", fijo(iva), fijo(rteiva), fijo(v.dec("RTEIVAPORC")));
  }
  if (!rteica.esCero()) {
    auto t = tim_ruta_facturatech(raiz, true, rteica);
    // The stored rate is per thousand and the document takes a percentage, hence the division by
    // 10: 9.66 becomes 0.966. Four decimals keep such small rates from being rounded away.
    imp_ruta_facturatech(t, "07", fijo(subtotal), fijo(rteica), dividido(v.dec("RTEICAPORC"), Decimal(10), 4));
  }

  // TDC: only for a rate other than 0 and 1.
  {
    const auto m = kv::filas(db,
                             "SELECT M.TIMO_CODISO, F.FACT_TRM FROM FACTURAS F, TIPOS_MONEDA M WHERE F.FACT_ID = ? AND "
                             "F.FACT_MONEDA = M.TIMO_COD",
                             id);
    const QString iso = m.empty() ? QString() : txt_ruta_facturatech(m[0][0]);
    // An invoice without a currency row counts as rate 1, which the next test treats as pesos, so
    // no TDC is written.
    const Decimal tasa = iso.isEmpty() ? Decimal(1) : kv::decimal_de(m[0][1]);
    if (!tasa.esCero() && tasa != Decimal(1)) {
      // The line discount is per unit, so it is multiplied by the quantity: 500 on 3 units adds
      // 1500. The flag tells an invoice without line discounts from one whose discounts add up to
      // zero; in the first case bloque_tdc receives no value and writes a plain "0.00".
      Decimal dtoit;
      bool hay_dtoit = false;
      for (int i = 0; i < v.filas(); ++i) {
        if (v.valor("DTOITMONTO", i).isNull()) continue;
        hay_dtoit = true;
        dtoit += v.dec("DTOITMONTO", i) * v.dec("CANT", i);
      }
      bloque_tdc(raiz, {iso, tasa, subtotal, hay_dtoit ? std::optional<Decimal>(dtoit) : std::nullopt, iva, consumo,
                        bolsa, totalfac, extra, adicional, dto, rtefte, rteiva, rteica, anticipo});
    }
  }

  // MEP
  {
    QString medio = uno(
        "SELECT M.MEPA_ID FROM MEDIOS_PAGO_DIAN M, FORMAS_PAGO F WHERE F.FOPA_NOM = ? AND F.FOPA_CODDIAN = M.MEPA_ID",
        {v.texto("FORMAP")});
    // A payment form without a matching DIAN code falls back to "1" so that the block still has a
    // means of payment.
    if (medio.isEmpty()) medio = "1";
    auto mep = bloque(raiz, "MEP");
    elemento(mep, "MEP_1", medio);
    // 1 is cash and 2 is credit; a null FACT_CONTADO fails the comparison and so counts as credit.
    elemento(mep, "MEP_2", uno("SELECT IIF(FACT_CONTADO = 'S', 1, 2) FROM FACTURAS WHERE FACT_ID = ?", id));
    elemento(mep, "MEP_3", v.fecha("VENCE"));
  }

  // ITE; the lines sold for a mandator, all at once.
  QHash<int, QStringList> mandantes;
  for (const auto& f : kv::filas(db,
                                 "SELECT FD.FADE_ITEM, FD.FADE_MANDANTE, TI.TIID_COD, T.TERC_DV FROM "
                                 "FACTURAS_DETALLE FD, TERCEROS T, TIPO_ID TI WHERE TI.TIID_COD = T.TERC_TIPOID AND "
                                 "T.TERC_NIT = FD.FADE_MANDANTE AND FD.FACT_ID = ?",
                                 id))
    if (!txt_ruta_facturatech(f[1]).isEmpty())
      mandantes.insert(f[0].toInt(),
                       {txt_ruta_facturatech(f[1]), txt_ruta_facturatech(f[2]), txt_ruta_facturatech(f[3])});
  // Numbers the lines written, not the print rows: if rows 0, 2 and 3 are articles and row 1 is
  // text, they become 1, 2 and 3.
  int n = 0;
  for (const int i : lineas) {
    const Decimal cant = v.dec("CANT", i), subtotit = v.dec("SUBTOTIT", i), prsiniva = v.dec("PRSINIVA", i),
                  total = v.dec("TOTAL", i), dtoit = v.dec("DTOITMONTO", i), cons = v.dec("CONSUMO", i),
                  bol = v.dec("IMPBOLSA", i), inalc = v.dec("INALC", i), ivait = v.dec("IVAITMONTO", i);
    const QString articulo = v.texto("ARTICULO", i);
    auto ite = bloque(raiz, "ITE");
    elemento(ite, "ITE_1", QString::number(++n));
    elemento(ite, "ITE_3", fijo(cant));
    elemento(ite, "ITE_4", "94");
    elemento(ite, "ITE_5", fijo(subtotit));
    elemento(ite, "ITE_6", "COP");
    elemento(ite, "ITE_7", fijo(prsiniva, 3));
    elemento(ite, "ITE_8", "COP");
    elemento(ite, "ITE_11", v.texto("ARTIDES", i));
    elemento(ite, "ITE_18", articulo);
    elemento(ite, "ITE_19", fijo(total));
    elemento(ite, "ITE_20", "COP");
    elemento(ite, "ITE_21", fijo(total));
    elemento(ite, "ITE_22", "COP");
    elemento(ite, "ITE_27", plano(cant));
    elemento(ite, "ITE_28", "94");
    // A line with price zero carries a reference price; when the unit price is zero too, "1.00" is
    // written so that the reference is not zero.
    if (prsiniva.esCero()) {
      const Decimal prunit = v.dec("PRUNIT", i);
      auto ipa = bloque(ite, "IPA");
      elemento(ipa, "IPA_1", "01");
      elemento(ipa, "IPA_2", prunit.esCero() ? "1.00" : fijo(prunit));
      elemento(ipa, "IPA_3", "COP");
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
    if (!dtoit.esCero()) {
      auto ide = bloque(ite, "IDE");
      elemento(ide, "IDE_1", "false");
      // The discount is per unit, so both figures are scaled by the quantity: 3 units at 10000
      // with 500 off each give a discount of 1500 on a base of 30000.
      elemento(ide, "IDE_2", fijo(cant * dtoit));
      elemento(ide, "IDE_3", "COP");
      elemento(ide, "IDE_6", fijo(v.dec("DTOITPORC", i)));
      elemento(ide, "IDE_7", fijo(cant * prsiniva));
    }
    const auto m = mandantes.constFind(v.valor("ITEM", i).toInt());
    if (m != mandantes.cend()) {
      auto cmi = bloque(ite, "CMI");
      elemento(cmi, "CMI_1", m->at(0));
      elemento(cmi, "CMI_2", m->at(1));
      elemento(cmi, "CMI_3", m->at(2));
    }
    // VAT is left out when the line has no subtotal but does carry a consumption or bag tax: a bag
    // with subtotal 0 and a tax of 60 gets the "22" entry without an "01". A line with subtotal 0
    // and neither of those taxes still gets its VAT entry.
    if (!(subtotit.esCero() && (!cons.esCero() || !bol.esCero())))
      tii_porcentual_ruta_facturatech(ite, "01", ivait, subtotit, fijo(v.dec("IVAPORC", i)));
    if (!cons.esCero()) tii_por_unidad_ruta_facturatech(ite, "02", cons, cant);
    if (!bol.esCero()) tii_por_unidad_ruta_facturatech(ite, "22", bol, cant);
    // This tax is written with a fixed rate of 8.00 over the line's subtotal; the amount itself
    // comes from the print row.
    if (!inalc.esCero()) tii_porcentual_ruta_facturatech(ite, "04", inalc, subtotit, "8.00");
  }

  const QString orden = uno("SELECT FACT_ORDENCLI FROM FACTURAS WHERE FACT_ID = ?", id);
  if (!orden.isEmpty()) {
    auto orc = bloque(raiz, "ORC");
    elemento(orc, "ORC_1", orden);
    elemento(orc, "ORC_2", v.valor("FECHA").toDate().toString("yyyy/MM/dd"));
    elemento(orc, "ORC_3", orden);
  }
  elemento(bloque(raiz, "NOT"), "NOT_1", "Codigo:" + v.texto("VENDEDOR") + "|" + v.texto("NOMVENDEDOR"));
  const QString obs = v.crudo("OBS").trimmed();
  // The observations go in a second NOT block, after the seller's, and blank ones add nothing.
  if (!obs.isEmpty()) elemento(bloque(raiz, "NOT"), "NOT_1", obs);
  return d.texto();
}

namespace {

// The request of one SOAP operation: the provider's path on the host of url_fe, and its head.
kv::net::Respuesta llamar(Envio& e, ClienteFe cliente, const char* operacion,
                          const std::vector<std::pair<const char*, QString>>& hijos, bool registrar_cuerpo = true,
                          const QString& espacio = {}, std::optional<NotaFe> nota = std::nullopt) {
  // The credentials head every request, ahead of the operation's own fields, which is why the
  // exchanges below are marked as carrying them.
  std::vector<std::pair<const char*, QString>> todos{{"username", e.proveedor.token_fe},
                                                     {"password", e.proveedor.clave_fe}};
  todos.insert(todos.end(), hijos.begin(), hijos.end());
  // Without a namespace from the caller, the provider row's address serves as the namespace of the
  // SOAP envelope.
  const QByteArray cuerpo = sobre_soap(operacion, espacio.isEmpty() ? e.proveedor.url_fe : espacio, todos);
  // A note's request: the notes' head for its kind and client, its path by the mode, the kind's log.
  if (nota)
    return intercambiar_nota(e, *nota, cliente, cliente == ClienteFe::Principal ? ModoFe::Envio : ModoFe::Consulta,
                             e.proveedor.url_fe, cuerpo, CuerpoFe::ConCredenciales);
  // The host comes from the provider row, while its path, query and fragment are replaced, so
  // whatever path the row holds does not affect where an invoice goes.
  QUrl url(e.proveedor.url_fe);
  url.setPath(e.modo_debug_fe ? "/v2/demo/index.php" : "/v2/pro/index.php");
  url.setQuery("wsdl");
  url.setFragment({});
  return intercambiar(e, cliente, url.toString(QUrl::FullyEncoded), cuerpo,
                      {{"Content-Type", "text/xml"}, {"User-Agent", "Apache-HttpClient/4.5.5 (Java/16.0.1)"}},
                      registrar_cuerpo, CuerpoFe::ConCredenciales);
}

// The provider's text for a message: its answer's error, status or whole body.
QString decodificado(const QString& s) { return kv::Htmldecode(s); }

// The static is returned by reference, so fijar_espera_firma changes the value that the next
// sequence reads. A sequence copies it when its polling begins, and a later change does not alter
// that wait.
EsperaFirma& espera() {
  static EsperaFirma e;
  return e;
}

// A pause that keeps the window painting (the status bar says what it waits for).
void pausar(std::chrono::milliseconds t) {
  if (t.count() <= 0) return;
  QEventLoop bucle;
  QTimer::singleShot(t, &bucle, &QEventLoop::quit);
  bucle.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

EsperaFirma espera_firma() { return espera(); }
void fijar_espera_firma(EsperaFirma e) { espera() = e; }

// Returns the document's code, or nothing after the user has been told why, so callers need no
// message of their own. Storing the code is left to the caller. The three steps depend on each
// other: the upload gives the transaction id, and the code is requested once the status is
// SIGNED_XML.
std::optional<QString> secuencia_facturatech(Envio& e, const QByteArray& documento, const PasosFacturatech& p) {
  // A request without an answer, or the answer's text, naming the document sent.
  const auto fallo = [&p](const kv::net::Respuesta& r) {
    // Three cases in order: no usable connection, an HTTP answer with no text, and an answer whose
    // own text is the best explanation. The second would otherwise show an empty message.
    if (r.estado == 0 || !r.error.isEmpty()) return "Error enviando " + p.documento + " a FACTURATECH: " + r.error;
    if (r.cuerpo.trimmed().isEmpty())
      return "Error enviando " + p.documento + " a FACTURATECH: respuesta HTTP " + QString::number(r.estado) +
             " sin texto.";
    return r.texto();
  };
  const QString base64 = QString::fromLatin1(documento.toBase64());
  // 1. The upload.
  e.log_rest = p.titulo_subida;
  const kv::net::Respuesta subida = llamar(e, ClienteFe::Principal, "FtechAction.uploadInvoiceFile",
                                           {{"xmlBase64", base64}}, true, p.espacio, p.nota);
  // An HTTP refusal of the upload goes to the caller's rechazo when there is one, and to a plain
  // notice otherwise. An error inside an accepted answer, tested next, goes to the notice in both
  // cases.
  if (subida.estado != 200 && subida.estado != 201) {
    const QString m = decodificado(fallo(subida));
    p.rechazo ? p.rechazo(m) : avisar(e, m);
    return std::nullopt;
  }
  const QString error = valor_soap(subida.cuerpo, "error");
  if (!error.isEmpty()) {
    avisar(e, decodificado(error));
    return std::nullopt;
  }
  const QString transaccion = valor_soap(subida.cuerpo, "transaccionID");

  // 2. The status, asked again while the document is being signed, within the bound.
  const EsperaFirma limite = espera();
  // At least one query is made, even if the setting is zero or negative.
  const int consultas = std::max(1, limite.consultas);
  // Once the status bar said that the document is being waited for, it is cleared however the wait ends.
  struct Aviso {
    // The destructor does the clearing, so every return inside the loop and after it is covered
    // without repeating the call.
    Envio& e;
    bool dado = false;
    ~Aviso() {
      if (dado && e.aviso) e.aviso(QString());
    }
  } aviso{e};
  // With a limit of 3 there are three queries and two pauses; if the third is still unsigned, the
  // provider's status is shown and the sequence ends. The signed status is tested before the HTTP
  // code, so it ends the wait by itself. An empty status stops at once, since there is nothing to
  // wait for.
  for (int i = 1;; ++i) {
    e.log_rest = p.titulo_estado;
    const kv::net::Respuesta estado = llamar(e, ClienteFe::Principal, "FtechAction.documentStatusFile",
                                             {{"transaccionID", transaccion}}, true, p.espacio, p.nota);
    const QString status = valor_soap(estado.cuerpo, "status");
    if (status == "SIGNED_XML") break;
    if (estado.estado != 200 && estado.estado != 201) {
      avisar(e, "No se pudo consultar el estado de " + p.documento + " en FACTURATECH: " + decodificado(fallo(estado)));
      return std::nullopt;
    }
    if (status.isEmpty()) {
      avisar(e, "FACTURATECH no informó el estado de " + p.documento + "; no quedó enviada.");
      return std::nullopt;
    }
    if (i >= consultas) {
      avisar(e, decodificado(status));
      return std::nullopt;
    }
    // Set just when there is a callback to call, so the clearing at the end matches a text that
    // was really shown.
    aviso.dado = bool(e.aviso);
    if (aviso.dado)
      e.aviso("FACTURATECH firma " + p.documento + " (" + decodificado(status) + "); consulta " +
              QString::number(i + 1) + " de " + QString::number(consultas) + "...");
    pausar(limite.pausa);
  }

  // 3. The code, stored only from an accepted answer; its log entry has no body line.
  e.log_rest = p.titulo_codigo;
  const kv::net::Respuesta r = llamar(e, ClienteFe::Secundario, "FtechAction.getCUFEFile",
                                      {{"prefijo", p.prefijo}, {"folio", p.folio}}, false, p.espacio, p.nota);
  if (r.estado != 200 && r.estado != 201) {
    avisar(e, "Error consultando CUFE:" + decodificado(fallo(r)));
    return std::nullopt;
  }
  const QString codigo = valor_soap(r.cuerpo, "resourceData").trimmed();
  if (codigo.isEmpty()) {
    // The provider's own explanation is preferred to the general "no code" message, which covers
    // the answers that give no error either.
    const QString error_codigo = valor_soap(r.cuerpo, "error");
    if (!error_codigo.isEmpty()) {
      avisar(e, "Error consultando CUFE:" + decodificado(error_codigo));
      return std::nullopt;
    }
  }
  // An empty answer, one without the code or one cut short is said as on every route.
  if (!codigo_valido(codigo, 120)) {
    avisar(e, p.sin_codigo);
    return std::nullopt;
  }
  // An answer that names another document is not this one's.
  const QString prefijo = valor_soap(r.cuerpo, "prefijo").trimmed(), folio = valor_soap(r.cuerpo, "folio").trimmed();
  // With a callback, the caller decides, and an empty message means that the document matches.
  // Without one, a prefix or folio missing from the answer is not a mismatch, case is ignored in
  // the prefix and leading zeros in the folio: "fe" and 00123 match FE and 123.
  if (p.otro) {
    if (const QString m = p.otro(prefijo, folio); !m.isEmpty()) {
      avisar(e, m);
      return std::nullopt;
    }
  } else if ((!prefijo.isEmpty() && prefijo.compare(p.prefijo.trimmed(), Qt::CaseInsensitive) != 0) ||
             (!folio.isEmpty() && sin_ceros(folio) != sin_ceros(p.folio))) {
    // The steps hold the document's name in lower case for use inside a sentence; here it opens
    // one, so its first letter is raised.
    avisar(e, p.documento.left(1).toUpper() + p.documento.mid(1) +
                  " no quedó enviada: la respuesta de FACTURATECH es del documento " +
                  (prefijo.isEmpty() ? p.prefijo : prefijo) + (folio.isEmpty() ? p.folio : sin_ceros(folio)) +
                  "; no se guardó su código.");
    return std::nullopt;
  }
  return codigo;
}

// Gives other code the same request without the namespace and note options, so it takes the
// invoice path and the address of the provider row as namespace.
kv::net::Respuesta llamada_facturatech(Envio& e, ClienteFe cliente, const char* operacion,
                                       const std::vector<std::pair<const char*, QString>>& hijos,
                                       bool registrar_cuerpo) {
  return llamar(e, cliente, operacion, hijos, registrar_cuerpo);
}

// The checks run from local to remote: file name, file on disk, provider address, then the
// sequence. A failure at any point leaves the invoice without a new code, and once written the XML
// stays in the folder until the code is stored.
void ruta_facturatech(Envio& e) {
  e.proveedor_fe = "FACTURATECH";
  const VistaFactura v(*e.db, e.id_factura);
  const QString pref = v.texto("PREF"), numero = v.texto("NUMERO");
  const QString ruta = archivo_facturatech(e, pref, numero);
  if (ruta.isEmpty()) return avisar(e, nombre_factura(e) + " no se envió: el prefijo no sirve como nombre de archivo.");
  const QByteArray documento = documento_facturatech(e, v);
  {
    // Comparing the bytes written and flushing catch a full disk before anything is sent. The
    // inner block closes the file, so it is no longer open when it is removed at the end.
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(documento) != documento.size() || !f.flush())
      return avisar(e, nombre_factura(e) + " no se envió: no se pudo escribir el archivo " + ruta + ".");
  }
  // With no provider address the route ends here without a message, leaving the XML already
  // written.
  if (e.proveedor.url_fe.isEmpty()) return;
  const QUrl url(e.proveedor.url_fe);
  // The requests carry the user name and password, so an address that is not https, or has no
  // host, is refused before the first call.
  if (url.scheme().compare("https", Qt::CaseInsensitive) != 0 || url.host().isEmpty())
    return avisar(e, nombre_factura(e) +
                         " no se envió: la dirección del proveedor FACTURATECH debe empezar por "
                         "https://. Corríjala en la autorización de numeración.");
  PasosFacturatech p;
  p.titulo_subida = "Enviar FACTURA " + pref + numero;
  p.titulo_estado = "TokenID FACTURA " + pref + numero;
  p.titulo_codigo = "Descarga CUFE FACTURA " + pref + numero;
  p.prefijo = pref;
  p.folio = sin_ceros(numero);
  p.documento = "la factura electrónica " + pref + numero;
  p.sin_codigo = nombre_factura(e) + " no quedó enviada: respuesta sin CUFE de FACTURATECH.";
  // The callbacks hold the Envio by reference, which is valid because the steps are used within
  // this function and not kept.
  p.rechazo = [&e](const QString& m) { rechazar(e, m); };
  p.otro = [&e, pref, numero](const QString& prefijo, const QString& folio) {
    return otro_documento(e, pref, sin_ceros(numero), DocumentoNombrado{prefijo, folio});
  };
  const std::optional<QString> cufe = secuencia_facturatech(e, documento, p);
  if (!cufe) return;
  // The condition limits the update to an invoice whose code is null or empty, so a code already
  // stored is not replaced. The file is removed when the storing reports success; otherwise it
  // stays.
  if (guardar_cufe(e, "UPDATE FACTURAS SET FACT_CUFE = ? WHERE FACT_ID = ? AND COALESCE(FACT_CUFE, '') = ''",
                   {*cufe, e.id_factura}, *cufe))
    QFile::remove(ruta);
}

}  // namespace kv::fe
