// The NIIF balances of one account by third party in the user's period (Tfsaldotercniif, "Saldos por tercero en
// NIIF"): opening balance, debits, credits and closing balance of each third party that has any, with their sums;
// F8 opens the ledger of the current third party (Tfauxiliartercniif). Example: 233550 in November 2026 lists the
// hardware store at -100,000.00 and the supermarket with a credit of 45,000.00.
#pragma once

#include "accounting/libro_periodo.h"

class Tfsaldotercniif : public VentanaPeriodo {
  Q_OBJECT
 public:
  explicit Tfsaldotercniif(QWidget* parent = nullptr);

  QLineEdit* Cuenta;
  QLineEdit* Nombre;
  QLineEdit* SumInicial;
  QLineEdit* SumDebitos;
  QLineEdit* SumCreditos;
  QLineEdit* SumFinal;
  QFrame* Panel2;
  QPushButton* SBAuxiliar;
  QPushButton* SBSalir;

  void FormCreate();
  void FormActivate() override;
  // calcule_saldoterc: the balances ordered by `orden` ("CODIGO" by default), the cursor kept on the third party.
  void leer(const QString& orden = {}) override;
  void SBAuxiliarClick();
};
