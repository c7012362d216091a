// The messaging delivery of an invoice's PDF against a real HTTPS peer on 127.0.0.1: log-in with the
// company's registered body, the notification with its bearer token and JSON body, the token kept for the
// day (one log-in for two sends), a refused token renewed once, the untrusted certificate refused, the log
// free of secrets, and the customer without a phone or the company without a registered log-in.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "data/dataset.h"
#include "data/fb.h"
#include "data/mensajeria.h"
#include "data/modulos.h"
#include "platform/secretos.h"
#include "sales/mensajeria.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_https.h"

using kv::Decimal;
using kv::test::Entorno;
using kv::test::ServidorHttpsPrueba;
using Respuesta = ServidorHttpsPrueba::Respuesta;
using kv::ventas::cuerpo_notificacion_factura;
using kv::ventas::enviar_factura_mensajeria;
using kv::ventas::EnvioFactura;
using kv::ventas::olvidar_token_mensajeria;

namespace {

const QByteArray kLogin = R"({"email":"tienda@empresa.co","password":"Clave-Secreta-77"})";

// The token is spliced into the JSON text without escaping, so pass only tokens free of quotes and
// backslashes, or the reply stops being valid JSON.
Respuesta login_ok(const QByteArray& token) {
  return {.estado = 200,
          .cabeceras = {{"Content-Type", "application/json"}},
          .cuerpo = R"({"status":"SUCCESS","token":")" + token + R"(","user":"tienda"})"};
}
Respuesta enviado() { return {.estado = 201, .cabeceras = {{"Content-Type", "application/json"}}, .cuerpo = "{}"}; }

// Each test gets its own Entorno, but the messaging token outlives the fixture, so it is forgotten
// both before and after every test. Without that, a test could start with a token from an earlier
// one and skip the log-in its request counts expect.
class Mensajeria : public ::testing::Test {
 protected:
  // The connection has to come first, since the data modules and the SQL below work on e.dm.
  void SetUp() override {
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    e.dm->principal().nit_compania = "900111222";
    kv::test::instalar_ca(e.inst.directorio());
    olvidar_token_mensajeria();
    // This row is the company's registration: its AUDI_DATOS is what the log-in posts. It has
    // AUDI_IDDOC 1, while inicios() counts rows with 2, so the registration itself is never
    // counted as a log-in.
    kv::ejecutar(e.dm->Ketrova,
                 "INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_DATOS) VALUES (500, 1, 'I', ?)",
                 {QString::fromUtf8(kLogin)});
    // The prefix is what turns a customer's 3104567890 into 573104567890. MATCHING on the three
    // key columns makes the statement work whether or not the setting already exists.
    kv::ejecutar(e.dm->Ketrova,
                 "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                 "VALUES ('GENERAL', 'GENERAL', 'PREFIJO DE PASIS PREDETERMINADO PARA MENSAJES DE WHATSAPP', '57') "
                 "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)");
    // The QFile is closed, and its content flushed, when SetUp returns, so the PDF is complete on
    // disk before a test sends it.
    QFile f(e.inst.ruta("FVFV9.PDF"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4 factura");
  }
  void TearDown() override { olvidar_token_mensajeria(); }

  // Call it before sending. A later call with another peer replaces the address, which is how one
  // test moves from the untrusted server to the good one.
  void configurar(const ServidorHttpsPrueba& peer) { kv::secretos().guardar("MENSAJERIA", "DIRECCION", peer.url("")); }
  EnvioFactura envio() const { return {"800123456", "FV00000009", Decimal(245710), e.inst.ruta("FVFV9.PDF")}; }
  // A missing log reads as an empty string, which would satisfy every "does not contain" check, so
  // pair those with a check for text that must be present.
  QString log() const {
    QFile f(e.inst.ruta("LOGRESTWA.TXT"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  int inicios() {
    return kv::valor_unico(e.dm->Ketrova, "SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 500 AND AUDI_IDDOC = 2")
        .toInt();
  }

  Entorno e;
};

TEST(MensajeriaFormato, TelefonoYCuerpo) {
  EXPECT_EQ(kv::con_prefijo_pais("3104567890", "57"), "573104567890");
  // A number that already starts with + keeps its own country code and gets no prefix.
  EXPECT_EQ(kv::con_prefijo_pais("+13055550100", "57"), "+13055550100");
  // The service reads the members in this order, on one line, a blank after each colon and comma and inside the
  // braces; the amount with a point before its decimals.
  struct Caso {
    const char* total;
    QByteArray cuerpo;
  };
  // Trailing zeros of the amount are dropped (245710.50 goes out as 245710.5) and a whole amount
  // has no point. The four bytes "%PDF" become "JVBERg==" in Base64.
  for (const Caso& c : std::vector<Caso>{
           {"245710.50", R"({ "clientId": "900111222", "phone": "573104567890", "invoiceNumber": "FV00000009", )"
                         R"("amount": 245710.5, "fileName": "FVFV9.PDF", "pdfBase64": "JVBERg==" })"},
           {"245710", R"({ "clientId": "900111222", "phone": "573104567890", "invoiceNumber": "FV00000009", )"
                      R"("amount": 245710, "fileName": "FVFV9.PDF", "pdfBase64": "JVBERg==" })"},
           {"0.1", R"({ "clientId": "900111222", "phone": "573104567890", "invoiceNumber": "FV00000009", )"
                   R"("amount": 0.1, "fileName": "FVFV9.PDF", "pdfBase64": "JVBERg==" })"},
       })
    EXPECT_EQ(cuerpo_notificacion_factura("900111222", "573104567890", "FV00000009", *Decimal::parse(c.total),
                                          "FVFV9.PDF", "%PDF"),
              c.cuerpo);
  // Text from the database is escaped as JSON strings.
  EXPECT_EQ(cuerpo_notificacion_factura("900\"1", "57", "FV1", Decimal(), "A.PDF", ""),
            QByteArray(R"({ "clientId": "900\"1", "phone": "57", "invoiceNumber": "FV1", "amount": 0, )"
                       R"("fileName": "A.PDF", "pdfBase64": "" })"));
}

TEST_F(Mensajeria, IniciaSesionUnaVezYEnviaDosFacturas) {
  ServidorHttpsPrueba peer;
  configurar(peer);
  // Replies are queued in the order the requests will arrive: one log-in, then two notifications.
  // A second log-in would take a notification's reply and break the sequence.
  peer.responder(login_ok("tok-dia-1234"));
  peer.responder(enviado());
  peer.responder(enviado());
  EXPECT_EQ(enviar_factura_mensajeria(envio()), "Mensaje enviado al móvil 573104567890");
  EXPECT_EQ(enviar_factura_mensajeria(envio()), "Mensaje enviado al móvil 573104567890");
  const auto p = peer.peticiones();
  // An ASSERT, because the indexing below would run past the end with fewer requests.
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].linea, "POST /admin/login-user HTTP/1.1");
  // The registered body must arrive byte for byte, not parsed and written again.
  EXPECT_EQ(p[0].cuerpo, kLogin);
  EXPECT_FALSE(p[0].tiene("Authorization"));
  for (int i : {1, 2}) {
    EXPECT_EQ(p[i].linea, "POST /send-message/invoice-notification HTTP/1.1");
    EXPECT_EQ(p[i].cabecera("Authorization"), "Bearer tok-dia-1234");
    const QJsonObject o = QJsonDocument::fromJson(p[i].cuerpo).object();
    EXPECT_EQ(o["phone"].toString(), "573104567890");
    EXPECT_EQ(o["fileName"].toString(), "FVFV9.PDF");
    EXPECT_EQ(o["amount"].toDouble(), 245710.0);
  }
  // The audit trail records the log-in, never the token; the log holds neither the token nor the password.
  EXPECT_EQ(inicios(), 1);
  EXPECT_EQ(kv::valor_unico(e.dm->Ketrova,
                            "SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 500 AND AUDI_DATOS CONTAINING 'tok-dia'")
                .toInt(),
            0);
  const QString l = log();
  // This shows the log was really written, so the absence checks that follow mean something.
  EXPECT_TRUE(l.contains("Login usuario")) << l.toStdString();
  EXPECT_TRUE(l.contains("Enviar mensaje"));
  EXPECT_FALSE(l.contains("tok-dia-1234")) << l.toStdString();
  EXPECT_FALSE(l.contains("Clave-Secreta-77"));
  EXPECT_FALSE(l.contains("pdfBase64"));
}

// The first send makes four requests: log-in, refused notification, new log-in, and the same
// notification with the new token.
TEST_F(Mensajeria, TokenRechazadoSeRenuevaUnaVez) {
  ServidorHttpsPrueba peer;
  configurar(peer);
  peer.responder(login_ok("tok-viejo-1"));
  peer.responder({.estado = 401, .cuerpo = R"({"message":"token expired"})"});
  peer.responder(login_ok("tok-nuevo-2"));
  peer.responder(enviado());
  EXPECT_EQ(enviar_factura_mensajeria(envio()), "Mensaje enviado al móvil 573104567890");
  const auto p = peer.peticiones();
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[3].cabecera("Authorization"), "Bearer tok-nuevo-2");
  EXPECT_EQ(inicios(), 2);

  // A second refusal after the renewal is reported, not retried again.
  peer.responder({.estado = 401, .cuerpo = "no"});
  // The token from the previous send is still kept, so this one starts with the notification:
  // refusal, log-in, refusal. Those three requests on top of the first four give the 7 expected
  // below.
  peer.responder(login_ok("tok-3"));
  peer.responder({.estado = 401, .cuerpo = "sigue sin valer"});
  // The text after the colon is the body of the last refusal, not of the first one ("no").
  EXPECT_EQ(enviar_factura_mensajeria(envio()), "Error enviando mensaje: sigue sin valer");
  EXPECT_EQ(peer.peticiones().size(), 7u);
}

TEST_F(Mensajeria, CertificadoNoConfiableSinTelefonoYSinRegistro) {
  ServidorHttpsPrueba falso(ServidorHttpsPrueba::Certificado::NoConfiable);
  configurar(falso);
  const QString r = enviar_factura_mensajeria(envio());
  EXPECT_TRUE(r.startsWith("Login error:")) << r.toStdString();
  // The connection fails during the TLS handshake, so no HTTP request, and with it no password,
  // reaches the server, and no log-in is audited.
  EXPECT_TRUE(falso.peticiones().empty());
  EXPECT_EQ(inicios(), 0);

  // No replies are queued, because both cases below must end before anything is sent.
  ServidorHttpsPrueba peer;
  configurar(peer);
  kv::ejecutar(e.dm->Ketrova, "UPDATE TERCEROS SET TERC_FAX = NULL WHERE TERC_NIT = '800123456'");
  EXPECT_EQ(enviar_factura_mensajeria(envio()), "Debe indicar un número de Whatsapp para el cliente");
  // The phone is put back so that the missing registration is the only reason left to fail.
  kv::ejecutar(e.dm->Ketrova, "UPDATE TERCEROS SET TERC_FAX = '3104567890' WHERE TERC_NIT = '800123456'");
  // No log-in has succeeded in this test, so there is no kept token that could let the send go
  // ahead without the registration.
  kv::ejecutar(e.dm->Ketrova, "DELETE FROM AUDITORIA WHERE TIDO_COD = 500");
  EXPECT_EQ(enviar_factura_mensajeria(envio()), "no ha hecho el registro del usuario para la compañía 900111222");
  EXPECT_TRUE(peer.peticiones().empty());
}

}  // namespace
