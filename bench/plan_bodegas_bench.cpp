// The production plan's print and the warehouse catalogue's store, each against a floor measured in the same run
// with forced writes on:
//   - a plan of 300 print rows (60 baskets' lines of five components) printed to PDF on the demo's layout 27 PP,
//     against the engine drawing the same pages from constant item values and writing them (goal: at most 2 times);
//   - 50 new warehouses with 5 groups each stored by kv::grabe_bodegas, against writing the same rows by plain
//     prepared statements in one transaction (goal: at most 4 times).
// Each reports its own time, the floor's ("piso_ms") and their ratio ("veces_piso").
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QPointer>
#include <stdexcept>

#include "bench/pisos.h"
#include "data/bodegas.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "inventory/imprplanprod.h"
#include "inventory/registro.h"
#include "printing/formato.h"
#include "printing/motor.h"
#include "printing/sistema_impresion.h"
#include "tests/support/entorno.h"
#include "tests/support/escritura_forzada.h"
#include "ui/registro.h"

namespace {

using Modo = kv::test::InstalacionPrueba::Modo;

void abrir_demo(kv::test::Entorno& e) {
  kv::test::escritura_forzada(e.inst.ruta_compania(), true);
  e.conectar("CAJERO", "001");
  kv::crear_modulos_datos(e.dm.get());
  kv::registrar_ventanas_ui();
  kv::registrar_ventanas_inventory();
}

void BM_ImpresionPlan300FilasPdf(benchmark::State& state) {
  using namespace kv::impresion;
  try {
    kv::test::Entorno e(Modo::Embebido);
    abrir_demo(e);
    kv::ejecutar(e.dm->Ketrova,
                 "INSERT INTO PLAN_PRODUCCION (PLPR_ID, PLPR_PREF, PLPR_NUMERO, PLPR_FECINI, PLPR_FECFIN, PLPR_CONC) "
                 "VALUES (900, 'PP', '000900', CURRENT_DATE, CURRENT_DATE + 5, 'BENCH')");
    for (int i = 1; i <= 60; ++i)
      kv::ejecutar(e.dm->Ketrova,
                   "INSERT INTO PLAN_PRODUCCION_DET (PLPR_ID, PLPD_ITEM, ARTI_COD, PLPD_CODBAR, PLPD_DESC, PLPD_CANT, "
                   "PLPD_UNIDAD, PLPD_FACTOR) VALUES (900, ?, '5001', '5001', 'ANCHETA', ?, 'UND', 1)",
                   {i, 10 + i});
    const std::optional<FormatoImpresion> f = cargar_formato(e.dm->Ketrova, 27, "PP");
    if (!f) throw std::runtime_error("sin formato del plan");
    int paginas = 0;
    kv::bench::contra_piso(state, [&] {
      fdmInv->id_plan_produccion = "900";
      const double s = kv::bench::impresion_pdf<Tfimprplanprod>(
          "Tfimprplanprod", "del plan", e.dialogos, paginas, {}, [](Tfimprplanprod& w) {
            if (w.CEntrada->registros() != 300) throw std::runtime_error("el plan no dio 300 filas");
          });
      // The floor: the engine drawing the same pages from constant values, and the PDF written.
      QElapsedTimer reloj;
      reloj.start();
      {
        DatosImpresion d;
        d.encabezado = [](const QString&) { return ValorItem::texto("PP000900"); };
        GrupoDetalle g;
        g.filas = 300;
        g.valor = [](const QString&, int) { return ValorItem::numero(kv::Decimal(2000)); };
        d.detalle = {std::move(g)};
        Variante v;
        v.numero = FormaNumero::VacioYCeroOmitidos;
        MotorFormato m(*f, v, std::move(d));
        Instantanea r;
        r.tamano = QSizeF(8.5, 11);
        m.imprimir(r);
        if (!escribir_pdf(r, e.inst.ruta("piso.pdf"))) throw std::runtime_error("no se pudo escribir el PDF del piso");
      }
      const double p = reloj.nsecsElapsed() / 1e9;
      return kv::bench::Medida{s, p};
    });
    state.counters["paginas"] = paginas;
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_ImpresionPlan300FilasPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_GrabarBodegas50Con5Grupos(benchmark::State& state) {
  try {
    kv::test::Entorno e(Modo::Embebido);
    abrir_demo(e);
    auto& att = e.dm->Ketrova;
    auto codigo = [](int i) { return QStringLiteral("%1").arg(i, 2, 36, QChar('0')).toUpper(); };
    auto limpiar = [&] { kv::ejecutar(att, "DELETE FROM BODEGA WHERE BODE_NOM STARTING WITH 'BENCH '"); };
    kv::bench::contra_piso(state, [&] {
      kv::ClientDataSet bodegas("CBodega"), grupos("CBodgrupo");
      bodegas.set_conexion(&att);
      bodegas.set_sql("SELECT * FROM BODEGA ORDER BY BODE_NOM");
      bodegas.set_tabla_actualizacion("BODEGA", {"BODE_COD"});
      grupos.set_conexion(&att);
      grupos.set_sql("SELECT BODE_COD, BODG_ITEM, BODG_GRUPO, BODG_SUBG FROM BODEGA_GRUPOS");
      grupos.set_tabla_actualizacion("BODEGA_GRUPOS", {"BODE_COD", "BODG_ITEM"});
      bodegas.abrir();
      grupos.abrir();
      for (int i = 0; i < 50; ++i) {
        bodegas.agregar();
        bodegas.set_valor("BODE_COD", codigo(100 + i));
        bodegas.set_valor("BODE_NOM", QStringLiteral("BENCH %1").arg(i));
        bodegas.grabar();
        for (int g = 1; g <= 5; ++g) {
          grupos.agregar();
          grupos.set_valor("BODE_COD", codigo(100 + i));
          grupos.set_valor("BODG_ITEM", g);
          grupos.set_valor("BODG_GRUPO", QStringLiteral("0%1").arg(g % 4 + 1));
          grupos.grabar();
        }
      }
      QElapsedTimer reloj;
      reloj.start();
      kv::grabe_bodegas(att, bodegas, grupos);
      const double s = reloj.nsecsElapsed() / 1e9;
      limpiar();
      // The floor: the same rows by plain prepared statements in one transaction.
      reloj.restart();
      {
        kv::Transaction t(att);
        kv::Statement b(t,
                        "INSERT INTO BODEGA (BODE_COD, BODE_NOM, BODE_ACTIVA, BODE_LOTES, BODE_FACTURA) "
                        "VALUES (?, ?, 'S', 'S', 'S')");
        kv::Statement g(t, "INSERT INTO BODEGA_GRUPOS (BODE_COD, BODG_ITEM, BODG_GRUPO) VALUES (?, ?, ?)");
        for (int i = 0; i < 50; ++i) {
          b.bind_todos({codigo(100 + i), QStringLiteral("BENCH %1").arg(i)}).ejecutar();
          for (int k = 1; k <= 5; ++k)
            g.bind_todos({codigo(100 + i), k, QStringLiteral("0%1").arg(k % 4 + 1)}).ejecutar();
        }
        t.commit();
      }
      const double p = reloj.nsecsElapsed() / 1e9;
      limpiar();
      return kv::bench::Medida{s, p};
    });
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_GrabarBodegas50Con5Grupos)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
