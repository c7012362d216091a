// The receivables statement's procedures on a large ledger (embedded): CARTERA_CLIENTE for a customer with 3,000
// open documents among 1,000,000 movements (goal: under 50 ms), a year of its history (goal: under 100 ms), and the
// consolidation of 100 orders in one batch (goal: under 100 ms).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcar.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "tests/support/entorno.h"

namespace {

using Modo = kv::test::InstalacionPrueba::Modo;

// Customer 830111222: 3,000 debit notes over the last year, each half paid by a receipt; other customers: the rest
// of 1,000,000 ledger rows. 100 orders of the customer with three lines each.
const char* const kDatosCartera = R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = 0;
  DECLARE fecha DATE;
BEGIN
  WHILE (i < 3000) DO
  BEGIN
    fecha = DATE '2026-12-17' - MOD(:i, 365);
    INSERT INTO MOVIMIENTO_CLIENTES (MVCL_TIPOREF, MVCL_IDREF, MVCL_PREFIJO, MVCL_NUMERO, MVCL_SUCURSAL, TERC_NIT,
        MVCL_FECHA, MVCL_VENCE, MVCL_TIPOMOV, MVCL_IDMOV, MVCL_DEBITO)
      VALUES (41, 100000 + :i, 'ND', LPAD(:i, 6, '0'), '01', '830111222', :fecha, :fecha + 30, 41, 100000 + :i, 1000);
    INSERT INTO MOVIMIENTO_CLIENTES (MVCL_TIPOREF, MVCL_IDREF, MVCL_PREFIJO, MVCL_NUMERO, MVCL_SUCURSAL, TERC_NIT,
        MVCL_FECHA, MVCL_TIPOMOV, MVCL_IDMOV, MVCL_CREDITO)
      VALUES (41, 100000 + :i, 'ND', LPAD(:i, 6, '0'), '01', '830111222', :fecha + 1, 61, 500000 + :i, 500);
    i = i + 1;
  END
  i = 0;
  WHILE (i < 497000) DO
  BEGIN
    fecha = DATE '2026-12-17' - MOD(:i, 700);
    INSERT INTO MOVIMIENTO_CLIENTES (MVCL_TIPOREF, MVCL_IDREF, MVCL_PREFIJO, MVCL_NUMERO, TERC_NIT, MVCL_FECHA,
        MVCL_TIPOMOV, MVCL_IDMOV, MVCL_DEBITO)
      VALUES (41, 1000000 + :i, 'NX', LPAD(MOD(:i, 1000000), 6, '0'), IIF(MOD(:i, 2) = 0, '900555777', '800123456'),
        :fecha, 41, 1000000 + :i, 1000);
    INSERT INTO MOVIMIENTO_CLIENTES (MVCL_TIPOREF, MVCL_IDREF, MVCL_PREFIJO, MVCL_NUMERO, TERC_NIT, MVCL_FECHA,
        MVCL_TIPOMOV, MVCL_IDMOV, MVCL_CREDITO)
      VALUES (41, 1000000 + :i, 'NX', LPAD(MOD(:i, 1000000), 6, '0'), IIF(MOD(:i, 2) = 0, '900555777', '800123456'),
        :fecha, 61, 2000000 + :i, 1000);
    i = i + 1;
  END
  i = 0;
  WHILE (i < 100) DO
  BEGIN
    INSERT INTO PEDIDOS (PEDI_ID, PREF_PRE, PEDI_NUMERO, PEDI_FECHA, TERC_NIT, PEDI_SUCURSAL, VEND_COD)
      VALUES (5000 + :i, 'PB', LPAD(:i, 6, '0'), DATE '2026-12-01', '830111222', '01', 1);
    INSERT INTO PEDIDOS_DETALLE (PEDI_ID, PEDE_ITEM, ARTI_COD, BODE_COD, PEDE_UNIDAD, PEDE_CANT, PEDE_PRUNIT)
      VALUES (5000 + :i, 1, '1001', '01', 'UND', 3, 2500);
    INSERT INTO PEDIDOS_DETALLE (PEDI_ID, PEDE_ITEM, ARTI_COD, BODE_COD, PEDE_UNIDAD, PEDE_CANT, PEDE_PRUNIT)
      VALUES (5000 + :i, 2, '1002', '02', 'UND', 2, 12000);
    INSERT INTO PEDIDOS_DETALLE (PEDI_ID, PEDE_ITEM, ARTI_COD, BODE_COD, PEDE_UNIDAD, PEDE_CANT, PEDE_PRUNIT)
      VALUES (5000 + :i, 3, '1001', '02', 'UND', 1, 2500);
    i = i + 1;
  END
END)";

