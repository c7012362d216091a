// The invoice print window submits the electronic invoice in its creation: the demo's text-file range
// (FE00030001, id 64) is handed to the pickup folder before the window shows; a voided invoice, automatic
// submission off, or an invoice already submitted send nothing, and the window opens in every case. A desk
// without printer still submits and writes PDFs, and the window closes when it shows. The graphical
// representation a submission asks for (FE00001234, id 62) is the invoice alone rendered to a PDF: nothing
// reaches a printer, no copy is counted, and the raffle ticket, voucher and delivery order wait for F2.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <cups/cups.h>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "sales/imprfactura.h"
#include "sales/registro.h"
#include "tests/support/ajustes_prueba.h"
#include "tests/support/cola_cruda.h"
#include "tests/support/entorno.h"
#include "tests/support/pdf_lectura.h"
#include "ui/registro.h"

namespace {

class ImprFacturaFe : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("KETROVA_CUPS_COLA")) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_sales();
    e.dm->modulo = "FACTURACION";
    // The demo's pickup folder, relative to the installation folder.
    QDir().mkpath(e.inst.ruta("recogida_fe"));
  }
  void TearDown() override { delete w.data(); }
  void ejecutar(const QString& sql) { kv::ejecutar(e.dm->Ketrova, sql); }
  void configurar(const QString& propiedad, const QString& v) {
    kv::ejecutar(e.dm->Ketrova,
                 "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                 "VALUES ('FACTURACION', 'FACTURAS', ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
                 {propiedad, v});
    e.dm->cargue_configuracion();
  }
  Tfimprfactura* abrir(int id) {
    delete w.data();
    fdmfact->id_factura_impr = QString::number(id);
    w = qobject_cast<Tfimprfactura*>(kv::crear_ventana("Tfimprfactura", nullptr));
    return w;
  }
  QString cufe() {
    return kv::texto_valor(kv::valor_unico(e.dm->Ketrova, "SELECT FACT_CUFE FROM FACTURAS WHERE FACT_ID = 64"))
        .trimmed();
  }
  bool recogido() const { return QFile::exists(e.inst.ruta("recogida_fe/FE30001.txt")); }

  kv::test::Entorno e;
  QPointer<Tfimprfactura> w;
};

TEST_F(ImprFacturaFe, LaCreacionEntregaLaFacturaAlAgente) {
  ASSERT_NE(abrir(64), nullptr);
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_TRUE(recogido());
  EXPECT_EQ(cufe(), "FE30001.txt");
  EXPECT_FALSE(w->enviando_fe);
  // Already submitted: the next window sends nothing.
  QFile::remove(e.inst.ruta("recogida_fe/FE30001.txt"));
  ASSERT_NE(abrir(64), nullptr);
  EXPECT_FALSE(recogido());
}

TEST_F(ImprFacturaFe, SinEnvioLaVentanaAbreIgual) {
  struct Caso {
    const char* nombre;
    const char* anulado;
    const char* automatico;
  };
  for (const Caso& c : {Caso{"anulada", "S", "SI"}, Caso{"envío automático apagado", "N", "NO"}}) {
    SCOPED_TRACE(c.nombre);
    ejecutar(QString("UPDATE FACTURAS SET FACT_ANULADO = '%1' WHERE FACT_ID = 64").arg(c.anulado));
    configurar("ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR", c.automatico);
    ASSERT_NE(abrir(64), nullptr);
    EXPECT_FALSE(recogido());
    EXPECT_EQ(cufe(), "");
  }
  // Off, but forced: submitted, and the flag is down afterwards.
  ejecutar("UPDATE FACTURAS SET FACT_ANULADO = 'N' WHERE FACT_ID = 64");
  fdmfact->enviar_fe_forzado = true;
  ASSERT_NE(abrir(64), nullptr);
  EXPECT_TRUE(recogido());
  EXPECT_FALSE(fdmfact->enviar_fe_forzado);
  ejecutar("UPDATE FACTURAS SET FACT_CUFE = NULL WHERE FACT_ID = 64");
  QFile::remove(e.inst.ruta("recogida_fe/FE30001.txt"));
  // A failed delivery (no pickup folder) says why; the window still opens and the invoice stays unsubmitted.
  ejecutar("UPDATE FACTURAS SET FACT_ANULADO = 'N' WHERE FACT_ID = 64");
  configurar("ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR", "SI");
  QDir(e.inst.ruta("recogida_fe")).removeRecursively();
  ASSERT_NE(abrir(64), nullptr);
  EXPECT_TRUE(e.dialogos.vio("Error copiando archivo")) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(cufe(), "");
}

