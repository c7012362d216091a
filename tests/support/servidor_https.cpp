#include "tests/support/servidor_https.h"

#include <QFile>

#include <chrono>
#include <stdexcept>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#ifndef KV_CERT_DIR
#error "KV_CERT_DIR must name the folder of the test certificates"
#endif

namespace kv::test {

namespace {

QByteArray frase(int estado) {
  switch (estado) {
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    case 502:
      return "Bad Gateway";
    default:
      return "Estado";
  }
}

// Header names match in any letter case, so "content-length: 5" answers to "Content-Length". A
// line with no colon, or with nothing before it, never matches.
bool igual_nombre(const QByteArray& linea, const QByteArray& nombre) {
  const qsizetype dos_puntos = linea.indexOf(':');
  return dos_puntos > 0 && linea.left(dos_puntos).trimmed().compare(nombre, Qt::CaseInsensitive) == 0;
}

// Sleeps in steps of 5 ms so that the destructor, which joins the connection threads, need not
// wait out a long delay.
void dormir(const std::atomic<bool>& fin, int ms) {
  const auto hasta = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!fin && std::chrono::steady_clock::now() < hasta) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

QByteArray comprimir(const QByteArray& datos, int bits_ventana) {
  z_stream z{};
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, bits_ventana, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("zlib");
  // deflateBound gives the largest size the output can take, so the single deflate call with
  // Z_FINISH has room to end; the buffer is then cut to total_out.
  QByteArray salida(qsizetype(deflateBound(&z, uLong(datos.size())) + 32), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(datos.constData()));
  z.avail_in = uInt(datos.size());
  z.next_out = reinterpret_cast<Bytef*>(salida.data());
  z.avail_out = uInt(salida.size());
  deflate(&z, Z_FINISH);
  salida.resize(qsizetype(z.total_out));
  deflateEnd(&z);
  return salida;
}

}  // namespace

// Gives the first header of that name. An absent header and one with an empty value both come back
// empty; tiene tells them apart.
QByteArray ServidorHttpsPrueba::Peticion::cabecera(const QByteArray& nombre) const {
  for (const QByteArray& l : lineas) {
    if (igual_nombre(l, nombre)) return l.mid(l.indexOf(':') + 1).trimmed();
  }
  return {};
}

bool ServidorHttpsPrueba::Peticion::tiene(const QByteArray& nombre) const {
  return std::any_of(lineas.begin(), lineas.end(), [&](const QByteArray& l) { return igual_nombre(l, nombre); });
}

ServidorHttpsPrueba::ServidorHttpsPrueba(Certificado certificado) {
  // A client that drops an untrusted peer mid-handshake must not kill the test program with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  const char* nombre = certificado == Certificado::Confiable    ? "servidor"
                       : certificado == Certificado::OtroNombre ? "otro_nombre"
                                                                : "no_confiable";
  std::string base = KV_CERT_DIR;
  base += '/';
  base += nombre;
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (ctx == nullptr || SSL_CTX_use_certificate_chain_file(ctx, (base + ".pem").c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx, (base + ".key").c_str(), SSL_FILETYPE_PEM) != 1) {
    // SSL_CTX_free accepts null, so this one path also serves when the context could not be made.
    SSL_CTX_free(ctx);
    throw std::runtime_error("No se pudo cargar el certificado de prueba " + base + " (compile kv_certificados)");
  }
  contexto_ = ctx;

  escucha_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in direccion{};
  direccion.sin_family = AF_INET;
  direccion.sin_port = 0;
  direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t largo = sizeof direccion;
  if (escucha_ < 0 || ::bind(escucha_, reinterpret_cast<sockaddr*>(&direccion), sizeof direccion) != 0 ||
      ::listen(escucha_, 16) != 0 || ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&direccion), &largo) != 0) {
    if (escucha_ >= 0) ::close(escucha_);
    SSL_CTX_free(ctx);
    throw std::runtime_error("No se pudo abrir el servidor HTTPS de prueba en 127.0.0.1");
  }
  puerto_ = ntohs(direccion.sin_port);
  // Started last, after every step that can throw: destroying a std::thread that is still joinable
  // would end the program.
  aceptador_ = std::thread([this] { aceptar(); });
}

