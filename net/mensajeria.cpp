/*
 * Sends a message with a bearer token, logging in first when there is no token from today. The
 * token and its day are process-wide state, so later sends reuse them. Each exchange is written to
 * the log when a folder was given. A failed log-in ends the call with an error in the result.
 */
#include "net/mensajeria.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

#include "net/registro_peticiones.h"
#include "platform/secretos.h"

namespace kv::net {

namespace {

struct Token {
  QString valor;
  QDate dia;
};

Token& token_actual() {
  static Token t;
  return t;
}

QString unir(QString base, const QString& camino) {
  while (base.endsWith('/')) base.chop(1);
  return base + camino;
}

}  // namespace

void olvidar_token_mensajeria() { token_actual() = {}; }

ResultadoMensajeria enviar_mensajeria(const PeticionMensajeria& pm) {
  ResultadoMensajeria res;
  ClienteHttps cliente;
  std::unique_ptr<RegistroPeticiones> log;
  if (!pm.directorio_log.isEmpty()) log = std::make_unique<RegistroPeticiones>(pm.directorio_log, "LOGRESTWA.TXT");
  auto anotar = [&](const QString& titulo, const Respuesta& r) {
    if (log) log->anotar(titulo + "\r\n" + r.traza);
  };
  // Returns false with res.error filled in, or stores the new token with its day, which enviar
  // then reads.
  auto iniciar_sesion = [&]() -> bool {
    const QByteArray cuerpo = pm.cuerpo_login ? pm.cuerpo_login() : QByteArray();
    if (cuerpo.trimmed().isEmpty()) {
      res.error = pm.sin_registro;
      return false;
    }
    Peticion p;
    p.url = unir(pm.direccion, "/admin/login-user");
    p.cuerpo = cuerpo;
    p.cuerpo_secreto = true;
    p.respuesta_secreta = true;
    const Respuesta r = cliente.enviar(p);
    anotar("Login usuario", r);
    const QJsonObject o = QJsonDocument::fromJson(r.cuerpo).object();
    const QString token = o.value("token").toString();
    // All three are required: a successful status, "SUCCESS" in the body and a token that is not
    // empty.
    if (!r.exito() || o.value("status").toString() != "SUCCESS" || token.isEmpty()) {
      res.error = r.error.isEmpty() ? "Login error:" + filtrar_secretos(r.texto()) : "Login error:" + r.error;
      return false;
    }
    kv::marcar_secreto(token);
    token_actual() = {token, QDate::currentDate()};
    if (pm.sesion_iniciada) pm.sesion_iniciada();
    return true;
  };
  // A token lasts for its calendar day: one obtained at 23:59 is renewed at the first send after
  // midnight.
  if (token_actual().valor.isEmpty() || token_actual().dia != QDate::currentDate()) {
    if (!iniciar_sesion()) return res;
  }
  auto enviar = [&] {
    Peticion p;
    p.url = unir(pm.direccion, pm.camino);
    p.cabeceras = {{"Authorization", ("Bearer " + token_actual().valor).toUtf8(), true}};
    p.cuerpo = pm.cuerpo;
    const Respuesta r = cliente.enviar(p);
    anotar("Enviar mensaje", r);
    return r;
  };
  res.respuesta = enviar();
  if (res.respuesta.estado == 401) {
    // The token expired at the service: log in again once and retry.
    if (!iniciar_sesion()) return res;
    // There is no second renewal: another 401 is returned to the caller as the response.
    res.respuesta = enviar();
  }
  return res;
}

}  // namespace kv::net
