// The purchase documents as the provider library receives them (CADENA_FACTELECTRONICA21): the supplier's section,
// the header with the number without its zeros and, on the adjustment notes, the support document and its CUDS, the
// numbering authorisation of the document the provider row comes from, and one detail record per line (the supplier
// notes: their concept).
#include <gtest/gtest.h>

#include "tests/db/compania_prueba.h"

namespace {

class CadenaFeCompras : public kv::test::CompaniaPrueba {
 protected:
  // The sections of one row, '|' as they come.
  QStringList fila(const auto& r, int i) {
    QStringList s;
    for (const QVariant& v : r[i]) s << v.toString();
    return s;
  }
  std::vector<QVariantList> cadena(int tipo, const char* prefijo, const char* numero) {
    return todas(
        "SELECT CADCLIENTE, CADENCABEZA, CADAUTORIZADO, CADIMPTOS, CADDETALLE FROM CADENA_FACTELECTRONICA21(?, ?, ?)",
        {tipo, prefijo, numero});
  }
};

TEST_F(CadenaFeCompras, DevolucionNombraLaFacturaYSuCuds) {
  const auto r = cadena(24, "DC", "000001");
  ASSERT_EQ(r.size(), 1u);
  const QStringList s = fila(r, 0);
  EXPECT_TRUE(s[0].startsWith("01|")) << s[0].toStdString();
  EXPECT_TRUE(s[0].contains("|900111222|")) << s[0].toStdString();
  EXPECT_TRUE(s[1].startsWith("02|DC1|DC|1|")) << s[1].toStdString();
  EXPECT_TRUE(s[1].contains("|18240.00|3465.60|21705.60|FC000101|5f2c8a61d0e94b7a")) << s[1].toStdString();
  // The invoice's authorisation (type 21, FC 1 to 500).
  EXPECT_TRUE(s[2].startsWith("04|18764052896411|")) << s[2].toStdString();
  EXPECT_EQ(s[3], "08|01|19.00|18240.00|3465.60%");
  EXPECT_EQ(s[4], "13|1|2001|GASEOSA COLA X 400 ML|UND|12.00|1520.00|0.00|19.00|3465.60|21705.60%");
}

TEST_F(CadenaFeCompras, FacturaUnaFilaPorLineaYNotasSuConcepto) {
  const auto f = cadena(21, "FC", "000101");
  ASSERT_GT(f.size(), 1u) << "one row per line";
  for (std::size_t i = 0; i < f.size(); ++i) {
    EXPECT_TRUE(fila(f, int(i))[4].startsWith(QString("13|%1|").arg(i + 1))) << fila(f, int(i))[4].toStdString();
    EXPECT_EQ(fila(f, int(i))[1], fila(f, 0)[1]) << "the header is the same on every row";
  }
  EXPECT_TRUE(fila(f, 0)[1].startsWith("02|FC101|FC|101|")) << fila(f, 0)[1].toStdString();

  const auto d = cadena(51, "NDP", "000001");
  ASSERT_EQ(d.size(), 1u);
  EXPECT_TRUE(fila(d, 0)[2].startsWith("04|18764052896412|")) << fila(d, 0)[2].toStdString();
  EXPECT_TRUE(fila(d, 0)[4].startsWith("13|1||FLETE DE ENTREGA URGENTE|94|1.00|100000.00|"))
      << fila(d, 0)[4].toStdString();

  // The credit note adjusting FC 000101: its reference, the invoice's code and the invoice's authorisation.
  const auto c = cadena(52, "NCP", "000001");
  ASSERT_EQ(c.size(), 1u);
  EXPECT_TRUE(fila(c, 0)[1].contains("|FC000101|")) << fila(c, 0)[1].toStdString();
  EXPECT_TRUE(fila(c, 0)[2].startsWith("04|18764052896411|")) << fila(c, 0)[2].toStdString();

  EXPECT_TRUE(cadena(21, "FC", "000999").empty()) << "an unknown document gives no row";
}

}  // namespace
