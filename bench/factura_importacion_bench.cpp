// The import invoice of 300 items, each against a floor measured in the same run with forced writes on:
//   - its view (TFconsfactpro) opened and shown, every item revalidated and costed again and the foot figured,
//     against what any view of these rows must do: the same reads by plain prepared statements (with the names and
//     the expenses' sum it shows) and a bare QTableView of the items shown once (goal: at most 2 times);
//   - its print to PDF on the shipped template, against the engine drawing the same pages of the template from
//     constant item values and writing them (goal: at most 2 times).
// Each reports its own time, the floor's ("piso_ms") and their ratio ("veces_piso").
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <stdexcept>

#include "bench/pisos.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmimport.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "printing/instantanea.h"
#include "printing/motor.h"
#include "printing/proyecto_reporte.h"
#include "printing/sistema_impresion.h"
#include "purchasing/consfactpro.h"
#include "purchasing/imprfactpro.h"
#include "purchasing/registro.h"
#include "tests/support/entorno.h"
#include "tests/support/escritura_forzada.h"
#include "ui/registro.h"

namespace {

using Modo = kv::test::InstalacionPrueba::Modo;
constexpr int kItemsImportacion = 300;

void preparar_importacion(kv::test::Entorno& e) {
  e.como_dueno({kv::bench::factura_importacion_300(9100, "009100")});
  kv::test::escritura_forzada(e.inst.ruta_compania(), true);
  e.conectar("CAJERO", "001");
  kv::crear_modulos_datos(e.dm.get());
  kv::registrar_ventanas_ui();
  kv::registrar_ventanas_purchasing();
}

void BM_VistaImportacion300Items(benchmark::State& state) {
  try {
    kv::test::Entorno e(Modo::Embebido);
    preparar_importacion(e);
    int items = 0;
    kv::bench::contra_piso(state, [&] {
      fdmimport->id_facturai = "9100";
      const double s =
          kv::bench::vista_abierta<TFconsfactpro>("TFconsfactpro", "de la factura de importación",
                                                  [&](TFconsfactpro& w) { items = w.CEntradaDet->registros(); });
      // The floor: what the view shows read by plain prepared statements (the header with its currency's and
      // warehouse's names, the supplier's name, the expenses' sum, the lines with their warehouse's name), every
      // value taken, and the lines shown once in a bare table.
      return kv::bench::Medida{
          s, kv::bench::piso_vista(
                 e.dm->Ketrova,
                 {"SELECT H.*, M.TIMO_NOMBRE, B.BODE_NOM FROM FACTURA_PROFORMA H LEFT JOIN TIPOS_MONEDA M ON "
                  "M.TIMO_COD = H.TIMO_COD LEFT JOIN BODEGA B ON B.BODE_COD = H.BODE_COD WHERE H.FAPO_ID = ?",
                  "SELECT T.TERC_NOM FROM FACTURA_PROFORMA H JOIN TERCEROS T ON T.TERC_NIT = H.TERC_NIT "
                  "WHERE H.FAPO_ID = ?",
                  "SELECT COALESCE(SUM(FPGA_VALOR), 0) FROM FACTURA_PROFORMA_GASTOS WHERE FAPO_ID = ? "
                  "AND FPGA_ANULADO = 'N'",
                  "SELECT D.*, B.BODE_NOM FROM FACTURA_PROFORMA_DET D LEFT JOIN BODEGA B ON B.BODE_COD = D.BODE_COD "
                  "WHERE D.FAPO_ID = ? ORDER BY D.FPDE_ITEM"},
                 9100)};
    });
    if (items != kItemsImportacion) throw std::runtime_error("la vista no mostró los 300 items");
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_VistaImportacion300Items)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ImpresionImportacion300ItemsPdf(benchmark::State& state) {
  using namespace kv::impresion;
  try {
    kv::test::Entorno e(Modo::Embebido);
    preparar_importacion(e);
    ProyectoReporte proyecto = ProyectoReporte::leer(TFimprfactpro::plantilla(), "factpro.rav");
    ReporteDefinido* r = proyecto.reporte("Factpro");
    PaginaReporte* pagina = r ? r->pagina("Factpro.Page1") : nullptr;
    if (!pagina) throw std::runtime_error("la plantilla no tiene Factpro.Page1");
    int paginas = 0;
    kv::bench::contra_piso(state, [&] {
      fdmimport->id_facturai_impr = "9100";
      const double s =
          kv::bench::impresion_pdf<TFimprfactpro>("TFimprfactpro", "de la factura de importación", e.dialogos, paginas);
      // The floor: the engine drawing the same pages of the template from constant values, and the PDF written.
      QElapsedTimer reloj;
      reloj.start();
      {
        DatosImpresion d;
        d.encabezado = [](const QString&) { return ValorItem::texto("FI009100"); };
        GrupoDetalle g;
        g.filas = kItemsImportacion;
        g.valor = [](const QString&, int) { return ValorItem::numero(kv::Decimal(135660)); };
        d.detalle = {std::move(g)};
        Instantanea ins;
        ins.tamano = QSizeF(8.5, 11);
        MotorFormato m(pagina->formato, variante_reporte(), std::move(d));
        m.imprimir(ins);
        if (!escribir_pdf(ins, e.inst.ruta("piso.pdf")))
          throw std::runtime_error("no se pudo escribir el PDF del piso");
      }
      const double p = reloj.nsecsElapsed() / 1e9;
      return kv::bench::Medida{s, p};
    });
    state.counters["paginas"] = paginas;
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_ImpresionImportacion300ItemsPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
