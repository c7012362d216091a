// A list grid over a set read on demand (2,500 rows, packets of 1,000), driven by keys, the scroll bar and the
// column titles: scrolling to the end reads the next packet and the cursor follows; sorting, the filter row,
// select all and the print take every row, those not read yet too; the navigator reads the rest only when asked.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <memory>

#include "data/dataset.h"
#include "tests/support/instalacion_prueba.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

using kv::test::InstalacionPrueba;

namespace {

// Must match the literals 2500 and 2501 in the SQL of SetUpTestSuite. With packets of 1,000 the
// grid can hold 1,000, then 2,000, then 2,500 rows, so the last packet is a short one.
constexpr int kFilas = 2500;

// The database is built once and shared by the tests, which only read it; each test gets its own
// connection, dataset and grid.
class GrillaAPedido : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    inst = new InstalacionPrueba(InstalacionPrueba::Modo::Embebido, InstalacionPrueba::Datos::SoloEsquema);
    kv::Attachment a;
    a.conectar(inst->ruta_compania(), "SYSDBA", "local");
    kv::ejecutar(a, "CREATE TABLE LINEA (ID INTEGER NOT NULL PRIMARY KEY, GRUPO INTEGER)");
    // GRUPO runs against ID: ID 1 gets 2500 and ID 2500 gets 1. An order by GRUPO is therefore
    // wrong unless the last packet was read.
    kv::ejecutar(a,
                 "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 2500) DO BEGIN "
                 "INSERT INTO LINEA VALUES (:I, 2501 - :I); I = I + 1; END END");
  }
  static void TearDownTestSuite() {
    delete inst;
    inst = nullptr;
  }
  void SetUp() override {
    att.conectar(inst->ruta_compania(), "SYSDBA", "local");
    ds.set_conexion(&att);
    ds.set_sql("SELECT ID, GRUPO FROM LINEA ORDER BY ID");
    // Both settings come before abrir(), so that this opening already stops after the first 1,000
    // rows.
    ds.leer_a_pedido = true;
    ds.registros_por_paquete = 1000;
    ds.abrir();
    grilla = std::make_unique<kv::Grilla>(&ds, "Líneas", "Lineas");
    grilla->resize(400, 300);
    grilla->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grilla.get()));
    grilla->setFocus();
    QCoreApplication::processEvents();
  }
  int filas() const { return grilla->model()->rowCount(); }
  QString id_en(int fila) const { return grilla->model()->index(fila, 0).data().toString(); }
  // The count includes the transaction that runs this very query, hence the one subtracted; 0
  // means that reading the rows left none open.
  int transacciones_abiertas() {
    return kv::valor_unico(att, "SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION")
               .toInt() -
           1;
  }

  static InstalacionPrueba* inst;
  // Members are destroyed in reverse order: the grid goes before the dataset it points to, and the
  // dataset before its connection.
  kv::Attachment att;
  kv::ClientDataSet ds{"CLinea"};
  std::unique_ptr<kv::Grilla> grilla;
};

InstalacionPrueba* GrillaAPedido::inst = nullptr;

