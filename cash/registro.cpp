#include "cash/registro.h"

#include "cash/buscfactura.h"
#include "cash/recicaja.h"
#include "data/ventanas.h"

namespace kv {

void registrar_ventanas_cash() {
  registrar_ventana("Tfrecicaja", "Recibo de caja", fabrica<Tfrecicaja>());
  registrar_ventana("Tfbuscfactura", "Búsqueda de facturas de venta", fabrica_con_creacion<Tfbuscfactura>());
  // Not built yet.
  registrar_ventana("Tfcuadcaja", "Imprimir cuadre caja");
  registrar_ventana("Tfimprrecicaja", "Imprimir recibo de caja");
  registrar_ventana("Tfconsrecicaja", "Consulta de recibos de caja");
  registrar_ventana("Tfconsfactventa", "Consulta de factura de venta");
}

}  // namespace kv