// The desk's printers cannot be listed: the message, then the submission and a PDF-only print as usual; shown,
// the window closes by itself.
TEST_F(ImprFacturaFe, SinImpresoraEnviaEscribePdfYSeCierraAlMostrarse) {
  cupsSetServer("/nonexistent/ketrova-cups.sock");
  struct Restaurar {
    ~Restaurar() { cupsSetServer(nullptr); }
  } restaurar;
  ASSERT_NE(abrir(64), nullptr);
  // The print server does not answer: the printers could not be listed, which is not the same as none installed.
  EXPECT_EQ(e.dialogos.textos().value(0), "Error al verificar impresoras.");
  EXPECT_TRUE(recogido());
  EXPECT_EQ(cufe(), "FE30001.txt");

  w->formato_general = true;  // the demo's general layout
  const QString pdf = w->generar_pdf();
  ASSERT_FALSE(pdf.isEmpty()) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_TRUE(kv::test::LectorPdf(pdf).renglones(0).join(" ").contains("FE00030001"));

  bool visible = true;
  e.dialogos.al_ejecutar([&](QDialog* d) {
    visible = d->isVisible();
    return int(QDialog::Rejected);
  });
  kv::ejecutar_modal(w);
  EXPECT_FALSE(visible);
}

class RepresentacionEnLaCreacion : public ImprFacturaFe {
 protected:
  void SetUp() override {
    ImprFacturaFe::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(cola.creada);
    // Every paper print goes to the test's own queue.
    e.inst.escribir_archivo("impresoras.cfg", "1," + cola.nombre.toUtf8() + "\r\n");
    ejecutar("UPDATE FORMATOS SET FORM_IMPRE = '1'");
    // The invoice's layout, and the one its representation is drawn on.
    formato(31, "FE", {"PREFIJO", "NUMERO"});
    formato(31, "RGFE", {"PREFIJO", "NUMERO", "CLIENTE NOMBRE"});
    ejecutar("UPDATE FORMATOS SET FORM_PREFFE = 'FE' WHERE TIDO_COD = 31 AND PREF_PRE = 'RGFE'");
    ejecutar(
        "INSERT INTO FORMATO_LINEAS (TIDO_COD, PREF_PRE, FOLI_ITEM, FOLI_TIPO, FOLI_POSX, FOLI_POSY, FOLI_X, FOLI_Y, "
        "FOLI_CADENA, FOLI_LIQUIDA, FOLI_REPITE) VALUES (31, 'RGFE', 1, 'T', 100, 20, 0, 0, 'REPRESENTACION GRAFICA', "
        "'N', 'N')");
    // The extras the invoice calls for: one raffle ticket, the claim voucher, the order of warehouse 01.
    configurar("GENERAR BOLETAS DE SORTEO POR COMPRAS", "SI");
    ejecutar("UPDATE SORTEOS SET SORT_MONTO = 2000 WHERE SORT_PREF = 'S1'");
    configurar("IMPRIMIR VALE PARA RECLAMAR FACTURA", "SI");
    formato(30, "FE", {"NUMERO FACTURA"});
    configurar("GENERAR ORDEN DE ENTREGA POR BODEGA AL IMPRIMIR", "SI");
    ejecutar("UPDATE FORMATOS SET FORM_IMPRE = '1'");
    kv::ejecutar(e.dm->Ketrova,
                 "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                 "VALUES ('FACTURACION', 'DOCUMENTOS', 'LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN "
                 "DOCUMENTO.', 'SI') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)");
    // The provider library, its representation rendered by the program and kept in the invoice row.
    ajustes.escribir(ajustes.usuario, "[General]\nModuloFacturaElectronica=" KV_MODULO_FE "\n");
    guion_ = std::make_unique<kv::test::VariableGuardada>("KV_FE_GUION");
    llamadas_ = std::make_unique<kv::test::VariableGuardada>("KV_FE_LLAMADAS");
    qputenv("KV_FE_GUION", QFile::encodeName(dir.filePath("guion.txt")));
    qputenv("KV_FE_LLAMADAS", QFile::encodeName(dir.filePath("llamadas.txt")));
    ejecutar(
        "UPDATE AUTORIZACIONES SET AUTO_ARCHFE = NULL, AUTO_TOKENEMP = 'empresa', AUTO_TOKENPSW = 'clave-hka', "
        "AUTO_URL = 'https://proveedor.example/ws', AUTO_REPGRA = 'S' WHERE PREF_PRE = 'FE' AND AUTO_INICIAL = '1'");
    configurar("ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR", "SI");
    configurar("GUARDAR REPRESENTACION GRAFICA EN BASE DE DATOS", "SI");
    configurar("IMPRIMIR REPRESENTACION GRAFICA AUTOMATICAMENTE AL ENVIAR FACTURA", "NO");
  }
  // A layout of `tipo` and `prefijo`: one item a line.
  void formato(int tipo, const QString& prefijo, const QStringList& items) {
    for (const char* t : {"FORMATO_DATOS", "FORMATO_LINEAS", "FORMATOS"})
      kv::ejecutar(e.dm->Ketrova, QString("DELETE FROM %1 WHERE TIDO_COD = ? AND PREF_PRE = ?").arg(t),
                   {tipo, prefijo});
    kv::ejecutar(e.dm->Ketrova,
                 "INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_IMPRE, FORM_NROITEMS, FORM_PAGINAS, FORM_ENTRELINEA, "
                 "FORM_FONT, FORM_FSIZE) VALUES (?, ?, '1', 10, 'S', 40, 'Arial', 9)",
                 {tipo, prefijo});
    for (int i = 0; i < items.size(); ++i)
      kv::ejecutar(e.dm->Ketrova,
                   "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, "
                   "DAFO_LONG, DAFO_REPITE, DAFO_LIQUIDA, DAFO_FORMATO, DAFO_ITEM) VALUES (?, ?, ?, 'S', 100, ?, 90, "
                   "'N', 'N', '0', ?)",
                   {tipo, prefijo, items[i], 100 + 40 * i, i + 1});
  }
  QVariant valor(const QString& sql) { return kv::valor_unico(e.dm->Ketrova, sql); }
  QString llamadas() const {
    QFile f(dir.filePath("llamadas.txt"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  kv::test::ColaCruda cola;
  kv::test::CarpetasAjustes ajustes;
  QTemporaryDir dir;
  std::unique_ptr<kv::test::VariableGuardada> guion_, llamadas_;
};

// The library's accepted invoice uploads its representation; an invoice submitted before keeps it in its row.
// Either way the creation prints nothing, counts nothing and uses up no ticket: F2 then prints the invoice with
// its ticket, voucher and order, once counted.
TEST_F(RepresentacionEnLaCreacion, SoloLaFacturaEnPdfSinExtrasNiContador) {
  struct Caso {
    const char* nombre;
    const char* cufe_antes;  // NULL: the library submits it now
    const char* cufe_despues;
  };
  for (const Caso& c : {Caso{"aceptada por la librería", nullptr, "cufe-b"},
                        Caso{"enviada antes, guardada en la fila", "CUFE-62", "CUFE-62"}}) {
    SCOPED_TRACE(c.nombre);
    ejecutar(QString("UPDATE FACTURAS SET FACT_REPGRA = NULL, FACT_CUFE = %1 WHERE FACT_ID = 62")
                 .arg(c.cufe_antes ? QString("'%1'").arg(c.cufe_antes) : "NULL"));
    ejecutar("DELETE FROM SORTEO_BOLETAS");
    ejecutar("DELETE FROM COPIAS_DOCUMENTO");
    ejecutar("DELETE FROM AUDITORIA WHERE TIDO_COD = 231");
    QFile g(dir.filePath("guion.txt"));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("0|201|FE1234|cufe-b|2026-12-16 10:15:02.000|||||1|FVFE1234\r\n");
    g.close();
    QFile::remove(dir.filePath("llamadas.txt"));
    e.dialogos.limpiar_registro();

    ASSERT_NE(abrir(62), nullptr);
    w->show();
    EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join(" | ").toStdString();
    EXPECT_EQ(kv::texto_valor(valor("SELECT FACT_CUFE FROM FACTURAS WHERE FACT_ID = 62")).trimmed(), c.cufe_despues);
    // The representation, really drawn on its own layout.
    const QByteArray repgra = valor("SELECT FACT_REPGRA FROM FACTURAS WHERE FACT_ID = 62").toByteArray();
    const kv::test::LectorPdf pdf = kv::test::LectorPdf::desde_datos(repgra);
    ASSERT_TRUE(pdf.valido()) << repgra.left(40).constData();
    const QString texto = pdf.renglones(0).join(" / ");
    for (const char* t : {"REPRESENTACION GRAFICA", "FE", "00001234", "MARIA FERNANDA LOPEZ RUIZ"})
      EXPECT_TRUE(texto.contains(t)) << t << " in " << texto.toStdString();
    if (!c.cufe_antes) {
      EXPECT_TRUE(llamadas().contains("== EnviarArchivo\n")) << llamadas().toStdString();
    }
    EXPECT_FALSE(cola.siguiente(1500).has_value()) << "nothing printed while the window is created";
    EXPECT_EQ(valor("SELECT COUNT(*) FROM COPIAS_DOCUMENTO").toInt(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 231").toInt(), 0);
    EXPECT_TRUE(w->isVisible());

    // F2: the invoice, then the ticket, the voucher and the order.
    QTest::keyClick(w, Qt::Key_F2);
    EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join(" | ").toStdString();
    QStringList trabajos;
    for (int i = 0; i < 4; ++i) {
      auto t = cola.siguiente();
      ASSERT_TRUE(t && t->valido()) << i;
      trabajos << t->renglones(0).join(" / ");
    }
    EXPECT_FALSE(cola.siguiente(500).has_value());
    EXPECT_TRUE(trabajos[0].startsWith("FE / 00001234")) << trabajos[0].toStdString();
    EXPECT_TRUE(trabajos[1].contains("BOLETA DE SORTEO")) << trabajos[1].toStdString();
    EXPECT_TRUE(trabajos[2].contains("FE00001234")) << trabajos[2].toStdString();
    EXPECT_EQ(valor("SELECT CPDO_COPIAS FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 31 AND CPDO_IDDOC = 62").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 231").toInt(), 1);
    delete w.data();
  }
}

}  // namespace
