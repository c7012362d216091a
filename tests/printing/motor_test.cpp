// The drawing engine on layouts built in the test, rendered to PDF and read back with poppler: where each
// item lands, page breaks with "PASAN", the memo across pages, the void stamp, posting lines, number forms,
// rows that cannot be drawn and layouts that cannot make progress.
#include <gtest/gtest.h>

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include "printing/motor.h"
#include "printing/sistema_impresion.h"
#include "tests/support/pdf_lectura.h"

using namespace kv::impresion;
using kv::Decimal;
using kv::test::LectorPdf;

namespace {

// Letter: 0.0057 in per X unit, 0.0055 in per Y unit.
constexpr double kPtX = 0.0057 * 72;
constexpr double kPtY = 0.0055 * 72;
const QSizeF kCarta(8.5, 11);

DatoFormato dato(const QString& nombre, int x, int y, const QString& repite = "N", int longitud = 30) {
  DatoFormato d;
  d.DAFO_DATO = nombre;
  d.DAFO_IMPRIME = "S";
  d.DAFO_POSX = x;
  d.DAFO_POSY = y;
  d.DAFO_LONG = longitud;
  d.DAFO_REPITE = repite;
  d.DAFO_LIQUIDA = "N";
  d.DAFO_POSYVAR = "N";
  d.DAFO_CORTARPALABRAS = "S";
  return d;
}

DatoFormato cierre(DatoFormato d) {
  d.DAFO_LIQUIDA = "S";
  return d;
}

LineaFormato linea(const QString& tipo, int x, int y, int dx = 0, int dy = 0, const QString& cadena = {}) {
  LineaFormato l;
  l.FOLI_TIPO = tipo;
  l.FOLI_POSX = x;
  l.FOLI_POSY = y;
  l.FOLI_X = dx;
  l.FOLI_Y = dy;
  l.FOLI_CADENA = cadena;
  return l;
}

FormatoImpresion formato(int nroitems = 30, const QString& paginas = "S", int entrelinea = 40) {
  FormatoImpresion f;
  f.formato.TIDO_COD = 31;
  f.formato.PREF_PRE = "A1";
  f.formato.FORM_NROITEMS = nroitems;
  f.formato.FORM_PAGINAS = paginas;
  f.formato.FORM_ENTRELINEA = entrelinea;
  f.formato.FORM_FONT = "Arial";
  f.formato.FORM_FSIZE = 10;
  return f;
}

// One detail set of text rows answering the item "DESCRIPCION".
GrupoDetalle filas_texto(const QStringList& filas, const QString& item = "DESCRIPCION") {
  GrupoDetalle g;
  g.filas = int(filas.size());
  g.valor = [filas, item](const QString& dato, int fila) {
    return dato == item ? ValorItem::texto(filas.at(fila)) : ValorItem::nada();
  };
  return g;
}

QStringList numeradas(const QString& prefijo, int n) {
  QStringList r;
  for (int i = 1; i <= n; ++i) r << QStringLiteral("%1%2").arg(prefijo).arg(i, 2, 10, QChar('0'));
  return r;
}

Variante factura() {
  Variante v;
  v.texto = FormaTexto::Completa;
  v.numero = FormaNumero::CeroOculto;
  v.items_pasan = {"TOTAL FACTURA", "TOTAL A PAGAR"};
  v.repetir_lineas = true;
  v.locale = QLocale(QLocale::English, QLocale::UnitedStates);
  return v;
}

class Motor : public ::testing::Test {
 protected:
  // Draws a run and reads its PDF back.
  LectorPdf dibujar(const FormatoImpresion& f, const Variante& v, DatosImpresion d, QSizeF hoja = kCarta) {
    MotorFormato m(f, v, std::move(d));
    Instantanea r;
    r.tamano = hoja;
    m.imprimir(r);
    advertencias = m.advertencias();
    const QString ruta = dir.filePath(QStringLiteral("run%1.pdf").arg(++corridas));
    EXPECT_TRUE(escribir_pdf(r, ruta));
    return LectorPdf(ruta);
  }
  // Baseline of a word of 10-point Liberation Sans from its box.
  static double base(const QRectF& caja) { return caja.bottom() - 0.212 * 10; }

