// The web copy of a sales invoice against a real HTTPS peer on 127.0.0.1 with the test CA: the JSON document of
// the demo's invoice FV 00000009 against its golden text, success on 200 and 201, the service's error shown,
// an untrusted certificate and a silent service refused, and the request log without the token.
#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>

#include "cash/factura_web.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "platform/secretos.h"
#include "tests/support/entorno.h"
#include "tests/support/escucha_tcp.h"
#include "tests/support/servidor_https.h"

using kv::test::Entorno;
using kv::test::ServidorHttpsPrueba;
using Respuesta = ServidorHttpsPrueba::Respuesta;

namespace {

// SetUp stores this value as the service's secret. The tests then look for it twice: it must be in
// the Authorization header and must not be in the log.
const QString kToken = "tok-Web-5f3a9c1e77";

// The demo's invoice 60 as the service receives it; "@FECHA@" is the invoice's date (the demo dates it today).
const char* const kDorado = R"({
 "factura": {
  "prefijo": "FV",
  "numero": "00000009",
  "fecha": "@FECHA@",
  "cliente_nit": "800123456",
  "cliente_nombre": "FERRETERIA EL TORNILLO S.A.S.",
  "vendedor_codigo": 1,
  "vendedor_nombre": "VENDEDOR PRINCIPAL",
  "pedido": "",
  "cufe": "c1f0e4a27b9d3e5f8a6b2c4d7e9f1a3b5c7d9e2f4a6b8c1d3e5f7a9b2c4d6e8f0a1b3c5d7e9f2a4b6c8d0e1f3a5b7c9",
  "subtotal": 217400.00,
  "iva": 28310,
  "total": 245710,
  "detalle": [
   {
    "item": 1,
    "codigo_articulo": "1001",
    "cantidad": 10,
    "unidad": "",
    "precio_unitario": 2500,
    "iva_porcentaje": 0,
    "iva_monto": 0,
    "total": 22500
   },
   {
    "item": 2,
    "codigo_articulo": "2001",
    "cantidad": 24,
    "unidad": "",
    "precio_unitario": 3000,
    "iva_porcentaje": 19,
    "iva_monto": 13490,
    "total": 84490
   },
   {
    "item": 3,
    "codigo_articulo": "2003",
    "cantidad": 12,
    "unidad": "",
    "precio_unitario": 4000,
    "iva_porcentaje": 19,
    "iva_monto": 9120,
    "total": 59520
   },
   {
    "item": 4,
    "codigo_articulo": "1002",
    "cantidad": 5,
    "unidad": "",
    "precio_unitario": 12000,
    "iva_porcentaje": 5,
    "iva_monto": 2850,
    "total": 59850
   },
   {
    "item": 5,
    "codigo_articulo": "1003",
    "cantidad": 3,
    "unidad": "",
    "precio_unitario": 5000,
    "iva_porcentaje": 19,
    "iva_monto": 2850,
    "total": 19350
   }
  ],
  "pedidos": []
 }
})";

// Each test starts a local peer, points the installation at it with url() and sends invoice 60
// through registre_factura_web. The result is judged from four sides: the returned struct, the
// dialogs recorded in e.dialogos, the requests the peer received and the log file on disk.
class FacturaWeb : public ::testing::Test {
 protected:
  // The connection comes first because the data modules are built on e.dm. The test CA goes into
  // this installation's own directory, which is what lets the normal peer's certificate be
  // accepted while the NoConfiable one is refused.
  void SetUp() override {
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    kv::test::instalar_ca(e.inst.directorio());
    kv::secretos().guardar("FACTURACION", "TOKEN API DE FACTURAS WEB", kToken);
  }
  // The default locale belongs to the whole process, so the Colombian one set by the golden test
  // would otherwise leak into the tests that run after it.
  void TearDown() override { QLocale::setDefault(QLocale::c()); }

