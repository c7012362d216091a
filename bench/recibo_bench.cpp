// The counter's hot path: posting a stored receipt, F2 (the cash module storing and posting the receipt in one
// transaction), and the floor those are measured against (the same rows written by plain prepared statements in
// one transaction).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include "data/contabilizacion.h"
#include "data/dmcja.h"
#include "data/modulos.h"
#include "tests/data/recibo_caja_prueba.h"
#include "tests/support/entorno.h"

using kv::test::InstalacionPrueba;
using Modo = kv::test::InstalacionPrueba::Modo;

namespace {

// A logged-in cashier on a fresh copy of the demo company, with the data modules.
struct Caja {
  explicit Caja(Modo modo) : entorno(modo) {
    entorno.conectar("CAJERO", "001");
    kv::crear_modulos_datos(entorno.dm.get());
    auto& p = entorno.dm->principal();
    p.caja = "1";
    p.prefijo_recibo = "RC";
    p.prefijo_factura = "FV";
    p.cobrador = "1";
    entorno.dm->fecha_trabajo = QDate::currentDate().toString("yyyy/MM/dd");
  }
  // A partial payment of FV00000003 ready as the window leaves it for F2 (not timed).
  void preparar(kv::test::ReciboCajaPrueba& r) {
    r.nuevo();
    if (!r.factura("FV", "00000003")) throw std::runtime_error("FV00000003 no se pudo leer");
    r.entregar(*kv::Decimal::parse("100"));
  }
  kv::test::Entorno entorno;
};

bool sin_servidor(benchmark::State& state, Modo modo) {
  if (modo == Modo::Servidor && !kv::test::hay_servidor()) {
    state.SkipWithError("Sin servidor Firebird (KETROVA_FBSERVER)");
    return true;
  }
  return false;
}

// contabil_recicaja + its NIIF twin + CONTABILIZA_PENDIENTE on one stored receipt (posting again replaces the
// entry and the voucher).
void correr_contabilizacion(benchmark::State& state, Modo modo) {
  if (sin_servidor(state, modo)) return;
  try {
    Caja caja(modo);
    kv::test::ReciboCajaPrueba r;
    caja.preparar(r);
    int id = r.grabar();
    const QDate fecha = QDate::currentDate();
    for (auto _ : state) {
      QElapsedTimer reloj;
      reloj.start();
      int cnt = fdmcja->contabilice_recibo(id, 1, fecha);
      kv::contabiliza_pendiente(cnt);
      state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
void BM_ContabilizarReciboEmbebido(benchmark::State& s) { correr_contabilizacion(s, Modo::Embebido); }
void BM_ContabilizarReciboServidor(benchmark::State& s) { correr_contabilizacion(s, Modo::Servidor); }
BENCHMARK(BM_ContabilizarReciboEmbebido)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContabilizarReciboServidor)->UseManualTime()->Unit(benchmark::kMillisecond);

// F2: validate, key, lock the prefix and the invoice, re-read the balance, store, copy the payment forms, post
// both books and make the voucher, in one transaction (printing and the drawer are the window's).
void correr_f2(benchmark::State& state, Modo modo) {
  if (sin_servidor(state, modo)) return;
  try {
    Caja caja(modo);
    kv::test::ReciboCajaPrueba r;
    caja.preparar(r);
    r.grabar();  // warm-up
    for (auto _ : state) {
      caja.preparar(r);
      QElapsedTimer reloj;
      reloj.start();
      r.grabar();
      state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
void BM_F2ReciboEmbebido(benchmark::State& s) { correr_f2(s, Modo::Embebido); }
void BM_F2ReciboServidor(benchmark::State& s) { correr_f2(s, Modo::Servidor); }
BENCHMARK(BM_F2ReciboEmbebido)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_F2ReciboServidor)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor: the receipt's own rows (header, payment line, paid document, the invoice's received amount and
// the voucher with two lines per book) by plain prepared statements in one transaction with one commit.
void correr_piso(benchmark::State& state, Modo modo) {
  if (sin_servidor(state, modo)) return;
  try {
    Caja caja(modo);
    auto& k = fdm->Ketrova;
    for (auto _ : state) {
      QElapsedTimer reloj;
      reloj.start();
      kv::Transaction t(k);
      int id = kv::valor_unico(t, "SELECT NEXT VALUE FOR GEN_RECIBOS_CAJA_ID FROM RDB$DATABASE").toInt();
      kv::ejecutar(
          t,
          "INSERT INTO RECIBOS_CAJA (RECA_ID, CAJA_ID, TIDO_COD, PREF_PRE, RECA_NUMERO, RECA_FECHA, TERC_NIT, "
          "COBR_COD, RECA_MONTO, RECA_CONC) VALUES (?, 1, 61, 'RC', '000001', CURRENT_DATE, '900555777', 1, 100, "
          "'Abono a factura FV00000003')",
          {id});
      kv::ejecutar(t,
                   "INSERT INTO RECIBOS_CAJA_PAGO (RECA_ID, RCPA_ITEM, FOPA_ID, RCPA_FECHA, RCPA_MONTO) "
                   "VALUES (?, 1, 1, CURRENT_DATE, 100)",
                   {id});
      kv::ejecutar(t,
                   "INSERT INTO RECIBOS_CAJA_DETALLE (RECA_ID, RCDE_ITEM, RCDE_TIPODOC, RCDE_IDDOC, RCDE_PREFIJO, "
                   "RCDE_NUMERO, RCDE_ABONO) VALUES (?, 1, 31, 3, 'FV', '00000003', 100)",
                   {id});
      kv::ejecutar(t, "UPDATE FACTURAS SET FACT_RECIBIDO = ? WHERE FACT_ID = 3", {100});
      int consec = kv::valor_unico(t, "SELECT NEXT VALUE FOR GEN_COMPROBANTE_ID FROM RDB$DATABASE").toInt();
      kv::ejecutar(t,
                   "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, "
                   "ENCO_TIPOREF, ENCO_IDREF) VALUES (?, 'RC', 'RC', ?, '20261216', 61, ?)",
                   {consec, QString::number(consec), id});
      for (const char* tabla : {"COMPROBANTE_DETALLE", "COMPROBANTE_DETALLE_NIIF"}) {
        kv::ejecutar(t,
                     QString("INSERT INTO %1 (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO, CODE_CREDITO) "
                             "VALUES (?, 1, '11050501', 100, 0)")
                         .arg(tabla),
                     {consec});
        kv::ejecutar(t,
                     QString("INSERT INTO %1 (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO, CODE_CREDITO) "
                             "VALUES (?, 2, '130505', 0, 100)")
                         .arg(tabla),
                     {consec});
      }
      t.commit();
      state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
void BM_PisoReciboEmbebido(benchmark::State& s) { correr_piso(s, Modo::Embebido); }
void BM_PisoReciboServidor(benchmark::State& s) { correr_piso(s, Modo::Servidor); }
BENCHMARK(BM_PisoReciboEmbebido)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PisoReciboServidor)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
