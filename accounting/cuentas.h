// The local chart of accounts (Decree 2649, the PUC): searched by code or name, shown, an account without
// movements deleted, and an account handed back to the window that asked for one (Tfdmcnt.cuenta_elegida).
// Example: the posting review types "?1305" in a line's account; this window opens as a picker on 130505 and Enter
// hands it back.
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
