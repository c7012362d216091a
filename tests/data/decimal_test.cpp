/*
 * Pins down Decimal, a fixed-point number held as an int64 count of ten-thousandths, so 7.25 is
 * raw 72500. Parsing and database scales are checked against raw values, rounding and arithmetic
 * against Decimals built from text with d(), and formatting against strings. The tables run row by
 * row under SCOPED_TRACE, so a failure names its row. The tests share only the three rounding
 * constants and can run in any order.
 */
#include "data/decimal.h"
#include "tests/support/decimal_prueba.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kv {

using kv::test::d;

namespace {

// Halves go away from zero with kArriba and to the even neighbour with kPar, so -2.5 becomes -3 or
// -2; kTruncar drops the rest towards zero, taking -2.9 to -2.
constexpr Redondeo kArriba = Redondeo::MitadArriba, kPar = Redondeo::MitadPar, kTruncar = Redondeo::Truncar;

TEST(Decimal, ParseAceptaSoloNumerosConPunto) {
  struct Caso {
    const char* texto;
    int64_t raw;
  };
  const Caso aceptados[] = {
      {"0", 0},
      {"-0.5", -5000},
      {"0.12340", 1234},  // trailing zeros beyond four places lose nothing
      {"12345678901234", 123456789012340000},
      {"-12345678901234.9999", -123456789012349999},
      {"5.", 50000},
      {".5", 5000},
      {" 7.25 ", 72500},
      {"007", 70000},
  };
  for (const Caso& c : aceptados) {
    SCOPED_TRACE(c.texto);
    auto v = Decimal::parse(c.texto);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->raw(), c.raw);
  }
  // Blanks are dropped at the ends but not inside, and a fifth decimal is refused unless it is
  // zero. 123456789012345 is refused for its fifteen whole digits, although its raw value, about
  // 1.23 x 10^18, would fit in an int64.
  const char* rechazados[] = {"",    "   ", "-",   ".",   "-.",   "1.2.3",   "1,000",          "abc",
                              "12a", "+5",  "1e3", "--1", "1. 5", "0.00001", "123456789012345"};
  for (const char* t : rechazados) {
    SCOPED_TRACE(t);
    EXPECT_FALSE(Decimal::parse(t).has_value());
  }
}

// QChar::isDigit also accepts Arabic-Indic and full-width digits, whose code minus '0' is not their value.
TEST(Decimal, ParseRechazaDigitosQueNoSonAscii) {
  EXPECT_FALSE(Decimal::parse(QString::fromUtf8("\u0661\u0662")).has_value());  // "١٢"
  EXPECT_FALSE(Decimal::parse(QString::fromUtf8("\uFF11")).has_value());        // full-width "１"
}

TEST(Decimal, EscalasDeLaBaseDeDatos) {
  struct Caso {
    int64_t mantisa;
    int escala;
    Redondeo modo;
    int64_t raw;
  };
  // The number is mantisa x 10^escala. Thus 1234450 at -6 is 1.23445, or 12344.5 ten-thousandths:
  // kArriba gives 12345, kPar and kTruncar 12344.
  const Caso desde[] = {
      {12345, -2, kArriba, 1234500},   {12345, 0, kArriba, 123450000}, {-7, -4, kArriba, -7},
      {50000, -8, kArriba, 5},         {1234567, -6, kArriba, 12346},  {1234450, -6, kArriba, 12345},
      {1234450, -6, kPar, 12344},      {1234550, -6, kPar, 12346},     {1234450, -6, kTruncar, 12344},
      {-1234450, -6, kArriba, -12345}, {-1234450, -6, kPar, -12344},   {-1234459, -6, kTruncar, -12344},
  };
  for (const Caso& c : desde) {
    SCOPED_TRACE(testing::Message() << c.mantisa << "e" << c.escala << " modo " << int(c.modo));
    EXPECT_EQ(Decimal::fromScaled(c.mantisa, c.escala, c.modo).raw(), c.raw);
  }
  // Raw 12250 is 1.2250, or 122.5 hundredths at scale -2, hence 123 or 122 by mode. Scale -6 has
  // more places than are stored, so 12345 just gains two zeros.
  const Caso hacia[] = {
      // here 'mantisa' is the raw value and 'raw' the expected mantissa
      {12345, -2, kArriba, 123},   {12350, -2, kArriba, 124},     {12350, -2, kPar, 124},
      {12250, -2, kArriba, 123},   {12250, -2, kPar, 122},        {12299, -2, kTruncar, 122},
      {-12250, -2, kArriba, -123}, {-12250, -2, kPar, -122},      {-12299, -2, kTruncar, -122},
      {12345, -4, kArriba, 12345}, {12345, -6, kArriba, 1234500}, {25000, 0, kArriba, 3},
      {25000, 0, kPar, 2},         {35000, 0, kPar, 4},           {-25000, 0, kArriba, -3},
  };
  for (const Caso& c : hacia) {
    SCOPED_TRACE(testing::Message() << c.mantisa << " a escala " << c.escala << " modo " << int(c.modo));
    EXPECT_EQ(Decimal::fromRaw(c.mantisa).toScaled(c.escala, c.modo), c.raw);
  }
  // At -4 the mantissa already is the raw value, so even INT64_MAX passes unchanged. Scale 0 on
  // the way in needs a factor of 10^4 and -6 on the way out one of 100: both must throw, not wrap.
  EXPECT_EQ(Decimal::fromScaled(INT64_MAX, -4).raw(), INT64_MAX);
  EXPECT_THROW(Decimal::fromScaled(INT64_MAX, 0), std::overflow_error);
  EXPECT_THROW(Decimal::fromRaw(INT64_MAX).toScaled(-6), std::overflow_error);
}

