// The third parties: the tax registry import of a two-page RUT PDF (goal: under 150 ms), and the cities list
// with 1,200 cities: opening it (goal: under 100 ms) and F2 storing 50 changed rows (goal: under 50 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>

#include "customers/ciudades.h"
#include "customers/registro.h"
#include "data/dataset.h"
#include "data/decimal.h"
#include "data/dm.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/entorno.h"
#include "ui/rut.h"

namespace {

using Modo = kv::test::InstalacionPrueba::Modo;

// A RUT of two pages of 60 form rows each, every row holding text as the real form's boxes do.
QByteArray rut_dos_paginas() {
  QByteArray datos;
  QBuffer b(&datos);
  b.open(QIODevice::WriteOnly);
  QPdfWriter w(&b);
  // At 72 dots per inch one drawing unit is one point, so the coordinates below are points. The
  // last row sits at 20 + 12 * 59 = 728, within the 842 points of an A4 page.
  w.setResolution(72);
  w.setPageSize(QPageSize(QPageSize::A4));
  QPainter p(&w);
  QFont f("DejaVu Sans");
  f.setPixelSize(8);
  p.setFont(f);
  for (int pagina = 0; pagina < 2; ++pagina) {
    // The writer starts with its first page already open, so a new one is asked for only before
    // the second.
    if (pagina) w.newPage();
    for (int i = 0; i < 60; ++i) {
      QString l = QString("%1. Casilla del formulario %2 valor 1 2 3 4 5 6 7 8 9").arg(i + 1).arg(pagina);
      // These three rows carry the labelled data: the digits set apart as in the form's boxes, the
      // type of taxpayer, and a row with three numbered boxes in one line. All are on the first
      // page; the second has only filler rows.
      if (pagina == 0 && i == 6) l = "8 0 0 9 8 7 6 5 4 2 Impuestos de Bogotá";
      if (pagina == 0 && i == 12) l = "24. Tipo de contribuyente Persona jurídica 1";
      if (pagina == 0 && i == 36) l = "43. Código postal 050021 44. Teléfono 1 6042223344 45. Teléfono 2 3004445566";
      p.drawText(QPointF(20, 20 + 12 * i), l);
    }
  }
  // Ending the painter makes the writer finish the PDF; the bytes must be complete before they are
  // returned.
  p.end();
  return datos;
}

void BM_RutDosPaginas(benchmark::State& state) {
  // Built once, outside the loop, since making the PDF is not part of the import.
  const QByteArray pdf = rut_dos_paginas();
  int campos = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    // Both halves are timed: getting the text lines out of the PDF and finding the fields in them.
    // The callback only counts, so no form is filled.
    kv::rut::importar(kv::rut::lineas_pdf_datos(pdf), [&](const QString&, const QString&) { ++campos; });
    state.SetIterationTime(t.nsecsElapsed() / 1e9);
  }
  benchmark::DoNotOptimize(campos);
}

// Gives codes 70000 to 71199 spread over 32 departments. MATCHING overwrites a city that already
// has one of those codes instead of failing on a duplicate.
const char* const kCiudades = R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = 0;
BEGIN
  WHILE (i < 1200) DO
  BEGIN
    UPDATE OR INSERT INTO CIUDADES (CIUD_COD, CIUD_NOM, CIUD_DPTO, CIUD_FLETE, CIUD_ACTIVA)
      VALUES (LPAD(70000 + :i, 5, '0'), 'MUNICIPIO ' || :i, 'DEPARTAMENTO ' || MOD(:i, 32), 1000, 'S')
      MATCHING (CIUD_COD);
    i = i + 1;
  END
END)";

// Shared set-up of both city benchmarks. The connection comes first because the script runs on it,
// and the windows must be registered before crear_ventana can find "Tfciudades" by name.
void preparar_terceros(kv::test::Entorno& e) {
  e.conectar("ADMIN", "001");
  kv::ejecutar(e.dm->Ketrova, kCiudades);
  kv::crear_modulos_datos(e.dm.get());
  e.dm->principal().es_administrador = true;
  kv::registrar_ventanas_customers();
}

void BM_CiudadesAbrir1200(benchmark::State& state) {
  try {
    kv::test::Entorno e(Modo::Embebido);
    preparar_terceros(e);
    for (auto _ : state) {
      QElapsedTimer t;
      t.start();
      QPointer<QWidget> w = kv::crear_ventana("Tfciudades");
      w->show();
      // show() only queues much of the work; handling the pending events here puts the layout and
      // first painting inside the measured time.
      QApplication::processEvents();
      state.SetIterationTime(t.nsecsElapsed() / 1e9);
      delete w.data();
    }
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}

void BM_CiudadesGrabar50(benchmark::State& state) {
  try {
    kv::test::Entorno e(Modo::Embebido);
    preparar_terceros(e);
    int n = 0;
    for (auto _ : state) {
      QPointer<Tfciudades> w = qobject_cast<Tfciudades*>(kv::crear_ventana("Tfciudades"));
      w->show();
      ++n;
      for (int i = 0; i < 50; ++i) {
        // Steps of 20 touch rows 0 to 980, spread over the list and always within the 1,200 seeded
        // cities.
        w->TTabla->ir_a(i * 20);
        w->TTabla->editar();
        // The freight is 1001 in the first round and 1002 in the second, while the seeded value is
        // 1000, so every round has 50 real changes to store.
        w->TTabla->set_valor("CIUD_FLETE", QVariant::fromValue(kv::Decimal(1000 + n)));
        w->TTabla->grabar();
      }
      QElapsedTimer t;
      t.start();
      w->SBGrabarClick();
      state.SetIterationTime(t.nsecsElapsed() / 1e9);
      if (w && w->isVisible()) state.SkipWithError("no se grabó");
      delete w.data();
    }
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}

}  // namespace

BENCHMARK(BM_RutDosPaginas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_CiudadesAbrir1200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
// Five rounds, since each one also opens a window and edits 50 rows outside the clock.
BENCHMARK(BM_CiudadesGrabar50)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
