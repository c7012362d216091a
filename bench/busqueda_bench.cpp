// The invoice search of the counter over a company with 100,000 invoices: the rows of BUSQUEDA_FACTURAS_REC
// read into the search window's dataset, as "Buscar" does. Goal: under 100 ms for the window's own range (the
// last four days); a search over a whole year against a plain select of the same rows.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <map>
#include <memory>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "tests/support/entorno.h"

namespace {

using Modo = kv::test::InstalacionPrueba::Modo;

const QDate kHoyBusqueda(2026, 11, 17);

// 100,000 invoices over the year before kHoy, half at each branch's point of sale, for the demo customers, their
// ids and numbers above the demo company's own invoices. Their insert triggers run as for any invoice (receivables
// ledger, copy counter, audit).
const char* const kGenerar = R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = 0;
  DECLARE nit VARCHAR(20);
  DECLARE nombre VARCHAR(100);
  DECLARE k INTEGER;
BEGIN
  WHILE (i < 100000) DO
  BEGIN
    k = MOD(i, 5);
    nit = DECODE(k, 0, '800123456', 1, '900555777', 2, '79123456', 3, '52987654', '222222222222');
    nombre = DECODE(k, 0, 'FERRETERIA EL TORNILLO S.A.S.', 1, 'SUPERMERCADO LA ESQUINA LTDA',
                       2, 'JUAN CARLOS PEREZ GOMEZ', 3, 'MARIA FERNANDA LOPEZ RUIZ', 'CONSUMIDOR FINAL');
    INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO, FACT_FECHA, TERC_NIT, FACT_NOMCLIENTE, VEND_COD,
                          PTVT_ID, FACT_IVAMONTO, FACT_TOTAL, FACT_ORDENCLI)
    VALUES (:i + 10000, IIF(MOD(:i, 2) = 0, 'FV', 'FVN'), LPAD(:i + 10000, 8, '0'),
            DATEADD(-MOD(:i, 365) DAY TO DATE '2026-11-17'), :nit, :nombre, 1 + MOD(:i, 2), 1 + MOD(:i, 2),
            1900, 11900, 'OC-' || :i);
    i = i + 1;
  END
END)";

// One company per mode, generated once for every benchmark of this file (the generation takes a while).
kv::test::Entorno& empresa_busqueda(Modo modo) {
  static std::map<Modo, std::unique_ptr<kv::test::Entorno>> empresas;
  auto& e = empresas[modo];
  if (!e) {
    e = std::make_unique<kv::test::Entorno>(modo);
    // Generated embedded on the file itself, as its owner, before the server (if any) opens it.
    QString ruta = e->inst.ruta_compania();
    if (modo == Modo::Servidor) ruta = ruta.mid(ruta.indexOf(':') + 1);
    {
      kv::Attachment dueno;
      dueno.conectar(ruta, "SYSDBA", "local");
      kv::ejecutar(dueno, kGenerar);
    }
    e->conectar("CAJERO", "001");
  }
  return *e;
}

void correr_busqueda_bench(benchmark::State& state, Modo modo, int dias, const QString& texto, const QString& columna,
                           const QString& cualquiera) {
  if (modo == Modo::Servidor && !kv::test::hay_servidor()) {
    state.SkipWithError("Sin servidor Firebird (KETROVA_FBSERVER)");
    return;
  }
  try {
    kv::test::Entorno& e = empresa_busqueda(modo);
    kv::ClientDataSet ds("CBusccomp");
    ds.set_conexion(&e.dm->Ketrova);
    ds.set_sql("select * FROM BUSQUEDA_FACTURAS_REC(?, ?, ?, ?, ?, ?)");
    ds.set_parametros({1, kHoyBusqueda.addDays(-dias), kHoyBusqueda, texto, columna, cualquiera});
    ds.leer_a_pedido = true;  // as the window reads it: the first packet, the rest as the grid scrolls
    ds.abrir();               // warm-up
    int filas = 0;
    for (auto _ : state) {
      QElapsedTimer reloj;
      reloj.start();
      ds.cerrar();
      ds.abrir();
      state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
      filas = ds.registros_leidos();
    }
    state.counters["filas"] = filas;
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}

// The window's first list: every invoice of the branch in the last four days.
void BM_BusquedaFacturasRango(benchmark::State& s) {
  correr_busqueda_bench(s, Modo::Embebido, 3, "", "fact_nomcliente", "S");
}
// A customer anywhere in the name, and a number from its start (FV 00104900 and FV 00104902), over the same days.
void BM_BusquedaFacturasTercero(benchmark::State& s) {
  correr_busqueda_bench(s, Modo::Embebido, 3, "PEREZ", "fact_nomcliente", "S");
}
void BM_BusquedaFacturasNumero(benchmark::State& s) {
  correr_busqueda_bench(s, Modo::Embebido, 3, "10490", "fact_numero", "N");
}
// A customer order over a whole year (goal: at most twice its floor below).
void BM_BusquedaFacturasAno(benchmark::State& s) {
  correr_busqueda_bench(s, Modo::Embebido, 365, "OC-4242", "fact_ordencli", "N");
}

// The year's floor: the same rows (the branch's point of sale, the order from its start) by one plain select in the
// same order, into the same kind of dataset.
void BM_BusquedaFacturasAnoPiso(benchmark::State& state) {
  try {
    kv::test::Entorno& e = empresa_busqueda(Modo::Embebido);
    kv::ClientDataSet ds("CPiso");
    ds.set_conexion(&e.dm->Ketrova);
    ds.set_sql(
        "SELECT FACT_ID, PREF_PRE, FACT_NUMERO, FACT_FECHA, FACT_NOMCLIENTE, VEND_COD, FACT_DETCLINOM, FACT_IVAMONTO, "
        "FACT_TOTAL, FACT_CUFE, FACT_ESTADO, FACT_ANULADO, FACT_ESTOBS, TERC_NIT FROM FACTURAS "
        "WHERE FACT_FECHA BETWEEN ? AND ? AND PTVT_ID = 1 AND FACT_ORDENCLI STARTING WITH 'OC-4242' "
        "ORDER BY FACT_FECHA DESC, FACT_ID DESC");
    ds.set_parametros({kHoyBusqueda.addDays(-365), kHoyBusqueda});
    ds.leer_a_pedido = true;
    ds.abrir();
    int filas = 0;
    for (auto _ : state) {
      QElapsedTimer reloj;
      reloj.start();
      ds.cerrar();
      ds.abrir();
      state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
      filas = ds.registros_leidos();
    }
    state.counters["filas"] = filas;
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
void BM_BusquedaFacturasServidor(benchmark::State& s) {
  correr_busqueda_bench(s, Modo::Servidor, 3, "PEREZ", "fact_nomcliente", "S");
}

BENCHMARK(BM_BusquedaFacturasRango)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusquedaFacturasTercero)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusquedaFacturasNumero)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusquedaFacturasAno)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusquedaFacturasAnoPiso)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusquedaFacturasServidor)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
