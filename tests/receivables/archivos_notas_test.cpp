// The customer notes' file routes from their views: F2 in the credit note view opens the print window, whose
// creation writes the demo's NCS 000001 (key "SI") as its text file; F2 in the debit note view uploads the demo's
// NDC 000001 (key "CARVAJAL") to OpenSSH's sshd on 127.0.0.1, read back from the server, and says so.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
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
#include "platform/secretos.h"
#include "receivables/consnotacar.h"
#include "receivables/imprimenotacar.h"
#include "receivables/registro.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_sftp.h"
#include "ui/registro.h"

namespace {

// Fixture that drives a note view by keyboard and inspects the file it leaves behind. SetUp points
// the configured text file folder at a temporary directory, abrir passes the note's id through a
// field of fdmcar before creating the view and sending F2, and archivo reads the result from that
// directory. The row must be stored before the configuration is loaded, and the windows registered
// before abrir creates one by class name.
class ArchivosNotas : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar("ADMIN");
    fdm->principal().es_administrador = true;
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_receivables();
    // MATCHING compares the three key columns, so an existing row gets its value replaced instead
    // of a second row being added.
    sql("UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) VALUES "
        "('FACTURACION', 'FACTURAS', 'UBICACION DEL ARCHIVO DE TEXTO PARA FACTURA ELECTRONICA', ?) "
        "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
        {carpeta.path()});
    e.dm->cargue_configuracion();
  }
  void TearDown() override {
    // The windows are collected first and deleted afterwards. Deleting one may destroy another it
    // owns; QPointer then turns null, and deleting null does nothing.
    QList<QPointer<QWidget>> ventanas;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<kv::Ventana*>(w)) ventanas << w;
    for (const auto& w : ventanas) delete w.data();
  }
  void sql(const QString& s, const QVariantList& p = {}) { kv::ejecutar(fdm->Ketrova, s, p); }
  int id(bool debito, const char* prefijo) {
    return kv::valor_unico(
               fdm->Ketrova,
               debito ? "SELECT NDCL_ID FROM NOTAS_DEBITO_CLIENTES WHERE PREF_PRE = ? AND NDCL_NUMERO = '000001'"
                      : "SELECT NCCL_ID FROM NOTAS_CREDITO_CLIENTES WHERE PREF_PRE = ? AND NCCL_NUMERO = '000001'",
               {QString(prefijo)})
        .toInt();
  }
  // F2 in the note's view; whether the print window was created.
  bool abrir(bool debito, int id_nota) {
    (debito ? fdmcar->id_notadb : fdmcar->id_notacr) = QString::number(id_nota);
    auto* vista =
        qobject_cast<VistaNotaCartera*>(kv::crear_ventana(debito ? "Tfconsnotadebicar" : "Tfconsnotacredcar"));
    if (!vista) return false;
    vista->show();
    bool creada = false;
    // The handler is set before the key press because F2 runs the dialog before keyClick returns.
    // The print window may be the dialog itself or a child of it. Both paths return Rejected, so
    // only creada tells them apart.
    e.dialogos.al_ejecutar([&](QDialog* d) {
      auto* w = qobject_cast<ImpresionNotaCartera*>(d);
      if (!w) w = d->findChild<ImpresionNotaCartera*>();
      if (!w) return int(QDialog::Rejected);
      creada = true;
      QTest::keyClick(w, Qt::Key_Escape);
      return int(QDialog::Rejected);
    });
    QTest::keyClick(vista, Qt::Key_F2);
    vista->close();
    return creada;
  }
  QByteArray archivo(const QString& nombre) const {
    QFile f(QDir(carpeta.path()).filePath(nombre));
    // A file that cannot be opened reads as empty, so a missing note fails the content checks.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  kv::test::Entorno e;
  QTemporaryDir carpeta;
};

}  // namespace

TEST_F(ArchivosNotas, LaNotaCreditoSeEscribeEnLaCarpeta) {
  ASSERT_TRUE(abrir(false, id(false, "NCS")));
  // The file name joins the prefix and the number without its leading zeros: NCS and 000001 give
  // NCS1.
  EXPECT_TRUE(archivo("NCS1.txt").startsWith("<ENCABEZADO>\r\nNumeroDocumento                          |NCS1\r\n"))
      << archivo("NCS1.txt").left(80).toStdString() << e.dialogos.textos().join(" | ").toStdString();
  // The tax line carries rate, base and amount: 19 percent of 500 is 95.
  EXPECT_TRUE(archivo("NCS1.txt").contains("\r\nIMPUESTO   \t|01          |IVA         |19          |500|95\r\n"));
  // Writing the text file leaves NCCL_NRONCE empty on the note.
  EXPECT_EQ(kv::texto_valor(kv::valor_unico(
                fdm->Ketrova, "SELECT NCCL_NRONCE FROM NOTAS_CREDITO_CLIENTES WHERE NCCL_ID = ?", {id(false, "NCS")})),
            "");
}

TEST_F(ArchivosNotas, LaNotaDebitoSeSubeAlServidorSftp) {
  // Without a usable sshd the test is skipped with the reason, before the server object is built.
  if (const QString r = kv::test::ServidorSftpPrueba::no_disponible(); !r.isEmpty()) GTEST_SKIP() << r.toStdString();
  kv::test::ServidorSftpPrueba sftp;
  const kv::net::CuentaSftp c = sftp.cuenta();
  // The account must be stored before F2, under the same key the debit note's prefix uses.
  const kv::Secretos s = kv::secretos();
  s.guardar("CARVAJAL", "USUARIO", c.usuario);
  s.guardar("CARVAJAL", "CLAVE", c.clave);
  s.guardar("CARVAJAL", "SERVIDOR", c.servidor);
  s.guardar("CARVAJAL", "HUELLA", c.huella);
  s.guardar("CARVAJAL", "CARPETA", c.carpeta);

  ASSERT_TRUE(abrir(true, id(true, "NDC")));
  const QByteArray local = archivo("NDC1.txt");
  EXPECT_TRUE(local.startsWith("ENC,ND,"))
      << local.left(40).toStdString() << e.dialogos.textos().join(" | ").toStdString();
  // The prefix check above keeps two empty reads from passing as a match.
  EXPECT_EQ(sftp.leer("NDC1.txt"), local);
  // The password never reaches the folder or a message.
  EXPECT_FALSE(local.contains(c.clave.toLatin1()));
  EXPECT_TRUE(e.dialogos.textos().filter(c.clave).isEmpty());
}
