// The supplier delivery note print (Tfimprremisionc) on the demo's notes, opened through the registry with its
// hand-over or by the view's F2, printed to a raw queue of the test CUPS scheduler and read back with poppler: the
// header items of the note (the supplier's numbers, the negotiated cost), each line's lot with its expiry (none for a
// lot of year 9999), inspection level and sample, the article's risk in words and the quantity's decimals; the copy
// counter under INVENTARIO, a prefix without layout, and the demo as shipped.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "purchasing/consremiprov.h"
#include "purchasing/imprremisionc.h"
#include "purchasing/registro.h"
#include "tests/support/cola_cruda.h"
#include "tests/support/entorno.h"
#include "tests/support/pdf_lectura.h"
#include "tests/support/qt_en_fallos.h"
#include "tests/support/textos_cortados.h"
#include "ui/grilla.h"
#include "ui/registro.h"

using kv::test::ColaCruda;

namespace {

struct ItemRemision {
  const char* dato;
  bool detalle = false;
  const char* formato = "2";
};

class ImpresionRemisionProveedor : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_purchasing();
    e.dm->modulo = "CAJA";
    configurar("CAJA", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
  }
  void TearDown() override { delete w.data(); }
  bool con_cola() const { return !qEnvironmentVariableIsEmpty("KETROVA_CUPS_COLA"); }

  void sql(const QString& s, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, s, p); }
  // A layout of type 22 for RP: the header items one under the other, the detail items side by side on each line.
  void formato(const std::vector<ItemRemision>& items) {
    for (const char* t : {"FORMATO_DATOS", "FORMATO_LINEAS", "FORMATOS"})
      sql(QString("DELETE FROM %1 WHERE TIDO_COD = 22 AND PREF_PRE = 'RP'").arg(t));
    sql("INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_PAGINAS, FORM_ENTRELINEA, FORM_FONT, "
        "FORM_FSIZE, FORM_PAPELAN, FORM_PAPELAL) VALUES (22, 'RP', 10, 'S', 40, 'Arial', 9, 8.5, 11)");
    int y = 60, x = 100, n = 0;
    for (const ItemRemision& i : items) {
      sql("INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, DAFO_LONG, "
          "DAFO_INI, DAFO_REPITE, DAFO_LIQUIDA, DAFO_FORMATO, DAFO_ITEM) VALUES (22, 'RP', ?, 'S', ?, ?, 100, 1, ?, "
          "'N', ?, ?)",
          {i.dato, i.detalle ? x : 600, i.detalle ? 1000 : y, i.detalle ? "S" : "N", i.formato, ++n});
      if (i.detalle)
        x += 220;
      else
        y += 40;
    }
  }
  void configurar(const QString& modulo, const QString& categoria, const QString& propiedad, const QString& valor) {
    sql("UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
        "VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
        {modulo, categoria, propiedad, valor});
    e.dm->cargue_configuracion();
  }
  Tfimprremisionc* abrir(int id) {
    delete w.data();
    fdmcmp->id_remision_impr = QString::number(id);
    w = qobject_cast<Tfimprremisionc*>(kv::crear_ventana("Tfimprremisionc", nullptr));
    EXPECT_TRUE(fdmcmp->id_remision_impr.isEmpty()) << "the creation takes the id and clears the field";
    if (w) w->show();
    return w;
  }
  std::optional<kv::test::LectorPdf> imprimir(ColaCruda& cola, int espera = 10000) {
    w->RvSystem1.impresora = cola.nombre;
    QTest::keyClick(w, Qt::Key_F2);
    return cola.siguiente(espera);
  }
  int copias(int id) {
    return kv::valor_unico(e.dm->Ketrova,
                           "SELECT COALESCE(MAX(CPDO_COPIAS), 0) FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 22 AND "
                           "CPDO_IDDOC = ?",
                           {id})
        .toInt();
  }
  std::string mensajes() const { return e.dialogos.textos().join(" | ").toStdString(); }

  kv::test::Entorno e;
  QPointer<Tfimprremisionc> w;
};

