// The e-mail of a sale on a local SMTP peer: sent from the user's account to the customer's notification
// address with the invoice's PDF, not sent to a point of sale's customer, and the account message when the
// user's account or the customer's address is missing (no PDF written then).
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>

#include "data/cuenta_correo.h"
#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/correo_venta.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_https.h"
#include "tests/support/servidor_smtp.h"

namespace {

using Smtp = kv::test::ServidorSmtpPrueba;

// gtest builds a new fixture for each test, so the connection, the peer, the messages and the PDF
// counter start afresh. SetUp leaves everything in the state in which the mail goes out; a test
// then breaks one condition and expects the refusal to come from that alone.
class CorreoVentaFe : public ::testing::Test {
 protected:
  // The connection comes first because the lines after it work through e.dm. The port is read from
  // the running peer, so that setting has to be written at run time.
  void SetUp() override {
    e.conectar("CAJERO");
    kv::test::instalar_ca(e.dm->diraplicacion());
    configurar("FACTURACION", "DOCUMENTOS", "NOTIFICAR REGISTRO DE DOCUMENTOS DE VENTA VIA CORREO ELECTRONICO", "SI");
    configurar("GENERAL", "GENERAL", "PUERTO TCP PARA ENVIO DE CORREO ELECTRONICO", QString::number(smtp.puerto()));
    configurar("FACTURACION", "GENERAL", "DIRECCION DE CORREO ELECTRONICO PARA COPIAS DE ENVIO DE DOCUMENTOS",
               "archivo@empresa.co");
    ejecutar(
        "UPDATE USUARIO SET USER_EMAIL = 'caja1@empresa.co', USER_MAILSERVER = '127.0.0.1', "
        "USER_MAILUSER = 'caja1@empresa.co' WHERE USER_COD = 'CAJERO'");
    // The password and the user name must match the pair smtp is built with below. It is stored
    // with the session user's own key, which is why it goes through this call and not into the
    // UPDATE above.
    kv::guardar_clave_correo(e.dm->Ketrova, "CAJERO", "clave-5521", e.dm->principal().clave_usuario);
    ejecutar("UPDATE CLIENTES SET CLIE_NOTIFICA = 'mf@cliente.co' WHERE TERC_NIT = '52987654'");
  }
  void ejecutar(const QString& sql) { kv::ejecutar(e.dm->Ketrova, sql); }
  // MATCHING finds the row by its three keys, so a second call for the same property overwrites
  // the first value, as the notification setting does when it goes from SI to NO. The reload then
  // brings the session's settings in line with the table.
  void configurar(const QString& modulo, const QString& categoria, const QString& propiedad, const QString& v) {
    kv::ejecutar(e.dm->Ketrova,
                 "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                 "VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
                 {modulo, categoria, propiedad, v});
    e.dm->cargue_configuracion();
  }
  // Built anew for each call. Both callbacks capture this and db points into e, so the result must
  // not outlive the fixture.
  kv::fe::CorreoVenta correo() {
    kv::fe::CorreoVenta c;
    c.db = &e.dm->Ketrova;
    c.nit = "52987654";
    c.prefijo = "FE";
    c.numero = "00001234";
    c.total = kv::Decimal(1234567);
    c.generar_pdf = [this] {
      // Counted before the file is opened, so a failed write counts too and a zero proves that no
      // PDF was even asked for.
      ++pdfs;
      const QString ruta = e.inst.ruta("FVFE1234.PDF");
      QFile f(ruta);
      // An empty path reports that opening or writing failed. The file closes when f leaves the
      // scope, so its bytes are flushed before the caller gets the path.
      return f.open(QIODevice::WriteOnly) && f.write("%PDF-1.4 venta") > 0 ? ruta : QString();
    };
    c.mensaje = [this](const QString& t) { mensajes << t; };
    return c;
  }

