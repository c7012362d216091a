// The web routes' exchange on a local HTTPS peer: the head each provider gets, the body's length in bytes,
// and the request log "\Facturacion\LOGREST.TXT" without any token or password, with textual and
// non-textual answers, a 401, and a peer whose certificate does not verify.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <thread>

#include "einvoice/envio.h"
#include "einvoice/intercambio_fe.h"
#include "tests/support/servidor_https.h"

using kv::fe::ClienteFe;
using kv::fe::ModoFe;
using Servidor = kv::test::ServidorHttpsPrueba;

namespace {

class IntercambioFe : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::test::instalar_ca(dir.path());
    e.dir_instalacion = dir.path();
    e.clase = kv::fe::clase_documento(31);
    e.prefijo = "FE";
    e.numero = "1234";
    e.proveedor.clave_fe = "tok-secreto-123";
    e.token_sesion_fe = "sesion-secreta-456";
    e.log_rest = "Enviar FACTURA FE1234";
  }
  QString log() const {
    QFile f(dir.path() + "/Facturacion/LOGREST.TXT");
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  QByteArray host() const { return "Host: 127.0.0.1:" + QByteArray::number(peer.puerto()); }

  QTemporaryDir dir;
  Servidor peer;
  kv::fe::Envio e;
};

// How long each kind's requests wait for the provider, on each client, as its print windows set their clients:
// the sales invoice's and the return's main client 90 s, the customer notes' 30 s, the four purchase windows' 30 s
// on both; every second client 30 s. A kind of the sender's table without a row here fails.
TEST(EsperasFe, CadaClaseEsperaLoQueDicenSusVentanas) {
  struct Espera {
    int tipo;
    int principal, secundario;  // seconds
  };
  const std::vector<Espera> esperas = {
      {.tipo = 31, .principal = 90, .secundario = 30}, {.tipo = 33, .principal = 90, .secundario = 30},
      {.tipo = 41, .principal = 30, .secundario = 30}, {.tipo = 42, .principal = 30, .secundario = 30},
      {.tipo = 21, .principal = 30, .secundario = 30}, {.tipo = 24, .principal = 30, .secundario = 30},
      {.tipo = 51, .principal = 30, .secundario = 30}, {.tipo = 52, .principal = 30, .secundario = 30},
  };
  for (const kv::fe::ClaseFe* c : kv::fe::clases_documento()) {
    SCOPED_TRACE(c->tipo);
    const auto f = std::find_if(esperas.begin(), esperas.end(), [&](const Espera& x) { return x.tipo == c->tipo; });
    ASSERT_NE(f, esperas.end());
    for (const char* proveedor : {"PLEMSI", "FACTURA1", "FACTURATECH"}) {
      kv::fe::Envio x;
      x.clase = c;
      x.proveedor_fe = proveedor;
      EXPECT_EQ(
          kv::fe::peticion_fe(x, ClienteFe::Principal, ModoFe::Envio, "https://proveedor.invalid/", {}).tiempo_limite,
          std::chrono::seconds(f->principal));
      EXPECT_EQ(kv::fe::peticion_fe(x, ClienteFe::Secundario, ModoFe::Consulta, "https://proveedor.invalid/", {})
                    .tiempo_limite,
                std::chrono::seconds(f->secundario));
    }
  }
}

// What each head holds is compared byte for byte in the golden requests; here the log of every provider's
// exchange: the body where its row says so, never a token.
TEST_F(IntercambioFe, RegistroSinCredencialesPorProveedor) {
  const QByteArray cuerpo = QString::fromUtf8(R"({"cliente":"Peña Ñandú"})").toUtf8();
  struct Caso {
    const char* proveedor;
    ClienteFe cliente;
    ModoFe modo;
  };
  const std::vector<Caso> casos = {
      {.proveedor = "DATAICO", .cliente = ClienteFe::Principal, .modo = ModoFe::Envio},
      {.proveedor = "FACTURA1", .cliente = ClienteFe::Principal, .modo = ModoFe::Envio},
      {.proveedor = "FACTURA1", .cliente = ClienteFe::Secundario, .modo = ModoFe::InicioSesion},
      {.proveedor = "DIANKETROVA", .cliente = ClienteFe::Principal, .modo = ModoFe::Envio},
      {.proveedor = "PLEMSI", .cliente = ClienteFe::Principal, .modo = ModoFe::Envio},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.proveedor) + (c.cliente == ClienteFe::Principal ? " 1" : " 2"));
    e.proveedor_fe = c.proveedor;
    peer.responder({.estado = 200, .cabeceras = {{"Content-Type", "application/json"}}, .cuerpo = R"({"ok":true})"});
    const auto r = kv::fe::intercambiar(e, c.cliente, c.modo, peer.url("/api/v1/facturas"), cuerpo);
    EXPECT_TRUE(r.exito()) << r.error.toStdString();
    const auto p = peer.peticiones().back();
    EXPECT_EQ(p.cuerpo, cuerpo);
    EXPECT_EQ(p.cabecera("Content-Length"), QByteArray::number(cuerpo.size()));
  }
  const QString l = log();
  EXPECT_EQ(l.count("Enviar FACTURA FE1234"), 5);
  EXPECT_EQ(l.count("Request done, StatusCode 200"), 5);
  EXPECT_TRUE(l.contains(QString::fromUtf8("Peña Ñandú")));
  EXPECT_FALSE(l.contains("tok-secreto")) << l.toStdString();
  EXPECT_FALSE(l.contains("sesion-secreta")) << l.toStdString();
}

