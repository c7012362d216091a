// The view of a stored payables application (type 53, "Consulta Aplicaciones  Proveedores"): its header, the
// documents it applies with their withholdings (a read-only grid that prints and exports as "APLICACIONCXP"), the
// cancellation panel and the audit line. "F11:Contabilidad" (its button only) posts it or opens its voucher, F12
// its notes, F2 its print. Nothing is ever written but the posting. Example: APP 000001 applies 116,500 of the
// advance ANP 000001 to NDP 000001.
#pragma once

#include "ui/ventana.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
class Grilla;
}  // namespace kv

class Tfconsaplicacxp : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfconsaplicacxp(QWidget* parent = nullptr);

  kv::ClientDataSet *Cmaplica, *Cdaplica;
  kv::Grilla* DBGrid1;
  QComboBox* CBPrefijo;
  QLineEdit *ENumero, *EFecha, *ENit, *ENombre, *EConcepto;
  QPlainTextEdit* EObs;
  QFrame* PAnulado;
  QLabel *LAnulado, *LAuditoria;
  QPushButton *SBImprimir, *SBContabiliza, *SBNotas, *SBSalir;

  bool FormCreate();
  void SBImprimirClick();
  void SBContabilizaClick();
  void SBNotasClick();

 protected:
  void FormClose() override;

 private:
  int id_ = 0;
  bool abierta_ = false;
};
