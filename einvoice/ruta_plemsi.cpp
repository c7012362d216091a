// The PLEMSI route: the invoice as PLEMSI's JSON document (head, customer, payment, general allowances and
// charges, items with their discounts and taxes, resolution, notes, totals, tax totals, withholdings), posted
// to the provider row's address followed by "billing/invoice" with its bearer token; an accepted answer's
// "cude" is stored as the CUFE.
#include <QDate>
#include <QHash>

#include "data/dm.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/textos.h"
#include "einvoice/json_fe.h"
#include "einvoice/rutas.h"
#include "einvoice/rutas_json.h"

namespace kv::fe {

namespace {

// A NULL column becomes an empty text, and trimming drops padding, so the comparisons below with
// codes such as "S", "0" or "48" can be exact.
QString txt_ruta_plemsi(const QVariant& v) { return v.isNull() ? QString() : kv::texto_valor(v).trimmed(); }

// Trimmed, because callers compare the result exactly with "SI" or "NO"; for a setting tested
// against "SI", any other value, an empty one included, counts as off.
QString conf_ruta_plemsi(const char* modulo, const char* categoria, const char* propiedad) {
  return fdm->configuracion(modulo, categoria, propiedad).trimmed();
}

// The line total as the print rows give it, from the stored line.
const char* const kTotalLinea =
    "(FD.FADE_CANT * (FD.FADE_PRUNIT - FD.FADE_DTOMONTO) - FD.FADE_DTOM1 - FD.FADE_DTOM2 - FD.FADE_DTOM3 + "
    "FD.FADE_IVAMONTO + FD.FADE_CONSUMO + FD.FADE_IMPBA + FD.FADE_INALCM + FD.FADE_IMPUPM)";

// Arguments run amount, percentage, base. They arrive already as Json, so each caller picks its
// own rounding before the call.
Json impuesto_ruta_plemsi(int id, Json monto, Json porcentaje, Json base) {
  return {{"tax_id", id},
          {"tax_amount", std::move(monto)},
          {"percent", std::move(porcentaje)},
          {"taxable_amount", std::move(base)}};
}

// Rounds halves to the even digit: 2.00005 gives 2, while 2.00015 gives 2.0002.
Json cuatro_decimales(Decimal d) { return numero(d.redondeado(4, Redondeo::MitadPar)); }

}  // namespace

// A code that responsabilidad_dianketrova hands back unchanged is taken as having no equivalent
// and becomes "118"; one that it does change is used as changed.
QString responsabilidad_plemsi(const QString& resprut) {
  const QString r = responsabilidad_dianketrova(resprut);
  return r == resprut ? QString("118") : r;
}

// Builds the whole document from the print rows in v and from direct queries by e.id_factura, so
// both must belong to the same invoice. On a malformed setting it returns empty bytes and fills
// error; on success error is left as it was, so the caller passes it empty and tests it
// afterwards. Bad e-mail addresses only raise a notice through avisar and do not stop the
// document.
QByteArray documento_plemsi(Envio& e, const VistaFactura& v, QString& error) {
  // Every look-up in one read-only transaction.
  kv::Transaction db(*e.db, true);
  // Settings first: a malformed one stops the document before anything else.
  auto fecha_conf = [&](const char* propiedad, QDate& d) {
    // The format is strict: month and day need two digits, and an empty setting is no date either,
    // so both dates must be configured even for an invoice without withholdings.
    const QString t = conf_ruta_plemsi("CARTERA", "SALDOS", propiedad);
    d = QDate::fromString(t, "yyyy/MM/dd");
    if (!d.isValid())
      error = "la configuración CARTERA/SALDOS \"" + QString(propiedad) + "\" no es una fecha (" + t + ").";
    return d.isValid();
  };
  // Cut-off dates for the withholdings near the end: ICA is sent only for invoices dated before
  // d_ica, withholding at source only before d_ret.
  QDate d_ica, d_ret;
  if (!fecha_conf("FECHA AUTORETENEDOR DE ICA", d_ica) ||
      !fecha_conf("FECHA AUTORETENEDOR NO DESCONTAR RETENCIONES DEL SALDO PERO SI CONTABILIZARLAS", d_ret))
    return {};
  // The sign decides its treatment: above zero it is a charge, below zero an allowance, and at
  // zero neither is written.
  const Decimal extra = v.dec("EXTRA");
  Decimal propina;
  // The tip percentage is read only for a positive extra. It merely chooses the charge's reason,
  // "Propina" when it is not zero and "Valor Extra" otherwise; the percentage sent is worked out
  // from the amounts.
  if (extra > Decimal()) {
    const char* clave = "PORCENTAJE DE PROPINA A SUGERIR COMO VALOR EXTRA EN LA FACTURA DE VENTA";
    const QString t = conf_ruta_plemsi("FACTURACION", "FACTURAS", clave);
    const auto p = Decimal::parse(t);
    if (!p) {
      error = "la configuración \"" + QString(clave) + "\" no es un número (" + t + ").";
      return {};
    }
    propina = *p;
  }
  // The rate groups of the tax totals.
  struct Grupo {
    // Taxable base and VAT added up for one percentage; several rate codes may share it, which is
    // why the loop adds instead of assigning.
    Decimal base, iva;
  };
  // The VAT rates are read once: the groups of 0 % (not excluded, but code 0), 19 % and 5 %.
  Grupo g0, g19, g5;
  // Exclusion flag of rate code 0, kept for later: it decides whether SUMAEX joins the 0 % group.
  // It stays empty when there is no such code, which counts as not excluded.
  QString excluido0;
  for (const auto& f : kv::filas(db, "SELECT TAIV_COD, TAIV_PORC, TAIV_EXCLUIDO FROM TARIFA_IVA")) {
    const QString cod = txt_ruta_plemsi(f[0]), excluido = txt_ruta_plemsi(f[2]);
    const Decimal porc = kv::decimal_de(f[1]);
    if (cod == "0") excluido0 = excluido;
    // Matching goes by percentage, not by code, except at 0 %, where code 0 and rates not marked
    // "N" are left out. A rate of 16 % would match no group and be skipped.
    Grupo* g = porc == Decimal(19)                                ? &g19
               : porc == Decimal(5)                               ? &g5
               : (porc.esCero() && cod != "0" && excluido == "N") ? &g0
                                                                  : nullptr;
    if (!g || cod.isEmpty()) continue;
    const VistaFactura::Tarifa t = v.tarifa(cod);
    g->base += t.base;
    g->iva += t.iva;
  }

  // Decides how FADE_CONSUMO travels through the document. When true it is a tax of its own
  // (tax_id 2), kept out of line amounts, prices and invoiceBaseTotal; when false it is folded
  // into them. Each place that tests this flag must agree, or the lines stop matching the totals.
  const bool consumo_propio =
      conf_ruta_plemsi("FACTURACION", "FACTURAS",
                       "ENVIAR IMPUESTO AL CONSUMO LICORES Y CIGARRILLOS EN FACTURA ELECTRONICA") == "SI";
  const QString nit = v.texto("NIT"), paciente = v.texto("PACIENTE");
  // Needs both a detail customer on the invoice and the setting. It then switches the
  // identification, check digit, name and city to that customer, while the branch look-up and the
  // default phone keep using the invoice's.
  const bool es_paciente =
      !paciente.isEmpty() &&
      conf_ruta_plemsi("FACTURACION", "FACTURAS",
                       "ENVIAR NOTIFICACION FACTURA ELECTRONICA AL CORREO DE DETALLE DEL CLIENTE") == "SI";
  const QString descrito = es_paciente ? paciente : nit;
  const auto fac =
      kv::filas(db, "SELECT FACT_FACTOR, FACT_ORDENCLI, FACT_CONTADO FROM FACTURAS WHERE FACT_ID = ?", {e.id_factura});
  // Without an invoice row each column reads as a null value, so the factor falls to 1, the order
  // is omitted and the payment form becomes 2.
  auto fc = [&](int i) { return fac.empty() ? QVariant() : fac[0][i]; };
  const double factor_db = fc(0).toDouble();
  // A null or zero factor means no conversion and becomes 1; multiplying by the raw zero would
  // wipe out the line amounts and taxes.
  const Decimal factor = Decimal::fromDouble(factor_db == 0 ? 1.0 : factor_db);

  Json d;
  d["prefix"] = cadena(v.texto("PREF"));
  d["date"] = cadena(v.fecha("FECHA"));
  d["time"] = cadena(v.hora());
  // Sent as a JSON number, not as text: "000123" goes out as 123. toLongLong yields 0 for text
  // that is not a number.
  d["number"] = sin_ceros(v.texto("NUMERO")).toLongLong();
  // In contingency the additional reference names this same invoice, by its own prefix, number and
  // date.
  if (e.proveedor.contingencia) {
    d["isContingency03"] = true;
    d["additionalDocumentReference"] = {{"consecutive", cadena(v.texto("PREF") + v.texto("NUMERO"))},
                                        {"issue_date", cadena(v.fecha("FECHA"))}};
  }
  const QString orden = txt_ruta_plemsi(fc(1));
  if (!orden.isEmpty()) d["orderReference"] = {{"id_order", cadena(orden)}};
  // A text, not a JSON boolean, unlike isContingency03 above.
  d["send_email"] = "true";

  // The customer: the invoice's, or its detail customer.
  const auto cliente =
      kv::filas(db,
                "SELECT IIF(((TI.TIID_COD <> 'N') AND (TI.TIID_COD <> 'J')), '2', '1'), TI.TIID_NOMFE, "
                "T.TERC_NOM, IIF(T.TERC_EMAILFE IS NULL, T.TERC_EMAIL, T.TERC_EMAILFE), "
                "T.TERC_RESPRUT, T.TERC_DIR, T.TERC_REGIMEN FROM TIPO_ID TI, TERCEROS T "
                "WHERE T.TERC_NIT = ? AND T.TERC_TIPOID = TI.TIID_COD",
                {descrito});
  // Column order of the query: organization type, identification type, name, e-mail,
  // responsibility, address, regime. The type is 1 for identification codes N and J and 2 for the
  // rest, and the general e-mail is used only where TERC_EMAILFE is null. An unknown customer
  // gives empty texts.
  auto cl = [&](int i) { return cliente.empty() ? QString() : txt_ruta_plemsi(cliente[0][i]); };
  QString correo = cl(3), direccion = cl(5), telefono = v.texto("TELEFONO");
  if (conf_ruta_plemsi("FACTURACION", "FACTURAS", "ENVIAR FACTURA ELECTRONICA AL EMAIL DE LA SUCURSAL DEL CLIENTE") ==
      "SI") {
    // Looked up by the invoice's customer, even when the document describes the detail customer.
    const auto s = kv::filas(db,
                             "SELECT CLSU_EMAIL, CLSU_DIR, CLSU_TEL FROM CLIENTE_SUCURSALES WHERE TERC_NIT = ? AND "
                             "CLCU_COD = ?",
                             {nit, v.texto("SUCUR")});
    // The branch replaces all three values together. If it has no row they end up empty; the
    // customer's own data is not used as a fallback.
    correo = s.empty() ? QString() : txt_ruta_plemsi(s[0][0]);
    direccion = s.empty() ? QString() : txt_ruta_plemsi(s[0][1]);
    telefono = s.empty() ? QString() : txt_ruta_plemsi(s[0][2]);
  }
  const auto ciudad = kv::filas(db, "SELECT PAISCOD, CODPT, PAISPT FROM CIUDAD_TERCERO(?)", {descrito});
  auto ci = [&](int i) { return ciudad.empty() ? QString() : txt_ruta_plemsi(ciudad[0][i]); };
  QString identificacion = descrito;
  // Only the invoice's own customer is touched, never the detail customer: with the setting on,
  // "X900123" is sent as "900123".
  if (!es_paciente && !identificacion.isEmpty() && identificacion[0] >= u'A' && identificacion[0] <= u'z' &&
      conf_ruta_plemsi("FACTURACION", "FACTURAS",
                       "ENVIAR IDENTIFICACION DEL CLIENTE SIN PRIMERA LETRA EN FACTURA ELECTRONICA") == "SI")
    identificacion = identificacion.mid(1);
  const QString organizacion = cl(0);
  Json c;
  c["identification_number"] = cadena(identificacion);
  // The check digit goes out only for organization type 1. For a detail customer the stored digit
  // is used, or one calculated from the identification when the column is null; otherwise the
  // print rows supply it.
  if (organizacion == "1") {
    const QString dv =
        es_paciente
            ? QString::number(
                  kv::valor_unico(db, "SELECT TERC_DV FROM TERCEROS WHERE TERC_NIT = ?", {paciente}).isNull()
                      ? kv::digito_verificacion(paciente)
                      : kv::valor_unico(db, "SELECT TERC_DV FROM TERCEROS WHERE TERC_NIT = ?", {paciente}).toInt())
            : v.texto("DV");
    c["dv"] = cadena(dv);
  }
  c["name"] = cadena(kv::Htmlencode(cl(2)));
  c["phone"] = cadena(telefono);
  c["address"] = cadena(kv::Htmlencode(direccion));
  // Addresses are separated by semicolons: "uno; dos" gives email "uno" and additional_emails with
  // "dos". An empty text still splits into one empty entry, so email is written anyway and checked
  // below.
  QStringList correos;
  for (const QString& x : correo.split(';')) correos << x.trimmed();
  c["email"] = cadena(correos.value(0));
  if (correo.contains(';')) {
    Json adicionales = Json::array();
    for (int i = 1; i < correos.size(); ++i) adicionales.push_back(cadena(correos[i]));
    c["additional_emails"] = std::move(adicionales);
  }
  // Checking happens after the addresses are in the document: an invalid one brings a notice and
  // is still sent.
  for (int i = 0; i < correos.size(); ++i) {
    QString motivo;
    if (kv::ValidarEmail(correos[i], motivo)) continue;
    avisar(e, correos.size() == 1 ? "Error email: " + motivo
                                  : (i == 0 ? "Error email: " : "Error email : ") + correos[i] + "-" + motivo);
  }
  c["type_document_identification_id"] = numero_codigo(cl(1));
  c["type_organization_id"] = numero_codigo(organizacion);
  // Regime code "48" sends regime 1 together with tax_id 1; any other code, or a missing customer,
  // sends regime 2 and no tax_id.
  const bool responsable = cl(6) == "48";
  c["type_regime_id"] = responsable ? 1 : 2;
  if (responsable) c["tax_id"] = 1;
  c["type_liability_id"] = numero_codigo(responsabilidad_plemsi(cl(4)));
  // A Colombian city is sent by municipality and any other by country. A customer without a city
  // row also takes the country branch, with an empty code.
  if (ci(0) == "CO")
    c["municipality_id"] = numero_codigo(ci(1));
  else
    c["country_id"] = numero_codigo(ci(2));
  d["customer"] = std::move(c);

  // A payment form that is unknown or has no DIAN code falls back to method "1".
  QString metodo = txt_ruta_plemsi(
      kv::valor_unico(db, "SELECT FOPA_CODDIAN FROM FORMAS_PAGO WHERE FOPA_NOM = ?", {v.texto("FORMAP")}));
  if (metodo.isEmpty()) metodo = "1";
  const QString contado = txt_ruta_plemsi(fc(2));
  d["payment"] = {{"payment_method_id", numero_codigo(metodo)},
                  {"payment_form_id", contado == "S" ? 1 : 2},
                  {"payment_due_date", cadena(v.fecha("VENCE"))},
                  {"duration_measure", numero(v.dec("DIASVENCE"))}};

  // TOTALFAC already includes the extra value, which is why it is subtracted to get the base of
  // the percentages below.
  const Decimal totalfac = v.dec("TOTALFAC");
  // The invoice's total before its extra value is the base of the extra (not the first line's total).
  const Decimal antes_extra = totalfac - extra;
  if (extra < Decimal() &&
      conf_ruta_plemsi("FACTURACION", "POS", "DESCUENTO DE PIE DE FACTURA COMO VALOR EXTRA DESPUES DE IVA") == "SI") {
    // The negative extra is turned positive first. With a total of 95,000 and an extra of -5,000
    // the base is 100,000 and the percentage 5.
    const Json porcentaje = cuatro_decimales(cociente(-extra * Decimal(100), antes_extra, 4));
    d["generalAllowances"] = Json::array({{{"allowance_charge_reason", "Valor Extra"},
                                           {"multiplier_factor_numeric", porcentaje},
                                           {"allowance_percent", porcentaje},
                                           {"amount", dos_decimales(-extra)},
                                           {"base_amount", dos_decimales(antes_extra)}}});
  }
  if (extra > Decimal()) {
    // With a total of 110,000 and an extra of 10,000 the base is 100,000 and the percentage 10.
    // Here it is worked out to two decimals, against four for the allowance.
    const Json porcentaje = numero(cociente(extra * Decimal(100), antes_extra, 2));
    d["generalCharges"] = Json::array({{{"allowance_charge_reason", propina.esCero() ? "Valor Extra" : "Propina"},
                                        {"multiplier_factor_numeric", porcentaje},
                                        {"amount", dos_decimales(extra)},
                                        {"base_amount", numero(antes_extra)},
                                        {"charge_percent", porcentaje}}});
  }

  // Value before discount of the taxed gift lines, gathered in the item loop and added afterwards
  // to invoiceTaxExclusiveTotal; it must therefore be complete before the totals are written.
  Decimal base_gratis;
  // Whether each article's rate is excluded, read once for the invoice's articles.
  QHash<QString, QString> excluidos_por_articulo;
  for (const auto& f : kv::filas(db,
                                 "SELECT DISTINCT A.ARTI_COD, T.TAIV_EXCLUIDO FROM FACTURAS_DETALLE FD JOIN ARTICULO "
                                 "A ON A.ARTI_COD = FD.ARTI_COD JOIN TARIFA_IVA T ON T.TAIV_COD = A.TAIV_COD WHERE "
                                 "FD.FACT_ID = ?",
                                 {e.id_factura}))
    excluidos_por_articulo.insert(txt_ruta_plemsi(f[0]), txt_ruta_plemsi(f[1]));
  Json items = Json::array();
  for (int i = 0; i < v.filas(); ++i) {
    const Decimal cant = v.dec("CANT", i), prunit = v.dec("PRUNIT", i), sin_iva = v.dec("PRSINIVA", i),
                  subtotit = v.dec("SUBTOTIT", i), consumo = v.dec("CONSUMO", i), dto = v.dec("DTOITPORC", i);
    Json it;
    it["code"] = cadena(v.texto("ARTICULO", i));
    QString descripcion = kv::Htmlencode(v.texto("ARTIDES", i));
    if (!v.texto("LOTE", i).isEmpty())
      descripcion += " lote:" + v.texto("LOTE", i) + " F.V.:" + kv::texto_valor(v.valor("VLOTE", i));
    if (!v.texto("OBSITEM", i).isEmpty()) descripcion += " - " + kv::Htmlencode(v.texto("OBSITEM", i));
    it["description"] = cadena(descripcion);
    it["base_quantity"] = numero(cant);
    it["invoiced_quantity"] = numero(cant);
    it["unit_measure_id"] = 70;
    // With factor 1, a subtotal of 10,000 and a consumption tax of 500, the line is 10,500 when
    // the tax is folded in and 10,000 when it is sent on its own. The factor applies to the
    // subtotal alone.
    it["line_extension_amount"] =
        dos_decimales(subtotit * factor + (consumo_propio ? Decimal() : consumo), Redondeo::MitadPar);
    // A line without price is sent with price 1 and marked free of charge just below. Otherwise
    // the folded consumption tax is spread over the units: 500 for 4 units adds 125 to each price.
    it["price_amount"] =
        sin_iva.esCero() ? Json(1) : dos_decimales(sin_iva + (consumo_propio ? Decimal() : cociente(consumo, cant, 4)));
    it["free_of_charge_indicator"] = sin_iva.esCero() || dto == Decimal(100);
    it["type_item_identification_id"] = 4;
    // Discounts that apply one after another: the invoice's own, then the line's four. The
    // invoice's is read without a row index, since it is the same for all lines.
    QList<Decimal> porcentajes;
    if (!v.dec("DTOPORC").esCero()) porcentajes << v.dec("DTOPORC");
    porcentajes << dto << v.dec("DTOIT1", i) << v.dec("DTOIT2", i) << v.dec("DTOIT3", i);
    bool con_descuento = false;
    for (const Decimal p : porcentajes) con_descuento = con_descuento || !p.esCero();
    if (con_descuento) {
      // Successive discounts multiply what remains instead of adding up: 10 % and 5 % leave 0.9 x
      // 0.95 = 0.855, so the share is 0.145 and 14.5 % is sent, not 15 %. On a gross value of
      // 100,000 the amount is 14,500.
      Decimal resto(1);
      for (const Decimal p : porcentajes) resto = resto * (Decimal(1) - cociente(p, Decimal(100), 4));
      resto = resto.redondeado(4, Redondeo::MitadPar);
      const Decimal parte = Decimal(1) - resto, bruto = cant * prunit;
      it["allowance_charges"] = Json::array({{{"charge_indicator", false},
                                              {"allowance_charge_reason", "Descuento por item"},
                                              {"multiplier_factor_numeric", dos_decimales(parte * Decimal(100))},
                                              {"amount", dos_decimales(bruto * parte)},
                                              {"base_amount", numero(bruto)}}});
    }
    Json t = Json::array();
    // A line carries either the national consumption tax (tax_id 4) or VAT (tax_id 1), never both;
    // the per-unit taxes further down can accompany either.
    const Decimal inalc = v.dec("INALC", i);
    if (!inalc.esCero()) {
      // The print rows carry the national consumption tax's amount; its rate is 8 % unless they say.
      const Decimal porc = v.tiene("INALCP") ? v.dec("INALCP", i) : Decimal(8);
      t.push_back({{"tax_id", 4},
                   {"percent", numero(porc)},
                   {"tax_amount", dos_decimales(inalc * factor)},
                   {"taxable_amount", dos_decimales(subtotit * factor)}});
    } else {
      // An article missing from the table gives an empty text, which counts as not excluded. A 0 %
      // rate that is not excluded still gets its VAT entry; only excluded articles and lines
      // without value go without one.
      const QString excluido = excluidos_por_articulo.value(v.texto("ARTICULO", i));
      if (excluido != "S" && !(sin_iva * cant).esCero()) {
        // With a 100 % discount the tax base is quantity by price without VAT instead of the line
        // subtotal: 2 units at 5,000 are declared on 10,000, and the same 10,000 goes to
        // base_gratis.
        const bool regalo = dto == Decimal(100);
        if (regalo) base_gratis += cant * sin_iva;
        t.push_back({{"tax_id", 1},
                     {"percent", numero(v.dec("IVAPORC", i))},
                     {"tax_amount", dos_decimales(v.dec("IVAITMONTO", i) * factor)},
                     {"taxable_amount", dos_decimales(regalo ? cant * sin_iva : subtotit * factor)}});
      }
    }
    // A tax per unit, so it has no percentage: 1,500 over 3 units is sent as 500 each.
    if (consumo_propio && !consumo.esCero())
      t.push_back({{"tax_id", 2},
                   {"unit_measure_id", 70},
                   {"tax_amount", numero(consumo)},
                   {"per_unit_amount", numero(cociente(consumo, cant, 2))},
                   {"base_unit_measure", numero(cant)}});
    // The bag tax has the same per-unit shape but depends on no setting; its total leaves
    // invoiceBaseTotal in every case.
    const Decimal bolsa = v.dec("IMPBOLSA", i);
    if (!bolsa.esCero())
      t.push_back({{"tax_id", 10},
                   {"unit_measure_id", 70},
                   {"tax_amount", numero(bolsa)},
                   {"per_unit_amount", numero(cociente(bolsa, cant, 2))},
                   {"base_unit_measure", numero(cant)}});
    // Written even when empty, as for an excluded article with no other tax.
    it["tax_totals"] = std::move(t);
    items.push_back(std::move(it));
  }
  d["items"] = std::move(items);

  d["resolution"] = cadena(v.texto("AUTORIZACION"));
  // The database joins the pieces with ||, so a null in any of them makes the whole text null, and
  // an empty text is sent. The inner casts to integer drop decimals, giving "Rango del FE 1 al FE
  // 5000".
  d["resolutionText"] = cadena(txt_ruta_plemsi(kv::valor_unico(
      db,
      "SELECT 'Res. DIAN ' || AUTO_NUMERO || ' de ' || AUTO_FECHA || ' a ' || AUTO_VENCE || ' Rango del ' || "
      "PREF_PRE || ' ' || CAST(CAST(AUTO_INICIAL AS INTEGER) AS VARCHAR(8)) || ' al ' || PREF_PRE || ' ' || "
      "CAST(CAST(AUTO_FINAL AS INTEGER) AS VARCHAR(8)) FROM AUTORIZACIONES WHERE TIDO_COD = 31 AND PREF_PRE = ? "
      "AND AUTO_NUMERO = ?",
      {v.texto("PREF"), v.texto("AUTORIZACION")})));
  QString cabeza, pie;
  // Row 2 holds the head note and row 1 the foot note; a missing row leaves its text empty.
  for (const auto& f : kv::filas(db, "SELECT OBFE_ID, OBFE_TEXTOP FROM OBSERVACIONES_FEL WHERE OBFE_ID IN (1, 2)"))
    (f[0].toInt() == 2 ? cabeza : pie) = txt_ruta_plemsi(f[1]);
  const QString obs = kv::ReemplazarEnterYTab(v.texto("OBS"));
  // Only an exact "NO" sends the head note in its own field. With any other value, an unset one
  // included, it is joined to the invoice's remarks in notes, separated by " | ".
  if (!cabeza.isEmpty() && conf_ruta_plemsi("FACTURACION", "FACTURAS",
                                            "ENVIAR NOTAS DE ENCABEZADO COMO NOTAS GENERALES DE LA FACTURA") == "NO") {
    d["head_note"] = cadena(cabeza);
    if (!obs.isEmpty()) d["notes"] = cadena(obs);
  } else if (!cabeza.isEmpty()) {
    d["notes"] = cadena(obs.isEmpty() ? cabeza : cabeza + " | " + obs);
  } else if (!obs.isEmpty()) {
    d["notes"] = cadena(obs);
  }
  if (!pie.isEmpty()) d["foot_note"] = cadena(pie);

  const Decimal subtotal = v.dec("SUBTOTAL"), totconsumo = v.dec("TOTCONSUMO"), bolsas = v.dec("TOTIMPBOLSA"),
                descuento = v.dec("DTOMONTO"), adicional = v.dec("ADICIONAL");
  // Total of the lines at an excluded rate and without national consumption tax, taken out of
  // invoiceTaxExclusiveTotal below. kTotalLinea names its columns through FD, so any query using
  // it must give FACTURAS_DETALLE that alias.
  const Decimal excluidos = kv::decimal_de(kv::valor_unico(
      db,
      QString("SELECT CAST(SUM(%1) AS NUMERIC(18,2)) FROM FACTURAS_DETALLE FD, TARIFA_IVA T WHERE FD.FACT_ID = ? "
              "AND FD.FADE_TIVA = T.TAIV_COD AND FD.FADE_INALCM = 0 AND T.TAIV_EXCLUIDO = 'S'")
          .arg(kTotalLinea),
      {e.id_factura}));
  // Follows only the sign of the extra value; the setting that governs generalAllowances plays no
  // part here.
  if (extra < Decimal()) d["allowanceTotal"] = dos_decimales(-extra);
  if (extra > Decimal()) d["chargeTotal"] = numero(extra);
  // Consumption tax is subtracted only when it travels as a separate tax, mirroring what
  // line_extension_amount does on each line.
  const Decimal base = subtotal - (consumo_propio ? totconsumo : Decimal()) - bolsas - descuento + adicional;
  d["invoiceBaseTotal"] = dos_decimales(base);
  // Here the consumption tax always comes out, whatever the setting. A subtotal of 100,000 with
  // 4,000 of consumption tax, 10,000 of gifts, 20,000 excluded and nothing else gives 86,000.
  d["invoiceTaxExclusiveTotal"] =
      dos_decimales(subtotal - totconsumo - bolsas - descuento + adicional + base_gratis - excluidos);
  // The extra value is left out because it is reported apart as charge or allowance; totalToPay
  // includes it.
  d["invoiceTaxInclusiveTotal"] = dos_decimales(totalfac + adicional - extra);
  d["totalToPay"] = numero(totalfac);

  // Gift lines (100 % discount) of a rate: their gross value enters the rate's base, less their VAT when the
  // prices include it.
  const auto regalos = kv::filas(db,
                                 "SELECT FD.FADE_IVAPORC, CAST(SUM((FD.FADE_CANT * FD.FADE_PRUNIT) * "
                                 "COALESCE(F.FACT_FACTOR, 1)) AS NUMERIC(18,2)), CAST(SUM(FD.FADE_IVAMONTO * "
                                 "COALESCE(F.FACT_FACTOR, 1)) AS NUMERIC(18,2)), MAX(F.FACT_IVAINC) FROM "
                                 "FACTURAS_DETALLE FD, FACTURAS F WHERE FD.FACT_ID = F.FACT_ID AND F.FACT_ID = ? AND "
                                 "FD.FADE_CANT <> 0 AND FD.FADE_DTOPORC = 100 AND FD.FADE_IVAPORC IN (19, 5) GROUP BY "
                                 "FD.FADE_IVAPORC",
                                 {e.id_factura});
  if (excluido0 != "S") g0.base += v.dec("SUMAEX");
  // The query admits only 19 and 5, so whatever is not 19 belongs to g5. A gift of 11,900 gross
  // with 1,900 of VAT included adds 10,000 to the base; the group's VAT is not changed.
  for (const auto& f : regalos) {
    const Decimal bruto = kv::decimal_de(f[1]), iva = kv::decimal_de(f[2]);
    (kv::decimal_de(f[0]) == Decimal(19) ? g19 : g5).base += txt_ruta_plemsi(f[3]) == "S" ? bruto - iva : bruto;
  }
  Json todos = Json::array();
  // The base decides, not the tax: a 0 % group with a base is listed with tax 0, and a group
  // without base is omitted.
  for (const auto& [g, p] : {std::pair{g0, 0}, std::pair{g19, 19}, std::pair{g5, 5}})
    if (!g.base.esCero()) todos.push_back(impuesto_ruta_plemsi(1, dos_decimales(g.iva), p, dos_decimales(g.base)));
  if (!v.dec("SUMAINALC").esCero())
    todos.push_back(impuesto_ruta_plemsi(4, dos_decimales(v.dec("TOTINALC")), 8, dos_decimales(v.dec("SUMAINALC"))));
  if (consumo_propio && !totconsumo.esCero())
    todos.push_back(
        {{"tax_id", 2}, {"unit_measure_id", 70}, {"tax_amount", numero(totconsumo)}, {"base_unit_measure", 1}});
  if (!bolsas.esCero())
    todos.push_back(
        {{"tax_id", 10}, {"unit_measure_id", 70}, {"tax_amount", numero(bolsas)}, {"base_unit_measure", 1}});
  d["allTaxTotals"] = std::move(todos);

  const QDate fecha = v.valor("FECHA").toDate();
  const Decimal rtefte = v.dec("RTEFTEMONTO"), rteiva = v.dec("RTEIVAMONTO"), rteica = v.dec("RTEICAMONTO");
  // The comparison is strict, so an invoice dated on the cut-off day itself already goes without
  // that withholding. VAT withholding has no cut-off.
  const bool con_fte = !rtefte.esCero() && fecha < d_ret, con_ica = !rteica.esCero() && fecha < d_ica;
  if (con_fte || !rteiva.esCero() || con_ica) {
    const bool por_articulo =
        conf_ruta_plemsi("FACTURACION", "DOCUMENTOS", "CALCULAR RETENCIONES POR ARTICULO") == "SI";
    Json r = Json::array();
    // One entry per rate of the articles' withholding: its base (with the consumption tax when asked), the
    // amount at its rate, written when it reaches the rate's minimum base.
    auto por_grupo = [&](const QString& sql, int id, bool con_consumo) {
      // Any query passed here must return, in this order, the base, the rate in percent, the
      // minimum base and the consumption tax, and take the invoice id as its only parameter.
      for (const auto& f : kv::filas(db, sql, {e.id_factura})) {
        Decimal b = kv::decimal_de(f[0]);
        if (con_consumo) b += kv::decimal_de(f[3]);
        const Decimal tasa = kv::decimal_de(f[1]);
        const Decimal a = (tasa * b / Decimal(100)).redondeado(4, Redondeo::MitadPar);
        // A base of 1,000,000 at 2.5 % gives 25,000, but it is left out if the minimum is
        // 1,200,000. A base equal to the minimum is included, and the consumption tax, when added,
        // counts towards reaching it.
        if (!a.esCero() && b >= kv::decimal_de(f[2]))
          r.push_back(impuesto_ruta_plemsi(id, dos_decimales(a), numero(tasa), dos_decimales(b)));
      }
    };
    // Takes back four of the five amounts that kTotalLinea adds; FADE_INALCM stays in the base.
    const QString base_linea =
        QString("(%1 - FD.FADE_IVAMONTO - FD.FADE_CONSUMO - FD.FADE_IMPBA - FD.FADE_IMPUPM)").arg(kTotalLinea);
    // The exchange rate is used as a divisor, so a null or zero one becomes 1 to avoid a null
    // result or a division by zero.
    const QString trm = "COALESCE(NULLIF(F.FACT_TRM, 0), 1)";
    if (con_fte) {
      // By article, amounts are recalculated per rate from the stored lines, leaving out zero
      // quantities and articles whose code starts with ".t". Otherwise the invoice's own amount
      // and percentage are sent as they are.
      if (por_articulo)
        por_grupo(QString("SELECT CAST(SUM(%1 * COALESCE(F.FACT_FACTOR, 1) / %2) AS NUMERIC(18,2)), "
                          "MAX(C.COAR_RTFTE), MAX(C.COAR_RTBASE), CAST(SUM(FD.FADE_CONSUMO / %2) AS "
                          "NUMERIC(18,2)) FROM FACTURAS_DETALLE FD, FACTURAS F, CONTABIL_ARTICULO C WHERE "
                          "FD.FACT_ID = ? AND FD.FACT_ID = F.FACT_ID AND C.ARTI_COD = FD.ARTI_COD AND "
                          "SUBSTRING(FD.ARTI_COD FROM 1 FOR 2) <> '.t' AND FD.FADE_CANT <> 0 GROUP BY C.COAR_RTFTE")
                      .arg(base_linea, trm),
                  6,
                  conf_ruta_plemsi("FACTURACION", "FACTURAS",
                                   "INCLUIR IMPOCONSUMO EN BASE DE LA RETENCION EN LA FUENTE") == "SI");
      else
        r.push_back(
            impuesto_ruta_plemsi(6, numero(rtefte), numero(v.dec("RTEFTEPORC")), dos_decimales(subtotal - totconsumo)));
    }
    // Its base is the invoice's VAT, not the sale, and it comes from the invoice totals even when
    // withholdings are calculated by article.
    if (!rteiva.esCero())
      r.push_back(impuesto_ruta_plemsi(5, numero(rteiva), numero(v.dec("RTEIVAPORC")), numero(v.dec("IVAMONTO"))));
    if (con_ica && conf_ruta_plemsi("FACTURACION", "FACTURAS", "ENVIAR RETEICA EN FACTURA ELECTRONICA") == "SI") {
      // COAR_RTICA is divided by 10 because por_grupo expects a percentage and the rate is held
      // per thousand: 9.66 becomes 0.966 %. Consumption tax never enters this base.
      if (por_articulo)
        por_grupo(QString("SELECT CAST(SUM(%1 * COALESCE(F.FACT_FACTOR, 1) / %2) AS NUMERIC(18,2)), "
                          "CAST(MAX(C.COAR_RTICA / 10) AS NUMERIC(9,4)), CAST(MAX(C.COAR_RTICAB) AS NUMERIC(18,2)), "
                          "CAST(SUM(FD.FADE_CONSUMO) AS NUMERIC(18,2)) FROM FACTURAS_DETALLE FD, FACTURAS F, "
                          "CONTABIL_ARTICULO C WHERE FD.FACT_ID = F.FACT_ID AND FD.FACT_ID = ? AND "
                          "C.ARTI_COD = FD.ARTI_COD AND SUBSTRING(FD.ARTI_COD FROM 1 FOR 2) <> '.t' AND "
                          "FD.FADE_CANT <> 0 GROUP BY C.COAR_RTICA")
                      .arg(base_linea, trm),
                  7, false);
      else
        r.push_back(
            impuesto_ruta_plemsi(7, numero(rteica), numero(v.dec("RTEICAPORC")), dos_decimales(subtotal - totconsumo)));
    }
    // The list can be empty, for instance when ICA is the only withholding and its setting is off.
    // finalTotalToPay is written only within this block, so an invoice with no withholding to
    // report lacks both fields.
    d["allHoldingsTaxTotals"] = std::move(r);
    d["finalTotalToPay"] = numero(v.dec("TOTALPAGAR"));
  }
  db.commit();
  return texto_documento(d);
}

// Builds the document, posts it, checks the answer and stores the code, stopping at the first step
// that fails. FACT_CUFE is written only after the answer reports success, carries a valid code and
// passes the check that it names this invoice.
void ruta_plemsi(Envio& e) {
  // Set before anything else because the notices below quote it.
  e.proveedor_fe = "PLEMSI";
  // Without an address nothing is sent, logged or said: the document is not even built.
  if (e.proveedor.url_fe.isEmpty()) return;
  const VistaFactura v(*e.db, e.id_factura);
  QString error;
  const QByteArray documento = documento_plemsi(e, v, error);
  // The error text is the signal to stop, not the empty document.
  if (!error.isEmpty()) return avisar(e, nombre_factura(e) + " no se envió a " + e.proveedor_fe + ": " + error);
  e.log_rest = "Enviar FACTURA " + v.texto("PREF") + v.texto("NUMERO");
  // The address is joined without a separator, so url_fe must end in a slash.
  const Intercambio x = enviar_documento(e, e.proveedor.url_fe + "billing/invoice", documento, {}, false);
  if (!x.enviado) return;
  const kv::net::Respuesta& r = x.respuesta;
  if (!r.exito()) return rechazar(e, mensaje_rechazo(e, r));
  const auto j = leer_respuesta(r.cuerpo);
  // A successful HTTP status is not enough: success must be the JSON boolean true, and the text
  // "true" does not count. The object and key checks come first so that the key is read only where
  // it exists.
  const bool exito = j && j->is_object() && j->contains("success") && (*j)["success"] == true;
  const QString cude = j ? buscar_texto(*j, "cude") : QString();
  if (!exito || !codigo_valido(cude, 120))
    return avisar(e, nombre_factura(e) + " no quedó enviada: respuesta sin CUFE de " + e.proveedor_fe + ".");
  // Compares the prefix and number named in the answer with this invoice's, the number having
  // passed through sin_ceros. A message back means the code is not stored. Dereferencing j is
  // valid here because exito already required it.
  if (const QString m =
          otro_documento(e, v.texto("PREF"), sin_ceros(v.texto("NUMERO")), documento_nombrado(*j, "prefix", "number"));
      !m.isEmpty())
    return avisar(e, m);
  // The condition on FACT_CUFE limits the update to an invoice that has no code yet, so one
  // already stored is not overwritten.
  guardar_cufe(e, "UPDATE FACTURAS SET FACT_CUFE = ? WHERE FACT_ID = ? AND COALESCE(FACT_CUFE, '') = ''",
               {cude, e.id_factura}, cude);
}

}  // namespace kv::fe
