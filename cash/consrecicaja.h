// One stored cash receipt (Tfconsrecicaja), read-only: its amounts, payment lines, the documents it paid and the
// crossings; F2 reprints it, F11 posts it or opens its voucher.
// Example: the customer's payments list opens receipt RC 000003: 20,000.00 received in cash; F2 reprints it.
#pragma once

#include "ui/ventana.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
class Grilla;
class MarcoVista;
}  // namespace kv

class Tfconsrecicaja : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfconsrecicaja(QWidget* parent = nullptr);

  // Reads the receipt of Tfdmcja.id_recibo (and clears it). false: access refused or no such receipt (the user
  // was told).
  bool FormCreate();

  kv::ClientDataSet* CRecicaja;
  kv::ClientDataSet* CRecipago;
  kv::ClientDataSet* CRecidetalle;
  kv::ClientDataSet* CRecicrucec;
  kv::ClientDataSet* CCruces;

  QLineEdit* ENumero;
  QLineEdit* EFecha;
  QLineEdit* ENit;
  QLineEdit* ENombre;
  QLineEdit* NomCaja;
  QLineEdit* EConcepto;
  QLabel* LProvisional;
  QLineEdit* EProvisional;
  QCheckBox* CPagaNom;
  QLineEdit* EPrestamo;
  QLineEdit* EMonto;
  QLineEdit* ERtfte;
  QLineEdit* ERtiva;
  QLineEdit* ERtica;
  QLineEdit* ERcree;
  QLineEdit* EDescuento;
  QLineEdit* EExcedente;
  QLineEdit* SumCruce;
  QLineEdit* VrOrigen;
  QLabel* LDifc;
  QLineEdit* SumDifc;
  QLabel* LTasa;
  QLineEdit* ETasa;
  QPlainTextEdit* EObs;
  QLineEdit* ECobrador;
  QLabel* LAuditoria;
  QFrame* anulado;
  QLabel* LAnulado;

  QGroupBox* GPago;  // "Forma de pago"
  kv::Grilla* DBGrid1;
  QGroupBox* APagoCliente;  // "Pago de Cliente"
  kv::Grilla* DBGridEh1;
  QLabel* SumAbono;
  QGroupBox* ACruceCuentas;  // "Pago cuenta por pagar "
  kv::Grilla* DBGridEh2;
  QPushButton* SBContinuarCruce;
  QGroupBox* GCruces;  // "Cruces de formas de pago"
  kv::Grilla* DBGrid3;
  QPushButton* SBSalirCruces;

  QFrame* Panel1;  // the buttons "F2: Imprimir" to "Esc:Salir"
  QPushButton* SBImprimir;
  QPushButton* SBContabilidad;
  QPushButton* SBNotas;
  QPushButton* SBCruces;
  QPushButton* SBCruceCuentas;
  QPushButton* SBDetalle;
  QPushButton* SBSalir;

  qlonglong id_recibo() const;

  void SBImprimirClick();
  void SBContabilidadClick();
  void SBNotasClick();
  void SBCrucesClick();
  void SBCruceCuentasClick();
  void SBDetalleClick();
  void SBSalirCrucesClick();

 protected:
  void FormClose() override;

 private:
  void F2();
  void Esc();
  bool en_paneles() const;
  void cerrar_paneles();
  void mostrar_recibo();

  kv::MarcoVista* marco_ = nullptr;  // the receipt's row of the views' frame: its opening, mark and void column
};
