#include "inventory/imprdesensamble.h"

#include "data/dminv.h"
#include "inventory/imprensamble.h"

using kv::impresion::ValorItem;

// The print of a stored dismantling (type 16, "Imprimir desensamble"): the assembly's print (inventory/imprensamble.h)
// without shift, operator, machine, leftover or weights, with "TOTAL" for the document's total; the job's title is
// "Desemsamble  No. " and the prefix and number. The dismantling view opens it through TfdmInv.id_desensamble.
Tfimprdesensamble::Tfimprdesensamble(QWidget* padre)
    : VentanaDocumento(kv::inventario::clase_ensamble(false), fdmInv->id_desensamble, padre) {
  setObjectName("fimprdesensamble");
}

ValorItem Tfimprdesensamble::item_detalle(const kv::ClientDataSet& filas, const QString& dato, int fila) {
  return kv::inventario::total_con_impuestos(filas, dato, fila);
}
