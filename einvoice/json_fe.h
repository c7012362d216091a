// What the JSON documents and answers share: amounts written as JSON numbers, the document as text (one member
// per line, CR LF), the answer read with the same library, the code checked before it is stored. Example:
//   kv::fe::Json d;
//   d["total"] = kv::fe::dos_decimales(total);
//   const QByteArray cuerpo = kv::fe::texto_documento(d);
#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

#include "data/decimal.h"
#include "einvoice/web_fe.h"

namespace kv::fe {

using Json = nlohmann::ordered_json;

// An amount as a JSON number: whole values as integers, others with as few decimals as they need.
Json numero(Decimal d);
// Rounded to two places: halves away from zero ("#0.00" of DATAICO) or to the even neighbour.
Json dos_decimales(Decimal d, Redondeo modo = Redondeo::MitadPar);
// a / b rounded exactly to the given places; 0 when b is 0.
Decimal cociente(Decimal a, Decimal b, int decimales, Redondeo modo = Redondeo::MitadPar);

// A code the provider expects as a JSON number ("13", "149"); the text itself when it is none.
Json numero_codigo(const QString& codigo);

// A JSON string from a database text (UTF-8 in the document).
inline Json cadena(const QString& s) { return s.toStdString(); }

// Appends n bytes of text to b, every "\n" written as CR LF (the line ends of the routes' documents).
void anexar_crlf(QByteArray& b, const char* s, std::size_t n);

// The document as it goes on the wire: UTF-8, one member per line, lines ending in CR LF.
QByteArray texto_documento(const Json& documento);

// The answer as JSON; empty when it is not JSON.
std::optional<Json> leer_respuesta(const QByteArray& cuerpo);
// The first string value of the member named nombre, searched depth-first; empty when none.
QString buscar_texto(const Json& j, const char* nombre);

// The string value of the first member named clave that the member named siguiente follows, searched
// depth-first, as a service writes a code before its QR text ("cufe", "QRStr"); empty when none.
QString valor_antes_de(const Json& j, const char* clave, const char* siguiente);

// A code the provider returned that can be stored in a column of 'largo' characters: not empty, no blanks,
// quotes or control characters.
bool codigo_valido(const QString& codigo, int largo);

// The first members of those names in a JSON answer, nearest the top first and outside arrays (the lines of a
// document echoed back name no document of their own); a number member is taken as written.
DocumentoNombrado documento_nombrado(const Json& j, const char* clave_prefijo, const char* clave_numero);

}  // namespace kv::fe
