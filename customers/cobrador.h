// The collectors ("Cobradores"), edited in place: code, name, state, address, phones and branch. "F8:Comisión"
// stores the pending changes and opens the collector's brackets; "F5:Selecciona" hands the current code back
// and closes. Where salespeople and collectors share their codes (CARTERA / COMISIONES "UNIFICAR CODIGOS DE
// VENDEDORES Y COBRADORES" = "SI") the collectors are only looked at: F2 is off and F8 opens the brackets of
// the stored collector without storing anything, saying when edits are left pending.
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
