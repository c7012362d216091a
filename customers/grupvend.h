// The groups of salespeople ("Grupos vendedores"): code, name and three grouping texts for the reports,
// edited in place. Opened from the salespeople's "F7:Grupos".
// Example: 2 CALLE, grouped as EXTERNOS and BOGOTA.
#pragma once

#include "customers/catalogo_vendedor.h"

class Tfgrupvend : public CatalogoVendedor {
  Q_OBJECT
 public:
  explicit Tfgrupvend(QWidget* parent = nullptr);
};
