// The cities of the third parties by their DIVIPOLA code, with the freight to them and whether they are offered.
// "F5:Selecciona" hands the current city's code back to the window that opened the list (Tfdmter.codigo_ciudad) and
// closes. Example: the new third party's city button opens it; the user adds 05088 BELLO, stores it with F2 and, back
// in the third party, chooses it.
#pragma once

#include "customers/catalogo_tercero.h"

class Tfciudades : public CatalogoTercero {
  Q_OBJECT
 public:
  explicit Tfciudades(QWidget* parent = nullptr);

  QPushButton* SBSelecciona;  // "F5:Selecciona"
  void SBSeleccionaClick();
};
