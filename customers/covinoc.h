// The client of the credit-guarantee service (COVINOC, SOAP over HTTPS): its four operations as the service's
// interface declares them, and its one call, the log-in "acceso", whose answer carries the token, document and
// document type the service keeps for the company. The envelope is built by pugixml and its wrapper element
// rewritten to carry the prefix ns1 (the service expects it); the request and the answer are logged to
// "COVINOC1B.LOG" and "COVINOC1A.LOG" of the installation folder, owner-only, without the password and the token.
// User, password and address come from the section "COVINOC" of the installation's protected settings
// ("secretos.cfg": USUARIO, CLAVE, DIRECCION, an https address).
// Example: the answer line {"TOKEN":"t1","DOCUMENTO":"900","TIPO_DOCUMENTO":"N"} keeps t1, 900 and N.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace kv::covinoc {

// The service's operations as its interface declares them: each takes one wrapper element named after it with
// these text fields, in this order, and answers "<name>Response" with one text element "return". Only "acceso" is
// called by this program.
struct Operacion {
  const char* nombre;
  std::vector<const char*> campos;
};
const std::vector<Operacion>& operaciones();

// The SOAP envelope of an operation of the table with its fields' values in their order, as it is sent: the
// wrapper element carries the prefix ns1 bound to "http://ws/", its fields stay unqualified. An operation the
// table does not hold, or a different number of values, throws std::invalid_argument.
QByteArray sobre(const QString& operacion, const QStringList& valores);
// The envelope of "acceso".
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
