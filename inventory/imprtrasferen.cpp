#include "inventory/imprtrasferen.h"

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dminv.h"
#include "data/fb.h"
#include "inventory/vocabulario.h"

using namespace kv::impresion;
using kv::Decimal;

namespace {

ClaseDocumento clase_traslado() {
  ClaseDocumento c;
  c.tipo = 13;
  c.titulo_ventana = "Imprimir trasferencia";
  c.leyenda = "Prepare la impresora y presione Imprimir para generar la transferencia";
  c.procedimiento = "IMPR_TRASFERENCIA";
  c.tabla = "TRASFERENCIAS";
  c.clave = "TRAN_ID";
  c.anulado = "TRAN_ANULADO";
  c.titulo = "Trasferencia mercancía No. ";
  c.titulo_paginas = "Transferencia  No. ";
  c.modulo_copias = "INVENTARIO";
  c.impresora_por_nombre = true;
  c.contabilizado = false;
  c.ancho = 380;
  c.alto = 140;
  c.encabezado = {
      {"PREFIJO", "PREF"},
      {"NUMERO", "NUMERO"},
      {"FECHA", "FECHA", TipoColumna::Fecha},
      {"CONCEPTO", "CONCEPTO"},
      {"REFERENCIA", "REFER"},
      {"TERCERO NIT", "NIT"},
      {"TERCERO NOMBRE", "NOMTERC"},
      {"BOD ORIGEN", "NOMBODORI"},
      {"BOD DESTINO", "NOMBODDES"},
      {"COD BODEGA ORIGEN", "CODBODORI"},
      {"COD BODEGA DESTINO", "CODBODDES"},
      {"CONSUMO DOCUMENTO", "CONSUMODOC", TipoColumna::Numero},
      {"TOTAL DOCUMENTO", "TOTALDOC", TipoColumna::Numero},
      // The layouts' "TOTAL IVA" has always printed the total with taxes.
      {"TOTAL IVA", "TOTALMASIMP", TipoColumna::Numero},
      {"TOTAL MAS CONSUMO", "TOTALMASIMP", TipoColumna::Numero},
      {"VOLUMEN TOTAL", "VOLUMTOT", TipoColumna::Numero},
      {"PESO TOTAL", "PESOTOT", TipoColumna::Numero},
      {"OBSERVACIONES", "OBS"},
      {"NUMERO DE ITEMS", "NUMITEMS", TipoColumna::Numero},
  };
  c.sumas = {{"SUMA TOTAL ULTIMO", "TOTALULT"}, {"SUMA CANTIDADES", "CANT"}};
  c.detalle = {
      {"ARTICULO", "ARTICULO"},
      {"COD_ARTICULO", "CODBAR"},
      {"DESCRIPCION COMP", "ARTIDES"},
      {"CANTIDAD", "CANT", TipoColumna::Numero},
      {"UNIDAD", "UNIDAD"},
      {"COSTO", "COSTO", TipoColumna::Moneda},
      {"COSTO CON IMPUESTOS", "COSTOIMP", TipoColumna::Moneda},
      {"ULTIMO COSTO", "ULTIMO", TipoColumna::Numero},
      {"BODEGA ITEM", "BODITEM"},
      {"STAND ITEM", "STAND"},
      {"CONSUMO", "CONSUMO", TipoColumna::Moneda},
      {"CONSUMO ITEM", "CONSUMOITE", TipoColumna::Moneda},
      {"PRECIO", "PRECIO", TipoColumna::Moneda},
      {"LOTE", "LOTE"},
      {"LOTE DESTINO", "LOTEDES"},
      {"LOTE VENCE", "LOTEVENCE", TipoColumna::Fecha},
      {"SERIALES", "SERIALES"},
      {"IVA PORC", "IVAPORC", TipoColumna::Numero},
      {"IVA MONTO", "IVAMONTO", TipoColumna::Moneda},
      {"TOTAL", "TOTAL", TipoColumna::Moneda},
      {"TOTAL ITEM", "TOTITEMASI", TipoColumna::Moneda},
      {"TOTAL ULTIMO", "TOTALULT", TipoColumna::Moneda},
      {"CODBODORI", "CODBODORI"},
      {"CODBODDES", "CODBODDES"},
      {"OBS ITEM", "OBSITEM"},
      {"OBSERVACIONES ITEMS", "OBSITEM"},
      {"PESO UNIT", "PESOUNIT", TipoColumna::Numero},
      {"VOLUMEN UNIT", "VOLUMUNIT", TipoColumna::Numero},
      {"ARTICULO INVIMA", "INVIMA"},
      {"ARTICULO IUM", "IUM"},
      {"ARTICULO CUM", "CUM"},
  };
  c.items_articulo = kv::inventario::items_articulo_movimiento();
  c.items_articulo << "ARTICULO MARCA"
                   << "MARCA NOMBRE";
  c.lineas = {"TRASFERENCIAS_DETALLE", "TRAN_ID", "TRAS_ITEM"};
  return c;
}

QString txt_imprtrasferen(const QVariant& v) { return kv::texto_valor(v).trimmed(); }

}  // namespace

