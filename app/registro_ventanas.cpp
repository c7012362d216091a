#include "app/registro_ventanas.h"

#include "app/chaterror.h"

#include "data/ventanas.h"
#include "ui/registro.h"

// Each area of the build (KETROVA_AREAS) has its kv::registrar_ventanas_<area>.
#define KV_AREA(area) void registrar_ventanas_##area();
namespace kv {
#include "app/areas.inc"
}  // namespace kv
#undef KV_AREA

namespace kv {

void registrar_ventanas_areas() {
  registrar_ventanas_ui();
  registrar_ventana("Tfchaterror", "Chat Ketrova", fabrica_con_creacion<Tfchaterror>());
#define KV_AREA(area) registrar_ventanas_##area();
#include "app/areas.inc"
#undef KV_AREA
}

}  // namespace kv
