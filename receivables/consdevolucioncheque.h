// The view of a stored returned cheque (type 77): the company's bank account, the returned cheque, the customer,
// the concept of the cash receipt that took the cheque (with a button that opens that receipt), its cancellation
// and audit line. F2 prints it; F11 posts it or opens its voucher. Typing into its fields is never stored.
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
