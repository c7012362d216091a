// The purchase return in the company database: its print rows (IMPR_DEVOLPROV) carry the header, the supplier and
// its residence, the VAT bases and the returned invoice's code; contabil_devolcomp and its NIIF twin post the invoice's
// entry turned round, the supplier debited against the returned invoice; the keys of a copy into a related company are
// never one a row already holds.
#include <gtest/gtest.h>

#include "tests/db/compania_prueba.h"

using kv::test::a_dec;
using kv::test::dec;
using kv::test::Posteo;

namespace {

class DevolucionCompra : public kv::test::CompaniaPrueba {
 protected:
  int interfaz() { return uno("SELECT INCO_ID FROM INTERFAZ_COMPRAS WHERE TIDO_COD = 24 AND PREF_PRE = 'DC'").toInt(); }
  int id(const char* numero) {
    return uno("SELECT DVCO_ID FROM DEVOLUCIONES_COMPRAS WHERE PREF_PRE = 'DC' AND DVCO_NUMERO = ?", {numero}).toInt();
  }
  int comprobantes(int id) {
    return uno("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 24 AND ENCO_IDREF = ?", {id}).toInt();
  }
};

// DC 000001 returns twelve colas of FC 000101: one row per line with the header's amounts, its VAT base, what is to
// be paid, its own code and the returned invoice's; DC 000002 has no code yet.
TEST_F(DevolucionCompra, FilasDeImpresionConLaFacturaDevuelta) {
  const auto r = todas(
      "SELECT PREF, NUMERO, NIT, FACTURA, SUBTOTAL, SUMA1, IVA1, SUMAGR, SUMAEX, TOTALFAC, TOTALPAGAR, NUMITEMS, CUDS, "
      "CUDSFAC, FECHAFAC, ITEM, CANT, PRNETO, SUBTOTIT, NOMBODEGA, CODIGOPR FROM IMPR_DEVOLPROV(?)",
      {id("000001")});
  ASSERT_EQ(r.size(), 1u);
  const auto& f = r[0];
  EXPECT_EQ(f[0].toString().trimmed() + f[1].toString(), "DC000001");
  EXPECT_EQ(f[2].toString().trimmed(), "900111222");
  EXPECT_EQ(f[3].toString(), "FC000101");
  EXPECT_EQ(a_dec(f[4]), dec("18240"));
  EXPECT_EQ(a_dec(f[5]), dec("18240"));
  EXPECT_EQ(a_dec(f[6]), dec("3465.60"));
  EXPECT_EQ(a_dec(f[7]), dec("18240"));
  EXPECT_EQ(a_dec(f[8]), dec("0"));
  EXPECT_EQ(a_dec(f[9]), dec("21705.60"));
  EXPECT_EQ(a_dec(f[10]), dec("21249.60"));  // less the 2.5 % withheld
  EXPECT_EQ(f[11].toInt(), 1);
  EXPECT_TRUE(f[12].toString().startsWith("7b1e4d9c"));
  EXPECT_EQ(f[13].toString(), uno("SELECT FACO_NRONDE FROM FACTURAS_COMPRA WHERE FACO_ID = 1").toString());
  EXPECT_EQ(f[14].toDate(), uno("SELECT FACO_FECHA FROM FACTURAS_COMPRA WHERE FACO_ID = 1").toDate());
  EXPECT_EQ(f[15].toInt(), 1);
  EXPECT_EQ(a_dec(f[16]), dec("12"));
  EXPECT_EQ(a_dec(f[17]), dec("1520"));
  EXPECT_EQ(a_dec(f[18]), dec("18240"));
  EXPECT_FALSE(f[19].toString().isEmpty());
  EXPECT_FALSE(f[20].toString().isEmpty());

  const auto s = todas("SELECT CUDS, CUDSFAC, SUMA1, IVA1 FROM IMPR_DEVOLPROV(?)", {id("000002")});
  ASSERT_EQ(s.size(), 1u);
  EXPECT_TRUE(s[0][0].isNull());
  EXPECT_FALSE(s[0][1].toString().isEmpty());
  EXPECT_EQ(a_dec(s[0][2]), dec("8400"));
  EXPECT_EQ(a_dec(s[0][3]), dec("420"));

  // A return of an invoice the supplier does not have, or of a cancelled one, names no support document; an id that
  // finds no return gives no row.
  sql("UPDATE FACTURAS_COMPRA SET FACO_ANULADO = 'S' WHERE FACO_ID = 2");
  EXPECT_TRUE(uno("SELECT CUDSFAC FROM IMPR_DEVOLPROV(?)", {id("000002")}).isNull());
  sql("UPDATE DEVOLUCIONES_COMPRAS SET DVCO_FACTURA = 'FC000102', TERC_NIT = '900111222' WHERE DVCO_ID = ?",
      {id("000001")});
  EXPECT_TRUE(uno("SELECT CUDSFAC FROM IMPR_DEVOLPROV(?)", {id("000001")}).isNull());
  EXPECT_TRUE(todas("SELECT * FROM IMPR_DEVOLPROV(-1)").empty());
}

// RESIDENTE is the supplier's residence, by which the support documents tell a non-resident supplier; resident
// when its supplier row says nothing, as the supplier notes' rows.
TEST_F(DevolucionCompra, ResidenciaDelProveedor) {
  const int d = id("000001");
  const QString nit = uno("SELECT TERC_NIT FROM DEVOLUCIONES_COMPRAS WHERE DVCO_ID = ?", {d}).toString().trimmed();
  struct Caso {
    const char* cambio;
    const char* residente;
  } casos[] = {{"UPDATE PROVEEDORES SET PROV_RESIDENTE = 'S' WHERE TERC_NIT = ?", "S"},
               {"UPDATE PROVEEDORES SET PROV_RESIDENTE = 'N' WHERE TERC_NIT = ?", "N"},
               {"UPDATE PROVEEDORES SET PROV_RESIDENTE = NULL WHERE TERC_NIT = ?", "S"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.cambio);
    sql(c.cambio, {nit});
    EXPECT_EQ(uno("SELECT FIRST 1 RESIDENTE FROM IMPR_DEVOLPROV(?)", {d}).toString(), c.residente);
  }
}

// Several rates and an exempt line: each rate its base and VAT, the exempt line apart, one row per line.
TEST_F(DevolucionCompra, BasesPorTarifa) {
  const int d = id("000001");
  sql("INSERT INTO DEVOLUCIONES_COMPRAS_DET (DVCO_ID, DVCD_ITEM, ARTI_COD, DVCD_CANT, DVCD_UNIDAD, DVCD_PRUNIT, "
      "DVCD_IVAPORC, DVCD_IVAMONTO, DVCD_TOTAL) VALUES (?, 2, '2002', 10, 'UND', 950, 0, 0, 9500)",
      {d});
  sql("INSERT INTO DEVOLUCIONES_COMPRAS_DET (DVCO_ID, DVCD_ITEM, ARTI_COD, DVCD_CANT, DVCD_UNIDAD, DVCD_PRUNIT, "
      "DVCD_IVAPORC, DVCD_IVAMONTO, DVCD_TOTAL) VALUES (?, 3, '3001', 2, 'UND', 1400, 5, 140, 2940)",
      {d});
  const auto r =
      todas("SELECT SUMAEX, SUMA1, IVA1, SUMA2, IVA2, SUMAGR, SUBTOTAL, NUMITEMS, ITEM FROM IMPR_DEVOLPROV(?)", {d});
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(a_dec(r[0][0]), dec("9500"));
  EXPECT_EQ(a_dec(r[0][1]), dec("2800"));  // 5 % first
  EXPECT_EQ(a_dec(r[0][2]), dec("140"));
  EXPECT_EQ(a_dec(r[0][3]), dec("18240"));
  EXPECT_EQ(a_dec(r[0][4]), dec("3465.60"));
  EXPECT_EQ(a_dec(r[0][5]), dec("21040"));
  EXPECT_EQ(a_dec(r[0][6]), dec("30540"));
  EXPECT_EQ(r[0][7].toInt(), 3);
  EXPECT_EQ(r[2][8].toInt(), 3);
}

// DC 000001 in both books: the supplier debited with what was to be paid, the withholding given back, the goods and
// the VAT credited; the supplier's line is applied against the returned invoice.
TEST_F(DevolucionCompra, AsientoDeLaFacturaAlReves) {
  const int d = id("000001");
  contabilice_todo("CONTABIL_DEVOLCOMP", d, interfaz());
  for (bool niif : {false, true}) {
    SCOPED_TRACE(niif);
    const auto s = sumas(24, d, niif);
    EXPECT_EQ(s.debitos, s.creditos);
    EXPECT_EQ(s.debitos, dec("21705.60"));
    EXPECT_EQ(neto_cuenta(24, d, "220505", niif), dec("21249.60"));
    EXPECT_EQ(neto_cuenta(24, d, "236540", niif), dec("456"));
    EXPECT_EQ(neto_cuenta(24, d, "143505", niif), dec("-18240"));
    EXPECT_EQ(neto_cuenta(24, d, "240820", niif), dec("-3465.60"));
  }
  const auto r = todas(
      "SELECT D.CODE_TIPOAPL, D.CNDE_DOCAPLICA, D.TERC_NIT FROM COMPROBANTE_DETALLE D JOIN COMPROBANTE_ENCABEZADO E "
      "ON E.ENCO_CONSEC = D.ENCO_CONSEC WHERE E.ENCO_TIPOREF = 24 AND E.ENCO_IDREF = ? AND D.CUEN_COD = '220505'",
      {d});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0][0].toInt(), 21);
  EXPECT_EQ(r[0][1].toString().trimmed(), "FC000101");
  EXPECT_EQ(r[0][2].toString().trimmed(), "900111222");
  EXPECT_EQ(comprobantes(d), 1);
}

