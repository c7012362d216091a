// The check every amount field of a window that stores makes of what was typed into it, by what the field holds:
// an amount of money, a quantity, a percent, a rate per thousand or an exchange rate. A text is refused with a
// message that names the field by its caption, before anything of it reaches a row. Examples: "-1000" in "Exentos"
// (an amount): "'-1000' no es un valor válido para el campo Exentos: no puede ser negativo."; "150" in a percent:
// "...: un porcentaje va de 0 a 100."; "0" or "-1000" in an exchange rate: "...: la tasa de cambio debe ser mayor que
// cero."; "abc", "1e+20": "'abc' no es un valor válido para el campo TRM".
#pragma once

#include <QString>
#include <optional>

#include "data/decimal.h"

namespace kv {

enum class ClaseMonto {
  Numero,      // any number the column holds, of either sign
  Monto,       // money: 0 or more, up to two decimals, below 10^12
  MontoSigno,  // money of either sign (a correction line)
  Cantidad,    // 0 or more, up to four decimals
  Porcentaje,  // 0 to 100, up to four decimals
  PorMil,      // a rate per thousand (ICA): 0 to 1000, up to four decimals
  Tasa,        // an exchange rate: more than 0, up to four decimals
};

// What a field's text holds. An empty text is no value and no refusal (the field says what empty means).
struct LecturaMonto {
  std::optional<Decimal> valor;
  QString rechazo;  // the message that refuses the text; empty when it is a value or empty
  bool vacio() const { return !valor && rechazo.isEmpty(); }
};

// The text typed into the field captioned `campo`, read as a value of its class.
LecturaMonto lea_monto_campo(ClaseMonto clase, const QString& campo, const QString& texto);
// The text of a whole-number field (days, a sequence) read as a whole number in the range of its class: "3,5" in
// "Dias credito" gives "'3,5' no es un número entero válido para el campo Dias credito"; "-30" there, a quantity,
// "'-30' no es un valor válido para el campo Dias credito: no puede ser negativo.".
LecturaMonto lea_entero_campo(ClaseMonto clase, const QString& campo, const QString& texto);

}  // namespace kv
