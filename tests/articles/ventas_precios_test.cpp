// The sales and price inquiries of an article: the twelve months of sales and their chart, the prices of every
// list in a unit with the shown total rounded by the setting, the sales per customer between the default dates
// with the customer detail handed on, and the article lists it is added to in one transaction.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QtCharts/QLineSeries>

#include "articles/registro.h"
#include "articles/ventas_precios.h"
#include "data/dataset.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/data/dmart_prueba.h"
#include "tests/support/ventanas_prueba.h"
#include "ui/grilla.h"

namespace kv::test {

namespace {

// Opens the article inquiry windows by class name and checks them through their grids, labels,
// datasets and keys. A test first writes its invoices, prices or lists for article V1, then puts
// the article in a field of the data modules and opens the window, which reads the key from there,
// so the order matters. The rounding test needs no window and calls the function directly. The
// open window is held in a QPointer, which turns null once the window destroys itself; that is how
// the tests see it close.
class VentasPrecios : public Articulos {
 protected:
  void SetUp() override {
    Articulos::SetUp();
    registrar_ventanas_articles();
    abiertas().clear();
    e.dm->principal().es_administrador = true;
    articulo("V1", "ARTI_DTOMAX", {QVariant::fromValue(d("7.5"))});
  }
  // A window that closed itself has already left the pointer null, and deleting null does nothing.
  void TearDown() override { delete ventana; }

  // An invoice of one line of V1 to a customer: quantity, unit price before VAT, VAT amount.
  void factura(int id, const QDate& fecha, const char* nit, const char* cant, const char* precio, const char* iva,
               const char* anulada = "N") {
    sql("INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO, FACT_FECHA, TERC_NIT, FACT_ANULADO) "
        "VALUES (?, 'FV', ?, ?, ?, ?)",
        {id, QString("T%1").arg(id), fecha, nit, anulada});
    sql("INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, FADE_CANT, FADE_PRUNIT, FADE_IVAMONTO) "
        "VALUES (?, 1, 'V1', ?, ?, ?)",
        {id, QVariant::fromValue(d(cant)), QVariant::fromValue(d(precio)), QVariant::fromValue(d(iva))});
  }
  // Joins the texts of a row as the grid shows them, thousands separators included, so the tests
  // can compare the start or the end of a row and leave out the columns they do not care about.
  QStringList filas(Grilla* g) const {
    QStringList r;
    for (const auto& f : g->tabla(false).filas) {
      QStringList c;
      for (const auto& celda : f) c << celda.texto;
      r << c.join('|');
    }
    return r;
  }
  // Gives null both when no window is created and when it is of another class; callers assert on
  // the result before using it.
  template <typename T>
  T* abrir(const char* clase) {
    ventana = crear_ventana(clase);
    if (ventana) ventana->show();
    return qobject_cast<T*>(ventana.data());
  }

