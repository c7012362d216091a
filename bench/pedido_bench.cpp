// Sales-order print per warehouse: an order of 200 lines in three warehouses, with the article QR symbol and the
// article's photo on every line, read through impr_pedido once per warehouse (with the computed columns and sums)
// and drawn as one printout per warehouse into one PDF, as the order print writes it for the e-mail.
// Reports ms per page (goal: under 40 ms per page, the procedure included).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include "data/dataset.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "printing/formato.h"
#include "printing/motor.h"
#include "printing/sistema_impresion.h"
#include "sales/documento_venta.h"
#include "tests/support/entorno.h"

using namespace kv::impresion;
using kv::ventas::DocumentoVenta;

namespace {

// Split over three warehouses by line number modulo 3, the 200 lines give 66 to warehouse 01 and
// 67 to each of the other two.
constexpr int kLineasPedido = 200;
constexpr int kPorPaginaPedido = 12;
const char* kBodegasPedido[] = {"01", "02", "03"};

// Built on the first call and kept until the process ends. The library may call the benchmark
// function several times while it settles the number of iterations, and each call then finds the
// same database instead of inserting order 900 again.
kv::test::Entorno& entorno_pedido() {
  static std::unique_ptr<kv::test::Entorno> e = [] {
    auto e = std::make_unique<kv::test::Entorno>();
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    auto& db = e->dm->Ketrova;
    kv::ejecutar(
        db,
        "UPDATE OR INSERT INTO BODEGA (BODE_COD, BODE_NOM, SUCU_ID, BODE_ACTIVA) VALUES ('03', 'BODEGA SUR', 1, "
        "'S')");
    kv::ejecutar(db,
                 "INSERT INTO PEDIDOS (PEDI_ID, PREF_PRE, PEDI_NUMERO, PEDI_FECHA, TERC_NIT, VEND_COD) "
                 "VALUES (900, 'PE', '000900', CURRENT_DATE, '800123456', 1)");
    const char* articulos[] = {"1001", "1002", "1003", "2001", "2002", "2003"};
    QImage foto(160, 160, QImage::Format_RGB32);
    foto.fill(Qt::darkCyan);
    QByteArray jpg;
    QBuffer b(&jpg);
    b.open(QIODevice::WriteOnly);
    foto.save(&b, "JPG");
    for (const char* a : articulos)
      kv::ejecutar(db, "INSERT INTO FOTOS_ARTICULO (ARTI_COD, FTAR_ITEM, FTAR_IMAGEN) VALUES (?, 90, ?)", {a, jpg});
    for (int i = 1; i <= kLineasPedido; ++i)
      kv::ejecutar(db,
                   "INSERT INTO PEDIDOS_DETALLE (PEDI_ID, PEDE_ITEM, ARTI_COD, BODE_COD, PEDE_CANT, PEDE_PRUNIT, "
                   "PEDE_DTOPORC, PEDE_DTOMONTO, PEDE_IVAPORC, PEDE_IVAMONTO) VALUES (900, ?, ?, ?, ?, 1000, 5, 50, "
                   "19, ?)",
                   {i, articulos[i % 6], kBodegasPedido[i % 3], 1 + i % 5, 190 * (1 + i % 5)});
    return e;
  }();
  return *e;
}

FormatoImpresion formato_pedido() {
  FormatoImpresion f;
  f.formato.TIDO_COD = 34;
  f.formato.PREF_PRE = "PE";
  f.formato.FORM_NROITEMS = kPorPaginaPedido;
  f.formato.FORM_PAGINAS = "S";
  f.formato.FORM_ENTRELINEA = 130;
  f.formato.FORM_FONT = "Arial";
  f.formato.FORM_FSIZE = 9;
  auto item = [&](const QString& n, int x, int y, const QString& repite, int largo = 40, int letra = 0) {
    DatoFormato d;
    d.DAFO_DATO = n;
    d.DAFO_IMPRIME = "S";
    d.DAFO_POSX = x;
    d.DAFO_POSY = y;
    d.DAFO_LONG = largo;
    d.DAFO_FSIZE = letra;
    d.DAFO_REPITE = repite;
    d.DAFO_LIQUIDA = "N";
    d.DAFO_FORMATO = "2";
    f.datos.push_back(d);
  };
  // y is raised before each use, so the seven header fields stand at 90, 120 and so on down to
  // 270, clear of the detail row at 400.
  int y = 60;
  for (const char* n : {"PREFIJO", "NUMERO", "FECHA", "NIT", "TERCERO NOMBRE", "COTIZACION", "CONSECUTIVO CLIENTE"})
    item(n, 100, y += 30, "N");
  int x = 60;
  for (const char* n : {"NUMERO RENGLON", "ARTICULO CODIGO", "ARTICULO DESCRIPCION", "BODEGA ITEM", "CANTIDAD",
                        "PRECIO UNITARIO", "TOTAL ITEM"}) {
    item(n, x, 400, "S");
    x += 150;
  }
  item("QR ARTICULO", 1150, 380, "S", 110, 110);
  item("ARTICULO FOTO", 1300, 380, "S", 110, 110);
  item("TOTAL FACTURA", 1400, 1900, "N");
  return f;
}

void BM_ImpresionPedidoPorBodega(benchmark::State& state) {
  kv::test::Entorno& e = entorno_pedido();
  QTemporaryDir dir;
  const FormatoImpresion f = formato_pedido();
  Variante v;
  v.numero = FormaNumero::CeroOculto;
  v.items_pasan = {"TOTAL FACTURA"};
  v.detalle_con_cierre = true;
  int paginas = 0;
  double total_ms = 0;
  int64_t corridas = 0;
  for (auto _ : state) {
    QElapsedTimer r;
    r.start();
    Instantanea pag;
    pag.tamano = QSizeF(8.5, 11);
    // The callbacks below keep raw pointers to the items. Holding each object through a unique_ptr
    // leaves its address unchanged when the vectors grow.
    std::vector<std::unique_ptr<kv::ClientDataSet>> filas;
    std::vector<std::unique_ptr<kv::ventas::ItemsDocumentoVenta>> items;
    for (const char* bodega : kBodegasPedido) {
      filas.push_back(std::make_unique<kv::ClientDataSet>("CImpbodega"));
      const auto s = kv::ventas::abrir_filas_documento(*filas.back(), e.dm->Ketrova, DocumentoVenta::Pedido, 900,
                                                       bodega, kv::ventas::orden_bodega_pedido(""));
      items.push_back(std::make_unique<kv::ventas::ItemsDocumentoVenta>(
          e.dm->Ketrova, DocumentoVenta::Pedido, 900, *filas.back(), s, kv::ventas::AjustesDocumento{}));
      auto* it = items.back().get();
      DatosImpresion d;
      d.encabezado = [it](const QString& n) { return it->encabezado(n); };
      GrupoDetalle g;
      g.filas = filas.back()->registros();
      g.valor = [it](const QString& n, int fila) { return it->detalle(n, fila); };
      d.detalle = {std::move(g)};
      // All warehouses share one page set; the first finds it empty and asks for no page, the
      // others start on a new one.
      if (pag.paginas() > 0) pag.nueva_pagina();
      MotorFormato m(f, v, std::move(d));
      m.imprimir(pag);
    }
    if (!escribir_pdf(pag, dir.filePath("pedido.pdf"))) state.SkipWithError("no se escribió el PDF");
    paginas = pag.paginas();
    // Read before the row sets and items are destroyed at the end of the pass, so the counters
    // leave out that cleanup while the library's own time includes it.
    total_ms += r.nsecsElapsed() / 1e6;
    ++corridas;
  }
  // The page count is that of the last pass, each pass printing the same order. With 2 passes
  // totalling 1200 ms and 20 pages, ms_total is 600 and ms_por_pagina 30; zero passes or pages
  // give 0 instead of a division by zero.
  const double por_corrida = corridas ? total_ms / double(corridas) : 0;
  state.counters["paginas"] = paginas;
  state.counters["ms_total"] = por_corrida;
  state.counters["ms_por_pagina"] = paginas ? por_corrida / paginas : 0;
}
BENCHMARK(BM_ImpresionPedidoPorBodega)->Unit(benchmark::kMillisecond);

}  // namespace
