/*
 * Sends an HTTPS request through libcurl and returns the answer with a trace for the request log.
 * enviar() marks secret headers, preparar() composes and checks the head, and then realizar()
 * performs one transfer per Salto while curl's callbacks fill a Resultado. Redirections are
 * followed here, not in curl: redirigir() rewrites the Salto and drops secret headers when the
 * server changes. A client keeps one curl handle for its whole life and serves one request at a
 * time. A failed transfer gives a Spanish message to the caller and curl's own detail to the
 * trace.
 */
#include "net/cliente_https.h"

#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include <curl/curl.h>

#include "net/curl_comun.h"
#include "net/espera.h"
#include "platform/instalacion.h"
#include "platform/secretos.h"

namespace kv::net {

namespace {

const char* const kPaqueteCa = "RootCaCertsBundle.pem";

bool es_cabecera(const QByteArray& nombre, const char* otro) { return nombre.compare(otro, Qt::CaseInsensitive) == 0; }

// Names that count as secret even when the caller left the header unmarked, in any letter case.
bool nombre_secreto_cliente_https(const QByteArray& nombre) {
  for (const char* n : {"Authorization", "Proxy-Authorization", "Cookie", "auth-token", "X-Auth-Token", "X-Api-Key"}) {
    if (es_cabecera(nombre, n)) return true;
  }
  return false;
}

// Decides three things: whether a value is marked for the log filters, whether its header is left
// out of the trace, and whether it is dropped on the way to another server.
bool es_secreta(const Cabecera& c) { return c.secreta || nombre_secreto_cliente_https(c.nombre); }

// One request on the wire: the first one, or the next after a redirection.
struct Salto {
  QByteArray metodo;
  QUrl url;
  std::vector<Cabecera> cabeceras;
  QByteArray cuerpo;
  // Not the same as a non-empty cuerpo: a POST without data still has a body, of length 0.
  bool con_cuerpo = false;
};

// What curl's callbacks collect during one request (on the worker thread).
struct Resultado {
  CURLcode codigo = CURLE_OK;
  // curl writes here during the transfer, so the struct must outlive curl_easy_perform().
  char detalle[CURL_ERROR_SIZE] = {};
  long estado = 0;
  QByteArray razon;
  // A list, not a map: repeated headers such as Set-Cookie are all kept, in the order they came.
  std::vector<std::pair<QByteArray, QByteArray>> cabeceras;
  QByteArray cuerpo;
  // The absolute address curl worked out from the Location header; empty when there was none.
  QString redireccion;
  qint64 tamano_maximo = 0;
  // Tells a body cut at the limit from other write failures, as curl reports both with the same
  // code.
  bool demasiado_grande = false;
  QStringList progreso;
  const std::function<void(const QString&)>* al_progreso = nullptr;
};

QString autoridad(const QUrl& url) {
  QString host = url.host(QUrl::FullyEncoded);
  if (host.contains(u':')) host = u'[' + host + u']';
  const int puerto = url.port(443);
  return puerto == 443 ? host : host + u':' + QString::number(puerto);
}

// What makes two addresses the same server: scheme, host and port. Another port of the same host
// counts as another server.
QString origen(const QUrl& url) { return url.scheme().toLower() + "://" + autoridad(url).toLower(); }

// The address without its query, which may carry a key.
QString sin_consulta(const QUrl& url) { return url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment); }

// An error text, or empty when the address may be used. Applied to the caller's address and to
// that of every redirection, so neither can lead to plain http. The message about user data does
// not quote the address, which would show the password.
QString validar_url(const QUrl& url, const QString& texto) {
  if (!url.isValid() || url.host().isEmpty()) return "La dirección \"" + ocultar_secretos(texto) + "\" no es válida.";
  if (url.scheme().compare("https", Qt::CaseInsensitive) != 0)
    return "La dirección " + sin_consulta(url) + " no usa https; no se envía nada por una conexión sin cifrar.";
  if (!url.userInfo().isEmpty()) return QStringLiteral("La dirección no puede llevar usuario ni contraseña.");
  return {};
}

// Returning less than n makes curl stop with CURLE_WRITE_ERROR. The size parameter is always 1 in
// curl, so n is the byte count.
size_t al_escribir(char* datos, size_t, size_t n, void* usuario) {
  auto* r = static_cast<Resultado*>(usuario);
  // Counts bytes after decompression, so a small compressed answer cannot grow past the limit.
  // With a limit of 10 and 8 held, a chunk of 3 is refused whole.
  if (r->cuerpo.size() + qint64(n) > r->tamano_maximo) {
    r->demasiado_grande = true;
    return 0;
  }
  r->cuerpo.append(datos, qsizetype(n));
  return n;
}

// curl calls this once per header line, the status line and the closing blank line included. It
// must return n even for lines it ignores, or the transfer is aborted.
size_t al_recibir_cabecera(char* datos, size_t, size_t n, void* usuario) {
  auto* r = static_cast<Resultado*>(usuario);
  QByteArray linea(datos, qsizetype(n));
  while (linea.endsWith('\n') || linea.endsWith('\r')) linea.chop(1);
  if (linea.startsWith("HTTP/")) {
    // A new answer (after an interim one) starts its own header list.
    r->cabeceras.clear();
    const QList<QByteArray> partes = linea.split(' ');
    // The reason is what follows the second blank: in "HTTP/1.1 404 Not Found" it starts at 8 + 3
    // + 2 = 13. A status line without one leaves it empty.
    r->razon = partes.size() > 2 ? linea.mid(partes[0].size() + partes[1].size() + 2) : QByteArray();
  } else if (const qsizetype dos_puntos = linea.indexOf(':'); dos_puntos > 0) {
    r->cabeceras.emplace_back(linea.left(dos_puntos).trimmed(), linea.mid(dos_puntos + 1).trimmed());
  }
  return n;
}

// curl's own account of connecting and of the TLS session; its handshake chatter and anything about
// headers (which may hold a token) stays out.
int al_depurar(CURL*, curl_infotype tipo, char* datos, size_t n, void* usuario) {
  // The other kinds carry raw headers and data, tokens included.
  if (tipo != CURLINFO_TEXT) return 0;
  auto* r = static_cast<Resultado*>(usuario);
  const QString linea = QString::fromUtf8(datos, qsizetype(n)).trimmed();
  // A list of what may pass: a line that begins with none of these is dropped, so text that curl
  // words differently goes missing from the trace instead of leaking into it.
  static const char* const kMostrados[] = {
      "Trying ", "Connected to ", "SSL connection using ",  "Server certificate",      "subject:",
      "issuer:", "expire date:",  "SSL certificate verify", "SSL certificate problem", "Re-using existing connection"};
  for (const char* prefijo : kMostrados) {
    if (linea.startsWith(QLatin1String(prefijo))) {
      const QString limpia = ocultar_secretos(linea);
      r->progreso << limpia;
      if (r->al_progreso != nullptr && *r->al_progreso) {
        const auto* llamada = r->al_progreso;
        // Handed over through avisar_al_esperar(), as this callback runs on the worker thread. The
        // text is captured by copy so that it does not depend on this loop's variable.
        avisar_al_esperar([llamada, limpia] { (*llamada)(limpia); });
      }
      break;
    }
  }
  return 0;
}

QByteArray linea_wire(const Cabecera& c) {
  // curl drops a header written "Name:"; "Name;" sends it with an empty value.
  return c.valor.isEmpty() ? c.nombre + ';' : c.nombre + ": " + c.valor;
}

bool tiene(const std::vector<Cabecera>& lista, const char* nombre) {
  return std::any_of(lista.begin(), lista.end(), [&](const Cabecera& c) { return es_cabecera(c.nombre, nombre); });
}

// Performs one transfer and leaves everything it learned in r. The reset clears the options of the
// previous request but keeps curl's open connections, so a later request to the same server can
// reuse one.
void realizar(CURL* h, const Salto& s, const AjustesHttps& a, std::chrono::milliseconds limite, const QString& ca,
              Resultado& r) {
  curl_easy_reset(h);
  const QByteArray url = s.url.toEncoded();
  curl_easy_setopt(h, CURLOPT_URL, url.constData());
  // Keeps curl from using signals for its timeouts, which is unsafe in a program with several
  // threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);  // followed here, so credentials are dropped on the way
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
  configurar_tls(h, ca);
  // The empty string makes curl decode every compression it was built with. The header line itself
  // still comes from the list below, or is not sent at all.
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  // The limit covers one whole transfer, connecting included. Each redirection starts a new one
  // with the full time.
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(limite.count()));
  // Stops early when the server announces a larger size; al_escribir() catches the answers that
  // announce none.
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(a.tamano_maximo));
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, r.detalle);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, al_escribir);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &r);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, al_recibir_cabecera);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &r);
  // Without the verbose option curl never calls the debug function, and the trace would have no
  // connection lines.
  curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, al_depurar);
  curl_easy_setopt(h, CURLOPT_DEBUGDATA, &r);

  // The head goes out exactly as listed: curl's own lines are switched off unless the list has them.
  ListaCurl lista;
  for (const Cabecera& c : s.cabeceras) lista.agregar(linea_wire(c));
  // A name with a colon and no value tells curl to leave out the line it would add by itself.
  for (const char* propio : {"Accept", "Accept-Encoding", "Expect"}) {
    if (!tiene(s.cabeceras, propio)) lista.agregar(QByteArray(propio) + ':');
  }
  // For a body without a type curl would announce form data.
  if (s.con_cuerpo && !tiene(s.cabeceras, "Content-Type")) lista.agregar("Content-Type:");
  // curl keeps the pointer and does not copy the list, so lista has to live until the transfer is
  // over.
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, lista.get());

  if (s.metodo == "GET" && !s.con_cuerpo) {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  } else if (s.metodo == "HEAD") {
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  } else {
    // The fields below turn the request into a POST, and this puts the right word back: a PUT, or
    // a GET with a body, goes out under its own name. A DELETE without body is curl's default GET
    // with the word changed.
    if (s.metodo != "POST") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, s.metodo.constData());
    if (s.con_cuerpo) {
      // The size is given because the body may hold zero bytes, where curl would otherwise stop.
      // The body is not copied either: s must stay untouched during the transfer.
      curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(s.cuerpo.size()));
      curl_easy_setopt(h, CURLOPT_POSTFIELDS, s.cuerpo.constData());
    }
  }

  r.codigo = curl_easy_perform(h);
  // Read after a failure too: a connection lost halfway may already have given a status, which the
  // trace reports.
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &r.estado);
  char* destino = nullptr;
  if (r.codigo == CURLE_OK && curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &destino) == CURLE_OK && destino != nullptr)
    r.redireccion = QString::fromUtf8(destino);
  // The handle outlives this request; nothing may point at this call's list or buffer.
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
}

