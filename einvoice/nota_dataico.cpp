// The notes' DATAICO route: the note as DATAICO's JSON document (`credit_note` for the return and the customer
// credit note, `debit_note` for the debit note) posted with the account's "auth-token", and the code of an
// accepted answer (`cufe` for the return, `cude` for the customer notes) stored in the note's row.
#include <QDate>
#include <QTime>

#include "data/dm.h"
#include "data/fb.h"
#include "data/textos.h"
#include "einvoice/envio_nota.h"
#include "einvoice/intercambio_fe.h"
#include "einvoice/json_fe.h"
#include "einvoice/notas_dft.h"
#include "einvoice/rutas.h"

namespace kv::fe {

namespace {

// Null and blank database values both become an empty text, so the code below tests only
// isEmpty().
QString txt_nota_dataico(const QVariant& v) { return v.isNull() ? QString() : kv::texto_valor(v).trimmed(); }
QString unir_nota_dataico(const QString& a, const QString& b) { return b.isEmpty() ? a : a + " " + b; }
QString dia_mes_ano(const QVariant& v) { return v.isNull() ? QString() : v.toDate().toString("dd/MM/yyyy"); }

// The print rows name some values of the return differently from the invoice's.
const QHash<QString, QString>& alias() {
  static const QHash<QString, QString> a{
      {"PRSINIVA", "PRUNIT"}, {"IMPBOLSA", "ITIMPBA"}, {"TOTIMPBOLSA", "TOTIMPBA"}, {"TEL", "TELEFONO"}};
  return a;
}

// The name goes into the SQL text, where a parameter cannot stand, so it comes from these fixed
// literals and not from data. A type other than 33 and 41 reads the customer credit note.
const char* procedimiento(int tipo) {
  switch (tipo) {
    case 33:
      return "IMPR_DEVOLUCION";
    case 41:
      return "IMPR_NOTADBCL";
    default:
      return "IMPR_NOTACRCL";
  }
}

}  // namespace

// Runs the print procedure once and keeps its rows open for the life of the object. Column
// positions are indexed under upper-case names, so the lookups must ask in upper case.
VistaNota::VistaNota(kv::Attachment& db, int tipo, long long id) : v_("CImprnota") {
  v_.set_conexion(&db);
  v_.set_sql(QStringLiteral("SELECT * FROM %1(:ID, 'N')").arg(procedimiento(tipo)));
  v_.set_parametro("ID", id);
  v_.abrir();
  for (int i = 0; i < v_.campos(); ++i) indices_.insert(v_.campo(i).nombre.toUpper(), i);
}

// Looks for the column under its own name first and under its alias only when the rows lack it:
// "TEL" reads TELEFONO if there is no TEL column. A row past the end or an unknown column gives a
// null value, not an error.
QVariant VistaNota::valor(const QString& columna, int fila) const {
  if (fila >= v_.registros()) return {};
  auto i = indices_.constFind(columna);
  if (i == indices_.cend()) {
    const auto a = alias().constFind(columna);
    if (a != alias().cend()) i = indices_.constFind(*a);
  }
  return i == indices_.cend() ? QVariant() : v_.valor_fila(fila, *i);
}

QString VistaNota::texto(const QString& columna, int fila) const { return crudo(columna, fila).trimmed(); }

// Keeps the blanks at both ends, which texto() removes.
QString VistaNota::crudo(const QString& columna, int fila) const {
  const QVariant v = valor(columna, fila);
  return v.isNull() ? QString() : kv::texto_valor(v);
}

Decimal VistaNota::dec(const QString& columna, int fila) const { return kv::decimal_de(valor(columna, fila)); }

QString VistaNota::fecha(const QString& columna, const char* forma, int fila) const {
  const QVariant v = valor(columna, fila);
  return v.isNull() ? QString() : v.toDate().toString(QString::fromLatin1(forma));
}

// Reads the note's reference data in one row; the indexes below follow the order of the SELECT
// list, so a column added in the middle shifts those after it. Without a row the result keeps its
// default values.
ReferenciaNota leer_referencia_nota(kv::Attachment& db, int tipo, long long id) {
  ReferenciaNota r;
  const auto f = kv::filas(db,
                           "SELECT FACTID, FACT_PREF, FACT_NUMERO, FACT_FECHA, FACT_CUFE, FACT_UUID, FACT_ORDENCLI, "
                           "MEPA_ID, FACT_CONTADO, SINREF, MONEDA_ISO, TRM, AUTO_NUMERO, AUTO_FECHA, AUTO_VENCE, "
                           "AUTO_INICIAL, AUTO_FINAL, HORA FROM FE_NOTA_REFERENCIA(?, ?)",
                           {tipo, id});
  if (f.empty()) return r;
  const QVariantList& x = f[0];
  // Whether there is an invoice is taken from the null test, since toLongLong() turns a null id
  // into 0.
  r.hay_factura = !x[0].isNull();
  r.factura_id = x[0].toLongLong();
  r.factura_prefijo = txt_nota_dataico(x[1]);
  r.factura_numero = txt_nota_dataico(x[2]);
  r.factura_fecha = x[3];
  r.factura_cufe = txt_nota_dataico(x[4]);
  r.factura_uuid = txt_nota_dataico(x[5]);
  r.factura_orden = txt_nota_dataico(x[6]);
  r.medio_pago = txt_nota_dataico(x[7]);
  r.contado = txt_nota_dataico(x[8]);
  r.sin_referencia = txt_nota_dataico(x[9]) == "S";
  r.moneda_iso = txt_nota_dataico(x[10]);
  // A missing rate counts as 1, which leaves amounts unchanged when multiplied or divided by it.
  r.tasa = x[11].isNull() ? Decimal(1) : kv::decimal_de(x[11]);
  r.auto_numero = txt_nota_dataico(x[12]);
  r.hay_autorizacion = !r.auto_numero.isEmpty();
  r.auto_fecha = x[13];
  r.auto_vence = x[14];
  r.auto_inicial = txt_nota_dataico(x[15]);
  r.auto_final = txt_nota_dataico(x[16]);
  r.hora = x[17].isNull() ? QString() : x[17].toTime().toString("HH:mm:ss");
  return r;
}

QByteArray documento_dataico_nota(kv::Attachment& db, const ClaseNota& c, long long id, const CuentaNota& cuenta,
                                  QString& error) {
  // The temporary VistaNota lives until the full call ends, so the other overload can use it by
  // reference throughout.
  return documento_dataico_nota(db, c, id, VistaNota(db, c.tipo, id), cuenta, error);
}

// Builds the whole document from the print rows, the reference row and the customer's record. An
// empty result means that nothing may be sent and that error says why. Json is an ordered type, so
// members are written in the order in which they are assigned here.
QByteArray documento_dataico_nota(kv::Attachment& db, const ClaseNota& c, long long id, const VistaNota& v,
                                  const CuentaNota& cuenta, QString& error) {
  error.clear();
  const bool devolucion = c.tipo == 33, debito = c.tipo == 41;
  if (v.filas() == 0) {
    error = "No se encontró " + QString::fromUtf8(c.documento) + " para enviarla a DATAICO.";
    return {};
  }
  const ReferenciaNota ref = leer_referencia_nota(db, c.tipo, id);
  const QString nit = v.texto("NIT");
  const QString pref = v.texto(devolucion ? "PREF" : "PREFIJO");
  const QString factura = v.texto(devolucion ? "FACTURA" : "FACTELE");
  // The last 8 characters are the number and whatever stands before them is the prefix:
  // "FE00000123" gives "FE" and "00000123". A text of 8 characters or fewer is all number, with an
  // empty prefix.
  const QString fac_prefijo = factura.size() > 8 ? factura.left(factura.size() - 8) : QString();
  const QString fac_numero = factura.size() > 8 ? factura.right(8) : factura;

  Json nota;
  nota["env"] = cuenta.modo_debug_fe ? "PRUEBAS" : "PRODUCCION";
  nota["dataico_account_id"] = cadena(cuenta.token_fe);
  nota["number"] = sin_ceros(v.texto("NUMERO")).toLongLong();
  // A note without a referenced invoice names none.
  if (!factura.isEmpty()) {
    const bool ceros = fdm && fdm->configuracion("FACTURACION", "DOCUMENTOS",
                                                 "IMPRIMIR REPORTES DE COMPROBANTES Y CONSECUTIVOS CON CEROS A LA "
                                                 "IZQUIERDA") == "SI";
    if (debito) {
      // The debit note's print rows carry its own code as CUFE: the invoice's is its row's.
      nota["invoice_cufe"] = cadena(ref.factura_cufe);
      nota["invoice_number"] = cadena(fac_prefijo + sin_ceros(fac_numero));
      // This member takes the date as yyyy-MM-dd, while the other note kinds send theirs as
      // dd/MM/yyyy under another name.
      if (ref.hay_factura) nota["invoice_date"] = cadena(ref.factura_fecha.toDate().toString("yyyy-MM-dd"));
    } else if (!ref.factura_uuid.isEmpty()) {
      // When the invoice has a UUID it is identified by that alone, and its CUFE, number and date
      // are left out.
      nota["invoice_id"] = cadena(ref.factura_uuid);
    } else {
      // A return prefers the CUFE of its own print rows and falls back to the one in the reference
      // row; a customer credit note uses the reference row's.
      nota["invoice_cufe"] = cadena(devolucion && !v.texto("CUFE").isEmpty() ? v.texto("CUFE") : ref.factura_cufe);
      nota["invoice_number"] = cadena(ceros ? fac_prefijo + sin_ceros(fac_numero) : factura);
      const QString emitida = devolucion ? dia_mes_ano(v.valor("FECFACDIAN")) : dia_mes_ano(ref.factura_fecha);
      if (!emitida.isEmpty()) nota["invoice_issue_date"] = cadena(emitida);
    }
  }
  nota["issue_date"] = cadena(dia_mes_ano(v.valor("FECHA")));
  // A braced list in which each element is a pair starting with a text becomes a JSON object, here
  // one with the members prefix and flexible.
  nota["numbering"] = {{"prefix", cadena(pref)}, {"flexible", true}};
  nota["reason"] = devolucion ? "DEVOLUCION" : "OTROS";

  // The columns are read by position through cl() below. The e-mail falls back to TERC_EMAIL only
  // when TERC_EMAILFE is NULL; an empty text there is taken as it is.
  const auto cliente = kv::filas(db,
                                 "SELECT IIF(TI.TIID_NATUR = 'N', 'PERSONA_NATURAL', 'PERSONA_JURIDICA'), "
                                 "TI.TIID_CODSHD, T.TERC_NOM, IIF(T.TERC_EMAILFE IS NULL, T.TERC_EMAIL, "
                                 "T.TERC_EMAILFE), T.TERC_DIR, T.TERC_NOMBRE1, T.TERC_NOMBRE2, T.TERC_APELLIDO1, "
                                 "T.TERC_APELLIDO2 FROM TIPO_ID TI, TERCEROS T WHERE T.TERC_NIT = ? AND "
                                 "T.TERC_TIPOID = TI.TIID_COD",
                                 {nit});
  // With no matching customer row each of these values is an empty text, and the document is still
  // built.
  auto cl = [&](int i) { return cliente.empty() ? QString() : txt_nota_dataico(cliente[0][i]); };
  const auto ciudad = kv::filas(db, "SELECT CODCIU, PAISCOD FROM CIUDAD_TERCERO(?)", {nit});
  const QString codciu = ciudad.empty() ? QString() : txt_nota_dataico(ciudad[0][0]);
  const QString pais = ciudad.empty() ? QString() : txt_nota_dataico(ciudad[0][1]);
  Json cli;
  cli["email"] = cadena(cl(3));
  cli["phone"] = cadena(v.texto(devolucion ? "TELEFONO" : "TEL"));
  cli["party_identification_type"] = cadena(cl(1));
  cli["party_identification"] = cadena(nit);
  cli["party_type"] = cadena(cl(0));
  cli["tax_level_code"] = "RESPONSABLE_DE_IVA";
  cli["regimen"] = "ORDINARIO";
  // The city code is split in two: "05001" gives department "05" and city "001". A code shorter
  // than 3 characters goes whole as the city.
  cli["department"] = cadena(codciu.left(2));
  cli["city"] = cadena(codciu.size() >= 3 ? codciu.right(3) : codciu);
  cli["address_line"] = cadena(cl(4));
  cli["country_code"] = cadena(pais);
  cli["company_name"] = cadena(cl(2));
  // Only the return's document carries the second given and family names.
  cli["first_name"] = cadena(devolucion ? unir_nota_dataico(cl(5), cl(6)) : cl(5));
  cli["family_name"] = cadena(devolucion ? unir_nota_dataico(cl(7), cl(8)) : cl(7));
  nota["customer"] = std::move(cli);

  const Decimal descuento = v.dec("DTOMONTO"), adicional = v.dec("ADICIONAL");
  // The member is left out altogether when both amounts are zero. Otherwise there is one entry for
  // each non-zero amount, and the discount flag tells a reduction from an addition.
  if (!descuento.esCero() || !adicional.esCero()) {
    Json cargos = Json::array();
    if (!descuento.esCero())
      cargos.push_back({{"base-amount", numero(descuento)}, {"reason", "Descuento"}, {"discount", true}});
    if (!adicional.esCero())
      cargos.push_back({{"base-amount", numero(adicional)}, {"reason", "Valor Adicional"}, {"discount", false}});
    nota["charges"] = std::move(cargos);
  }

  Json items = Json::array();
  if (devolucion) {
    // A return sends one item for each print row.
    for (int i = 0; i < v.filas(); ++i) {
      Json it;
      it["sku"] = cadena(v.texto("ARTICULO", i));
      it["quantity"] = numero(v.dec("CANT", i));
      it["description"] = cadena(v.texto("ARTIDES", i));
      it["measuring-unit"] = "94";
      const Decimal sin_iva = v.dec("PRSINIVA", i);
      it["price"] = numero(sin_iva);
      if (sin_iva.esCero()) it["original_price"] = numero(v.dec("PRUNIT", i));
      const Decimal dto = v.dec("DTOITPORC", i);
      if (!dto.esCero()) it["discount-rate"] = numero(dto);
      const Decimal consumo = v.dec("CONSUMO", i), bolsa = v.dec("IMPBOLSA", i);
      Json impuestos = Json::array();
      // A row carries the IVA entry unless it has a bag tax and no IVA amount. With IMPBOLSA 60
      // and IVAITMONTO 0 only the bag tax is listed; with IMPBOLSA 0 the IVA entry is present even
      // at a zero rate.
      if (bolsa.esCero() || !v.dec("IVAITMONTO", i).esCero())
        impuestos.push_back({{"tax-category", "IVA"}, {"tax-rate", numero(v.dec("IVAPORC", i))}});
      // These taxes go as amounts, not rates, rounded to two places with halves away from zero:
      // 12.345 becomes 12.35, where the default mode would give 12.34.
      if (!consumo.esCero())
        impuestos.push_back(
            {{"tax-category", "IMP_CONSUMO_LICOR"}, {"tax-amount", dos_decimales(consumo, Redondeo::MitadArriba)}});
      if (!bolsa.esCero())
        impuestos.push_back(
            {{"tax-category", "IMP_BOLSA_PLASTICA"}, {"tax-amount", dos_decimales(bolsa, Redondeo::MitadArriba)}});
      it["taxes"] = std::move(impuestos);
      items.push_back(std::move(it));
    }
  } else {
    // A customer note has no article rows, so its concept and amount become a single item of
    // quantity 1.
    Json it;
    it["sku"] = "01";
    it["quantity"] = 1;
    it["description"] = cadena(v.texto("CONCEPTO"));
    it["measuring-unit"] = "94";
    it["price"] = numero(v.dec("MONTO"));
    const Decimal dto = v.dec("DTOPORC");
    if (!dto.esCero()) it["discount-rate"] = numero(dto);
    // Json::array is spelled out because the provider's member is a list even with one tax; the
    // inner braces form its single object.
    it["taxes"] = Json::array({{{"tax-category", "IVA"}, {"tax-rate", numero(v.dec("IVAPORC"))}}});
    items.push_back(std::move(it));
  }
  nota["items"] = std::move(items);

  Json doc;
  doc["actions"] = {{"send_dian", true}, {"send_email", true}};
  // The member name must agree with the address chosen in ruta_dataico_nota, which also separates
  // type 41 from the others.
  doc[debito ? "debit_note" : "credit_note"] = std::move(nota);
  return texto_documento(doc);
}

namespace {

QString nombre_nota_nota_dataico(const ClaseNota& c, const EnvioNota& e) {
  return "La " + QString::fromUtf8(c.nombre).toLower() + " electrónica " + e.nota.prefijo + e.nota.numero;
}

}  // namespace

Envio envio_web_nota(EnvioNota& e, const ClaseNota& c) {
  Envio x = envio_de_nota(e);
  x.log_fe = QString::fromUtf8(c.carpeta) + "LOGREST.TXT";
  x.tiempo_limite_fe = e.tiempo_limite_fe;
  return x;
}

// Stores the code of an accepted note and tells the user when it cannot. True only when this call
// wrote it, and only then does e.codigo change.
bool guardar_codigo_nota(EnvioNota& e, const ClaseNota& c, Envio& w, const QString& codigo) {
  try {
    // Table and column names come from the note's class, as they cannot be parameters; the code
    // and the id are bound. The test for an empty code is part of the UPDATE itself, so a code
    // stored in the meantime is not overwritten and the count comes back as 0.
    const auto n = kv::ejecutar(
        *e.db,
        QString("UPDATE %1 SET %2 = ? WHERE %3_ID = ? AND COALESCE(%2, '') = ''").arg(c.tabla, c.codigo, c.columna),
        {codigo, e.id});
    if (n == 1) {
      e.codigo = codigo;
      return true;
    }
    avisar(w, nombre_nota_nota_dataico(c, e) + " ya tenía código; no se guardó el código " + codigo + ".");
  } catch (const kv::DbError& error) {
    // The provider has already accepted the note at this point, so the message carries the code:
    // otherwise it would be lost with the failed write.
    avisar(w, nombre_nota_nota_dataico(c, e) + " fue aceptada por " + w.proveedor_fe + " con el código " + codigo +
                  ", pero no se pudo guardar: " + error.mensaje() + ". Anote el código antes de imprimir de nuevo.");
  }
  return false;
}

// Picks the message for a failed exchange: the transport error if there was one, a text with the
// HTTP status when the body is blank, and otherwise the provider's own answer. mid(2) drops the
// initial "La", so that "Error enviando la" runs straight on into the note's name.
QString texto_fallo_nota(const ClaseNota& c, const EnvioNota& e, const Envio& w, const kv::net::Respuesta& r) {
  if (r.estado == 0 || !r.error.isEmpty())
    return "Error enviando la" + nombre_nota_nota_dataico(c, e).mid(2) + " a " + w.proveedor_fe + ": " + r.error;
  if (r.cuerpo.trimmed().isEmpty())
    return "Error enviando la" + nombre_nota_nota_dataico(c, e).mid(2) + " a " + w.proveedor_fe + ": respuesta HTTP " +
           QString::number(r.estado) + " sin texto.";
  return r.texto();
}

// Sends the note and stores its code. Each check that fails tells the user and returns, so the row
// is written only after the status, the code and the document named in the answer have all been
// accepted.
void ruta_dataico_nota(EnvioNota& e, const ClaseNota& c) {
  Envio w = envio_web_nota(e, c);
  w.proveedor_fe = "DATAICO";
  // The return posts to its provider row's address; the customer notes to the configured one.
  const QString base = c.tipo == 33 ? e.proveedor.url_fe : conf_fe("URL WEBSERVICE FACTURA ELECTRONICA");
  const QString origen = c.tipo == 33 ? QString("la autorización de numeración")
                                      : QString("FACTURACION/FACTURAS \"URL WEBSERVICE FACTURA ELECTRONICA\"");
  if (base.trimmed().isEmpty())
    return avisar(w, nombre_nota_nota_dataico(c, e) + " no se envió: falta la dirección del proveedor DATAICO en " +
                         origen + ".");
  // Plain http is refused before the document, which carries the account's token and the
  // customer's data, is even built.
  if (!base.startsWith("https://", Qt::CaseInsensitive))
    return avisar(w, nombre_nota_nota_dataico(c, e) +
                         " no se envió: la dirección del proveedor DATAICO debe empezar por https://. "
                         "Corríjala en " +
                         origen + ".");
  // The last part is appended without a separator, so the configured address has to end in "/".
  const QString url = base + (c.tipo == 41 ? "debit_notes" : "credit_notes");
  QString error;
  const QByteArray documento =
      documento_dataico_nota(*e.db, c, e.id, CuentaNota{e.proveedor.token_fe, w.modo_debug_fe}, error);
  if (documento.isEmpty()) return avisar(w, nombre_nota_nota_dataico(c, e) + " no se envió: " + error);
  // The customer credit note goes under the debit note's title, as the provider's log has always shown it.
  w.log_rest = QString(c.tipo == 33 ? "Enviar DEVOLUCION " : "Enviar NOTA DEBITO ") + e.nota.prefijo + e.nota.numero;
  const kv::net::Respuesta r =
      intercambiar_nota(w, *nota_fe(c.tipo), ClienteFe::Principal, ModoFe::Envio, url, documento);
  // The body is searched for a code only on 200 or 201; with another status it is shown to the
  // user, with its HTML entities decoded.
  if (r.estado != 200 && r.estado != 201) return avisar(w, kv::Htmldecode(texto_fallo_nota(c, e, w, r)));
  const char* clave = c.tipo == 33 ? "cufe" : "cude";
  const auto j = leer_respuesta(r.cuerpo);
  const QString codigo = j ? buscar_texto(*j, clave) : QString();
  // An answer that is not JSON leaves codigo empty and is rejected here, which is what allows *j
  // to be used below without another test.
  if (!codigo_valido(codigo, 120))
    return avisar(
        w, nombre_nota_nota_dataico(c, e) + " no quedó enviada: respuesta sin código (" + clave + ") de DATAICO.");
  // An answer that names another document is not this note's.
  const DocumentoNombrado d = documento_nombrado(*j, "prefix", "number");
  // Only what the answer names is compared: a missing prefix or number does not count as a
  // difference. The prefix ignores case, and both numbers go through sin_ceros first.
  const bool otro_prefijo = !d.prefijo.isEmpty() && d.prefijo.compare(e.nota.prefijo, Qt::CaseInsensitive) != 0;
  const bool otro_numero = !d.numero.isEmpty() && sin_ceros(d.numero) != sin_ceros(e.nota.numero);
  if (otro_prefijo || otro_numero)
    return avisar(w, nombre_nota_nota_dataico(c, e) + " no quedó enviada: la respuesta de DATAICO es del documento " +
                         (d.prefijo.isEmpty() ? e.nota.prefijo : d.prefijo) + d.numero + "; no se guardó su código.");
  // The result can be ignored, since guardar_codigo_nota gives its own notices.
  guardar_codigo_nota(e, c, w, codigo);
}

}  // namespace kv::fe
