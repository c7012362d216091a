// The Almera client against the local HTTPS test server: the log-in's multipart bytes and the upload's JSON bytes
// (golden, with quotes, a backslash and line breaks in a value), the headers of each request and the API key
// percent-encoded in the address, every answer of the log-in and of the upload, and the log without secrets.
#include "net/almera.h"

#include <gtest/gtest.h>

#include <QFile>

#include "net/registro_peticiones.h"
#include "tests/net/red_prueba.h"

namespace kv::almera {
namespace {

using Servidor = kv::test::ServidorHttpsPrueba;

Servidor::Respuesta json(const QByteArray& cuerpo, int estado = 200) {
  return {.estado = estado, .cabeceras = {{"Content-Type", "application/json"}}, .cuerpo = cuerpo};
}

struct Prueba {
  kv::test::InstalacionRed inst;
  Servidor servidor;
  net::ClienteHttps cliente{inst.ajustes()};
  net::RegistroPeticiones log{inst.ruta(), "\\Compras\\LOGRESTALM.TXT"};
  Cuenta cuenta{servidor.url("/api/"), "k+1&x=9/ab", "compras.caja", "clave-almera-3310", "ketrova-demo"};
  Documento documento{"900111222-FAC-8891",
                      {{"facturacompra", "FC-000101"}, {"observaciones1", "Caja \"rota\"\r\nC:\\x"}}};

  QByteArray registro() const {
    QFile f(log.ruta());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

// The log-in and the upload on the wire, byte for byte, and the log of both without password, token, log-in body or
// answer, or API key.
TEST(Almera, BytesCabecerasYRegistro) {
  Prueba t;
  t.servidor.responder(json(R"({"status":true,"jwt":"eyJ.token-almera-77c1.x","user":"compras"})"));
  t.servidor.responder(json(R"({"status":true,"code":"ALM-5531","message":"ok"})", 201));
  const Resultado r = cargar(t.cliente, t.cuenta, t.documento, t.log);
  EXPECT_EQ(r.estado, Estado::Cargado) << r.mensaje.toStdString();
  EXPECT_EQ(r.codigo, "ALM-5531");
  EXPECT_TRUE(r.mensaje.isEmpty());

  const auto p = t.servidor.peticiones();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].linea, "POST /api/login HTTP/1.1");
  EXPECT_EQ(p[0].cabecera("Content-Type"),
            "multipart/form-data; boundary=--------------------------384376808364460597288332");
  EXPECT_EQ(p[0].cabecera("Accept"), "*/*");
  EXPECT_EQ(p[0].cabecera("instance"), "ketrova-demo");
  EXPECT_FALSE(p[0].tiene("Authorization"));
  EXPECT_EQ(p[0].cuerpo,
            "----------------------------384376808364460597288332\r\n"
            "Content-Disposition: form-data; name=\"login\"\r\n\r\ncompras.caja\r\n"
            "----------------------------384376808364460597288332\r\n"
            "Content-Disposition: form-data; name=\"password\"\r\n\r\nclave-almera-3310\r\n"
            "----------------------------384376808364460597288332--\r\n");

  EXPECT_EQ(p[1].linea, "POST /api/custom/service?apikey=k%2B1%26x%3D9%2Fab HTTP/1.1");
  EXPECT_EQ(p[1].cabecera("Authorization"), "Bearer eyJ.token-almera-77c1.x");
  EXPECT_EQ(p[1].cabecera("Accept"), "application/json");
  EXPECT_EQ(p[1].cabecera("Content-Type"), "application/json");
  EXPECT_EQ(p[1].cabecera("Connection"), "keep-alive");
  EXPECT_EQ(p[1].cabecera("Cache-Control"), "no-cache");
  EXPECT_EQ(p[1].cabecera("instance"), "ketrova-demo");
  EXPECT_EQ(p[1].cuerpo,
            "{\r\n"
            " \"code\": \"900111222-FAC-8891\",\r\n"
            " \"fields\": [\r\n"
            "     {\r\n"
            "     \"name\": \"facturacompra\",\r\n"
            "     \"value\": \"FC-000101\"\r\n"
            "     },\r\n"
            "     {\r\n"
            "     \"name\": \"observaciones1\",\r\n"
            "     \"value\": \"Caja \\\"rota\\\"\\r\\nC:\\\\x\"\r\n"
            "     }\r\n"
            " ]\r\n"
            "}\r\n");

