// The view of a stored customer advance (type 45): read-only, with its taxes, net amount, cancellation panel and
// audit line; F2 prints it. Nothing is ever written.
// Example: advance 0000 000001 of 52987654, "ANTICIPO PEDIDO DE NAVIDAD", base 100,000.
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

class Tfconsanticipocar : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfconsanticipocar(QWidget* parent = nullptr);

  kv::ClientDataSet* CAnticipo;
  QLineEdit *EPrefijo, *ENumero, *EFecha, *DBEdit1, *ENombre, *ECobrador, *EVendedor, *ESucursal, *EDetCli, *ENomDetCli,
      *EConcepto;
  QPlainTextEdit* EObs;
  QLineEdit *EMonto, *EIvaPorc, *EIvaMonto, *ETotal, *ERtfPorc, *ERtfMonto, *ERtivaPorc, *ERtivaMonto, *ERticaPorc,
      *ERticaMonto, *ECreePorc, *ECreeMonto, *ENeto;
  QFrame* PAnulado;
  QLabel* LAnulado;
  QLabel* LAuditoria;
  QPushButton* SBImprimir;
  QPushButton* SBSalir;

  bool FormCreate();
  void SBImprimirClick();
  // Leaving the NIT field: the customer's branches and the third party.
  void DBEdit1Exit();

  kv::Decimal totalconiva() const { return totalconiva_; }
  kv::Decimal total() const { return total_; }

 protected:
  void FormClose() override;

 private:
  // The name of a collector or salesperson, among those of the user's branch and of branch 0.
  QString nombre_filtrado(const char* tabla, const char* clave, const char* nombre, const QVariant& codigo);
  int id_ = 0;
  kv::Decimal totalconiva_, total_;
};
