/*
 * Records a report as drawing steps in inches and plays them back on a painter of any resolution.
 * The drawing calls append steps to the last page; fonts, texts and pictures go into tables shared
 * by the pages, and a step refers to them by index. The current font, pen and colour are also
 * remembered, so that nueva_pagina can repeat them on the next page and reproducir can draw a page
 * without its predecessors. guardar writes the tables before the pages; cargar reads them in the
 * same order and checks the indices before it hands over the result.
 */
#include "printing/instantanea.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QSaveFile>
#include <algorithm>

#include "printing/codigos_barras.h"

namespace kv::impresion {

namespace {
constexpr quint32 kMagia = 0x4b564e44;  // "KVND"
constexpr quint16 kVersion = 3;         // 2: colours, filled boxes and bold fonts; 3: underline
}  // namespace

// Returns a one-bit copy with black as index 0 when the picture holds nothing but opaque black and
// opaque white, else the picture as it came. Colours are compared with their alpha byte, so a
// transparent pixel also leaves the picture unchanged.
QImage bitonal(const QImage& img) {
  constexpr QRgb kNegro = 0xff000000, kBlanco = 0xffffffff;
  if (img.isNull()) return img;
  const int w = img.width(), h = img.height();
  if (img.depth() == 1) {
    const QList<QRgb> tabla = img.colorTable();
    if (tabla.size() != 2) return img;
    if (tabla[0] == kNegro && tabla[1] == kBlanco) return img;
    if (tabla[0] != kBlanco || tabla[1] != kNegro) return img;
    // The same bits with the colours swapped.
    QImage r = img.convertToFormat(QImage::Format_Mono);
    // Rows are packed eight pixels to a byte: a width of 10 takes (10 + 7) / 8 = 2 bytes. Flipping
    // the bits and then swapping the colour table leaves each pixel with the colour it had.
    const int bytes = (w + 7) / 8;
    for (int y = 0; y < h; ++y) {
      uchar* linea = r.scanLine(y);
      for (int x = 0; x < bytes; ++x) linea[x] = uchar(~linea[x]);
    }
    r.setColorTable({kNegro, kBlanco});
    return r;
  }
  // The loops below read a row as QRgb values, which holds only for these 32-bit formats.
  switch (img.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
      break;
    default:
      return img;
  }
  for (int y = 0; y < h; ++y) {
    const QRgb* p = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < w; ++x)
      if (p[x] != kNegro && p[x] != kBlanco) return img;
  }
  QImage r(w, h, QImage::Format_Mono);
  r.setColorTable({kNegro, kBlanco});
  for (int y = 0; y < h; ++y) {
    const QRgb* p = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    uchar* linea = r.scanLine(y);
    // A QImage built from a size has uninitialised pixels. Zero is index 0, black, so only the
    // white pixels need their bit set.
    std::fill(linea, linea + r.bytesPerLine(), uchar(0));
    // The leftmost pixel is the highest bit: pixel 10 is in byte 10 >> 3 = 1, under the mask 0x80
    // >> 2 = 0x20.
    for (int x = 0; x < w; ++x)
      if (p[x] == kBlanco) linea[x >> 3] |= uchar(0x80 >> (x & 7));
  }
  r.setDotsPerMeterX(img.dotsPerMeterX());
  r.setDotsPerMeterY(img.dotsPerMeterY());
  return r;
}

void Instantanea::nueva_pagina() {
  paginas_.emplace_back();
  if (fuente_actual_ >= 0) paginas_.back().push_back({PasoDibujo::Tipo::Fuente, 0, 0, 0, 0, fuente_actual_});
  if (pluma_actual_ >= 0) paginas_.back().push_back({PasoDibujo::Tipo::Pluma, pluma_actual_, 0, 0, 0, -1});
  // The colour travels in `indice` as a signed int and is cast back on replay. An opaque colour
  // has its top bit set and so is negative here.
  if (con_color_) paginas_.back().push_back({PasoDibujo::Tipo::Color, 0, 0, 0, 0, int(color_actual_)});
}

