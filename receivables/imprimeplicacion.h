// The print of a receivables application (type 43) on the layout of type 43 and the application's prefix (never
// the general one): the header, one detail line per settled document, then the payables it crossed in a block of
// their own (its first line one pitch below the cross items, a line counter of its own), and the closing part.
// The application view opens it.
#pragma once

#include "printing/ventana_impresion.h"

class QLabel;
class QPushButton;

namespace kv {
class ClientDataSet;
}

class Tfimprimeplicacion : public kv::impresion::VentanaImpresion {
  Q_OBJECT
 public:
  explicit Tfimprimeplicacion(QWidget* padre = nullptr);

  // Reads the application named by Tfdmcar.id_aplicacion and clears the field.
  bool FormCreate();
  void imprimir() override;
  void botongrabarClick() { imprimir(); }

  bool documento_anulado = false;
  kv::ClientDataSet* CImpaplica;  // impr_apliclie
  kv::ClientDataSet* CImpcruces;  // impr_cruces(43, id)
  QLabel* Label1 = nullptr;
  QPushButton* botongrabar = nullptr;
  QPushButton* SBSalir = nullptr;
  QPushButton* AdvGlowButton1 = nullptr;  // "F12:Email", no action

  // The value of a header or closing item; of a detail item for a print row; of a cross item for a cross row.
  kv::impresion::ValorItem item(const QString& dato);
  kv::impresion::ValorItem item_detalle(const QString& dato, int fila) const;
  kv::impresion::ValorItem item_cruce(const QString& dato, int fila) const;

 private:
  QString texto(const char* columna) const;
  std::vector<int> filas_detalle_;  // the print rows that carry a settled document
};

namespace kv {
// "CRUCE TOTAL ABONO": what a crossed payable took in all, its applied amount plus the withholdings on it.
Decimal total_abono_cruce(const Decimal& abono, const Decimal& rtfte, const Decimal& rtiva, const Decimal& rtica);
}  // namespace kv
