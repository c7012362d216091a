// The payments of a receivables document, read from the receivables ledger that the receipts keep: the rows
// and footers, the hand-over fields, and "F4: Consultar" on each kind of applied document.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "customers/abonoscli.h"
#include "customers/registro.h"
#include "data/dataset.h"
#include "data/dmcar.h"
#include "data/dmcja.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/entorno.h"
#include "tests/support/ventanas_prueba.h"
#include "ui/grilla.h"

using kv::test::abiertas;
using kv::test::Entorno;

namespace {

// These tests write the ledger rows straight into the database with recibo, then have abrir put a
// document type and id in fdm and create the window by its name through the registry. After that
// they read the window's dataset, grid and total labels, or press its keys. SetUp has to connect
// before the data modules are created on e->dm, and the window names must be registered before
// abrir can find them.
class Abonos : public ::testing::Test {
 protected:
  void SetUp() override {
    e = std::make_unique<Entorno>();
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    kv::registrar_ventanas_customers();
  }
  // The pointer is a QPointer, so it is null again when a test has already deleted its window and
  // this delete then does nothing. It runs before the members are destroyed, so the window goes
  // before the environment whose data it reads.
  void TearDown() override { delete ventana; }

  // A stored receipt paying part of an invoice, with the withholdings the customer took.
  void recibo(int id, const QString& numero, const QDate& fecha, int factura, const QString& nit, const char* abono,
              const char* rtfte, const char* rtica) {
    // Header and detail share one transaction, so a failing insert leaves no receipt without its
    // line.
    kv::Transaction t(fdm->Ketrova);
    kv::ejecutar(t,
                 "INSERT INTO RECIBOS_CAJA (RECA_ID, CAJA_ID, PREF_PRE, RECA_NUMERO, NUMOK, RECA_FECHA, RECA_MONTO, "
                 "TERC_NIT, COBR_COD, RECA_USUARIO) VALUES (?, 1, 'RC', ?, 'S', ?, ?, ?, 1, 'CAJERO')",
                 {id, numero, fecha, QString(abono), nit});
    // The prefix and number of the paid invoice are copied from FACTURAS. An id that FACTURAS
    // lacks would select no row and insert no detail, without any error.
    kv::ejecutar(t,
                 "INSERT INTO RECIBOS_CAJA_DETALLE (RECA_ID, RCDE_ITEM, RCDE_TIPODOC, RCDE_IDDOC, RCDE_PREFIJO, "
                 "RCDE_NUMERO, RCDE_ABONO, RCDE_RTFTE, RCDE_RTICA) "
                 "SELECT ?, 1, 31, FACT_ID, PREF_PRE, FACT_NUMERO, ?, ?, ? FROM FACTURAS WHERE FACT_ID = ?",
                 {id, QString(abono), QString(rtfte), QString(rtica), factura});
    t.commit();
  }

  // The document travels in two fields of fdm, so both must be set before the window is created.
  // The result is null when the registry gives no window of this class, which is why callers
  // assert on it.
  Tfabonoscli* abrir(const QString& tipo, const QString& id) {
    fdm->tipo_doc = tipo;
    fdm->id_doc = id;
    ventana = qobject_cast<Tfabonoscli*>(kv::crear_ventana("Tfabonoscli"));
    if (ventana) ventana->show();
    return ventana;
  }

