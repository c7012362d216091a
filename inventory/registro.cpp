#include "inventory/registro.h"

#include "data/ventanas.h"
#include "inventory/bodega.h"
#include "inventory/edtentrada.h"
#include "inventory/edtordenmcia.h"
#include "inventory/edtsalidas.h"
#include "inventory/imprentrada.h"
#include "inventory/imprordeninv.h"
#include "inventory/imprplanprod.h"
#include "inventory/imprsalida.h"

namespace kv {

void registrar_ventanas_inventory() {
  registrar_ventana("Tfedtentrada", "Consulta de Entradas de mercancía", fabrica_con_creacion<Tfedtentrada>());
  registrar_ventana("Tfedtsalidas", "Consulta de Salidas de mercancía", fabrica_con_creacion<Tfedtsalidas>());
  registrar_ventana("Tfimprentrada", "Imprimir entrada", fabrica_con_creacion<Tfimprentrada>());
  registrar_ventana("Tfimprsalida", "Imprimir salida", fabrica_con_creacion<Tfimprsalida>());
  registrar_ventana("Tfedtordenmcia", "Consulta de ordenes de mercancía", fabrica_con_creacion<Tfedtordenmcia>());
  registrar_ventana("Tfimprordeninv", "Imprime orden de inventario", fabrica_con_creacion<Tfimprordeninv>());
  registrar_ventana("TFBodega", "Bodegas", fabrica_con_creacion<TFBodega>());
  registrar_ventana("Tfimprplanprod", "Imprime plan de producción", fabrica_con_creacion<Tfimprplanprod>());
}

}  // namespace kv
