// "Auxiliar por tercero NIIF" (Tfauxiliartercniif): the NIIF ledger of one account for one third party in the
// user's period, opened from the NIIF balances by third party.
// Example: 233550 and 900555777 in November 2026 list one credit of 45,000.00.
#pragma once

#include "accounting/libro_periodo.h"

class Tfauxiliartercniif : public VentanaPeriodo {
  Q_OBJECT
 public:
  explicit Tfauxiliartercniif(QWidget* parent = nullptr);

  QLineEdit* Cuenta;
  QLineEdit* Nombre;
  QLineEdit* Nit;
  QLineEdit* Nomtercero;
  QLineEdit* SumBase;
  QLineEdit* SumDebito;
  QLineEdit* SumCredito;
  QFrame* Panel2;  // the buttons "F4:Modificar" to "Esc:Salir"
  QPushButton* SBModificar;
  QPushButton* SBNuevo;
  QPushButton* SBEliminar;
  QPushButton* SBSalir;

  void FormCreate();
  void FormActivate() override;
  // calcule_auxiliar_tercero: the third party's lines of the period ordered by `orden` ("FECHA" by default).
  void leer(const QString& orden = {}) override;
};