// Opens the first page on demand, so drawing may begin without nueva_pagina. Use the reference at
// once: adding a page can move the vector's contents.
std::vector<PasoDibujo>& Instantanea::actual() {
  if (paginas_.empty()) paginas_.emplace_back();
  return paginas_.back();
}

int Instantanea::indice_texto(const QString& t) {
  textos_.push_back(t);
  return int(textos_.size()) - 1;
}

void Instantanea::fuente(const FuenteDibujo& f) {
  int i = -1;
  for (size_t k = 0; k < fuentes_.size(); ++k)
    if (fuentes_[k] == f) i = int(k);
  if (i < 0) {
    fuentes_.push_back(f);
    i = int(fuentes_.size()) - 1;
  }
  actual().push_back({PasoDibujo::Tipo::Fuente, 0, 0, 0, 0, i});
  fuente_actual_ = i;
}

// pluma_actual_ starts at -1 for "no pen yet", so a width of 0 still counts as set and is repeated
// on new pages.
void Instantanea::pluma(double ancho) {
  actual().push_back({PasoDibujo::Tipo::Pluma, ancho, 0, 0, 0, -1});
  pluma_actual_ = ancho;
}

void Instantanea::color(const QColor& c) {
  color_actual_ = c.rgba();
  con_color_ = true;
  actual().push_back({PasoDibujo::Tipo::Color, 0, 0, 0, 0, int(color_actual_)});
}

void Instantanea::relleno(const QRectF& r, const QColor& c) {
  actual().push_back({PasoDibujo::Tipo::Relleno, r.left(), r.top(), r.right(), r.bottom(), int(c.rgba())});
}

void Instantanea::linea(QPointF desde, QPointF hasta) {
  actual().push_back({PasoDibujo::Tipo::Linea, desde.x(), desde.y(), hasta.x(), hasta.y(), -1});
}

void Instantanea::rectangulo(QPointF e1, QPointF e2) {
  actual().push_back({PasoDibujo::Tipo::Rectangulo, e1.x(), e1.y(), e2.x(), e2.y(), -1});
}

// The same picture (same QImage) drawn again is kept once. A picture of pure black and white (a bar code, a QR
// symbol) is kept at one bit a pixel with black first, which the PDF writer stores as a small lossless bitmap; any
// other picture it would store as a JPEG of the whole picture, the slowest step of a sheet of labels.
void Instantanea::imagen(const QRectF& r, const QImage& img) {
  // The key is the cacheKey of the picture received, because a converted copy has another key and
  // would not match next time. claves_imagenes_ and imagenes_ run in parallel and must grow
  // together.
  int i = -1;
  for (size_t k = 0; k < claves_imagenes_.size() && i < 0; ++k)
    if (claves_imagenes_[k] == img.cacheKey()) i = int(k);
  if (i < 0) {
    imagenes_.push_back(bitonal(img));
    claves_imagenes_.push_back(img.cacheKey());
    i = int(imagenes_.size()) - 1;
  }
  actual().push_back({PasoDibujo::Tipo::Imagen, r.left(), r.top(), r.right(), r.bottom(), i});
}

void Instantanea::texto(QPointF base, const QString& t) {
  if (t.isEmpty()) return;
  actual().push_back({PasoDibujo::Tipo::Texto, base.x(), base.y(), 0, 0, indice_texto(t)});
}

void Instantanea::texto_derecha(QPointF fin, const QString& t) {
  if (t.isEmpty()) return;
  actual().push_back({PasoDibujo::Tipo::TextoDerecha, fin.x(), fin.y(), 0, 0, indice_texto(t)});
}

