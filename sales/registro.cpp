#include "sales/registro.h"

#include "data/ventanas.h"
#include "sales/crucesdoc.h"
#include "sales/imprfactura.h"

namespace kv {

void registrar_ventanas_sales() {
  registrar_ventana("Tfcrucesdoc", "Cruces de documentos", fabrica_con_creacion<Tfcrucesdoc>());
  registrar_ventana("Tfimprfactura", "Impresión de facturas", fabrica_con_creacion<Tfimprfactura>());
  // Not built yet.
  registrar_ventana("Tfconsremision", "Consulta de remisiones a clientes");
  registrar_ventana("Tfconsdevolucion", "Consulta de devolución en ventas");
  registrar_ventana("Tfconspedido", "Consulta de pedidos de clientes");
  registrar_ventana("Tfconscotizacion", "Consulta de cotizaciones");
}

}  // namespace kv
