// Salespeople and zones: the zones window with 300 zones, 3,000 sub-zones and 30,000 sectors opened (goal: under
// 300 ms) and stored by F2 with 100 changes (goal: under 100 ms), and a month's budget of 500 salespeople copied
// into another month and stored (goal: under 100 ms, embedded).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>

#include "customers/nvopresup.h"
#include "customers/registro.h"
#include "customers/vendedores_datos.h"
#include "customers/zonas.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/entorno.h"

namespace {

using Modo = kv::test::InstalacionPrueba::Modo;

// 300 zones with two-character codes, ten sub-zones each, ten sectors per sub-zone; 500 salespeople more with a
// budget for March 2026 (besides the demo's two).
const char* const kDatosVendedores = R"(
EXECUTE BLOCK AS
  DECLARE z INTEGER = 0;
  DECLARE s INTEGER;
  DECLARE t INTEGER;
  DECLARE cz VARCHAR(2);
BEGIN
  WHILE (z < 300) DO
  BEGIN
    cz = ASCII_CHAR(65 + z / 36) || SUBSTRING('0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ' FROM MOD(z, 36) + 1 FOR 1);
    INSERT INTO ZONAS (ZONA_COD, ZONA_NOM, SUCU_ID, ZONA_VRFLETE, ZONA_CTACLIENTE)
      VALUES (:cz, 'ZONA ' || :z, 0, 1000, '130505');
    s = 0;
    WHILE (s < 10) DO
    BEGIN
      INSERT INTO SUBZONA (ZONA_COD, SUBZ_COD, SUBZ_NOMBRE, SUBZ_ACTIVA) VALUES (:cz, LPAD(:s, 3, '0'), 'SUBZONA ' || :s, 'S');
      t = 0;
      WHILE (t < 10) DO
      BEGIN
        INSERT INTO SECTOR (ZONA_COD, SUBZ_COD, SECT_COD, SECT_NOMBRE, SECT_ACTIVA)
          VALUES (:cz, LPAD(:s, 3, '0'), LPAD(:t, 6, '0'), 'SECTOR ' || :t, 'S');
        t = t + 1;
      END
      s = s + 1;
    END
    z = z + 1;
  END
  z = 1000;
  WHILE (z < 1500) DO
  BEGIN
    INSERT INTO VENDEDORES (VEND_COD, VEND_NOMBRE, VEND_ESTADO) VALUES (:z, 'VENDEDOR ' || :z, 'A');
    INSERT INTO PRESUPUESTO_VENTAS (VEND_COD, PRVE_ANO, PRVE_MES, PRVE_VENTA, PRVE_RECAUDO)
      VALUES (:z, 2026, 3, :z * 1000, :z * 900);
    z = z + 1;
  END
END)";

// Shared set-up of the three benchmarks, run once before each one's loop. Rows stored in one round
// are therefore still there in the next.
void preparar_vendedores(kv::test::Entorno& e) {
  e.conectar("CAJERO", "001");
  // The zone code is a letter for z / 36 and a character for the remainder: 0 gives A0, 35 gives
  // AZ, 36 gives B0 and 299 gives IB, so the 300 codes never repeat. Salesperson 1000 gets a March
  // goal of 1,000,000 in sales and 900,000 in collections.
  kv::ejecutar(e.dm->Ketrova, kDatosVendedores);
  kv::crear_modulos_datos(e.dm.get());
  e.dm->principal().es_administrador = true;
  fdm->modulo = "CAJA";
  kv::registrar_ventanas_customers();
}

// Opens the window and lets its pending events run, so it comes back laid out and painted. A null
// from crear_ventana, or a window of another class, becomes an exception that the benchmark's
// catch reports. The caller must delete the window.
Tfzonas* abrir_zonas() {
  auto* w = qobject_cast<Tfzonas*>(kv::crear_ventana("Tfzonas"));
  if (!w) throw std::runtime_error("no abrió");
  w->show();
  QApplication::processEvents();
  return w;
}

