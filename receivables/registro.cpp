/*
 * Gives each receivables window a name, a title and a factory, so that other code can open it by
 * name without including its header. The factories are templates on the concrete class, which is
 * why the header of every window is included here. The registration has to run before any of these
 * names is used to open a window.
 */
#include "receivables/registro.h"

#include "data/ventanas.h"
#include "receivables/aplicacioncar.h"
#include "receivables/cartcliente.h"
#include "receivables/consanticipocar.h"
#include "receivables/conscausacredito.h"
#include "receivables/consdevolucioncheque.h"
#include "receivables/consnotacar.h"
#include "receivables/consreciprov.h"
#include "receivables/detallevtas.h"
#include "receivables/docxcliente.h"
#include "receivables/histcartera.h"
#include "receivables/imprdevcheque.h"
#include "receivables/imprimenotacar.h"
#include "receivables/imprreciprov.h"
#include "receivables/notascliente.h"
#include "ui/impresion_anticipo.h"
#include "ui/impresion_aplicacion.h"

namespace kv {

// The name is the key that callers pass as text, as Tfbuscnotas does with
// abrir_hija("Tfnotascliente"). The compiler does not check that the two agree, so a rename must
// change both places.
void registrar_ventanas_receivables() {
  // Also serves as the document picker of a new note, which opens it through abrir_eleccion().
  registrar_ventana("Tfcartcliente", "Cartera por cliente", fabrica_con_creacion<Tfcartcliente>());
  registrar_ventana("Tfconscausacredito", QString::fromUtf8("Causar Crédito"),
                    fabrica_con_creacion<Tfconscausacredito>());
  // The list and the new note expect the customer in fdmter->nit_tercero, and the edit expects the
  // note in fdmter->id_nota_cliente; set these before opening them.
  registrar_ventana("Tfbuscnotas", "Notas de clientes", fabrica_con_creacion<Tfbuscnotas>());
  registrar_ventana("Tfnotascliente", "Notas de clientes", fabrica_con_creacion<Tfnotascliente>());
  registrar_ventana("Tfmodnotacliente", "Notas de clientes", fabrica_con_creacion<Tfmodnotacliente>());
  registrar_ventana("Tfhistcartera", QString::fromUtf8("Histórico cartera"), fabrica_con_creacion<Tfhistcartera>());
  registrar_ventana("Tfdocxcliente", "Documentos por cliente", fabrica_con_creacion<Tfdocxcliente>());
  registrar_ventana("Tffaltadoc", "Pendientes por documento", fabrica_con_creacion<Tffaltadoc>());
  registrar_ventana("Tfdetallevtas", QString::fromUtf8("Detalle ventas por artículo"),
                    fabrica_con_creacion<Tfdetallevtas>());
  // The views of the documents the statement lists, and their prints.
  registrar_ventana("Tfconsnotadebicar", QString::fromUtf8("Consulta nota débito cliente"),
                    fabrica_con_creacion<Tfconsnotadebicar>());
  registrar_ventana("Tfconsnotacredcar", QString::fromUtf8("Consulta nota crédito cliente"),
                    fabrica_con_creacion<Tfconsnotacredcar>());
  registrar_ventana("Tfconsanticipocar", "Consulta anticipo cliente", fabrica_con_creacion<Tfconsanticipocar>());
  registrar_ventana("Tfimprimenotadebitocar", QString::fromUtf8("Imprimir Nota débito VP"),
                    fabrica_con_creacion<Tfimprimenotadebitocar>());
  registrar_ventana("Tfimprimenotacreditocar", QString::fromUtf8("Imprimir Nota crédito VP"),
                    fabrica_con_creacion<Tfimprimenotacreditocar>());
  registrar_ventana("Tfimprimeanticiposcar", "Imprimir Anticipo Proveedor",
                    fabrica_con_creacion<Tfimprimeanticiposcar>());
  registrar_ventana("Tfconsdevolucioncheque", "Consulta cheque devuelto",
                    fabrica_con_creacion<Tfconsdevolucioncheque>());
  registrar_ventana("Tfconsreciprov", "Consulta recibo provisional de caja", fabrica_con_creacion<Tfconsreciprov>());
  registrar_ventana("TfaplicacionCaR", "Consulta Aplicaciones", fabrica_con_creacion<TfaplicacionCaR>());
  // The key repeats the spelling of the class, so callers must write it the same way.
  registrar_ventana("Tfimprimeplicacion", QString::fromUtf8("Imprimir Aplicación"),
                    fabrica_con_creacion<Tfimprimeplicacion>());
  // Prints the receipt named in Tfdmcja.id_reciprov_impr, which the opener fills in beforehand.
  registrar_ventana("Tfimprreciprov", "Imprimir recibo provisional", fabrica_con_creacion<Tfimprreciprov>());
  registrar_ventana("Tfimprdevcheque", "Imprimir dev cheques", fabrica_con_creacion<Tfimprdevcheque>());
}

}  // namespace kv
