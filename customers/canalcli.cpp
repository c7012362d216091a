/*
 * Describes the CANAL_CLI table to CatalogoTercero, which builds the window from that definition,
 * opens the table and checks access before saving.
 */
#include "customers/canalcli.h"

#include "data/dataset.h"
#include "data/decimal.h"

namespace {

CatalogoTercero::Definicion definicion_canalcli() {
  CatalogoTercero::Definicion d;
  d.objeto = "fcanalcli";
  d.titulo = "Canal";
  d.tabla = "CANAL_CLI";
  d.sql = "SELECT * FROM CANAL_CLI";
  d.clave = "CANA_COD";
  d.columnas = {{"CANA_COD", "Cód."}, {"CANA_NOM", "Nombre"}, {"CANA_ACTIVO", "Activo"}};
  d.si_no = {"CANA_ACTIVO"};
  d.grabar = "F2:Grabar";
  // The base class enforces a minimum of 380 by 300, so 292 by 350 is resized to 380 by 350.
  d.ancho = 292;
  d.alto = 350;
  d.margen_alto = 120;
  d.margen_ancho = 125;
  d.archivo = "Canal";
  return d;
}

}  // namespace

Tfcanalcli::Tfcanalcli(QWidget* parent) : CatalogoTercero(parent, definicion_canalcli()) {
  // TTabla exists once the base constructor has run, so the default is attached here.
  TTabla->al_nuevo_registro = [](kv::ClientDataSet& ds) { ds.set_valor("CANA_ACTIVO", "S"); };
}
