// A depreciation run over 2,000 assets in both books with its voucher, stored through the accounting data module
// on the loopback server (goal: under 2 s). Each iteration runs a new month and deletes nothing: the months follow.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "tests/support/entorno.h"

namespace {

using Modo = kv::test::InstalacionPrueba::Modo;

// Assets D0000 ... D1999, straight line, split over two centres, the depreciation accounts of both books.
const char* const kActivosDepreciacion = R"(
EXECUTE BLOCK AS
  DECLARE a INTEGER = 0;
BEGIN
  UPDATE ACTIVOS_FIJOS SET ACFJ_DEP = 'N';
  WHILE (a < 2000) DO
  BEGIN
    INSERT INTO ACTIVOS_FIJOS (ACFJ_COD, ACFJ_DESC, ACFJ_VRORIG, ACFJ_RESCATE, ACGR_ID, ACSG_ID, ACFJ_ACTIVO, ACFJ_DEP,
                               ACFJ_UNIDADES, ACFJ_MESDEP, ACFJ_DEPNIIF, ACFJ_CTACONTA, ACFJ_CTADEPD, ACFJ_CTADEPC,
                               ACFJ_CTANIIF, ACFJ_CTANIIFD, ACFJ_CTANIIFC)
      VALUES ('D' || LPAD(:a, 4, '0'), 'EQUIPO ' || :a, 1000000 + :a, 100000, 1, 1, 'S', 'S', 'N', 120, 120,
              '152805', '516020', '159220', '152805', '516020', '159220');
    INSERT INTO ACTIVOS_CENTROS (ACFJ_COD, ACCE_ITEM, ACCE_PROY, ACCE_CENTRO, ACCE_PORC)
      VALUES ('D' || LPAD(:a, 4, '0'), 1, '02', '01', 60);
    INSERT INTO ACTIVOS_CENTROS (ACFJ_COD, ACCE_ITEM, ACCE_PROY, ACCE_CENTRO, ACCE_PORC)
      VALUES ('D' || LPAD(:a, 4, '0'), 2, '02', '02', 40);
    a = a + 1;
  END
END)";

void BM_CorridaDepreciacion2000(benchmark::State& state) {
  kv::test::Entorno e(Modo::Servidor);
  try {
    e.conectar("ADMIN", "001");
    kv::ejecutar(e.dm->Ketrova, kActivosDepreciacion);
    kv::crear_modulos_datos(e.dm.get());
    int mes = 1;
    for (auto _ : state) {
      kv::Depreciacion d;
      d.fecha = "2026" + QString::number(mes++).rightJustified(2, QChar(0x30)) + "28";
      d.tipo = "CC";
      d.prefijo = "AJ";
      d.numero = "000001";
      d.concepto = "DEPRECIACION";
      d.libros = "A";
      QElapsedTimer t;
      t.start();
      const int id = fdmcnt->grabe_depreciacion(d);
      state.SetIterationTime(t.nsecsElapsed() / 1e9);
      if (kv::valor_unico(e.dm->Ketrova, "SELECT COUNT(*) FROM DEPRECIACION_DETALLE WHERE DEPR_ID = ?", {id}).toInt() !=
          2000)
        state.SkipWithError("detalle incompleto");
    }
  } catch (const std::exception& ex) {
    const std::string m = (QString(ex.what()) + " " + e.dialogos.textos().join(" / ")).toStdString();
    state.SkipWithError(m.c_str());
  }
}
BENCHMARK(BM_CorridaDepreciacion2000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
