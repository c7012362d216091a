// The import invoice's figures without the window: an item costed at the invoice's rate, R(x) to multiples of
// 10^N with halves to even, and the foot from the items' sums (a stored discount kept, a discount above the
// merchandise dropped, the item-discount mode, the levy).
#include <gtest/gtest.h>

#include "purchasing/factura_importacion_calculo.h"
#include "tests/support/nombres_casos.h"

using kv::Decimal;
namespace imp = kv::importacion;

namespace {

Decimal d(const char* t) { return *Decimal::parse(t); }

TEST(CalculoImportacion, ItemAlaTasaDeLaFacturaMasLoAlmacenado) {
  imp::ItemImportacion it;
  it.cant = d("3");
  it.prunitme = d("10.0000");
  it.dtoporc = d("10");
  calcule_item(it, d("4000"));
  EXPECT_EQ(it.dtomonto, d("1.00"));
  EXPECT_EQ(it.fob, d("27.00"));
  EXPECT_EQ(it.totmon, d("27.00"));
  EXPECT_EQ(it.total, d("108000.00"));
  it.flete = d("5000");
  it.seguro = d("1000");
  it.otrogto = d("250");
  it.ivamonto = d("21660");
  calcule_item(it, d("4000"));
  EXPECT_EQ(it.total, d("135910.00"));
}

struct CasoR {
  const char* nombre;
  const char* x;
  int n;
  const char* r;
};

class RedondeoTotales : public ::testing::TestWithParam<CasoR> {};

TEST_P(RedondeoTotales, MultiploDeDiezALaN) {
  EXPECT_EQ(imp::redondeo_totales(d(GetParam().x), GetParam().n), d(GetParam().r));
}

INSTANTIATE_TEST_SUITE_P(, RedondeoTotales,
                         ::testing::Values(CasoR{"1250 a centenas baja al par", "1250", 2, "1200"},
                                           CasoR{"1350 a centenas sube al par", "1350", 2, "1400"},
                                           CasoR{"1251 a centenas sube", "1251", 2, "1300"},
                                           CasoR{"unidades", "2.5", 0, "2"},
                                           CasoR{"decimales con N negativo", "10.125", -2, "10.12"},
                                           CasoR{"negativo", "-1250", 2, "-1200"}),
                         kv::test::PorNombre());

TEST(CalculoImportacion, RedondeoConfiguradoQueNoEsEnteroCuentaCero) {
  bool ok = false;
  EXPECT_EQ(imp::redondeo_configurado(" 2 ", &ok), 2);
  EXPECT_TRUE(ok);
  EXPECT_EQ(imp::redondeo_configurado("-1", &ok), -1);
  EXPECT_TRUE(ok);
  for (const char* malo : {"", "dos", "1.5"}) {
    EXPECT_EQ(imp::redondeo_configurado(malo, &ok), 0) << malo;
    EXPECT_FALSE(ok) << malo;
  }
}

imp::SumasImportacion sumas_demo() {
  imp::SumasImportacion s;
  s.hay_items = true;
  s.total = d("237660");
  s.iva = d("21660");
  s.flete = d("7000");
  s.seguro = d("1000");
  s.fob = d("52");
  s.dtoit = d("3");
  return s;
}

TEST(CalculoImportacion, PieDesdeLasSumas) {
  imp::PieImportacion pie;
  pie.dtoporc = d("10");
  pie.ivamonto = d("21660");
  calcule_totales(sumas_demo(), pie, {}, d("330000"));
  EXPECT_EQ(pie.total, d("237660"));
  EXPECT_EQ(pie.fletes, d("7000"));
  EXPECT_EQ(pie.seguros, d("1000"));
  EXPECT_EQ(pie.mercancia, d("208000"));  // 237,660 - 21,660 - 7,000 - 1,000
  EXPECT_EQ(pie.dtomonto, d("20800"));    // 10 % of the merchandise
  EXPECT_EQ(pie.fob, d("52"));
  EXPECT_EQ(pie.ivamonto, d("21660"));
  EXPECT_EQ(pie.totgtos, d("330000"));

  // A stored discount stays, whatever the percent; one above the merchandise becomes 0.
  imp::PieImportacion guardado;
  guardado.dtoporc = d("10");
  guardado.dtomonto = d("500");
  calcule_totales(sumas_demo(), guardado, {}, {});
  EXPECT_EQ(guardado.dtomonto, d("500"));
  guardado.dtomonto = d("208000.01");
  calcule_totales(sumas_demo(), guardado, {}, {});
  EXPECT_EQ(guardado.dtomonto, d("0"));

  // N = 2 rounds the shown total and merchandise and the computed discount.
  imp::PieImportacion redondo;
  redondo.dtoporc = d("10");
  calcule_totales(sumas_demo(), redondo, {.redondeo = 2}, {});
  EXPECT_EQ(redondo.total, d("237700"));
  EXPECT_EQ(redondo.mercancia, d("208000"));
  EXPECT_EQ(redondo.dtomonto, d("20800"));
}

TEST(CalculoImportacion, DescuentoPorItemFomentoYSinItems) {
  imp::PieImportacion pie;
  pie.dtoporc = d("0");
  auto s = sumas_demo();
  s.consumo = d("1200");
  calcule_totales(s, pie, {.descuento_por_item = true, .fomento = true}, {});
  EXPECT_EQ(pie.dtomonto, d("3"));
  EXPECT_EQ(pie.mercancia, d("208003"));  // the merchandise includes the item discounts
  EXPECT_EQ(pie.extra, d("-1200"));

  // Merchandise no greater than the consumption tax drops the taxes.
  imp::PieImportacion sin_base;
  sin_base.ivamonto = d("100");
  imp::SumasImportacion poca;
  poca.hay_items = true;
  poca.total = d("1000");
  poca.consumo = d("1000");
  calcule_totales(poca, sin_base, {}, {});
  EXPECT_EQ(sin_base.ivamonto, d("0"));

  // No items: every box 0, the stored taxes untouched.
  imp::PieImportacion vacio;
  vacio.ivamonto = d("100");
  vacio.extra = d("7");
  calcule_totales({}, vacio, {.fomento = true}, {});
  EXPECT_EQ(vacio.total, d("0"));
  EXPECT_EQ(vacio.mercancia, d("0"));
  EXPECT_EQ(vacio.fletes, d("0"));
  EXPECT_EQ(vacio.dtomonto, d("0"));
  EXPECT_EQ(vacio.ivamonto, d("100"));
  EXPECT_EQ(vacio.extra, d("7"));
}

}  // namespace
