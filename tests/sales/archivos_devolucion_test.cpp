// The return's electronic credit note by the file routes, from its view: F2 opens the print window, whose creation
// writes the demo's DVS 00000001 (key "SI") as its text file into the configured folder at every opening, and the
// demo's DVC 00000001 (key "CARVAJAL") as its record file, saying that no SFTP account is configured. Neither
// stores a code.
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
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "sales/consdevolucion.h"
#include "sales/imprdevolucion.h"
#include "sales/registro.h"
#include "tests/support/entorno.h"
#include "ui/grilla.h"
#include "ui/registro.h"

namespace {

class ArchivosDevolucion : public ::testing::Test {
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
        "('FACTURACION', 'FACTURAS', 'UBICACION DEL ARCHIVO DE TEXTO PARA FACTURA ELECTRONICA', ?) "
        "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
        {carpeta.path()});
    e.dm->cargue_configuracion();
  }
  void TearDown() override {
    QList<QPointer<QWidget>> ventanas;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<kv::Ventana*>(w)) ventanas << w;
    for (const auto& w : ventanas) delete w.data();
  }
  void sql(const QString& s, const QVariantList& p = {}) { kv::ejecutar(fdm->Ketrova, s, p); }
  // F2 in the return's view; whether the print window was created.
  bool abrir(int id) {
    fdmfact->id_devolucion = QString::number(id);
    auto* vista = qobject_cast<Tfconsdevolucion*>(kv::crear_ventana("Tfconsdevolucion"));
    if (!vista) return false;
    vista->show();
    QApplication::setActiveWindow(vista);
    bool creada = false;
    e.dialogos.al_ejecutar([&](QDialog* d) {
      creada = creada || qobject_cast<Tfimprdevolucion*>(d) || d->findChild<Tfimprdevolucion*>();
      return int(QDialog::Rejected);
    });
    QTest::keyClick(vista->DBGridEh1, Qt::Key_F2);
    delete vista;
    return creada;
  }
  QByteArray archivo(const QString& nombre) const {
    QFile f(QDir(carpeta.path()).filePath(nombre));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  kv::test::Entorno e;
  QTemporaryDir carpeta;
};

}  // namespace

TEST_F(ArchivosDevolucion, LasRutasDeArchivoEscribenDesdeLaVista) {
  ASSERT_TRUE(abrir(5950));
  const QByteArray texto = archivo("DVS1.txt");
  EXPECT_TRUE(texto.startsWith("<ENCABEZADO>\r\nNumeroDocumento                          |DVS1\r\n"))
      << texto.left(80).toStdString() << " " << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_TRUE(texto.endsWith("\r\n                |FE|1234|Afectacion|" +
                             kv::texto_valor(kv::valor_unico(fdm->Ketrova,
                                                             "SELECT FACT_FECHA FROM FACTURAS "
                                                             "WHERE FACT_ID = 62"))
                                 .replace('/', '-')
                                 .toLatin1() +
                             "|      |2     |      |\r\n"))
      << texto.right(80).toStdString();
  // Every opening writes it again; no code comes back.
  QFile::remove(QDir(carpeta.path()).filePath("DVS1.txt"));
  ASSERT_TRUE(abrir(5950));
  EXPECT_EQ(archivo("DVS1.txt"), texto);
  EXPECT_TRUE(
      kv::valor_unico(fdm->Ketrova, "SELECT DEVT_NRONCE FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = 5950").isNull());
  // Nothing is said but the print window itself.
  EXPECT_EQ(e.dialogos.textos(), (QStringList{"fimprdevolucion", "fimprdevolucion"}));

  // "CARVAJAL" without an account: the record file stays in the folder, and the user is told.
  ASSERT_TRUE(abrir(5951));
  EXPECT_TRUE(archivo("DVC1.txt").startsWith("ENC,NC,")) << archivo("DVC1.txt").left(40).toStdString();
  EXPECT_EQ(e.dialogos.textos().filter("No hay una cuenta SFTP de CARVAJAL configurada").size(), 1)
      << e.dialogos.textos().join(" | ").toStdString();
}
