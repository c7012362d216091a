// "Comisiones ventas" (Tfcomiventa): the sales-commission brackets of one salesperson, from, to and the percentage
// paid; new brackets take their number when stored.
// Example: salesperson 1 has brackets 1 to 3; two rows typed show as 4 and 5, and F2 stores them.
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
