// The delivery-note print's sends: the notice when the window opens, "F12:Email" through the local SMTP server
// with STARTTLS, and "F7:Whatsapp" to the local HTTPS messaging peer, each running the print in PDF mode.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTest>

#include "data/cuenta_correo.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/secretos.h"
#include "sales/imprremision.h"
#include "sales/mensajeria.h"
#include "sales/registro.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_https.h"
#include "tests/support/servidor_smtp.h"
#include "ui/registro.h"

using kv::test::Entorno;

namespace {

// The print window under test is shown without a modal loop and held in remision, so a test can
// click its buttons several times and change the configuration or the customer in between.
class EnviosRemision : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp here, so without the print queue nothing below runs, nor does
    // the test body.
    if (qEnvironmentVariableIsEmpty("KETROVA_CUPS_COLA")) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_sales();
    e.dm->modulo = "FACTURACION";
    // No delivery orders on paper: the sends are what these cases look at.
    configurar("FACTURACION", "REMISIONES", "GENERAR ORDEN DE ENTREGA POR BODEGA AL IMPRIMIR", "NO");
  }
  // This runs after a skipped SetUp too; remision is then null and the delete does nothing.
  void TearDown() override { delete remision.data(); }
  // Writes one setting and loads the configuration again, so a change made while the window is
  // open is there for the next click.
  void configurar(const QString& m, const QString& c, const QString& p, const QString& v) {
    kv::ejecutar(e.dm->Ketrova,
                 "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                 "VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
                 {m, c, p, v});
    e.dm->cargue_configuracion();
  }
  void sql(const QString& t, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, t, p); }
  // Replaces the window of an earlier call, so a test can open the same note twice under different
  // data. The window has no parent, which leaves its deletion to the fixture. Returns null if it
  // could not be created.
  Tfimprremision* abrir(int id) {
    delete remision.data();
    fdmfact->id_remision_impr = QString::number(id);
    remision = qobject_cast<Tfimprremision*>(kv::crear_ventana("Tfimprremision", nullptr));
    if (remision) remision->show();
    return remision;
  }
  std::string mensajes() const { return e.dialogos.textos().join(" | ").toStdString(); }

  Entorno e;
  // A QPointer, so it turns null if the window is destroyed elsewhere, and neither abrir nor
  // TearDown deletes it twice.
  QPointer<Tfimprremision> remision;
};

