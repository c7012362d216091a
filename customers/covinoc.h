// The client of the credit-guarantee service (COVINOC, SOAP over HTTPS): its one call, the log-in "acceso",
// whose answer carries the token, document and document type the service keeps for the company. The envelope
// is built by pugixml and its wrapper element rewritten to carry the prefix ns1 (the service expects it); the
// request and the answer are logged to "COVINOC1B.LOG" and "COVINOC1A.LOG" of the installation folder, owner-only,
// without the password and the token. User, password and address come from the section "COVINOC" of the
// installation's protected settings ("secretos.cfg": USUARIO, CLAVE, DIRECCION, an https address).
// Example: the answer line {"TOKEN":"t1","DOCUMENTO":"900","TIPO_DOCUMENTO":"N"} keeps t1, 900 and N.
#pragma once

#include <QByteArray>
#include <QString>

namespace kv::covinoc {

// The SOAP envelope of "acceso" as it is sent, after the rewrite of its wrapper element.
QByteArray sobre_acceso(const QString& usuario, const QString& contrasena);

struct Acceso {
  QString token, documento, tipo_documento;
  int sin_acceso = 0;  // lines with a brace and no token (each one told once)
  bool con_token() const { return !token.isEmpty(); }
};
// Reads the answer line by line: in a line with "{", the segment after the first "{" up to the first "}";
// a key is matched with its quotes ("TOKEN":"); the first segment holding TOKEN gives the three values.
Acceso leer_respuesta(const QString& respuesta);

// The text of a log with the value of an element left out: <contrasena>secreto</contrasena> becomes
// <contrasena></contrasena>, "TOKEN":"t1" becomes "TOKEN":"".
QByteArray sin_valor_xml(const QByteArray& xml, const QByteArray& elemento);
QByteArray sin_valor_json(const QByteArray& texto, const QByteArray& clave);

// Logs in. Every line without a token tells "No se pudo tener acceso al webservice COVINOC."; a transport
// failure or a SOAP fault throws std::runtime_error with its Spanish message (nothing kept).
Acceso acceder();

}  // namespace kv::covinoc
