#include "data/proveedores.h"

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "platform/dialogos.h"

namespace kv::proveedores {

namespace {

bool aplicar_con_acceso(ClientDataSet& ds, bool acceso) {
  if (ds.editando()) ds.grabar();
  if (!acceso) {
    mostrar(kAccesoNoPermitido);
    return false;
  }
  return aplique_juntos({&ds});
}

}  // namespace

bool acceso_proveedores() { return fdm->valide_acceso(fdm->modulo, fdm->modulo == "C. X PAGAR" ? 0 : 10); }

bool grabe_grupos(ClientDataSet& grupos) { return aplicar_con_acceso(grupos, acceso_proveedores()); }

bool grabe_bancos(ClientDataSet& bancos) { return aplicar_con_acceso(bancos, fdm->valide_acceso("BANCOS", 80)); }

}  // namespace kv::proveedores
