// The print of a stored stock adjustment (type 14): each counted line with its previous balance, count, adjusted
// quantity and value, and the posting lines of both books.
// Example: AJ 000001 prints the detergent's 204 held and 201 counted, -3 at 6,400: "TOTAL DOCUMENTO" -19,200.
#pragma once

#include "ui/impresion_documento.h"

class Tfimprajuste : public kv::impresion::VentanaDocumento {
  Q_OBJECT
 public:
  explicit Tfimprajuste(QWidget* padre = nullptr);
};