TEST(Decimal, RedondeadoEnLosTresModos) {
  struct Caso {
    const char* valor;
    int lugares;
    Redondeo modo;
    const char* esperado;
  };
  // Negative lugares round left of the point: 1250 at -2 lies halfway between 1200 and 1300.
  // 1249.9999 must reach 1200 in one step, since rounding it to 1250 first would end in 1300.
  const Caso casos[] = {
      {"2.345", 2, kArriba, "2.35"},
      {"2.345", 2, kPar, "2.34"},
      {"2.345", 2, kTruncar, "2.34"},
      {"-2.345", 2, kArriba, "-2.35"},
      {"-2.345", 2, kPar, "-2.34"},
      {"-2.349", 2, kTruncar, "-2.34"},
      {"2.355", 2, kPar, "2.36"},
      {"2.3451", 2, kPar, "2.35"},
      {"2.5", 0, kArriba, "3"},
      {"2.5", 0, kPar, "2"},
      {"3.5", 0, kPar, "4"},
      {"2.9", 0, kTruncar, "2"},
      {"-2.5", 0, kArriba, "-3"},
      {"-2.5", 0, kPar, "-2"},
      {"-2.9", 0, kTruncar, "-2"},
      {"1250", -2, kArriba, "1300"},
      {"1250", -2, kPar, "1200"},
      {"1249.9999", -2, kArriba, "1200"},
      {"-1250", -2, kArriba, "-1300"},
      {"1.2345", 4, kArriba, "1.2345"},
      {"1.2345", 6, kTruncar, "1.2345"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.valor << " a " << c.lugares << " modo " << int(c.modo));
    EXPECT_EQ(d(c.valor).redondeado(c.lugares, c.modo), d(c.esperado));
  }
  // The top value is 922337203685477.5807. At -14 it goes down to 9 x 10^14 and fits; at 0 it
  // would become raw 9223372036854780000, which is 4193 above INT64_MAX.
  EXPECT_EQ(Decimal::fromRaw(INT64_MAX).redondeado(-14), Decimal(900'000'000'000'000LL));
  EXPECT_THROW(Decimal::fromRaw(INT64_MAX).redondeado(0), std::overflow_error);  // rounds up past the top
}

// Below -14 places the power of ten no longer fits in int64.
TEST(Decimal, RedondeadoAMasDeCatorceCifrasNoDesborda) {
  EXPECT_EQ(Decimal(1).redondeado(-15), Decimal());
  EXPECT_EQ(Decimal(1).redondeado(-16), Decimal());
}