  QTemporaryDir dir;
  QStringList advertencias;
  int corridas = 0;
};

TEST_F(Motor, ItemsDondeLosPoneElFormato) {
  FormatoImpresion f = formato();
  DatoFormato izquierda = dato("NOMBRE", 200, 300);
  DatoFormato derecha = dato("CIUDAD", 1400, 400);
  derecha.DAFO_JUSTIFICA = "D";
  DatoFormato total = dato("TOTAL", 1300, 500);
  total.DAFO_FORMATO = "2";
  f.datos = {izquierda, derecha, total, dato("BAJO", 200, 600)};
  f.lineas = {linea("T", 100, 200, 0, 0, "FIJO")};
  DatosImpresion d;
  d.encabezado = [](const QString& n) {
    if (n == "NOMBRE") return ValorItem::texto("ACME");
    if (n == "CIUDAD") return ValorItem::texto("BOGOTA");
    if (n == "TOTAL") return ValorItem::numero(*Decimal::parse("1234.5"), false);
    if (n == "BAJO") return ValorItem::texto("ABAJO").bajado(100);
    return ValorItem::nada();
  };
  LectorPdf pdf = dibujar(f, factura(), std::move(d));
  ASSERT_EQ(pdf.paginas(), 1);
  EXPECT_NEAR(pdf.tamano(0).width(), 612, 0.5);

  struct {
    QString palabra;
    double x;  // left edge, or right edge when derecha
    bool derecha;
    double y;
  } casos[] = {
      {"FIJO", 100 * kPtX, false, 200 * kPtY},   {"ACME", 200 * kPtX, false, 300 * kPtY},
      {"BOGOTA", 1400 * kPtX, true, 400 * kPtY}, {"1,234.50", 1300 * kPtX, true, 500 * kPtY},
      {"ABAJO", 200 * kPtX, false, 700 * kPtY},  // a value the window moves down
  };
  for (const auto& c : casos) {
    auto caja = pdf.buscar(0, c.palabra);
    ASSERT_TRUE(caja) << c.palabra.toStdString();
    EXPECT_NEAR(c.derecha ? caja->right() : caja->left(), c.x, 1.5) << c.palabra.toStdString();
    EXPECT_NEAR(base(*caja), c.y, 1.0) << c.palabra.toStdString();
  }
}

TEST_F(Motor, CortePalabrasYJustificacion) {
  FormatoImpresion f = formato();
  const QString calle = "CALLE 123 NUMERO 45 APTO 6";
  DatoFormato corte = dato("DIR1", 100, 300, "N", 20);
  corte.DAFO_CORTARPALABRAS = "N";
  corte.DAFO_INI = 1;
  DatoFormato resto = dato("DIR2", 100, 400, "N", 20);
  resto.DAFO_CORTARPALABRAS = "N";
  resto.DAFO_INI = 21;
  DatoFormato repartido = dato("DIR3", 100, 500, "N", 22);
  repartido.DAFO_CORTARPALABRAS = "N";
  repartido.DAFO_JUSTIFICA = "A";
  repartido.DAFO_INI = 1;
  DatoFormato derecha = dato("DIR4", 1400, 600, "N", 20);
  derecha.DAFO_CORTARPALABRAS = "N";
  derecha.DAFO_JUSTIFICA = "D";
  derecha.DAFO_INI = 1;
  f.datos = {corte, resto, repartido, derecha};
  DatosImpresion d;
  d.encabezado = [calle](const QString& n) {
    return n.startsWith("DIR") ? ValorItem::texto(calle) : ValorItem::nada();
  };
  LectorPdf pdf = dibujar(f, factura(), std::move(d));

  const QStringList r = pdf.renglones(0);
  ASSERT_EQ(r.size(), 4);
  EXPECT_EQ(r[0], "CALLE 123 NUMERO 45");
  EXPECT_EQ(r[1], "APTO 6");
  EXPECT_EQ(r[2], "CALLE 123 NUMERO 45");
  EXPECT_EQ(r[3], "CALLE 123 NUMERO 45");

  // the piece that starts at the blank keeps it: its first word stands one blank to the right
  auto apto = pdf.buscar(0, "APTO");
  ASSERT_TRUE(apto);
  EXPECT_GT(apto->left(), 100 * kPtX + 1.5);
  // spread: the three added blanks widen the first gap only
  auto c1 = pdf.buscar(0, "CALLE", 0);
  auto n1 = pdf.buscar(0, "123", 0);
  auto c2 = pdf.buscar(0, "CALLE", 1);
  auto n2 = pdf.buscar(0, "123", 1);
  auto num2 = pdf.buscar(0, "NUMERO", 1);
  ASSERT_TRUE(c1 && n1 && c2 && n2 && num2);
  const double blanco = n1->left() - c1->right();
  EXPECT_NEAR(n2->left() - c2->right(), 4 * blanco, 0.5);
  EXPECT_NEAR(num2->left() - n2->right(), blanco, 0.5);
  // right-justified: the piece ends at X
  auto ultimo = pdf.buscar(0, "45", 2);
  ASSERT_TRUE(ultimo);
  EXPECT_NEAR(ultimo->right(), 1400 * kPtX, 1.5);
}

TEST_F(Motor, SaltoDePaginaConPasan) {
  // 31 detail lines on a 30-line layout; the totals and "PASAN" hang on the item found first.
  struct Caso {
    const char* nombre;
    bool total_factura;
    bool imprime_total_factura;
    bool total_a_pagar;
    bool pasan;  // "PASAN" on page 1
    QString paginas;
  } casos[] = {
      {"TOTAL FACTURA impreso", true, true, false, true, "S"},
      {"solo TOTAL A PAGAR", false, false, true, true, "S"},
      {"TOTAL FACTURA sin imprimir no busca TOTAL A PAGAR", true, false, true, false, "S"},
      {"sin paginas", true, true, false, false, "N"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    FormatoImpresion f = formato(30, c.paginas);
    f.datos.push_back(dato("NUMERO PAGINA", 1300, 100, "N", 3));
    f.datos.push_back(dato("DESCRIPCION", 100, 300, "S", 30));
    DatoFormato tf = cierre(dato("TOTAL FACTURA", 1300, 1800, "N", 10));
    tf.DAFO_IMPRIME = c.imprime_total_factura ? "S" : "N";
    if (c.total_factura) f.datos.push_back(tf);
    if (c.total_a_pagar) f.datos.push_back(cierre(dato("TOTAL A PAGAR", 1300, 1800, "N", 10)));
    auto* motor = new MotorFormato*(nullptr);
    DatosImpresion d;
    d.encabezado = [motor](const QString& n) {
      if (n == "NUMERO PAGINA") return ValorItem::texto(QString::number((*motor)->numero_pagina));
      if (n.startsWith("TOTAL")) return ValorItem::numero(Decimal(1234));
      return ValorItem::nada();
    };
    d.detalle = {filas_texto(numeradas("LINEA", 31))};
    MotorFormato m(f, factura(), std::move(d));
    *motor = &m;
    Instantanea r;
    r.tamano = kCarta;
    m.imprimir(r);
    delete motor;
    const QString ruta = dir.filePath(QString("pasan%1.pdf").arg(++corridas));
    ASSERT_TRUE(escribir_pdf(r, ruta));
    LectorPdf pdf(ruta);

    const bool dos = c.paginas == "S";
    ASSERT_EQ(pdf.paginas(), dos ? 2 : 1);
    EXPECT_TRUE(pdf.buscar(0, "LINEA30"));
    EXPECT_FALSE(pdf.buscar(0, "LINEA31"));
    auto pasan = pdf.buscar(0, "PASAN");
    EXPECT_EQ(bool(pasan), c.pasan);
    if (pasan) {
      EXPECT_NEAR(pasan->left(), 1200 * kPtX, 1.5);
      EXPECT_NEAR(base(*pasan), 1800 * kPtY, 1.0);
    }
    if (dos) {
      EXPECT_FALSE(pdf.buscar(0, "1,234.00")) << "los totales van solo en la última página";
      auto l31 = pdf.buscar(1, "LINEA31");
      ASSERT_TRUE(l31);
      EXPECT_NEAR(base(*l31), 300 * kPtY, 1.0);
      EXPECT_TRUE(pdf.buscar(1, "2"));
      EXPECT_TRUE(pdf.buscar(1, "1,234.00"));
      EXPECT_FALSE(pdf.buscar(1, "PASAN"));
    } else {
      EXPECT_TRUE(pdf.buscar(0, "1,234.00"));
    }
  }
}

// A window that totals two columns asks for "PASAN" beside each total; the invoice's "first found decides"
// stays as it was.
TEST_F(Motor, PasanJuntoACadaTotal) {
  for (bool todos : {true, false}) {
    SCOPED_TRACE(todos ? "todos" : "el primero");
    FormatoImpresion f = formato(5);
    f.datos = {dato("DESCRIPCION", 100, 300, "S", 30), cierre(dato("TOTAL DEBITOS", 900, 1800, "N", 10)),
               cierre(dato("TOTAL CREDITOS", 1300, 1800, "N", 10))};
    Variante v = factura();
    v.items_pasan = {"TOTAL DEBITOS", "TOTAL CREDITOS"};
    v.pasan_en_todos = todos;
    DatosImpresion d;
    d.detalle = {filas_texto(numeradas("LINEA", 12))};
    LectorPdf pdf = dibujar(f, v, std::move(d));
    ASSERT_EQ(pdf.paginas(), 3);
    for (int p : {0, 1}) {
      ASSERT_EQ(pdf.contar(p, "PASAN"), todos ? 2 : 1) << "página " << p + 1;
      EXPECT_NEAR(pdf.buscar(p, "PASAN")->left(), 800 * kPtX, 1.5);
      if (todos) {
        EXPECT_NEAR(pdf.buscar(p, "PASAN", 1)->left(), 1200 * kPtX, 1.5);
      }
    }
    EXPECT_EQ(pdf.contar(2, "PASAN"), 0);
  }
}

TEST_F(Motor, GruposLadoALadoYPrimeraLinea) {
  // Cash count style: 3 receivables and 5 payment documents on a 4-line layout.
  FormatoImpresion f = formato(4, "S");
  f.datos = {dato("CARTERA", 100, 300, "S"), dato("PAGO", 800, 300, "S")};
  DatosImpresion d;
  d.detalle = {filas_texto(numeradas("CXC", 3), "CARTERA"), filas_texto(numeradas("DOC", 5), "PAGO")};
  LectorPdf pdf = dibujar(f, Variante(), std::move(d));
  ASSERT_EQ(pdf.paginas(), 2);
  EXPECT_EQ(pdf.renglones(0), QStringList({"CXC01 DOC01", "CXC02 DOC02", "CXC03 DOC03", "DOC04"}));
  EXPECT_EQ(pdf.renglones(1), QStringList({"DOC05"}));
  EXPECT_NEAR(base(*pdf.buscar(1, "DOC05")), 300 * kPtY, 1.0);

  // Deposit style: the first detail row goes on line 1 of the first page.
  Variante v;
  v.primera_linea_detalle = 1;
  DatosImpresion d2;
  d2.detalle = {filas_texto(numeradas("CHQ", 5), "PAGO")};
  LectorPdf pdf2 = dibujar(f, v, std::move(d2));
  ASSERT_EQ(pdf2.paginas(), 2);
  EXPECT_NEAR(base(*pdf2.buscar(0, "CHQ01")), 340 * kPtY, 1.0);
  EXPECT_EQ(pdf2.renglones(0), QStringList({"CHQ01", "CHQ02", "CHQ03"}));
  EXPECT_NEAR(base(*pdf2.buscar(1, "CHQ04")), 300 * kPtY, 1.0);
  EXPECT_EQ(pdf2.renglones(1), QStringList({"CHQ04", "CHQ05"}));
}

TEST_F(Motor, LineasRepetidasPorDetalle) {
  FormatoImpresion f = formato(10);
  LineaFormato marca = linea("T", 50, 300, 0, 0, "|");
  marca.FOLI_REPITE = "S";
  LineaFormato fija = linea("T", 50, 250, 0, 0, "TITULO");
  f.lineas = {marca, fija};
  f.datos = {dato("DESCRIPCION", 100, 300, "S")};
  DatosImpresion d;
  d.detalle = {filas_texto(numeradas("L", 3))};
  LectorPdf pdf = dibujar(f, factura(), std::move(d));
  // on every detail line, moved down by the line pitch (the opening pass draws it on line 0 as well)
  EXPECT_EQ(pdf.contar(0, "|"), 3);
  EXPECT_EQ(pdf.contar(0, "TITULO"), 1);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(base(*pdf.buscar(0, "|", k)), (300 + 40 * k) * kPtY, 1.0);
}

TEST_F(Motor, FormasDeNumero) {
  struct Caso {
    FormaNumero forma;
    bool ceros;
    std::optional<const char*> valor;  // nullopt: empty
    QString impreso;                   // "" : nothing
  } casos[] = {
      {FormaNumero::CeroOculto, false, "0", ""},          {FormaNumero::CeroOculto, true, "0", "0.00"},
      {FormaNumero::CeroOculto, false, std::nullopt, ""}, {FormaNumero::CeroOculto, false, "5", "5.00"},
      {FormaNumero::VacioOmitido, false, "0", "0.00"},    {FormaNumero::VacioOmitido, false, std::nullopt, ""},
      {FormaNumero::VacioYCeroOmitidos, true, "0", ""},   {FormaNumero::VacioComoCero, false, std::nullopt, "0.00"},
      {FormaNumero::SinVacio, false, std::nullopt, ""},
  };
  for (const auto& c : casos) {
    FormatoImpresion f = formato();
    f.datos = {dato("VALOR", 1000, 300), dato("RELLENO", 100, 100)};
    Variante v = factura();
    v.numero = c.forma;
    v.imprimir_ceros = c.ceros;
    DatosImpresion d;
    std::optional<Decimal> n = c.valor ? Decimal::parse(*c.valor) : std::nullopt;
    d.encabezado = [n](const QString& dato) { return dato == "VALOR" ? ValorItem::numero(n) : ValorItem::texto("X"); };
    LectorPdf pdf = dibujar(f, v, std::move(d));
    const QStringList r = pdf.renglones(0);
    SCOPED_TRACE(int(c.forma));
    SCOPED_TRACE(c.valor ? *c.valor : "vacío");
    if (c.impreso.isEmpty())
      EXPECT_EQ(r, QStringList({"X"}));
    else
      EXPECT_EQ(r, QStringList({"X", c.impreso}));
    // only the form without an empty test reports the empty amount
    EXPECT_EQ(!advertencias.isEmpty(), c.forma == FormaNumero::SinVacio);
  }
}

TEST_F(Motor, MemoAtraviesaPaginasYEmpujaLosItemsSiguientes) {
  FormatoImpresion f = formato(10);
  f.datos.push_back(dato("NUMERO PAGINA", 1300, 100, "N", 3));
  f.datos.push_back(dato("OBSERVACIONES", 100, 1500, "N", 40));  // block 400 units wide
  DatoFormato despues = dato("DESPUES", 100, 1540);
  despues.DAFO_POSYVAR = "S";
  f.datos.push_back(despues);
  f.datos.push_back(cierre(dato("TOTAL FACTURA", 1300, 1950, "N", 10)));
  QStringList palabras = numeradas("P", 99);
  palabras += numeradas("Q", 99);
  auto* motor = new MotorFormato*(nullptr);
  DatosImpresion d;
  d.encabezado = [motor, palabras](const QString& n) {
    if (n == "OBSERVACIONES") return ValorItem::memo(palabras.join(' '));
    if (n == "NUMERO PAGINA") return ValorItem::texto(QString::number((*motor)->numero_pagina));
    if (n == "DESPUES") return ValorItem::texto("FIN");
    if (n == "TOTAL FACTURA") return ValorItem::numero(Decimal(10));
    return ValorItem::nada();
  };
  MotorFormato m(f, factura(), std::move(d));
  *motor = &m;
  Instantanea r;
  r.tamano = kCarta;
  m.imprimir(r);
  delete motor;
  ASSERT_TRUE(escribir_pdf(r, dir.filePath("memo.pdf")));
  LectorPdf pdf(dir.filePath("memo.pdf"));

  ASSERT_GE(pdf.paginas(), 2);
  QStringList leidas;
  for (int p = 0; p < pdf.paginas(); ++p) {
    for (const QString& renglon : pdf.renglones(p))
      for (const QString& w : renglon.split(' '))
        if ((w.startsWith('P') || w.startsWith('Q')) && w != "PASAN") leidas << w;
    // every page but the last ends with "PASAN" and starts its block again at the item's Y
    if (p + 1 < pdf.paginas()) {
      EXPECT_TRUE(pdf.buscar(p, "PASAN")) << p;
    }
    EXPECT_TRUE(pdf.buscar(p, QString::number(p + 1))) << p;
  }
  EXPECT_EQ(leidas, palabras) << "ninguna palabra se pierde ni se repite";
  double arriba_p2 = 1e9;
  for (const auto& w : pdf.palabras(1))
    if (w.texto.startsWith('P') || w.texto.startsWith('Q')) arriba_p2 = std::min(arriba_p2, base(w.caja));
  EXPECT_NEAR(arriba_p2, 1500 * kPtY, 1.0);
  const int ultima = pdf.paginas() - 1;
  // the header pass of each new page draws "FIN" unmoved; the memo's own pass draws it last, pushed down
  const int veces = pdf.contar(ultima, "FIN");
  ASSERT_GE(veces, 1);
  auto fin = pdf.buscar(ultima, "FIN", veces - 1);
  // pushed below the memo's last line
  double ultima_linea = 0;
  for (const auto& w : pdf.palabras(ultima))
    if (w.texto.startsWith('Q')) ultima_linea = std::max(ultima_linea, base(w.caja));
  EXPECT_GT(base(*fin), ultima_linea);
  EXPECT_GT(base(*fin), 1540 * kPtY + 40 * kPtY);
}

TEST_F(Motor, SelloDeAnuladoEnCadaPagina) {
  QImage rojo(20, 20, QImage::Format_RGB32);
  rojo.fill(Qt::red);
  const QString ruta = dir.filePath("anulado.bmp");
  ASSERT_TRUE(rojo.save(ruta, "BMP"));
  for (bool con_imagen : {true, false}) {
    SCOPED_TRACE(con_imagen ? "con anulado.bmp" : "sin anulado.bmp");
    FormatoImpresion f = formato(2);
    f.datos = {dato("DESCRIPCION", 100, 1800, "S")};
    DatosImpresion d;
    d.anulado = true;
    d.ruta_anulado = con_imagen ? ruta : dir.filePath("no-existe.bmp");
    d.detalle = {filas_texto(numeradas("L", 5))};
    LectorPdf pdf = dibujar(f, Variante(), std::move(d));
    ASSERT_EQ(pdf.paginas(), 3);
    for (int p = 0; p < 3; ++p) {
      if (con_imagen) {
        // the stamp reaches from (1, 1) inch down to the lowest printed item
        QImage img = pdf.imagen(p, 36);
        const QColor dentro(img.pixel(int(1.5 * 36), int(2 * 36)));
        const QColor fuera(img.pixel(int(1.5 * 36), int(10.5 * 36)));
        EXPECT_TRUE(dentro.red() > 200 && dentro.green() < 60 && dentro.blue() < 60) << p;
        EXPECT_TRUE(fuera.red() > 200 && fuera.green() > 200) << p;
      } else {
        EXPECT_TRUE(pdf.buscar(p, "ANULADO")) << p;
      }
    }
    EXPECT_EQ(advertencias.size(), con_imagen ? 0 : 1);
  }
}

TEST_F(Motor, LineasDeContabilizacionPorLibro) {
  std::vector<LineaContable> lineas;
  for (int i = 1; i <= 6; ++i) {
    LineaContable l;
    l.CUENTA = QStringLiteral("1105%1").arg(i, 2, 10, QChar('0'));
    l.DEBITO = Decimal(i * 1000);
    lineas.push_back(l);
  }
  struct {
    QString libro;
    bool local;
  } casos[] = {{"C", true}, {"N", false}, {"A", false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.libro.toStdString());
    FormatoImpresion f = formato(5, "S");
    f.lineas = {linea("T", 100, 100, 0, 0, "ENCABEZADO")};
    f.datos = {dato("CUENTA CONTABLE", 100, 1000, "S"), dato("DEBITO CONTABLE", 800, 1000, "S"),
               dato("CUENTA CONTABLE NIIF", 1000, 1000, "S")};
    f.datos[1].DAFO_FORMATO = "0";
    Variante v;
    v.libros = {c.libro};
    DatosImpresion d;
    d.contabilizacion = [&](const QString& libro) {
      EXPECT_EQ(libro, c.libro);
      return lineas;
    };
    LectorPdf pdf = dibujar(f, v, std::move(d));
    ASSERT_EQ(pdf.paginas(), 2);
    // at most 4 posting lines a page, the first one line pitch below the item
    for (int i = 0; i < 6; ++i) {
      const int pagina = i < 4 ? 0 : 1;
      const int renglon = i < 4 ? i + 1 : i - 3;
      auto caja = pdf.buscar(pagina, lineas[size_t(i)].CUENTA);
      ASSERT_TRUE(caja) << i;
      EXPECT_NEAR(caja->left(), (c.local ? 100 : 1000) * kPtX, 1.5);
      EXPECT_NEAR(base(*caja), (1000 + 40 * renglon) * kPtY, 1.0);
      EXPECT_EQ(bool(pdf.buscar(pagina, QString::number((i + 1) * 1000).insert(1, ','))), c.local) << i;
    }
    EXPECT_TRUE(pdf.buscar(1, "ENCABEZADO")) << "la página nueva repite el encabezado";
  }
}

// The fixed texts that head a book's posting block (its title over it, the columns' captions on its items' line)
// print only when the print holds posting lines of that book: a printout whose posting is left off, or a book
// without lines, shows no title over nothing. Texts elsewhere print as always.
TEST_F(Motor, TitulosDeLaContabilizacionSoloConSusLineas) {
  FormatoImpresion f = formato(10, "S");
  f.lineas = {linea("T", 60, 100, 0, 0, "ENCABEZADO"),         linea("T", 60, 760, 0, 0, "LOCAL TITULO"),
              linea("T", 60, 800, 0, 0, "CUENTA LOCAL"),       linea("T", 60, 1160, 0, 0, "NIIF TITULO"),
              linea("T", 900, 1160, 0, 0, "FUERA DEL BLOQUE"), linea("T", 60, 1500, 0, 0, "PIE")};
  f.datos = {dato("CUENTA CONTABLE", 60, 800, "S"), dato("DEBITO CONTABLE", 700, 800, "S"),
             dato("CUENTA CONTABLE NIIF", 60, 1200, "S"), dato("DEBITO CONTABLE NIIF", 700, 1200, "S")};
  f.datos[1].DAFO_FORMATO = "0";
  f.datos[3].DAFO_FORMATO = "0";
  LineaContable l;
  l.CUENTA = "110505";
  l.DEBITO = Decimal(1000);
  struct Caso {
    const char* nombre;
    bool con_contabilizacion;
    bool local, niif;
  } casos[] = {{"sin contabilizacion", false, false, false},
               {"solo el libro local", true, true, false},
               {"ambos libros", true, true, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Variante v;
    v.libros = {"C", "N"};
    DatosImpresion d;
    if (c.con_contabilizacion)
      d.contabilizacion = [&](const QString& libro) {
        return (libro == "C" ? c.local : c.niif) ? std::vector<LineaContable>{l} : std::vector<LineaContable>{};
      };
    LectorPdf pdf = dibujar(f, v, std::move(d));
    ASSERT_EQ(pdf.paginas(), 1);
    EXPECT_EQ(bool(pdf.buscar(0, "LOCAL TITULO")), c.local);
    EXPECT_EQ(bool(pdf.buscar(0, "CUENTA LOCAL")), c.local);
    EXPECT_EQ(bool(pdf.buscar(0, "NIIF TITULO")), c.niif);
    EXPECT_EQ(bool(pdf.buscar(0, "110505")), c.local || c.niif);
    for (const char* siempre : {"ENCABEZADO", "FUERA DEL BLOQUE", "PIE"})
      EXPECT_TRUE(pdf.buscar(0, siempre)) << siempre;
  }
}

TEST_F(Motor, FilasImposiblesSeOmitenYSeAvisan) {
  FormatoImpresion f = formato();
  DatoFormato malo = dato("NOMBRE", 100, 300);
  malo.DAFO_FSIZE = -8;
  LineaFormato figura = linea("G", 100, 400, 100, 100);
  figura.FOLI_ITEM = 7;
  figura.FOLI_IMAGEN = "esto no es una imagen";
  f.lineas = {figura, linea("T", 100, 500, 0, 0, "SIGUE")};
  f.datos = {malo, dato("CIUDAD", 100, 600), dato("DESCONOCIDO", 100, 700)};
  DatosImpresion d;
  d.encabezado = [](const QString& n) {
    if (n == "NOMBRE") return ValorItem::texto("NO DEBE SALIR");
    if (n == "CIUDAD") return ValorItem::texto("CALI");
    return ValorItem::nada();  // a name the window does not know prints nothing
  };
  LectorPdf pdf = dibujar(f, factura(), std::move(d));
  EXPECT_EQ(pdf.renglones(0), QStringList({"SIGUE", "CALI"}));
  ASSERT_EQ(advertencias.size(), 2);
  EXPECT_TRUE(advertencias.join(' ').contains("NOMBRE"));
  EXPECT_TRUE(advertencias.join(' ').contains("línea 7"));
}

// A CUFE or a URL in the observations once stopped the whole invoice: it is cut to its box, a value without
// blanks prints unspread, and both are reported.
TEST_F(Motor, PalabraMasAnchaQueSuRecuadroSeParteYLoQueNoSeReparteSaleSinRepartir) {
  const QString cufe = QString("3f9a0c7e51b2d4").repeated(7);
  FormatoImpresion f = formato();
  f.datos = {dato("OBSERVACIONES", 100, 300, "N", 20)};  // block 200 units wide
  DatoFormato nombre = dato("NOMBRE", 100, 1500, "N", 10);
  nombre.DAFO_JUSTIFICA = "A";
  f.datos.push_back(nombre);
  DatosImpresion d;
  d.encabezado = [cufe](const QString& n) {
    if (n == "OBSERVACIONES") return ValorItem::memo("CUFE: " + cufe + " FIN");
    if (n == "NOMBRE") return ValorItem::texto("ABCDEFGHI");
    return ValorItem::nada();
  };
  LectorPdf pdf = dibujar(f, factura(), std::move(d));

  ASSERT_EQ(pdf.paginas(), 1);
  QStringList renglones = pdf.renglones(0);
  ASSERT_FALSE(renglones.isEmpty());
  EXPECT_EQ(renglones.takeLast(), "ABCDEFGHI");
  EXPECT_GT(renglones.size(), 3) << renglones.join(" | ").toStdString();
  EXPECT_EQ(renglones.join("").remove(' '), "CUFE:" + cufe + "FIN") << "nothing lost, nothing repeated";
  const double borde = (100 + 200) * kPtX;
  for (const auto& w : pdf.palabras(0)) {
    if (w.texto == "ABCDEFGHI") continue;
    EXPECT_LE(w.caja.right(), borde + 0.5) << w.texto.toStdString();
  }
  const QString avisos = advertencias.join(' ');
  EXPECT_TRUE(avisos.contains("OBSERVACIONES") && avisos.contains("se partió")) << avisos.toStdString();
  EXPECT_TRUE(avisos.contains("NOMBRE") && avisos.contains("sin repartir")) << avisos.toStdString();
}

TEST_F(Motor, FormatoSinProgresoTerminaConMensaje) {
  struct Caso {
    const char* nombre;
    std::function<void(FormatoImpresion&, Variante&, DatosImpresion&)> armar;
    QString fragmento;
  };
  const Caso casos[] = {
      {"detalle sin líneas por página",
       [](FormatoImpresion& f, Variante&, DatosImpresion& d) {
         f.formato.FORM_NROITEMS = 0;
         f.datos = {dato("DESCRIPCION", 100, 300, "S")};
         d.detalle = {filas_texto({"A", "B"})};
       },
       "línea de detalle"},
      {"contabilización con una línea por página",
       [](FormatoImpresion& f, Variante& v, DatosImpresion& d) {
         f.formato.FORM_NROITEMS = 1;
         f.datos = {dato("CUENTA CONTABLE", 100, 300, "S")};
         v.libros = {"C"};
         d.contabilizacion = [](const QString&) { return std::vector<LineaContable>(2); };
       },
       "contabilización"},
      {"memo sin lugar en la página nueva",
       [](FormatoImpresion& f, Variante&, DatosImpresion& d) {
         f.datos = {dato("OBSERVACIONES", 100, 2100, "N", 40)};
         d.encabezado = [](const QString&) { return ValorItem::memo("UNA DOS TRES"); };
       },
       "no tiene lugar"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    FormatoImpresion f = formato(30, "S");
    Variante v = factura();
    DatosImpresion d;
    c.armar(f, v, d);
    MotorFormato m(f, v, std::move(d));
    Instantanea r;
    r.tamano = kCarta;
    QElapsedTimer t;
    t.start();
    try {
      m.imprimir(r);
      ADD_FAILURE() << "se esperaba ErrorFormato";
    } catch (const ErrorFormato& e) {
      EXPECT_TRUE(e.mensaje().contains(c.fragmento)) << e.mensaje().toStdString();
    }
    EXPECT_LT(t.elapsed(), 2000);
  }
}

// A one-walk header followed by the posting passes of both books (a note): the local lines break the page under
// the header drawn again, the NIIF lines start at line 1 of the page where the local lines ended; without room for
// a posting line and pages on, the run prints the header alone and says so when the window asks for it.
TEST_F(Motor, UnPaseSeguidoDeLaContabilizacionDeAmbosLibros) {
  auto lineas = [](const QString& prefijo, int n) {
    std::vector<LineaContable> r;
    for (const QString& c : numeradas(prefijo, n)) {
      LineaContable l;
      l.CONCEPTO = c;
      r.push_back(l);
    }
    return r;
  };
  struct Caso {
    const char* nombre;
    int nroitems;
    QString paginas;
    std::vector<QStringList> esperado;
    bool aviso;
  };
  const Caso casos[] = {
      {"con páginas", 4, "S", {{"NOTA", "L01", "L02", "L03"}, {"NOTA", "L04 N01", "L05 N02"}}, false},
      {"sin páginas", 4, "N", {{"NOTA", "L01 N01", "L02 N02", "L03"}}, false},
      {"sin lugar", 1, "S", {{"NOTA"}}, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    FormatoImpresion f = formato(c.nroitems, c.paginas);
    DatoFormato total = cierre(dato("NOTA", 100, 100));  // one walk: closing items print with the header
    f.datos = {total, dato("CONCEPTO CONTABLE", 100, 1000, "S"), dato("CONCEPTO CONTABLE NIIF", 800, 1000, "S")};
    Variante v;
    v.un_pase = true;
    v.pase_cierre = false;
    v.libros = {"C", "N"};
    v.omitir_contabilizacion_sin_lugar = true;
    DatosImpresion d;
    d.encabezado = [](const QString& n) { return n == "NOTA" ? ValorItem::texto("NOTA") : ValorItem::nada(); };
    d.contabilizacion = [&](const QString& libro) { return libro == "C" ? lineas("L", 5) : lineas("N", 2); };
    LectorPdf pdf = dibujar(f, v, std::move(d));
    ASSERT_EQ(pdf.paginas(), int(c.esperado.size()));
    for (int p = 0; p < pdf.paginas(); ++p) EXPECT_EQ(pdf.renglones(p), c.esperado[size_t(p)]) << p;
    EXPECT_EQ(advertencias.join(' ').contains("no hay lugar para líneas de contabilización"), c.aviso)
        << advertencias.join(' ').toStdString();
  }
}

// The void mark reaches across the page's width, or the width the window gives (a note: 1400 units).
TEST_F(Motor, AnchoDeLaMarcaDeAnulado) {
  QImage negro(20, 20, QImage::Format_RGB32);
  negro.fill(Qt::black);
  const QString ruta = dir.filePath("anulado.bmp");
  ASSERT_TRUE(negro.save(ruta, "BMP"));
  for (const std::optional<int> ancho : {std::optional<int>(), std::optional<int>(1400)}) {
    SCOPED_TRACE(ancho ? "1400" : "la página");
    FormatoImpresion f = formato();
    f.datos = {dato("NOTA", 100, 1500)};
    DatosImpresion d;
    d.anulado = true;
    d.ruta_anulado = ruta;
    d.ancho_anulado = ancho;
    Variante v;
    v.un_pase = true;
    LectorPdf pdf = dibujar(f, v, std::move(d));
    const QImage img = pdf.imagen(0, 100);
    int derecha = -1;
    for (int x = 0; x < img.width(); ++x)
      if (qGray(img.pixel(x, 300)) < 100) derecha = x;
    EXPECT_NEAR((derecha + 1) / 100.0, std::min(ancho.value_or(1500) * 0.0057, 8.5), 0.02);
  }
}

// An item whose layout names a Code 39 font ("*DV000011*", as the return's "NUMERO COMPLETO BARRAS" prints it) is
// drawn as the bar code the font would have drawn, which a reader decodes; in any other font it stays text.
TEST_F(Motor, TextoEnFuenteDeBarrasSeDibujaComoCodigo) {
  for (const char* fuente : {"IDAutomationHC39M", "Arial"}) {
    SCOPED_TRACE(fuente);
    FormatoImpresion f = formato();
    DatoFormato barras = dato("NUMERO COMPLETO BARRAS", 300, 300, "N", 20);
    barras.DAFO_FONT = fuente;
    barras.DAFO_FSIZE = 24;
    f.datos = {barras};
    DatosImpresion d;
    d.encabezado = [](const QString& n) {
      return n == "NUMERO COMPLETO BARRAS" ? ValorItem::texto("*DV000011*") : ValorItem::nada();
    };
    LectorPdf pdf = dibujar(f, factura(), std::move(d));
    ASSERT_EQ(pdf.paginas(), 1);
    const bool es_barras = QString(fuente) != "Arial";
    EXPECT_EQ(pdf.renglones(0).join(" ").contains("DV000011"), !es_barras) << pdf.renglones(0).join(" ").toStdString();
    const auto codigos = kv::test::leer_codigos(pdf.imagen(0, 200));
    ASSERT_EQ(codigos.size(), es_barras ? 1u : 0u);
    if (es_barras) {
      EXPECT_EQ(codigos[0].texto, "DV000011");
    }
  }
}

}  // namespace

// A value in italics switches them on for its own item only: the item after it, a fixed text of the next page
// and a void mark are upright again.
TEST_F(Motor, CursivaSoloEnSuItem) {
  FormatoImpresion f = formato(1);
  f.datos = {dato("NOMBRE", 200, 300), dato("CIUDAD", 200, 400), dato("DESCRIPCION", 200, 800, "S")};
  f.lineas = {linea("T", 100, 200, 0, 0, "FIJO")};
  DatosImpresion d;
  d.encabezado = [](const QString& n) {
    if (n == "NOMBRE") return ValorItem::texto("ACME").en_cursiva();
    if (n == "CIUDAD") return ValorItem::texto("BOGOTA");
    return ValorItem::nada();
  };
  d.detalle = {filas_texto({"UNO", "DOS"})};
  MotorFormato m(f, factura(), std::move(d));
  Instantanea r;
  r.tamano = kCarta;
  m.imprimir(r);
  ASSERT_EQ(r.paginas(), 2);
  for (int p = 0; p < 2; ++p) {
    EXPECT_EQ(r.textos_cursiva(p), QStringList{"ACME"}) << p;
    EXPECT_TRUE(r.textos_pagina(p).contains("BOGOTA")) << p;
  }
  // The PDF carries the italic face only for that.
  const QString ruta = dir.filePath("cursiva.pdf");
  ASSERT_TRUE(escribir_pdf(r, ruta));
  EXPECT_TRUE(LectorPdf(ruta).fuentes().join(' ').contains("Italic"));
}

// Bold and underline are item styles as italics are: on for their own item, off again before the next one, kept in
// a saved report file.
TEST_F(Motor, NegritaYSubrayadoSoloEnSuItem) {
  FormatoImpresion f = formato(1);
  f.datos = {dato("TITULO", 200, 300), dato("BASE", 200, 400), dato("AMBOS", 200, 500), dato("LLANO", 200, 600)};
  DatosImpresion d;
  d.encabezado = [](const QString& n) {
    if (n == "TITULO") return ValorItem::texto("NEGRITA").en_negrita();
    if (n == "BASE") return ValorItem::texto("SUBRAYADO").subrayado();
    if (n == "AMBOS") return ValorItem::texto("LOS DOS").en_negrita().subrayado();
    if (n == "LLANO") return ValorItem::texto("NORMAL");
    return ValorItem::nada();
  };
  MotorFormato m(f, factura(), std::move(d));
  Instantanea r;
  r.tamano = kCarta;
  m.imprimir(r);
  const QString ruta = dir.filePath("estilos.ndr");
  ASSERT_TRUE(r.guardar(ruta));
  Instantanea leida;
  ASSERT_TRUE(Instantanea::cargar(ruta, leida));
  for (const Instantanea* i : {&r, &leida}) {
    EXPECT_EQ(i->textos_estilo(0, &FuenteDibujo::negrita), (QStringList{"NEGRITA", "LOS DOS"}));
    EXPECT_EQ(i->textos_estilo(0, &FuenteDibujo::subrayado), (QStringList{"SUBRAYADO", "LOS DOS"}));
    EXPECT_TRUE(i->textos_cursiva(0).isEmpty());
  }
}
