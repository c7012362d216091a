#include "app/registro_ventanas.h"

// Each area offers "<area>/registro.h" with its registration function once it has windows.
#if __has_include("cash/registro.h")
#include "cash/registro.h"
#endif
#if __has_include("customers/registro.h")
#include "customers/registro.h"
#endif
#if __has_include("sales/registro.h")
#include "sales/registro.h"
#endif
#if __has_include("printing/registro.h")
#include "printing/registro.h"
#endif

namespace kv {

void registrar_ventanas_areas() {
#if __has_include("cash/registro.h")
  registrar_ventanas_caja();
#endif
#if __has_include("customers/registro.h")
  registrar_ventanas_clientes();
#endif
#if __has_include("sales/registro.h")
  registrar_ventanas_ventas();
#endif
#if __has_include("printing/registro.h")
  registrar_ventanas_impresion();
#endif
}

}  // namespace kv
