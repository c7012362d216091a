// The maker's messaging service (messages and documents to a customer's mobile phone): HTTPS with JSON and a
// bearer token from a log-in. The token lives in this process's memory for the day, shared by every window that
// sends; a token the service refuses (401) is renewed once and the send retried. Every exchange goes to
// "LOGRESTWA.TXT" of the given folder without secrets. The caller gives the service's address, the company's
// registered log-in body and what to record when a log-in happens. Example:
//   auto r = kv::net::enviar_mensajeria({.direccion = base, .camino = "/send-message", .cuerpo = json,
//                                        .cuerpo_login = [] { return body; }, ...});
//   if (!r.error.isEmpty()) tell(r.error); else if (r.respuesta.exito()) ...
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#include "net/cliente_https.h"

namespace kv::net {

struct PeticionMensajeria {
  QString direccion;  // the service's https base address
  QString camino;     // "/send-message"
  QByteArray cuerpo;  // the JSON body
  QString directorio_log;
  // The company's registered log-in body; empty when the company has not registered.
  std::function<QByteArray()> cuerpo_login;
  QString sin_registro;                   // the message when it has not
  std::function<void()> sesion_iniciada;  // records that a log-in happened
};

struct ResultadoMensajeria {
  QString error;  // the log-in failed: "Login error:..." or sin_registro; nothing was sent
  Respuesta respuesta;
};

ResultadoMensajeria enviar_mensajeria(const PeticionMensajeria& p);

// Forgets the token of this process (tests; a new company log-in).
void olvidar_token_mensajeria();

}  // namespace kv::net
