// The windows of the payables area, registered by class name with the window registry at start-up.
#pragma once

namespace kv {
void registrar_ventanas_payables();
}  // namespace kv
