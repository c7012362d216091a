// "Saldos por tercero en NIIF" (Tfsaldotercniif): the NIIF balances of one account by third party in the user's
// period; F8 opens the current third party's ledger.
// Example: 233550 in November 2026: the hardware store at -100,000.00, the supermarket with a credit of 45,000.00.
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
  QFrame* Panel2;  // the buttons "F8:Auxiliar" to "Esc:Cancelar"
  QPushButton* SBAuxiliar;
  QPushButton* SBSalir;

  void FormCreate();
  void FormActivate() override;
  // calcule_saldoterc: the balances ordered by `orden` ("CODIGO" by default), the cursor kept on the third party.
  void leer(const QString& orden = {}) override;
  void SBAuxiliarClick();
};
