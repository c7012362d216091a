// The view of a stored provisional cash receipt (type 65): the payer, the totals, the payment lines and, for a
// customer, the documents it pays ("Detalle Pago"). F2 prints it and closes the view; the button
// "F11:Contabilidad" (no key) posts it or opens its voucher. Nothing typed into it is ever stored.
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

class Tfconsreciprov : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfconsreciprov(QWidget* parent = nullptr);

  kv::ClientDataSet *CReciprov, *CRecipago, *CRecidetalle;
  QLineEdit *EPrefijo, *ENumero, *EFecha, *ENit, *ENombre, *ECaja, *EConcepto;
  QLineEdit *EDescuento, *ERtfte, *ERtiva, *ERtica, *EMonto, *ECobrador;
  QPlainTextEdit* EObs;
  kv::Grilla* DBGrid1;    // payment lines
  kv::Grilla* DBGridEh1;  // documents paid
  QLabel *SumMonto, *SumRtfte, *SumRtiva, *SumRtica, *SumDtof, *SumAbono;
  QGroupBox* GPago;
  QGroupBox* APagoCliente;
  QPushButton* SBDetalle;  // "Detalle Pago"
  QPushButton *SBContinuar, *SBSalirGrupo;
  QFrame* PAnulado;
  QLabel* LAnulado;
  QLabel* LAuditoria;
  QPushButton* SBImprimir;
  QPushButton* SpeedButton1;  // "F11:Contabilidad"
  QPushButton* SBSalir;

  bool FormCreate();
  void SBImprimirClick();
  void SpeedButton1Click();
  void SBDetalleClick();
  // The documents group has the focus: F2 and Esc hide it.
  bool grupo_enfocado() const;

 protected:
  void FormClose() override;

 private:
  int id_ = 0;
};
