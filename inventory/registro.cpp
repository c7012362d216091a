#include "inventory/registro.h"

#include "data/ventanas.h"
#include "inventory/imprentrada.h"
#include "inventory/imprsalida.h"

namespace kv {

void registrar_ventanas_inventory() {
  registrar_ventana("Tfimprentrada", "Imprimir entrada", fabrica_con_creacion<Tfimprentrada>());
  registrar_ventana("Tfimprsalida", "Imprimir salida", fabrica_con_creacion<Tfimprsalida>());
}

}  // namespace kv