ServidorHttpsPrueba::~ServidorHttpsPrueba() {
  fin_ = true;
  // The accepting thread goes first because it adds to conexiones_; after its join the list no
  // longer changes and can be walked without the lock. The TLS context is freed last, as the
  // connection threads use it.
  aceptador_.join();
  for (std::thread& t : conexiones_) t.join();
  ::close(escucha_);
  SSL_CTX_free(static_cast<SSL_CTX*>(contexto_));
}

QString ServidorHttpsPrueba::url(const QString& camino) const {
  return QStringLiteral("https://127.0.0.1:%1%2").arg(puerto_).arg(camino);
}

void ServidorHttpsPrueba::responder(Respuesta respuesta) {
  std::lock_guard bloqueo(mutex_);
  respuestas_.push_back(std::move(respuesta));
}

std::vector<ServidorHttpsPrueba::Peticion> ServidorHttpsPrueba::peticiones() const {
  std::lock_guard bloqueo(mutex_);
  return peticiones_;
}

bool ServidorHttpsPrueba::espera_peticiones(size_t cuantas, std::chrono::milliseconds limite) const {
  std::unique_lock bloqueo(mutex_);
  // Requests that came before the call count too, so there is no race with a fast client. False
  // means the limit passed with fewer than `cuantas`.
  return llegada_.wait_for(bloqueo, limite, [&] { return peticiones_.size() >= cuantas; });
}

size_t ServidorHttpsPrueba::conexiones() const {
  std::lock_guard bloqueo(mutex_);
  // Threads stay in the list after their connection ends, so this counts the connections accepted
  // so far, not those still open.
  return conexiones_.size();
}

void ServidorHttpsPrueba::aceptar() {
  while (!fin_) {
    pollfd p{escucha_, POLLIN, 0};
    // Wakes every 20 ms to look at fin_, since nothing else would interrupt the wait.
    if (::poll(&p, 1, 20) <= 0) continue;
    const int conexion = ::accept4(escucha_, nullptr, nullptr, SOCK_CLOEXEC);
    if (conexion < 0) continue;
    std::lock_guard bloqueo(mutex_);
    conexiones_.emplace_back([this, conexion] { atender(conexion); });
  }
}

