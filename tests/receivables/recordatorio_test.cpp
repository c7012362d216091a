// The receivables reminders of the statement: the e-mail's text and the messaging service's JSON body as golden
// texts, the file of the grid's selection that goes with "Enviar por correo" (gone once the e-mail window closes,
// also after a failure), and what the counter's log-in values keep.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dmter.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "net/mensajeria.h"
#include "platform/secretos.h"
#include "receivables/cartcliente.h"
#include "receivables/recordatorio.h"
#include "receivables/registro.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_https.h"
#include "ui/grilla.h"

using kv::test::Entorno;

namespace {

// What the e-mail window was handed when it was created.
struct Correo {
  // The window factory in SetUp fills the first five fields by position, so their order must match
  // its braces. An empty nit and a mensaje of -1 mean that the e-mail window was never created.
  QString nit, asunto, adjunto;
  int mensaje = -1;
  bool marcados = false;
  bool adjunto_existia = false;
  QByteArray adjunto_inicio;
};

class Recordatorios : public ::testing::Test {
 protected:
  void SetUp() override {
    e = std::make_unique<Entorno>();
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    kv::registrar_ventanas_receivables();
    // A fixed today keeps the tests independent of the machine's clock.
    fdm->hoy = [] { return QDate(2026, 12, 17); };
    // The statement's reminder is expected to carry this number as its message id, and sending the
    // selection must leave it unchanged.
    fdm->principal().cobrador = "7";
    // The e-mail window as far as the statement sees it: it takes its hand-over fields when created.
    kv::registrar_ventana("Tfenviocorreo", "Envio de correo", [this](QWidget*) -> QWidget* {
      // Copied before the fields are cleared below.
      correo = Correo{fdm->nit_correo, fdm->asunto_correo, fdm->adjunto_correo, fdm->id_mensaje_correo,
                      fdm->correos_marcados};
      // The attachment can only be examined here, since it is expected to be gone once the window
      // has closed. Without an attachment the open fails, so adjunto_existia is false and the
      // bytes stay empty. Six bytes are enough for the mark "{\rtf1".
      QFile f(correo.adjunto);
      correo.adjunto_existia = f.open(QIODevice::ReadOnly);
      correo.adjunto_inicio = f.read(6);
      // Cleared as taken, so that one opening's values can't be mistaken for the next one's.
      fdm->nit_correo.clear();
      fdm->asunto_correo.clear();
      fdm->adjunto_correo.clear();
      fdm->correos_marcados = false;
      auto* d = new QDialog;
      d->setObjectName("fenviocorreo");
      return d;
    });
  }
  // The window has to go before the installation in e. If it was already destroyed, the QPointer
  // is null and the delete does nothing.
  void TearDown() override { delete ventana; }

  // The customer is chosen before the window is created, the cut-off date set after it is shown.
  // Returns null when the window could not be created, hence the ASSERT_TRUE in the callers.
  Tfcartcliente* abrir(const QDate& corte) {
    fdmter->nit_elegido = "830111222";
    ventana = qobject_cast<Tfcartcliente*>(kv::crear_ventana("Tfcartcliente"));
    if (ventana) {
      ventana->show();
      ventana->Fecha->setDate(corte);
    }
    return ventana;
  }
  // Runs the e-mail window's modal run, reading what the statement put into it.
  void al_correo(int resultado = QDialog::Rejected) {
    // Call this before the click that opens the e-mail window. resultado is captured by value
    // because the handler runs after this method has returned.
    e->dialogos.al_ejecutar([this, resultado](QDialog* d) {
      asunto = d->property("Asunto").toString();
      cuerpo = d->property("Body").toString();
      asesor = d->property("Asesor");
      return resultado;
    });
  }