TEST_F(GrillaAPedido, BajarAlFinalLeeElSiguientePaqueteYElCursorLoSigue) {
  ASSERT_EQ(filas(), 1000);
  // Ctrl+End goes to the last row loaded at that moment, ID 1000; the packet it brings in adds
  // rows below without moving the cursor.
  QTest::keyClick(grilla.get(), Qt::Key_End, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(ds.entero("ID"), 1000);
  EXPECT_EQ(filas(), 2000) << "the last row shown asks for the next packet";
  QTest::keyClick(grilla.get(), Qt::Key_Down);
  EXPECT_EQ(ds.entero("ID"), 1001);
  EXPECT_EQ(id_en(grilla->currentIndex().row()), "1001");

  QScrollBar* barra = grilla->verticalScrollBar();
  // The third packet holds only 500 rows: 2,000 + 500 = 2,500, the whole table.
  barra->setValue(barra->maximum());
  QCoreApplication::processEvents();
  EXPECT_EQ(filas(), kFilas);
  EXPECT_TRUE(ds.todo_leido());
  EXPECT_EQ(transacciones_abiertas(), 0);
  barra->setValue(barra->maximum());
  QTest::keyClick(grilla.get(), Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(filas(), kFilas) << "no row comes twice";
  EXPECT_EQ(ds.entero("ID"), kFilas);
}

TEST_F(GrillaAPedido, OrdenFiltroSeleccionEImpresionTomanTodasLasFilas) {
  // Each accion runs on a freshly opened list of 1,000 rows, and its prueba runs once pending
  // events are processed. An ASSERT inside a lambda leaves only that lambda, so the loop still
  // goes on to its clean-up.
  struct Caso {
    const char* nombre;
    std::function<void()> accion;
    std::function<void()> prueba;
  } casos[] = {
      {"title clicked: sorted by GRUPO",
       [&] {
         QHeaderView* cab = grilla->horizontalHeader();
         // Qt sorts at once by the column the indicator marks when sorting is enabled. Clearing it
         // first keeps the list at 1,000 rows until the title is clicked.
         cab->setSortIndicator(-1, Qt::AscendingOrder);
         grilla->setSortingEnabled(true);
         ASSERT_EQ(filas(), 1000);
         QTest::mouseClick(cab->viewport(), Qt::LeftButton, {}, QPoint(cab->sectionViewportPosition(1) + 5, 5));
       },
       [&] {
         EXPECT_EQ(id_en(0), "2500") << "the lowest GRUPO is in the last packet";
         EXPECT_EQ(id_en(kFilas - 1), "1");
       }},
      {"filter row",
       [&] {
         grilla->mostrar_filtros(true);
         // ID 2499 lies in the third packet, so a filter over the first 1,000 rows would find
         // nothing.
         QTest::keyClicks(grilla->editor_filtro("ID"), "2499");
       },
       [&] {
         ASSERT_EQ(filas(), 1);
         EXPECT_EQ(id_en(0), "2499");
       }},
      {"Ctrl+A", [&] { QTest::keyClick(grilla.get(), Qt::Key_A, Qt::ControlModifier); },
       [&] { EXPECT_EQ(int(grilla->selectionModel()->selectedRows().size()), kFilas); }},
      {"print", [] {}, [&] { EXPECT_EQ(int(grilla->tabla(false).filas.size()), kFilas); }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    ds.abrir();
    ASSERT_EQ(filas(), 1000);
    c.accion();
    QCoreApplication::processEvents();
    c.prueba();
    EXPECT_TRUE(ds.todo_leido());
    // Undoes what the case left, so that the next one starts unfiltered and in the dataset's
    // order; sort(-1) is what drops the order from the proxy model.
    grilla->mostrar_filtros(false);
    grilla->setSortingEnabled(false);
    grilla->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    grilla->filtro()->sort(-1);
  }
}

// The navigator beside a list read on demand enables "next" and "last" without reading the rest; "last" then
// reads it.
TEST_F(GrillaAPedido, ElNavegadorNoLeeElRestoHastaQueSeLoPidan) {
  kv::Navegador nav(&ds);
  // Refreshed with the navigator already attached, so a read caused by its own button updates
  // would show in the count below.
  ds.refrescar();
  EXPECT_EQ(ds.registros_leidos(), 1000);
  EXPECT_FALSE(ds.todo_leido());
  EXPECT_TRUE(nav.Siguiente->isEnabled());
  EXPECT_TRUE(nav.Ultimo->isEnabled());
  EXPECT_FALSE(nav.Anterior->isEnabled());
  // click() runs its handlers before returning, so the checks need no event processing in between.
  nav.Ultimo->click();
  EXPECT_TRUE(ds.todo_leido());
  EXPECT_EQ(ds.entero("ID"), kFilas);
  EXPECT_FALSE(nav.Siguiente->isEnabled());
  EXPECT_FALSE(nav.Ultimo->isEnabled());
  EXPECT_TRUE(nav.Anterior->isEnabled());
}

}  // namespace
