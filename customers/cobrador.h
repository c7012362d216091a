// "Cobradores" (Tfcobrador): the collectors, edited in place; "F8:Comisión" opens a collector's brackets,
// "F5:Selecciona" hands the current code back.
// Example: collector 7 COBRADOR GENERAL, "F5:Selecciona": 7 goes back to the window that asked.
#pragma once

#include "customers/catalogo_vendedor.h"

namespace kv {
class ClientDataSet;
}

class Tfcobrador : public CatalogoVendedor {
  Q_OBJECT
 public:
  explicit Tfcobrador(QWidget* parent = nullptr);
  kv::ClientDataSet* CSucursales;
  QPushButton* SBComision;
  QPushButton* SBSelecciona;

  bool FormCreate() override;
  void SBComisionClick();
  void SBSeleccionaClick();
  bool unificados() const { return unificados_; }

 private:
  bool unificados_ = false;
};
