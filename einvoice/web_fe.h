// What every web route shares, whatever the kind: the provider's address checked before anything is built or
// sent, the messages (never with the provider's credentials), a refusal shown as the provider wrote it (its
// HTML entities and JSON escapes decoded), the document an answer names checked against the one sent, and the
// write-back of the code (one statement, only while the document has none). A route builds its document and:
//   if (!kv::fe::direccion_valida(e, url, origen)) return;
//   const kv::net::Respuesta r = kv::fe::intercambiar(e, ClienteFe::Principal, ModoFe::Envio, url, documento);
//   if (!aceptada(r)) return kv::fe::avisar(e, kv::fe::texto_fallo(e, r));
//   ... the provider's reader gives the code and the document it names ...
//   if (const QString m = kv::fe::otro_documento(e, prefijo, numero, nombrado); !m.isEmpty()) return avisar(e, m);
//   kv::fe::guardar_codigo(e, codigo);
#pragma once

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

#include "einvoice/envio.h"
#include "einvoice/intercambio_fe.h"
#include "net/cliente_https.h"

namespace kv::fe {

// Where a route's address comes from, for the message that asks to correct it.
inline constexpr const char* kEnAutorizacion = "la autorización de numeración";
inline constexpr const char* kEnConfiguracion = "FACTURACION/FACTURAS \"URL WEBSERVICE FACTURA ELECTRONICA\"";

// Whether the address can be used: an https address. An empty one sends nothing (silently for the invoice, said
// for the notes), one that is not https is said; origen names where to correct it.
bool direccion_valida(Envio& e, const QString& url, const QString& origen);

// A support document written to its file and not sent, for the provider's address is not set: the clerk reads what
// was not sent and what to ask the administrator for (e.aviso); the setting to fill in ('ajuste') and the file go
// to the error log.
void avisar_sin_direccion(Envio& e, const QString& ajuste, const QString& ruta);

// A failure told through e.mensaje, without the provider's credentials.
void avisar(Envio& e, const QString& mensaje);
// The same through the window's e-document message (e.mensaje_fe) when it has one.
void avisar_fe(Envio& e, const QString& mensaje);
// A refused submission: the message and the point of sale blocked when configured.
void rechazar(Envio& e, const QString& mensaje);

// 200 or 201 whose transfer ended whole: a head whose body was cut or stalled is a failed request (texto_fallo).
bool aceptada(const kv::net::Respuesta& r);
// A text of the provider as the user reads it: its HTML entities and its JSON escapes ("n\u00famero") decoded.
QString decodificado(const QString& texto);
// What to show for a request that got no answer (none at all, or one cut or stalled after its head: the HTTPS
// client's error), or an empty one; else the answer's text decoded (at most `largo` characters of it when given).
QString texto_fallo(const Envio& e, const kv::net::Respuesta& r, int largo = -1);
// The message of a refused request of PLEMSI or DISPAPELES, first that applies: the "ErrorMessage" list (one
// entry per line), a bad gateway, the "message", the first field of "errors", else texto_fallo.
QString mensaje_rechazo(const Envio& e, const kv::net::Respuesta& r);

// The document an answer names, as the answer writes its prefix and number; both empty when it names none.
struct DocumentoNombrado {
  QString prefijo, numero;
};
// Why an answer's code must not go on this document: it names another document, a prefix or a number (compared
// as numbers, without leading zeros; a copy of the prefix before the number does not count) other than the ones
// sent. Empty when it names this one or none.
QString otro_documento(const Envio& e, const QString& prefijo, const QString& numero, const DocumentoNombrado& d);
// The message itself: the document sent and the one the answer names, each as prefix and number.
QString otro_documento(const Envio& e, const QString& enviado, const QString& nombrado);

// The write-back of an accepted document: its code, and the route's other columns, in one statement that
// writes only while the document has no code; a failure is said with the code so it is not lost. True when the
// row was written (e.codigo then holds the code).
bool guardar_codigo(Envio& e, const QString& codigo, const std::vector<std::pair<QString, QVariant>>& columnas = {});

// A referenced document as the purchase kinds name it, a prefix followed by a 6-character number ("DS000045"),
// written as the prefix and the number without its zeros ("DS45"); false when those 6 characters are no integer.
bool documento_sin_ceros(const QString& documento, QString& salida);

// "respuesta sin CUFE de DATAICO": an accepted answer without a code to store.
QString sin_codigo(const Envio& e);

}  // namespace kv::fe
