/*
 * Describes the LISTAS_VENDEDOR table for the shared salespeople's catalogue, keyed and ordered by
 * LIVE_ID, which is also required; the constructor passes this to CatalogoVendedor and adds
 * nothing else.
 */
#include "customers/listvend.h"

namespace {

CatalogoVendedor::Definicion definicion_listvend() {
  CatalogoVendedor::Definicion d;
  d.objeto = "flistvend";
  d.titulo = "Listas vendedores";
  d.tabla = "LISTAS_VENDEDOR";
  d.sql = "SELECT * FROM LISTAS_VENDEDOR ORDER BY LIVE_ID";
  d.datos = "CListas";
  d.claves = {"LIVE_ID"};
  d.requeridos = {"LIVE_ID"};
  d.columnas = {{"LIVE_ID", "Cód."}, {"LIVE_NOMBRE", "Nombre"}};
  return d;
}

}  // namespace

Tflistvend::Tflistvend(QWidget* parent) : CatalogoVendedor(parent, definicion_listvend()) {}
