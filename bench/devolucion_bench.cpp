// Sales-return print: a return of 200 lines in three warehouses, posted in both books, read through its print
// procedure (impr_devolucion) and drawn with its posting lines of both books and its three delivery orders (one
// per warehouse, impr_devolucion of that warehouse) into one PDF; reports ms per page (goal: under 40 ms a page,
// the procedures included). "Replica Inv" of the same return into a stock company on the loopback server; reports
// ms per copy (goal: under 200 ms), the copy removed after each run.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/replica_documento.h"
#include "platform/secretos.h"
#include "printing/contabilizacion.h"
#include "printing/formato.h"
#include "printing/motor.h"
#include "printing/sistema_impresion.h"
#include "sales/items_devolucion.h"
#include "tests/support/entorno.h"

using namespace kv::impresion;

namespace {

constexpr int kLineasDevolucion = 200;
// Serves as the layout's FORM_NROITEMS and, less one, as the cap on the posting lines drawn per
// book. At 12 rows a page the 200 lines need at least 17 pages, since 16 pages hold 192.
constexpr int kPorPaginaDevolucion = 12;
// Fixed key of the return: it is inserted once per database, and both benchmarks find the return
// again by it.
constexpr int kId = 5690;
// Lines take their warehouse by i % 3, so over items 1 to 200 warehouse 01 gets 66 lines, and 02
// and 03 get 67 each.
const char* kBodegasDevolucion[] = {"01", "02", "03"};

// The return of 200 lines, posted; in a company opened in `modo`.
void preparar_devolucion(kv::test::Entorno& e) {
  auto& db = e.dm->Ketrova;
  // MATCHING on the code updates warehouse 03 if it is already there, so the setup works whether
  // or not the company has it.
  kv::ejecutar(db,
               "UPDATE OR INSERT INTO BODEGA (BODE_COD, BODE_NOM, SUCU_ID, BODE_ACTIVA) VALUES ('03', 'BODEGA SUR', "
               "1, 'S') MATCHING (BODE_COD)");
  // The header goes in first with zero total and tax; the UPDATE after the loop fills both once
  // the lines exist.
  kv::ejecutar(db,
               "INSERT INTO DEVOLUCIONES_VENTAS (DEVT_ID, PREF_PRE, DEVT_NUMERO, DEVT_FECHA, TERC_NIT, VEND_COD, "
               "BODE_COD, DEVT_FACTID, DEVT_TOTAL, DEVT_IVAMONTO, DEVT_USUARIO) VALUES (?, 'DV', '000900', "
               "CURRENT_DATE, '800123456', 1, '01', 60, 0, 0, 'ADMIN')",
               {kId});
  const char* articulos[] = {"1001", "1002", "1003", "2001", "2002", "2003"};
  // Quantities run from 1 to 5 at a unit price of 1000, with 190 of tax and a total of 1190 per
  // unit. Item 7, for example, is article 1002 in warehouse 02 with quantity 3, tax 570 and total
  // 3570.
  for (int i = 1; i <= kLineasDevolucion; ++i)
    kv::ejecutar(
        db,
        "INSERT INTO DEVOLUCIONES_VENTAS_DETALLE (DEVT_ID, DVDE_ITEM, ARTI_COD, BODE_COD, DVDE_UNIDAD, "
        "DVDE_CANT, DVDE_PRUNIT, DVDE_IVAPORC, DVDE_IVAMONTO, DVDE_TOTAL) "
        "VALUES (?, ?, ?, ?, 'UND', ?, 1000, 19, ?, ?)",
        {kId, i, articulos[i % 6], kBodegasDevolucion[i % 3], 1 + i % 5, 190 * (1 + i % 5), 1190 * (1 + i % 5)});
  // The sums come from the stored lines, so header and detail agree: 40 lines of each quantity
  // make 600 units, hence a total of 714000 with 114000 of tax.
  kv::ejecutar(db,
               "UPDATE DEVOLUCIONES_VENTAS SET DEVT_TOTAL = (SELECT SUM(DVDE_TOTAL) FROM DEVOLUCIONES_VENTAS_DETALLE "
               "WHERE DEVT_ID = ?), DEVT_IVAMONTO = (SELECT SUM(DVDE_IVAMONTO) FROM DEVOLUCIONES_VENTAS_DETALLE "
               "WHERE DEVT_ID = ?) WHERE DEVT_ID = ?",
               {kId, kId, kId});
}

kv::test::Entorno& entorno_devolucion() {
  // Built on the first call and kept until the program ends. The library may call a benchmark
  // function several times while it settles the iteration count, and the static spares those calls
  // the connection, the 200 inserts and the posting.
  static std::unique_ptr<kv::test::Entorno> e = [] {
    auto e = std::make_unique<kv::test::Entorno>();
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    preparar_devolucion(*e);
    const int interfaz =
        kv::valor_unico(e->dm->Ketrova, "SELECT FIRST 1 INVE_ID FROM INTERFAZ_VENTAS WHERE TIDO_COD = 33").toInt();
    const int id = fdmfact->contabilice_devolucion(kId, interfaz, QDate::currentDate());
    // The pending voucher is processed only if contabilice_devolucion gave a positive id;
    // otherwise the environment is returned without this step.
    if (id > 0) kv::ejecutar(e->dm->Ketrova, "EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(?, 'S')", {id});
    return e;
  }();
  return *e;
}

// The layout is built in memory, so the pages drawn do not depend on the layouts stored in the
// company. `contable` adds the account and debit columns of both books, which the delivery orders
// go without.
FormatoImpresion formato_devolucion(int tipo, const QString& pref, bool contable) {
  FormatoImpresion f;
  f.formato.TIDO_COD = tipo;
  f.formato.PREF_PRE = pref;
  f.formato.FORM_NROITEMS = kPorPaginaDevolucion;
  f.formato.FORM_PAGINAS = "S";
  f.formato.FORM_ENTRELINEA = 130;
  f.formato.FORM_FONT = "Arial";
  f.formato.FORM_FSIZE = 9;
  auto item = [&](const QString& n, int x, int y, const QString& repite, int largo = 40) {
    DatoFormato d;
    d.DAFO_DATO = n;
    d.DAFO_IMPRIME = "S";
    d.DAFO_POSX = x;
    d.DAFO_POSY = y;
    d.DAFO_LONG = largo;
    d.DAFO_REPITE = repite;
    d.DAFO_LIQUIDA = "N";
    d.DAFO_FORMATO = "2";
    f.datos.push_back(d);
  };
  int y = 60;
  // `y += 30` takes effect before the call, so the seven header items sit at 90, 120 and so on
  // down to 270.
  for (const char* n : {"PREFIJO", "NUMERO", "FECHA", "NIT", "TERCERO NOMBRE", "FACTURA", "MOTIVO DEVOLUCION"})
    item(n, 100, y += 30, "N");
  int x = 60;
  for (const char* n : {"NUMERO ITEM", "ARTICULO CODIGO", "ARTICULO DESCRIPCION", "BODEGA ITEM", "CANTIDAD",
                        "PRECIO UNITARIO", "TOTAL ITEM"}) {
    item(n, x, 400, "S");
    x += 150;
  }
  if (contable) {
    item("CUENTA CONTABLE", 60, 1500, "S");
    item("DEBITO CONTABLE", 600, 1500, "S");
    item("CUENTA CONTABLE NIIF", 60, 1700, "S");
    item("DEBITO CONTABLE NIIF", 600, 1700, "S");
  }
  item("TOTAL FACTURA", 1400, 1900, "N");
  return f;
}

void BM_ImpresionDevolucionContabilidadYOrdenes(benchmark::State& state) {
  kv::test::Entorno& e = entorno_devolucion();
  QTemporaryDir dir;
  // One order layout serves the three warehouses; what differs between their orders is the rows
  // opened for each.
  const FormatoImpresion propia = formato_devolucion(33, "DV", true), orden = formato_devolucion(333, "01", false);
  Variante v;
  v.numero = FormaNumero::CeroOculto;
  v.items_pasan = {"TOTAL FACTURA"};
  v.libros = {"C", "N"};
  Variante vo = v;
  vo.libros.clear();
  vo.texto = FormaTexto::Completa;
  int paginas = 0;
  double total_ms = 0;
  int64_t corridas = 0;
  for (auto _ : state) {
    QElapsedTimer r;
    r.start();
    Instantanea pag;
    pag.tamano = QSizeF(8.5, 11);
    // Row sets and item readers live until the iteration ends, because the engine's callbacks hold
    // raw pointers to the readers; unique_ptr keeps those addresses fixed while the vectors grow.
    // `items` is declared after `filas` so that it is destroyed first, before the row sets it was
    // built on.
    std::vector<std::unique_ptr<kv::ClientDataSet>> filas;
    std::vector<std::unique_ptr<kv::ventas::ItemsDevolucion>> items;
    // An empty `bodega` draws the return itself; a warehouse code draws the order of that
    // warehouse, with its values taken from encabezado_orden and detalle_orden.
    auto dibujar = [&](const FormatoImpresion& f, const Variante& var, const QString& bodega) {
      filas.push_back(std::make_unique<kv::ClientDataSet>("CImpfactura"));
      const auto s = kv::ventas::abrir_filas_devolucion(*filas.back(), e.dm->Ketrova, kId, false, bodega, false);
      items.push_back(std::make_unique<kv::ventas::ItemsDevolucion>(e.dm->Ketrova, kId, *filas.back(), s,
                                                                    kv::ventas::AjustesDevolucion{}));
      auto* it = items.back().get();
      const bool de_bodega = !bodega.isEmpty();
      DatosImpresion d;
      d.encabezado = [it, de_bodega](const QString& n) {
        return de_bodega ? it->encabezado_orden(n) : it->encabezado(n);
      };
      GrupoDetalle g;
      g.filas = filas.back()->registros();
      g.valor = [it, de_bodega](const QString& n, int fila) {
        return de_bodega ? it->detalle_orden(n, fila) : it->detalle(n, fila);
      };
      d.detalle = {std::move(g)};
      d.contabilizacion = [&e](const QString& libro) {
        auto l = leer_contabilizacion(e.dm->Ketrova, 33, kId, libro);
        // At most 11 posting lines per book are kept, one fewer than the rows of a page. The cast
        // keeps the comparison between signed values.
        if (int(l.size()) > kPorPaginaDevolucion - 1) l.resize(kPorPaginaDevolucion - 1);
        return l;
      };
      // A document after the first starts on a new page; while the snapshot has no pages the call
      // is skipped.
      if (pag.paginas() > 0) pag.nueva_pagina();
      MotorFormato m(f, var, std::move(d));
      m.imprimir(pag);
    };
    dibujar(propia, v, {});
    for (const char* b : kBodegasDevolucion) dibujar(orden, vo, b);
    if (!escribir_pdf(pag, dir.filePath("devolucion.pdf"))) state.SkipWithError("no se escribió el PDF");
    paginas = pag.paginas();
    total_ms += r.nsecsElapsed() / 1e6;
    ++corridas;
  }
  // Both divisions are guarded, so a run without iterations or pages reports 0. The page count is
  // that of the last iteration, which fits the mean because the iterations draw the same return.
  const double por_corrida = corridas ? total_ms / double(corridas) : 0;
  state.counters["paginas"] = paginas;
  state.counters["ms_total"] = por_corrida;
  state.counters["ms_por_pagina"] = paginas ? por_corrida / paginas : 0;
}
BENCHMARK(BM_ImpresionDevolucionContabilidadYOrdenes)->Unit(benchmark::kMillisecond);

void BM_ReplicaInvDevolucionServidor(benchmark::State& state) {
  if (!kv::test::hay_servidor()) {
    state.SkipWithError("Sin servidor Firebird de pruebas");
    return;
  }
  kv::test::Entorno e(kv::test::InstalacionPrueba::Modo::Servidor);
  e.conectar("CAJERO");
  kv::crear_modulos_datos(e.dm.get());
  preparar_devolucion(e);
  e.inst.agregar_compania("002");
  // Without MATCHING, Firebird matches the row by the table's primary key, so an existing property
  // is overwritten and a new one is added.
  auto conf = [&](const QString& c, const QString& p, const QString& v) {
    kv::ejecutar(e.dm->Ketrova,
                 "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                 "VALUES ('INVENTARIO', ?, ?, ?)",
                 {c, p, v});
  };
  conf("ARTICULOS", "NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS", "ADMIN");
  conf("EXISTENCIAS", "CODIGO COMPANIA CONSULTA EXISTENCIAS", e.inst.servidor() + "/datos/002/ketrova.fdb");
  conf("EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPANIA DE EXISTENCIAS", "SI");
  // Comes after the three writes, so that the data module works with the new values and not with
  // what it had loaded on connecting.
  e.dm->cargue_configuracion();
  // The stored password belongs to ADMIN, the user that the first of the three properties names
  // for the replication.
  kv::secretos().guardar("REPLICACION", "CLAVE", e.clave("ADMIN"));
  // A separate connection to the stock company, opened once before the loop and used just to
  // remove the copies.
  kv::Attachment cia;
  cia.conectar(e.inst.servidor() + "/datos/002/ketrova.fdb", "ADMIN", e.clave("ADMIN"));
  double total_ms = 0;
  int64_t corridas = 0;
  for (auto _ : state) {
    QElapsedTimer r;
    r.start();
    const auto res = kv::replique_entrada_devolucion(kId);
    total_ms += r.nsecsElapsed() / 1e6;
    ++corridas;
    if (res.copiadas.isEmpty()) {
      state.SkipWithError("la devolución no se copió");
      break;
    }
    // The cleanup stays out of both clocks: PauseTiming stops the library's, and total_ms was
    // taken before. The copy is found by its origin, type 33 and kId, and removing it lets the
    // next round copy the return again.
    state.PauseTiming();
    kv::ejecutar(cia, "DELETE FROM ENTRADAS WHERE ENTR_TIPOREF = 33 AND ENTR_IDREF = ?", {kId});
    state.ResumeTiming();
  }
  state.counters["ms_por_copia"] = corridas ? total_ms / double(corridas) : 0;
}
BENCHMARK(BM_ReplicaInvDevolucionServidor)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
