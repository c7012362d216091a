// The asset catalogue opened from the asset list's "F9:Reporte": the catalogue of either book printed on the
// stored report the demo ships and read back from the PDF the test's CUPS queue received, the title composed
// from the order and the date, the date checks, a date with no assets, a failed read, and every row exported.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "accounting/activos.h"
#include "accounting/cataactivos.h"
#include "accounting/registro.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/cola_cruda.h"
#include "tests/support/entorno.h"

using kv::test::Entorno;
using kv::test::LectorPdf;

namespace {

class CatalogoActivos : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_accounting();
    sql("UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
        "VALUES ('CAJERO', 'CONTABILIDAD', 176, 'S') MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)");
    QFile rav(QStringLiteral(KV_SOURCE_DIR "/db/demo/catalogos.rav"));
    ASSERT_TRUE(rav.open(QIODevice::ReadOnly));
    QDir().mkpath(e.inst.ruta("contabilidad/Reportes"));
    e.inst.escribir_archivo("contabilidad/Reportes/catalogos.rav", rav.readAll());
    // Two assets of the test's own: ZC1 of 1,200.00 split over two centres, revised to 900.00 in the NIIF book
    // with a salvage value of 120.00; ZC2 of 500.00, out of service.
    sql("INSERT INTO ACTIVOS_GRUPOS (ACGR_ID, ACGR_NOM, ACGR_MESDEP, ACGR_DEP, ACGR_MESDEPN, ACGR_TIPODEP) "
        "VALUES (77, 'EQUIPO CATALOGO', 12, 'S', 12, 1)");
    for (const auto& [cod, valor, activo] : {std::tuple{"ZC1", 1200, "S"}, std::tuple{"ZC2", 500, "N"}})
      sql("INSERT INTO ACTIVOS_FIJOS (ACFJ_COD, ACFJ_DESC, ACFJ_FECING, ACFJ_VRORIG, ACFJ_RESCATE, ACGR_ID, "
          "ACFJ_ACTIVO, ACFJ_DEP, ACFJ_MESDEP, ACFJ_DEPNIIF) VALUES (?, ?, DATE '2026-03-10', ?, 120, 77, ?, 'S', 12, "
          "12)",
          {cod, QString("ACTIVO %1").arg(cod), valor, activo});
    sql("INSERT INTO ACTIVOS_CENTROS (ACFJ_COD, ACCE_ITEM, ACCE_PROY, ACCE_CENTRO, ACCE_PORC) VALUES "
        "('ZC1', 1, 'P1', 'C1', 60)");
    sql("INSERT INTO ACTIVOS_CENTROS (ACFJ_COD, ACCE_ITEM, ACCE_PROY, ACCE_CENTRO, ACCE_PORC) VALUES "
        "('ZC1', 2, 'P2', 'C2', 40)");
    sql("INSERT INTO ACTIVOS_FIJOS_VALOR (ACFJ_COD, ACFV_FECHA, ACFV_VALOR, ACFV_DIFER, ACFV_CONC) "
        "VALUES ('ZC1', '20260601', 1200, -300, 'REVISION')");
    area.resize(1366, 700);
    area.show();
    QApplication::setActiveWindow(&area);
    kv::set_contenedor_hijas([this](QWidget* w) {
      QMdiSubWindow* s = area.addSubWindow(w);
      s->setAttribute(Qt::WA_DeleteOnClose);
      w->show();
    });
  }
  void TearDown() override {
    kv::set_contenedor_hijas(nullptr);
    area.closeAllSubWindows();
    procesar();
  }
  void sql(const QString& texto, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, texto, p); }
  static void procesar() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  Tfcataactivos* activa() {
    procesar();
    return qobject_cast<Tfcataactivos*>(area.activeSubWindow() ? area.activeSubWindow()->widget() : nullptr);
  }
  // The asset list, its "F9:Reporte" clicked: the catalogue window, printing on the test's queue.
  Tfcataactivos* abrir() {
    QWidget* l = kv::crear_ventana("Tfactivos");
    if (!l) return nullptr;
    kv::mostrar_hija(l);
    procesar();
    qobject_cast<Tfactivos*>(l)->SpeedButton3->click();
    Tfcataactivos* w = activa();
    if (w && cola.creada) w->RvSystem1.impresora = cola.nombre;
    return w;
  }
  static void escribir(QLineEdit* campo, const QString& texto) {
    campo->setFocus();
    procesar();
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Backspace);
    QTest::keyClicks(campo, texto);
  }
  static void tecla(QWidget* w, Qt::Key k) {
    QWidget* foco = QApplication::focusWidget();
    QTest::keyClick(foco ? foco : w, k);
    procesar();
  }
  // The PDF lines of an asset's rows.
  static QStringList lineas(const LectorPdf& pdf, const QString& cod) {
    QStringList r;
    for (int p = 0; p < pdf.paginas(); ++p) r << pdf.renglones(p).filter(cod + " ");
    return r;
  }

  Entorno e;
  kv::test::ColaCruda cola;
  QMdiArea area;
};

