#include "inventory/registro.h"

#include "data/ventanas.h"
#include "inventory/edtentrada.h"
#include "inventory/edtordenmcia.h"
#include "inventory/edtsalidas.h"
#include "inventory/imprentrada.h"
#include "inventory/imprordeninv.h"
#include "inventory/imprsalida.h"

namespace kv {

void registrar_ventanas_inventory() {
  registrar_ventana("Tfedtentrada", "Consulta de Entradas de mercancía", fabrica_con_creacion<Tfedtentrada>());
  registrar_ventana("Tfedtsalidas", "Consulta de Salidas de mercancía", fabrica_con_creacion<Tfedtsalidas>());
  registrar_ventana("Tfimprentrada", "Imprimir entrada", fabrica_con_creacion<Tfimprentrada>());
  registrar_ventana("Tfimprsalida", "Imprimir salida", fabrica_con_creacion<Tfimprsalida>());
  registrar_ventana("Tfedtordenmcia", "Consulta de ordenes de mercancía", fabrica_con_creacion<Tfedtordenmcia>());
  registrar_ventana("Tfimprordeninv", "Imprime orden de inventario", fabrica_con_creacion<Tfimprordeninv>());
}

}  // namespace kv