void BM_ZonasAbrir(benchmark::State& state) {
  try {
    kv::test::Entorno e(Modo::Embebido);
    preparar_vendedores(e);
    for (auto _ : state) {
      QElapsedTimer t;
      t.start();
      // The whole of abrir_zonas is timed here: creation, show and the first round of events. In
      // the saving benchmark the same call is only preparation and stays off the clock.
      QPointer<Tfzonas> w = abrir_zonas();
      state.SetIterationTime(t.nsecsElapsed() / 1e9);
      // Checked as a minimum, not an exact count, so zones that were already in the database do no
      // harm.
      if (w->CZonas->registros() < 300) state.SkipWithError("faltan zonas");
      delete w.data();
    }
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}

// 100 changes: the freight of 40 zones, the name of 30 sub-zones and of 30 sectors.
void BM_ZonasGrabar100(benchmark::State& state) {
  try {
    kv::test::Entorno e(Modo::Embebido);
    preparar_vendedores(e);
    int n = 0;
    for (auto _ : state) {
      QPointer<Tfzonas> w = abrir_zonas();
      // The round number goes into every value written below (freight 1001, names "SUBZONA 1" and
      // "SECTOR 1" in the first round), so no round repeats what the one before stored.
      ++n;
      for (int i = 0; i < 40; ++i) {
        // Steps of 7 reach rows 0 to 273, so the 40 edits fall on 40 different zones among at
        // least 300.
        w->CZonas->ir_a(i * 7);
        w->CZonas->editar();
        w->CZonas->set_valor("ZONA_VRFLETE", 1000 + n);
        w->CZonas->grabar();
        // The first 30 of the 40 zones also change one sub-zone and one sector: 40 + 30 + 30 = 100
        // changes.
        if (i < 30) {
          // Each seeded zone has ten sub-zones and each of those ten sectors, so i % 10 stays
          // inside both lists. For i = 13 the zone row is 91 and the sub-zone and sector rows are
          // 3.
          w->CSubzonas->ir_a(i % 10);
          w->CSubzonas->editar();
          w->CSubzonas->set_valor("SUBZ_NOMBRE", QString("SUBZONA %1").arg(n));
          w->CSubzonas->grabar();
          w->CSectores->ir_a(i % 10);
          w->CSectores->editar();
          w->CSectores->set_valor("SECT_NOMBRE", QString("SECTOR %1").arg(n));
          w->CSectores->grabar();
        }
      }
      QElapsedTimer t;
      t.start();
      // The storing function is called directly with the window's three datasets, not through the
      // window's button. The result comes back as a bool, and the window is still there to be
      // deleted afterwards.
      const bool ok = kv::vendedores::grabe_zonas(*w->CZonas, *w->CSubzonas, *w->CSectores);
      state.SetIterationTime(t.nsecsElapsed() / 1e9);
      if (!ok) state.SkipWithError("no se grabó");
      delete w.data();
    }
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}

// March's 500 goals copied over April (stored the round before) and stored.
void BM_CopiarPresupuesto500(benchmark::State& state) {
  try {
    kv::test::Entorno e(Modo::Embebido);
    preparar_vendedores(e);
    // No window is involved: the dataset is set up by hand with its connection, its query for
    // April and the table it writes back to. Salesperson, year and month together identify one
    // goal.
    kv::ClientDataSet periodo("CPresupuesto");
    periodo.set_conexion(&fdm->Ketrova);
    periodo.set_sql("SELECT * FROM PRESUPUESTO_VENTAS WHERE PRVE_ANO = 2026 AND PRVE_MES = 4 ORDER BY VEND_COD");
    periodo.set_tabla_actualizacion("PRESUPUESTO_VENTAS", {"VEND_COD", "PRVE_ANO", "PRVE_MES"});
    for (auto _ : state) {
      // Reopened each round so that the copy starts from what April really holds in the database.
      // In the first round none of the 500 seeded salespeople has a goal there; later rounds find
      // those stored before.
      periodo.cerrar();
      periodo.abrir();
      QElapsedTimer t;
      t.start();
      // The target month comes first and the source second: into 2026/4 from 2026/3. The dataset
      // passed must already be the target month's.
      const int n = kv::vendedores::copie_presupuesto(periodo, 2026, 4, 2026, 3);
      // The copy fills the dataset and this call stores it; both are inside the measured time.
      const bool ok = kv::aplique_juntos({&periodo});
      state.SetIterationTime(t.nsecsElapsed() / 1e9);
      // At least 500, because salespeople outside the seeded ones may have a March goal too. The
      // message shows the count and the result as 1 or 0; its temporary text lasts until the end
      // of the statement, and the library keeps its own copy.
      if (n < 500 || !ok) state.SkipWithError(QString("no se copió: %1 %2").arg(n).arg(ok).toStdString().c_str());
    }
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}

}  // namespace

BENCHMARK(BM_ZonasAbrir)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ZonasGrabar100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
// Manual time leaves out closing and reopening the dataset, which happens in each of the five
// rounds before the clock starts.
BENCHMARK(BM_CopiarPresupuesto500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
