// The view of a stored returned cheque (Tfconsdevolucioncheque, type 77): the bank account, the cheque, the
// customer and the receipt that took it; F2 prints it, F11 posts it. Typing into it is never stored.
// Example: 0000 005400, cheque 889900 of 45,000 of SURTIDORA LOS ANDES, "CHEQUE DEVUELTO CUENTA EMBARGADA".
#pragma once

#include "ui/ventana.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
}

class Tfconsdevolucioncheque : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfconsdevolucioncheque(QWidget* parent = nullptr);

  kv::ClientDataSet* TDevolcheque;
  QLineEdit *ECodCta, *ENroCta, *EPrefijo, *ENumero, *EFecha;
  QGroupBox* GCheque;  // "Datos del cheque a devolver "
  QLineEdit *EBanco, *ECuenta, *ENroCheque, *EFecCheque, *EMonto;
  QLineEdit *ENit, *ENombre, *EConcRecibo, *EConcepto;
  QPushButton* AdvGlowButton1;  // opens the receipt that took the cheque
  QCheckBox* CBCartera;         // "Afecta cartera:"
  QFrame* anulado;
  QLabel* LAnulado;
  QLabel* LabAudit;
  QPushButton* grabar;        // "F2: Imprimir"
  QPushButton* SpeedButton2;  // "F11:Contabilidad"
  QPushButton* cancelar;      // "Esc:Salir"

  bool FormCreate();
  void grabarClick();
  void SpeedButton2Click();
  void AdvGlowButton1Click();

 protected:
  void FormClose() override;

 private:
  int id_ = 0;
};
