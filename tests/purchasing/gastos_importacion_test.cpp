// An import invoice's expense line figured without the window: the bases, the withholdings at source, of ICA, of VAT
// and CREE, the VAT only while its withholding percent is present, the value under its type's settlement column
// (also when the type changes after the bases), the value in foreign currency, "Neto:" and "Total:".
#include <gtest/gtest.h>

#include "purchasing/gastos_importacion.h"
#include "tests/support/nombres_casos.h"

using kv::Decimal;
namespace imp = kv::importacion;

namespace {

// Checks the figuring of one expense line as plain data: a test sets a field, calls the function
// that answers that change, and compares the fields it leaves. linea_completa builds the shared
// starting line through those same calls, so each test begins from figured amounts and not from
// hand-set ones. The two parameterized suites name the column to read by a pointer to member,
// which lets one body serve every row of its table. Literals go through dg, which dereferences the
// parse result unchecked, so each must be a well-formed number.
Decimal dg(const char* t) { return *Decimal::parse(t); }

// The edge line: exempt 100.00, taxed 1,000.00, 2.5 % at source, 9.66 per thousand of ICA, VAT 19 % withheld 15 %.
imp::GastoImportacion linea_completa(const imp::TipoGastoLinea& tipo) {
  // Each field is followed at once by its own change call, as if entered one by one. The percents
  // of source and ICA come before the bases, so their amounts are right at the end only if
  // bases_cambiadas figures them again.
  imp::GastoImportacion g;
  g.rtfteporc = dg("2.5");
  retefuente_cambiada(g);
  g.rticaporc = dg("9.66");
  reteica_cambiada(g);
  g.baseex = dg("100.00");
  bases_cambiadas(g, tipo);
  g.basegr = dg("1000.00");
  // The second call must replace the 100.00 left by the first: 100.00 + 1,000.00 = 1,100.00, where
  // adding to the earlier value would give 1,200.00.
  bases_cambiadas(g, tipo);
  g.ivaporc = dg("19");
  iva_cambiado(g);
  g.rtivaporc = dg("15");
  reteiva_cambiada(g);
  return g;
}

TEST(GastoImportacion, LaLineaDelEjemplo) {
  const imp::GastoImportacion g = linea_completa({'P', false});
  EXPECT_EQ(g.valor, dg("1100.00"));
  EXPECT_EQ(g.baseret, dg("1100.00"));
  EXPECT_EQ(g.rtftemonto, dg("27.5000"));
  EXPECT_EQ(g.rticamonto, dg("10.6260"));
  EXPECT_EQ(g.ivamonto, dg("190.00"));
  EXPECT_EQ(g.rtivamonto, dg("28.50"));
  // 1,100.00 + 190.00 - 27.50 - 10.626 - 28.50 = 1,223.374; the total in the next check takes off
  // no withholding.
  EXPECT_EQ(imp::neto_gasto(g), dg("1223.3740"));
  EXPECT_EQ(imp::total_con_iva(g), dg("1290.00"));
  EXPECT_EQ(g.valorcpes, dg("1100.00"));
  // With the type's second member false this stays zero; the CREE test passes true and finds the
  // whole value here.
  EXPECT_TRUE(g.totimptos.esCero());
}

TEST(GastoImportacion, ElCreeNoEntraEnElNeto) {
  imp::GastoImportacion g = linea_completa({'V', true});
  g.rtcree = dg("0.8");
  cree_cambiado(g);
  // 0.8 % of the 1,100.00 base. The net below is the same as without it, so adding this
  // withholding to the net's deductions would break the test.
  EXPECT_EQ(g.rtcreem, dg("8.80"));
  EXPECT_EQ(imp::neto_gasto(g), dg("1223.3740"));
  EXPECT_EQ(g.totimptos, dg("1100.00"));
}

// Without a VAT-withholding percent the VAT percent leaves the amount as typed; the withholding then counts 0.
TEST(GastoImportacion, SinPorcentajeDeReteivaElIvaQuedaComoEsta) {
  imp::GastoImportacion g = linea_completa({'V', false});
  // Emptied, not set to zero: the presence of this percent decides whether iva_cambiado figures
  // the VAT. At 16 % the taxed base would give 160.00, so the 50 that survives shows the amount
  // was not touched.
  g.rtivaporc.reset();
  g.ivamonto = dg("50");
  g.ivaporc = dg("16");
  iva_cambiado(g);
  EXPECT_EQ(g.ivamonto, dg("50"));
  // iva_cambiado fills the absent percent with a zero. The check is an ASSERT because the next
  // line dereferences it. The 28.50 withheld earlier must be cleared too.
  ASSERT_TRUE(g.rtivaporc);
  EXPECT_TRUE(g.rtivaporc->esCero());
  EXPECT_TRUE(g.rtivamonto.esCero());
}

struct CasoLiquidacion {
  const char* nombre;
  char liquidacion;
  // Pointer to the member expected to hold the value once the type has this letter.
  Decimal imp::GastoImportacion::*columna;
};

class LiquidacionGasto : public ::testing::TestWithParam<CasoLiquidacion> {};

// Typed under a weight type, the line's type then changes: the value moves to the new type's column only.
TEST_P(LiquidacionGasto, ElValorQuedaSoloEnLaColumnaDelTipo) {
  imp::GastoImportacion g = linea_completa({'P', false});
  imp::valor_cambiado(g, {GetParam().liquidacion, false});
  EXPECT_EQ(g.*GetParam().columna, dg("1100.00"));
  // Together with the check above, this catches a value left behind: if the weight column kept its
  // amount after a change to 'C', the sum would be 2,200.00. The 'P' row keeps the same type and
  // shows that repeating the call does not double the value.
  const Decimal suma = g.valorcub + g.valorcpes + g.valorcant + g.valorval;
  EXPECT_EQ(suma, dg("1100.00")) << "the other columns are emptied";
  EXPECT_EQ(g.rtftemonto, dg("27.5000"));
}

INSTANTIATE_TEST_SUITE_P(Tipos, LiquidacionGasto,
                         ::testing::Values(CasoLiquidacion{"cubicaje", 'C', &imp::GastoImportacion::valorcub},
                                           CasoLiquidacion{"peso", 'P', &imp::GastoImportacion::valorcpes},
                                           CasoLiquidacion{"cantidad", 'T', &imp::GastoImportacion::valorcant},
                                           CasoLiquidacion{"valor unitario", 'V', &imp::GastoImportacion::valorval}),
                         kv::test::PorNombre());

struct CasoRegla {
  const char* nombre;
  // A plain function pointer, so the lambdas in the table can capture nothing; all they need comes
  // through the line they receive.
  void (*aplicar)(imp::GastoImportacion&);
  Decimal imp::GastoImportacion::*columna;
  const char* esperado;
};

class ReglaGasto : public ::testing::TestWithParam<CasoRegla> {};

// One change on the edge line, and what it figures (halves to even at the fourth decimal).
TEST_P(ReglaGasto, Figura) {
  // Starts under 'V', so the quantity column is empty until a row's own change fills it.
  imp::GastoImportacion g = linea_completa({'V', false});
  GetParam().aplicar(g);
  EXPECT_EQ(g.*GetParam().columna, dg(GetParam().esperado));
}

INSTANTIATE_TEST_SUITE_P(Reglas, ReglaGasto,
                         ::testing::Values(CasoRegla{"base de retencion menor",
                                                     [](imp::GastoImportacion& g) {
                                                       // Below the line's value on purpose: 1,000 at 2.5 %
                                                       // gives 25.00, while figuring from the value would
                                                       // still give 27.50.
                                                       g.baseret = dg("1000");
                                                       base_retencion_cambiada(g);
                                                     },
                                                     &imp::GastoImportacion::rtftemonto, "25.0000"},
                                           CasoRegla{"ica sobre la base de retencion",
                                                     [](imp::GastoImportacion& g) {
                                                       // 1,000.05 x 4.14 / 1,000 = 4.140207, kept as
                                                       // 4.1402; on the 1,100.00 value it would be 4.5540.
                                                       g.baseret = dg("1000.05");
                                                       g.rticaporc = dg("4.14");
                                                       reteica_cambiada(g);
                                                     },
                                                     &imp::GastoImportacion::rticamonto, "4.1402"},
                                           CasoRegla{"mitad par en la cuarta cifra",
                                                     [](imp::GastoImportacion& g) {
                                                       // 0.10 x 0.25 / 100 = 0.00025, an exact tie: the
                                                       // even neighbour is 0.0002, where rounding halves up
                                                       // would give 0.0003.
                                                       g.baseret = dg("0.10");
                                                       g.rtfteporc = dg("0.25");
                                                       retefuente_cambiada(g);
                                                     },
                                                     &imp::GastoImportacion::rtftemonto, "0.0002"},
                                           CasoRegla{"valor en moneda a la tasa de la factura",
                                                     [](imp::GastoImportacion& g) {
                                                       // 25.50 x 4,000 = 102,000.00 replaces the 1,100.00
                                                       // that came from the bases, and lands in the
                                                       // quantity column because the call passes 'T'.
                                                       g.valormon = dg("25.50");
                                                       valor_moneda_cambiado(g, dg("4000"), {'T', false});
                                                     },
                                                     &imp::GastoImportacion::valorcant, "102000.00"},
                                           CasoRegla{"tasa cero no cambia el valor",
                                                     [](imp::GastoImportacion& g) {
                                                       g.valormon = dg("25.50");
                                                       // With no rate the product would be zero and wipe
                                                       // out the value; the 1,100.00 from the bases has to
                                                       // remain.
                                                       valor_moneda_cambiado(g, Decimal(), {'T', false});
                                                     },
                                                     &imp::GastoImportacion::valor, "1100.00"},
                                           CasoRegla{"bases en cero",
                                                     [](imp::GastoImportacion& g) {
                                                       // The ICA percent stays at 9.66, so only figuring
                                                       // again on the emptied base brings the earlier
                                                       // 10.6260 down to zero.
                                                       g.baseex = Decimal();
                                                       g.basegr = Decimal();
                                                       bases_cambiadas(g, {'V', false});
                                                     },
                                                     &imp::GastoImportacion::rticamonto, "0"}),
                         kv::test::PorNombre());

}  // namespace
