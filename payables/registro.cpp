#include "payables/registro.h"

#include "data/ventanas.h"
#include "payables/bancos.h"
#include "payables/buscprove.h"
#include "payables/gruprov.h"
#include "payables/imprnotaproveedor.h"
#include "payables/modproveedor.h"
#include "payables/notasproveedor.h"
#include "payables/nvoproveedor.h"

namespace kv {

void registrar_ventanas_payables() {
  registrar_ventana("Tfnotasdebito2", "Consulta Cargos en Cuenta", fabrica_con_creacion<Tfnotasdebito2>());
  registrar_ventana("Tfnotascredito2", "Consulta Descuentos en Cuenta", fabrica_con_creacion<Tfnotascredito2>());
  registrar_ventana("Tfimprnotadbp", "Imprimir Cargos a Cuenta", fabrica_con_creacion<Tfimprnotadbp>());
  registrar_ventana("Tfimprnotacrp", "Imprimir descuento Cuenta", fabrica_con_creacion<Tfimprnotacrp>());
  registrar_ventana("Tfgruprov", "Grupos acreedores", fabrica_con_creacion<Tfgruprov>());
  registrar_ventana("Tfbancos", "Bancos", fabrica_con_creacion<Tfbancos>());
  registrar_ventana("Tfbuscprove", "Búsqueda de Acreedores", fabrica_con_creacion<Tfbuscprove>());
  // The supplier list's doors that wait for their windows.
  registrar_ventana("Tfnvoproveedor", "Nuevo acreedor", fabrica_con_creacion<Tfnvoproveedor>());
  registrar_ventana("Tfmodproveedor", "Modificar acreedor", fabrica_con_creacion<Tfmodproveedor>());
  registrar_ventana("Tfconscxpagar", "Consulta de cuentas x pagar");
  registrar_ventana("Tfmovimientos", "Movimientos");
}

}  // namespace kv
