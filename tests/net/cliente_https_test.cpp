#include "net/cliente_https.h"

#include <gtest/gtest.h>

#include <QFile>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include "tests/net/red_prueba.h"

namespace kv::net {
namespace {

using Servidor = kv::test::ServidorHttpsPrueba;
using kv::test::InstalacionRed;

QByteArray host_de(const Servidor& s) { return "127.0.0.1:" + QByteArray::number(s.puerto()); }

TEST(ClienteHttps, SoloHablaConUnServidorDeCertificadoVerificado) {
  struct Caso {
    const char* nombre;
    Servidor::Certificado certificado;
    bool ca_en_instalacion;
    bool acepta;
  };
  const Caso casos[] = {
      {"CA de RootCaCertsBundle.pem", Servidor::Certificado::Confiable, true, true},
      {"sin paquete: el almacén del sistema no conoce la CA", Servidor::Certificado::Confiable, false, false},
      {"autofirmado", Servidor::Certificado::NoConfiable, true, false},
      {"firmado por la CA para otro nombre", Servidor::Certificado::OtroNombre, true, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Servidor servidor(c.certificado);
    servidor.responder({.cuerpo = "hola"});
    InstalacionRed inst(c.ca_en_instalacion);
    ClienteHttps cliente(inst.ajustes());
    const Respuesta r = cliente.enviar({.metodo = "GET",
                                        .url = servidor.url("/estado"),
                                        .cabeceras = {{"Authorization", "Bearer tok-verifica-7781"}}});
    if (c.acepta) {
      EXPECT_TRUE(r.exito()) << r.error.toStdString();
      EXPECT_EQ(r.cuerpo, "hola");
    } else {
      EXPECT_EQ(r.estado, 0);
      EXPECT_TRUE(r.error.contains("certificado")) << r.error.toStdString();
      EXPECT_TRUE(r.traza.contains("Request failed: Error: No se pudo verificar el certificado"));
      EXPECT_TRUE(servidor.peticiones().empty()) << "nada debe llegar a un servidor no verificado";
    }
  }
}

// An installation's bundle of root certificates that is no bundle: the message names that file, and nothing is sent.
TEST(ClienteHttps, PaqueteDeCertificadosIlegible) {
  Servidor servidor(Servidor::Certificado::Confiable);
  servidor.responder({.cuerpo = "hola"});
  InstalacionRed inst(false);
  const QString paquete = inst.dir.filePath("RootCaCertsBundle.pem");
  {
    QFile f(paquete);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no es un certificado\n");
  }
  ClienteHttps cliente(inst.ajustes());
  const Respuesta r = cliente.enviar({.metodo = "GET", .url = servidor.url("/estado")});
  EXPECT_EQ(r.estado, 0);
  EXPECT_EQ(r.error.left(r.error.indexOf(" (")),
            "No se pudo leer el archivo de certificados raíz " + paquete + "; no se envió nada.")
      << r.error.toStdString();
  EXPECT_TRUE(servidor.peticiones().empty());
}

TEST(ClienteHttps, LaCabeceraSaleEnElOrdenDadoYElCuerpoByteAByte) {
  // Body with multi-byte characters, CR LF and a NUL: its length in bytes is what Content-Length says.
  const QByteArray cuerpo = QByteArray("{\"cliente\":\"Peñalosa Muñoz\",\r\n\"x\":\"a") + '\0' + "b\"}";
  struct Caso {
    const char* nombre;
    bool completa;
    std::vector<Cabecera> dadas;
    std::function<std::vector<QByteArray>(const QByteArray& host)> esperadas;
  };
  const std::vector<Caso> casos = {
      {"cabecera completa del proveedor",
       true,
       {{"Host", ""},
        {"Content-Type", "text/xml"},
        {"auth-token", "tok-dataico-5510"},
        {"User-Agent", "Apache-HttpClient/4.5.5 (Java/16.0.1)"},
        {"Content-Length", ""},
        {"Connection", "Keep-Alive"},
        {"Cache-Control", "no-cache"}},
       [&](const QByteArray& host) {
         return std::vector<QByteArray>{"Host: " + host,
                                        "Content-Type: text/xml",
                                        "auth-token: tok-dataico-5510",
                                        "User-Agent: Apache-HttpClient/4.5.5 (Java/16.0.1)",
                                        "Content-Length: " + QByteArray::number(cuerpo.size()),
                                        "Connection: Keep-Alive",
                                        "Cache-Control: no-cache"};
       }},
      {"cabecera propia del cliente más la autorización",
       false,
       {{"Authorization", "Bearer tok-plemsi-8812"}},
       [&](const QByteArray& host) {
         return std::vector<QByteArray>{"Host: " + host,
                                        "User-Agent: Mozilla/4.0",
                                        "Accept: *.*",
                                        "Accept-Encoding: gzip, deflate",
                                        "Authorization: Bearer tok-plemsi-8812",
                                        "Content-Type: application/json",
                                        "Content-Length: " + QByteArray::number(cuerpo.size())};
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Servidor servidor;
    servidor.responder({.estado = 201, .cabeceras = {{"Content-Type", "application/json"}}, .cuerpo = R"({"id":1})"});
    InstalacionRed inst;
    ClienteHttps cliente(inst.ajustes());
    const Respuesta r = cliente.enviar({.url = servidor.url("/direct/dataico_api/v2/invoices?modo=1"),
                                        .cabeceras = c.dadas,
                                        .cuerpo = cuerpo,
                                        .cabecera_completa = c.completa});
    ASSERT_TRUE(r.exito()) << r.error.toStdString();
    ASSERT_EQ(servidor.peticiones().size(), 1u);
    const auto recibida = servidor.peticiones()[0];
    EXPECT_EQ(recibida.linea, "POST /direct/dataico_api/v2/invoices?modo=1 HTTP/1.1");
    EXPECT_EQ(recibida.lineas, c.esperadas(host_de(servidor)));
    EXPECT_EQ(recibida.cuerpo, cuerpo);
    EXPECT_TRUE(r.traza.startsWith("Headers:POST /direct/dataico_api/v2/invoices?modo=1 HTTP/1.1,Host: "));
    EXPECT_FALSE(r.traza.contains("tok-")) << r.traza.toStdString();
  }
}

TEST(ClienteHttps, LoQueNoPuedeSalirBienNoSaleYDiceQue) {
  struct Caso {
    const char* nombre;
    std::function<Peticion(const Servidor&)> peticion;
    const char* mensaje;
  };
  const std::vector<Caso> casos = {
      {"sin cifrar",
       [](const Servidor& s) {
         return Peticion{.url = s.url("/x").replace("https:", "http:"),
                         .cabeceras = {{"Authorization", "Bearer tok-plano-4410"}}};
       },
       "no usa https"},
      {"usuario y clave en la dirección",
       [](const Servidor& s) {
         return Peticion{.url = s.url("/x").replace("https://", "https://tienda:clave-url-93@")};
       },
       "no puede llevar usuario ni contraseña"},
      {"una cabecera que inyecta otra",
       [](const Servidor& s) {
         return Peticion{.url = s.url("/x"), .cabeceras = {{"X-Nota", "a\r\nX-Inyectada: 1"}}};
       },
       "no es válida"},
      {"Host de otro servidor",
       [](const Servidor& s) {
         return Peticion{.url = s.url("/x"), .cabeceras = {{"Host", "api.proveedor.co"}}, .cabecera_completa = true};
       },
       "no corresponde al servidor"},
      {"Content-Length que no es el del cuerpo",
       [](const Servidor& s) {
         return Peticion{.url = s.url("/x"), .cabeceras = {{"Content-Length", "3"}}, .cuerpo = "ñandú"};
       },
       "no es el largo del cuerpo (7 bytes)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Servidor servidor;
    InstalacionRed inst;
    ClienteHttps cliente(inst.ajustes());
    const Respuesta r = cliente.enviar(c.peticion(servidor));
    EXPECT_TRUE(r.error.contains(c.mensaje)) << r.error.toStdString();
    EXPECT_FALSE(r.error.contains("clave-url-93"));
    EXPECT_FALSE(r.traza.contains("tok-plano-4410"));
    EXPECT_TRUE(servidor.peticiones().empty());
  }
}

TEST(ClienteHttps, FallasDeTransporteConMensajeClaro) {
  InstalacionRed inst;
  {
    SCOPED_TRACE("sin respuesta dentro del tiempo límite");
    Servidor servidor;
    servidor.responder({.sin_respuesta = true});
    ClienteHttps cliente(inst.ajustes());
    QElapsedTimer reloj;
    reloj.start();
    const Respuesta r =
        cliente.enviar({.url = servidor.url("/lento"), .tiempo_limite = std::chrono::milliseconds(300)});
    EXPECT_LT(reloj.elapsed(), 3000);
    EXPECT_TRUE(r.error.contains("no respondió en 300 milisegundos")) << r.error.toStdString();
    EXPECT_TRUE(r.traza.contains("Request failed: Error: El servidor 127.0.0.1:"));
  }
  {
    // A 200 head whose body is cut, or stalls past the time-out: no answer at all for the caller, the head's
    // status only in the trace.
    using Corte = Servidor::Respuesta::Corte;
    const struct {
      Corte corte;
      const char* mensaje;
    } cortes[] = {{Corte::Cerrar, "Se perdió la conexión con el servidor 127.0.0.1:"},
                  {Corte::Callar, " no respondió en 300 milisegundos."}};
    for (const auto& c : cortes) {
      SCOPED_TRACE(c.mensaje);
      Servidor servidor;
      servidor.responder({.cabeceras = {{"Content-Type", "application/json"}},
                          .cuerpo = R"({"cufe":"cufe-cortado-77","number":"1234"})",
                          .corte = c.corte,
                          .cuerpo_hasta = 20});
      ClienteHttps cliente(inst.ajustes());
      QElapsedTimer reloj;
      reloj.start();
      const Respuesta r =
          cliente.enviar({.url = servidor.url("/v2/factura"), .tiempo_limite = std::chrono::milliseconds(300)});
      EXPECT_LT(reloj.elapsed(), 3000);
      EXPECT_FALSE(r.exito());
      EXPECT_TRUE(r.error.contains(c.mensaje)) << r.error.toStdString();
      EXPECT_EQ(r.estado, 0);
      EXPECT_TRUE(r.cuerpo.isEmpty()) << r.cuerpo.constData();
      EXPECT_TRUE(r.cabeceras.empty());
      EXPECT_TRUE(r.traza.contains("Request failed: Error: ")) << r.traza.toStdString();
      EXPECT_TRUE(r.traza.endsWith(" - 200 OK")) << r.traza.toStdString();
      EXPECT_FALSE(r.traza.contains("cufe-cortado")) << r.traza.toStdString();
    }
  }
  {
    SCOPED_TRACE("respuesta mayor que el máximo");
    Servidor servidor;
    servidor.responder({.cuerpo = QByteArray(5000, 'x')});
    auto ajustes = inst.ajustes();
    ajustes.tamano_maximo = 1000;
    ClienteHttps cliente(ajustes);
    const Respuesta r = cliente.enviar({.url = servidor.url("/grande")});
    EXPECT_TRUE(r.error.contains("supera 1000 bytes")) << r.error.toStdString();
  }
  {
    SCOPED_TRACE("puerto cerrado");
    ClienteHttps cliente(inst.ajustes());
    const Respuesta r =
        cliente.enviar({.url = QStringLiteral("https://127.0.0.1:%1/x").arg(kv::test::puerto_cerrado())});
    const QString cerrado = QString::number(kv::test::puerto_cerrado());
    const Respuesta r2 = cliente.enviar({.url = "https://127.0.0.1:" + cerrado + "/x"});
    // Spanish only for the user; the library's own words go to the request log.
    EXPECT_EQ(r2.error, "No se pudo conectar con el servidor 127.0.0.1:" + cerrado + ".");
    EXPECT_TRUE(
        r2.traza.contains("Request failed: Error: No se pudo conectar con el servidor 127.0.0.1:" + cerrado + ". ("))
        << r2.traza.toStdString();
  }
}

TEST(ClienteHttps, RedireccionesHastaCincoYNuncaCredencialesAOtroServidor) {
  InstalacionRed inst;
  const std::vector<Cabecera> credenciales = {{"Authorization", "Bearer tok-redir-3301"},
                                              {"auth-token", "tok-redir-3302"},
                                              {"Cookie", "sesion=tok-redir-3303"},
                                              {"X-Firma", "tok-redir-3304", true},
                                              {"X-Normal", "visible"}};
  const auto sin_credenciales = [](const Servidor::Peticion& p) {
    for (const QByteArray& l : p.lineas) {
      if (l.contains("tok-redir")) return false;
    }
    return true;
  };
  {
    SCOPED_TRACE("cinco redirecciones en el mismo servidor se siguen con las credenciales");
    Servidor a;
    for (int i = 0; i < 5; ++i)
      a.responder({.estado = 302, .cabeceras = {{"Location", "/paso" + QByteArray::number(i)}}});
    a.responder({.cuerpo = "fin"});
    ClienteHttps cliente(inst.ajustes());
    const Respuesta r = cliente.enviar({.metodo = "GET", .url = a.url("/inicio"), .cabeceras = credenciales});
    ASSERT_TRUE(r.exito()) << r.error.toStdString();
    EXPECT_EQ(r.cuerpo, "fin");
    ASSERT_EQ(a.peticiones().size(), 6u);
    EXPECT_EQ(a.peticiones()[5].linea, "GET /paso4 HTTP/1.1");
    EXPECT_EQ(a.peticiones()[5].cabecera("Authorization"), "Bearer tok-redir-3301");
  }
  {
    SCOPED_TRACE("la sexta redirección no se sigue");
    Servidor a;
    for (int i = 0; i < 6; ++i) a.responder({.estado = 301, .cabeceras = {{"Location", "/otra"}}});
    ClienteHttps cliente(inst.ajustes());
    const Respuesta r = cliente.enviar({.metodo = "GET", .url = a.url("/inicio")});
    EXPECT_TRUE(r.error.contains("más de 5 veces")) << r.error.toStdString();
    EXPECT_EQ(a.peticiones().size(), 6u);
  }
  {
    SCOPED_TRACE("307 a otro servidor: se repite el POST sin credenciales");
    Servidor a, b;
    a.responder({.estado = 307, .cabeceras = {{"Location", b.url("/destino").toUtf8()}}});
    b.responder({.cuerpo = "ok"});
    ClienteHttps cliente(inst.ajustes());
    const Respuesta r = cliente.enviar({.url = a.url("/inicio"), .cabeceras = credenciales, .cuerpo = R"({"n":1})"});
    ASSERT_TRUE(r.exito()) << r.error.toStdString();
    ASSERT_EQ(b.peticiones().size(), 1u);
    const auto p = b.peticiones()[0];
    EXPECT_EQ(p.linea, "POST /destino HTTP/1.1");
    EXPECT_TRUE(sin_credenciales(p));
    EXPECT_EQ(p.cabecera("X-Normal"), "visible");
    EXPECT_EQ(p.cabecera("Host"), host_de(b));
    EXPECT_EQ(p.cuerpo, R"({"n":1})");
  }
  {
    SCOPED_TRACE("302 tras un POST: GET sin cuerpo");
    Servidor a, b;
    a.responder({.estado = 302, .cabeceras = {{"Location", b.url("/pdf").toUtf8()}}});
    b.responder({.cuerpo = "ok"});
    ClienteHttps cliente(inst.ajustes());
    ASSERT_TRUE(cliente.enviar({.url = a.url("/inicio"), .cabeceras = credenciales, .cuerpo = "datos"}).exito());
    const auto p = b.peticiones().at(0);
    EXPECT_EQ(p.linea, "GET /pdf HTTP/1.1");
    EXPECT_FALSE(p.tiene("Content-Length"));
    EXPECT_TRUE(p.cuerpo.isEmpty());
    EXPECT_TRUE(sin_credenciales(p));
  }
  {
    SCOPED_TRACE("un cuerpo de inicio de sesión no se reenvía a otro servidor");
    Servidor a, b;
    a.responder({.estado = 308, .cabeceras = {{"Location", b.url("/login").toUtf8()}}});
    ClienteHttps cliente(inst.ajustes());
    const Respuesta r =
        cliente.enviar({.url = a.url("/login"), .cuerpo = R"({"password":"clave-9"})", .cuerpo_secreto = true});
    EXPECT_TRUE(r.error.contains("no se envían las credenciales a otro servidor")) << r.error.toStdString();
    EXPECT_TRUE(b.peticiones().empty());
  }
  {
    SCOPED_TRACE("no se sigue una redirección a http");
    Servidor a;
    a.responder({.estado = 302, .cabeceras = {{"Location", "http://127.0.0.1:9/x"}}});
    ClienteHttps cliente(inst.ajustes());
    const Respuesta r = cliente.enviar({.metodo = "GET", .url = a.url("/inicio"), .cabeceras = credenciales});
    EXPECT_TRUE(r.error.contains("no usa https")) << r.error.toStdString();
  }
}

TEST(ClienteHttps, RespuestasComprimidasLleganDescomprimidas) {
  const QByteArray original = QByteArray(R"({"texto":"Factura aceptada por la DIAN"})").repeated(50);
  struct Caso {
    const char* codificacion;
    QByteArray datos;
  };
  const Caso casos[] = {{"gzip", kv::test::comprimir_gzip(original)},
                        {"deflate", kv::test::comprimir_deflate(original)}};
  InstalacionRed inst;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codificacion);
    Servidor servidor;
    servidor.responder(
        {.cabeceras = {{"Content-Type", "application/json"}, {"Content-Encoding", c.codificacion}}, .cuerpo = c.datos});
    ClienteHttps cliente(inst.ajustes());
    const Respuesta r = cliente.enviar({.metodo = "GET", .url = servidor.url("/comprimido")});
    ASSERT_TRUE(r.exito()) << r.error.toStdString();
    EXPECT_LT(c.datos.size(), original.size() / 4);
    EXPECT_EQ(r.cuerpo, original);
  }
}

TEST(ClienteHttps, LaTrazaMuestraLaRespuestaSoloSiEsTexto) {
  struct Caso {
    int estado;
    QByteArray tipo;
    bool secreta;
    const char* final;
  };
  const Caso casos[] = {
      {200, "application/json; charset=utf-8", false, "Request done, StatusCode 200\r\nRESPUESTA"},
      {500, "text/html", false, "Request done, StatusCode 500\r\nRESPUESTA"},
      {200, "application/pdf", false,
       "Request done, StatusCode 200\r\n<Non-textual content received: application/pdf>"},
      {401, "application/octet-stream", false, "Request done, StatusCode 401\r\nRESPUESTA"},
      {200, "application/json", true, "Request done, StatusCode 200"},
  };
  InstalacionRed inst;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.final);
    Servidor servidor;
    servidor.responder({.estado = c.estado, .cabeceras = {{"Content-Type", c.tipo}}, .cuerpo = "RESPUESTA"});
    ClienteHttps cliente(inst.ajustes());
    const Respuesta r = cliente.enviar({.url = servidor.url("/x"), .respuesta_secreta = c.secreta});
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_TRUE(r.traza.endsWith(c.final)) << r.traza.toStdString();
  }
}

// While the peer thinks, timers keep running and progress arrives on the caller's thread; a timer that
// asks the same client again is told it is busy instead of tangling two requests.
TEST(ClienteHttps, MientrasEsperaCorrenLosRelojesDeLaPantalla) {
  InstalacionRed inst;
  Servidor servidor;
  servidor.responder({.cuerpo = "ok", .demora_ms = 400});
  ClienteHttps cliente(inst.ajustes());
  std::vector<QString> progreso;
  cliente.al_progreso = [&](const QString& linea) {
    EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    progreso.push_back(linea);
  };
  int tics = 0;
  QString segunda;
  QTimer reloj;
  reloj.setInterval(20);
  QObject::connect(&reloj, &QTimer::timeout, [&] {
    if (++tics == 5) segunda = cliente.enviar({.url = servidor.url("/otra")}).error;
  });
  reloj.start();
  const Respuesta r = cliente.enviar({.url = servidor.url("/lenta")});
  reloj.stop();
  ASSERT_TRUE(r.exito()) << r.error.toStdString();
  EXPECT_GE(tics, 8);
  EXPECT_TRUE(segunda.contains("ocupado")) << segunda.toStdString();
  EXPECT_EQ(servidor.peticiones().size(), 1u);
  ASSERT_FALSE(progreso.empty());
  EXPECT_TRUE(
      std::any_of(progreso.begin(), progreso.end(), [](const QString& l) { return l.startsWith("Connected to"); }));
  EXPECT_TRUE(r.traza.contains("Connected to 127.0.0.1"));
}

}  // namespace
}  // namespace kv::net
