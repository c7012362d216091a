// Packagings and bar codes of an article, typed into their grids: the defaults of a new row, the price factor
// that follows the quantity factor, the warehouse and the codes refused while typed, F2 storing everything or
// nothing, and what reaches the other companies (a deleted packaging is deleted there, a bar code is not).
#include <QComboBox>
#include <QPushButton>

#include "articles/presentaciones.h"
#include "tests/articles/satelites_prueba.h"

namespace kv::test {
namespace {

using Presentaciones = Satelites;

TEST_F(Presentaciones, FilaNuevaFactoresBodegaYGrabado) {
  articulo_solo("3101");
  sql("INSERT INTO BODEGA (BODE_COD, BODE_NOM, SUCU_ID, BODE_ACTIVA) VALUES ('09', 'CERRADA', 1, 'N')");
  fdm->recargar_nuevo_articulo = true;
  auto* w = abrir<Tfunidadarticulo>("Tfunidadarticulo", "3101");
  ASSERT_TRUE(w);
  EXPECT_TRUE(fdm->codigo_articulo_adic.isEmpty());
  EXPECT_FALSE(fdm->recargar_nuevo_articulo) << "held while the window is open";
  // No packaging yet: a new row is started with its flags.
  ASSERT_EQ(w->DBGrid1->model()->rowCount(), 1);
  for (const char* c : {"UNAR_ACTIVA", "UNAR_COMPRA", "UNAR_VENTA"}) EXPECT_EQ(en(w->DBGrid1, 0, c), "S") << c;

  celda(w->DBGrid1, 0, "UNAR_UNIDAD", "CAJX12");
  celda(w->DBGrid1, 0, "UNAR_FACCAN", "12");
  EXPECT_EQ(w->CUnidades->decimal("UNAR_FACPRE"), d("12")) << "the price factor follows";
  celda(w->DBGrid1, 0, "UNAR_FACPRE", "11");
  EXPECT_EQ(w->CUnidades->decimal("UNAR_FACCAN"), d("12"));
  EXPECT_EQ(w->CUnidades->decimal("UNAR_FACPRE"), d("11")) << "and may then be changed on its own";

  struct Caso {
    const char* bodega;
    bool aceptada;
  };
  for (auto c : {Caso{"09", false}, Caso{"77", false}, Caso{"01", true}}) {
    olvidar_mensajes();
    celda(w->DBGrid1, 0, "UNAR_BODEGA", c.bodega);
    EXPECT_EQ(cajas().contains("No se encontró la bodega indicada o esta inactiva."), !c.aceptada) << c.bodega;
    EXPECT_EQ(w->CUnidades->texto("UNAR_BODEGA").trimmed(), c.aceptada ? c.bodega : "") << c.bodega;
  }

  // An emptied quantity factor keeps the row in edit.
  celda(w->DBGrid1, 0, "UNAR_FACCAN", "");
  olvidar_mensajes();
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(cajas(), QStringList({"No puede dejar el factor de cantidad vacio."}));
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->CUnidades->editando());
  celda(w->DBGrid1, 0, "UNAR_FACCAN", "12");  // the price factor follows it again
  celda(w->DBGrid1, 0, "UNAR_FACPRE", "11");

  // A second row without a unit goes away silently; the default purchase unit is one of the article's.
  nueva_linea(w->DBGrid1);
  w->CBUnidadCompra->setCurrentText("UND");

  negar_acceso();
  olvidar_mensajes();
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(cajas(), QStringList({"Acceso no permitido. NO se grabarán los cambios."}));
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(uno("SELECT COUNT(*) FROM UNIDAD_ARTICULO WHERE ARTI_COD = '3101'").toInt(), 0);

