#include "app/registro_ventanas.h"

#include "cash/registro.h"
#include "customers/registro.h"
#include "sales/registro.h"

namespace kv {

void registrar_ventanas_areas() {
  registrar_ventanas_caja();
  registrar_ventanas_clientes();
  registrar_ventanas_ventas();
}

}  // namespace kv
