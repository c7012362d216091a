// Delivery-note print: a note of 200 lines in three warehouses with the article QR symbol on every line, its
// backorder of 200 lines and its three delivery orders, each read through its print procedure (impr_remision,
// impr_pendiente, impr_remision per warehouse) and drawn into one PDF. Reports ms per page (goal: under 40 ms per
// page, the procedures included).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include "data/dataset.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "printing/formato.h"
#include "printing/motor.h"
#include "printing/sistema_impresion.h"
#include "sales/items_remision.h"
#include "tests/support/entorno.h"

using namespace kv::impresion;

namespace {

// Item numbers run from 1 to this count in both the note and the backorder, so the two documents
// have the same length.
constexpr int kLineasRemision = 200;
// Serves both as the format's FORM_NROITEMS and as the page size handed to ItemsPendiente; the two
// must agree, which is why they share one constant.
constexpr int kPorPaginaRemision = 12;
// Read twice: lines pick their warehouse from it by i % 3, and the print loop draws one delivery
// order per entry. Over 200 lines "01" gets 66 and "02" and "03" get 67 each.
const char* kBodegasRemision[] = {"01", "02", "03"};

// The company is built on the first call and kept until the program ends. The library may call the
// benchmark function several times while it settles the number of iterations, and the rows below
// have fixed ids, so they must be inserted just once.
kv::test::Entorno& entorno_remision() {
  static std::unique_ptr<kv::test::Entorno> e = [] {
    auto e = std::make_unique<kv::test::Entorno>();
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    auto& db = e->dm->Ketrova;
    // With no MATCHING clause Firebird matches on the primary key, so this works whether or not
    // the demo company already has warehouse 03.
    kv::ejecutar(
        db,
        "UPDATE OR INSERT INTO BODEGA (BODE_COD, BODE_NOM, SUCU_ID, BODE_ACTIVA) VALUES ('03', 'BODEGA SUR', 1, "
        "'S')");
    kv::ejecutar(db,
                 "INSERT INTO REMISIONES_VENTA (REVT_ID, PREF_PRE, REVT_NUMERO, REVT_FECHA, TERC_NIT, VEND_COD) "
                 "VALUES (900, 'RM', '000900', CURRENT_DATE, '800123456', 1)");
    kv::ejecutar(db,
                 "INSERT INTO PENDIENTE_VENTAS (PEND_ID, PREF_PRE, PEND_NUMERO, PEND_FECHA, TERC_NIT) "
                 "VALUES (900, 'PN', '000900', CURRENT_DATE, '800123456')");
    const char* articulos[] = {"1001", "1002", "1003", "2001", "2002", "2003"};
    for (int i = 1; i <= kLineasRemision; ++i) {
      kv::ejecutar(db,
                   "INSERT INTO REMISIONES_VENTA_DETALLE (REVT_ID, RVDE_ITEM, ARTI_COD, BODE_COD, RVDE_CANT, "
                   "RVDE_PRUNIT, RVDE_DTOMONTO, RVDE_IVAPORC, RVDE_IVAMONTO) VALUES (900, ?, ?, ?, ?, 1000, 50, 19, ?)",
                   {i, articulos[i % 6], kBodegasRemision[i % 3], 1 + i % 5, 190 * (1 + i % 5)});
      kv::ejecutar(db,
                   "INSERT INTO PENDIENTE_VENTAS_DETALLE (PEND_ID, PEVD_ITEM, ARTI_COD, BODE_COD, PEVD_CANT, "
                   "PEVD_PRUNIT, PEVD_IVAPORC) VALUES (900, ?, ?, ?, ?, 1000, 19)",
                   {i, articulos[i % 6], kBodegasRemision[i % 3], 1 + i % 5});
    }
    // Ties the two documents together: the origin is type 40, id 900 (the backorder) and the
    // destination type 32, id 900 (the note), the same type numbers their formats are built with
    // below.
    kv::ejecutar(db,
                 "INSERT INTO CONSOLIDADO_FALTANTES (COFA_ID, COFA_ITEM, COFA_TIPOORI, COFA_IDORI, COFA_TIPODES, "
                 "COFA_IDDES, ARTI_COD, COFA_CANT, COFA_CANTCR) VALUES (990, 1, 40, 900, 32, 900, '1001', 1, 5)");
    return e;
  }();
  return *e;
}

FormatoImpresion formato_remision(int tipo, const QString& pref, bool qr) {
  FormatoImpresion f;
  f.formato.TIDO_COD = tipo;
  f.formato.PREF_PRE = pref;
  f.formato.FORM_NROITEMS = kPorPaginaRemision;
  f.formato.FORM_PAGINAS = "S";
  f.formato.FORM_ENTRELINEA = 130;
  f.formato.FORM_FONT = "Arial";
  f.formato.FORM_FSIZE = 9;
  // Appends one field to f.datos. repite is "S" for the fields of a detail line and "N" for those
  // outside the detail.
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
  int y = 60;
  // y grows before it is used, so the first field lands at 90 and the seventh at 270, above the
  // detail row at 400.
  for (const char* n : {"PREFIJO", "NUMERO", "FECHA", "NIT", "TERCERO NOMBRE", "PEDIDO", "ORDEN CLIENTE"})
    item(n, 100, y += 30, "N");
  int x = 60;
  for (const char* n : {"NUMERO ITEM", "ARTICULO CODIGO", "ARTICULO DESCRIPCION", "BODEGA ITEM", "CANTIDAD",
                        "CANTIDAD PENDIENTE", "TOTAL ITEM"}) {
    item(n, x, 400, "S");
    x += 150;
  }
  // Placed to the right of the last detail column, which starts at 60 + 6 * 150 = 960.
  if (qr) item("QR ARTICULO", 1150, 380, "S", 110, 110);
  // Both totals have the same position; each variant in the benchmark names one of them in
  // items_pasan.
  item("TOTAL FACTURA", 1400, 1900, "N");
  item("TOTAL PENDIENTE", 1400, 1900, "N");
  return f;
}

void BM_ImpresionRemisionPendienteYOrdenes(benchmark::State& state) {
  kv::test::Entorno& e = entorno_remision();
  QTemporaryDir dir;
  const FormatoImpresion nota = formato_remision(32, "RM", true), pend = formato_remision(40, "PN", false),
                         orden = formato_remision(331, "01", false);
  // The copies are taken after the shared settings are filled in, so vo differs from v only in its
  // text form and vp only in the total it names.
  Variante v;
  v.numero = FormaNumero::CeroOculto;
  v.items_pasan = {"TOTAL FACTURA"};
  v.detalle_con_cierre = true;
  Variante vo = v;
  vo.texto = FormaTexto::Completa;
  Variante vp = v;
  vp.items_pasan = {"TOTAL PENDIENTE"};
  int paginas = 0;
  double total_ms = 0;
  int64_t corridas = 0;
  for (auto _ : state) {
    QElapsedTimer r;
    r.start();
    Instantanea pag;
    pag.tamano = QSizeF(8.5, 11);
    // A page is requested only between documents: while the count is still zero the first one is
    // drawn without asking for it.
    auto dibujar = [&](const FormatoImpresion& f, const Variante& var, DatosImpresion d) {
      if (pag.paginas() > 0) pag.nueva_pagina();
      MotorFormato m(f, var, std::move(d));
      m.imprimir(pag);
    };
    // These own the rows and items of the note and the orders for the whole turn, since the lambda
    // below returns callbacks holding a raw pointer. Growing a vector moves the unique_ptr, not
    // the object, so earlier pointers stay valid.
    std::vector<std::unique_ptr<kv::ClientDataSet>> filas;
    std::vector<std::unique_ptr<kv::ventas::ItemsRemision>> items;
    // An empty warehouse selects the whole note and its own field readers; a warehouse code
    // selects the readers of a delivery order.
    auto remision = [&](const QString& bodega) {
      filas.push_back(std::make_unique<kv::ClientDataSet>("CImpfactura"));
      const auto s = kv::ventas::abrir_filas_remision(*filas.back(), e.dm->Ketrova, 900, bodega, false);
      items.push_back(std::make_unique<kv::ventas::ItemsRemision>(e.dm->Ketrova, 900, *filas.back(), s,
                                                                  kv::ventas::AjustesRemision{}));
      auto* it = items.back().get();
      const bool de_bodega = !bodega.isEmpty();
      DatosImpresion d;
      // it and de_bodega are captured by value because both are locals that are gone when the
      // callback runs.
      d.encabezado = [it, de_bodega](const QString& n) {
        return de_bodega ? it->encabezado_orden(n) : it->encabezado(n);
      };
      GrupoDetalle g;
      g.filas = filas.back()->registros();
      g.valor = [it, de_bodega](const QString& n, int fila) {
        return de_bodega ? it->detalle_orden(n, fila) : it->detalle(n, fila);
      };
      d.detalle = {std::move(g)};
      return d;
    };
    dibujar(nota, v, remision({}));
    {
      // The data set belongs to this block, so the backorder has to be drawn before the block
      // ends. Both callbacks share ownership of the items object.
      auto ds = std::make_unique<kv::ClientDataSet>("CImpfactura");
      const auto s = kv::ventas::abrir_filas_pendiente(*ds, e.dm->Ketrova, 900, QDate::currentDate(), true);
      auto it = std::make_shared<kv::ventas::ItemsPendiente>(e.dm->Ketrova, 900, *ds, s, false, kPorPaginaRemision);
      DatosImpresion d;
      d.encabezado = [it](const QString& n) { return it->encabezado(n); };
      GrupoDetalle g;
      g.filas = ds->registros();
      g.valor = [it](const QString& n, int fila) { return it->detalle(n, fila); };
      d.detalle = {std::move(g)};
      dibujar(pend, vp, std::move(d));
    }
    for (const char* b : kBodegasRemision) dibujar(orden, vo, remision(b));
    // Writing the PDF is inside the measured time, and each turn reuses the same file name.
    if (!escribir_pdf(pag, dir.filePath("remision.pdf"))) state.SkipWithError("no se escribió el PDF");
    paginas = pag.paginas();
    total_ms += r.nsecsElapsed() / 1e6;
    ++corridas;
  }
  // Mean time of a run, divided below by the pages of the last run; 1200 ms over 40 pages would
  // report 30. The zero checks avoid a division when nothing ran.
  const double por_corrida = corridas ? total_ms / double(corridas) : 0;
  state.counters["paginas"] = paginas;
  state.counters["ms_total"] = por_corrida;
  state.counters["ms_por_pagina"] = paginas ? por_corrida / paginas : 0;
}
BENCHMARK(BM_ImpresionRemisionPendienteYOrdenes)->Unit(benchmark::kMillisecond);

}  // namespace
