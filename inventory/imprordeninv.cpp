/*
 * Describes to the shared document window how a stored merchandise order is printed: which
 * procedure supplies its rows, which table and key hold it, and which column stands behind each
 * name a layout may use. The description is built from constants alone, without touching the
 * database, and the constructor hands it to VentanaDocumento together with the order's id. The
 * class overrides nothing, so what sets an order's print apart from the other documents is decided
 * by these tables.
 */
#include "inventory/imprordeninv.h"

#include "data/dminv.h"

using namespace kv::impresion;

namespace {

ClaseDocumento clase_orden() {
  ClaseDocumento c;
  c.tipo = 18;
  c.titulo_ventana = "Imprime orden de inventario";
  c.leyenda = "Prepare la impresora y presione Imprimir para generar la orden de inventario";
  c.procedimiento = "IMPR_ORDENINV";
  c.tabla = "ORDENES_INVENTARIO";
  c.clave = "ORIN_ID";
  c.anulado = "ORIN_ANULADO";
  c.titulo = "Orden Inventario  No. ";
  c.modulo_copias = "INVENTARIO";
  c.formato_general = false;
  // An order has no posting lines to print, as with the transfer between warehouses.
  c.contabilizado = false;
  c.ancho = 360;
  c.alto = 140;
  // Each entry pairs the name a layout uses with a column of the procedure's result, so renaming
  // either side breaks the link without a compile error. A third value gives the column's type;
  // PREFIJO and the others without one keep the default.
  c.encabezado = {
      {"PREFIJO", "PREF"},
      {"NUMERO", "NUMERO"},
      {"FECHA", "FECHA", TipoColumna::Fecha},
      {"FECHA LLEGADA", "FECLLEGA", TipoColumna::Fecha},
      {"CONCEPTO", "CONCEPTO"},
      {"REFERENCIA", "REFER"},
      {"TERCERO", "NOMTERCERO"},
      {"OBSERVACIONES", "OBS"},
      {"COD BODEGA", "CODBODEGA"},
      {"BODEGA", "NOMBODEGA"},
      {"PESO TOTAL", "PESOTOT", TipoColumna::Moneda},
      {"VOLUMEN TOTAL", "VOLUMTOT", TipoColumna::Moneda},
      {"NUMERO DE ITEMS", "NUMITEMS", TipoColumna::Numero},
      {"TOTAL DOCUMENTO", "TOTALDOC", TipoColumna::Numero},
      {"IVA TOTAL", "IVADOC", TipoColumna::Numero},
      {"CONSUMO DOCUMENTO", "CONSUMODOC", TipoColumna::Numero},
      {"SUBTOTAL DOCUMENTO", "SUBTOTALDOC", TipoColumna::Numero},
  };
  c.sumas = {{"SUMA CANTIDADES", "CANT"}};
  // The destination warehouse, as the order stores it.
  c.consultas = {
      {"COD BODEGA DESTINO", "SELECT ORIN_BODDES FROM ORDENES_INVENTARIO WHERE ORIN_ID = ?"},
      {"BODEGA DESTINO",
       "SELECT B.BODE_NOM FROM ORDENES_INVENTARIO O JOIN BODEGA B ON B.BODE_COD = O.ORIN_BODDES WHERE O.ORIN_ID = ?"},
  };
  // Same pairing for the columns of each line. The unit weight and volume keep the default type
  // here, while the order's totals of both are declared as Moneda above.
  c.detalle = {
      {"ITEM", "ITEM"},
      {"ARTICULO", "ARTICULO"},
      {"COD_ARTICULO", "CODBAR"},
      {"DESCRIPCION COMP", "ARTIDES"},
      {"CANTIDAD", "CANT", TipoColumna::Numero},
      {"UNIDAD", "UNIDAD"},
      {"COSTO", "COSTO", TipoColumna::Moneda},
      {"DESCUENTO PORC", "DTOPORC", TipoColumna::Numero},
      {"DESCUENTO MONTO", "DTOMONTO", TipoColumna::Moneda},
      {"IVA PORC", "IVAPORC", TipoColumna::Numero},
      {"IVA MONTO", "IVAMONTO", TipoColumna::Moneda},
      {"CONSUMO", "CONSUMO", TipoColumna::Moneda},
      {"TOTAL", "TOTAL", TipoColumna::Moneda},
      {"LOTE", "LOTE"},
      {"BODEGA ITEM", "BODITEM"},
      {"STAND ITEM", "STAND"},
      {"OBS ITEM", "OBSITEM"},
      {"ARTICULO PESO", "PESOUNIT"},
      {"ARTICULO VOLUMEN", "VOLUMUNIT"},
      {"ARTICULO INVIMA", "INVIMA"},
      {"ARTICULO IUM", "IUM"},
      {"ARTICULO CUM", "CUM"},
  };
  c.items_articulo = {"ARTICULO NIVEL RIESGO", "ARTICULO INVIMA RIESGO",  "ARTICULO CODIGO ATC",
                      "ARTICULO CONTROLADO",   "ARTICULO REGULADO",       "ARTICULO VALOR REGULADO",
                      "ARTICULO BARRAS",       "ARTICULO DESC. ADICIONAL"};
  // The line number goes by a name with a trailing blank; "ITEM" prints nothing.
  c.item_con_blanco = "ITEM ";
  // The table of the order's lines, the column that ties them to the order and the one that
  // numbers them.
  c.lineas = {"ORDENINVENTARIO_DETALLE", "ORIN_ID", "ORID_ITEM"};
  // The view shows the money columns only with the costs' right.
  c.derechos = {{.modulo = "INVENTARIO",
                 .opcion = 83,
                 .items = {"COSTO", "DESCUENTO PORC", "DESCUENTO MONTO", "IVA PORC", "IVA MONTO", "CONSUMO", "TOTAL",
                           "TOTAL DOCUMENTO", "IVA TOTAL", "CONSUMO DOCUMENTO", "SUBTOTAL DOCUMENTO"}}};
  return c;
}

}  // namespace

// The id is taken while the window is being constructed, so the opener has to set
// id_orden_mercancia before creating it.
Tfimprordeninv::Tfimprordeninv(QWidget* padre) : VentanaDocumento(clase_orden(), fdmInv->id_orden_mercancia, padre) {
  setObjectName("fimprordeninv");
}
