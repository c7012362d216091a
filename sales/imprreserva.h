// The print of a stored goods reservation (type 17) on its layout (type 17 and the reservation's prefix): the
// header, one detail line per reservation line with pages of FORM_NROITEMS lines and no "PASAN", the copy
// counter (INVENTARIO) after a print that reached its destination, and closing after the print. The layout's
// FORM_IMPRE is the printer's own name. The reservation view opens it through TfdmInv.id_reserva.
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
