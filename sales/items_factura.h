// The item names of the sales-invoice layout (type 31): the header items read from the invoice's print rows
// (and the sums over them), the detail items read from one print row. Names the invoice does not know
// answer Nada, so the window can fall back on the items every layout shares.
#pragma once

#include <QString>

#include "printing/valores.h"
#include "sales/filas_factura.h"

namespace kv::ventas {

struct ContextoEncabezado {
  const ClientDataSet* filas = nullptr;  // the print rows, standing on any row (invoice columns repeat)
  SumasFilas sumas;
  bool segunda_impresora = false;
  QString mensaje_segunda;   // "MENSAJE PARA FACTURAS IMPRESAS EN LA SEGUNDA IMPRESORA"
  int nroitems_formato = 0;  // FORM_NROITEMS of the layout of the invoice's own prefix
};

// The value of a header item of the invoice; Nada for a name it does not know.
impresion::ValorItem item_encabezado(const ContextoEncabezado& c, const QString& dato);

// The customer's name as an item prints it: in italics when the customer is marked to stand out
// (CLIENTES.CLIE_RESALTAR 'S'), upright otherwise; an item without value stays so.
impresion::ValorItem nombre_resaltado(Attachment& db, const QString& nit, impresion::ValorItem v);

// The detail items over every print row (the running line number counts only rows with an article).
impresion::GrupoDetalle detalle_factura(const ClientDataSet& filas);

// "DIRECCION ENTREGA PEDIDO", "BARRIO ENTREGA PEDIDO" and "CIUDAD ENTREGA PEDIDO", which the invoice and the
// delivery note print alike: the item's column in the rows of sql_entrega_pedido, or -1 for any other item.
int columna_entrega_pedido(const QString& d);
// The delivery address (PEDI_DIRENTR, PEDI_BARENTR, PEDI_CIUENTR) of the first customer order consolidated into a
// document: its table, the column naming its batch of consolidated documents and its key (one parameter).
QString sql_entrega_pedido(const char* tabla, const char* lote, const char* clave);

}  // namespace kv::ventas