// A missing account is an ERRORES row of the return (24 locally, 31 for NIIF) and no voucher; a cancelled return
// prepares nothing.
TEST_F(DevolucionCompra, CuentaFaltanteYAnulada) {
  const int d = id("000002");
  for (bool libro_niif : {false, true}) {
    SCOPED_TRACE(libro_niif);
    sql(libro_niif ? "UPDATE INTERFAZ_COMPRAS_NIIF SET CUEN_COD = NULL WHERE ICNI_CONCEPTO = 'IVA' AND INCO_ID = ?"
                   : "UPDATE INTERFAZ_COMPRAS_CTAS SET CUEN_COD = NULL WHERE ICCT_CONCEPTO = 'IVA' AND INCO_ID = ?",
        {interfaz()});
    Posteo niif;
    Posteo p = contabilice("CONTABIL_DEVOLCOMP", d, interfaz(), libro_niif ? &niif : nullptr);
    ASSERT_TRUE(p.hay_fila);
    EXPECT_EQ((libro_niif ? niif : p).nerrores, 1);
    const auto err =
        todas("SELECT ERRO_CADENA FROM ERRORES WHERE ERRO_TIPODOC = ? AND ERRO_IDDOC = ? AND ERRO_TIPOORI = 24",
              {libro_niif ? 31 : 24, d});
    ASSERT_EQ(err.size(), 1u) << errores(d).toStdString();
    EXPECT_TRUE(err[0][0].toString().contains("IVA descontable")) << err[0][0].toString().toStdString();
    EXPECT_ANY_THROW(pendiente(p.idcnt));
    EXPECT_EQ(comprobantes(d), 0);
    sql("UPDATE INTERFAZ_COMPRAS_CTAS SET CUEN_COD = '240820' WHERE ICCT_CONCEPTO = 'IVA'");
    sql("UPDATE INTERFAZ_COMPRAS_NIIF SET CUEN_COD = '240820' WHERE ICNI_CONCEPTO = 'IVA'");
  }
  sql("UPDATE DEVOLUCIONES_COMPRAS SET DVCO_ANULADO = 'S' WHERE DVCO_ID = ?", {d});
  EXPECT_FALSE(contabilice("CONTABIL_DEVOLCOMP", d, interfaz()).hay_fila);
  EXPECT_EQ(
      uno("SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 24 AND AUDI_IDDOC = ? AND AUDI_OPER = 'A'", {d}).toInt(), 1);
}

// The key procedures of a copy skip the keys rows already hold, whatever the sequence says (the demo's invoices were
// stored with their keys written out).
TEST_F(DevolucionCompra, ClavesDeCopiaLibres) {
  for (int i = 0; i < 2; ++i) {
    const int f = uno("EXECUTE PROCEDURE CAMBIE_ID_COMPRAS").toInt();
    EXPECT_EQ(uno("SELECT COUNT(*) FROM FACTURAS_COMPRA WHERE FACO_ID = ?", {f}).toInt(), 0) << f;
    const int d = uno("EXECUTE PROCEDURE CAMBIE_ID_DEVOLPROV").toInt();
    EXPECT_EQ(uno("SELECT COUNT(*) FROM DEVOLUCIONES_COMPRAS WHERE DVCO_ID = ?", {d}).toInt(), 0) << d;
    sql("INSERT INTO DEVOLUCIONES_COMPRAS (DVCO_ID, PREF_PRE, DVCO_NUMERO, DVCO_FECHA, TERC_NIT) "
        "VALUES (?, 'DC', ?, CURRENT_DATE, '900111222')",
        {d + 1, QString("9%1").arg(i)});
  }
}

}  // namespace
