// The views of a stored supplier debit note (type 51) and credit note (type 52), read-only; F2 prints, F11 posts.
// Example: NDP 000001 of 100,000 with discount 1 of 5,000: "Monto:" 105,000.00, "Total:" 119,000.00 and "Neto:"
// 116,500.00.
#pragma once

#include "data/contabilizacion.h"
#include "data/decimal.h"
#include "data/dmcxp.h"
#include "data/retencion_cree.h"
#include "net/almera.h"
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
class Grilla;
class MarcoVista;
}  // namespace kv

// What tells the debit note's view from the credit note's.
struct ClaseNotaProveedor {
  int tipo;
  const char* columna;  // "NDPR" or "NCPR"
  const char* tabla;    // NOTAS_DEBITO_PROVEEDOR / NOTAS_CREDITO_PROVEEDOR
  const char* lineas;   // its detail's query
  const char* codigo;   // NDPR_NRONDE / NCPR_NRONCE
  const char* impresion;
  kv::Contable contable;  // its posting member (its row words another desk's posting of it)
  const char* titulo;
  const char* replica;  // "Replica" / "Replica Dto"
  bool debito;
};

class VistaNotaProveedor : public kv::Ventana {
  Q_OBJECT
 public:
  VistaNotaProveedor(QWidget* parent, const ClaseNotaProveedor& clase);

  kv::ClientDataSet* CNota;    // cnotadebito / cnotacredito
  kv::ClientDataSet* CLineas;  // TNdarticulo / TNcarticulo
  QLineEdit *EPrefijo, *ENumero, *EFecha, *EVence = nullptr, *ENit, *ENombre, *EConcepto;
  QPlainTextEdit* EObs;
  QLineEdit *EMonto, *EIvaPorc, *EIvaMonto, *ERtfPorc, *ERtfMonto, *ERtivaPorc, *ERtivaMonto, *ERticaPorc, *ERticaMonto,
      *ECreePorc, *ECreeMonto, *EImpUpp, *EImpUp, *EImpBa, *EAdicional, *EExtra, *ETotal, *ENeto;
  QLineEdit *EDtoPorc[4] = {}, *EDtoMonto[4] = {};  // debit note: discounts 1 to 4; credit note: [0] "Descuento:"
  QLabel* LDescuento[4] = {};
  QLabel* LTrm;
  QLineEdit* ETrm;
  QLineEdit *EProy, *ECentro, *ENomProy = nullptr, *ENomCentro = nullptr;
  QLineEdit *ECtaCausa, *ECtaCausaN, *ECtaPagar, *ECtaPagarN, *ENumProv, *ENumCtr = nullptr;
  QLineEdit *EArticulo, *ENumAplica, *EFactura, *ECodigo;
  QComboBox *CBAplica, *CBCosto;
  QLabel* LMandante = nullptr;
  QLineEdit *EMandante = nullptr, *ENomMandante = nullptr;
  QCheckBox *CBResumen = nullptr, *CBContado = nullptr;
  QGroupBox* GDescuentoFecha = nullptr;
  QLineEdit *EDtoFecha = nullptr, *EDtofPorc = nullptr, *EDtofMonto = nullptr;
  QGroupBox* GNotaEliminacion = nullptr;
  QLineEdit *ENotEli = nullptr, *ECudsAnul = nullptr;
  QComboBox* CBTipoNota = nullptr;  // credit note: "Tipo nota:"
  QComboBox* CBDocElec = nullptr;   // credit note: "Doc. electrónico:" kind
  QLineEdit* EDocSoporte = nullptr;
  QGroupBox* GBases;
  QLineEdit *EExento, *EBase[3], *EIvaBase[3], *ETasa[3], *EBaseRtfte, *EInalcm;
  QPushButton *SBBases, *SBContinua;
  QFrame* PArticulo;
  kv::Grilla* DBGrid1;
  QPlainTextEdit* EDescripcion;
  QPushButton *SBArticulo, *SBSalirArticulo, *SBContinuarArticulo;
  QFrame* PAnulado;
  QLabel* LAnulado;
  QLabel* LAuditoria;
  QPushButton *SBImprimir, *SBContabiliza, *SBReplica, *SBAlmera = nullptr, *SBSalir;

  bool FormCreate();
  void SBImprimirClick();
  void SBContabilizaClick();
  // F5: the VAT-bases panel, shown or hidden.
  void BasesClick();
  // "Replica" / "Replica Dto": the note into each related company of its prefix.
  void SBReplicaClick();
  // "Almera" (debit note): the note's one upload; its code is kept and shown.
  void SBAlmeraClick();
  kv::almera::Documento documento_almera() const;

  kv::Decimal subtotal() const { return subtotal_; }
  kv::Decimal total() const { return total_; }
  kv::Decimal totalconiva() const { return totalconiva_; }
  kv::MarcoVista* marco() const { return marco_; }

 protected:
  void FormClose() override;

 private:
  QString col(const char* nombre) const;
  void mostrar_nota();
  const ClaseNotaProveedor clase_;
  kv::MarcoVista* marco_;
  kv::ReglaCree cree_;
  kv::Decimal subtotal_, total_, totalconiva_;
};

class Tfnotasdebito2 : public VistaNotaProveedor {
  Q_OBJECT
 public:
  explicit Tfnotasdebito2(QWidget* parent = nullptr);
};

class Tfnotascredito2 : public VistaNotaProveedor {
  Q_OBJECT
 public:
  explicit Tfnotascredito2(QWidget* parent = nullptr);
};
