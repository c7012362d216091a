// The ledger of one account in the user's period: Tfauxiliar ("Auxiliar") over the local book, Tfauxiliarniif
// ("Auxiliar cuenta NIIF") over the NIIF book, with its opening balance and lines.
// Example: 233550 in November 2026 starts at -100,000.00 and lists the stationery bought on credit that month.
#pragma once

#include "accounting/libro_periodo.h"

class QLabel;

class Tfauxiliar : public VentanaPeriodo {
  Q_OBJECT
 public:
  explicit Tfauxiliar(QWidget* parent = nullptr, bool niif = false);

  QLineEdit* Cuenta;
  QLineEdit* Nombre;
  QLineEdit* Saldo;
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
  // calcule_auxiliar: the opening balance and the lines of the period, ordered by `orden` ("FECHA" by default).
  void leer(const QString& orden = {}) override;
  void SBModificarClick() { abrir_comprobante(); }
  void SBNuevoClick() { nuevo_comprobante(); }
  void SBEliminarClick();

 private:
  bool niif_;
};

class Tfauxiliarniif : public Tfauxiliar {
  Q_OBJECT
 public:
  explicit Tfauxiliarniif(QWidget* parent = nullptr) : Tfauxiliar(parent, true) {}
};
