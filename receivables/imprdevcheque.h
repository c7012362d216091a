// The print of a returned cheque (Tfimprdevcheque, type 77) on the layout of type 77 and the cheque's bank prefix,
// with the lines of its posting in both books.
// Example: the returned cheque 0000 005400 prints its posting lines over two pages, the logo on the first only.
#pragma once

#include "printing/ventana_impresion.h"

class QLabel;
class QPushButton;

namespace kv {
class ClientDataSet;
}

class Tfimprdevcheque : public kv::impresion::VentanaImpresion {
  Q_OBJECT
 public:
  explicit Tfimprdevcheque(QWidget* padre = nullptr);

  // Reads the returned cheque named by Tfdmbnc.id_devolcheq; the field keeps its value.
  bool FormCreate();
  void imprimir() override;
  void imprimirClick() { imprimir(); }

  QString id_devolucion;
  bool documento_anulado = false;
  kv::ClientDataSet* QReportes;  // the cheque with its bank account, bank and third party
  QLabel* Label1 = nullptr;      // "Prepare la impresora y presione Imprimir para generar la devolución"
  QPushButton* botongrabar = nullptr;
  QPushButton* AdvGlowButton1 = nullptr;  // "F12:Email", no action
  QPushButton* SBSalir = nullptr;

  kv::impresion::ValorItem item(const QString& dato);

 private:
  QString texto(const char* columna) const;
  // What the print row misses, told when the cheque's third party, account or bank is not there.
  QString faltantes() const;
};
