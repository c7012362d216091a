// The stock held by third parties (delivery notes out, sales returns back, voided ones left out) with the costs
// of both books and the purchase unit price, the history of the last cost with its documents and its chart
// printed, and the equivalences of an article kept with their item counter, driven through the windows' keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QtCharts/QLineSeries>

#include "articles/costos_terceros.h"
#include "articles/registro.h"
#include "data/dataset.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "printing/sistema_impresion.h"
#include "tests/articles/vistas_prueba.h"
#include "tests/data/dmart_prueba.h"
#include "tests/support/ventanas_prueba.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

namespace kv::test {

namespace {

// Each row works out cost + cost x VAT / 100 + consumption tax, rounded to a whole amount: 1000 +
// 190 + 600 = 1790. The 2.5 and 3.5 rows belong together, since plain half-up rounding would give
// 3 for the first and still pass the second.
TEST(CostoMasIva, TablaDeCasos) {
  struct Caso {
    const char* costo;
    const char* iva;
    const char* consumo;
    const char* esperado;
  };
  const Caso casos[] = {
      {"1000", "19", "0", "1190"},
      {"1000", "19", "600", "1790"},  // consumption tax 50 x a unit of 12, part of the base
      {"2.5", "0", "0", "2"},         // halves to the even unit
      {"3.5", "0", "0", "4"},
      {"1520", "19", "0", "1809"},  // 1,808.8
  };
  for (const Caso& c : casos) EXPECT_EQ(costo_mas_iva(d(c.costo), d(c.iva), d(c.consumo)), d(c.esperado)) << c.costo;
}

// Fixture with one article, T1, whose movements in warehouse 01 feed the windows under test.
// Figures expected in the tests are worked from the rows stored in SetUp, so changing a quantity
// or date there shifts them.
class CostosTerceros : public Articulos {
 protected:
  void SetUp() override {
    Articulos::SetUp();
    registrar_ventanas_articles();
    // The history test compares this whole list with a single entry, so entries left from another
    // test would break it.
    abiertas().clear();
    // Tests about access rights turn this off again and store or delete the option rows
    // themselves.
    e.dm->principal().es_administrador = true;
    // The consumption tax of 50 per unit comes back as 50 x 12 = 600 once a box of 12 is priced.
    articulo("T1", "ARTI_EXIST, ARTI_CONSUMO", {"T", 50});
    // The stock enters at 1,000 in one book and 1,100 in the other; with 19% VAT these become the
    // 1,190 and 1,309 expected later.
    movimiento("T1", "01", QDate(2026, 10, 1), "100", "1000", {}, {}, "1100");
    // Two delivery notes to one customer (one before December), one to another, one voided; a return.
    remision(901, "000901", QDate(2026, 11, 20), "800123456", "01", "-20");
    remision(902, "000902", QDate(2026, 12, 3), "800123456", "01", "-5");
    remision(903, "000903", QDate(2026, 12, 4), "900555777", "01", "-8");
    // The voided note still has its movement of -50, so it can only be left out by reading the
    // mark on its header. Counted, the second customer would show 58 delivered instead of 8.
    remision(904, "000904", QDate(2026, 12, 5), "900555777", "01", "-50", "S");
    sql("INSERT INTO DEVOLUCIONES_VENTAS (DEVT_ID, PREF_PRE, DEVT_NUMERO, DEVT_FECHA, TERC_NIT, DEVT_SUCURSAL) "
        "VALUES (905, 'DV', '000905', DATE '2026-12-10', '800123456', '01')");
    // The return is tied to its customer through id 905, shared by header and movement, and its
    // quantity is positive because the goods come back into stock.
    mov("T1", 33, 905, QDate(2026, 12, 10), "3");
  }
  // The QPointers turn null when a window has already deleted itself, and deleting null does
  // nothing, so tests may close their window or leave it open.
  void TearDown() override {
    delete existercero;
    delete historico;
    delete equivalencias;
  }

