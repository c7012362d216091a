#include "customers/registro.h"

#include "customers/abonoscli.h"
#include "data/ventanas.h"

namespace kv {

void registrar_ventanas_customers() {
  registrar_ventana("Tfabonoscli", "Abonos al documento", fabrica_con_creacion<Tfabonoscli>());
  // Not built yet.
  registrar_ventana("Tfenviocorreo", "Envio de correo");
  registrar_ventana("TfaplicacionCaR", "Consulta Aplicaciones");
  registrar_ventana("Tfconscausacredito", "Causar Crédito");
}

}  // namespace kv
