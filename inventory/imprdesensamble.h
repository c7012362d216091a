// "Imprimir desensamble" (Tfimprdesensamble): the print of a stored dismantling (type 16), as the assembly's print
// without shift, operator, machine, leftover or weights.
// Example: DE 000001 prints rice and colas with their lots, the coffee, "TOTAL" $ 16,600.00 and both books' lines.
#pragma once

#include "ui/impresion_documento.h"

class Tfimprdesensamble : public kv::impresion::VentanaDocumento {
  Q_OBJECT
 public:
  explicit Tfimprdesensamble(QWidget* padre = nullptr);

 protected:
  kv::impresion::ValorItem item_detalle(const kv::ClientDataSet& filas, const QString& dato, int fila) override;
};