TEST(Decimal, ProductosYCocientesRedondeanMitadLejosDeCero) {
  struct Caso {
    const char* a;
    char op;
    const char* b;
    const char* esperado;
  };
  // In ten-thousandths 0.0001 x 0.5 is 0.5, which goes to 1, or to -1 with the minus, while 0.0001
  // x 0.4 is 0.4 and goes to 0. Signs are mixed because C++ integer division truncates towards
  // zero on both sides.
  const Caso casos[] = {
      {"1.5", '*', "2", "3"},         {"0.0001", '*', "0.5", "0.0001"}, {"-0.0001", '*', "0.5", "-0.0001"},
      {"0.0001", '*', "0.4", "0"},    {"19.99", '*', "3", "59.97"},     {"1234.5678", '*', "0.19", "234.5679"},
      {"1", '/', "3", "0.3333"},      {"2", '/', "3", "0.6667"},        {"-2", '/', "3", "-0.6667"},
      {"2", '/', "-3", "-0.6667"},    {"-1", '/', "-3", "0.3333"},      {"1", '/', "-8", "-0.125"},
      {"0.0001", '/', "2", "0.0001"}, {"-0.0001", '/', "2", "-0.0001"}, {"10", '/', "4", "2.5"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.a << c.op << c.b);
    EXPECT_EQ(c.op == '*' ? d(c.a) * d(c.b) : d(c.a) / d(c.b), d(c.esperado));
  }
}

TEST(Decimal, DesbordamientoYDivisionPorCeroLanzan) {
  EXPECT_THROW(d("1") / Decimal(), std::domain_error);
  EXPECT_THROW(Decimal::fromRaw(INT64_MAX) + Decimal::fromRaw(1), std::overflow_error);
  EXPECT_THROW(Decimal::fromRaw(INT64_MIN) - Decimal::fromRaw(1), std::overflow_error);
  // Both operands fit here and only the result does not: 10^13 x 10^3 is 10^16, raw 10^20.
  EXPECT_THROW(d("10000000000000") * d("1000"), std::overflow_error);
  EXPECT_THROW(d("90000000000000") / d("0.01"), std::overflow_error);
  EXPECT_THROW(Decimal::fromDouble(1e16), std::overflow_error);
  EXPECT_THROW(Decimal::fromDouble(-1e16), std::overflow_error);
}

// Whole numbers above about 9.2 x 10^14 do not fit once scaled by 10^4; the constructor wraps silently.
TEST(Decimal, ConstructorEnteroFueraDeRangoLanza) {
  volatile long long grande = 1'000'000'000'000'000LL;
  EXPECT_THROW((void)Decimal(static_cast<long long>(grande)), std::overflow_error);
}

TEST(Decimal, Textos) {
  struct Caso {
    const char* valor;
    int lugares;
    const char* texto;
  };
  // With -1 the text carries just the decimals the value needs; otherwise it is rounded half away
  // from zero and padded. A negative value that rounds to zero loses its minus, so -0.001 reads
  // "0.00".
  const Caso planos[] = {
      {"50000.75", -1, "50000.75"},
      {"0", -1, "0"},
      {"-0.5", -1, "-0.5"},
      {"3", -1, "3"},
      {"0.0001", -1, "0.0001"},
      {"1.005", 2, "1.01"},
      {"-1.005", 2, "-1.01"},
      {"2", 2, "2.00"},
      {"2.5", 0, "3"},
      {"1.5", 6, "1.500000"},
      {"-0.001", 2, "0.00"},
      {"1.2345", 4, "1.2345"},
  };
  for (const Caso& c : planos) {
    SCOPED_TRACE(testing::Message() << c.valor << " con " << c.lugares);
    EXPECT_EQ(d(c.valor).toString(c.lugares), c.texto);
  }
  // The magnitude of INT64_MIN has no positive int64, so this value cannot be written by simply
  // negating it first.
  EXPECT_EQ(Decimal::fromRaw(INT64_MIN).toString(), "-922337203685477.5808");
  // Commas are placed after rounding, because the carry can add a digit: 999.995 becomes 1,000.00.
  const Caso agrupados[] = {
      {"50000.75", 2, "50,000.75"},
      {"1234567.891", 2, "1,234,567.89"},
      {"-1234.5", 2, "-1,234.50"},
      {"999.995", 2, "1,000.00"},
      {"0", 2, "0.00"},
      {"1234567.5", 0, "1,234,568"},
      {"100", 2, "100.00"},
      {"-0.001", 2, "0.00"},
      {"-999999.999", 2, "-1,000,000.00"},
      {"123456", 4, "123,456.0000"},
  };
  for (const Caso& c : agrupados) {
    SCOPED_TRACE(testing::Message() << c.valor << " con " << c.lugares);
    EXPECT_EQ(d(c.valor).toGrouped(c.lugares), c.texto);
  }
}

}  // namespace
}  // namespace kv
