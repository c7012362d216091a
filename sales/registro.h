// The windows of the sales documents area, registered by class name at start-up.
#pragma once

namespace kv {
void registrar_ventanas_ventas();
}  // namespace kv
