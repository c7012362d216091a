// A real HTTPS peer on 127.0.0.1 for the tests of every outside service: it answers from a queue the test
// fills (status, headers, body, a delay, a body cut or stalled after its head, or no answer at all) and records each
// request as it came on the wire: the request line, the header lines in order and the exact body bytes. Example:
//   ServidorHttpsPrueba peer;
//   peer.responder({.estado = 201, .cabeceras = {{"Content-Type", "application/json"}}, .cuerpo = R"({"id":7})"});
//   instalar_ca(dir);  // the test CA becomes the installation's "RootCaCertsBundle.pem"
//   ... cliente.enviar({.url = peer.url("/v2/factura"), ...});
//   EXPECT_EQ(peer.peticiones()[0].linea, "POST /v2/factura HTTP/1.1");
#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace kv::test {

class ServidorHttpsPrueba {
 public:
  enum class Certificado {
    Confiable,   // signed by the test CA for 127.0.0.1
    OtroNombre,  // signed by the test CA for another host name
    NoConfiable  // self-signed
  };

  struct Respuesta {
    int estado = 200;
    QByteArray razon;  // empty: the usual phrase of the status
    std::vector<std::pair<QByteArray, QByteArray>> cabeceras;
    QByteArray cuerpo;
    int demora_ms = 0;           // waits this long before answering
    bool sin_respuesta = false;  // never answers (the connection stays open until the server ends)
    bool cortar = false;         // reads the request, then closes the connection without answering
    // The head (its Content-Length the whole body's) and the body's first bytes up to `cuerpo_hasta`, then the
    // connection is closed (Cerrar) or left silent until the server ends (Callar).
    enum class Corte { Ninguno, Cerrar, Callar };
    Corte corte = Corte::Ninguno;
    qsizetype cuerpo_hasta = 0;
  };

  struct Peticion {
    QByteArray linea;                                     // "POST /v2/factura HTTP/1.1"
    std::vector<QByteArray> lineas;                       // "Host: 127.0.0.1:40123", in order
    QByteArray cuerpo;                                    // as received
    QByteArray cabecera(const QByteArray& nombre) const;  // value of the first such header, any case
    bool tiene(const QByteArray& nombre) const;
  };

  explicit ServidorHttpsPrueba(Certificado certificado = Certificado::Confiable);
  ~ServidorHttpsPrueba();
  ServidorHttpsPrueba(const ServidorHttpsPrueba&) = delete;
  ServidorHttpsPrueba& operator=(const ServidorHttpsPrueba&) = delete;

  quint16 puerto() const { return puerto_; }
  // "https://127.0.0.1:<port>" + camino.
  QString url(const QString& camino = QStringLiteral("/")) const;

  // Queues the answer to the next request; an empty queue answers 500 "sin respuesta guionada".
  void responder(Respuesta respuesta);
  std::vector<Peticion> peticiones() const;
  // Waits until `cuantas` requests have arrived (their answers may still be on their way); false past `limite`.
  bool espera_peticiones(size_t cuantas, std::chrono::milliseconds limite = std::chrono::seconds(30)) const;
  // Connections accepted so far (a kept client sends its requests over one).
  size_t conexiones() const;

 private:
  void aceptar();
  void atender(int conexion);

  void* contexto_ = nullptr;  // SSL_CTX
  int escucha_ = -1;
  quint16 puerto_ = 0;
  std::atomic<bool> fin_{false};
  std::thread aceptador_;
  mutable std::mutex mutex_;
  mutable std::condition_variable llegada_;
  std::vector<std::thread> conexiones_;
  std::deque<Respuesta> respuestas_;
  std::vector<Peticion> peticiones_;
};

// Folder of the test certificates (tests/support/certificados.sh, made by the build).
QString carpeta_certificados();
// Copies the test CA as "RootCaCertsBundle.pem" into the installation folder dir.
void instalar_ca(const QString& dir);
// A port of 127.0.0.1 that was free a moment ago and has nobody listening: "the host is unreachable".
quint16 puerto_cerrado();
// gzip and zlib ("deflate") encodings of data, for compressed answers.
QByteArray comprimir_gzip(const QByteArray& datos);
QByteArray comprimir_deflate(const QByteArray& datos);

}  // namespace kv::test
