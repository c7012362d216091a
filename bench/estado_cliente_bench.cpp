// The receivables statement with "Pedidos/Remisiones por facturar" of a customer with 5,000 open debit notes, 250
// orders and 250 delivery notes still to be invoiced (two lines each), on the loopback server with forced writes on:
// CARTERA_CLIENTE_REM against a floor in the same run, the rows it reads by plain prepared statements (the
// customer's ledger rows, the lines of its orders and delivery notes). Goal: the statement at most 3 times the
// floor ("veces_piso").
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include "data/fb.h"
#include "tests/support/entorno.h"
#include "tests/support/escritura_forzada.h"

namespace {

using Modo = kv::test::InstalacionPrueba::Modo;

const char* const kDatos = R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = 0;
  DECLARE fecha DATE;
BEGIN
  WHILE (i < 5000) DO
  BEGIN
    fecha = DATE '2026-12-17' - MOD(:i, 365);
    INSERT INTO MOVIMIENTO_CLIENTES (MVCL_TIPOREF, MVCL_IDREF, MVCL_PREFIJO, MVCL_NUMERO, MVCL_SUCURSAL, TERC_NIT,
        MVCL_FECHA, MVCL_VENCE, MVCL_TIPOMOV, MVCL_IDMOV, MVCL_DEBITO)
      VALUES (41, 100000 + :i, 'ND', LPAD(:i, 6, '0'), '01', '830111222', :fecha, :fecha + 30, 41, 100000 + :i, 1000);
    INSERT INTO MOVIMIENTO_CLIENTES (MVCL_TIPOREF, MVCL_IDREF, MVCL_PREFIJO, MVCL_NUMERO, MVCL_SUCURSAL, TERC_NIT,
        MVCL_FECHA, MVCL_TIPOMOV, MVCL_IDMOV, MVCL_CREDITO)
      VALUES (41, 100000 + :i, 'ND', LPAD(:i, 6, '0'), '01', '830111222', :fecha + 1, 61, 500000 + :i, 400);
    i = i + 1;
  END
  i = 0;
  WHILE (i < 250) DO
  BEGIN
    INSERT INTO PEDIDOS (PEDI_ID, PREF_PRE, PEDI_NUMERO, PEDI_FECHA, TERC_NIT, PEDI_SUCURSAL, VEND_COD)
      VALUES (5000 + :i, 'PB', LPAD(:i, 6, '0'), DATE '2026-12-01' - MOD(:i, 60), '830111222', '01', 1);
    INSERT INTO PEDIDOS_DETALLE (PEDI_ID, PEDE_ITEM, ARTI_COD, BODE_COD, PEDE_UNIDAD, PEDE_CANT, PEDE_PRUNIT,
        PEDE_IVAMONTO)
      VALUES (5000 + :i, 1, '1001', '01', 'UND', 3, 2500, 0);
    INSERT INTO PEDIDOS_DETALLE (PEDI_ID, PEDE_ITEM, ARTI_COD, BODE_COD, PEDE_UNIDAD, PEDE_CANT, PEDE_PRUNIT,
        PEDE_IVAMONTO)
      VALUES (5000 + :i, 2, '1002', '02', 'UND', 2, 12000, 1200);
    INSERT INTO REMISIONES_VENTA (REVT_ID, PREF_PRE, REVT_NUMERO, REVT_FECHA, TERC_NIT, REVT_SUCURSAL)
      VALUES (7000 + :i, 'RB', LPAD(:i, 6, '0'), DATE '2026-12-01' - MOD(:i, 60), '830111222', '01');
    INSERT INTO REMISIONES_VENTA_DETALLE (REVT_ID, RVDE_ITEM, ARTI_COD, BODE_COD, RVDE_UNIDAD, RVDE_CANT, RVDE_PRUNIT,
        RVDE_IVAMONTO)
      VALUES (7000 + :i, 1, '1001', '01', 'UND', 3, 2500, 0);
    INSERT INTO REMISIONES_VENTA_DETALLE (REVT_ID, RVDE_ITEM, ARTI_COD, BODE_COD, RVDE_UNIDAD, RVDE_CANT, RVDE_PRUNIT,
        RVDE_IVAMONTO)
      VALUES (7000 + :i, 2, '1002', '02', 'UND', 2, 12000, 1200);
    i = i + 1;
  END
END)";

