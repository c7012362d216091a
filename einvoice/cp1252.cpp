/*
 * Converts UTF-16 text to single bytes, one character at a time. ASCII and 0xA0 to 0xFF keep their
 * value, the rest is looked up in a table whose index plus 0x80 is the byte, and what is found in
 * neither is collected for the caller to judge.
 */
#include "einvoice/cp1252.h"

namespace kv::fe {

namespace {

// Code points of 0x80..0x9F; 0 where the page has no character.
constexpr char16_t kAltos[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                 0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

TextoCp1252 a_cp1252(const QString& texto) {
  TextoCp1252 r;
  r.bytes.reserve(texto.size());
  for (qsizetype i = 0; i < texto.size(); ++i) {
    const char16_t c = texto[i].unicode();
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      r.bytes.append(char(c));
      continue;
    }
    // The euro, 0x20AC, stands at index 0 and becomes byte 0x80.
    int byte = -1;
    for (int k = 0; k < 32; ++k)
      if (kAltos[k] != 0 && kAltos[k] == c) byte = 0x80 + k;
    if (byte >= 0) {
      r.bytes.append(char(byte));
      continue;
    }
    // A surrogate pair is one character outside the page.
    QString caracter(texto[i]);
    // Advancing i here consumes the low half, so an emoji is reported once and whole.
    if (QChar::isHighSurrogate(c) && i + 1 < texto.size()) caracter += texto[++i];
    if (!r.no_representables.contains(caracter)) r.no_representables += caracter;
  }
  return r;
}

}  // namespace kv::fe
