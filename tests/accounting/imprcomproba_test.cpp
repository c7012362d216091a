// The voucher print sent to a raw queue of the test run's CUPS scheduler and read back as a PDF: the layout of
// the voucher type or the general one on F10, page breaks with "PASAN" beside both totals, zero and empty
// amounts, the stored report chosen by the paper setting with its NIIF title, and the cases that print nothing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include "accounting/imprcomproba.h"
#include "accounting/registro.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/cola_cruda.h"
#include "tests/support/entorno.h"

using kv::test::Entorno;
using kv::test::LectorPdf;

namespace {

class ImprComprobante : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("KETROVA_CUPS_COLA")) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_accounting();
    ASSERT_TRUE(cola.creada);
  }
  void TearDown() override { delete w.data(); }

  void sql(const QString& texto, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, texto, p); }

  // A voucher of type CE with `lineas` local lines: debits of 100 to 513525 (base 500 on line 1 only), the
  // last line crediting the bank with their sum; its NIIF book has the first line only.
  int comprobante(int lineas) {
    const int id = kv::valor_unico(e.dm->Ketrova, "SELECT NEXT VALUE FOR GEN_COMPROBANTE_ID FROM RDB$DATABASE").toInt();
    sql("INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, ENCO_CONCEPTO, "
        "ENCO_USUARIO, TERC_NIT, ENCO_MONTO, ENCO_DESCONTABLE, ENCO_REPNIIF, ENCO_OK) VALUES (?, 'CE', 'CE', ?, "
        "'20261210', 'PAGO DE PRUEBA', 'ADMIN', '900555777', ?, 'S', 'S', 'N')",
        {id, QString("%1").arg(id, 6, 10, QChar('0')), 100 * (lineas - 1)});
    for (int i = 1; i <= lineas; ++i) {
      const bool ultima = i == lineas;
      sql("INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_CONCEPTO, CODE_DEBITO, "
          "CODE_CREDITO, CODE_BASE) VALUES (?, ?, ?, ?, ?, ?, ?)",
          {id, i, ultima ? "11100501" : "513525", QString("LINEA%1").arg(i, 2, 10, QChar('0')), ultima ? 0 : 100,
           ultima ? 100 * (lineas - 1) : 0, i == 1 ? QVariant(500) : QVariant()});
    }
    sql("INSERT INTO COMPROBANTE_DETALLE_NIIF SELECT * FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = ? AND "
        "CODE_ITEM = 1",
        {id});
    return id;
  }

  // Opens the print window on `id` as the voucher windows do, printing on the test's queue.
  Tfimprcomproba* abrir(int id) {
    delete w.data();
    fdmcnt->id_comprobante = QString::number(id);
    w = qobject_cast<Tfimprcomproba*>(kv::crear_ventana("Tfimprcomproba"));
    if (w) {
      w->RvSystem1.impresora = cola.nombre;
      w->show();
    }
    return w;
  }
  // The key typed into the window, the print-options dialog answered; the job the queue received.
  std::optional<LectorPdf> imprimir(Qt::Key tecla, bool aceptar = true) {
    e.dialogos.al_ejecutar([aceptar](QDialog*) { return aceptar ? QDialog::Accepted : QDialog::Rejected; });
    QTest::keyClick(w.data(), tecla);
    return cola.siguiente(aceptar ? 30000 : 500);
  }
  void configurar(const QString& propiedad, const QString& valor) {
    sql("UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) VALUES "
        "('CONTABILIDAD', 'COMPROBANTES', ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
        {propiedad, valor});
    e.dm->cargue_configuracion();
  }

  Entorno e;
  kv::test::ColaCruda cola;
  QPointer<Tfimprcomproba> w;
};

