// The day's cash count of one cash register (Tfcuadcaja): the numbers issued, sales, income, payments and balances of
// the day by payment form, computed by the company database and drawn on the layout of type 131.
// Example: "Cierre" / "Cuadre caja" (Ctrl+E) of the main window, then "F2: Imprimir", prints today's count.
#pragma once

#include <QDate>
#include <QHash>

#include "printing/ventana_impresion.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
}

class Tfcuadcaja : public kv::impresion::VentanaImpresion {
  Q_OBJECT
 public:
  explicit Tfcuadcaja(QWidget* padre = nullptr);

  void FormCreate();
  // The print command ("F2: Imprimir"): the count of the chosen day and register, then the window closes.
  void imprimir() override;
  void SpeedButton1Click() { imprimir(); }

  kv::ClientDataSet* CCajas;
  kv::ClientDataSet* CImpfactura;     // the totals, one a row, then the payment documents
  kv::ClientDataSet* CImpdocumentos;  // both lists of paid documents, the settled ones first
  kv::ClientDataSet* CImpegre;

  QDateEdit* Fecini = nullptr;
  QComboBox* Cajaini = nullptr;
  QLineEdit* EObs = nullptr;
  QLabel* Label4 = nullptr;             // "Prepare la impresora y presione Imprimir para generar el cuadre"
  QPushButton* SpeedButton1 = nullptr;  // "F2: Imprimir"
  QPushButton* SBSalir = nullptr;

 private:
  kv::impresion::ValorItem encabezado(const QString& dato);
  int caja() const;
  QDate dia_;                    // the day being printed
  QHash<QString, int> totales_;  // each total's row of CImpfactura, by its column's name
};
