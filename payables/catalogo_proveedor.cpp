/*
 * Adds to the shared catalogue window a grid menu, made once the base has opened the table, and
 * the store function supplied by the derived window.
 */
#include "payables/catalogo_proveedor.h"

#include "data/dataset.h"
#include "ui/grilla_edicion.h"
#include "ui/menu_grilla.h"

CatalogoProveedor::CatalogoProveedor(QWidget* parent, kv::ModificadoresTeclas regla, const QString& tabla,
                                     const QString& sql, const QString& clave,
                                     std::function<bool(kv::ClientDataSet&)> grabar)
    : kv::VentanaCatalogo(parent, regla, {.tabla = tabla, .sql = sql, .clave = clave, .descartar_sin_clave = false}),
      grabar_(std::move(grabar)) {}

void CatalogoProveedor::abrir_tabla() {
  kv::VentanaCatalogo::abrir_tabla();
  // mid(1) drops the leading letter of the object name: "fbancos" gives "bancos".
  kv::catalogos::menu_grilla(DBGrid1, windowTitle(), objectName().mid(1));
}

// The line being edited goes first; if it is refused, grabar_ is not called.
bool CatalogoProveedor::aplicar() { return DBGrid1->grabar_linea() && grabar_(*TTabla); }