// F2 prints "RActivos", with "NIIF" "RActivosniif": each book's figures and the centre split, a row per centre with
// that centre's share of each value (the asset's rows add up to its values once);
// the title typed stays, the company and the user print. "Solo activos" leaves the retired ZC2 out.
TEST_F(CatalogoActivos, AmbosLibrosImpresos) {
  if (!cola.creada) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  struct Caso {
    bool niif, solo;
    QString titulo;
    QStringList zc1;
    int zc2;
  };
  const Caso casos[] = {
      {false,
       false,
       "CATALOGO LOCAL",
       {"ZC1 ACTIVO ZC1 EQUIPO CATALOGO P1 C1 60.00 720.00 0.00 720.00",
        "ZC1 ACTIVO ZC1 EQUIPO CATALOGO P2 C2 40.00 480.00 0.00 480.00"},
       1},
      {true,
       true,
       "CATALOGO NIIF",
       {"ZC1 ACTIVO ZC1 EQUIPO CATALOGO P1 C1 60.00 540.00 72.00 0.00 540.00",
        "ZC1 ACTIVO ZC1 EQUIPO CATALOGO P2 C2 40.00 360.00 48.00 0.00 360.00"},
       0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.titulo.toStdString());
    Tfcataactivos* w = abrir();
    ASSERT_TRUE(w) << e.dialogos.textos().join(" | ").toStdString();
    escribir(w->EFecha, "20261130");
    if (c.niif) w->CBNiif->click();
    if (c.solo) w->CBSolo->click();
    escribir(w->ETitulo, c.titulo);
    e.dialogos.al_ejecutar([](QDialog*) { return QDialog::Accepted; });
    tecla(w, Qt::Key_F2);
    auto pdf = cola.siguiente();
    ASSERT_TRUE(pdf && pdf->valido()) << e.dialogos.textos().join(" | ").toStdString();
    EXPECT_EQ(activa(), nullptr) << "the window closes after printing";
    const QString p1 = pdf->renglones(0).join(" / ");
    EXPECT_TRUE(p1.contains(c.niif ? "Catálogo de activos fijos NIIF" : "Catálogo de activos fijos"))
        << p1.toStdString();
    EXPECT_TRUE(p1.contains(c.titulo)) << p1.toStdString();
    EXPECT_TRUE(p1.contains(fdm->nombre_usuario)) << p1.toStdString();
    QStringList zc1 = lineas(*pdf, "ZC1");
    zc1.sort();
    EXPECT_EQ(zc1, c.zc1);
    EXPECT_EQ(lineas(*pdf, "ZC2").size(), c.zc2);
  }
}

// The demo's COMP-001, of 3,600,000 split 70/30 between two centres, prints on two lines that share its value:
// 2,520,000 and 1,080,000, not the whole value on each.
TEST_F(CatalogoActivos, ElActivoRepartidoDelDemoLlevaSuParteEnCadaCentro) {
  if (!cola.creada) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  Tfcataactivos* w = abrir();
  ASSERT_TRUE(w) << e.dialogos.textos().join(" | ").toStdString();
  escribir(w->EFecha, "20261130");
  escribir(w->ETitulo, "CATALOGO DEMO");
  e.dialogos.al_ejecutar([](QDialog*) { return QDialog::Accepted; });
  tecla(w, Qt::Key_F2);
  auto pdf = cola.siguiente();
  ASSERT_TRUE(pdf && pdf->valido()) << e.dialogos.textos().join(" | ").toStdString();
  const QStringList comp = lineas(*pdf, "COMP-001");
  ASSERT_EQ(comp.size(), 2) << comp.join("\n").toStdString();
  const QString t = comp.join("\n");
  EXPECT_TRUE(t.contains("02 01 70.00 2,520,000.00")) << t.toStdString();
  EXPECT_TRUE(t.contains("01 02 30.00 1,080,000.00")) << t.toStdString();
  EXPECT_FALSE(t.contains("3,600,000.00")) << t.toStdString();
}

