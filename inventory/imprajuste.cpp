#include "inventory/imprajuste.h"

#include "data/dminv.h"

using namespace kv::impresion;

namespace {

ClaseDocumento clase_ajuste() {
  ClaseDocumento c;
  c.tipo = 14;
  c.titulo_ventana = "Imprimir ajuste de saldos";
  c.leyenda = "Prepare la impresora y presione Imprimir para generar el ajuste de saldos";
  c.procedimiento = "IMPR_AJUSTE";
  c.tabla = "AJUSTES";
  c.clave = "AJUS_ID";
  c.anulado = "AJUS_ANULADO";
  c.titulo = "Ajuste de Saldo  No. ";
  c.modulo_copias = "INVENTARIO";
  c.horizontal = false;
  c.ancho = 345;
  c.alto = 140;
  c.encabezado = {
      {"PREFIJO", "PREF"},
      {"NUMERO", "NUMERO"},
      {"FECHA", "FECHA", TipoColumna::Fecha},
      {"CONCEPTO", "CONCEPTO"},
      {"CODIGO BODEGA", "CODBODEGA"},
      {"BODEGA", "NOMBODEGA"},
      {"AJUSTAR", "AJUSTAR"},
      {"STAND", "STAND"},
      {"OBSERVACIONES", "OBS"},
      {"NUMERO DE ITEMS", "NUMITEMS", TipoColumna::Numero},
  };
  c.sumas = {{.item = "TOTAL DOCUMENTO", .columna = "TOTAL", .moneda = true},
             {.item = "TOTAL ANTERIOR", .columna = "COSTOANT", .moneda = true},
             {.item = "TOTAL NUEVO", .columna = "COSTONUE", .moneda = true}};
  c.detalle = {
      {"ITEM", "ITEM"},
      {"ARTICULO", "ARTICULO"},
      {"EXANT", "EXANT", TipoColumna::Numero},
      {"EXNUE", "EXNUE", TipoColumna::Numero},
      {"CANTIDAD", "CANT", TipoColumna::Numero},
      {"UNIDAD", "UNIDAD"},
      {"LOTE", "LOTE"},
      {"LOTE VENCE", "LOTEVENCE", TipoColumna::Fecha},
      {"CODIGO ARTICULO", "CODBAR"},
      {"DESCRIPCION", "ARTIDES"},
      {"COSTO", "COSTO", TipoColumna::Moneda},
      {"TOTAL", "TOTAL", TipoColumna::Moneda},
      {"ITEM BODEGA", "BODITEM"},
  };
  c.items_articulo = {"ARTICULO BARRAS", "ARTICULO DESC. ADICIONAL", "ARTICULO DESCRIPCION CORTA"};
  c.lineas = {"AJUSTES_DETALLE", "AJUS_ID", "AJUS_ITEM"};
  return c;
}

}  // namespace

// The print of a stored stock adjustment (type 14) on its layout (type 14 and the adjustment's prefix, "0000" after
// F10): each counted line with its previous balance, count, adjusted quantity, unit cost and value, the values before
// and after the count, the posting lines of both books, the void picture, the copy counter (INVENTARIO) and closing
// after the print. The layout's FORM_IMPRE is a printer code of "impresoras.cfg", taken only when no options dialog is
// offered; the orientation is never changed. "F12:Email" sends nothing. The adjustment window opens it through
// TfdmInv.id_ajuste.
Tfimprajuste::Tfimprajuste(QWidget* padre) : VentanaDocumento(clase_ajuste(), fdmInv->id_ajuste, padre) {
  setObjectName("fimprajuste");
}
