// The local chart of accounts (Tfcuentas): searched by code or name, an account without movements deleted, and an
// account handed back to the window that asked for one.
// Example: "?1305" in a posting review line opens it as a picker on 130505; Enter hands it back.
#pragma once

#include "accounting/plan_cuentas.h"

class Tfcuentas : public VentanaPlanCuentas {
  Q_OBJECT
 public:
  explicit Tfcuentas(QWidget* parent = nullptr);

  void FormCreate();
  void FormActivate() override;

  void SBBorrarClick();
  void SBModificarClick();
  void SBNuevaClick();

 protected:
  void FormClose() override;
};
