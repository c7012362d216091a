// The windows of the window layer itself (the choosers the data modules open by class name), registered with
// the window registry at start-up like an area's.
#pragma once

namespace kv {
void registrar_ventanas_ui();
}  // namespace kv
