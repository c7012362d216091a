// Text and amount helpers shared by print windows, e-document builders and mail: the amount of a
// document in Spanish words (50000.75 -> "CINCUENTA MIL PESOS 75 CENTAVOS M/CTE"), rounding to a
// power of ten, HTML entities, flattening text to one line and checking an e-mail address.
#pragma once

#include "data/decimal.h"

#include <QString>

namespace kv {

// Amount in words as printed on documents; the currency name, ending and fraction name are installation
// settings passed as stored. Zero or less gives an empty text; 10^12 or more throws std::out_of_range.
QString numero_a_letras(Decimal monto, const QString& moneda, const QString& final, const QString& fraccion);

// x brought to the nearest multiple of 10^d (d = -2: hundredths, 2: hundreds); an exact half goes up
// towards plus infinity (-2.5 -> -2).
double Redondear(int d, double x);
// The same rule done exactly; throws std::overflow_error when the result does not fit.
Decimal redondear(int d, Decimal x);

// Entities for & " < >; backslashes become "-" and line breaks blanks, so decoding is not the inverse.
QString Htmlencode(const QString& s);
QString Htmldecode(const QString& s);
// CR, LF and TAB become blanks, runs of blanks one blank, and the ends are trimmed.
QString ReemplazarEnterYTab(const QString& s);

// Checks the address; 'mensaje' gets the first reason of refusal, or "Email válido".
bool ValidarEmail(const QString& direccion, QString& mensaje);

}  // namespace kv
