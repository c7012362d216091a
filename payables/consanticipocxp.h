// The view of a stored supplier advance (type 55, "Consulta Anticipos"): read-only, with its taxes, total and net
// amount (the CREE self-withholding shown but never taken off), the cancellation panel and the audit line; F2 prints
// it. Nothing is ever written. Example: ANP 000001, 1,000,000 plus 19% VAT less 2.5% withheld, nets 1,165,000.
#pragma once

#include "data/decimal.h"
#include "ui/ventana.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
}

class Tfconsanticipocxp : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfconsanticipocxp(QWidget* parent = nullptr);

  kv::ClientDataSet* canticipo;
  QLineEdit *EPrefijo, *ENumero, *EFecha, *ENit, *ENombre, *EConcepto;
  QPlainTextEdit* EObs;
  QLineEdit *EMonto, *EIvaPorc, *EIvaMonto, *ETotal, *ERtfPorc, *ERtfMonto, *ERtivaPorc, *ERtivaMonto, *ERticaPorc,
      *ERticaMonto, *ECreePorc, *ECreeMonto, *ENeto;
  QFrame* PAnulado;
  QLabel *LAnulado, *LAuditoria;
  QPushButton *SBImprimir, *SBSalir;

  bool FormCreate();
  void SBImprimirClick();

  kv::Decimal totalconiva() const { return totalconiva_; }
  kv::Decimal total() const { return total_; }

 protected:
  void FormClose() override;

 private:
  int id_ = 0;
  bool abierta_ = false;
  kv::Decimal totalconiva_, total_;
};
