#include "customers/registro.h"

#include "customers/abonoscli.h"
#include "customers/canalcli.h"
#include "customers/ciudades.h"
#include "customers/convcart.h"
#include "customers/docsterc.h"
#include "customers/enviocorreo.h"
#include "customers/grupscart.h"
#include "customers/modcliente.h"
#include "customers/modtercero.h"
#include "customers/nvodocterc.h"
#include "customers/nvotercero.h"
#include "customers/paises.h"
#include "customers/segmentos.h"
#include "customers/terceros.h"
#include "customers/ubicacli.h"
#include "data/ventanas.h"

namespace kv {

void registrar_ventanas_customers() {
  registrar_ventana("Tfabonoscli", "Abonos al documento", fabrica_con_creacion<Tfabonoscli>());
  registrar_ventana("Tfterceros", "Busqueda de Terceros", fabrica_con_creacion<Tfterceros>());
  registrar_ventana("Tfnvotercero", "Nuevo tercero", fabrica_con_creacion<Tfnvotercero>());
  registrar_ventana("Tfmodtercero", "Modificar tercero", fabrica_con_creacion<Tfmodtercero>());
  registrar_ventana("Tfdocsterc", "Documentos por tercero", fabrica_con_creacion<Tfdocsterc>());
  registrar_ventana("Tfnvodocterc", "Registrar documento del tercero", fabrica_con_creacion<Tfnvodocterc>());
  registrar_ventana("Tfciudades", "Ciudades", fabrica_con_creacion<Tfciudades>());
  registrar_ventana("Tfpaises", "Paises", fabrica_con_creacion<Tfpaises>());
  registrar_ventana("TfGrupsCart", "Grupos cartera", fabrica_con_creacion<TfGrupsCart>());
  registrar_ventana("TfSegmentos", "Segmentos", fabrica_con_creacion<TfSegmentos>());
  registrar_ventana("Tfcanalcli", "Canal", fabrica_con_creacion<Tfcanalcli>());
  registrar_ventana("TfConvcart", "Convenios cartera", fabrica_con_creacion<TfConvcart>());
  registrar_ventana("Tfmodcliente", "Modificar cliente", fabrica_con_creacion<Tfmodcliente>());
  registrar_ventana("Tfenviocorreo", "Envio de correo", fabrica_con_creacion<Tfenviocorreo>());
  registrar_ventana("Tfubicacli", QString::fromUtf8("Ubicación del cliente"), fabrica_con_creacion<Tfubicacli>());
  // Not built yet.
  registrar_ventana("TfaplicacionCaR", "Consulta Aplicaciones");
  registrar_ventana("Tfconscausacredito", "Causar Crédito");
  registrar_ventana("Tfzonas", "Zonas");
  registrar_ventana("Tfvendedores", "Vendedores");
  registrar_ventana("Tfcobrador", "Cobradores");
  registrar_ventana("Tfbuscnotas", "Notas de clientes");
}

}  // namespace kv
