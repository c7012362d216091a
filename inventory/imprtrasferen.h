// The print of a stored transfer between warehouses (type 13) on its layout: both warehouses, each line's lots,
// costs and weights, no posting lines.
// Example: TR 000001 prints 24 detergents from BODEGA PRINCIPAL to BODEGA NORTE, "COSTO CON IMPUESTOS" 7,616.
#pragma once

#include "ui/impresion_documento.h"

class Tfimprtrasferen : public kv::impresion::VentanaDocumento {
  Q_OBJECT
 public:
  explicit Tfimprtrasferen(QWidget* padre = nullptr);

 protected:
  void preparar_filas(kv::ClientDataSet& filas) override;
  kv::impresion::ValorItem item_detalle(const kv::ClientDataSet& filas, const QString& dato, int fila) override;
};
