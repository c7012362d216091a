// Registers the windows of the window layer and of every area with the window registry (data/ventanas.h) at
// start-up.
#pragma once

namespace kv {
void registrar_ventanas_areas();
}  // namespace kv
