// The balance history opened from the statement (every branch with "0", a branch change, 365 days across a
// 29 February, the chart) and the customer's orders still to be invoiced from "F11:Pedidos": the cut-off they
// are read at, the log-in's work date left alone, advances, consolidation with nothing selected, with the order
// codes to be checked, and two desks consolidating the same order at once on the server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <atomic>
#include <thread>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcar.h"
#include "data/dmter.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "receivables/cartcliente.h"
#include "receivables/detallevtas.h"
#include "receivables/docxcliente.h"
#include "receivables/histcartera.h"
#include "receivables/registro.h"
#include "tests/support/bloqueos.h"
#include "tests/support/entorno.h"
#include "ui/grilla.h"

using kv::test::Entorno;
using kv::test::InstalacionPrueba;

namespace {

// Drives the customer's statement window and the windows opened from it on a test installation,
// reading results back from their datasets and by SQL. Windows take their parameters from fields
// of the shared modules (fdm, fdmter, fdmfact), so a test fills these before it creates a window.
// Modal windows are worked by handlers given to al_ejecutar before the click or key that opens
// them; a handler copies what it sees into local variables, most of them checked once the click
// has returned. The member e holds the environment, so each test starts with its own.
class Cartera : public ::testing::Test {
 protected:
  void SetUp() override { preparar(InstalacionPrueba::Modo::Embebido); }
  // Kept apart from SetUp so that a derived fixture can choose the mode. The order counts: the
  // data modules are created on the e->dm of a connected environment, and windows can be created
  // by class name only after they are registered.
  void preparar(InstalacionPrueba::Modo modo) {
    e = std::make_unique<Entorno>(modo);
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    kv::registrar_ventanas_receivables();
    // A fixed today keeps the expected dates and ages stable: the history ends on 2026-12-17, and
    // a note of 12/07 is 10 days old.
    fdm->hoy = [] { return QDate(2026, 12, 17); };
  }
  void TearDown() override {
    // Deleting one window may destroy another one in the list; its QPointer then turns null, and
    // deleting null does nothing. The windows go here, while e and its data modules still exist.
    QList<QPointer<QWidget>> ventanas;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<kv::Ventana*>(w)) ventanas << w;
    for (const auto& w : ventanas) delete w.data();
  }
  // Leaves the customer in nit_elegido before the window is created. Returns null when no window
  // of that class comes back, so callers assert on the result.
  Tfcartcliente* estado() {
    fdmter->nit_elegido = "830111222";
    auto* v = qobject_cast<Tfcartcliente*>(kv::crear_ventana("Tfcartcliente"));
    if (v) v->show();
    return v;
  }
  // Gives the first top-level window of type T that is not hidden, or null when there is none.
  template <typename T>
  T* abierta() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* t = qobject_cast<T*>(w); t && !t->isHidden()) return t;
    return nullptr;
  }
  // One "MM/dd=balance" text per row, in the dataset's own order, so a comparison checks the order
  // too. The year is dropped: 2025-12-17 with nothing owed reads "12/17=0.00".
  QStringList saldos(kv::ClientDataSet* ds) {
    QStringList r;
    for (int i = 0; i < ds->registros(); ++i)
      r << ds->valor(i, "FECDOC").toDate().toString("MM/dd") + "=" + kv::decimal_de(ds->valor(i, "SALDO")).toGrouped(2);
    return r;
  }
  std::unique_ptr<Entorno> e;
};

