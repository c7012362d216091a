#include "customers/registro.h"

#include "customers/abonoscli.h"
#include "customers/nvotercero.h"
#include "customers/terceros.h"
#include "data/ventanas.h"

namespace kv {

void registrar_ventanas_customers() {
  registrar_ventana("Tfabonoscli", "Abonos al documento", fabrica_con_creacion<Tfabonoscli>());
  registrar_ventana("Tfterceros", "Busqueda de Terceros", fabrica_con_creacion<Tfterceros>());
  registrar_ventana("Tfnvotercero", "Nuevo tercero", fabrica_con_creacion<Tfnvotercero>());
  // Not built yet.
  registrar_ventana("Tfenviocorreo", "Envio de correo");
  registrar_ventana("TfaplicacionCaR", "Consulta Aplicaciones");
  registrar_ventana("Tfconscausacredito", "Causar Crédito");
  registrar_ventana("Tfmodtercero", "Modificar tercero");
  registrar_ventana("Tfmodcliente", "Modificar cliente");
}

}  // namespace kv
