#include "net/registro_peticiones.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include "net/cliente_https.h"
#include "platform/secretos.h"
#include "tests/net/red_prueba.h"
#include "tests/support/archivos.h"

namespace kv::net {

using kv::test::leer;

namespace {

using Servidor = kv::test::ServidorHttpsPrueba;

// A log-in and a send, logged as the messaging and e-invoice routes log them: no password, token,
// authorisation header or log-in answer may reach the file, yet the exchange must still be readable.
TEST(RegistroPeticiones, UnInicioDeSesionYUnEnvioQuedanSinSecretos) {
  kv::test::InstalacionRed inst;
  Servidor servidor;
  servidor.responder({.cabeceras = {{"Content-Type", "application/json"}},
                      .cuerpo = R"({"status":"SUCCESS","token":"tok-sesion-90a1b2","usuario":"caja"})"});
  servidor.responder({.estado = 401,
                      .cabeceras = {{"Content-Type", "application/json"}},
                      .cuerpo = R"({"error":"token vencido","detalle":"Bearer tok-sesion-90a1b2"})"});
  ClienteHttps cliente(inst.ajustes());
  RegistroPeticiones log(inst.ruta(), "\\Facturacion\\LOGREST.TXT");

  const QByteArray cuerpo_login =
      R"({"user":"caja","password":"clave-login-4471","empresa":{"contrasenia":"x-secreto-88"}})";
  const Respuesta login = cliente.enviar({.url = servidor.url("/admin/login-user"),
                                          .cuerpo = cuerpo_login,
                                          .cuerpo_secreto = true,
                                          .respuesta_secreta = true});
  ASSERT_TRUE(login.exito()) << login.error.toStdString();
  EXPECT_TRUE(log.anotar("Login usuario\r\n" + login.traza, {cuerpo_para_registro(cuerpo_login)}));

  const Respuesta envio = cliente.enviar(
      {.url = servidor.url("/send-message/invoice-notification"),
       .cabeceras = {{"Authorization", "Bearer tok-sesion-90a1b2"}, {"X-Clave-Api", "api-propia-5566", true}},
       .cuerpo = R"({"clientId":"900123456"})"});
  EXPECT_EQ(envio.estado, 401);
  EXPECT_TRUE(log.anotar("Enviar mensaje\r\n" + envio.traza));

  EXPECT_EQ(log.ruta(), inst.ruta() + "/Facturacion/LOGREST.TXT");
  const QByteArray texto = leer(log.ruta());
  for (const char* secreto :
       {"tok-sesion-90a1b2", "clave-login-4471", "x-secreto-88", "api-propia-5566", "Authorization", "X-Clave-Api"}) {
    EXPECT_FALSE(texto.contains(secreto)) << secreto << " en\n" << texto.toStdString();
  }
  for (const char* visible : {"Login usuario\r\nHeaders:POST /admin/login-user HTTP/1.1,Host: 127.0.0.1:",
                              "Request done, StatusCode 200\r\n{\"user\":\"caja\",\"password\":\"***\"",
                              "Enviar mensaje\r\nHeaders:POST /send-message/invoice-notification HTTP/1.1",
                              "Request done, StatusCode 401\r\n{\"error\":\"token vencido\""}) {
    EXPECT_TRUE(texto.contains(visible)) << visible << " falta en\n" << texto.toStdString();
  }
  EXPECT_FALSE(texto.contains("usuario\":\"caja\"")) << "la respuesta del inicio de sesión no se anota";

  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(log.ruta()).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0007, 0u) << "nadie fuera del dueño y su grupo lee el registro";
}

TEST(RegistroPeticiones, FiltroFinalBorraCredencialesDeCualquierForma) {
  kv::marcar_secreto("valor-marcado-3141");
  struct Caso {
    QString texto;
    const char* secreto;
    const char* queda;
  };
  const Caso casos[] = {
      {"Headers:POST / HTTP/1.1,Authorization: Bearer abc.def-ghi,Host: x", "abc.def-ghi", "Host: x"},
      {"Headers:POST / HTTP/1.1,auth-token: 8f7e6d5c,Content-Type: text/xml", "8f7e6d5c", "Content-Type: text/xml"},
      {"authorization: eyJhbGciOiJIUzI1NiJ9.e30.sig", "eyJhbGciOiJIUzI1NiJ9", "authorization: ***"},
      {"la sesión usa Bearer tok_libre_12 ahora", "tok_libre_12", "ahora"},
      {"Proxy-Authorization: Basic dXN1YXJpbzpjbGF2ZQ==", "dXN1YXJpbzpjbGF2ZQ==", "Proxy-Authorization"},
      {R"({"Password" : "con \"comillas\" dentro","user":"u"})", "comillas", R"("user":"u")"},
      {R"({"contrasenia":"clave-es-1","token":"t-0099"})", "clave-es-1", R"("contrasenia":"***")"},
      {R"({"token":"t-0099"})", "t-0099", R"("token":"***")"},
      {"<soap:Body><username>u1</username><password xsi:type=\"xsd:string\">p-xml-77</password></soap:Body>",
       "p-xml-77", "<username>u1</username>"},
      {"<ns1:Clave>k-xml-8</ns1:Clave>", "k-xml-8", "<ns1:Clave>***</ns1:Clave>"},
      {"grant_type=password&password=form-clave-2&client_secret=cs-3", "form-clave-2", "grant_type=password"},
      {"grant_type=password&password=form-clave-2&client_secret=cs-3", "cs-3", "client_secret=***"},
      {"texto con valor-marcado-3141 en medio", "valor-marcado-3141", "texto con *** en medio"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto.toStdString());
    const QString filtrado = filtrar_secretos(c.texto);
    EXPECT_FALSE(filtrado.contains(c.secreto)) << filtrado.toStdString();
    EXPECT_TRUE(filtrado.contains(c.queda)) << filtrado.toStdString();
  }
}