TEST_F(IntercambioFe, RegistroDeRespuestasYFallas) {
  e.proveedor_fe = "DATAICO";
  peer.responder({.estado = 200, .cabeceras = {{"Content-Type", "application/pdf"}}, .cuerpo = "%PDF-1.4 binario"});
  peer.responder(
      {.estado = 401, .cabeceras = {{"Content-Type", "application/octet-stream"}}, .cuerpo = "no autorizado"});
  peer.responder({.estado = 200,
                  .cabeceras = {{"Content-Type", "application/json"}},
                  .cuerpo = R"({"token":"sesion-nueva-789","usuario":"x"})"});
  EXPECT_TRUE(kv::fe::intercambiar(e, ClienteFe::Principal, ModoFe::Envio, peer.url("/pdf"), "{}").exito());
  EXPECT_FALSE(kv::fe::intercambiar(e, ClienteFe::Principal, ModoFe::Envio, peer.url("/doc"), "{}").exito());
  // A log-in: its password is not logged, nor the token it returns.
  e.proveedor_fe = "FACTURA1";
  EXPECT_TRUE(kv::fe::intercambiar(e, ClienteFe::Secundario, ModoFe::InicioSesion, peer.url("/authV2"),
                                   R"({"usuario":"empresa","password":"clave-de-acceso"})",
                                   kv::fe::CuerpoFe::InicioSesion)
                  .exito());
  const QString l = log();
  EXPECT_TRUE(l.contains("<Non-textual content received: application/pdf>")) << l.toStdString();
  EXPECT_FALSE(l.contains("%PDF-1.4"));
  EXPECT_TRUE(l.contains("no autorizado")) << l.toStdString();  // a 401 whatever its type
  EXPECT_FALSE(l.contains("clave-de-acceso")) << l.toStdString();
  EXPECT_FALSE(l.contains("sesion-nueva-789")) << l.toStdString();
  EXPECT_FALSE(l.contains("tok-secreto")) << l.toStdString();
  // Each entry starts with the date and the time.
  EXPECT_TRUE(QRegularExpression(R"(^\d{4}/\d{2}/\d{2},\d{2}:\d{2}:\d{2},Enviar FACTURA FE1234)").match(l).hasMatch())
      << l.left(60).toStdString();

  // A peer whose certificate does not verify gets nothing; the failure is logged.
  Servidor falso(Servidor::Certificado::NoConfiable);
  e.proveedor_fe = "DATAICO";
  const auto r = kv::fe::intercambiar(e, ClienteFe::Principal, ModoFe::Envio, falso.url("/doc"), "{}");
  EXPECT_FALSE(r.exito());
  EXPECT_TRUE(falso.peticiones().empty());
  EXPECT_TRUE(log().contains("Request failed")) << log().toStdString();
}

}  // namespace