// 1000 gives "1 segundo", 30000 "30 segundos", and 1500, not a whole number of seconds, "1500
// milisegundos".
QString duracion(std::chrono::milliseconds t) {
  const auto ms = t.count();
  if (ms % 1000 != 0) return QString::number(ms) + " milisegundos";
  return ms == 1000 ? QStringLiteral("1 segundo") : QString::number(ms / 1000) + " segundos";
}

// The user's text for a failed transfer, chosen by curl's code. limite and maximo must be the
// values the transfer ran with, as the text quotes them.
QString mensaje_error_cliente_https(const Resultado& r, const QUrl& url, std::chrono::milliseconds limite,
                                    qint64 maximo, const QString& ca) {
  const QString servidor = autoridad(url);
  QString texto;
  switch (r.codigo) {
    case CURLE_COULDNT_RESOLVE_HOST:
      texto = "No se encontró el servidor " + servidor + ".";
      break;
    case CURLE_COULDNT_CONNECT:
      texto = "No se pudo conectar con el servidor " + servidor + ".";
      break;
    case CURLE_OPERATION_TIMEDOUT:
      texto = "El servidor " + servidor + " no respondió en " + duracion(limite) + ".";
      break;
    case CURLE_PEER_FAILED_VERIFICATION:
      texto = "No se pudo verificar el certificado del servidor " + servidor + "; no se envió nada.";
      break;
    case CURLE_SSL_CONNECT_ERROR:
      texto = "No se pudo establecer una conexión segura con el servidor " + servidor + ".";
      break;
    case CURLE_SSL_CACERT_BADFILE:
      // The installation's bundle when it has one, else the system's store (Debian's ca-certificates).
      texto = ca.isEmpty() ? QStringLiteral(
                                 "No se pudo leer el almacén de certificados raíz del sistema (paquete "
                                 "ca-certificates); no se envió nada.")
                           : "No se pudo leer el archivo de certificados raíz " + ca + "; no se envió nada.";
      break;
    case CURLE_GOT_NOTHING:
      texto = "El servidor " + servidor + " cerró la conexión sin responder.";
      break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:  // the answer's head came, its body was cut before its end
      texto = "Se perdió la conexión con el servidor " + servidor + ".";
      break;
    case CURLE_BAD_CONTENT_ENCODING:
      texto = "La respuesta comprimida del servidor " + servidor + " no se pudo leer.";
      break;
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_WRITE_ERROR:
      // CURLE_WRITE_ERROR is about size only when al_escribir() set the flag; otherwise it falls
      // through to the general text.
      if (r.codigo == CURLE_FILESIZE_EXCEEDED || r.demasiado_grande) {
        texto = "La respuesta del servidor " + servidor + " supera " + QString::number(maximo) + " bytes.";
        break;
      }
      [[fallthrough]];
    default:
      texto = "Falló la petición al servidor " + servidor + ".";
  }
  return ocultar_secretos(texto);
}

