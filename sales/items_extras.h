// The item names of the prints that follow a sales invoice: the raffle ticket (layout type 84, one ticket
// row of impr_sorteo), the claim voucher (type 30, the invoice's print rows) and the delivery order (type 331,
// the invoice's own items over one warehouse's rows, in the order's forms). Names the print does not know
// answer Nada; the company and registration items are the window's common items.
#pragma once

#include <QString>
#include <functional>

#include "printing/valores.h"

namespace kv {
class Attachment;
class ClientDataSet;
}  // namespace kv

namespace kv::ventas {

// Opens the raffle tickets of an invoice into ds, making the ones it earned and has not got yet, in one
// transaction of its own that commits: either all its new tickets are kept or none.
void abrir_sorteo(ClientDataSet& ds, Attachment& att, int id_factura);

// An item of the raffle ticket on row `fila` of the ticket rows.
impresion::ValorItem item_sorteo(const ClientDataSet& boletas, int fila, Attachment& att, const QString& dato);

// An item of the claim voucher from the invoice's print rows (the header columns of any row).
impresion::ValorItem item_vale(const ClientDataSet& filas, Attachment& att, int id_factura, const QString& dato);

// The items a delivery order knows and the form it prints them in: `factura` gives the invoice print's value
// of the same name over the order's rows; a name the order does not know prints nothing, percentages print
// as plain numbers and amounts in the order's own money or number form.
impresion::ValorItem item_encabezado_orden(const ClientDataSet& filas, const QString& dato,
                                           const std::function<impresion::ValorItem(const QString&)>& factura);
impresion::ValorItem item_detalle_orden(const QString& dato, const std::function<impresion::ValorItem()>& factura);

}  // namespace kv::ventas
