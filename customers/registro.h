// The windows of the customers and receivables area, registered by class name at start-up.
#pragma once

namespace kv {
void registrar_ventanas_clientes();
}  // namespace kv
