// The collection-commission brackets of one collector ("Comisiones cobros"): from and to how many days, and
// the percentage paid. The opener writes the collector's code into Tfdmter.codigo_cobrador. New brackets are
// numbered as the salespeople's are: shown after the highest, stored as the highest + 1 of that moment.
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
