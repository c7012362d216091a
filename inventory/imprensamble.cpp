/*
 * Builds the print description for assemblies and dismantlings, which differ in names and a few
 * items. clase_ensamble makes the description from one flag, and each window passes it to
 * VentanaDocumento with the document's id. Both windows' item_detalle go to total_con_impuestos,
 * which works out the one line item that no single column holds. The id is taken from fdmInv in
 * the constructor, so it must be set before the window is created.
 */
#include "inventory/imprensamble.h"

#include "data/dataset.h"
#include "data/dminv.h"

using namespace kv::impresion;

namespace kv::inventario {

// One flag makes every choice, so table, key and void column stay together: true gives 15,
// ENSAMBLES, ENSA_ID and ENSA_ANULADO; false gives 16, DESENSAMBLES, DESE_ID and DESE_ANULADO. A
// new field that differs between the two needs a value for each.
ClaseDocumento clase_ensamble(bool ensamble) {
  ClaseDocumento c;
  c.tipo = ensamble ? 15 : 16;
  c.titulo_ventana = ensamble ? "Imprimir ensamble" : "Imprimir desensamble";
  c.leyenda = ensamble ? "Prepare la impresora y presione Imprimir para generar el ensamble"
                       : "Prepare la impresora y presione Imprimir para generar el desensamble";
  // Most of the items below are common to both documents, so a column renamed in one procedure has
  // to be renamed in the other as well.
  c.procedimiento = ensamble ? "IMPR_ENSAMBLE" : "IMPR_DESENSAMBLE";
  c.tabla = ensamble ? "ENSAMBLES" : "DESENSAMBLES";
  c.clave = ensamble ? "ENSA_ID" : "DESE_ID";
  c.anulado = ensamble ? "ENSA_ANULADO" : "DESE_ANULADO";
  c.titulo = ensamble ? "Ensamble  No. " : "Desemsamble  No. ";
  c.modulo_copias = "INVENTARIO";
  c.horizontal = false;
  c.formato_general = false;
  c.ancho = 345;
  c.alto = 140;
  c.encabezado = {
      {"PREFIJO", "PREF"},
      {"NUMERO", "NUMERO"},
      {"FECHA", "FECHA", TipoColumna::Fecha},
      {"CONCEPTO", "CONCEPTO"},
      {"COD PRODUCTO", "PRODCODBAR"},
      {"DESC PRODUCTO", "PRODDES"},
      {"CANTIDAD PRODUCTO", "PRODCANT"},
      {"UNIDAD PRODUCTO", "PRODUNIDAD"},
      {"LOTE PRODUCTO", "PRODLOTE"},
      {"BODEGA", "NOMBODEGA"},
      {"COD BODEGA", "CODBODEGA"},
      {"REFERENCIA", "REFER"},
      {"OBSERVACIONES", "OBS"},
  };
  if (ensamble) {
    c.encabezado.insert(c.encabezado.end(), {
                                                {"TOTAL ENSAMBLE", "TOTENSAMBLE", TipoColumna::Moneda},
                                                {"TURNO", "TURNO"},
                                                {"OPERARIO", "OPERARIO"},
                                                {"MAQUINA", "MAQUINA"},
                                                {"ARTICULO RETAL", "CODRETAL"},
                                                {"DESCRIPCION RETAL", "DESCRETAL"},
                                                {"CANTIDAD RETAL", "CANTRETAL", TipoColumna::Moneda},
                                                {"PESO TOTAL", "PESOTOTAL", TipoColumna::Moneda},
                                            });
  } else {
    // Same column as "TOTAL ENSAMBLE" but another item name, so a layout for one document does not
    // find the other's total. The rights below list both names for this reason.
    c.encabezado.push_back({"TOTAL", "TOTENSAMBLE", TipoColumna::Moneda});
  }
  // The two taxes are marked as money; the quantities are added as plain numbers.
  c.sumas = {{.item = "IVA TOTAL", .columna = "IVAMONTO", .moneda = true},
             {.item = "CONSUMO TOTAL", .columna = "CONSUMO", .moneda = true},
             {"SUMA CANTIDADES", "CANT"}};
  c.detalle = {
      {"ARTICULO", "ARTICULO"},
      {"CODIGO COMP", "CODBAR"},
      {"DESCRIPCION COMP", "ARTIDES"},
      {"CANTIDAD COMP", "CANT", TipoColumna::Numero},
      {"UNIDAD COMP", "UNIDAD"},
      {"COSTO COMP", "COSTO", TipoColumna::Moneda},
      {"BODEGA ITEM", "BODITEM"},
      {"LOTE", "LOTE"},
      {"SERIALES", "SERIALES"},
      {"TOTAL ITEM", "TOTAL", TipoColumna::Moneda},
      {"ITEM", "ITEM"},
      {"IVA PORC", "IVAPORC", TipoColumna::Numero},
      {"IVA MONTO", "IVAMONTO", TipoColumna::Moneda},
      {"CONSUMO", "CONSUMO", TipoColumna::Moneda},
  };
  // Kept to the assembly, like the header's weight, so the dismantling's rows are not asked for a
  // PESO column.
  if (ensamble) c.detalle.push_back({"PESO ITEM", "PESO", TipoColumna::Moneda});
  c.items_articulo = {"ARTICULO BARRAS", "ARTICULO DESC. ADICIONAL"};
  if (ensamble)
    c.lineas = {"ENSAMBLES_DETALLE", "ENSA_ID", "ESDE_ITEM"};
  else
    c.lineas = {"DESENSAMBLES_DETALLE", "DESE_ID", "DESE_ITEM"};
  // The view shows the components only with their right: the print leaves them out, and what they sum to.
  c.derechos = {
      {.modulo = "INVENTARIO",
       .opcion = 53,
       .items = {"TOTAL ENSAMBLE", "TOTAL", "IVA TOTAL", "CONSUMO TOTAL", "SUMA CANTIDADES", "TOTAL ITEM CON IMPTOS"},
       .lineas = true}};
  return c;
}

// This item is absent from c.detalle because it adds three columns of the row. A line with TOTAL
// 100,000, IVAMONTO 19,000 and CONSUMO 8,000 gives 127,000. Any other name returns nada() before a
// column is read.
ValorItem total_con_impuestos(const kv::ClientDataSet& filas, const QString& dato, int fila) {
  if (dato != "TOTAL ITEM CON IMPTOS") return ValorItem::nada();
  return ValorItem::numero(kv::decimal_de(filas.valor(fila, "TOTAL")) + kv::decimal_de(filas.valor(fila, "IVAMONTO")) +
                               kv::decimal_de(filas.valor(fila, "CONSUMO")),
                           true);
}

}  // namespace kv::inventario

Tfimprensamble::Tfimprensamble(QWidget* padre)
    : VentanaDocumento(kv::inventario::clase_ensamble(true), fdmInv->id_ensamble, padre) {
  setObjectName("fimprensamble");
}

// The dismantling window forwards to the same function, so a change to the sum reaches both
// prints.
ValorItem Tfimprensamble::item_detalle(const kv::ClientDataSet& filas, const QString& dato, int fila) {
  return kv::inventario::total_con_impuestos(filas, dato, fila);
}
