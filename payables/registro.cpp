/*
 * Fills the window registry with the payables windows, each under its class name with a Spanish
 * title and a factory for its type. Code elsewhere then opens a window by name alone, as
 * Tfnvoproveedor does with "Tfbancos", so this has to run before the first such call.
 */
#include "payables/abonosprv.h"
#include "payables/bancos.h"

#include "data/ventanas.h"
#include "payables/buscprove.h"
#include "payables/consanticipocxp.h"
#include "payables/consaplicacxp.h"
#include "payables/conscxpagar.h"
#include "payables/consegresos.h"
#include "payables/gruprov.h"
#include "payables/impregreso.h"
#include "payables/imprnotaproveedor.h"
#include "payables/modproveedor.h"
#include "payables/movimientos.h"
#include "payables/notasproveedor.h"
#include "payables/nvoproveedor.h"
#include "payables/registro.h"
#include "ui/impresion_anticipo.h"
#include "ui/impresion_aplicacion.h"

namespace kv {

// The quoted name is a plain string that the compiler does not compare with the template argument.
// Renaming a class means changing both, and the callers that pass the name.
void registrar_ventanas_payables() {
  // The two note views share VistaNotaProveedor, whose constructor also wants a
  // ClaseNotaProveedor; these subclasses can be built from a parent alone.
  registrar_ventana("Tfnotasdebito2", "Consulta Cargos en Cuenta", fabrica_con_creacion<Tfnotasdebito2>());
  registrar_ventana("Tfnotascredito2", "Consulta Descuentos en Cuenta", fabrica_con_creacion<Tfnotascredito2>());
  registrar_ventana("Tfimprnotadbp", "Imprimir Cargos a Cuenta", fabrica_con_creacion<Tfimprnotadbp>());
  registrar_ventana("Tfimprnotacrp", "Imprimir descuento Cuenta", fabrica_con_creacion<Tfimprnotacrp>());
  registrar_ventana("Tfgruprov", "Grupos acreedores", fabrica_con_creacion<Tfgruprov>());
  registrar_ventana("Tfbancos", "Bancos", fabrica_con_creacion<Tfbancos>());
  registrar_ventana("Tfconsegresos", "Consulta de egresos", fabrica_con_creacion<Tfconsegresos>());
  registrar_ventana("Tfimpregreso", "Imprimir egreso", fabrica_con_creacion<Tfimpregreso>());
  registrar_ventana("Tfconsanticipocxp", "Consulta Anticipos", fabrica_con_creacion<Tfconsanticipocxp>());
  registrar_ventana("Tfimpranticipoprv", "Imprimir Anticipo Proveedor", fabrica_con_creacion<Tfimpranticipoprv>());
  registrar_ventana("Tfconsaplicacxp", "Consulta Aplicaciones  Proveedores", fabrica_con_creacion<Tfconsaplicacxp>());
  registrar_ventana("Tfimpraplicacionp", "Imprimir Aplicación", fabrica_con_creacion<Tfimpraplicacionp>());
  registrar_ventana("Tfbuscprove", "Búsqueda de Acreedores", fabrica_con_creacion<Tfbuscprove>());
  // The constructor of Tfnvoproveedor sets this same title, so the two are changed together.
  registrar_ventana("Tfnvoproveedor", "Nuevo acreedor", fabrica_con_creacion<Tfnvoproveedor>());
  registrar_ventana("Tfmodproveedor", "Modificar acreedor", fabrica_con_creacion<Tfmodproveedor>());
  registrar_ventana("Tfconscxpagar", "Consulta de cuentas x pagar", fabrica_con_creacion<Tfconscxpagar>());
  registrar_ventana("Tfmovimientos", "Movimientos", fabrica_con_creacion<Tfmovimientos>());
  registrar_ventana("Tfabonosprv", "Abonos al documento", fabrica_con_creacion<Tfabonosprv>());
}

}  // namespace kv
