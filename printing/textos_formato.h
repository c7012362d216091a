// How a layout item turns a value into the text it prints: the piece of a text that the item's length and
// first character select (optionally moved to word boundaries and spread to its length), and numbers with
// the item's decimals in the workstation's format. Example: «CALLE 123 NUMERO 45 APTO 6» with length 20
// and word cut gives «CALLE 123 NUMERO 45»; 1234.56 with 0 decimals gives «1,235».
#pragma once

#include <QLocale>
#include <QString>
#include <optional>
#include <stdexcept>

#include "data/decimal.h"

namespace kv::impresion {

// A layout that cannot be drawn as it stands (no room for a detail line, a memo with no room on a fresh
// page): the print run ends with this message instead of looping.
class ErrorFormato : public std::runtime_error {
 public:
  explicit ErrorFormato(const QString& mensaje) : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje) {}
  const QString& mensaje() const { return mensaje_; }

 private:
  QString mensaje_;
};

// Plain form: `longitud` characters from `inicio` (1-based; below 1 counts as 1); nothing when the length
// is 0 or below.
QString pieza_simple(const QString& valor, int longitud, int inicio);

// Full form: with `cortar_palabras` the piece starts at the last blank within the fifth of the length
// before `inicio` and ends at the last blank within the first `longitud` characters of the value.
QString pieza_texto(const QString& valor, int longitud, int inicio, bool cortar_palabras);

// Spread: a piece longer than 0.8 times the length gets blanks in its first gap until it is `longitud`
// long. nullopt when the piece needs blanks and has no gap to put them in (a code, a URL).
std::optional<QString> expandir(const QString& pieza, int longitud);

// Decimals of an item: DAFO_FORMATO as a whole number from 0 to 10, else 2.
int decimales_item(const QString& formato);

// A number with thousands separators and `decimales` places, rounded half away from zero; with `moneda`
// in the locale's currency format.
QString formatear_numero(Decimal valor, int decimales, bool moneda, const QLocale& locale);
// A percentage: no thousands separators, "%" appended.
QString formatear_porcentaje(Decimal valor, int decimales, const QLocale& locale);

}  // namespace kv::impresion
