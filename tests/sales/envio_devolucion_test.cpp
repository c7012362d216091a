// The electronic credit note of a sales return from its view: F2 in the return view opens the print window, whose
// creation submits a return without code through the provider's (scripted) module when automatic sending is on or
// the send-anyway flag is set, keeps the code and the authority's date, and prints with it; a return that has its
// code is not sent again; a failure is told and the window opens all the same. On the demo's DVE 00000001 (id
// 5700, own range, to send) and DVE 00000002 (5701, sent).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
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
#include "tests/support/ajustes_prueba.h"
#include "tests/support/entorno.h"
#include "ui/registro.h"

namespace {

class EnvioDevolucion : public ::testing::Test {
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
    ajustes.escribir(ajustes.usuario, "[General]\nModuloFacturaElectronica=" KV_MODULO_FE "\n");
    qputenv("KV_FE_LLAMADAS", QFile::encodeName(dir.filePath("llamadas.txt")));
    qputenv("KV_FE_GUION", QFile::encodeName(dir.filePath("guion.txt")));
  }
  void TearDown() override {
    qunsetenv("KV_FE_LLAMADAS");
    qunsetenv("KV_FE_GUION");
    fdmfact->enviar_fe_forzado = false;
    QList<QPointer<QWidget>> ventanas;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<kv::Ventana*>(w)) ventanas << w;
    for (const auto& w : ventanas) delete w.data();
  }
  void sql(const QString& s, const QVariantList& p = {}) { kv::ejecutar(fdm->Ketrova, s, p); }
  QString valor(const QString& s, const QVariantList& p = {}) {
    return kv::texto_valor(kv::valor_unico(fdm->Ketrova, s, p)).trimmed();
  }
  void automatico(bool si) {
    sql("UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) VALUES "
        "('FACTURACION', 'FACTURAS', 'ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR', ?) "
        "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
        {QString(si ? "SI" : "NO")});
    e.dm->cargue_configuracion();
  }
  void guion(const QByteArray& respuesta) {
    QFile f(dir.filePath("guion.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(respuesta);
  }
  int envios() const {
    QFile f(dir.filePath("llamadas.txt"));
    return f.open(QIODevice::ReadOnly) ? int(QString::fromUtf8(f.readAll()).count("== Enviar\n")) : 0;
  }
  // F2 in the return's view; the code the print window holds once created, or "<sin ventana>".
  QString abrir(int id) {
    fdmfact->id_devolucion = QString::number(id);
    auto* vista = qobject_cast<Tfconsdevolucion*>(kv::crear_ventana("Tfconsdevolucion"));
    if (!vista) return "<sin vista>";
    vista->show();
    QApplication::setActiveWindow(vista);
    QString codigo = "<sin ventana>";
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
  kv::test::CarpetasAjustes ajustes;
  QTemporaryDir dir;
};

}  // namespace

TEST_F(EnvioDevolucion, F2EnLaVistaEnviaLaDevolucionSinCodigo) {
  guion("x|200|DVE1|C2|2026-12-16 11:00:00|||||1|\n");
  // Automatic sending off and no flag: the return waits.
  automatico(false);
  EXPECT_EQ(abrir(5700), "");
  EXPECT_EQ(envios(), 0);
  // The send-anyway flag sends it once and is cleared.
  fdmfact->enviar_fe_forzado = true;
  EXPECT_EQ(abrir(5700), "C2") << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_FALSE(fdmfact->enviar_fe_forzado);
  EXPECT_EQ(valor("SELECT DEVT_NRONCE || ' ' || DEVT_FECHADIAN FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = 5700"),
            "C2 2026-12-16 11:00:00");
  EXPECT_EQ(envios(), 1);
  // Opened again with automatic sending on, and the return that had its code: nothing goes to the provider.
  automatico(true);
  EXPECT_EQ(abrir(5700), "C2");
  EXPECT_EQ(abrir(5701), "cude-demo-dve2");
  EXPECT_EQ(envios(), 1);
  EXPECT_TRUE(e.dialogos.textos().filter("Error").isEmpty()) << e.dialogos.textos().join(" | ").toStdString();
}

TEST_F(EnvioDevolucion, UnaFallaSeDiceYLaVentanaAbre) {
  automatico(true);
  guion("SIN ARCHIVO");
  EXPECT_EQ(abrir(5700), "");
  EXPECT_FALSE(e.dialogos.textos().filter("Error enviando").isEmpty()) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(valor("SELECT COALESCE(DEVT_NRONCE, '') FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = 5700"), "");
  EXPECT_EQ(envios(), 1);
}

// A provider row that asks for the program's own representation: the return's layout is written as a PDF under
// the name the provider gave (on the layout whose electronic prefix is the return's), kept in the return when
// configured.
TEST_F(EnvioDevolucion, LaRepresentacionPropiaSeGuardaEnLaDevolucion) {
  automatico(true);
  sql("UPDATE AUTORIZACIONES SET AUTO_REPGRA = 'S' WHERE TIDO_COD = 33 AND PREF_PRE = 'DVE'");
  // The layout of the returns of DV is the one for the electronic ones of DVE.
  sql("UPDATE FORMATOS SET FORM_PREFFE = 'DVE' WHERE TIDO_COD = 33 AND PREF_PRE = 'DV'");
  sql("UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) VALUES "
      "('FACTURACION', 'FACTURAS', 'GUARDAR REPRESENTACION GRAFICA EN BASE DE DATOS', 'SI') "
      "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)");
  e.dm->cargue_configuracion();
  guion("x|200|DVE1|C3|2026-12-16 11:00:00|||||1|RG-DVE1\n");
  EXPECT_EQ(abrir(5700), "C3") << e.dialogos.textos().join(" | ").toStdString();
  const QByteArray pdf =
      kv::valor_unico(fdm->Ketrova, "SELECT DEVT_REPGRA FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = 5700").toByteArray();
  EXPECT_TRUE(pdf.startsWith("%PDF")) << pdf.left(20).toStdString() << " "
                                      << e.dialogos.textos().join(" | ").toStdString();
}
