// The customer notes' electronic submission by the PLEMSI and DIANKETROVA web routes from their views: F2 in the
// debit and credit note views opens the print window, whose creation posts the note to a local HTTPS peer and
// keeps the CUDE it answered; a refusal is told and the window opens without code. On the demo's NDP/NCP 000001
// (PLEMSI) and NDK/NCK 000001 (DIANKETROVA).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QTest>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcar.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "receivables/consnotacar.h"
#include "receivables/imprimenotacar.h"
#include "receivables/registro.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_https.h"
#include "ui/registro.h"

namespace {

// Fixture for two routes that share one peer. The path prefix in each configured address, /plemsi/
// or /ketrova/, shows in the recorded request lines which route a note took.
class EnvioNotasWeb : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar("ADMIN");
    fdm->principal().es_administrador = true;
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_receivables();
    kv::test::instalar_ca(e.inst.directorio());
    // This route reads its address from the authorization row of the note's prefix, while the
    // other takes it from the general configuration written next.
    sql("UPDATE AUTORIZACIONES SET AUTO_URL = ? WHERE PREF_PRE IN ('NDP', 'NCP')", {peer.url("/plemsi/")});
    sql("UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) VALUES "
        "('FACTURACION', 'FACTURAS', 'URL WEBSERVICE FACTURA ELECTRONICA', ?) "
        "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
        {peer.url("/ketrova/")});
    // Has to follow the write to CONFIGURACION, or the loaded settings would lack the peer's
    // address.
    e.dm->cargue_configuracion();
  }
  // Runs before the fixture's members are destroyed, so the windows go while the environment they
  // were opened in still exists.
  void TearDown() override {
    QList<QPointer<QWidget>> ventanas;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<kv::Ventana*>(w)) ventanas << w;
    // A window already destroyed along with an earlier one leaves a null QPointer here, which
    // delete ignores.
    for (const auto& w : ventanas) delete w.data();
  }
  void sql(const QString& s, const QVariantList& p = {}) { kv::ejecutar(fdm->Ketrova, s, p); }
  QString valor(const QString& s, const QVariantList& p = {}) {
    return kv::texto_valor(kv::valor_unico(fdm->Ketrova, s, p)).trimmed();
  }
  // The second letter of the prefix chooses the table: NDP has D and is looked up among the debit
  // notes, NCP among the credit notes. The number is not part of the search, so this suits
  // prefixes with a single note.
  int id(const char* prefijo) {
    const bool debito = prefijo[1] == 'D';
    return kv::valor_unico(fdm->Ketrova,
                           debito ? "SELECT NDCL_ID FROM NOTAS_DEBITO_CLIENTES WHERE PREF_PRE = ?"
                                  : "SELECT NCCL_ID FROM NOTAS_CREDITO_CLIENTES WHERE PREF_PRE = ?",
                           {QString(prefijo)})
        .toInt();
  }
  // F2 in the note's view; the code the print window holds once created, or "<sin ventana>".
  QString abrir(const char* prefijo) {
    const bool debito = prefijo[1] == 'D';
    (debito ? fdmcar->id_notadb : fdmcar->id_notacr) = QString::number(id(prefijo));
    // Created only after the id is in fdmcar, the one place where this method says which note to
    // show.
    auto* vista =
        qobject_cast<VistaNotaCartera*>(kv::crear_ventana(debito ? "Tfconsnotadebicar" : "Tfconsnotacredcar"));
    if (!vista) return "<sin vista>";
    vista->show();
    QString codigo = "<sin ventana>";
    e.dialogos.al_ejecutar([&](QDialog* d) {
      auto* w = qobject_cast<ImpresionNotaCartera*>(d);
      // The dialog may be the print window itself or merely contain it. One that does neither is
      // rejected and leaves codigo unchanged.
      if (!w) w = d->findChild<ImpresionNotaCartera*>();
      if (!w) return int(QDialog::Rejected);
      // Taken before Escape, which may close the window.
      codigo = w->cude_nota;
      QTest::keyClick(w, Qt::Key_Escape);
      return int(QDialog::Rejected);
    });
    QTest::keyClick(vista, Qt::Key_F2);
    vista->close();
    return codigo;
  }
  // Builds an answer with the JSON content type; the status is a parameter because the tests use
  // both 200 and 201.
  static kv::test::ServidorHttpsPrueba::Respuesta json(int estado, const QByteArray& cuerpo) {
    return {.estado = estado, .cabeceras = {{"Content-Type", "application/json"}}, .cuerpo = cuerpo};
  }

  kv::test::Entorno e;
  kv::test::ServidorHttpsPrueba peer;
};