TEST_F(Cartera, HistoricoDeTodasLasSucursalesYDeUna) {
  auto* cartera = estado();
  ASSERT_TRUE(cartera);
  cartera->SBHistorico->click();
  auto* h = abierta<Tfhistcartera>();
  ASSERT_TRUE(h);
  // Both hand-over fields must be empty once the window is open, otherwise the next window to read
  // them would inherit this customer and date.
  EXPECT_TRUE(fdmter->nit_tercero.isEmpty());
  EXPECT_TRUE(fdm->fecha_existencia.isEmpty());
  EXPECT_EQ(h->Hasta->date(), QDate(2026, 12, 17));
  EXPECT_EQ(h->Desde->date(), QDate(2025, 12, 17));
  // The first point is the balance at the start date, the others are running balances: 09/15 adds
  // 357,000 to the 119,000 of 08/01. A date whose balance does not change keeps its point, as
  // 10/15 does.
  EXPECT_EQ(saldos(h->CHistorico),
            QStringList({"12/17=0.00", "08/01=119,000.00", "09/15=476,000.00", "10/15=476,000.00", "10/20=714,000.00",
                         "11/05=729,000.00", "11/25=709,000.00", "11/30=789,000.00", "12/01=848,500.00",
                         "12/02=798,500.00"}));
  // A branch change reads again.
  h->Suc->setCurrentIndex(h->Suc->findData("01"));
  // Branch 01 ends on 12/01, so the 50,000 drop of 12/02 seen with every branch belongs elsewhere.
  EXPECT_EQ(saldos(h->CHistorico).last(), "12/01=530,500.00");
  // The chart draws the same points, and the button says what it shows next.
  h->SBHistorico->click();
  // isHidden looks at the widget's own state, so the check does not depend on whether its parents
  // are on screen.
  EXPECT_FALSE(h->DBChart1->isHidden());
  EXPECT_TRUE(h->DBGrid1->isHidden());
  EXPECT_EQ(h->SBHistorico->text(), "F5:Tabla");
  EXPECT_EQ(h->Series1->count(), h->CHistorico->registros());
  h->SBHistorico->click();
  EXPECT_EQ(h->SBHistorico->text(), QString::fromUtf8("F5:Gráfico"));
}

TEST_F(Cartera, Historico365DiasAtraviesaUn29DeFebrero) {
  // Here the test fills the hand-over fields itself, with the date as text in yyyy/MM/dd, and
  // opens the history without the statement.
  fdmter->nit_tercero = "830111222";
  fdm->fecha_existencia = "2028/03/01";
  fdmter->sucursal_cliente = "02";
  ASSERT_TRUE(kv::crear_ventana("Tfhistcartera"));
  Tfhistcartera* h = nullptr;
  // Looks at hidden windows as well, unlike abierta, because nothing here shows the window after
  // creating it.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<Tfhistcartera*>(w)) h = t;
  ASSERT_TRUE(h);
  // From 2027-03-01 to 2028-03-01 there are 366 days, so going back 365 gives 03/02; taking a
  // calendar year off would give 03/01.
  EXPECT_EQ(h->Desde->date(), QDate(2027, 3, 2));
  EXPECT_EQ(h->Suc->currentData().toString(), "02");
  // With no movement in the period only the opening point is left. Its 268,000 is what remains of
  // the 798,500 of all branches after the 530,500 of branch 01.
  EXPECT_EQ(saldos(h->CHistorico), QStringList({"03/02=268,000.00"}));
}

TEST_F(Cartera, PedidosAlCorteDelEstadoSinTocarLaFechaDeTrabajo) {
  // Set to a day other than the cut-off chosen below, so that a window writing its cut-off here
  // would be noticed.
  fdm->fecha_trabajo = "2026/12/17";
  auto* cartera = estado();
  ASSERT_TRUE(cartera);
  cartera->Fecha->setDate(QDate(2026, 12, 3));
  QStringList numeros;
  QString anticipo;
  bool anticipos_visible = false;
  e->dialogos.al_ejecutar([&](QDialog* d) {
    auto* w = d->findChild<Tfdocxcliente*>();
    EXPECT_TRUE(w);
    // An ASSERT cannot be used in this lambda, since it returns without a value; the check is an
    // EXPECT followed by an explicit return.
    if (!w) return int(QDialog::Rejected);
    for (int i = 0; i < w->CDocumentos->registros(); ++i) numeros << w->CDocumentos->valor(i, "NUMERO").toString();
    anticipos_visible =
        !w->SBAnticipos->isHidden() && !w->DBGrid1->isColumnHidden(w->DBGrid1->modelo()->columna("SALDO"));
    QTest::keyClick(w, Qt::Key_F5);
    // The text stays empty unless F5 has shown the panel with exactly one advance, so the
    // comparison after the click covers the panel, the row count and the values at once.
    if (!w->PAnticipos->isHidden() && w->CAnticipos->registros() == 1)
      anticipo = w->CAnticipos->texto("ANTICIPO") + " " + w->CAnticipos->decimal("MONTO").toGrouped(2);
    // Nothing selected: consolidating does nothing and the window stays.
    w->DBGrid1->clearSelection();
    QTest::keyClick(w, Qt::Key_F7);
    EXPECT_FALSE(w->isHidden());
    QTest::keyClick(w, Qt::Key_Escape);
    return d->result();
  });
  cartera->SBPedidos->click();
  EXPECT_EQ(numeros, QStringList{"000301"}) << "the order of 2026/12/05 is after the cut-off";
  EXPECT_TRUE(anticipos_visible);
  EXPECT_EQ(anticipo, "0000000301 50,000.00");
  EXPECT_EQ(fdm->fecha_trabajo, "2026/12/17");
  // CONSOLIDE_FALTANTES takes one row for each order sent to be consolidated; empty means that F7
  // did not even start a batch.
  EXPECT_TRUE(kv::filas(fdm->Ketrova, "SELECT 1 FROM CONSOLIDE_FALTANTES").empty());
}