// F2 prints on the layout of the voucher's type, F10 on the general one; 30 lines on the 25 lines of the
// layout give two pages with "PASAN" beside both totals on the first and the totals on the second. A zero
// prints, an empty amount does not.
TEST_F(ImprComprobante, FormatoDelTipoYGeneralConPasanEnAmbosTotales) {
  const int id = comprobante(30);
  struct Caso {
    Qt::Key tecla;
    QString titulo;
  };
  for (const Caso& c : {Caso{Qt::Key_F2, "COMPROBANTE DE EGRESO"}, Caso{Qt::Key_F10, "COMPROBANTE CONTABLE"}}) {
    SCOPED_TRACE(c.titulo.toStdString());
    ASSERT_TRUE(abrir(id));
    auto pdf = imprimir(c.tecla);
    ASSERT_TRUE(pdf && pdf->valido()) << e.dialogos.textos().join(" | ").toStdString();
    EXPECT_FALSE(w && w->isVisible()) << "the window closes after printing";
    ASSERT_EQ(pdf->paginas(), 2);
    const QString p1 = pdf->renglones(0).join(" / "), p2 = pdf->renglones(1).join(" / ");
    EXPECT_TRUE(p1.contains(c.titulo)) << p1.toStdString();
    EXPECT_EQ(pdf->contar(0, "PASAN"), 2) << p1.toStdString();
    EXPECT_EQ(pdf->contar(1, "PASAN"), 0);
    EXPECT_TRUE(p1.contains("LINEA25") && !p1.contains("LINEA26"));
    EXPECT_TRUE(p2.contains("LINEA26") && p2.contains("LINEA30"));
    EXPECT_TRUE(p2.contains("2,900.00")) << "the totals on the last page: " << p2.toStdString();
    EXPECT_FALSE(p1.contains("2,900.00"));
    // Line 1: debit 100.00, credit printed as 0.00; line 30: debit 0.00 and the credit.
    EXPECT_TRUE(pdf->renglones(0).filter("LINEA01").join("").contains("100.00 0.00"));
    EXPECT_TRUE(pdf->renglones(1).filter("LINEA30").join("").contains("0.00 2,900.00"));
  }
  // A layout printing the base: the empty bases of lines 2 to 30 print nothing.
  sql("UPDATE FORMATO_DATOS SET DAFO_DATO = 'BASE ITEM' WHERE TIDO_COD = 1 AND PREF_PRE = 'CE' AND "
      "DAFO_DATO = 'DEBITO ITEM'");
  ASSERT_TRUE(abrir(id));
  auto pdf = imprimir(Qt::Key_F2);
  ASSERT_TRUE(pdf && pdf->valido());
  EXPECT_TRUE(pdf->renglones(0).filter("LINEA01").join("").contains("500.00 0.00"));
  EXPECT_EQ(pdf->renglones(0).filter("LINEA02").join("").count(".00"), 1) << "only the credit";
}

