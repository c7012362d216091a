// The daily cash count of a busy register: a day of 5,000 receipts (cash, every tenth with a cheque and cash,
// each paying part of an invoice) after a month of ordinary days at the shop's two registers, the three
// procedures the cash count window opens (goal: under 300 ms; floor: the day's receipts, their detail and payment
// lines by plain selects), and the whole count printed to PDF on the demo layout. Everything lives in a temporary
// installation that is removed afterwards.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>

#include "bench/escritura.h"
#include "cash/cuadcaja.h"
#include "cash/registro.h"
#include "data/dataset.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/dia_de_caja.h"
#include "tests/support/entorno.h"
#include "ui/registro.h"

namespace {

// The days before: every day each of registers 1 and 2 takes its cash receipts, each paying part of one of four
// other invoices than the day's, deposits cash at the bank and pays an expense in cash, so the day's opening cash
// is read from them and the day's lines sit among theirs. A month of 1,000 receipts a day, and a year of 180,000.
const kv::test::DiasDeCaja kMes{30, 500, 5000};
const kv::test::DiasDeCaja kAno{360, 250, 5000};

// A logged-in cashier on a fresh copy of the demo company whose register 1 took the day's receipts after the
// ordinary days before.
struct DiaOcupado {
  explicit DiaOcupado(const kv::test::DiasDeCaja& dias) {
    entorno.conectar("CAJERO", "001");
    kv::crear_modulos_datos(entorno.dm.get());
    kv::test::llene_dias_de_caja(entorno.dm->Ketrova, dias);
  }
  kv::test::Entorno entorno;
};

// The floor: the rows the count is made of, by plain selects carried to the same kind of dataset: the day's
// receipts of the register, their detail lines and their payment lines summed by form of payment, each walked from
// the day's receipts (left to itself, the engine, which has no index statistics, reads every detail or payment line
// ever stored, as many more as the days before hold).
const QStringList kConsultasPiso = {
    "SELECT R.RECA_ID, R.PREF_PRE, R.RECA_NUMERO, R.TERC_NIT, R.RECA_NOMTERC, R.RECA_MONTO FROM RECIBOS_CAJA R "
    "WHERE R.CAJA_ID = :CAJA AND R.RECA_FECHA = :FECHA",
    "SELECT D.RECA_ID, D.RCDE_TIPODOC, D.RCDE_IDDOC, D.RCDE_PREFIJO, D.RCDE_NUMERO, D.RCDE_ABONO "
    "FROM RECIBOS_CAJA R JOIN RECIBOS_CAJA_DETALLE D ON D.RECA_ID = R.RECA_ID "
    "WHERE R.CAJA_ID = :CAJA AND R.RECA_FECHA = :FECHA "
    "PLAN JOIN (R INDEX (IX_RECIBOS_CAJA_FECHA), D INDEX (PK_RECIBOS_CAJA_DETALLE))",
    "SELECT P.FOPA_ID, SUM(P.RCPA_MONTO) FROM RECIBOS_CAJA R JOIN RECIBOS_CAJA_PAGO P ON P.RECA_ID = R.RECA_ID "
    "WHERE R.CAJA_ID = :CAJA AND R.RECA_FECHA = :FECHA GROUP BY P.FOPA_ID "
    "PLAN SORT (JOIN (R INDEX (IX_RECIBOS_CAJA_FECHA), P INDEX (PK_RECIBOS_CAJA_PAGO)))"};

// Datasets over the day's register 1, one per query, owned by 'dueno'.
std::vector<kv::ClientDataSet*> conjuntos(const QStringList& consultas, kv::Attachment& conexion, QObject* dueno) {
  std::vector<kv::ClientDataSet*> ds;
  for (const QString& sql : consultas) {
    auto* d = new kv::ClientDataSet("C", dueno);
    d->set_conexion(&conexion);
    d->set_sql(sql);
    d->set_parametro("FECHA", QDate::currentDate());
    d->set_parametro("CAJA", 1);
    ds.push_back(d);
  }
  return ds;
}

// The time to open every dataset of 'ds' and read all its rows.
double abrir_todos(const std::vector<kv::ClientDataSet*>& ds, int& filas) {
  QElapsedTimer reloj;
  reloj.start();
  filas = 0;
  for (auto* d : ds) {
    d->abrir();
    filas += d->registros();
  }
  return reloj.nsecsElapsed() / 1e9;
}

// The three procedures as the window opens them, rows read whole. The floor's selects run in each iteration
// too, outside its time: on a loaded machine "veces_piso" (the procedures' time over the floor's) holds where
// the times of two separate benchmarks drift apart.
void correr_procedimientos(benchmark::State& state, const kv::test::DiasDeCaja& dias) {
  try {
    DiaOcupado dia(dias);
    const QStringList consultas = {
        "SELECT * FROM CUADRE_UNA_CAJA_RECIBOS(:FECHA, :CAJA) "
        "ORDER BY FILA DESC, ORDEN_PREFIJO, ORDEN_NUMERO, ORDEN_ITEM",
        "SELECT * FROM CUADRE_UNA_CAJA_DOCUMENTOS(:FECHA, :CAJA)",
        "SELECT * FROM CUADRE_UNA_CAJA_EGRESOS(:FECHA, :CAJA)"};
    const std::vector<std::string> nombres = {"cuadre", "documentos", "egresos"};
    QObject dueno;
    const std::vector<kv::ClientDataSet*> ds = conjuntos(consultas, dia.entorno.dm->Ketrova, &dueno);
    const std::vector<kv::ClientDataSet*> piso = conjuntos(kConsultasPiso, dia.entorno.dm->Ketrova, &dueno);
    // The opening cash CUADRE_UNA_CAJA reads, on its own and outside the procedures' time: what the days before
    // cost the count.
    const std::vector<kv::ClientDataSet*> apertura =
        conjuntos({"SELECT SALDO FROM SALDO_EN_EFECTIVO(:CAJA, :FECHA)"}, dia.entorno.dm->Ketrova, &dueno);
    // Warm-up: statements prepared and pages in the cache, as on a register that worked all day.
    for (auto* d : ds) {
      d->abrir();
      d->cerrar();
    }
    for (auto* d : piso) {
      d->abrir();
      d->cerrar();
    }
    apertura[0]->abrir();
    apertura[0]->cerrar();
    // Each procedure's own time and pages fetched from the cache (what it reads, whatever the machine's load),
    // the counters read outside its timer.
    std::vector<kv::bench::ContadorPaginas> paginas;
    paginas.reserve(ds.size());
    for (size_t k = 0; k < ds.size(); ++k) paginas.emplace_back(dia.entorno.dm->Ketrova);
    kv::bench::ContadorPaginas paginas_apertura(dia.entorno.dm->Ketrova);
    double segundos_apertura = 0;
    std::vector<double> ms(ds.size(), 0);
    int filas = 0;
    int vueltas = 0;
    kv::Decimal ingreso;
    double segundos_piso = 0;
    double segundos_procedimientos = 0;
    for (auto _ : state) {
      int filas_piso = 0;
      segundos_piso += abrir_todos(piso, filas_piso);
      for (auto* d : piso) d->cerrar();
      int filas_apertura = 0;
      paginas_apertura.antes();
      segundos_apertura += abrir_todos(apertura, filas_apertura);
      paginas_apertura.despues();
      apertura[0]->cerrar();
      double total = 0;
      filas = 0;
      for (size_t k = 0; k < ds.size(); ++k) {
        paginas[k].antes();
        QElapsedTimer parcial;
        parcial.start();
        ds[k]->abrir();
        filas += ds[k]->registros();
        const double segundos = parcial.nsecsElapsed() / 1e9;
        paginas[k].despues();
        total += segundos;
        ms[k] += segundos * 1000;
      }
      ++vueltas;
      // the totals come one a row, first
      for (int f = 0; f < ds[0]->registros() && kv::texto_valor(ds[0]->valor(f, "FILA")) == "T"; ++f)
        if (kv::texto_valor(ds[0]->valor(f, "DATO")).trimmed() == "INGTOTAL")
          ingreso = ds[0]->valor(f, "VALOR").value<kv::Decimal>();
      state.SetIterationTime(total);
      segundos_procedimientos += total;
      for (auto* d : ds) d->cerrar();
    }
    double consultas_total = 0;
    for (size_t k = 0; k < ds.size(); ++k) {
      state.counters[nombres[k] + "_ms"] = vueltas ? ms[k] / vueltas : 0;
      state.counters[nombres[k] + "_consultas"] = paginas[k].consultadas_por_vez();
      consultas_total += paginas[k].consultadas_por_vez();
    }
    state.counters["consultas"] = consultas_total;
    state.counters["piso_ms"] = vueltas ? segundos_piso * 1000 / vueltas : 0;
    state.counters["saldoini_ms"] = vueltas ? segundos_apertura * 1000 / vueltas : 0;
    state.counters["saldoini_consultas"] = paginas_apertura.consultadas_por_vez();
    state.counters["veces_piso"] = segundos_piso > 0 ? segundos_procedimientos / segundos_piso : 0;
    state.counters["filas"] = filas;
    state.SetLabel(("ingreso " + ingreso.toGrouped(2)).toStdString());
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
void BM_CuadreCajaProcedimientos(benchmark::State& s) { correr_procedimientos(s, kMes); }
void BM_CuadreCajaProcedimientosAno(benchmark::State& s) { correr_procedimientos(s, kAno); }
BENCHMARK(BM_CuadreCajaProcedimientos)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CuadreCajaProcedimientosAno)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor on its own.
void BM_CuadreCajaPiso(benchmark::State& state) {
  try {
    DiaOcupado dia(kMes);
    QObject dueno;
    const std::vector<kv::ClientDataSet*> ds = conjuntos(kConsultasPiso, dia.entorno.dm->Ketrova, &dueno);
    for (auto* d : ds) {
      d->abrir();
      d->cerrar();
    }
    kv::bench::ContadorPaginas paginas(dia.entorno.dm->Ketrova);
    int filas = 0;
    for (auto _ : state) {
      paginas.antes();
      state.SetIterationTime(abrir_todos(ds, filas));
      paginas.despues();
      for (auto* d : ds) d->cerrar();
    }
    state.counters["consultas"] = paginas.consultadas_por_vez();
    state.counters["filas"] = filas;
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_CuadreCajaPiso)->UseManualTime()->Unit(benchmark::kMillisecond);

// The window's whole print to PDF: the procedures, the layout and every page written.
void BM_CuadreCajaPdf(benchmark::State& state) {
  if (qEnvironmentVariableIsEmpty("KETROVA_CUPS_COLA")) {
    state.SkipWithError("Sin servidor CUPS de pruebas (KETROVA_CUPS_COLA)");
    return;
  }
  try {
    DiaOcupado dia(kMes);
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_cash();
    qint64 bytes = 0;
    for (auto _ : state) {
      QPointer<Tfcuadcaja> w = qobject_cast<Tfcuadcaja*>(kv::crear_ventana("Tfcuadcaja", nullptr));
      if (!w) throw std::runtime_error("the cash count window did not open");
      w->solo_pdf = true;
      w->nombre_pdf = "cuadre";
      QElapsedTimer reloj;
      reloj.start();
      w->imprimir();
      state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
      delete w.data();
      const QString ruta = dia.entorno.inst.ruta("cuadre.PDF");
      bytes = QFile(ruta).size();
      QFile::remove(ruta);
    }
    if (bytes == 0) throw std::runtime_error("no PDF was written");
    state.counters["bytes_pdf"] = double(bytes);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_CuadreCajaPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
