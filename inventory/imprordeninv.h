// The print of a stored merchandise order (type 18), "Imprime orden de inventario", on the layout of type 18 and the
// order's prefix (no F10, no posting lines): the order's header with its origin and destination warehouses, weights,
// volumes and totals, one detail row per line with its costs, taxes, lot and the article's health-register data,
// zeros printed, the void picture, the copy counter (INVENTARIO) and closing after the print. The layout's FORM_IMPRE
// is a printer code of "impresoras.cfg", taken only when no options dialog is offered. "F12:Email" sends nothing.
// The order view opens it through TfdmInv.id_orden_mercancia, which it clears. Example: OI 000031 prints "Orden
// Inventario  No. OI000031" with "BODEGA DESTINO" BODEGA NORTE and its two lines numbered by "ITEM ".
#pragma once

#include "ui/impresion_documento.h"

class Tfimprordeninv : public kv::impresion::VentanaDocumento {
  Q_OBJECT
 public:
  explicit Tfimprordeninv(QWidget* padre = nullptr);
};
