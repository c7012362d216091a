/*
 * Supplies the table, key and columns with which CatalogoTercero edits CONVENIOS_CARTERA, and the
 * defaults of a new row.
 */
#include "customers/convcart.h"

#include "data/dataset.h"
#include "data/decimal.h"

namespace {

CatalogoTercero::Definicion definicion_convcart() {
  CatalogoTercero::Definicion d;
  d.objeto = "fConvcart";
  d.titulo = "Convenios cartera";
  d.tabla = "CONVENIOS_CARTERA";
  // Without an ORDER BY, the rows come in whatever order the database returns them.
  d.sql = "SELECT * FROM CONVENIOS_CARTERA";
  d.clave = "CNVC_ID";
  d.columnas = {{"CNVC_ID", "Cód."},         {"CNCV_NOMBRE", "Nombre"},  {"CNVC_CONTADO", "Contado"},
                {"CNVC_COMIS", "%Com"},      {"CNVC_PREFNC", "Pref.NC"}, {"CNVC_NIT", "NIT"},
                {"CNVC_LISTAP", "Lista Pr."}};
  d.si_no = {"CNVC_CONTADO"};
  d.ancho = 590;
  d.alto = 265;
  d.margen_alto = 140;
  d.margen_ancho = 125;
  d.archivo = "Convenios cartera";
  return d;
}

}  // namespace

TfConvcart::TfConvcart(QWidget* parent) : CatalogoTercero(parent, definicion_convcart()) {
  // "N" leaves the Contado box unchecked; the commission starts as a Decimal value instead of
  // null.
  TTabla->al_nuevo_registro = [](kv::ClientDataSet& ds) {
    ds.set_valor("CNVC_CONTADO", "N");
    ds.set_valor("CNVC_COMIS", QVariant::fromValue(kv::Decimal()));
  };
}
