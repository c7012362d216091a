// The XML web routes of the electronic invoice: FACTURA1's document of an invoice of 200 lines with its
// Base64, from its open print rows (goal: under 10 ms), FACTURATECH's document likewise, FACTURATECH's whole
// submission to a loopback HTTPS peer: print rows, document file, the three SOAP calls, log and CUFE
// write-back (goal for the three calls: under 150 ms), and FACTURA1's log-in and document the same way.
#include <benchmark/benchmark.h>

#include "bench/rutas_fixture.h"
#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/envio.h"
#include "einvoice/intercambio_fe.h"
#include "einvoice/proveedores.h"
#include "einvoice/vista_factura.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_https.h"

namespace {

const kv::bench::FacturaRutas kFacturaRutasXml{
    .id = 911,
    .numero = "00043001",
    .columnas = ", FACT_EXTRA, FACT_OBS",
    .valores = {50, "Entrega & montaje"},
    .columna_linea = "FADE_LOTE",
    .valor_linea = [](int i) { return i % 4 ? QVariant() : QVariant(QString("L-%1").arg(i)); }};

kv::test::Entorno& entorno_rutas_xml() {
  static std::unique_ptr<kv::test::Entorno> e = kv::bench::entorno_rutas(kFacturaRutasXml);
  return *e;
}

kv::fe::Envio envio_rutas_xml(kv::test::Entorno& e) {
  return kv::bench::envio_rutas(e, kFacturaRutasXml, "usuario", "clave");
}

// Arg 0: FACTURA1 with its Base64; 1: FACTURATECH with its Base64.
void BM_DocumentoXml200Lineas(benchmark::State& state) {
  kv::test::Entorno& e = entorno_rutas_xml();
  kv::fe::Envio x = envio_rutas_xml(e);
  const kv::fe::VistaFactura v(e.dm->Ketrova, kFacturaRutasXml.id);
  size_t bytes = 0;
  for (auto _ : state) {
    QString error;
    const QByteArray d =
        state.range(0) == 0 ? kv::fe::documento_factura1(x, v, false) : kv::fe::documento_facturatech(x, v, error);
    const QByteArray b = d.toBase64();
    bytes = size_t(b.size());
    benchmark::DoNotOptimize(b.constData());
  }
  state.counters["base64_bytes"] = double(bytes);
}
BENCHMARK(BM_DocumentoXml200Lineas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole FACTURATECH submission: the three calls are most of it. Arg 1: the kept connections closed
// first, as for the first invoice of the day.
void BM_FacturatechLoopback(benchmark::State& state) {
  kv::test::Entorno& e = entorno_rutas_xml();
  kv::test::ServidorHttpsPrueba peer;
  const auto soap = [](const char* n, const char* v) {
    return kv::test::ServidorHttpsPrueba::Respuesta{.estado = 200,
                                                    .cuerpo = QByteArray("<Envelope><Body><r><") + n +
                                                              " xsi:type=\"xsd:string\">" + v + "</" + n +
                                                              "></r></Body></Envelope>"};
  };
  for (auto _ : state) {
    state.PauseTiming();
    kv::ejecutar(e.dm->Ketrova, "UPDATE FACTURAS SET FACT_CUFE = NULL WHERE FACT_ID = ?", {kFacturaRutasXml.id});
    peer.responder(soap("transaccionID", "T-1"));
    peer.responder(soap("status", "SIGNED_XML"));
    peer.responder(soap("resourceData", "cufe-bench"));
    kv::fe::Envio x = envio_rutas_xml(e);
    x.proveedor.url_fe = peer.url("/ws/");
    if (state.range(0) == 1) kv::fe::cerrar_clientes_fe();
    state.ResumeTiming();
    kv::fe::ruta_facturatech(x);
  }
  state.SetLabel(state.range(0) == 1 ? "conexión nueva" : "conexión conservada");
}
BENCHMARK(BM_FacturatechLoopback)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The FACTURA1 submission: print rows, document file, log-in, the document and the CUFE write-back. Arg 1:
// the kept connection closed first, as for the first invoice of the day.
void BM_Factura1Loopback(benchmark::State& state) {
  kv::test::Entorno& e = entorno_rutas_xml();
  kv::test::ServidorHttpsPrueba peer;
  const auto json = [](const char* cuerpo) {
    return kv::test::ServidorHttpsPrueba::Respuesta{
        .estado = 200, .cabeceras = {{"Content-Type", "application/json"}}, .cuerpo = cuerpo};
  };
  for (auto _ : state) {
    state.PauseTiming();
    kv::ejecutar(e.dm->Ketrova, "UPDATE FACTURAS SET FACT_CUFE = NULL WHERE FACT_ID = ?", {kFacturaRutasXml.id});
    peer.responder(json(R"({"token" : "tok-bench"})"));
    peer.responder(json(R"({"error" : "", "StatusCode" : "00", "cufe" : "cufe-bench"})"));
    kv::fe::Envio x = envio_rutas_xml(e);
    x.proveedor.url_fe = peer.url("/");
    if (state.range(0) == 1) kv::fe::cerrar_clientes_fe();
    state.ResumeTiming();
    kv::fe::ruta_factura1(x);
  }
  state.SetLabel(state.range(0) == 1 ? "conexión nueva" : "conexión conservada");
}
BENCHMARK(BM_Factura1Loopback)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
