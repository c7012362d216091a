// Sixteen desks storing 50 new vouchers each under one automatic accounting prefix at once, on the Firebird server on
// 127.0.0.1 with forced writes, each desk a child process of this program with its own connection: how long the
// quickest and the slowest desk took for their 50, the longest one store took, and the stores refused. Desks waiting
// for the prefix's row are not served in turn (a commit wakes them all and the first to send again takes it); what
// holds is each store's bound, the prefix's 20 s (data/README.md, "One unit of work"). Goals: none refused, none
// longer than the bound.
#include <benchmark/benchmark.h>

#include <sys/prctl.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/carga.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "tests/data/comprobante_prueba.h"
#include "tests/support/dialogos_guionados.h"
#include "tests/support/entorno.h"
#include "tests/support/escritura_forzada.h"

namespace {

constexpr int kEquiposPrefijo = 16;
constexpr int kComprobantesPorEquipo = 50;

void BM_CargaPrefijoDieciseisEquipos(benchmark::State& state) {
  if (!kv::test::hay_servidor()) {
    state.SkipWithError("sin servidor Firebird (scripts/bench.sh lo arranca)");
    return;
  }
  try {
    kv::test::Entorno e(kv::test::InstalacionPrueba::Modo::Servidor);
    kv::test::escritura_forzada(e.inst.ruta_compania(), true);
    e.conectar("ADMIN");
    kv::ejecutar(e.dm->Ketrova,
                 "DELETE FROM COMPROBANTE_ENCABEZADO WHERE TICO_COD = 'CC' AND PRCO_PREF = 'AJ' AND ENCO_NUMERO >= "
                 "'000500'");
    const QString runtime = e.inst.ruta("runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (auto _ : state) {
      std::vector<std::unique_ptr<QProcess>> procesos;
      QStringList salidas;
      for (int k = 0; k < kEquiposPrefijo; ++k) {
        salidas << e.inst.ruta(QString("prefijo-%1.txt").arg(k));
        QFile::remove(salidas.back());
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KV_PREFIJO_EQUIPO", QString::number(k));
        env.insert("KV_HIJO_DIRECTORIO", e.inst.directorio());
        env.insert("KV_HIJO_SERVIDOR", e.inst.servidor());
        env.insert("KV_HIJO_SALIDA", salidas.back());
        env.insert("XDG_RUNTIME_DIR", runtime);
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(), {});
        procesos.push_back(std::move(p));
      }
      // Every desk logs in first; then all start at once, as the eight-desk test starts its desks.
      kv::test::arranque_a_la_vez(procesos, std::chrono::minutes(30));
      for (int k = 0; k < kEquiposPrefijo; ++k)
        if (procesos[k]->state() != QProcess::NotRunning || procesos[k]->exitStatus() != QProcess::NormalExit ||
            procesos[k]->exitCode() != 0)
          throw std::runtime_error("el equipo " + std::to_string(k) + " terminó mal");
      // Each desk wrote one line per store: 1 or 0 (stored), its milliseconds.
      qint64 equipo_min = INT64_MAX, equipo_max = 0, grabacion_max = 0;
      int rehusadas = 0, grabadas = 0;
      for (const QString& ruta : salidas) {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("sin informe de un equipo: " + ruta.toStdString());
        qint64 total = 0;
        for (const QString& linea : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)) {
          const QStringList c = linea.split('\t');
          if (c.size() < 2) continue;
          const qint64 ms = c[1].toLongLong();
          total += ms;
          grabacion_max = std::max(grabacion_max, ms);
          (c[0] == "1" ? grabadas : rehusadas) += 1;
        }
        equipo_min = std::min(equipo_min, total);
        equipo_max = std::max(equipo_max, total);
      }
      const int guardados =
          kv::valor_unico(e.dm->Ketrova,
                          "SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE TICO_COD = 'CC' AND PRCO_PREF = 'AJ' AND "
                          "ENCO_NUMERO >= '000500'")
              .toInt();
      if (guardados != grabadas)
        throw std::runtime_error("FALLA: " + std::to_string(grabadas) + " comprobantes dichos grabados y " +
                                 std::to_string(guardados) + " en la base");
      state.SetIterationTime(equipo_max / 1000.0);
      state.counters["equipo_min_s"] = equipo_min / 1000.0;
      state.counters["equipo_max_s"] = equipo_max / 1000.0;
      state.counters["grabacion_max_ms"] = double(grabacion_max);
      state.counters["rehusadas"] = rehusadas;
    }
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_CargaPrefijoDieciseisEquipos)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

namespace kv::bench {

bool es_equipo_de_prefijo() { return qEnvironmentVariableIsSet("KV_PREFIJO_EQUIPO"); }

int equipo_de_prefijo() {
  // A desk never outlives the benchmark that started it.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  kv::test::DialogosGuionados dialogos;
  QFile salida(qEnvironmentVariable("KV_HIJO_SALIDA"));
  if (!salida.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 3;
  try {
    const auto dm = kv::test::equipo_hijo("ADMIN");
    if (!dm) return 4;
    fdm->principal().es_administrador = true;
    const int equipo = qEnvironmentVariableIntValue("KV_PREFIJO_EQUIPO");
    kv::test::espere_la_senal();
    for (int vez = 0; vez < kComprobantesPorEquipo; ++vez) {
      QElapsedTimer reloj;
      reloj.start();
      bool grabado = false;
      try {
        grabado = kv::test::comprobante_nuevo(QString("CARGA %1-%2").arg(equipo).arg(vez));
      } catch (const kv::Abortar&) {
      }
      salida.write(QString("%1\t%2\n").arg(grabado ? 1 : 0).arg(reloj.elapsed()).toUtf8());
    }
  } catch (const std::exception& ex) {
    std::cerr << "equipo de prefijo: " << ex.what() << std::endl;
    return 2;
  }
  return 0;
}

}  // namespace kv::bench
