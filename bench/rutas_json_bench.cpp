// The JSON web routes of the electronic invoice: each route's document for an invoice of 200 lines, from
// its open print rows with the route's look-ups (goal: under 5 ms), and one whole submission to a loopback
// HTTPS peer: print rows, document, TLS exchange, log and CUFE write-back (goal: under 60 ms).
#include <benchmark/benchmark.h>

#include <tuple>
#include <vector>

#include "bench/rutas_fixture.h"
#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/envio.h"
#include "einvoice/proveedores.h"
#include "einvoice/vista_factura.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_https.h"

namespace {

const kv::bench::FacturaRutas kFacturaRutasJson{.id = 910,
                                                .numero = "00001500",
                                                .columnas = ", FACT_ADICIONAL",
                                                .valores = {50},
                                                .columna_linea = "FADE_IMPBA",
                                                .valor_linea = [](int i) { return QVariant(i % 9 ? 0 : 0.6); }};

kv::test::Entorno& entorno_rutas_json() {
  static std::unique_ptr<kv::test::Entorno> e = [] {
    auto e = kv::bench::entorno_rutas(kFacturaRutasJson);
    // The demo's 19 % code becomes a 16 % one: the 19 % group is code 1 alone.
    kv::ejecutar(e->dm->Ketrova, "UPDATE TARIFA_IVA SET TAIV_PORC = 16 WHERE TAIV_COD = 10");
    // PLEMSI's settings: no self-withholder yet, consumption tax in the line amounts, no tip.
    for (const auto& [m, c, p, v] : std::vector<std::tuple<const char*, const char*, const char*, const char*>>{
             {"CARTERA", "SALDOS", "FECHA AUTORETENEDOR DE ICA", "2099/12/31"},
             {"CARTERA", "SALDOS", "FECHA AUTORETENEDOR NO DESCONTAR RETENCIONES DEL SALDO PERO SI CONTABILIZARLAS",
              "2099/12/31"},
             {"FACTURACION", "FACTURAS", "PORCENTAJE DE PROPINA A SUGERIR COMO VALOR EXTRA EN LA FACTURA DE VENTA",
              "0"}})
      kv::ejecutar(e->dm->Ketrova,
                   "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                   "VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
                   {m, c, p, v});
    e->dm->cargue_configuracion();
    return e;
  }();
  return *e;
}

kv::fe::Envio envio_rutas_json(kv::test::Entorno& e) {
  return kv::bench::envio_rutas(e, kFacturaRutasJson, "cuenta", "token");
}

// Each route's key, the peer's path and an accepting answer.
struct RutaBench {
  const char* clave;
  const char* camino;
  const char* respuesta;
};
const RutaBench kRutas[] = {
    {"DATAICO", "/direct/dataico_api/v2/", R"({"cufe":"cufe-bench","uuid":"u"})"},
    {"DIANKETROVA", "/api/ubl2.1/invoice", R"({"cufe":"cufe-bench","QRStr":"https://x"})"},
    {"PLEMSI", "/api/", R"({"success":true,"data":{"cude":"cufe-bench"}})"},
    {"DISPAPELES", "/DFFacturaElectronicaEnviarDocumentos/enviarDocumentoRest.json",
     R"({"estadoProceso":1,"cufe":"cufe-bench","consultaDian":"FecFac: 2026-03-14\nHorFac: 09:06:10-05:00"})"},
};

void BM_DocumentoFe200Lineas(benchmark::State& state) {
  kv::test::Entorno& e = entorno_rutas_json();
  const kv::fe::VistaFactura v(e.dm->Ketrova, kFacturaRutasJson.id);
  kv::fe::Envio x = envio_rutas_json(e);
  qsizetype bytes = 0;
  for (auto _ : state) {
    QString error;
    const QByteArray d = state.range(0) == 0   ? kv::fe::documento_dataico(x, v, error)
                         : state.range(0) == 1 ? kv::fe::documento_dianketrova(x, v, error)
                         : state.range(0) == 2 ? kv::fe::documento_plemsi(x, v, error)
                                               : kv::fe::documento_dispapeles(x, v, error);
    if (!error.isEmpty()) state.SkipWithError(error.toStdString().c_str());
    bytes = d.size();
  }
  state.SetLabel(kRutas[state.range(0)].clave);
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_DocumentoFe200Lineas)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// The print rows every route reads first (part of the submission, not of the document).
void BM_VistaFacturaRutas200Lineas(benchmark::State& state) {
  kv::test::Entorno& e = entorno_rutas_json();
  for (auto _ : state) {
    const kv::fe::VistaFactura v(e.dm->Ketrova, kFacturaRutasJson.id);
    benchmark::DoNotOptimize(v.filas());
  }
}
BENCHMARK(BM_VistaFacturaRutas200Lineas)->Unit(benchmark::kMillisecond);

void BM_EnvioFeLoopback(benchmark::State& state) {
  kv::test::Entorno& e = entorno_rutas_json();
  kv::test::ServidorHttpsPrueba peer;
  const RutaBench& r = kRutas[state.range(0)];
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE AUTORIZACIONES SET AUTO_ARCHFE = ?, AUTO_TOKENEMP = 'cuenta', AUTO_TOKENPSW = 'token', "
               "AUTO_URL = ? WHERE PREF_PRE = 'FE' AND AUTO_INICIAL = '1'",
               {r.clave, peer.url(r.camino)});
  for (auto _ : state) {
    state.PauseTiming();
    kv::ejecutar(e.dm->Ketrova, "UPDATE FACTURAS SET FACT_CUFE = NULL WHERE FACT_ID = ?", {kFacturaRutasJson.id});
    peer.responder({.estado = 201, .cuerpo = r.respuesta});
    kv::fe::Envio x = envio_rutas_json(e);
    state.ResumeTiming();
    kv::fe::enviar(x);
  }
  if (kv::texto_valor(
          kv::valor_unico(e.dm->Ketrova, "SELECT FACT_CUFE FROM FACTURAS WHERE FACT_ID = ?", {kFacturaRutasJson.id}))
          .trimmed() != "cufe-bench")
    state.SkipWithError("el CUFE no quedó guardado");
  state.SetLabel(r.clave);
}
BENCHMARK(BM_EnvioFeLoopback)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