// One installation for the three measures: the ledger takes a while to fill.
kv::test::Entorno& entorno_cartera() {
  // Built on the first call and kept until the process ends, so whichever measure runs first pays
  // for the fill and any of them can also run alone. The callers make that call before their
  // timing loop, which keeps the fill out of the measured times.
  static std::unique_ptr<kv::test::Entorno> e;
  if (!e) {
    e = std::make_unique<kv::test::Entorno>(Modo::Embebido);
    // Connecting comes before the fill because the block runs through this same Ketrova
    // connection.
    e->conectar("CAJERO", "001");
    kv::ejecutar(e->dm->Ketrova, kDatosCartera);
    kv::crear_modulos_datos(e->dm.get());
  }
  return *e;
}

// Times the call that runs the procedure and brings its rows into f. The end date passed is the
// day the fill counts back from, so no debit note is dated after it.
void BM_CarteraCliente3000De1Millon(benchmark::State& state) {
  try {
    kv::test::Entorno& e = entorno_cartera();
    for (auto _ : state) {
      QElapsedTimer t;
      t.start();
      auto f = kv::filas(e.dm->Ketrova, "SELECT * FROM CARTERA_CLIENTE(?, ?, ?, ?, ?, ?)",
                         {"830111222", QDate(2026, 12, 17), "0", "0", "N", 1});
      // UseManualTime takes the iteration's time from here, in seconds, hence nanoseconds over
      // 1e9. Whatever follows this line in the loop is not measured.
      state.SetIterationTime(t.nsecsElapsed() / 1e9);
      // Each debit note of 1000 has a receipt of 500, so 500 stays open on all 3,000 and fewer
      // rows means an incomplete answer. The test is a lower bound, so extra rows do not fail it.
      if (f.size() < 3000) state.SkipWithError("faltan documentos");
    }
  } catch (const std::exception& ex) {
    // An exception leaving the function would end the whole program. Caught here, it becomes this
    // benchmark's error text and the next ones still run.
    state.SkipWithError(ex.what());
  }
}

// Same customer over a one-year range. MOD(i, 365) spreads the debit notes over 365 different
// days, all inside the range, with eight or nine notes on each day.
void BM_HistoricoUnAno(benchmark::State& state) {
  try {
    kv::test::Entorno& e = entorno_cartera();
    for (auto _ : state) {
      QElapsedTimer t;
      t.start();
      auto f = kv::filas(e.dm->Ketrova, "SELECT * FROM HISTORICO_CARTERA_CLIENTE(?, ?, ?, ?, ?)",
                         {"830111222", QDate(2025, 12, 17), QDate(2026, 12, 17), "0", 1});
      state.SetIterationTime(t.nsecsElapsed() / 1e9);
      // The floor of 300 sits below those 365 days, so it catches an empty or badly cut history
      // without depending on the exact number of rows.
      if (f.size() < 300) state.SkipWithError("faltan fechas");
    }
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}

void BM_Consolidar100Pedidos(benchmark::State& state) {
  try {
    // Called for its effects only: the orders must be stored and the data modules created before
    // fdmcar and fdm are used below.
    entorno_cartera();
    std::vector<Tfdmcar::DocumentoLote> pedidos;
    // The ids 5000 to 5099 are the PEDI_ID values the fill gives its 100 orders, so the two ranges
    // must change together.
    for (int i = 0; i < 100; ++i) pedidos.push_back({34, 5000 + i});
    for (auto _ : state) {
      QElapsedTimer t;
      t.start();
      const int lote = fdmcar->consolide_pendientes(pedidos, 31);
      state.SetIterationTime(t.nsecsElapsed() / 1e9);
      // SUM over no rows gives NULL, so a batch number with nothing stored under it is reported as
      // an error. Only the presence of a quantity is tested, not the total.
      if (kv::valor_unico(fdm->Ketrova, "SELECT SUM(COFA_CANT) FROM CONSOLIDADO_FALTANTES WHERE COFA_ID = ?", {lote})
              .isNull())
        state.SkipWithError("no consolidó");
    }
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}

}  // namespace

// The fixed iteration count stops the library from choosing its own. Benchmarks run in the order
// they are registered, so the two queries are measured before the consolidation writes its batches
// into the shared database.
BENCHMARK(BM_CarteraCliente3000De1Millon)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_HistoricoUnAno)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Consolidar100Pedidos)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