// The library's own words for a failed transfer, for the request log only (the user reads the Spanish message).
QString detalle_error_cliente_https(const Resultado& r) {
  // curl does not fill the buffer for every error; its general text for the code stands in then.
  const QString detalle = QString::fromUtf8(r.detalle).trimmed();
  return ocultar_secretos(detalle.isEmpty() ? QString::fromUtf8(curl_easy_strerror(r.codigo)) : detalle);
}

// Decides whether an answer's body is written into the trace or just its type. "java" covers the
// javascript types; an empty type is not textual.
bool es_textual(const QByteArray& tipo) {
  const QByteArray t = tipo.toLower();
  return t.contains("text/") || t.contains("xml") || t.contains("json") || t.contains("java");
}

// The trace's line for a request: its request line and the headers that are not secret. The
// address keeps its query, so a key there is hidden only if it was marked beforehand.
QString linea_cabeceras(const Salto& s) {
  QStringList partes{QString::fromLatin1(linea_peticion(s.metodo, s.url.toString()))};
  for (const Cabecera& c : s.cabeceras) {
    if (!es_secreta(c)) partes << QString::fromUtf8(c.nombre + ": " + c.valor);
  }
  return "Headers:" + ocultar_secretos(partes.join(u','));
}

// The first request on the wire from the caller's: head composed and checked. An error text, or empty.
QString preparar(const Peticion& p, const AjustesHttps& a, Salto& s) {
  s.metodo = p.metodo.toUpper();
  // Strict parsing makes an address with characters that are not allowed invalid, where the
  // default mode would quietly repair it.
  s.url = QUrl(p.url, QUrl::StrictMode);
  s.cuerpo = p.cuerpo;
  // POST, PUT and PATCH count as having a body even when it is empty, so they announce
  // Content-Length 0.
  s.con_cuerpo = !p.cuerpo.isEmpty() || s.metodo == "POST" || s.metodo == "PUT" || s.metodo == "PATCH";
  if (const QString e = validar_url(s.url, p.url); !e.isEmpty()) return e;

  for (const Cabecera& c : p.cabeceras) {
    // A line break in a name or value would start another header, and a zero byte would cut the
    // line short in curl's C strings.
    const auto malo = [](const QByteArray& t) { return t.contains('\r') || t.contains('\n') || t.contains('\0'); };
    if (c.nombre.isEmpty() || malo(c.nombre) || malo(c.valor) || c.nombre.contains(':'))
      return "La cabecera \"" + QString::fromUtf8(c.nombre) + "\" no es válida.";
  }
  if (!p.cabecera_completa) {
    // Adds a default only when the caller did not list that header, so the caller's value replaces
    // it instead of being sent twice. The order is the defaults, the caller's headers, then
    // Content-Type.
    const auto propia = [&](const char* nombre, const QByteArray& valor) {
      if (!tiene(p.cabeceras, nombre)) s.cabeceras.push_back({nombre, valor});
    };
    propia("Host", {});
    propia("User-Agent", a.agente);
    propia("Accept", a.aceptar);
    propia("Accept-Encoding", "gzip, deflate");
    s.cabeceras.insert(s.cabeceras.end(), p.cabeceras.begin(), p.cabeceras.end());
    if (s.con_cuerpo) propia("Content-Type", a.tipo_contenido);
  } else {
    s.cabeceras = p.cabeceras;
    // HTTP/1.1 has no request without a Host; curl would put its own first anyway.
    if (!tiene(s.cabeceras, "Host")) s.cabeceras.insert(s.cabeceras.begin(), {"Host", {}});
  }
  // An empty value is a placeholder that the loop below fills in, here and for Host.
  if (s.con_cuerpo && !tiene(s.cabeceras, "Content-Length")) s.cabeceras.push_back({"Content-Length", {}});
  const QByteArray largo = QByteArray::number(s.cuerpo.size());
  for (Cabecera& c : s.cabeceras) {
    if (es_cabecera(c.nombre, "Host")) {
      const QByteArray propio = autoridad(s.url).toUtf8();
      if (c.valor.isEmpty()) c.valor = propio;
      // A Host of another server would separate the name being asked for from the one whose
      // certificate is verified.
      if (c.valor.compare(propio, Qt::CaseInsensitive) != 0)
        return "La cabecera Host (" + QString::fromUtf8(c.valor) + ") no corresponde al servidor " +
               QString::fromUtf8(propio) + " de la dirección.";
    } else if (es_cabecera(c.nombre, "Content-Length") && s.con_cuerpo) {
      if (c.valor.isEmpty()) c.valor = largo;
      // A wrong length would make the server wait for bytes that never come or cut the body short:
      // "100" for a body of 120 bytes is refused.
      if (c.valor != largo)
        return "La cabecera Content-Length (" + QString::fromUtf8(c.valor) + ") no es el largo del cuerpo (" +
               QString::fromLatin1(largo) + " bytes).";
    }
  }
  return {};
}

