// The views of a stored customer debit note (Tfconsnotadebicar, type 41) and credit note (Tfconsnotacredcar, type
// 42), read-only with totals, taxes and cancellation; F2 prints it, F11 posts it or opens its voucher.
// Example: ND 000302, in dollars at 4,000, and NC 000302 of the demo.
#pragma once

#include "data/contabilizacion.h"
#include "data/decimal.h"
#include "data/dmcar.h"
#include "data/retencion_cree.h"
#include "ui/ventana.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
}

// What tells a debit note's view from a credit note's.
struct ClaseNotaCartera {
  int tipo;
  const char* columna;    // "NDCL" or "NCCL"
  const char* tabla;      // NOTAS_DEBITO_CLIENTES / NOTAS_CREDITO_CLIENTES
  const char* cude;       // NDCL_NRONDE / NCCL_NRONCE
  int opcion;             // access option of module "CARTERA"
  const char* sin_nota;   // message of a missing note
  const char* impresion;  // its print window
  kv::Contable contable;  // its posting member (its row words another desk's posting of it)
  bool debito;
};

class VistaNotaCartera : public kv::Ventana {
  Q_OBJECT
 public:
  VistaNotaCartera(QWidget* parent, const ClaseNotaCartera& clase);

  kv::ClientDataSet* CNota;
  QLineEdit *EPrefijo, *ENumero, *EFecha, *EVence, *ENit, *ENombre, *ESucursal, *ECobrador, *EVendedor, *EConcepto;
  QPlainTextEdit* EObs;
  QLineEdit *EMonto, *EDtoPorc, *EDtoMonto, *EAdicional, *EExtra, *EIvaPorc, *EIvaMonto, *EImpBa, *EImpUpp, *EImpUpm;
  QLineEdit *ERtfPorc, *ERtfMonto, *ERtivaPorc, *ERtivaMonto, *ERticaPorc, *ERticaMonto, *ECreePorc, *ECreeMonto;
  QLineEdit *ETotal, *ENeto, *EComiPorc, *EComiMonto, *ETrm, *ENumAplica, *ETipoNota, *EFactele, *EFecFac;
  QComboBox* CBAplica;
  QCheckBox* CBSinRef;
  QLabel* LTrm;
  QGroupBox* GDescuento;
  QLineEdit *EFechaDto, *EDtofPorc, *EDtofMonto;
  QGroupBox* GBases;
  QLineEdit *EExento, *EBase1, *EBase2, *EBase3, *EIva1, *EIva2, *EIva3;
  QPushButton* SBBases;
  QPushButton* SBContinua;
  QFrame* PAnulado;
  QLabel* LAnulado;
  QLabel* LAuditoria;
  QPushButton* SBImprimir;
  QPushButton* SpeedButton1;  // "F11:Contabilidad"
  QPushButton* SBSalir;

  bool FormCreate();
  void SBImprimirClick();
  void SpeedButton1Click();

  // Net as "Neto:" shows it: the CREE self-withholding comes off when the setting's date is after the note's.
  kv::Decimal total() const { return total_; }
  kv::Decimal totalconiva() const { return totalconiva_; }

 protected:
  void FormClose() override;

 private:
  QString col(const char* nombre) const;
  void mostrar_nota();
  const ClaseNotaCartera clase_;
  int id_ = 0;
  kv::ReglaCree cree_;
  kv::Decimal total_, totalconiva_;
};

class Tfconsnotadebicar : public VistaNotaCartera {
  Q_OBJECT
 public:
  explicit Tfconsnotadebicar(QWidget* parent = nullptr);
};

class Tfconsnotacredcar : public VistaNotaCartera {
  Q_OBJECT
 public:
  explicit Tfconsnotacredcar(QWidget* parent = nullptr);
};