// In "F11:Pedidos": F4 opens the order's view without the buttons the Part takes away, F8 its pending items in
// "Pendientes por documento", F9 its cross-references; a row of no document opens nothing.
TEST_F(Cartera, DocumentosDelClienteConsultaPendientesYCruces) {
  QStringList abiertas;
  QStringList ocultos;
  // The test's own factory notes the id handed over and clears it, as a window taking its
  // parameter would. Of its five buttons, "F7:Cruces" is the one that has to stay.
  kv::registrar_ventana("Tfconspedido", "Tfconspedido", [&](QWidget* padre) -> QWidget* {
    abiertas << "pedido " + fdmfact->id_pedido;
    fdmfact->id_pedido.clear();
    auto* v = new kv::Ventana(padre);
    for (const char* texto : {"F2: Imprimir", "F8:Cartera", "F11:WMS", "F12:Notas", "F7:Cruces"})
      new QPushButton(texto, v);
    return v;
  });
  kv::registrar_ventana("Tfcrucesdoc", "Tfcrucesdoc", [&](QWidget*) -> QWidget* {
    abiertas << "cruces " + fdm->tipo_doc + " " + fdm->id_doc;
    // No window comes back, so F9 opens no dialog and uses up none of the queued handlers.
    return nullptr;
  });
  auto* cartera = estado();
  ASSERT_TRUE(cartera);
  QString documento;
  QStringList pendientes;
  // The documents window, then the order's view, then the pending items.
  e->dialogos.al_ejecutar([&](QDialog* d) {
    auto* w = d->findChild<Tfdocxcliente*>();
    EXPECT_TRUE(w);
    if (!w) return int(QDialog::Rejected);
    EXPECT_TRUE(w->CDocumentos->localizar("NUMERO", "000301"));
    QTest::keyClick(w, Qt::Key_F4);
    QTest::keyClick(w, Qt::Key_F8);
    QTest::keyClick(w, Qt::Key_F9);
    QTest::keyClick(w, Qt::Key_Escape);
    return d->result();
  });
  // The handlers are used in the order the dialogs open. This one and the next run nested inside
  // the first, while its F4 and F8 are being handled.
  e->dialogos.al_ejecutar([&](QDialog* d) {
    for (QPushButton* b : d->findChildren<QPushButton*>())
      if (b->isHidden()) ocultos << b->text();
    return int(QDialog::Rejected);
  });
  e->dialogos.al_ejecutar([&](QDialog* d) {
    auto* f = d->findChild<Tffaltadoc*>();
    EXPECT_TRUE(f);
    if (!f) return int(QDialog::Rejected);
    documento = f->Documento->text();
    for (int i = 0; i < f->CFaltantes->registros(); ++i)
      pendientes << f->CFaltantes->valor(i, "ARTI").toString().trimmed() + " " +
                        kv::decimal_de(f->CFaltantes->valor(i, "CANT")).toGrouped(2);
    QTest::keyClick(f, Qt::Key_Escape);
    return int(QDialog::Rejected);
  });
  cartera->SBPedidos->click();
  const QString id =
      kv::valor_unico(fdm->Ketrova, "SELECT PEDI_ID FROM PEDIDOS WHERE PEDI_NUMERO = '000301'").toString();
  // The cross-references need the document type as well as the id; 34 is the type of an order.
  EXPECT_EQ(abiertas, QStringList({"pedido " + id, "cruces 34 " + id}));
  EXPECT_EQ(ocultos, QStringList({"F2: Imprimir", "F8:Cartera", "F11:WMS", "F12:Notas"}));
  EXPECT_TRUE(documento.endsWith("000301")) << documento.toStdString();
  EXPECT_EQ(pendientes, QStringList({"1001 20.00", "1002 5.00"}));
}

