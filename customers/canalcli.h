// The customers' sales channels (Tfcanalcli), code and name; a new one is active.
// Example: 2 TIENDA EN LINEA.
#pragma once

#include "customers/catalogo_tercero.h"

class Tfcanalcli : public CatalogoTercero {
  Q_OBJECT
 public:
  explicit Tfcanalcli(QWidget* parent = nullptr);
};