TEST_F(EnviosRemision, AvisoAlAbrirYCorreoConElNumero) {
  kv::test::ServidorSmtpPrueba smtp(kv::test::ServidorSmtpPrueba::Modo::StartTls, "caja1@empresa.co", "clave-5521");
  kv::test::instalar_ca(e.dm->diraplicacion());
  // The server's port is known only once it is running, so the setting is written from it.
  configurar("GENERAL", "GENERAL", "PUERTO TCP PARA ENVIO DE CORREO ELECTRONICO", QString::number(smtp.puerto()));
  configurar("FACTURACION", "DOCUMENTOS", "NOTIFICAR REGISTRO DE DOCUMENTOS DE VENTA VIA CORREO ELECTRONICO", "SI");
  sql("UPDATE USUARIO SET USER_EMAIL = 'caja1@empresa.co', USER_MAILSERVER = '127.0.0.1', "
      "USER_MAILUSER = 'caja1@empresa.co' WHERE USER_COD = 'CAJERO'");
  // The password goes in through its own function, apart from the USUARIO row above, and has to
  // match the one given to the SMTP server.
  kv::guardar_clave_correo(e.dm->Ketrova, "CAJERO", "clave-5521", e.dm->principal().clave_usuario);
  // Only the notice address is set and the general e-mail is cleared. The notice must therefore go
  // to CLIE_NOTIFICA, while the first F12 finds no address.
  sql("UPDATE CLIENTES SET CLIE_NOTIFICA = 'avisos@laesquina.co' WHERE TERC_NIT = '900555777'");
  sql("UPDATE TERCEROS SET TERC_EMAIL = NULL WHERE TERC_NIT = '900555777'");

  // The customer is one of the company's points of sale: no notice.
  sql("UPDATE PUNTO_VENTA SET TERC_NIT = '900555777' WHERE PTVT_ID = 1");
  ASSERT_NE(abrir(5301), nullptr) << mensajes();
  EXPECT_TRUE(smtp.mensajes().empty()) << mensajes();
  sql("UPDATE PUNTO_VENTA SET TERC_NIT = NULL WHERE PTVT_ID = 1");

  // The same note again, with the point of sale's NIT cleared as the only change, so the mail that
  // now arrives shows that the NIT was what held the notice back.
  ASSERT_NE(abrir(5301), nullptr) << mensajes();
  auto m = smtp.mensajes();
  ASSERT_EQ(m.size(), 1u) << mensajes();
  EXPECT_EQ(m[0]["to"].toString(), "avisos@laesquina.co");
  EXPECT_TRUE(m[0]["subject"].toString().endsWith("-REMISION No RM000005")) << m[0]["subject"].toString().toStdString();
  // The text stops before the amount, which is left unchecked. The wording also tells the notice
  // from the F12 mail, whose text has no amount.
  EXPECT_TRUE(m[0]["cuerpo"].toString().startsWith("Adjunto remisión expedida a su nombre por valor de "))
      << m[0]["cuerpo"].toString().toStdString();
  EXPECT_TRUE(remision->isVisible());

  // F12 without the customer's e-mail: said, nothing sent.
  e.dialogos.limpiar_registro();
  QTest::mouseClick(remision->AdvGlowButton1, Qt::LeftButton);
  EXPECT_TRUE(e.dialogos.vio("no tiene una dirección de correo electrónico registrada")) << mensajes();
  // The one message is still the notice sent on opening.
  EXPECT_EQ(smtp.mensajes().size(), 1u);

  sql("UPDATE TERCEROS SET TERC_EMAIL = 'compras@laesquina.co' WHERE TERC_NIT = '900555777'");
  // Who gets the copy: the salesperson when asked and known, else the configured address when it has an at sign.
  struct Caso {
    const char* al_vendedor;
    const char* correo_vendedor;
    const char* configurada;
    // The expected cc. In the second case the salesperson has no address, so the configured one is
    // used; in the third the salesperson has one but was not asked for; in the last neither serves
    // and the copy is empty.
    const char* copia;
  } casos[] = {{"SI", "vendedor1@empresa.co", "archivo@empresa.co", "vendedor1@empresa.co"},
               {"SI", "", "archivo@empresa.co", "archivo@empresa.co"},
               {"NO", "vendedor1@empresa.co", "archivo@empresa.co", "archivo@empresa.co"},
               {"NO", "", "archivo-sin-arroba", ""}};
  // Starts at 1 for the notice already received; each case adds one mail, so the four cases end at
  // 5.
  size_t n = 1;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.copia);
    configurar("FACTURACION", "GENERAL", "ENVIAR COPIA DEL DOCUMENTO AL CORREO ELECTRONICO DEL VENDEDOR",
               c.al_vendedor);
    configurar("FACTURACION", "GENERAL", "DIRECCION DE CORREO ELECTRONICO PARA COPIAS DE ENVIO DE DOCUMENTOS",
               c.configurada);
    sql("UPDATE VENDEDORES SET VEND_EMAIL = ? WHERE VEND_COD = 1", {QString(c.correo_vendedor)});
    QTest::mouseClick(remision->AdvGlowButton1, Qt::LeftButton);
    m = smtp.mensajes();
    ASSERT_EQ(m.size(), ++n) << mensajes();
    EXPECT_EQ(m.back()["to"].toString(), "compras@laesquina.co");
    EXPECT_EQ(m.back()["cc"].toString(), c.copia);
    EXPECT_TRUE(m.back()["subject"].toString().endsWith("-REMISION No RM000005"));
    EXPECT_TRUE(m.back()["cuerpo"].toString().startsWith("Adjunto remision expedida a su nombre."));
    const QJsonArray adjuntos = m.back()["adjuntos"].toArray();
    ASSERT_EQ(adjuntos.size(), 1);
    EXPECT_EQ(adjuntos[0]["nombre"].toString(), "Remision No RM000005.PDF");
    // The send runs the print in PDF mode, and the flag must be down again afterwards or the
    // window would stay in that mode.
    EXPECT_FALSE(remision->solo_pdf);
  }
  // The mail password must not show up in any message to the user. The log was cleared before the
  // first F12, so this covers the F12 sends.
  for (const QString& t : e.dialogos.textos()) EXPECT_FALSE(t.contains("clave-5521"));
}

