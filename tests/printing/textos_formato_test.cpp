// The pure rules of layout items: text pieces with word cut and spread, numbers and percentages with the
// item's decimals, page scales, PDF file names and the printer-name to queue mapping.
#include <gtest/gtest.h>

#include <QLocale>

#include "printing/fuentes.h"
#include "printing/impresoras.h"
#include "printing/motor.h"
#include "printing/sistema_impresion.h"
#include "printing/textos_formato.h"

using namespace kv::impresion;
using kv::Decimal;

namespace {

const QString kCalle = QStringLiteral("CALLE 123 NUMERO 45 APTO 6");

struct CasoPieza {
  QString valor;
  int longitud;
  int inicio;
  bool cortar;
  QString esperado;
};

TEST(PiezaTexto, VentanasDeCorte) {
  const CasoPieza casos[] = {
      // word cut: the piece ends at the last blank within the length
      {kCalle, 20, 1, true, "CALLE 123 NUMERO 45"},
      // starting inside a word moves back to the blank before it, within a fifth of the length
      {kCalle, 20, 21, true, " APTO 6"},
      // without word cut: exactly the characters asked for
      {kCalle, 20, 1, false, "CALLE 123 NUMERO 45 "},
      {kCalle, 6, 7, false, "123 NU"},
      // no blank in the window: the piece keeps its full length
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 10, 1, true, "ABCDEFGHIJ"},
      // a value shorter than the length is taken whole
      {"CORTO", 20, 1, true, "CORTO"},
      // empty or zero length prints nothing
      {kCalle, 0, 1, true, ""},
      {kCalle, 0, 1, false, ""},
      // a start below 1 counts as 1, one past the end gives nothing
      {"ABCDEFG", 4, 0, false, "ABCD"},
      {"ABCDEFG", 4, 3, false, "CDEF"},
      {"ABCDEFG", 4, 9, false, ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(pieza_texto(c.valor, c.longitud, c.inicio, c.cortar), c.esperado)
        << c.valor.toStdString() << " L=" << c.longitud << " I=" << c.inicio;
}

TEST(PiezaTexto, FormaSimpleNoMueveLaPalabra) {
  EXPECT_EQ(pieza_simple("ABCDEFG", 4, 3), "CDEF");
  EXPECT_EQ(pieza_simple(kCalle, 20, 21), "APTO 6");
  EXPECT_EQ(pieza_simple(kCalle, 0, 1), "");
}

TEST(Expandir, AgregaBlancosEnElPrimerHueco) {
  const QString pieza = "CALLE 123 NUMERO 45";
  EXPECT_EQ(expandir(pieza, 22), "CALLE    123 NUMERO 45");
  // 19 is not above 0.8 x 30: unchanged
  EXPECT_EQ(expandir(pieza, 30), pieza);
  EXPECT_EQ(expandir(pieza, 19), pieza);
}

TEST(Expandir, SinBlancoNoSePuedeRepartirNiCicla) {
  EXPECT_EQ(expandir("ABCDEFGHI", 10), std::nullopt);
  // short enough not to need blanks: unchanged
  EXPECT_EQ(expandir("ABCDEFG", 10), "ABCDEFG");
}

struct CasoNumero {
  const char* valor;
  QString formato;
  bool moneda;
  QString esperado;
};

TEST(FormatoNumero, DecimalesDelItemYSeparadores) {
  const QLocale us(QLocale::English, QLocale::UnitedStates);
  const CasoNumero casos[] = {
      {"1234.56", "0", false, "1,235"},
      {"1234.56", "X", false, "1,234.56"},
      {"1234.56", "", false, "1,234.56"},
      {"1234.56", "3", false, "1,234.560"},
      {"1234567.5", "2", false, "1,234,567.50"},
      {"-1234.5", "1", false, "-1,234.5"},
      {"0.5", "0", false, "1"},   // half away from zero
      {"-0.4", "0", false, "0"},  // no "-0"
      {"12.3456", "6", false, "12.345600"},
      {"1234.5", "2", true, "$1,234.50"},
      {"-1234.5", "2", true, "($1,234.50)"},  // the locale's negative currency form
  };
  for (const auto& c : casos)
    EXPECT_EQ(formatear_numero(*Decimal::parse(c.valor), decimales_item(c.formato), c.moneda, us), c.esperado)
        << c.valor << " formato " << c.formato.toStdString();
}

TEST(FormatoNumero, SeparadoresDeLaEstacion) {
  const QLocale co(QLocale::Spanish, QLocale::Colombia);
  EXPECT_EQ(formatear_numero(*Decimal::parse("1234567.891"), 2, false, co),
            QString("1") + co.groupSeparator() + "234" + co.groupSeparator() + "567" + co.decimalPoint() + "89");
}

TEST(FormatoNumero, Porcentaje) {
  const QLocale us(QLocale::English, QLocale::UnitedStates);
  EXPECT_EQ(formatear_porcentaje(Decimal(19), decimales_item("0"), us), "19%");
  EXPECT_EQ(formatear_porcentaje(*Decimal::parse("2.5"), decimales_item("X"), us), "2.50%");
  EXPECT_EQ(formatear_porcentaje(*Decimal::parse("1234.5"), 1, us), "1234.5%");
}

TEST(Escala, CuatroDecimalesDelPliego) {
  struct {
    double ancho, alto;
    const char* ex;
    const char* ey;
  } casos[] = {{8.5, 11, "0.0057", "0.0055"}, {8.27, 11.69, "0.0055", "0.0058"}, {8.5, 5.5, "0.0057", "0.0028"}};
  for (const auto& c : casos) {
    EXPECT_EQ(escala(c.ancho, kAnchoFormato), *Decimal::parse(c.ex)) << c.ancho;
    EXPECT_EQ(escala(c.alto, kAltoFormato), *Decimal::parse(c.ey)) << c.alto;
  }
}

TEST(RutaPdf, ArchivoDelDocumentoEnLaInstalacion) {
  EXPECT_EQ(ruta_pdf("/opt/kv", "FVA125"), "/opt/kv/FVA125.PDF");
  EXPECT_EQ(ruta_pdf("/opt/kv", "Recibo de Caja No R1000012"), "/opt/kv/Recibo de Caja No R1000012.PDF");
  // a prefix or number coming from the database never leaves the folder
  EXPECT_EQ(ruta_pdf("/opt/kv", "../../etc/x"), "/opt/kv/.._.._etc_x.PDF");
  EXPECT_EQ(ruta_pdf("/opt/kv", "a\\b"), "/opt/kv/a_b.PDF");
}

TEST(Impresoras, NombreACola) {
  const std::vector<ColaImpresion> colas = {
      {"recibos", "Impresora de recibos", "socket://10.0.0.5:9100", false},
      {"Epson_TM-T20", "", "usb://Epson", true},
      {"laser", "HP LaserJet 1020", "", false},
  };
  struct {
    QString nombre;
    QString cola;
  } casos[] = {
      {"recibos", "recibos"},            // queue name
      {"RECIBOS", "recibos"},            // case does not matter
      {"HP LaserJet 1020", "laser"},     // description
      {"Epson TM-T20", "Epson_TM-T20"},  // blanks become "_" in queue names
      {"facturas", ""},                  // not installed
      {"", ""},
  };
  for (const auto& c : casos) EXPECT_EQ(cola_para(c.nombre, colas), c.cola) << c.nombre.toStdString();
  EXPECT_EQ(cola_predeterminada(colas), "Epson_TM-T20");
  EXPECT_EQ(cola_predeterminada({}), "");
}

TEST(Fuentes, NombresDeWindowsConMetricasIguales) {
  ASSERT_TRUE(preparar_fuentes());
  EXPECT_EQ(familia_real("Arial"), "Liberation Sans");
  EXPECT_EQ(familia_real("Times New Roman"), "Liberation Serif");
  EXPECT_EQ(familia_real("Courier New"), "Liberation Mono");
  EXPECT_EQ(familia_real("Tahoma"), "DejaVu Sans");
}

}  // namespace
