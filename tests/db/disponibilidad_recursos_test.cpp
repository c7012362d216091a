// A product's resources at a date computed from the stored rows: DISPONIBILIDAD_RECURSOS explodes the tree
// (a sub-product made only for what its stock lacks) into PROD_PLANPROD_CONSOLIDADO and compares components
// with stock, machines and staff with their free hours of the day and month.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "tests/db/compania_prueba.h"

using kv::test::a_dec;
using kv::test::dec;
using kv::test::qdec;

namespace {

// One row of DISPONIBILIDAD_RECURSOS: the fields the tests read most are named, and the whole row
// stays in fila for the rest.
struct Recurso {
  QString tipo;
  QString disponible;
  kv::Decimal requerido;
  // Columns in the order of the SELECT in disponibilidad, read by position: 4 is CANTARBOL, 12
  // EXISTENCIA, 17 CONSUMODIA_AF. A column added in the middle of that SELECT shifts the indexes
  // the tests use.
  QVariantList fila;
};

// The fixture loads one small product tree, so that each expected figure can be worked out by
// hand; the tests then ask for different quantities, units and dates of P1 and compare the rows by
// resource code.
class DisponibilidadRecursos : public kv::test::CompaniaPrueba {
 protected:
  // P1 (main unit UND, box CAJX10 of 10) per unit: 2 UND of C1 with 10 % waste, 50 % of its quantity in KG of
  // C2, one C3 (no stock control) and one S1, a sub-product made of one C1; 6 minutes of machine M1 (8 h a
  // day) and 6 + 6 minutes of profile 7, whose two active operators work 4 h each. S1 takes 3 minutes of M1.
  // Stock on 2026-11-01: C1 120 + 20 in two warehouses, C2 40, S1 10. The 25th of December is a holiday.
  void SetUp() override {
    CompaniaPrueba::SetUp();
    for (auto [cod, und, exist] :
         {std::tuple{"P1", "UND", "B"}, std::tuple{"C1", "UND", "B"}, std::tuple{"C2", "KG", "B"},
          std::tuple{"C3", "UND", "N"}, std::tuple{"S1", "UND", "B"}})
      sql("INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, ARTI_EXIST) VALUES (?, ?, ?, '01', ?)",
          {cod, QString("ARTICULO ") + cod, und, exist});
    // Factor 10 makes 2 CAJX10 the same request as 20 UND, which the second case of the first test
    // relies on.
    sql("INSERT INTO UNIDAD_ARTICULO (ARTI_COD, UNAR_UNIDAD, UNAR_FACCAN, UNAR_FACPRE) VALUES ('P1', 'CAJX10', 10, "
        "10)");
    // For 20 units: 20 x 2 = 40, plus 10 % waste = 44 of C1.
    componente("P1", 1, "C1", "2", "UND", nullptr, "10");
    // No quantity, only a percentage: 20 units take 10 KG, and 60 take 30, still within the stock
    // of 40.
    componente("P1", 2, "C2", nullptr, "KG", "50", nullptr);
    componente("P1", 3, "C3", "1", "UND", nullptr, nullptr);
    componente("P1", 4, "S1", "1", "UND", nullptr, nullptr);
    // C1 is reached by two paths, directly and through S1, so its requirement has to be added up
    // over both levels.
    componente("S1", 1, "C1", "1", "UND", nullptr, nullptr);
    // The entries are dated before every date the tests ask about, so they count as stock on all
    // of them.
    for (auto [cod, bod, cant] : {std::tuple{"C1", "01", 120}, std::tuple{"C1", "02", 20}, std::tuple{"C2", "01", 40},
                                  std::tuple{"S1", "01", 10}})
      sql("INSERT INTO MOVIMIENTO_ARTICULO (ARTI_COD, BODE_COD, MVAR_FECHA, MVAR_TIPODOC, MVAR_IDREF, MVAR_CANTIDAD, "
          "MVAR_COSTO, MVAR_ENTRADA) VALUES (?, ?, DATE '2026-11-01', 11, 900, ?, 1000, 'S')",
          {cod, bod, cant});
    sql("INSERT INTO ACTIVOS_FIJOS (ACFJ_COD, ACFJ_DESC) VALUES ('M1', 'MEZCLADORA')");
    sql("INSERT INTO MAQUINA_PRODUCCION (ACFJ_COD, MAPR_HORASDIA) VALUES ('M1', 8)");
    sql("INSERT INTO ARTICULOS_ACTIVOFIJO_PROD (ARTI_COD, ACFJ_COD, ARAF_MINUTOS) VALUES ('P1', 'M1', 6)");
    sql("INSERT INTO ARTICULOS_ACTIVOFIJO_PROD (ARTI_COD, ACFJ_COD, ARAF_MINUTOS) VALUES ('S1', 'M1', 3)");
    sql("INSERT INTO PERFIL_PRODUCCION (PRRH_ID, PRRH_NOMBRE, PRRH_VRMINUTO) VALUES (7, 'ARMADOR', 100)");
    // Operator 73 is inactive: with his 8 hours the profile would have 16 a day, and the 12 hours
    // that 60 units need would fit instead of falling short.
    for (auto [id, horas, activo] : {std::tuple{71, 4, "S"}, std::tuple{72, 4, "S"}, std::tuple{73, 8, "N"}})
      sql("INSERT INTO ENSAMBLE_OPERARIO (ENOP_ID, ENOP_NOMBRE, PRRH_ID, ENOP_HORASDIA, ENOP_ACTIVO) "
          "VALUES (?, 'OPERARIO', 7, ?, ?)",
          {id, horas, activo});
    // Two lines of the same profile, 6 minutes each: 20 units take 240 minutes, that is 4 hours,
    // reported as one resource.
    sql("INSERT INTO ARTICULOS_MANO_OBRA (ARTI_COD, ARMO_ITEM, PRRH_ID, ARMO_CANT) VALUES ('P1', 1, 7, 6)");
    sql("INSERT INTO ARTICULOS_MANO_OBRA (ARTI_COD, ARMO_ITEM, PRRH_ID, ARMO_CANT) VALUES ('P1', 2, 7, 6)");
    // Holidays already loaded would change the working days of the month; with only the 25th left,
    // December has 31 - 1 = 30, the base of the 240 monthly hours.
    sql("DELETE FROM CALENDARIO_NOHABIL");
    sql("INSERT INTO CALENDARIO_NOHABIL (CANH_FECHA, CANH_DESCRIPCION) VALUES (DATE '2026-12-25', 'NAVIDAD')");
  }

