// The countries (Tfpaises) by the DIAN's numeric code, with their ISO code, edited in place.
// Example: 249 ESTADOS UNIDOS US.
#pragma once

#include "customers/catalogo_tercero.h"

class Tfpaises : public CatalogoTercero {
  Q_OBJECT
 public:
  explicit Tfpaises(QWidget* parent = nullptr);
};
