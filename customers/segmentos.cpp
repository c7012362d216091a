#include "customers/segmentos.h"

#include "data/dataset.h"
#include "data/decimal.h"

namespace {

CatalogoTercero::Definicion definicion_segmentos() {
  CatalogoTercero::Definicion d;
  d.objeto = "fSegmentos";
  d.titulo = "Segmentos";
  d.tabla = "SEGMENTOS";
  d.sql = "SELECT * FROM SEGMENTOS";
  d.clave = "SEGM_COD";
  d.columnas = {{"SEGM_COD", "Codigo"}, {"SEGM_NOMBRE", "Nombre"}};
  d.ancho = 312;
  d.alto = 265;
  d.margen_alto = 140;
  d.margen_ancho = 135;
  d.archivo = "Segmentos";
  return d;
}

}  // namespace

TfSegmentos::TfSegmentos(QWidget* parent) : CatalogoTercero(parent, definicion_segmentos()) {}