  kv::test::Entorno e;
  Smtp smtp{Smtp::Modo::StartTls, "caja1@empresa.co", "clave-5521"};
  QStringList mensajes;
  int pdfs = 0;
};

TEST_F(CorreoVentaFe, EnviaLaFacturaAlCorreoDeNotificacion) {
  EXPECT_TRUE(kv::fe::enviar_correo_venta(correo())) << mensajes.join(" | ").toStdString();
  const auto m = smtp.mensajes();
  // ASSERT and not EXPECT, since the lines below index m[0] and would read past the end of an
  // empty list.
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0]["from"].toString(), "caja1@empresa.co");
  EXPECT_EQ(m[0]["to"].toString(), "mf@cliente.co");
  EXPECT_EQ(m[0]["cc"].toString(), "archivo@empresa.co");
  // The subject keeps the number's leading zeros: FE and 00001234 give FE00001234.
  EXPECT_EQ(m[0]["subject"].toString(), "DISTRIBUIDORA KETROVA DEMO S.A.S.-FACTURA DE VENTA No FE00001234");
  EXPECT_TRUE(
      m[0]["cuerpo"].toString().startsWith("Adjunto factura de venta expedida a su nombre por valor de 1,234,567.0"))
      << m[0]["cuerpo"].toString().toStdString();
  const QJsonArray adjuntos = m[0]["adjuntos"].toArray();
  ASSERT_EQ(adjuntos.size(), 1);
  // Decoding the attachment gives back the very bytes generar_pdf wrote.
  EXPECT_EQ(QByteArray::fromBase64(adjuntos[0]["datos"].toString().toLatin1()), "%PDF-1.4 venta");
}

TEST_F(CorreoVentaFe, NoSeEnviaSinCuentaSinDireccionNiAlPuntoDeVenta) {
  // An empty esperados stands for a silent refusal: the send returns false and no message is
  // shown.
  struct Caso {
    const char* nombre;
    const char* preparacion;
    QStringList esperados;
  };
  const std::vector<Caso> casos = {
      {.nombre = "cliente de un punto de venta",
       .preparacion = "UPDATE PUNTO_VENTA SET TERC_NIT = '52987654' WHERE PTVT_ID = 2",
       .esperados = {}},
      {.nombre = "cliente sin dirección de notificación",
       .preparacion = "UPDATE CLIENTES SET CLIE_NOTIFICA = NULL WHERE TERC_NIT = '52987654'",
       .esperados = {"Debe configurar una cuenta de correo para el usuario."}},
      {.nombre = "usuario sin servidor de correo",
       .preparacion = "UPDATE USUARIO SET USER_MAILSERVER = NULL WHERE USER_COD = 'CAJERO'",
       .esperados = {"Debe configurar una cuenta de correo para el usuario."}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ejecutar(c.preparacion);
    mensajes.clear();
    EXPECT_FALSE(kv::fe::enviar_correo_venta(correo()));
    EXPECT_EQ(mensajes, c.esperados);
    // All three changes are undone after each case, whichever one was made, so the next case
    // starts from SetUp's state with one thing broken.
    ejecutar("UPDATE PUNTO_VENTA SET TERC_NIT = NULL");
    ejecutar("UPDATE CLIENTES SET CLIE_NOTIFICA = 'mf@cliente.co' WHERE TERC_NIT = '52987654'");
    ejecutar("UPDATE USUARIO SET USER_MAILSERVER = '127.0.0.1' WHERE USER_COD = 'CAJERO'");
  }
  // Checked once after the loop: the counter and the peer's list add up over the cases, so a
  // single PDF or mail from any of them fails here.
  EXPECT_EQ(pdfs, 0);
  EXPECT_TRUE(smtp.mensajes().empty());
  // Notification off: nothing at all.
  configurar("FACTURACION", "DOCUMENTOS", "NOTIFICAR REGISTRO DE DOCUMENTOS DE VENTA VIA CORREO ELECTRONICO", "NO");
  // The last case left the account message in the list, which would spoil the check below.
  mensajes.clear();
  EXPECT_FALSE(kv::fe::enviar_correo_venta(correo()));
  EXPECT_TRUE(mensajes.isEmpty());
}

}  // namespace
