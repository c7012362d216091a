// The electronic customer notes from their views: F2 in the debit and credit note views opens the print window,
// whose creation submits a note without code through the provider's (scripted) module and keeps the code it
// stored; a note with its code is not sent again; a failure is told and the window opens all the same. On the
// demo's NDE 000001 / 000002 (own range) and NCE 000001 (through invoice FE 00001234).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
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
#include "tests/support/ajustes_prueba.h"
#include "tests/support/entorno.h"
#include "ui/registro.h"

namespace {

class EnvioNotasVentana : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar("ADMIN");
    fdm->principal().es_administrador = true;
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_receivables();
    ajustes.escribir(ajustes.usuario, "[General]\nModuloFacturaElectronica=" KV_MODULO_FE "\n");
    qputenv("KV_FE_LLAMADAS", QFile::encodeName(dir.filePath("llamadas.txt")));
    qputenv("KV_FE_GUION", QFile::encodeName(dir.filePath("guion.txt")));
    sql("UPDATE AUTORIZACIONES SET AUTO_ARCHFE = NULL, AUTO_TOKENEMP = 'empresa-fe', AUTO_TOKENPSW = 'clave-fe' "
        "WHERE TIDO_COD = 31 AND PREF_PRE = 'FE' AND AUTO_INICIAL = '1'");
  }
  void TearDown() override {
    qunsetenv("KV_FE_LLAMADAS");
    qunsetenv("KV_FE_GUION");
    QList<QPointer<QWidget>> ventanas;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<kv::Ventana*>(w)) ventanas << w;
    for (const auto& w : ventanas) delete w.data();
  }
  void sql(const QString& s, const QVariantList& p = {}) { kv::ejecutar(fdm->Ketrova, s, p); }
  QString valor(const QString& s, const QVariantList& p = {}) {
    return kv::texto_valor(kv::valor_unico(fdm->Ketrova, s, p)).trimmed();
  }
  int id(bool debito, const char* numero) {
    return kv::valor_unico(
               fdm->Ketrova,
               debito ? "SELECT NDCL_ID FROM NOTAS_DEBITO_CLIENTES WHERE PREF_PRE = 'NDE' AND NDCL_NUMERO = ?"
                      : "SELECT NCCL_ID FROM NOTAS_CREDITO_CLIENTES WHERE PREF_PRE = 'NCE' AND NCCL_NUMERO = ?",
               {QString(numero)})
        .toInt();
  }
  void guion(const QByteArray& respuesta) {
    QFile f(dir.filePath("guion.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(respuesta);
  }
  int llamadas() const {
    QFile f(dir.filePath("llamadas.txt"));
    return f.open(QIODevice::ReadOnly) ? int(QString::fromUtf8(f.readAll()).count("== EnviarCustom")) : 0;
  }
  // F2 in the note's view; the code the print window holds once created, or "<sin ventana>".
  QString abrir(bool debito, int id_nota) {
    (debito ? fdmcar->id_notadb : fdmcar->id_notacr) = QString::number(id_nota);
    auto* vista =
        qobject_cast<VistaNotaCartera*>(kv::crear_ventana(debito ? "Tfconsnotadebicar" : "Tfconsnotacredcar"));
    if (!vista) return "<sin vista>";
    vista->show();
    QString codigo = "<sin ventana>";
    e.dialogos.al_ejecutar([&](QDialog* d) {
      auto* w = qobject_cast<ImpresionNotaCartera*>(d);
      if (!w) w = d->findChild<ImpresionNotaCartera*>();
      if (!w) return int(QDialog::Rejected);
      codigo = w->cude_nota;
      QTest::keyClick(w, Qt::Key_Escape);
      return int(QDialog::Rejected);
    });
    QTest::keyClick(vista, Qt::Key_F2);
    vista->close();
    return codigo;
  }

  kv::test::Entorno e;
  kv::test::CarpetasAjustes ajustes;
  QTemporaryDir dir;
};

TEST_F(EnvioNotasVentana, F2EnLaVistaEnviaLaNotaSinCodigo) {
  guion("x|200|NDE1|cude-nde1\nx|201|NCE1|cude-nce1\n");
  EXPECT_EQ(abrir(true, id(true, "000001")), "cude-nde1");
  EXPECT_EQ(valor("SELECT NDCL_NRONDE FROM NOTAS_DEBITO_CLIENTES WHERE NDCL_ID = ?", {id(true, "000001")}),
            "cude-nde1");
  EXPECT_EQ(abrir(false, id(false, "000001")), "cude-nce1");
  EXPECT_EQ(valor("SELECT NCCL_NRONCE FROM NOTAS_CREDITO_CLIENTES WHERE NCCL_ID = ?", {id(false, "000001")}),
            "cude-nce1");
  EXPECT_EQ(llamadas(), 2);
  // Opened again, and a note that had its code: nothing goes to the provider.
  EXPECT_EQ(abrir(true, id(true, "000001")), "cude-nde1");
  EXPECT_EQ(abrir(true, id(true, "000002")), "cude-demo-nde2");
  EXPECT_EQ(llamadas(), 2);
  EXPECT_TRUE(e.dialogos.textos().filter("Error").isEmpty()) << e.dialogos.textos().join(" | ").toStdString();
}

TEST_F(EnvioNotasVentana, UnaFallaSeDiceYLaVentanaAbre) {
  guion("SIN ARCHIVO");
  EXPECT_EQ(abrir(true, id(true, "000001")), "");
  EXPECT_TRUE(e.dialogos.textos().contains("Error enviando la Nota débito electrónica NDE000001"))
      << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(valor("SELECT NDCL_NRONDE FROM NOTAS_DEBITO_CLIENTES WHERE NDCL_ID = ?", {id(true, "000001")}), "");
  // A void note is never sent.
  sql("UPDATE NOTAS_CREDITO_CLIENTES SET NCCL_ANULADO = 'S' WHERE NCCL_ID = ?", {id(false, "000001")});
  guion("x|200|NCE1|cude-nce1\n");
  EXPECT_EQ(abrir(false, id(false, "000001")), "");
  EXPECT_EQ(llamadas(), 1);
}

}  // namespace