// RP 000001's print rows as the procedure figures them from the stored note: the header repeated on each line, the
// taxed base of 5 %, the negotiated cost's total, the pages.
TEST_F(ImpresionRemisionProveedor, FilasDelProcedimiento) {
  sql("UPDATE ORDENES_COMPRA SET ORDC_NUMPROV = 'PED-LV-77' WHERE ORDC_ID = (SELECT MIN(ORDC_ID) FROM ORDENES_COMPRA)");
  const QString pedido =
      kv::valor_unico(e.dm->Ketrova,
                      "SELECT TRIM(PREF_PRE) || TRIM(ORDC_NUMERO) FROM ORDENES_COMPRA WHERE ORDC_ID = (SELECT "
                      "MIN(ORDC_ID) FROM ORDENES_COMPRA)")
          .toString();
  sql("UPDATE ORDENES_COMPRA SET TERC_NIT = '805017300' WHERE ORDC_ID = (SELECT MIN(ORDC_ID) FROM ORDENES_COMPRA)");
  sql("UPDATE REMISION_PROVEEDOR SET REPR_ORDEN = ? WHERE REPR_ID = 1", {pedido});
  const auto f = kv::filas(e.dm->Ketrova,
                           "SELECT PREF, NUMERO, NOMTERCERO, NUMPROV, PEDIDO, NUMPROVPED, SUBTOTAL, SUMA1, SUMAEX, "
                           "TOTCOSTONEG, NUMITEMS, ITEM, LOTE, NIVINS, MUESTRA, PRNETO, TOTITCOSTONEG "
                           "FROM IMPR_REMIPROV(1)");
  ASSERT_EQ(f.size(), 2u);
  QStringList r;
  for (const QVariant& v : f[1]) r << kv::texto_valor(v).trimmed();
  EXPECT_EQ(r, QStringList({"RP", "000001", "LACTEOS DEL VALLE S.A.", "LV-4410", pedido, "PED-LV-77", "42000", "42000",
                            "0", "41400", "2", "2", "LF9999X", "B", "2", "1400", "13800"}));
  EXPECT_TRUE(kv::filas(e.dm->Ketrova, "SELECT * FROM IMPR_REMIPROV(999)").empty());
}

// The items on the page: the header's supplier numbers and negotiated cost; per line the lot, its expiry (the lot of
// year 9999 prints none), the inspection level and sample, the risk in words and the quantity with three decimals
// ("3") or two ("x").
TEST_F(ImpresionRemisionProveedor, ItemsDeLaRemision) {
  if (!con_cola()) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  sql("UPDATE ARTICULO SET ARTI_NIVRIES = 3 WHERE ARTI_COD = '3001'");
  const QString vence =
      kv::valor_unico(e.dm->Ketrova, "SELECT LOTE_VENCE FROM LOTES WHERE ARTI_COD = '3001' AND LOTE_NRO = 'LF2612B'")
          .toDate()
          .toString("yyyy/MM/dd");
  for (const auto& [decimales, cantidad] : {std::pair{"3", "20.000"}, {"x", "20.00"}}) {
    SCOPED_TRACE(decimales);
    formato({{"NUMERO PROVEEDOR"},
             {"TOTAL COSTO NEGOCIACION"},
             {"LOTE", true},
             {"LOTE VENCE", true},
             {"NIVEL INSPECCION", true},
             {"CANTIDAD INSPECCION", true, "0"},
             {"ARTICULO NIVEL RIESGO", true},
             {"CANTIDAD", true, decimales}});
    ASSERT_TRUE(abrir(1));
    EXPECT_EQ(w->windowTitle(), "Imprimir remisión");
    const auto p = imprimir(cola);
    ASSERT_TRUE(p) << mensajes();
    const QStringList r = p->renglones(0);
    ASSERT_EQ(r.size(), 4) << r.join(" / ").toStdString();
    EXPECT_EQ(r[0], "LV-4410");
    EXPECT_TRUE(r[1].endsWith("41,400.00")) << r[1].toStdString();
    const QString texto = r.join(" / ");
    EXPECT_TRUE(texto.contains("LF2612B " + vence + " B 3 ALTO RIESGO")) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QString(cantidad))) << texto.toStdString();
    EXPECT_TRUE(texto.contains("LF9999X B 2 ALTO RIESGO")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("9999/12/31")) << texto.toStdString();
  }
}

