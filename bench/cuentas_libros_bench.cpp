// The ledgers and the NIIF balances by third party over a large book (200,000 vouchers of 5 lines per book, made
// once per run by PSQL; on the loopback server when the test command started it, else embedded): the ledger of an
// account with 20,000 lines in one period, its opening balance, and the NIIF balances of an account with 5,000
// third parties. Goals: ledger < 200 ms, opening balance < 20 ms, balances by third party < 300 ms. Beside each, the
// pages it fetches from the cache (the server's work, steady on a loaded machine), and for the ledger and the
// balances a floor in the same run: plain selects of the same rows.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <memory>

#include "accounting/registro.h"
#include "bench/escritura.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "tests/support/entorno.h"

namespace {

// 233550 takes line 1 of every voucher with one of 5,000 third parties; the first 20,000 vouchers are dated in
// November 2026, the rest spread over the 23 months before it.
struct Libros {
  Libros()
      : entorno(kv::test::hay_servidor() ? kv::test::InstalacionPrueba::Modo::Servidor
                                         : kv::test::InstalacionPrueba::Modo::Embebido) {
    entorno.conectar("ADMIN", "001");
    kv::crear_modulos_datos(entorno.dm.get());
    kv::registrar_ventanas_accounting();
    auto& db = entorno.dm->Ketrova;
    kv::ejecutar(db,
                 "EXECUTE BLOCK AS DECLARE v INTEGER = 0; DECLARE l INTEGER; DECLARE c INTEGER; DECLARE m INTEGER; "
                 "DECLARE f CHAR(8); DECLARE cta VARCHAR(20); BEGIN "
                 "WHILE (v < 200000) DO BEGIN "
                 "c = NEXT VALUE FOR GEN_COMPROBANTE_ID; "
                 "m = MOD(v, 23); "
                 "f = IIF(v < 20000, '202611', (2025 + IIF(m >= 12, 1, 0)) || LPAD(1 + MOD(m, 12), 2, '0')) || "
                 "LPAD(1 + MOD(v, 28), 2, '0'); "
                 "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, "
                 "ENCO_CONCEPTO) VALUES (:c, 'CC', 'DM', LPAD(:v + 10, 8, '0'), :f, 'CARGA'); "
                 "l = 1; WHILE (l <= 5) DO BEGIN "
                 "cta = IIF(l = 1, '233550', IIF(l = 5, '11050501', '519530')); "
                 "INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, TERC_NIT, CODE_DEBITO, "
                 "CODE_CREDITO) VALUES (:c, :l, :cta, IIF(:l = 1, 9000000 + MOD(:v, 5000), NULL), "
                 "IIF(:l BETWEEN 2 AND 4, 100, 0), IIF(:l = 1, 200, IIF(:l = 5, 100, 0))); "
                 "INSERT INTO COMPROBANTE_DETALLE_NIIF (ENCO_CONSEC, CODE_ITEM, CUEN_COD, TERC_NIT, CODE_DEBITO, "
                 "CODE_CREDITO) VALUES (:c, :l, :cta, IIF(:l = 1, 9000000 + MOD(:v, 5000), NULL), "
                 "IIF(:l BETWEEN 2 AND 4, 100, 0), IIF(:l = 1, 200, IIF(:l = 5, 100, 0))); "
                 "l = l + 1; END v = v + 1; END END");
  }
  kv::test::Entorno entorno;
};

Libros& libros() {
  static auto l = std::make_unique<Libros>();
  return *l;
}

void medir(benchmark::State& state, const QString& sql, const QVariantList& p, int filas_minimas) {
  try {
    Libros& l = libros();
    kv::bench::ContadorPaginas paginas(l.entorno.dm->Ketrova);
    for (auto _ : state) {
      paginas.antes();
      QElapsedTimer reloj;
      reloj.start();
      const auto f = kv::filas(l.entorno.dm->Ketrova, sql, p);
      state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
      paginas.despues();
      if (int(f.size()) < filas_minimas) state.SkipWithError("faltan filas");
    }
    state.counters["paginas_consultadas"] = paginas.consultadas_por_vez();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

void BM_AuxiliarCuenta20000Lineas(benchmark::State& state) {
  medir(state, "SELECT * FROM AUXILIAR_CUENTA_MES(?, 2026, 11) ORDER BY FECHA, ID", {"233550"}, 20000);
}
BENCHMARK(BM_AuxiliarCuenta20000Lineas)->UseManualTime()->Unit(benchmark::kMillisecond);

// The ledger's floor: the same lines with the same columns by one plain select, in the same order.
void BM_AuxiliarCuentaPiso(benchmark::State& state) {
  medir(state,
        "SELECT E.ENCO_CONSEC, E.TICO_COD, E.PRCO_PREF, E.ENCO_NUMERO, E.ENCO_FECHA, "
        "COALESCE(NULLIF(D.CODE_CONCEPTO, ''), E.ENCO_CONCEPTO), D.TERC_NIT, LEFT(T.TERC_CIU, 5), D.CODE_REFER, "
        "D.CODE_BASE, D.CODE_PORC, D.CODE_DEBITO, D.CODE_CREDITO, D.PROY_COD, D.CENT_COD, E.ENCO_TIPOREF, "
        "E.ENCO_IDREF FROM COMPROBANTE_DETALLE D JOIN COMPROBANTE_ENCABEZADO E ON E.ENCO_CONSEC = D.ENCO_CONSEC "
        "LEFT JOIN TERCEROS T ON T.TERC_NIT = D.TERC_NIT "
        "WHERE D.CUEN_COD = ? AND D.CODE_FECHA BETWEEN '20261100' AND '20261199' "
        "ORDER BY E.ENCO_FECHA, E.ENCO_CONSEC",
        {"233550"}, 20000);
}
BENCHMARK(BM_AuxiliarCuentaPiso)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SaldoInicialAuxiliar(benchmark::State& state) {
  medir(state, "SELECT SALDO FROM SALDO_CUENTA(?, '20261101')", {"233550"}, 1);
}
BENCHMARK(BM_SaldoInicialAuxiliar)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SaldosPorTercero5000(benchmark::State& state) {
  medir(state,
        "SELECT * FROM BALANCE_TERCERO_MES_NIIF(?, 2026, 11) WHERE INICIAL <> 0 OR DEBITOS <> 0 OR CREDITOS <> 0 "
        "ORDER BY CODIGO",
        {"233550"}, 5000);
}
BENCHMARK(BM_SaldosPorTercero5000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The balances' floor: the period's lines of the account (a leaf) summed by third party, with the third party's
// name.
void BM_SaldosPorTerceroPiso(benchmark::State& state) {
  medir(state,
        "SELECT X.NIT, T.TERC_DV, T.TERC_TIPOID, T.TERC_NOM, X.DEB, X.CRE FROM (SELECT TRIM(D.TERC_NIT) AS NIT, "
        "SUM(D.CODE_DEBITO) AS DEB, SUM(D.CODE_CREDITO) AS CRE FROM COMPROBANTE_DETALLE_NIIF D "
        "WHERE D.CUEN_COD = ? AND D.CODE_FECHA BETWEEN '20261100' AND '20261199' "
        "AND D.TERC_NIT IS NOT NULL GROUP BY 1) X LEFT JOIN TERCEROS T ON T.TERC_NIT = X.NIT ORDER BY 1",
        {"233550"}, 5000);
}
BENCHMARK(BM_SaldosPorTerceroPiso)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