// The request again for the address a redirection names; an error text when it must not be sent there.
QString redirigir(Salto& s, int estado, const QUrl& siguiente, bool cuerpo_secreto) {
  // 303, and 301/302 after a POST, turn into a GET without body, as browsers do; 307/308 repeat the request.
  const bool a_get = estado == 303 || ((estado == 301 || estado == 302) && s.metodo == "POST");
  // Compared while s.url still holds the old address; it is replaced further down.
  const bool otro_servidor = origen(siguiente) != origen(s.url);
  // Only a request that keeps its body can get here, such as a 307 after a log-in. It returns
  // before changing s.
  if (otro_servidor && !a_get && s.con_cuerpo && cuerpo_secreto)
    return "El servidor " + autoridad(s.url) + " redirigió la petición a " + autoridad(siguiente) +
           "; no se envían las credenciales a otro servidor.";
  std::vector<Cabecera> siguientes;
  for (const Cabecera& c : s.cabeceras) {
    // Dropped for good: the list in s is replaced, so a later redirection back to the first server
    // does not bring the credential back.
    if (otro_servidor && es_secreta(c)) continue;
    // Both describe a body that the GET no longer has.
    if (a_get && (es_cabecera(c.nombre, "Content-Length") || es_cabecera(c.nombre, "Content-Type"))) continue;
    siguientes.push_back(c);
    if (es_cabecera(c.nombre, "Host")) siguientes.back().valor = autoridad(siguiente).toUtf8();
  }
  s.cabeceras = std::move(siguientes);
  s.url = siguiente;
  if (a_get) {
    s.metodo = s.metodo == "HEAD" ? "HEAD" : "GET";
    s.cuerpo.clear();
    s.con_cuerpo = false;
  }
  return {};
}

}  // namespace

