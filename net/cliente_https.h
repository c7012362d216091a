// The one HTTPS client of the program: every provider route, the messaging and assistant services and the
// web copies send their requests through it. A request is synchronous for its caller (the screen keeps
// repainting, the window takes no input meanwhile) and gives back the status, the answer's headers and raw
// body, and a trace of the exchange for the request log. The server's certificate is always verified, against
// "RootCaCertsBundle.pem" of the installation folder when it is there, else against the system's store.
//
//   kv::net::ClienteHttps cliente({.tiempo_limite = std::chrono::seconds(30)});
//   kv::net::Peticion p{.url = "https://api.proveedor.co/v2/invoices", .cuerpo = documento};
//   p.cabeceras = {{"Authorization", "Bearer " + token, true}};
//   kv::net::Respuesta r = cliente.enviar(p);
//   registro.anotar("Enviar FACTURA FV12\r\n" + r.traza);
//   if (r.exito()) ...
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kv::net {

// One header line as it goes on the wire: "nombre: valor".
struct Cabecera {
  QByteArray nombre;
  QByteArray valor;
  // A token, password or key: never written to the trace and never sent on to another host after a
  // redirection. Authorization, Proxy-Authorization, Cookie, auth-token, X-Auth-Token and X-Api-Key are
  // treated so whether marked or not.
  bool secreta = false;
};

struct Peticion {
  QByteArray metodo = "POST";
  QString url;  // https only; no user or password in it
  // In the order they go on the wire.
  //   cabecera_completa false: the client's own head (Host, User-Agent, Accept, Accept-Encoding), then these,
  //     then Content-Type and Content-Length unless given here.
  //   cabecera_completa true: these are the whole head after the request line; the client adds nothing.
  // Either way a "Host" or "Content-Length" given with an empty value is filled in at its place (the URL's
  // host, the body's length in bytes); one given with a value must agree with the URL or the body.
  std::vector<Cabecera> cabeceras;
  QByteArray cuerpo;
  bool cabecera_completa = false;
  // The body carries credentials (a log-in): it is never sent on to another host after a redirection.
  bool cuerpo_secreto = false;
  // The answer carries a token (a log-in): it is kept out of the trace.
  bool respuesta_secreta = false;
  // Zero: the client's time-out.
  std::chrono::milliseconds tiempo_limite{0};
};

// A transfer that failed (no answer, or a head whose body was then cut, stalled past the time-out or came too
// large) gives error with status 0 and no headers or body: a part of an answer is never read as an answer. The
// trace still names the head's status ("Request failed: Error: ... - 200 OK").
struct Respuesta {
  int estado = 0;    // HTTP status of the last answer; 0 when none came whole
  QByteArray razon;  // its reason phrase, "OK"
  std::vector<std::pair<QByteArray, QByteArray>> cabeceras;
  QByteArray cuerpo;  // decoded when it came compressed (gzip, deflate, br)
  QByteArray tipo_contenido;
  // Empty unless the exchange failed (Spanish, free of secrets): "Se perdió la conexión con el servidor
  // api.proveedor.co.", "El servidor api.proveedor.co no respondió en 30 segundos."
  QString error;
  // The exchange for the request log, lines joined by CR LF: "Headers:" and the request head (secret
  // headers left out), the transfer's progress lines, then "Request done, StatusCode 200" and the answer
  // when textual (or "<Non-textual content received: TYPE>"), or "Request failed: Error: ...".
  QString traza;

  bool exito() const { return error.isEmpty() && (estado == 200 || estado == 201); }
  QByteArray cabecera(const QByteArray& nombre) const;  // first header of that name, any case
  QString texto() const { return QString::fromUtf8(cuerpo); }
};

struct AjustesHttps {
  std::chrono::milliseconds tiempo_limite{std::chrono::seconds(30)};
  QByteArray agente = "Mozilla/4.0";
  QByteArray aceptar = "*.*";                      // what the services have always been sent
  QByteArray tipo_contenido = "application/json";  // of a body, unless the request names its own
  qint64 tamano_maximo = 100000000;                // bytes of answer
  int redirecciones_maximas = 5;
  // The installation folder whose "RootCaCertsBundle.pem" is trusted; empty: directorio_instalacion().
  QString directorio;
};

// "RootCaCertsBundle.pem" of the folder when that file exists, else empty (the system's store).
QString paquete_ca(const QString& directorio);

class ClienteHttps {
 public:
  explicit ClienteHttps(AjustesHttps ajustes = {});
  ~ClienteHttps();
  ClienteHttps(const ClienteHttps&) = delete;
  ClienteHttps& operator=(const ClienteHttps&) = delete;

  // Never throws for a failed exchange: the failure is in Respuesta::error and the trace. Connections are
  // kept for the next request of the same client.
  Respuesta enviar(const Peticion& peticion);

  // Progress lines of the transfer (connecting, TLS, certificate), on the caller's thread as they happen.
  std::function<void(const QString&)> al_progreso;

  const AjustesHttps& ajustes() const { return ajustes_; }

 private:
  AjustesHttps ajustes_;
  void* manejador_ = nullptr;  // the CURL easy handle, reused for its connection cache
  bool ocupado_ = false;
};

// The request line as the trace shows it: "POST /v2/factura HTTP/1.1".
QByteArray linea_peticion(const QByteArray& metodo, const QString& url);

}  // namespace kv::net
