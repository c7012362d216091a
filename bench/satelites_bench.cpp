// The article's satellite windows: the composition's F2 with 200 components, 50 labour lines and 20 assembly
// steps, embedded (goal: under 50 ms), and the packagings' F2 with three packagings sent to two other companies
// on the server over loopback (goal: under 200 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>

#include "accounting/registro.h"
#include "articles/composicion.h"
#include "articles/presentaciones.h"
#include "articles/registro.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/secretos.h"
#include "tests/support/entorno.h"

namespace {

using Modo = kv::test::InstalacionPrueba::Modo;

// The same row goes into this company and into each target company, so code B001 names the same
// article in all three databases. The composition benchmark reuses it as the component of its 200
// rows.
const char* const kArticulo =
    "INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, SUBG_COD, TAIV_COD) VALUES ('B001', "
    "'ARTICULO DE MEDIDA', 'UND', '02', '001', 10)";

// Each round changes the price factor of one packaging and times the window's save. The two target
// companies are databases on a Firebird server, so without one the benchmark reports an error and
// returns before building anything.
void BM_PresentacionesGrabarReplicado(benchmark::State& state) {
  if (!kv::test::hay_servidor()) {
    state.SkipWithError("Sin servidor Firebird (KETROVA_FBSERVER)");
    return;
  }
  try {
    kv::test::Entorno e(Modo::Servidor);
    e.conectar("ADMIN", "001");
    kv::crear_modulos_datos(e.dm.get());
    e.dm->modulo = "INVENTARIO";
    e.dm->principal().es_administrador = true;
    kv::registrar_ventanas_articles();
    kv::registrar_ventanas_accounting();
    e.inst.agregar_compania("002");
    e.inst.agregar_compania("003");
    kv::ejecutar(e.dm->Ketrova, kArticulo);
    // The factor is read from the unit's own name: mid(4) drops the four characters "CAJX", so
    // "CAJX12" gives 12 for both factors. A name with another prefix length would give a wrong
    // number, or 0 when the rest is not numeric.
    for (const char* u : {"CAJX6", "CAJX12", "CAJX24"})
      kv::ejecutar(e.dm->Ketrova,
                   "INSERT INTO UNIDAD_ARTICULO (ARTI_COD, UNAR_UNIDAD, UNAR_FACCAN, UNAR_FACPRE) VALUES ('B001', ?, "
                   "?, ?)",
                   {u, QString(u).mid(4).toInt(), QString(u).mid(4).toInt()});
    for (const char* c : {"002", "003"}) {
      kv::ejecutar(
          e.dm->Ketrova,
          "INSERT INTO REPLICA_COMPANIA (RPCO_COD, RPCP_NOMBRE, RPCO_SERVIDOR, RPCO_ACTIVA) VALUES (?, ?, ?, 'S')",
          {c, QString("COMPANIA ") + c, e.inst.servidor()});
      kv::Attachment otra;
      // Each target gets its own short-lived connection, only to plant the article there. The path
      // must match the place where agregar_compania put the company's database.
      otra.conectar(e.inst.servidor() + "/datos/" + c + "/ketrova.fdb", "ADMIN", e.clave("ADMIN"));
      kv::ejecutar(otra, kArticulo);
    }
    // Only the first pair spells out its type; the second is converted from it. The user named
    // here goes with the password kept under REPLICACION / CLAVE below, so the two must change
    // together.
    for (auto [p, v] : {std::pair<const char*, QString>{"REPLICAR CAMBIOS EN ARTICULOS", "SI"},
                        {"NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS", "ADMIN"}})
      kv::ejecutar(e.dm->Ketrova,
                   "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                   "VALUES ('INVENTARIO', 'ARTICULOS', ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
                   {p, v});
    kv::secretos().guardar("REPLICACION", "CLAVE", e.clave("ADMIN"));
    // Runs after the two settings are written, because rows put straight into CONFIGURACION are
    // not in a configuration loaded earlier.
    e.dm->cargue_configuracion();
    int n = 0;
    for (auto _ : state) {
      fdm->codigo_articulo_adic = "B001";
      QPointer<Tfunidadarticulo> w = qobject_cast<Tfunidadarticulo*>(kv::crear_ventana("Tfunidadarticulo"));
      w->show();
      w->CUnidades->primero();
      w->CUnidades->editar();
      // The value moves on each round (11, 12, 13, 14, 10, 11...), so two rounds in a row never
      // write the same factor and every save has a real change. Round one writes 11, which none of
      // the seeded factors 6, 12 and 24 equals.
      w->CUnidades->set_valor("UNAR_FACPRE", QVariant::fromValue(kv::Decimal(10 + (++n % 5))));
      QElapsedTimer t;
      t.start();
      w->SpeedButton1Click();
      state.SetIterationTime(t.nsecsElapsed() / 1e9);
      // A window still visible after the save means that it was refused. The QPointer turns null
      // if the window destroyed itself on closing, hence the test before using it; the delete
      // below then gets a null pointer and does nothing.
      if (w && w->isVisible()) state.SkipWithError("no se grabó");
      delete w.data();
    }
  } catch (const std::exception& ex) {
    // An exception that left a benchmark function would end the whole program; here it only marks
    // this benchmark as failed and the others still run.
    state.SkipWithError(ex.what());
  }
}

void BM_ComposicionGrabar200(benchmark::State& state) {
  try {
    kv::test::Entorno e(Modo::Embebido);
    e.conectar("ADMIN", "001");
    kv::crear_modulos_datos(e.dm.get());
    e.dm->modulo = "INVENTARIO";
    e.dm->principal().es_administrador = true;
    kv::registrar_ventanas_articles();
    kv::registrar_ventanas_accounting();
    kv::ejecutar(e.dm->Ketrova, kArticulo);
    int n = 0;
    for (auto _ : state) {
      // A product of its own each time: every row is new.
      const QString producto = QString("P%1").arg(++n, 3, 10, QChar('0'));
      kv::ejecutar(e.dm->Ketrova,
                   "INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, SUBG_COD, TAIV_COD) VALUES (?, "
                   "'PRODUCTO DE MEDIDA', 'UND', '02', '001', 10)",
                   {producto});
      // The window takes its article from this shared field, so it has to be set before
      // crear_ventana.
      fdm->codigo_articulo_adic = producto;
      QPointer<Tfarticulosprod> w = qobject_cast<Tfarticulosprod*>(kv::crear_ventana("Tfarticulosprod"));
      w->CComponentes->cancelar();
      // Adds one row, fills the given columns and posts it, so no row is left half entered when
      // the next one is added.
      auto fila = [](kv::ClientDataSet* ds, std::initializer_list<std::pair<const char*, QVariant>> valores) {
        ds->agregar();
        for (const auto& [c, v] : valores) ds->set_valor(c, v);
        ds->grabar();
      };
      const QVariant uno = QVariant::fromValue(kv::Decimal(1));
      // All 200 components are the same article B001: the load is the number of rows, not the
      // variety of articles. With the 50 labour lines and 20 steps, each save has 270 new rows.
      for (int i = 0; i < 200; ++i)
        fila(w->CComponentes,
             {{"ARPR_CODBAR", "B001"}, {"ARPR_COMP", "B001"}, {"ARPR_UNIDAD", "UND"}, {"ARPR_CANT", uno}});
      for (int i = 0; i < 50; ++i) fila(w->CManoObra, {{"ARMO_SERVICIO", "ARMADO"}, {"ARMO_CANT", uno}});
      for (int i = 0; i < 20; ++i) fila(w->CMontaje, {{"PRMO_PROCESO", "PASO"}, {"PRMO_MINUTOS", 2}});
      // The clock starts once the rows are in the datasets, so filling them is not counted and
      // only the save is.
      QElapsedTimer t;
      t.start();
      w->SpeedButton1Click();
      state.SetIterationTime(t.nsecsElapsed() / 1e9);
      if (w && w->isVisible()) state.SkipWithError("no se grabó");
      delete w.data();
    }
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}

}  // namespace

// UseManualTime makes the library report the seconds given to SetIterationTime instead of its own
// clock, so the set-up inside the loop stays out of the result. The fixed 10 rounds use products
// P001 to P010.
BENCHMARK(BM_ComposicionGrabar200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PresentacionesGrabarReplicado)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
