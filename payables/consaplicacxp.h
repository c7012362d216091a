// "Consulta Aplicaciones  Proveedores" (Tfconsaplicacxp): a stored payables application (type 53) with the
// documents it applies; "F11:Contabilidad" posts it, F2 prints it; nothing else is ever written.
// Example: APP 000001 applies 116,500 of the advance ANP 000001 to NDP 000001.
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
