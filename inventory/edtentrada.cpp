/*
 * Describes a stored inventory entry to the shared document view as one row of tables, columns and
 * callbacks, and adds a button that opens the label window for it. The view, its printing and the
 * label window all find the entry through the same string, fdmInv->id_entrada, so that id has to
 * be in place before any of them is opened.
 */
#include "inventory/edtentrada.h"

#include "data/dminv.h"
#include "data/replica_documento.h"
#include "data/ventanas.h"

namespace {

kv::FilaDocumentoVista fila_entrada() {
  kv::FilaDocumentoVista f;
  f.titulo = "Consulta de Entradas de mercancía";
  // The last item ties the line column BODE_COD to the named configuration setting, so a change of
  // the column's name must be made here too.
  f.vista = {.tipo = 11,
             .modulo = "INVENTARIO",
             .opcion = 11,
             .no_encontrado = "No se encuentra la entrada solicitada",
             .columna_anulado = "ENTR_ANULADO",
             .columnas = {{"INVENTARIO", "DOCUMENTOS", "PERMITIR CAMBIAR BODEGA POR ITEM", {"BODE_COD"}}}};
  f.tabla = "ENTRADAS";
  f.clave = "ENTR_ID";
  f.tabla_lineas = "ENTRADAS_DETALLE";
  f.item = "ENDE_ITEM";
  f.columna_fecha = "ENTR_FECHA";
  f.columna_impuestos = "ENTR_IMPTOS";
  f.columna_observaciones = "ENTR_OBS";
  f.columna_codigo = "ENDE_CODBAR";
  f.columna_descripcion = "ENDE_DESC";
  f.columna_observacion = "ENDE_OBS";
  f.margen_ancho = 150;
  f.archivo = "Edentrada";
  f.titulo_impresion = "Consulta de Entradas Mercancía";
  // Gives the string itself and not a copy, so the id can be written through it. Printing below
  // uses the same one.
  f.entrega = []() -> QString& { return fdmInv->id_entrada; };
  f.ventana_impresion = "Tfimprentrada";
  f.entrega_impresion = []() -> QString& { return fdmInv->id_entrada; };
  f.contable = kv::fila_contable(kv::Contable::entrada, fdmInv);
  // Runs when the frame calls it with an id, not while the row is built.
  f.replica = [](qlonglong id) { kv::replique_entrada_inventario(id); };
  f.encabezado = {{"Prefijo:", "PREF_PRE"},      {"Número:", "ENTR_NUMERO"},   {"Fecha:", "ENTR_FECHA"},
                  {"Referencia:", "ENTR_REFER"}, {"Tercero:", "ENTR_NOMTERC"}, {"Bodega:", "NOMBODEGA"},
                  {"Concepto:", "ENTR_CONC"},    {"Orden Inv.:", "ENTR_ORDEN"}};
  // Quantities follow the shared number of decimals, while amounts and rates are fixed at two.
  // Quantity, VAT and the first total are summed. Unit costs and the discount rate are not, since
  // adding them across lines would mean nothing.
  const int cantidad = kv::kDecimalesCantidad;
  f.columnas = {{"ENDE_CODBAR", "Artículo"},
                {"ENDE_DESC", "Descripción"},
                {"BODE_COD", "Bod."},
                {.campo = "ENDE_CANT", .titulo = "Cantidad", .decimales = cantidad, .suma = true},
                {"ENDE_UNIDAD", "Unidad"},
                {"ENDE_LOTE", "Lote"},
                {"LOTE_VENCE", "Lote vence"},
                {"ENDE_STAND", "Stand"},
                {.campo = "ENDE_COSTO", .titulo = "Costo Unit.", .decimales = 2},
                {.campo = "ENDE_COSTON", .titulo = "Costo Niif", .decimales = 2},
                {.campo = "ENDE_DTOPORC", .titulo = "%Dto.", .decimales = 2},
                {.campo = "ENDE_IVAMONTO", .titulo = "IVA", .decimales = 2, .suma = true},
                {.campo = "ENDE_CONSUMO", .titulo = "Consumo", .decimales = 2},
                {.campo = "ENDE_TOTAL", .titulo = "Total", .decimales = 2, .suma = true},
                {.campo = "ENDE_TOTALN", .titulo = "Total Niif", .decimales = 2},
                {.campo = "ENDE_COSTONEG", .titulo = "Costo Negoc.", .decimales = 2}};
  // The cast holds because this row is used only by the constructor of Tfedtentrada. Another view
  // built on the same row would need its own button.
  f.botones = {{"F9: Rótulos", "AdvGlowButton2", Qt::Key_F9,
                [](kv::VistaDocumento& v) { static_cast<Tfedtentrada&>(v).AdvGlowButton2Click(); }}};
  return f;
}

}  // namespace

// The view of a stored inventory entry (type 11), "Consulta de Entradas de mercancía": the view frame
// (ui/vista_documento.h) with the entry's row, its header (prefix, number, date, reference, third party, warehouse,
// concept, merchandise order), its line columns (costs in both books, discount, lot and expiry, stand) and "F9:
// Rótulos", the labels of its lines. The opener writes the entry's id into TfdmInv.id_entrada.
Tfedtentrada::Tfedtentrada(QWidget* parent) : VistaDocumento(fila_entrada(), parent) { setObjectName("fedtentrada"); }

// The id is written before the window opens, so that the window can find the entry. If it does not
// open, the id is cleared and no later window picks up a leftover value. On success it stays.
void Tfedtentrada::AdvGlowButton2Click() {
  fdmInv->id_entrada = QString::number(id());
  if (!abrir_hija("Tfimprarticulo")) fdmInv->id_entrada.clear();
}
