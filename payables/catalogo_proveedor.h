// What the supplier master's two catalogues share ("Grupos acreedores", "Bancos"): the catalogue window of every area
// (ui/catalogo_tabla.h) with the grid's pop-up menu, F2 applying every change through the window's store.
#pragma once

#include <QString>
#include <functional>

#include "ui/catalogo_tabla.h"

class CatalogoProveedor : public kv::VentanaCatalogo {
  Q_OBJECT
 protected:
  // sql reads the whole table; grabar applies the dataset's changes in one transaction (false: refused, told).
  CatalogoProveedor(QWidget* parent, kv::ModificadoresTeclas regla, const QString& tabla, const QString& sql,
                    const QString& clave, std::function<bool(kv::ClientDataSet&)> grabar);
  // The creation's common steps and the grid's pop-up menu.
  void abrir_tabla();
  bool aplicar() override;

 private:
  std::function<bool(kv::ClientDataSet&)> grabar_;
};