  // Stores a bare movement in warehouse 01. The type and id together point at the source document,
  // whose header the caller must insert if it is needed; without a cost the column stays NULL
  // rather than 0.
  void mov(const QString& art, int tipo, int id, const QDate& fecha, const char* cant, const char* costo = nullptr) {
    sql("INSERT INTO MOVIMIENTO_ARTICULO (ARTI_COD, BODE_COD, MVAR_FECHA, MVAR_TIPODOC, MVAR_IDREF, MVAR_CANTIDAD, "
        "MVAR_COSTO) VALUES (?, '01', ?, ?, ?, ?, ?)",
        {art, fecha, tipo, id, QVariant::fromValue(d(cant)), costo ? QVariant::fromValue(d(costo)) : QVariant()});
  }
  // Writes the header and its type 32 movement under the same id, always for T1. Callers pass a
  // negative quantity, as a delivery takes stock out.
  void remision(int id, const char* numero, const QDate& fecha, const char* nit, const char* suc, const char* cant,
                const char* anulada = "N") {
    sql("INSERT INTO REMISIONES_VENTA (REVT_ID, PREF_PRE, REVT_NUMERO, REVT_FECHA, TERC_NIT, REVT_SUCURSAL, "
        "REVT_ANULADO) VALUES (?, 'RM', ?, ?, ?, ?, ?)",
        {id, numero, fecha, nit, suc, anulada});
    mov("T1", 32, id, fecha, cant);
  }

  // Turns each grid row into one string, cells joined by a bar. The cells are compared as
  // displayed, so the number format is tested along with the value.
  QStringList filas(Grilla* g) const {
    QStringList r;
    for (const auto& f : g->tabla(false).filas) {
      QStringList c;
      for (const auto& celda : f) c << celda.texto;
      r << c.join('|');
    }
    return r;
  }

  // The window takes its article and date from fdm, so both are set before it is created. The
  // result is null when the window refuses to open, which the access test relies on; otherwise it
  // is shown and activated so that focus and keys reach it.
  TFExistercero* abrir_existercero(const QString& fecha = {}) {
    fdm->codigo_articulo_exist = "T1";
    fdm->fecha_existencia = fecha;
    existercero = qobject_cast<TFExistercero*>(crear_ventana("TFExistercero"));
    if (existercero) {
      existercero->show();
      QApplication::setActiveWindow(existercero);
    }
    return existercero;
  }