void Instantanea::reproducir(QPainter& p, int pagina, double ppp) const {
  if (pagina < 0 || pagina >= paginas()) return;
  auto poner_fuente = [&](const FuenteDibujo& f) {
    QFont q(f.familia);
    q.setPointSizeF(f.puntos > 0 ? f.puntos : 10);
    q.setItalic(f.cursiva);
    q.setBold(f.negrita);
    q.setUnderline(f.subrayado);
    p.setFont(q);
  };
  QColor tinta(Qt::black);
  double ancho_pluma = 0;
  // Widths scale with the device but never go under one unit: 2/600 inch is 2 units at 600 ppp,
  // while at 96 it would be 0.32 and becomes 1.
  auto poner_pluma = [&](double ancho) {
    ancho_pluma = ancho;
    QPen pen(tinta);
    pen.setStyle(Qt::SolidLine);
    pen.setWidthF(std::max(1.0, ancho * ppp));
    p.setPen(pen);
  };
  p.save();
  p.setBrush(Qt::NoBrush);
  poner_pluma(0);
  auto pt = [ppp](double x, double y) { return QPointF(x * ppp, y * ppp); };
  for (const auto& s : paginas_[pagina]) {
    switch (s.tipo) {
      case PasoDibujo::Tipo::Fuente:
        poner_fuente(fuentes_[s.indice]);
        break;
      case PasoDibujo::Tipo::Pluma:
        poner_pluma(s.a);
        break;
      case PasoDibujo::Tipo::Color:
        tinta = QColor::fromRgba(QRgb(s.indice));
        // A QPen holds colour and width together, so a new colour means building the pen again
        // with the last width. Texts take their colour from the pen as well.
        poner_pluma(ancho_pluma);
        break;
      case PasoDibujo::Tipo::Relleno:
        p.fillRect(QRectF(pt(s.a, s.b), pt(s.c, s.d)).normalized(), QColor::fromRgba(QRgb(s.indice)));
        break;
      case PasoDibujo::Tipo::Linea:
        p.drawLine(pt(s.a, s.b), pt(s.c, s.d));
        break;
      case PasoDibujo::Tipo::Rectangulo:
        p.drawRect(QRectF(pt(s.a, s.b), pt(s.c, s.d)).normalized());
        break;
      case PasoDibujo::Tipo::Imagen:
        p.drawImage(QRectF(pt(s.a, s.b), pt(s.c, s.d)).normalized(), imagenes_[s.indice]);
        break;
      case PasoDibujo::Tipo::Texto:
        p.drawText(pt(s.a, s.b), textos_[s.indice]);
        break;
      case PasoDibujo::Tipo::TextoDerecha: {
        const QString& t = textos_[s.indice];
        // Measured on the painter's own device, so the text ends at the point there: at 300 ppp an
        // end at 5 inches is 1500, and a text 200 units wide starts at 1300.
        double ancho = QFontMetricsF(p.font(), p.device()).horizontalAdvance(t);
        p.drawText(QPointF(s.a * ppp - ancho, s.b * ppp), t);
        break;
      }
    }
  }
  p.restore();
}

QStringList Instantanea::textos_pagina(int pagina) const {
  QStringList r;
  if (pagina < 0 || pagina >= paginas()) return r;
  for (const auto& s : paginas_[pagina])
    if (s.tipo == PasoDibujo::Tipo::Texto || s.tipo == PasoDibujo::Tipo::TextoDerecha) r << textos_[s.indice];
  return r;
}

QStringList Instantanea::textos_estilo(int pagina, bool FuenteDibujo::*estilo) const {
  QStringList r;
  if (pagina < 0 || pagina >= paginas()) return r;
  // Follows the font steps as a replay would. nueva_pagina repeats the font at the top of a page,
  // so the style is known from the first text on.
  bool con_estilo = false;
  for (const auto& s : paginas_[pagina]) {
    if (s.tipo == PasoDibujo::Tipo::Fuente)
      con_estilo = fuentes_[s.indice].*estilo;
    else if (con_estilo && (s.tipo == PasoDibujo::Tipo::Texto || s.tipo == PasoDibujo::Tipo::TextoDerecha))
      r << textos_[s.indice];
  }
  return r;
}

