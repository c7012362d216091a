// "Comisiones cobros" (Tfcomicobro): the collection-commission brackets of one collector, from and to how many days,
// and the percentage paid.
// Example: collector 7's brackets 1 (0 to 30 days, 3 %) and 2 (31 to 60 days, 1.5 %).
#pragma once

#include "customers/catalogo_vendedor.h"

class Tfcomicobro : public CatalogoVendedor {
  Q_OBJECT
 public:
  explicit Tfcomicobro(QWidget* parent = nullptr);
  bool FormCreate() override;

 protected:
  bool guardar() override;

 private:
  int cobrador_ = 0;
  int ultimo_ = 0;
};
