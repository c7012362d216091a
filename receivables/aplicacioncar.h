// The view of a stored receivables application (TfaplicacionCaR, type 43): the receivables it settled and the
// payables it crossed; F2 prints it, "F11:Contabilidad" posts it. Nothing is ever written.
// Example: AP 005400 of SURTIDORA LOS ANDES settles FV 00005400 with NC 005400 and crosses FC 00005400.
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
