/*
 * Describes the GRUPO_VENDEDOR table for the shared salespeople's catalogue: rows in code order,
 * GRVR_COD as both key and required field, and five columns; the constructor passes this to
 * CatalogoVendedor and adds nothing else.
 */
#include "customers/grupvend.h"

namespace {

CatalogoVendedor::Definicion definicion_grupvend() {
  CatalogoVendedor::Definicion d;
  d.objeto = "fgrupvend";
  d.titulo = "Grupos vendedores";
  d.tabla = "GRUPO_VENDEDOR";
  d.sql = "SELECT * FROM GRUPO_VENDEDOR ORDER BY GRVR_COD";
  d.datos = "CGrupos";
  d.claves = {"GRVR_COD"};
  d.requeridos = {"GRVR_COD"};
  d.columnas = {{"GRVR_COD", "Cód."},
                {"GRVE_NOM", "Nombre"},
                {"GRVE_GRUPO", "Grupo 1"},
                {"GRVE_GRUPO2", "Grupo 2"},
                {"GRVE_GRUPO3", "Grupo 3"}};
  return d;
}

}  // namespace

Tfgrupvend::Tfgrupvend(QWidget* parent) : CatalogoVendedor(parent, definicion_grupvend()) {}
