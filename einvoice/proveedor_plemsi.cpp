// PLEMSI: every kind as PLEMSI's JSON document posted with the provider row's bearer token to the row's address
// followed by "billing/invoice", "billing/credit" (the return, the customer credit note) or "billing/debit";
// the CUFE or CUDE of an accepted answer is stored. The invoice's document (head, customer, payment, general
// allowances and charges, items with their discounts and taxes, resolution, notes, totals, tax totals,
// withholdings), the return's and the customer notes' are built from their print rows and a few reads. The
// purchase documents go to "purchase/invoice" (the purchase invoice, the supplier debit note) or
// "purchase/credit" (the purchase return, the supplier credit note) with the supplier as the seller; their CUDS
// comes back as "cude".
#include <QDate>
#include <QHash>

#include "data/dm.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/textos.h"
#include "einvoice/datos_web.h"
#include "einvoice/json_fe.h"
#include "einvoice/proveedores.h"
#include "einvoice/vista_factura.h"
#include "einvoice/web_fe.h"

namespace kv::fe {

using namespace datos_web;

namespace {

// What each kind sends to and reads from where they differ.
struct ClasePlemsi {
  // Joined to the address with no separator in ruta_plemsi, so the row's address has to end with
  // its own slash: "x/" gives "x/billing/invoice".
  const char* servicio;   // appended to the row's address
  const char* titulo;     // the log entry's title
  // When false, ruta_plemsi does not look at "success" at all and the code found in the answer is
  // the only proof of acceptance.
  bool exito;             // an accepted answer says "success" true
  // Chooses the search in ruta_plemsi: a name goes to valor_antes_de together with "cude", nullptr
  // goes to buscar_texto, which gets "cude" alone.
  const char* siguiente;  // the member that follows the code in the answer; nullptr: any "cude"
  bool bloquea;           // a refusal blocks the point of sale, its message taken out of the answer
  // Read only after bloquea has been found false, so setting both has the effect of bloquea alone.
  bool lista_errores;     // a refusal shows the answer's error list (mensaje_rechazo) without blocking
};

// Gives the row of constants that ruta_plemsi follows for one kind. The entries are function
// statics, built on the first call, so the returned reference outlives the call. They reach
// por_clase by position: a new or moved entry must keep the order of its parameters, or a kind
// would be posted to another kind's service.
const ClasePlemsi& clase_plemsi(Clase k) {
  // The customer kinds leave lista_errores out of their initializers; a member omitted from a
  // designated initializer becomes false here.
  static const ClasePlemsi factura{
      .servicio = "billing/invoice", .titulo = "Enviar FACTURA ", .exito = true, .siguiente = nullptr, .bloquea = true};
  static const ClasePlemsi devolucion{.servicio = "billing/credit",
                                      .titulo = "Enviar Devolucion ",
                                      .exito = true,
                                      .siguiente = "QRCode",
                                      .bloquea = false};
  static const ClasePlemsi debito{
      .servicio = "billing/debit", .titulo = "Enviar FACTURA ", .exito = false, .siguiente = "QRStr", .bloquea = false};
  static const ClasePlemsi credito{.servicio = "billing/credit",
                                   .titulo = "Enviar FACTURA ",
                                   .exito = false,
                                   .siguiente = "QRCode",
                                   .bloquea = false};
  // The four purchase kinds differ from each other only in service and log title; all of them
  // require "success", take the first "cude" found and show the error list on a refusal.
  static const ClasePlemsi factura_compra{.servicio = "purchase/invoice",
                                          .titulo = "Enviar DS ",
                                          .exito = true,
                                          .siguiente = nullptr,
                                          .bloquea = false,
                                          .lista_errores = true};
  static const ClasePlemsi devolucion_compra{.servicio = "purchase/credit",
                                             .titulo = "Enviar DS ",
                                             .exito = true,
                                             .siguiente = nullptr,
                                             .bloquea = false,
                                             .lista_errores = true};
  static const ClasePlemsi debito_proveedor{.servicio = "purchase/invoice",
                                            .titulo = "Enviar DS ",
                                            .exito = true,
                                            .siguiente = nullptr,
                                            .bloquea = false,
                                            .lista_errores = true};
  static const ClasePlemsi credito_proveedor{.servicio = "purchase/credit",
                                             .titulo = "Enviar NDS ",
                                             .exito = true,
                                             .siguiente = nullptr,
                                             .bloquea = false,
                                             .lista_errores = true};
  return por_clase(k, factura, devolucion, debito, credito, factura_compra, devolucion_compra, debito_proveedor,
                   credito_proveedor);
}

// The line total as the print rows give it, from the stored line.
const char* const kTotalLinea =
    "(FD.FADE_CANT * (FD.FADE_PRUNIT - FD.FADE_DTOMONTO) - FD.FADE_DTOM1 - FD.FADE_DTOM2 - FD.FADE_DTOM3 + "
    "FD.FADE_IVAMONTO + FD.FADE_CONSUMO + FD.FADE_IMPBA + FD.FADE_INALCM + FD.FADE_IMPUPM)";

// The customer of PLEMSI's documents: identified by its accounting NIT when it has one of its own. The return
// writes its codes as numbers and its e-mail list split; the customer notes write every member as text.
Json cliente_plemsi(kv::Transaction& db, const QString& nit, const QString& dv_vista, const QString& telefono,
                    bool devolucion) {
  // Reads the customer under the document's NIT first, because that row is what tells whether
  // another accounting NIT must identify it. Only then are name, address, e-mail and codes taken
  // from the row of the NIT that is really sent.
  const Cliente base = leer_cliente(db, nit);
  const QString identificacion = !base.nit_contable.isEmpty() && base.nit_contable != nit ? base.nit_contable : nit;
  // The second read is spared when both numbers agree, which includes an empty accounting NIT.
  const Cliente c = identificacion == nit ? base : leer_cliente(db, identificacion);
  QString dv;
  // For the return, the DIAN digit wins over the printed one when it has a value, and the printed
  // digit is the fallback. The customer notes pass an empty dv_vista, so they fall back to the
  // digit stored with the customer instead.
  if (devolucion)
    dv = !base.dv_dian.isEmpty() && base.dv_dian != dv_vista ? base.dv_dian : dv_vista;
  else
    dv = !base.dv_dian.isEmpty() ? base.dv_dian : base.dv;
  Json j;
  j["identification_number"] = cadena(identificacion);
  // The check digit goes only with organization "1"; for the others the member is left out, not
  // sent empty.
  if (c.organizacion == "1") j["dv"] = cadena(dv);
  j["name"] = cadena(c.nombre);
  j["phone"] = cadena(telefono);
  j["address"] = cadena(c.direccion);
  // The notes end here: their codes stay text, the regime is the fixed text "1", and the e-mail
  // field goes whole, without being split into additional addresses.
  if (!devolucion) {
    j["email"] = cadena(c.correo);
    j["type_document_identification_id"] = cadena(c.tipo_id);
    j["type_organization_id"] = cadena(c.organizacion);
    j["type_regime_id"] = "1";
    j["type_liability_id"] = cadena(c.responsabilidad);
    j["municipality_id"] = cadena(c.municipio);
    return j;
  }
  // Splits on semicolons and then on blanks, dropping empty pieces, so "a; b c" becomes the three
  // entries a, b and c. The list is used only when the field has a semicolon; otherwise the stored
  // text is sent as it is, blanks included.
  QStringList correos;
  for (const QString& parte : c.correo.split(';'))
    for (const QString& x : parte.split(' ', Qt::SkipEmptyParts)) correos << x;
  j["email"] = cadena(c.correo.contains(';') ? correos.value(0) : c.correo);
  if (c.correo.contains(';')) {
    Json otros = Json::array();
    // Starts at 1 because entry 0 has already gone out as the main "email".
    for (int i = 1; i < correos.size(); ++i) otros.push_back(cadena(correos[i]));
    j["additional_emails"] = std::move(otros);
  }
  j["type_document_identification_id"] = numero_codigo(c.tipo_id);
  j["type_organization_id"] = numero_codigo(c.organizacion);
  j["type_regime_id"] = c.regimen == "48" ? 1 : 2;
  // One tax_id, whatever the regime: a member twice is no JSON object.
  j["type_liability_id"] = numero_codigo(c.responsabilidad);
  j["tax_id"] = 1;
  j["municipality_id"] = numero_codigo(c.municipio);
  return j;
}

// The line's discount factor R: the product of (1 - rate / 100) over its rates, to four places.
Decimal factor_descuento(const VistaFactura& v, int i) {
  // Discounts are chained, not added. With DTOPORC 10 and DTOITPORC 5 the factor goes 1, 0.9,
  // 0.855, so the line's discount is 14.5 % and not 15 %. Each step is rounded to four places,
  // whereas the invoice rounds its own product once at the end, so the two can differ in the last
  // place.
  Decimal r{1};
  const bool general = !v.dec("DTOPORC", i).esCero();
  for (const char* col : {"DTOPORC", "DTOITPORC", "DTOIT1", "DTOIT2", "DTOIT3"}) {
    // Skipping a zero general rate does not change the product, as its factor would be 1.
    if (!general && QLatin1String(col) == QLatin1String("DTOPORC")) continue;
    r = (r * (Decimal{1} - cociente(v.dec(col, i), Decimal{100}, 4))).redondeado(4, Redondeo::MitadArriba);
  }
  return r;
}

// Builds the sales invoice's document in the order its parts depend on each other: settings, rate
// groups, customer, payment, extra value, items, notes, totals, tax totals and withholdings. The
// item loop gathers the gift base that the totals need later, and the rate groups filled at the
// start are completed just before they are written. On a bad setting it returns empty bytes with
// 'error' set.
QByteArray factura(Envio& e, const VistaFactura& v, QString& error) {
  // Every look-up in one read-only transaction.
  LecturaFe lectura(e);
  // Borrowed from 'lectura', so it must not be used beyond this function; the lambdas below
  // capture it by reference and are only called inside it.
  kv::Transaction& db = lectura;
  // Settings first: a malformed one stops the document before anything else.
  auto fecha_conf = [&](const char* propiedad, QDate& d) {
    // Accepts only the form yyyy/MM/dd; an empty or differently written setting gives an invalid
    // date and stops the invoice. The message ends in a period, which ruta_plemsi removes before
    // it puts the text into its own sentence.
    const QString t = conf("CARTERA", "SALDOS", propiedad);
    d = QDate::fromString(t, "yyyy/MM/dd");
    if (!d.isValid())
      error = "la configuración CARTERA/SALDOS \"" + QString(propiedad) + "\" no es una fecha (" + t + ").";
    return d.isValid();
  };
  // These two dates are limits for the withholdings further down: an entry for income or municipal
  // withholding is written only when the invoice is dated before its limit. Both are required even
  // for an invoice without withholdings, and the first bad one is the one reported.
  QDate d_ica, d_ret;
  if (!fecha_conf("FECHA AUTORETENEDOR DE ICA", d_ica) ||
      !fecha_conf("FECHA AUTORETENEDOR NO DESCONTAR RETENCIONES DEL SALDO PERO SI CONTABILIZARLAS", d_ret))
    return {};
  const Decimal extra = v.dec("EXTRA");
  Decimal propina;
  // The tip setting is read only for a positive extra value, so a malformed percentage cannot stop
  // an invoice that has none. Its amount enters no calculation: it only decides whether the charge
  // is called "Propina" or "Valor Extra".
  if (extra > Decimal()) {
    const char* clave = "PORCENTAJE DE PROPINA A SUGERIR COMO VALOR EXTRA EN LA FACTURA DE VENTA";
    const QString t = conf("FACTURACION", "FACTURAS", clave);
    const auto p = Decimal::parse(t);
    if (!p) {
      error = "la configuración \"" + QString(clave) + "\" no es un número (" + t + ").";
      return {};
    }
    propina = *p;
  }
  // The rate groups of the tax totals.
  struct Grupo {
    // Running sums for one percentage; several rate codes with the same percentage add up in the
    // same group.
    Decimal base, iva;
  };
  // The VAT rates are read once: the groups of 0 % (not excluded, but code 0), 19 % and 5 %.
  Grupo g0, g19, g5;
  // The excluded flag of rate code "0", kept because that code is not summed in the loop and its
  // base is decided later from SUMAEX.
  QString excluido0;
  for (const auto& f : kv::filas(db, "SELECT TAIV_COD, TAIV_PORC, TAIV_EXCLUIDO FROM TARIFA_IVA")) {
    const QString cod = txt(f[0]), excluido = txt(f[2]);
    const Decimal porc = kv::decimal_de(f[1]);
    if (cod == "0") excluido0 = excluido;
    // The percentages 19 and 5 are accepted whatever their excluded flag, while 0 % needs a code
    // other than "0" that is not excluded. Rates with another percentage belong to no group and
    // are skipped. Two codes at 19 % with bases of 100 and 50 leave 150 in g19.
    Grupo* g = porc == Decimal(19)                                ? &g19
               : porc == Decimal(5)                               ? &g5
               : (porc.esCero() && cod != "0" && excluido == "N") ? &g0
                                                                  : nullptr;
    if (!g || cod.isEmpty()) continue;
    const VistaFactura::Tarifa t = v.tarifa(cod);
    g->base += t.base;
    g->iva += t.iva;
  }

  // Decides whether the consumption tax travels as a tax of its own (tax_id 2) or inside the
  // line's amount and price. Take 2 units at 500, subtotal 1000, tax 50 and factor 1: with "SI"
  // the line is 1000 at 500 plus a tax entry of 50, 25 per unit; otherwise it is 1050 at 525 with
  // no entry. The items, the base total and the tax totals all test this flag and must stay in
  // agreement.
  const bool consumo_propio = conf("FACTURACION", "FACTURAS",
                                   "ENVIAR IMPUESTO AL CONSUMO LICORES Y CIGARRILLOS EN FACTURA ELECTRONICA") == "SI";
  const QString nit = v.texto("NIT"), paciente = v.texto("PACIENTE");
  // With the setting on and PACIENTE filled, the document names that person as the customer
  // instead of NIT. From here on 'descrito' is the key for name, address, city and identification,
  // while 'nit' remains the buyer of the invoice.
  const bool es_paciente =
      !paciente.isEmpty() && conf("FACTURACION", "FACTURAS",
                                  "ENVIAR NOTIFICACION FACTURA ELECTRONICA AL CORREO DE DETALLE DEL CLIENTE") == "SI";
  const QString descrito = es_paciente ? paciente : nit;
  const auto fac =
      kv::filas(db, "SELECT FACT_FACTOR, FACT_ORDENCLI, FACT_CONTADO FROM FACTURAS WHERE FACT_ID = ?", {e.id});
  // Gives a null value for each column when the invoice row is not found, so the reads below fall
  // to their defaults instead of indexing an empty list.
  auto fc = [&](int i) { return fac.empty() ? QVariant() : fac[0][i]; };
  // A null or zero factor counts as 1; multiplying by it as stored would turn the line amounts and
  // taxes into zero.
  const double factor_db = fc(0).toDouble();
  const Decimal factor = Decimal::fromDouble(factor_db == 0 ? 1.0 : factor_db);

  Json d;
  d["prefix"] = cadena(v.texto("PREF"));
  d["date"] = cadena(v.fecha("FECHA"));
  d["time"] = cadena(v.hora());
  d["number"] = sin_ceros(v.texto("NUMERO")).toLongLong();
  // In contingency the document also refers to itself by its own number. The reference keeps the
  // number as printed, zeros included: prefix FE and number 00000123 give "FE00000123" there,
  // while "number" carries 123.
  if (e.proveedor.contingencia) {
    d["isContingency03"] = true;
    d["additionalDocumentReference"] = {{"consecutive", cadena(v.texto("PREF") + v.texto("NUMERO"))},
                                        {"issue_date", cadena(v.fecha("FECHA"))}};
  }
  const QString orden = txt(fc(1));
  // The member is left out altogether when the invoice has no order number.
  if (!orden.isEmpty()) d["orderReference"] = {{"id_order", cadena(orden)}};
  d["send_email"] = "true";

  // The customer: the invoice's, or its detail customer.
  const auto cliente =
      kv::filas(db,
                "SELECT IIF(((TI.TIID_COD <> 'N') AND (TI.TIID_COD <> 'J')), '2', '1'), TI.TIID_NOMFE, "
                "T.TERC_NOM, IIF(T.TERC_EMAILFE IS NULL, T.TERC_EMAIL, T.TERC_EMAILFE), "
                "T.TERC_RESPRUT, T.TERC_DIR, T.TERC_REGIMEN FROM TIPO_ID TI, TERCEROS T "
                "WHERE T.TERC_NIT = ? AND T.TERC_TIPOID = TI.TIID_COD",
                {descrito});
  // The columns are organization, identification type, name, e-mail, tax responsibility, address
  // and regime, in that order. The query joins the identification type strictly, so a customer
  // whose type has no row in TIPO_ID gives no row at all, and each of these reads comes back
  // empty.
  auto cl = [&](int i) { return cliente.empty() ? QString() : txt(cliente[0][i]); };
  QString correo = cl(3), direccion = cl(5), telefono = v.texto("TELEFONO");
  // The branch replaces e-mail, address and telephone as a set. When no branch row matches, all
  // three become empty; they do not fall back to the customer's own data. The branch is looked up
  // by NIT and SUCUR, also when the document describes PACIENTE.
  if (conf("FACTURACION", "FACTURAS", "ENVIAR FACTURA ELECTRONICA AL EMAIL DE LA SUCURSAL DEL CLIENTE") == "SI") {
    const auto s = kv::filas(db,
                             "SELECT CLSU_EMAIL, CLSU_DIR, CLSU_TEL FROM CLIENTE_SUCURSALES WHERE TERC_NIT = ? AND "
                             "CLCU_COD = ?",
                             {nit, v.texto("SUCUR")});
    correo = s.empty() ? QString() : txt(s[0][0]);
    direccion = s.empty() ? QString() : txt(s[0][1]);
    telefono = s.empty() ? QString() : txt(s[0][2]);
  }
  const auto ciudad = kv::filas(db, "SELECT PAISCOD, CODPT, PAISPT FROM CIUDAD_TERCERO(?)", {descrito});
  // The columns are the country, the municipality code and the country code; the first one decides
  // below which of the other two is sent.
  auto ci = [&](int i) { return ciudad.empty() ? QString() : txt(ciudad[0][i]); };
  QString identificacion = descrito;
  // Removes one leading letter from the number that is sent, so "A123" goes out as "123". The
  // look-ups above and below keep the full key, since the tables are indexed by it. The emptiness
  // test has to come before the access to the first character. A document that names PACIENTE is
  // never shortened.
  if (!es_paciente && !identificacion.isEmpty() && identificacion[0] >= u'A' && identificacion[0] <= u'z' &&
      conf("FACTURACION", "FACTURAS", "ENVIAR IDENTIFICACION DEL CLIENTE SIN PRIMERA LETRA EN FACTURA ELECTRONICA") ==
          "SI")
    identificacion = identificacion.mid(1);
  const QString organizacion = cl(0);
  Json c;
  c["identification_number"] = cadena(identificacion);
  if (organizacion == "1") {
    // The printed DV belongs to NIT, so for PACIENTE the digit comes from its own row in TERCEROS,
    // and it is computed from the number when that row or its digit is missing.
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
  // Splits on semicolons only and trims each piece, so blanks inside a piece stay. The split
  // yields at least one piece even for an empty field, which means a customer without e-mail goes
  // through the check below too and produces one notice.
  QStringList correos;
  for (const QString& x : correo.split(';')) correos << x.trimmed();
  c["email"] = cadena(correos.value(0));
  if (correo.contains(';')) {
    Json adicionales = Json::array();
    for (int i = 1; i < correos.size(); ++i) adicionales.push_back(cadena(correos[i]));
    c["additional_emails"] = std::move(adicionales);
  }
  // A bad address only raises a notice: the loop goes on with the next one and the document is
  // still built with the address in it.
  for (int i = 0; i < correos.size(); ++i) {
    QString motivo;
    if (kv::ValidarEmail(correos[i], motivo)) continue;
    avisar(e, correos.size() == 1 ? "Error email: " + motivo
                                  : (i == 0 ? "Error email: " : "Error email : ") + correos[i] + "-" + motivo);
  }
  c["type_document_identification_id"] = numero_codigo(cl(1));
  c["type_organization_id"] = numero_codigo(organizacion);
  // Regime "48" gives type_regime_id 1 together with tax_id 1; any other value, an empty one
  // included, gives 2 and no tax_id.
  const bool responsable = cl(6) == "48";
  c["type_regime_id"] = responsable ? 1 : 2;
  if (responsable) c["tax_id"] = 1;
  // Uses the fallback of responsabilidad_plemsi, so a responsibility without an equivalence still
  // gets a code.
  c["type_liability_id"] = numero_codigo(responsabilidad_plemsi(cl(4)));
  // A customer in Colombia is placed by municipality, any other by country. A customer with no
  // city row has an empty country and therefore takes the second way.
  if (ci(0) == "CO")
    c["municipality_id"] = numero_codigo(ci(1));
  else
    c["country_id"] = numero_codigo(ci(2));
  d["customer"] = std::move(c);

  // The method is found by the name of the payment form; a form that is not found or has no DIAN
  // code is sent as method 1.
  QString metodo =
      txt(kv::valor_unico(db, "SELECT FOPA_CODDIAN FROM FORMAS_PAGO WHERE FOPA_NOM = ?", {v.texto("FORMAP")}));
  if (metodo.isEmpty()) metodo = "1";
  // Only "S" is written as form 1; a null or any other mark is written as 2.
  const QString contado = txt(fc(2));
  d["payment"] = {{"payment_method_id", numero_codigo(metodo)},
                  {"payment_form_id", contado == "S" ? 1 : 2},
                  {"payment_due_date", cadena(v.fecha("VENCE"))},
                  {"duration_measure", numero(v.dec("DIASVENCE"))}};

  const Decimal totalfac = v.dec("TOTALFAC");
  // The invoice's total before its extra value is the base of the extra (not the first line's total).
  const Decimal antes_extra = totalfac - extra;
  // A negative extra is a discount at the foot of the invoice and becomes a general allowance only
  // when the setting asks for it. Its sign is turned because the allowance is written as a
  // positive amount: a total of 95000 with an extra of -5000 has a base of 100000 and a rate of 5
  // %.
  if (extra < Decimal() &&
      conf("FACTURACION", "POS", "DESCUENTO DE PIE DE FACTURA COMO VALOR EXTRA DESPUES DE IVA") == "SI") {
    const Json porcentaje = cuatro_decimales(cociente(-extra * Decimal(100), antes_extra, 4));
    d["generalAllowances"] = Json::array({{{"allowance_charge_reason", "Valor Extra"},
                                           {"multiplier_factor_numeric", porcentaje},
                                           {"allowance_percent", porcentaje},
                                           {"amount", dos_decimales(-extra)},
                                           {"base_amount", dos_decimales(antes_extra)}}});
  }
  // A positive extra is a charge, with no setting involved: a total of 110000 with an extra of
  // 10000 has a base of 100000 and a rate of 10 %. An extra of zero takes neither branch.
  if (extra > Decimal()) {
    const Json porcentaje = numero(cociente(extra * Decimal(100), antes_extra, 2));
    d["generalCharges"] = Json::array({{{"allowance_charge_reason", propina.esCero() ? "Valor Extra" : "Propina"},
                                        {"multiplier_factor_numeric", porcentaje},
                                        {"amount", dos_decimales(extra)},
                                        {"base_amount", numero(antes_extra)},
                                        {"charge_percent", porcentaje}}});
  }

  // Sum of quantity times price without VAT over the lines discounted 100 % that carry a VAT
  // entry. The item loop fills it, and invoiceTaxExclusiveTotal adds it, so the loop must run
  // before the totals.
  Decimal base_gratis;
  // Whether each article's rate is excluded, read once for the invoice's articles.
  QHash<QString, QString> excluidos_por_articulo;
  // An article whose rate is not found gets no entry in the table; its look-up in the item loop
  // then gives an empty text, which differs from "S", so it is treated as not excluded.
  for (const auto& f : kv::filas(db,
                                 "SELECT DISTINCT A.ARTI_COD, T.TAIV_EXCLUIDO FROM FACTURAS_DETALLE FD JOIN ARTICULO "
                                 "A ON A.ARTI_COD = FD.ARTI_COD JOIN TARIFA_IVA T ON T.TAIV_COD = A.TAIV_COD WHERE "
                                 "FD.FACT_ID = ?",
                                 {e.id}))
    excluidos_por_articulo.insert(txt(f[0]), txt(f[1]));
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
    // Follows the choice made with consumo_propio: the consumption tax is part of this amount only
    // when it is not sent as an entry of its own.
    it["line_extension_amount"] =
        dos_decimales(subtotit * factor + (consumo_propio ? Decimal() : consumo), Redondeo::MitadPar);
    // A line without price is sent with a price of 1 and marked as free of charge just below, so
    // the price alone does not tell a gift from a sale.
    it["price_amount"] =
        sin_iva.esCero() ? Json(1) : dos_decimales(sin_iva + (consumo_propio ? Decimal() : cociente(consumo, cant, 4)));
    it["free_of_charge_indicator"] = sin_iva.esCero() || dto == Decimal(100);
    it["type_item_identification_id"] = 4;
    // Collects the rates that are chained below. The document's general rate is put in only when
    // it is not zero; the four line rates always go in, because a zero simply multiplies by 1.
    QList<Decimal> porcentajes;
    if (!v.dec("DTOPORC").esCero()) porcentajes << v.dec("DTOPORC");
    porcentajes << dto << v.dec("DTOIT1", i) << v.dec("DTOIT2", i) << v.dec("DTOIT3", i);
    bool con_descuento = false;
    for (const Decimal p : porcentajes) con_descuento = con_descuento || !p.esCero();
    if (con_descuento) {
      // Worked case: 2 units at 1000 with rates 10 and 5 leave 0.9 * 0.95 = 0.855, so 'parte' is
      // 0.145, the multiplier 14.5 and the amount 290 on a base of 2000. The base is PRUNIT before
      // discounts. Rounding waits until all the rates have been applied.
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
    const Decimal inalc = v.dec("INALC", i);
    // A line carries either the national consumption tax or VAT, never both: the VAT branch is
    // reached only when INALC is zero.
    if (!inalc.esCero()) {
      // The print rows carry the national consumption tax's amount; its rate is 8 % unless they say.
      const Decimal porc = v.tiene("INALCP") ? v.dec("INALCP", i) : Decimal(8);
      t.push_back({{"tax_id", 4},
                   {"percent", numero(porc)},
                   {"tax_amount", dos_decimales(inalc * factor)},
                   {"taxable_amount", dos_decimales(subtotit * factor)}});
    } else {
      const QString excluido = excluidos_por_articulo.value(v.texto("ARTICULO", i));
      // An excluded article and a line whose value is zero get no VAT entry. A line that is taxed
      // at 0 % but not excluded does get one, with percent 0.
      if (excluido != "S" && !(sin_iva * cant).esCero()) {
        // For a 100 % discount the taxable amount is the value before the discount: 3 units at
        // 1000 give 3000, which also goes into base_gratis. Other lines use their subtotal times
        // the factor.
        const bool regalo = dto == Decimal(100);
        if (regalo) base_gratis += cant * sin_iva;
        t.push_back({{"tax_id", 1},
                     {"percent", numero(v.dec("IVAPORC", i))},
                     {"tax_amount", dos_decimales(v.dec("IVAITMONTO", i) * factor)},
                     {"taxable_amount", dos_decimales(regalo ? cant * sin_iva : subtotit * factor)}});
      }
    }
    // A tax charged by unit: the total and the amount per unit are sent in place of a percentage.
    // It comes in addition to the VAT or national consumption entry above.
    if (consumo_propio && !consumo.esCero())
      t.push_back({{"tax_id", 2},
                   {"unit_measure_id", 70},
                   {"tax_amount", numero(consumo)},
                   {"per_unit_amount", numero(cociente(consumo, cant, 2))},
                   {"base_unit_measure", numero(cant)}});
    // The bag tax has the same per-unit form as the consumption tax but depends on no setting: a
    // non-zero amount is enough.
    const Decimal bolsa = v.dec("IMPBOLSA", i);
    if (!bolsa.esCero())
      t.push_back({{"tax_id", 10},
                   {"unit_measure_id", 70},
                   {"tax_amount", numero(bolsa)},
                   {"per_unit_amount", numero(cociente(bolsa, cant, 2))},
                   {"base_unit_measure", numero(cant)}});
    // The list is written even when no tax applied to the line, in which case it is an empty
    // array.
    it["tax_totals"] = std::move(t);
    items.push_back(std::move(it));
  }
  d["items"] = std::move(items);

  d["resolution"] = cadena(v.texto("AUTORIZACION"));
  // Needs a row that matches prefix and authorization number for document type 31. Concatenation
  // in SQL gives null as soon as one part is null, so a single missing date or limit loses the
  // whole text and not just its own piece.
  d["resolutionText"] = cadena(txt(kv::valor_unico(
      db,
      "SELECT 'Res. DIAN ' || AUTO_NUMERO || ' de ' || AUTO_FECHA || ' a ' || AUTO_VENCE || ' Rango del ' || "
      "PREF_PRE || ' ' || CAST(CAST(AUTO_INICIAL AS INTEGER) AS VARCHAR(8)) || ' al ' || PREF_PRE || ' ' || "
      "CAST(CAST(AUTO_FINAL AS INTEGER) AS VARCHAR(8)) FROM AUTORIZACIONES WHERE TIDO_COD = 31 AND PREF_PRE = ? "
      "AND AUTO_NUMERO = ?",
      {v.texto("PREF"), v.texto("AUTORIZACION")})));
  QString cabeza, pie;
  // Row 2 is the heading and row 1 the foot, the reverse of what their numbers suggest. A row that
  // does not exist leaves its text empty, and the member it feeds is then left out.
  for (const auto& f : kv::filas(db, "SELECT OBFE_ID, OBFE_TEXTOP FROM OBSERVACIONES_FEL WHERE OBFE_ID IN (1, 2)"))
    (f[0].toInt() == 2 ? cabeza : pie) = txt(f[1]);
  const QString obs = kv::ReemplazarEnterYTab(v.texto("OBS"));
  // Only the exact value "NO" sends the heading as head_note, apart from the invoice's remarks.
  // With any other value, an unset one included, both are joined in "notes" as "heading |
  // remarks", or the heading goes alone when there are no remarks.
  if (!cabeza.isEmpty() &&
      conf("FACTURACION", "FACTURAS", "ENVIAR NOTAS DE ENCABEZADO COMO NOTAS GENERALES DE LA FACTURA") == "NO") {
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
  // Full value of the lines whose stored rate is excluded, to be taken out of the tax-exclusive
  // total. Lines with national consumption tax are not counted, as that tax keeps them among the
  // taxed ones.
  const Decimal excluidos = kv::decimal_de(kv::valor_unico(
      db,
      QString("SELECT CAST(SUM(%1) AS NUMERIC(18,2)) FROM FACTURAS_DETALLE FD, TARIFA_IVA T WHERE FD.FACT_ID = ? "
              "AND FD.FADE_TIVA = T.TAIV_COD AND FD.FADE_INALCM = 0 AND T.TAIV_EXCLUIDO = 'S'")
          .arg(kTotalLinea),
      {e.id}));
  if (extra < Decimal()) d["allowanceTotal"] = dos_decimales(-extra);
  if (extra > Decimal()) d["chargeTotal"] = numero(extra);
  // With subtotal 1000, consumption tax 50, bags 10, discount 100 and additional 20, the base is
  // 860 when the consumption tax is sent on its own and 910 when it is inside the lines. The
  // tax-exclusive total below always takes the 50 out, then adds the gift base and subtracts the
  // excluded lines.
  const Decimal base = subtotal - (consumo_propio ? totconsumo : Decimal()) - bolsas - descuento + adicional;
  d["invoiceBaseTotal"] = dos_decimales(base);
  d["invoiceTaxExclusiveTotal"] =
      dos_decimales(subtotal - totconsumo - bolsas - descuento + adicional + base_gratis - excluidos);
  // The extra value is taken out here because it is declared separately as allowance or charge,
  // while totalToPay keeps it: a total of 110000 with an extra of 10000 and nothing additional
  // gives 100000 here and 110000 to pay.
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
                                 {e.id});
  // Brings in the base of rate code "0", which the loop over the rates left aside, unless that
  // code is marked as excluded. This and the gift lines below must be added before the groups are
  // written.
  if (excluido0 != "S") g0.base += v.dec("SUMAEX");
  for (const auto& f : regalos) {
    // A gift with a gross value of 1190 and VAT of 190 adds 1000 when prices include VAT and 1190
    // when they do not. The query returns only the percentages 19 and 5, so whatever is not 19
    // belongs to the 5 % group.
    const Decimal bruto = kv::decimal_de(f[1]), iva = kv::decimal_de(f[2]);
    (kv::decimal_de(f[0]) == Decimal(19) ? g19 : g5).base += txt(f[3]) == "S" ? bruto - iva : bruto;
  }
  Json todos = Json::array();
  // The pairs hold copies of the groups, taken at this point; a change made to a group afterwards
  // would not reach the document. The base decides whether a group is written, so a 0 % group
  // appears even though its VAT is zero.
  for (const auto& [g, p] : {std::pair{g0, 0}, std::pair{g19, 19}, std::pair{g5, 5}})
    if (!g.base.esCero()) todos.push_back(impuesto(1, dos_decimales(g.iva), p, dos_decimales(g.base)));
  // The total is always declared at 8 %, also when the print rows give the lines a rate of their
  // own in INALCP.
  if (!v.dec("SUMAINALC").esCero())
    todos.push_back(impuesto(4, dos_decimales(v.dec("TOTINALC")), 8, dos_decimales(v.dec("SUMAINALC"))));
  if (consumo_propio && !totconsumo.esCero())
    todos.push_back(
        {{"tax_id", 2}, {"unit_measure_id", 70}, {"tax_amount", numero(totconsumo)}, {"base_unit_measure", 1}});
  if (!bolsas.esCero())
    todos.push_back(
        {{"tax_id", 10}, {"unit_measure_id", 70}, {"tax_amount", numero(bolsas)}, {"base_unit_measure", 1}});
  d["allTaxTotals"] = std::move(todos);

  const QDate fecha = v.valor("FECHA").toDate();
  const Decimal rtefte = v.dec("RTEFTEMONTO"), rteiva = v.dec("RTEIVAMONTO"), rteica = v.dec("RTEICAMONTO");
  // The comparison is strict: an invoice dated on the limit day itself no longer carries the
  // withholding. VAT withholding has no limit date and depends on its amount alone.
  const bool con_fte = !rtefte.esCero() && fecha < d_ret, con_ica = !rteica.esCero() && fecha < d_ica;
  if (con_fte || !rteiva.esCero() || con_ica) {
    const bool por_articulo = conf("FACTURACION", "DOCUMENTOS", "CALCULAR RETENCIONES POR ARTICULO") == "SI";
    Json r = Json::array();
    // One entry per rate of the articles' withholding: its base (with the consumption tax when asked), the
    // amount at its rate, written when it reaches the rate's minimum base.
    auto por_grupo = [&](const QString& sql, int id, bool con_consumo) {
      // The query must give, in this order, the base, the rate as a percentage, the minimum base
      // and the consumption tax, and take the invoice id as its only parameter. A base of 200000
      // at 2.5 % gives 5000; with a minimum of 250000 the entry is not written.
      for (const auto& f : kv::filas(db, sql, {e.id})) {
        Decimal b = kv::decimal_de(f[0]);
        // The consumption tax is added before the comparison with the minimum, so it can be what
        // makes a group reach it.
        if (con_consumo) b += kv::decimal_de(f[3]);
        const Decimal tasa = kv::decimal_de(f[1]);
        const Decimal a = (tasa * b / Decimal(100)).redondeado(4, Redondeo::MitadPar);
        if (!a.esCero() && b >= kv::decimal_de(f[2]))
          r.push_back(impuesto(id, dos_decimales(a), numero(tasa), dos_decimales(b)));
      }
    };
    // Starts from the line total and takes back VAT, consumption tax, bag tax and FADE_IMPUPM.
    // These pieces are fixed SQL text set in by arg; the invoice id stays a bound parameter.
    const QString base_linea =
        QString("(%1 - FD.FADE_IVAMONTO - FD.FADE_CONSUMO - FD.FADE_IMPBA - FD.FADE_IMPUPM)").arg(kTotalLinea);
    // The exchange rate is a divisor in the queries below; turning null and zero into 1 avoids a
    // null result or a division by zero.
    const QString trm = "COALESCE(NULLIF(F.FACT_TRM, 0), 1)";
    if (con_fte) {
      // By article, the entries are computed again from the lines, one per rate. Otherwise the
      // amount and the rate printed on the invoice go out as they are, in a single entry over the
      // subtotal less the consumption tax.
      if (por_articulo)
        por_grupo(QString("SELECT CAST(SUM(%1 * COALESCE(F.FACT_FACTOR, 1) / %2) AS NUMERIC(18,2)), "
                          "MAX(C.COAR_RTFTE), MAX(C.COAR_RTBASE), CAST(SUM(FD.FADE_CONSUMO / %2) AS "
                          "NUMERIC(18,2)) FROM FACTURAS_DETALLE FD, FACTURAS F, CONTABIL_ARTICULO C WHERE "
                          "FD.FACT_ID = ? AND FD.FACT_ID = F.FACT_ID AND C.ARTI_COD = FD.ARTI_COD AND "
                          "SUBSTRING(FD.ARTI_COD FROM 1 FOR 2) <> '.t' AND FD.FADE_CANT <> 0 GROUP BY C.COAR_RTFTE")
                      .arg(base_linea, trm),
                  6,
                  conf("FACTURACION", "FACTURAS", "INCLUIR IMPOCONSUMO EN BASE DE LA RETENCION EN LA FUENTE") == "SI");
      else
        r.push_back(impuesto(6, numero(rtefte), numero(v.dec("RTEFTEPORC")), dos_decimales(subtotal - totconsumo)));
    }
    // VAT withholding is measured on the VAT amount, not on the value of the sale.
    if (!rteiva.esCero())
      r.push_back(impuesto(5, numero(rteiva), numero(v.dec("RTEIVAPORC")), numero(v.dec("IVAMONTO"))));
    // The municipal withholding needs both the date limit and its own setting. The stored rate is
    // per thousand and is divided by 10 in the query: 9.66 becomes 0.966 %. The fourth column is
    // not added to the base here, since the last argument is false.
    if (con_ica && conf("FACTURACION", "FACTURAS", "ENVIAR RETEICA EN FACTURA ELECTRONICA") == "SI") {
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
        r.push_back(impuesto(7, numero(rteica), numero(v.dec("RTEICAPORC")), dos_decimales(subtotal - totconsumo)));
    }
    d["allHoldingsTaxTotals"] = std::move(r);
    // The amount after withholdings is written only next to the list of withholdings; without them
    // totalToPay is the only amount to pay.
    d["finalTotalToPay"] = numero(v.dec("TOTALPAGAR"));
  }
  return texto_documento(d);
}

// Builds the customer's return as a credit document. The checks come first, then the rate groups,
// the reference to the invoice or a validity period, the customer, the lines and the totals. Each
// failure returns empty bytes with 'error' set, so nothing half built leaves the function.
QByteArray devolucion(Envio& e, const VistaFactura& v, QString& error) {
  LecturaFe lectura(e);
  kv::Transaction& db = lectura;
  const Devolucion dv = leer_devolucion(db, e.id);
  if (v.filas() == 0 || !dv.existe) {
    error = "la devolución no tiene líneas para enviar";
    return {};
  }
  long long numero_doc = 0;
  // The number is sent as a JSON number, so one that is not an integer is refused here rather than
  // sent altered.
  if (!entero(v.texto("NUMERO"), numero_doc)) {
    error = "el número " + v.texto("NUMERO") + " no es un número entero";
    return {};
  }
  const Decimal f = dv.factor;
  // The rate groups and the articles excluded from VAT, read once for all lines.
  QStringList cero, diecinueve, cinco;
  // Collects rate codes and not amounts: grupo_por_columnas sums them later. Code "0" and excluded
  // rates are kept out of the 0 % list, since their base comes from SUMAEX. A code with any
  // percentage other than 0, 19 or 5 enters no list.
  for (const auto& t : kv::filas(db, "SELECT TAIV_COD, TAIV_PORC, TAIV_EXCLUIDO FROM TARIFA_IVA")) {
    const QString cod = txt(t[0]);
    const Decimal porc = kv::decimal_de(t[1]);
    if (porc.esCero() && cod != "0" && txt(t[2]) == "N") cero << cod;
    if (porc == Decimal{19}) diecinueve << cod;
    if (porc == Decimal{5}) cinco << cod;
  }
  // Because of the left join, an article without a rate still appears and counts as not excluded;
  // one missing from the table gets the same answer through the default value in the line loop.
  QHash<QString, bool> excluido;
  for (const auto& a : kv::filas(db,
                                 "SELECT DISTINCT D.ARTI_COD, T.TAIV_EXCLUIDO FROM DEVOLUCIONES_VENTAS_DETALLE D "
                                 "JOIN ARTICULO A ON A.ARTI_COD = D.ARTI_COD "
                                 "LEFT JOIN TARIFA_IVA T ON T.TAIV_COD = A.TAIV_COD WHERE D.DEVT_ID = ?",
                                 {e.id}))
    excluido.insert(txt(a[0]), txt(a[1]) == "S");
  const QSet<QString> usadas = tarifas_devolucion(db, e.id);
  // Each group is asked for only if the one before it succeeded, so testing the last one proves
  // that all three have a value and the later uses of g0 and g19 need no check. The message has to
  // come from the group that failed, as nothing is written to 'error' here.
  const auto g0 = grupo_por_columnas(v, cero, usadas, error);
  const auto g19 = g0 ? grupo_por_columnas(v, diecinueve, usadas, error) : std::nullopt;
  const auto g5 = g19 ? grupo_por_columnas(v, cinco, usadas, error) : std::nullopt;
  if (!g5) return {};

  Json d;
  d["prefix"] = cadena(v.texto("PREF"));
  d["date"] = cadena(v.fecha("FECHA"));
  d["time"] = cadena(v.hora());
  d["number"] = numero_doc;
  d["send_email"] = "true";
  // A return either names its invoice, with CUFE and date, or declares a month of validity; the
  // two members never go together.
  if (!dv.sin_referencia) {
    QString factura = v.texto("FACTURA");
    // With this setting the invoice number comes with zeros on the left, so it is cut into prefix
    // and eight digits and joined again without them: "FE00000123" becomes "FE123". Without the
    // setting the printed text is sent as it is and its form is not checked.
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
    // The period is derived from this date alone, so without it there is nothing to declare and
    // the return stops here.
    if (v.fecha("FECFACDIAN").isEmpty()) {
      error = "la devolución no tiene fecha de factura (FECFACDIAN) para el periodo de validez";
      return {};
    }
    d["validityPeriod"] = periodo_mes(v.fecha("FECFACDIAN"));
  }
  d["customer"] = cliente_plemsi(db, v.texto("NIT"), v.texto("DV"), v.texto("TELEFONO"), true);
  // Unlike the purchase documents, the return leaves the member out when no resolution is found.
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
    // The price comes from the view's own calculation and not from a printed column; it is also
    // what decides, when zero, that the line is free of charge.
    const Decimal prsiniva = v.precio_sin_iva(i);
    Json l;
    l["code"] = cadena(v.texto("ARTICULO", i));
    l["description"] = cadena(v.texto("ARTIDES", i));
    l["base_quantity"] = numero(cant);
    l["invoiced_quantity"] = numero(cant);
    l["unit_measure_id"] = 70;
    l["price_amount"] = numero(prsiniva);
    l["line_extension_amount"] = dos_decimales(subtotit * f + v.dec("CONSUMO", i));
    // Free of charge means no price or a line discount of exactly 100 %; several discounts that
    // together reach nearly everything do not count.
    l["free_of_charge_indicator"] = prsiniva.esCero() || dtoitporc == Decimal{100};
    l["type_item_identification_id"] = 4;
    const bool con_descuento = !v.dec("DTOPORC", i).esCero() || !dtoitporc.esCero() || !v.dec("DTOIT1", i).esCero() ||
                               !v.dec("DTOIT2", i).esCero() || !v.dec("DTOIT3", i).esCero();
    if (con_descuento) {
      // Turns the remaining factor into the part discounted: with 0.855 and 2 units at 1000,
      // uno_menos is 0.145, the multiplier 14.5 and the amount 290 on a base of 2000. The reason
      // names the general discount whenever there is one, even if line discounts are chained with
      // it.
      const Decimal r = factor_descuento(v, i), uno_menos = Decimal{1} - r;
      l["allowance_charges"] = Json::array(
          {{{"charge_indicator", false},
            {"allowance_charge_reason", v.dec("DTOPORC", i).esCero() ? "Descuento por item" : "Descuento general"},
            {"multiplier_factor_numeric", dos_decimales(Decimal{100} * uno_menos)},
            {"amount", dos_decimales(prunit * cant * uno_menos)},
            {"base_amount", cuatro_decimales(prunit * cant)}}});
    }
    Json t = Json::array();
    const Decimal inc = v.dec("INALC", i);
    // As in the invoice, the national consumption tax displaces VAT on the line; here its rate is
    // always 8.
    if (!inc.esCero()) {
      t.push_back({{"tax_id", 4},
                   {"percent", 8.0},
                   {"tax_amount", dos_decimales(inc * f)},
                   {"taxable_amount", dos_decimales(subtotit * f)}});
    } else if (!excluido.value(v.texto("ARTICULO", i), false)) {
      // With a line discount of 100 % the taxable amount is the price without VAT times the
      // quantity, since the gift is still declared at its value; otherwise it is the subtotal
      // times the factor.
      t.push_back({{"tax_id", 1},
                   {"percent", numero(v.dec("IVAPORC", i))},
                   {"tax_amount", dos_decimales(v.dec("IVAITMONTO", i) * f)},
                   {"taxable_amount", dos_decimales(dtoitporc == Decimal{100} ? prsiniva * cant : subtotit * f)}});
    }
    // Consumption tax and bag tax share one per-unit form. Both depend only on their amount, with
    // no setting as in the invoice.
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
  // Code 2 means that the return's total equals the invoice's total; it needs an invoice that was
  // found and is referenced. A return of 50000 on an invoice of 80000, or one without reference,
  // gets code 1.
  const bool misma = dv.hay_factura && !dv.sin_referencia && v.dec("TOTALFAC") == dv.fact_total;
  d["discrepancy"] = {{"code", misma ? 2 : 1}, {"description", "Devolucion mercancia"}};
  if (extra < Decimal{}) d["allowanceTotal"] = dos_decimales(-extra);
  if (extra > Decimal{}) d["chargeTotal"] = numero(extra);
  // Consumption tax, bag tax and discount leave the subtotal and the additional value enters it:
  // 1000 - 50 - 10 - 100 + 20 = 860.
  const Decimal base =
      v.dec("SUBTOTAL") - v.dec("TOTCONSUMO") - v.dec("TOTIMPBA") - v.dec("DTOMONTO") + v.dec("ADICIONAL");
  d["invoiceBaseTotal"] = dos_decimales(base);
  d["invoiceTaxExclusiveTotal"] = dos_decimales(base + dv.g);
  // The extra value is taken out of this total, as it is declared separately, and stays in
  // totalToPay. The subtraction works for both signs.
  d["invoiceTaxInclusiveTotal"] = dos_decimales(v.dec("TOTALFAC") - extra);
  d["totalToPay"] = numero(v.dec("TOTALFAC"));
  Json todos = Json::array();
  // The view's SUMAEX joins the 0 % group unconditionally here, whereas the invoice first looks at
  // the excluded flag of code "0".
  const Decimal b0 = g0->base + v.dec("SUMAEX"), b19 = g19->base + dv.g19, b5 = g5->base + dv.g5;
  if (!b0.esCero()) todos.push_back(impuesto(1, dos_decimales(g0->iva), 0, dos_decimales(b0)));
  if (!b19.esCero()) todos.push_back(impuesto(1, dos_decimales(g19->iva), 19, dos_decimales(b19)));
  if (!b5.esCero()) todos.push_back(impuesto(1, dos_decimales(g5->iva), 5, dos_decimales(b5)));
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

// Builds the customer's debit and credit notes, which share one form: a single line with the
// note's concept and amount, one VAT group and up to three withholdings. The kind changes only the
// rule for the reference; its document type serves to read the note and find the resolution.
// Missing rows, DIAN code, integer number or usable date stop it with 'error' set.
QByteArray nota_cliente(Envio& e, const VistaFactura& v, QString& error) {
  LecturaFe lectura(e);
  kv::Transaction& db = lectura;
  const bool debito = e.clase->clase == Clase::Debito;
  if (v.filas() == 0) {
    error = "la nota no se encontró";
    return {};
  }
  const NotaCliente nc = leer_nota_cliente(db, e.clase->tipo, e.id);
  // This code is sent as the discrepancy code, so a note whose type lacks it cannot state its
  // reason and is refused.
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
  // A debit note refers to its invoice whenever FACTELE has one; a credit note can also be marked
  // with SINREF "S" to go without reference although the invoice is known.
  const bool con_referencia = !factele.isEmpty() && (debito || v.texto("SINREF") != "S");
  Json d;
  d["number"] = numero_nota;
  d["prefix"] = cadena(v.texto("PREFIJO"));
  d["date"] = cadena(v.fecha("FECHA"));
  if (!nc.hora.isEmpty()) d["time"] = cadena(nc.hora);
  d["send_email"] = "true";
  if (con_referencia) {
    QString pref, num;
    // The reference needs the last eight digits as the number: "FE00000123" is sent as "FE123". A
    // shorter or different ending stops the note.
    if (!partir_factura(factele, pref, num)) {
      error = "la factura " + factele + " de la nota no termina en 8 dígitos";
      return {};
    }
    Json r{{"number", cadena(pref + QString::number(num.toLongLong()))}};
    // CUFE and date go together or not at all; without a CUFE the reference carries only the
    // number.
    if (!nc.fact_cufe.isEmpty()) {
      r["uuid"] = cadena(nc.fact_cufe);
      r["issue_date"] = cadena(nc.fact_fecha);
    }
    d["invoiceReference"] = std::move(r);
  } else {
    // A note without reference must declare a month, taken from this date, so an empty date stops
    // it.
    if (nc.fecha_factura.isEmpty()) {
      error = "la nota no tiene fecha de factura para el periodo de validez";
      return {};
    }
    d["validityPeriod"] = periodo_mes(nc.fecha_factura);
  }
  d["discrepancy"] = {{"code", numero_codigo(nc.tipo_dian)}, {"description", cadena(v.texto("CONCEPTO"))}};
  if (const QString obs = v.texto("OBS"); !obs.isEmpty()) d["notes"] = cadena(obs);
  if (const QString r = resolucion(db, e.clase->tipo, v.texto("PREFIJO"), v.texto("NUMERO")); !r.isEmpty())
    d["resolution"] = cadena(r);
  // The empty digit makes cliente_plemsi use the stored one, and 'false' selects the form with
  // text codes.
  d["customer"] = cliente_plemsi(db, v.texto("NIT"), QString(), v.texto("TEL"), false);
  const Decimal monto = v.dec("MONTO"), dto = v.dec("DTOMONTO"), iva = v.dec("IVAMONTO");
  if (!dto.esCero())
    d["generalAllowances"] = Json::array({{{"allowance_charge_reason", "Descuento pie de factura"},
                                           {"allowance_percent", numero(v.dec("DTOPORC"))},
                                           {"amount", numero(dto)},
                                           {"base_amount", numero(monto)}}});
  // The note has no articles: the whole amount is one unit with the concept as its description.
  // The foot discount is not applied to the line but declared in generalAllowances, so line and
  // price stay at the full amount.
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
  d["invoiceBaseTotal"] = dos_decimales(monto);
  // With an amount of 1000, a discount of 100 and VAT of 171, the base total is 1000, the
  // tax-exclusive total 900 and the amount to pay 1071.
  d["invoiceTaxExclusiveTotal"] = dos_decimales(monto - dto);
  // The discount lowers what the customer pays.
  d["invoiceTaxInclusiveTotal"] = dos_decimales(monto - dto + iva);
  d["totalToPay"] = dos_decimales(monto - dto + iva);
  // There is always exactly one group: a note without VAT declares its amount at 0 % instead of
  // sending an empty list.
  d["allTaxTotals"] =
      Json::array({iva.esCero() ? impuesto(1, 0.0, 0, numero(monto))
                                : impuesto(1, dos_decimales(iva), numero(v.dec("IVAPORC")), dos_decimales(monto))});
  Json retenciones = Json::array();
  // One possible withholding: its tax id, the two columns to read and the value it is measured on.
  struct Retencion {
    int id;
    const char* monto;
    const char* porcentaje;
    Decimal base;
  };
  // VAT withholding is measured on the VAT, the other two on the note's amount before its
  // discount.
  const Retencion filas[] = {{.id = 6, .monto = "RTFTEMONTO", .porcentaje = "RTFTEPORC", .base = monto},
                             {.id = 5, .monto = "RTIVAMONTO", .porcentaje = "RTIVAPORC", .base = iva},
                             {.id = 7, .monto = "RTICAMONTO", .porcentaje = "RTICAPORC", .base = monto}};
  for (const auto& [id, col, porc, base] : filas) {
    if (v.dec(col).esCero()) continue;
    retenciones.push_back(impuesto(id, numero(v.dec(col)), numero(v.dec(porc)), numero(base)));
  }
  // The list and the final amount appear only when some withholding has a value. The test must
  // come before the move, which empties the variable.
  if (!retenciones.empty()) {
    d["allHoldingsTaxTotals"] = std::move(retenciones);
    d["finalTotalToPay"] = dos_decimales(v.dec("TOTALPAGAR"));
  }
  return texto_nota(d, true);
}

// The purchase documents: the supplier as the seller, the document's own hour and resolution, its lines or (the
// supplier notes) up to three lines from its VAT bases.

// How each purchase kind writes its seller: the codes as text (the invoice, the return) or bare, the
// registration always or only when there is one.
struct FormaVendedor {
  // Besides the codes, this also decides whether the regime is the number 1 or the text "1". The
  // callers fill the structure by position, so reordering its members would silently change what
  // they ask for.
  bool codigos_desnudos;
  bool matricula_siempre;
  // Separate from codigos_desnudos because the supplier's debit note writes its other codes as
  // numbers and this one as text.
  bool responsabilidad_desnuda;
};

// Builds the seller from the supplier's row, its city and the digit and telephone printed on the
// document. The form decides only how the values are written, not which ones are read, except for
// the registration, which may be left out when empty.
Json vendedor_compra(kv::Transaction& db, const QString& nit, const QString& dv, const QString& telefono,
                     FormaVendedor forma) {
  const auto f = kv::filas(db,
                           "SELECT T.TERC_NOM, T.TERC_DIR, T.TERC_ZONAPOSTAL, "
                           "COALESCE(NULLIF(TRIM(T.TERC_EMAILFE), ''), T.TERC_EMAIL), T.TERC_MATRICULA, "
                           "TRIM(TI.TIID_NOMFE), IIF(TI.TIID_NATUR = 'N', '2', '1'), T.TERC_RESPRUT "
                           "FROM TERCEROS T LEFT JOIN TIPO_ID TI ON TI.TIID_COD = T.TERC_TIPOID WHERE T.TERC_NIT = ?",
                           {nit});
  // A supplier that is not found gives empty texts for all columns. The left join keeps a supplier
  // whose identification type is unknown, with an empty type and organization "1", since the
  // comparison with 'N' does not hold for a null.
  auto t = [&](int i) { return f.empty() ? QString() : txt(f[0][i]); };
  // The procedure may give several rows; the first one is enough and keeps the query to a single
  // value.
  const QString municipio = txt(kv::valor_unico(db, "SELECT FIRST 1 CODPT FROM CIUDAD_TERCERO(?)", {nit}));
  auto codigo = [&](const QString& c, bool desnudo) { return desnudo ? numero_codigo(c) : cadena(c); };
  Json s;
  s["identification_number"] = cadena(nit);
  s["dv"] = cadena(dv);
  s["name"] = cadena(t(0));
  s["phone"] = cadena(telefono);
  s["address"] = cadena(t(1));
  s["postal_zone_code"] = cadena(t(2));
  s["email"] = cadena(t(3));
  if (forma.matricula_siempre || !t(4).isEmpty()) s["merchant_registration"] = cadena(t(4));
  s["type_document_identification_id"] = codigo(t(5), forma.codigos_desnudos);
  s["type_organization_id"] = codigo(f.empty() ? QString() : t(6), forma.codigos_desnudos);
  if (forma.codigos_desnudos)
    s["type_regime_id"] = 1;
  else
    s["type_regime_id"] = "1";
  s["type_liability_id"] = codigo(responsabilidad_dianketrova(t(7)), forma.responsabilidad_desnuda);
  s["municipality_id"] = codigo(municipio, forma.codigos_desnudos);
  return s;
}

// "DS000123" -> "DS123": a prefix followed by a six-character number.
QString referencia_sin_ceros(const QString& documento) {
  // A text shorter than six characters cannot hold the number, so it is returned trimmed but
  // otherwise unchanged. The six last characters are not checked to be digits.
  const QString d = documento.trimmed();
  if (d.size() < 6) return d;
  return d.left(d.size() - 6) + sin_ceros(d.right(6));
}

// The payment of a support document; the debit note writes its codes as numbers.
Json pago_compra(const VistaFactura& v, bool enteros) {
  // The term is the distance in days between both dates, without sign: from the 1st to the 31st of
  // a month gives 30, in either direction. If one of the dates is missing the term is 0.
  const QDate fecha = v.valor("FECHA").toDate(), vence = v.valor("VENCE").toDate();
  const long long dias = fecha.isValid() && vence.isValid() ? std::llabs(fecha.daysTo(vence)) : 0;
  Json p;
  if (enteros) {
    p["payment_method_id"] = 1;
    p["payment_form_id"] = 1;
  } else {
    p["payment_method_id"] = "1";
    p["payment_form_id"] = "1";
  }
  p["payment_due_date"] = cadena(v.fecha("VENCE"));
  p["duration_measure"] = dias;
  return p;
}

// Writes the document's discount as a one-entry list. It does not check for zero: the callers do,
// and they choose the base, SUBTOTAL for the purchase documents and MONTO for the supplier notes.
Json descuento_general(const VistaFactura& v, Decimal base) {
  return Json::array({{{"allowance_charge_reason", "Descuento general"},
                       {"allowance_percent", numero(v.dec("DTOPORC"))},
                       {"amount", numero(v.dec("DTOMONTO"))},
                       {"base_amount", numero(base)}}});
}

// The purchase documents' opening members: prefix, date, the hour of its creation, number, resolution; null
// with 'error' set when the document has no rows or its number is no integer.
Json cabeza_compra(Envio& e, const VistaFactura& v, const char* col_prefijo, QString& error) {
  // Gives the members that both purchase builders begin with; they differ in the name of the
  // prefix column, which is why it is a parameter. A null result is the sign of failure, so the
  // callers must test it before adding members.
  const int tipo = e.clase->tipo;
  LecturaFe lectura(e);
  kv::Transaction& db = lectura;
  // Without rows there is nothing to read the prefix, date or number from, so this check has to
  // come first.
  if (v.filas() == 0) {
    error = QString("no se encontró ") + e.clase->documento;
    return nullptr;
  }
  long long numero_doc = 0;
  if (!entero(v.texto("NUMERO"), numero_doc)) {
    error = "el número " + v.texto("NUMERO") + " no es un número entero";
    return nullptr;
  }
  Json d;
  d["prefix"] = cadena(v.texto(col_prefijo));
  d["date"] = cadena(v.fecha("FECHA"));
  d["time"] = cadena(hora_creacion(db, tipo, e.id));
  d["number"] = numero_doc;
  d["send_email"] = "true";
  // Written even when no resolution is found, then as an empty text.
  d["resolution"] = cadena(resolucion(db, tipo, v.texto(col_prefijo), v.texto("NUMERO")));
  return d;
}

// The purchase invoice (21) and the purchase return (24): one item per print row.
QByteArray compra(Envio& e, const VistaFactura& v, QString& error) {
  LecturaFe lectura(e);
  kv::Transaction& db = lectura;
  const bool devolucion = e.clase->clase == Clase::DevolucionCompra;
  Json d = cabeza_compra(e, v, "PREF", error);
  // The message is already in 'error'; adding members to the null value would turn it into an
  // object and hide the failure.
  if (d.is_null()) return {};
  d["seller"] = vendedor_compra(db, v.texto("NIT"), v.texto("DV"), v.texto("TELEFONO"), {false, true, false});
  // The return states the invoice it corrects and a reason; the purchase invoice states its
  // payment. The reference is simply left out when the invoice date is empty.
  if (devolucion) {
    // The return's purchase invoice, when its print rows found it (by the supplier, prefix and number).
    if (!v.fecha("FECHAFAC").isEmpty())
      d["invoiceReference"] = {{"issue_date", cadena(v.fecha("FECHAFAC"))},
                               {"uuid", cadena(v.texto("CUDSFAC"))},
                               {"number", cadena(referencia_sin_ceros(v.texto("FACTURA")))}};
    d["discrepancy"] = {{"code", 1}, {"description", "Devolulcion del bien o servicio"}};
  } else {
    d["payment"] = pago_compra(v, false);
  }
  const Decimal subtotal = v.dec("SUBTOTAL"), dto = v.dec("DTOMONTO"), adicional = v.dec("ADICIONAL"),
                totalfac = v.dec("TOTALFAC");
  if (!dto.esCero()) d["generalAllowances"] = descuento_general(v, subtotal);
  // The rate groups from the lines' own rates (the rows' SUMA<n> columns are the document's n-th rate, not a
  // rate code).
  Decimal b19, i19, b5, i5;
  Json items = Json::array();
  for (int i = 0; i < v.filas(); ++i) {
    const Decimal porc = v.dec("IVAPORC", i), subtotit = v.dec("SUBTOTIT", i), iva = v.dec("IVAITMONTO", i);
    if (porc == Decimal{19}) {
      b19 += subtotit;
      i19 += iva;
    } else if (porc == Decimal{5}) {
      b5 += subtotit;
      i5 += iva;
    }
    // The return declares the row's TOTAL as line and taxable amount, the invoice its SUBTOTIT.
    // The rate groups sum SUBTOTIT in both cases.
    const Decimal linea = devolucion ? v.dec("TOTAL", i) : subtotit;
    Json l;
    l["code"] = cadena(v.texto("ARTICULO", i));
    l["description"] = cadena(v.texto("ARTIDES", i));
    l["base_quantity"] = numero(v.dec("CANT", i));
    l["invoiced_quantity"] = numero(v.dec("CANT", i));
    l["brandname"] = "MARCA";
    l["modelname"] = "MODELO";
    l["unit_measure_id"] = "70";
    l["line_extension_amount"] = numero(linea);
    l["price_amount"] = numero(v.dec("PRUNIT", i));
    l["free_of_charge_indicator"] = false;
    l["type_item_identification_id"] = 4;
    l["start_date"] = cadena(v.fecha("FECHA"));
    l["type_generation_transmition_id"] = 1;
    l["tax_totals"] = Json::array({{{"tax_id", 1},
                                    {"percent", numero(porc)},
                                    {"tax_amount", dos_decimales(iva)},
                                    {"taxable_amount", dos_decimales(linea)}}});
    items.push_back(std::move(l));
  }
  d["items"] = std::move(items);
  if (const QString obs = v.texto("OBS"); !obs.isEmpty()) d["notes"] = cadena(obs);
  if (!dto.esCero()) d["allowanceTotal"] = numero(dto);
  d["invoiceBaseTotal"] = dos_decimales(totalfac);
  d["invoiceTaxExclusiveTotal"] = dos_decimales(devolucion ? subtotal + dto + adicional : subtotal + dto - adicional);
  d["invoiceTaxInclusiveTotal"] = dos_decimales(totalfac + dto - adicional);
  d["totalToPay"] = numero(totalfac);
  Json grupos = Json::array();
  const Decimal b0 = v.dec("SUMAEX");
  if (!b0.esCero()) grupos.push_back(impuesto(1, dos_decimales(Decimal{}), 0, dos_decimales(b0)));
  // Here the VAT amount, and not the base, decides whether the group is written.
  if (!i19.esCero()) grupos.push_back(impuesto(1, dos_decimales(i19), 19, dos_decimales(b19)));
  if (!i5.esCero()) grupos.push_back(impuesto(1, dos_decimales(i5), 5, dos_decimales(b5)));
  d["allTaxTotals"] = std::move(grupos);
  const Decimal fte = v.dec("RTEFTEMONTO"), riva = v.dec("RTEIVAMONTO"), ica = v.dec("RTEICAMONTO");
  // One non-zero withholding is enough to write both the list and the final amount; without any,
  // neither member appears.
  if (!fte.esCero() || !riva.esCero() || !ica.esCero()) {
    Json r = Json::array();
    if (!fte.esCero()) r.push_back(impuesto(6, numero(fte), numero(v.dec("RTEFTEPORC")), numero(subtotal)));
    if (!riva.esCero()) r.push_back(impuesto(5, numero(riva), numero(v.dec("RTEIVAPORC")), numero(v.dec("IVAMONTO"))));
    if (!ica.esCero()) {
      // The invoice writes the municipal rate per thousand as a percentage.
      const Decimal porc = v.dec("RTEICAPORC");
      r.push_back(impuesto(7, numero(ica), devolucion ? numero(porc) : numero(cociente(porc, Decimal{10}, 3)),
                           numero(subtotal)));
    }
    d["allHoldingsTaxTotals"] = std::move(r);
    d["finalTotalToPay"] = numero(v.dec("TOTALPAGAR"));
  }
  return texto_nota(d, false);
}

// The supplier notes (51, 52): up to three lines, one per VAT base.
QByteArray nota_proveedor(Envio& e, const VistaFactura& v, QString& error) {
  // Both notes share the lines and totals. The credit note adds a discrepancy and a reference to
  // the support document, the debit note a payment, and the flag also decides how the seller's
  // members are written.
  LecturaFe lectura(e);
  kv::Transaction& db = lectura;
  const bool credito = e.clase->clase == Clase::CreditoProveedor;
  Json d = cabeza_compra(e, v, "PREFIJO", error);
  if (d.is_null()) return {};
  if (credito) d["discrepancy"] = {{"code", 2}, {"description", "Anulación solicitada por el emisor"}};
  // The credit note gets bare codes, a registration in every case and a bare responsibility; the
  // debit note gets bare codes, the registration only if there is one, and the responsibility as
  // text.
  d["seller"] = vendedor_compra(db, v.texto("NIT"), v.texto("DV"), v.texto("TEL"), {true, credito, credito});
  if (credito)
    d["invoiceReference"] = {{"issue_date", cadena(v.fecha("FECHADS"))},
                             {"uuid", cadena(e.documento.ref_codigo)},
                             {"number", cadena(referencia_sin_ceros(v.texto("DOCSOPORTE")))}};
  else
    d["payment"] = pago_compra(v, true);
  const Decimal monto = v.dec("MONTO"), dto = v.dec("DTOMONTO");
  if (!dto.esCero()) d["generalAllowances"] = descuento_general(v, monto);
  // One VAT base of the note: the line code it is sent under, its two columns and its fixed
  // percentage.
  struct Base {
    const char* codigo;
    const char* base;
    const char* iva;  // nullptr: 0.00
    int porcentaje;
  };
  // Code and percentage belong to the column and not to the position in the document: a note with
  // only BASE2 has a single line with code "03" at 5 %.
  const Base bases[] = {{.codigo = "01", .base = "BASE0", .iva = nullptr, .porcentaje = 0},
                        {.codigo = "02", .base = "BASE1", .iva = "IVA1", .porcentaje = 19},
                        {.codigo = "03", .base = "BASE2", .iva = "IVA2", .porcentaje = 5}};
  Json items = Json::array(), grupos = Json::array();
  for (const Base& b : bases) {
    const Decimal base = v.dec(b.base);
    if (base.esCero()) continue;
    // True for the 0 % base, recognized by its missing VAT column, even if it is not the first
    // line written. It also guards the reads of b.iva below, which would otherwise pass a null
    // name.
    const bool primera = !b.iva;
    Json l;
    l["code"] = b.codigo;
    l["description"] = cadena(v.texto("CONCEPTO"));
    l["base_quantity"] = 1;
    l["invoiced_quantity"] = 1;
    if (primera) {
      l["brandname"] = "MARCA";
      l["modelname"] = "MODELO";
    }
    l["unit_measure_id"] = 70;
    l["line_extension_amount"] = numero(base);
    l["price_amount"] = numero(base);
    l["free_of_charge_indicator"] = false;
    l["type_item_identification_id"] = 4;
    if (primera) {
      l["start_date"] = cadena(v.fecha("FECHA"));
      l["type_generation_transmition_id"] = 1;
    }
    l["tax_totals"] = Json::array({{{"tax_id", 1},
                                    {"percent", b.porcentaje},
                                    {"tax_amount", primera ? dos_decimales(Decimal{}) : numero(v.dec(b.iva))},
                                    {"taxable_amount", dos_decimales(base)}}});
    items.push_back(std::move(l));
    // Each line has its own rate, so line and group are added together and the two lists always
    // have the same length.
    grupos.push_back(impuesto(1, dos_decimales(primera ? Decimal{} : v.dec(b.iva)), b.porcentaje, dos_decimales(base)));
  }
  d["items"] = std::move(items);
  if (const QString obs = v.texto("OBS"); !obs.isEmpty()) d["notes"] = cadena(obs);
  if (!dto.esCero()) d["allowanceTotal"] = numero(dto);
  d["invoiceBaseTotal"] = dos_decimales(monto);
  d["invoiceTaxExclusiveTotal"] = dos_decimales(monto - dto + v.dec("ADICIONAL"));
  d["invoiceTaxInclusiveTotal"] = dos_decimales(v.dec("TOTAL"));
  // The credit note asks for TOTALPAGAR, the debit note for TOTAL; invoiceTaxInclusiveTotal uses
  // TOTAL in both.
  d["totalToPay"] = numero(credito ? v.dec("TOTALPAGAR") : v.dec("TOTAL"));
  d["allTaxTotals"] = std::move(grupos);
  const Decimal fte = v.dec("RTFTEMONTO"), riva = v.dec("RTIVAMONTO"), ica = v.dec("RTICAMONTO");
  if (!fte.esCero() || !riva.esCero() || !ica.esCero()) {
    Json r = Json::array();
    if (!fte.esCero()) r.push_back(impuesto(6, numero(fte), numero(v.dec("RTFTEPORC")), numero(monto)));
    if (!riva.esCero()) r.push_back(impuesto(5, numero(riva), numero(v.dec("RTIVAPORC")), numero(monto)));
    // The debit note has no municipal entry: its withholding alone leaves the list empty.
    if (credito && !ica.esCero()) r.push_back(impuesto(7, numero(ica), numero(v.dec("RTICAPORC")), numero(monto)));
    d["allHoldingsTaxTotals"] = std::move(r);
    d["finalTotalToPay"] = numero(v.dec("TOTALPAGAR"));
  }
  return texto_nota(d, false);
}

}  // namespace

// Translates a stored tax responsibility and gives "118" when the translation returns its input
// unchanged, which is how a value without an equivalence shows itself. A value that translated to
// itself would also end as "118".
QString responsabilidad_plemsi(const QString& resprut) {
  const QString r = responsabilidad_dianketrova(resprut);
  return r == resprut ? QString("118") : r;
}

// Prepares the print rows and hands them to the overload that builds the document. The invoice
// never asks for foreign currency rows; the other kinds do when the sending is marked with one.
QByteArray documento_plemsi(Envio& e, QString& error) {
  // A note's rows in the currency its print window shows.
  const VistaFactura v(e, e.clase->clase != Clase::Factura && e.moneda_extranjera);
  return documento_plemsi(e, v, error);
}

// Picks the builder for the kind; the customer's debit and credit notes fall in the default, so a
// new kind without a case of its own would be built as a customer note. Clearing 'error' first
// matters because callers judge success by it: a message left from earlier would look like a
// failure.
QByteArray documento_plemsi(Envio& e, const VistaFactura& v, QString& error) {
  error.clear();
  switch (e.clase->clase) {
    case Clase::Factura:
      return factura(e, v, error);
    case Clase::Devolucion:
      return devolucion(e, v, error);
    case Clase::FacturaCompra:
    case Clase::DevolucionCompra:
      return compra(e, v, error);
    case Clase::DebitoProveedor:
    case Clase::CreditoProveedor:
      return nota_proveedor(e, v, error);
    default:
      return nota_cliente(e, v, error);
  }
}

// Sends one document and stores its code. Address, document, acceptance, code and named document
// are checked in that order, and the first check that fails ends the function, in the later steps
// with a notice or a refusal. The code is stored only after all of them have passed.
void ruta_plemsi(Envio& e) {
  e.proveedor_fe = "PLEMSI";
  const ClasePlemsi& t = clase_plemsi(e.clase->clase);
  const QString base = e.proveedor.url_fe;
  // An empty row address must stay empty; joined with the service it would become
  // "billing/invoice", a text that no longer shows the address is missing.
  const QString url = base.isEmpty() ? QString() : base + t.servicio;
  // Without a usable address the document is not even built.
  if (!direccion_valida(e, url, kEnAutorizacion)) return;
  QString error;
  const QByteArray documento = documento_plemsi(e, error);
  // The message and not the size of the document tells a failure. The final period is removed
  // because the notice adds its own.
  if (!error.isEmpty()) {
    if (error.endsWith('.')) error.chop(1);
    return avisar(e, titulo_documento(e) + " no se envió a PLEMSI: " + error + ".");
  }
  // Set before the exchange so that the log title is in place when the request goes out, for
  // example "Enviar FACTURA FE00000123". The titles already end in a blank.
  e.log_rest = t.titulo + e.prefijo + e.numero;
  const kv::net::Respuesta r = intercambiar(e, ClienteFe::Principal, ModoFe::Envio, url, documento);
  if (!aceptada(r)) {
    // Of the kinds in the table only the sales invoice blocks; the others give a notice with
    // either the answer's error list or the general failure text.
    if (t.bloquea) return rechazar(e, mensaje_rechazo(e, r));
    return avisar(e, t.lista_errores ? mensaje_rechazo(e, r) : texto_fallo(e, r));
  }
  // The answer: accepted, its CUDE, the document it names.
  const auto j = leer_respuesta(r.cuerpo);
  // Only a JSON true counts; the text "true" does not. The member is looked for before it is read,
  // so an answer without it is simply not a success.
  const bool exito = j && j->is_object() && j->contains("success") && (*j)["success"] == true;
  const QString codigo = !j            ? QString()
                         : t.siguiente ? valor_antes_de(*j, "cude", t.siguiente)
                                       : buscar_texto(*j, "cude");
  // The code is required for each kind, "success" only where the table says so. An answer that
  // could not be read leaves the code empty, and the step after this one uses the parsed answer
  // without testing it, so it depends on codigo_valido turning down an empty code.
  if ((t.exito && !exito) || !codigo_valido(codigo, 120)) return avisar(e, sin_codigo(e));
  // Compares the prefix and number in the answer with those sent, the number without its zeros as
  // it went out. If the answer names another document, its code is not stored here.
  if (const QString m = otro_documento(e, e.prefijo, sin_ceros(e.numero), documento_nombrado(*j, "prefix", "number"));
      !m.isEmpty())
    return avisar(e, m);
  guardar_codigo(e, codigo);
}

}  // namespace kv::fe
