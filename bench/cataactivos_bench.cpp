// The asset catalogue of 2,000 assets (embedded, each with two cost centres and twelve depreciation runs in both
// books behind its values) printed on the stored report "RActivos" as a PDF file: the catalogue's read, the
// drawing and the file, per page. Goal: under 30 ms a page.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <memory>

#include "accounting/cataactivos.h"
#include "accounting/registro.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/entorno.h"

namespace {

// Assets K00000 ... K01999 with centres 60/40; runs 2001 ... 2012 on the 15th of Jan ... Dec 2026, each
// depreciating every asset in both books.
const char* const kCatalogo = R"(
EXECUTE BLOCK AS
  DECLARE a INTEGER = 0;
  DECLARE r INTEGER = 0;
BEGIN
  WHILE (a < 2000) DO
  BEGIN
    INSERT INTO ACTIVOS_FIJOS (ACFJ_COD, ACFJ_DESC, ACFJ_FECING, ACFJ_VRORIG, ACFJ_RESCATE, ACGR_ID, ACSG_ID,
                               ACFJ_ACTIVO, ACFJ_MESDEP, ACFJ_DEPNIIF, ACFJ_CTACONTA, ACFJ_CTANIIF)
      VALUES ('K' || LPAD(:a, 5, '0'), 'EQUIPO DE CATALOGO ' || :a, DATE '2025-12-01', 12000000, 1200000, 3, 1,
              'S', 60, 72, '152805', '152805');
    INSERT INTO ACTIVOS_CENTROS (ACFJ_COD, ACCE_ITEM, ACCE_PROY, ACCE_CENTRO, ACCE_PORC)
      VALUES ('K' || LPAD(:a, 5, '0'), 1, 'P1', 'C1', 60);
    INSERT INTO ACTIVOS_CENTROS (ACFJ_COD, ACCE_ITEM, ACCE_PROY, ACCE_CENTRO, ACCE_PORC)
      VALUES ('K' || LPAD(:a, 5, '0'), 2, 'P2', 'C2', 40);
    a = a + 1;
  END
  WHILE (r < 12) DO
  BEGIN
    INSERT INTO DEPRECIACION (DEPR_ID, DEPR_FECHA, DEPR_CONC, DEPR_NIIF)
      VALUES (2001 + :r, '2026' || LPAD(:r + 1, 2, '0') || '15', 'CARGA', 'A');
    a = 0;
    WHILE (a < 2000) DO
    BEGIN
      INSERT INTO DEPRECIACION_DETALLE (DEPR_ID, DEPD_ITEM, ACFJ_COD, DEPD_VALOR, DEPD_VALORNIIF)
        VALUES (2001 + :r, :a + 1, 'K' || LPAD(:a, 5, '0'), 200000, 150000);
      a = a + 1;
    END
    r = r + 1;
  END
END)";

struct Catalogo {
  Catalogo() : e(kv::test::InstalacionPrueba::Modo::Embebido) {
    e.conectar("ADMIN", "001");
    kv::ejecutar(e.dm->Ketrova, kCatalogo);
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_accounting();
    QFile rav(QStringLiteral(KV_SOURCE_DIR "/db/demo/catalogos.rav"));
    if (!rav.open(QIODevice::ReadOnly)) throw std::runtime_error("sin catalogos.rav");
    QDir().mkpath(e.inst.ruta("contabilidad/Reportes"));
    e.inst.escribir_archivo("contabilidad/Reportes/catalogos.rav", rav.readAll());
  }
  kv::test::Entorno e;
};

Catalogo& catalogo() {
  static auto c = std::make_unique<Catalogo>();
  return *c;
}

void BM_CatalogoActivos2000Pdf(benchmark::State& state) {
  try {
    catalogo();
    int paginas = 0;
    for (auto _ : state) {
      std::unique_ptr<Tfcataactivos> w(qobject_cast<Tfcataactivos*>(kv::crear_ventana("Tfcataactivos")));
      if (!w) throw std::runtime_error("no abrió");
      w->EFecha->setText("20261231");
      w->solo_pdf = true;
      QElapsedTimer reloj;
      reloj.start();
      w->imprimir();
      paginas = w->paginas_impresas();
      // 4,000 rows (two centres each) and the demo's assets, 40 to a page.
      if (paginas < 100) throw std::runtime_error("páginas: " + std::to_string(paginas));
      state.SetIterationTime(reloj.nsecsElapsed() / 1e9 / paginas);
    }
    state.counters["paginas"] = paginas;
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_CatalogoActivos2000Pdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
