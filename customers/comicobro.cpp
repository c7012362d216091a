#include "customers/comicobro.h"

#include "customers/vendedores_datos.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"

namespace {

CatalogoVendedor::Definicion definicion_comicobro() {
  CatalogoVendedor::Definicion d;
  d.objeto = "fcomicobro";
  d.titulo = "Comisiones cobros";
  d.tabla = "COMISION_COBRO";
  d.sql = "SELECT * FROM COMISION_COBRO WHERE COBR_COD = ? ORDER BY CMCB_ITEM";
  d.datos = "CComisiones";
  d.claves = {"COBR_COD", "CMCB_ITEM"};
  d.requeridos = {"COBR_COD", "CMCB_ITEM"};
  d.columnas = {
      {"CMCB_ITEM", "#"}, {"CMCB_DIASINI", "Dias desde"}, {"CMCB_DIASFIN", "Días hasta"}, {"CMCB_PORC", "Comisión%"}};
  d.acceso = true;
  d.alto = 238;
  d.ancho = 307;
  return d;
}

}  // namespace

// The collection-commission brackets of one collector ("Comisiones cobros"): from and to how many days, and the
// percentage paid. The opener writes the collector's code into Tfdmter.codigo_cobrador. New brackets are numbered as
// the salespeople's are: shown after the highest, stored as the highest + 1 of that moment.
Tfcomicobro::Tfcomicobro(QWidget* parent) : CatalogoVendedor(parent, definicion_comicobro()) {
  TTabla->al_nuevo_registro = [this](kv::ClientDataSet& ds) {
    ds.set_valor("COBR_COD", cobrador_);
    ds.set_valor("CMCB_ITEM", ++ultimo_);
  };
}

bool Tfcomicobro::FormCreate() {
  cobrador_ = fdmter->codigo_cobrador.trimmed().toInt();
  TTabla->set_parametros({cobrador_});
  ultimo_ = kv::valor_unico(fdm->Ketrova, "SELECT MAX(CMCB_ITEM) FROM COMISION_COBRO WHERE COBR_COD = ?", {cobrador_})
                .toInt();
  return CatalogoVendedor::FormCreate();
}

bool Tfcomicobro::guardar() { return kv::vendedores::grabe_numerados(*TTabla, "COBRADORES", "COBR_COD", "CMCB_ITEM"); }
