// The customers' receivables groups (TfGrupsCart), code and name, edited in place.
// Example: 3 COBRO JURIDICO.
#pragma once

#include "customers/catalogo_tercero.h"

class TfGrupsCart : public CatalogoTercero {
  Q_OBJECT
 public:
  explicit TfGrupsCart(QWidget* parent = nullptr);
};
