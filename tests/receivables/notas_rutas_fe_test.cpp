// The customer notes' electronic submission through FACTURA1 and DISPAPELES from their views: F2 in the debit
// and credit note views opens the print window, whose creation sends the demo's NDE 000001 and NCE 000001 to a
// loopback peer with the test CA and keeps the code; a refusal is told and the window opens all the same.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>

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

using Servidor = kv::test::ServidorHttpsPrueba;

// Both providers are played by the one peer, whose queued answers must follow the order in which
// the views send their requests. A test sets the route with proveedor(), queues the answers, then
// calls abrir(), which returns what the print window holds.
class NotasRutasFe : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar("ADMIN");
    fdm->principal().es_administrador = true;
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_receivables();
    kv::test::instalar_ca(e.inst.directorio());
    // Both prefixes get the same credentials but no address yet, so a test has to call proveedor()
    // before it opens a note.
    for (const char* pref : {"NDE", "NCE"})
      sql("UPDATE AUTORIZACIONES SET AUTO_ARCHFE = 'X', AUTO_URL = NULL, AUTO_TOKENEMP = 'usuario-f1', "
          "AUTO_TOKENPSW = 'clave-secreta' WHERE PREF_PRE = ?",
          {QString(pref)});
  }
  void TearDown() override {
    // Deleting one window may also destroy another in the list that it owns. The QPointer then
    // turns null and the later delete does nothing, where a raw pointer would be freed twice. The
    // windows go here, before the fixture's members are destroyed.
    QList<QPointer<QWidget>> ventanas;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<kv::Ventana*>(w)) ventanas << w;
    for (const auto& w : ventanas) delete w.data();
  }
  void sql(const QString& s, const QVariantList& p = {}) { kv::ejecutar(fdm->Ketrova, s, p); }
  QString valor(const QString& s, const QVariantList& p = {}) {
    return kv::texto_valor(kv::valor_unico(fdm->Ketrova, s, p)).trimmed();
  }
  int id(bool debito) {
    return kv::valor_unico(fdm->Ketrova,
                           debito
                               ? "SELECT NDCL_ID FROM NOTAS_DEBITO_CLIENTES WHERE PREF_PRE = 'NDE' AND NDCL_NUMERO = "
                                 "'000001'"
                               : "SELECT NCCL_ID FROM NOTAS_CREDITO_CLIENTES WHERE PREF_PRE = 'NCE' AND NCCL_NUMERO "
                                 "= '000001'")
        .toInt();
  }
  void proveedor(bool debito, const char* clave, const QString& url) {
    sql("UPDATE AUTORIZACIONES SET AUTO_ARCHFE = ?, AUTO_URL = ? WHERE PREF_PRE = ?",
        {clave, url, QString(debito ? "NDE" : "NCE")});
  }
  // F2 in the note's view; the code the print window holds once created, or "<sin ventana>".
  QString abrir(bool debito) {
    (debito ? fdmcar->id_notadb : fdmcar->id_notacr) = QString::number(id(debito));
    // The note's id is handed over through fdmcar, so it has to be set before the view is created.
    auto* vista =
        qobject_cast<VistaNotaCartera*>(kv::crear_ventana(debito ? "Tfconsnotadebicar" : "Tfconsnotacredcar"));
    if (!vista) return "<sin vista>";
    vista->show();
    QString codigo = "<sin ventana>";
    // The handler has to be in place before F2 is pressed, because the print window is created and
    // run inside that key press.
    e.dialogos.al_ejecutar([&](QDialog* d) {
      auto* w = qobject_cast<ImpresionNotaCartera*>(d);
      // The print window may be the dialog itself or a child of it. Another dialog reaching the
      // handler is rejected and leaves codigo as it was.
      if (!w) w = d->findChild<ImpresionNotaCartera*>();
      if (!w) return int(QDialog::Rejected);
      // Taken before Escape, while the window is still open.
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

Servidor::Respuesta json(int estado, const QByteArray& cuerpo) {
  return {.estado = estado, .cabeceras = {{"Content-Type", "application/json"}}, .cuerpo = cuerpo};
}

}  // namespace

TEST_F(NotasRutasFe, Factura1NotaDebitoYDispapelesNotaCredito) {
  proveedor(true, "FACTURA1", peer.url("/"));
  proveedor(false, "DISPAPELES", peer.url("/d"));
  // A refusal first: told, no code, the window opens.
  peer.responder(json(200, R"({"token":"tok-sesion"})"));
  // FACTURA1 takes two answers per opening: the session token first, then the result of the
  // sending.
  peer.responder(json(200, R"({"Valido":"false","Respuesta":["Regla CAD09"]})"));
  // An empty text means that the window opened without a code; had it not opened, abrir() would
  // return "<sin ventana>".
  EXPECT_EQ(abrir(true), "");
  EXPECT_TRUE(e.dialogos.textos().contains("Regla CAD09")) << e.dialogos.textos().join(" | ").toStdString();
  // The second opening logs in again, so the token is queued once more.
  peer.responder(json(200, R"({"token":"tok-sesion"})"));
  peer.responder(json(200, R"({"Valido":"true","cufe":"CUDE-NDE-1"})"));
  EXPECT_EQ(abrir(true), "CUDE-NDE-1") << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(valor("SELECT NDCL_NRONDE FROM NOTAS_DEBITO_CLIENTES WHERE NDCL_ID = ?", {id(true)}), "CUDE-NDE-1");
  // DISPAPELES gets a single answer, a 201 with the code, and no token before it.
  peer.responder(json(201, R"({"estadoProceso":1,"cufe":"CUDE-NCE-1"})"));
  EXPECT_EQ(abrir(false), "CUDE-NCE-1") << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(valor("SELECT NCCL_NRONCE FROM NOTAS_CREDITO_CLIENTES WHERE NCCL_ID = ?", {id(false)}), "CUDE-NCE-1");
  // Two openings by FACTURA1 at two requests each, plus one by DISPAPELES: 2 x 2 + 1 = 5.
  EXPECT_EQ(peer.peticiones().size(), 5u);
}
