// The return's electronic credit note by the PLEMSI and DIANKETROVA web routes from its view: F2 in the return
// view opens the print window, whose creation posts the return to a local HTTPS peer and keeps the CUDE it
// answered; a refusal is told and the window opens without code. On the demo's DVP 00000001 (5800, PLEMSI) and
// DVK 00000001 (5801, DIANKETROVA).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>

#include "ui/grilla.h"

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "sales/consdevolucion.h"
#include "sales/imprdevolucion.h"
#include "sales/registro.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_https.h"
#include "ui/registro.h"

namespace {

// Both providers share one peer and are told apart by the path in their AUTO_URL. The peer keeps
// its requests across calls of abrir, so the counts in a test are running totals.
class EnvioDevolucionWeb : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_sales();
    kv::test::instalar_ca(e.inst.directorio());
    // MATCHING on user, module and option updates a row that already exists instead of adding a
    // second one, so the grant holds whatever the demo data has.
    for (int opcion : {41, 43})
      sql("UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
          "VALUES ('CAJERO', 'FACTURACION', ?, 'S') MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)",
          {opcion});
    sql("UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) VALUES "
        "('FACTURACION', 'FACTURAS', 'ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR', 'SI') "
        "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)");
    // This address ends in a slash and the next one does not. The request lines expected below
    // have a single slash at the join in both cases: /plemsi/billing and /ketrova/public.
    sql("UPDATE AUTORIZACIONES SET AUTO_URL = ? WHERE PREF_PRE = 'DVP'", {peer.url("/plemsi/")});
    sql("UPDATE AUTORIZACIONES SET AUTO_URL = ? WHERE PREF_PRE = 'DVK'", {peer.url("/ketrova")});
    // The setting was written straight to its table, so the configuration is loaded again for it
    // to take effect.
    e.dm->cargue_configuracion();
  }
  void TearDown() override {
    QList<QPointer<QWidget>> ventanas;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<kv::Ventana*>(w)) ventanas << w;
    for (const auto& w : ventanas) delete w.data();
  }
  void sql(const QString& s, const QVariantList& p = {}) { kv::ejecutar(fdm->Ketrova, s, p); }
  QString valor(const QString& s, const QVariantList& p = {}) {
    // Trimmed so that padding from the database does not upset the comparisons.
    return kv::texto_valor(kv::valor_unico(fdm->Ketrova, s, p)).trimmed();
  }
  // F2 in the return's view; the code the print window holds once created, or "<sin ventana>".
  QString abrir(int id) {
    // The id travels through the shared fdmfact module, not as an argument, so it is set before
    // the view is created.
    fdmfact->id_devolucion = QString::number(id);
    auto* vista = qobject_cast<Tfconsdevolucion*>(kv::crear_ventana("Tfconsdevolucion"));
    if (!vista) return "<sin vista>";
    vista->show();
    QApplication::setActiveWindow(vista);
    QString codigo = "<sin ventana>";
    e.dialogos.al_ejecutar([&](QDialog* d) {
      // The print window may be the dialog itself or sit inside it, so both are tried. If neither
      // holds, codigo keeps "<sin ventana>" and the caller's comparison fails.
      auto* w = qobject_cast<Tfimprdevolucion*>(d);
      if (!w) w = d->findChild<Tfimprdevolucion*>();
      if (!w) return int(QDialog::Rejected);
      codigo = w->cude_devolucion;
      return int(QDialog::Rejected);
    });
    // The key press is handled before keyClick returns, so codigo is already filled when the view
    // is deleted.
    QTest::keyClick(vista->DBGridEh1, Qt::Key_F2);
    delete vista;
    return codigo;
  }
  static kv::test::ServidorHttpsPrueba::Respuesta json(int estado, const QByteArray& cuerpo) {
    return {.estado = estado, .cabeceras = {{"Content-Type", "application/json"}}, .cuerpo = cuerpo};
  }

  kv::test::Entorno e;
  kv::test::ServidorHttpsPrueba peer;
};

TEST_F(EnvioDevolucionWeb, F2EnviaPorPlemsiYDianketrova) {
  peer.responder(json(200, R"({"success":true,"cude":"cude-dvp-1","QRCode":"q"})"));
  EXPECT_EQ(abrir(5800), "cude-dvp-1") << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(valor("SELECT DEVT_NRONCE FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = 5800"), "cude-dvp-1");
  // The two successes look different: PLEMSI answers 200 with a success flag, DIANKETROVA 201 with
  // IsValid as the text "true". The code is taken from cude in both.
  peer.responder(json(201, R"({"cude":"cude-dvk-1","QRStr":"q","IsValid":"true","StatusCode":"00"})"));
  EXPECT_EQ(abrir(5801), "cude-dvk-1") << e.dialogos.textos().join(" | ").toStdString();
  const auto p = peer.peticiones();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].linea, "POST /plemsi/billing/credit HTTP/1.1");
  EXPECT_EQ(p[0].cabecera("Authorization"), "Bearer demo-token-plemsi");
  EXPECT_EQ(p[1].linea, "POST /ketrova/public/api/ubl2.1/credit-note/demo-ketrova HTTP/1.1");
  EXPECT_EQ(p[1].cabecera("Authorization"), "Bearer demo-token-ketrova");
  // Opened again: the code is kept and nothing more goes out.
  EXPECT_EQ(abrir(5800), "cude-dvp-1");
  EXPECT_EQ(peer.peticiones().size(), 2u);
  EXPECT_TRUE(e.dialogos.textos().filter("DVP").isEmpty()) << e.dialogos.textos().join(" | ").toStdString();
}

TEST_F(EnvioDevolucionWeb, UnRechazoSeDiceYLaVentanaAbreSinCodigo) {
  // The HTTP status is 200 and the body even carries a cude, but IsValid is "false". The refusal
  // is therefore read from the body, and "c" must neither be stored nor reach the window.
  peer.responder(json(200, R"({"cude":"c","QRStr":"q","ErrorMessage":{"string":"Regla CAJ24b: NIT errado"},)"
                           R"("IsValid":"false","StatusCode":"99"})"));
  EXPECT_EQ(abrir(5801), "");
  EXPECT_TRUE(e.dialogos.textos().contains("Regla CAJ24b: NIT errado"))
      << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(valor("SELECT DEVT_NRONCE FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = 5801"), "");
  // Without the provider's address: said, nothing sent.
  sql("UPDATE AUTORIZACIONES SET AUTO_URL = NULL WHERE PREF_PRE = 'DVP'");
  EXPECT_EQ(abrir(5800), "");
  EXPECT_FALSE(e.dialogos.textos().filter("falta la dirección del proveedor PLEMSI").isEmpty())
      << e.dialogos.textos().join(" | ").toStdString();
  // The one request is the refused DVK note; the DVP return without an address never reached the
  // peer.
  EXPECT_EQ(peer.peticiones().size(), 1u);
}

}  // namespace