  e.dm->principal().es_administrador = true;
  olvidar_mensajes();
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_TRUE(cajas().isEmpty()) << cajas().join("|").toStdString();
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(fdm->recargar_nuevo_articulo) << "given back on closing";
  EXPECT_EQ(uno("SELECT LIST(UNAR_UNIDAD || ':' || CAST(UNAR_FACCAN AS INTEGER) || ':' || CAST(UNAR_FACPRE AS "
                "INTEGER) || ':' || UNAR_BODEGA || UNAR_ACTIVA || UNAR_COMPRA || UNAR_VENTA) FROM UNIDAD_ARTICULO "
                "WHERE ARTI_COD = '3101'")
                .toString(),
            "CAJX12:12:11:01SSS");
  EXPECT_EQ(uno("SELECT ARTI_UNDCMP FROM ARTICULO WHERE ARTI_COD = '3101'").toString(), "UND");
}

// A refused row (the same unit twice) stores nothing, not even the default purchase unit, and leaves the
// window open with its rows; mended, it stores.
TEST_F(Presentaciones, UnaFilaRechazadaNoGuardaNadaYLaVentanaSigue) {
  articulo("3102");  // has CAJX12
  auto* w = abrir<Tfunidadarticulo>("Tfunidadarticulo", "3102");
  ASSERT_TRUE(w);
  ASSERT_EQ(w->DBGrid1->model()->rowCount(), 1);
  EXPECT_TRUE(w->CUnidades->editando()) << "the first packaging in edit";
  int f = nueva_linea(w->DBGrid1);
  celda(w->DBGrid1, f, "UNAR_UNIDAD", "CAJX12");
  celda(w->DBGrid1, f, "UNAR_FACCAN", "6");
  w->CBUnidadCompra->setCurrentText("CAJX12");
  olvidar_mensajes();
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(cajas().size(), 1) << cajas().join("|").toStdString();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->DBGrid1->model()->rowCount(), 2) << "the typed rows stay";
  EXPECT_EQ(uno("SELECT COUNT(*) FROM UNIDAD_ARTICULO WHERE ARTI_COD = '3102'").toInt(), 1);
  EXPECT_TRUE(uno("SELECT ARTI_UNDCMP FROM ARTICULO WHERE ARTI_COD = '3102'").isNull());

  celda(w->DBGrid1, f, "UNAR_UNIDAD", "PAQX6");
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(uno("SELECT LIST(UNAR_UNIDAD) FROM (SELECT UNAR_UNIDAD FROM UNIDAD_ARTICULO WHERE ARTI_COD = '3102' "
                "ORDER BY 1)")
                .toString(),
            "CAJX12,PAQX6");
  EXPECT_EQ(uno("SELECT ARTI_UNDCMP FROM ARTICULO WHERE ARTI_COD = '3102'").toString(), "CAJX12");
}

// The yes/no flags of a packaging typed in lower case: stored upper-cased, so "s" keeps the packaging in the
// sales and in the price push; a letter that is neither does not enter the cell, and an emptied one is "N".
TEST_F(Presentaciones, LasMarcasSNSeGuardanEnMayusculas) {
  articulo_solo("3103");
  auto* w = abrir<Tfunidadarticulo>("Tfunidadarticulo", "3103");
  ASSERT_TRUE(w);
  celda(w->DBGrid1, 0, "UNAR_UNIDAD", "CAJX6");
  celda(w->DBGrid1, 0, "UNAR_FACCAN", "6");
  struct Caso {
    const char* campo;
    const char* tecleado;
    const char* queda;
  };
  const Caso casos[] = {
      {"UNAR_COMPRA", "n", "N"},
      {"UNAR_VENTA", "s", "S"},
      {"UNAR_ACTIVA", "x", "S"},
      {"UNAR_RESALTAR", "", "N"},
  };
  for (const Caso& c : casos) {
    celda(w->DBGrid1, 0, c.campo, c.tecleado);
    EXPECT_EQ(en(w->DBGrid1, 0, c.campo), c.queda) << c.campo << " " << c.tecleado;
  }
  EXPECT_TRUE(cajas().isEmpty()) << cajas().join("|").toStdString();
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(uno("SELECT UNAR_COMPRA || UNAR_VENTA || UNAR_ACTIVA || UNAR_RESALTAR FROM UNIDAD_ARTICULO WHERE "
                "ARTI_COD = '3103'")
                .toString(),
            "NSSN");
}

