#include "customers/registro.h"

#include "customers/abonoscli.h"
#include "data/ventanas.h"

namespace kv {

void registrar_ventanas_clientes() { registrar_ventana("Tfabonoscli", fabrica_con_creacion<Tfabonoscli>()); }

}  // namespace kv