  // Adds one line to the tree of producto. A null cant, porc or merma is stored as NULL, which is
  // how a component measured by percentage is told from one measured by quantity.
  void componente(const char* producto, int item, const char* comp, const char* cant, const char* und, const char* porc,
                  const char* merma) {
    auto d = [](const char* v) { return v ? qdec(v) : QVariant(); };
    sql("INSERT INTO ARTICULOS_PRODUCTO (ARTI_COD, ARPR_ITEM, ARPR_CODBAR, ARPR_COMP, ARPR_CANT, ARPR_UNIDAD, "
        "ARPR_PORC, ARPR_MERMA) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {producto, item, comp, comp, d(cant), und, d(porc), d(merma)});
  }

  // A key for the rows a check writes, so that each check keeps its own set.
  int nuevo_id() { return uno("EXECUTE PROCEDURE CAMBIE_ID_ARBOLPROD").toInt(); }

  // The answer by resource code, in one transaction as the module runs it.
  std::map<QString, Recurso> disponibilidad(const char* cantidad, const QString& unidad, QDate fecha,
                                            const QString& completo = "N", int id = 0) {
    // Id 0 means the caller does not care about the stored rows; a test that counts them passes
    // its own id.
    if (id == 0) id = nuevo_id();
    // Keyed by resource code, so iteration is in code order; a second row with the same code would
    // replace the first.
    std::map<QString, Recurso> r;
    for (const auto& f : todas("SELECT RECURSO, TIPOREC2, DISPONIBLE, REQUERIDO, CANTARBOL, ARTIUNIDAD2, "
                               "HORASDIA_AF, HORASMES_AF, HORASDIA_RH, HORASMES_RH, NOMACTFIJO, NOMRECHUM, "
                               "EXISTENCIA, ARTICOD, FECHA, CODACTFIJO2, CODRECHUM2, CONSUMODIA_AF "
                               "FROM DISPONIBILIDAD_RECURSOS('P1', ?, ?, ?, ?, ?)",
                               {fecha, unidad, qdec(cantidad), completo, id}))
      r[f[0].toString()] = {f[1].toString(), f[2].toString(), a_dec(f[3]), f};
    return r;
  }
};

// For 60 units S1 lacks 50, so C1 needs 132 + 50 = 182 against 140 in stock, M1 needs 6 + 2.5 =
// 8.5 hours of 8, and profile 7 needs 12 of 8. On the holiday machines and staff have no hours,
// while components are unaffected. With completo "S" the stock of S1 is ignored and all 20 are
// made: C1 44 + 20 = 64, M1 2 + 1 = 3.
TEST_F(DisponibilidadRecursos, ComponentesMaquinasYPersonalSegunCantidadFechaYUnidad) {
  const QDate martes(2026, 12, 15), navidad(2026, 12, 25);
  struct Caso {
    const char* cantidad;
    QString unidad;
    QDate fecha;
    QString completo;
    QStringList faltan;
    const char* c1;     // C1 needed: the product's own plus what S1 lacks
    const char* m1;     // hours of M1
    const char* rh;     // hours of profile 7
    const char* arbol;  // the product's quantity in its main unit
  } casos[] = {
      {"20", "UND", martes, "N", {}, "54", "2.5", "4", "20"},
      {"2", "CAJX10", martes, "N", {}, "54", "2.5", "4", "20"},
      {"60", "UND", martes, "N", {"7", "C1", "M1"}, "182", "8.5", "12", "60"},
      {"20", "UND", navidad, "N", {"7", "M1"}, "54", "2.5", "4", "20"},
      {"20", "UND", martes, "S", {}, "64", "3", "4", "20"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(QString("%1 %2 %3 %4").arg(c.cantidad, c.unidad, c.fecha.toString(), c.completo).toStdString());
    auto r = disponibilidad(c.cantidad, c.unidad, c.fecha, c.completo);
    ASSERT_EQ(r.size(), 6u) << "four components (C1 of both levels in one row), one machine, one profile";
    QStringList faltan;
    // The map yields the codes sorted, so the expected lists must be written in that order: "7",
    // "C1", "M1".
    for (const auto& [cod, rec] : r)
      if (rec.disponible == "N") faltan << cod;
    EXPECT_EQ(faltan, c.faltan);
    // Also proves the two levels are summed: separate rows would leave 44 or 10 here, not 54.
    EXPECT_EQ(r["C1"].requerido, dec(c.c1));
    EXPECT_EQ(r["M1"].requerido, dec(c.m1));
    EXPECT_EQ(r["7"].requerido, dec(c.rh));
    EXPECT_EQ(a_dec(r["C1"].fila[4]), dec(c.arbol));
  }
}

// Component, machine and staff rows fill different columns, so each class is checked on its own
// set.
TEST_F(DisponibilidadRecursos, ColumnasDeCadaClaseDeRecurso) {
  auto r = disponibilidad("20", "UND", QDate(2026, 12, 15));
  const auto& c2 = r["C2"].fila;
  EXPECT_EQ(r["C2"].tipo, "COMPONENTE");
  EXPECT_EQ(c2[5].toString(), "KG");
  EXPECT_EQ(a_dec(c2[3]), dec("10")) << "50 % of 20";
  EXPECT_EQ(a_dec(c2[12]), dec("40"));
  EXPECT_EQ(c2[13].toString(), "P1");
  EXPECT_EQ(c2[14].toDate(), QDate(2026, 12, 15));
  EXPECT_EQ(a_dec(r["C1"].fila[12]), dec("140")) << "stock of both warehouses";
  EXPECT_EQ(r["C3"].disponible, "S") << "no stock control";
  EXPECT_EQ(r["S1"].disponible, "S") << "what its stock lacks is made";

  const auto& m1 = r["M1"].fila;
  EXPECT_EQ(r["M1"].tipo, "MAQUINA");
  EXPECT_EQ(m1[15].toString(), "M1");
  EXPECT_EQ(m1[10].toString(), "MEZCLADORA");
  EXPECT_EQ(a_dec(m1[6]), dec("8"));
  EXPECT_EQ(a_dec(m1[7]), dec("240")) << "8 hours on 30 working days of December";

  const auto& rh = r["7"].fila;
  EXPECT_EQ(r["7"].tipo, "PERSONAL");
  EXPECT_EQ(rh[16].toInt(), 7);
  EXPECT_EQ(rh[11].toString(), "ARMADOR");
  EXPECT_EQ(a_dec(rh[8]), dec("8")) << "the inactive operator does not count";
  EXPECT_EQ(a_dec(rh[9]), dec("240"));
}

// A machine must have room both in the day and in the month. The steps build on each other: each
// plan stays stored for the checks after it, so their order matters.
TEST_F(DisponibilidadRecursos, LoQueLosPlanesYaTomanDelDiaYDelMes) {
  // Stores hours of M1 as taken by plan 1, with no PRCOP_USO_CONSEC, unlike the rows of a check.
  auto plan = [&](const char* fecha, const char* horas) {
    sql("INSERT INTO PROD_PLANPROD_CONSOLIDADO (PLPR_ID, ARTI_COD, PRCOP_FECHA, PRCOP_PADRE, PRCOP_TIPOREC, "
        "PRCOP_RECURSO, PRCOP_CANT) VALUES (1, 'P1', CAST(? AS DATE), 'P1', 'M', 'M1', ?)",
        {fecha, qdec(horas)});
  };
  plan("2026-12-15", "6");
  auto r = disponibilidad("20", "UND", QDate(2026, 12, 15));
  EXPECT_EQ(a_dec(r["M1"].fila[17]), dec("6"));
  EXPECT_EQ(r["M1"].disponible, "N") << "2.5 hours do not fit in the 2 left of the day";
  EXPECT_EQ(disponibilidad("20", "UND", QDate(2026, 12, 16))["M1"].disponible, "S");

  // Rows of an earlier check never count as taken.
  disponibilidad("60", "UND", QDate(2026, 12, 16));
  // 500 hours exceed any month's capacity, so this would block M1 if November were counted in
  // December.
  plan("2026-11-30", "500");
  EXPECT_EQ(disponibilidad("20", "UND", QDate(2026, 12, 16))["M1"].disponible, "S") << "another month";
  // 6 + 233 = 239 hours leave 1 in the month, less than the 2.5 needed, although the 16th itself
  // is free: only the monthly limit can refuse it.
  plan("2026-12-01", "233");
  EXPECT_EQ(disponibilidad("20", "UND", QDate(2026, 12, 16))["M1"].disponible, "N")
      << "239 of the month's 240 hours are taken";
}

// Two identical checks under different ids each keep their 8 rows, so the second neither replaces
// the first nor adds to it. The stored rows are per level, while the answer merges them into 6
// resources.
TEST_F(DisponibilidadRecursos, FilasQuedanBajoSuConsecutivo) {
  const int a = nuevo_id(), b = nuevo_id();
  EXPECT_NE(a, b);
  disponibilidad("20", "UND", QDate(2026, 12, 15), "N", a);
  disponibilidad("20", "UND", QDate(2026, 12, 15), "N", b);
  for (int id : {a, b})
    EXPECT_EQ(uno("SELECT COUNT(*) FROM PROD_PLANPROD_CONSOLIDADO WHERE PRCOP_USO_CONSEC = ?", {id}).toInt(), 8)
        << "P1: four components, a machine, a profile; S1: its component and its machine";
}

// An unknown unit or product must raise an error naming it, not return an empty answer that could
// pass for nothing lacking.
TEST_F(DisponibilidadRecursos, ArticuloOUnidadDesconocidos) {
  struct Caso {
    QString articulo, unidad, mensaje;
  } casos[] = {
      {"P1", "CAJX99", "La unidad CAJX99 no es una unidad del artículo P1."},
      {"NOEXISTE", "UND", "El artículo NOEXISTE no existe."},
  };
  for (const auto& c : casos) {
    try {
      todas("SELECT * FROM DISPONIBILIDAD_RECURSOS(?, DATE '2026-12-15', ?, 1, 'N', ?)",
            {c.articulo, c.unidad, nuevo_id()});
      // Reached only when the call raises nothing; without it such a case would pass unnoticed.
      ADD_FAILURE() << c.mensaje.toStdString();
    } catch (const kv::DbError& e) {
      // Looks for the sentence inside the message, since the engine's error text may carry more
      // around it.
      EXPECT_TRUE(e.mensaje().contains(c.mensaje)) << e.mensaje().toStdString();
    }
  }
}

}  // namespace
