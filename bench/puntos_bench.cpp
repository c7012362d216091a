// Salesperson points: the points report with detail of 500 salespeople over 200,000 movements of 2026, for the
// first week of December (about 3,800 movements), printed to a PDF file (goal: under 1 s, embedded); and one
// redemption stored on the server over loopback with forced writes on, as installations have them (goal:
// under 20 ms).
#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <memory>

#include "bench/escritura.h"
#include "customers/puntos_datos.h"
#include "customers/registro.h"
#include "customers/rngptosvend.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/entorno.h"
#include "tests/support/escritura_forzada.h"

namespace {

using Modo = kv::test::InstalacionPrueba::Modo;

// Salespeople 2000 ... 2499, each with 400 movements spread over 2026 (one every 0.9 days or so).
const char* const kPuntos = R"(
EXECUTE BLOCK AS
  DECLARE v INTEGER = 2000;
  DECLARE m INTEGER;
BEGIN
  WHILE (v < 2500) DO
  BEGIN
    INSERT INTO VENDEDORES (VEND_COD, VEND_NOMBRE, VEND_ESTADO, VEND_GRUPO) VALUES (:v, 'VENDEDOR ' || :v, 'A', '1');
    m = 0;
    WHILE (m < 400) DO
    BEGIN
      INSERT INTO PUNTOS_VENDEDOR (PTVT_ID, VEND_COD, PTVT_FECHA, PTVT_TIPODOC, PTVT_IDDOC, PTVT_DB, PTVT_CR)
        VALUES (0, :v, DATEADD(MOD(:m * 7 + :v, 365) DAY TO DATE '2026-01-01'), 31, 0, 10 + MOD(:m, 7), 0);
      m = m + 1;
    END
    v = v + 1;
  END
END)";

// Sets up the data and permissions for the points report once, then times the printing alone on a
// new window per iteration. Building this struct seeds the movements, grants CAJERO the option,
// registers the windows and copies the report definition into the installation, so it must be
// complete before a window is created. The redemption benchmark shares none of this and builds its
// own installation on the server.
struct Reporte {
  Reporte() : e(Modo::Embebido) {
    e.conectar("CAJERO", "001");
    kv::ejecutar(e.dm->Ketrova, kPuntos);
    kv::crear_modulos_datos(e.dm.get());
    // Matching on user, module and option overwrites a row that already exists for that option, so
    // the grant holds whatever was there before.
    kv::ejecutar(e.dm->Ketrova,
                 "UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) VALUES "
                 "('CAJERO', 'FACTURACION', 70, 'S') MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)");
    fdm->modulo = "CAJA";
    kv::registrar_ventanas_customers();
    // The report definition is read from the source tree through a path fixed at compile time. If
    // it is missing, the exception skips the benchmark.
    QFile rav(QStringLiteral(KV_SOURCE_DIR "/db/demo/vendedores.rav"));
    if (!rav.open(QIODevice::ReadOnly)) throw std::runtime_error("sin vendedores.rav");
    QDir().mkpath(e.inst.ruta("facturacion/Reportes"));
    e.inst.escribir_archivo("facturacion/Reportes/vendedores.rav", rav.readAll());
  }
  // The installation lives as long as the struct, which keeps the connection available to every
  // window opened later.
  kv::test::Entorno e;
};

void BM_ReportePuntos500Vendedores(benchmark::State& state) {
  try {
    // Built on the first call and kept until the program ends, so repeated calls do not seed
    // again. If the constructor throws, the static stays uninitialized and the next call tries
    // again.
    static auto r = std::make_unique<Reporte>();
    int paginas = 0;
    for (auto _ : state) {
      std::unique_ptr<Tfrngptosvend> w(qobject_cast<Tfrngptosvend*>(kv::crear_ventana("Tfrngptosvend")));
      if (!w) throw std::runtime_error("no abrió");
      // Each salesperson's 400 dates advance 7 days at a time modulo 365. As 7 and 365 share no
      // factor, the first 365 movements touch every day of the year once, so all 500 salespeople
      // have at least 7 movements in this week.
      w->DTFechaIni->setDate(QDate(2026, 12, 1));
      w->DTFechaFin->setDate(QDate(2026, 12, 7));
      w->CBDetalle->setChecked(true);
      w->solo_pdf = true;
      // The clock starts after the window is open and its fields are set, so only imprimir is
      // measured.
      QElapsedTimer reloj;
      reloj.start();
      w->imprimir();
      state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
      paginas = w->paginas_impresas();
      // A report that came out empty or short would give a flattering time, so under 50 pages
      // counts as a failure.
      if (paginas < 50) throw std::runtime_error("páginas: " + std::to_string(paginas));
    }
    state.counters["paginas"] = paginas;
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_ReportePuntos500Vendedores)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Stores the same redemption of 25 points for salesperson 1 in each iteration, 50 times in all, or
// 1250 points. Forced writes are turned on before connecting, and the record is filled in outside
// the clock, so each time covers only grabe_redencion.
void BM_RedencionServidor(benchmark::State& state) {
  if (!kv::test::hay_servidor()) {
    // SkipWithError only marks the benchmark; the return is what keeps the code below from running
    // without a server.
    state.SkipWithError("Sin servidor Firebird (KETROVA_FBSERVER)");
    return;
  }
  try {
    kv::test::Entorno e(Modo::Servidor);
    kv::test::escritura_forzada(e.inst.ruta_compania(), true);
    e.conectar("CAJERO", "001");
    kv::puntos::Redencion r;
    r.fecha = QDate(2026, 12, 18);
    r.vendedor = 1;
    r.puntos = kv::Decimal(25);
    r.premio = "BONO";
    for (auto _ : state) {
      QElapsedTimer reloj;
      reloj.start();
      kv::puntos::grabe_redencion(e.dm->Ketrova, r, false);
      state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
    }
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_RedencionServidor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
