// Registers the windows of every area built so far with the window registry (data/ventanas.h).
#pragma once

namespace kv {
void registrar_ventanas_areas();
}  // namespace kv
