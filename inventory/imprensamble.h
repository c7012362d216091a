// "Imprimir ensamble" (Tfimprensamble): the print of a stored assembly (type 15), the product made, its component
// lines and the posting lines of both books.
// Example: EA 000001 prints its three components, "TOTAL ENSAMBLE" $ 66,400.00 and the voucher's lines of both books.
#pragma once

#include "ui/impresion_documento.h"

namespace kv::inventario {

// The layout vocabulary the assembly's print and the dismantling's share; `ensamble` adds the assembly's own items
// (shift, operator, machine, leftover, weights) and "TOTAL ENSAMBLE" instead of "TOTAL".
kv::impresion::ClaseDocumento clase_ensamble(bool ensamble);
// "TOTAL ITEM CON IMPTOS" of a print row: its total, VAT and consumption tax; nothing for another item.
kv::impresion::ValorItem total_con_impuestos(const kv::ClientDataSet& filas, const QString& dato, int fila);

}  // namespace kv::inventario

class Tfimprensamble : public kv::impresion::VentanaDocumento {
  Q_OBJECT
 public:
  explicit Tfimprensamble(QWidget* padre = nullptr);

 protected:
  kv::impresion::ValorItem item_detalle(const kv::ClientDataSet& filas, const QString& dato, int fila) override;
};
