// The movements of an article with the kardex, as the movements window asks for them: one article with 20,000
// movements in the month asked for (and 5,000 before it) over two warehouses, every row read into the
// window's dataset. Goal: under 200 ms embedded.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <memory>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "tests/support/entorno.h"

namespace {

// Costed purchases of 40 every fifth movement, sales of 9 otherwise, spread over November (before) and
// December 2026 (the period), in the main and the north warehouse.
const char* const kMovimientosMovarti = R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = 0;
BEGIN
  INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, SUBG_COD, TAIV_COD)
    VALUES ('KARDEX', 'ARTICULO DEL KARDEX', 'UND', '02', '001', 10);
  WHILE (i < 25000) DO
  BEGIN
    INSERT INTO MOVIMIENTO_ARTICULO (ARTI_COD, BODE_COD, MVAR_FECHA, MVAR_TIPODOC, MVAR_IDREF, MVAR_CANTIDAD,
                                     MVAR_COSTO, MVAR_COSTONIIF)
      VALUES ('KARDEX', IIF(MOD(:i, 3) = 0, '02', '01'),
              IIF(:i < 5000, DATEADD(MOD(:i, 30) DAY TO DATE '2026-11-01'),
                  DATEADD(MOD(:i, 31) DAY TO DATE '2026-12-01')),
              IIF(MOD(:i, 5) = 0, 21, 31), IIF(MOD(:i, 5) = 0, :i, 60),
              IIF(MOD(:i, 5) = 0, 40, -9), IIF(MOD(:i, 5) = 0, 900 + MOD(:i, 300), NULL),
              IIF(MOD(:i, 5) = 0, 910 + MOD(:i, 300), NULL));
    i = i + 1;
  END
END)";

void BM_MovimientoKardexEmbebido(benchmark::State& state) {
  try {
    kv::test::Entorno e;
    {
      kv::Attachment dueno;
      dueno.conectar(e.inst.ruta_compania(), "SYSDBA", "local");
      kv::ejecutar(dueno, kMovimientosMovarti);
    }
    e.conectar("CAJERO", "001");
    kv::ClientDataSet ds("CMovarti");
    ds.set_conexion(&e.dm->Ketrova);
    ds.set_sql("select * FROM MOVARTI_CANTIDADES(?, ?, ?, ?, ?, ?)");
    ds.set_parametros({"KARDEX", QDate(2026, 12, 1), QDate(2026, 12, 31), "S", "N", 0});
    ds.abrir();  // warm-up
    if (ds.registros() != 20001) throw std::runtime_error("filas inesperadas: " + std::to_string(ds.registros()));
    for (auto _ : state) {
      QElapsedTimer reloj;
      reloj.start();
      ds.cerrar();
      ds.abrir();
      state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
    }
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}

BENCHMARK(BM_MovimientoKardexEmbebido)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
