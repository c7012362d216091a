// The customer master: a customer with 30 branches, 20 contacts and 5,000 commissions opened in the editor
// (goal: under 150 ms) and stored by F2 with one branch changed (goal: under 100 ms), and the import of a
// commissions file of 20,000 lines (goal: under 3 s).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>

#include "customers/modcliente.h"
#include "customers/registro.h"
#include "data/clientes.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/entorno.h"

namespace {

using Modo = kv::test::InstalacionPrueba::Modo;

// 5,000 articles, and customer 800123456 with 30 branches, 20 contacts and a commission per article and
// branch for the first 5,000 pairs.
const char* const kDatosClientes = R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = 0;
BEGIN
  WHILE (i < 5000) DO
  BEGIN
    INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, SUBG_COD, MARC_COD, TAIV_COD, ARTI_EXIST,
                          ARTI_PRECIO, ARTI_DESVAR, ARTI_DECIMALES)
      VALUES ('B' || LPAD(:i, 6, '0'), 'ARTICULO DE PRUEBA ' || :i, 'UND', '01', '001', 'KET', 0, 'B', 1000, 'N', 'N');
    i = i + 1;
  END
  i = 2;
  WHILE (i <= 30) DO
  BEGIN
    INSERT INTO CLIENTE_SUCURSALES (TERC_NIT, CLCU_COD, CLSU_NOMBRE, CLSU_DIR, VEND_COD, COBR_COD, ZONA_COD)
      VALUES ('800123456', LPAD(:i, 2, '0'), 'SUCURSAL ' || :i, 'CALLE ' || :i, 1, 1, '01');
    i = i + 1;
  END
  i = 3;
  WHILE (i <= 22) DO
  BEGIN
    INSERT INTO TERCEROS_CONTACTOS (TERC_NIT, TECC_ITEM, TECC_NOMBRE, TECC_CARGO, TECC_EMAIL)
      VALUES ('800123456', :i, 'CONTACTO ' || :i, 'COMPRAS', 'contacto' || :i || '@eltornillo.com.co');
    i = i + 1;
  END
  DELETE FROM COMISIONES_CLIENTE_ARTICULO WHERE TERC_NIT = '800123456';
  i = 0;
  WHILE (i < 5000) DO
  BEGIN
    INSERT INTO COMISIONES_CLIENTE_ARTICULO (TERC_NIT, CLSU_COD, ARTI_COD, CCAR_COMVTA, CCAR_COMCOB)
      VALUES ('800123456', LPAD(MOD(:i, 30) + 1, 2, '0'), 'B' || LPAD(:i, 6, '0'), 2.5, 1);
    i = i + 1;
  END
END)";

// Common start of the three measures. Each one builds its own environment, so changes made by one
// are not seen by the next. The modules are created before fdm is used to set the module name.
void preparar_clientes(kv::test::Entorno& e) {
  e.conectar("CAJERO", "001");
  kv::ejecutar(e.dm->Ketrova, kDatosClientes);
  kv::crear_modulos_datos(e.dm.get());
  fdm->modulo = "CAJA";
  kv::registrar_ventanas_customers();
}

// Opens the editor on the loaded customer and hands it to the caller, who must delete it. The
// customer is not an argument of the window: it is passed through fdmter, so it has to be set
// before the window is created.
Tfmodcliente* abrir_clientes() {
  fdmter->nit_tercero = "800123456";
  auto* w = qobject_cast<Tfmodcliente*>(kv::crear_ventana("Tfmodcliente"));
  // qobject_cast gives null both when no window was created and when it is of another class; the
  // exception ends the measure through the caller's catch.
  if (!w) throw std::runtime_error("no abrió");
  w->show();
  // Handles the events that show() left pending, so the opening time includes the first drawing.
  QApplication::processEvents();
  return w;
}

// The time covers the whole of abrir_clientes, from setting the customer to the drawn window;
// deleting the window is left out.
void BM_ClienteAbrir(benchmark::State& state) {
  try {
    kv::test::Entorno e(Modo::Embebido);
    preparar_clientes(e);
    for (auto _ : state) {
      QElapsedTimer t;
      t.start();
      QPointer<Tfmodcliente> w = abrir_clientes();
      state.SetIterationTime(t.nsecsElapsed() / 1e9);
      delete w.data();
    }
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}

// Opens a new editor in each iteration and changes one branch, both before the clock starts, so
// only the save is timed.
void BM_ClienteGrabar(benchmark::State& state) {
  try {
    kv::test::Entorno e(Modo::Embebido);
    preparar_clientes(e);
    int n = 0;
    for (auto _ : state) {
      QPointer<Tfmodcliente> w = abrir_clientes();
      w->CSucursales->ir_a(5);
      w->CSucursales->editar();
      // The counter makes the phone differ on every pass (601 1, then 601 2), so there is always
      // one changed branch to store.
      w->CSucursales->set_valor("CLSU_TEL", QString("601 %1").arg(++n));
      w->CSucursales->grabar();
      QElapsedTimer t;
      t.start();
      w->SBGrabarClick();
      state.SetIterationTime(t.nsecsElapsed() / 1e9);
      // Expects the stored version to equal the number of saves so far: 3 after the third. This
      // holds because the environment is new and starts from zero; a save that stored nothing
      // would leave the version one behind and be reported.
      if (kv::valor_unico(fdm->Ketrova, "SELECT CLIE_VERSION FROM CLIENTES WHERE TERC_NIT = '800123456'").toInt() != n)
        state.SkipWithError("no se grabó");
      delete w.data();
    }
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}

void BM_ImportarComisiones20000(benchmark::State& state) {
  try {
    kv::test::Entorno e(Modo::Embebido);
    preparar_clientes(e);
    QTemporaryDir dir;
    const QString ruta = dir.filePath("comisiones.csv");
    {
      // The inner block closes the file when f goes out of scope, so all its lines are on disk
      // before the import reads them.
      QFile f(ruta);
      f.open(QIODevice::WriteOnly);
      // Four branches by 5,000 articles give 20,000 different pairs. For i = 12345, 12345 / 5000 +
      // 1 gives branch 03 and 12345 % 5000 gives article B002345. The article codes are those
      // loaded by preparar_clientes.
      for (int i = 0; i < 20000; ++i)
        f.write(QString("\"900555777\",%1,B%2,1.5,0.5\r\n")
                    .arg(i / 5000 + 1, 2, 10, QChar('0'))
                    .arg(i % 5000, 6, 10, QChar('0'))
                    .toUtf8());
    }
    for (auto _ : state) {
      // Removes what the previous pass imported, outside the measured time, so each pass starts
      // without commissions for this customer. The 5,000 loaded for the other customer stay.
      kv::ejecutar(fdm->Ketrova, "DELETE FROM COMISIONES_CLIENTE_ARTICULO WHERE TERC_NIT = '900555777'");
      QElapsedTimer t;
      t.start();
      const auto r = kv::clientes::importar_comisiones(fdm->Ketrova, ruta);
      state.SetIterationTime(t.nsecsElapsed() / 1e9);
      // The count must be exact: a single line not inserted makes the pass an error, so a faster
      // time cannot come from skipped lines.
      if (r.insertadas != 20000) state.SkipWithError("no se importó todo");
    }
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}

}  // namespace

BENCHMARK(BM_ClienteAbrir)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ClienteGrabar)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
// Three passes are enough for an operation this long, and the fixed count keeps the library from
// adding more.
BENCHMARK(BM_ImportarComisiones20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
