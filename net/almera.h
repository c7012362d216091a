// The document-management service Almera: a log-in that gives a bearer token, then one upload of a document record
// (its "code" and name-value "fields"), whose answer carries the service's own code for the record. One client for
// every sender (the purchase invoice view; the supplier notes and payments send the same exchange with their own
// fields). Every request is one entry of the sender's request log, without the password, the token, the log-in
// body or answer, or the API key of the upload's address.
//
//   kv::almera::Cuenta c{"https://almera.example.co/api/", "k-1", "compras.caja", "clave", "ketrova-demo"};
//   kv::almera::Documento d{"900111222-FAC-8891", {{"facturacompra", "FC-000101"}, ...}};
//   kv::almera::Resultado r = kv::almera::cargar(cliente, c, d, log);
//   // r.codigo "ALM-5531" after a good upload; r.mensaje what the user is told otherwise
#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

#include "net/cliente_https.h"

namespace kv::net {
class RegistroPeticiones;
}

namespace kv::almera {

// A sender's account, as net/almera_envio.h reads it of the company. The exchange marks the password, the key and
// the token secret for the log filters.
struct Cuenta {
  QString direccion;  // the service's base address, ending in "/": "login" and "custom/service?apikey=" follow
  QString api_key;
  QString usuario, clave, instancia;
};

struct Documento {
  QString codigo;                                   // "code": the document's name at the service
  std::vector<std::pair<QString, QString>> campos;  // "fields", in order: name and value
};

// The log-in body: two form-data parts, login and password, lines ended by CR LF.
inline const QByteArray kLimiteAlmera = "--------------------------384376808364460597288332";
QByteArray cuerpo_login(const QString& usuario, const QString& clave);
// The upload body: the record as JSON in the service's line layout (CR LF, members indented as the service's
// examples), every value a JSON string escaped by the JSON writer.
QByteArray cuerpo_documento(const Documento& d);

enum class Estado {
  Cargado,     // the service kept the record: `codigo` holds its code
  ErrorLogin,  // "Login error:" and the answer
  SinToken,    // the log-in answered without "status" true or without "jwt": said without the answer
  ErrorCarga,  // "Error actualizando el documento " and the answer
  SinCodigo,   // "No se encontró el código del documento"
};

struct Resultado {
  Estado estado = Estado::ErrorLogin;
  QString codigo;
  QString mensaje;  // what the user is told; empty after a good upload
};

// A log-in: the token once the service gave one; otherwise `resultado` says why (ErrorLogin, SinToken).
struct Sesion {
  Resultado resultado;
  QString token;
  bool abierta() const { return !token.isEmpty(); }
};

// The log-in request, logged as one entry ("Login Almera " and the exchange). Answers are read as JSON objects:
// "status" must be the boolean true and "jwt" a string.
Sesion iniciar_sesion(net::ClienteHttps& cliente, const Cuenta& cuenta, const net::RegistroPeticiones& registro);
// One record's upload with the token of an open session, logged as one entry ("Cargo Almera "): "status" must be
// the boolean true and "code" a string. A sender of several records logs in once and uploads each.
Resultado subir(net::ClienteHttps& cliente, const Cuenta& cuenta, const Sesion& sesion, const Documento& documento,
                const net::RegistroPeticiones& registro);
// The log-in, then the record's upload when it gave a token.
Resultado cargar(net::ClienteHttps& cliente, const Cuenta& cuenta, const Documento& documento,
                 const net::RegistroPeticiones& registro);

}  // namespace kv::almera