TEST_F(Cartera, ConsolidarDosPedidosEsUnLoteYLaVerificacionLoImpide) {
  auto* cartera = estado();
  ASSERT_TRUE(cartera);
  auto consolidar = [&] {
    // Each call queues a fresh handler, because one handler serves one dialog.
    e->dialogos.al_ejecutar([&](QDialog* d) {
      auto* w = d->findChild<Tfdocxcliente*>();
      if (!w) return int(QDialog::Rejected);
      w->DBGrid1->selectAll();
      QTest::keyClick(w, Qt::Key_F7);
      // A successful F7 closes the window by itself; after a refusal it is still open and Escape
      // has to end it.
      if (!w->isHidden()) QTest::keyClick(w, Qt::Key_Escape);
      return d->result();
    });
    cartera->SBPedidos->click();
  };
  kv::ejecutar(fdm->Ketrova,
               "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
               "VALUES ('FACTURACION', 'FACTURAS', 'VERIFICAR CODIGOS DEL PEDIDO', 'SI') "
               "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)");
  // The setting was changed by SQL behind the module's back, so the configuration is loaded again
  // before the window is opened.
  fdm->cargue_configuracion();
  consolidar();
  // A refusal must leave no trace: no order rows and no batch number.
  EXPECT_TRUE(kv::filas(fdm->Ketrova, "SELECT 1 FROM CONSOLIDE_FALTANTES").empty());
  EXPECT_EQ(fdm->lote_consolidacion, 0);

  kv::ejecutar(fdm->Ketrova,
               "UPDATE CONFIGURACION SET CONF_VALOR = 'NO' WHERE CONF_PROPIEDAD = "
               "'VERIFICAR CODIGOS DEL PEDIDO'");
  fdm->cargue_configuracion();
  consolidar();
  const int lote = fdm->lote_consolidacion;
  ASSERT_GT(lote, 0);
  auto f = kv::filas(fdm->Ketrova,
                     "SELECT ARTI_COD, COFA_UNIDAD, COFA_BODEGA, COFA_CANT, COFA_TIPOORI, COFA_TIPODES "
                     "FROM CONSOLIDADO_FALTANTES WHERE COFA_ID = ? ORDER BY COFA_ITEM",
                     {lote});
  QStringList r;
  for (const auto& x : f)
    r << QString("%1 %2 %3 %4 %5>%6")
             .arg(x[0].toString(), x[1].toString(), x[2].toString(), kv::decimal_de(x[3]).toGrouped(2))
             .arg(x[4].toInt())
             .arg(x[5].toInt());
  // Both orders add up by article, unit and warehouse: 1001 has 20 of order 000301 and 8 of the
  // other, 28 in warehouse 01. "34>31" is from order to invoice.
  EXPECT_EQ(r, QStringList({"1001 UND 01 28.00 34>31", "1002 UND 02 5.00 34>31"}));
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM CONSOLIDE_FALTANTES WHERE CEFA_ID = ?", {lote}).toInt(),
            2);
}

