// The receivables agreements (TfConvcart): cash or credit, the commission, the prefix of their credit notes, their
// third party and price list; a new one is on credit with no commission.
// Example: 2 CONVENIO COOPERATIVA 2.5 % NC 800123456.
#pragma once

#include "customers/catalogo_tercero.h"

class TfConvcart : public CatalogoTercero {
  Q_OBJECT
 public:
  explicit TfConvcart(QWidget* parent = nullptr);
};
