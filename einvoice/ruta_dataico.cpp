// The DATAICO route: the invoice as DATAICO's JSON document, posted to the provider row's address followed by
// "invoices" with the account's "auth-token"; an accepted answer's "cufe" and "uuid" are stored.
#include "data/dm.h"
#include "data/fb.h"
#include "data/textos.h"
#include "einvoice/json_fe.h"
#include "einvoice/rutas.h"
#include "einvoice/rutas_json.h"

namespace kv::fe {

namespace {

// Makes SQL NULL and blank text look alike, so callers need only test isEmpty.
QString txt_ruta_dataico(const QVariant& v) { return v.isNull() ? QString() : kv::texto_valor(v).trimmed(); }

// "dd/mm/yyyy", as DATAICO reads dates.
QString fecha_dataico(const QVariant& v) { return v.isNull() ? QString() : v.toDate().toString("dd/MM/yyyy"); }

// Leaves no trailing space when the second part is missing: "ANA" and "" give "ANA", "ANA" and
// "MARIA" give "ANA MARIA".
QString unir_ruta_dataico(const QString& a, const QString& b) { return b.isEmpty() ? a : a + " " + b; }

}  // namespace

// Builds the JSON without sending it. Heading and lines come from the print rows in v, while
// order, payment and customer data are queried through e.db; e must already hold the invoice id,
// the provider row and the test mode, which picks PRUEBAS or PRODUCCION.
QByteArray documento_dataico(Envio& e, const VistaFactura& v) {
  kv::Attachment& db = *e.db;
  const QString nit = v.texto("NIT");
  const QString orden =
      txt_ruta_dataico(kv::valor_unico(db, "SELECT FACT_ORDENCLI FROM FACTURAS WHERE FACT_ID = ?", {e.id_factura}));
  QString medio = txt_ruta_dataico(
      kv::valor_unico(db, "SELECT FOPA_NOMBREFE FROM FORMAS_PAGO WHERE FOPA_NOM = ?", {v.texto("FORMAP")}));
  // A payment form without an electronic name still needs a value in payment_means.
  if (medio.isEmpty()) medio = "INSTRUMENTO_NO_DEFINIDO";
  const QString contado =
      txt_ruta_dataico(kv::valor_unico(db, "SELECT FACT_CONTADO FROM FACTURAS WHERE FACT_ID = ?", {e.id_factura}));
  // The join drops a customer whose identification type is not in TIPO_ID, and the result is then
  // empty. TERC_EMAIL is used only where TERC_EMAILFE is NULL.
  const auto cliente = kv::filas(db,
                                 "SELECT IIF(TI.TIID_NATUR = 'N', 'PERSONA_NATURAL', 'PERSONA_JURIDICA'), "
                                 "TI.TIID_CODSHD, T.TERC_NOM, IIF(T.TERC_EMAILFE IS NULL, T.TERC_EMAIL, "
                                 "T.TERC_EMAILFE), T.TERC_DIR, T.TERC_NOMBRE1, T.TERC_NOMBRE2, T.TERC_APELLIDO1, "
                                 "T.TERC_APELLIDO2 FROM TIPO_ID TI, TERCEROS T WHERE T.TERC_NIT = ? AND "
                                 "T.TERC_TIPOID = TI.TIID_COD",
                                 {nit});
  // Reads a customer column by its position in the SELECT above, so reordering that list means
  // renumbering the calls below. With no customer row each call gives empty text.
  auto cl = [&](int i) { return cliente.empty() ? QString() : txt_ruta_dataico(cliente[0][i]); };
  const auto ciudad = kv::filas(db, "SELECT CODCIU, PAISCOD FROM CIUDAD_TERCERO(?)", {nit});
  const QString codciu = ciudad.empty() ? QString() : txt_ruta_dataico(ciudad[0][0]);
  const QString pais = ciudad.empty() ? QString() : txt_ruta_dataico(ciudad[0][1]);

  Json factura;
  factura["env"] = e.modo_debug_fe ? "PRUEBAS" : "PRODUCCION";
  factura["dataico_account_id"] = cadena(e.proveedor.token_fe);
  // Sent as a JSON number, so "000123" travels as 123; text that is not a number would become 0.
  factura["number"] = sin_ceros(v.texto("NUMERO")).toLongLong();
  factura["issue_date"] = cadena(fecha_dataico(v.valor("FECHA")));
  factura["payment_date"] = cadena(fecha_dataico(v.valor("FECHA")));
  if (!orden.isEmpty()) factura["order_reference"] = cadena(orden);
  factura["invoice_type_code"] = "FACTURA_VENTA";
  factura["payment_means"] = cadena(medio);
  // Only an exact "S" counts as paid in cash; NULL or any other value goes as CREDITO.
  factura["payment_means_type"] = contado == "S" ? "DEBITO" : "CREDITO";
  factura["numbering"] = {
      {"resolution_number", cadena(v.texto("AUTORIZACION"))}, {"prefix", cadena(v.texto("PREF"))}, {"flexible", true}};
  const QString obs = kv::ReemplazarEnterYTab(v.texto("OBS"));
  if (!obs.isEmpty()) factura["notes"] = Json::array({cadena(obs)});
  Json c;
  c["email"] = cadena(cl(3));
  c["phone"] = cadena(v.texto("TELEFONO"));
  c["party_identification_type"] = cadena(cl(1));
  c["party_identification"] = cadena(nit);
  c["party_type"] = cadena(cl(0));
  c["tax_level_code"] = "RESPONSABLE_DE_IVA";
  c["regimen"] = "ORDINARIO";
  // The city code is split in two: "05001" gives department "05" and city "001". A code shorter
  // than three characters is repeated whole as the city.
  c["department"] = cadena(codciu.left(2));
  c["city"] = cadena(codciu.size() >= 3 ? codciu.right(3) : codciu);
  c["address_line"] = cadena(cl(4));
  c["country_code"] = cadena(pais);
  c["company_name"] = cadena(cl(2));
  c["first_name"] = cadena(unir_ruta_dataico(cl(5), cl(6)));
  c["family_name"] = cadena(unir_ruta_dataico(cl(7), cl(8)));
  factura["customer"] = std::move(c);

  const Decimal descuento = v.dec("DTOMONTO"), adicional = v.dec("ADICIONAL");
  // Charges of the whole invoice, apart from the line discounts below. The discount flag tells a
  // deduction from an addition, and the key is left out when both amounts are zero.
  if (!descuento.esCero() || !adicional.esCero()) {
    Json cargos = Json::array();
    if (!descuento.esCero())
      cargos.push_back({{"base-amount", numero(descuento)}, {"reason", "Descuento"}, {"discount", true}});
    if (!adicional.esCero())
      cargos.push_back({{"base-amount", numero(adicional)}, {"reason", "Valor Adicional"}, {"discount", false}});
    factura["charges"] = std::move(cargos);
  }

  Json items = Json::array();
  for (int i = 0; i < v.filas(); ++i) {
    Json it;
    it["sku"] = cadena(v.texto("ARTICULO", i));
    it["quantity"] = numero(v.dec("CANT", i));
    it["description"] = cadena(v.texto("ARTIDES", i));
    it["measuring-unit"] = "94";
    const Decimal sin_iva = v.dec("PRSINIVA", i);
    it["price"] = numero(sin_iva);
    // A line priced at zero also carries its unit price, so the document still shows a value for
    // the article.
    if (sin_iva.esCero()) it["original_price"] = numero(v.dec("PRUNIT", i));
    const Decimal dto = v.dec("DTOITPORC", i);
    if (!dto.esCero()) it["discount-rate"] = numero(dto);
    const Decimal consumo = v.dec("CONSUMO", i), bolsa = v.dec("IMPBOLSA", i);
    Json impuestos = Json::array();
    // IVA is left out only for a line that has bag tax and no IVA amount. With no bag tax it is
    // written even at rate 0, so the taxes list has at least one entry on every line.
    if (bolsa.esCero() || !v.dec("IVAITMONTO", i).esCero())
      impuestos.push_back({{"tax-category", "IVA"}, {"tax-rate", numero(v.dec("IVAPORC", i))}});
    // Consumption and bag taxes travel as rounded amounts, unlike IVA, which travels as a rate.
    if (!consumo.esCero())
      impuestos.push_back(
          {{"tax-category", "IMP_CONSUMO_LICOR"}, {"tax-amount", dos_decimales(consumo, Redondeo::MitadArriba)}});
    if (!bolsa.esCero())
      impuestos.push_back(
          {{"tax-category", "IMP_BOLSA_PLASTICA"}, {"tax-amount", dos_decimales(bolsa, Redondeo::MitadArriba)}});
    it["taxes"] = std::move(impuestos);
    items.push_back(std::move(it));
  }
  factura["items"] = std::move(items);

  Json doc;
  doc["actions"] = {{"send_dian", true}, {"send_email", true}};
  doc["invoice"] = std::move(factura);
  return texto_documento(doc);
}

// Builds the document, posts it and stores the codes only after three checks in order: a
// successful HTTP status, a usable CUFE, and an answer that names this same invoice. Each failed
// check returns before guardar_cufe, so the invoice row stays as it was.
void ruta_dataico(Envio& e) {
  e.proveedor_fe = "DATAICO";
  // Without an address nothing is sent, logged or said: the document is not even built.
  if (e.proveedor.url_fe.isEmpty()) return;
  // The same view supplies the document and the number later compared with the answer, so both
  // speak of the same rows.
  const VistaFactura v(*e.db, e.id_factura);
  const QByteArray documento = documento_dataico(e, v);
  e.log_rest = "Enviar FACTURA " + v.texto("PREF") + v.texto("NUMERO");
  const Intercambio x =
      enviar_documento(e, e.proveedor.url_fe + "invoices", documento,
                       {{"Content-Type", "text/xml"}, {"User-Agent", "Apache-HttpClient/4.5.5 (Java/16.0.1)"}}, true);
  if (!x.enviado) return;
  const kv::net::Respuesta& r = x.respuesta;
  if (!r.exito()) return rechazar(e, kv::Htmldecode(texto_fallo(e, r)));
  const auto j = leer_respuesta(r.cuerpo);
  const QString cufe = j ? buscar_texto(*j, "cufe") : QString();
  const QString uuid = j ? buscar_texto(*j, "uuid") : QString();
  // An answer that cannot be read leaves both codes empty. The use of *j below relies on
  // codigo_valido refusing an empty CUFE. The uuid is optional, but one that is present must be
  // valid too.
  if (!codigo_valido(cufe, 120) || (!uuid.isEmpty() && !codigo_valido(uuid, 60)))
    return avisar(e, nombre_factura(e) + " no quedó enviada: respuesta sin CUFE de " + e.proveedor_fe + ".");
  // Without this comparison the CUFE of another document could be stored on this invoice.
  if (const QString m =
          otro_documento(e, v.texto("PREF"), sin_ceros(v.texto("NUMERO")), documento_nombrado(*j, "prefix", "number"));
      !m.isEmpty())
    return avisar(e, m);
  // The COALESCE condition lets the update touch only a row that has no CUFE yet, so a stored code
  // is not overwritten. A missing uuid is written as NULL.
  guardar_cufe(e,
               "UPDATE FACTURAS SET FACT_CUFE = ?, FACT_UUID = ? WHERE FACT_ID = ? AND "
               "COALESCE(FACT_CUFE, '') = ''",
               {cufe, uuid.isEmpty() ? QVariant() : QVariant(uuid), e.id_factura}, cufe);
}

}  // namespace kv::fe
