// The figures the import invoice view shows: each item costed at the invoice's exchange rate and the foot of the
// invoice from the sums over its items, as plain functions of fixed-point values (four decimals, every product and
// quotient brought back to four decimals with halves to even). Nothing here reads or writes the database.
// Example: 3 units at 10.0000 dollars less 10 % at 4,000 pesos a dollar give a discount of 1.00 a unit, 27.00
// dollars FOB and 108,000.00 pesos before the item's freight, insurance, other costs and taxes.
#pragma once

#include <QString>

#include "data/decimal.h"

namespace kv::importacion {

// R(x): x to the nearest multiple of 10^n, halves to even (n = 2: 1,250 gives 1,200 and 1,350 gives 1,400; a
// negative n rounds to decimals).
Decimal redondeo_totales(Decimal x, int n);

// COMPRAS/DOCUMENTOS "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES" as the view takes it: a whole number (blanks around
// it allowed), else 0 with *valido false so that the view can warn.
int redondeo_configurado(const QString& valor, bool* valido);

// One item: what is stored (quantity, foreign-currency price, discount percent and the freight, insurance, other
// costs and taxes as stored) and what calcule_item writes.
struct ItemImportacion {
  Decimal cant, prunitme, dtoporc;
  Decimal flete, seguro, otrogto, ivamonto;
  Decimal dtomonto, fob, totmon, total;  // written
};

// The item's discount per unit and FOB in foreign currency, and its local total at the invoice's rate plus its
// stored freight, insurance, other costs and taxes. The item's own rate takes no part.
void calcule_item(ItemImportacion& item, Decimal tasa);

// The sums over the items the foot starts from (hay_items false: no item, every sum counts 0).
struct SumasImportacion {
  bool hay_items = false;
  Decimal total, iva, aranc, consumo, flete, seguro, otros, fob, dtoit;
};

struct OpcionesPie {
  int redondeo = 0;                 // N of R(x)
  bool descuento_por_item = false;  // the foot discount is the sum of the item discounts
  bool fomento = false;             // the extra value is minus the consumption tax
};

// The header's foot: dtoporc, dtomonto, ivamonto and extra as stored (calcule_totales may change the last three),
// fob and totgtos written; the boxes the view shows beside them.
struct PieImportacion {
  Decimal dtoporc, dtomonto, ivamonto, extra;
  Decimal fob, totgtos;
  Decimal mercancia, fletes, seguros, otros, total;  // shown: "Suma Mercancía:", "Fletes:", ... "T O T A L :"
};

// suma_gastos: the values of the expense lines shown.
void calcule_totales(const SumasImportacion& s, PieImportacion& pie, const OpcionesPie& op, Decimal suma_gastos);

}  // namespace kv::importacion
