// The web routes' exchange on a local HTTPS peer: the head each provider gets, the body's length in bytes,
// and the request log "\Facturacion\LOGREST.TXT" without any token or password, with textual and
// non-textual answers, a 401, and a peer whose certificate does not verify.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "einvoice/intercambio_fe.h"
#include "tests/support/servidor_https.h"

using kv::fe::ClienteFe;
using Servidor = kv::test::ServidorHttpsPrueba;

namespace {

class IntercambioFe : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::test::instalar_ca(dir.path());
    e.dir_instalacion = dir.path();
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

TEST_F(IntercambioFe, CabecerasPorProveedorYLargoEnBytes) {
  const QByteArray cuerpo = QString::fromUtf8(R"({"cliente":"Peña Ñandú"})").toUtf8();
  const QByteArray largo = "Content-Length: " + QByteArray::number(cuerpo.size());
  struct Caso {
    const char* proveedor;
    ClienteFe cliente;
    std::vector<QByteArray> esperadas;  // the whole head, or its last lines when the client's head comes first
    bool completa;
  };
  const std::vector<Caso> casos = {
      {"DATAICO",
       ClienteFe::Principal,
       {host(), "auth-token: tok-secreto-123", "Content-Type: application/json", "X-Ruta: 1", largo,
        "Connection: Keep-Alive", "Cache-Control: no-cache"},
       true},
      {"FACTURA1",
       ClienteFe::Principal,
       {host(), "Content-Type: application/json", "authorization: sesion-secreta-456", "X-Ruta: 1", largo,
        "Connection: Keep-Alive", "Cache-Control: no-cache"},
       true},
      {"FACTURA1",
       ClienteFe::Secundario,
       {host(), "Content-Type: application/x-www-form-urlencoded", "X-Ruta: 1", largo, "Connection: Keep-Alive",
        "Cache-Control: no-cache"},
       true},
      {"DIANKETROVA",
       ClienteFe::Principal,
       {"X-Ruta: 1", "Authorization: Bearer tok-secreto-123", "Content-Type: application/json", largo},
       false},
      {"PLEMSI", ClienteFe::Principal, {"X-Ruta: 1", "Authorization: Bearer tok-secreto-123"}, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.proveedor) + (c.cliente == ClienteFe::Principal ? " 1" : " 2"));
    e.proveedor_fe = c.proveedor;
    peer.responder({.estado = 200, .cabeceras = {{"Content-Type", "application/json"}}, .cuerpo = R"({"ok":true})"});
    const auto r = kv::fe::intercambiar(e, c.cliente, peer.url("/api/v1/facturas"), cuerpo, {{"X-Ruta", "1"}}, true);
    EXPECT_TRUE(r.exito()) << r.error.toStdString();
    const auto p = peer.peticiones().back();
    EXPECT_EQ(p.linea, "POST /api/v1/facturas HTTP/1.1");
    EXPECT_EQ(p.cuerpo, cuerpo);
    if (c.completa) {
      EXPECT_EQ(p.lineas, c.esperadas);
    } else {
      // The client's own head first, then the provider's headers.
      ASSERT_GE(p.lineas.size(), c.esperadas.size());
      EXPECT_EQ(p.lineas.front(), host());
      std::vector<QByteArray> cola(p.lineas.end() - qsizetype(c.esperadas.size()), p.lineas.end());
      if (c.esperadas.back().startsWith("Content-Length")) {
        EXPECT_EQ(cola, c.esperadas);
      } else {
        EXPECT_EQ(p.cabecera("Content-Length"), QByteArray::number(cuerpo.size()));
        std::vector<QByteArray> sin_largo;
        for (const auto& l : p.lineas)
          if (!l.startsWith("Content-Length") && !l.startsWith("Content-Type")) sin_largo.push_back(l);
        std::vector<QByteArray> fin(sin_largo.end() - qsizetype(c.esperadas.size()), sin_largo.end());
        EXPECT_EQ(fin, c.esperadas);
      }
    }
  }
  // Every exchange was logged, with its body, and no token reached the file.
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
  EXPECT_TRUE(kv::fe::intercambiar(e, ClienteFe::Principal, peer.url("/pdf"), "{}", {}).exito());
  EXPECT_FALSE(kv::fe::intercambiar(e, ClienteFe::Principal, peer.url("/doc"), "{}", {}).exito());
  // A log-in: its password is not logged, nor the token it returns.
  e.proveedor_fe = "FACTURA1";
  EXPECT_TRUE(kv::fe::intercambiar(e, ClienteFe::Secundario, peer.url("/authV2"),
                                   R"({"usuario":"empresa","password":"clave-de-acceso"})", {}, true, true)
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
  const auto r = kv::fe::intercambiar(e, ClienteFe::Principal, falso.url("/doc"), "{}", {});
  EXPECT_FALSE(r.exito());
  EXPECT_TRUE(falso.peticiones().empty());
  EXPECT_TRUE(log().contains("Request failed")) << log().toStdString();
}

}  // namespace
