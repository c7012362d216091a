#include "printing/codigos_barras.h"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace kv::impresion {

namespace {

struct BorrarSimbolo {
  void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

QImage dibujar(int simbologia, const QString& texto, auto&& ajustar) {
  if (texto.isEmpty()) return {};
  std::unique_ptr<zint_symbol, BorrarSimbolo> s(ZBarcode_Create());
  if (!s) return {};
  s->symbology = simbologia;
  s->scale = 0.5f;  // one pixel per module
  s->input_mode = UNICODE_MODE;
  ajustar(*s);
  const QByteArray datos = texto.toUtf8();
  const int r = ZBarcode_Encode_and_Buffer(s.get(), reinterpret_cast<const unsigned char*>(datos.constData()),
                                           int(datos.size()), 0);
  if (r >= ZINT_ERROR || !s->bitmap || s->bitmap_width <= 0 || s->bitmap_height <= 0) return {};
  QImage img(s->bitmap_width, s->bitmap_height, QImage::Format_RGB32);
  const unsigned char* p = s->bitmap;
  for (int y = 0; y < s->bitmap_height; ++y) {
    QRgb* linea = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < s->bitmap_width; ++x, p += 3) linea[x] = qRgb(p[0], p[1], p[2]);
  }
  return img;
}

}  // namespace

namespace {

// Bar and space widths of the Code 128 symbol characters 0 to 105, and the stop pattern.
constexpr const char* kCode128[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232"};
constexpr const char* kParada = "2331112";

// Code set B throughout, for texts longer than libzint takes (an electronic invoice's CUFE has 96
// characters); printable ASCII only.
QImage code128_b(const QString& texto, int alto, int margen) {
  std::vector<int> valores = {104};
  for (const QChar c : texto) {
    if (c.unicode() < 32 || c.unicode() > 126) return {};
    valores.push_back(c.unicode() - 32);
  }
  int suma = valores[0];
  for (size_t i = 1; i < valores.size(); ++i) suma += int(i) * valores[i];
  valores.push_back(suma % 103);
  QString anchos;
  for (int v : valores) anchos += QLatin1String(kCode128[v]);
  anchos += QLatin1String(kParada);
  int modulos = 0;
  for (const QChar a : anchos) modulos += a.digitValue();
  QImage img(modulos + 2 * margen, alto, QImage::Format_RGB32);
  img.fill(Qt::white);
  int x = margen;
  bool barra = true;
  for (const QChar a : anchos) {
    const int n = a.digitValue();
    if (barra)
      for (int k = 0; k < n; ++k)
        for (int y = 0; y < alto; ++y) img.setPixel(x + k, y, qRgb(0, 0, 0));
    x += n;
    barra = !barra;
  }
  return img;
}

}  // namespace

QImage code128(const QString& texto, int alto, int margen) {
  QImage img = dibujar(BARCODE_CODE128, texto, [&](zint_symbol& s) {
    s.show_hrt = 0;
    s.height = float(alto);
    s.whitespace_width = margen;
  });
  if (img.isNull() && !texto.isEmpty()) img = code128_b(texto, alto, margen);
  return img;
}

QImage code39(const QString& texto, int alto, int margen) {
  return dibujar(BARCODE_CODE39, texto, [&](zint_symbol& s) {
    s.show_hrt = 0;
    s.height = float(alto);
    s.whitespace_width = margen;
  });
}

QImage qr(const QString& texto) {
  return dibujar(BARCODE_QRCODE, texto, [](zint_symbol& s) { s.output_options |= BARCODE_QUIET_ZONES; });
}

QImage en_lienzo_blanco(const QImage& simbolo, int ancho, int alto) {
  // One bit a pixel, black first (as the drawing list keeps black-and-white pictures). Each pixel of the canvas
  // takes the symbol's pixel found by stepping in 16.16 fixed point from half a pixel in, the way Qt's painter
  // scales a picture without smoothing: the pixels are the ones a painter would draw, without one.
  QImage lienzo(ancho, alto, QImage::Format_Mono);
  lienzo.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  lienzo.fill(1);
  if (simbolo.isNull() || ancho <= 0 || alto <= 0) return lienzo;
  const QImage s = simbolo.convertToFormat(QImage::Format_RGB32);
  const double escala = double(ancho) / s.width();
  const int w = int(std::lround(s.width() * escala)), h = int(std::lround(s.height() * escala));
  if (w <= 0 || h <= 0) return lienzo;
  const auto paso = [](int origen, int destino) { return quint32(0x00010000 / (double(destino) / origen)); };
  const quint32 px = paso(s.width(), w), py = paso(s.height(), h);
  const int ancho_s = s.width(), alto_s = s.height(), columnas = std::min(w, ancho), filas = std::min(h, alto);
  // The symbol's column for each column of the canvas.
  std::vector<int> columna(static_cast<size_t>(columnas));
  quint32 sx = quint32(std::ceil(0.5 * px) - 1);
  for (int x = 0; x < columnas; ++x, sx += px) columna[size_t(x)] = std::min(int(sx >> 16), ancho_s - 1);
  quint32 sy = quint32(std::ceil(0.5 * py) - 1);
  int fila_anterior = -1;
  for (int y = 0; y < filas; ++y, sy += py) {
    const int fila = std::min(int(sy >> 16), alto_s - 1);
    uchar* linea = lienzo.scanLine(y);
    if (fila == fila_anterior) {  // the same row of the symbol as the line above
      std::memcpy(linea, lienzo.constScanLine(y - 1), size_t(lienzo.bytesPerLine()));
      continue;
    }
    fila_anterior = fila;
    const QRgb* fuente = reinterpret_cast<const QRgb*>(s.constScanLine(fila));
    for (int x = 0; x < columnas; ++x)
      if (qGray(fuente[columna[size_t(x)]]) < 128) linea[x >> 3] &= uchar(~(0x80 >> (x & 7)));
  }
  return lienzo;
}

}  // namespace kv::impresion
