// The print of a stored inventory entry (type 11) on its layout: every line with its costs, taxes and lot, and the
// posting lines of both books.
// Example: EN 000001 prints its three lines, "ITEM " 1 to 3, and "TOTAL ITEM" 54,054 for the yoghurt (51,480 + VAT).
#pragma once

#include "ui/impresion_documento.h"

class Tfimprentrada : public kv::impresion::VentanaDocumento {
  Q_OBJECT
 public:
  explicit Tfimprentrada(QWidget* padre = nullptr);
};
