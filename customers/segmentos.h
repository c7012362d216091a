// The customers' market segments. Example: FERR FERRETERIAS.
#pragma once

#include "customers/catalogo_tercero.h"

class TfSegmentos : public CatalogoTercero {
  Q_OBJECT
 public:
  explicit TfSegmentos(QWidget* parent = nullptr);
};