TEST_F(EnvioNotasWeb, F2EnviaCadaNotaPorSuRuta) {
  // The queue follows the order of the prefixes in the loop below. Swapping two entries would hand
  // a note another one's code.
  peer.responder(json(200, R"({"cude":"cude-ndp","QRStr":"q"})"));
  peer.responder(json(200, R"({"cude":"cude-ncp","QRCode":"q"})"));
  peer.responder(json(201, R"({"cude":"cude-ndk","invoice_type_code":"92"})"));
  peer.responder(json(201, R"({"cude":"cude-nck","invoice_type_code":"91"})"));
  for (const char* p : {"NDP", "NCP", "NDK", "NCK"}) {
    // The four rounds share the same lines, so the trace adds the prefix to a failure message.
    SCOPED_TRACE(p);
    // The expected code is built from the prefix: NDP gives cude-ndp, the value queued for it.
    EXPECT_EQ(abrir(p), "cude-" + QString(p).toLower()) << e.dialogos.textos().join(" | ").toStdString();
  }
  EXPECT_EQ(valor("SELECT NDCL_NRONDE FROM NOTAS_DEBITO_CLIENTES WHERE PREF_PRE = 'NDK'"), "cude-ndk");
  EXPECT_EQ(valor("SELECT NCCL_NRONCE FROM NOTAS_CREDITO_CLIENTES WHERE PREF_PRE = 'NCP'"), "cude-ncp");
  const auto p = peer.peticiones();
  // Stops the test on another count, as the four elements are indexed next. Their order is that of
  // the loop.
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0].linea, "POST /plemsi/billing/debit HTTP/1.1");
  EXPECT_EQ(p[1].linea, "POST /plemsi/billing/credit HTTP/1.1");
  EXPECT_EQ(p[2].linea, "POST /ketrova/debit-note HTTP/1.1");
  EXPECT_EQ(p[3].linea, "POST /ketrova/credit-note HTTP/1.1");
  // The customer notes' log is the receivables one, without the token.
  QFile f(e.inst.directorio() + "/Cartera/LOGREST.TXT");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString l = QString::fromUtf8(f.readAll());
  // Cut after "20" so that it matches both 200 and 201: two answers of each make four.
  EXPECT_EQ(l.count("Request done, StatusCode 20"), 4);
  EXPECT_FALSE(l.contains("demo-token")) << l.toStdString();
}

TEST_F(EnvioNotasWeb, UnRechazoSeDiceYLaVentanaAbreSinCodigo) {
  // The entity in the body must reach the user as a plain ampersand. The check below compares a
  // whole dialog text, not a part of one.
  peer.responder({.estado = 401, .cuerpo = "Token vencido &amp; revocado"});
  // An empty result, rather than "<sin ventana>", shows that the window did open.
  EXPECT_EQ(abrir("NDP"), "");
  EXPECT_TRUE(e.dialogos.textos().contains("Token vencido & revocado"))
      << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(valor("SELECT NDCL_NRONDE FROM NOTAS_DEBITO_CLIENTES WHERE PREF_PRE = 'NDP'"), "");
  // A 200 without a code: said, nothing stored.
  peer.responder(json(200, R"({"message":"recibido"})"));
  EXPECT_EQ(abrir("NCK"), "");
  // Here filter accepts the phrase inside a longer message.
  EXPECT_FALSE(e.dialogos.textos().filter("respuesta sin CUDE de DIANKETROVA").isEmpty())
      << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(valor("SELECT NCCL_NRONCE FROM NOTAS_CREDITO_CLIENTES WHERE PREF_PRE = 'NCK'"), "");
}

}  // namespace
