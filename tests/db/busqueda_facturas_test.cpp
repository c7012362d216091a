// The counter's invoice search (BUSQUEDA_FACTURAS_REC) by place: an invoice belongs to its point of sale's branch,
// or to its prefix's when it has no point of sale or its point has no branch. The procedure reads the point, the
// prefix, the customer's city and the copies only for the rows it keeps, and keeps the last point and prefix it
// read: invoices of different points, prefixes and customers one after the other must each show their own.
#include <gtest/gtest.h>

#include "tests/db/compania_prueba.h"

namespace {

class BusquedaFacturas : public kv::test::CompaniaPrueba {
 protected:
  void SetUp() override {
    CompaniaPrueba::SetUp();
    sql("INSERT INTO PUNTO_VENTA (PTVT_ID, PTVT_NOM, BODE_COD, PTVT_RESP, TERC_NIT, SUCU_ID, PTVT_BLOQFE) "
        "VALUES (3, 'MOSTRADOR SIN AGENCIA', '01', 'CAJERO DEMO', NULL, NULL, 'N')");
    sql("UPDATE TERCEROS SET TERC_CIU = 'CALI' WHERE TERC_NIT = '79123456'");
    sql("UPDATE TERCEROS SET TERC_CIU = NULL WHERE TERC_NIT = '52987654'");
    struct Factura {
      int id;
      const char* prefijo;
      QVariant punto;
      const char* nit;
      int copias;  // -1: never printed, no row of copies
    } facturas[] = {
        {100, "FV", 1, "800123456", 2},  {101, "FVN", {}, "79123456", -1}, {102, "FV", 3, "52987654", 0},
        {103, "FVN", 2, "800123456", 1}, {104, "FVN", 3, "79123456", -1},  {105, "FV", {}, "52987654", 3},
        {106, "FV", 1, "79123456", -1},  {107, "FVN", 1, "52987654", 1},
    };
    for (const auto& f : facturas) {
      sql("INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO, FACT_FECHA, TERC_NIT, FACT_NOMCLIENTE, PTVT_ID, "
          "FACT_TOTAL) VALUES (?, ?, ?, ?, ?, 'CLIENTE', ?, 1000)",
          {f.id, f.prefijo, QString::number(f.id).rightJustified(8, '0'), dia, f.nit, f.punto});
      if (f.copias >= 0)
        sql("UPDATE OR INSERT INTO COPIAS_DOCUMENTO (TIDO_COD, CPDO_IDDOC, CPDO_COPIAS) VALUES (31, ?, ?) "
            "MATCHING (TIDO_COD, CPDO_IDDOC)",
            {f.id, f.copias});
    }
  }

  // Id, point's name, city and copies of every invoice of the day the search lists for 'lugar', in its order.
  QStringList busca(int lugar) {
    QStringList r;
    for (const auto& f : todas("SELECT FACT_ID, PTVT_NOM, CIUD_COD, COPIAS FROM BUSQUEDA_FACTURAS_REC(?, ?, ?, '', "
                               "'fact_numero', 'N')",
                               {lugar, dia, dia}))
      r << fila(f);
    return r;
  }
  // The same rule written as one plain join, to compare with.
  QStringList esperado(int lugar) {
    const QVariant sucursal = lugar > 0 ? QVariant(lugar) : QVariant();
    const QVariant punto = lugar < 0 ? QVariant(-lugar) : QVariant();
    QStringList r;
    for (const auto& f : todas("SELECT F.FACT_ID, P.PTVT_NOM, T.TERC_CIU, COALESCE(C.CPDO_COPIAS, 0) FROM FACTURAS F "
                               "LEFT JOIN PUNTO_VENTA P ON P.PTVT_ID = F.PTVT_ID "
                               "LEFT JOIN PREFIJOS R ON R.TIDO_COD = 31 AND R.PREF_PRE = F.PREF_PRE "
                               "LEFT JOIN TERCEROS T ON T.TERC_NIT = F.TERC_NIT "
                               "LEFT JOIN COPIAS_DOCUMENTO C ON C.TIDO_COD = 31 AND C.CPDO_IDDOC = F.FACT_ID "
                               "WHERE F.FACT_FECHA = ? "
                               "AND (CAST(? AS INTEGER) IS NULL OR COALESCE(P.SUCU_ID, R.SUCU_ID, 0) = ?) "
                               "AND (CAST(? AS INTEGER) IS NULL OR F.PTVT_ID = ?) ORDER BY F.FACT_ID DESC",
                               {dia, sucursal, sucursal, punto, punto}))
      r << fila(f);
    return r;
  }
  static QString fila(const QVariantList& f) {
    QStringList partes;
    for (const auto& v : f) partes << (v.isNull() ? QString("-") : v.toString().trimmed());
    return partes.join('|');
  }
  static QList<int> ids(const QStringList& filas) {
    QList<int> r;
    for (const auto& f : filas) r << f.section('|', 0, 0).toInt();
    return r;
  }

