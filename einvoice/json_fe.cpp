/*
 * Turns decimal amounts and code texts into JSON numbers, writes a document as the indented CR LF
 * body of a request, and digs values out of answers whose nesting can vary. Writing goes through
 * texto_documento, whose output adapter hands each piece to anexar_crlf. Reading starts at
 * leer_respuesta; the search functions then walk the parsed tree and give back empty text when
 * they find nothing. No state is kept between calls.
 */
#include "einvoice/json_fe.h"

#include <cstring>
#include <iterator>
#include <memory>

namespace kv::fe {

// A whole amount goes as an integer because the serializer would print the double 1500 as
// "1500.0".
Json numero(Decimal d) {
  if (d.fraccion().esCero()) return Json(static_cast<long long>(d.entero()));
  // A double of at most four decimals prints back as the same shortest decimal text.
  return Json(d.toDouble());
}

// Leading zeros are lost when the text parses ("007" gives 7); empty or non-numeric text stays a
// string, untrimmed.
Json numero_codigo(const QString& codigo) {
  bool ok = false;
  const qlonglong n = codigo.trimmed().toLongLong(&ok);
  return ok ? Json(n) : cadena(codigo);
}

Json dos_decimales(Decimal d, Redondeo modo) { return numero(d.redondeado(2, modo)); }

// Both raw values carry the same scale, so it cancels in the division. 10 / 3 at 2 decimals:
// 100000 * 100 / 30000 gives q = 333, which the last loop scales to raw 33300, that is 3.33. A
// zero divisor gives zero. decimales must lie between 0 and Decimal::kPlaces, since that loop can
// only scale up.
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
  // Rounding works on the magnitude, so with MitadArriba a tie moves away from zero: -0.125 gives
  // -0.13.
  const bool negativo = n < 0;
  if (negativo) n = -n;
  __int128 q = n / d;
  const __int128 r = n % d;
  if (modo != Redondeo::Truncar) {
    // A tie under the remaining mode goes to the even digit: 0.125 gives 0.12, 0.135 gives 0.14.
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

// Expects bare LF line ends: a CR already before the LF is copied too and would come out doubled.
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
  // With replace, invalid UTF-8 in a string becomes the replacement character instead of throwing.
  nlohmann::detail::serializer<Json> s(std::make_shared<SalidaCrLfJsonFe>(b), ' ', Json::error_handler_t::replace);
  s.dump(documento, true, false, 2);
  return b;
}

// Parses without exceptions; empty or malformed input gives nullopt, while a literal "null" is a
// valid value.
std::optional<Json> leer_respuesta(const QByteArray& cuerpo) {
  Json j = Json::parse(cuerpo.begin(), cuerpo.end(), nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

// Depth first, an object's own member before its children. An empty own member ends the search in
// that object, but its parent goes on to the next sibling.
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

// Tells apart members of the same name by their neighbour: the string under clave counts only if
// siguiente is the very next key in the iteration order of Json.
QString valor_antes_de(const Json& j, const char* clave, const char* siguiente) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() != clave || !it->is_string()) continue;
      const auto despues = std::next(it);
      if (despues != j.end() && despues.key() == siguiente) return QString::fromStdString(it->get<std::string>());
    }
  }
  if (j.is_structured()) {
    for (const auto& x : j) {
      const QString s = valor_antes_de(x, clave, siguiente);
      if (!s.isEmpty()) return s;
    }
  }
  return {};
}

// largo counts UTF-16 units, and a code of exactly that size passes.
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
    // A whole float loses its ".0", so 12.0 reads as "12", like the integer.
    if (d == static_cast<double>(static_cast<long long>(d))) return QString::number(static_cast<long long>(d));
    return QString::fromStdString(x.dump());
  }
  return {};
}

}  // namespace

// Searches level by level, so the shallowest match wins, and the two values may come from
// different objects. Arrays are not entered.
DocumentoNombrado documento_nombrado(const Json& j, const char* clave_prefijo, const char* clave_numero) {
  DocumentoNombrado d;
  bool con_prefijo = false, con_numero = false;
  std::vector<const Json*> nivel{&j};
  while (!nivel.empty() && !(con_prefijo && con_numero)) {
    std::vector<const Json*> siguiente;
    for (const Json* o : nivel) {
      if (!o->is_object()) continue;
      for (const auto& [k, x] : o->items()) {
        // Null or another type does not count, leaving a deeper member to fill the value; an empty
        // string does count.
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

}  // namespace kv::fe