// F7: the phone with the country prefix, golden body bytes, the day's token used again by the second send; a
// customer without a phone gets nothing and nothing is said.
TEST_F(EnviosRemision, MensajeConPrefijoYTokenDelDia) {
  kv::test::ServidorHttpsPrueba peer;
  kv::test::instalar_ca(e.inst.directorio());
  kv::secretos().guardar("MENSAJERIA", "DIRECCION", peer.url(""));
  // A token kept from an earlier test would spare the log-in, and the replies queued below would
  // no longer line up with the requests.
  kv::ventas::olvidar_token_mensajeria();
  e.dm->principal().nit_compania = "900111222";
  sql("INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_DATOS) VALUES (500, 1, 'I', ?)",
      {QString(R"({"email":"tienda@empresa.co","password":"x"})")});
  // The prefix is put before the number stored in TERC_FAX: 57 and 3104567890 give 573104567890.
  configurar("GENERAL", "GENERAL", "PREFIJO DE PASIS PREDETERMINADO PARA MENSAJES DE WHATSAPP", "57");
  sql("UPDATE TERCEROS SET TERC_FAX = '3104567890' WHERE TERC_NIT = '900555777'");
  // One log-in reply and two send replies, in that order. A second log-in would take a reply meant
  // for a message.
  peer.responder({.estado = 200, .cuerpo = R"({"status":"SUCCESS","token":"tok-1"})"});
  peer.responder({.estado = 201, .cuerpo = "{}"});
  peer.responder({.estado = 201, .cuerpo = "{}"});
  ASSERT_NE(abrir(5301), nullptr) << mensajes();
  QTest::mouseClick(remision->AdvGlowButton2, Qt::LeftButton);
  QTest::mouseClick(remision->AdvGlowButton2, Qt::LeftButton);
  // The whole log is compared, so any further message, such as an error, would fail the test too.
  EXPECT_EQ(mensajes(), "Mensaje enviado al móvil 573104567890 | Mensaje enviado al móvil 573104567890");
  const auto p = peer.peticiones();
  ASSERT_EQ(p.size(), 3u) << "one log-in for both messages";
  EXPECT_EQ(p[1].linea, "POST /send-message HTTP/1.1");
  // The second send carries the token from the only log-in.
  EXPECT_EQ(p[2].cabecera("Authorization"), "Bearer tok-1");
  // The PDF is read back from disk after both clicks, so it is the last request's body that is
  // compared with it.
  QFile f(e.inst.ruta("Remision No RM000005.PDF"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The body is compared byte by byte: key order, spacing and wording all count, and the PDF goes
  // in as base64 at the end.
  const QByteArray esperado = QByteArray(R"({"clientId":"900111222","phone":"573104567890","message":"Estamado )"
                                         R"(cliente, adjunto la remisión No. RM000005 generada a su nombre. )"
                                         R"(quedamos a su disposición para seguirle atendiendo.","fileName":)"
                                         R"("Remision No RM000005.PDF","pdfBase64":")") +
                              f.readAll().toBase64() + R"("})";
  EXPECT_EQ(p[2].cuerpo, esperado);
  EXPECT_FALSE(remision->solo_pdf);

  sql("UPDATE TERCEROS SET TERC_FAX = NULL WHERE TERC_NIT = '900555777'");
  e.dialogos.limpiar_registro();
  QTest::mouseClick(remision->AdvGlowButton2, Qt::LeftButton);
  EXPECT_EQ(mensajes(), "");
  // Still the three earlier requests: without a phone not even a log-in is made.
  EXPECT_EQ(peer.peticiones().size(), 3u);
}

}  // namespace
