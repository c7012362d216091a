// Posting a purchase invoice with the company database's procedures: contabil_factcomp and its NIIF twin post, through
// the purchase interface of type 21, the goods less the footer discount, the VAT, the consumption taxes and the
// additional values against the withholdings (with their bases and rates) and the supplier, who is to be paid against
// the invoice. An account the interface lacks is an ERRORES row (21 locally, 31 for NIIF) and no voucher; an invoice
// whose stored total does not match its lines gives an entry CONTABILIZA_PENDIENTE refuses.
#include <gtest/gtest.h>

#include "tests/db/compania_prueba.h"

using kv::test::dec;
using kv::test::Posteo;

namespace {

class ContabilizacionCompra : public kv::test::CompaniaPrueba {
 protected:
  int interfaz() { return uno("SELECT INCO_ID FROM INTERFAZ_COMPRAS WHERE TIDO_COD = 21 AND PREF_PRE = 'FC'").toInt(); }
  int comprobantes(int id) {
    return uno("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 21 AND ENCO_IDREF = ?", {id}).toInt();
  }
};

// FC 000101 with a footer discount, an additional value and consumption taxes on its first line: each account gets
// its part in both books, the withholding its base and rate, the supplier the invoice less the withholding, against
// the invoice.
TEST_F(ContabilizacionCompra, CadaConceptoASuCuentaEnAmbosLibros) {
  sql("UPDATE FACTURAS_COMPRAS_DETALLE SET FCDE_CONSUMO = 600, FCDE_IMPBA = 400, FCDE_TOTAL = FCDE_TOTAL + 1000 "
      "WHERE FACO_ID = 1 AND FCDE_ITEM = 1");
  sql("UPDATE FACTURAS_COMPRA SET FACO_DTOMONTO = 3920, FACO_ADICIONAL = 2500, FACO_TOTAL = 444964.8 + 1000 - 3920 + "
      "2500 WHERE FACO_ID = 1");
  sql("INSERT INTO INTERFAZ_COMPRAS_CTAS (INCO_ID, ICCT_CONCEPTO, CUEN_COD) VALUES (?, 'CONSUMO', '240820')",
      {interfaz()});
  sql("INSERT INTO INTERFAZ_COMPRAS_CTAS (INCO_ID, ICCT_CONCEPTO, CUEN_COD) VALUES (?, 'ADICIONAL', '143505')",
      {interfaz()});
  sql("INSERT INTO INTERFAZ_COMPRAS_NIIF (INCO_ID, ICNI_CONCEPTO, CUEN_COD) VALUES (?, 'CONSUMO', '240820')",
      {interfaz()});
  sql("INSERT INTO INTERFAZ_COMPRAS_NIIF (INCO_ID, ICNI_CONCEPTO, CUEN_COD) VALUES (?, 'ADICIONAL', '143505')",
      {interfaz()});
  contabilice_todo("CONTABIL_FACTCOMP", 1, interfaz());
  for (bool niif : {false, true}) {
    SCOPED_TRACE(niif);
    const auto s = sumas(21, 1, niif);
    EXPECT_EQ(s.debitos, s.creditos);
    EXPECT_EQ(s.debitos, dec("444544.80"));
    EXPECT_EQ(neto_cuenta(21, 1, "143505", niif), dec("372500"));    // 373,920 - 3,920 + 2,500
    EXPECT_EQ(neto_cuenta(21, 1, "240820", niif), dec("72044.80"));  // VAT and 1,000 of consumption taxes
    EXPECT_EQ(neto_cuenta(21, 1, "236540", niif), dec("-9348"));
    EXPECT_EQ(neto_cuenta(21, 1, "220505", niif), dec("-435196.80"));
  }
  const auto r = todas(
      "SELECT D.CODE_BASE, D.CODE_PORC, D.TERC_NIT FROM COMPROBANTE_DETALLE D JOIN COMPROBANTE_ENCABEZADO E ON "
      "E.ENCO_CONSEC = D.ENCO_CONSEC WHERE E.ENCO_TIPOREF = 21 AND E.ENCO_IDREF = 1 AND D.CUEN_COD = '236540'");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(kv::test::a_dec(r[0][0]), dec("370000"));
  EXPECT_EQ(kv::test::a_dec(r[0][1]), dec("2.5"));
  EXPECT_EQ(r[0][2].toString().trimmed(), "900111222");
  EXPECT_EQ(comprobantes(1), 1);
}

// A missing account: an ERRORES row of the invoice (21 for the local book, 31 for NIIF) naming the concept, and no
// voucher.
TEST_F(ContabilizacionCompra, CuentaFaltanteYComprobanteRechazado) {
  for (bool libro_niif : {false, true}) {
    SCOPED_TRACE(libro_niif);
    sql(libro_niif ? "UPDATE INTERFAZ_COMPRAS_NIIF SET CUEN_COD = NULL WHERE ICNI_CONCEPTO = 'IVA'"
                   : "UPDATE INTERFAZ_COMPRAS_CTAS SET CUEN_COD = NULL WHERE ICCT_CONCEPTO = 'IVA'");
    Posteo niif;
    Posteo p = contabilice("CONTABIL_FACTCOMP", 1, interfaz(), libro_niif ? &niif : nullptr);
    ASSERT_TRUE(p.hay_fila);
    EXPECT_EQ((libro_niif ? niif : p).nerrores, 1);
    const auto err = todas(
        "SELECT ERRO_CADENA FROM ERRORES WHERE ERRO_TIPODOC = ? AND ERRO_IDDOC = 1 AND "
        "ERRO_TIPOORI = 21",
        {libro_niif ? 31 : 21});
    ASSERT_EQ(err.size(), 1u) << errores(1).toStdString();
    EXPECT_TRUE(err[0][0].toString().startsWith(libro_niif ? "Falta la cuenta NIIF de IVA descontable"
                                                           : "Falta la cuenta de IVA descontable"))
        << err[0][0].toString().toStdString();
    EXPECT_ANY_THROW(pendiente(p.idcnt));
    EXPECT_EQ(comprobantes(1), 0);
    sql("UPDATE INTERFAZ_COMPRAS_CTAS SET CUEN_COD = '240820' WHERE ICCT_CONCEPTO = 'IVA'");
    sql("UPDATE INTERFAZ_COMPRAS_NIIF SET CUEN_COD = '240820' WHERE ICNI_CONCEPTO = 'IVA'");
  }
  // A stored total that is not its lines': the entry does not balance and no voucher is made.
  sql("UPDATE FACTURAS_COMPRA SET FACO_TOTAL = FACO_TOTAL + 100 WHERE FACO_ID = 1");
  Posteo niif;
  Posteo p = contabilice("CONTABIL_FACTCOMP", 1, interfaz(), &niif);
  ASSERT_EQ(p.nerrores, 0) << errores(1).toStdString();
  EXPECT_ANY_THROW(pendiente(p.idcnt));
  EXPECT_EQ(comprobantes(1), 0);
}

// A cancelled invoice prepares nothing; the demo's FC 000102 was posted when the demo was made.
TEST_F(ContabilizacionCompra, AnuladaNoPreparaYLaDelDemoEstaContabilizada) {
  sql("UPDATE FACTURAS_COMPRA SET FACO_ANULADO = 'S' WHERE FACO_ID = 3");
  EXPECT_FALSE(contabilice("CONTABIL_FACTCOMP", 3, interfaz()).hay_fila);
  EXPECT_EQ(neto_cuenta(21, 2, "143505"), dec("84000"));
  EXPECT_EQ(neto_cuenta(21, 2, "220505", true), dec("-88200"));
}

}  // namespace
