/*
 * Describes one stored inventory issue to the shared document view. fila_salida fills a row with
 * the tables, key, header fields, line columns and rights, and the constructor hands it to
 * VistaDocumento, adding only the object name. The frame does its work from that row, so a change
 * of column or caption is made here. fdmInv is read while the row is built, so the data module
 * must exist before the window.
 */
#include "inventory/edtsalidas.h"

#include "data/dminv.h"
#include "data/replica_documento.h"

namespace {

kv::FilaDocumentoVista fila_salida() {
  kv::FilaDocumentoVista f;
  f.titulo = "Consulta de Salidas de mercancía";
  // BODE_COD is the link between this right and the "Bod." column of f.columnas, so the two names
  // must stay equal.
  f.vista = {.tipo = 12,
             .modulo = "INVENTARIO",
             .opcion = 21,
             .no_encontrado = "No se encuentra la salida solicitada",
             .columna_anulado = "SALI_ANULADO",
             .columnas = {{"INVENTARIO", "DOCUMENTOS", "PERMITIR CAMBIAR BODEGA POR ITEM", {"BODE_COD"}}}};
  f.tabla = "SALIDAS";
  f.clave = "SALI_ID";
  f.tabla_lineas = "SALIDAS_DETALLE";
  f.item = "SADE_ITEM";
  f.columna_fecha = "SALI_FECHA";
  f.columna_impuestos = "SALI_IMPTOS";
  f.columna_observaciones = "SALI_OBS";
  f.columna_codigo = "SADE_CODBAR";
  f.columna_descripcion = "SADE_DESC";
  f.columna_observacion = "SADE_OBS";
  f.margen_ancho = 130;
  f.archivo = "Edsalida";
  f.titulo_impresion = "Consulta de Salidas de Mercancía";
  // Returns a reference to the member itself, looked up at each call, so the caller sees the
  // current id and can also write it.
  f.entrega = []() -> QString& { return fdmInv->id_salida; };
  f.ventana_impresion = "Tfimprsalida";
  // The print window takes its id from the same member as this view.
  f.entrega_impresion = []() -> QString& { return fdmInv->id_salida; };
  f.contable = kv::fila_contable(kv::Contable::salida, fdmInv);
  f.replica = [](qlonglong id) { kv::replique_salida_inventario(id); };
  f.encabezado = {{"Prefijo:", "PREF_PRE"},      {"Número:", "SALI_NUMERO"},   {"Fecha:", "SALI_FECHA"},
                  {"Referencia:", "SALI_REFER"}, {"Tercero:", "SALI_NOMTERC"}, {"Bodega:", "NOMBODEGA"},
                  {"Concepto:", "SALI_CONC"},    {"Orden:", "SALI_ORDEN"},     {"Reserva:", "SALI_RESERVA"}};
  // Unit cost carries no .suma, because adding unit prices of different articles gives no
  // meaningful figure.
  f.columnas = {{"SADE_CODBAR", "Artículo"},
                {"SADE_DESC", "Descripción"},
                {"BODE_COD", "Bod."},
                {.campo = "SADE_CANT", .titulo = "Cantidad", .decimales = kv::kDecimalesCantidad, .suma = true},
                {"SADE_UNIDAD", "Unidad"},
                {"SADE_LOTE", "Lote"},
                {.campo = "SADE_COSTO", .titulo = "Costo", .decimales = 2},
                {.campo = "SADE_IVAMONTO", .titulo = "IVA", .decimales = 2, .suma = true},
                {.campo = "SADE_TOTAL", .titulo = "Total", .decimales = 2, .suma = true}};
  return f;
}

}  // namespace

// The view of a stored inventory issue (type 12), "Consulta de Salidas de mercancía": the view frame
// (ui/vista_documento.h) with the row, its header (prefix, number, date, reference, third party, warehouse,
// concept, merchandise order, reservation) and line columns (cost, VAT, total). The opener writes the id into
// TfdmInv.id_salida.
Tfedtsalidas::Tfedtsalidas(QWidget* parent) : VistaDocumento(fila_salida(), parent) { setObjectName("fedtsalidas"); }
