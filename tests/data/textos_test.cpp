/*
 * Checks the exact results of the text and rounding functions: amounts spelled out in words,
 * rounding to a power of ten, HTML escaping and unescaping, flattening text to one line, and email
 * validation with its messages. The larger tests walk a local table of inputs and expected
 * results, naming the current row with SCOPED_TRACE. Rows are compared with EXPECT macros, so one
 * failing row does not hide those after it. Amounts are written as text and turned into exact
 * decimals by d().
 */
#include "data/textos.h"
#include "tests/support/decimal_prueba.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kv {

using kv::test::d;

namespace {

// The ending is passed before the fraction name but printed after it: 50000.75 reads "... PESOS 75
// CENTAVOS M/CTE".
QString letras(const char* monto) { return numero_a_letras(d(monto), "PESOS", "M/CTE", "CENTAVOS"); }

// Zero and negative amounts give an empty text, but 0.004 still gives the currency and ending
// although its cents round to 0. "DE" goes before the currency only when nothing follows the
// millions: compare 1000000 with 1000001.
TEST(NumeroALetras, Tabla) {
  struct Caso {
    const char* monto;
    const char* texto;
  };
  // Without cents the ending follows two blanks; the joined prefixes "DIECI" and "VEINTI" have none.
  const Caso casos[] = {
      {"0", ""},
      {"-5", ""},
      {"1", "UN PESOS  M/CTE"},
      {"15", "QUINCE PESOS  M/CTE"},
      {"16", "DIECISEIS PESOS  M/CTE"},
      {"20", "VEINTE PESOS  M/CTE"},
      {"21", "VEINTIUN PESOS  M/CTE"},
      {"31", "TREINTA Y UN PESOS  M/CTE"},
      {"100", "CIEN PESOS  M/CTE"},
      {"101", "CIENTO UN PESOS  M/CTE"},
      {"110", "CIENTO DIEZ PESOS  M/CTE"},
      {"525", "QUINIENTOS VEINTICINCO PESOS  M/CTE"},
      {"1000", "UN MIL PESOS  M/CTE"},
      {"1000000", "UN MILLON DE PESOS  M/CTE"},
      {"1000001", "UN MILLON UN PESOS  M/CTE"},
      {"1500000", "UN MILLON QUINIENTOS MIL PESOS  M/CTE"},
      {"2005017", "DOS MILLONES CINCO MIL DIECISIETE PESOS  M/CTE"},
      {"1000000000", "UN MIL MILLONES DE PESOS  M/CTE"},
      {"2000000000", "DOS MIL MILLONES DE PESOS  M/CTE"},
      {"50000.75", "CINCUENTA MIL PESOS 75 CENTAVOS M/CTE"},
      {"1234567.89", "UN MILLON DOSCIENTOS TREINTA Y CUATRO MIL QUINIENTOS SESENTA Y SIETE PESOS 89 CENTAVOS M/CTE"},
      {"999999999999.99",
       "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE MIL "
       "NOVECIENTOS NOVENTA Y NUEVE PESOS 99 CENTAVOS M/CTE"},
      // Below one: only currency, cents, fraction name and ending. Cents round half to even.
      {"0.994", "PESOS 99 CENTAVOS M/CTE"},
      {"0.125", "PESOS 12 CENTAVOS M/CTE"},
      {"0.135", "PESOS 14 CENTAVOS M/CTE"},
      {"0.05", "PESOS 5 CENTAVOS M/CTE"},
      {"0.004", "PESOS  M/CTE"},
      // Cents are taken from the fraction alone: they can reach 100 without carrying into the units.
      {"3.996", "TRES PESOS 100 CENTAVOS M/CTE"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.monto);
    EXPECT_EQ(letras(c.monto), QString::fromUtf8(c.texto));
  }
}

TEST(NumeroALetras, LosNombresDeLaConfiguracionSeUsanComoEstan) {
  EXPECT_EQ(numero_a_letras(d("2.5"), "dólares", "exactos", "cvs"), QString::fromUtf8("DOS dólares 50 cvs exactos"));
  // Empty names leave their separators behind: one blank before the currency and two before the
  // ending, hence three after "SIETE".
  EXPECT_EQ(numero_a_letras(d("7"), "", "", ""), "SIETE   ");
}

// The limit is 10^12 itself. An amount just below it passes even though its cents round to 100,
// because they do not carry into the units.
TEST(NumeroALetras, UnBillonOMasSeRechaza) {
  EXPECT_NO_THROW(letras("999999999999.9999"));
  EXPECT_THROW(letras("1000000000000"), std::out_of_range);
  EXPECT_THROW(letras("12345678901234"), std::out_of_range);
}

// The first argument is the exponent of the power of ten to round to: 2 takes 1250 to 1300, and -2
// takes 2.3449 to 2.34. Halves go up, also below zero, so -2.5 gives -2; this differs from the
// half-to-even cents of numero_a_letras.
TEST(Redondear, MitadesHaciaMasInfinito) {
  struct Caso {
    int d;
    const char* x;
    const char* esperado;
  };
  const Caso casos[] = {
      {0, "2.5", "3"},        {0, "-2.5", "-2"},        {2, "1250", "1300"},      {0, "2.4", "2"},
      {0, "-2.6", "-3"},      {0, "0.5", "1"},          {0, "-0.5", "0"},         {2, "-1250", "-1200"},
      {1, "15", "20"},        {2, "1249.99", "1200"},   {-2, "0.125", "0.13"},    {-2, "-0.125", "-0.12"},
      {-2, "2.3449", "2.34"}, {-4, "1.2345", "1.2345"}, {-6, "1.2345", "1.2345"}, {20, "123456789", "0"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.d << " " << c.x);
    // One row drives both versions: the double one is compared within a few units of the last
    // place, the Decimal one exactly.
    EXPECT_DOUBLE_EQ(Redondear(c.d, QString(c.x).toDouble()), QString(c.esperado).toDouble());
    EXPECT_EQ(redondear(c.d, d(c.x)), d(c.esperado));
  }
}

TEST(Redondear, ExactoFueraDeRangoLanza) {
  // The largest raw value stands for 922337203685477.5807. To 10^14 it rounds down to 9 x 10^14;
  // to 10^16 it is below half a unit and gives zero.
  const Decimal maximo = Decimal::fromRaw(INT64_MAX);
  EXPECT_EQ(redondear(14, maximo), Decimal(900'000'000'000'000LL));
  EXPECT_THROW(redondear(15, maximo), std::overflow_error);  // rounds up to 10^15, beyond the range
  EXPECT_EQ(redondear(16, maximo), Decimal());
}

TEST(Html, CodificaYDecodificaEnSuOrden) {
  struct Caso {
    const char* entrada;
    const char* salida;
  };
  // "&" must be replaced before the other characters, or the "&" of a new "&lt;" would be escaped
  // again. "\r\n" counts as one break and gives one blank, while "\n\r" gives two.
  const Caso codificar[] = {
      {"a & b", "a &amp; b"},      {"\"x\" <y>", "&quot;x&quot; &lt;y&gt;"},
      {"&lt;", "&amp;lt;"},        {"C:\\datos\\ketrova\\f.txt", "C:-datos-ketrova-f.txt"},
      {"a\r\nb\rc\nd", "a b c d"}, {"\n\r", "  "},
  };
  for (const Caso& c : codificar) {
    SCOPED_TRACE(c.entrada);
    EXPECT_EQ(Htmlencode(c.entrada), c.salida);
  }
  const Caso decodificar[] = {
      {"&quot;x&quot; &lt;y&gt; &amp;", "\"x\" <y> &"},
      {"&amp;lt;", "&lt;"},  // "&amp;" goes last, so nothing is decoded twice
      {"&amp;amp;", "&amp;"},
      {"&nbsp;&#39;", "&nbsp;&#39;"},
  };
  for (const Caso& c : decodificar) {
    SCOPED_TRACE(c.entrada);
    EXPECT_EQ(Htmldecode(c.entrada), c.salida);
  }
  // The round trip holds for quotes, angle brackets and ampersands, even for text that already
  // looks escaped. Backslashes and line breaks do not come back, since encoding turns them into
  // "-" and a blank.
  EXPECT_EQ(Htmldecode(Htmlencode("a<b & \"c\" > &quot;")), "a<b & \"c\" > &quot;");
}

// Runs of blanks, tabs and line breaks shrink to one blank, and those at either end disappear, so
// an input made only of them gives an empty text.
TEST(ReemplazarEnterYTab, DejaUnaLinea) {
  struct Caso {
    const char* entrada;
    const char* salida;
  };
  const Caso casos[] = {
      {"  a\r\n\tb   c \n", "a b c"}, {"uno\ndos", "uno dos"}, {"\t\t\r\n", ""}, {"", ""},
      {"sin cambios", "sin cambios"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.entrada);
    EXPECT_EQ(ReemplazarEnterYTab(c.entrada), c.salida);
  }
}

// The first broken rule decides the message, so the order of the checks matters: "+a@.co" breaks a
// local-part rule and a domain rule, and reports the "+".
TEST(ValidarEmail, CadaReglaConSuMensaje) {
  const QString a64(64, 'a'), a65(65, 'a');
  // The ".com" adds 4 characters, giving domains of exactly 255 and 256, one on each side of the
  // limit.
  const QString dom255 = QString(251, 'b') + ".com", dom256 = QString(252, 'b') + ".com";
  struct Caso {
    QString direccion;
    const char* mensaje;  // nullptr: accepted
  };
  // Double dots are refused in the local part but accepted in the domain. The extension is what
  // follows the last dot, so "b.co.c" fails on "c". A character outside the basic plane is
  // reported whole, not as half a surrogate pair.
  const Caso casos[] = {
      {"", "El campo de email está vacío"},
      {"     ", "El campo de email está vacío"},
      {"a@b.", "El email es demasiado corto (mínimo 5 caracteres)"},
      {"  abc", "Falta el símbolo @ en el email"},  // length counts the blanks
      {"juan.perez.com", "Falta el símbolo @ en el email"},
      {"a@b@c.com", "El email contiene más de un símbolo @"},
      {"@abc.com", "El símbolo @ no puede estar al inicio o al final"},
      {"abc.com@", "El símbolo @ no puede estar al inicio o al final"},
      {a65 + "@x.co", "La parte local es demasiado larga (máximo 64 caracteres)"},
      {"juan+1@x.co", "Carácter inválido en la parte local: +"},
      {" juan@x.co", "Carácter inválido en la parte local:  "},
      {QString::fromUtf8("josé@x.co"), "Carácter inválido en la parte local: é"},
      {QString::fromUtf8("a\U0001F600@x.co"), "Carácter inválido en la parte local: \U0001F600"},
      {"+a@.co", "Carácter inválido en la parte local: +"},
      {".juan@x.co", "La parte local no puede empezar o terminar con punto"},
      {"juan.@x.co", "La parte local no puede empezar o terminar con punto"},
      {"ju..an@x.co", "La parte local no puede tener puntos consecutivos"},
      {"a@" + dom256, "El dominio es demasiado largo (máximo 255 caracteres)"},
      {"juan@localhost", "El dominio debe contener al menos un punto"},
      {"a@.x.co", "El dominio no puede empezar o terminar con punto o guión"},
      {"a@-x.co", "El dominio no puede empezar o terminar con punto o guión"},
      {"a@x.co.", "El dominio no puede empezar o terminar con punto o guión"},
      {"a@x.co-", "El dominio no puede empezar o terminar con punto o guión"},
      {"a@x!y.co", "Carácter inválido en el dominio: !"},
      {"a@x.co ", "Carácter inválido en el dominio:  "},
      {"a@b.c", "La extensión del dominio debe tener al menos 2 caracteres"},
      {"a@b.co.c", "La extensión del dominio debe tener al menos 2 caracteres"},
      {"a@b..co", nullptr},
      {"a@mi_dominio.co", nullptr},
      {a64 + "@x.co", nullptr},
      {"a@" + dom255, nullptr},
      {"Juan.Perez-1_x@mail.empresa.com.co", nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.direccion.toStdString());
    // The starting text shows that the message is overwritten on success too, with "Email válido".
    QString mensaje = "sin tocar";
    EXPECT_EQ(ValidarEmail(c.direccion, mensaje), c.mensaje == nullptr);
    EXPECT_EQ(mensaje, QString::fromUtf8(c.mensaje ? c.mensaje : "Email válido"));
  }
}

}  // namespace
}  // namespace kv