  const QDate dia{2027, 3, 1};
};

TEST_F(BusquedaFacturas, CadaFacturaConSuAgenciaPuntoCiudadYCopias) {
  EXPECT_EQ(ids(busca(1)), QList<int>({107, 106, 105, 102, 100}));  // point 1, or prefix FV without a point's branch
  EXPECT_EQ(ids(busca(2)), QList<int>({104, 103, 101}));
  EXPECT_EQ(ids(busca(-3)), QList<int>({104, 102}));
  for (int lugar : {1, 2, -1, -2, -3, 0}) {
    SCOPED_TRACE(lugar);
    EXPECT_EQ(busca(lugar), esperado(lugar));
  }
  EXPECT_EQ(busca(0).first(), "107|MOSTRADOR PRINCIPAL|-|1");
  EXPECT_EQ(busca(0).last(), "100|MOSTRADOR PRINCIPAL|BOGOTA|2");
  EXPECT_EQ(busca(0)[1], "106|MOSTRADOR PRINCIPAL|CALI|0");
  EXPECT_EQ(busca(0)[2], "105|-|-|3");
}

// The points of a branch and of the other branches are compared one by one up to four and eight of them; a company
// with more points has them tested through its lists. Either way an invoice is of the same branch, and the names of
// more points than the procedure keeps at hand, one after the other, are each their own.
TEST_F(BusquedaFacturas, ConMasPuntosQueLosQueSeComparanUnoAUnoLaAgenciaEsLaMisma) {
  for (int id = 10; id < 22; ++id) {
    sql("INSERT INTO PUNTO_VENTA (PTVT_ID, PTVT_NOM, BODE_COD, PTVT_RESP, TERC_NIT, SUCU_ID, PTVT_BLOQFE) "
        "VALUES (?, ?, '01', 'CAJERO DEMO', NULL, ?, 'N')",
        {id, "CAJA " + QString::number(id), id < 14 ? 1 : 2});
    for (int k = 0; k < 2; ++k) {
      const int fact = 200 + 2 * id + k;
      sql("INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO, FACT_FECHA, TERC_NIT, FACT_NOMCLIENTE, PTVT_ID, "
          "FACT_TOTAL) VALUES (?, ?, ?, ?, '800123456', 'CLIENTE', ?, 1000)",
          {fact, k == 0 ? "FV" : "FVN", QString::number(fact).rightJustified(8, '0'), dia, id});
    }
  }
  // Branch 1 now has five points (1 and 10 to 13) and nine of other branches (2, 14 to 21): its lists are long;
  // branch 2 has nine of its own. Then, with two of them gone, branch 1 has four and the others eight.
  for (bool largas : {true, false}) {
    SCOPED_TRACE(largas);
    if (!largas) sql("UPDATE PUNTO_VENTA SET SUCU_ID = NULL WHERE PTVT_ID IN (13, 21)");
    for (int lugar : {1, 2, -13, -21, 0}) {
      SCOPED_TRACE(lugar);
      EXPECT_EQ(busca(lugar), esperado(lugar));
    }
  }
  EXPECT_EQ(busca(1).size(), 5 + 2 * 3 + 1 + 1);  // 107, 106, 105, 102, 100; 10 to 12; FV of 13 and of 21
}

// The customer editor's months list a month's invoices joined by ", " from its first character (the separator's
// IIF once gave the first one two blanks before it), and a month without invoices as an empty text.
TEST_F(BusquedaFacturas, LasFacturasDelMesSeListanSinBlancosDelante) {
  QStringList meses;
  for (const auto& f : todas("SELECT MES, FACTURA FROM FACTURAS_MES_NIT('52987654', ?)", {dia.year()}))
    if (f[0].toInt() == dia.month() || f[0].toInt() == dia.month() % 12 + 1) meses << f[1].toString();
  EXPECT_EQ(meses.join("|").toStdString(), "FV00000102, FV00000105, FVN00000107|");
}

}  // namespace
