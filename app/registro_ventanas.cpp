#include "app/registro_ventanas.h"

#include "app/chaterror.h"

#include "data/ventanas.h"
#include "ui/registro.h"

// Each area of the build (KETROVA_AREAS) has its kv::registrar_ventanas_<area>.
#define KV_AREA(area) void registrar_ventanas_##area();
namespace kv {
#include "app/areas.inc"
}  // namespace kv
#undef KV_AREA

namespace kv {

void registrar_ventanas_areas() {
  registrar_ventanas_ui();
  registrar_ventana("Tfchaterror", "Chat Ketrova", fabrica_con_creacion<Tfchaterror>());
  // Windows of the shell and of areas that are not built yet: their captions until they register themselves.
  registrar_ventana("Tfnotasdoc", "Notas al documento");
  registrar_ventana("Tfedtentrada", "Consulta de Entradas de mercancía");
  registrar_ventana("Tfedtsalidas", "Consulta de Salidas de mercancía");
  registrar_ventana("Tfedttraslado", "Consulta de traslados de mercancía");
  registrar_ventana("Tfconsremiprov", "Consulta de remisión proveedor");
  registrar_ventana("Tfconsordencomp", "Consulta órdenes de compra");
  registrar_ventana("Tfconsdevolcomp", "Consulta devolución en compra");
  registrar_ventana("Tfedtajuste", "Ajuste de existencias");
  registrar_ventana("Tfedtensambles", "Ensamble de productos");
  registrar_ventana("Tfedtdesensamble", "Desensamble de productos");
  registrar_ventana("Tfedtordenmcia", "Consulta de ordenes de mercancía");
  registrar_ventana("Tfedtplanproduc", "Consulta plan de producción");
  registrar_ventana("TFconsfactpro", "Consulta Factura");
  registrar_ventana("Tfedtreservas", "Reservas de mercancía");
#define KV_AREA(area) registrar_ventanas_##area();
#include "app/areas.inc"
#undef KV_AREA
}

}  // namespace kv