void ServidorHttpsPrueba::atender(int conexion) {
  SSL* ssl = SSL_new(static_cast<SSL_CTX*>(contexto_));
  SSL_set_fd(ssl, conexion);
  // Reads wait in short steps so the end of the server is never held up by a silent client.
  const auto leer = [&](char* destino, int n) -> int {
    while (!fin_) {
      // Bytes already decrypted inside the SSL object do not show on the socket, so polling then
      // could wait for data that is already here.
      if (SSL_pending(ssl) == 0) {
        pollfd p{conexion, POLLIN, 0};
        if (::poll(&p, 1, 20) == 0) continue;
      }
      return SSL_read(ssl, destino, n);
    }
    return -1;
  };
  // Limits the reads that poll cannot cover, to 5 s each: those of the handshake, and of a TLS
  // record that arrives only in part.
  timeval espera{5, 0};
  ::setsockopt(conexion, SOL_SOCKET, SO_RCVTIMEO, &espera, sizeof espera);
  // Lives across requests: one read may bring the start of the next request, which must stay here
  // for the next round.
  QByteArray pendiente;
  bool abierta = SSL_accept(ssl) == 1;
  while (abierta && !fin_) {
    char bloque[16384];
    qsizetype fin_cabeza;
    while ((fin_cabeza = pendiente.indexOf("\r\n\r\n")) < 0) {
      const int n = leer(bloque, sizeof bloque);
      if (n <= 0) break;
      pendiente.append(bloque, n);
    }
    if (fin_cabeza < 0) break;

    Peticion peticion;
    const QList<QByteArray> lineas = pendiente.left(fin_cabeza).split('\n');
    for (qsizetype i = 0; i < lineas.size(); ++i) {
      QByteArray l = lineas[i];
      if (l.endsWith('\r')) l.chop(1);
      if (i == 0)
        peticion.linea = l;
      else
        peticion.lineas.push_back(l);
    }
    // The 4 is the length of the blank line's "\r\n\r\n". After this, pendiente starts at the
    // body.
    pendiente.remove(0, fin_cabeza + 4);
    // With no Content-Length the conversion gives 0, so the body is empty and nothing more is read
    // for it.
    const qsizetype largo = peticion.cabecera("Content-Length").toLongLong();
    while (pendiente.size() < largo) {
      const int n = leer(bloque, sizeof bloque);
      // If the client stops in the middle of the body, the request is still recorded with what did
      // arrive.
      if (n <= 0) break;
      pendiente.append(bloque, n);
    }
    peticion.cuerpo = pendiente.left(largo);
    pendiente.remove(0, largo);

    Respuesta respuesta;
    {
      std::lock_guard bloqueo(mutex_);
      // Recorded before any delay or cut, so a test can wait for the request while its answer is
      // held back or never sent.
      peticiones_.push_back(peticion);
      llegada_.notify_all();
      // An unplanned request gets a 500 with a recognisable text, so the client fails at once
      // instead of hanging.
      if (respuestas_.empty()) {
        respuesta.estado = 500;
        respuesta.cuerpo = "sin respuesta guionada";
      } else {
        respuesta = std::move(respuestas_.front());
        respuestas_.pop_front();
      }
    }
    if (respuesta.cortar) break;
    if (respuesta.sin_respuesta) {
      // 1 << 30 ms is about 12 days: in practice the connection stays open and silent until the
      // server is destroyed.
      dormir(fin_, 1 << 30);
      break;
    }
    dormir(fin_, respuesta.demora_ms);

    QByteArray salida = "HTTP/1.1 " + QByteArray::number(respuesta.estado) + ' ' +
                        (respuesta.razon.isEmpty() ? frase(respuesta.estado) : respuesta.razon) + "\r\n";
    bool con_largo = false;
    for (const auto& [nombre, valor] : respuesta.cabeceras) {
      salida += nombre + ": " + valor + "\r\n";
      con_largo = con_largo || nombre.compare("Content-Length", Qt::CaseInsensitive) == 0;
    }
    // Added only when the script gives none, so a test can announce a length that differs from the
    // body's.
    if (!con_largo) salida += "Content-Length: " + QByteArray::number(respuesta.cuerpo.size()) + "\r\n";
    salida += "\r\n";
    if (respuesta.corte != Respuesta::Corte::Ninguno) {
      // The head already announces the full size: for a body of 100 bytes and cuerpo_hasta = 40,
      // the client is told 100 and gets 40. Callar then keeps the connection open; the other kind
      // of cut ends it.
      salida += respuesta.cuerpo.left(respuesta.cuerpo_hasta);
      (void)SSL_write(ssl, salida.constData(), int(salida.size()));
      if (respuesta.corte == Respuesta::Corte::Callar) dormir(fin_, 1 << 30);
      break;
    }
    // An answer to HEAD carries the headers, the body's length among them, but no body; a client
    // would take one for the start of the next answer.
    if (!peticion.linea.startsWith("HEAD ")) salida += respuesta.cuerpo;
    // The connection serves another request unless the write fell short or the client asked to
    // close.
    abierta = SSL_write(ssl, salida.constData(), int(salida.size())) == int(salida.size()) &&
              peticion.cabecera("Connection").compare("close", Qt::CaseInsensitive) != 0;
  }
  SSL_shutdown(ssl);
  SSL_free(ssl);
  ::close(conexion);
}

QString carpeta_certificados() { return QStringLiteral(KV_CERT_DIR); }

void instalar_ca(const QString& dir) {
  const QString destino = dir + "/RootCaCertsBundle.pem";
  // QFile::copy does not overwrite, so an earlier bundle has to go first. A failed removal needs
  // no check here: if the file is still there, the copy fails and throws.
  QFile::remove(destino);
  if (!QFile::copy(carpeta_certificados() + "/ca.pem", destino))
    throw std::runtime_error("No se pudo copiar la CA de prueba a " + destino.toStdString());
}

// Has the kernel pick a free port, notes its number and closes the socket without ever listening,
// so a connection there is refused for as long as no other program takes the port.
quint16 puerto_cerrado() {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in d{};
  d.sin_family = AF_INET;
  d.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t largo = sizeof d;
  const bool bien = s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&d), sizeof d) == 0 &&
                    ::getsockname(s, reinterpret_cast<sockaddr*>(&d), &largo) == 0;
  if (s >= 0) ::close(s);
  if (!bien) throw std::runtime_error("No se pudo reservar un puerto en 127.0.0.1");
  return ntohs(d.sin_port);
}

// zlib reads the wrapper from the window bits: 15 gives the zlib format, which HTTP calls
// "deflate", and 16 more gives gzip.
QByteArray comprimir_gzip(const QByteArray& datos) { return comprimir(datos, 15 + 16); }
QByteArray comprimir_deflate(const QByteArray& datos) { return comprimir(datos, 15); }

}  // namespace kv::test
