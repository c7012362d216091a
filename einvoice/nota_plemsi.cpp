// The PLEMSI route of the electronic notes: the return's credit note ("billing/credit") and the customer notes
// (debit "billing/debit", credit "billing/credit"), each posted with the provider row's bearer token; the CUDE
// of an accepted answer is stored in the note.
#include <QHash>

#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/envio_nota.h"
#include "einvoice/notas_web.h"
#include "einvoice/notas_web_comun.h"
#include "einvoice/rutas_json.h"
#include "einvoice/vista_factura.h"

namespace kv::fe {

using namespace notas_web;

namespace {

// The customer of PLEMSI's documents: identified by its accounting NIT when it has one of its own. The return
// writes its codes as numbers and its e-mail list split; the customer notes write every member as text.
Json cliente_plemsi(kv::Attachment& db, const QString& nit, const QString& dv_vista, const QString& telefono,
                    bool devolucion) {
  // The row of the document's own NIT is read first, because it tells whether the customer has
  // another accounting NIT. Only when that one is filled and different is a second row read, and
  // name, address, mail and codes then come from it.
  const Cliente base = leer_cliente(db, nit);
  const QString identificacion = !base.nit_contable.isEmpty() && base.nit_contable != nit ? base.nit_contable : nit;
  const Cliente c = identificacion == nit ? base : leer_cliente(db, identificacion);
  QString dv;
  if (devolucion)
    dv = !base.dv_dian.isEmpty() && base.dv_dian != dv_vista ? base.dv_dian : dv_vista;
  else
    dv = !base.dv_dian.isEmpty() ? base.dv_dian : base.dv;
  Json j;
  j["identification_number"] = cadena(identificacion);
  // The check digit goes out only for organization code "1"; for other codes the member is left
  // out, not sent empty.
  if (c.organizacion == "1") j["dv"] = cadena(dv);
  j["name"] = cadena(c.nombre);
  j["phone"] = cadena(telefono);
  j["address"] = cadena(c.direccion);
  if (!devolucion) {
    j["email"] = cadena(c.correo);
    j["type_document_identification_id"] = cadena(c.tipo_id);
    j["type_organization_id"] = cadena(c.organizacion);
    j["type_regime_id"] = "1";
    j["type_liability_id"] = cadena(c.responsabilidad);
    j["municipality_id"] = cadena(c.municipio);
    return j;
  }
  // Addresses are split at semicolons and then at spaces, and empty pieces are dropped, so "uno;
  // dos" gives the list uno, dos.
  QStringList correos;
  for (const QString& parte : c.correo.split(';'))
    for (const QString& x : parte.split(' ', Qt::SkipEmptyParts)) correos << x;
  // With a semicolon the first address is the main one and the rest go to additional_emails.
  // Without one the text is sent whole. value(0) gives an empty string when the list is empty, as
  // for a lone ";", where indexing would be out of range.
  j["email"] = cadena(c.correo.contains(';') ? correos.value(0) : c.correo);
  if (c.correo.contains(';')) {
    Json otros = Json::array();
    for (int i = 1; i < correos.size(); ++i) otros.push_back(cadena(correos[i]));
    j["additional_emails"] = std::move(otros);
  }
  j["type_document_identification_id"] = numero_codigo(c.tipo_id);
  j["type_organization_id"] = numero_codigo(c.organizacion);
  // Regime "48" is sent as 1 and every other value, an empty one included, as 2.
  j["type_regime_id"] = c.regimen == "48" ? 1 : 2;
  // One tax_id, whatever the regime: a member twice is no JSON object.
  j["type_liability_id"] = numero_codigo(c.responsabilidad);
  j["tax_id"] = 1;
  j["municipality_id"] = numero_codigo(c.municipio);
  return j;
}

// The line's discount factor R: the product of (1 - rate / 100) over its rates, to four places.
Decimal factor_descuento(const VistaFactura& v, int i) {
  // The rates compound instead of adding up: 10 and 5 give 0.9 * 0.95 = 0.855, a discount of 14.5
  // and not 15. Each step is rounded before the next, so 12.5 twice gives 0.765625 and then
  // 0.7656. A rate of zero multiplies by 1 and changes nothing.
  Decimal r{1};
  const bool general = !v.dec("DTOPORC", i).esCero();
  for (const char* col : {"DTOPORC", "DTOITPORC", "DTOIT1", "DTOIT2", "DTOIT3"}) {
    if (!general && QLatin1String(col) == QLatin1String("DTOPORC")) continue;
    r = (r * (Decimal{1} - cociente(v.dec(col, i), Decimal{100}, 4))).redondeado(4, Redondeo::MitadArriba);
  }
  return r;
}

}  // namespace

// Builds the return's credit note from the view, whose header values are read without a row index
// and whose line values are read with one, plus the extra data of leer_devolucion. Every failure
// fills error and returns an empty array; the caller decides by error, so a new early exit must
// set it too.
QByteArray documento_plemsi_devolucion(Envio& e, QString& error) {
  kv::Attachment& db = *e.db;
  const VistaFactura v(db, vista_nota(NotaFe::Devolucion), e.id_factura);
  const Devolucion dv = leer_devolucion(db, e.id_factura);
  if (v.filas() == 0 || !dv.existe) {
    error = "la devolución no tiene líneas para enviar";
    return {};
  }
  // The number travels as a JSON number, so text that is not an integer stops the document here.
  long long numero_doc = 0;
  if (!entero(v.texto("NUMERO"), numero_doc)) {
    error = "el número " + v.texto("NUMERO") + " no es un número entero";
    return {};
  }
  // This factor scales each line's subtotal, VAT and INALC tax. CONSUMO and ITIMPBA are sent
  // without it.
  const Decimal f = dv.factor;
  // The rate groups and the articles excluded from VAT, read once for all lines.
  QStringList cero, diecinueve, cinco;
  // The lists hold rate codes, not rates, since the codes are the endings of the view's columns: a
  // code 3 with a rate of 19 is later read from SUMA3 and IVA3. The zero list leaves out code "0"
  // and takes only rates marked "N" as excluded.
  for (const auto& t : kv::filas(db, "SELECT TAIV_COD, TAIV_PORC, TAIV_EXCLUIDO FROM TARIFA_IVA")) {
    const QString cod = txt(t[0]);
    const Decimal porc = kv::decimal_de(t[1]);
    if (porc.esCero() && cod != "0" && txt(t[2]) == "N") cero << cod;
    if (porc == Decimal{19}) diecinueve << cod;
    if (porc == Decimal{5}) cinco << cod;
  }
  // The left join keeps articles that have no rate row; they enter the map as not excluded.
  QHash<QString, bool> excluido;
  for (const auto& a : kv::filas(db,
                                 "SELECT DISTINCT D.ARTI_COD, T.TAIV_EXCLUIDO FROM DEVOLUCIONES_VENTAS_DETALLE D "
                                 "JOIN ARTICULO A ON A.ARTI_COD = D.ARTI_COD "
                                 "LEFT JOIN TARIFA_IVA T ON T.TAIV_COD = A.TAIV_COD WHERE D.DEVT_ID = ?",
                                 {e.id_factura}))
    excluido.insert(txt(a[0]), txt(a[1]) == "S");
  struct Grupo {
    Decimal base, iva;
  };
  // Adds up the base and VAT columns of one list of codes. A column absent from the view is an
  // error, so that a rate is not silently lost from the totals. An empty list gives zeros, and a
  // zero base later keeps the rate out of allTaxTotals.
  auto grupo = [&](const QStringList& codigos) -> std::optional<Grupo> {
    Grupo g;
    for (const QString& c : codigos) {
      if (!v.tiene("SUMA" + c) || !v.tiene("IVA" + c)) {
        error = "la tarifa de IVA " + c + " no tiene columnas SUMA" + c + " e IVA" + c + " en la devolución";
        return std::nullopt;
      }
      g.base += v.dec("SUMA" + c);
      g.iva += v.dec("IVA" + c);
    }
    return g;
  };
  // All three groups are computed before the check, so if several fail, error names the last one.
  const auto g0 = grupo(cero), g19 = grupo(diecinueve), g5 = grupo(cinco);
  if (!g0 || !g19 || !g5) return {};

  Json d;
  d["prefix"] = cadena(v.texto("PREF"));
  d["date"] = cadena(v.fecha("FECHA"));
  d["time"] = cadena(v.hora());
  d["number"] = numero_doc;
  d["send_email"] = "true";
  // A return carries either the invoice it refers to or, without a reference, the validity period
  // of a month, never both.
  if (!dv.sin_referencia) {
    QString factura = v.texto("FACTURA");
    // When this setting is "SI" the number is sent without its leading zeros: FE00000123 is split
    // into FE and 00000123 and becomes FE123. With any other value FACTURA is sent as it stands
    // and its form is not checked.
    if (conf("FACTURACION", "DOCUMENTOS",
             "IMPRIMIR REPORTES DE COMPROBANTES Y CONSECUTIVOS CON CEROS A LA IZQUIERDA") == "SI") {
      QString pref, num;
      if (!partir_factura(factura, pref, num)) {
        error = "la factura " + factura + " de la devolución no termina en 8 dígitos";
        return {};
      }
      factura = pref + QString::number(num.toLongLong());
    }
    d["invoiceReference"] = {
        {"number", cadena(factura)}, {"uuid", cadena(v.texto("CUFE"))}, {"issue_date", cadena(v.fecha("FECFACDIAN"))}};
  } else {
    // The period is derived from this date, so without it there is nothing to send.
    if (v.fecha("FECFACDIAN").isEmpty()) {
      error = "la devolución no tiene fecha de factura (FECFACDIAN) para el periodo de validez";
      return {};
    }
    d["validityPeriod"] = periodo_mes(v.fecha("FECFACDIAN"));
  }
  d["customer"] = cliente_plemsi(db, v.texto("NIT"), v.texto("DV"), v.texto("TELEFONO"), true);
  if (const QString r = resolucion(db, 33, v.texto("PREF"), v.texto("NUMERO")); !r.isEmpty())
    d["resolution"] = cadena(r);
  if (const QString obs = v.texto("OBS"); !obs.isEmpty()) d["notes"] = cadena(obs);

  const Decimal extra = v.dec("EXTRA");
  // The return's total with its extra value: the base of the extra.
  const Decimal total = v.dec("TOTALFAC");
  if (extra < Decimal{} &&
      conf("FACTURACION", "POS", "DESCUENTO DE PIE DE FACTURA COMO VALOR EXTRA DESPUES DE IVA") == "SI")
    d["generalAllowances"] =
        Json::array({{{"allowance_charge_reason", "Valor Extra"},
                      {"allowance_percent", dos_decimales(cociente(-extra * Decimal{100}, total - extra, 2))},
                      {"amount", dos_decimales(-extra)},
                      {"base_amount", numero(total)}}});
  if (extra > Decimal{}) {
    // An extra of 500 in a total of 10500 gives 50000 / 10500 = 4.76. The same percentage is sent
    // under two member names.
    const Json porc = dos_decimales(cociente(extra * Decimal{100}, total, 2));
    d["generalCharges"] = Json::array({{{"allowance_charge_reason", "Valor Extra"},
                                        {"multiplier_factor_numeric", porc},
                                        {"amount", dos_decimales(extra)},
                                        {"base_amount", numero(total)},
                                        {"charge_percent", porc}}});
  }

  Json items = Json::array();
  for (int i = 0; i < v.filas(); ++i) {
    const Decimal cant = v.dec("CANT", i), prunit = v.dec("PRUNIT", i), subtotit = v.dec("SUBTOTIT", i);
    const Decimal dtoitporc = v.dec("DTOITPORC", i);
    // The unit price before VAT: prices that include VAT carry the line's VAT per unit.
    const Decimal prsiniva = dv.iva_incluido ? prunit - cociente(v.dec("IVAITMONTO", i), cant, 4) : prunit;
    Json l;
    l["code"] = cadena(v.texto("ARTICULO", i));
    l["description"] = cadena(v.texto("ARTIDES", i));
    l["base_quantity"] = numero(cant);
    l["invoiced_quantity"] = numero(cant);
    l["unit_measure_id"] = 70;
    // With prices that include VAT, a unit price of 11900, a quantity of 2 and a line VAT of 3800
    // give 11900 - 1900 = 10000.
    l["price_amount"] = numero(prsiniva);
    // CONSUMO is added after the factor: a subtotal of 1000 with factor 0.9 and a CONSUMO of 50
    // gives 950.00.
    l["line_extension_amount"] = dos_decimales(subtotit * f + v.dec("CONSUMO", i));
    l["free_of_charge_indicator"] = prsiniva.esCero() || dtoitporc == Decimal{100};
    l["type_item_identification_id"] = 4;
    // Any one of the five rates is enough; a line with none gets no allowance_charges member.
    const bool con_descuento = !v.dec("DTOPORC", i).esCero() || !dtoitporc.esCero() || !v.dec("DTOIT1", i).esCero() ||
                               !v.dec("DTOIT2", i).esCero() || !v.dec("DTOIT3", i).esCero();
    if (con_descuento) {
      // All the line's rates become a single allowance. With rates 10 and 5 the factor is 0.855,
      // so two units at 1000 give 14.50 percent and 290.00 on a base of 2000. The reason reads as
      // the general discount whenever DTOPORC is not zero, even if item rates take part.
      const Decimal r = factor_descuento(v, i), uno_menos = Decimal{1} - r;
      l["allowance_charges"] = Json::array(
          {{{"charge_indicator", false},
            {"allowance_charge_reason", v.dec("DTOPORC", i).esCero() ? "Descuento por item" : "Descuento general"},
            {"multiplier_factor_numeric", dos_decimales(Decimal{100} * uno_menos)},
            {"amount", dos_decimales(prunit * cant * uno_menos)},
            {"base_amount", cuatro_decimales(prunit * cant)}}});
    }
    Json t = Json::array();
    // A line with INALC carries that tax at 8 percent in place of VAT. A line without it carries
    // VAT unless its article is excluded; an article absent from the map counts as not excluded.
    const Decimal inc = v.dec("INALC", i);
    if (!inc.esCero()) {
      t.push_back({{"tax_id", 4},
                   {"percent", 8.0},
                   {"tax_amount", dos_decimales(inc * f)},
                   {"taxable_amount", dos_decimales(subtotit * f)}});
    } else if (!excluido.value(v.texto("ARTICULO", i), false)) {
      // Under an item discount of 100 the taxable amount is the full price before VAT times the
      // quantity; otherwise it is the scaled subtotal.
      t.push_back({{"tax_id", 1},
                   {"percent", numero(v.dec("IVAPORC", i))},
                   {"tax_amount", dos_decimales(v.dec("IVAITMONTO", i) * f)},
                   {"taxable_amount", dos_decimales(dtoitporc == Decimal{100} ? prsiniva * cant : subtotit * f)}});
    }
    // These two taxes are charged by unit, not by percentage, and come on top of the VAT or INALC
    // entry. A line may have both, one or neither, so tax_totals can be an empty array.
    for (const auto& [columna, id] : {std::pair{"CONSUMO", 2}, std::pair{"ITIMPBA", 10}}) {
      const Decimal monto = v.dec(columna, i);
      if (monto.esCero()) continue;
      t.push_back({{"tax_id", id},
                   {"unit_measure_id", 70},
                   {"tax_amount", numero(monto)},
                   {"per_unit_amount", por_unidad(monto, cant)},
                   {"base_unit_measure", 1}});
    }
    l["tax_totals"] = std::move(t);
    items.push_back(std::move(l));
  }
  d["items"] = std::move(items);
  d["isExternal"] = true;
  // Code 2 is sent when the return's total equals the invoice's, and 1 otherwise. A return without
  // a reference, or whose invoice was not found, gets 1 whatever its total.
  const bool misma = dv.hay_factura && !dv.sin_referencia && v.dec("TOTALFAC") == dv.fact_total;
  d["discrepancy"] = {{"code", misma ? 2 : 1}, {"description", "Devolucion mercancia"}};
  if (extra < Decimal{}) d["allowanceTotal"] = dos_decimales(-extra);
  if (extra > Decimal{}) d["chargeTotal"] = numero(extra);
  const Decimal base =
      v.dec("SUBTOTAL") - v.dec("TOTCONSUMO") - v.dec("TOTIMPBA") - v.dec("DTOMONTO") + v.dec("ADICIONAL");
  d["invoiceBaseTotal"] = dos_decimales(base);
  d["invoiceTaxExclusiveTotal"] = dos_decimales(base + dv.g);
  // The extra value is taken out here but stays in totalToPay: a TOTALFAC of 10500 with an extra
  // of 500 gives 10000.00 and 10500.
  d["invoiceTaxInclusiveTotal"] = dos_decimales(v.dec("TOTALFAC") - extra);
  d["totalToPay"] = numero(v.dec("TOTALFAC"));
  Json todos = Json::array();
  // SUMAEX joins the zero-rate base, so the zero entry can appear even when no code is in that
  // list. Each rate's entry depends on its base, not on its VAT.
  const Decimal b0 = g0->base + v.dec("SUMAEX"), b19 = g19->base + dv.g19, b5 = g5->base + dv.g5;
  if (!b0.esCero()) todos.push_back(impuesto(1, dos_decimales(g0->iva), 0, dos_decimales(b0)));
  if (!b19.esCero()) todos.push_back(impuesto(1, dos_decimales(g19->iva), 19, dos_decimales(b19)));
  if (!b5.esCero()) todos.push_back(impuesto(1, dos_decimales(g5->iva), 5, dos_decimales(b5)));
  // SUMAINALC only decides whether the entry exists; the base sent is base_inc.
  if (!v.dec("SUMAINALC").esCero())
    todos.push_back(impuesto(4, dos_decimales(v.dec("TOTINALC")), 8, dos_decimales(dv.base_inc)));
  for (const auto& [columna, id] : {std::pair{"TOTCONSUMO", 2}, std::pair{"TOTIMPBA", 10}}) {
    const Decimal monto = v.dec(columna);
    if (monto.esCero()) continue;
    todos.push_back({{"tax_id", id}, {"unit_measure_id", 70}, {"tax_amount", numero(monto)}, {"base_unit_measure", 1}});
  }
  d["allTaxTotals"] = std::move(todos);
  return texto_nota(d, false);
}

// Builds the debit or credit note of a customer, which has no article lines: its concept and
// amount become a single item. Failures are reported as in the return, through error with an empty
// array.
QByteArray documento_plemsi_nota(Envio& e, NotaFe n, QString& error) {
  kv::Attachment& db = *e.db;
  const VistaFactura v(db, vista_nota(n), e.id_factura);
  if (v.filas() == 0) {
    error = "la nota no se encontró";
    return {};
  }
  const NotaCliente nc = leer_nota_cliente(db, n, e.id_factura);
  // The DIAN code becomes the discrepancy code below, so a note type without one cannot be sent.
  if (nc.tipo_dian.isEmpty()) {
    error = "el tipo de la nota no tiene su código de la DIAN (NCTI_TIPO)";
    return {};
  }
  long long numero_nota = 0;
  if (!entero(v.texto("NUMERO"), numero_nota)) {
    error = "el número " + v.texto("NUMERO") + " no es un número entero";
    return {};
  }
  const QString factele = v.texto("FACTELE");
  // A debit note refers to its invoice whenever FACTELE is filled; a credit note can also waive
  // the reference with SINREF "S".
  const bool con_referencia = !factele.isEmpty() && (n == NotaFe::Debito || v.texto("SINREF") != "S");
  Json d;
  d["number"] = numero_nota;
  d["prefix"] = cadena(v.texto("PREFIJO"));
  d["date"] = cadena(v.fecha("FECHA"));
  if (!nc.hora.isEmpty()) d["time"] = cadena(nc.hora);
  d["send_email"] = "true";
  if (con_referencia) {
    QString pref, num;
    if (!partir_factura(factele, pref, num)) {
      error = "la factura " + factele + " de la nota no termina en 8 dígitos";
      return {};
    }
    // Leading zeros are dropped here without asking any setting, so FE00000123 is always FE123.
    Json r{{"number", cadena(pref + QString::number(num.toLongLong()))}};
    // The issue date depends on the CUFE: without a CUFE the reference carries the number alone.
    if (!nc.fact_cufe.isEmpty()) {
      r["uuid"] = cadena(nc.fact_cufe);
      r["issue_date"] = cadena(nc.fact_fecha);
    }
    d["invoiceReference"] = std::move(r);
  } else {
    if (nc.fecha_factura.isEmpty()) {
      error = "la nota no tiene fecha de factura para el periodo de validez";
      return {};
    }
    d["validityPeriod"] = periodo_mes(nc.fecha_factura);
  }
  d["discrepancy"] = {{"code", numero_codigo(nc.tipo_dian)}, {"description", cadena(v.texto("CONCEPTO"))}};
  if (const QString obs = v.texto("OBS"); !obs.isEmpty()) d["notes"] = cadena(obs);
  if (const QString r = resolucion(db, tipo_nota(n), v.texto("PREFIJO"), v.texto("NUMERO")); !r.isEmpty())
    d["resolution"] = cadena(r);
  // The empty check digit is not used on this path; the customer's stored digits are taken
  // instead, the DIAN one first.
  d["customer"] = cliente_plemsi(db, v.texto("NIT"), QString(), v.texto("TEL"), false);
  const Decimal monto = v.dec("MONTO"), dto = v.dec("DTOMONTO"), iva = v.dec("IVAMONTO");
  if (!dto.esCero())
    d["generalAllowances"] = Json::array({{{"allowance_charge_reason", "Descuento pie de factura"},
                                           {"allowance_percent", numero(v.dec("DTOPORC"))},
                                           {"amount", numero(dto)},
                                           {"base_amount", numero(monto)}}});
  // The quantity is 1, so the unit price and the line amount are both the note's amount before the
  // footer discount.
  d["items"] = Json::array({{{"code", "01"},
                             {"description", cadena(v.texto("CONCEPTO"))},
                             {"base_quantity", 1},
                             {"invoiced_quantity", 1},
                             {"unit_measure_id", "70"},
                             {"price_amount", numero(monto)},
                             {"line_extension_amount", numero(monto)},
                             {"free_of_charge_indicator", false},
                             {"type_item_identification_id", 4},
                             {"tax_totals", Json::array({{{"tax_id", 1},
                                                          {"percent", numero(v.dec("IVAPORC"))},
                                                          {"tax_amount", numero(iva)},
                                                          {"taxable_amount", cuatro_decimales(monto)}}})}}});
  if (!dto.esCero()) d["allowanceTotal"] = numero(dto);
  // With an amount of 1000, a discount of 100 and a VAT of 171 the totals are 1000.00, 900.00 and
  // 1071.00, the last one also being the amount to pay.
  d["invoiceBaseTotal"] = dos_decimales(monto);
  d["invoiceTaxExclusiveTotal"] = dos_decimales(monto - dto);
  // The discount lowers what the customer pays.
  d["invoiceTaxInclusiveTotal"] = dos_decimales(monto - dto + iva);
  d["totalToPay"] = dos_decimales(monto - dto + iva);
  // A note without VAT still sends one entry, at zero percent over its amount, so the list is
  // never empty.
  d["allTaxTotals"] =
      Json::array({iva.esCero() ? impuesto(1, 0.0, 0, numero(monto))
                                : impuesto(1, dos_decimales(iva), numero(v.dec("IVAPORC")), dos_decimales(monto))});
  Json retenciones = Json::array();
  // Each row gives the tax id, the amount column, the rate column and the base. RTIVA is withheld
  // from the VAT, the other two from the note's amount. The amounts are read from the view, not
  // computed from rate and base.
  const std::tuple<int, const char*, const char*, Decimal> filas[] = {{6, "RTFTEMONTO", "RTFTEPORC", monto},
                                                                      {5, "RTIVAMONTO", "RTIVAPORC", iva},
                                                                      {7, "RTICAMONTO", "RTICAPORC", monto}};
  for (const auto& [id, col, porc, base] : filas) {
    if (v.dec(col).esCero()) continue;
    retenciones.push_back(impuesto(id, numero(v.dec(col)), numero(v.dec(porc)), numero(base)));
  }
  // Both members appear only if something is withheld. totalToPay keeps the amount before
  // withholdings, and finalTotalToPay takes TOTALPAGAR.
  if (!retenciones.empty()) {
    d["allHoldingsTaxTotals"] = std::move(retenciones);
    d["finalTotalToPay"] = dos_decimales(v.dec("TOTALPAGAR"));
  }
  return texto_nota(d, true);
}

// Picks the address, the texts and the document builder by kind of note, then hands everything to
// enviar. A type that nota_fe does not recognize ends here without a message.
void ruta_plemsi_nota(EnvioNota& n) {
  const auto k = nota_fe(n.tipo);
  if (!k) return;
  Envio e = envio_de_nota(n);
  e.proveedor_fe = "PLEMSI";
  notas_web::Ruta r;
  const QString base = e.proveedor.url_fe;
  // An empty base stays empty instead of turning into a bare path, so the address check sees it as
  // missing. The path is appended directly, so the stored base has to end in a slash.
  r.url = base.isEmpty() ? QString() : base + (*k == NotaFe::Debito ? "billing/debit" : "billing/credit");
  r.ajuste_url = "la dirección (AUTO_URL) de la autorización de numeración";
  r.titulo = (*k == NotaFe::Devolucion ? "Enviar Devolucion " : "Enviar FACTURA ") + e.prefijo + e.numero;
  r.fin_cude = *k == NotaFe::Debito ? "QRStr" : "QRCode";
  r.validez = *k == NotaFe::Devolucion ? notas_web::Ruta::Validez::Exito : notas_web::Ruta::Validez::Ninguna;
  // Without a usable address the document is not even built.
  if (!direccion_valida(e, *k, r)) return;
  QString error;
  const QByteArray documento =
      *k == NotaFe::Devolucion ? documento_plemsi_devolucion(e, error) : documento_plemsi_nota(e, *k, error);
  // The error text, not the empty document, is what marks a failure. The message callback may be
  // unset, hence the test before calling it; nothing is posted either way.
  if (!error.isEmpty()) {
    if (e.mensaje) e.mensaje(nombre_nota(e, *k) + " no se envió a PLEMSI: " + error + ".");
    return;
  }
  enviar(n, e, *k, documento, r);
}

}  // namespace kv::fe
