// The inventory entry (11) and issue (12) in the company database: their posting in both books through the
// inventory interface (contabil_entrada, contabil_salida and their NIIF twins), the stock ledger an entry writes
// (MUEVA_ENTRADA: costs of the main unit, once, nothing for a cancelled one) and their print rows.
#include <gtest/gtest.h>

#include "tests/db/compania_prueba.h"

using kv::test::dec;
using kv::test::Posteo;

namespace {

class Inventario : public kv::test::CompaniaPrueba {
 protected:
  int interfaz(int tipo) { return uno("SELECT ININ_ID FROM INTERFAZ_INVENTARIO WHERE TIDO_COD = ?", {tipo}).toInt(); }
  int comprobantes(int tipo, int id) {
    return uno("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = ? AND ENCO_IDREF = ?", {tipo, id})
        .toInt();
  }
};

// EN 000001: 51,480 + 48,216 + 34,800 to inventory, their VAT 18,347.04 and the beer's consumption tax 7,440, all
// of it owed to the supplier; the NIIF book takes the beer at its NIIF total (48,936).
TEST_F(Inventario, EntradaCuadraEnAmbosLibros) {
  Posteo niif;
  const Posteo p = contabilice("CONTABIL_ENTRADA", 2, interfaz(11), &niif);
  ASSERT_TRUE(p.hay_fila);
  ASSERT_EQ(p.nerrores, 0) << errores(2).toStdString();
  ASSERT_EQ(niif.nerrores, 0) << errores(2).toStdString();
  pendiente(p.idcnt);
  for (bool libro_niif : {false, true}) {
    SCOPED_TRACE(libro_niif);
    const auto s = sumas(11, 2, libro_niif);
    EXPECT_EQ(s.debitos, s.creditos);
    EXPECT_EQ(s.lineas, 4);
  }
  EXPECT_EQ(neto_cuenta(11, 2, "143505"), dec("134496"));
  EXPECT_EQ(neto_cuenta(11, 2, "240820"), dec("18347.04"));
  EXPECT_EQ(neto_cuenta(11, 2, "246405"), dec("7440"));
  EXPECT_EQ(neto_cuenta(11, 2, "220505"), dec("-160283.04"));
  EXPECT_EQ(neto_cuenta(11, 2, "143505", true), dec("135216"));
  EXPECT_EQ(uno("SELECT MIN(D.TERC_NIT) FROM COMPROBANTE_ENCABEZADO E JOIN COMPROBANTE_DETALLE D "
                "ON D.ENCO_CONSEC = E.ENCO_CONSEC WHERE E.ENCO_TIPOREF = 11 AND E.ENCO_IDREF = 2 AND D.CUEN_COD = "
                "'220505'")
                .toString()
                .trimmed(),
            "900111222");
}

// SA 000001 at its lines' cost (8,898.96 + 5,688.88 + 18,600) locally, at the NIIF average cost in the NIIF book; the
// demo's SA 000002 was posted when the demo was made.
TEST_F(Inventario, SalidaAlCostoEnAmbosLibros) {
  Posteo niif;
  const Posteo p = contabilice("CONTABIL_SALIDA", 11, interfaz(12), &niif);
  ASSERT_TRUE(p.hay_fila);
  ASSERT_EQ(p.nerrores, 0) << errores(11).toStdString();
  ASSERT_EQ(niif.nerrores, 0) << errores(11).toStdString();
  pendiente(p.idcnt);
  EXPECT_EQ(neto_cuenta(12, 11, "613505"), dec("33187.84"));
  EXPECT_EQ(neto_cuenta(12, 11, "143505"), dec("-33187.84"));
  const auto niif_costo = kv::test::a_dec(uno("SELECT COSTO FROM COSTO_LINEAS(12, 11, 'N')"));
  EXPECT_EQ(neto_cuenta(12, 11, "143505", true), -niif_costo);
  const auto s = sumas(12, 11, true);
  EXPECT_EQ(s.debitos, s.creditos);
  EXPECT_EQ(neto_cuenta(12, 12, "613505"), dec("19200"));
  EXPECT_EQ(comprobantes(12, 12), 1);
}

// A cancelled document answers no row; an interface of another type is an error and prepares nothing; a missing
// account is an ERRORES row of the document's type (11 for the NIIF book of both) and no voucher.
TEST_F(Inventario, AnuladaSinInterfazYCuentaFaltante) {
  EXPECT_FALSE(contabilice("CONTABIL_ENTRADA", 3, interfaz(11)).hay_fila);
  EXPECT_FALSE(contabilice("CONTABIL_SALIDA", 13, interfaz(12)).hay_fila);
  const Posteo otra = contabilice("CONTABIL_SALIDA", 11, interfaz(11));
  ASSERT_TRUE(otra.hay_fila);
  EXPECT_EQ(otra.nerrores, 1);
  EXPECT_EQ(otra.idcnt, 0);

  struct Caso {
    int tipo, id;
    const char* proc;
    bool niif;
    int tipo_error;
  };
  for (const Caso c : {Caso{11, 2, "CONTABIL_ENTRADA", false, 11}, Caso{11, 2, "CONTABIL_ENTRADA", true, 11},
                       Caso{12, 11, "CONTABIL_SALIDA", false, 12}, Caso{12, 11, "CONTABIL_SALIDA", true, 11}}) {
    SCOPED_TRACE(QString("%1 %2").arg(c.proc).arg(c.niif).toStdString());
    sql(c.niif ? "UPDATE INTERFAZ_INVENTARIO_NIIF SET CUEN_COD = NULL WHERE ININ_ID = ? AND IINI_CONCEPTO = "
                 "'INVENTARIO'"
               : "UPDATE INTERFAZ_INVENTARIO_CTAS SET CUEN_COD = NULL WHERE ININ_ID = ? AND IICT_CONCEPTO = "
                 "'INVENTARIO'",
        {interfaz(c.tipo)});
    Posteo niif;
    const Posteo p = contabilice(c.proc, c.id, interfaz(c.tipo), c.niif ? &niif : nullptr);
    ASSERT_TRUE(p.hay_fila);
    const Posteo& libro = c.niif ? niif : p;
    EXPECT_EQ(libro.nerrores, 1);
    EXPECT_EQ(libro.revisar, "S");
    const auto err =
        todas("SELECT ERRO_CADENA FROM ERRORES WHERE ERRO_TIPODOC = ? AND ERRO_IDDOC = ?", {c.tipo_error, c.id});
    ASSERT_EQ(err.size(), 1u) << errores(c.id).toStdString();
    EXPECT_TRUE(err[0][0].toString().startsWith(c.niif ? "Falta la cuenta NIIF de inventario"
                                                       : "Falta la cuenta de inventario"))
        << err[0][0].toString().toStdString();
    EXPECT_ANY_THROW(pendiente(p.idcnt));
    EXPECT_EQ(comprobantes(c.tipo, c.id), 0);
    sql("UPDATE INTERFAZ_INVENTARIO_CTAS SET CUEN_COD = '143505' WHERE IICT_CONCEPTO = 'INVENTARIO'");
    sql("UPDATE INTERFAZ_INVENTARIO_NIIF SET CUEN_COD = '143505' WHERE IINI_CONCEPTO = 'INVENTARIO'");
  }
}

// MUEVA_ENTRADA: the main unit (a box of 12 enters 24 units at 1,450 each), the discounted cost (2,009), the NIIF
// and negotiated costs, the lot with its expiry; a second call is refused and a cancelled entry moves nothing.
TEST_F(Inventario, MovimientosDeLaEntrada) {
  sql("DELETE FROM MOVIMIENTO_ARTICULO WHERE MVAR_TIPODOC = 11 AND MVAR_IDREF = 2");
  EXPECT_EQ(uno("EXECUTE PROCEDURE MUEVA_ENTRADA(2)").toInt(), 3);
  const auto m = todas(
      "SELECT ARTI_COD, MVAR_CANTIDAD, MVAR_COSTO, MVAR_COSTONIIF, MVAR_COSTONEG, LOTE_NRO, MVAR_VENCE, "
      "MVAR_ENTRADA FROM MOVIMIENTO_ARTICULO WHERE MVAR_TIPODOC = 11 AND MVAR_IDREF = 2 ORDER BY MVAR_ITEM");
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(kv::test::a_dec(m[0][2]), dec("1430"));
  EXPECT_EQ(m[0][5].toString(), "LF2612C");
  EXPECT_TRUE(m[0][6].toDate().isValid());
  EXPECT_EQ(kv::test::a_dec(m[1][2]), dec("2009"));
  EXPECT_EQ(kv::test::a_dec(m[1][3]), dec("2039"));
  EXPECT_EQ(kv::test::a_dec(m[1][4]), dec("2000"));
  EXPECT_EQ(kv::test::a_dec(m[2][1]), dec("24"));
  EXPECT_EQ(kv::test::a_dec(m[2][2]), dec("1450"));
  EXPECT_EQ(m[2][7].toString(), "S");
  EXPECT_ANY_THROW(sql("EXECUTE PROCEDURE MUEVA_ENTRADA(2)"));
  EXPECT_EQ(uno("EXECUTE PROCEDURE MUEVA_ENTRADA(3)").toInt(), 0);
  EXPECT_EQ(uno("SELECT COUNT(*) FROM MOVIMIENTO_ARTICULO WHERE MVAR_TIPODOC = 11 AND MVAR_IDREF = 3").toInt(), 0);
  EXPECT_ANY_THROW(sql("EXECUTE PROCEDURE MUEVA_ENTRADA(999)"));
}

// The print rows repeat the header and the document's totals; the last cost is the last costed entry's.
TEST_F(Inventario, FilasDeImpresion) {
  const auto e = todas(
      "SELECT ITEM, TOTALDOC, TOTALDOCNEG, NUMITEMS, PAGTOTAL, LOTEVENCE, NOMBODEGA, NOMTERCERO, "
      "TOTALMASIMP FROM IMPR_ENTRADA(2)");
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(kv::test::a_dec(e[2][1]), dec("134496"));
  EXPECT_EQ(kv::test::a_dec(e[0][2]), dec("50400") + dec("48000") + dec("34000"));
  EXPECT_EQ(e[0][3].toInt(), 3);
  EXPECT_EQ(e[0][4].toInt(), 1);
  EXPECT_TRUE(e[0][5].toDate().isValid());
  EXPECT_EQ(e[1][6].toString().trimmed(), "BODEGA PRINCIPAL");
  EXPECT_EQ(e[1][7].toString().trimmed(), "DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S.");
  EXPECT_EQ(kv::test::a_dec(e[0][8]), dec("141936"));
  const auto s = todas("SELECT ARTICULO, ULTIMO, TOTALULT, TOTALITEM, TOTALDOC, LOTEVENCE FROM IMPR_SALIDA(11)");
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(kv::test::a_dec(s[0][1]), dec("1450"));
  EXPECT_EQ(kv::test::a_dec(s[0][2]), dec("8700"));
  EXPECT_EQ(kv::test::a_dec(s[0][4]), dec("33187.84"));
  EXPECT_TRUE(s[1][5].toDate().isValid());  // the lot LF2611B's expiry
  EXPECT_TRUE(todas("SELECT * FROM IMPR_SALIDA(999)").empty());
}

// Issues that copy no document never collide on the reference key; two copies of one document do.
TEST_F(Inventario, ReferenciaUnicaSoloParaCopias) {
  for (int i = 0; i < 2; ++i)
    sql("INSERT INTO SALIDAS (SALI_ID, PREF_PRE, SALI_NUMERO, SALI_FECHA) VALUES (NEXT VALUE FOR GEN_SALIDAS_ID, "
        "'SA', ?, CURRENT_DATE)",
        {QString("00009%1").arg(i)});
  sql("INSERT INTO SALIDAS (SALI_ID, PREF_PRE, SALI_NUMERO, SALI_FECHA, SALI_TIPOREF, SALI_IDREF) VALUES "
      "(NEXT VALUE FOR GEN_SALIDAS_ID, 'SA', '000099', CURRENT_DATE, 12, 11)");
  EXPECT_ANY_THROW(
      sql("INSERT INTO SALIDAS (SALI_ID, PREF_PRE, SALI_NUMERO, SALI_FECHA, SALI_TIPOREF, SALI_IDREF) VALUES "
          "(NEXT VALUE FOR GEN_SALIDAS_ID, 'SA', '000098', CURRENT_DATE, 12, 11)"));
}

}  // namespace
