// The HTTPS exchange of the web routes: the two clients of the print windows (the main one, JSON; the second,
// form bodies), each waiting as long as the kind's row says, the request head each provider expects for each kind, and
// the request log of the kind's area ("\Facturacion\LOGREST.TXT" for the invoice and the return, "\Cartera\LOGREST.TXT"
// for the customer notes), which never holds a token or a password. One table gives every route its request head: a row
// per provider key, kinds, client and request mode, with the path it posts to (on the host of the address the
// route passes), its header lines in order, and whether the log entry carries the body. A route sets
// e.proveedor_fe and e.log_rest, then:
//   auto r = kv::fe::intercambiar(e, ClienteFe::Principal, ModoFe::Envio, url, documento);
//   if (r.exito()) ...
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

#include "einvoice/envio.h"
#include "net/cliente_https.h"

namespace kv::fe {

enum class ClienteFe { Principal, Secundario };

// Time-out, content type of a body and answer size of each client; the CA bundle of the installation.
kv::net::AjustesHttps ajustes_cliente(ClienteFe c, const QString& dir_instalacion);

// What a request does: the document ("Envio"), the graphical representation and the invoice's annex through
// FACTURA1 ("RepGrafica", "Adjunto"), a log-in, or a status, code or representation query.
enum class ModoFe { Envio, RepGrafica, Adjunto, InicioSesion, Consulta };

// What a request body carries besides the document.
enum class CuerpoFe {
  Comun,
  // The provider's user and password (FACTURATECH's envelope, DISPAPELES' "contrasenia" and "token", FACTURA1's
  // "contrasena"): a redirection to another host ends the request instead of sending them there.
  ConCredenciales,
  // A log-in: as ConCredenciales, and its answer (the session token) stays out of the log.
  InicioSesion,
};

// The request logs, under the installation folder.
inline constexpr const char* kLogRest = "\\Facturacion\\LOGREST.TXT";
inline constexpr const char* kLogCartera = "\\Cartera\\LOGREST.TXT";
// The request log of a kind: its area folder's "LOGREST.TXT".
QString log_clase(const ClaseFe& c);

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
  unsigned clases;        // the kinds it serves: bits 1 << int(Clase)
  ClienteFe cliente = ClienteFe::Principal;
  unsigned modos = 1u << unsigned(ModoFe::Envio);  // the modes it serves: bits 1 << int(ModoFe)
  // The path the request goes to on the address's host (query included), in test mode and outside it; empty:
  // the address's own path.
  const char* camino_prueba = "";
  const char* camino = "";
  // true: lineas are the whole head after the request line; false: the client's own head (Host, User-Agent,
  // Accept, Accept-Encoding, Content-Type, Content-Length) with lineas added.
  bool completa = true;
  bool registrar_cuerpo = false;  // the log entry's next line is the body
  std::vector<LineaCabecera> lineas;
};

// The table itself, for a look at what a key sends; fila_cabecera is the lookup.
const std::vector<FilaCabecera>& tabla_cabeceras();
// The row of a provider key, kind, client and mode; a key or combination without a row gets the client's own
// head and nothing added (a row of that shape, never null).
const FilaCabecera& fila_cabecera(const QString& proveedor, Clase k, ClienteFe c, ModoFe m);

// The address a row's request goes to: url with the row's path in place of its own, when the row fixes one.
QString direccion_fila(const FilaCabecera& f, const QString& url, bool modo_debug);

// How long a request of the kind in e waits on that client: e.tiempo_limite_fe when set, else the kind's row
// (ClaseFe::espera_principal, espera_secundario); zero without a kind (the client's own).
std::chrono::milliseconds espera_fe(const Envio& e, ClienteFe c);

// The request as its row writes it (its wait included), with the state in e (clase, proveedor_fe, proveedor.clave_fe,
// token_sesion_fe, modo_debug_fe).
kv::net::Peticion peticion_fe(const Envio& e, ClienteFe c, ModoFe m, const QString& url, const QByteArray& cuerpo);

// Sends the request on the process's client for that kind of client, installation and server (its connection
// and root bundle are kept between requests) and appends the exchange to the request log (e.log_fe when the
// route names one, else the kind's): date, time, e.log_rest and the client's trace (headers without tokens,
// progress, completion and the answer when textual; DIANKETROVA's test address shows its token segment as "***"),
// then the body where the row says so (without its password). The client waits what espera_fe says.
kv::net::Respuesta intercambiar(Envio& e, ClienteFe c, ModoFe m, const QString& url, const QByteArray& cuerpo,
                                CuerpoFe tipo = CuerpoFe::Comun);

// Runs f on the process's kept client for that kind, installation and the server of url, as intercambiar does,
// without writing the request log (the caller writes its own lines).
kv::net::Respuesta en_cliente(ClienteFe c, const QString& dir_instalacion, const QString& url,
                              const std::function<kv::net::Respuesta(kv::net::ClienteHttps&)>& f);

// Closes the kept clients and their connections (a test or a benchmark that starts afresh).
void cerrar_clientes_fe();

}  // namespace kv::fe
