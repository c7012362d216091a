// The fixed-asset register with 10,000 assets (embedded): the list's search by description anywhere (goal: under
// 50 ms) and opening the editing window of an asset with 100 depreciation runs, 20 a year over five years, each
// with 1,000 assets, and its current value in both books (goal: under 100 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "accounting/activos.h"
#include "accounting/edtactivo.h"
#include "accounting/registro.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/entorno.h"

namespace {

using Modo = kv::test::InstalacionPrueba::Modo;

// Assets B00000 ... B09999; runs 1001 ... 1100 dated the 1st and 15th of Jan 2022 ... Oct 2026 (20 a year), each
// depreciating 1,000 assets in both books, B00000 among them.
const char* const kActivos = R"(
EXECUTE BLOCK AS
  DECLARE a INTEGER = 0;
  DECLARE r INTEGER = 0;
  DECLARE f CHAR(8);
BEGIN
  WHILE (a < 10000) DO
  BEGIN
    INSERT INTO ACTIVOS_FIJOS (ACFJ_COD, ACFJ_DESC, ACFJ_VRORIG, ACFJ_RESCATE, ACGR_ID, ACSG_ID, ACFJ_MESDEP,
                               ACFJ_DEPNIIF, ACFJ_CTACONTA, ACFJ_CTANIIF)
      VALUES ('B' || LPAD(:a, 5, '0'), IIF(MOD(:a, 7) = 0, 'TORNO DE BANCO ', 'EQUIPO DE OFICINA ') || :a,
              10000000, 1000000, 3, 1, 60, 72, '152805', '152805');
    a = a + 1;
  END
  WHILE (r < 100) DO
  BEGIN
    f = (2022 + r / 20) || LPAD(1 + MOD(r, 20) / 2, 2, '0') || IIF(MOD(r, 2) = 0, '01', '15');
    INSERT INTO DEPRECIACION (DEPR_ID, DEPR_FECHA, DEPR_CONC, DEPR_NIIF) VALUES (1001 + :r, :f, 'CARGA', 'A');
    a = 0;
    WHILE (a < 1000) DO
    BEGIN
      INSERT INTO DEPRECIACION_DETALLE (DEPR_ID, DEPD_ITEM, ACFJ_COD, DEPD_VALOR, DEPD_VALORNIIF)
        VALUES (1001 + :r, :a + 1, 'B' || LPAD(IIF(:a = 0, 0, 1 + MOD(:a * 10 + :r, 9999)), 5, '0'), 80000, 60000);
      a = a + 1;
    END
    r = r + 1;
  END
END)";

// The installation that both benchmarks share. The connection comes first because the load and the
// data modules work on e.dm, and the modules come before the accounting year and month, which are
// set on fdmcnt.
struct Registro {
  Registro() : e(Modo::Embebido) {
    e.conectar("ADMIN", "001");
    kv::ejecutar(e.dm->Ketrova, kActivos);
    kv::crear_modulos_datos(e.dm.get());
    e.dm->principal().es_administrador = true;
    kv::registrar_ventanas_accounting();
    // November 2026 lies after the last depreciation run: for r = 99 the script gives the year
    // 2022 + 99 / 20 = 2026 and the month 1 + 19 / 2 = 10.
    fdmcnt->ano_contable = "2026";
    fdmcnt->mes_contable = 11;
  }
  kv::test::Entorno e;
};

// Built on the first call and kept for the rest of the run, so the 10,000 assets are loaded once,
// outside the timed part. As the call is made within each benchmark's try, a failed load is
// reported as that benchmark's error.
Registro& registro() {
  static auto r = std::make_unique<Registro>();
  return *r;
}

void BM_ActivosBuscar10000(benchmark::State& state) {
  try {
    registro();
    QPointer<Tfactivos> w = qobject_cast<Tfactivos*>(kv::crear_ventana("Tfactivos"));
    w->show();
    w->RaDescripcion->setChecked(true);
    w->CkDesorden->setChecked(true);
    w->Buscar->setText("TORNO");
    for (auto _ : state) {
      QElapsedTimer t;
      t.start();
      // Only the search is timed; the window is created and its options are set once, before the
      // loop.
      w->SBBuscarClick();
      state.SetIterationTime(t.nsecsElapsed() / 1e9);
      // The script names a lathe every asset whose number is a multiple of 7: from 0 to 9996 that
      // makes 9996 / 7 + 1 = 1429 rows.
      if (w->QActivos->registros() != 1429) state.SkipWithError("filas inesperadas");
    }
    delete w.data();
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_ActivosBuscar10000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ActivoEdicionConValores(benchmark::State& state) {
  try {
    registro();
    for (auto _ : state) {
      // Has to be set before the window is created. B00000 is the first line of each of the 100
      // runs, so its value rests on 100 depreciation rows.
      fdmcnt->activo_elegido = "B00000";
      QElapsedTimer t;
      t.start();
      QPointer<Tfedtactivo> w = qobject_cast<Tfedtactivo*>(kv::crear_ventana("Tfedtactivo"));
      w->show();
      // Handles the events that show() leaves pending, so that their work falls within the
      // measured time.
      QApplication::processEvents();
      state.SetIterationTime(t.nsecsElapsed() / 1e9);
      // An opening that leaves either book's value empty did not do the work being measured, so it
      // counts as an error.
      if (w->EValor->text().isEmpty() || w->EValorniif->text().isEmpty()) state.SkipWithError("sin valores");
      // Deleted after the time is taken, so closing is not measured. The QPointer turns null if
      // the window has already gone, and deleting null does nothing.
      delete w.data();
    }
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_ActivoEdicionConValores)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