TEST_F(Cartera, DetalleDeVentasDeUnArticuloYSuFactura) {
  for (const auto& [factura, item, cantidad, dto] :
       std::vector<std::tuple<int, int, int, int>>{{302, 2, 10, 100}, {301, 2, 4, 0}, {303, 2, 2, 0}, {301, 3, 99, 0}})
    kv::ejecutar(
        fdm->Ketrova,
        "INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, BODE_COD, FADE_UNIDAD, FADE_CANT, "
        "FADE_PRUNIT, FADE_DTOPORC, FADE_DTOMONTO, FADE_IVAMONTO) VALUES (?, ?, ?, '01', 'UND', ?, 2500, ?, ?, "
        "?)",
        {factura, item, item == 3 ? "1002" : "1001", cantidad, dto ? 4 : 0, dto, cantidad * 100});
  QStringList abiertas;
  kv::registrar_ventana("Tfconsfactventa", "Tfconsfactventa", [&](QWidget*) -> QWidget* {
    abiertas << "factura " + fdmfact->id_factura;
    fdmfact->id_factura.clear();
    return nullptr;
  });
  fdm->codigo_articulo = "1001";
  fdm->fecha_inicial = "2026/08/01";
  fdm->fecha_final = "2026/11/30";
  fdmter->nit_tercero = "830111222";
  ASSERT_TRUE(kv::crear_ventana("Tfdetallevtas"));
  Tfdetallevtas* d = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<Tfdetallevtas*>(w)) d = t;
  ASSERT_TRUE(d);
  EXPECT_TRUE(fdm->codigo_articulo.isEmpty());
  // Invoice 303 is after the period; the other article's line is not this article's.
  ASSERT_EQ(d->CDetalle->registros(), 2);
  // 301 comes first although the line of 302 was inserted before it.
  EXPECT_EQ(d->CDetalle->valor(0, "NUMERO").toString(), "00000301");
  EXPECT_EQ(d->SumCantidad->text(), "14.00");
  EXPECT_EQ(d->SumTotal->text(), "35,400.00") << "4 x 2,500 + 400 and 10 x (2,500 - 100) + 1,000";
  d->Hasta->setDate(QDate(2026, 12, 31));
  EXPECT_EQ(d->CDetalle->registros(), 3);
  // Emits the header's signal directly in place of a mouse click. The sort is ascending, so the 2
  // units of 303 come before 4 and 10.
  d->DBGrid1->horizontalHeader()->sectionClicked(d->DBGrid1->modelo()->columna("CANTIDAD"));
  EXPECT_EQ(d->CDetalle->valor(0, "NUMERO").toString(), "00000303");
  // F4 works on the current row, so the row is chosen by number and not by its place after the
  // sort.
  ASSERT_TRUE(d->CDetalle->localizar("NUMERO", "00000302"));
  QTest::keyClick(d, Qt::Key_F4);
  EXPECT_EQ(abiertas, QStringList{"factura 302"});

  // A return of the article counts against the sales (2 x (2,500 less 5 %), no VAT); a cancelled one not at all.
  kv::registrar_ventana("Tfconsdevolucion", "Tfconsdevolucion", [&](QWidget*) -> QWidget* {
    abiertas << "devolucion " + fdmfact->id_devolucion;
    fdmfact->id_devolucion.clear();
    return nullptr;
  });
  // Two equal returns that differ only in being cancelled, so the count of rows shows which one
  // was left out.
  for (const auto& [id, anulada] : std::vector<std::pair<int, const char*>>{{7301, "N"}, {7302, "S"}}) {
    kv::ejecutar(fdm->Ketrova,
                 "INSERT INTO DEVOLUCIONES_VENTAS (DEVT_ID, PREF_PRE, DEVT_NUMERO, DEVT_FECHA, TERC_NIT, DEVT_TOTAL, "
                 "DEVT_ANULADO) VALUES (?, 'DV', ?, DATE '2026-12-01', '830111222', 4750, ?)",
                 {id, QString::number(id), anulada});
    kv::ejecutar(fdm->Ketrova,
                 "INSERT INTO DEVOLUCIONES_VENTAS_DETALLE (DEVT_ID, DVDE_ITEM, ARTI_COD, DVDE_CANT, DVDE_PRUNIT, "
                 "DVDE_DTOPORC, DVDE_DTOMONTO, DVDE_IVAMONTO) VALUES (?, 1, '1001', 2, 2500, 5, 125, 0)",
                 {id});
  }
  // The date has to differ from the one already set, as a date edit signals only a change. One day
  // less still takes in invoice 303, and the rows become three invoices and one return.
  d->Hasta->setDate(QDate(2026, 12, 30));  // read again
  ASSERT_EQ(d->CDetalle->registros(), 4);
  ASSERT_TRUE(d->CDetalle->localizar("NUMERO", "7301"));
  EXPECT_EQ(d->CDetalle->entero("TIPODOC"), 33);
  EXPECT_EQ(d->CDetalle->decimal("CANTIDAD").toGrouped(2), "-2.00");
  EXPECT_EQ(d->CDetalle->decimal("TOTAL").toGrouped(2), "-4,750.00");
  EXPECT_EQ(d->SumCantidad->text(), "14.00") << "16 sold, 2 given back";
  EXPECT_EQ(d->SumTotal->text(), "35,850.00") << "35,400 + 5,200 of invoice 303 - 4,750";
  QTest::keyClick(d, Qt::Key_F4);
  EXPECT_EQ(abiertas, QStringList({"factura 302", "devolucion 7301"}));
}

