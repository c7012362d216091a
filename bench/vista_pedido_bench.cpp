// The order view in edit mode on an order of 200 lines: opening it (every line priced again and the footer
// computed; goal under 500 ms embedded), one line change through the footer (goal under 20 ms), and the save of
// all 200 changed lines in one transaction (goal under 100 ms); the warehouse service's `validarSalidas` message of
// such an order (goal under 1 ms beside the exchange).
#include <benchmark/benchmark.h>

#include "data/dataset.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "net/wms.h"
#include "sales/conspedido.h"
#include "sales/registro.h"
#include "tests/support/entorno.h"

namespace {

// The set-up, the row positions and the service message all use this count, so changing it changes
// the load of every benchmark here; the goals are for 200.
constexpr int kLineasVistaPedido = 200;

// Built on the first call and shared by the three order benchmarks until the program ends, so the
// set-up is paid once and outside any timed loop. What one of them stores in order 900 is what the
// next one opens.
kv::test::Entorno& entorno_vista_pedido() {
  static std::unique_ptr<kv::test::Entorno> e = [] {
    auto e = std::make_unique<kv::test::Entorno>();
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    kv::registrar_ventanas_sales();
    auto& db = e->dm->Ketrova;
    for (int opcion : {61, 63})
      kv::ejecutar(db,
                   "UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
                   "VALUES ('CAJERO', 'FACTURACION', ?, 'S') MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)",
                   {opcion});
    kv::ejecutar(db,
                 "INSERT INTO PEDIDOS (PEDI_ID, PREF_PRE, PEDI_NUMERO, PEDI_FECHA, TERC_NIT, VEND_COD, PTVT_ID, "
                 "PEDI_IVAINC) VALUES (900, 'PE', '000900', CURRENT_DATE, '800123456', 1, 1, 'N')");
    const char* articulos[] = {"1001", "1002", "1003", "2001", "2002", "2003"};
    for (int i = 1; i <= kLineasVistaPedido; ++i)
      kv::ejecutar(db,
                   "INSERT INTO PEDIDOS_DETALLE (PEDI_ID, PEDE_ITEM, ARTI_COD, BODE_COD, PEDE_UNIDAD, PEDE_CANT, "
                   "PEDE_PRUNIT, LIPR_COD, PEDE_DTOPORC, PEDE_IVAPORC) VALUES (900, ?, ?, '01', 'UND', ?, 1000, 1, 5, "
                   "19)",
                   {i, articulos[i % 6], 1 + i % 5});
    return e;
  }();
  return *e;
}

// The order and the edit mode are passed through shared fields, so both must be set before the
// window is created. Returns null when no window of this class comes back; otherwise the window
// has no parent and the caller deletes it.
kv::ventas::VistaPedido* abrir_vista_pedido() {
  fdmfact->id_pedido = "900";
  fdmfact->editar_pedido = true;
  return qobject_cast<kv::ventas::VistaPedido*>(kv::crear_ventana("Tfconspedido", nullptr));
}

void BM_AbrirPedido200LineasEnEdicion(benchmark::State& state) {
  entorno_vista_pedido();
  for (auto _ : state) {
    auto* w = abrir_vista_pedido();
    if (!w) {
      state.SkipWithError("no se abrió el pedido");
      return;
    }
    // Destroying the window is not part of opening it, so the clock stops meanwhile. It must run
    // again before the round ends, because the next round's opening is timed from the start.
    state.PauseTiming();
    delete w;
    state.ResumeTiming();
  }
  state.SetLabel("meta < 500 ms");
}
BENCHMARK(BM_AbrirPedido200LineasEnEdicion)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CambioDeLineaHastaElPie(benchmark::State& state) {
  entorno_vista_pedido();
  // One window serves all the rounds, so opening it is not measured. The changes stay in its
  // dataset: grabar_pedido is not called here and order 900 is left as it was.
  auto* w = abrir_vista_pedido();
  if (!w) {
    state.SkipWithError("no se abrió el pedido");
    return;
  }
  int n = 0;
  for (auto _ : state) {
    // Each round moves to the next line; the modulo would bring it back to the first after 200,
    // though the 50 rounds only reach rows 0 to 49.
    w->CDetalle->ir_a(n % kLineasVistaPedido);
    w->CDetalle->editar();
    w->CDetalle->set_valor("PEDE_CANT", QVariant::fromValue(kv::Decimal(2 + n % 7)));
    // The value is set on the dataset from code, so the window's reaction to a changed field is
    // called by hand. It goes before grabar, while the line is still being edited.
    w->CampoCambiado("PEDE_CANT");
    w->CDetalle->grabar();
    ++n;
  }
  delete w;
  state.SetLabel("meta < 20 ms");
}
BENCHMARK(BM_CambioDeLineaHastaElPie)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_Grabar200Lineas(benchmark::State& state) {
  entorno_vista_pedido();
  int n = 0;
  for (auto _ : state) {
    // Opening the window and changing its 200 lines is preparation and stays off the clock; only
    // grabar_pedido is timed.
    state.PauseTiming();
    auto* w = abrir_vista_pedido();
    for (int i = 0; i < kLineasVistaPedido; ++i) {
      w->CDetalle->ir_a(i);
      w->CDetalle->editar();
      // Quantities run from 3 to 6 and shift by one each round: the first line gets 3, then 4,
      // then 5. Every line thus differs from what the round before stored, and all 200 have
      // something to save.
      w->CDetalle->set_valor("PEDE_CANT", QVariant::fromValue(kv::Decimal(3 + (i + n) % 4)));
      w->CDetalle->grabar();
    }
    // The document only points at the window's datasets, so the window must stay alive until
    // grabar_pedido returns. The version is read again each round, so the save is given the one
    // the table holds now and not an earlier round's.
    kv::DocumentoPedido doc{
        .cabecera = w->CFactura,
        .lineas = w->CDetalle,
        .cotizacion = false,
        .id = 900,
        .version = kv::valor_unico(fdm->Ketrova, "SELECT PEDI_VERSION FROM PEDIDOS WHERE PEDI_ID = 900").toInt()};
    state.ResumeTiming();
    if (!fdmfact->grabar_pedido(doc)) state.SkipWithError("no se grabó");
    state.PauseTiming();
    delete w;
    ++n;
    state.ResumeTiming();
  }
  state.SetLabel("meta < 100 ms");
}
BENCHMARK(BM_Grabar200Lineas)->Unit(benchmark::kMillisecond)->Iterations(5);

// The message as the order view builds it from the rows the data layer read: a customer with texts to clean up
// and 200 lines.
void BM_MensajeWms200Lineas(benchmark::State& state) {
  // Needs neither database nor window: the data is put together once, outside the loop, and only
  // the building of the message is measured.
  kv::wms::DatosPedido d;
  d.pedido = {{"PREF_PRE", "PE"},
              {"PEDI_NUMERO", "000001"},
              {"PEDI_FECHA", "2026/03/05"},
              {"PEDI_ENTREGA", "2026/03/09"},
              {"TERC_NIT", "800123456"},
              {"PEDI_NOMTERC", "FERRETERIA A&B <SAS>"},
              {"PEDI_ORDENCLI", "OC-4471"},
              {"PAIS_ID", "169"},
              {"PAIS_NOM", "COLOMBIA"},
              {"CIUD_COD", "05001"},
              {"CIUD_DPTO", "ANTIOQUIA"},
              {"CIUD_NOM", "MEDELLIN - ANTIOQUIA"},
              {"TERC_EMAIL", "compras@ferre.co"},
              {"TERC_CONTACTO", "ANA #2"},
              {"TERC_DIR", "CRA 7 # 12+30"}};
  // Articles 100000 to 100199, with quantities given as text that run from "1.5" to "7.5" and
  // start again every seven lines.
  for (int i = 0; i < kLineasVistaPedido; ++i)
    d.lineas.append({{"ARTI_COD", QString::number(100000 + i)}, {"PEDE_CANT", QString::number(i % 7 + 1) + ".5"}});
  for (auto _ : state) benchmark::DoNotOptimize(kv::wms::mensaje_salidas(d));
}
// With no fixed number of rounds the library repeats this until the time is steady, which suits
// work this short; hence also the microseconds.
BENCHMARK(BM_MensajeWms200Lineas)->Unit(benchmark::kMicrosecond);

}  // namespace
