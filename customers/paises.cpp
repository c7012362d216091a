/*
 * Describes the countries list as data (query sorted by name, key, columns, captions and sizes)
 * and hands it to CatalogoTercero, which does the work; the window adds no behaviour of its own
 * here.
 */
#include "customers/paises.h"

#include "data/dataset.h"
#include "data/decimal.h"

namespace {

CatalogoTercero::Definicion definicion_paises() {
  CatalogoTercero::Definicion d;
  d.objeto = "fpaises";
  d.titulo = "Paises";
  d.tabla = "PAISES";
  d.sql = "SELECT * FROM PAISES ORDER BY PAIS_NOM";
  d.clave = "PAIS_ID";
  d.columnas = {{"PAIS_ID", "Cód."}, {"PAIS_NOM", "Nombre"}, {"PAIS_CODISO", "Cod.ISO"}};
  d.grabar = "F2:Grabar";
  d.salir = "Esc:Cancelar";
  d.ancho = 430;
  d.alto = 265;
  d.margen_alto = 140;
  d.margen_ancho = 125;
  d.archivo = "Paises";
  d.celda_resaltada = true;
  return d;
}

}  // namespace

Tfpaises::Tfpaises(QWidget* parent) : CatalogoTercero(parent, definicion_paises()) {}
