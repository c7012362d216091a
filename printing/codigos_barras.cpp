#include "printing/codigos_barras.h"

#include <zint.h>

#include <QPainter>
#include <cmath>
#include <memory>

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
  for (int y = 0; y < s->bitmap_height; ++y)
    for (int x = 0; x < s->bitmap_width; ++x, p += 3) img.setPixel(x, y, qRgb(p[0], p[1], p[2]));
  return img;
}

}  // namespace

QImage code128(const QString& texto, int alto, int margen) {
  return dibujar(BARCODE_CODE128, texto, [&](zint_symbol& s) {
    s.show_hrt = 0;
    s.height = float(alto);
    s.whitespace_width = margen;
  });
}

QImage qr(const QString& texto) {
  return dibujar(BARCODE_QRCODE, texto, [](zint_symbol& s) { s.output_options |= BARCODE_QUIET_ZONES; });
}

QImage en_lienzo_blanco(const QImage& simbolo, int ancho, int alto) {
  QImage lienzo(ancho, alto, QImage::Format_RGB32);
  lienzo.fill(Qt::white);
  if (simbolo.isNull()) return lienzo;
  const double escala = double(ancho) / simbolo.width();
  QPainter p(&lienzo);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.drawImage(QRect(0, 0, int(std::lround(simbolo.width() * escala)), int(std::lround(simbolo.height() * escala))),
              simbolo);
  return lienzo;
}

}  // namespace kv::impresion
