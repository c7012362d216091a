#include "inventory/edtdesensamble.h"

#include "data/dminv.h"
#include "inventory/edtensambles.h"

namespace {

constexpr int kTipoDesensamble = 16;

kv::FilaDocumentoVista fila_desensamble() {
  kv::FilaDocumentoVista f;
  f.titulo = "Desensamble de productos";
  f.vista = {.tipo = kTipoDesensamble,
             .modulo = "INVENTARIO",
             .opcion = 61,
             .no_encontrado = "No se encuentra el desensamble solicitada",
             .columna_anulado = "DESE_ANULADO"};
  f.tabla = "DESENSAMBLES";
  f.clave = "DESE_ID";
  f.tabla_lineas = "DESENSAMBLES_DETALLE";
  f.item = "DESE_ITEM";
  f.columna_fecha = "DESE_FECHA";
  f.columna_observaciones = "DESE_OBS";
  f.columna_codigo = "DEDE_CODBAR";
  f.columna_descripcion = "DEDE_DESC";
  f.columna_observacion = "DEDE_OBS";
  f.margen_ancho = 150;
  f.archivo = "DesemProduc";
  f.titulo_impresion = "Desemsamble de Productos";
  f.entrega = []() -> QString& { return fdmInv->id_desensamble; };
  f.ventana_impresion = "Tfimprdesensamble";
  f.entrega_impresion = []() -> QString& { return fdmInv->id_desensamble; };
  f.contable = kv::fila_contable(kv::Contable::desensamble, fdmInv);
  f.tecla_contabilidad = false;
  f.derecho_impresion = kv::DerechoVista{.modulo = "INVENTARIO", .opcion = 63, .avisa = false};
  f.derecho_lineas = kv::DerechoVista{.modulo = "INVENTARIO", .opcion = 53, .avisa = false};
  f.panel_observaciones = false;
  f.titulo_referencia.clear();
  f.salta_primera_columna = true;
  f.encabezado = {
      {"Número: ", "PREF_PRE"},
      {"", "DESE_NUMERO"},
      {"Fecha:", "DESE_FECHA"},
      {"Producto:", "DESE_CODBAR"},
      {"", "DESE_DESC"},
      {"Cantidad :", "DESE_CANT"},
      {.titulo = "Unidad:",
       .columna = "DESE_UNIDAD",
       .edicion = kv::EdicionCampo::Lista,
       .items = [](const kv::VistaDocumento& v) { return kv::inventario::unidades_producto(v.texto("ARTI_COD")); }},
      {"Bodega:", "NOMBODEGA"},
      {"Lote:", "DESE_LOTE"},
      {"Concepto:", "DESE_CONC"},
  };
  f.columnas = {{"DEDE_CODBAR", "Componente"},
                {"BODE_COD", "Bodega"},
                {.campo = "DEDE_CANT", .titulo = "Cantidad", .decimales = kv::kDecimalesCantidad, .suma = true},
                {"DEDE_UNIDAD", "Unidad"},
                {"DEDE_LOTE", "Lote"},
                {"DEDE_LVENCE", "Vencimiento"},
                {.campo = "DEDE_COSTO", .titulo = "Costo", .decimales = 2},
                {.campo = "DEDE_TOTAL", .titulo = "Total", .decimales = 2, .suma = true}};
  return f;
}

}  // namespace

// The view of a stored dismantling (type 16), "Desensamble de productos": the view frame (ui/vista_documento.h) with
// the dismantling's row, as the assembly view without shift, operator, machine, leftover, weight or send: its header
// ("Número: " prefix and number, date, product, quantity, the unit among the product's units, warehouse, lot, concept)
// and the component lines with their lots and expiries and the sums of quantity and total. The lines show only with
// INVENTARIO option 53; F2 prints with option 63 (Tfimprdesensamble) and without it does nothing, silently;
// "F11:Contabilidad" posts it or opens its voucher, by its button only. The opener (the article's movements) writes the
// dismantling's id into TfdmInv.id_desensamble.
Tfedtdesensamble::Tfedtdesensamble(QWidget* parent) : VistaDocumento(fila_desensamble(), parent) {
  setObjectName("fedtdesensamble");
}
