/*
 * Runs one print job for each warehouse that has a layout and rows, using the callbacks in
 * OrdenesBodega to open those rows, build the items and run an optional hook. The rows must be
 * open when the title and items are built, and they are closed before the next warehouse.
 */
#include "sales/ordenes_bodega.h"

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "printing/ventana_impresion.h"

using namespace kv::impresion;

namespace kv::ventas {

QString titulo_orden_bodega(const QString& bodega, const QString& documento) {
  return "Oerden entrega Bodega " + bodega + " factura " + documento;
}

bool imprimir_ordenes_bodega(VentanaImpresion& ventana, const OrdenesBodega& o) {
  const auto bodegas = kv::filas(fdm->Ketrova, o.sql_bodegas, {o.id_documento});
  for (const auto& b : bodegas) {
    const QString bodega = kv::texto_valor(b[0]).trimmed();
    const auto f = bodega.isEmpty() ? std::nullopt : cargar_formato(fdm->Ketrova, o.tipo_formato, bodega);
    // A blank code and a code without a layout both end here, before abrir, so there is nothing to
    // close.
    if (!f) continue;
    o.abrir(bodega, *f);
    if (o.filas->vacio()) {
      o.filas->cerrar();
      continue;
    }
    auto texto = [&](const char* columna) { return kv::texto_valor(o.filas->valor(0, columna)).trimmed(); };
    DatosImpresion datos;
    Variante variante;
    o.items(*f, datos, variante);
    Preparacion p;
    p.codigo_impresora = f->formato.FORM_IMPRE;
    p.previsualizar = ventana.previsualizar == "SI";
    p.ofrecer_opciones = p.previsualizar;
    p.aplicar_horizontal = false;
    p.titulo = titulo_orden_bodega(bodega, texto("PREF") + texto("NUMERO"));
    const ResultadoImpresion r = ventana.imprimir_formato(*f, variante, std::move(datos), p);
    if (o.despues) o.despues();
    o.filas->cerrar();
    // Stops the remaining warehouses too; the rows are already closed by now.
    if (r == ResultadoImpresion::SinImpresora) return false;
  }
  return true;
}

}  // namespace kv::ventas
