// The stock adjustment (14) and the transfer between warehouses (13) in the company database: the stock ledger an
// adjustment writes when it stops being a counting sheet (MUEVA_AJUSTE: the differences, once, nothing for a
// cancelled one), the balance of a lot at a date, the postings in both books (contabil_ajuste,
// contabil_traslamercancia and their NIIF twins), the print rows, the audit row of a delivery confirmation and the
// open sheets among an article's movements.
#include <gtest/gtest.h>

#include "tests/db/compania_prueba.h"

using kv::test::a_dec;
using kv::test::dec;
using kv::test::Posteo;

namespace {

class AjustesTraslados : public kv::test::CompaniaPrueba {
 protected:
  int interfaz(int tipo) { return uno("SELECT ININ_ID FROM INTERFAZ_INVENTARIO WHERE TIDO_COD = ?", {tipo}).toInt(); }
  kv::Decimal saldo(const char* articulo, const char* bodega) {
    return a_dec(uno("SELECT SALDO FROM SALDO_INVENTARIO(?, ?, CURRENT_DATE)", {articulo, bodega}));
  }
  kv::Decimal lote(const char* articulo, const char* lote) {
    return a_dec(
        uno("SELECT LOTE_SALDO FROM LOTES WHERE ARTI_COD = ? AND BODE_COD = '01' AND LOTE_NRO = ?", {articulo, lote}));
  }
  // The demo's counting sheet AJ 000002 with its tick removed, as its save leaves it before the movements.
  void ajustar_hoja() { sql("UPDATE AJUSTES SET AJUS_NOAJUSTAR = 'N' WHERE AJUS_ID = 2"); }
};

// AJ 000002 stops being a sheet: the yoghurt's lot LF2611B loses one, the colas counted as 16 boxes of 12 against
// 198 held lose 6, the rice gains 2; the lines' costs are fixed at the average cost of the moment. A second movement
// is refused; a cancelled adjustment moves nothing; a line counted as held writes no row.
TEST_F(AjustesTraslados, MovimientosDelAjuste) {
  const kv::Decimal yogur = lote("3001", "LF2611B"), colas = saldo("2001", "01"), arroz = saldo("1001", "01");
  ajustar_hoja();
  sql("INSERT INTO AJUSTES_DETALLE (AJUS_ID, AJUS_ITEM, ARTI_COD, BODE_COD, AJUS_EXNUE, AJUS_UNIDAD, AJUS_FACTOR, "
      "AJUS_EXANT) VALUES (2, 4, '1002', '01', 5, 'UND', 1, 5)");
  EXPECT_EQ(uno("EXECUTE PROCEDURE MUEVA_AJUSTE(2)").toInt(), 3);
  const auto m = todas(
      "SELECT ARTI_COD, MVAR_CANTIDAD, LOTE_NRO, MVAR_COSTO, MVAR_ENTRADA FROM MOVIMIENTO_ARTICULO WHERE "
      "MVAR_TIPODOC = 14 AND MVAR_IDREF = 2 ORDER BY MVAR_ITEM");
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(a_dec(m[0][1]), dec("-1"));
  EXPECT_EQ(m[0][2].toString(), "LF2611B");
  EXPECT_EQ(a_dec(m[1][1]), dec("-6"));
  EXPECT_EQ(a_dec(m[2][1]), dec("2"));
  EXPECT_TRUE(m[2][3].isNull()) << "an adjustment brings no cost of its own";
  EXPECT_EQ(m[2][4].toString(), "N");
  EXPECT_EQ(lote("3001", "LF2611B"), yogur - dec("1"));
  EXPECT_EQ(saldo("2001", "01"), colas - dec("6"));
  EXPECT_EQ(saldo("1001", "01"), arroz + dec("2"));
  const auto costos = todas("SELECT AJUS_ITEM, AJDE_COSTO FROM AJUSTES_DETALLE WHERE AJUS_ID = 2 ORDER BY 1");
  EXPECT_EQ(a_dec(costos[2][1]), dec("1900"));
  EXPECT_EQ(a_dec(costos[1][1]), a_dec(uno("SELECT COSTO FROM COSTO_PROMEDIO_UNIDAD('2001', CURRENT_DATE, 'CAJX12')")));
  EXPECT_ANY_THROW(sql("EXECUTE PROCEDURE MUEVA_AJUSTE(2)"));
  EXPECT_ANY_THROW(sql("EXECUTE PROCEDURE MUEVA_AJUSTE(999)"));

  sql("INSERT INTO AJUSTES (AJUS_ID, PREF_PRE, AJUS_NUMERO, AJUS_FECHA, BODE_COD, AJUS_ANULADO) VALUES "
      "(50, 'AJ', '000050', CURRENT_DATE, '01', 'S')");
  sql("INSERT INTO AJUSTES_DETALLE (AJUS_ID, AJUS_ITEM, ARTI_COD, BODE_COD, AJUS_EXNUE, AJUS_UNIDAD, AJUS_FACTOR, "
      "AJUS_EXANT) VALUES (50, 1, '1001', '01', 0, 'UND', 1, 10)");
  EXPECT_EQ(uno("EXECUTE PROCEDURE MUEVA_AJUSTE(50)").toInt(), 0);
  EXPECT_EQ(uno("SELECT COUNT(*) FROM MOVIMIENTO_ARTICULO WHERE MVAR_TIPODOC = 14 AND MVAR_IDREF = 50").toInt(), 0);
}

// The balance of a lot at the end of a date: LF2611B entered 48 five days ago and gave 4 to the gifts the day after;
// before it entered it held nothing, and a lot that never moved holds nothing.
TEST_F(AjustesTraslados, SaldoDeUnLoteEnUnaFecha) {
  struct Caso {
    const char* lote;
    int dias;
    const char* saldo;
  };
  for (const Caso& c :
       {Caso{"LF2611B", 0, "44"}, Caso{"LF2611B", -5, "48"}, Caso{"LF2611B", -6, "0"}, Caso{"NO-EXISTE", 0, "0"}}) {
    SCOPED_TRACE(std::string(c.lote) + " " + std::to_string(c.dias));
    EXPECT_EQ(a_dec(uno("SELECT SALDO FROM SALDO_LOTE_FECHA('3001', '01', ?, DATEADD(? DAY TO CURRENT_DATE))",
                        {c.lote, c.dias})),
              dec(c.saldo));
  }
}

// AJ 000001 (three detergents missing at 6,400): the shortage at its cost to the cost of goods against inventory,
// in both books. The sheet, adjusted, carries its surplus (the rice) and its shortages apart, never netted.
TEST_F(AjustesTraslados, AjustePorDiferenciasEnAmbosLibros) {
  contabilice_todo("CONTABIL_AJUSTE", 1, interfaz(14));
  for (bool niif : {false, true}) {
    SCOPED_TRACE(niif);
    const auto s = sumas(14, 1, niif);
    EXPECT_EQ(s.debitos, s.creditos);
    EXPECT_EQ(neto_cuenta(14, 1, "613505", niif), dec("19200"));
    EXPECT_EQ(neto_cuenta(14, 1, "143505", niif), dec("-19200"));
  }

  ajustar_hoja();
  sql("EXECUTE PROCEDURE MUEVA_AJUSTE(2)");
  const auto v = todas("SELECT SOBRANTE, FALTANTE FROM VALOR_AJUSTE(2, 'C')");
  EXPECT_EQ(a_dec(v[0][0]), dec("3800"));
  const auto filas = todas("SELECT TOTAL FROM IMPR_AJUSTE(2) ORDER BY ITEM");
  kv::Decimal faltante;
  for (const auto& f : filas)
    if (a_dec(f[0]) < kv::Decimal()) faltante -= a_dec(f[0]).redondeado(2);
  EXPECT_EQ(a_dec(v[0][1]), faltante) << "the posting takes the values the print shows";
  contabilice_todo("CONTABIL_AJUSTE", 2, interfaz(14));
  const auto s = sumas(14, 2, false);
  EXPECT_EQ(s.debitos, s.creditos);
  EXPECT_EQ(s.lineas, 4);
  EXPECT_EQ(s.debitos, dec("3800") + faltante);
}

// TR 000001: the detergents' cost, 153,600, from inventory to inventory in both books (NIIF at the NIIF average
// cost); the cancelled TR 000003 answers no row; an account missing is an ERRORES row of type 13.
TEST_F(AjustesTraslados, TrasladoEnAmbosLibros) {
  // The NIIF twin keeps its short name.
  const Posteo p1 = contabilice("CONTABIL_TRASLAMERCANCIA", 1, interfaz(13));
  ASSERT_EQ(p1.nerrores, 0) << errores(1).toStdString();
  const auto niif = todas("SELECT NERRORES FROM CONTABIL_TRASMERC_NIIF(1, ?, ?)", {interfaz(13), p1.idcnt});
  ASSERT_EQ(niif.size(), 1u);
  ASSERT_EQ(niif[0][0].toInt(), 0) << errores(1).toStdString();
  pendiente(p1.idcnt);
  const auto s = sumas(13, 1, false);
  EXPECT_EQ(s.debitos, dec("153600"));
  EXPECT_EQ(s.creditos, dec("153600"));
  const auto n = sumas(13, 1, true);
  EXPECT_EQ(n.debitos, n.creditos);
  EXPECT_EQ(n.debitos, a_dec(uno("SELECT COSTO FROM COSTO_LINEAS(13, 1, 'N')")));
  EXPECT_FALSE(contabilice("CONTABIL_TRASLAMERCANCIA", 3, interfaz(13)).hay_fila);

  sql("DELETE FROM INTERFAZ_INVENTARIO_CTAS WHERE ININ_ID = ? AND IICT_CONCEPTO = 'CONTRAPARTIDA'", {interfaz(13)});
  const Posteo p = contabilice("CONTABIL_TRASLAMERCANCIA", 2, interfaz(13));
  ASSERT_TRUE(p.hay_fila);
  EXPECT_EQ(p.nerrores, 1);
  EXPECT_EQ(p.revisar.trimmed(), "S");
  EXPECT_EQ(uno("SELECT COUNT(*) FROM ERRORES WHERE ERRO_TIPODOC = 13 AND ERRO_IDDOC = 2").toInt(), 1);
}

// The print rows: an adjustment line's previous balance at one main unit's cost, the count at the line's cost and
// their difference; a transfer line's warehouses by name, its third party and the document's totals.
TEST_F(AjustesTraslados, FilasDeImpresion) {
  const auto a = todas(
      "SELECT ITEM, EXANT, EXNUE, CANT, COSTO, COSTOANT, COSTONUE, TOTAL, AJUSTAR, NOMBODEGA, NUMITEMS, STAND "
      "FROM IMPR_AJUSTE(1)");
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a_dec(a[0][3]), dec("-3"));
  EXPECT_EQ(a_dec(a[0][5]), dec("1305600"));
  EXPECT_EQ(a_dec(a[0][6]), dec("1286400"));
  EXPECT_EQ(a_dec(a[0][7]), dec("-19200"));
  EXPECT_EQ(a[0][8].toString(), "SI");
  EXPECT_EQ(a[0][9].toString().trimmed(), "BODEGA PRINCIPAL");
  EXPECT_EQ(a[0][11].toString().trimmed(), "PASILLO 5");
  const auto hoja = todas("SELECT AJUSTAR, CANT, UNIDAD, LOTE FROM IMPR_AJUSTE(2) ORDER BY ITEM");
  ASSERT_EQ(hoja.size(), 3u);
  EXPECT_EQ(hoja[0][0].toString(), "NO");
  EXPECT_EQ(a_dec(hoja[1][1]), dec("-6")) << "16 boxes of 12 against 198";
  EXPECT_EQ(hoja[0][3].toString(), "LF2611B");

