// The inventory groups window with 100 groups of 20 subgroups each: opening it (goal: under 200 ms), and F2
// with the replication of every group and subgroup to two other companies on the server over loopback (goal:
// under 500 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <memory>

#include "accounting/registro.h"
#include "articles/grupinve.h"
#include "articles/registro.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/secretos.h"
#include "tests/support/entorno.h"

namespace {

using Modo = kv::test::InstalacionPrueba::Modo;

// Groups G00 ... G99 (codes "A0".."J9") with subgroups 001 ... 020, accounts of both books.
const char* const kGrupos = R"(
EXECUTE BLOCK AS
  DECLARE g INTEGER = 0;
  DECLARE s INTEGER;
  DECLARE c VARCHAR(2);
BEGIN
  WHILE (g < 100) DO
  BEGIN
    c = ASCII_CHAR(65 + g / 10) || MOD(g, 10);
    INSERT INTO GRUPO (GRUP_COD, GRUP_NOM, GRUP_DSCTO, GRUP_CTAINVENT, GRUP_CTAVENTAS, GRUP_CTACOSTOS,
                       GRUP_CTAINVNIIF, GRUP_CTAVTANIIF)
      VALUES (:c, 'GRUPO ' || :g, 1, '143505', '413505', '613505', '143505', '413505');
    s = 1;
    WHILE (s <= 20) DO
    BEGIN
      INSERT INTO SUBGRUPO (GRUP_COD, SUBG_COD, SUBG_NOM) VALUES (:c, LPAD(:s, 3, '0'), 'SUBGRUPO ' || :s);
      s = s + 1;
    END
    g = g + 1;
  END
END)";

// Common start of both measures, run once per environment and outside the timed loop. The
// connection is needed before the groups can be stored, and the windows must be registered before
// crear_ventana can find them by name.
void preparar_catalogos(kv::test::Entorno& e) {
  e.conectar("ADMIN", "001");
  kv::ejecutar(e.dm->Ketrova, kGrupos);
  kv::crear_modulos_datos(e.dm.get());
  e.dm->modulo = "INVENTARIO";
  e.dm->principal().es_administrador = true;
  kv::registrar_ventanas_articles();
  kv::registrar_ventanas_accounting();
}

// Measures creating, showing and first drawing the window; the environment is reused between
// iterations but the window is new each time.
void BM_GruposAbrir100x20(benchmark::State& state) {
  try {
    kv::test::Entorno e(Modo::Embebido);
    preparar_catalogos(e);
    for (auto _ : state) {
      QElapsedTimer t;
      t.start();
      QPointer<QWidget> w = kv::crear_ventana("TFGrupinve");
      w->show();
      // show() leaves part of the work, such as painting, to the event loop. Handling the pending
      // events here brings it into the measured time.
      QApplication::processEvents();
      state.SetIterationTime(t.nsecsElapsed() / 1e9);
      // Destroyed after the time is taken, so closing costs are left out and windows do not pile
      // up from one iteration to the next.
      delete w.data();
    }
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}

void BM_GruposGrabarReplicado(benchmark::State& state) {
  // Tested before the environment is built, since server mode cannot work without a server. The
  // benchmark is then reported as skipped with this reason, and the rest of the run goes on.
  if (!kv::test::hay_servidor()) {
    state.SkipWithError("Sin servidor Firebird (KETROVA_FBSERVER)");
    return;
  }
  try {
    kv::test::Entorno e(Modo::Servidor);
    preparar_catalogos(e);
    e.inst.agregar_compania("002");
    e.inst.agregar_compania("003");
    // The two companies just added are entered as active replication targets on the installation's
    // own server.
    for (const char* c : {"002", "003"})
      kv::ejecutar(
          e.dm->Ketrova,
          "INSERT INTO REPLICA_COMPANIA (RPCO_COD, RPCP_NOMBRE, RPCO_SERVIDOR, RPCO_ACTIVA) VALUES (?, ?, ?, 'S')",
          {c, QString("COMPANIA ") + c, e.inst.servidor()});
    // MATCHING on module, category and property overwrites a setting that already exists instead
    // of adding a second row for it.
    for (auto [p, v] : {std::pair<const char*, QString>{"REPLICAR CAMBIOS EN ARTICULOS", "SI"},
                        {"NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS", "ADMIN"}})
      kv::ejecutar(e.dm->Ketrova,
                   "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                   "VALUES ('INVENTARIO', 'ARTICULOS', ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
                   {p, v});
    kv::secretos().guardar("REPLICACION", "CLAVE", e.clave("ADMIN"));
    // Loaded after the settings are written, so that the data module works with the new values.
    e.dm->cargue_configuracion();
    int n = 0;
    for (auto _ : state) {
      QPointer<TFGrupinve> w = qobject_cast<TFGrupinve*>(kv::crear_ventana("TFGrupinve"));
      w->show();
      w->TGrupos->editar();
      // The counter gives a different name each time (GRUPO EDITADO 1, then 2), so every iteration
      // has a real change to store.
      w->TGrupos->set_valor("GRUP_NOM", "GRUPO EDITADO " + QString::number(++n));
      // Posts the edited row to the dataset before the clock starts; only the window's own save is
      // timed.
      w->TGrupos->grabar();
      QElapsedTimer t;
      t.start();
      w->SBGrabarClick();
      state.SetIterationTime(t.nsecsElapsed() / 1e9);
      // A window still visible after the save means it was not accepted. The QPointer turns null
      // if the save destroys the window, which makes both this test and the delete below valid in
      // that case.
      if (w && w->isVisible()) state.SkipWithError("no se grabó");
      delete w.data();
    }
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}

}  // namespace

BENCHMARK(BM_GruposAbrir100x20)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
// Fewer iterations than the opening measure, as each one also writes to the other companies.
BENCHMARK(BM_GruposGrabarReplicado)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
