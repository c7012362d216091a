#include "einvoice/json_fe.h"

#include <QTime>

#include <cstring>
#include <memory>

#include "data/fb.h"
#include "einvoice/intercambio_fe.h"

namespace kv::fe {

Json numero(Decimal d) {
  if (d.fraccion().esCero()) return Json(static_cast<long long>(d.entero()));
  // A double of at most four decimals prints back as the same shortest decimal text.
  return Json(d.toDouble());
}

Json numero_codigo(const QString& codigo) {
  bool ok = false;
  const qlonglong n = codigo.trimmed().toLongLong(&ok);
  return ok ? Json(n) : cadena(codigo);
}

Json dos_decimales(Decimal d, Redondeo modo) { return numero(d.redondeado(2, modo)); }

Decimal cociente(Decimal a, Decimal b, int decimales, Redondeo modo) {
  if (b.esCero()) return {};
  // Exact quotient at 'decimales' places, then back to four.
  __int128 escala = 1;
  for (int i = 0; i < decimales; ++i) escala *= 10;
  __int128 n = __int128(a.raw()) * escala;
  __int128 d = b.raw();
  if (d < 0) {
    n = -n;
    d = -d;
  }
  const bool negativo = n < 0;
  if (negativo) n = -n;
  __int128 q = n / d;
  const __int128 r = n % d;
  if (modo != Redondeo::Truncar) {
    if (2 * r > d || (2 * r == d && (modo == Redondeo::MitadArriba || q % 2 == 1))) ++q;
  }
  if (negativo) q = -q;
  __int128 raw = q;
  for (int i = decimales; i < Decimal::kPlaces; ++i) raw *= 10;
  return Decimal::fromRaw(static_cast<int64_t>(raw));
}

namespace {

// The serializer's output straight into the body, every line ending in CR LF (newlines inside strings are
// escaped, so each raw newline ends a line of the layout).
class SalidaCrLfJsonFe : public nlohmann::detail::output_adapter_protocol<char> {
 public:
  explicit SalidaCrLfJsonFe(QByteArray& b) : b_(b) {}
  void write_character(char c) override {
    if (c == '\n') b_.append('\r');
    b_.append(c);
  }
  void write_characters(const char* s, std::size_t n) override { anexar_crlf(b_, s, n); }

