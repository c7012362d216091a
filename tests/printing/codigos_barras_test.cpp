// Bar codes and QR symbols: drawn by libzint, placed by the engine in the box their value asks for, kept as
// one-bit pictures, printed to PDF and read back from the rendered page with zbarimg.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "printing/codigos_barras.h"
#include "printing/motor.h"
#include "printing/sistema_impresion.h"
#include "tests/support/pdf_lectura.h"

using namespace kv::impresion;
using kv::test::LectorPdf;

namespace {

DatoFormato dato_barras(const QString& nombre, int x, int y, int longitud = 30) {
  DatoFormato d;
  d.DAFO_DATO = nombre;
  d.DAFO_IMPRIME = "S";
  d.DAFO_POSX = x;
  d.DAFO_POSY = y;
  d.DAFO_LONG = longitud;
  d.DAFO_REPITE = "N";
  d.DAFO_LIQUIDA = "N";
  d.DAFO_POSYVAR = "N";
  return d;
}

// The box of the dark pixels of a region of the page (pixels).
QRect tinta(const QImage& img, const QRect& region) {
  int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
  for (int y = std::max(0, region.top()); y <= std::min(img.height() - 1, region.bottom()); ++y)
    for (int x = std::max(0, region.left()); x <= std::min(img.width() - 1, region.right()); ++x)
      if (qGray(img.pixel(x, y)) < 128) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

}  // namespace

TEST(CodigosBarras, ImpresosSeLeenDeLaPaginaEnSuRecuadro) {
  // Letter: X 1000 units = 5.7 in, Y 200 units = 1.1 in.
  const QString texto_qr = QString::fromUtf8(
      "NumFac=FV1234\r\nDescripcion=Café <&> 5%\r\nhttps://catalogo-vpfe.dian.gov.co/"
      "document/searchqr?documentkey=ab12");
  const QString texto_barras = "FV00001234";
  FormatoImpresion f;
  f.formato.FORM_NROITEMS = 10;
  f.formato.FORM_FONT = "Arial";
  f.formato.FORM_FSIZE = 10;
  f.datos = {dato_barras("BARRAS", 1000, 200), dato_barras("QR", 200, 800)};
  DatosImpresion d;
  d.encabezado = [&](const QString& n) {
    if (n == "BARRAS")
      return ValorItem::imagen(code128(texto_barras),
                               {CajaImagen::Forma::Pulgadas, QSizeF(3.0, 0.5), /*centrada=*/true});
    if (n == "QR")
      return ValorItem::imagen(en_lienzo_blanco(qr(texto_qr)), {CajaImagen::Forma::Pulgadas, QSizeF(1.5, 1.5)});
    return ValorItem::nada();
  };
  MotorFormato m(f, Variante{}, std::move(d));
  Instantanea r;
  r.tamano = QSizeF(8.5, 11);
  m.imprimir(r);
  QTemporaryDir dir;
  ASSERT_TRUE(escribir_pdf(r, dir.filePath("c.pdf")));
  const QImage pagina = LectorPdf(dir.filePath("c.pdf")).imagen(0, 300, QRect(0, 0, 2550, 7 * 300));
  ASSERT_FALSE(pagina.isNull());

  auto codigos = kv::test::leer_codigos(pagina);
  ASSERT_EQ(codigos.size(), 2u);
  QString leido_qr, leido_barras;
  for (const auto& c : codigos) (c.tipo == "QR-Code" ? leido_qr : leido_barras) = c.texto;
  EXPECT_EQ(leido_barras, texto_barras);
  EXPECT_EQ(leido_qr, QString(texto_qr).replace("\r\n", "\n"));

  // The bar code is centred on its x (5.7 in) at its y (1.1 in), 3 in wide at most.
  const QRect barras = tinta(pagina, QRect(0, 0, pagina.width(), int(2.0 * 300)));
  EXPECT_NEAR((barras.left() + barras.right()) / 2.0 / 300, 5.7, 0.05);
  EXPECT_NEAR(barras.top() / 300.0, 1.1, 0.03);
  EXPECT_LE(barras.width() / 300.0, 3.0);
  // The QR starts at x 1.14 in, y 4.4 in; its white strip below leaves the ink above y + 1.5 x 250/270.
  const double modulos = qr(texto_qr).width();
  const QRect simbolo = tinta(pagina, QRect(0, int(3.0 * 300), pagina.width(), int(4 * 300)));
  EXPECT_NEAR(simbolo.left() / 300.0, 1.14 + 1.5 * 4 / modulos, 0.02) << "quiet zone of 4 modules";
  EXPECT_NEAR(simbolo.top() / 300.0, 4.4 + 1.5 * 250 / 270 * 4 / modulos, 0.02);
  EXPECT_LT(simbolo.bottom() / 300.0, 4.4 + 1.5 * 250 / 270);
}

TEST(CodigosBarras, Code128LargoSeDibujaYSeLee) {
  // 96 characters, more than libzint's Code 128 takes: drawn in code set B, read back whole.
  const QString cufe = QString("0a1b2c3d4e5f6a7b8c9d").repeated(5).left(96);
  const QImage simbolo = code128(cufe, 60, 10);
  ASSERT_FALSE(simbolo.isNull());
  EXPECT_EQ(simbolo.width(), (1 + 96 + 1) * 11 + 13 + 20) << "start, 96 characters, check, stop, margins";
  auto leidos = kv::test::leer_codigos(simbolo.scaled(simbolo.width() * 3, 180));
  ASSERT_EQ(leidos.size(), 1u);
  EXPECT_EQ(leidos[0].tipo, "CODE-128");
  EXPECT_EQ(leidos[0].texto, cufe);
  EXPECT_TRUE(code128(QString(200, QChar(0x00F1))).isNull()) << "no printable ASCII: nothing drawn";
}

TEST(CodigosBarras, LienzoBlancoYTextosQueNoSeCodifican) {
  const QImage simbolo = qr("NumFac=FV1");
  ASSERT_EQ(simbolo.width(), 29) << "version 1 with its quiet zone, one pixel per module";
  const QImage lienzo = en_lienzo_blanco(simbolo);
  EXPECT_EQ(lienzo.size(), QSize(250, 270));
  // Scaled by 250/29 from the top-left corner: the first dark module starts at 4 x 8.62 pixels.
  EXPECT_EQ(qGray(lienzo.pixel(33, 33)), 255);
  EXPECT_EQ(qGray(lienzo.pixel(36, 36)), 0);
  for (int x = 0; x < 250; ++x) ASSERT_EQ(qGray(lienzo.pixel(x, 260)), 255) << "white strip below";

  EXPECT_TRUE(qr("").isNull());
  EXPECT_TRUE(code128("").isNull());
  EXPECT_TRUE(en_lienzo_blanco(QImage()).size() == QSize(250, 270));
}

// A picture of pure black and white is kept as one bit a pixel with black first, the same pixels; a picture with
// any other colour or any transparency stays as it was given.
TEST(CodigosBarras, PinturaEnBlancoYNegroAUnBitConLosMismosPixeles) {
  QImage rgb(37, 5, QImage::Format_RGB32);  // a width that is not a whole number of bytes
  rgb.fill(Qt::white);
  for (int x = 0; x < 37; x += 3) rgb.setPixel(x, x % 5, qRgb(0, 0, 0));
  QImage gris = rgb.copy();
  gris.setPixel(1, 1, qRgb(128, 128, 128));
  QImage transparente = rgb.convertToFormat(QImage::Format_ARGB32);
  transparente.setPixel(2, 2, qRgba(0, 0, 0, 0));
  QImage otra_tabla = rgb.convertToFormat(QImage::Format_Mono);
  otra_tabla.setColorTable({qRgb(0, 0, 255), qRgb(255, 255, 255)});
  struct Caso {
    const char* nombre;
    QImage imagen;
    bool a_un_bit;
  };
  const Caso casos[] = {
      {"RGB32", rgb, true},
      {"ARGB32", rgb.convertToFormat(QImage::Format_ARGB32), true},
      {"un bit con el blanco primero", rgb.convertToFormat(QImage::Format_Mono), true},
      {"un bit LSB con el blanco primero", rgb.convertToFormat(QImage::Format_MonoLSB), true},
      {"un gris", gris, false},
      {"un pixel transparente", transparente, false},
      {"un bit azul y blanco", otra_tabla, false},
  };
  for (const Caso& c : casos) {
    const QImage b = bitonal(c.imagen);
    if (c.a_un_bit) {
      EXPECT_EQ(b.depth(), 1) << c.nombre;
      EXPECT_EQ(b.colorTable(), QList<QRgb>({qRgb(0, 0, 0), qRgb(255, 255, 255)})) << c.nombre;
    } else {
      EXPECT_EQ(b.cacheKey(), c.imagen.cacheKey()) << c.nombre;
    }
    EXPECT_EQ(b.convertToFormat(QImage::Format_ARGB32), c.imagen.convertToFormat(QImage::Format_ARGB32)) << c.nombre;
  }
}

// In the PDF a symbol is a one-bit lossless bitmap (no JPEG), written once however often it is drawn, and it is
// read back from the page.
TEST(CodigosBarras, SimboloEnElPdfUnaVezSinJpegYLegible) {
  const QString texto = "Codigo=A10001\r\nDescripcion=ARTICULO DE PRUEBA";
  const QImage simbolo = en_lienzo_blanco(qr(texto));
  // Qt's own one-bit conversion of the same symbol in full colour: white is its first colour.
  const QImage mono = simbolo.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_Mono);
  ASSERT_EQ(mono.color(0), qRgb(255, 255, 255));
  Instantanea r;
  r.tamano = QSizeF(8.5, 11);
  r.nueva_pagina();
  r.imagen(QRectF(1, 1, 1.5, 1.62), simbolo);
  r.imagen(QRectF(4, 1, 1.5, 1.62), simbolo);
  r.imagen(QRectF(1, 4, 1.5, 1.62), mono);
  QTemporaryDir dir;
  ASSERT_TRUE(escribir_pdf(r, dir.filePath("s.pdf")));
  QFile f(dir.filePath("s.pdf"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray pdf = f.readAll();
  EXPECT_EQ(pdf.count("/Subtype /Image"), 2) << "the same picture twice is one object";
  EXPECT_EQ(pdf.count("/BitsPerComponent 1"), 2);
  EXPECT_FALSE(pdf.contains("/DCTDecode"));
  const QImage pagina = LectorPdf(dir.filePath("s.pdf")).imagen(0, 300);
  for (const QRect& zona : {QRect(280, 280, 500, 520), QRect(1180, 280, 500, 520), QRect(280, 1180, 500, 520)}) {
    const auto leidos = kv::test::leer_codigos(pagina.copy(zona));
    ASSERT_EQ(leidos.size(), 1u);
    EXPECT_EQ(leidos[0].texto, QString(texto).replace("\r\n", "\n"));
  }
}
