/*
 * Builds two fixed lists for the entry and issue prints, anew on each call: header columns that
 * pair an item's name with a second name and, for the date and the figures, a column kind, and the
 * plain names of article items.
 */
#include "inventory/vocabulario.h"

using kv::impresion::ItemColumna;
using kv::impresion::TipoColumna;

namespace kv::inventario {

std::vector<ItemColumna> encabezado_movimiento() {
  // Entries that name no TipoColumna keep the default of ItemColumna, so a new date or figure has
  // to name its kind.
  return {
      {"PREFIJO", "PREF"},
      {"NUMERO", "NUMERO"},
      {"FECHA", "FECHA", TipoColumna::Fecha},
      {"CONCEPTO", "CONCEPTO"},
      {"REFERENCIA", "REFER"},
      {"TERCERO", "NOMTERCERO"},
      {"BODEGA", "NOMBODEGA"},
      {"COD BODEGA", "CODBODEGA"},
      {"TOTAL DOCUMENTO", "TOTALDOC", TipoColumna::Numero},
      {"CONSUMO DOCUMENTO", "CONSUMODOC", TipoColumna::Numero},
      {"TOTAL MAS CONSUMO", "TOTALMASIMP", TipoColumna::Numero},
      {"VOLUMEN TOTAL", "VOLUMTOT", TipoColumna::Numero},
      {"PESO TOTAL", "PESOTOT", TipoColumna::Numero},
      {"OBSERVACIONES", "OBS"},
      {"NUMERO DE ITEMS", "NUMITEMS", TipoColumna::Numero},
  };
}

QStringList items_articulo_movimiento() {
  return {"ARTICULO NIVEL RIESGO", "ARTICULO INVIMA RIESGO",   "ARTICULO CODIGO ATC",
          "ARTICULO CONTROLADO",   "ARTICULO REGULADO",        "ARTICULO VALOR REGULADO",
          "ARTICULO BARRAS",       "ARTICULO DESC. ADICIONAL", "ARTICULO DESCRIPCION CORTA"};
}

}  // namespace kv::inventario
