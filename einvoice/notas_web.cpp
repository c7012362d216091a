/*
 * Reads the rows an electronic note's JSON document is built from, shapes their values, posts the
 * finished document and stores the code it earns. The readers turn one query row into a plain
 * struct, with NULLs already flattened to empty text, so the code that builds documents handles no
 * database values. The sending half runs in a fixed order: address check, exchange, refusal,
 * validity test, CUDE extraction, guarded UPDATE. Each step that fails ends the send with a
 * message through the Envio, and the EnvioNota gets its code only after the row holds it.
 */
#include "einvoice/notas_web.h"

#include <QDate>

#include "data/dm.h"
#include "data/fb.h"
#include "data/textos.h"
#include "einvoice/envio_nota.h"
#include "einvoice/notas_web_comun.h"
#include "einvoice/rutas_json.h"

namespace kv::fe {

namespace {
QString fecha_iso(const QVariant& v) { return v.isNull() ? QString() : v.toDate().toString("yyyy-MM-dd"); }
}  // namespace

// Plain text search, not JSON parsing: it needs compact JSON, a quoted value and the two keys side
// by side. In {"cude":"ab12","QRCode":"x"} the start pattern is at 1 and is 8 long, so the value
// begins at 9; the end pattern is at 13, which gives the 4 characters ab12. Both searches take the
// first match from the start of the answer, and an end found before the value gives empty. JSON
// escapes inside the value stay as they came.
QString valor_entre(const QString& respuesta, const char* clave, const char* siguiente) {
  const QString inicio = QStringLiteral("\"%1\":\"").arg(QLatin1String(clave));
  const QString fin = QStringLiteral("\",\"%1\"").arg(QLatin1String(siguiente));
  const qsizetype a = respuesta.indexOf(inicio);
  const qsizetype b = respuesta.indexOf(fin);
  if (a < 0 || b < 0) return {};
  const qsizetype desde = a + inicio.size();
  return b >= desde ? respuesta.mid(desde, b - desde) : QString();
}

namespace notas_web {

// Trimming lets the readers compare flags with "S" even when a fixed-width column comes padded
// with blanks.
QString txt(const QVariant& v) { return v.isNull() ? QString() : kv::texto_valor(v).trimmed(); }

QString conf(const char* modulo, const char* categoria, const char* propiedad) {
  return fdm->configuracion(modulo, categoria, propiedad).trimmed();
}

Json impuesto(int id, Json monto, Json porcentaje, Json base) {
  return {{"tax_id", id},
          {"tax_amount", std::move(monto)},
          {"percent", std::move(porcentaje)},
          {"taxable_amount", std::move(base)}};
}

// Half to even: 0.12345 becomes 0.1234 and 0.12355 becomes 0.1236.
Json cuatro_decimales(Decimal d) { return numero(d.redondeado(4, Redondeo::MitadPar)); }

// No row leaves existe false and the other fields empty. A customer without a matching
// identification type still reads, thanks to the LEFT JOIN, as organizacion "1" with an empty
// tipo_id, because a NULL TIID_NATUR does not equal 'N'. The general e-mail stands in only when
// TERC_EMAILFE is NULL; an empty one is kept as empty.
Cliente leer_cliente(kv::Attachment& db, const QString& nit) {
  Cliente c;
  const auto f = kv::filas(db,
                           "SELECT IIF(TI.TIID_NATUR = 'N', '2', '1'), TI.TIID_NOMFE, T.TERC_NOM, "
                           "IIF(T.TERC_EMAILFE IS NULL, T.TERC_EMAIL, T.TERC_EMAILFE), T.TERC_RESPRUT, T.TERC_DIR, "
                           "T.TERC_REGIMEN, T.TERC_DV, T.TERC_NITCONTA, T.TERC_DVDIAN "
                           "FROM TERCEROS T LEFT JOIN TIPO_ID TI ON TI.TIID_COD = T.TERC_TIPOID WHERE T.TERC_NIT = ?",
                           {nit});
  if (f.empty()) return c;
  c.existe = true;
  c.organizacion = txt(f[0][0]);
  c.tipo_id = txt(f[0][1]);
  c.nombre = txt(f[0][2]);
  c.correo = txt(f[0][3]);
  c.responsabilidad = responsabilidad_dianketrova(txt(f[0][4]));
  c.direccion = txt(f[0][5]);
  c.regimen = txt(f[0][6]);
  c.dv = txt(f[0][7]);
  c.nit_contable = txt(f[0][8]);
  c.dv_dian = txt(f[0][9]);
  c.municipio = txt(kv::valor_unico(db, "SELECT FIRST 1 CODPT FROM CIUDAD_TERCERO(?)", {nit}));
  return c;
}

// The column order of the SELECT is the index order below, so a column added in the middle shifts
// every later index. Without a row, existe stays false and factor keeps its default of 1.
Devolucion leer_devolucion(kv::Attachment& db, long long id) {
  Devolucion d;
  const auto f = kv::filas(db,
                           "SELECT NOREFDIAN, FACTOR, IVAINC, HAYFACTURA, FACTPREF, FACTNUMERO, FACTFECHA, FACTCUFE, "
                           "FACTTOTAL, G, G19, G5, BASEINC FROM DEVOLUCION_FE_WEB(?)",
                           {id});
  if (f.empty()) return d;
  d.existe = true;
  d.sin_referencia = txt(f[0][0]) == "S";
  d.factor = kv::decimal_de(f[0][1]);
  d.iva_incluido = txt(f[0][2]) == "S";
  d.hay_factura = txt(f[0][3]) == "S";
  d.fact_prefijo = txt(f[0][4]);
  d.fact_numero = txt(f[0][5]);
  d.fact_fecha = fecha_iso(f[0][6]);
  d.fact_cufe = txt(f[0][7]);
  d.fact_total = kv::decimal_de(f[0][8]);
  d.g = kv::decimal_de(f[0][9]);
  d.g19 = kv::decimal_de(f[0][10]);
  d.g5 = kv::decimal_de(f[0][11]);
  d.base_inc = kv::decimal_de(f[0][12]);
  return d;
}

// The result has no existe flag: a note without a row comes back with empty texts and hay_factura
// false, the same as a row of NULLs.
NotaCliente leer_nota_cliente(kv::Attachment& db, NotaFe n, long long id) {
  NotaCliente c;
  const auto f = kv::filas(db,
                           "SELECT NCTITIPO, FECFAC, HORA, HAYFACTURA, FACTPREF, FACTNUMERO, FACTFECHA, FACTCUFE "
                           "FROM NOTA_CLIENTE_FE_WEB(?, ?)",
                           {tipo_nota(n), id});
  if (f.empty()) return c;
  c.tipo_dian = txt(f[0][0]);
  c.fecha_factura = fecha_iso(f[0][1]);
  c.hora = f[0][2].isNull() ? QString() : f[0][2].toTime().toString("HH:mm:ss");
  c.hay_factura = txt(f[0][3]) == "S";
  c.fact_prefijo = txt(f[0][4]);
  c.fact_numero = txt(f[0][5]);
  c.fact_fecha = fecha_iso(f[0][6]);
  c.fact_cufe = txt(f[0][7]);
  return c;
}

// The bounds are cast to BIGINT so the range is compared by value; as text, "9" would sort after
// "10". When several authorisations cover the number, the one with the latest AUTO_FECHA wins. A
// number that is not plain digits returns empty without a query.
QString resolucion(kv::Attachment& db, int tipo, const QString& prefijo, const QString& numero) {
  long long n = 0;
  if (!entero(numero, n)) return {};
  return txt(kv::valor_unico(db,
                             "SELECT FIRST 1 AUTO_NUMERO FROM AUTORIZACIONES WHERE TIDO_COD = ? AND PREF_PRE = ? AND "
                             "CAST(AUTO_INICIAL AS BIGINT) <= ? AND CAST(AUTO_FINAL AS BIGINT) >= ? "
                             "ORDER BY AUTO_FECHA DESC",
                             {tipo, prefijo, n, n}));
}

// These numbers also select the note's class in enviar and go as the first argument of
// NOTA_CLIENTE_FE_WEB.
int tipo_nota(NotaFe n) { return n == NotaFe::Devolucion ? 33 : n == NotaFe::Debito ? 41 : 42; }

const char* vista_nota(NotaFe n) {
  return n == NotaFe::Devolucion ? "IMPR_DEVOLUCION" : n == NotaFe::Debito ? "IMPR_NOTADBCL" : "IMPR_NOTACRCL";
}

QString nombre_nota(const Envio& e, NotaFe n) {
  return QString(n == NotaFe::Debito ? "La Nota débito" : "La Nota Crédito") + " electrónica " + e.prefijo + e.numero;
}

// Accepts ASCII digits only, so a sign, a decimal point or digits of another script are refused
// before toLongLong. A run of digits too long for 64 bits also returns false. Leading zeros are
// dropped: "00001234" gives 1234.
bool entero(const QString& texto, long long& n) {
  const QString t = texto.trimmed();
  if (t.isEmpty()) return false;
  for (const QChar ch : t)
    if (!ch.isDigit() || ch.unicode() > 127) return false;
  bool ok = false;
  n = t.toLongLong(&ok);
  return ok;
}

// The length must exceed 8, so a bare "00001234" without a prefix is refused. The outputs are
// written only on success, and numero keeps its leading zeros.
bool partir_factura(const QString& factura, QString& prefijo, QString& numero) {
  const QString f = factura.trimmed();
  if (f.size() <= 8) return false;
  long long n = 0;
  if (!entero(f.right(8), n)) return false;
  prefijo = f.left(f.size() - 8);
  numero = f.right(8);
  return true;
}

// The last day is the first of the next month minus one, which settles month lengths and leap
// years: "2024-02-10" gives 2024-02-01 and 2024-02-29.
Json periodo_mes(const QString& fecha) {
  const QDate d = QDate::fromString(fecha, "yyyy-MM-dd");
  const QDate inicio(d.year(), d.month(), 1);
  return {{"start_date", cadena(inicio.toString("yyyy-MM-dd"))},
          {"end_date", cadena(inicio.addMonths(1).addDays(-1).toString("yyyy-MM-dd"))}};
}

Json por_unidad(Decimal monto, Decimal cantidad) { return dos_decimales(cociente(monto, cantidad, 2)); }

QByteArray texto_nota(const Json& d, bool salto_inicial) {
  return salto_inicial ? "\r\n" + texto_documento(d) : texto_documento(d);
}

namespace {

// Credentials under 4 characters are not masked: an empty one would match between all characters,
// and a very short one would blot out ordinary text.
void decir(Envio& e, const QString& m) {
  if (!e.mensaje) return;
  QString t = m;
  // The provider's credentials never reach a message, whatever the answer echoes.
  for (const QString& s : {e.proveedor.clave_fe, e.proveedor.token_fe})
    if (s.size() >= 4) t.replace(s, "***");
  e.mensaje(t);
}

// The service's error text of a refused credit note: after "ErrorMessage":{"string":" up to "},"IsValid", or
// the entries of its "string" list.
QString mensaje_servicio(const kv::net::Respuesta& r) {
  // The direct cut serves a single string and leaves its escapes undecoded. When the patterns do
  // not match, the parsed JSON is tried: a list such as ["a","b"] becomes two lines, and entries
  // that are not strings are shown as JSON. An empty result makes enviar use its own wording.
  const QString t = r.texto();
  const QString inicio = "\"ErrorMessage\":{\"string\":\"", fin = "\"},\"IsValid\"";
  const qsizetype a = t.indexOf(inicio), b = t.indexOf(fin);
  if (a >= 0 && b >= a + inicio.size()) return t.mid(a + inicio.size(), b - a - inicio.size());
  const auto j = leer_respuesta(r.cuerpo);
  if (j && j->is_object()) {
    const auto em = j->find("ErrorMessage");
    if (em != j->end() && em->is_object() && em->contains("string")) {
      const Json& s = (*em)["string"];
      QStringList partes;
      if (s.is_array())
        for (const auto& x : s) partes << QString::fromStdString(x.is_string() ? x.get<std::string>() : x.dump());
      else if (s.is_string())
        partes << QString::fromStdString(s.get<std::string>());
      return partes.join("\n");
    }
  }
  return {};
}

}  // namespace

bool direccion_valida(Envio& e, NotaFe k, const Ruta& r) {
  if (!r.url.trimmed().isEmpty() && r.url.startsWith("https://", Qt::CaseInsensitive)) return true;
  decir(e, nombre_nota(e, k) + " no se envió: " +
               (r.url.trimmed().isEmpty() ? "no hay dirección de " + e.proveedor_fe
                                          : "la dirección de " + e.proveedor_fe + " debe empezar por https://") +
               ". Corríjala en " + r.ajuste_url + ".");
  return false;
}

void enviar(EnvioNota& n, Envio& e, NotaFe k, const QByteArray& documento, const Ruta& r) {
  const QString nombre = nombre_nota(e, k);
  if (!direccion_valida(e, k, r)) return;
  e.log_rest = r.titulo;
  const kv::net::Respuesta resp = intercambiar_nota(e, k, ClienteFe::Principal, ModoFe::Envio, r.url, documento);
  if (!resp.exito()) {
    // Three cases: no HTTP status or a transport error shows that error, an empty body shows the
    // status number, and otherwise the provider's own text is shown. The cut to largo_rechazo
    // comes before the HTML decoding, so the visible text can be shorter than that limit.
    QString t;
    if (resp.estado == 0 || !resp.error.isEmpty())
      t = nombre + " no se envió a " + e.proveedor_fe + ": " + resp.error;
    else if (resp.cuerpo.trimmed().isEmpty())
      t = nombre + " no se envió: " + e.proveedor_fe + " respondió HTTP " + QString::number(resp.estado) +
          " sin texto.";
    else
      t = kv::Htmldecode(r.largo_rechazo < 0 ? resp.texto() : resp.texto().left(r.largo_rechazo));
    decir(e, t);
    return;
  }
  const QString texto = resp.texto();
  const QString sin_cude = nombre + " no quedó enviada: respuesta sin CUDE de " + e.proveedor_fe + ".";
  // A successful HTTP status is not yet acceptance: depending on the route, the body must also say
  // so, before any CUDE in it is looked at.
  if (r.validez == Ruta::Validez::Exito && !texto.contains("\"success\":true")) return decir(e, sin_cude);
  if (r.validez == Ruta::Validez::EsValida && valor_entre(texto, "IsValid", "StatusCode") != "true") {
    const QString m = mensaje_servicio(resp);
    return decir(e, m.isEmpty() ? nombre + " no quedó enviada: " + e.proveedor_fe + " no la validó." : m);
  }
  const QString cude = valor_entre(texto, "cude", r.fin_cude);
  if (!codigo_valido(cude, 120)) return decir(e, sin_cude);
  const ClaseNota& c = *clase_nota(tipo_nota(k));
  // Table and column names cannot be bound as SQL parameters, so they are set into the text from
  // the note's class, while the CUDE and id are bound. COALESCE treats NULL and '' alike as "no
  // code yet". A note that already has one matches no row, so the stored code is kept and the new
  // one is only told.
  try {
    const int filas = kv::ejecutar(
        *e.db,
        QString("UPDATE %1 SET %2 = ? WHERE %3_ID = ? AND COALESCE(%2, '') = ''").arg(c.tabla, c.codigo, c.columna),
        {cude, n.id});
    if (filas != 1) {
      decir(e, nombre + " ya tenía CUDE; no se guardó el CUDE " + cude + ".");
      return;
    }
  } catch (const kv::DbError& error) {
    // The provider has already accepted the note here, so the message carries the CUDE that the
    // database failed to take. n.codigo stays as it was.
    decir(e, nombre + " fue aceptada por " + e.proveedor_fe + " con el CUDE " + cude +
                 ", pero no se pudo guardar: " + error.mensaje() + ". Anote el CUDE antes de imprimir de nuevo.");
    return;
  }
  n.codigo = cude;
}

}  // namespace notas_web
}  // namespace kv::fe