  const QByteArray log = t.registro();
  for (const char* secreto : {"clave-almera-3310", "token-almera-77c1", "k%2B1", "k+1&x", "Authorization",
                              "compras.caja", "name=\"password\""})
    EXPECT_FALSE(log.contains(secreto)) << secreto << " en\n" << log.toStdString();
  for (const char* visible : {",Login Almera \r\nPOST https://127.0.0.1:", "/api/login\r\nHeaders:POST /api/login",
                              ",Cargo Almera \r\nPOST https://127.0.0.1:",
                              "/api/custom/service?apikey=***\r\n{\r\n \"code\": \"900111222-FAC-8891\"",
                              "instance: ketrova-demo", "Request done, StatusCode 201\r\n{\"status\":true,\"code\""})
    EXPECT_TRUE(log.contains(visible)) << visible << " en\n" << log.toStdString();
  EXPECT_EQ(log.count("Request done, StatusCode 200"), 1) << "the log-in's status, without its answer";
}

// Every answer: what the user is told and whether the upload went out.
TEST(Almera, CadaRespuesta) {
  struct Caso {
    const char* nombre;
    Servidor::Respuesta login;
    std::optional<Servidor::Respuesta> carga;
    Estado estado;
    QString mensaje;
  } casos[] = {
      {"login 401", json(R"({"status":false,"message":"clave"})", 401), std::nullopt, Estado::ErrorLogin,
       R"(Login error:{"status":false,"message":"clave"})"},
      {"login sin status", json(R"({"ok":true})"), std::nullopt, Estado::ErrorLogin, R"(Login error:{"ok":true})"},
      {"login no json",
       {.estado = 200, .cuerpo = "<html>caido</html>"},
       std::nullopt,
       Estado::ErrorLogin,
       "Login error:<html>caido</html>"},
      {"status falso", json(R"({"status":false,"jwt":"abc.def"})"), std::nullopt, Estado::SinToken,
       R"(Almera no dio acceso: su respuesta al inicio de sesión no trae "status" verdadero con un "jwt".)"},
      {"status texto", json(R"({"status":"true","jwt":"abc.def"})"), std::nullopt, Estado::SinToken,
       R"(Almera no dio acceso: su respuesta al inicio de sesión no trae "status" verdadero con un "jwt".)"},
      {"sin jwt", json(R"({"status":true})"), std::nullopt, Estado::SinToken,
       R"(Almera no dio acceso: su respuesta al inicio de sesión no trae "status" verdadero con un "jwt".)"},
      {"carga 500", json(R"({"status":true,"jwt":"abc.def"})"), json(R"({"error":"x"})", 500), Estado::ErrorCarga,
       R"(Error actualizando el documento {"error":"x"})"},
      {"carga status falso", json(R"({"status":true,"jwt":"abc.def"})"), json(R"({"status":false,"code":"A1"})"),
       Estado::ErrorCarga, R"(Error actualizando el documento {"status":false,"code":"A1"})"},
      {"carga sin code", json(R"({"status":true,"jwt":"abc.def"})"), json(R"({"status":true})"), Estado::ErrorCarga,
       R"(Error actualizando el documento {"status":true})"},
      {"code no texto", json(R"({"status":true,"jwt":"abc.def"})"), json(R"({"status":true,"code":null})"),
       Estado::SinCodigo, "No se encontró el código del documento"},
      {"cargado", json(R"({"status":true,"jwt":"abc.def"})"), json(R"({"status":true,"code":"ALM-1"})"),
       Estado::Cargado, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Prueba t;
    t.servidor.responder(c.login);
    if (c.carga) t.servidor.responder(*c.carga);
    const Resultado r = cargar(t.cliente, t.cuenta, t.documento, t.log);
    EXPECT_EQ(r.estado, c.estado);
    EXPECT_EQ(r.mensaje, c.mensaje);
    EXPECT_EQ(t.servidor.peticiones().size(), c.carga ? 2u : 1u);
    EXPECT_EQ(t.registro().count("Almera \r\n"), c.carga ? 2 : 1) << "one log entry per request";
  }
  {
    // The upload's answer cut after its head: no code, the lost connection said as the client words it.
    SCOPED_TRACE("carga cortada");
    Prueba t;
    t.servidor.responder(json(R"({"status":true,"jwt":"abc.def"})"));
    Servidor::Respuesta cortada = json(R"({"status":true,"code":"ALM-1"})");
    cortada.corte = Servidor::Respuesta::Corte::Cerrar;
    cortada.cuerpo_hasta = cortada.cuerpo.size() - 2;
    t.servidor.responder(cortada);
    const Resultado r = cargar(t.cliente, t.cuenta, t.documento, t.log);
    EXPECT_EQ(r.estado, Estado::ErrorCarga);
    EXPECT_TRUE(r.codigo.isEmpty());
    EXPECT_EQ(r.mensaje, "Error actualizando el documento Se perdió la conexión con el servidor 127.0.0.1:" +
                             QString::number(t.servidor.puerto()) + ".");
  }
  // A closed port: the log-in fails at the socket, said in Spanish after the service's own words, and logged with
  // the library's.
  Prueba t;
  t.cuenta.direccion = "https://127.0.0.1:1/api/";
  const Resultado r = cargar(t.cliente, t.cuenta, t.documento, t.log);
  EXPECT_EQ(r.estado, Estado::ErrorLogin);
  EXPECT_EQ(r.mensaje, "Login error:No se pudo conectar con el servidor 127.0.0.1:1.");
  EXPECT_TRUE(t.registro().contains("Request failed: Error: ")) << t.registro().toStdString();
}

// One log-in, two uploads with its token (a sender of several records): each upload is its own log entry, the
// log-in's answer and the token in none.
TEST(Almera, UnaSesionVariasCargas) {
  Prueba t;
  t.servidor.responder(json(R"({"status":true,"jwt":"eyJ.sesion-9d2e.x"})"));
  t.servidor.responder(json(R"({"status":true,"code":"EG-1"})"));
  t.servidor.responder(json(R"({"status":false,"message":"duplicado"})", 401));
  const Sesion s = iniciar_sesion(t.cliente, t.cuenta, t.log);
  ASSERT_TRUE(s.abierta()) << s.resultado.mensaje.toStdString();
  const Resultado a = subir(t.cliente, t.cuenta, s, t.documento, t.log);
  const Resultado b = subir(t.cliente, t.cuenta, s, {"900111222-X", {}}, t.log);
  EXPECT_EQ(a.codigo, "EG-1");
  EXPECT_EQ(b.estado, Estado::ErrorCarga);
  EXPECT_EQ(b.mensaje, R"(Error actualizando el documento {"status":false,"message":"duplicado"})");
  const auto p = t.servidor.peticiones();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[2].cabecera("Authorization"), "Bearer eyJ.sesion-9d2e.x");
  EXPECT_EQ(p[2].cuerpo, "{\r\n \"code\": \"900111222-X\",\r\n \"fields\": [\r\n ]\r\n}\r\n");
  const QByteArray log = t.registro();
  EXPECT_EQ(log.count("Login Almera \r\n"), 1);
  EXPECT_EQ(log.count("Cargo Almera \r\n"), 2);
  EXPECT_TRUE(log.contains("Request done, StatusCode 401\r\n{\"status\":false")) << log.toStdString();
  EXPECT_FALSE(log.contains("sesion-9d2e")) << log.toStdString();
}

// A peer that never answers within the time-out, and one whose certificate the installation does not trust: the
// log-in fails, is said and logged, and nothing else is sent.
TEST(Almera, TiempoAgotadoYCertificadoNoConfiable) {
  {
    kv::test::InstalacionRed inst;
    Servidor servidor;
    net::AjustesHttps a = inst.ajustes();
    a.tiempo_limite = std::chrono::milliseconds(400);
    net::ClienteHttps cliente{a};
    net::RegistroPeticiones log{inst.ruta(), "\\Cxpagar\\LOGRESTALM.TXT"};
    servidor.responder({.sin_respuesta = true});
    const Resultado r = cargar(cliente, {servidor.url("/api/"), "k-1", "u", "clave-almera-3310", "i"}, {"c", {}}, log);
    EXPECT_EQ(r.estado, Estado::ErrorLogin);
    EXPECT_EQ(r.mensaje, "Login error:El servidor 127.0.0.1:" + QString::number(servidor.puerto()) +
                             " no respondió en 400 milisegundos.");
    EXPECT_EQ(servidor.peticiones().size(), 1u);
    QFile f(log.ruta());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Request failed: Error: "));
  }
  kv::test::InstalacionRed inst;
  Servidor servidor(Servidor::Certificado::NoConfiable);
  net::ClienteHttps cliente{inst.ajustes()};
  net::RegistroPeticiones log{inst.ruta(), "\\Cxpagar\\LOGRESTALM.TXT"};
  servidor.responder(json(R"({"status":true,"jwt":"abc.def"})"));
  const Resultado r = cargar(cliente, {servidor.url("/api/"), "k-1", "u", "clave-almera-3310", "i"}, {"c", {}}, log);
  EXPECT_EQ(r.estado, Estado::ErrorLogin);
  EXPECT_EQ(r.mensaje, "Login error:No se pudo verificar el certificado del servidor 127.0.0.1:" +
                           QString::number(servidor.puerto()) + "; no se envió nada.");
  EXPECT_TRUE(servidor.peticiones().empty()) << "the log-in body never reaches an untrusted peer";
}

}  // namespace
}  // namespace kv::almera