namespace {

// The kept client: a route's requests to one server share one TLS connection; a connection the server dropped
// is reopened once; each request carries its own head only.
TEST_F(IntercambioFe, ConexionConservadaReabiertaUnaVezYSinCabecerasAjenas) {
  kv::fe::cerrar_clientes_fe();
  const auto ok = [](const char* cuerpo) {
    return Servidor::Respuesta{.estado = 200, .cabeceras = {{"Content-Type", "application/json"}}, .cuerpo = cuerpo};
  };
  e.proveedor_fe = "FACTURA1";
  e.token_sesion_fe = "sesion-caja-1";
  peer.responder(ok("1"));
  peer.responder(ok("2"));
  ASSERT_TRUE(kv::fe::intercambiar(e, ClienteFe::Principal, ModoFe::Envio, peer.url("/v2/factura"), "{}").exito());
  // Another desk's session on the same kept connection: its own token only.
  kv::fe::Envio otra = e;
  otra.token_sesion_fe = "sesion-caja-2";
  const auto r2 = kv::fe::intercambiar(otra, ClienteFe::Principal, ModoFe::Envio, peer.url("/v2/factura"), "{}");
  ASSERT_TRUE(r2.exito()) << r2.error.toStdString();
  EXPECT_TRUE(r2.traza.contains("Re-using existing connection")) << r2.traza.toStdString();
  EXPECT_FALSE(r2.traza.contains("SSL connection using")) << r2.traza.toStdString();
  // A provider without a token after one with it: no Authorization left over.
  e.proveedor_fe = "PLEMSI";
  peer.responder(ok("3"));
  peer.responder(ok("4"));
  ASSERT_TRUE(kv::fe::intercambiar(e, ClienteFe::Principal, ModoFe::Envio, peer.url("/api/"), "{}").exito());
  e.proveedor_fe = "OTRO";
  ASSERT_TRUE(kv::fe::intercambiar(e, ClienteFe::Principal, ModoFe::Envio, peer.url("/api/"), "{}").exito());
  auto p = peer.peticiones();
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0].cabecera("authorization"), "sesion-caja-1");
  EXPECT_EQ(p[1].cabecera("authorization"), "sesion-caja-2");
  EXPECT_EQ(p[2].cabecera("Authorization"), "Bearer tok-secreto-123");
  EXPECT_FALSE(p[3].tiene("Authorization"));

  // The server drops the kept connection after reading the request: the request goes again, once, on a new
  // connection, and gets its answer.
  peer.responder({.cortar = true});
  peer.responder(ok("5"));
  const auto r5 = kv::fe::intercambiar(e, ClienteFe::Principal, ModoFe::Envio, peer.url("/api/"), R"({"n":5})");
  ASSERT_TRUE(r5.exito()) << r5.error.toStdString();
  EXPECT_EQ(r5.cuerpo, "5");
  p = peer.peticiones();
  ASSERT_EQ(p.size(), 6u);
  EXPECT_EQ(p[4].cuerpo, R"({"n":5})");
  EXPECT_EQ(p[5].cuerpo, R"({"n":5})");
  // Dropped again on the new connection: a failure, not a third try.
  peer.responder({.cortar = true});
  peer.responder({.cortar = true});
  peer.responder(ok("sobra"));
  const auto r6 = kv::fe::intercambiar(e, ClienteFe::Principal, ModoFe::Envio, peer.url("/api/"), "{}");
  EXPECT_FALSE(r6.exito());
  EXPECT_TRUE(r6.error.contains("cerró la conexión sin responder")) << r6.error.toStdString();
  EXPECT_EQ(peer.peticiones().size(), 8u);
}

// The kept client never skips a check: another server is verified on its own connection, and a root bundle
// replaced on disk is read again.
TEST_F(IntercambioFe, CertificadoVerificadoEnCadaConexionNueva) {
  kv::fe::cerrar_clientes_fe();
  e.proveedor_fe = "DATAICO";
  peer.responder({.estado = 200, .cuerpo = "{}"});
  ASSERT_TRUE(kv::fe::intercambiar(e, ClienteFe::Principal, ModoFe::Envio, peer.url("/doc"), "{}").exito());
  Servidor otro_nombre(Servidor::Certificado::OtroNombre);
  const auto r = kv::fe::intercambiar(e, ClienteFe::Principal, ModoFe::Envio, otro_nombre.url("/doc"), "{}");
  EXPECT_FALSE(r.exito());
  EXPECT_TRUE(otro_nombre.peticiones().empty());

  // The bundle now trusts another root only: the same server, its connection still open, is refused.
  QFile::remove(dir.path() + "/RootCaCertsBundle.pem");
  ASSERT_TRUE(
      QFile::copy(kv::test::carpeta_certificados() + "/no_confiable.pem", dir.path() + "/RootCaCertsBundle.pem"));
  peer.responder({.estado = 200, .cuerpo = "{}"});
  const auto r2 = kv::fe::intercambiar(e, ClienteFe::Principal, ModoFe::Envio, peer.url("/doc"), "{}");
  EXPECT_FALSE(r2.exito());
  EXPECT_TRUE(r2.error.contains("certificado")) << r2.error.toStdString();
  EXPECT_EQ(peer.peticiones().size(), 1u);
}

// Two desks' threads at once on one server: each request its own client, every answer to its request.
TEST_F(IntercambioFe, DosCajasALaVez) {
  kv::fe::cerrar_clientes_fe();
  e.proveedor_fe = "DATAICO";
  for (int i = 0; i < 10; ++i) peer.responder({.estado = 200, .cuerpo = "{}", .demora_ms = 5});
  std::atomic<int> bien{0};
  const auto caja = [&](int n) {
    kv::fe::Envio x = e;
    x.log_rest = "Caja " + QString::number(n);
    for (int i = 0; i < 5; ++i)
      if (kv::fe::intercambiar(x, ClienteFe::Principal, ModoFe::Envio, peer.url("/doc"), QByteArray::number(n)).exito())
        ++bien;
  };
  std::thread a(caja, 1), b(caja, 2);
  a.join();
  b.join();
  EXPECT_EQ(bien, 10);
  const auto p = peer.peticiones();
  ASSERT_EQ(p.size(), 10u);
  EXPECT_EQ(std::count_if(p.begin(), p.end(), [](const auto& x) { return x.cuerpo == "1"; }), 5);
}

}  // namespace
