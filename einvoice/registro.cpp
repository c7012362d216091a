#include "einvoice/registro.h"

namespace kv {

void registrar_ventanas_einvoice() {}

}  // namespace kv
