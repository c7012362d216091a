// The DIANKETROVA route of the electronic notes: the return's credit note on the provider row's address
// ("/public/api/ubl2.1/credit-note", in test mode followed by the row's user), the customer notes on the
// configured service address ("debit-note", "credit-note"), each posted with the bearer token; the CUDE of an
// accepted (and, for the return, validated) answer is stored in the note.
#include "data/dm.h"
#include "data/fb.h"
#include "data/sesion.h"
#include "einvoice/envio_nota.h"
#include "einvoice/notas_web.h"
#include "einvoice/notas_web_comun.h"
#include "einvoice/rutas_json.h"
#include "einvoice/vista_factura.h"

namespace kv::fe {

using namespace notas_web;

namespace {

// The issuer's establishment: the company block and the municipality of the city to suggest.
void establecimiento(kv::Attachment& db, Json& d) {
  // The company values come from the global data module, not from the note, so the module must
  // have loaded them before a document of either kind is built.
  const ValoresPrincipal& cia = fdm->principal();
  d["establishment_name"] = cadena(cia.nombre_compania);
  d["establishment_address"] = cadena(cia.direccion_compania);
  d["establishment_phone"] = cadena(cia.telefonos_compania);
  // The configured city code is looked up in CIUDADES and its CIUD_CODPT is what goes out, passed
  // through numero_codigo like the other codes of these documents.
  d["establishment_municipality"] =
      numero_codigo(txt(kv::valor_unico(db, "SELECT FIRST 1 CIUD_CODPT FROM CIUDADES WHERE CIUD_COD = ?",
                                        {conf("CONTABILIDAD", "TERCEROS", "CODIGO DE CIUDAD A SUGERIR")})));
}

// The customer of DIANKETROVA's documents, for the note's NIT.
Json cliente_dianketrova(kv::Attachment& db, const QString& nit, const QString& dv, const QString& telefono) {
  // Everything but the NIT, the telephone and an optional check digit comes from the customer's
  // stored data, so both documents share this block and hand over just what their print row holds.
  const Cliente c = leer_cliente(db, nit);
  Json j;
  j["identification_number"] = cadena(nit);
  // The check digit is written for organisation "1" alone. A null dv means "use the stored one",
  // while an empty but non-null dv counts as given and is written as it is. The return passes its
  // DV column; the customer notes pass QString() to get the stored digit.
  if (c.organizacion == "1") j["dv"] = cadena(dv.isNull() ? c.dv : dv);
  j["name"] = cadena(c.nombre);
  j["phone"] = cadena(telefono);
  j["address"] = cadena(c.direccion);
  j["email"] = cadena(c.correo);
  j["type_document_identification"] = cadena(c.tipo_id);
  j["type_organization_id"] = cadena(c.organizacion);
  j["type_regime_id"] = "1";
  j["merchant_registration"] = "0000-00";
  j["type_liability_id"] = cadena(c.responsabilidad);
  j["municipality_id"] = cadena(c.municipio);
  return j;
}

// Builds up to two document-level entries over the same base, a discount and a surcharge, told
// apart by charge_indicator. With both amounts zero the array comes back empty, and the callers
// then leave the member out instead of sending an empty list.
Json cargos(Decimal descuento, Decimal adicional, Decimal base) {
  Json a = Json::array();
  if (!descuento.esCero())
    a.push_back({{"discount_id", 1},
                 {"charge_indicator", false},
                 {"allowance_charge_reason", "Descuento general"},
                 {"amount", numero(descuento)},
                 {"base_amount", numero(base)}});
  if (!adicional.esCero())
    a.push_back({{"discount_id", 2},
                 {"charge_indicator", true},
                 {"allowance_charge_reason", "Valor adicional"},
                 {"amount", numero(adicional)},
                 {"base_amount", numero(base)}});
  return a;
}

// The VAT entry is added even when its amount is zero, so a line has at least one tax. The caller
// picks the VAT column and the taxable base, which is moved into the entry.
Json impuestos_linea(const VistaFactura& v, int i, const char* col_iva, Json base, const char* col_bolsa) {
  Json t = Json::array();
  t.push_back({{"tax_id", 1},
               {"percent", numero(v.dec("IVAPORC", i))},
               {"tax_amount", numero(v.dec(col_iva, i))},
               {"taxable_amount", std::move(base)}});
  // A null col_bolsa ends the list at the VAT entry, which leaves out the CONSUMO tax too, not
  // only the one of that column.
  if (!col_bolsa) return t;
  // These two taxes are charged by unit, not by percentage: an entry carries the line's amount and
  // the amount for one unit, worked out from CANT, in place of percent and taxable_amount. A zero
  // amount adds no entry.
  for (const auto& [columna, id] : {std::pair{"CONSUMO", 2}, std::pair{col_bolsa, 10}}) {
    const Decimal monto = v.dec(columna, i);
    if (monto.esCero()) continue;
    t.push_back({{"tax_id", id},
                 {"unit_measure_id", 70},
                 {"tax_amount", numero(monto)},
                 {"per_unit_amount", por_unidad(monto, v.dec("CANT", i))},
                 {"base_unit_measure", 1}});
  }
  return t;
}

}  // namespace

// Returns the JSON text, or an empty array with 'error' set. In this route id_factura holds the id
// of the note itself: the print view and leer_devolucion are both read with it.
QByteArray documento_dianketrova_devolucion(Envio& e, QString& error) {
  kv::Attachment& db = *e.db;
  const VistaFactura v(db, vista_nota(NotaFe::Devolucion), e.id_factura);
  const Devolucion dv = leer_devolucion(db, e.id_factura);
  if (v.filas() == 0 || !dv.existe) {
    error = "la devolución no tiene líneas para enviar";
    return {};
  }
  if (!dv.hay_factura) {
    error = "la devolución no tiene la factura que devuelve";
    return {};
  }
  // Both numbers must be integers. The return's own goes out as a JSON number, and the invoice's
  // is written back from the integer, which drops leading zeros: prefix "FE" with "00001234"
  // becomes "FE1234".
  long long numero_doc = 0, numero_factura = 0;
  if (!entero(v.texto("NUMERO"), numero_doc)) {
    error = "el número " + v.texto("NUMERO") + " no es un número entero";
    return {};
  }
  if (!entero(dv.fact_numero, numero_factura)) {
    error = "el número " + dv.fact_numero + " de la factura no es un número entero";
    return {};
  }
  struct Grupo {
    Decimal base, iva;
  };
  // Adds up the print columns of each rate code that has this percentage. The column names are
  // built from the code, so a code "3" reads SUMA3 and IVA3. A missing column stops the document,
  // because its amounts would otherwise drop out of the totals unnoticed. A percentage without
  // codes gives a group of zeros.
  auto grupo = [&](int porcentaje) -> std::optional<Grupo> {
    Grupo g;
    for (const auto& t : kv::filas(db, "SELECT TAIV_COD FROM TARIFA_IVA WHERE TAIV_PORC = ?", {porcentaje})) {
      const QString c = txt(t[0]);
      if (!v.tiene("SUMA" + c) || !v.tiene("IVA" + c)) {
        error = "la tarifa de IVA " + c + " no tiene columnas SUMA" + c + " e IVA" + c + " en la devolución";
        return std::nullopt;
      }
      g.base += v.dec("SUMA" + c);
      g.iva += v.dec("IVA" + c);
    }
    return g;
  };
  // The groups are optional so that a failed one can be told from one that adds up to zero;
  // 'error' is already set when either is missing.
  const auto g19 = grupo(19), g5 = grupo(5);
  if (!g19 || !g5) return {};

  const Decimal subtotal = v.dec("SUBTOTAL"), totalfac = v.dec("TOTALFAC");
  Json d;
  d["number"] = numero_doc;
  d["prefix"] = cadena(v.texto("PREF"));
  d["type_document_id"] = 4;
  d["date"] = cadena(v.fecha("FECHA"));
  d["time"] = cadena(v.hora());
  establecimiento(db, d);
  d["send_email"] = "true";
  d["discrepancyresponsecode"] = 2;
  d["discrepancyresponsedescription"] = "Devolucion mercancia";
  if (const QString obs = v.texto("OBS"); !obs.isEmpty()) d["notes"] = cadena(obs);
  d["resolution_number"] = "0000000000";
  d["billing_reference"] = {{"number", cadena(dv.fact_prefijo + QString::number(numero_factura))},
                            {"uuid", cadena(dv.fact_cufe)},
                            {"issue_date", cadena(dv.fact_fecha)}};
  d["customer"] = cliente_dianketrova(db, v.texto("NIT"), v.texto("DV"), v.texto("TELEFONO"));
  // Each of the two main figures fills two members: SUBTOTAL is the amount of the lines and the
  // amount before tax, TOTALFAC the amount with tax and the amount to pay.
  d["legal_monetary_totals"] = {
      {"line_extension_amount", numero(subtotal)}, {"tax_exclusive_amount", numero(subtotal)},
      {"tax_inclusive_amount", numero(totalfac)},  {"charge_total_amount", numero(v.dec("ADICIONAL"))},
      {"payable_amount", numero(totalfac)},        {"allowance_total_amount", numero(v.dec("DTOMONTO"))}};
  if (Json a = cargos(v.dec("DTOMONTO"), v.dec("ADICIONAL"), subtotal); !a.empty())
    d["allowance_charges"] = std::move(a);
  // A rate is listed when its base is not zero, whatever its tax. The exempt base comes from
  // SUMAEX and goes out at 0 % with no tax. Unlike the withholdings below, tax_totals is written
  // even when no entry was added.
  Json t = Json::array();
  if (!g19->base.esCero()) t.push_back(impuesto(1, dos_decimales(g19->iva), 19, dos_decimales(g19->base)));
  if (!g5->base.esCero()) t.push_back(impuesto(1, dos_decimales(g5->iva), 5, dos_decimales(g5->base)));
  if (!v.dec("SUMAEX").esCero()) t.push_back(impuesto(1, 0.0, 0, numero(v.dec("SUMAEX"))));
  d["tax_totals"] = std::move(t);
  Json r = Json::array();
  // Each row gives the tax id, the amount column, the percentage column and the base. The
  // withholding on VAT (5) is measured on the VAT amount, the other two on the subtotal: with a
  // subtotal of 100000 and VAT of 19000, entry 5 has base 19000 and entries 6 and 7 have 100000.
  const std::tuple<int, const char*, const char*, Decimal> ret[] = {{6, "RTEFTEMONTO", "RTEFTEPORC", subtotal},
                                                                    {5, "RTEIVAMONTO", "RTEIVAPORC", v.dec("IVAMONTO")},
                                                                    {7, "RTEICAMONTO", "RTEICAPORC", subtotal}};
  for (const auto& [id, col, porc, base] : ret)
    if (!v.dec(col).esCero()) r.push_back(impuesto(id, numero(v.dec(col)), numero(v.dec(porc)), numero(base)));
  if (!r.empty()) d["with_holding_tax_total"] = std::move(r);
  Json lineas = Json::array();
  for (int i = 0; i < v.filas(); ++i) {
    const Decimal cant = v.dec("CANT", i), prunit = v.dec("PRUNIT", i);
    Json l;
    l["type_item_identification_id"] = 4;
    l["code"] = cadena(v.texto("ARTICULO", i));
    l["description"] = cadena(v.texto("ARTIDES", i));
    l["base_quantity"] = numero(cant);
    l["invoiced_quantity"] = numero(cant);
    l["unit_measure_id"] = 70;
    // A line with price zero is marked as free of charge; a line with a price and a full discount
    // is not, since only PRUNIT is looked at.
    l["free_of_charge_indicator"] = prunit.esCero();
    l["price_amount"] = numero(prunit);
    l["line_extension_amount"] = numero(v.dec("SUBTOTIT", i));
    // The discount's base is the line before the discount: 3 units at 1000 with 10 % give base
    // 3000, while the amount is taken from DTOITMONTO and not worked out here.
    if (!v.dec("DTOITPORC", i).esCero())
      l["allowance_charges"] = Json::array({{{"charge_indicator", false},
                                             {"allowance_charge_reason", "Descuento por item"},
                                             {"amount", numero(v.dec("DTOITMONTO", i))},
                                             {"base_amount", cuatro_decimales(prunit * cant)}}});
    l["tax_totals"] = impuestos_linea(v, i, "IVAITMONTO", cuatro_decimales(v.dec("SUBTOTIT", i)), "ITIMPBA");
    lineas.push_back(std::move(l));
  }
  d["credit_note_lines"] = std::move(lineas);
  return texto_nota(d, true);
}

// Serves the debit and the credit note of a customer. The two differ in the document type, the
// name of the lines member and the view read. It fails in the same way as the return's builder,
// with an empty result and 'error' set.
QByteArray documento_dianketrova_nota(Envio& e, NotaFe n, QString& error) {
  kv::Attachment& db = *e.db;
  const VistaFactura v(db, vista_nota(n), e.id_factura);
  if (v.filas() == 0) {
    error = "la nota no se encontró";
    return {};
  }
  const NotaCliente nc = leer_nota_cliente(db, n, e.id_factura);
  // The DIAN code is required because it becomes discrepancyresponsecode further down, which has
  // no default here.
  if (nc.tipo_dian.isEmpty()) {
    error = "el tipo de la nota no tiene su código de la DIAN (NCTI_TIPO)";
    return {};
  }
  long long numero_doc = 0;
  if (!entero(v.texto("NUMERO"), numero_doc)) {
    error = "el número " + v.texto("NUMERO") + " no es un número entero";
    return {};
  }
  const Decimal monto = v.dec("MONTO"), iva = v.dec("IVAMONTO"), total = v.dec("TOTAL");
  Json d;
  d["number"] = numero_doc;
  d["prefix"] = cadena(v.texto("PREFIJO"));
  d["type_document_id"] = n == NotaFe::Debito ? 5 : 4;
  d["date"] = cadena(v.fecha("FECHA"));
  if (!nc.hora.isEmpty()) d["time"] = cadena(nc.hora);
  establecimiento(db, d);
  d["send_email"] = "true";
  d["discrepancyresponsecode"] = numero_codigo(nc.tipo_dian);
  d["discrepancyresponsedescription"] = cadena(v.texto("CONCEPTO"));
  if (const QString obs = v.texto("OBS"); !obs.isEmpty()) d["notes"] = cadena(obs);
  d["resolution_number"] = "0000000000";
  // The invoice is optional: a note with an empty FACTELE goes out without billing_reference. When
  // there is one, prefix and number arrive joined in a single text and must be split, and a text
  // that cannot be split stops the note.
  if (const QString factele = v.texto("FACTELE"); !factele.isEmpty()) {
    QString pref, num;
    if (!partir_factura(factele, pref, num)) {
      error = "la factura " + factele + " de la nota no termina en 8 dígitos";
      return {};
    }
    d["billing_reference"] = {
        {"number", cadena(pref + num)}, {"uuid", cadena(nc.fact_cufe)}, {"issue_date", cadena(nc.fact_fecha)}};
  }
  d["customer"] = cliente_dianketrova(db, v.texto("NIT"), QString(), v.texto("TEL"));
  d["requested_monetary_totals"] = {
      {"line_extension_amount", numero(monto)}, {"tax_exclusive_amount", numero(monto)},
      {"tax_inclusive_amount", numero(total)},  {"charge_total_amount", numero(v.dec("ADICIONAL"))},
      {"payable_amount", numero(total)},        {"allowance_total_amount", numero(v.dec("DTOMONTO"))}};
  if (Json a = cargos(v.dec("DTOMONTO"), v.dec("ADICIONAL"), monto); !a.empty()) d["allowance_charges"] = std::move(a);
  // A note has one concept and so one tax entry. With no VAT amount it is written at 0 % whatever
  // IVAPORC says; otherwise the percentage comes from the row.
  d["tax_totals"] =
      Json::array({iva.esCero() ? impuesto(1, 0.0, 0, numero(monto))
                                : impuesto(1, dos_decimales(iva), numero(v.dec("IVAPORC")), dos_decimales(monto))});
  Json r = Json::array();
  // The same three withholdings as in the return, but these views name the columns without the
  // first E (RTFTEMONTO, not RTEFTEMONTO), so the two tables cannot be swapped.
  const std::tuple<int, const char*, const char*, Decimal> ret[] = {{6, "RTFTEMONTO", "RTFTEPORC", monto},
                                                                    {5, "RTIVAMONTO", "RTIVAPORC", iva},
                                                                    {7, "RTICAMONTO", "RTICAPORC", monto}};
  for (const auto& [id, col, porc, base] : ret)
    if (!v.dec(col).esCero()) r.push_back(impuesto(id, numero(v.dec(col)), numero(v.dec(porc)), numero(base)));
  if (!r.empty()) d["with_holding_tax_total"] = std::move(r);
  // The whole note is one line of quantity 1, which makes the unit price and the line amount the
  // same figure, MONTO.
  Json l;
  l["type_item_identification_id"] = 4;
  l["code"] = "01";
  l["description"] = cadena(v.texto("CONCEPTO"));
  l["base_quantity"] = 1;
  l["invoiced_quantity"] = 1;
  l["unit_measure_id"] = 70;
  l["free_of_charge_indicator"] = false;
  l["price_amount"] = numero(monto);
  l["line_extension_amount"] = numero(monto);
  l["tax_totals"] = Json::array({{{"tax_id", 1},
                                  {"percent", numero(v.dec("IVAPORC"))},
                                  {"tax_amount", numero(iva)},
                                  {"taxable_amount", cuatro_decimales(monto)}}});
  d[n == NotaFe::Debito ? "debit_note_lines" : "credit_note_lines"] = Json::array({std::move(l)});
  return texto_nota(d, true);
}

// Chooses address, title and the way to read the answer by kind, then checks the address, builds
// the document and posts it, in that order. A type that nota_fe does not know ends the route
// without a message.
void ruta_dianketrova_nota(EnvioNota& n) {
  const auto k = nota_fe(n.tipo);
  if (!k) return;
  Envio e = envio_de_nota(n);
  e.proveedor_fe = "DIANKETROVA";
  notas_web::Ruta r;
  if (*k == NotaFe::Devolucion) {
    const QString base = e.proveedor.url_fe;
    // An empty base must leave the whole address empty. Joined with the path it would look like a
    // value, and direccion_valida could not tell that the setting is missing.
    r.url = base.isEmpty()
                ? QString()
                : base + "/public/api/ubl2.1/credit-note" + (e.modo_debug_fe ? "/" + e.proveedor.token_fe : QString());
    r.ajuste_url = "la dirección (AUTO_URL) de la autorización de numeración";
    r.titulo = "Enviar Devolución " + e.prefijo + e.numero;
    r.fin_cude = "QRStr";
    r.validez = notas_web::Ruta::Validez::EsValida;
    r.largo_rechazo = 300;
  } else {
    const QString base = conf_fe("URL WEBSERVICE FACTURA ELECTRONICA");
    // The last word is joined without a separator, so the configured address has to end in a
    // slash: one ending in "api/" gives "api/debit-note".
    r.url = base.isEmpty() ? QString() : base + (*k == NotaFe::Debito ? "debit-note" : "credit-note");
    r.ajuste_url = "FACTURACION/FACTURAS \"URL WEBSERVICE FACTURA ELECTRONICA\"";
    r.titulo = (*k == NotaFe::Debito ? "Enviar Nota Debito " : "Enviar Nota Credito ") + e.prefijo + e.numero;
    r.fin_cude = "invoice_type_code";
  }
  // Without a usable address the document is not even built.
  if (!direccion_valida(e, *k, r)) return;
  QString error;
  const QByteArray documento =
      *k == NotaFe::Devolucion ? documento_dianketrova_devolucion(e, error) : documento_dianketrova_nota(e, *k, error);
  // The error text, not an empty document, tells that building failed, so the builders must leave
  // it empty on success. The message callback may be unset.
  if (!error.isEmpty()) {
    if (e.mensaje) e.mensaje(nombre_nota(e, *k) + " no se envió a DIANKETROVA: " + error + ".");
    return;
  }
  enviar(n, e, *k, documento, r);
}

}  // namespace kv::fe