// What prints nothing and says why: a type without its layout (F10 still prints), a key without print rows,
// the options dialog cancelled. The window closes every time. A voucher without lines prints its header.
TEST_F(ImprComprobante, NadaSeImprimeCuandoNoHayQueImprimir) {
  const int id = comprobante(3);
  sql("DELETE FROM FORMATO_DATOS WHERE TIDO_COD = 1 AND PREF_PRE = 'CE'");
  sql("DELETE FROM FORMATO_LINEAS WHERE TIDO_COD = 1 AND PREF_PRE = 'CE'");
  sql("DELETE FROM FORMATOS WHERE TIDO_COD = 1 AND PREF_PRE = 'CE'");
  const int vacio = comprobante(1);
  sql("DELETE FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = ?", {vacio});
  struct Caso {
    const char* nombre;
    int id;
    Qt::Key tecla;
    bool aceptar;
    QString mensaje;
  };
  const std::vector<Caso> casos = {
      {"sin formato", id, Qt::Key_F2, true, "No se encontró el formato de impresión para el comprobante CE"},
      {"sin comprobante", 987654, Qt::Key_F2, true, "No se encontró el comprobante."},
      {"cancelado", id, Qt::Key_F10, false, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ASSERT_TRUE(abrir(c.id));
    e.dialogos.limpiar_registro();
    if (!c.aceptar) e.dialogos.al_ejecutar([](QDialog*) { return QDialog::Rejected; });
    QTest::keyClick(w.data(), c.tecla);
    EXPECT_FALSE(cola.siguiente(300).has_value());
    QStringList mensajes = e.dialogos.textos();
    mensajes.removeAll("TdtSetupForm");
    EXPECT_EQ(mensajes.join(" | "), c.mensaje);
    EXPECT_FALSE(w && w->isVisible()) << "closed";
  }
  ASSERT_TRUE(abrir(id));
  auto pdf = imprimir(Qt::Key_F10);
  ASSERT_TRUE(pdf && pdf->valido()) << "the general layout still prints";
  // A header without lines prints its header and zero totals.
  ASSERT_TRUE(abrir(vacio));
  auto cabecera = imprimir(Qt::Key_F10);
  ASSERT_TRUE(cabecera && cabecera->valido()) << e.dialogos.textos().join(" | ").toStdString();
  const QString t = cabecera->renglones(0).join(" / ");
  EXPECT_TRUE(t.contains("PAGO DE PRUEBA")) << t.toStdString();
  EXPECT_EQ(t.count("0.00"), 2) << t.toStdString();
}

// A type printed on the stored report: "CARTA" picks the letter report, any other value the half-letter one;
// "Cuentas NIIF" prints the NIIF lines under the title "Comprobante contable NIIF"; the parameters print the
// company and the user. Without the report file the print says so and closes.
TEST_F(ImprComprobante, ReporteGuardadoPorTamanoDePapel) {
  const int id = comprobante(3);
  sql("UPDATE TIPO_COMPROBANTE SET TICO_FORMATO = 'N' WHERE TICO_COD = 'CE'");
  sql("UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) VALUES "
      "('GENERAL', 'GENERAL', 'NOMBRE COMPANIA', 'EMPRESA DEL REPORTE') MATCHING (CONF_MODULO, CONF_CATEGORIA, "
      "CONF_PROPIEDAD)");
  ASSERT_TRUE(abrir(id));
  e.dialogos.limpiar_registro();
  QTest::keyClick(w.data(), Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("comprobantes.rav")) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_FALSE(cola.siguiente(300).has_value());
  EXPECT_FALSE(w && w->isVisible());

  QFile rav(QStringLiteral(KV_SOURCE_DIR "/db/demo/comprobantes.rav"));
  ASSERT_TRUE(rav.open(QIODevice::ReadOnly));
  ASSERT_TRUE(QDir().mkpath(e.inst.ruta("contabilidad/Reportes")));
  e.inst.escribir_archivo("contabilidad/Reportes/comprobantes.rav", rav.readAll());
  struct Caso {
    QString papel;
    bool niif;
    double alto;  // points
    QString titulo;
    int lineas;
  };
  for (const Caso& c : {Caso{"CARTA", false, 792, "Comprobante contable", 3},
                        Caso{"MEDIA CARTA", true, 396, "Comprobante contable NIIF", 1}}) {
    SCOPED_TRACE(c.papel.toStdString());
    configurar("TAMANO DEL PAPEL PARA IMPRIMIR COMPROBANTES CONTABLES", c.papel);
    ASSERT_TRUE(abrir(id));
    w->CBniif->setChecked(c.niif);
    auto pdf = imprimir(Qt::Key_F2);
    ASSERT_TRUE(pdf && pdf->valido()) << e.dialogos.textos().join(" | ").toStdString();
    ASSERT_EQ(pdf->paginas(), 1);
    EXPECT_NEAR(pdf->tamano(0).height(), c.alto, 1.0);
    const QString t = pdf->renglones(0).join(" / ");
    EXPECT_TRUE(t.contains(c.titulo)) << t.toStdString();
    EXPECT_EQ(t.contains("NIIF"), c.niif);
    EXPECT_TRUE(t.contains("EMPRESA DEL REPORTE")) << t.toStdString();
    EXPECT_TRUE(t.contains(e.dm->nombre_usuario)) << t.toStdString();
    EXPECT_EQ(t.contains("LINEA03"), c.lineas == 3);
    EXPECT_TRUE(t.contains("LINEA01"));
    // The voucher keeps its date as "yyyymmdd"; the report prints it as a date.
    EXPECT_TRUE(t.contains(QRegularExpression("Fecha: \\d{4}/\\d{2}/\\d{2}"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QRegularExpression("Fecha: \\d{8}"))) << t.toStdString();
  }
}

}  // namespace