// The floor: the rows the statement reads, each set by one plain prepared statement: the customer's ledger rows up
// to the cut-off, the lines of its orders and of its delivery notes with their headers.
const char* const kPisoCartera =
    "SELECT M.MVCL_TIPOREF, M.MVCL_IDREF, M.MVCL_PREFIJO, M.MVCL_NUMERO, M.MVCL_FECHA, M.MVCL_VENCE, M.MVCL_SUCURSAL, "
    "M.MVCL_DEBITO, M.MVCL_CREDITO, M.MVCL_RTFTE, M.MVCL_RTIVA, M.MVCL_RTICA, M.MVCL_RCREE, M.MVCL_DTOF "
    "FROM MOVIMIENTO_CLIENTES M WHERE M.TERC_NIT = ? AND M.MVCL_FECHA <= ?";
const char* const kPisoPedidos =
    "SELECT P.PEDI_ID, P.PREF_PRE, P.PEDI_NUMERO, P.PEDI_FECHA, P.PEDI_SUCURSAL, D.ARTI_COD, D.PEDE_UNIDAD, "
    "D.PEDE_CANT, D.PEDE_PRUNIT, D.PEDE_IVAMONTO, D.PEDE_CONSUMO FROM PEDIDOS P JOIN PEDIDOS_DETALLE D ON "
    "D.PEDI_ID = P.PEDI_ID WHERE P.TERC_NIT = ? AND P.PEDI_ANULADO = 'N' AND P.PEDI_FECHA <= ?";
const char* const kPisoRemisiones =
    "SELECT R.REVT_ID, R.PREF_PRE, R.REVT_NUMERO, R.REVT_FECHA, R.REVT_SUCURSAL, D.ARTI_COD, D.RVDE_UNIDAD, "
    "D.RVDE_CANT, D.RVDE_PRUNIT, D.RVDE_IVAMONTO, D.RVDE_CONSUMO FROM REMISIONES_VENTA R JOIN "
    "REMISIONES_VENTA_DETALLE D ON D.REVT_ID = R.REVT_ID WHERE R.TERC_NIT = ? AND R.REVT_ANULADO = 'N' AND "
    "R.REVT_FECHA <= ?";

void BM_EstadoConPedidosYRemisiones(benchmark::State& state) {
  if (!kv::test::hay_servidor()) {
    state.SkipWithError("Sin servidor Firebird (KETROVA_FBSERVER)");
    return;
  }
  try {
    kv::test::Entorno e(Modo::Servidor);
    kv::test::escritura_forzada(e.inst.ruta_compania(), true);
    {
      kv::Attachment admin;
      admin.conectar(e.inst.ruta_compania(), "ADMIN", e.clave("ADMIN"));
      kv::ejecutar(admin, kDatos);
    }
    e.conectar("CAJERO", "001");
    auto& db = e.dm->Ketrova;
    const QVariantList parametros{"830111222", QDate(2026, 12, 17)};
    double estado = 0, piso = 0;
    for (auto _ : state) {
      QElapsedTimer reloj;
      reloj.start();
      const auto filas = kv::filas(db, "SELECT * FROM CARTERA_CLIENTE_REM(?, ?, '0', '0', 'N', 1)", parametros);
      const double t = reloj.nsecsElapsed() / 1e9;
      reloj.restart();
      const size_t base = kv::filas(db, kPisoCartera, parametros).size() +
                          kv::filas(db, kPisoPedidos, parametros).size() +
                          kv::filas(db, kPisoRemisiones, parametros).size();
      piso += reloj.nsecsElapsed() / 1e9;
      estado += t;
      state.SetIterationTime(t);
      if (filas.size() < 5500 || base < 11000)
        state.SkipWithError(("filas: " + std::to_string(filas.size()) + " / " + std::to_string(base)).c_str());
    }
    state.counters["veces_piso"] = piso > 0 ? estado / piso : 0;
    state.counters["piso_ms"] = state.iterations() ? 1000 * piso / double(state.iterations()) : 0;
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_EstadoConPedidosYRemisiones)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
