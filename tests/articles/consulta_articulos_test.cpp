// The article search's statement and the company database's procedure behind it.
#include <gtest/gtest.h>

#include <tuple>

#include "data/consulta_articulos.h"
#include "data/fb.h"
#include "tests/data/dmart_prueba.h"

namespace kv::test {
namespace {

TEST(ComponeConsulta, ArgumentosPorCasos) {
  struct Caso {
    const char* texto;
    bool por_palabras;
    QStringList patrones;
  };
  const Caso casos[] = {
      {"tubo pvc", true, {"%tubo%", "%pvc%", "", "", ""}},
      {"a  b", true, {"%a%", "%%", "%b%", "", ""}},
      {"uno dos tres cuatro cinco seis", true, {"%uno%", "%dos%", "%tres%", "%cuatro%", "%cinco%"}},
      {"", true, {"", "", "", "", ""}},
      {"", false, {"", "", "", "", ""}},
      {"tubo pvc", false, {"%tubo pvc%", "", "", "", ""}},
      // A quote is a value like any other: it never reaches the statement's text.
      {"o'neil 1/2\"", true, {"%o'neil%", "%1/2\"%", "", "", ""}},
  };
  for (const auto& c : casos) {
    CriterioArticulos cr;
    cr.fecha = QDate(2026, 3, 5);
    cr.modulo = "CAJA";
    cr.texto = c.texto;
    cr.por_palabras = c.por_palabras;
    ConsultaArticulos q = compone_consulta_articulos(cr);
    EXPECT_EQ(q.patrones, c.patrones) << c.texto;
    ASSERT_EQ(q.argumentos.size(), 10);
    QVariantList esperados{QDate(2026, 3, 5), "C",           "CAJA",        c.patrones[0], "S", 2,
                           c.patrones[1],     c.patrones[2], c.patrones[3], c.patrones[4]};
    EXPECT_EQ(q.argumentos, esperados) << c.texto;
    EXPECT_EQ(q.sql, "select * from consulta_articulos_vtas(?, ?, ?, ?, ?, ?, ?, ?, ?, ?) order by DES");
    EXPECT_FALSE(q.sql.contains('\''));
  }
}

TEST(ComponeConsulta, LetraDeEstadoYOrden) {
  struct Caso {
    bool mantenimiento, inactivos, modo_n;
    const char* letra;
  };
  for (auto c : {Caso{true, true, false, "S"}, Caso{true, false, false, "C"}, Caso{true, false, true, "C"},
                 Caso{false, false, true, "N"}, Caso{false, true, false, "C"}}) {
    CriterioArticulos cr;
    cr.mantenimiento = c.mantenimiento;
    cr.mostrar_inactivos = c.inactivos;
    cr.modo_n = c.modo_n;
    EXPECT_EQ(letra_estado(cr), c.letra);
  }
  EXPECT_EQ(orden_busqueda(0), "CODIGO");
  EXPECT_EQ(orden_busqueda(1), "DES");
  EXPECT_EQ(orden_busqueda(2), "DES");
  EXPECT_EQ(orden_busqueda(3), "REF");
  EXPECT_EQ(orden_busqueda(2, "precio"), "PRECIO");
  // A sort column outside the grid's columns never reaches the statement.
  EXPECT_EQ(orden_busqueda(0, "CODIGO; DELETE FROM ARTICULO"), "CODIGO");
}

class ConsultaArticulosVtas : public Articulos {
 protected:
  // The codes found, in the procedure's order by code.
  QStringList buscar(const QString& texto, int columna, bool palabras = true, bool cualquiera = true,
                     const QString& letra = "C", const QString& modulo = "CAJA") {
    CriterioArticulos c;
    c.fecha = QDate(2026, 12, 15);
    c.modulo = modulo;
    c.texto = texto;
    c.columna = columna;
    c.por_palabras = palabras;
    c.cualquier_palabra = cualquiera;
    auto q = compone_consulta_articulos(c);
    q.argumentos[1] = letra;
    QStringList r;
    for (const auto& f : filas(e.dm->Ketrova, q.sql, q.argumentos)) r << f[0].toString();
    r.sort();
    return r;
  }
  QVariantList fila(const QString& codigo) {
    for (const auto& f : filas(e.dm->Ketrova,
                               "select * from consulta_articulos_vtas(?, 'S', 'CAJA', '', 'S', 2, '', '', '', '') "
                               "where codigo = ?",
                               {QDate(2026, 12, 15), codigo}))
      return f;
    return {};
  }
};

TEST_F(ConsultaArticulosVtas, CoincidenciaPorColumnaYPalabras) {
  // Any word / every word.
  EXPECT_EQ(buscar("gaseosa agua", 1), QStringList({"2001", "2002"}));
  EXPECT_EQ(buscar("gaseosa 400", 1, true, false), QStringList({"2001"}));
  EXPECT_EQ(buscar("gaseosa agua", 1, true, false), QStringList());
  // Letter case aside; the whole text as one pattern when not word by word.
  EXPECT_EQ(buscar("Sin Gas", 1, false), QStringList({"2002"}));
  EXPECT_EQ(buscar("gas sin", 1, false), QStringList());
  // Code, additional text (short description and brand name count) and bar code.
  EXPECT_EQ(buscar("100", 0), QStringList({"1001", "1002", "1003", "1004"}));
  EXPECT_EQ(buscar("refrescos", 2), QStringList({"2001", "2002", "2003"}));
  EXPECT_EQ(buscar("galletas choc", 2, false), QStringList({"1003"}));
  EXPECT_EQ(buscar("refrescos", 1), QStringList());
  EXPECT_EQ(buscar("17702000400018", 3), QStringList({"2001"}));
  // An empty box lists every article that the status letter lets through.
  EXPECT_EQ(buscar("", 2).size(),
            valor_unico(e.dm->Ketrova, "SELECT COUNT(*) FROM ARTICULO WHERE ESAR_COD <> 'I'").toInt());
}

TEST_F(ConsultaArticulosVtas, LetrasDeEstado) {
  sql("UPDATE ARTICULO SET ESAR_COD = 'I' WHERE ARTI_COD = '2001'");
  sql("UPDATE ARTICULO SET ESAR_COD = 'N' WHERE ARTI_COD = '2002'");
  sql("UPDATE ARTICULO SET ESAR_COD = 'K' WHERE ARTI_COD = '2003'");
  EXPECT_EQ(buscar("refrescos", 2, true, true, "S"), QStringList({"2001", "2002", "2003"}));
  EXPECT_EQ(buscar("refrescos", 2, true, true, "C"), QStringList({"2002", "2003"}));
  EXPECT_EQ(buscar("refrescos", 2, true, true, "N", "CAJA"), QStringList({"2003"}));
  EXPECT_EQ(buscar("refrescos", 2, true, true, "N", "COMPRAS"), QStringList({"2002"}));
}

TEST_F(ConsultaArticulosVtas, ColumnasCalculadasDeLasTablas) {
  // Stock from the ledger (boxes of 12 by the purchase packaging), price from the default list, names of the
  // group, brand, manufacturer and the VAT rate.
  sql("INSERT INTO FABRICANTES (FABR_COD, FABR_NOM) VALUES ('F01', 'EMBOTELLADORA')");
  sql("UPDATE ARTICULO SET FABR_COD = 'F01', ARTI_UNDCMP = 'CAJX12' WHERE ARTI_COD = '2001'");
  sql("DELETE FROM MOVIMIENTO_ARTICULO WHERE ARTI_COD = '2001'");
  movimiento("2001", "01", QDate(2026, 11, 2), "30", "1000");
  movimiento("2001", "02", QDate(2026, 12, 10), "6", "1000");
  movimiento("2001", "01", QDate(2026, 12, 20), "100", "1000");  // after the date asked
  sql("DELETE FROM PRECIOS_ARTICULO WHERE ARTI_COD = '2001' AND LIPR_COD = 1");
  precio("2001", 1, "2500");
  QVariantList f = fila("2001");
  ASSERT_FALSE(f.isEmpty());
  EXPECT_EQ(f[1].toString(), "GASEOSA COLA X 400 ML");
  EXPECT_EQ(f[2].toString(), "7702000400011");  // a bar code of the main unit first
  EXPECT_EQ(f[3].toString(), "BEBIDAS");
  EXPECT_EQ(f[5].toString(), "REFRESCOS DEL VALLE");
  EXPECT_EQ(f[6].toString(), "EMBOTELLADORA");
  EXPECT_EQ(f[9].toInt(), 10);
  EXPECT_EQ(f[13].value<Decimal>(), d("36"));
  EXPECT_EQ(f[12].value<Decimal>(), d("3"));
  EXPECT_EQ(f[14].value<Decimal>(), d("2500"));
  // No stock control: no stock.
  EXPECT_EQ(fila("9001")[13].value<Decimal>(), d("0"));
}

// A search by text reads the names from its narrow copy: a renamed group, brand or manufacturer, or a changed rate,
// shows there at once, as it does where they are looked up (a search by description). Stock that nets to nothing is
// nothing in boxes too.
TEST_F(ConsultaArticulosVtas, NombresDeLaCopiaSiguenASusTablas) {
  sql("INSERT INTO FABRICANTES (FABR_COD, FABR_NOM) VALUES ('F01', 'EMBOTELLADORA')");
  sql("UPDATE ARTICULO SET FABR_COD = 'F01', ARTI_UNDCMP = 'CAJX12' WHERE ARTI_COD = '2001'");
  sql("DELETE FROM MOVIMIENTO_ARTICULO WHERE ARTI_COD = '2001'");
  movimiento("2001", "01", QDate(2026, 11, 2), "12", "1000");
  movimiento("2001", "01", QDate(2026, 12, 10), "-12");
  sql("UPDATE GRUPO SET GRUP_NOM = 'BEBIDAS FRIAS' WHERE GRUP_COD = (SELECT GRUP_COD FROM ARTICULO "
      "WHERE ARTI_COD = '2001')");
  sql("UPDATE MARCAS SET MARC_NOM = 'Refrescos del Valle' WHERE MARC_COD = (SELECT MARC_COD FROM ARTICULO "
      "WHERE ARTI_COD = '2001')");
  sql("UPDATE FABRICANTES SET FABR_NOM = 'EMBOTELLADORA DEL SUR' WHERE FABR_COD = 'F01'");
  sql("UPDATE TARIFA_IVA SET TAIV_PORC = 16 WHERE TAIV_COD = 10");
  auto por = [this](int columna, const char* patron) {
    for (const auto& f : filas(e.dm->Ketrova,
                               "select * from consulta_articulos_vtas(?, 'S', 'CAJA', ?, 'S', ?, '', '', '', '') "
                               "where codigo = '2001'",
                               {QDate(2026, 12, 15), patron, columna}))
      return f;
    return QVariantList();
  };
  const QVariantList texto = por(2, "%COLA%"), descripcion = por(1, "%COLA%");
  ASSERT_FALSE(texto.isEmpty());
  EXPECT_EQ(texto, descripcion);
  EXPECT_EQ(texto[3].toString(), "BEBIDAS FRIAS");
  EXPECT_EQ(texto[5].toString(), "Refrescos del Valle");
  EXPECT_EQ(texto[6].toString(), "EMBOTELLADORA DEL SUR");
  EXPECT_EQ(texto[9].toInt(), 10);
  EXPECT_EQ(texto[10].value<Decimal>(), d("16"));
  EXPECT_EQ(texto[12].value<Decimal>(), d("0"));
  EXPECT_EQ(texto[13].value<Decimal>(), d("0"));
}

// The procedure against its rule written as a plain query, on a small fixture: lower-case texts, a brand
// renamed after its articles were stored, a description changed, wildcards typed, inactive and blocked
// articles, bar codes of several units, accents, an article whose state or code changed and one deleted. Same rows
// for every column, mode and status letter.
TEST_F(ConsultaArticulosVtas, MismasFilasQueLaReglaEscritaComoConsulta) {
  sql("INSERT INTO MARCAS (MARC_COD, MARC_NOM) VALUES ('ZZ1', 'Acme Tubos')");
  auto nuevo = [this](const char* cod, const char* des, QVariant corta, QVariant marca, const char* estado) {
    sql("INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_DESCORTA, MARC_COD, ESAR_COD, ARTI_UNIDAD, GRUP_COD, "
        "SUBG_COD, TAIV_COD) VALUES (?, ?, ?, ?, ?, 'UND', '02', '001', 10)",
        {cod, des, corta, marca, estado});
  };
  nuevo("T001", "tubo pvc 1/2", "Codo Tee", "ZZ1", "A");
  nuevo("T002", "Llave de paso", {}, {}, "A");
  nuevo("T003", "VALVULA 100% bronce", {}, {}, "I");
  nuevo("T004", "union_1 tubo", {}, "ZZ1", "N");
  nuevo("T005", "unionX1 tubo", "llave", {}, "K");
  for (auto [barra, unidad, art] :
       {std::tuple{"ab-77", "UND", "T002"}, {"XY77", "CAJA", "T002"}, {"ab-99", "UND", "T005"}})
    sql("INSERT INTO BARRAS_ARTICULO (COBA_COD, COBA_DES, COBA_UNIDAD, ARTI_COD) VALUES (?, 'B', ?, ?)",
        {barra, unidad, art});
  nuevo("T006", "Ñandú de café 3/4", "Señal", {}, "A");
  nuevo("T007", "borrado tubo", {}, {}, "A");
  nuevo("T008", "codigo viejo tubo", {}, {}, "A");
  sql("UPDATE MARCAS SET MARC_NOM = 'Ferretera del Sur' WHERE MARC_COD = 'ZZ1'");
  sql("UPDATE ARTICULO SET ARTI_DES = 'tubo cpvc 1/2' WHERE ARTI_COD = 'T001'");
  // The search reads a copy of the columns it shows: it follows a state, a code and other columns changed, and a
  // delete.
  sql("UPDATE ARTICULO SET ESAR_COD = 'I' WHERE ARTI_COD = 'T002'");
  sql("UPDATE ARTICULO SET ARTI_COD = 'T009' WHERE ARTI_COD = 'T008'");
  sql("DELETE FROM ARTICULO WHERE ARTI_COD = 'T007'");
  sql("UPDATE ARTICULO SET ARTI_UNDCMP = 'UND', ARTI_CONSUMO = 50, ARTI_CLASE = 'S' WHERE ARTI_COD = 'T001'");

  struct Caso {
    QStringList patrones;
    int columna;
    bool cualquiera;
    const char* letra;
    const char* modulo;
  };
  const QList<Caso> casos{
      {{"%TUBO%", "%cpvc%"}, 2, false, "C", "CAJA"},
      {{"%ferretera%"}, 2, true, "S", "CAJA"},
      {{"%acme%"}, 2, true, "S", "CAJA"},
      {{"%codo%", "%llave%"}, 2, true, "C", "COMPRAS"},
      {{"%tubo%", "%llave%"}, 1, true, "C", "CAJA"},
      {{"%100%%"}, 1, true, "S", "CAJA"},
      {{"%100%%"}, 1, true, "C", "CAJA"},
      {{"%_nion_1%"}, 1, true, "S", "CAJA"},
      {{"T00%", "%4"}, 0, false, "S", "CAJA"},
      {{"%77%", "%AB%"}, 3, false, "S", "CAJA"},
      {{"%77%", "%ab-9%"}, 3, true, "S", "CAJA"},
      {{"%77%", "%99%"}, 3, false, "S", "CAJA"},
      {{"%T%", "%U%", "%B%", "%O%", "%1%"}, 2, false, "C", "CAJA"},
      {{}, 2, false, "N", "CAJA"},
      {{}, 2, true, "N", "COMPRAS"},
      {{"%cpv%"}, 2, false, "C", "CAJA"},
      {{"%ñandú%"}, 2, false, "C", "CAJA"},
      {{"%CAFÉ%", "%3/4%", "%señ%"}, 2, false, "C", "CAJA"},
      {{"%1/2%", "%3/4%"}, 2, true, "C", "CAJA"},
      {{"%tubo%"}, 2, true, "S", "CAJA"},
      {{"%llave%"}, 2, true, "C", "CAJA"},
      {{"%zzz%", "%tubo%"}, 2, false, "S", "CAJA"},
      {{"%_ubo%", "% %"}, 2, false, "S", "CAJA"},
  };
  auto procedimiento = [this](const Caso& c) {
    QVariantList a{QDate(2026, 12, 15),
                   c.letra,
                   c.modulo,
                   c.patrones.value(0),
                   c.cualquiera ? "S" : "N",
                   c.columna,
                   c.patrones.value(1),
                   c.patrones.value(2),
                   c.patrones.value(3),
                   c.patrones.value(4)};
    QStringList r;
    for (const auto& f :
         filas(e.dm->Ketrova, "SELECT CODIGO FROM CONSULTA_ARTICULOS_VTAS(?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ORDER BY 1", a))
      r << f[0].toString();
    return r;
  };
  // The rule: the column's text upper-cased against each pattern upper-cased; every one or any one of them;
  // a bar code matches alone.
  auto regla = [this](const Caso& c) {
    const QString texto = QStringList{"UPPER(A.ARTI_COD)", "UPPER(A.ARTI_DES)",
                                      "UPPER(A.ARTI_COD || ' ' || A.ARTI_DES || ' ' || COALESCE(A.ARTI_DESCORTA, '') "
                                      "|| ' ' || COALESCE(M.MARC_NOM, ''))",
                                      "UPPER(B.COBA_COD)"}[c.columna];
    QStringList condiciones;
    QVariantList p{c.letra, c.letra, QString(c.modulo) == "COMPRAS" ? "K" : "N"};
    for (const QString& patron : c.patrones) {
      condiciones << texto + " LIKE UPPER(CAST(? AS VARCHAR(302)))";
      p << patron;
    }
    QString donde = condiciones.join(c.cualquiera ? " OR " : " AND ");
    if (c.columna == 3 && !donde.isEmpty())
      donde = "EXISTS (SELECT 1 FROM BARRAS_ARTICULO B WHERE B.ARTI_COD = A.ARTI_COD AND (" + donde + "))";
    QStringList r;
    for (const auto& f : filas(e.dm->Ketrova,
                               "SELECT A.ARTI_COD FROM ARTICULO A LEFT JOIN MARCAS M ON M.MARC_COD = A.MARC_COD "
                               "WHERE (CAST(? AS CHAR(1)) = 'S' OR A.ESAR_COD <> 'I') AND (CAST(? AS CHAR(1)) <> 'N' "
                               "OR A.ESAR_COD <> ?)" +
                                   (donde.isEmpty() ? QString() : " AND (" + donde + ")") + " ORDER BY 1",
                               p))
      r << f[0].toString();
    return r;
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE((c.patrones.join(" ") + " / " + QString::number(c.columna) + (c.cualquiera ? " any " : " all ") +
                  c.letra + " " + c.modulo)
                     .toStdString());
    EXPECT_EQ(procedimiento(c), regla(c));
  }
  // The copy the search reads holds every article as it stands, and nothing else.
  const QString columnas =
      "SELECT ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, SUBG_COD, MARC_COD, FABR_COD, TAIV_COD, ESAR_COD, "
      "ARTI_EXIST, ARTI_CLASE, ARTI_CONSUMO, ARTI_UNDCMP, ARTI_BUSCA FROM ";
  EXPECT_EQ(filas(e.dm->Ketrova, columnas + "ARTICULO_BUSQUEDA ORDER BY 1"),
            filas(e.dm->Ketrova, columnas + "ARTICULO ORDER BY 1"));
  // The fixture shows what it is meant to.
  EXPECT_EQ(procedimiento(casos[0]), QStringList({"T001"}));
  EXPECT_EQ(procedimiento(casos[1]), QStringList({"T001", "T004"}));
  EXPECT_EQ(procedimiento(casos[2]), QStringList());
  EXPECT_EQ(procedimiento(casos[9]), QStringList({"T002"}));
  EXPECT_EQ(procedimiento(casos[11]), QStringList());
  EXPECT_EQ(procedimiento(casos[16]), QStringList({"T006"}));
  EXPECT_EQ(procedimiento(casos[17]), QStringList({"T006"}));
  EXPECT_EQ(procedimiento(casos[19]), QStringList({"T001", "T004", "T005", "T009"}));
  EXPECT_EQ(procedimiento(casos[20]), QStringList({"T005"}));
  EXPECT_EQ(procedimiento(casos[21]), QStringList());
  // The bar code that matched is the one shown.
  EXPECT_EQ(uno("SELECT REF FROM CONSULTA_ARTICULOS_VTAS(?, 'S', 'CAJA', '%XY%', 'S', 3, '', '', '', '')",
                {QDate(2026, 12, 15)})
                .toString(),
            "XY77");
}

}  // namespace
}  // namespace kv::test
