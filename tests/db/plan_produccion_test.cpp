// The production plan's print rows computed from the stored plan: each product exploded one level with waste, each
// component against its stock at the plan's start, the shortage, and with previous assemblies the short
// sub-products exploded for what they lack under the configured title; the delivery form lists the products only.
#include <gtest/gtest.h>

#include <tuple>

#include "tests/db/compania_prueba.h"

using kv::test::a_dec;
using kv::test::dec;
using kv::test::qdec;

namespace {

class PlanProduccion : public kv::test::CompaniaPrueba {
 protected:
  // P1 per unit: 2 C1 with 10 % waste, one S1 (an assembly of 3 C2) and one B1 (a base assembly of one C2); P2 has
  // no composition. Stock on 2026-11-01: C1 15, S1 2, C2 20. The plan (2026-11-10) makes 10 P1 (item 1), one box of
  // ten P2 (item 2, its factor read from the unit) and has a cancelled line (item 3).
  void SetUp() override {
    CompaniaPrueba::SetUp();
    for (auto [cod, und] : {std::tuple{"P1", "UND"}, std::tuple{"P2", "UND"}, std::tuple{"C1", "UND"},
                            std::tuple{"C2", "KG"}, std::tuple{"S1", "UND"}, std::tuple{"B1", "UND"}})
      sql("INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, ARTI_EXIST, ARTI_MERMA, ARTI_PESO) "
          "VALUES (?, ?, ?, '01', 'B', 1, 2)",
          {cod, QString("ARTICULO ") + cod, und});
    sql("INSERT INTO UNIDAD_ARTICULO (ARTI_COD, UNAR_UNIDAD, UNAR_FACCAN, UNAR_FACPRE) VALUES ('P2', 'CAJX10', 10, "
        "10)");
    componente("P1", 1, "C1", "2", "10", "N");
    componente("P1", 2, "S1", "1", nullptr, "N");
    componente("P1", 3, "B1", "1", nullptr, "S");
    componente("S1", 1, "C2", "3", nullptr, "N");
    componente("B1", 1, "C2", "1", nullptr, "N");
    for (auto [cod, cant] : {std::tuple{"C1", 15}, std::tuple{"S1", 2}, std::tuple{"C2", 20}})
      sql("INSERT INTO MOVIMIENTO_ARTICULO (ARTI_COD, BODE_COD, MVAR_FECHA, MVAR_TIPODOC, MVAR_IDREF, MVAR_CANTIDAD, "
          "MVAR_COSTO, MVAR_ENTRADA) VALUES (?, '01', DATE '2026-11-01', 11, 900, ?, 1000, 'S')",
          {cod, cant});
    sql("UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) VALUES "
        "('INVENTARIO', 'ENSAMBLES', 'NOMBRE A IMPRIMIR COMO TITULO EN PLAN PARA ENSAMBLES QUE NO SON BASE', "
        "'ENSAMBLES PREVIOS')");
    plan = uno("INSERT INTO PLAN_PRODUCCION (PLPR_PREF, PLPR_NUMERO, PLPR_FECINI, PLPR_FECFIN, PLPR_CONC, "
               "PLPR_RESPONSABLE) VALUES ('PP', '000001', DATE '2026-11-10', DATE '2026-11-20', 'SEMANA 46', "
               "'JEFE PLANTA') RETURNING PLPR_ID")
               .toInt();
    for (auto [item, art, cant, und, anulado] :
         {std::tuple{1, "P1", "10", "UND", "N"}, std::tuple{2, "P2", "1", "CAJX10", "N"},
          std::tuple{3, "P1", "99", "UND", "S"}})
      sql("INSERT INTO PLAN_PRODUCCION_DET (PLPR_ID, PLPD_ITEM, ARTI_COD, PLPD_CODBAR, PLPD_DESC, PLPD_CANT, "
          "PLPD_UNIDAD, PLPD_ANULADO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
          {plan, item, art, art, QString("PRODUCTO ") + art, qdec(cant), und, anulado});
  }

  void componente(const char* producto, int item, const char* comp, const char* cant, const char* merma,
                  const char* base) {
    sql("INSERT INTO ARTICULOS_PRODUCTO (ARTI_COD, ARPR_ITEM, ARPR_COMP, ARPR_CANT, ARPR_UNIDAD, ARPR_MERMA, "
        "ARPR_BASE) SELECT ?, ?, ?, ?, ARTI_UNIDAD, ?, ? FROM ARTICULO WHERE ARTI_COD = ?",
        {producto, item, comp, qdec(cant), merma ? qdec(merma) : QVariant(), base, comp});
  }

