/*
 * Checks, words and records the exchange of an electronic document with its provider. A route
 * first passes its address through direccion_valida; after the answer, texto_fallo or
 * mensaje_rechazo turns a failure into text, otro_documento compares the document the answer names
 * with the one sent, and guardar_codigo stores the code. These text builders only return strings;
 * masking the credentials happens in avisar and avisar_fe, the way out to the window. The shared
 * state is the Envio, whose callbacks carry the messages and whose codigo is set once the row is
 * written.
 */
#include "einvoice/web_fe.h"

#include <QStringList>

#include <cstring>

#include "data/errores.h"
#include "data/fb.h"
#include "data/textos.h"
#include "einvoice/json_fe.h"

namespace kv::fe {

namespace {

// The provider's credentials never reach a message, whatever the answer echoes.
QString sin_credenciales(const Envio& e, QString m) {
  // The length test also keeps out an empty credential: replacing an empty string would put the
  // mask between all the characters of the message.
  for (const QString& s : {e.proveedor.clave_fe, e.proveedor.token_fe})
    if (s.size() >= 4) m.replace(s, "***");
  return m;
}

// The number as a number: blanks, a leading copy of the prefix and leading zeros do not count.
QString numero_comparable(QString n, const QString& prefijo) {
  // With prefix "FE", the number "FE00045" loses its prefix, parses as 45 and gives "45", equal to
  // a plain "45" or "045".
  n = n.trimmed();
  if (!prefijo.isEmpty() && n.startsWith(prefijo, Qt::CaseInsensitive)) {
    const QString resto = n.mid(prefijo.size()).trimmed();
    bool ok = false;
    resto.toULongLong(&ok);
    // The prefix goes only when what follows is a number; otherwise the whole text stays and is
    // compared in upper case.
    if (ok) n = resto;
  }
  bool ok = false;
  const qulonglong v = n.toULongLong(&ok);
  return ok ? QString::number(v) : n.toUpper();
}

int hexadecimal(QChar c) {
  if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
  if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
  return -1;
}

}  // namespace

bool direccion_valida(Envio& e, const QString& url, const QString& origen) {
  // An Envio without a class counts as an invoice, so its missing address stays silent.
  const bool factura = !e.clase || e.clase->clase == Clase::Factura;
  if (url.trimmed().isEmpty()) {
    if (!factura)
      avisar(e, titulo_documento(e) + " no se envió: falta la dirección del proveedor " + e.proveedor_fe + " en " +
                    origen + ".");
    return false;
  }
  // The test reads the address as given, untrimmed: one with a leading blank is refused with the
  // https message.
  if (url.startsWith("https://", Qt::CaseInsensitive)) return true;
  avisar(e, titulo_documento(e) + " no se envió: la dirección del proveedor " + e.proveedor_fe +
                " debe empezar por https://. Corríjala en " + origen + ".");
  return false;
}

void avisar_sin_direccion(Envio& e, const QString& ajuste, const QString& ruta) {
  kv::anotar_error(titulo_documento(e) + " no se envió: falta la dirección del proveedor " + e.proveedor_fe + " en " +
                   ajuste + "; quedó en el archivo " + ruta + ".");
  if (e.aviso)
    e.aviso(titulo_documento(e) +
            " no se envió: pida al administrador que configure la dirección del proveedor de facturación electrónica " +
            e.proveedor_fe + ".");
}

void avisar(Envio& e, const QString& mensaje) {
  if (e.mensaje) e.mensaje(sin_credenciales(e, mensaje));
}

void avisar_fe(Envio& e, const QString& mensaje) {
  // avisar masks the credentials itself, so both paths mask exactly once.
  if (!e.mensaje_fe) return avisar(e, mensaje);
  e.mensaje_fe(sin_credenciales(e, mensaje));
}

void rechazar(Envio& e, const QString& mensaje) {
  avisar(e, mensaje);
  // The refusal has already been shown at this point; a database error while blocking becomes a
  // second message instead of an exception that would leave the route.
  try {
    bloquear_punto_venta(e);
  } catch (const kv::DbError& error) {
    avisar(e, "No se pudo bloquear el punto de venta: " + error.mensaje());
  }
}

bool aceptada(const kv::net::Respuesta& r) { return r.exito(); }

// Reads left to right, one escape at a time, so the second half of an escaped backslash is never
// taken for the start of another escape.
QString decodificado(const QString& texto) {
  QString s;
  s.reserve(texto.size());
  for (qsizetype i = 0; i < texto.size(); ++i) {
    const QChar c = texto[i];
    // A backslash that ends the text has nothing to escape and is copied.
    if (c != u'\\' || i + 1 >= texto.size()) {
      s += c;
      continue;
    }
    const QChar n = texto[i + 1];
    if (n == u'u' && i + 5 < texto.size()) {
      int v = 0;
      bool ok = true;
      for (int k = 2; k <= 5 && ok; ++k) {
        const int d = hexadecimal(texto[i + k]);
        ok = d >= 0;
        v = v * 16 + d;
      }
      if (ok) {
        s += QChar(char16_t(v));
        i += 5;
        continue;
      }
    }
    // The two strings run in parallel: the position of the letter in the first is the position of
    // its character in the second.
    const char* const escapes = "\"\\/bfnrt";
    const char* const valores = "\"\\/\b\f\n\r\t";
    // The range test keeps the cast to char from turning another character into one of the
    // letters. strchr also finds the terminating zero, hence the test of *p below.
    const char* p = n.unicode() < 128 ? strchr(escapes, char(n.unicode())) : nullptr;
    if (p && *p) {
      s += QChar(valores[p - escapes]);
      ++i;
      continue;
    }
    // An unknown or malformed escape keeps its backslash, and the next round copies what follows
    // it.
    s += c;
  }
  return kv::Htmldecode(s);
}

QString texto_fallo(const Envio& e, const kv::net::Respuesta& r, int largo) {
  // No answer, or one the client would not take (a redirection to another host, an answer too large).
  if (r.estado == 0 || !r.error.isEmpty())
    return "Error enviando " + nombre_documento(e) + " a " + e.proveedor_fe + ": " + r.error;
  if (r.cuerpo.trimmed().isEmpty())
    return "Error enviando " + nombre_documento(e) + " a " + e.proveedor_fe + ": respuesta HTTP " +
           QString::number(r.estado) + " sin texto.";
  const QString t = decodificado(r.texto());
  return largo < 0 ? t : t.left(largo);
}

QString mensaje_rechazo(const Envio& e, const kv::net::Respuesta& r) {
  // The result may hold nothing when the body cannot be read as JSON; the 502 and the plain text
  // below still apply then.
  const auto j = leer_respuesta(r.cuerpo);
  if (j && j->is_object()) {
    const auto em = j->find("ErrorMessage");
    if (em != j->end() && em->is_object() && em->contains("string")) {
      // "string" may be a list or a single text; list entries that are not text are shown as their
      // JSON. An empty list gives no parts and falls through to the next source.
      const Json& s = (*em)["string"];
      QStringList partes;
      if (s.is_array())
        for (const auto& x : s) partes << QString::fromStdString(x.is_string() ? x.get<std::string>() : x.dump());
      else if (s.is_string())
        partes << QString::fromStdString(s.get<std::string>());
      if (!partes.isEmpty()) return partes.join("\n");
    }
  }
  if (r.estado == 502) return "Error code 502, bad gateway error. Reintente en unos minutos.";
  if (j && j->is_object()) {
    const auto m = j->find("message");
    if (m != j->end() && m->is_string()) return QString::fromStdString(m->get<std::string>());
    const auto er = j->find("errors");
    // What is shown is the name of the field, not the value under it.
    if (er != j->end() && er->is_object() && !er->empty()) return QString::fromStdString(er->begin().key());
  }
  return texto_fallo(e, r);
}

QString otro_documento(const Envio& e, const QString& prefijo, const QString& numero, const DocumentoNombrado& d) {
  // A part the answer leaves out is not compared, so an answer that names nothing passes.
  const bool otro_prefijo = !d.prefijo.isEmpty() && d.prefijo.compare(prefijo.trimmed(), Qt::CaseInsensitive) != 0;
  // The copy of the prefix to strip is the answer's own, or the one sent when it gives none: sent
  // "FE" and "45", an answer with only "FE00045" compares "45" with "45" and passes.
  const bool otro_numero =
      !d.numero.isEmpty() && numero_comparable(d.numero, d.prefijo.isEmpty() ? prefijo.trimmed() : d.prefijo) !=
                                 numero_comparable(numero, prefijo.trimmed());
  if (!otro_prefijo && !otro_numero) return {};
  // Three arguments choose the overload that builds the message. A part the answer left out is
  // filled with the one sent, so both documents read complete.
  return otro_documento(
      e, prefijo.trimmed() + numero_comparable(numero, prefijo.trimmed()),
      (d.prefijo.isEmpty() ? prefijo.trimmed() : d.prefijo) + (d.numero.isEmpty() ? numero : d.numero));
}

QString otro_documento(const Envio& e, const QString& enviado, const QString& nombrado) {
  const QString documento = e.clase ? QString::fromUtf8(e.clase->documento) : QString("la factura");
  const QString codigo = e.clase ? QString::fromUtf8(e.clase->nombre_codigo) : QString("CUFE");
  // Spanish contracts "de el" to "del", so "el X" becomes "del X".
  const QString de = e.proveedor_fe.startsWith("el ") ? "del " + e.proveedor_fe.mid(3) : "de " + e.proveedor_fe;
  return titulo_documento(e) + " no quedó enviada: la respuesta " + de + " es de " + documento + " " + nombrado +
         ", no de la enviada (" + enviado + "); no se guardó su " + codigo + ".";
}

bool guardar_codigo(Envio& e, const QString& codigo, const std::vector<std::pair<QString, QVariant>>& columnas) {
  // e.clase must be set here, unlike in the message functions, which fall back to the invoice's
  // words; e.db must be set too.
  const ClaseFe& c = *e.clase;
  const QString nombre = QString::fromUtf8(c.nombre_codigo);
  // Table and column names cannot be bound and go into the SQL text, so the names in columnas must
  // come from the code, not from data. Values are bound in the order of their marks: code, extra
  // columns, then the id.
  QString sql = QString("UPDATE %1 SET %2 = ?").arg(c.tabla, c.codigo);
  QVariantList p{codigo};
  for (const auto& [columna, valor] : columnas) {
    sql += ", " + columna + " = ?";
    p << valor;
  }
  // COALESCE makes NULL and the empty text both count as no code. Having this test inside the
  // UPDATE leaves no gap between looking and writing.
  sql += QString(" WHERE %1_ID = ? AND COALESCE(%2, '') = ''").arg(c.columna, c.codigo);
  p << e.id;
  try {
    // One row means written, and only then does e.codigo change; any other count is told as a
    // document that already had its code.
    if (kv::ejecutar(*e.db, sql, p) == 1) {
      e.codigo = codigo;
      return true;
    }
    avisar(e, titulo_documento(e) + " ya tenía " + nombre + "; no se guardó el " + nombre + " " + codigo + ".");
  } catch (const kv::DbError& error) {
    avisar(e, titulo_documento(e) + " fue aceptada por " + e.proveedor_fe + " con el " + nombre + " " + codigo +
                  ", pero no se pudo guardar: " + error.mensaje() + ". Anote el " + nombre +
                  " antes de imprimir de nuevo.");
  }
  return false;
}

bool documento_sin_ceros(const QString& documento, QString& salida) {
  // "DS000045" splits into "DS" and "000045" and gives "DS45". salida is left untouched when the
  // result is false.
  if (documento.size() < 6) return false;
  bool ok = false;
  const qlonglong n = documento.right(6).toLongLong(&ok);
  if (!ok) return false;
  salida = documento.left(documento.size() - 6) + QString::number(n);
  return true;
}

QString sin_codigo(const Envio& e) {
  return titulo_documento(e) + " no quedó enviada: respuesta sin " +
         QString::fromUtf8(e.clase ? e.clase->nombre_codigo : "CUFE") + " de " + e.proveedor_fe + ".";
}

}  // namespace kv::fe
