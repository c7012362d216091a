#include "cash/registro.h"

#include "cash/buscfactura.h"
#include "cash/recicaja.h"
#include "data/ventanas.h"

namespace kv {

void registrar_ventanas_caja() {
  registrar_ventana("Tfrecicaja", [](QWidget*) -> QWidget* { return new Tfrecicaja; });
  registrar_ventana("Tfbuscfactura", fabrica_con_creacion<Tfbuscfactura>());
}

}  // namespace kv