  // Each row as "item article description quantity | component quantity stock shortage base assembly".
  QString filas(kv::Attachment& a, const char* procedimiento, const char* previos) {
    auto n = [](const QVariant& v) { return v.isNull() ? QString("-") : a_dec(v).toString(); };
    QStringList r;
    for (const auto& f : kv::filas(a,
                                   QString("SELECT ITEM, ARTICULO, ARTIDES, CANT, CODCOMP, CANTCOMP, EXISTE, FALTANTE, "
                                           "ESBASE, ESENSAMBLE, PREF, FECHA FROM %1(?, ?)")
                                       .arg(procedimiento),
                                   {plan, previos})) {
      EXPECT_EQ(f[10].toString(), "PP");
      EXPECT_EQ(f[11].toDate(), QDate(2026, 11, 10));
      r << QString("%1 %2 %3 %4 | %5 %6 %7 %8 %9%10")
               .arg(f[0].toString(), f[1].toString(), f[2].toString(), n(f[3]),
                    f[4].isNull() ? QString("-") : f[4].toString(), n(f[5]), n(f[6]), n(f[7]), f[8].toString(),
                    f[9].toString());
    }
    return r.join('\n');
  }

  int plan = 0;
};

TEST_F(PlanProduccion, ElPlanYElFormatoDeEntregaConYSinEnsamblesPrevios) {
  const QStringList producto1 = {
      "1 P1 PRODUCTO P1 10 | C1 22 15 7 NN",
      "1 P1 PRODUCTO P1 10 | S1 10 2 8 NS",
      "1 P1 PRODUCTO P1 10 | B1 10 0 10 NS",
  };
  const QStringList previos = {
      // S1 is no base product: the title comes first; S1 lacks 8, B1 all 10
      "1   - | - - - - NN",
      "1 S1 ARTICULO S1 8 | C2 24 20 4 NN",
      "1 B1 ARTICULO B1 10 | C2 10 20 0 SN",
  };
  const QString producto2 = "2 P2 PRODUCTO P2 1 | - - - - NN";
  auto con_titulo = [](QStringList l) {
    l[0] = "1  ENSAMBLES PREVIOS - | - - - - NN";
    return l;
  };
  auto unidas = [](const QStringList& l) { return l.join('\n'); };
  EXPECT_EQ(filas(att, "IMPR_PLANPROD", "N"), unidas(producto1 + QStringList{producto2}));
  EXPECT_EQ(filas(att, "IMPR_PLANPROD", "S"), unidas(producto1 + con_titulo(previos) + QStringList{producto2}));
  EXPECT_EQ(filas(att, "IMPR_PLANPROD_ENT", "N"),
            unidas({"1 P1 PRODUCTO P1 10 | - - - - NN", "2 P2 PRODUCTO P2 1 | - - - - NN"}));
  EXPECT_EQ(filas(att, "IMPR_PLANPROD_ENT", "S"),
            unidas({"1 P1 PRODUCTO P1 10 | - - - - NN", "1  ENSAMBLES PREVIOS - | - - - - NN",
                    "1 S1 ARTICULO S1 8 | - - - - NN", "1 B1 ARTICULO B1 10 | - - - - SN",
                    "2 P2 PRODUCTO P2 1 | - - - - NN"}));
  // Without the setting there is no title row.
  sql("DELETE FROM CONFIGURACION WHERE CONF_MODULO = 'INVENTARIO' AND CONF_CATEGORIA = 'ENSAMBLES'");
  EXPECT_EQ(filas(att, "IMPR_PLANPROD", "S"), unidas(producto1 + previos.mid(1) + QStringList{producto2}));
  // The exploded rows do not stay behind, and an unknown plan has no rows.
  EXPECT_EQ(uno("SELECT COUNT(*) FROM PROD_PLANPROD_CONSOLIDADO").toInt(), 0);
  EXPECT_TRUE(kv::filas(att, "SELECT * FROM IMPR_PLANPROD(-1, 'S')").empty());
}

TEST_F(PlanProduccion, DosEscritoriosImprimenElMismoPlanALaVez) {
  kv::Attachment otro;
  otro.conectar(inst.ruta_compania(), "CAJERO", "local");
  kv::Transaction t1(att), t2(otro);
  kv::Statement s1(t1, "SELECT CODCOMP, FALTANTE FROM IMPR_PLANPROD(?, 'S')");
  kv::Statement s2(t2, "SELECT CODCOMP, FALTANTE FROM IMPR_PLANPROD(?, 'S')");
  s1.bind_todos({plan}).ejecutar();
  s2.bind_todos({plan}).ejecutar();
  // Both read row by row, interleaved: each desk explodes under its own id.
  QStringList a, b;
  bool h1 = true, h2 = true;
  while (h1 || h2) {
    if (h1 && (h1 = s1.next()))
      a << s1.valor(0).toString() + ":" + (s1.valor(1).isNull() ? QString("-") : a_dec(s1.valor(1)).toString());
    if (h2 && (h2 = s2.next()))
      b << s2.valor(0).toString() + ":" + (s2.valor(1).isNull() ? QString("-") : a_dec(s2.valor(1)).toString());
  }
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.size(), 7);
}

}  // namespace