  const auto t = todas(
      "SELECT NOMBODORI, NOMBODDES, NOMTERC, TOTALDOC, CONSUMODOC, TOTALMASIMP, NUMITEMS, OBSITEM, BODITEM, "
      "ULTIMO FROM IMPR_TRASFERENCIA(1)");
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0][0].toString().trimmed(), "BODEGA PRINCIPAL");
  EXPECT_EQ(t[0][1].toString().trimmed(), "BODEGA NORTE");
  EXPECT_EQ(t[0][2].toString().trimmed(), "DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S.");
  EXPECT_EQ(a_dec(t[0][3]), dec("153600"));
  EXPECT_EQ(a_dec(t[0][5]), dec("153600"));
  EXPECT_EQ(t[0][7].toString(), "Dos cajas de doce, selladas.");
  EXPECT_EQ(t[0][8].toString().trimmed(), "01");
  EXPECT_TRUE(todas("SELECT * FROM IMPR_TRASFERENCIA(999)").empty());
  EXPECT_TRUE(todas("SELECT * FROM IMPR_AJUSTE(999)").empty());
}

// Confirming a delivery is an update of the transfer: its 'U' audit row; cancelling one writes 'A'.
TEST_F(AjustesTraslados, AuditoriaDeLaConfirmacion) {
  auto filas = [this](const char* oper) {
    return uno("SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 13 AND AUDI_IDDOC = 2 AND AUDI_OPER = ?", {oper})
        .toInt();
  };
  const int antes = filas("U");
  sql("UPDATE TRASFERENCIAS SET TRAN_CONFIRMA = 'S', TRAN_USUARIO = 'CAJERO' WHERE TRAN_ID = 2");
  EXPECT_EQ(filas("U"), antes + 1);
  sql("UPDATE TRASFERENCIAS SET TRAN_ANULADO = 'S' WHERE TRAN_ID = 2");
  EXPECT_EQ(filas("A"), 1);
  EXPECT_ANY_THROW(sql("UPDATE TRASFERENCIAS SET TRAN_CONFIRMA = 'X' WHERE TRAN_ID = 2"));
}