// "Pedidos/Remisiones por facturar" brings a delivery note while some of it is still to be invoiced: its total as
// balance, due on its date; not once an invoice took all of it or it was given back, again when that invoice is
// cancelled, and never when the note is.
TEST_F(Cartera, RemisionPorFacturarEnElEstado) {
  kv::ejecutar(fdm->Ketrova,
               "INSERT INTO REMISIONES_VENTA (REVT_ID, PREF_PRE, REVT_NUMERO, REVT_FECHA, TERC_NIT, REVT_SUCURSAL) "
               "VALUES (7401, 'RM', '007401', DATE '2026-12-07', '830111222', '02')");
  kv::ejecutar(fdm->Ketrova,
               "INSERT INTO REMISIONES_VENTA_DETALLE (REVT_ID, RVDE_ITEM, ARTI_COD, BODE_COD, RVDE_UNIDAD, RVDE_CANT, "
               "RVDE_PRUNIT, RVDE_DTOMONTO, RVDE_IVAMONTO) VALUES (7401, 1, '1001', '01', 'UND', 10, 2500, 100, 0)");
  // No discount is given for this line, and its amount must still count in full: 2 x 12,000 +
  // 1,200 = 25,200.
  kv::ejecutar(fdm->Ketrova,
               "INSERT INTO REMISIONES_VENTA_DETALLE (REVT_ID, RVDE_ITEM, ARTI_COD, BODE_COD, RVDE_UNIDAD, RVDE_CANT, "
               "RVDE_PRUNIT, RVDE_IVAMONTO) VALUES (7401, 2, '1002', '02', 'UND', 2, 12000, 1200)");
  auto* cartera = estado();
  ASSERT_TRUE(cartera);
  cartera->CBPedidos->click();
  // Refreshes the statement and puts its first row of type 32, the delivery note, into one text:
  // number, date, due date, days, balance and branch. An empty text means that the note is not
  // listed.
  auto fila = [&]() -> QString {
    cartera->SBActualizar->click();
    auto* ds = cartera->CCartera;
    for (int i = 0; i < ds->registros(); ++i)
      if (ds->valor(i, "TIPO").toInt() == 32)
        return ds->valor(i, "PREFIJO").toString().trimmed() + ds->valor(i, "NUMERO").toString() + " " +
               ds->valor(i, "FECDOC").toDate().toString("MM/dd") + " " +
               ds->valor(i, "VENCE").toDate().toString("MM/dd") + " " + QString::number(ds->valor(i, "DIAS").toInt()) +
               " " + kv::decimal_de(ds->valor(i, "SALDO")).toGrouped(2) + " " + ds->valor(i, "CODSUC").toString();
    return "";
  };
  const QString pendiente = "RM007401 12/07 12/07 10 49,200.00 02";  // 10 x 2,400 + 2 x 12,000 + 1,200
  EXPECT_EQ(fila(), pendiente);
  // The branch of the note, and not another one.
  cartera->Suc->setCurrentIndex(cartera->Suc->findData("01"));
  EXPECT_EQ(fila(), "");
  cartera->Suc->setCurrentIndex(0);

  // Writes the crossing straight into the consolidated table, from note 7401 (type 32) to invoice
  // 301 (type 31). COFA_CANTCR is the quantity that the invoice took.
  auto cruzar = [&](int item, const char* articulo, int cantidad) {
    kv::ejecutar(fdm->Ketrova,
                 "INSERT INTO CONSOLIDADO_FALTANTES (COFA_ID, COFA_ITEM, COFA_TIPOORI, COFA_IDORI, COFA_TIPODES, "
                 "COFA_IDDES, ARTI_COD, COFA_UNIDAD, COFA_CANTCR) VALUES (7401, ?, 32, 7401, 31, 301, ?, 'UND', ?)",
                 {item, articulo, cantidad});
  };
  cruzar(1, "1001", 10);
  EXPECT_EQ(fila(), pendiente) << "the 1002 are still to be invoiced";
  cruzar(2, "1002", 1);
  // One of the two 1002 is still open. The balance remains the whole 49,200: it is not reduced by
  // what has been invoiced.
  EXPECT_EQ(fila(), pendiente);
  // Nothing is left now: of the two 1002, 2 - 1 invoiced - 1 given back = 0, and the ten 1001 were
  // taken before.
  kv::ejecutar(fdm->Ketrova,
               "UPDATE REMISIONES_VENTA_DETALLE SET RVDE_DEVUELTO = 1 WHERE REVT_ID = 7401 AND RVDE_ITEM = 2");
  EXPECT_EQ(fila(), "") << "one invoiced, one given back";
  kv::ejecutar(fdm->Ketrova, "UPDATE FACTURAS SET FACT_ANULADO = 'S' WHERE FACT_ID = 301");
  EXPECT_EQ(fila(), pendiente) << "a cancelled invoice took nothing";
  kv::ejecutar(fdm->Ketrova, "UPDATE REMISIONES_VENTA SET REVT_ANULADO = 'S' WHERE REVT_ID = 7401");
  EXPECT_EQ(fila(), "");
  // Without the box the note never shows: it is not a receivable.
  kv::ejecutar(fdm->Ketrova, "UPDATE REMISIONES_VENTA SET REVT_ANULADO = 'N' WHERE REVT_ID = 7401");
  cartera->CBPedidos->click();
  EXPECT_EQ(fila(), "");
}

