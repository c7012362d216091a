// The composition of a product, by keys: a component needs a quantity or a percentage, an unknown code is told,
// the product's new waste reaches every component when asked, an equivalence is picked among the component's
// declared equivalents, a labour line takes its profile's value a minute
// (350 x 30 = 10500), each item counter goes on from its own table's highest item, and F2 stores components,
// equivalences, steps, labour and the product's settings in one transaction, or nothing.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "articles/composicion.h"
#include "data/dmpro.h"
#include "tests/articles/satelites_prueba.h"

namespace kv::test {
namespace {

class Composicion : public Satelites {
 protected:
  explicit Composicion(InstalacionPrueba::Modo modo = InstalacionPrueba::Modo::Embebido) : Satelites(modo) {}
  void SetUp() override {
    Satelites::SetUp();
    conf("INVENTARIO", "ENSAMBLES", "PREGUNTAR COSTOS DE MANO DE OBRA POR PRODUCTO", "SI");
    conf("INVENTARIO", "ENSAMBLES", "HABILITAR EL CONTROL DE ORDENES DE PRODUCCION", "SI");
    for (const char* a : {"3A01", "3A02", "3A03", "3A04"}) articulo_solo(a);
    sql("UPDATE ARTICULO SET ARTI_MERMA = 2 WHERE ARTI_COD = '3A01'");
  }
  void componente(Tfarticulosprod* w, int f, const QString& codigo, const QString& cantidad) {
    celda(w->DBGrid1, f, "ARPR_CODBAR", codigo);
    if (!cantidad.isEmpty()) celda(w->DBGrid1, f, "ARPR_CANT", cantidad);
  }
  void escribir(QLineEdit* e, const QString& t) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, t);
    QTest::keyClick(e, Qt::Key_Tab);
  }
};