// The copy counter is INVENTARIO's; a prefix without its layout says so, prints and counts nothing, and closes.
TEST_F(ImpresionRemisionProveedor, ContadorYSinFormato) {
  if (!con_cola()) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  const QString clave = "LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.";
  formato({{"PREFIJO"}, {"NOMBRE COPIA"}});
  configurar("INVENTARIO", "DOCUMENTOS", clave, "SI");
  for (int vez = 1; vez <= 2; ++vez) {
    const int antes = copias(2);
    ASSERT_TRUE(abrir(2));
    const auto p = imprimir(cola);
    ASSERT_TRUE(p) << mensajes();
    EXPECT_EQ(p->renglones(0).value(0), "RP");
    EXPECT_EQ(copias(2), antes + 1) << vez;
    EXPECT_TRUE(!w || !w->isVisible()) << "the window closes after printing";
  }
  for (const char* t : {"FORMATO_DATOS", "FORMATO_LINEAS", "FORMATOS"})
    sql(QString("DELETE FROM %1 WHERE TIDO_COD = 22 AND PREF_PRE = 'RP'").arg(t));
  const int antes = copias(2);
  ASSERT_TRUE(abrir(2));
  e.dialogos.limpiar_registro();
  EXPECT_FALSE(imprimir(cola, 1500)) << "no layout, nothing printed";
  EXPECT_EQ(e.dialogos.textos(), QStringList({"No se encontró el formato de impresión."}));
  EXPECT_EQ(copias(2), antes);
  EXPECT_TRUE(!w || !w->isVisible());
}

// The demo as shipped: F2 in the view of RP 000001 prints it on its layout RP (the purchase invoice's, titled as a
// delivery note, each of its totals' captions with its amount and none of the invoice's withholding and net to pay),
// and the view closes with the print window.
TEST_F(ImpresionRemisionProveedor, DemoDesdeLaVista) {
  if (!con_cola()) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  e.inst.escribir_archivo("impresoras.cfg", ("2," + cola.nombre + "\r\n").toUtf8());
  fdmfact->id_remision = "1";
  QPointer<Tfconsremiprov> vista = qobject_cast<Tfconsremiprov*>(kv::crear_ventana("Tfconsremiprov"));
  ASSERT_TRUE(vista) << mensajes();
  vista->show();
  e.dialogos.al_ejecutar([](QDialog* d) {
    auto* p = qobject_cast<Tfimprremisionc*>(d);
    if (!p) p = d->findChild<Tfimprremisionc*>();
    EXPECT_TRUE(p);
    if (p) QTest::keyClick(p, Qt::Key_F2);
    return int(QDialog::Accepted);
  });
  QTest::keyClick(vista->GrDetentr, Qt::Key_F2);
  const auto p = cola.siguiente();
  ASSERT_TRUE(p) << mensajes();
  const QString texto = p->renglones(0).join(" / ");
  for (const char* t : {"REMISION DE PROVEEDOR", "LACTEOS DEL VALLE", "YOGURT DE FRESA X 200 G", "44,100.00"})
    EXPECT_TRUE(texto.contains(t)) << t << ": " << texto.toStdString();
  for (const char* t : {"Retención", "Neto a pagar"})
    EXPECT_FALSE(texto.contains(QString::fromUtf8(t))) << t << ": " << texto.toStdString();
  int totales = 0;
  for (const QString& r : p->renglones(0))
    for (const char* t : {"Subtotal", "IVA", "Total remisión"})
      if (r.startsWith(QString::fromUtf8(t) + " ") && r.size() > int(strlen(t)) + 1) {
        ++totales;
        EXPECT_TRUE(r.back().isDigit()) << r.toStdString();
      }
  EXPECT_EQ(totales, 3) << texto.toStdString();
  QCoreApplication::processEvents();
  EXPECT_TRUE(!vista || !vista->isVisible()) << "the view closes after its print";
  delete vista.data();
}

}  // namespace
