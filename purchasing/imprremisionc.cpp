/*
 * Describes the print of a supplier delivery note and supplies the values which that description
 * cannot tie to a column. The constructor hands the description, together with the id held in
 * fdmcmp, to VentanaDocumento, which carries the window and the printing. Items listed in the
 * description pair a layout name with a column of the procedure's rows. The two overrides answer
 * names absent from those lists, by converting a column, asking a purchasing helper or querying
 * the article, and return ValorItem::nada() for any name they do not know.
 */
#include "purchasing/imprremisionc.h"

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcmp.h"
#include "data/fb.h"
#include "purchasing/documento_compra.h"

using namespace kv::impresion;

namespace {

// Each pair in encabezado and detalle joins an item name to a column of the rows from
// IMPR_REMIPROV. A column renamed in the procedure must be changed here and also in the overrides,
// which read TOTALFAC, NIT and ARTICULO directly.
ClaseDocumento clase_remision_proveedor() {
  using T = TipoColumna;
  ClaseDocumento c;
  c.tipo = 22;
  c.titulo_ventana = "Imprimir remisión";
  c.leyenda = "Prepare la impresora y presione Imprimir para generar la remisión";
  c.procedimiento = "IMPR_REMIPROV";
  c.tabla = "REMISION_PROVEEDOR";
  c.clave = "REPR_ID";
  c.anulado = "REPR_ANULADO";
  c.titulo = "Remision proveedor No. ";
  c.modulo_copias = "INVENTARIO";
  c.ancho = 344;
  c.alto = 160;
  c.formato_general = false;
  c.contabilizado = false;
  // TOTAL FACTURA LETRAS, TERCERO EMAIL and TERCERO CELULAR have no pair here; item_encabezado
  // works them out instead.
  c.encabezado = {
      {"PREFIJO", "PREF"},
      {"NUMERO", "NUMERO"},
      {"FECHA", "FECHA", T::Fecha},
      {"NUMERO PROVEEDOR", "NUMPROV"},
      {"NIT", "NIT"},
      {"DV", "DV"},
      {"TERCERO NOMBRE", "NOMTERCERO"},
      {"TERCERO DIRECCION", "DIRECCION"},
      {"TERCERO CIUDAD", "CIUDAD"},
      {"TERCERO TELEFONO", "TELEFONO"},
      {"TERCERO CONTACTO", "CONTACTO"},
      {"TERCERO FAX", "FAX"},
      {"PROVEEDOR CODIGO", "CODIGOPR"},
      {"GRUPO PROVEEDOR CODIGO", "ZONACOD"},
      {"GRUPO PROVEEDOR NOMBRE", "ZONANOM"},
      {"BODEGA", "CODBODEGA"},
      {"NOMBRE BODEGA", "NOMBODEGA"},
      {"OBSERVACIONES", "OBS"},
      {"COTIZACION", "COTIZACION"},
      {"COTIZACION PROVEEDOR", "NUMPROVCOT"},
      {"PEDIDO", "PEDIDO"},
      {"PEDIDO PROVEEDOR", "NUMPROVPED"},
      {"SUBTOTAL", "SUBTOTAL", T::Moneda},
      {"DESCUENTO PIE PORCENTAJE", "DTOPORC", T::Numero},
      {"DESCUENTO PIE MONTO", "DTOMONTO", T::Moneda},
      {"VALOR ADICIONAL", "ADICIONAL", T::Moneda},
      {"IVA TOTAL", "IVAMONTO", T::Moneda},
      {"VALOR EXTRA", "EXTRA", T::Moneda},
      {"TOTAL FACTURA", "TOTALFAC", T::Moneda},
      {"TOTAL IMP BEBIDAS AZUCARADAS", "TOTIMPBA", T::Moneda},
      {"TOTAL IMP ULTRAPROCESADOS", "TOTIMPUP", T::Moneda},
      {"TOTAL COSTO NEGOCIACION", "TOTCOSTONEG", T::Moneda},
      {"SUMA EXENTOS", "SUMAEX", T::Moneda},
      {"SUMA TARIFA 1", "SUMA1", T::Moneda},
      {"SUMA TARIFA 2", "SUMA2", T::Moneda},
      {"SUMA TARIFA 3", "SUMA3", T::Moneda},
      {"SUMA GRAVADOS", "SUMAGR", T::Moneda},
      {"NUMERO DE ITEMS", "NUMITEMS", T::Numero},
  };
  // Adds up CANT over the lines and shows it as a plain quantity, not as money: lines of 12 and 8
  // give 20.
  c.sumas = {{.item = "SUMA CANTIDADES", .columna = "CANT", .moneda = false}};
  c.detalle = {
      {"NUMERO ITEM", "ITEM"},
      {"ARTICULO CODIGO", "ARTICULO"},
      {"ARTICULO CODIGO BARRAS", "CODBAR"},
      {"ARTICULO COD PROVEEDOR", "ARTIPROV"},
      {"ARTICULO DESCRIPCION", "ARTIDES"},
      {"CANTIDAD", "CANT", T::Numero},
      {"UNIDAD", "UNIDAD"},
      {"UNIDAD RESALTAR", "UNDRESALTAR"},
      {"BODEGA ITEM", "BODITEM"},
      {"LOTE", "LOTE"},
      {"NIVEL INSPECCION", "NIVINS"},
      {"CANTIDAD INSPECCION", "MUESTRA", T::Numero},
      {"SERIALES", "SERIALES"},
      {"PRECIO UNITARIO", "PRUNIT", T::Moneda},
      {"DESCUENTO ITEM MONTO", "DTOITMONTO", T::Moneda},
      {"PRECIO NETO", "PRNETO", T::Moneda},
      {"COSTO NEGOCIACION", "COSTONEG", T::Moneda},
      {"DESCUENTO ITEM PORCENTAJE", "DTOITPORC", T::Numero},
      {"IVA ITEM PORCENTAJE", "IVAPORC", T::Numero},
      {"TOTAL ITEM COSTO NEGOCIACION", "TOTITCOSTONEG", T::Numero},
      {"IVA ITEM MONTO", "IVAITMONTO", T::Moneda},
      {"IMPOCONSUMO ITEM", "CONSUMO", T::Moneda},
      {"IMP BEBIDAS ITEM", "ITIMPBA", T::Moneda},
      {"IMP ULTRAPROCESADOS ITEM", "ITIMPUPM", T::Moneda},
      {"TOTAL ITEM", "TOTAL", T::Moneda},
      {"IMP ULTRAPROCESADOS PORC", "ITIMPUPP", T::Numero},
      {"OBSERVACIONES ITEM", "OBSITEM"},
      {"ARTICULO STAND", "STAND"},
      {"ARTICULO GRUPO", "GRUPO"},
      {"ARTICULO SUBGRUPO", "SUBGRUPO"},
      {"ARTICULO MARCA", "MARCA"},
      {"ARTICULO PESO", "PESO"},
      {"ARTICULO ANCHO", "ANCHO"},
      {"ARTICULO ALTO", "ALTO"},
      {"ARTICULO LARGO", "LARGO"},
  };
  // These names carry no column, unlike the pairs above. ARTICULO NIVEL RIESGO is not among them
  // because item_detalle answers it with its own query and wording.
  c.items_articulo = {"ARTICULO BARRAS",
                      "ARTICULO DESC. ADICIONAL",
                      "ARTICULO DESCRIPCION CORTA",
                      "ARTICULO INVIMA",
                      "ARTICULO CUM",
                      "ARTICULO IUM",
                      "ARTICULO INVIMA RIESGO",
                      "ARTICULO CODIGO ATC",
                      "ARTICULO CONTROLADO",
                      "ARTICULO REGULADO",
                      "ARTICULO VALOR REGULADO"};
  // The lines are tied to the note by REPR_ID, the same key that clave names for the header table.
  c.lineas = {"REMISION_PROVEEDOR_DET", "REPR_ID", "RPVD_ITEM", nullptr};
  return c;
}

}  // namespace

