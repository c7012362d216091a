// The points factors ("Factores puntos vendedor"): per salesperson group, the points its salespeople earn per
// thousand of sales before tax, and the customers' factor. Example: group 1 with factor 2 earns 20 points on a
// sale of 10,000 before tax.
#pragma once

#include "customers/catalogo_vendedor.h"

class Tffactorptosv : public CatalogoVendedor {
  Q_OBJECT
 public:
  explicit Tffactorptosv(QWidget* parent = nullptr);
};
