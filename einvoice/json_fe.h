// What the JSON web routes share besides the print rows (VistaFactura): amounts written as JSON numbers, the
// document as text (one member per line, CR LF), the answer read with the same library, the CUFE checked
// before it is stored, and the end of a submission (the refusal shown with the point of sale blocked when
// configured, the code written back in one statement). A route builds its document and then:
//   const kv::fe::Intercambio r = kv::fe::enviar_documento(e, url, documento, cabeceras, true);
//   if (!r.enviado) return;                       // no address, or one that is not https: nothing sent
//   if (!r.respuesta.exito()) return kv::fe::rechazar(e, mensaje);
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

#include "data/decimal.h"
#include "einvoice/envio_fe.h"
#include "einvoice/intercambio_fe.h"
#include "einvoice/vista_factura.h"
#include "net/cliente_https.h"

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

// A code the provider returned that can be stored in a column of 'largo' characters: not empty, no blanks,
// quotes or control characters.
bool codigo_valido(const QString& codigo, int largo);

struct Intercambio {
  bool enviado = false;
  kv::net::Respuesta respuesta;
};
// Posts the document to url on the main client (the route has set e.proveedor_fe and e.log_rest) and logs the
// exchange. Not sent: an empty url (silently) or one that is not https (said, the invoice stays unsubmitted).
// A document that carries the provider's credentials is never sent on to another host.
Intercambio enviar_documento(Envio& e, const QString& url, const QByteArray& documento,
                             std::vector<kv::net::Cabecera> cabeceras, bool registrar_cuerpo,
                             CuerpoFe tipo = CuerpoFe::Comun);

// A refused or failed submission: the message (without the provider's credentials) and the point of sale
// blocked when configured.
void rechazar(Envio& e, const QString& mensaje);
// A failure that is no refusal of the provider (an answer that cannot be stored): the message only.
void avisar(Envio& e, const QString& mensaje);
// What to show for a request that got no answer, or the answer's text.
QString texto_fallo(const Envio& e, const kv::net::Respuesta& r);

// The message of a refused request of PLEMSI or DISPAPELES, first that applies: the "ErrorMessage" list (one
// entry per line), a bad gateway, the "message", the first field of "errors", else the whole answer.
QString mensaje_rechazo(const Envio& e, const kv::net::Respuesta& r);

// Runs the write-back of an accepted invoice (one statement, only while the invoice has no CUFE); a failure
// is said with the CUFE so it is not lost. True when the row was written.
bool guardar_cufe(Envio& e, const QString& sql, const QVariantList& parametros, const QString& cufe);

// The document an answer names, as the answer writes its prefix and number; both empty when it names none.
struct DocumentoNombrado {
  QString prefijo, numero;
};
// The first members of those names in a JSON answer, nearest the top first and outside arrays (the lines of a
// document echoed back name no document of their own); a number member is taken as written.
DocumentoNombrado documento_nombrado(const Json& j, const char* clave_prefijo, const char* clave_numero);
// Why an answer's code must not go on this invoice: it names another document, a prefix or a number (compared
// as numbers, without leading zeros) other than the ones sent. Empty when it names this one or none.
QString otro_documento(const Envio& e, const QString& prefijo, const QString& numero, const DocumentoNombrado& d);

// "La factura electrónica FE1234" for the messages.
QString nombre_factura(const Envio& e);

}  // namespace kv::fe
