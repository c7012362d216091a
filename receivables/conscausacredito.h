// The view of a credit causation (Tfconscausacredito, type 48): the invoice it financed and its instalments, each a
// receivable of type 49; "F3:Anular" cancels a valid credit.
// Example: CC 00000001 of 830111222 finances FV00000304, 357,000 in 3 instalments.
#pragma once

#include "ui/ventana.h"

class QFrame;
class QLineEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
class Grilla;
}  // namespace kv

class Tfconscausacredito : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfconscausacredito(QWidget* parent = nullptr);

  kv::ClientDataSet* CCredito;
  kv::ClientDataSet* CCuotas;
  kv::Grilla* DBGrid1;
  QLineEdit* Fecha;
  QLineEdit* Nit;
  QLineEdit* NombreCliente;
  QLineEdit* Factura;
  QLineEdit* Valor;
  QLineEdit* Numero;
  QLineEdit* Sucursal;
  QLineEdit* Cobrador;
  QLineEdit* Cuotas;
  QLineEdit* SumMonto;
  QFrame* PRazon;
  QLineEdit* ERazon;
  QPushButton* SBContinuar;
  QPushButton* SBAnular;
  QPushButton* SBSalir;

  bool FormCreate();
  void SBAnularClick();
  void SBContinuarClick();

 protected:
  void FormClose() override;

 private:
  void actuar(const QString& razon);
  int id_ = 0;
};
