// The sales-commission brackets of one salesperson ("Comisiones ventas"): from, to and the percentage paid.
// The opener writes the salesperson's code into Tfdmter.codigo_vendedor. New brackets are shown numbered after
// the highest one and take their final number when stored (the highest + 1 then), so two desks adding brackets
// at once both store theirs. Example: salesperson 1 has brackets 1 to 3; the user types two rows, shown as 4 and
// 5, and F2 stores them.
#pragma once

#include "customers/catalogo_vendedor.h"

class Tfcomiventa : public CatalogoVendedor {
  Q_OBJECT
 public:
  explicit Tfcomiventa(QWidget* parent = nullptr);
  bool FormCreate() override;
  int vendedor() const { return vendedor_; }

 protected:
  bool guardar() override;

 private:
  int vendedor_ = 0;
  int ultimo_ = 0;
};
