// Posting a customer delivery note with the company database's procedures: contabil_remiclie and its NIIF twin
// move the cost of the note's lines (average cost at the note's date) from the inventory in both books through
// the sales interface of type 32; an account the interface lacks is an ERRORES row of type 32 and no voucher.
#include <gtest/gtest.h>

#include "tests/db/compania_prueba.h"

using kv::test::dec;
using kv::test::Posteo;

namespace {

class ContabilizacionRemision : public kv::test::CompaniaPrueba {
 protected:
  int interfaz() { return uno("SELECT INVE_ID FROM INTERFAZ_VENTAS WHERE TIDO_COD = 32 AND PREF_PRE = 'RM'").toInt(); }
};

// RM 000005: 2 x 1002 at 9,100, 5 x 1001 at 1,900, 3 x 2002 and 4 x 3001 at their average costs.
TEST_F(ContabilizacionRemision, CostoPromedioCuadraEnAmbosLibros) {
  const auto esperado = kv::test::a_dec(uno("SELECT COSTO FROM COSTO_REMISION(5301, 'C')"));
  EXPECT_GE(esperado, dec("27700"));  // at least the two costed lines
  Posteo niif;
  Posteo p = contabilice("CONTABIL_REMICLIE", 5301, interfaz(), &niif);
  ASSERT_TRUE(p.hay_fila);
  ASSERT_EQ(p.nerrores, 0) << errores(5301).toStdString();
  ASSERT_EQ(niif.nerrores, 0) << errores(5301).toStdString();
  EXPECT_EQ(p.revisar, "N");
  pendiente(p.idcnt);
  for (bool libro_niif : {false, true}) {
    auto s = sumas(32, 5301, libro_niif);
    EXPECT_EQ(s.debitos, s.creditos) << libro_niif;
    EXPECT_EQ(s.lineas, 2) << libro_niif;
  }
  EXPECT_EQ(neto_cuenta(32, 5301, "613505"), esperado.redondeado(2));
  EXPECT_EQ(neto_cuenta(32, 5301, "143505"), -esperado.redondeado(2));
  EXPECT_EQ(neto_cuenta(32, 5301, "143505", true),
            -kv::test::a_dec(uno("SELECT COSTO FROM COSTO_REMISION(5301, 'N')")).redondeado(2));
  // A second posting replaces the entry: still one voucher.
  contabilice_todo("CONTABIL_REMICLIE", 5301, interfaz());
  EXPECT_EQ(uno("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 32 AND ENCO_IDREF = 5301").toInt(),
            1);
}

// The demo's RM 000004 was posted when the demo was made: 10 x 1002 at 9,100.
TEST_F(ContabilizacionRemision, LaRemisionDelDemoYaTieneSuComprobante) {
  EXPECT_EQ(neto_cuenta(32, 5300, "613505"), dec("91000"));
  EXPECT_EQ(neto_cuenta(32, 5300, "143505", true), dec("-91000"));
}

TEST_F(ContabilizacionRemision, CuentaFaltanteEsUnErrorTipo32YNoHayComprobante) {
  for (bool libro_niif : {false, true}) {
    SCOPED_TRACE(libro_niif);
    sql(libro_niif
            ? "UPDATE INTERFAZ_VENTAS_NIIF SET CUEN_COD = NULL WHERE INVE_ID = ? AND IVNI_CONCEPTO = 'INVENTARIO'"
            : "UPDATE INTERFAZ_VENTAS_CTAS SET CUEN_COD = NULL WHERE INVE_ID = ? AND IVCT_CONCEPTO = 'INVENTARIO'",
        {interfaz()});
    // Both books write their errors under type 32, so the twin runs only after a clean local book (as the
    // posting framework runs it).
    Posteo niif;
    Posteo p = contabilice("CONTABIL_REMICLIE", 5301, interfaz(), libro_niif ? &niif : nullptr);
    ASSERT_TRUE(p.hay_fila);
    EXPECT_EQ((libro_niif ? niif : p).nerrores, 1);
    EXPECT_EQ((libro_niif ? niif : p).revisar, "S");
    auto err =
        todas("SELECT ERRO_CADENA FROM ERRORES WHERE ERRO_TIPODOC = 32 AND ERRO_IDDOC = 5301 AND ERRO_TIPOORI = 32");
    ASSERT_EQ(err.size(), 1u) << errores(5301).toStdString();
    EXPECT_TRUE(err[0][0].toString().startsWith(libro_niif ? "Falta la cuenta NIIF de inventario"
                                                           : "Falta la cuenta de inventario"))
        << err[0][0].toString().toStdString();
    EXPECT_ANY_THROW(pendiente(p.idcnt));
    EXPECT_EQ(uno("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 32 AND ENCO_IDREF = 5301").toInt(),
              0);
    sql("UPDATE INTERFAZ_VENTAS_CTAS SET CUEN_COD = '143505' WHERE INVE_ID = ? AND IVCT_CONCEPTO = 'INVENTARIO'",
        {interfaz()});
    sql("UPDATE INTERFAZ_VENTAS_NIIF SET CUEN_COD = '143505' WHERE INVE_ID = ? AND IVNI_CONCEPTO = 'INVENTARIO'",
        {interfaz()});
  }
}

TEST_F(ContabilizacionRemision, SinInterfazOAnuladaNoPrepara) {
  Posteo p = contabilice("CONTABIL_REMICLIE", 5301, 999);
  ASSERT_TRUE(p.hay_fila);
  EXPECT_EQ(p.nerrores, 1);
  EXPECT_EQ(p.idcnt, 0);
  sql("UPDATE REMISIONES_VENTA SET REVT_ANULADO = 'S' WHERE REVT_ID = 5301");
  EXPECT_FALSE(contabilice("CONTABIL_REMICLIE", 5301, interfaz()).hay_fila);
}

}  // namespace