// Whatever stores them (an import, another program, a replica), the flags are S or N: the database refuses the
// rest.
TEST_F(Presentaciones, LaBaseRechazaMarcasQueNoSonSN) {
  articulo("3104");  // with CAJX12
  sql("INSERT INTO BARRAS_ARTICULO (COBA_COD, COBA_DES, COBA_UNIDAD, ARTI_COD) VALUES ('7703104', 'X', 'UND', '3104')");
  sql("INSERT INTO PRECIOS_ARTICULO (ARTI_COD, LIPR_COD, PRAR_FIJO) VALUES ('3104', 1, 1000)");
  sql("INSERT INTO ARTICULOS_PRODUCTO (ARTI_COD, ARPR_ITEM, ARPR_COMP, ARPR_CANT, ARPR_UNIDAD) VALUES ('3104', 1, "
      "'1001', 1, 'UND')");
  const QString columnas[][2] = {
      {"UNIDAD_ARTICULO", "UNAR_COMPRA"},    {"UNIDAD_ARTICULO", "UNAR_VENTA"},
      {"UNIDAD_ARTICULO", "UNAR_ACTIVA"},    {"UNIDAD_ARTICULO", "UNAR_RESALTAR"},
      {"BARRAS_ARTICULO", "COBA_ACTIVO"},    {"PRECIOS_ARTICULO", "PRAR_AUTO"},
      {"PRECIOS_ARTICULO", "PRAR_ESCALAS"},  {"ARTICULOS_PRODUCTO", "ARPR_BASE"},
      {"ARTICULOS_PRODUCTO", "ARPR_NOMULT"}, {"ARTICULOS_PRODUCTO", "ARPR_PREGUNTAR"},
      {"ARTICULOS_PRODUCTO", "ARPR_QUITAR"}, {"ARTICULOS_PRODUCTO", "ARPR_LLEVAR"},
  };
  for (const auto& c : columnas) {
    const QString cambio = "UPDATE " + c[0] + " SET " + c[1] + " = ? WHERE ARTI_COD = '3104'";
    EXPECT_THROW(sql(cambio, {"s"}), DbError) << c[1].toStdString();
    EXPECT_THROW(sql(cambio, {"X"}), DbError) << c[1].toStdString();
    EXPECT_NO_THROW(sql(cambio, {"N"})) << c[1].toStdString();
  }
}

using Barras = Satelites;

TEST_F(Barras, FilaNuevaYCodigosYaUsados) {
  articulo("3201");  // UND and CAJX12
  articulo("3202");
  sql("INSERT INTO BARRAS_ARTICULO (COBA_COD, COBA_DES, COBA_UNIDAD, ARTI_COD, COBA_ACTIVO) VALUES "
      "('7700001', 'OTRA', 'UND', '3202', 'N')");
  auto* w = abrir<Tfcodigosbarrart>("Tfcodigosbarrart", "3201");
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->SpeedButton1->isEnabled());
  ASSERT_EQ(w->DBGrid1->model()->rowCount(), 1);
  EXPECT_EQ(w->CBarras->texto("COBA_DES"), "ARTICULO 3201");
  EXPECT_EQ(w->CBarras->texto("COBA_UNIDAD"), "UND") << "the article's first unit";
  EXPECT_EQ(w->CBarras->texto("COBA_ACTIVO"), "S");

  celda(w->DBGrid1, 0, "COBA_COD", "7701111");
  int f = nueva_linea(w->DBGrid1);
  struct Caso {
    const char* codigo;
    const char* mensaje;
  };
  for (auto c : {Caso{"7700001", "El artículo 3202 ya tiene ese código de barras."},
                 Caso{"3202", "El código ya está asignado como código principal del artículo ARTICULO 3202"},
                 Caso{"7701111", "El artículo 3201 ya tiene ese código de barras."}}) {
    olvidar_mensajes();
    celda(w->DBGrid1, f, "COBA_COD", c.codigo);
    EXPECT_EQ(cajas(), QStringList({c.mensaje})) << c.codigo;
    EXPECT_EQ(en(w->DBGrid1, f, "COBA_COD"), "") << c.codigo;
  }
  celda(w->DBGrid1, f, "COBA_COD", "7701112");
  w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(f, w->DBGrid1->modelo()->columna("COBA_UNIDAD")));
  w->DBGrid1->model()->setData(w->DBGrid1->currentIndex(), "CAJX12");
  olvidar_mensajes();
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_TRUE(cajas().isEmpty()) << cajas().join("|").toStdString();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(uno("SELECT LIST(COBA_COD || ':' || COBA_UNIDAD) FROM (SELECT * FROM BARRAS_ARTICULO WHERE ARTI_COD = "
                "'3201' ORDER BY COBA_COD)")
                .toString(),
            "7701111:UND,7701112:CAJX12");

  // Without option 0 of INVENTARIO the save is disabled from the start.
  negar_acceso();
  auto* otra = abrir<Tfcodigosbarrart>("Tfcodigosbarrart", "3202");
  ASSERT_TRUE(otra);
  EXPECT_FALSE(otra->SpeedButton1->isEnabled());
}

