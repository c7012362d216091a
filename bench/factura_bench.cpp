// Sales-invoice print: an invoice of 200 lines (about 6 pages) read through impr_factura with the computed
// fields and sums, drawn on a type-31 layout with header, detail and closing items, and written to PDF.
// Reports the total and ms per page (goal: under 40 ms per page, the procedure included).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include "data/dataset.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "printing/formato.h"
#include "printing/motor.h"
#include "printing/sistema_impresion.h"
#include "sales/filas_factura.h"
#include "sales/items_factura.h"
#include "tests/support/entorno.h"

using namespace kv::impresion;

namespace {

// Prints the same seeded invoice once per iteration and times the whole way from the query to the
// PDF on disk. The environment and the layout are prepared before the loop, so only opening the
// rows, drawing and writing are counted. Within an iteration the rows must be opened first,
// because the header and detail lookups given to the engine read from that data set. The results
// are averaged into counters after the loop.
constexpr int kLineasFactura = 200;
constexpr int kPorPaginaFactura = 35;

// The rows are inserted on the first call only and kept for the life of the process. The invoice
// id 900 is written out in the header, in the lines and in the benchmark's query, so the three
// must change together.
kv::test::Entorno& entorno_factura() {
  static std::unique_ptr<kv::test::Entorno> e = [] {
    auto e = std::make_unique<kv::test::Entorno>();
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    kv::ejecutar(e->dm->Ketrova,
                 "INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO, FACT_FECHA, TERC_NIT, FACT_TOTAL) "
                 "VALUES (900, 'FV', '00000900', CURRENT_DATE, '800123456', 0)");
    const char* articulos[] = {"1001", "1002", "1003", "2001", "2002", "2003"};
    // Odd lines go to warehouse 01 and even ones to 02. For i = 7 the line has article 1002,
    // warehouse 01, quantity 1 + 2 = 3 and IVA 570.
    for (int i = 1; i <= kLineasFactura; ++i)
      kv::ejecutar(
          e->dm->Ketrova,
          "INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, BODE_COD, FADE_CANT, FADE_PRUNIT, "
          "FADE_DTOPORC, FADE_DTOMONTO, FADE_IVAPORC, FADE_IVAMONTO) VALUES (900, ?, ?, ?, ?, 1000, 5, 50, 19, ?)",
          {i, articulos[i % 6], i % 2 ? "01" : "02", 1 + i % 5, 190 * (1 + i % 5)});
    return e;
  }();
  return *e;
}

FormatoImpresion formato_factura() {
  FormatoImpresion f;
  f.formato.TIDO_COD = 31;
  f.formato.PREF_PRE = "FB";
  f.formato.FORM_NROITEMS = kPorPaginaFactura;
  f.formato.FORM_PAGINAS = "S";
  f.formato.FORM_ENTRELINEA = 40;
  f.formato.FORM_FONT = "Arial";
  f.formato.FORM_FSIZE = 9;
  // Appends to f by reference, so the items are stored in the order of the calls below.
  auto item = [&](const QString& n, int x, int y, const QString& repite, const QString& liquida = "N") {
    DatoFormato d;
    d.DAFO_DATO = n;
    d.DAFO_IMPRIME = "S";
    d.DAFO_POSX = x;
    d.DAFO_POSY = y;
    d.DAFO_LONG = 40;
    d.DAFO_REPITE = repite;
    d.DAFO_LIQUIDA = liquida;
    d.DAFO_FORMATO = "2";
    f.datos.push_back(d);
  };
  int y = 60;
  for (const char* n : {"PREFIJO", "NUMERO", "FECHA", "NIT", "CLIENTE NOMBRE", "TERCERO DIRECCION", "VENCE"})
    item(n, 100, y += 30, "N");
  int x = 60;
  for (const char* n : {"NUMERO RENGLON", "ARTICULO CODIGO", "ARTICULO DESCRIPCION", "CANTIDAD", "PRECIO UNITARIO",
                        "DESCUENTO ITEM PORCENTAJE", "IVA ITEM MONTO", "SUBTOTAL ITEM"}) {
    // The columns share y = 400 and step 170 to the right, from 60 to 1250 for the eight of them.
    item(n, x, 400, "S");
    x += 170;
  }
  y = 1850;
  for (const char* n : {"SUBTOTAL", "IVA TOTAL", "TOTAL FACTURA", "SUBTOTAL MAS DESCUENTO ITEM", "SUMA CANTIDADES"})
    item(n, 1400, y += 25, "N", "S");
  return f;
}

void BM_ImpresionFactura200Lineas(benchmark::State& state) {
  kv::test::Entorno& e = entorno_factura();
  QTemporaryDir dir;
  const FormatoImpresion f = formato_factura();
  int paginas = 0;
  double total_ms = 0;
  int64_t corridas = 0;
  for (auto _ : state) {
    QElapsedTimer r;
    // Started inside the loop and read after the PDF is written, so the destructors at the end of
    // the iteration are not in total_ms, though they do count in the library's own time.
    r.start();
    kv::ClientDataSet ds("CImpfactura");
    kv::ventas::ContextoEncabezado c;
    c.sumas = kv::ventas::abrir_filas_factura(ds, e.dm->Ketrova, 900, false, "", false);
    c.filas = &ds;
    DatosImpresion d;
    d.encabezado = [&c](const QString& n) { return kv::ventas::item_encabezado(c, n); };
    d.detalle = {kv::ventas::detalle_factura(ds)};
    Variante v;
    v.items_pasan = {"PASAN"};
    MotorFormato m(f, v, std::move(d));
    Instantanea pag;
    pag.tamano = QSizeF(8.5, 11);
    m.imprimir(pag);
    if (!escribir_pdf(pag, dir.filePath("factura.pdf"))) state.SkipWithError("no se escribió el PDF");
    paginas = pag.paginas();
    total_ms += r.nsecsElapsed() / 1e6;
    ++corridas;
  }
  // Zero iterations give 0 here instead of a division by zero, and the page guard below does the
  // same for a run that drew nothing.
  const double por_corrida = corridas ? total_ms / double(corridas) : 0;
  state.counters["paginas"] = paginas;
  state.counters["ms_total"] = por_corrida;
  state.counters["ms_por_pagina"] = paginas ? por_corrida / paginas : 0;
}
BENCHMARK(BM_ImpresionFactura200Lineas)->Unit(benchmark::kMillisecond);

}  // namespace