  // Writes the endpoint and reloads the settings, since changing the table alone does not change
  // what was already loaded. It replaces the earlier value, so a test may call it again for each
  // new peer.
  void url(const QString& u) {
    kv::ejecutar(fdm->Ketrova,
                 "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                 "VALUES ('FACTURACION', 'FACTURAS', 'URL REPLICA DE FACTURAS WEB', ?)",
                 {u});
    fdm->cargue_configuracion();
  }
  // A log that cannot be opened reads as empty text, so a check that expects a line fails with a
  // message instead of stopping the test.
  QString log() const {
    QFile f(e.inst.ruta("Facturacion/LOGRESTCPN.TXT"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  Entorno e;
};

// The body is compared as text, so key order, indentation and number format all count. The golden
// figures agree with each other: the five line totals 22500 + 84490 + 59520 + 59850 + 19350 give
// 245710, which is also the subtotal 217400.00 plus the tax 28310.
TEST_F(FacturaWeb, CuerpoDoradoYRegistroExitoso) {
  // A desk whose locale writes decimal commas still sends points.
  QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Colombia));
  ServidorHttpsPrueba peer;
  peer.responder({.estado = 201, .cabeceras = {{"Content-Type", "application/json"}}, .cuerpo = R"({"id":77})"});
  url(peer.url("/api/facturas"));

  // 60 is the invoice's internal id; the prefix FV and the number 00000009 expected in the body
  // and in the log come from the stored invoice.
  const kv::ResultadoFacturaWeb r = kv::registre_factura_web(60);
  EXPECT_TRUE(r.exito);
  EXPECT_EQ(e.dialogos.textos(), QStringList({"Factura registrada exitosamente."}));

  const auto pet = peer.peticiones();
  ASSERT_EQ(pet.size(), 1u);
  EXPECT_EQ(pet[0].linea, "POST /api/facturas HTTP/1.1");
  EXPECT_EQ(pet[0].cabecera("Authorization"), "Bearer " + kToken.toUtf8());
  EXPECT_EQ(pet[0].cabecera("Content-Type"), "application/json");
  EXPECT_EQ(pet[0].cabecera("Accept"), "*.*");
  EXPECT_EQ(pet[0].cabecera("User-Agent"), "Mozilla/4.0");
  QString dorado = QString::fromUtf8(kDorado);
  // The raw literal breaks its lines with a bare line feed while the body sent uses CRLF, so the
  // expected text is converted before the exact comparison.
  dorado.replace("@FECHA@", QDate::currentDate().toString("yyyy-MM-dd")).replace("\n", "\r\n");
  EXPECT_EQ(QString::fromUtf8(pet[0].cuerpo), dorado);

  const QString l = log();
  EXPECT_TRUE(l.contains("Enviar factura FV00000009")) << l.toStdString();
  EXPECT_TRUE(l.contains("Request done, StatusCode 201")) << l.toStdString();
  EXPECT_FALSE(l.contains(kToken)) << "the token never reaches the log";
}

TEST_F(FacturaWeb, EstadosDelServicio) {
  struct Caso {
    int estado;
    QByteArray cuerpo;
    bool exito;
    QString mensaje;
  };
  // On a refusal the message is the fixed prefix followed directly by the body as received. The
  // 400 case shows the whole JSON text, not its "error" value, and the 401 case shows plain text
  // although the header announces JSON.
  const Caso casos[] = {
      {200, "{}", true, "Factura registrada exitosamente."},
      {201, "{}", true, "Factura registrada exitosamente."},
      {400, R"({"error":"prefijo no registrado"})", false,
       R"(Error guardando factura web:{"error":"prefijo no registrado"})"},
      {401, "token vencido", false, "Error guardando factura web:token vencido"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.estado);
    // A fresh peer for each case holds just that case's answer. The address has to be written
    // again each time because the new peer has its own URL.
    ServidorHttpsPrueba peer;
    peer.responder({.estado = c.estado, .cabeceras = {{"Content-Type", "application/json"}}, .cuerpo = c.cuerpo});
    url(peer.url("/f"));
    // Recorded dialogs pile up within a test; without clearing them the second case would see two
    // messages and the comparison with a single one would fail.
    e.dialogos.limpiar_registro();
    const kv::ResultadoFacturaWeb r = kv::registre_factura_web(60);
    EXPECT_EQ(r.exito, c.exito);
    EXPECT_EQ(r.estado, c.estado);
    EXPECT_EQ(e.dialogos.textos(), QStringList({c.mensaje}));
  }
  EXPECT_FALSE(log().contains(kToken));
}

// A peer the installation does not trust never sees the invoice or the token; a service that does not answer
// is given up at the time limit. Both are said and logged.
TEST_F(FacturaWeb, CertificadoNoConfiableYServicioMudo) {
  {
    ServidorHttpsPrueba falso(ServidorHttpsPrueba::Certificado::NoConfiable);
    url(falso.url("/f"));
    const kv::ResultadoFacturaWeb r = kv::registre_factura_web(60);
    EXPECT_FALSE(r.exito);
    // The refusal has to come during the TLS handshake, before any HTTP is written. An empty
    // request list shows that neither the header with the token nor the body got through.
    EXPECT_TRUE(falso.peticiones().empty());
    ASSERT_EQ(e.dialogos.textos().size(), 1);
    EXPECT_TRUE(e.dialogos.textos()[0].startsWith("Error guardando factura web:")) << r.mensaje.toStdString();
    // The reason after the prefix is only required to be non-empty, because its wording belongs to
    // the TLS layer.
    EXPECT_GT(e.dialogos.textos()[0].size(), QString("Error guardando factura web:").size());
  }
  {
    ServidorHttpsPrueba mudo;
    mudo.responder({.sin_respuesta = true});
    url(mudo.url("/f"));
    e.dialogos.limpiar_registro();
    // The short limit keeps the test quick: the peer accepts the request and stays silent, so the
    // call returns only when the 600 ms run out.
    const kv::ResultadoFacturaWeb r = kv::registre_factura_web(60, std::chrono::milliseconds(600));
    EXPECT_FALSE(r.exito);
    // No status line ever arrived, so the status stays 0, unlike a refusal by the service, which
    // carries its code.
    EXPECT_EQ(r.estado, 0);
    ASSERT_EQ(e.dialogos.textos().size(), 1);
    EXPECT_TRUE(e.dialogos.textos()[0].startsWith("Error guardando factura web:"));
  }
  const QString l = log();
  // Clearing the dialogs does not touch the log, so it holds both attempts: two sends announced
  // and two failures.
  EXPECT_EQ(l.count("Enviar factura FV00000009"), 2);
  EXPECT_EQ(l.count("Request failed"), 2) << l.toStdString();
  EXPECT_FALSE(l.contains(kToken));
}

// No endpoint: nothing is sent. An endpoint without TLS: the invoice and the token are not sent in the clear.
TEST_F(FacturaWeb, SinDireccionOSinCifrarNoEnvia) {
  // An empty address means the copy is not in use: the invoice is reported as not sent and no
  // dialog appears. That silence is also why exactly one dialog is expected after the second call.
  url("");
  EXPECT_FALSE(kv::registre_factura_web(60).enviada);
  EXPECT_TRUE(e.dialogos.textos().isEmpty());
  // A bare TCP listener is enough here, since any byte arriving, even the start of a handshake,
  // would count as something sent.
  kv::test::EscuchaTcp escucha;
  url("http://127.0.0.1:" + QString::number(escucha.puerto()) + "/f");
  EXPECT_FALSE(kv::registre_factura_web(60).exito);
  ASSERT_EQ(e.dialogos.textos().size(), 1);
  EXPECT_TRUE(e.dialogos.textos()[0].contains("no usa https")) << e.dialogos.textos()[0].toStdString();
  EXPECT_FALSE(escucha.recibir(200).has_value()) << "nothing reached the port";
}

}  // namespace