// Packagings: the other companies end with exactly the article's packagings, also one deleted here or one
// only they had; their own flags stay. Bar codes: new ones arrive, a deleted one stays there; an unreachable
// company is queued with the bar code the list stands on.
TEST_F(SatelitesReplica, PresentacionesBorradasSiguenYBarrasNo) {
  articulo_en_todas("3301");
  sql("INSERT INTO UNIDAD_ARTICULO (ARTI_COD, UNAR_UNIDAD, UNAR_FACCAN, UNAR_FACPRE) VALUES ('3301', 'CAJX12', 12, "
      "12)");
  for (const char* c : {"002", "003"})
    sql_cia(c,
            "INSERT INTO UNIDAD_ARTICULO (ARTI_COD, UNAR_UNIDAD, UNAR_FACCAN, UNAR_FACPRE, UNAR_VENTA) VALUES ('3301', "
            "'CAJX12', 12, 12, 'N')");
  sql_cia("002",
          "INSERT INTO UNIDAD_ARTICULO (ARTI_COD, UNAR_UNIDAD, UNAR_FACCAN, UNAR_FACPRE) VALUES ('3301', "
          "'SOLO2', 3, 3)");
  auto* w = abrir<Tfunidadarticulo>("Tfunidadarticulo", "3301");
  ASSERT_TRUE(w);
  celda(w->DBGrid1, 0, "UNAR_FACCAN", "10");  // CAJX12 now holds 10
  int f = nueva_linea(w->DBGrid1);
  celda(w->DBGrid1, f, "UNAR_UNIDAD", "PAQX6");
  celda(w->DBGrid1, f, "UNAR_FACCAN", "6");
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_FALSE(w->isVisible());
  const QString lista =
      "SELECT LIST(UNAR_UNIDAD || ':' || CAST(UNAR_FACCAN AS INTEGER) || ':' || UNAR_VENTA) FROM "
      "(SELECT * FROM UNIDAD_ARTICULO WHERE ARTI_COD = '3301' ORDER BY UNAR_UNIDAD)";
  for (const char* c : {"002", "003"}) EXPECT_EQ(en_cia(c, lista).toString(), "CAJX12:10:N,PAQX6:6:S") << c;

  // CAJX12 deleted here is deleted there.
  w = abrir<Tfunidadarticulo>("Tfunidadarticulo", "3301");
  ASSERT_TRUE(w);
  w->CUnidades->primero();
  w->DBGrid1->setFocus();
  w->CUnidades->borrar();
  QTest::keyClick(w, Qt::Key_F2);
  for (const char* c : {"002", "003"}) EXPECT_EQ(en_cia(c, lista).toString(), "PAQX6:6:S") << c;
  EXPECT_EQ(uno("SELECT COUNT(*) FROM REPLICA_ARTICULO_ESTADO").toInt(), 0);

  // Bar codes, with a company that cannot be reached.
  cerrada();
  for (const char* c : {"002", "003"})
    sql_cia(c,
            "INSERT INTO BARRAS_ARTICULO (COBA_COD, COBA_DES, COBA_UNIDAD, ARTI_COD) VALUES ('BORRADO', 'X', "
            "'UND', '3301')");
  sql("INSERT INTO BARRAS_ARTICULO (COBA_COD, COBA_DES, COBA_UNIDAD, ARTI_COD) VALUES ('BORRADO', 'X', 'UND', "
      "'3301')");
  auto* b = abrir<Tfcodigosbarrart>("Tfcodigosbarrart", "3301");
  ASSERT_TRUE(b);
  b->CBarras->borrar();
  f = nueva_linea(b->DBGrid1);
  celda(b->DBGrid1, f, "COBA_COD", "7703301");
  f = nueva_linea(b->DBGrid1);
  celda(b->DBGrid1, f, "COBA_COD", "7703302");
  b->DBGrid1->setCurrentIndex(b->DBGrid1->model()->index(0, 0));  // the list stands on the first new code
  olvidar_mensajes();
  QTest::keyClick(b, Qt::Key_F2);
  EXPECT_EQ(cajas(), QStringList({"No se pudo entablar la conexión con COMERCIAL CERRADA"}));
  EXPECT_FALSE(b->isVisible());
  for (const char* c : {"002", "003"})
    EXPECT_EQ(en_cia(c,
                     "SELECT LIST(COBA_COD) FROM (SELECT COBA_COD FROM BARRAS_ARTICULO WHERE ARTI_COD = '3301' "
                     "ORDER BY 1)")
                  .toString(),
              "7703301,7703302,BORRADO")
        << c;
  EXPECT_EQ(uno("SELECT RPAE_CIA || RPAE_TIPO || ARTI_COD FROM REPLICA_ARTICULO_ESTADO").toString(), "004B7703301");
}

}  // namespace
}  // namespace kv::test