  std::unique_ptr<Entorno> e;
  QPointer<Tfabonoscli> ventana;
};

TEST_F(Abonos, ListaLosRecibosDeLaFacturaConSusTotales) {
  // The receipts go in out of date order: 103, dated the 18th, is stored after 100, dated the
  // 20th, yet is expected in the first row.
  recibo(100, "000010", QDate(2026, 11, 20), 1, "800123456", "50000", "2500", "966");
  recibo(101, "000011", QDate(2026, 11, 18), 1, "800123456", "20000", "0", "0");
  recibo(102, "000012", QDate(2026, 11, 19), 2, "79123456", "1000", "0", "0");  // another invoice
  kv::ejecutar(fdm->Ketrova, "UPDATE RECIBOS_CAJA SET RECA_ANULADO = 'S' WHERE RECA_ID = 101");
  recibo(103, "000013", QDate(2026, 11, 18), 1, "800123456", "10000.50", "0", "0");
  fdm->duracion_busquedas = 1500;

  ASSERT_TRUE(abrir("31", "1"));
  // The window takes the two hand-over fields and empties them, so a later opening cannot pick up
  // this document by mistake.
  EXPECT_TRUE(fdm->tipo_doc.isEmpty());
  EXPECT_TRUE(fdm->id_doc.isEmpty());
  EXPECT_EQ(ventana->windowTitle(), "Abonos al documento");
  kv::TablaGrilla t = ventana->DBGridEh1->tabla(false);
  EXPECT_EQ(t.titulos, QStringList({"Tipo doc.", "Pref.", "Número", "Fecha", "Abono", "Retenciones"}));
  ASSERT_EQ(t.filas.size(), 2u) << "the cancelled receipt applies nothing";
  auto textos = [&](int f) {
    QStringList r;
    for (const auto& c : t.filas[f]) r << c.texto;
    return r;
  };
  EXPECT_EQ(textos(0), QStringList({"RECIBO", "RC", "000013", "2026/11/18", "10,000.50", "0.00"}));
  // The last column joins both withholdings of the receipt: 2,500 + 966 = 3,466.
  EXPECT_EQ(textos(1), QStringList({"RECIBO", "RC", "000010", "2026/11/20", "50,000.00", "3,466.00"}));
  // 50,000 + 10,000.50: neither the 20,000 of the cancelled receipt nor the 1,000 paid on invoice
  // 2 is counted.
  EXPECT_EQ(ventana->SumAbono->text(), "60,000.50");
  EXPECT_EQ(ventana->SumRetes->text(), "3,466.00");

  // Typing in the grid finds the number in its column, with the company's search delay.
  EXPECT_EQ(QApplication::keyboardInputInterval(), 1500);
  kv::Grilla* g = ventana->DBGridEh1;
  g->setFocus();
  // The search runs in the column of the current cell, so the number column is chosen first, on
  // row 0, and a hit has to move to row 1.
  g->setCurrentIndex(g->model()->index(0, g->modelo()->columna("NUMERO")));
  QTest::keyClicks(g, "000010");
  EXPECT_EQ(g->currentIndex().row(), 1);
}

TEST_F(Abonos, UnDocumentoSinAbonosMuestraLaGrillaVaciaYTotalesEnCero) {
  ASSERT_TRUE(abrir("31", "5"));
  EXPECT_EQ(ventana->CAbonos->registros(), 0);
  EXPECT_EQ(ventana->SumAbono->text(), "0.00");
  EXPECT_EQ(ventana->SumRetes->text(), "0.00");
  abiertas().clear();
  ventana->SBConsultar->click();  // nothing to open
  EXPECT_TRUE(abiertas().isEmpty());
  // Deleted here because the next abrir overwrites the pointer, and TearDown would then no longer
  // reach this first window.
  delete ventana;

  // A second opening reads the document it is given.
  recibo(100, "000010", QDate(2026, 11, 20), 2, "79123456", "20000", "0", "0");
  ASSERT_TRUE(abrir("31", "2"));
  EXPECT_EQ(ventana->CAbonos->registros(), 1);
  EXPECT_EQ(ventana->SumAbono->text(), "20,000.00");
}

TEST_F(Abonos, ConsultarAbreLaVistaDelDocumentoAplicado) {
  abiertas().clear();
  // This factory replaces the receipt view with a record of the id handed over. It clears the
  // field as a view taking its document would, and returns null so that no window appears.
  kv::registrar_ventana("Tfconsrecicaja", "Tfconsrecicaja", [](QWidget*) -> QWidget* {
    abiertas() << "Tfconsrecicaja " + fdmcja->id_recibo;
    fdmcja->id_recibo.clear();
    return nullptr;
  });
  recibo(100, "000010", QDate(2026, 11, 20), 2, "79123456", "20000", "0", "0");
  ASSERT_TRUE(abrir("31", "2"));
  QTest::keyClick(ventana, Qt::Key_F4);  // the key its button shows acts as the button
  EXPECT_EQ(abiertas(), QStringList{"Tfconsrecicaja 100"});
  // Emptied between the two ways of opening, so the click has to add its own entry.
  abiertas().clear();
  ventana->SBConsultar->click();
  EXPECT_EQ(abiertas(), QStringList{"Tfconsrecicaja 100"});

  // An application opens its view with its id.
  kv::registrar_ventana("TfaplicacionCaR", "TfaplicacionCaR", [](QWidget*) -> QWidget* {
    abiertas() << "TfaplicacionCaR " + fdmcar->id_aplicacion;
    fdmcar->id_aplicacion.clear();
    return nullptr;
  });
  // Type 31 and id 2 point the movement at the invoice on show, while type 43 and id 7 name the
  // document that was applied. That 7 is what the view must receive.
  kv::ejecutar(fdm->Ketrova,
               "INSERT INTO MOVIMIENTO_CLIENTES (MVCL_TIPOREF, MVCL_IDREF, MVCL_PREFIJO, MVCL_NUMERO, TERC_NIT, "
               "MVCL_FECHA, MVCL_TIPOMOV, MVCL_IDMOV, MVCL_CREDITO) "
               "VALUES (31, 2, 'FV', '00000002', '79123456', DATE '2026-11-21', 43, 7, 1000)");
  // The movement was inserted after the window had read its rows, so they are read again before
  // counting.
  ventana->CAbonos->refrescar();
  ASSERT_EQ(ventana->CAbonos->registros(), 2);
  // F4 acts on the current row, so the application's row is made current before the key is
  // pressed.
  ASSERT_TRUE(ventana->CAbonos->localizar("TIPOAB", 43));
  abiertas().clear();
  QTest::keyClick(ventana, Qt::Key_F4);
  EXPECT_EQ(abiertas(), QStringList{"TfaplicacionCaR 7"});
  EXPECT_TRUE(fdmcar->id_aplicacion.isEmpty());
}

// The demo's application AP 005400 settles 50,000 of FV 00005400: its row names the application by its own prefix,
// number and date, and "F4: Consultar" opens it.
TEST_F(Abonos, LaAplicacionSeNombraConSuPrefijoYNumero) {
  abiertas().clear();
  kv::registrar_ventana("TfaplicacionCaR", "TfaplicacionCaR", [](QWidget*) -> QWidget* {
    abiertas() << "TfaplicacionCaR " + fdmcar->id_aplicacion;
    fdmcar->id_aplicacion.clear();
    return nullptr;
  });
  ASSERT_TRUE(abrir("31", "5400"));
  kv::TablaGrilla t = ventana->DBGridEh1->tabla(false);
  QStringList filas;
  for (const auto& f : t.filas) {
    QStringList r;
    for (const auto& c : f) r << c.texto;
    filas << r.join(" ");
  }
  // The rows are joined into one text, so an extra row would fail the comparison as surely as a
  // wrong cell.
  EXPECT_EQ(filas.join(" | ").toStdString(), "APLCART AP 005400 2026/12/08 50,000.00 0.00");
  ASSERT_TRUE(ventana->CAbonos->localizar("TIPOAB", 43));
  QTest::keyClick(ventana, Qt::Key_F4);
  EXPECT_EQ(abiertas(), QStringList{"TfaplicacionCaR 5400"});
}

}  // namespace
