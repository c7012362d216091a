// The cities of the third parties (Tfciudades) by their DIVIPOLA code, with the freight to them; "F5:Selecciona"
// hands the current city's code back.
// Example: from the new third party's city button, 05088 BELLO added, F2, and chosen back in the third party.
#pragma once

#include "customers/catalogo_tercero.h"

class Tfciudades : public CatalogoTercero {
  Q_OBJECT
 public:
  explicit Tfciudades(QWidget* parent = nullptr);

  QPushButton* SBSelecciona;  // "F5:Selecciona"
  void SBSeleccionaClick();
};
