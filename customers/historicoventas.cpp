/*
 * Describes HISTORICO_VENTAS for the shared catalogue and adds a lookup on the branches. The
 * constructor prepares CSucursales without opening it; FormCreate opens it and ties it to the
 * SUCU_ID column before the base's FormCreate runs.
 */
#include "customers/historicoventas.h"

#include "data/dataset.h"
#include "data/dm.h"
#include "ui/grilla_edicion.h"

namespace {

CatalogoVendedor::Definicion definicion_historicoventas() {
  CatalogoVendedor::Definicion d;
  d.objeto = "fhistoventas";
  d.titulo = "Histórico de ventas";
  d.tabla = "HISTORICO_VENTAS";
  d.sql = "SELECT * FROM HISTORICO_VENTAS ORDER BY HIVE_ANO, HIVE_MES, SUCU_ID";
  d.datos = "CHistorico";
  // The three fields identify a row together: 2025, 1, 1 and 2025, 1, 2 are two rows.
  d.claves = {"HIVE_ANO", "HIVE_MES", "SUCU_ID"};
  d.requeridos = {"HIVE_VENTA"};
  d.columnas = {{"HIVE_ANO", "Año"}, {"HIVE_MES", "Mes"}, {"SUCU_ID", "Agencia"}, {"HIVE_VENTA", "Venta mes"}};
  d.alto = 318;
  d.ancho = 329;
  return d;
}

}  // namespace

Tfhistoventas::Tfhistoventas(QWidget* parent) : CatalogoVendedor(parent, definicion_historicoventas()) {
  CSucursales = new kv::ClientDataSet("CSucursales", this);
  CSucursales->set_conexion(&fdm->Ketrova);
  CSucursales->set_sql("SELECT SUCU_ID, SUCU_NOMBRE FROM SUCURSALES ORDER BY SUCU_ID");
}

bool Tfhistoventas::FormCreate() {
  CSucursales->abrir();
  DBGrid1->modelo()->set_busqueda("SUCU_ID", {"SUCU_ID", CSucursales, "SUCU_ID", "SUCU_NOMBRE", {}});
  return CatalogoVendedor::FormCreate();
}
