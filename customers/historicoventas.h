// The monthly sales of each branch ("Histórico de ventas"), edited in place: year, month, branch and what it
// sold. Opened from the budget window's "F8:Historico"; a row without its sale is dropped.
// Example: 2025, month 1, branch 1 sold 20,750,000.
#pragma once

#include "customers/catalogo_vendedor.h"

namespace kv {
class ClientDataSet;
}

class Tfhistoventas : public CatalogoVendedor {
  Q_OBJECT
 public:
  explicit Tfhistoventas(QWidget* parent = nullptr);
  kv::ClientDataSet* CSucursales;
  bool FormCreate() override;
};