// Runs the same fixture in server mode, where two connections can work at once. The requirement is
// checked before anything is prepared.
class DosEscritorios : public Cartera {
 protected:
  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    preparar(InstalacionPrueba::Modo::Servidor);
  }
};

// Desk B consolidates order PE 000301 and keeps its transaction open a moment; desk A consolidates both orders
// meanwhile: it waits for B, then tries again, and both batches come out whole, with no error shown.
TEST_F(DosEscritorios, ConsolidanElMismoPedidoALaVez) {
  // The one variable both threads use while they run. falla and lote_b are plain because this
  // thread reads them only after the join.
  std::atomic<bool> bloqueado{false};
  std::string falla;
  int lote_b = 0;
  std::thread b([&] {
    try {
      // The thread has a connection and a transaction of its own and leaves those of fdm to the
      // main thread.
      kv::Attachment att;
      att.conectar(e->inst.ruta_compania(), "CAJERO", e->clave("CAJERO"));
      kv::Transaction t(att);
      lote_b = kv::valor_unico(t, "SELECT ID FROM CAMBIE_ID_CONS").toInt();
      kv::ejecutar(t,
                   "INSERT INTO CONSOLIDE_FALTANTES (CEFA_ID, CEFA_ITEM, CEFA_TIPOORI, CEFA_IDORI, CEFA_TIPODES) "
                   "VALUES (?, 0, 34, 301, 31)",
                   {lote_b});
      kv::filas(t, "SELECT ITEMS FROM CONSOLIDE_PENDIENTES(?)", {lote_b});
      // Raised only after the procedure has run in the open transaction, so that the other desk
      // starts when there is something to wait for.
      bloqueado = true;
      // Holds the commit back until another connection is really blocked; otherwise the two desks
      // might never meet and the test would prove nothing.
      EXPECT_TRUE(kv::test::espera_otro_bloqueado(att));
      t.commit();
    } catch (const std::exception& ex) {
      // An exception leaving the thread would end the whole program. It is kept as text, and the
      // flag is raised here too so that the main thread does not wait out its 30 seconds.
      falla = ex.what();
      bloqueado = true;
    }
  });
  // An EXPECT on purpose: an ASSERT would leave the test with the thread still joinable, and
  // destroying it then ends the program.
  EXPECT_TRUE(QTest::qWaitFor([&] { return bloqueado.load(); }, 30000)) << "the other desk never got to its rows";
  // Blocks on the rows of the other desk until that one commits, which is why the commit must not
  // depend on this thread.
  const int lote_a = fdmcar->consolide_pendientes({{34, 301}, {34, 302}}, 31);
  b.join();
  EXPECT_EQ(falla, "");
  EXPECT_TRUE(e->dialogos.registro().empty());
  auto cantidad = [&](int lote) {
    return kv::decimal_de(kv::valor_unico(fdm->Ketrova,
                                          "SELECT SUM(COFA_CANT) FROM CONSOLIDADO_FALTANTES "
                                          "WHERE COFA_ID = ? AND ARTI_COD = '1001'",
                                          {lote}))
        .toGrouped(2);
  };
  EXPECT_EQ(cantidad(lote_b), "20.00");
  // Order 000301 counts in both batches: its 20 units here as well, plus the 8 of the other order.
  EXPECT_EQ(cantidad(lote_a), "28.00");
  // Two rows for two orders, so the repeated attempt left no duplicates of the first.
  EXPECT_EQ(
      kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM CONSOLIDE_FALTANTES WHERE CEFA_ID = ?", {lote_a}).toInt(), 2);
}

}  // namespace