  std::unique_ptr<Entorno> e;
  QPointer<Tfcartcliente> ventana;
  Correo correo;
  QString asunto, cuerpo;
  QVariant asesor;
};

TEST_F(Recordatorios, CorreoSinFilasTieneEncabezadoYCierreSinTotal) {
  // The cut-off falls before the demo invoice of 2026/08/01, so there are no rows, and the total
  // line is left out as well.
  ASSERT_TRUE(abrir(QDate(2026, 7, 1)));
  al_correo();
  ventana->SBEmail->click();
  EXPECT_EQ(correo.nit, "830111222");
  EXPECT_EQ(correo.mensaje, 7) << "the collector's number";
  EXPECT_TRUE(correo.marcados);
  EXPECT_EQ(asunto, "RECORDATORIO DE CARTERA A LA FECHA");
  // The e-mail's greeting is expected with "#", tabs and CRLF; the messaging texts further down
  // expect the Ñ, hyphens and plain line feeds.
  EXPECT_EQ(cuerpo, QString::fromUtf8("SE#ORES:\r\nDISTRIBUIDORA EL PORVENIR S.A.S.\r\nAtn: LUISA MARTINEZ\r\n\r\n"
                                      "Apreciado cliente, le recordamos su estado de cartera:2026/07/01\r\n\r\n"
                                      "DOCUMENTO\t\tNUMERO\t\tFECHA FACTURA\t\tVENCIMIENTO\t\tSALDO PENDIENTE\r\n\r\n"
                                      "Agradecemos su pronto pago.\r\n\r\n\r\n"
                                      "Si ya realizó el pago, por favor omita este mensaje."));
}

TEST_F(Recordatorios, UnTotalEnCeroSeEscribeEnPesos) {
  // A credit note the same day leaves the invoice's balance netted to zero.
  kv::ejecutar(fdm->Ketrova,
               "INSERT INTO MOVIMIENTO_CLIENTES (MVCL_TIPOREF, MVCL_IDREF, MVCL_PREFIJO, MVCL_NUMERO, TERC_NIT, "
               "MVCL_FECHA, MVCL_TIPOMOV, MVCL_IDMOV, MVCL_CREDITO) "
               "VALUES (42, 302, 'NC', '000302', '830111222', DATE '2026-08-01', 42, 302, 1119000.5)");
  // At this point the credit is 1,119,000.5 against an invoice of 119,000. Only after the update
  // and SBActualizar do the two net to zero, so the e-mail has to use the reloaded rows.
  ASSERT_TRUE(abrir(QDate(2026, 8, 1)));
  kv::ejecutar(fdm->Ketrova,
               "UPDATE MOVIMIENTO_CLIENTES SET MVCL_CREDITO = 119000 WHERE MVCL_TIPOREF = 42 "
               "AND MVCL_IDREF = 302");
  ventana->SBActualizar->click();
  al_correo();
  ventana->SBEmail->click();
  // The credit note has no due date, and its empty column leaves four tabs in a row. With rows
  // present the total is written even at zero.
  EXPECT_TRUE(
      cuerpo.contains(QString::fromUtf8("SALDO PENDIENTE\r\n"
                                        "FACTURA\t\tFV00000301\t\t2026/08/01\t\t2026/08/31\t\t$ 119.000,00\r\n"
                                        "NCCLIE\t\tNC000302\t\t2026/08/01\t\t\t\t-$ 119.000,00\r\n\r\n"
                                        "TOTAL CARTERA A LA FECHA:$ 0,00\r\n\r\nAgradecemos")))
      << cuerpo.toStdString();
  // Points separate the thousands, a comma the decimals, and the second decimal is filled in.
  EXPECT_EQ(kv::cartera::formato_pesos(*kv::Decimal::parse("1234567.5")), "$ 1.234.567,50");
}

TEST_F(Recordatorios, SinCorreoDelClienteNoAbreLaVentana) {
  // Both places that can hold the address are emptied, one with NULL and the other with an empty
  // text.
  kv::ejecutar(fdm->Ketrova, "UPDATE CLIENTES SET CLIE_MAILCART = NULL WHERE TERC_NIT = '830111222'");
  kv::ejecutar(fdm->Ketrova, "UPDATE TERCEROS SET TERC_EMAIL = '' WHERE TERC_NIT = '830111222'");
  ASSERT_TRUE(abrir(QDate(2026, 12, 17)));
  ventana->SBEmail->click();
  // Still empty, so the window factory never ran.
  EXPECT_TRUE(correo.nit.isEmpty());
  EXPECT_TRUE(e->dialogos.vio(QString::fromUtf8("Debe ingresar el correo electrónico del cliente.")));
}

TEST_F(Recordatorios, MensajeConComillasYSaltosEsJsonValido) {
  // The stored text holds two quotes, a line feed and one backslash at its end, each of which JSON
  // must escape.
  kv::ejecutar(fdm->Ketrova, "UPDATE REPORTES_MENSAJE SET REPM_MENSAJE = ? WHERE REPM_ID = 991",
               {QString("Pague \"hoy\"\ngracias\\")});
  // The footer goes through the messaging service's HTML encoding; the closing text as it is.
  kv::ejecutar(fdm->Ketrova, "UPDATE REPORTES_MENSAJE SET REPM_MENSAJE = ? WHERE REPM_ID = 999",
               {QString::fromUtf8("Si ya realizó el pago, por favor omita este mensaje <b>")});
  ASSERT_TRUE(abrir(QDate(2026, 8, 1)));
  // The text and the body are built directly, so this test needs no peer.
  const QString texto = kv::cartera::texto_mensaje(ventana->recordatorio(true));
  const QByteArray cuerpo = kv::cartera::cuerpo_mensaje("900123456", "+573104445566", texto);
  // In the body the stored backslash is doubled, which this literal writes as four. The closing
  // text's quotes are escaped for JSON only, while the footer's <b> becomes &lt;b&gt;. Accented
  // letters stay as raw UTF-8 bytes.
  EXPECT_EQ(cuerpo.toStdString(),
            QByteArray("{\"clientId\":\"900123456\",\"phone\":\"+573104445566\",\"message\":\"SE\xc3\x91ORES:\\n"
                       "DISTRIBUIDORA EL PORVENIR S.A.S.\\nAtn: LUISA MARTINEZ\\n\\n"
                       "Apreciado cliente, le recordamos su estado de cartera:2026/08/01\\n\\n"
                       "DOCUMENTO-NUMERO-FECHA FACTURA-VENCIMIENTO-SALDO PENDIENTE\\n"
                       "FACTURA-FV00000301-2026/08/01-2026/08/31-$ 119.000,00\\n\\n"
                       "TOTAL CARTERA A LA FECHA: $ 119.000,00\\n\\n"
                       "Pague \\\"hoy\\\"\\ngracias\\\\\\n\\n\\n"
                       "Si ya realiz\xc3\xb3 el pago, por favor omita este mensaje &lt;b&gt;\"}")
                .toStdString());
}

TEST_F(Recordatorios, EnviarPorCorreoAdjuntaLaSeleccionYNoDejaElArchivo) {
  ASSERT_TRUE(abrir(QDate(2026, 12, 17)));
  // The attachment is made from the grid's selection, so a row is selected first.
  ventana->DBGridEh1->selectRow(0);
  al_correo();
  ventana->Enviarporcorreo1->trigger();
  EXPECT_EQ(correo.asunto, "RELACION DE CARTERA DISTRIBUIDORA EL PORVENIR S.A.S. CON CORTE A 2026/12/17");
  // This route uses message 1, not the collector's 7 that the reminder uses.
  EXPECT_EQ(correo.mensaje, 1);
  EXPECT_FALSE(correo.marcados);
  EXPECT_EQ(QFileInfo(correo.adjunto).fileName(), "Cartera.rtf");
  EXPECT_TRUE(correo.adjunto_existia);
  EXPECT_EQ(correo.adjunto_inicio, QByteArray("{\\rtf1"));
  // The modal run has ended by the time trigger() returns, so the clean-up can be checked at once.
  EXPECT_FALSE(QFileInfo::exists(correo.adjunto));
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(correo.adjunto).path())) << "the private folder goes too";
  EXPECT_EQ(asesor.toInt(), 1) << "the CRM event names the customer's salesperson";
  EXPECT_EQ(fdm->principal().cobrador, "7");

  // A send that fails inside the e-mail window leaves no file either.
  e->dialogos.al_ejecutar([](QDialog*) -> int { throw std::runtime_error("ERROR: 535 autenticación rechazada"); });
  // The factory runs again and replaces correo, so the checks below look at the second file and
  // not at the first.
  ventana->Enviarporcorreo1->trigger();
  EXPECT_TRUE(e->dialogos.vio("535"));
  EXPECT_TRUE(correo.adjunto_existia);
  EXPECT_FALSE(QFileInfo::exists(correo.adjunto));
  EXPECT_EQ(fdm->principal().cobrador, "7");
}

