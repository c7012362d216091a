// DATAICO: every kind as one JSON document posted with the account's "auth-token" to the provider's service
// ("invoices", "credit_notes", "debit_notes" after the address; the purchase documents' "support_docs" and
// "support_doc_adjustments" after the settings' addresses), and the code of an accepted answer stored.
#include "data/dm.h"
#include "data/fb.h"
#include "data/textos.h"
#include "einvoice/datos_web.h"
#include "einvoice/json_fe.h"
#include "einvoice/nota_datos.h"
#include "einvoice/proveedores.h"
#include "einvoice/vista_factura.h"
#include "einvoice/web_fe.h"

namespace kv::fe {

namespace {

// Where a kind's address comes from when it is a setting: module, category and key.
struct AjusteDataico {
  // ruta_dataico uses the three strings twice: to read the address with fdm->configuracion, and to
  // tell direccion_valida where that address came from.
  const char* modulo;
  const char* categoria;
  const char* clave;
};
// Shared by the purchase invoice and the supplier debit note. The first appends "support_docs" to
// this address, the second appends nothing.
constexpr AjusteDataico kUrlSoporte{"CXPAGAR", "DOCUMENTOS", "URL WEBSERVICE DOCUMENTO SOPORTE"};
// Shared by the purchase return and the supplier credit note, which both append
// "support_doc_adjustments" to it.
constexpr AjusteDataico kUrlFactura{"FACTURACION", "FACTURAS", "URL WEBSERVICE FACTURA ELECTRONICA"};

// items() tests for Concepto and Bases first and treats whatever remains as print lines. A value
// added here without its own branch would therefore fall into the line loop and be priced from
// PRUNIT.
enum class ItemsDataico { LineasSinIva, LineasPrecio, Concepto, Bases };

// What each kind writes and reads where they differ.
struct ClaseDataico {
  const char* objeto;              // the document's member: "invoice", "credit_note", "debit_note"
  const char* servicio;            // appended to the address
  const char* titulo;              // the log entry's title
  const char* clave;               // the answer's member of the code
  const char* telefono;            // the print rows' telephone
  const char* prefijo;             // the print rows' prefix
  // Checked before ajuste in ruta_dataico, so a kind that sets both would post to the provider
  // row's address.
  bool direccion_de_fila = false;  // the provider row's address; else a setting (ajuste, or the customer notes')
  // The uuid is stored in FACT_UUID, a column of the invoice, so another kind can't turn this on
  // without changing the end of ruta_dataico.
  bool con_uuid = false;           // the answer's "uuid" stored too
  // Chooses between rechazar and avisar when the provider does not accept the document. The checks
  // made after acceptance use avisar whatever this says.
  bool bloquea = false;            // a refusal blocks the point of sale
  // The items: one per print row (its price before VAT, or the purchase lines' unit price, which is before it),
  // one of the note's concept, or one per VAT base of the supplier notes.
  ItemsDataico items = ItemsDataico::Concepto;
  // When false, first_name and family_name carry just TERC_NOMBRE1 and TERC_APELLIDO1.
  bool nombres = false;  // the customer's second given and family names
  // The purchase kinds: the setting of their address (the service appended to it) and the member that follows
  // the code in the answer.
  const AjusteDataico* ajuste = nullptr;
  // When null, the code is searched for by its name alone; when set, valor_antes_de also needs the
  // name of the member after it.
  const char* siguiente = nullptr;
};

// The rows are function-local statics, so the reference returned stays valid after the call. They
// all have one type and reach por_clase by position, so two swapped arguments would still compile
// and give a kind the other's settings.
const ClaseDataico& clase_dataico(Clase k) {
  static const ClaseDataico factura{.objeto = "invoice",
                                    .servicio = "invoices",
                                    .titulo = "Enviar FACTURA ",
                                    .clave = "cufe",
                                    .telefono = "TELEFONO",
                                    .prefijo = "PREF",
                                    .direccion_de_fila = true,
                                    .con_uuid = true,
                                    .bloquea = true,
                                    .items = ItemsDataico::LineasSinIva,
                                    .nombres = true};
  static const ClaseDataico devolucion{.objeto = "credit_note",
                                       .servicio = "credit_notes",
                                       .titulo = "Enviar DEVOLUCION ",
                                       .clave = "cufe",
                                       .telefono = "TELEFONO",
                                       .prefijo = "PREF",
                                       .direccion_de_fila = true,
                                       .items = ItemsDataico::LineasSinIva,
                                       .nombres = true};
  static const ClaseDataico debito{.objeto = "debit_note",
                                   .servicio = "debit_notes",
                                   .titulo = "Enviar NOTA DEBITO ",
                                   .clave = "cude",
                                   .telefono = "TEL",
                                   .prefijo = "PREFIJO"};
  // The customer credit note goes under the debit note's title, as the provider's log has always shown it.
  static const ClaseDataico credito{.objeto = "credit_note",
                                    .servicio = "credit_notes",
                                    .titulo = "Enviar NOTA DEBITO ",
                                    .clave = "cude",
                                    .telefono = "TEL",
                                    .prefijo = "PREFIJO"};
  // The purchase kinds: the support documents at the support documents' setting, their adjustment notes at the
  // invoice's; the supplier debit note posts to the setting's address as it is.
  static const ClaseDataico factura_compra{.objeto = "support_doc",
                                           .servicio = "support_docs",
                                           .titulo = "Enviar DS ",
                                           .clave = "cufe",
                                           .telefono = "TELEFONO",
                                           .prefijo = "PREF",
                                           .items = ItemsDataico::LineasPrecio,
                                           .ajuste = &kUrlSoporte,
                                           .siguiente = "uuid"};
  static const ClaseDataico devolucion_compra{.objeto = "support_doc_adjustment",
                                              .servicio = "support_doc_adjustments",
                                              .titulo = "Enviar DS ",
                                              .clave = "cufe",
                                              .telefono = "TELEFONO",
                                              .prefijo = "PREF",
                                              .items = ItemsDataico::LineasPrecio,
                                              .ajuste = &kUrlFactura,
                                              .siguiente = "invoice_type_code"};
  static const ClaseDataico debito_proveedor{.objeto = "support_doc",
                                             .servicio = "",
                                             .titulo = "Enviar DS ",
                                             .clave = "cufe",
                                             .telefono = "TEL",
                                             .prefijo = "PREFIJO",
                                             .items = ItemsDataico::Bases,
                                             .ajuste = &kUrlSoporte,
                                             .siguiente = "uuid"};
  static const ClaseDataico credito_proveedor{.objeto = "support_doc_adjustment",
                                              .servicio = "support_doc_adjustments",
                                              .titulo = "Enviar DS ",
                                              .clave = "cufe",
                                              .telefono = "TEL",
                                              .prefijo = "PREFIJO",
                                              .items = ItemsDataico::Bases,
                                              .ajuste = &kUrlFactura,
                                              .siguiente = "invoice_type_code"};
  return por_clase(k, factura, devolucion, debito, credito, factura_compra, devolucion_compra, debito_proveedor,
                   credito_proveedor);
}

// A null value becomes an empty string and padding is trimmed, so callers can test isEmpty() for
// both a NULL column and a blank one.
QString txt(const QVariant& v) { return v.isNull() ? QString() : kv::texto_valor(v).trimmed(); }
// Leaves no trailing space when the second name is missing: "ANA" and "" give "ANA", "ANA" and
// "MARIA" give "ANA MARIA".
QString unir(const QString& a, const QString& b) { return b.isEmpty() ? a : a + " " + b; }
// "dd/mm/yyyy", as DATAICO reads dates.
QString dia_mes_ano(const QVariant& v) { return v.isNull() ? QString() : v.toDate().toString("dd/MM/yyyy"); }

// Builds the customer from the third party's row and its city, both looked up by the print rows'
// NIT. The purchase documents use it too, with the supplier in that place. If either query finds
// nothing the object is still written, with those members empty.
Json cliente(kv::Transaction& db, const VistaFactura& v, const ClaseDataico& k) {
  const QString nit = v.texto("NIT");
  // The columns are read below by position through cl(0) to cl(8), so changing the SELECT's order
  // means changing those indexes too. TERC_EMAILFE is preferred and TERC_EMAIL is taken when it is
  // NULL.
  const auto c = kv::filas(db,
                           "SELECT IIF(TI.TIID_NATUR = 'N', 'PERSONA_NATURAL', 'PERSONA_JURIDICA'), "
                           "TI.TIID_CODSHD, T.TERC_NOM, IIF(T.TERC_EMAILFE IS NULL, T.TERC_EMAIL, "
                           "T.TERC_EMAILFE), T.TERC_DIR, T.TERC_NOMBRE1, T.TERC_NOMBRE2, T.TERC_APELLIDO1, "
                           "T.TERC_APELLIDO2 FROM TIPO_ID TI, TERCEROS T WHERE T.TERC_NIT = ? AND "
                           "T.TERC_TIPOID = TI.TIID_COD",
                           {nit});
  // Guards against a NIT without a row: c[0] is touched only when the query returned something.
  auto cl = [&](int i) { return c.empty() ? QString() : txt(c[0][i]); };
  const auto ciudad = kv::filas(db, "SELECT CODCIU, PAISCOD FROM CIUDAD_TERCERO(?)", {nit});
  const QString codciu = ciudad.empty() ? QString() : txt(ciudad[0][0]);
  const QString pais = ciudad.empty() ? QString() : txt(ciudad[0][1]);
  Json j;
  j["email"] = cadena(cl(3));
  j["phone"] = cadena(v.texto(k.telefono));
  j["party_identification_type"] = cadena(cl(1));
  j["party_identification"] = cadena(nit);
  j["party_type"] = cadena(cl(0));
  j["tax_level_code"] = "RESPONSABLE_DE_IVA";
  j["regimen"] = "ORDINARIO";
  // The city code holds both parts: "11001" gives department "11" and city "001". A code shorter
  // than three characters goes whole as the city.
  j["department"] = cadena(codciu.left(2));
  j["city"] = cadena(codciu.size() >= 3 ? codciu.right(3) : codciu);
  j["address_line"] = cadena(cl(4));
  j["country_code"] = cadena(pais);
  j["company_name"] = cadena(cl(2));
  j["first_name"] = cadena(k.nombres ? unir(cl(5), cl(6)) : cl(5));
  j["family_name"] = cadena(k.nombres ? unir(cl(7), cl(8)) : cl(7));
  return j;
}

// The adjustment notes of the purchase documents name the discount's amount "base_amount".
Json cargos(const VistaFactura& v, const char* base_descuento = "base-amount") {
  const Decimal descuento = v.dec("DTOMONTO"), adicional = v.dec("ADICIONAL");
  Json c = Json::array();
  if (!descuento.esCero())
    c.push_back({{base_descuento, numero(descuento)}, {"reason", "Descuento"}, {"discount", true}});
  if (!adicional.esCero())
    c.push_back({{"base-amount", numero(adicional)}, {"reason", "Valor Adicional"}, {"discount", false}});
  return c;
}

// An item of a note without lines: the note's concept, one unit at the price and VAT rate given.
Json item_concepto(const VistaFactura& v, const char* sku, Decimal precio, Decimal tasa, Decimal descuento = {}) {
  Json it;
  it["sku"] = sku;
  it["quantity"] = 1;
  it["description"] = cadena(v.texto("CONCEPTO"));
  it["measuring-unit"] = "94";
  it["price"] = numero(precio);
  if (!descuento.esCero()) it["discount-rate"] = numero(descuento);
  it["taxes"] = Json::array({{{"tax-category", "IVA"}, {"tax-rate", numero(tasa)}}});
  return it;
}

// The document's items, whatever the kind, as its row says (ClaseDataico::items).
Json items(const VistaFactura& v, const ClaseDataico& k) {
  Json items = Json::array();
  if (k.items == ItemsDataico::Concepto) {
    items.push_back(item_concepto(v, "01", v.dec("MONTO"), v.dec("IVAPORC"), v.dec("DTOPORC")));
    return items;
  }
  if (k.items == ItemsDataico::Bases) {
    struct Base {
      const char* sku;
      const char* columna;
      int tasa;
    };
    // Each base that is not zero becomes its own item, with the rate fixed in this table and the
    // same concept as description. With BASE0 at 0, BASE1 at 100000 and BASE2 at 20000 the result
    // is two items: "01" at 19 and "02" at 5. If all four are zero the array stays empty.
    for (const Base& b :
         {Base{.sku = "00", .columna = "BASE0", .tasa = 0}, Base{.sku = "01", .columna = "BASE1", .tasa = 19},
          Base{.sku = "02", .columna = "BASE2", .tasa = 5}, Base{.sku = "03", .columna = "BASE3", .tasa = 16}})
      if (const Decimal base = v.dec(b.columna); !base.esCero())
        items.push_back(item_concepto(v, b.sku, base, Decimal(b.tasa)));
    return items;
  }
  for (int i = 0; i < v.filas(); ++i) {
    Json it;
    it["sku"] = cadena(v.texto("ARTICULO", i));
    it["quantity"] = numero(v.dec("CANT", i));
    it["description"] = cadena(v.texto("ARTIDES", i));
    it["measuring-unit"] = "94";
    if (k.items == ItemsDataico::LineasSinIva) {
      // The invoice and the return to customers send the price before VAT. When that comes out as
      // zero, the unit price of the row goes along as "original_price".
      const Decimal sin_iva = v.precio_sin_iva(i);
      it["price"] = numero(sin_iva);
      if (sin_iva.esCero()) it["original_price"] = numero(v.dec("PRUNIT", i));
    } else {
      // The purchase return's PRSINIVA column is the document's total, not the line's.
      it["price"] = numero(v.dec("PRUNIT", i));
    }
    // The discount travels as a percentage beside the price; the price itself is not reduced here.
    const Decimal dto = v.dec("DTOITPORC", i);
    if (!dto.esCero()) it["discount-rate"] = numero(dto);
    const Decimal consumo = v.dec("CONSUMO", i), bolsa = v.dec("IMPBOLSA", i);
    Json impuestos = Json::array();
    // VAT is left out just for a line that has bag tax and no VAT amount. A bag with IMPBOLSA 50
    // and IVAITMONTO 0 gets the bag tax alone, while an exempt article without bag tax still
    // declares VAT at its own rate.
    if (bolsa.esCero() || !v.dec("IVAITMONTO", i).esCero())
      impuestos.push_back({{"tax-category", "IVA"}, {"tax-rate", numero(v.dec("IVAPORC", i))}});
    // The consumption and bag taxes are declared by amount, rounded half up to two decimals,
    // whereas VAT is declared by rate.
    if (!consumo.esCero())
      impuestos.push_back(
          {{"tax-category", "IMP_CONSUMO_LICOR"}, {"tax-amount", dos_decimales(consumo, Redondeo::MitadArriba)}});
    if (!bolsa.esCero())
      impuestos.push_back(
          {{"tax-category", "IMP_BOLSA_PLASTICA"}, {"tax-amount", dos_decimales(bolsa, Redondeo::MitadArriba)}});
    it["taxes"] = std::move(impuestos);
    items.push_back(std::move(it));
  }
  return items;
}

// The invoice's own members after its number.
void cabecera_factura(Envio& e, const VistaFactura& v, Json& d) {
  // db is obtained from lectura, so it must not be used after this function ends.
  LecturaFe lectura(e);
  kv::Transaction& db = lectura;
  const QString orden = txt(kv::valor_unico(db, "SELECT FACT_ORDENCLI FROM FACTURAS WHERE FACT_ID = ?", {e.id}));
  QString medio =
      txt(kv::valor_unico(db, "SELECT FOPA_NOMBREFE FROM FORMAS_PAGO WHERE FOPA_NOM = ?", {v.texto("FORMAP")}));
  // Covers both a payment form that is not found and one without an electronic name.
  if (medio.isEmpty()) medio = "INSTRUMENTO_NO_DEFINIDO";
  const QString contado = txt(kv::valor_unico(db, "SELECT FACT_CONTADO FROM FACTURAS WHERE FACT_ID = ?", {e.id}));
  d["issue_date"] = cadena(dia_mes_ano(v.valor("FECHA")));
  d["payment_date"] = cadena(dia_mes_ano(v.valor("FECHA")));
  if (!orden.isEmpty()) d["order_reference"] = cadena(orden);
  d["invoice_type_code"] = "FACTURA_VENTA";
  d["payment_means"] = cadena(medio);
  // Anything but "S", a NULL included, is sent as credit.
  d["payment_means_type"] = contado == "S" ? "DEBITO" : "CREDITO";
  d["numbering"] = {
      {"resolution_number", cadena(v.texto("AUTORIZACION"))}, {"prefix", cadena(v.texto("PREF"))}, {"flexible", true}};
  const QString obs = kv::ReemplazarEnterYTab(v.texto("OBS"));
  if (!obs.isEmpty()) d["notes"] = Json::array({cadena(obs)});
}

// A note's reference to its invoice, its date, numbering and reason.
void cabecera_nota(Envio& e, const VistaFactura& v, Json& d) {
  const Clase k = e.clase->clase;
  const bool devolucion = k == Clase::Devolucion, debito = k == Clase::Debito;
  const ReferenciaNota ref = leer_referencia_nota(*e.db, e.clase->tipo, e.id);
  // The return's print rows name the invoice in FACTURA, the debit and credit notes' in FACTELE.
  const QString factura = v.texto(devolucion ? "FACTURA" : "FACTELE");
  // The last eight characters are the number and what precedes them is the prefix: "FE00001234"
  // splits into "FE" and "00001234". Text of eight characters or fewer is all number, with no
  // prefix.
  const QString fac_prefijo = factura.size() > 8 ? factura.left(factura.size() - 8) : QString();
  const QString fac_numero = factura.size() > 8 ? factura.right(8) : factura;
  // A note without a referenced invoice names none.
  if (!factura.isEmpty()) {
    // Decides whether a return or credit note rebuilds the invoice number through sin_ceros or
    // sends it as printed. Without fdm the setting counts as off.
    const bool ceros = fdm && fdm->configuracion("FACTURACION", "DOCUMENTOS",
                                                 "IMPRIMIR REPORTES DE COMPROBANTES Y CONSECUTIVOS CON CEROS A LA "
                                                 "IZQUIERDA") == "SI";
    if (debito) {
      // The debit note's print rows carry its own code as CUFE: the invoice's is its row's.
      d["invoice_cufe"] = cadena(ref.factura_cufe);
      // Unlike the other notes, the debit note passes the number through sin_ceros whatever the
      // setting says.
      d["invoice_number"] = cadena(fac_prefijo + sin_ceros(fac_numero));
      // This member takes year-month-day, while the other notes' "invoice_issue_date" takes
      // day/month/year.
      if (ref.hay_factura) d["invoice_date"] = cadena(ref.factura_fecha.toDate().toString("yyyy-MM-dd"));
    } else if (!ref.factura_uuid.isEmpty()) {
      // The uuid goes alone; code, number and date are written only when there is none.
      d["invoice_id"] = cadena(ref.factura_uuid);
    } else {
      // A return prefers the code in its print rows and falls back to the one stored with the
      // invoice. A credit note uses the stored one directly.
      d["invoice_cufe"] = cadena(devolucion && !v.texto("CUFE").isEmpty() ? v.texto("CUFE") : ref.factura_cufe);
      d["invoice_number"] = cadena(ceros ? fac_prefijo + sin_ceros(fac_numero) : factura);
      const QString emitida = devolucion ? dia_mes_ano(v.valor("FECFACDIAN")) : dia_mes_ano(ref.factura_fecha);
      if (!emitida.isEmpty()) d["invoice_issue_date"] = cadena(emitida);
    }
  }
  d["issue_date"] = cadena(dia_mes_ano(v.valor("FECHA")));
  d["numbering"] = {{"prefix", cadena(v.texto(clase_dataico(k).prefijo))}, {"flexible", true}};
  d["reason"] = devolucion ? "DEVOLUCION" : "OTROS";
}

// The purchase documents: the supplier as the customer, their numbering and (the adjustment notes) their support
// document; the invoice's and the return's items from their lines, the supplier notes' from their VAT bases.
Json documento_compra(Envio& e, const VistaFactura& v, const ClaseDataico& t) {
  LecturaFe lectura(e);
  kv::Transaction& db = lectura;
  const Clase k = e.clase->clase;
  // The two flags overlap. ajuste marks the kinds that refer to an earlier support document, nota
  // those whose print rows use the supplier notes' column names. The supplier credit note is both,
  // the supplier debit note just nota, the purchase return just ajuste, and the purchase invoice
  // neither.
  const bool ajuste = k == Clase::DevolucionCompra || k == Clase::CreditoProveedor;
  const bool nota = k == Clase::DebitoProveedor || k == Clase::CreditoProveedor;
  const QString prefijo = v.texto(t.prefijo), nit = v.texto("NIT");
  Json d;
  d["env"] = e.modo_debug_fe ? "PRUEBAS" : "PRODUCCION";
  d["dataico_account_id"] = cadena(e.proveedor.token_fe);
  if (k == Clase::DebitoProveedor) {
    d["currency"] = "COP";
    d["prefix"] = cadena(prefijo);
  }
  // Sent as an integer. toLongLong gives 0 when the text is not a whole number, so NUMERO must
  // hold digits alone.
  d["number"] = sin_ceros(v.texto("NUMERO")).toLongLong();
  d["issue_date"] = cadena(dia_mes_ano(v.valor("FECHA")));
  d["payment_date"] = cadena(dia_mes_ano(v.valor("FECHA")));
  if (ajuste) {
    if (k == Clase::DevolucionCompra) {
      d["discrepancy_code"] = "DEVOLUCION_PARCIAL";
    } else {
      // The order of this list matters, because the note type selects by position after
      // subtracting 10.
      static const char* const motivos[] = {"DEVOLUCION_PARCIAL", "ANULACION", "REBAJA_DESCUENTO", "AJUSTE_PRECIO",
                                            "OTROS"};
      const int tipo_nota = v.valor("IDTIPONE").toInt();
      // Type 12 picks index 2, "REBAJA_DESCUENTO". A type outside 10 to 14 writes no
      // "discrepancy_code", and the check also keeps the index within the array.
      if (tipo_nota >= 10 && tipo_nota <= 14) d["discrepancy_code"] = motivos[tipo_nota - 10];
    }
    d["generation_type"] = "POR_OPERACION";
  } else if (k == Clase::FacturaCompra) {
    // The purchase invoice looks up residency in the supplier's row, while the supplier debit note
    // finds it in its own print rows. In both, anything but "S" means non-resident.
    const QString residente =
        txt(kv::valor_unico(db, "SELECT FIRST 1 PROV_RESIDENTE FROM PROVEEDORES WHERE TERC_NIT = ?", {nit}));
    d["resident_type"] = residente == "S" ? "RESIDENTE" : "NO_RESIDENTE";
  } else {
    d["resident_type"] = v.texto("RESIDENTE") == "S" ? "RESIDENTE" : "NO_RESIDENTE";
  }
  d["payment_means_type"] = "CREDITO";
  d["payment_means"] = "INSTRUMENTO_NO_DEFINIDO";
  if (k == Clase::DevolucionCompra) d["discrepancy_description"] = "Devolucion del bien o servicio";
  if (k == Clase::CreditoProveedor) d["discrepancy_description"] = cadena(v.texto("CONCEPTO"));
  // The resolution is looked up for this document type, prefix and number rather than read from
  // the print rows as the sales invoice does.
  d["numbering"] = {{"resolution_number", cadena(datos_web::resolucion(db, e.clase->tipo, prefijo, v.texto("NUMERO")))},
                    {"prefix", cadena(prefijo)}};
  if (ajuste) {
    const bool devolucion = k == Clase::DevolucionCompra;
    const QString referido = v.texto(devolucion ? "FACTURA" : "DOCSOPORTE");
    d["source_document_issue_date"] = cadena(dia_mes_ano(v.valor(devolucion ? "FECHAFAC" : "FECHADS")));
    // Here the number is the last six characters, not eight as in the customer notes: "DS000123"
    // goes as "DS" plus "123". Shorter text is sent unchanged.
    d["source_document_number"] =
        cadena(referido.size() >= 6 ? referido.left(referido.size() - 6) + sin_ceros(referido.right(6)) : referido);
    d["source_document_cuds"] = cadena(e.documento.ref_codigo);
  }
  if (const QString obs = kv::ReemplazarEnterYTab(v.texto("OBS")); !obs.isEmpty())
    d["notes"] = Json::array({cadena(obs)});
  d["customer"] = cliente(db, v, t);
  // The charges' initializer runs before the test, so the member is added just when there is a
  // discount or an additional value.
  if (Json c = cargos(v, ajuste ? "base_amount" : "base-amount"); !c.empty()) d["charges"] = std::move(c);
  // The supplier notes' print rows spell the withholding columns without the first E: RTFTEMONTO
  // against RTEFTEMONTO. The rate columns below follow the same split.
  const char* fte = nota ? "RTFTEMONTO" : "RTEFTEMONTO";
  const char* riva = nota ? "RTIVAMONTO" : "RTEIVAMONTO";
  if (!v.dec(fte).esCero() || !v.dec(riva).esCero()) {
    Json r = Json::array();
    // The amount decides whether a withholding is listed, but what is sent is its rate.
    if (!v.dec(fte).esCero())
      r.push_back({{"tax_category", "RET_FUENTE"}, {"tax_rate", numero(v.dec(nota ? "RTFTEPORC" : "RTEFTEPORC"))}});
    if (!v.dec(riva).esCero())
      r.push_back({{"tax_category", "RET_IVA"}, {"tax_rate", numero(v.dec(nota ? "RTIVAPORC" : "RTEIVAPORC"))}});
    d["retentions"] = std::move(r);
  }
  d["items"] = items(v, t);
  Json doc;
  // The supplier notes go without "actions"; the purchase invoice and the purchase return ask for
  // both sending to the DIAN and the email.
  if (!nota) doc["actions"] = {{"send_dian", true}, {"send_email", true}};
  doc[t.objeto] = std::move(d);
  return doc;
}
}  // namespace

// Builds the print rows and hands them to the overload below, which does the work and can also be
// given rows already loaded.
QByteArray documento_dataico(Envio& e, QString& error) {
  const bool factura = e.clase->clase == Clase::Factura;
  // A note's rows in the currency its print window shows.
  const VistaFactura v(e, !factura && e.moneda_extranjera, {}, factura ? nullptr : &alias_notas());
  return documento_dataico(e, v, error);
}

// An empty result means failure, with the reason in error. error is cleared first, so text left
// from an earlier call cannot be taken for a new failure.
QByteArray documento_dataico(Envio& e, const VistaFactura& v, QString& error) {
  error.clear();
  const Clase k = e.clase->clase;
  const ClaseDataico& t = clase_dataico(k);
  if (v.filas() == 0) {
    error = "No se encontró " + QString::fromUtf8(e.clase->documento) + " para enviarla a DATAICO.";
    return {};
  }
  // Purchase kinds leave here with a document of their own; what follows serves the sales invoice
  // and the customer notes.
  if (e.clase->compra) return texto_documento(documento_compra(e, v, t));
  Json d;
  d["env"] = e.modo_debug_fe ? "PRUEBAS" : "PRODUCCION";
  d["dataico_account_id"] = cadena(e.proveedor.token_fe);
  d["number"] = sin_ceros(v.texto("NUMERO")).toLongLong();
  if (k == Clase::Factura)
    cabecera_factura(e, v, d);
  else
    cabecera_nota(e, v, d);
  {
    // The block ends this reading as soon as the customer is built. The one cabecera_factura
    // opened has already ended with that function, so the two never overlap.
    LecturaFe lectura(e);
    d["customer"] = cliente(lectura, v, t);
  }
  if (Json c = cargos(v); !c.empty()) d["charges"] = std::move(c);
  d["items"] = items(v, t);

  Json doc;
  doc["actions"] = {{"send_dian", true}, {"send_email", true}};
  doc[t.objeto] = std::move(d);
  return texto_documento(doc);
}

// The steps depend on their order: the address is checked, the document built, posted, and the
// answer accepted, then its code and the document it names are checked before anything is stored.
// A failure at any step returns without storing a code.
void ruta_dataico(Envio& e) {
  e.proveedor_fe = "DATAICO";
  const ClaseDataico& t = clase_dataico(e.clase->clase);
  // The provider row's address comes first, then the purchase kinds' setting, then the customer
  // notes' setting.
  const QString base = t.direccion_de_fila ? e.proveedor.url_fe
                       : t.ajuste ? fdm->configuracion(t.ajuste->modulo, t.ajuste->categoria, t.ajuste->clave).trimmed()
                                  : conf_fe("URL WEBSERVICE FACTURA ELECTRONICA");
  // Follows the same three cases as base and must change with it, or the message would point the
  // user at the wrong setting.
  const QString origen = t.direccion_de_fila ? QString(kEnAutorizacion)
                         : t.ajuste
                             ? QString("%1/%2 \"%3\"").arg(t.ajuste->modulo, t.ajuste->categoria, t.ajuste->clave)
                             : QString(kEnConfiguracion);
  // Without a usable address the document is not even built.
  if (!direccion_valida(e, base, origen)) return;
  QString error;
  const QByteArray documento = documento_dataico(e, error);
  // An empty document is the failure signal of documento_dataico, and error then holds the reason.
  if (documento.isEmpty()) return avisar(e, titulo_documento(e) + " no se envió: " + error);
  // For prefix FE and number 1234 an invoice is logged as "Enviar FACTURA FE1234".
  e.log_rest = t.titulo + e.prefijo + e.numero;
  // The service is appended with no separator, so the configured address has to end with its own
  // slash.
  const kv::net::Respuesta r = intercambiar(e, ClienteFe::Principal, ModoFe::Envio, base + t.servicio, documento);
  if (!aceptada(r)) {
    const QString m = texto_fallo(e, r);
    // A refused invoice goes through rechazar; for the other kinds the user is told through
    // avisar.
    return t.bloquea ? rechazar(e, m) : avisar(e, m);
  }
  // The answer: the code, the provider's document id, and the document it names.
  const auto j = leer_respuesta(r.cuerpo);
  // An answer that cannot be read gives an empty code. The code check below must turn that away,
  // because *j is dereferenced after it.
  const QString codigo = !j            ? QString()
                         : t.siguiente ? valor_antes_de(*j, t.clave, t.siguiente)
                                       : buscar_texto(*j, t.clave);
  // Searched for the invoice alone; for the other kinds uuid stays empty and passes the next
  // check.
  const QString uuid = j && t.con_uuid ? buscar_texto(*j, "uuid") : QString();
  // A missing uuid does not stop the invoice, but one that is present has to be valid, or neither
  // value is stored.
  if (!codigo_valido(codigo, 120) || (!uuid.isEmpty() && !codigo_valido(uuid, 60))) return avisar(e, sin_codigo(e));
  if (const QString m = otro_documento(e, e.prefijo, sin_ceros(e.numero), documento_nombrado(*j, "prefix", "number"));
      !m.isEmpty())
    return avisar(e, m);
  // An invoice answered without a uuid passes a null value for FACT_UUID instead of an empty
  // string.
  if (t.con_uuid)
    guardar_codigo(e, codigo, {{"FACT_UUID", uuid.isEmpty() ? QVariant() : QVariant(uuid)}});
  else
    guardar_codigo(e, codigo);
}

}  // namespace kv::fe
