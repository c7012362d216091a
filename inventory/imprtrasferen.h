// The print of a stored transfer between warehouses (type 13) on its layout (type 13 and the transfer's prefix,
// "0000" after F10), landscape when the layout says so: both warehouses, the third party, each line with its
// quantity, unit, lots (origin and destination), costs with and without taxes, last cost, weights and the
// article's health-register data, the void picture, the copy counter (INVENTARIO) and closing after the print; no
// posting lines. The layout's FORM_IMPRE is the printer's own name, also when the options dialog is offered; the
// report is titled "Transferencia  No. " once drawn. "F12:Email" sends nothing. The transfer view opens it through
// TfdmInv.id_traslado. Example: TR 000001 prints the 24 detergents from BODEGA PRINCIPAL to BODEGA NORTE, "COSTO
// CON IMPUESTOS" 7,616 (6,400 and 29,184 of VAT over 24).
#pragma once

#include "ui/impresion_documento.h"

class Tfimprtrasferen : public kv::impresion::VentanaDocumento {
  Q_OBJECT
 public:
  explicit Tfimprtrasferen(QWidget* padre = nullptr);

 protected:
  void preparar_filas(kv::ClientDataSet& filas) override;
  kv::impresion::ValorItem item_detalle(const kv::ClientDataSet& filas, const QString& dato, int fila) override;
};
