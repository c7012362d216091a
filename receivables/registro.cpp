#include "receivables/registro.h"

#include "data/ventanas.h"
#include "receivables/cartcliente.h"

namespace kv {

void registrar_ventanas_receivables() {
  registrar_ventana("Tfcartcliente", "Cartera por cliente", fabrica_con_creacion<Tfcartcliente>());
  // Views the statement opens that come with later versions.
  registrar_ventana("Tfconsnotadebicar", QString::fromUtf8("Consulta nota débito cliente"));
  registrar_ventana("Tfconsnotacredcar", QString::fromUtf8("Consulta nota crédito cliente"));
  registrar_ventana("Tfconsanticipocar", "Consulta anticipo cliente");
  registrar_ventana("Tfconsdevolucioncheque", "Consulta cheque devuelto");
  registrar_ventana("Tfconsreciprov", "Consulta recibo provisional de caja");
}

}  // namespace kv
