// Storing an expense line of an import invoice of 300 items from its view (TFconsfactpro's "F2: Grabar" of the entry
// panel: the line numbered and stored in one transaction, then the header and the 300 items read again and costed
// again), against a floor measured in the same run with forced writes on: the same line written and the same header
// and items read by plain prepared statements in one transaction (goal: at most 4 times). It reports its own time,
// the floor's ("piso_ms") and their ratio ("veces_piso").
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <stdexcept>

#include "bench/pisos.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmimport.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "purchasing/consfactpro.h"
#include "purchasing/registro.h"
#include "tests/support/entorno.h"
#include "tests/support/escritura_forzada.h"
#include "ui/registro.h"

namespace {

void BM_GastoImportacion300Items(benchmark::State& state) {
  try {
    kv::test::Entorno e(kv::test::InstalacionPrueba::Modo::Embebido);
    e.como_dueno({kv::bench::factura_importacion_300(9200, "009200")});
    kv::test::escritura_forzada(e.inst.ruta_compania(), true);
    e.conectar("CAJERO", "001");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_purchasing();
    fdmimport->id_facturai = "9200";
    QPointer<TFconsfactpro> w = qobject_cast<TFconsfactpro*>(kv::crear_ventana("TFconsfactpro", nullptr));
    if (!w) throw std::runtime_error("la vista de la factura de importación no abrió");
    w->resize(1300, 720);
    w->show();
    QApplication::processEvents();
    w->GastosClick();
    int veces = 0;  // rounds done, for the ids of the next
    kv::bench::contra_piso(state, [&] {
      w->NuevoGasto();
      w->cambie_tipo_gasto(1);
      w->EExentos->setText("1000");
      w->EExentos->setModified(true);
      emit w->EExentos->editingFinished();
      QElapsedTimer reloj;
      reloj.start();
      if (!w->GrabarGasto()) throw std::runtime_error("el gasto no se grabó");
      const double s = reloj.nsecsElapsed() / 1e9;
      if (w->CEntradaDet->registros() != 300) throw std::runtime_error("la vista no costeó los 300 items");
      // The floor: the same line written, the same header and items read, every value taken.
      reloj.restart();
      {
        kv::Transaction t(e.dm->Ketrova);
        kv::ejecutar(t,
                     "INSERT INTO FACTURA_PROFORMA_GASTOS (FAPO_ID, FPGA_ITEM, TIGI_COD, FPGA_FECHA, FPGA_VENCE, "
                     "FPGA_TRM, FPGA_BASEEX, FPGA_VALOR, FPGA_VALORCPES, FPGA_BASERET, FPGA_ANULADO) "
                     "VALUES (9200, ?, 1, CURRENT_DATE, CURRENT_DATE, 1, 1000, 1000, 1000, 1000, 'S')",
                     {-1 - veces});  // below the view's numbers
        for (const char* sql : {"SELECT * FROM FACTURA_PROFORMA WHERE FAPO_ID = ?",
                                "SELECT * FROM FACTURA_PROFORMA_DET WHERE FAPO_ID = ? ORDER BY FPDE_ITEM"}) {
          kv::Statement st(t, sql);
          st.bind(0, 9200);
          st.ejecutar();
          while (st.next())
            for (int c = 0; c < st.columnas(); ++c) benchmark::DoNotOptimize(st.valor(c));
        }
        t.commit();
      }
      const double p = reloj.nsecsElapsed() / 1e9;
      ++veces;
      return kv::bench::Medida{s, p};
    });
    delete w.data();
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_GastoImportacion300Items)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
