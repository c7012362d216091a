#include "customers/comiventa.h"

#include "customers/vendedores_datos.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "ui/grilla_edicion.h"

namespace {

CatalogoVendedor::Definicion definicion_comiventa() {
  CatalogoVendedor::Definicion d;
  d.objeto = "fcomiventa";
  d.titulo = "Comisiones ventas";
  d.tabla = "COMISIONES";
  d.sql = "SELECT * FROM COMISIONES WHERE VEND_COD = ? ORDER BY COMI_ID";
  d.datos = "CComisiones";
  d.claves = {"VEND_COD", "COMI_ID"};
  d.requeridos = {"VEND_COD", "COMI_ID"};
  d.columnas = {{"COMI_ID", "#"}, {"COMI_INICIAL", "Desde"}, {"COMI_FINAL", "Hasta"}, {"COMI_PORC", "%"}};
  d.alto = 238;
  d.ancho = 307;
  return d;
}

}  // namespace

// The sales-commission brackets of one salesperson ("Comisiones ventas"): from, to and the percentage paid. The opener
// writes the salesperson's code into Tfdmter.codigo_vendedor. New brackets are shown numbered after the highest one and
// take their final number when stored (the highest + 1 then), so two desks adding brackets at once both store theirs.
Tfcomiventa::Tfcomiventa(QWidget* parent) : CatalogoVendedor(parent, definicion_comiventa()) {
  TTabla->al_nuevo_registro = [this](kv::ClientDataSet& ds) {
    ds.set_valor("VEND_COD", vendedor_);
    ds.set_valor("COMI_ID", ++ultimo_);
  };
}

bool Tfcomiventa::FormCreate() {
  // The code stays in the field: the master hands it to the next window too.
  vendedor_ = fdmter->codigo_vendedor.trimmed().toInt();
  TTabla->set_parametros({vendedor_});
  ultimo_ =
      kv::valor_unico(fdm->Ketrova, "SELECT MAX(COMI_ID) FROM COMISIONES WHERE VEND_COD = ?", {vendedor_}).toInt();
  return CatalogoVendedor::FormCreate();
}

bool Tfcomiventa::guardar() { return kv::vendedores::grabe_numerados(*TTabla, "VENDEDORES", "VEND_COD", "COMI_ID"); }