// The print of a stored transfer between warehouses (type 13) on its layout (type 13 and the transfer's prefix, "0000"
// after F10), landscape when the layout says so: both warehouses, the third party, each line with its quantity, unit,
// lots (origin and destination), costs with and without taxes, last cost, weights and the article's health-register
// data, the void picture, the copy counter (INVENTARIO) and closing after the print; no posting lines. The layout's
// FORM_IMPRE is the printer's own name, also when the options dialog is offered; the report is titled "Transferencia
// No. " once drawn. "F12:Email" sends nothing. The transfer view opens it through TfdmInv.id_traslado.
Tfimprtrasferen::Tfimprtrasferen(QWidget* padre) : VentanaDocumento(clase_traslado(), fdmInv->id_traslado, padre) {
  setObjectName("fimprtrasferen");
}

void Tfimprtrasferen::preparar_filas(kv::ClientDataSet& filas) {
  const int decimal = qMetaTypeId<Decimal>();
  filas.agregar_calculado("TOTITEMASI", decimal);
  filas.agregar_calculado("CONSUMOITE", decimal);
  filas.agregar_calculado("COSTOIMP", decimal);
  filas.al_calcular = [](kv::ClientDataSet& ds) {
    const Decimal cant = ds.decimal("CANT"), costo = ds.decimal("COSTO"), consumo = ds.decimal("CONSUMO");
    const Decimal iva = ds.decimal("IVAMONTO");
    ds.set_valor("TOTITEMASI", QVariant::fromValue(ds.decimal("TOTAL") + iva));
    // A line's consumption tax is its amount, as on every stock line.
    ds.set_valor("CONSUMOITE", QVariant::fromValue(consumo));
    // The taxes of one unit are the line's over its quantity; a line of no quantity has none.
    ds.set_valor("COSTOIMP", QVariant::fromValue(costo + (cant.esCero() ? Decimal() : (consumo + iva) / cant)));
  };
}

ValorItem Tfimprtrasferen::item_detalle(const kv::ClientDataSet& filas, const QString& d, int fila) {
  if (d != "STAND DESTINO" && d != "LOTE DESTINO VENCE") return ValorItem::nada();
  const QString articulo = txt_imprtrasferen(filas.valor(fila, "ARTICULO"));
  const QString destino = txt_imprtrasferen(filas.valor(fila, "CODBODDES"));
  if (articulo.isEmpty()) return ValorItem::nada();
  if (d == "STAND DESTINO")
    return ValorItem::texto_o_nada(txt_imprtrasferen(kv::valor_unico(
        fdm->Ketrova, "SELECT STAND_COD FROM STANDS WHERE ARTI_COD = ? AND STAND_BODEGA = ?", {articulo, destino})));
  const QString lote = txt_imprtrasferen(filas.valor(fila, "LOTEDES"));
  if (lote.isEmpty()) return ValorItem::nada();
  const QDate vence = kv::valor_unico(fdm->Ketrova,
                                      "SELECT LOTE_VENCE FROM LOTES WHERE ARTI_COD = ? AND BODE_COD = ? AND "
                                      "LOTE_NRO = ?",
                                      {articulo, destino, lote})
                          .toDate();
  // A lot stored without expiry carries the year 9999.
  if (!vence.isValid() || vence.year() == 9999) return ValorItem::nada();
  return ValorItem::texto(vence.toString("yyyy/MM/dd"));
}
