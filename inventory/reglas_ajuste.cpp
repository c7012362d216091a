#include "inventory/reglas_ajuste.h"

namespace kv::inventario {

ValoresAjuste valores_ajuste(Decimal conteo, Decimal factor, Decimal anterior, Decimal costo) {
  ValoresAjuste v;
  v.ex_nueva = conteo * factor;
  v.ajuste = v.ex_nueva - anterior;
  // A line whose unit is not set yet has no factor: its previous balance has no value yet.
  v.costo_ant = factor.esCero() ? Decimal() : (costo / factor) * anterior;
  v.costo_nue = costo * conteo;
  v.dif_costo = v.costo_nue - v.costo_ant;
  return v;
}

}  // namespace kv::inventario
