// The NIIF chart of accounts (Tfcuentasniif), the twin of the local chart, and the door to an account's NIIF
// balances by third party, its ledger and its standards.
// Example: the posting review types "?4175" in a NIIF line; Enter on 417505 hands it back.
#pragma once

#include "accounting/plan_cuentas.h"

namespace kv {
class Navegador;
}  // namespace kv

class Tfcuentasniif : public VentanaPlanCuentas {
  Q_OBJECT
 public:
  explicit Tfcuentasniif(QWidget* parent = nullptr);

  QCheckBox* CkInactivas;
  QPushButton* SBSaldos;
  QPushButton* SBMovto;
  QPushButton* SBNorma;
  kv::Navegador* DBNavigator1;

  // false: access was refused (the message was shown) and the window is not opened.
  bool FormCreate();
  void FormActivate() override;
  bool modo_mantenimiento() const { return modo_mantenimiento_; }

  void SBBorrarClick();
  void SBModificarClick();
  void SBNuevaClick();
  void SBSaldosClick();
  void SBMovtoClick();
  void SBNormaClick();
  // Enter and the double click: edit in maintenance mode, select otherwise.
  void Enter();

 protected:
  QStringList condiciones_fijas() const override;
  void FormClose() override;

 private:
  void consulta(const QString& clase);
  bool modo_mantenimiento_ = false;
  bool solo_activas_ = true;
};
