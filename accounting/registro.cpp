/*
 * Ties the name of each accounting window to its title and to a factory for its class, so that
 * other code can open a window by name without including its header. The names are plain text
 * shared with the callers. Data for a window does not pass through here: the windows pick it up
 * from shared fields of fdmcnt.
 */
#include "accounting/registro.h"

#include "accounting/activos.h"
#include "accounting/auxiliar.h"
#include "accounting/auxiliartercniif.h"
#include "accounting/buscdep.h"
#include "accounting/buscomproba.h"
#include "accounting/buscplantilla.h"
#include "accounting/calculadep.h"
#include "accounting/cataactivos.h"
#include "accounting/centros.h"
#include "accounting/conceptos.h"
#include "accounting/contabiliza.h"
#include "accounting/cuentas.h"
#include "accounting/cuentasniif.h"
#include "accounting/docsact.h"
#include "accounting/edtactivo.h"
#include "accounting/edtmovimien.h"
#include "accounting/gruposact.h"
#include "accounting/imprcomproba.h"
#include "accounting/modcuenta.h"
#include "accounting/movactivo.h"
#include "accounting/movimien.h"
#include "accounting/normacuenta.h"
#include "accounting/normas.h"
#include "accounting/notasdoc.h"
#include "accounting/nvacuenta.h"
#include "accounting/nvanotadoc.h"
#include "accounting/nvoactivo.h"
#include "accounting/nvodocact.h"
#include "accounting/okmov.h"
#include "accounting/puc.h"
#include "accounting/saldotercniif.h"
#include "accounting/valactivo.h"
#include "data/ventanas.h"

namespace kv {

// Must run before an accounting window is opened by name. It hands over factories and builds no
// window itself. A new window needs its include above and its line here.
void registrar_ventanas_accounting() {
  // The compiler checks the class in the angle brackets but not the quoted name, so a misspelt
  // name still builds and then fails to match what callers such as abrir_hija() pass.
  registrar_ventana("Tfcuentas", "Mantenimiento de cuentas", fabrica_con_creacion<Tfcuentas>());
  registrar_ventana("Tfcuentasniif", "Mantenimiento de cuentas NIIF", fabrica_con_creacion<Tfcuentasniif>());
  registrar_ventana("Tfcentros", "Registro de centros de costo", fabrica_con_creacion<Tfcentros>());
  registrar_ventana("Tfcontabiliza", "Contabilización", fabrica_con_creacion<Tfcontabiliza>());
  registrar_ventana("Tfnotasdoc", "Notas al documento", fabrica_con_creacion<Tfnotasdoc>());
  registrar_ventana("Tfnvanotadoc", "Registrar Nota al documento", fabrica_con_creacion<Tfnvanotadoc>());
  registrar_ventana("Tfedtmovimien", "Editar comprobantes contables", fabrica_con_creacion<Tfedtmovimien>());
  registrar_ventana("Tfconceptos", "Conceptos", fabrica_con_creacion<Tfconceptos>());
  registrar_ventana("Tfimprcomproba", "Imprimir comprobante", fabrica_con_creacion<Tfimprcomproba>());
  registrar_ventana("Tfokmov", "Aprobar movimientos", fabrica_con_creacion<Tfokmov>());
  registrar_ventana("Tfnormas", "Normas NIIF", fabrica_con_creacion<Tfnormas>());
  registrar_ventana("Tfnormacuenta", "Normatividad asociada a la cuenta", fabrica_con_creacion<Tfnormacuenta>());
  registrar_ventana("Tfmovimien", "Comprobantes contables", fabrica_con_creacion<Tfmovimien>());
  registrar_ventana("Tfbuscplantilla", "Búsqueda de plantillas", fabrica_con_creacion<Tfbuscplantilla>());
  registrar_ventana("Tfbuscomproba", "Búsqueda de comprobantes", fabrica_con_creacion<Tfbuscomproba>());
  registrar_ventana("Tfnvacuenta", "Nueva cuenta", fabrica_con_creacion<Tfnvacuenta>());
  // No include above bears this class's name, so its declaration arrives through another of the
  // accounting headers. The same holds for Tfmodcuentaniif, Tfauxiliarniif and Tfbajaactivo; an
  // include that looks unneeded may be the one that declares them.
  registrar_ventana("Tfnvacuentaniif", "Nueva cuenta NIIF", fabrica_con_creacion<Tfnvacuentaniif>());
  registrar_ventana("Tfpuc", "Plan Unico de Cuentas", fabrica_con_creacion<Tfpuc>());
  registrar_ventana("Tfmodcuenta", "Modificar cuenta", fabrica_con_creacion<Tfmodcuenta>());
  registrar_ventana("Tfmodcuentaniif", "Modificar cuenta NIIF", fabrica_con_creacion<Tfmodcuentaniif>());
  // The constructor of this window sets the same title again, so a new title has to be changed in
  // both places. Its FormCreate() takes the account from fdmcnt->cuenta_consulta, which the opener
  // must set first.
  registrar_ventana("Tfsaldotercniif", "Saldos por tercero en NIIF", fabrica_con_creacion<Tfsaldotercniif>());
  // Tfsaldotercniif::SBAuxiliarClick() opens this window by exactly this name, after leaving the
  // account and the third party in fdmcnt.
  registrar_ventana("Tfauxiliartercniif", "Auxiliar por tercero NIIF", fabrica_con_creacion<Tfauxiliartercniif>());
  registrar_ventana("Tfauxiliar", "Auxiliar cuenta", fabrica_con_creacion<Tfauxiliar>());
  registrar_ventana("Tfauxiliarniif", "Auxiliar cuenta NIIF", fabrica_con_creacion<Tfauxiliarniif>());
  registrar_ventana("Tfactivos", "Activos fijos", fabrica_con_creacion<Tfactivos>());
  registrar_ventana("Tfgruposact", "Grupos de activos", fabrica_con_creacion<Tfgruposact>());
  registrar_ventana("Tfnvoactivo", "Nuevo Activo", fabrica_con_creacion<Tfnvoactivo>());
  registrar_ventana("Tfedtactivo", "Consultar Activo", fabrica_con_creacion<Tfedtactivo>());
  registrar_ventana("Tfdocsact", "Documentos por activo", fabrica_con_creacion<Tfdocsact>());
  registrar_ventana("Tfnvodocact", "Registrar documento al activo", fabrica_con_creacion<Tfnvodocact>());
  registrar_ventana("Tfbuscdep", "Depreciaciones", fabrica_con_creacion<Tfbuscdep>());
  // The opener must put the asset's code in fdmcnt->activo_elegido before each opening, because
  // the window's FormCreate() reads that field and clears it.
  registrar_ventana("Tfvalactivo", "Nuevo valor activo", fabrica_con_creacion<Tfvalactivo>());
  registrar_ventana("Tfmovactivo", "Movimiento por activo", fabrica_con_creacion<Tfmovactivo>());
  registrar_ventana("Tfbajaactivo", "Baja de activo", fabrica_con_creacion<Tfbajaactivo>());
  registrar_ventana("Tfcalculadep", "Cálculo depreciación", fabrica_con_creacion<Tfcalculadep>());
  registrar_ventana("Tfcataactivos", "Catálogo de activos", fabrica_con_creacion<Tfcataactivos>());
}

}  // namespace kv