TEST_F(Recordatorios, WhatsappPorElServicioDeMensajeriaConPrefijo) {
  fdm->principal().nit_compania = "900111222";
  // The peer's certificate is signed by the test CA, which must be installed before the first
  // connection.
  kv::test::instalar_ca(e->inst.directorio());
  // The messaging token outlives a single call. Forgetting it forces a login here, which the first
  // queued answer and the count of two requests rely on.
  kv::net::olvidar_token_mensajeria();
  kv::test::ServidorHttpsPrueba peer;
  kv::secretos().guardar("MENSAJERIA", "DIRECCION", peer.url(""));
  // The service's user and password are supplied as JSON in an audit row.
  kv::ejecutar(fdm->Ketrova,
               "INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_DATOS) VALUES (500, 1, 'I', ?)",
               {"{\"user\":\"empresa\",\"password\":\"clave-msj\"}"});
  // The 57 is the country prefix at the front of the expected 573104445566, which carries no plus
  // sign.
  kv::ejecutar(fdm->Ketrova,
               "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
               "VALUES ('GENERAL', 'GENERAL', 'PREFIJO DE PASIS PREDETERMINADO PARA MENSAJES DE WHATSAPP', '57') "
               "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)");
  // The login takes this answer and the message the next one, so the order matters.
  peer.responder({.cuerpo = R"({"status":"SUCCESS","token":"tok-cartera"})"});
  peer.responder({.estado = 200, .cuerpo = R"({"ok":true})"});
  ASSERT_TRUE(abrir(QDate(2026, 7, 1)));
  ventana->SBWhatsapp->click();
  EXPECT_TRUE(e->dialogos.vio(QString::fromUtf8("Mensaje enviado al móvil 573104445566")));
  const auto p = peer.peticiones();
  // An ASSERT, because p[1] is read below. p[0] is the login.
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[1].linea, "POST /send-message HTTP/1.1");
  EXPECT_EQ(p[1].cabecera("Authorization"), "Bearer tok-cartera");
  EXPECT_EQ(p[1].cuerpo.toStdString(),
            std::string("{\"clientId\":\"900111222\",\"phone\":\"573104445566\",\"message\":\"SE\xc3\x91ORES:\\n"
                        "DISTRIBUIDORA EL PORVENIR S.A.S.\\nAtn: LUISA MARTINEZ\\n\\n"
                        "Apreciado cliente, le recordamos su estado de cartera:2026/07/01\\n\\n"
                        "DOCUMENTO-NUMERO-FECHA FACTURA-VENCIMIENTO-SALDO PENDIENTE\\n\\n"
                        "Agradecemos su pronto pago.\\n\\n\\n"
                        "Si ya realiz\xc3\xb3 el pago, por favor omita este mensaje.\"}"));
  // Without a mobile number nothing is sent and nothing is said.
  kv::ejecutar(fdm->Ketrova, "UPDATE TERCEROS SET TERC_FAX = NULL WHERE TERC_NIT = '830111222'");
  // The earlier success message is still in the log and would hide whether anything new was said.
  e->dialogos.limpiar_registro();
  ventana->SBWhatsapp->click();
  EXPECT_TRUE(e->dialogos.registro().empty());
  // Still the login and the first message.
  EXPECT_EQ(peer.peticiones().size(), 2u);
  // Keeps this test's token from reaching a later test in the same process.
  kv::net::olvidar_token_mensajeria();
}

}  // namespace
