// "Imprime orden de inventario" (Tfimprordeninv): the print of a stored merchandise order (type 18) on its layout,
// with its origin and destination warehouses and one row per line.
// Example: OI 000031 prints "Orden Inventario  No. OI000031" with "BODEGA DESTINO" BODEGA NORTE and its two lines.
#pragma once

#include "ui/impresion_documento.h"

class Tfimprordeninv : public kv::impresion::VentanaDocumento {
  Q_OBJECT
 public:
  explicit Tfimprordeninv(QWidget* padre = nullptr);
};