TEST(RegistroPeticiones, CuerpoDeInicioDeSesionConservaOrdenYBlanqueaLasClaves) {
  EXPECT_EQ(cuerpo_para_registro(R"({"ruta":"srv:/datos","user":"CAJERO","password":"p-1","extra":[{"clave":7}]})"),
            R"({"ruta":"srv:/datos","user":"CAJERO","password":"***","extra":[{"clave":"***"}]})");
  // Not JSON: still filtered.
  EXPECT_EQ(cuerpo_para_registro("usuario=a&password=p-2"), "usuario=a&password=***");
}

TEST(RegistroPeticiones, EntradaConFechaHoraYLineasCrLfBajoLaInstalacion) {
  QTemporaryDir dir;
  QDir(dir.path()).mkdir("facturacion");  // the Parts spell the folder in two cases: one folder
  RegistroPeticiones log(dir.path(), "\\Facturacion\\LOGRESTCPN.TXT");
  const QDateTime cuando(QDate(2026, 3, 14), QTime(9, 15, 2));
  ASSERT_TRUE(log.anotar("Enviar factura FV12\nHeaders:POST / HTTP/1.1", {"{\"a\":1}"}, cuando));
  ASSERT_TRUE(log.anotar("Enviar factura FV13", {}, cuando));
  EXPECT_EQ(log.ruta(), dir.path() + "/facturacion/LOGRESTCPN.TXT");
  EXPECT_EQ(leer(log.ruta()),
            "2026/03/14,09:15:02,Enviar factura FV12\r\nHeaders:POST / HTTP/1.1\r\n{\"a\":1}\r\n"
            "2026/03/14,09:15:02,Enviar factura FV13\r\n");

  EXPECT_FALSE(RegistroPeticiones(dir.path(), "..\\fuera.txt").anotar("x"));
  EXPECT_FALSE(QFile::exists(dir.path() + "/../fuera.txt"));
}

}  // namespace
}  // namespace kv::net
