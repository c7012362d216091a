#include "inventory/imprentrada.h"

#include "data/dataset.h"
#include "data/dminv.h"
#include "inventory/vocabulario.h"

using namespace kv::impresion;

namespace {

ClaseDocumento clase_entrada() {
  ClaseDocumento c;
  c.tipo = 11;
  c.titulo_ventana = "Imprimir entrada";
  c.leyenda = "Prepare la impresora y presione Imprimir para generar la entrada";
  c.procedimiento = "IMPR_ENTRADA";
  c.tabla = "ENTRADAS";
  c.clave = "ENTR_ID";
  c.anulado = "ENTR_ANULADO";
  c.titulo = "Entrada de mercancía No. ";
  c.modulo_copias = "INVENTARIO";
  c.ancho = 324;
  c.alto = 140;
  c.encabezado = kv::inventario::encabezado_movimiento();
  c.encabezado.push_back({"TOTAL COSTO NEGOCIACION", "TOTALDOCNEG", TipoColumna::Numero});
  c.sumas = {{"IVA TOTAL", "IVAMONTO"}, {"SUMA CANTIDADES", "CANT"}};
  c.detalle = {
      {"ITEM", "ITEM"},
      {"ARTICULO", "ARTICULO"},
      {"COD_ARTICULO", "CODBAR"},
      {"DESCRIPCION COMP", "ARTIDES"},
      {"CANTIDAD", "CANT", TipoColumna::Numero},
      {"UNIDAD", "UNIDAD"},
      {"COSTO", "COSTO", TipoColumna::Moneda},
      {"COSTO NEGOCIACION", "COSTONEG", TipoColumna::Moneda},
      {"BODEGA ITEM", "BODITEM"},
      {"STAND ITEM", "STAND"},
      {"DESCUENTO PORC", "DTOPORC", TipoColumna::Numero},
      {"DESCUENTO MONTO", "DTOMONTO", TipoColumna::Moneda},
      {"IVA PORC", "IVAPORC", TipoColumna::Numero},
      {"IVA MONTO", "IVAMONTO", TipoColumna::Moneda},
      {"CONSUMO", "CONSUMO", TipoColumna::Moneda},
      {"PRECIO", "PRECIO", TipoColumna::Moneda},
      {"TOTAL", "TOTAL", TipoColumna::Moneda},
      {"TOTAL ITEM", "TOTITEMASI", TipoColumna::Moneda},
      {"TOTAL ITEM COSTO NEGOCIACION", "TOTALNEG", TipoColumna::Moneda},
      {"LOTE", "LOTE"},
      {"LOTE VENCE", "LOTEVENCE", TipoColumna::Fecha},
      {"SERIALES", "SERIALES"},
      {"VOLUMEN UNIT", "VOLUMUNIT", TipoColumna::Numero},
      {"PESO UNIT", "PESOUNIT", TipoColumna::Numero},
      {"ARTICULO INVIMA", "INVIMA"},
      {"ARTICULO IUM", "IUM"},
      {"ARTICULO CUM", "CUM"},
  };
  c.items_articulo = kv::inventario::items_articulo_movimiento();
  // The entry's line number goes by a name with a trailing blank; "ITEM" prints nothing.
  c.item_con_blanco = "ITEM ";
  c.lineas = {"ENTRADAS_DETALLE", "ENTR_ID", "ENDE_ITEM"};
  c.observacion_linea = "ENDE_OBS";
  return c;
}

}  // namespace

// The print of a stored inventory entry (type 11) on its layout (type 11 and the entry's prefix, "0000" after F10):
// every line with its costs, discount, taxes, lot and the article's health-register data, the posting lines of both
// books, the void picture, the copy counter (INVENTARIO) and closing after the print. The layout's FORM_IMPRE is a
// printer code of "impresoras.cfg", taken only when no options dialog is offered. "F12:Email" sends nothing. The entry
// view opens it through TfdmInv.id_entrada.
Tfimprentrada::Tfimprentrada(QWidget* padre) : VentanaDocumento(clase_entrada(), fdmInv->id_entrada, padre) {
  setObjectName("fimprentrada");
  // "TOTAL ITEM": the line's total with its VAT.
  CEntrada->agregar_calculado("TOTITEMASI", qMetaTypeId<kv::Decimal>());
  CEntrada->al_calcular = [](kv::ClientDataSet& ds) {
    ds.set_valor("TOTITEMASI",
                 QVariant::fromValue(kv::decimal_de(ds.valor("TOTAL")) + kv::decimal_de(ds.valor("IVAMONTO"))));
  };
}
