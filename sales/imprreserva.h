// The print of a stored goods reservation (Tfimprreserva, type 17) on its layout: the header and one detail line per
// reservation line.
// Example: reservation 0000 000001 prints the forty colas kept for the supermarket.
#pragma once

#include "printing/ventana_impresion.h"

class QLabel;
class QPushButton;

namespace kv {
class ClientDataSet;
}

class Tfimprreserva : public kv::impresion::VentanaImpresion {
  Q_OBJECT
 public:
  explicit Tfimprreserva(QWidget* padre = nullptr);

  bool FormCreate();
  void imprimir() override;
  void SpeedButton1Click() { imprimir(); }

  bool documento_anulado = false;
  kv::ClientDataSet* CEntrada;            // the print rows
  QLabel* Label1 = nullptr;               // "Prepare la impresora y presione Imprimir para generar la reserva"
  QPushButton* SpeedButton1 = nullptr;    // "F2: Imprimir"
  QPushButton* AdvGlowButton1 = nullptr;  // "F12:Email": sends nothing
  QPushButton* SBSalir = nullptr;

  kv::impresion::ValorItem encabezado(const QString& dato);
  kv::impresion::ValorItem detalle(const QString& dato, int fila);

 private:
  QString texto(const char* columna) const;
  int entrelinea_ = 0;
};
