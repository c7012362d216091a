/*
 * Fills the window registry for the customers area: each entry ties a text name to a title and a
 * factory for one window class. Windows can then be opened by name, as Tfredimirptosv does with
 * "Tfbuscredencionv" and "Tfimpredencionv", without the caller including their headers. The
 * includes above the function exist for the factories, whose template argument has to be a
 * complete class.
 */
#include "customers/registro.h"

#include "customers/abonoscli.h"
#include "customers/buscredencionv.h"
#include "customers/canalcli.h"
#include "customers/ciudades.h"
#include "customers/cobrador.h"
#include "customers/comicobro.h"
#include "customers/comiventa.h"
#include "customers/consrediptosv.h"
#include "customers/convcart.h"
#include "customers/docsterc.h"
#include "customers/docsvend.h"
#include "customers/enviocorreo.h"
#include "customers/factorptosv.h"
#include "customers/grupscart.h"
#include "customers/grupvend.h"
#include "customers/historicoventas.h"
#include "customers/impredencionv.h"
#include "customers/listvend.h"
#include "customers/metasventas.h"
#include "customers/modcliente.h"
#include "customers/modtercero.h"
#include "customers/nvodocterc.h"
#include "customers/nvodocvend.h"
#include "customers/nvopresup.h"
#include "customers/nvotercero.h"
#include "customers/paises.h"
#include "customers/ptosvend.h"
#include "customers/redimirptosv.h"
#include "customers/rngmetaventas.h"
#include "customers/rngptosvend.h"
#include "customers/segmentos.h"
#include "customers/terceros.h"
#include "customers/ubicacli.h"
#include "customers/vendedores.h"
#include "customers/zonas.h"
#include "data/ventanas.h"

namespace kv {

void registrar_ventanas_customers() {
  // The name is plain text, so the compiler does not check it against the class beside it.
  // Renaming a class means changing this string and each place that opens the window by it.
  registrar_ventana("Tfabonoscli", "Abonos al documento", fabrica_con_creacion<Tfabonoscli>());
  registrar_ventana("Tfterceros", "Busqueda de Terceros", fabrica_con_creacion<Tfterceros>());
  registrar_ventana("Tfnvotercero", "Nuevo tercero", fabrica_con_creacion<Tfnvotercero>());
  registrar_ventana("Tfmodtercero", "Modificar tercero", fabrica_con_creacion<Tfmodtercero>());
  registrar_ventana("Tfdocsterc", "Documentos por tercero", fabrica_con_creacion<Tfdocsterc>());
  registrar_ventana("Tfnvodocterc", "Registrar documento del tercero", fabrica_con_creacion<Tfnvodocterc>());
  registrar_ventana("Tfciudades", "Ciudades", fabrica_con_creacion<Tfciudades>());
  registrar_ventana("Tfpaises", "Paises", fabrica_con_creacion<Tfpaises>());
  // The capital after "Tf" belongs to the class name, as in TfSegmentos and TfConvcart below.
  // QString compares case-sensitively by default, so keep the spelling of the string equal to that
  // of the class.
  registrar_ventana("TfGrupsCart", "Grupos cartera", fabrica_con_creacion<TfGrupsCart>());
  registrar_ventana("TfSegmentos", "Segmentos", fabrica_con_creacion<TfSegmentos>());
  registrar_ventana("Tfcanalcli", "Canal", fabrica_con_creacion<Tfcanalcli>());
  registrar_ventana("TfConvcart", "Convenios cartera", fabrica_con_creacion<TfConvcart>());
  registrar_ventana("Tfmodcliente", "Modificar cliente", fabrica_con_creacion<Tfmodcliente>());
  registrar_ventana("Tfenviocorreo", "Envio de correo", fabrica_con_creacion<Tfenviocorreo>());
  // The accented title is decoded explicitly as UTF-8, so the source has to stay saved in that
  // encoding.
  registrar_ventana("Tfubicacli", QString::fromUtf8("Ubicación del cliente"), fabrica_con_creacion<Tfubicacli>());
  // Opened by this name from the "..." button beside the salesperson list in the redemption
  // window.
  registrar_ventana("Tfvendedores", "Vendedores", fabrica_con_creacion<Tfvendedores>());
  registrar_ventana("Tfgrupvend", "Grupos vendedores", fabrica_con_creacion<Tfgrupvend>());
  registrar_ventana("Tflistvend", "Listas vendedores", fabrica_con_creacion<Tflistvend>());
  registrar_ventana("Tfcomiventa", "Comisiones ventas", fabrica_con_creacion<Tfcomiventa>());
  registrar_ventana("Tfnvopresup", "Nuevo presupuesto", fabrica_con_creacion<Tfnvopresup>());
  registrar_ventana("Tfhistoventas", QString::fromUtf8("Histórico de ventas"), fabrica_con_creacion<Tfhistoventas>());
  registrar_ventana("Tfdocsvend", "Documentos por vendedor", fabrica_con_creacion<Tfdocsvend>());
  registrar_ventana("Tfnvodocvend", "Registrar documento del vendedor", fabrica_con_creacion<Tfnvodocvend>());
  registrar_ventana("Tfcobrador", "Cobradores", fabrica_con_creacion<Tfcobrador>());
  registrar_ventana("Tfcomicobro", "Comisiones cobros", fabrica_con_creacion<Tfcomicobro>());
  registrar_ventana("Tfzonas", "Zonas", fabrica_con_creacion<Tfzonas>());
  registrar_ventana("Tfptosvend", "Puntos por vendedor", fabrica_con_creacion<Tfptosvend>());
  registrar_ventana("Tffactorptosv", "Factores puntos vendedor", fabrica_con_creacion<Tffactorptosv>());
  // This title and "Cumplimiento metas de ventas" below are those of the two reports that share
  // the ReporteVendedores base.
  registrar_ventana("Tfrngptosvend", "Puntos vendedor", fabrica_con_creacion<Tfrngptosvend>());
  registrar_ventana("Tfmetasventas", "Metas Vendedores", fabrica_con_creacion<Tfmetasventas>());
  registrar_ventana("Tfrngmetaventas", "Cumplimiento metas de ventas", fabrica_con_creacion<Tfrngmetaventas>());
  // Tfredimirptosv sets the same title in its constructor, so a change of wording has to be made
  // in both places.
  registrar_ventana("Tfredimirptosv", "Redimir puntos vendedor", fabrica_con_creacion<Tfredimirptosv>());
  // The "Buscar" button of the redemption window asks for this name.
  registrar_ventana("Tfbuscredencionv", QString::fromUtf8("Búsqueda de redenciones vendedor"),
                    fabrica_con_creacion<Tfbuscredencionv>());
  registrar_ventana("Tfconsrediptosv", QString::fromUtf8("Consulta de Redención de puntos vendedor"),
                    fabrica_con_creacion<Tfconsrediptosv>());
  // SBGrabarClick of Tfredimirptosv creates this window by name after a successful store and runs
  // it modally. The key of the redemption to print is already in fdmter by then, so no argument
  // passes through the factory.
  registrar_ventana("Tfimpredencionv", QString::fromUtf8("Imprimir Redención puntos"),
                    fabrica_con_creacion<Tfimpredencionv>());
}

}  // namespace kv
