// The windows of the purchasing area, registered by class name with the window registry at start-up.
#pragma once

namespace kv {
void registrar_ventanas_purchasing();
}  // namespace kv