TEST_F(Composicion, ComponentesManoDeObraYMontajeEnUnaTransaccion) {
  fdm->recargar_nuevo_articulo = true;
  auto* w = abrir<Tfarticulosprod>("Tfarticulosprod", "3A01");
  ASSERT_TRUE(w);
  EXPECT_FALSE(fdm->recargar_nuevo_articulo);
  // No component yet: a row with item 1 and the product's waste.
  ASSERT_EQ(w->CComponentes->registros(), 1);
  EXPECT_EQ(w->CComponentes->valor("ARPR_ITEM").toInt(), 1);
  EXPECT_EQ(w->CComponentes->decimal("ARPR_MERMA"), d("2"));

  // Quantity and percentage empty: refused and kept; a percentage alone is enough.
  componente(w, 0, "3A02", "");
  EXPECT_EQ(w->CComponentes->texto("ARPR_COMP"), "3A02");
  EXPECT_EQ(w->CComponentes->texto("ARPR_UNIDAD"), "UND");
  olvidar_mensajes();
  nueva_linea(w->DBGrid1);
  EXPECT_EQ(cajas(), QStringList({"Debe indicar una cantidad o un porcentaje para el componente."}));
  EXPECT_EQ(w->CComponentes->registros(), 1);
  celda(w->DBGrid1, 0, "ARPR_PORC", "12.5");
  int f = nueva_linea(w->DBGrid1);
  olvidar_mensajes();
  componente(w, f, "ZZZ9", "");
  EXPECT_EQ(cajas(), QStringList({"Código no encontrado"}));
  EXPECT_TRUE(w->CComponentes->es_nulo("ARPR_COMP"));
  // The unit is picked from the component's own units; the other rows keep showing theirs.
  sql("INSERT INTO UNIDAD_ARTICULO (ARTI_COD, UNAR_UNIDAD, UNAR_FACCAN, UNAR_FACPRE) VALUES ('3A03', 'CAJX6', 6, 6)");
  componente(w, f, "3A03", "2");
  EXPECT_EQ(w->DBGrid1->modelo()->opciones("ARPR_UNIDAD"), QStringList({"UND", "CAJX6"}));
  celda(w->DBGrid1, f, "ARPR_UNIDAD", "CAJX6");
  EXPECT_EQ(w->CComponentes->texto("ARPR_UNIDAD"), "CAJX6");
  EXPECT_EQ(en(w->DBGrid1, 0, "ARPR_UNIDAD"), "UND");
  f = nueva_linea(w->DBGrid1);
  componente(w, f, "3A04", "1");
  EXPECT_EQ(w->DBGrid1->modelo()->opciones("ARPR_UNIDAD"), QStringList({"UND"}));
  EXPECT_EQ(en(w->DBGrid1, f - 1, "ARPR_UNIDAD"), "CAJX6");

  // The product's waste from 2 to 3, Yes: every component takes it.
  e.dialogos.responder(true);
  escribir(w->EMerma, "3");
  EXPECT_TRUE(e.dialogos.vio("Desea asignar la nueva merma a todos los componentes?"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(w->CComponentes->valor(i, "ARPR_MERMA").value<Decimal>(), d("3")) << i;

  // The replacement of the first component, picked among the articles declared equivalent to it.
  sql("INSERT INTO ARTICULO_EQUIVALENCIA (ARTI_COD, AREQ_ITEM, AREQ_EQUIVALE) VALUES ('3A02', 1, '3A04')");
  sql("INSERT INTO ARTICULO_EQUIVALENCIA (ARTI_COD, AREQ_ITEM, AREQ_EQUIVALE) VALUES ('3A02', 2, '3A03')");
  sql("INSERT INTO ARTICULO_EQUIVALENCIA (ARTI_COD, AREQ_ITEM, AREQ_EQUIVALE) VALUES ('3A03', 1, '3A01')");
  w->CComponentes->primero();
  w->SBEquivale->click();
  ASSERT_TRUE(w->PanelEquivalencias->isVisible());
  EXPECT_EQ(w->DBGridEquivalencias->modelo()->opciones("PREQ_EQUIVALE"), QStringList({"3A04", "3A03"}));
  celda(w->DBGridEquivalencias, 0, "PREQ_EQUIVALE", "3A04");
  EXPECT_EQ(w->CEquivalencias->texto("DESCEQ"), "ARTICULO 3A04");
  w->SBContinuaEq->click();

  // Labour: the profile picked in its search gives the unit price; 30 minutes make 10500.
  sql("INSERT INTO PERFIL_PRODUCCION (PRRH_ID, PRRH_NOMBRE, PRRH_VRMINUTO) VALUES (9, 'SOLDADOR', 350)");
  f = nueva_linea(w->DBGridManoObra);
  celda(w->DBGridManoObra, f, "ARMO_SERVICIO", "SOLDADURA");
  fdmpro->perfil_elegido = "9";
  w->FormActivate();
  EXPECT_TRUE(fdmpro->perfil_elegido.isEmpty());
  celda(w->DBGridManoObra, f, "ARMO_CANT", "30");
  EXPECT_EQ(w->CManoObra->decimal("ARMO_PRUNIT"), d("350"));
  EXPECT_EQ(w->CManoObra->decimal("ARMO_TOTAL"), d("10500"));

  // An assembly step.
  QTest::keyClick(w, Qt::Key_F8);
  ASSERT_TRUE(w->PanelMontaje->isVisible());
  f = nueva_linea(w->DBGridMontaje);
  celda(w->DBGridMontaje, f, "PRMO_PROCESO", "PEGAR");
  celda(w->DBGridMontaje, f, "PRMO_MINUTOS", "5");
  QTest::keyClick(w, Qt::Key_F5);
  EXPECT_FALSE(w->PanelMontaje->isVisible());
  escribir(w->EPorGFab, "7");
  escribir(w->EPorSegOG, "4");

  olvidar_mensajes();
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_TRUE(cajas().isEmpty()) << cajas().join("|").toStdString();
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(fdm->recargar_nuevo_articulo);
  EXPECT_EQ(uno("SELECT LIST(ARPR_ITEM || ':' || ARPR_COMP || ':' || CAST(ARPR_MERMA AS INTEGER), ',') FROM (SELECT * "
                "FROM ARTICULOS_PRODUCTO WHERE ARTI_COD = '3A01' ORDER BY ARPR_ITEM)")
                .toString(),
            "1:3A02:3,2:3A03:3,3:3A04:3");
  EXPECT_EQ(uno("SELECT LIST(ARPR_UNIDAD, ',') FROM (SELECT * FROM ARTICULOS_PRODUCTO WHERE ARTI_COD = '3A01' ORDER "
                "BY ARPR_ITEM)")
                .toString(),
            "UND,CAJX6,UND");
  EXPECT_EQ(uno("SELECT ARPR_ITEM || ':' || PREQ_COMPONENTE || ':' || PREQ_ITEM || ':' || PREQ_EQUIVALE FROM "
                "PRODUCTO_EQUIVALENCIAS WHERE ARTI_COD = '3A01'")
                .toString(),
            "1:3A02:1:3A04");
  EXPECT_EQ(uno("SELECT ARMO_ITEM || ':' || PRRH_ID || ':' || CAST(ARMO_TOTAL AS INTEGER) FROM ARTICULOS_MANO_OBRA "
                "WHERE ARTI_COD = '3A01'")
                .toString(),
            "1:9:10500");
  EXPECT_EQ(uno("SELECT PRMO_ITEM || ':' || PRMO_PROCESO FROM PRODUCTO_MONTAJE WHERE ARTI_COD = '3A01'").toString(),
            "1:PEGAR");
  EXPECT_EQ(uno("SELECT CAST(ARTI_MERMA AS INTEGER) || '/' || CAST(ARTI_PORGFAB AS INTEGER) || '/' || "
                "CAST(ARTI_PORSEGOG AS INTEGER) || '/' || ARTI_CICLO FROM ARTICULO WHERE ARTI_COD = '3A01'")
                .toString(),
            "3/7/4/0")
      << "each percentage in its own column; an empty cycle becomes 0";
}

// Steps already stored without components: a new step goes on from the highest one. A component another desk
// stored meanwhile under the same item is refused: nothing is stored, the window stays with what was typed.
TEST_F(Composicion, ContadoresPropiosYNadaAMedias) {
  sql("INSERT INTO PRODUCTO_MONTAJE (ARTI_COD, PRMO_ITEM, PRMO_PROCESO) VALUES ('3A01', 1, 'CORTAR')");
  sql("INSERT INTO PRODUCTO_MONTAJE (ARTI_COD, PRMO_ITEM, PRMO_PROCESO) VALUES ('3A01', 2, 'LIJAR')");
  auto* w = abrir<Tfarticulosprod>("Tfarticulosprod", "3A01");
  ASSERT_TRUE(w);
  QTest::keyClick(w, Qt::Key_F8);
  int f = nueva_linea(w->DBGridMontaje);
  EXPECT_EQ(w->CMontaje->valor("PRMO_ITEM").toInt(), 3);
  celda(w->DBGridMontaje, f, "PRMO_PROCESO", "PINTAR");
  QTest::keyClick(w, Qt::Key_F5);
  componente(w, 0, "3A02", "1");
  sql("INSERT INTO ARTICULOS_PRODUCTO (ARTI_COD, ARPR_ITEM, ARPR_COMP, ARPR_CANT, ARPR_UNIDAD) VALUES ('3A01', 1, "
      "'3A03', 1, 'UND')");
  olvidar_mensajes();
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(cajas().size(), 1) << cajas().join("|").toStdString();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(uno("SELECT COUNT(*) FROM PRODUCTO_MONTAJE WHERE ARTI_COD = '3A01'").toInt(), 2) << "nothing half-way";
  EXPECT_EQ(w->CComponentes->registros(), 1);
  EXPECT_EQ(w->CMontaje->registros(), 3);
}

// The components of one product, selected and copied from its grid's menu, pasted from the menu into another
// product's grid: each row becomes a new line through the typing rules (its code found, its own item number) and
// F2 stores them. A pasted row the rules refuse stops the paste there, with the rule's message, and the rows
// before it stay.
TEST_F(Composicion, PegarFilasCopiadasDeOtroProducto) {
  articulo_solo("3A05");
  articulo_solo("3A06");
  sql("INSERT INTO ARTICULOS_PRODUCTO (ARTI_COD, ARPR_ITEM, ARPR_COMP, ARPR_CODBAR, ARPR_CANT, ARPR_UNIDAD) VALUES "
      "('3A01', 1, '3A02', '3A02', 1, 'UND')");
  sql("INSERT INTO ARTICULOS_PRODUCTO (ARTI_COD, ARPR_ITEM, ARPR_COMP, ARPR_CODBAR, ARPR_CANT, ARPR_UNIDAD, "
      "ARPR_PORC) VALUES ('3A01', 2, '3A03', '3A03', 2.5, 'UND', 10)");
  auto menu = [](GrillaEdicion* g, const QString& accion) {
    auto* m = g->findChild<QMenu*>("MenuGrilla");
    ASSERT_NE(m, nullptr);
    for (QAction* a : m->actions())
      if (a->text() == accion) return a->trigger();
    FAIL() << accion.toStdString();
  };
  auto* origen = abrir<Tfarticulosprod>("Tfarticulosprod", "3A01");
  ASSERT_TRUE(origen);
  ASSERT_EQ(origen->CComponentes->registros(), 2);
  origen->DBGrid1->setFocus();
  menu(origen->DBGrid1, "Se&lecccionar todo");
  menu(origen->DBGrid1, "&Copiar");
  const QString copiado = QApplication::clipboard()->text();
  EXPECT_EQ(copiado.count('\n'), 1) << copiado.toStdString();
  EXPECT_TRUE(copiado.contains("ARTICULO 3A03")) << "the rows as shown";
  QTest::keyClick(origen, Qt::Key_Escape);

  auto* w = abrir<Tfarticulosprod>("Tfarticulosprod", "3A05");
  ASSERT_TRUE(w);
  ASSERT_EQ(w->CComponentes->registros(), 1);  // the new empty line, dropped by the paste
  olvidar_mensajes();
  w->DBGrid1->setFocus();
  menu(w->DBGrid1, "&Pegar");
  EXPECT_TRUE(cajas().isEmpty()) << cajas().join("|").toStdString();
  ASSERT_EQ(w->CComponentes->registros(), 2);
  EXPECT_EQ(en(w->DBGrid1, 1, "DESC"), "ARTICULO 3A03");
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_TRUE(cajas().isEmpty()) << cajas().join("|").toStdString();
  // In their order, each under an item of its own.
  EXPECT_EQ(uno("SELECT LIST(ARPR_COMP || ':' || CAST(ARPR_CANT AS NUMERIC(9,1)) || ':' || "
                "CAST(COALESCE(ARPR_PORC, 0) AS INTEGER), ',') FROM (SELECT * FROM ARTICULOS_PRODUCTO WHERE "
                "ARTI_COD = '3A05' ORDER BY ARPR_ITEM)")
                .toString(),
            "3A02:1.0:0,3A03:2.5:10");
  EXPECT_EQ(uno("SELECT COUNT(DISTINCT ARPR_ITEM) FROM ARTICULOS_PRODUCTO WHERE ARTI_COD = '3A05'").toInt(), 2);

  // A row without quantity or percentage: refused with its message; the row before it is in, the one after not.
  QStringList mostradas;
  for (int c = 0; c < w->DBGrid1->model()->columnCount(); ++c)
    if (!w->DBGrid1->isColumnHidden(c)) mostradas << w->DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
  QStringList sin_cantidad = copiado.section('\n', 1, 1).split('\t');
  ASSERT_EQ(sin_cantidad.size(), mostradas.size());
  sin_cantidad[mostradas.indexOf("Cantidad")].clear();
  sin_cantidad[mostradas.indexOf("Porc.")].clear();
  QApplication::clipboard()->setText(copiado.section('\n', 0, 0) + "\n" + sin_cantidad.join('\t') + "\n" +
                                     copiado.section('\n', 0, 0));
  w = abrir<Tfarticulosprod>("Tfarticulosprod", "3A06");
  ASSERT_TRUE(w);
  olvidar_mensajes();
  w->DBGrid1->setFocus();
  menu(w->DBGrid1, "&Pegar");
  EXPECT_EQ(cajas(), QStringList({"Debe indicar una cantidad o un porcentaje para el componente."}));
  EXPECT_EQ(w->CComponentes->registros(), 2);
  EXPECT_EQ(en(w->DBGrid1, 0, "ARPR_CODBAR"), "3A02");
  EXPECT_EQ(en(w->DBGrid1, 1, "ARPR_CODBAR"), "3A03");
  EXPECT_TRUE(w->CComponentes->editando()) << "the refused row waits to be completed";
}

// "?" in the leftover material opens the article search, and its choice lands there, not in a component. A
// new waste answered No leaves the components as they were; a component started later takes it.
TEST_F(Composicion, SobranteConBusquedaYMermaSinAsignar) {
  auto* w = abrir<Tfarticulosprod>("Tfarticulosprod", "3A01");
  ASSERT_TRUE(w);
  componente(w, 0, "3A02", "1");
  escribir(w->ESobrante, "?");
  QWidget* busqueda = nullptr;
  for (QWidget* v : QApplication::topLevelWidgets())
    if (v->inherits("TFBuscarti") && v->isVisible()) busqueda = v;
  ASSERT_TRUE(busqueda) << "the article search is open";
  fdm->codigo_articulo = "3A04";  // what the search hands back
  busqueda->close();
  QApplication::processEvents();
  QApplication::setActiveWindow(w);
  QApplication::processEvents();
  EXPECT_EQ(w->ESobrante->text(), "3A04");
  EXPECT_EQ(w->CComponentes->registros(), 1) << "not a component";
  olvidar_mensajes();
  escribir(w->ESobrante, "NOEXISTE");
  EXPECT_EQ(cajas(), QStringList({"No se encontró el artículo NOEXISTE"}));
  EXPECT_EQ(w->ESobrante->text(), "");

  e.dialogos.responder(false);
  escribir(w->EMerma, "4");
  EXPECT_EQ(w->CComponentes->valor(0, "ARPR_MERMA").value<Decimal>(), d("2"));
  const int f = nueva_linea(w->DBGrid1);
  EXPECT_EQ(w->CComponentes->valor(f, "ARPR_MERMA").value<Decimal>(), d("4"));
}

class ComposicionReplica : public SatelitesReplica {};

// Only the components travel, replacing the company's, with empty numbers as 0 and an empty base as 'N'.
TEST_F(ComposicionReplica, SoloLosComponentesViajan) {
  for (const char* a : {"3B01", "3B02"}) articulo_en_todas(a);
  sql_cia("002",
          "INSERT INTO ARTICULOS_PRODUCTO (ARTI_COD, ARPR_ITEM, ARPR_COMP, ARPR_CANT, ARPR_UNIDAD) VALUES "
          "('3B01', 7, '3B02', 9, 'UND')");
  auto* w = abrir<Tfarticulosprod>("Tfarticulosprod", "3B01");
  ASSERT_TRUE(w);
  celda(w->DBGrid1, 0, "ARPR_CODBAR", "3B02");
  celda(w->DBGrid1, 0, "ARPR_CANT", "2");
  w->CComponentes->set_valor("ARPR_BASE", QVariant());
  int f = nueva_linea(w->DBGridManoObra);
  celda(w->DBGridManoObra, f, "ARMO_SERVICIO", "ARMADO");
  celda(w->DBGridManoObra, f, "ARMO_CANT", "5");
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_FALSE(w->isVisible());
  for (const char* c : {"002", "003"}) {
    EXPECT_EQ(en_cia(c,
                     "SELECT LIST(ARPR_ITEM || ':' || ARPR_COMP || ':' || CAST(ARPR_CANT AS INTEGER) || ':' || "
                     "CAST(ARPR_PORC AS INTEGER) || ':' || ARPR_BASE) FROM ARTICULOS_PRODUCTO WHERE ARTI_COD = '3B01'")
                  .toString(),
              "1:3B02:2:0:N")
        << c;
    EXPECT_EQ(en_cia(c, "SELECT COUNT(*) FROM ARTICULOS_MANO_OBRA WHERE ARTI_COD = '3B01'").toInt(), 0) << c;
  }
}

}  // namespace
}  // namespace kv::test
