// The floors the document benchmarks measure themselves against in the same run, and how they report the ratio:
// their own time, the floor's ("piso_ms") and how many times the floor it took ("veces_piso"). Example: a print to
// PDF against the engine drawing the same pages from constant item values.
#pragma once

#include <QString>

#include <benchmark/benchmark.h>

#include "printing/formato.h"
#include "printing/valores.h"

namespace kv::bench {

// Per-run averages of `veces` runs that took `propio` seconds against their floors' `piso`.
void razon(benchmark::State& state, double propio, double piso, int veces);

// Seconds the engine takes to draw `formato` with `filas` detail rows of the constant `detalle` under the constant
// `encabezado` (and `contables` posting lines of each book when not 0) and to write the PDF at `ruta`.
double piso_impresion(const kv::impresion::FormatoImpresion& formato, int filas,
                      const kv::impresion::ValorItem& encabezado, const kv::impresion::ValorItem& detalle,
                      int contables, const QString& ruta);

// The EXECUTE BLOCK of an open dollar import invoice (type 137, prefix FI, supplier 900111222) of 300 items over
// the demo's articles at 4,000 pesos a dollar, with the id and number given.
QString factura_importacion_300(int id, const QString& numero);

}  // namespace kv::bench
