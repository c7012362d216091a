/*
 * Describes the COMISIONES_PUNTOS catalogue as data (query, key, headings, size) and hands it to
 * CatalogoVendedor, adding no behaviour of its own.
 */
#include "customers/factorptosv.h"

namespace {

CatalogoVendedor::Definicion definicion_factorptosv() {
  CatalogoVendedor::Definicion d;
  d.objeto = "ffactorptosv";
  d.titulo = "Factores puntos vendedor";
  d.tabla = "COMISIONES_PUNTOS";
  d.sql = "SELECT * FROM COMISIONES_PUNTOS ORDER BY COPU_COD";
  d.datos = "CFactores";
  d.claves = {"COPU_COD"};
  // The two factors are not listed here, only the code.
  d.requeridos = {"COPU_COD"};
  d.columnas = {{"COPU_COD", "Cód"}, {"COPU_FACTOR", "Factor Vnd"}, {"COPU_FACTORCL", "Factor Cliente"}};
  d.archivo = "Factor puntos vend";
  d.alto = 265;
  d.ancho = 312;
  return d;
}

}  // namespace

Tffactorptosv::Tffactorptosv(QWidget* parent) : CatalogoVendedor(parent, definicion_factorptosv()) {}
