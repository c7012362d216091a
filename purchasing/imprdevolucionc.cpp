#include "purchasing/imprdevolucionc.h"

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcmp.h"
#include "data/fb.h"
#include "einvoice/envio.h"
#include "printing/documento_soporte.h"
#include "purchasing/documento_compra.h"

using namespace kv::impresion;

namespace {

ClaseDocumento clase_devolucion_compra() {
  using T = TipoColumna;
  ClaseDocumento c;
  c.tipo = 24;
  c.titulo_ventana = "Imprimir devolución";
  c.leyenda = "Prepare la impresora y presione Imprimir para generar la devolución";
  c.procedimiento = "IMPR_DEVOLPROV";
  c.tabla = "DEVOLUCIONES_COMPRAS";
  c.clave = "DVCO_ID";
  c.anulado = "DVCO_ANULADO";
  c.titulo = "Devolucion proveedor No. ";
  c.modulo_copias = "INVENTARIO";
  c.ancho = 337;
  c.alto = 140;
  c.formato_general = false;
  c.encabezado = {
      {"PREFIJO", "PREF"},
      {"NUMERO", "NUMERO"},
      {"FECHA", "FECHA", T::Fecha},
      {"NIT", "NIT"},
      {"TERCERO NOMBRE", "NOMTERCERO"},
      {"DV", "DV"},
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
      {"FACTURA", "FACTURA"},
      {"NUMERO PROVEEDOR", "NUMPROV"},
      {"SUBTOTAL", "SUBTOTAL", T::Moneda},
      {"SUBTOTAL SIN IMPTOS", "SUBTSINIMP", T::Moneda},
      {"DESCUENTO PIE PORCENTAJE", "DTOPORC", T::Numero},
      {"DESCUENTO PIE MONTO", "DTOMONTO", T::Moneda},
      {"VALOR ADICIONAL", "ADICIONAL", T::Moneda},
      {"IVA TOTAL", "IVAMONTO", T::Moneda},
      {"TOTAL IMP BEBIDAS AZUCARADAS", "TOTIMPBA", T::Moneda},
      {"TOTAL IMP ULTRAPROCESADOS", "TOTIMPUP", T::Moneda},
      {"VALOR FOMENTO", "FOMENTO", T::Moneda},
      {"VALOR EXTRA", "EXTRA", T::Moneda},
      {"TOTAL FACTURA", "TOTALFAC", T::Moneda},
      {"TOTAL A PAGAR", "TOTALPAGAR", T::Moneda},
      {"TOTAL CONSUMO", "TOTCONSUMO", T::Moneda},
      {"RETEFUENTE PORCENTAJE", "RTEFTEPORC", T::Numero},
      {"RETEFUENTE MONTO", "RTEFTEMONTO", T::Moneda},
      {"RETENCION IVA PORCENTAJE", "RTEIVAPORC", T::Numero},
      {"RETENCION IVA MONTO", "RTEIVAMONTO", T::Moneda},
      {"RETENCION ICA PORCENTAJE", "RTEICAPORC", T::Numero},
      {"RETENCION ICA MONTO", "RTEICAMONTO", T::Moneda},
      {"RETENCION CREE PORCENTAJE", "RTECREE", T::Numero},
      {"RETENCION CREE MONTO", "RTECREEM", T::Moneda},
      {"SUMA EXENTOS", "SUMAEX", T::Moneda},
      {"SUMA TARIFA 1", "SUMA1", T::Moneda},
      {"SUMA TARIFA 2", "SUMA2", T::Moneda},
      {"SUMA TARIFA 3", "SUMA3", T::Moneda},
      {"SUMA GRAVADOS", "SUMAGR", T::Moneda},
      {"IVA TARIFA 1", "IVA1", T::Moneda},
      {"IVA TARIFA 2", "IVA2", T::Moneda},
      {"IVA TARIFA 3", "IVA3", T::Moneda},
      {"NUMERO DE ITEMS", "NUMITEMS", T::Numero},
      {"DOCUMENTO SOPORTE", "FACTURA"},
      {"CUDS", "CUDS"},
  };
  c.detalle = {
      {"ARTICULO CODIGO", "ARTICULO"},
      {"ARTICULO DESCRIPCION", "ARTIDES"},
      {"CANTIDAD", "CANT", T::Numero},
      {"OBSERVACIONES ITEM", "OBSITEM"},
      {"NUMERO ITEM", "ITEM"},
      {"ARTICULO CODIGO BARRAS", "CODBAR"},
      {"LOTE", "LOTE"},
      {"SERIALES", "SERIALES"},
      {"UNIDAD", "UNIDAD"},
      {"UNIDAD RESALTAR", "UNDRESALTAR"},
      {"BODEGA ITEM", "BODITEM"},
      {"PRECIO UNITARIO", "PRUNIT", T::Moneda},
      {"DESCUENTO ITEM PORCENTAJE", "DTOITPORC", T::Numero},
      {"DESCUENTO ITEM MONTO", "DTOITMONTO", T::Moneda},
      {"PRECIO NETO", "PRNETO", T::Moneda},
      {"IVA ITEM PORCENTAJE", "IVAPORC", T::Numero},
      {"IVA ITEM MONTO", "IVAITMONTO", T::Moneda},
      {"IMPOCONSUMO ITEM", "CONSUMO", T::Moneda},
      {"IMP BEBIDAS ITEM", "ITIMPBA", T::Moneda},
      {"IMP ULTRAPROCESADOS ITEM", "ITIMPUPM", T::Moneda},
      {"IMP ULTRAPROCESADOS PORC", "ITIMPUPP", T::Numero},
      {"SUBTOTAL ITEM", "SUBTOTIT", T::Moneda},
      {"TOTAL ITEM", "TOTAL", T::Moneda},
      {"ARTICULO GRUPO", "GRUPO"},
      {"ARTICULO SUBGRUPO", "SUBGRUPO"},
      {"ARTICULO MARCA", "MARCA"},
      {"ARTICULO PESO", "PESO"},
      {"ARTICULO ANCHO", "ANCHO"},
      {"ARTICULO ALTO", "ALTO"},
      {"ARTICULO LARGO", "LARGO"},
  };
  c.items_articulo = {"ARTICULO DESCRIPCION CORTA",
                      "ARTICULO BARRAS",
                      "ARTICULO DESC. ADICIONAL",
                      "ARTICULO INVIMA",
                      "ARTICULO CUM",
                      "ARTICULO IUM",
                      "ARTICULO NIVEL RIESGO",
                      "ARTICULO INVIMA RIESGO",
                      "ARTICULO CODIGO ATC",
                      "ARTICULO CONTROLADO",
                      "ARTICULO REGULADO",
                      "ARTICULO VALOR REGULADO"};
  c.lineas = {"DEVOLUCIONES_COMPRAS_DET", "DVCO_ID", "DVCD_ITEM", "DVCD_TIVA"};
  return c;
}

}  // namespace

