// The view of a stored provisional cash receipt (Tfconsreciprov, type 65): the payer, totals, payment lines and the
// documents it pays; F2 prints it and closes, "F11:Contabilidad" posts it. Nothing typed is stored.
// Example: RP 005400 of SURTIDORA LOS ANDES, 30,000 in cash among its payment lines.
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
