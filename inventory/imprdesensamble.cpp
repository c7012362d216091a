#include "inventory/imprdesensamble.h"

#include "data/dminv.h"
#include "inventory/imprensamble.h"

using kv::impresion::ValorItem;

Tfimprdesensamble::Tfimprdesensamble(QWidget* padre)
    : VentanaDocumento(kv::inventario::clase_ensamble(false), fdmInv->id_desensamble, padre) {
  setObjectName("fimprdesensamble");
}

ValorItem Tfimprdesensamble::item_detalle(const kv::ClientDataSet& filas, const QString& dato, int fila) {
  return kv::inventario::total_con_impuestos(filas, dato, fila);
}