// The value of the first header of that name. An absent header and an empty one both give an empty
// value.
QByteArray Respuesta::cabecera(const QByteArray& nombre) const {
  for (const auto& [n, v] : cabeceras) {
    if (es_cabecera(n, nombre.constData())) return v;
  }
  return {};
}

// The path of the installation's own root certificates, or empty when there is no folder or no
// such file, in which case the system's store is used.
QString paquete_ca(const QString& directorio) {
  if (directorio.isEmpty()) return {};
  const QString ruta = ruta_instalacion(directorio, QString::fromLatin1(kPaqueteCa));
  return QFileInfo(ruta).isFile() ? ruta : QString();
}

QByteArray linea_peticion(const QByteArray& metodo, const QString& url) {
  const QUrl u(url);
  QByteArray camino = u.path(QUrl::FullyEncoded).toLatin1();
  if (camino.isEmpty()) camino = "/";
  if (u.hasQuery()) camino += '?' + u.query(QUrl::FullyEncoded).toLatin1();
  return metodo + ' ' + camino + " HTTP/1.1";
}

ClienteHttps::ClienteHttps(AjustesHttps ajustes) : ajustes_(std::move(ajustes)) {
  iniciar_curl();
  // May be null when curl cannot create it; enviar() checks that before use, and curl's cleanup
  // accepts null.
  manejador_ = curl_easy_init();
}

