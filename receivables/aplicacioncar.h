// The view of a stored receivables application (type 43): the receivables it settled with the amounts and
// withholdings applied to each, the payables it crossed ("Cruce cuentas"), its cancellation and audit line.
// F2 prints it; the button "F11:Contabilidad" (no key) posts it or opens its voucher. Nothing is ever written.
#pragma once

#include "ui/ventana.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
class Grilla;
}  // namespace kv

class TfaplicacionCaR : public kv::Ventana {
  Q_OBJECT
 public:
  explicit TfaplicacionCaR(QWidget* parent = nullptr);

  kv::ClientDataSet *CAplicacion, *CDetalle, *CCruce;
  QLineEdit *EPrefijo, *ENumero, *EFecha, *ENit, *ENombre, *ECobrador, *EConcepto, *ETrm, *SumCruce;
  QPlainTextEdit* EObs;
  kv::Grilla* DBGridEh1;
  kv::Grilla* DBGridEh2;
  QLabel *SumRtfte, *SumRtiva, *SumRtica, *SumAplicado;
  QLabel *SumCrRtfte, *SumCrRtiva, *SumCrRtica, *SumCrAplicado;
  QGroupBox* ACruceCuentas;
  QPushButton* SBCruce;           // "Cruce cuentas"
  QPushButton* SBContinuarCruce;  // "F2:Continuar"
  QFrame* PAnulado;
  QLabel* LAnulado;
  QLabel* LAuditoria;
  QPushButton* SBImprimir;
  QPushButton* SpeedButton1;  // "F11:Contabilidad"
  QPushButton* SBSalir;

  bool FormCreate();
  void SBImprimirClick();
  void SpeedButton1Click();
  void SBCruceClick();

 protected:
  void FormClose() override;

 private:
  int id_ = 0;
};