  QPointer<QWidget> ventana;
};

TEST_F(VentasPrecios, TotalRedondeadoPorCodigo) {
  struct Caso {
    const char* total;
    int codigo;
    const char* esperado;
  };
  const Caso casos[] = {
      {"12340", 5, "12350"}, {"12320", 5, "12300"},  // the nearest 50
      {"12350", 2, "12400"}, {"12250", 2, "12200"},  // hundreds, halves to even
      {"12345", 0, "12345"}, {"1234.565", -2, "1234.56"},
  };
  // With code 5, 12340 is 246.8 fifties and goes up to 247, or 12350, while 12320 is 246.4 and
  // goes down to 12300. With code 2, 12250 is 122.5 hundreds and the half goes to the even 122.
  // Code -2 keeps two decimals by the same rule, so 1234.565 gives 1234.56.
  for (const Caso& c : casos) EXPECT_EQ(total_redondeado(d(c.total), c.codigo), d(c.esperado)) << c.total;
}

TEST_F(VentasPrecios, VentasAnualesDoceMesesYGrafico) {
  // Two units at 1000 must show as 2000 in December: the VAT of 380 stays out of the total.
  factura(801, QDate(2026, 12, 2), "800123456", "2", "1000", "380");
  factura(802, QDate(2026, 1, 31), "800123456", "1", "500", "95");
  factura(803, QDate(2025, 12, 31), "800123456", "9", "500", "0");  // before the twelve months
  factura(804, QDate(2026, 12, 5), "800123456", "9", "500", "0", "S");
  fdmArt->articulo_ventas_ano = "V1";
  auto* w = abrir<Tfvtasanualesa>("Tfvtasanualesa");
  ASSERT_TRUE(w);
  EXPECT_TRUE(fdmArt->articulo_ventas_ano.isEmpty());
  // V1 has valid sales in two months of the period, yet there are twelve rows: a month without
  // sales keeps its own, and the chart gets a point for it.
  ASSERT_EQ(w->CVentas->registros(), 12);
  EXPECT_EQ(w->CVentas->valor(0, "PERIODO").toString(), "2026/01");
  EXPECT_EQ(decimal_de(w->CVentas->valor(0, "TOTAL")), d("500"));
  EXPECT_EQ(w->CVentas->valor(11, "PERIODO").toString(), "2026/12");
  EXPECT_EQ(decimal_de(w->CVentas->valor(11, "TOTAL")), d("2000"));
  ASSERT_EQ(w->Series1->count(), 12);
  EXPECT_DOUBLE_EQ(w->Series1->at(11).y(), 2000.0);
  QTest::keyClick(w, Qt::Key_Escape, Qt::ShiftModifier);
  // A widget closed with deleteLater goes when its deferred delete event is handled. The test
  // never returns to an event loop, so the event is delivered by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(ventana) << "Esc closes with a modifier held too";
}

TEST_F(VentasPrecios, PreciosPorUnidadFactorYMinimo) {
  // List 1 holds prices with VAT; list 4 belongs to branch 1 (the desk's).
  precio("V1", 1, "2380");
  // This price is stored without VAT, unlike that of list 1, so the two rows reach Base by
  // different ways: 2380 / 1.19 = 2000 for list 1, and 1000 as it stands for list 4.
  precio("V1", 4, "1000");
  sql("UPDATE LISTA_PRECIOS SET SUCU_ID = 1, LIPR_MODIF = 'N' WHERE LIPR_COD = 4");
  sql("UPDATE LISTA_PRECIOS SET LIPR_MODIF = 'S' WHERE LIPR_COD = 1");
  conf("FACTURACION", "ARTICULOS", "REDONDEO AL MULTIPLO DE DIEZ EN PRECIOS", "5");
  conf("FACTURACION", "ARTICULOS", "VER PRECIO MINIMO EN CONSULTA DE PRECIOS", "NO");
  fdm->codigo_articulo_adic = "V1";
  auto* w = abrir<Tfconsprecios>("Tfconsprecios");
  ASSERT_TRUE(w);
  EXPECT_TRUE(fdm->codigo_articulo_adic.isEmpty());
  EXPECT_EQ(w->DtoMaximo->text(), "7.50");
  EXPECT_EQ(w->DBGrid1->tabla(false).titulos,
            QStringList({"Lista", "Base", "Iva%", "IVA monto", "Total", "Auto", "Redon.", "Cant.Mínima"}));
  const QString lista1 = uno("SELECT LIPR_NOM FROM LISTA_PRECIOS WHERE LIPR_COD = 1").toString();
  const QString lista4 = uno("SELECT LIPR_NOM FROM LISTA_PRECIOS WHERE LIPR_COD = 4").toString();
  const QStringList und = filas(w->DBGrid1);
  ASSERT_EQ(und.size(), 2);
  // Rounding touches the Total column alone: 2000 + 380 = 2380 is shown as 2,400, while base and
  // VAT keep their exact amounts. In the next row 1190 becomes 1,200.
  EXPECT_TRUE(und[0].startsWith(lista1 + "|2,000.00|19.00|380.00|2,400.00|")) << und[0].toStdString();
  EXPECT_TRUE(und[1].startsWith(lista4 + "|1,000.00|19.00|190.00|1,200.00|")) << und[1].toStdString();
  EXPECT_FALSE(w->color_fondo(0).isValid());
  EXPECT_EQ(w->color_fondo(1), QColor(Qt::yellow)) << "the desk's branch";
  EXPECT_TRUE(w->LbFactor->isHidden()) << "the main unit has no row of its own";
  EXPECT_TRUE(w->LbMinimo->isHidden());
  EXPECT_TRUE(w->PrecioMinimo->isHidden());

  w->CBUnidad->setCurrentText("CAJX12");
  EXPECT_FALSE(w->LbFactor->isHidden());
  EXPECT_EQ(w->LbFactor->text(), "Factor: 12.00");
  // The factor is applied before the rounding: 1190 x 12 = 14280, then 14,300. Multiplying the
  // rounded 1,200 would give 14,400.
  EXPECT_TRUE(filas(w->DBGrid1)[1].startsWith(lista4 + "|12,000.00|19.00|2,280.00|14,300.00|"))
      << "14,280 to the nearest 50";
}

TEST_F(VentasPrecios, VentasPorClienteFechasUnitarioYDetalle) {
  // The default dates hang on this day: from the first of the same month a year earlier to the
  // last day of the current month.
  e.dm->hoy = [] { return QDate(2026, 3, 15); };
  // Writes down the four fields at the moment the detail window would be created, and opens
  // nothing.
  registrar_ventana("Tfdetallevtas", "Detalle", [](QWidget*) -> QWidget* {
    abiertas() << fdmter->nit_tercero + " " + fdm->codigo_articulo + " " + fdm->fecha_inicial + " " + fdm->fecha_final;
    return nullptr;
  });
  factura(811, QDate(2026, 3, 2), "800123456", "4", "1000", "760");
  factura(812, QDate(2025, 3, 1), "800123456", "1", "1000", "190");
  factura(813, QDate(2025, 2, 28), "800123456", "5", "1000", "0");  // before "Desde:"
  factura(814, QDate(2026, 3, 3), "900555777", "0", "0", "0");      // a line without quantity
  fdm->codigo_articulo = "V1";
  auto* w = abrir<Tfartxcli>("Tfartxcli");
  ASSERT_TRUE(w);
  EXPECT_TRUE(fdm->codigo_articulo.isEmpty());
  EXPECT_EQ(w->Desde->date(), QDate(2025, 3, 1));
  EXPECT_EQ(w->Hasta->date(), QDate(2026, 3, 31));
  const QStringList f = filas(w->DBGrid1);
  ASSERT_EQ(f.size(), 2);
  EXPECT_TRUE(f[0].startsWith("800123456|FERRETERIA EL TORNILLO S.A.S.|01|")) << f[0].toStdString();
  // Invoices 811 and 812 add up: 4 + 1 units, 4000 + 1000 before VAT, 760 + 190 of VAT. Number 812
  // falls exactly on the first day, so the lower limit is inclusive.
  EXPECT_TRUE(f[0].endsWith("|5.00|1,000.00|5,000.00|950.00|5,950.00")) << f[0].toStdString();
  EXPECT_TRUE(f[1].endsWith("|0.00|0.00|0.00|0.00|0.00")) << "Unitario 0 without quantity";
  EXPECT_EQ(w->SumTotal->text(), "5,950.00");

  w->Desde->setDate(QDate(2025, 2, 1));
  // Moving the start to February brings in the 5 units of invoice 813, on top of the 5 already
  // counted.
  EXPECT_EQ(w->SumCantidad->text(), "10.00") << "a date change runs the query again";

  w->DBGrid1->setFocus();
  // The article field was emptied when the window opened, so the window has to fill it again from
  // its own copy, along with the customer of the current row and the dates as they now stand.
  QTest::keyClick(w->DBGrid1, Qt::Key_F8);
  EXPECT_EQ(abiertas(), QStringList{"800123456 V1 2025/02/01 2026/03/31"});
}

TEST_F(VentasPrecios, ListasAgregaEnTodasLasElegidasSaltandoLaQueYaLoTiene) {
  sql("INSERT INTO LISTA_ARTICULOS (LIAR_ID, LIAR_NOMBRE) VALUES (91, 'A')");
  sql("INSERT INTO LISTA_ARTICULOS (LIAR_ID, LIAR_NOMBRE) VALUES (92, 'B')");
  sql("INSERT INTO LISTA_ARTICULOS (LIAR_ID, LIAR_NOMBRE) VALUES (93, 'C')");
  sql("INSERT INTO LISTA_ARTICULOS_DET (LIAR_ID, ARTI_COD) VALUES (92, 'V1')");
  auto cuenta = [this] { return uno("SELECT COUNT(*) FROM LISTA_ARTICULOS_DET WHERE ARTI_COD = 'V1'").toInt(); };
  // Replaces the selection with the rows of the given lists. The row number in the dataset is used
  // as the row number in the grid, so both must be in the same order.
  auto elegir = [](Tflistartmas* w, QList<int> ids) {
    w->DBGrid1->clearSelection();
    for (int i = 0; i < w->CListas->registros(); ++i)
      if (ids.contains(w->CListas->valor(i, "LIAR_ID").toInt()))
        w->DBGrid1->selectionModel()->select(w->DBGrid1->model()->index(i, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
  };
  fdm->codigo_articulo = "V1";
  auto* w = abrir<Tflistartmas>("Tflistartmas");
  ASSERT_TRUE(w);
  EXPECT_EQ(fdm->codigo_articulo, "V1") << "this window leaves the field";
  EXPECT_EQ(w->DBGrid1->nombre_archivo, "listaarticulo");

  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(cajas(), QStringList{"Debe seleccionar por lo menos una lista"});
  ASSERT_TRUE(ventana);

  // A list deleted by another desk meanwhile: nothing is added to any list, the window stays.
  olvidar_mensajes();
  elegir(w, {91, 93});
  // The window still shows list 93, read before the delete, so the failure comes up only while
  // saving.
  sql("DELETE FROM LISTA_ARTICULOS WHERE LIAR_ID = 93");
  QTest::keyClick(w, Qt::Key_F2);
  ASSERT_TRUE(ventana);
  // The one row is that of list 92, there from the start. List 91 could have taken the article,
  // but it must not keep it when 93 fails.
  EXPECT_EQ(cuenta(), 1);
  EXPECT_FALSE(cajas().isEmpty());
  sql("INSERT INTO LISTA_ARTICULOS (LIAR_ID, LIAR_NOMBRE) VALUES (93, 'C')");

  olvidar_mensajes();
  e.dm->principal().es_administrador = false;
  elegir(w, {91, 92, 93});
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(cajas(), QStringList{"Acceso no permitido. NO se grabarán los cambios."});
  EXPECT_EQ(cuenta(), 1);

  e.dm->principal().es_administrador = true;
  // The rows are not chosen again: the refusal must have left both the window and its selection in
  // place.
  QTest::keyClick(w, Qt::Key_F2);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(ventana) << "added and closed";
  EXPECT_EQ(cuenta(), 3) << "two rows added, the list that held it skipped";
}

}  // namespace
}  // namespace kv::test
