// The values a counted line of a stock adjustment shows, from what it holds: the count in the line's unit, that
// unit's factor (main units each), the balance held in the main unit and the cost of one line unit. Every value
// to four decimals, as the company database figures the print and the posting from the same columns. Example: 2
// boxes of 12 counted against 30 units held, at 17,400 a box: "Ex. Nueva" 24, "Ajuste" -6, CostAnt 43,500,
// CostNue 34,800, DifCosto -8,700.
#pragma once

#include "data/decimal.h"

namespace kv::inventario {

struct ValoresAjuste {
  Decimal ex_nueva;   // "Ex. Nueva" (Canppal): the count in main units
  Decimal ajuste;     // "Ajuste" (cantajuste): the count in main units less the balance held
  Decimal costo_ant;  // CostAnt: the balance held at the cost of one main unit (0 while the factor is 0)
  Decimal costo_nue;  // CostNue: the count at the line's cost
  Decimal dif_costo;  // DifCosto: CostNue - CostAnt
};

ValoresAjuste valores_ajuste(Decimal conteo, Decimal factor, Decimal anterior, Decimal costo);

}  // namespace kv::inventario
