// The merchandise order of 200 lines, each against a floor measured in the same run with forced writes on:
//   - the warehouse service's shipment message as "F11:WMS" makes it from the open view (the order and lines as
//     shown, the third party's location and the company's row read, the envelope written), against one loopback
//     HTTPS exchange of that message (goal: at most 5 %);
//   - its exchange as the view sends it (basic authentication, the request log written), against a bare POST of the
//     same body to the same peer (goal: at most 2 times);
//   - its print to PDF on the demo's layout (20 pages), against the engine drawing the same pages from constant item
//     values and writing them (goal: at most 2 times).
// Each reports its own time, the floor's ("piso_ms") and their ratio ("veces_piso").
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QPointer>
#include <stdexcept>

#include "bench/pisos.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "inventory/edtordenmcia.h"
#include "inventory/imprordeninv.h"
#include "inventory/registro.h"
#include "net/cliente_https.h"
#include "net/wms.h"
#include "printing/formato.h"
#include "tests/support/entorno.h"
#include "tests/support/escritura_forzada.h"
#include "tests/support/servidor_https.h"
#include "ui/registro.h"

namespace {

using Modo = kv::test::InstalacionPrueba::Modo;

// Order 9000, OI 009000, of 200 lines over the demo's articles, from warehouse 01 to 02.
const char* const kOrden = R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
  DECLARE arti VARCHAR(15);
BEGIN
  INSERT INTO ORDENES_INVENTARIO (ORIN_ID, TIDO_COD, PREF_PRE, ORIN_NUMERO, ORIN_FECHA, ORIN_CONC, ORIN_IMPTOS,
      ORIN_NOMTERC, BODE_COD, TERC_NIT, ORIN_USUARIO, ORIN_BODDES)
    VALUES (9000, 18, 'OI', '009000', CURRENT_DATE, 'BENCH', 'N', 'TRANSPORTES & ACARREOS #1 + CIA S.A.S.', '01',
            '901444888', 'ADMIN', '02');
  WHILE (i <= 200) DO
  BEGIN
    arti = DECODE(MOD(:i, 5), 0, '1001', 1, '1002', 2, '1003', 3, '2001', '2003');
    INSERT INTO ORDENINVENTARIO_DETALLE (ORIN_ID, ORID_ITEM, ARTI_COD, BODE_COD, ORID_CODBAR, ORID_DESC, ORID_CANT,
        ORID_UNIDAD, ORID_FACTOR, ORIN_COSTO, ORID_IVAPORC, ORID_IVAMONTO, ORID_TOTAL, ORID_ENTREGAR)
      VALUES (9000, :i, :arti, '01', :arti, 'LINEA ' || :i, 2.5, 'UND', 1, 1000, 19, 475, 2975, 2.5);
    i = i + 1;
  END
END)";

struct Mundo {
  kv::test::Entorno e{Modo::Embebido};
  kv::test::ServidorHttpsPrueba wms;
  Mundo() {
    e.como_dueno({kOrden});
    kv::test::escritura_forzada(e.inst.ruta_compania(), true);
    e.conectar("CAJERO", "001");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_inventory();
    e.dm->principal().nit_compania = "900123456";
    kv::test::instalar_ca(e.dm->diraplicacion());
  }
  Tfedtordenmcia* vista() {
    fdmInv->id_orden_mercancia = "9000";
    auto* w = qobject_cast<Tfedtordenmcia*>(kv::crear_ventana("Tfedtordenmcia", nullptr));
    if (!w || w->CEntradaDet->registros() != 200) throw std::runtime_error("la vista de la orden no abrió");
    return w;
  }
  kv::net::AjustesHttps ajustes() const {
    kv::net::AjustesHttps a = kv::wms::ajustes_salidas();
    a.directorio = e.dm->diraplicacion();
    return a;
  }
  // The floor of the exchanges: the body posted by the bare client to the same peer.
  double post_desnudo(const QByteArray& cuerpo) {
    wms.responder({.cuerpo = "<r><estado>OK</estado></r>"});
    kv::net::ClienteHttps cliente(ajustes());
    kv::net::Peticion p{.url = wms.url("/ws"), .cuerpo = cuerpo};
    QElapsedTimer reloj;
    reloj.start();
    const kv::net::Respuesta r = cliente.enviar(p);
    const double s = reloj.nsecsElapsed() / 1e9;
    if (!r.exito()) throw std::runtime_error("el POST del piso falló");
    return s;
  }
};

void BM_MensajeOrden200Lineas(benchmark::State& state) {
  try {
    Mundo m;
    QPointer<Tfedtordenmcia> w = m.vista();
    kv::bench::contra_piso(state, [&] {
      QElapsedTimer reloj;
      reloj.start();
      const QByteArray cuerpo =
          kv::wms::mensaje_salidas(kv::wms::salida_orden_inventario(w->datos_wms(), kv::wms::separador_decimal()));
      const double s = reloj.nsecsElapsed() / 1e9;
      if (cuerpo.count("<detalles>") != 200) throw std::runtime_error("el mensaje no tiene las 200 líneas");
      return kv::bench::Medida{s, m.post_desnudo(cuerpo)};
    });
    delete w.data();
    state.SetLabel("meta <= 0.05 veces el intercambio");
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_MensajeOrden200Lineas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_EnvioOrden200Lineas(benchmark::State& state) {
  try {
    Mundo m;
    QPointer<Tfedtordenmcia> w = m.vista();
    const QByteArray cuerpo =
        kv::wms::mensaje_salidas(kv::wms::salida_orden_inventario(w->datos_wms(), kv::wms::separador_decimal()));
    const kv::wms::Acceso acceso{m.wms.url("/ws"), "bodega", "Cl4veWms"};
    kv::bench::contra_piso(state, [&] {
      m.wms.responder({.cuerpo = "<r><estado>OK</estado></r>"});
      QElapsedTimer reloj;
      reloj.start();
      const kv::wms::Resultado r =
          kv::wms::enviar(acceso, cuerpo, "Enviar ORDEN INVENTARIO OI009000", kv::wms::kLogArticulos, m.ajustes());
      const double s = reloj.nsecsElapsed() / 1e9;
      if (!r.aceptado) throw std::runtime_error("el envío no fue aceptado");
      return kv::bench::Medida{s, m.post_desnudo(cuerpo)};
    });
    delete w.data();
    state.SetLabel("meta <= 2 veces el POST");
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_EnvioOrden200Lineas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ImpresionOrden200LineasPdf(benchmark::State& state) {
  using namespace kv::impresion;
  try {
    Mundo m;
    const std::optional<FormatoImpresion> f = cargar_formato(m.e.dm->Ketrova, 18, "OI");
    if (!f) throw std::runtime_error("sin formato de la orden");
    int paginas = 0;
    kv::bench::contra_piso(state, [&] {
      fdmInv->id_orden_mercancia = "9000";
      const double s = kv::bench::impresion_pdf<Tfimprordeninv>("Tfimprordeninv", "de la orden", m.e.dialogos, paginas);
      // The floor: the engine drawing the same pages from constant values, and the PDF written.
      const double p =
          kv::bench::piso_impresion(*f, 200, ValorItem::texto("OI009000"), ValorItem::numero(kv::Decimal(2975), true),
                                    0, m.e.inst.ruta("piso.pdf"));
      return kv::bench::Medida{s, p};
    });
    state.counters["paginas"] = paginas;
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_ImpresionOrden200LineasPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