// The yoghurt's movements list the open sheet AJ 000002 after today's movements, with nothing entered or left;
// adjusted, the sheet's row is its movement.
TEST_F(AjustesTraslados, HojaAbiertaEnLosMovimientosDelArticulo) {
  auto filas = [this] {
    return todas(
        "SELECT TIPODOC, PREFIJO, NUMERO, CANTENT, CANTSAL, SALDOC FROM MOVARTI_CANTIDADES('3001', "
        "DATEADD(-30 DAY TO CURRENT_DATE), CURRENT_DATE, 'S', 'N', 0)");
  };
  auto m = filas();
  ASSERT_FALSE(m.empty());
  const auto& ultima = m.back();
  EXPECT_EQ(ultima[0].toString().trimmed() + " " + ultima[1].toString().trimmed() + " " + ultima[2].toString(),
            "AJUSTE AJ 000002");
  EXPECT_EQ(a_dec(ultima[3]), kv::Decimal());
  EXPECT_EQ(a_dec(ultima[4]), kv::Decimal());
  EXPECT_EQ(a_dec(ultima[5]), a_dec(m[m.size() - 2][5]));
  ajustar_hoja();
  sql("EXECUTE PROCEDURE MUEVA_AJUSTE(2)");
  m = filas();
  EXPECT_EQ(a_dec(m.back()[4]), dec("1"));
  EXPECT_EQ(m.size(), filas().size());
}

}  // namespace
