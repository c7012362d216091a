// The print of a payment voucher (Tfimprbonopago, type 69): an amount numbered with a prefix, issued for a sales
// return or an invoice, printed in one walk of its layout.
// Example: BP 000001 of 15,000 for invoice FV 00000009.
#pragma once

#include "printing/ventana_impresion.h"

class QLabel;
class QPushButton;

namespace kv {
class ClientDataSet;
}

class Tfimprbonopago : public kv::impresion::VentanaImpresion {
  Q_OBJECT
 public:
  explicit Tfimprbonopago(QWidget* padre = nullptr);

  // Reads the voucher named by Tfdmfact.id_bono_impr.
  bool FormCreate();
  void imprimir() override;
  void botongrabarClick() { imprimir(); }

  QString id_bono;
  kv::ClientDataSet* CImprbono;
  QLabel* Label1 = nullptr;  // "Prepare la impresora y presione Imprimir para generar la nota"
  QPushButton* botongrabar = nullptr;
  QPushButton* SBSalir = nullptr;

  // The value of an item of the voucher's vocabulary.
  kv::impresion::ValorItem item(const QString& dato);

 private:
  QString texto(const char* columna) const;
};