ClienteHttps::~ClienteHttps() { curl_easy_cleanup(static_cast<CURL*>(manejador_)); }

Respuesta ClienteHttps::enviar(const Peticion& p) {
  Respuesta r;
  // Sets the error and closes the trace with it, followed by the status and reason known so far.
  // It fills r itself, so the caller may still change r after the call.
  const auto fallar = [&](const QString& error, const QString& detalle = {}) {
    r.error = error;
    r.traza += QString(r.traza.isEmpty() ? "" : "\r\n") + "Request failed: Error: " + error +
               (detalle.isEmpty() ? QString() : " (" + detalle + ")") + " - " + QString::number(r.estado) + u' ' +
               QString::fromUtf8(r.razon);
    return r;
  };
  // A second call on the same client while the first is under way is refused before it touches the
  // handle.
  if (ocupado_ || manejador_ == nullptr) return fallar("El cliente HTTPS está ocupado con otra petición.");
  ocupado_ = true;
  // Clears the flag on every way out, exceptions included. It is declared after the check, so a
  // refused call cannot free the client of the request still running.
  struct Liberar {
    bool& b;
    ~Liberar() { b = false; }
  } liberar{ocupado_};

  // Done before anything is composed, because error texts and trace lines are filtered by what is
  // marked at that moment.
  for (const Cabecera& c : p.cabeceras) {
    if (es_secreta(c)) {
      marcar_secreto(QString::fromUtf8(c.valor));
      // "Bearer abc": the token alone may turn up elsewhere too.
      if (const qsizetype blanco = c.valor.indexOf(' '); blanco > 0)
        marcar_secreto(QString::fromUtf8(c.valor.mid(blanco + 1).trimmed()));
    }
  }

  Salto s;
  if (const QString e = preparar(p, ajustes_, s); !e.isEmpty()) return fallar(e);

  // The request's own limit wins when it is above zero; otherwise the client's setting applies.
  const auto limite = p.tiempo_limite.count() > 0 ? p.tiempo_limite : ajustes_.tiempo_limite;
  const QString ca =
      paquete_ca(ajustes_.directorio.isEmpty() ? directorio_instalacion().value_or(QString()) : ajustes_.directorio);
  auto* h = static_cast<CURL*>(manejador_);
  QStringList traza;
  // One pass per request on the wire, each with a fresh Resultado. The loop ends at an answer that
  // is not followed or at a failure.
  for (int saltos = 0;; ++saltos) {
    traza << linea_cabeceras(s);
    Resultado res;
    res.tamano_maximo = ajustes_.tamano_maximo;
    res.al_progreso = &al_progreso;
    // The lambda works on locals by reference, and res is read right below, so the transfer must
    // be over when esperar() returns.
    esperar([&] { realizar(h, s, ajustes_, limite, ca, res); });
    traza << res.progreso;
    r.estado = int(res.estado);
    r.razon = res.razon;
    // Moved into r before the next lines, as cabecera() searches the list in r.
    r.cabeceras = std::move(res.cabeceras);
    r.cuerpo = std::move(res.cuerpo);
    r.tipo_contenido = r.cabecera("Content-Type");
    r.traza = traza.join("\r\n");
    if (res.codigo != CURLE_OK) {
      // A transfer that failed is no answer, whatever head came before it: the trace names that head's status,
      // the caller gets none, nor the headers or the part of the body that came.
      fallar(mensaje_error_cliente_https(res, s.url, limite, ajustes_.tamano_maximo, ca),
             detalle_error_cliente_https(res));
      r.estado = 0;
      r.razon.clear();
      r.cabeceras.clear();
      r.cuerpo.clear();
      r.tipo_contenido.clear();
      return r;
    }

    const bool redirige = r.estado == 301 || r.estado == 302 || r.estado == 303 || r.estado == 307 || r.estado == 308;
    // A redirection status without a usable Location is handed to the caller as the final answer.
    if (!redirige || res.redireccion.isEmpty()) break;
    // With a maximum of 3, the redirections at saltos 0, 1 and 2 are followed and one more at 3
    // fails. Here r keeps the status and headers of that last answer.
    if (saltos >= ajustes_.redirecciones_maximas)
      return fallar("El servidor " + autoridad(s.url) + " redirigió la petición más de " +
                    QString::number(ajustes_.redirecciones_maximas) + " veces.");
    const QUrl siguiente(res.redireccion, QUrl::StrictMode);
    if (const QString e = validar_url(siguiente, res.redireccion); !e.isEmpty())
      return fallar("Redirección no seguida: " + e);
    // Logged without the query, where the new address may carry a key.
    traza << "Redirect " + QString::number(r.estado) + " to " + sin_consulta(siguiente);

    if (const QString e = redirigir(s, r.estado, siguiente, p.cuerpo_secreto); !e.isEmpty()) return fallar(e);
  }

  QString resultado = "Request done, StatusCode " + QString::number(r.estado);
  if (p.respuesta_secreta) {
    // a log-in answer carries the token: only its status is kept
  } else if (r.estado == 401 || es_textual(r.tipo_contenido)) {
    // A 401 is logged with its text whatever its type, so the reason for the refusal is kept.
    resultado += "\r\n" + ocultar_secretos(r.texto());
  } else {
    resultado += "\r\n<Non-textual content received: " + QString::fromUtf8(r.tipo_contenido) + ">";
  }
  r.traza += "\r\n" + resultado;
  return r;
}

}  // namespace kv::net
