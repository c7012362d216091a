// The HTTPS exchange of the web routes: the two clients of the print window (the main one, 90 s, JSON; the
// second, 30 s, form bodies), the request head each provider expects, and the request log
// "\Facturacion\LOGREST.TXT" of the installation folder, which never holds a token or a password.
// A route builds its body and its own headers in the order its provider documents them, then:
//   e.proveedor_fe = "DATAICO";
//   e.log_rest = "Enviar FACTURA " + e.prefijo + e.numero;
//   auto r = kv::fe::intercambiar(e, kv::fe::ClienteFe::Principal, e.proveedor.url_fe, documento, {});
//   if (r.exito()) ...
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

#include "einvoice/envio_fe.h"
#include "net/cliente_https.h"

namespace kv::fe {

enum class ClienteFe { Principal, Secundario };

// Time-out, content type of a body and answer size of each client; the CA bundle of the installation.
kv::net::AjustesHttps ajustes_cliente(ClienteFe c, const QString& dir_instalacion);

// The request as the provider expects its head, by e.proveedor_fe:
//   - FACTURATECH, DATAICO, DISPAPELES, FACTURA1 on the main client, FACTURATECH and FACTURA1 on the second,
//     and every provider on the second client: the whole head is ours: "Host", the content type, the route's
//     headers, the provider's token header (DATAICO "auth-token", FACTURA1 "authorization" on the main
//     client), "Content-Length" in bytes, "Connection: Keep-Alive", "Cache-Control: no-cache";
//   - DIANKETROVA: the client's head plus "Authorization: Bearer" and "Content-Type: application/json";
//   - PLEMSI: the client's head plus "Authorization: Bearer";
//   - any other key: the client's head and the route's headers.
kv::net::Peticion peticion_fe(const Envio& e, ClienteFe c, const QString& url, const QByteArray& cuerpo,
                              std::vector<kv::net::Cabecera> propias);

// What a request body carries besides the document.
enum class CuerpoFe {
  Comun,
  // The provider's user and password (FACTURATECH's envelope, DISPAPELES' "contrasenia" and "token", FACTURA1's
  // "contrasena"): a redirection to another host ends the request instead of sending them there.
  ConCredenciales,
  // A log-in: as ConCredenciales, and its answer (the session token) stays out of the log.
  InicioSesion,
};

// Sends the request on the process's client for that kind, installation and server (its connection and root
// bundle are kept between requests) and appends the exchange to the request log: date, time, e.log_rest and the
// client's trace (headers without tokens, progress, completion and the answer when textual), then the body when asked
// (without its password).
kv::net::Respuesta intercambiar(Envio& e, ClienteFe c, const QString& url, const QByteArray& cuerpo,
                                std::vector<kv::net::Cabecera> propias, bool registrar_cuerpo = false,
                                CuerpoFe tipo = CuerpoFe::Comun);

// Runs f on the process's kept client for that kind, installation and the server of url, as intercambiar does,
// without writing the request log (the caller writes its own lines).
kv::net::Respuesta en_cliente(ClienteFe c, const QString& dir_instalacion, const QString& url,
                              const std::function<kv::net::Respuesta(kv::net::ClienteHttps&)>& f);

// Closes the kept clients and their connections (a test or a benchmark that starts afresh).
void cerrar_clientes_fe();

// The request log of the web routes.
inline constexpr const char* kLogRest = "\\Facturacion\\LOGREST.TXT";

}  // namespace kv::fe
