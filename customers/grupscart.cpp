/*
 * Describes the GRUPO_CARTERA table for the shared catalogue window, with its query, key, two
 * columns and measures; the constructor hands that description to CatalogoTercero and adds no
 * behaviour of its own.
 */
#include "customers/grupscart.h"

#include "data/dataset.h"
#include "data/decimal.h"

namespace {

CatalogoTercero::Definicion definicion_grupscart() {
  CatalogoTercero::Definicion d;
  d.objeto = "fGrupsCart";
  d.titulo = "Grupos cartera";
  d.tabla = "GRUPO_CARTERA";
  d.sql = "SELECT * FROM GRUPO_CARTERA";
  d.clave = "GRCA_COD";
  d.columnas = {{"GRCA_COD", "Código"}, {"GRCA_NOMBRE", "Nombre"}};
  d.ancho = 312;
  d.alto = 265;
  d.margen_alto = 140;
  d.margen_ancho = 125;
  d.archivo = "grupos cartera";
  return d;
}

}  // namespace

TfGrupsCart::TfGrupsCart(QWidget* parent) : CatalogoTercero(parent, definicion_grupscart()) {}
