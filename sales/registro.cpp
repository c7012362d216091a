/*
 * Fills the window registry with the sales entries, tying a class-name text to a title and to a
 * factory that the fabrica_con_creacion template makes for that class. The factories name their
 * classes at compile time, which is why the header of each window is included here. The entries
 * exist only once the function below has run.
 */
#include "sales/registro.h"

#include "data/ventanas.h"
#include "sales/conscotizacion.h"
#include "sales/consdevolucion.h"
#include "sales/conspedido.h"
#include "sales/consremision.h"
#include "sales/crucesdoc.h"
#include "sales/edtreservas.h"
#include "sales/imprbonopago.h"
#include "sales/imprcotizacion.h"
#include "sales/imprdevolucion.h"
#include "sales/imprfactura.h"
#include "sales/imprpedido.h"
#include "sales/imprpendiente.h"
#include "sales/imprremision.h"
#include "sales/imprreserva.h"

namespace kv {

void registrar_ventanas_sales() {
  // The first text is the lookup key and must match the class in the template argument: the
  // compiler checks the class, but a misspelled text would still build. The title can change
  // freely without touching either. A new window needs its include above and its own call here.
  registrar_ventana("Tfcrucesdoc", "Cruces de documentos", fabrica_con_creacion<Tfcrucesdoc>());
  registrar_ventana("Tfimprfactura", "Impresión de facturas", fabrica_con_creacion<Tfimprfactura>());
  registrar_ventana("Tfimprpedido", "Imprimir pedido", fabrica_con_creacion<Tfimprpedido>());
  registrar_ventana("Tfimprcotizacion", "Impresión cotizaciones", fabrica_con_creacion<Tfimprcotizacion>());
  registrar_ventana("Tfimprbonopago", "Imprimir Bono pago", fabrica_con_creacion<Tfimprbonopago>());
  registrar_ventana("Tfimprdevolucion", "Imprimir devolución", fabrica_con_creacion<Tfimprdevolucion>());
  registrar_ventana("Tfimprreserva", "Imprimir reserva", fabrica_con_creacion<Tfimprreserva>());
  registrar_ventana("Tfedtreservas", "Reservas de mercancía", fabrica_con_creacion<Tfedtreservas>());
  registrar_ventana("Tfimprremision", "Imprimir remisión", fabrica_con_creacion<Tfimprremision>());
  registrar_ventana("Tfimprpendiente", "Imprimir pendiente entrega", fabrica_con_creacion<Tfimprpendiente>());
  registrar_ventana("Tfconspedido", "Consulta de pedidos de clientes", fabrica_con_creacion<Tfconspedido>());
  registrar_ventana("Tfconscotizacion", "Consulta de cotizaciones", fabrica_con_creacion<Tfconscotizacion>());
  registrar_ventana("Tfconsremision", "Consulta de remisiones a clientes", fabrica_con_creacion<Tfconsremision>());
  registrar_ventana("Tfconsdevolucion", "Consulta de devolución en ventas", fabrica_con_creacion<Tfconsdevolucion>());
}

}  // namespace kv
