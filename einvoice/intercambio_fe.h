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
#include <optional>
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

// ---- The electronic notes' requests ------------------------------------------------------------------------
// One table gives every note route its request head: a row per provider key, note kind, client and request
// mode, with the path it posts to (on the host of the address the route passes), its header lines in order,
// and whether the log entry carries the body. A route of a note fills an Envio from the sender (envio_de_nota),
// sets e.proveedor_fe and e.log_rest, then:
//   auto r = kv::fe::intercambiar_nota(e, NotaFe::Debito, ClienteFe::Principal, ModoFe::Envio, url, documento);
// The entry goes to the kind's log ("\Facturacion\LOGREST.TXT" for the return, "\Cartera\LOGREST.TXT" for the
// customer notes), the body on the next line where the row says so, never a credential.

// The note kinds as the heads tell them apart: the return's credit note (33), the customer debit note (41)
// and the customer credit note (42).
enum class NotaFe { Devolucion, Debito, Credito };
// The kind of a document type; nullopt for any other.
std::optional<NotaFe> nota_fe(int tipo);

// What a request of a note does: the document ("Envio"), the return's graphical representation through
// FACTURA1 ("RepGrafica"), a log-in or a status or code query (the second client's).
enum class ModoFe { Envio, RepGrafica, InicioSesion, Consulta };

// The request log of a note kind, under the installation folder.
inline constexpr const char* kLogCartera = "\\Cartera\\LOGREST.TXT";
QString log_nota(NotaFe n);

// One header line of a row.
enum class LineaFe {
  Fija,    // nombre: valor as written
  Host,    // "Host: " + the host (and port) of the address
  Largo,   // "Content-Length: " + the body's length in bytes
  Clave,   // nombre: valor + the provider row's token (clave_fe)
  Sesion,  // nombre: the access token of the provider's log-in (token_sesion_fe)
};
struct LineaCabecera {
  LineaFe tipo;
  const char* nombre = "";
  const char* valor = "";
};

// A row of the table.
struct FilaCabecera {
  const char* proveedor;  // "FACTURA1"
  unsigned notas;         // the kinds it serves: bits 1 << int(NotaFe)
  ClienteFe cliente;
  unsigned modos;  // the modes it serves: bits 1 << int(ModoFe)
  // The path the request goes to on the address's host (query included), in test mode and outside it; empty:
  // the address's own path.
  const char* camino_prueba;
  const char* camino;
  // true: lineas are the whole head after the request line; false: the client's own head (Host, User-Agent,
  // Accept, Accept-Encoding, Content-Type, Content-Length) with lineas added.
  bool completa;
  bool registrar_cuerpo;  // the log entry's next line is the body
  std::vector<LineaCabecera> lineas;
};

// The table itself, for a look at what a key sends; fila_cabecera is the lookup.
const std::vector<FilaCabecera>& tabla_cabeceras();
// The row of a provider key, note kind, client and mode; a key or combination without a row gets the client's
// own head and nothing added (a row of that shape, never null).
const FilaCabecera& fila_cabecera(const QString& proveedor, NotaFe n, ClienteFe c, ModoFe m);

// The address a row's request goes to: url with the row's path in place of its own, when the row fixes one.
QString direccion_nota(const FilaCabecera& f, const QString& url, bool modo_debug);

struct EnvioNota;
// The request state of a note's route from what its print window handed to the sender: the database, the
// installation, the user, the note's prefix, number, salesperson and customer, the provider row, the window's
// messages, the test mode, and the kind's log.
Envio envio_de_nota(const EnvioNota& n);

// The request of a note as its row writes it, with the state in e (proveedor_fe, proveedor.clave_fe,
// token_sesion_fe, modo_debug_fe, tiempo_limite_fe).
kv::net::Peticion peticion_nota(const Envio& e, NotaFe n, ClienteFe c, ModoFe m, const QString& url,
                                const QByteArray& cuerpo);

// Sends a note's request on the kept client, as intercambiar does, and appends the entry to the kind's log:
// e.log_rest, the trace (no credential; DIANKETROVA's test address shows its token segment as "***"), and the
// body where the row says so. The client waits 90 s for the return's requests and 30 s for the customer notes'
// unless e.tiempo_limite_fe says otherwise.
kv::net::Respuesta intercambiar_nota(Envio& e, NotaFe n, ClienteFe c, ModoFe m, const QString& url,
                                     const QByteArray& cuerpo, CuerpoFe tipo = CuerpoFe::Comun);

}  // namespace kv::fe
