// A finished report: its pages as a list of drawing steps in inches from the sheet's top-left corner (font,
// pen, colour, line, box, filled box, picture, text from a point, text ending at a point). The engine draws once into
// it; the printer, the PDF file, the preview and the report file (".ndr") all replay the same steps.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

class QPainter;

namespace kv::impresion {

struct PasoDibujo {
  enum class Tipo : quint8 { Fuente, Pluma, Linea, Rectangulo, Imagen, Texto, TextoDerecha, Color, Relleno };
  Tipo tipo = Tipo::Texto;
  double a = 0, b = 0, c = 0, d = 0;  // points or rectangle corners, in inches; pen width in inches
  int indice = -1;                    // font, text or picture; the colour as QRgb for Color and Relleno
};

struct FuenteDibujo {
  QString familia;
  double puntos = 10;
  bool cursiva = false;
  bool negrita = false;
  bool subrayado = false;
  friend bool operator==(const FuenteDibujo&, const FuenteDibujo&) = default;
};

class Instantanea {
 public:
  QSizeF tamano;  // sheet in inches, as oriented
  QString titulo;

  int paginas() const { return int(paginas_.size()); }
  // A new page starts with the font and pen the last one left, so each page replays on its own.
  void nueva_pagina();

  void fuente(const FuenteDibujo& f);
  void pluma(double ancho_pulgadas);
  // Colour of the lines, boxes and texts that follow (black at the start of a report).
  void color(const QColor& c);
  // A box filled with a colour, without border.
  void relleno(const QRectF& caja, const QColor& c);
  void linea(QPointF desde, QPointF hasta);
  void rectangulo(QPointF esquina1, QPointF esquina2);
  void imagen(const QRectF& destino, const QImage& imagen);
  void texto(QPointF base, const QString& texto);         // starting at the point, on its baseline
  void texto_derecha(QPointF fin, const QString& texto);  // ending at the point

  // Draws one page (0-based) on a painter whose device has `ppp` units per inch.
  void reproducir(QPainter& p, int pagina, double ppp) const;

  // Every text drawn on a page, in order (for the status of a run and for checks).
  QStringList textos_pagina(int pagina) const;
  // The texts of a page drawn in italics, in order.
  QStringList textos_cursiva(int pagina) const { return textos_estilo(pagina, &FuenteDibujo::cursiva); }
  // The texts of a page drawn with a font whose `estilo` (cursiva, negrita, subrayado) is on, in order.
  QStringList textos_estilo(int pagina, bool FuenteDibujo::*estilo) const;

  // The report file: false when it cannot be written or read (or is not a report file).
  bool guardar(const QString& ruta) const;
  static bool cargar(const QString& ruta, Instantanea& destino);

 private:
  std::vector<PasoDibujo>& actual();
  int indice_texto(const QString& t);

  std::vector<std::vector<PasoDibujo>> paginas_;
  std::vector<FuenteDibujo> fuentes_;
  std::vector<QString> textos_;
  std::vector<QImage> imagenes_;
  std::vector<qint64> claves_imagenes_;
  int fuente_actual_ = -1;
  double pluma_actual_ = -1;
  QRgb color_actual_ = 0;
  bool con_color_ = false;
};

}  // namespace kv::impresion
