// Bar codes and QR symbols drawn as pictures (libzint), one pixel per module, black on white, for the
// layout items that print a code: a Code 128 of a document key, the QR of an electronic invoice.
// Example: qr("NumFac=FV1...") gives a 29 x 29 picture for a version-1 symbol with its quiet zone of 4.
#pragma once

#include <QImage>
#include <QString>

namespace kv::impresion {

// Code 128 (no readable text, no extra check character), `alto` pixels high, with `margen` blank modules on
// each side so a reader finds its start. Null picture when the text cannot be encoded (or is empty).
QImage code128(const QString& texto, int alto = 50, int margen = 10);

// Code 39 (no readable text), `alto` pixels high with `margen` blank modules on each side, for article labels.
// Null picture when the text cannot be encoded (or is empty).
QImage code39(const QString& texto, int alto = 25, int margen = 10);

// QR (ISO/IEC 18004) with automatic mode choice, the encoder's default error correction and a quiet zone of
// 4 modules. Null picture when the text cannot be encoded (or is empty).
QImage qr(const QString& texto);

// The symbol copied into the top-left corner of a white `ancho` x `alto` picture, scaled by ancho divided by
// the symbol's width (rounded to whole pixels, without smoothing), as the electronic invoice's QR is printed.
QImage en_lienzo_blanco(const QImage& simbolo, int ancho = 250, int alto = 270);

// The picture at one bit a pixel, black the first colour and white the second, when every pixel is opaque pure
// black or pure white; otherwise the picture itself. Drawn anywhere it gives the same pixels. The drawing list
// keeps every picture it is given this way.
QImage bitonal(const QImage& imagen);

}  // namespace kv::impresion
