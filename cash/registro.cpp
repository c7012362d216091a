/*
 * Enters the cash windows in the window registry, each under its class name with its Spanish title
 * and a factory for its type, so that other code can open a window by that name without including
 * its header.
 */
#include "cash/registro.h"

#include "cash/buscfactura.h"
#include "cash/consfactventa.h"
#include "cash/consrecicaja.h"
#include "cash/cuadcaja.h"
#include "cash/imprconsignabco.h"
#include "cash/imprrecicaja.h"
#include "cash/recicaja.h"
#include "data/ventanas.h"

namespace kv {

void registrar_ventanas_cash() {
  // The receipt is the one window here registered with plain fabrica; the rest use
  // fabrica_con_creacion, so a new entry has to choose between the two.
  registrar_ventana("Tfrecicaja", "Recibo de caja", fabrica<Tfrecicaja>());
  registrar_ventana("Tfbuscfactura", "Búsqueda de facturas de venta", fabrica_con_creacion<Tfbuscfactura>());
  registrar_ventana("Tfimprrecicaja", "Imprimir recibo de caja", fabrica_con_creacion<Tfimprrecicaja>());
  registrar_ventana("Tfcuadcaja", "Imprimir cuadre caja", fabrica_con_creacion<Tfcuadcaja>());
  registrar_ventana("Tfimprconsignabco", "Imprimir consignaciones", fabrica_con_creacion<Tfimprconsignabco>());
  registrar_ventana("Tfconsrecicaja", "Consulta de recibos de caja", fabrica_con_creacion<Tfconsrecicaja>());
  registrar_ventana("Tfconsfactventa", "Consulta de factura de venta", fabrica_con_creacion<Tfconsfactventa>());
}

}  // namespace kv
