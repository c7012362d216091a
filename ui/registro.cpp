/*
 * Ties the name Tfpreginterfaz to a display text and a factory.
 */
#include "ui/registro.h"

#include "data/ventanas.h"
#include "ui/preginterfaz.h"

namespace kv {

void registrar_ventanas_ui() { registrar_ventana("Tfpreginterfaz", "Interfaz contable", fabrica<Tfpreginterfaz>()); }

}  // namespace kv
