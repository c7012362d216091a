// The print of a provisional cash receipt (Tfimprreciprov, type 65) on its layout: the payer and totals, a block of
// the documents paid and a block of the payment lines.
// Example: RP 005400 of SURTIDORA LOS ANDES prints its paid documents and its payment lines, each block numbered.
#pragma once

#include "printing/ventana_impresion.h"

class QLabel;
class QPushButton;

namespace kv {
class ClientDataSet;
}

class Tfimprreciprov : public kv::impresion::VentanaImpresion {
  Q_OBJECT
 public:
  explicit Tfimprreciprov(QWidget* padre = nullptr);

  // Reads the receipt named by Tfdmcja.id_reciprov_impr and clears the field.
  bool FormCreate();
  void imprimir() override;

  bool documento_anulado = false;
  kv::ClientDataSet* CImpcaja;  // impr_reciprov
  kv::ClientDataSet* CImppago;  // impr_formapago(65, id)
  QLabel* Label1 = nullptr;     // "Prepare la impresora y presione Imprimir para generar el recibo"
  QPushButton* botongrabar = nullptr;
  QPushButton* AdvGlowButton1 = nullptr;  // "F12:Email", no action
  QPushButton* SBSalir = nullptr;

  kv::impresion::ValorItem item(const QString& dato);
  kv::impresion::ValorItem item_documento(const QString& dato, int fila) const;
  kv::impresion::ValorItem item_pago(const QString& dato, int fila) const;

 private:
  QString texto(const char* columna) const;
  std::vector<int> filas_documento_;  // the print rows that carry a paid document
};