// The print of a stored purchase return (type 24), "Imprimir devolución", opened modally by its view with F2
// (Tfdmcmp.id_devolucion_impr): on the layout of type 24 and the return's prefix (no F10, no general layout) it prints
// the supplier, the returned invoice (the support document the note adjusts), the amounts, taxes and withholdings,
// "TIPO NOTA", the adjustment note's CUDS and QR (printing/documento_soporte.h), every line with the article's
// health-register data and the posting lines of both books. The copy counter is INVENTARIO's whatever COMPRAS says.
// "F12:Email" sends nothing. Its creation hands the return to the one sender (type 24: a return of a submitted invoice,
// CUDSFAC, without CUDS goes as the adjustment note) and reads the rows again after a code was stored, so the first
// print carries it.
Tfimprdevolucionc::Tfimprdevolucionc(QWidget* padre)
    : VentanaDocumento(clase_devolucion_compra(), fdmcmp->id_devolucion_impr, padre) {
  setObjectName("fimprdevolucionc");
}

void Tfimprdevolucionc::preparar_filas(kv::ClientDataSet& filas) { kv::compras::agregar_subtotal_sin_impuestos(filas); }

bool Tfimprdevolucionc::FormCreate() {
  VentanaDocumento::FormCreate();
  pin_ = pin_documento_soporte();
  consulta_ = consulta_dian();
  // A return of a submitted invoice goes to the tax authority as its adjustment note once; the rows are read again
  // so the print carries the code just stored.
  const QString antes = texto("CUDS");
  const QString cuds = kv::fe::enviar_documento(24, id_documento);
  if (!cuds.isEmpty() && cuds != antes) {
    CEntrada->cerrar();
    CEntrada->abrir();
  }
  return true;
}

QString Tfimprdevolucionc::texto_qr(const kv::ClientDataSet& filas) const {
  return kv::compras::texto_qr_compra(filas, 24, id_documento, pin_, consulta_);
}

ValorItem Tfimprdevolucionc::item_encabezado(const kv::ClientDataSet& filas, const QString& d) {
  if (d == "TIPO NOTA") return ValorItem::texto("Devolución parcial de los bienes y/o servicios");
  if (d == "CODIGO QR") return imagen_qr_documento(texto_qr(filas));
  if (filas.vacio()) return ValorItem::nada();
  if (d == "TOTAL FACTURA LETRAS")
    return ValorItem::texto(fdm->numero_a_letras(kv::decimal_de(filas.valor(0, "TOTALFAC"))));
  if (d == "TOTAL A PAGAR LETRAS")
    return ValorItem::texto(fdm->numero_a_letras(kv::decimal_de(filas.valor(0, "TOTALPAGAR"))));
  if (d == "TERCERO EMAIL" || d == "TERCERO CELULAR")
    return kv::impresion::ValorItem::texto_o_nada(kv::compras::dato_tercero_compra(d, texto(filas, "NIT")));
  return ValorItem::nada();
}

ValorItem Tfimprdevolucionc::item_detalle(const kv::ClientDataSet& filas, const QString& d, int fila) {
  if (d == "LOTE VENCE") return kv::impresion::ValorItem::texto_o_nada(kv::compras::lote_vence_compra(filas, fila));
  return ValorItem::nada();
}
