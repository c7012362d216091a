/*
 * Turns values into the text a layout item prints: pieces of a text, optionally cut at blanks and
 * spread out, and numbers with grouping, sign, currency or percent. Text positions are 1-based,
 * unlike QString's own. The number functions share digitos, which works on the absolute value, and
 * add the sign themselves.
 */
#include "printing/textos_formato.h"

#include <cmath>

namespace kv::impresion {

namespace {

// Copy(S, I, L) with 1-based I: below 1 starts at 1; past the end gives "".
QString copiar(const QString& s, int inicio, int longitud) {
  if (longitud <= 0) return {};
  if (inicio < 1) inicio = 1;
  if (inicio > s.size()) return {};
  return s.mid(inicio - 1, longitud);
}

// First blank at or after the 1-based position, 0 when there is none.
int blanco_desde(const QString& s, int desde) {
  if (desde < 1) desde = 1;
  int i = s.indexOf(QLatin1Char(' '), desde - 1);
  return i < 0 ? 0 : i + 1;
}

// Digits of |valor| rounded to `decimales`, grouped in thousands with `grupo` ("" for none).
QString digitos(Decimal valor, int decimales, const QString& grupo, const QString& punto) {
  int lugares = std::min(decimales, Decimal::kPlaces);
  Decimal r = valor.abs().redondeado(lugares);
  QString plano = r.toString(lugares);  // "1234.5600" style, '.' as point
  QString entero = plano, fraccion;
  int p = plano.indexOf('.');
  if (p >= 0) {
    entero = plano.left(p);
    fraccion = plano.mid(p + 1);
  }
  while (fraccion.size() < decimales) fraccion += '0';
  QString agrupado;
  if (grupo.isEmpty()) {
    agrupado = entero;
  } else {
    for (int i = 0; i < entero.size(); ++i) {
      // A separator goes in wherever a multiple of three digits remains: "1234567" gets one at i =
      // 1 and at i = 4, giving 1,234,567.
      if (i > 0 && (entero.size() - i) % 3 == 0) agrupado += grupo;
      agrupado += entero.at(i);
    }
  }
  return decimales > 0 ? agrupado + punto + fraccion : agrupado;
}

// Keeps the minus sign off values that print as zero, such as -0.004 with 2 decimals.
bool es_cero_redondeado(Decimal valor, int decimales) {
  return valor.abs().redondeado(std::min(decimales, Decimal::kPlaces)).esCero();
}

}  // namespace

QString pieza_simple(const QString& valor, int longitud, int inicio) { return copiar(valor, inicio, longitud); }

QString pieza_texto(const QString& valor, int longitud, int inicio, bool cortar_palabras) {
  const int L = longitud;
  if (L <= 0) return {};
  if (!cortar_palabras) return copiar(valor, inicio, L);

  int start = inicio;
  if (start > 1) {
    // Looks back a fifth of the length: with inicio 30 and L 20, w is 26 and the start moves to
    // the last blank after 26 up to 30. Without one it stays at 30.
    const int w = int(std::floor(start - 0.2 * L));
    int d = w, c = w;
    while (c > 0 && c <= start) {
      c = blanco_desde(valor, c);
      if (c > 0 && c <= start) {
        d = c;
        ++c;
      }
    }
    if (d != w) start = d;
  }
  if (L < valor.size()) {
    // With start 1 and L 20, e is 17; in "CALLE 123 NUMERO 45 APTO 6" the blanks at 17 and 20 are
    // found, d ends at 20 and 19 characters are copied.
    const int e = int(std::floor(0.8 * L + start));
    int d = e, c = e;
    while (c > 0 && c <= L) {
      c = blanco_desde(valor, c);
      if (c > 0 && c <= L) {
        d = c;
        ++c;
      }
    }
    if (d == e) return copiar(valor, start, L);
    return copiar(valor, start, d - start);
  }
  return copiar(valor, start, L);
}

std::optional<QString> expandir(const QString& pieza, int longitud) {
  QString r = pieza;
  if (!(r.size() > 0.8 * longitud)) return r;
  int p = 1;
  while (r.size() < longitud) {
    p = blanco_desde(r, p);
    if (p <= 0) return std::nullopt;
    // Moving p on by one lands on the blank just pushed right, so each new blank widens the same
    // first gap: "AB CD EFG" at length 11 becomes "AB   CD EFG".
    r.insert(p - 1, QLatin1Char(' '));
    ++p;
  }
  return r;
}

int decimales_item(const QString& formato) {
  bool ok = false;
  int d = formato.trimmed().toInt(&ok);
  if (!ok || d < 0 || d > 10) return 2;
  return d;
}

QString formatear_numero(Decimal valor, int decimales, bool moneda, const QLocale& locale) {
  QString grupo = locale.groupSeparator();
  QString punto = locale.decimalPoint();
  QString cuerpo = digitos(valor, decimales, grupo, punto);
  const bool negativo = valor < Decimal(0) && !es_cero_redondeado(valor, decimales);
  if (!moneda) return negativo ? locale.negativeSign() + cuerpo : cuerpo;
  // The locale's currency pattern (symbol position, spacing, negative form) around our own digits.
  QString patron = locale.toCurrencyString(negativo ? -1.0 : 1.0, locale.currencySymbol(), 0);
  // The 1 marks where the number goes: a pattern "$1" turns 1234.5 with 2 decimals into
  // "$1,234.50". A locale with other digits has no "1", and the number then prints without the
  // symbol.
  int uno = patron.indexOf(QLatin1Char('1'));
  if (uno < 0) return negativo ? locale.negativeSign() + cuerpo : cuerpo;
  return patron.left(uno) + cuerpo + patron.mid(uno + 1);
}

QString formatear_porcentaje(Decimal valor, int decimales, const QLocale& locale) {
  // The value is taken as a percentage already and is not multiplied by 100: 19 with 0 decimals
  // gives "19%".
  QString cuerpo = digitos(valor, decimales, QString(), locale.decimalPoint());
  const bool negativo = valor < Decimal(0) && !es_cero_redondeado(valor, decimales);
  return (negativo ? locale.negativeSign() : QString()) + cuerpo + "%";
}

}  // namespace kv::impresion
