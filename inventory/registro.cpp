/*
 * Makes the inventory windows available by name, so that other code can open one through
 * kv::crear_ventana without including its header. Each registration ties a class name and a title
 * to a factory; no window is built here, which matters because the print windows read the id of
 * their document in their constructors. The names are plain strings that the compiler does not
 * check against the class or the callers, so renaming a class means changing both.
 */
#include "inventory/registro.h"

#include "data/ventanas.h"
#include "inventory/bodega.h"
#include "inventory/edtajuste.h"
#include "inventory/edtdesensamble.h"
#include "inventory/edtensambles.h"
#include "inventory/edtentrada.h"
#include "inventory/edtordenmcia.h"
#include "inventory/edtplanproduc.h"
#include "inventory/edtsalidas.h"
#include "inventory/edttraslado.h"
#include "inventory/imprajuste.h"
#include "inventory/imprdesensamble.h"
#include "inventory/imprensamble.h"
#include "inventory/imprentrada.h"
#include "inventory/imprordeninv.h"
#include "inventory/imprplanprod.h"
#include "inventory/imprsalida.h"
#include "inventory/imprtrasferen.h"
#include "inventory/listalotes.h"

namespace kv {

void registrar_ventanas_inventory() {
  registrar_ventana("Tfedtentrada", "Consulta de Entradas de mercancía", fabrica_con_creacion<Tfedtentrada>());
  registrar_ventana("Tfedtsalidas", "Consulta de Salidas de mercancía", fabrica_con_creacion<Tfedtsalidas>());
  registrar_ventana("Tfedttraslado", "Consulta de traslados de mercancía", fabrica_con_creacion<Tfedttraslado>());
  registrar_ventana("Tfedtajuste", "Ajuste de existencias", fabrica_con_creacion<Tfedtajuste>());
  // The constructor only prepares the query; FormCreate opens it with the article and warehouse
  // held in fdm. Both must be set before the window is created, and without that call the list
  // stays empty, since activation only refreshes a query already open.
  registrar_ventana("Tflistalotes", "Lotes", fabrica_con_creacion<Tflistalotes>());
  registrar_ventana("Tfimprentrada", "Imprimir entrada", fabrica_con_creacion<Tfimprentrada>());
  // Takes its issue from fdmInv->id_salida on construction, so the id must be set first and may be
  // cleared once the window exists.
  registrar_ventana("Tfimprsalida", "Imprimir salida", fabrica_con_creacion<Tfimprsalida>());
  registrar_ventana("Tfimprtrasferen", "Imprimir trasferencia", fabrica_con_creacion<Tfimprtrasferen>());
  registrar_ventana("Tfimprajuste", "Imprimir ajuste de saldos", fabrica_con_creacion<Tfimprajuste>());
  registrar_ventana("Tfedtordenmcia", "Consulta de ordenes de mercancía", fabrica_con_creacion<Tfedtordenmcia>());
  registrar_ventana("Tfimprordeninv", "Imprime orden de inventario", fabrica_con_creacion<Tfimprordeninv>());
  registrar_ventana("TFBodega", "Bodegas", fabrica_con_creacion<TFBodega>());
  registrar_ventana("Tfimprplanprod", "Imprime plan de producción", fabrica_con_creacion<Tfimprplanprod>());
  registrar_ventana("Tfedtensambles", "Ensamble de productos", fabrica_con_creacion<Tfedtensambles>());
  registrar_ventana("Tfedtdesensamble", "Desensamble de productos", fabrica_con_creacion<Tfedtdesensamble>());
  registrar_ventana("Tfimprensamble", "Imprimir ensamble", fabrica_con_creacion<Tfimprensamble>());
  registrar_ventana("Tfimprdesensamble", "Imprimir desensamble", fabrica_con_creacion<Tfimprdesensamble>());
  registrar_ventana("Tfedtplanproduc", "Consulta plan de producción", fabrica_con_creacion<Tfedtplanproduc>());
}

}  // namespace kv
