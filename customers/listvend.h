// The lists salespeople are classified in ("Listas vendedores"): code and name, edited in place. Opened from
// the salespeople's "F11:Listas".
// Example: 1 LISTA GENERAL and 2 LISTA MAYORISTAS.
#pragma once

#include "customers/catalogo_vendedor.h"

class Tflistvend : public CatalogoVendedor {
  Q_OBJECT
 public:
  explicit Tflistvend(QWidget* parent = nullptr);
};
