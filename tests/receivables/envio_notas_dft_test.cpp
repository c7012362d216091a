// The customer notes through DATAICO and FACTURATECH from their views: F2 in the debit and credit note views opens
// the print window, whose creation posts the note to a local HTTPS peer and keeps the code it answered; a refusal
// is told and the window opens all the same. On the demo's NDA / NDT 000001 (ids 5902, 5903) and NCA / NCT 000001
// (5904, 5905).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcar.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "einvoice/proveedores.h"
#include "receivables/consnotacar.h"
#include "receivables/imprimenotacar.h"
#include "receivables/registro.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_https.h"
#include "ui/registro.h"

namespace {

using Servidor = kv::test::ServidorHttpsPrueba;

// Wraps one value in a minimal SOAP answer: soap("status", "SIGNED_XML") gives a status element
// holding SIGNED_XML. Name and value are pasted in unescaped, so pass text without XML special
// characters.
Servidor::Respuesta soap(const char* n, const char* v) {
  return {.estado = 200,
          .cabeceras = {{"Content-Type", "text/xml"}},
          .cuerpo = QByteArray("<Envelope><Body><r><") + n + " xsi:type=\"xsd:string\">" + v + "</" + n +
                    "></r></Body></Envelope>"};
}

// Fixture in which the view, the print window and the database are real and only the provider is
// played by peer. GoogleTest builds a new object for each test, so queued answers and counted
// requests start afresh.
class EnvioNotasDft : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar("ADMIN");
    fdm->principal().es_administrador = true;
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_receivables();
    kv::test::instalar_ca(e.inst.directorio());
    // This setting lives outside the fixture, so TearDown puts the default value back; otherwise
    // the short wait would carry over into later tests of the same process.
    kv::fe::fijar_espera_firma({2, std::chrono::milliseconds(10)});
    // Updates the row if the three MATCHING columns are found and inserts it otherwise, so it
    // works whether or not the demo data has the setting.
    sql("UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) VALUES "
        "('FACTURACION', 'FACTURAS', 'URL WEBSERVICE FACTURA ELECTRONICA', ?) "
        "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
        {peer.url("/ws/")});
    // Loaded after the statement above, so that the configuration in memory can hold the peer's
    // address.
    e.dm->cargue_configuracion();
  }
  void TearDown() override {
    kv::fe::fijar_espera_firma({});
    // Deleting one window may destroy another in the list. QPointer then turns null, and deleting
    // null does nothing.
    QList<QPointer<QWidget>> ventanas;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<kv::Ventana*>(w)) ventanas << w;
    for (const auto& w : ventanas) delete w.data();
  }
  void sql(const QString& s, const QVariantList& p = {}) { kv::ejecutar(fdm->Ketrova, s, p); }
  QString valor(const QString& s, const QVariantList& p = {}) {
    return kv::texto_valor(kv::valor_unico(fdm->Ketrova, s, p)).trimmed();
  }
  // F2 in the note's view; the code the print window holds once created, or "<sin ventana>".
  QString abrir(bool debito, int id_nota) {
    (debito ? fdmcar->id_notadb : fdmcar->id_notacr) = QString::number(id_nota);
    // The view takes no argument: the id set in fdmcar just above is what picks the note. The cast
    // gives null for a missing window and for one of another class.
    auto* vista =
        qobject_cast<VistaNotaCartera*>(kv::crear_ventana(debito ? "Tfconsnotadebicar" : "Tfconsnotacredcar"));
    if (!vista) return "<sin vista>";
    vista->show();
    QString codigo = "<sin ventana>";
    // Set before F2 is pressed, because the key click is handled synchronously and codigo is read
    // right after it. The lambda writes to a local, so it has to run before abrir returns.
    e.dialogos.al_ejecutar([&](QDialog* d) {
      auto* w = qobject_cast<ImpresionNotaCartera*>(d);
      if (!w) w = d->findChild<ImpresionNotaCartera*>();
      if (!w) return int(QDialog::Rejected);
      // Read before Escape, which may close the window. An empty code means the window opened
      // without one, unlike "<sin ventana>".
      codigo = w->cude_nota;
      QTest::keyClick(w, Qt::Key_Escape);
      return int(QDialog::Rejected);
    });
    QTest::keyClick(vista, Qt::Key_F2);
    vista->close();
    return codigo;
  }

  kv::test::Entorno e;
  Servidor peer;
};

TEST_F(EnvioNotasDft, F2EnLasVistasEnviaPorDataico) {
  // Answers are queued in the order the notes are opened below, debit first, one request for each.
  peer.responder({.estado = 201,
                  .cabeceras = {{"Content-Type", "application/json"}},
                  .cuerpo = R"({"cude":"cude-nda1","uuid":"u-1"})"});
  peer.responder({.estado = 201,
                  .cabeceras = {{"Content-Type", "application/json"}},
                  .cuerpo = R"({"cude":"cude-nca1","uuid":"u-2"})"});
  EXPECT_EQ(abrir(true, 5902), "cude-nda1") << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(abrir(false, 5904), "cude-nca1") << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(valor("SELECT NDCL_NRONDE FROM NOTAS_DEBITO_CLIENTES WHERE NDCL_ID = 5902"), "cude-nda1");
  EXPECT_EQ(valor("SELECT NCCL_NRONCE FROM NOTAS_CREDITO_CLIENTES WHERE NCCL_ID = 5904"), "cude-nca1");
  const auto p = peer.peticiones();
  // Fatal on a mismatch, since the next lines index p[0] and p[1].
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].linea, "POST /direct/dataico_api/v2/debit_notes HTTP/1.1");
  EXPECT_EQ(p[1].linea, "POST /direct/dataico_api/v2/credit_notes HTTP/1.1");
  EXPECT_EQ(p[0].cabecera("auth-token"), "demo-token");
  // Opened again, a note with its code goes nowhere.
  EXPECT_EQ(abrir(true, 5902), "cude-nda1");
  EXPECT_EQ(peer.peticiones().size(), 2u);
}

TEST_F(EnvioNotasDft, F2EnLasVistasEnviaPorFacturatech) {
  // Each note takes three answers in this order: the transaction id, the signing status and the
  // code. Two notes make the six requests expected below, so a repeated status query would fail
  // the count.
  for (const char* codigo : {"cude-ndt1", "cude-nct1"}) {
    peer.responder(soap("transaccionID", "T-1"));
    peer.responder(soap("status", "SIGNED_XML"));
    peer.responder(soap("resourceData", codigo));
  }
  EXPECT_EQ(abrir(true, 5903), "cude-ndt1") << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(abrir(false, 5905), "cude-nct1") << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(peer.peticiones().size(), 6u);
  EXPECT_FALSE(QFile::exists(e.inst.directorio() + "/cartera/NDT1.XML"));
}

TEST_F(EnvioNotasDft, UnRechazoSeDiceYLaVentanaAbre) {
  // The body carries HTML entities and the check below looks for real quotes, so the message must
  // be decoded before it is shown.
  peer.responder({.estado = 400, .cuerpo = "Nota &quot;NDA1&quot; rechazada"});
  EXPECT_EQ(abrir(true, 5902), "");
  EXPECT_FALSE(e.dialogos.textos().filter("Nota \"NDA1\" rechazada").isEmpty())
      << e.dialogos.textos().join(" | ").toStdString();
  // COALESCE makes a NULL code and an empty one read alike.
  EXPECT_EQ(valor("SELECT COALESCE(NDCL_NRONDE, '') FROM NOTAS_DEBITO_CLIENTES WHERE NDCL_ID = 5902"), "");
}

}  // namespace
