// The customers' market segments (TfSegmentos), code and name, edited in place.
// Example: FERR FERRETERIAS.
#pragma once

#include "customers/catalogo_tercero.h"

class TfSegmentos : public CatalogoTercero {
  Q_OBJECT
 public:
  explicit TfSegmentos(QWidget* parent = nullptr);
};
