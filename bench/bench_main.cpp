// Start-up, log-in and amount-in-words timings. Run through scripts/bench.sh, which builds the templates,
// starts the loopback server and checks each figure against its goal.
#include <benchmark/benchmark.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <stdexcept>

#include "app/acceso.h"
#include "app/aplicacion.h"
#include "app/principal.h"
#include "bench/carga.h"
#include "data/dm.h"
#include "data/modulos.h"
#include "data/textos.h"
#include "platform/dialogos.h"
#include "tests/support/dialogos_guionados.h"
#include "tests/support/entorno.h"
#include "tests/support/instalacion_prueba.h"

namespace {

using Modo = kv::test::InstalacionPrueba::Modo;

double segundos_aplicacion = 0;  // creating kv::Aplicacion, measured in main()

// Seconds from creating the data modules to the log-in window shown by the main window's first activation,
// as main() does it. The log-in is then cancelled and everything torn down (not timed).
double hasta_acceso() {
  kv::test::DialogosGuionados dialogos;
  QElapsedTimer reloj;
  double segundos = -1;
  dialogos.al_ejecutar([&](QDialog* d) {
    if (qobject_cast<Tfacceso*>(d)) segundos = reloj.nsecsElapsed() / 1e9;
    return int(QDialog::Rejected);
  });
  QEventLoop bucle;
  QTimer::singleShot(10000, &bucle, &QEventLoop::quit);  // never hang on a broken start

  reloj.start();
  auto* dueno = new QObject;
  kv::crear_modulos_datos(dueno);
  fdm->mostrar_dialogo_error = [](const QString& texto, const QString&) {
    kv::dialogos().mensaje(nullptr, kv::TipoMensaje::Error, "Mensaje de error o advertencia", texto);
  };
  auto* principal = new Tfprincipal;
  principal->terminar = [&bucle] { bucle.quit(); };
  principal->showMaximized();
  bucle.exec();

  delete principal;
  delete dueno;
  if (segundos < 0 || dialogos.registro().size() != 1)
    throw std::runtime_error("la ventana de acceso no se mostró o hubo mensajes: " +
                             dialogos.textos().join(" | ").toStdString());
  return segundos;
}

void correr_inicio(benchmark::State& state, bool frio) {
  try {
    kv::test::InstalacionPrueba inst;
    qputenv("KETROVA_DIRECTORIO", inst.directorio().toUtf8());
    for (auto _ : state) state.SetIterationTime((frio ? segundos_aplicacion : 0) + hasta_acceso());
    qunsetenv("KETROVA_DIRECTORIO");
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

// The first start in the process, with fonts and styles still to be loaded. Includes
// creating the application object. Registered first so that it runs first.
void BM_InicioFrio(benchmark::State& state) {
  correr_inicio(state, true);
  state.counters["aplicacion_ms"] = segundos_aplicacion * 1000;
}
BENCHMARK(BM_InicioFrio)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Later starts in the same process: what the window code itself costs.
void BM_Inicio(benchmark::State& state) { correr_inicio(state, false); }
BENCHMARK(BM_Inicio)->UseManualTime()->Unit(benchmark::kMillisecond);

// Both connections and the configuration cache, as the log-in window leaves them; every log-in starts
// disconnected (not timed). The first one in the process also loads the database engine, so it is measured
// on its own (registered before the others so that it runs first) and the repeated ones warm up first.
void correr_acceso(benchmark::State& state, Modo modo, bool frio) {
  if (modo == Modo::Servidor && !kv::test::hay_servidor()) {
    state.SkipWithError("Sin servidor Firebird (KETROVA_FBSERVER)");
    return;
  }
  try {
    kv::test::Entorno entorno(modo);
    auto desconectar = [&] {
      entorno.dm->CConfiguracion->cerrar();
      entorno.dm->Ketrova.desconectar();
      entorno.dm->ConGeneral.desconectar();
    };
    if (!frio) {
      entorno.conectar("CAJERO", "001");
      desconectar();
    }
    for (auto _ : state) {
      QElapsedTimer reloj;
      reloj.start();
      entorno.conectar("CAJERO", "001");
      state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
      desconectar();
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
void BM_AccesoEmbebidoFrio(benchmark::State& state) { correr_acceso(state, Modo::Embebido, true); }
void BM_AccesoEmbebido(benchmark::State& state) { correr_acceso(state, Modo::Embebido, false); }
void BM_AccesoServidor(benchmark::State& state) { correr_acceso(state, Modo::Servidor, false); }
BENCHMARK(BM_AccesoEmbebidoFrio)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccesoEmbebido)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccesoServidor)->UseManualTime()->Unit(benchmark::kMillisecond);

// One call per iteration: a round amount, one with cents, a large one and the largest accepted.
void BM_NumeroALetras(benchmark::State& state) {
  static const kv::Decimal montos[] = {kv::Decimal(1000), kv::Decimal::fromRaw(500007500),
                                       kv::Decimal::fromRaw(1234567890120000), kv::Decimal::fromRaw(9999999999999999)};
  const kv::Decimal monto = montos[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(kv::numero_a_letras(monto, "PESOS", "M/CTE", "CENTAVOS"));
  state.SetLabel(monto.toString().toStdString());
}
BENCHMARK(BM_NumeroALetras)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The offscreen platform warns on every maximized window; the rest goes through.
QtMessageHandler anterior = nullptr;
void filtrar_mensajes(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
  if (!texto.contains("propagateSizeHints")) anterior(tipo, contexto, texto);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  anterior = qInstallMessageHandler(filtrar_mensajes);
  const auto antes = std::chrono::steady_clock::now();
  kv::Aplicacion app(argc, argv);
  segundos_aplicacion = std::chrono::duration<double>(std::chrono::steady_clock::now() - antes).count();
  if (kv::bench::es_caja_de_carga()) return kv::bench::caja_de_carga();
  if (kv::bench::es_equipo_de_prefijo()) return kv::bench::equipo_de_prefijo();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  const bool fallas = kv::bench::terminar_carga();
  benchmark::Shutdown();
  return fallas ? 1 : 0;
}
