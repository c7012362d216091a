// The print of a sales backorder (Tfimprpendiente, type 40): the goods of customer orders a delivery note left
// undelivered, with the quantity still pending at a date; it writes nothing to the database.
// Example: delivery note RM 000003 leaves PN 000001, which prints only its lines still pending.
#pragma once

#include <QDate>

#include "printing/ventana_impresion.h"
#include "sales/items_remision.h"

class QLabel;
class QPushButton;

namespace kv {
class ClientDataSet;
}

class Tfimprpendiente : public kv::impresion::VentanaImpresion {
  Q_OBJECT
 public:
  explicit Tfimprpendiente(QWidget* padre = nullptr);
  ~Tfimprpendiente() override;

  // False, after saying so, when no backorder was handed over.
  bool FormCreate();
  void imprimir() override;
  void SpeedButton1Click() { imprimir(); }

  QString id_pendiente;
  QDate corte;
  bool documento_anulado = false;
  bool imprimir_ceros = false;
  bool observaciones_memo = false;
  kv::ClientDataSet* CImpfactura;
  kv::ventas::SumasPendiente sumas;

  QLabel* Label1 = nullptr;             // "Prepare la impresora y presione Imprimir para generar la factura"
  QPushButton* SpeedButton1 = nullptr;  // "F2: Imprimir"
  QPushButton* SBSalir = nullptr;
};
