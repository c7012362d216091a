// The return's electronic credit note through DATAICO and FACTURATECH from its view: F2 in the return view opens
// the print window, whose creation posts the note to a local HTTPS peer and keeps the code it answered; a status
// still being signed is asked again; a failure is told and the window opens all the same. On the demo's
// DVA 00000001 (id 5900, DATAICO) and DVT 00000001 (5901, FACTURATECH).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QTest>

#include "ui/grilla.h"

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "einvoice/proveedores.h"
#include "sales/consdevolucion.h"
#include "sales/imprdevolucion.h"
#include "sales/registro.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_https.h"
#include "ui/registro.h"

namespace {

using Servidor = kv::test::ServidorHttpsPrueba;

// Wraps one value in a minimal SOAP envelope. The FACTURATECH replies queued by these tests differ
// only in the element's name and text, so n fills both the opening and the closing tag.
Servidor::Respuesta soap(const char* n, const char* v) {
  return {.estado = 200,
          .cabeceras = {{"Content-Type", "text/xml"}},
          .cuerpo = QByteArray("<Envelope><Body><r><") + n + " xsi:type=\"xsd:string\">" + v + "</" + n +
                    "></r></Body></Envelope>"};
}

// Each test queues the peer's replies before calling abrir, because the send happens inside it,
// and only afterwards reads the stored code and the requests the peer received.
class EnvioDevolucionDft : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_sales();
    for (int opcion : {41, 43})
      sql("UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
          "VALUES ('CAJERO', 'FACTURACION', ?, 'S') MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)",
          {opcion});
    sql("UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) VALUES "
        "('FACTURACION', 'FACTURAS', 'ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR', 'SI') "
        "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)");
    e.dm->cargue_configuracion();
    kv::test::instalar_ca(e.inst.directorio());
    // The limit of 3 is what the three IN_PROCESS replies of the never-signed case use up, and 10
    // ms keeps the waiting brief.
    kv::fe::fijar_espera_firma({3, std::chrono::milliseconds(10)});
    sql("UPDATE AUTORIZACIONES SET AUTO_URL = ? WHERE TIDO_COD = 33 AND PREF_PRE IN ('DVA', 'DVT')",
        {peer.url("/ws/")});
  }
  void TearDown() override {
    // The wait is set through a free function, not held by the fixture, so it would carry over to
    // later tests if it were not put back.
    kv::fe::fijar_espera_firma({});
    // The windows are listed before any is deleted, and as QPointer: if deleting one destroys
    // another in the list, that entry turns null and its delete does nothing.
    QList<QPointer<QWidget>> ventanas;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<kv::Ventana*>(w)) ventanas << w;
    for (const auto& w : ventanas) delete w.data();
  }
  void sql(const QString& s, const QVariantList& p = {}) { kv::ejecutar(fdm->Ketrova, s, p); }
  QString valor(const QString& s, const QVariantList& p = {}) {
    return kv::texto_valor(kv::valor_unico(fdm->Ketrova, s, p)).trimmed();
  }
  // F2 in the return's view; the code the print window holds once created, or "<sin ventana>".
  QString abrir(int id) {
    fdmfact->id_devolucion = QString::number(id);
    auto* vista = qobject_cast<Tfconsdevolucion*>(kv::crear_ventana("Tfconsdevolucion"));
    if (!vista) return "<sin vista>";
    vista->show();
    QApplication::setActiveWindow(vista);
    // A failed send gives an empty code, so this starting text keeps "opened without a code" apart
    // from "never opened".
    QString codigo = "<sin ventana>";
    // The handler must be in place before the key press, which opens the dialog. It copies the
    // code while the print window still exists.
    e.dialogos.al_ejecutar([&](QDialog* d) {
      auto* w = qobject_cast<Tfimprdevolucion*>(d);
      if (!w) w = d->findChild<Tfimprdevolucion*>();
      if (!w) return int(QDialog::Rejected);
      codigo = w->cude_devolucion;
      return int(QDialog::Rejected);
    });
    QTest::keyClick(vista->DBGridEh1, Qt::Key_F2);
    delete vista;
    return codigo;
  }

  kv::test::Entorno e;
  Servidor peer;
};

}  // namespace

TEST_F(EnvioDevolucionDft, F2EnLaVistaEnviaPorDataico) {
  peer.responder({.estado = 201,
                  .cabeceras = {{"Content-Type", "application/json"}},
                  .cuerpo = R"({"cufe":"cufe-dva1","uuid":"u-1"})"});
  EXPECT_EQ(abrir(5900), "cufe-dva1") << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(valor("SELECT DEVT_NRONCE FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = 5900"), "cufe-dva1");
  const auto p = peer.peticiones();
  ASSERT_EQ(p.size(), 1u);
  // The path has no /ws/ although AUTO_URL ends in it: this route reaches the peer's host and port
  // but uses a path of its own.
  EXPECT_EQ(p[0].linea, "POST /direct/dataico_api/v2/credit_notes HTTP/1.1");
  EXPECT_TRUE(p[0].cuerpo.contains("\"credit_note\"")) << p[0].cuerpo.constData();
}

TEST_F(EnvioDevolucionDft, F2EnLaVistaEnviaPorFacturatechTrasEsperarLaFirma) {
  // The replies are in the order of the exchange: the transaction of the upload, one status still
  // pending, one signed, then the code. That makes the four requests counted below.
  peer.responder(soap("transaccionID", "T-9"));
  peer.responder(soap("status", "IN_PROCESS"));
  peer.responder(soap("status", "SIGNED_XML"));
  peer.responder(soap("resourceData", "cude-dvt1"));
  EXPECT_EQ(abrir(5901), "cude-dvt1") << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(peer.peticiones().size(), 4u);
  EXPECT_FALSE(QFile::exists(e.inst.directorio() + "/facturacion/DVT1.XML"));
}

TEST_F(EnvioDevolucionDft, NuncaFirmadaSeDiceYLaVentanaAbre) {
  peer.responder(soap("transaccionID", "T-9"));
  // As many pending answers as the wait allows, and no reply with a code after them: the result
  // must be an empty code with the window open.
  for (int i = 0; i < 3; ++i) peer.responder(soap("status", "IN_PROCESS"));
  EXPECT_EQ(abrir(5901), "");
  EXPECT_FALSE(e.dialogos.textos().filter("IN_PROCESS").isEmpty()) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(valor("SELECT COALESCE(DEVT_NRONCE, '') FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = 5901"), "");
}
