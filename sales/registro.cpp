#include "sales/registro.h"

#include "data/ventanas.h"
#include "sales/crucesdoc.h"

namespace kv {

void registrar_ventanas_ventas() { registrar_ventana("Tfcrucesdoc", fabrica_con_creacion<Tfcrucesdoc>()); }

}  // namespace kv