// An empty title takes the order and the date when the field is entered; the date is checked before the read;
// a date before every asset says there are no rows and closes without printing.
TEST_F(CatalogoActivos, TituloFechaYSinDatos) {
  Tfcataactivos* w = abrir();
  ASSERT_TRUE(w);
  w->RDescripcion->click();
  escribir(w->EFecha, "20261130");
  w->ETitulo->setFocus();
  procesar();
  EXPECT_EQ(w->ETitulo->text(), "Orden:Descripción:20261130");

  struct Caso {
    QString fecha, mensaje;
  };
  for (const Caso& c :
       {Caso{"", "Debe indicar la fecha"}, Caso{"20261131", "La fecha 20261131 no es válida. Escríbala como aaaammdd."},
        Caso{"2026113", "La fecha 2026113 no es válida. Escríbala como aaaammdd."},
        Caso{"2026-1-1", "La fecha 2026-1-1 no es válida. Escríbala como aaaammdd."}}) {
    SCOPED_TRACE(c.fecha.toStdString());
    escribir(w->EFecha, c.fecha);
    e.dialogos.limpiar_registro();
    w->BImprimir->click();
    procesar();
    EXPECT_EQ(e.dialogos.textos(), QStringList(c.mensaje));
    EXPECT_EQ(activa(), w) << "the window stays";
    EXPECT_FALSE(w->PEspere->isVisible());
  }

  escribir(w->EFecha, "19990101");
  e.dialogos.limpiar_registro();
  tecla(w, Qt::Key_F2);
  EXPECT_EQ(e.dialogos.textos(), QStringList("No hay datos que cumplan con los rangos indicados."));
  EXPECT_EQ(activa(), nullptr) << "the window closes";
}

// A failed read is reported and hides the busy panel; the window stays for another try.
TEST_F(CatalogoActivos, LecturaFallidaOcultaElPanel) {
  Tfcataactivos* w = abrir();
  ASSERT_TRUE(w);
  escribir(w->EFecha, "20261130");
  e.como_dueno(
      {"ALTER PROCEDURE REP_ACTIVOS (FECHA CHAR(8), TODOS CHAR(1)) RETURNS (ACFJ_COD VARCHAR(15)) AS "
       "BEGIN EXCEPTION E_KETROVA 'catalogo no disponible'; SUSPEND; END"});
  e.dialogos.limpiar_registro();
  tecla(w, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("catalogo no disponible")) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(activa(), w);
  EXPECT_FALSE(w->PEspere->isVisible());
}

// "F4:Exportar": every row of the catalogue with all its columns, the format's extension added to the name once.
TEST_F(CatalogoActivos, ExportaTodasLasFilas) {
  QTemporaryDir dir;
  for (const QString& nombre : {QStringLiteral("activos"), QStringLiteral("activos.csv")}) {
    SCOPED_TRACE(nombre.toStdString());
    QFile::remove(dir.filePath("activos.csv"));
    Tfcataactivos* w = abrir();
    ASSERT_TRUE(w);
    escribir(w->EFecha, "20261130");
    e.dialogos.dar_archivo(dir.filePath(nombre), 1);  // "Valores separados por comas (*.csv)"
    w->BExportar->click();
    procesar();
    EXPECT_EQ(activa(), nullptr);
    QFile f(dir.filePath("activos.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << e.dialogos.textos().join(" | ").toStdString();
    const QStringList filas = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(filas.isEmpty());
    EXPECT_TRUE(filas[0].startsWith("ACFJ_COD")) << filas[0].toStdString();
    EXPECT_TRUE(filas[0].contains("VALORNETON") && filas[0].contains("PORCENTAJE")) << filas[0].toStdString();
    const int total = kv::valor_unico(e.dm->Ketrova, "SELECT COUNT(*) FROM REP_ACTIVOS('20261130', 'S')").toInt();
    EXPECT_EQ(filas.size(), total + 1);
    EXPECT_EQ(filas.filter("ZC1").size(), 2);
    EXPECT_EQ(filas.filter("ZC2").size(), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("activos.csv.csv")));
  }
}

}  // namespace