// The print of a stored supplier delivery note (type 22), "Imprimir remisión", opened modally by its view with F2
// (Tfdmcmp.id_remision_impr): on the layout of type 22 and the note's prefix (no F10, no general layout) it prints the
// supplier, the quotation and order the note names with the supplier's numbers of them, the amounts and taxes, every
// line with its lot and expiry, inspection level and sample, negotiated cost and the article's health-register data.
// The copy counter is INVENTARIO's. "F12:Email" sends nothing.
Tfimprremisionc::Tfimprremisionc(QWidget* padre)
    : VentanaDocumento(clase_remision_proveedor(), fdmcmp->id_remision_impr, padre) {
  // The id was read from fdmcmp in the initializer above, so id_remision_impr must be set before
  // this window is constructed.
  setObjectName("fimprremisionc");
}

// Header values are read from row 0, so the empty check has to stay first: without rows there is
// no row 0 to convert or to take the NIT from.
ValorItem Tfimprremisionc::item_encabezado(const kv::ClientDataSet& filas, const QString& d) {
  if (filas.vacio()) return ValorItem::nada();
  // Uses the same column as the TOTAL FACTURA item, so the amount in words and the amount in
  // figures cannot differ in origin.
  if (d == "TOTAL FACTURA LETRAS")
    return ValorItem::texto(fdm->numero_a_letras(kv::decimal_de(filas.valor(0, "TOTALFAC"))));
  // Neither value comes with the rows, so both are looked up with the NIT that the rows do carry.
  if (d == "TERCERO EMAIL" || d == "TERCERO CELULAR")
    return kv::impresion::ValorItem::texto_o_nada(kv::compras::dato_tercero_compra(d, texto(filas, "NIT")));
  return ValorItem::nada();
}

// Here fila is the row of the line being printed, so values are taken from that row and not from
// row 0 as in the header.
ValorItem Tfimprremisionc::item_detalle(const kv::ClientDataSet& filas, const QString& d, int fila) {
  if (d == "LOTE VENCE") return kv::impresion::ValorItem::texto_o_nada(kv::compras::lote_vence_compra(filas, fila));
  if (d == "ARTICULO NIVEL RIESGO") {
    // This print's own words for the article's risk level, 1 to 4; nothing for any other value.
    static const char* const kRiesgo[] = {"BAJO RIESGO", "RIESGO MODERADO", "ALTO RIESGO", "MUY ALTO RIESGO"};
    // Runs one query for each line that prints this item. An empty or non-numeric level becomes 0
    // through toInt and so ends as nothing.
    const int n = kv::valor_unico(fdm->Ketrova, "SELECT ARTI_NIVRIES FROM ARTICULO WHERE ARTI_COD = ?",
                                  {kv::texto_valor(filas.valor(fila, "ARTICULO")).trimmed()})
                      .toInt();
    // The range test guards the array index: level 3 reads kRiesgo[2], "ALTO RIESGO", while 0 or 5
    // never reaches the array.
    return n >= 1 && n <= 4 ? ValorItem::texto(kRiesgo[n - 1]) : ValorItem::nada();
  }
  return ValorItem::nada();
}