 private:
  QByteArray& b_;
};

}  // namespace

void anexar_crlf(QByteArray& b, const char* s, std::size_t n) {
  const char* fin = s + n;
  while (s < fin) {
    const char* nl = static_cast<const char*>(std::memchr(s, '\n', std::size_t(fin - s)));
    if (!nl) {
      b.append(s, qsizetype(fin - s));
      return;
    }
    b.append(s, qsizetype(nl - s));
    b.append("\r\n", 2);
    s = nl + 1;
  }
}

QByteArray texto_documento(const Json& documento) {
  QByteArray b;
  b.reserve(1024 * 1024);  // a 200-line invoice takes about 160 KB: one allocation, no copies
  nlohmann::detail::serializer<Json> s(std::make_shared<SalidaCrLfJsonFe>(b), ' ', Json::error_handler_t::replace);
  s.dump(documento, true, false, 2);
  return b;
}

std::optional<Json> leer_respuesta(const QByteArray& cuerpo) {
  Json j = Json::parse(cuerpo.begin(), cuerpo.end(), nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

QString buscar_texto(const Json& j, const char* nombre) {
  if (j.is_object()) {
    auto it = j.find(nombre);
    if (it != j.end() && it->is_string()) return QString::fromStdString(it->get<std::string>());
    for (const auto& [k, v] : j.items()) {
      const QString s = buscar_texto(v, nombre);
      if (!s.isEmpty()) return s;
    }
  } else if (j.is_array()) {
    for (const auto& v : j) {
      const QString s = buscar_texto(v, nombre);
      if (!s.isEmpty()) return s;
    }
  }
  return {};
}

bool codigo_valido(const QString& codigo, int largo) {
  if (codigo.isEmpty() || codigo.size() > largo) return false;
  for (const QChar c : codigo)
    if (c.isSpace() || c.category() == QChar::Other_Control || c == u'"' || c == u'\'' || c == u'\\') return false;
  return true;
}

namespace {

QString texto_miembro(const Json& x) {
  if (x.is_string()) return QString::fromStdString(x.get<std::string>()).trimmed();
  if (x.is_number_integer() || x.is_number_unsigned()) return QString::fromStdString(x.dump());
  if (x.is_number_float()) {
    const double d = x.get<double>();
    if (d == static_cast<double>(static_cast<long long>(d))) return QString::number(static_cast<long long>(d));
    return QString::fromStdString(x.dump());
  }
  return {};
}

// The number as a number: blanks, a leading copy of the prefix and leading zeros do not count.
QString numero_comparable(QString n, const QString& prefijo) {
  n = n.trimmed();
  if (!prefijo.isEmpty() && n.startsWith(prefijo, Qt::CaseInsensitive)) {
    const QString resto = n.mid(prefijo.size()).trimmed();
    bool ok = false;
    resto.toULongLong(&ok);
    if (ok) n = resto;
  }
  bool ok = false;
  const qulonglong v = n.toULongLong(&ok);
  return ok ? QString::number(v) : n.toUpper();
}

}  // namespace

DocumentoNombrado documento_nombrado(const Json& j, const char* clave_prefijo, const char* clave_numero) {
  DocumentoNombrado d;
  bool con_prefijo = false, con_numero = false;
  std::vector<const Json*> nivel{&j};
  while (!nivel.empty() && !(con_prefijo && con_numero)) {
    std::vector<const Json*> siguiente;
    for (const Json* o : nivel) {
      if (!o->is_object()) continue;
      for (const auto& [k, x] : o->items()) {
        if (!con_prefijo && k == clave_prefijo && (x.is_string() || x.is_number())) {
          d.prefijo = texto_miembro(x);
          con_prefijo = true;
        } else if (!con_numero && k == clave_numero && (x.is_string() || x.is_number())) {
          d.numero = texto_miembro(x);
          con_numero = true;
        } else if (x.is_object()) {
          siguiente.push_back(&x);
        }
      }
    }
    nivel = std::move(siguiente);
  }
  return d;
}

QString otro_documento(const Envio& e, const QString& prefijo, const QString& numero, const DocumentoNombrado& d) {
  const bool otro_prefijo = !d.prefijo.isEmpty() && d.prefijo.compare(prefijo.trimmed(), Qt::CaseInsensitive) != 0;
  const bool otro_numero =
      !d.numero.isEmpty() && numero_comparable(d.numero, d.prefijo.isEmpty() ? prefijo.trimmed() : d.prefijo) !=
                                 numero_comparable(numero, prefijo.trimmed());
  if (!otro_prefijo && !otro_numero) return {};
  const QString nombrada =
      (d.prefijo.isEmpty() ? prefijo.trimmed() : d.prefijo) + (d.numero.isEmpty() ? numero : d.numero);
  return nombre_factura(e) + " no quedó enviada: la respuesta de " + e.proveedor_fe + " es de la factura " + nombrada +
         ", no de la enviada (" + prefijo.trimmed() + numero_comparable(numero, prefijo.trimmed()) +
         "); no se guardó su CUFE.";
}

QString nombre_factura(const Envio& e) { return "La factura electrónica " + e.prefijo + e.numero; }

namespace {

// The provider's credentials never reach a message, whatever the answer echoes.
QString sin_credenciales(const Envio& e, QString m) {
  for (const QString& s : {e.proveedor.clave_fe, e.proveedor.token_fe})
    if (s.size() >= 4) m.replace(s, "***");
  return m;
}

}  // namespace

Intercambio enviar_documento(Envio& e, const QString& url, const QByteArray& documento,
                             std::vector<kv::net::Cabecera> cabeceras, bool registrar_cuerpo, CuerpoFe tipo) {
  Intercambio r;
  if (e.proveedor.url_fe.isEmpty()) return r;
  if (!url.startsWith("https://", Qt::CaseInsensitive)) {
    avisar(e, nombre_factura(e) + " no se envió: la dirección del proveedor " + e.proveedor_fe +
                  " debe empezar por https://. Corríjala en la autorización de numeración.");
    return r;
  }
  r.enviado = true;
  r.respuesta = intercambiar(e, ClienteFe::Principal, url, documento, std::move(cabeceras), registrar_cuerpo, tipo);
  return r;
}

void avisar(Envio& e, const QString& mensaje) {
  if (e.mensaje) e.mensaje(sin_credenciales(e, mensaje));
}

void rechazar(Envio& e, const QString& mensaje) {
  avisar(e, mensaje);
  try {
    bloquear_punto_venta(e);
  } catch (const kv::DbError& error) {
    avisar(e, "No se pudo bloquear el punto de venta: " + error.mensaje());
  }
}

QString texto_fallo(const Envio& e, const kv::net::Respuesta& r) {
  // No answer, or one the client would not take (a redirection to another host, an answer too large).
  if (r.estado == 0 || !r.error.isEmpty())
    return "Error enviando la factura electrónica " + e.prefijo + e.numero + " a " + e.proveedor_fe + ": " + r.error;
  if (r.cuerpo.trimmed().isEmpty())
    return "Error enviando la factura electrónica " + e.prefijo + e.numero + " a " + e.proveedor_fe +
           ": respuesta HTTP " + QString::number(r.estado) + " sin texto.";
  return r.texto();
}

QString mensaje_rechazo(const Envio& e, const kv::net::Respuesta& r) {
  const auto j = leer_respuesta(r.cuerpo);
  if (j && j->is_object()) {
    const auto em = j->find("ErrorMessage");
    if (em != j->end() && em->is_object() && em->contains("string") && (*em)["string"].is_array()) {
      QStringList partes;
      for (const auto& s : (*em)["string"])
        partes << QString::fromStdString(s.is_string() ? s.get<std::string>() : s.dump());
      return partes.join("\n");
    }
  }
  if (r.estado == 502) return "Error code 502, bad gateway error. Reintente en unos minutos.";
  if (j && j->is_object()) {
    const auto m = j->find("message");
    if (m != j->end() && m->is_string()) return QString::fromStdString(m->get<std::string>());
    const auto er = j->find("errors");
    if (er != j->end() && er->is_object() && !er->empty()) return QString::fromStdString(er->begin().key());
  }
  return texto_fallo(e, r);
}

bool guardar_cufe(Envio& e, const QString& sql, const QVariantList& parametros, const QString& cufe) {
  try {
    if (kv::ejecutar(*e.db, sql, parametros) == 1) return true;
    avisar(e, nombre_factura(e) + " ya tenía CUFE; no se guardó el CUFE " + cufe + ".");
  } catch (const kv::DbError& error) {
    avisar(e, nombre_factura(e) + " fue aceptada por " + e.proveedor_fe + " con el CUFE " + cufe +
                  ", pero no se pudo guardar: " + error.mensaje() + ". Anote el CUFE antes de imprimir de nuevo.");
  }
  return false;
}

}  // namespace kv::fe