  QPointer<TFExistercero> existercero;
  QPointer<Tfhistcostos> historico;
  QPointer<Tfequivaleart> equivalencias;
};

TEST_F(CostosTerceros, SaldosPorTerceroYCostosDelMes) {
  ASSERT_TRUE(abrir_existercero());
  // The article code is used up on opening, so it cannot leak into the next window that reads it.
  EXPECT_TRUE(fdm->codigo_articulo_exist.isEmpty());
  EXPECT_EQ(existercero->FecInicio->date(), QDate(2026, 12, 1)) << "without a date: the current month";
  EXPECT_EQ(existercero->FecCorte->date(), QDate(2026, 12, 31));
  EXPECT_EQ(existercero->Iva->text(), "19.00");
  // 20 held since November, 5 more delivered and 3 back; the voided note counts nothing.
  EXPECT_EQ(filas(existercero->DBGrid1),
            QStringList({"800123456|01|FERRETERIA EL TORNILLO S.A.S.|20.0000|5.0000|3.0000|22.0000",
                         "900555777|01|SUPERMERCADO LA ESQUINA LTDA|0.0000|8.0000|0.0000|8.0000"}));
  EXPECT_EQ(existercero->EdUltimo->text(), "1,000.00");
  // Only VAT is added here: the article's consumption tax of 50 stays out until the setting below
  // is switched on.
  EXPECT_EQ(existercero->EdUltimoImp->text(), "1,190.00");
  EXPECT_EQ(existercero->EdUltimoImpN->text(), "1,309.00");
  EXPECT_EQ(existercero->EdPrecio->text(), "1,000.00") << "prices without VAT propose the last cost";

  // The box of 12 with the consumption tax in the base: 12,000 x 1.19 + 50 x 12.
  conf("FACTURACION", "ARTICULOS", "IMPOCONSUMO INCLUIDO EN EL PRECIO BASE DE VENTA ANTES DE IVA", "SI");
  // Changing the unit is what recalculates the boxes, so the setting has to be stored before this
  // line. The total is 14,280 + 600.
  existercero->CBUnidad->setCurrentText("CAJX12");
  EXPECT_EQ(existercero->EdUltimoImp->text(), "14,880.00");

  // An earlier month: the November delivery is in the period, nothing held before.
  existercero->FecInicio->setDate(QDate(2026, 11, 1));
  // The 20 moves from the opening column to the delivered one (20 + 5 = 25) and the balance
  // remains 25 - 3 = 22. December's note is still counted, so moving the start has not pulled the
  // cut-off back.
  EXPECT_EQ(filas(existercero->DBGrid1).value(0),
            "800123456|01|FERRETERIA EL TORNILLO S.A.S.|0.0000|25.0000|3.0000|22.0000");
}

// The demo's returnable crate: ten delivered to the hardware store and three back, six to the supermarket's
// second branch; its last cost comes from the opening entry. The demo's dates are relative to the day it was
// made, so the window is asked for this month.
TEST_F(CostosTerceros, CanastaDeLaDemoEnManosDeDosClientes) {
  fdm->codigo_articulo_exist = "2004";
  fdm->fecha_existencia = QDate::currentDate().toString("yyyy/MM/dd");
  // Created directly because the fixture's helper would ask for T1.
  existercero = qobject_cast<TFExistercero*>(crear_ventana("TFExistercero"));
  ASSERT_TRUE(existercero);
  QStringList saldos;
  for (int i = 0; i < existercero->CTerceros->registros(); ++i)
    saldos << existercero->CTerceros->valor(i, "NIT").toString().trimmed() + "|" +
                  existercero->CTerceros->valor(i, "CODSUC").toString().trimmed() + "|" +
                  decimal_de(existercero->CTerceros->valor(i, "SALDO")).toString(0);
  // Codes are trimmed and balances cut to no decimals, so only the figures matter here; the first
  // is 10 - 3 = 7.
  EXPECT_EQ(saldos, QStringList({"800123456|01|7", "900555777|02|6"}));
  EXPECT_EQ(existercero->EdUltimo->text(), "18,500.00");
  EXPECT_EQ(existercero->EdUltimoN->text(), "18,800.00");
}

TEST_F(CostosTerceros, PrecioUnitarioConIvaIncluidoYVacio) {
  fdmcmp->precios_iva_incluido = "S";
  ASSERT_TRUE(abrir_existercero("2026/12/15"));
  EXPECT_EQ(existercero->EdPrecio->text(), "1,190.00") << "prices with VAT propose the last cost with taxes";
  // The flag changes while the window is open, so the price typed below is taken as one before
  // VAT: 2,000 x 1.19 = 2,380.
  fdmcmp->precios_iva_incluido = "N";
  existercero->EdPrecio->setFocus();
  existercero->EdPrecio->clear();
  QTest::keyClick(existercero->EdPrecio, Qt::Key_Tab);
  EXPECT_EQ(cajas(), QStringList{"Digite el precio unitario de compra."});
  // Leaving the empty price brings the focus back to it, which lets the next keys be typed
  // straight into the field.
  EXPECT_EQ(QApplication::focusWidget(), existercero->EdPrecio);
  QTest::keyClicks(existercero->EdPrecio, "2000");
  QTest::keyClick(existercero->EdPrecio, Qt::Key_Tab);
  EXPECT_EQ(existercero->EdPrecioImp->text(), "2,380.00");
}

TEST_F(CostosTerceros, AccesoSinConsultaYSinCostos) {
  e.dm->principal().es_administrador = false;
  // The session's module differs on purpose: the right stored below under INVENTARIO is enough to
  // open the window.
  e.dm->modulo = "CARTERA";  // tested on INVENTARIO
  EXPECT_FALSE(abrir_existercero()) << "without option 4 the window closes";
  EXPECT_TRUE(cajas().isEmpty());
  sql("INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) VALUES ('CAJERO', 'INVENTARIO', 4, "
      "'S')");
  // the demo's cashier sees costs (option 5)
  sql("DELETE FROM ACCESO_USUARIO WHERE USER_COD = 'CAJERO' AND ACUS_MODULO = 'INVENTARIO' AND ACUS_OPCION = 5");
  ASSERT_TRUE(abrir_existercero());
  EXPECT_EQ(existercero->CTerceros->registros(), 2);
  // isHidden tells whether the panel itself was hidden, whatever the state of its parents. The
  // balances stay available, as the two rows above show.
  EXPECT_TRUE(existercero->PCostos->isHidden()) << "without option 5 no costs";
}

TEST_F(CostosTerceros, HistoricoDeCostosDocumentosYGrafico) {
  // Stands in for the real invoice window and records its name with the id found in fdmfact, which
  // gives the "Tfconsfactcomp 907" checked after F4.
  registrar_ventana("Tfconsfactcomp", "Factura de compra",
                    vista("Tfconsfactcomp", [] { return &fdmfact->id_factura; }));
  // The dollar currency and the rate of 4,000 are what the currency check box divides by later.
  sql("INSERT INTO FACTURAS_COMPRA (FACO_ID, PREF_PRE, FACO_NUMERO, FACO_FECHA, TERC_NIT, FACO_MONEDA, FACO_TRM) "
      "VALUES (907, 'FC', '000907', DATE '2026-11-02', '900555777', 'USD', 4000)");
  mov("T1", 21, 907, QDate(2026, 11, 2), "10", "1200");
  mov("T1", 21, 907, QDate(2026, 11, 3), "10", "1200");  // the same cost: no change
  // No header is stored for document 77, so its history row ends with an empty document number.
  mov("T1", 137, 77, QDate(2026, 11, 20), "10", "1300");
  mov("T1", 13, 5, QDate(2026, 11, 21), "10");  // a transfer in carries no cost

  fdm->codigo_articulo_exist = "T1";
  historico = qobject_cast<Tfhistcostos*>(crear_ventana("Tfhistcostos"));
  ASSERT_TRUE(historico);
  historico->show();
  EXPECT_TRUE(fdm->codigo_articulo_exist.isEmpty());
  EXPECT_EQ(historico->Fecha->date(), QDate(2026, 12, 15));
  EXPECT_EQ(historico->CCostos->registros(), 0) << "nothing changed since today";
  historico->Fecha->setDate(QDate(2026, 11, 1));
  // A row appears only where the cost changes: 1,200 and then 1,300. The repeat on the 3rd and the
  // transfer without cost add nothing.
  EXPECT_EQ(filas(historico->DBGrid1),
            QStringList({"2026/11/02|1,200.00|FACTCOMP|FC 000907", "2026/11/20|1,300.00|FACTIMP|"}));
  // One point is plotted per history row; the assertion stops the test before at(1) could read
  // past the end.
  ASSERT_EQ(historico->Series1->count(), 2);
  EXPECT_DOUBLE_EQ(historico->Series1->at(1).y(), 1300.0);
  EXPECT_EQ(historico->DBGrid1->nombre_archivo, "histocostos");

  // In the invoice's own currency: 1,200 / 4,000.
  historico->ckMoneda->setFocus();
  QTest::keyClick(historico->ckMoneda, Qt::Key_Space);
  EXPECT_EQ(historico->CCostos->decimal("COSTO"), d("0.30"));

  // F4 opens the purchase invoice; the import invoice's row opens nothing.
  historico->DBGrid1->setFocus();
  // F4 acts on the dataset's current row, so the cursor is moved before each key press.
  historico->CCostos->primero();
  QTest::keyClick(historico->DBGrid1, Qt::Key_F4);
  historico->CCostos->ultimo();
  QTest::keyClick(historico->DBGrid1, Qt::Key_F4);
  EXPECT_EQ(abiertas(), QStringList{"Tfconsfactcomp 907"});

  QTest::keyClick(historico, Qt::Key_F5);
  EXPECT_EQ(historico->CCostos->registros(), 2) << "F5 refreshes";
  historico->BHistoricoClick();
  EXPECT_TRUE(historico->mostrando_grafico());
  EXPECT_EQ(historico->BHistorico->text(), "F5:Tabla");

  // The chart alone, printed through the print engine's printer (a PDF here).
  QTemporaryDir dir;
  const QString pdf = dir.filePath("grafico.pdf");
  historico->impresion()->impresora_qt()->setOutputFormat(QPrinter::PdfFormat);
  historico->impresion()->impresora_qt()->setOutputFileName(pdf);
  historico->imprimir_grafico();
  ASSERT_TRUE(QFile::exists(pdf));
  QProcess info;
  // Needs the pdfinfo tool on the machine; if it cannot start, waitForFinished returns false and
  // the test fails.
  info.start("pdfinfo", {pdf});
  ASSERT_TRUE(info.waitForFinished());
  // The line break after the 1 matters: without it, 10 or 12 pages would match too.
  EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+1\\n")));
}

TEST_F(CostosTerceros, EquivalenciasNumeradasPropiaRechazadaYGrabadas) {
  articulo("T2");
  articulo("T3");
  articulo("T4");
  articulo("T5");
  // Items 1 to 3 point to T2, T3 and T4, which leaves T5 free for the search's choice.
  for (int i = 1; i <= 3; ++i)
    sql("INSERT INTO ARTICULO_EQUIVALENCIA (ARTI_COD, AREQ_ITEM, AREQ_EQUIVALE) VALUES ('T1', ?, ?)",
        {i, QString("T%1").arg(i + 1)});
  fdm->codigo_articulo_adic = "T1";
  equivalencias = qobject_cast<Tfequivaleart*>(crear_ventana("Tfequivaleart"));
  ASSERT_TRUE(equivalencias);
  equivalencias->show();
  EXPECT_TRUE(fdm->codigo_articulo_adic.isEmpty());
  EXPECT_EQ(equivalencias->ultimo_item(), 3);
  EXPECT_TRUE(equivalencias->CEquivalencias->editando()) << "the first row is edited at once";

  // A new row is 4; dropped for being empty, the next one is still 5.
  auto* ds = equivalencias->CEquivalencias;
  // The first row is already being edited, so it is posted before another is added.
  ds->grabar();
  ds->agregar();
  EXPECT_EQ(ds->valor("AREQ_ITEM").toInt(), 4);
  ds->cancelar();
  ds->agregar();
  EXPECT_EQ(ds->valor("AREQ_ITEM").toInt(), 5);

  // The article itself is refused; the search's choice lands in the row at activation.
  auto* g = equivalencias->DBGrid1;
  QApplication::setActiveWindow(equivalencias);
  g->setFocus();
  g->setCurrentIndex(g->model()->index(ds->posicion(), 1));
  // The focus is looked up again for each letter, because the first one may open a cell editor
  // that must receive the rest.
  for (QChar c : QString("T1")) QTest::keyClicks(QApplication::focusWidget(), QString(c));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(cajas(), QStringList{"El código equivalente no puede ser igual al artículo."});
  EXPECT_TRUE(ds->es_nulo("AREQ_EQUIVALE"));
  // The search hands over its choice in this field. Activation copies it into the current row and
  // empties it, so a later activation does not apply it again.
  fdm->codigo_articulo = "T5";
  equivalencias->FormActivate();
  EXPECT_TRUE(fdm->codigo_articulo.isEmpty());
  EXPECT_EQ(ds->texto("AREQ_EQUIVALE"), "T5");
  EXPECT_EQ(ds->texto("Descripcion"), "ARTICULO T5");

  QTest::keyClick(equivalencias, Qt::Key_F2);
  // A deferred delete waits for the event loop, which does not run here, so it is forced; only
  // then does the QPointer become null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(equivalencias) << "saved and closed";
  // The items keep their gap: 4 was given to the cancelled row and is not reused.
  EXPECT_EQ(uno("SELECT LIST(AREQ_ITEM || '=' || AREQ_EQUIVALE, ',') FROM (SELECT * FROM ARTICULO_EQUIVALENCIA "
                "WHERE ARTI_COD = 'T1' ORDER BY AREQ_ITEM)")
                .toString(),
            "1=T2,2=T3,3=T4,5=T5");
}

TEST_F(CostosTerceros, EquivalenciasSinAccesoYDuplicadaNoSeGraban) {
  articulo("T2");
  sql("INSERT INTO ARTICULO_EQUIVALENCIA (ARTI_COD, AREQ_ITEM, AREQ_EQUIVALE) VALUES ('T1', 1, 'T2')");
  fdm->codigo_articulo_adic = "T1";
  equivalencias = qobject_cast<Tfequivaleart*>(crear_ventana("Tfequivaleart"));
  ASSERT_TRUE(equivalencias);
  equivalencias->show();
  auto* ds = equivalencias->CEquivalencias;
  ds->grabar();
  ds->agregar();
  // Setting the value on the dataset skips the typing in the grid, so the duplicate gets as far as
  // the database.
  ds->set_valor("AREQ_EQUIVALE", "T2");  // listed twice: the database refuses it
  QTest::keyClick(equivalencias, Qt::Key_F2);
  // Carries out any pending deletion first, so a window that had closed itself would show up as
  // null in the next check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(equivalencias) << "a refused save keeps the window open";
  EXPECT_FALSE(cajas().isEmpty()) << "and is reported";
  EXPECT_EQ(uno("SELECT COUNT(*) FROM ARTICULO_EQUIVALENCIA WHERE ARTI_COD = 'T1'").toInt(), 1);

  olvidar_mensajes();
  // The right is taken away with the window already open, which shows that it is checked again
  // when saving.
  e.dm->principal().es_administrador = false;
  ds->agregar();
  ds->set_valor("AREQ_EQUIVALE", "T2");
  QTest::keyClick(equivalencias, Qt::Key_F2);
  EXPECT_EQ(cajas(), QStringList{"Acceso no permitido. NO se grabarán los cambios."});
  ASSERT_TRUE(equivalencias);
  // Without access the pending rows are discarded, not kept for another try, though the window
  // stays open.
  EXPECT_EQ(ds->cambios_pendientes(), 0);
  EXPECT_EQ(uno("SELECT COUNT(*) FROM ARTICULO_EQUIVALENCIA WHERE ARTI_COD = 'T1'").toInt(), 1);
}

}  // namespace
}  // namespace kv::test