bool Instantanea::guardar(const QString& ruta) const {
  // QSaveFile writes aside and replaces the target only on commit, so an early return leaves an
  // existing report file as it was.
  QSaveFile f(ruta);
  if (!f.open(QIODevice::WriteOnly)) return false;
  QDataStream o(&f);
  o.setVersion(QDataStream::Qt_6_0);
  o << kMagia << kVersion << tamano << titulo;
  o << quint32(fuentes_.size());
  for (const auto& x : fuentes_) o << x.familia << x.puntos << x.cursiva << x.negrita << x.subrayado;
  o << quint32(textos_.size());
  for (const auto& t : textos_) o << t;
  o << quint32(imagenes_.size());
  for (const auto& img : imagenes_) {
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    o << png;
  }
  o << quint32(paginas_.size());
  for (const auto& pg : paginas_) {
    o << quint32(pg.size());
    // The kind is stored as its number in Tipo, so the order of that enum is part of the file
    // format: a new kind has to go at the end.
    for (const auto& s : pg) o << quint8(s.tipo) << s.a << s.b << s.c << s.d << qint32(s.indice);
  }
  if (o.status() != QDataStream::Ok) return false;
  return f.commit();
}

bool Instantanea::cargar(const QString& ruta, Instantanea& destino) {
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) return false;
  QDataStream i(&f);
  i.setVersion(QDataStream::Qt_6_0);
  quint32 magia = 0;
  quint16 version = 0;
  i >> magia >> version;
  if (magia != kMagia || version < 1 || version > kVersion) return false;
  // Everything is read into `r` and moved to `destino` at the end, so a failed load leaves
  // `destino` unchanged.
  Instantanea r;
  i >> r.tamano >> r.titulo;
  quint32 n = 0;
  i >> n;
  // The status test stops the loop at the first failed read, so a damaged count cannot keep it
  // running for billions of rounds.
  for (quint32 k = 0; k < n && i.status() == QDataStream::Ok; ++k) {
    FuenteDibujo x;
    i >> x.familia >> x.puntos >> x.cursiva;
    // Older files lack these fields, which then keep their default, false.
    if (version >= 2) i >> x.negrita;
    if (version >= 3) i >> x.subrayado;
    r.fuentes_.push_back(x);
  }
  i >> n;
  for (quint32 k = 0; k < n && i.status() == QDataStream::Ok; ++k) {
    QString t;
    i >> t;
    r.textos_.push_back(t);
  }
  i >> n;
  for (quint32 k = 0; k < n && i.status() == QDataStream::Ok; ++k) {
    QByteArray png;
    i >> png;
    QImage img = QImage::fromData(png, "PNG");
    r.claves_imagenes_.push_back(img.cacheKey());
    r.imagenes_.push_back(bitonal(img));
  }
  i >> n;
  for (quint32 k = 0; k < n && i.status() == QDataStream::Ok; ++k) {
    quint32 m = 0;
    i >> m;
    std::vector<PasoDibujo> pg;
    for (quint32 j = 0; j < m && i.status() == QDataStream::Ok; ++j) {
      quint8 t = 0;
      qint32 idx = -1;
      PasoDibujo s;
      i >> t >> s.a >> s.b >> s.c >> s.d >> idx;
      s.tipo = PasoDibujo::Tipo(t);
      s.indice = idx;
      pg.push_back(s);
    }
    r.paginas_.push_back(std::move(pg));
  }
  if (i.status() != QDataStream::Ok) return false;
  // Refuse indices that point nowhere: a damaged file must not crash the preview.
  for (const auto& pg : r.paginas_)
    for (const auto& s : pg) {
      size_t lim = 0;
      switch (s.tipo) {
        case PasoDibujo::Tipo::Fuente:
          lim = r.fuentes_.size();
          break;
        case PasoDibujo::Tipo::Texto:
        case PasoDibujo::Tipo::TextoDerecha:
          lim = r.textos_.size();
          break;
        case PasoDibujo::Tipo::Imagen:
          lim = r.imagenes_.size();
          break;
        case PasoDibujo::Tipo::Pluma:
        case PasoDibujo::Tipo::Linea:
        case PasoDibujo::Tipo::Rectangulo:
        case PasoDibujo::Tipo::Color:
        case PasoDibujo::Tipo::Relleno:
          // These steps use no table: `indice` is -1 or a colour here, and a range test would
          // refuse good files.
          continue;
        default:
          return false;
      }
      if (s.indice < 0 || size_t(s.indice) >= lim) return false;
    }
  destino = std::move(r);
  return true;
}

}  // namespace kv::impresion
