// Lots and serials through their documents: the movements of a lot in a warehouse (refreshed on returning
// from a document, a production plan's row opening nothing), the documents of a serial, and the search of a
// lot (within the article) or a serial (in every article).
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "articles/lotes_seriales.h"
#include "articles/registro.h"
#include "data/dataset.h"
#include "data/ventanas.h"
#include "tests/data/dmart_prueba.h"
#include "tests/support/ventanas_prueba.h"
#include "ui/grilla.h"

namespace kv::test {

namespace {

class LotesSeriales : public Articulos {
 protected:
  void SetUp() override {
    Articulos::SetUp();
    registrar_ventanas_articles();
    abiertas().clear();
    registrar_ventana("Tfconsfactventa", "Factura", [](QWidget*) -> QWidget* {
      abiertas() << "Tfconsfactventa " + fdmfact->id_factura;
      return nullptr;
    });
    articulo("L1", "ARTI_EXIST", {"L"});
    articulo("L2", "ARTI_EXIST", {"L"});
    const QDate hoy = QDate::currentDate();
    mov("L1", "01", "LA", hoy, 21, 1, "10");
    mov("L1", "01", "LA", hoy, 31, 60, "-4");
    mov("L1", "01", "LA", hoy, 27, 3, "-1");  // a production plan: listed, opens nothing
    mov("L1", "02", "LA", hoy, 21, 1, "7");   // another warehouse
    mov("L1", "01", "LB", hoy, 21, 1, "5");   // another lot
    mov("L2", "01", "LA", hoy, 21, 1, "3");   // the same lot number of another article
  }
  void TearDown() override { delete ventana; }

  void mov(const char* art, const char* bodega, const char* lote, const QDate& fecha, int tipo, int id,
           const char* cantidad) {
    sql("INSERT INTO MOVIMIENTO_ARTICULO (ARTI_COD, BODE_COD, LOTE_NRO, MVAR_FECHA, MVAR_TIPODOC, MVAR_IDREF, "
        "MVAR_CANTIDAD, MVAR_COSTO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {art, bodega, lote, fecha, tipo, id, QVariant::fromValue(d(cantidad)),
         d(cantidad) > Decimal() ? QVariant::fromValue(d("100")) : QVariant()});
  }
  QStringList columna(ClientDataSet* ds, const char* campo) {
    QStringList r;
    for (int i = 0; i < ds->registros(); ++i) r << ds->valor(i, campo).toString().trimmed();
    return r;
  }

  QPointer<kv::Ventana> ventana;
};

TEST_F(LotesSeriales, MovimientoDelLoteEnLaBodega) {
  fdm->codigo_articulo = "L1";
  fdmArt->bodega_consulta = "01";
  fdmArt->lote_consulta = "LA";
  fdmArt->vence_lote_consulta = "2027/01/31";
  auto* w = qobject_cast<Tfmovlote*>(crear_ventana("Tfmovlote"));
  ventana = w;
  ASSERT_TRUE(w);
  EXPECT_TRUE(fdm->codigo_articulo.isEmpty());
  EXPECT_TRUE(fdmArt->bodega_consulta.isEmpty());
  EXPECT_EQ(fdmArt->lote_consulta, "LA");
  EXPECT_EQ(w->Vence->text(), "2027/01/31");
  w->show();
  w->FormActivate();
  EXPECT_EQ(columna(w->CMovlote, "TIPODOC"), QStringList({"FACTCOMP", "FACTURA", "PLANPROD"}));
  EXPECT_EQ(w->SumEntradas->text(), "10.00");
  EXPECT_EQ(w->SumSalidas->text(), "5.00");

  ASSERT_TRUE(w->CMovlote->localizar("TIPODOC", "FACTURA"));
  QTest::keyClick(w, Qt::Key_F4);
  EXPECT_EQ(abiertas(), QStringList{"Tfconsfactventa 60"});
  ASSERT_TRUE(w->CMovlote->localizar("TIPODOC", "PLANPROD"));
  QTest::keyClick(w, Qt::Key_F4);
  EXPECT_EQ(abiertas().size(), 1) << "a production plan opens nothing";

  // Back from a document's view the rows are read again.
  mov("L1", "01", "LA", QDate::currentDate(), 31, 61, "-2");
  w->FormActivate();
  EXPECT_EQ(w->SumSalidas->text(), "7.00");
}

TEST_F(LotesSeriales, BusquedaDeLoteYDeSerial) {
  fdmArt->criterio_busqueda_articulo = "L1";
  auto* w = qobject_cast<Tfbuscdocserial*>(crear_ventana("Tfbuscdocserial"));
  ventana = w;
  ASSERT_TRUE(w);
  w->show();
  EXPECT_EQ(w->LbBuscar->text(), "Lote:");
  QApplication::setActiveWindow(w);
  w->EdBuscar->setFocus();
  QTest::keyClicks(w->EdBuscar, "LA");
  QTest::keyClick(w->EdBuscar, Qt::Key_Return);
  // The lot of this article only: the purchase in each warehouse, the sale, the plan.
  EXPECT_EQ(w->CDocumentos->registros(), 4);
  ASSERT_TRUE(w->CDocumentos->localizar("TIPO", 31));
  EXPECT_EQ(w->CDocumentos->texto("ENTRADA"), "N");
  w->SBConsultar->click();
  EXPECT_EQ(abiertas(), QStringList{"Tfconsfactventa 60"});
  delete ventana;

  // A serial is found in every article.
  articulo("S1", "ARTI_EXIST", {"S"});
  articulo("S2", "ARTI_EXIST", {"S"});
  for (auto [art, tipo, id, entra] :
       {std::tuple<const char*, int, int, const char*>{"S1", 21, 1, "S"}, {"S1", 31, 60, "N"}, {"S2", 21, 1, "S"}})
    sql("INSERT INTO MOVIMIENTO_SERIALES (ARTI_COD, SEAR_COD, BODE_COD, MVSE_FECHA, MVSE_TIPODOC, MVSE_IDREF, "
        "MVSE_ITEM, MVSE_ENTRADA) VALUES (?, 'SN-9', '01', DATE '2026-12-01', ?, ?, 1, ?)",
        {art, tipo, id, entra});
  fdmArt->criterio_busqueda_articulo = "S1";
  w = qobject_cast<Tfbuscdocserial*>(crear_ventana("Tfbuscdocserial"));
  ventana = w;
  ASSERT_TRUE(w);
  EXPECT_EQ(w->LbBuscar->text(), "Serial:");
  w->EdBuscar->setText("SN-9");
  w->SBBuscar->click();
  EXPECT_EQ(w->CDocumentos->registros(), 3);
  delete ventana;

  // The serial's own window: the documents of that article's serial.
  fdm->codigo_articulo = "S1";
  fdmArt->lote_consulta = "SN-9";
  auto* s = qobject_cast<Tfdocserial*>(crear_ventana("Tfdocserial"));
  ventana = s;
  ASSERT_TRUE(s);
  EXPECT_TRUE(fdmArt->lote_consulta.isEmpty());
  EXPECT_EQ(s->Serial->text(), "SN-9");
  QStringList tipos = columna(s->CDocumentos, "NOMTIPO");
  tipos.sort();
  EXPECT_EQ(tipos, QStringList({"FACTCOMP", "FACTURA"}));
}

}  // namespace
}  // namespace kv::test
