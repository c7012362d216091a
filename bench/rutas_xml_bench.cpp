// The XML web routes of the electronic invoice: FACTURA1's document of an invoice of 200 lines with its
// Base64, from its open print rows (goal: under 10 ms), FACTURATECH's document likewise, and FACTURATECH's
// whole submission to a loopback HTTPS peer: print rows, document file, the three SOAP calls, log and CUFE
// write-back (goal for the three calls: under 150 ms).
#include <benchmark/benchmark.h>

#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/envio_fe.h"
#include "einvoice/ruta_factura1.h"
#include "einvoice/ruta_facturatech.h"
#include "einvoice/rutas.h"
#include "einvoice/xml_fe.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_https.h"

namespace {

constexpr int kLineas = 200;
constexpr long long kFactura = 911;

kv::test::Entorno& entorno() {
  static std::unique_ptr<kv::test::Entorno> e = [] {
    auto e = std::make_unique<kv::test::Entorno>();
    e->conectar("CAJERO");
    kv::test::instalar_ca(e->inst.directorio());
    kv::ejecutar(e->dm->Ketrova,
                 "INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO, FACT_FECHA, FACT_VENCE, TERC_NIT, PTVT_ID, "
                 "FACT_FORMAP, FACT_TOTAL, FACT_DTOMONTO, FACT_EXTRA, FACT_OBS) VALUES (?, 'FE', '00043001', "
                 "CURRENT_DATE, CURRENT_DATE + 30, '52987654', 1, 1, 0, 100, 50, 'Entrega & montaje')",
                 {kFactura});
    kv::ejecutar(
        e->dm->Ketrova,
        "INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_PORC, TAIV_NOMBRE, TAIV_EXCLUIDO) VALUES (1, 19, 'IVA 19', 'N')");
    const char* articulos[] = {"1001", "1002", "1003", "2001", "2002", "2003"};
    for (int i = 1; i <= kLineas; ++i)
      kv::ejecutar(e->dm->Ketrova,
                   "INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, BODE_COD, FADE_CANT, FADE_PRUNIT, "
                   "FADE_DTOPORC, FADE_DTOMONTO, FADE_IVAPORC, FADE_IVAMONTO, FADE_CONSUMO, FADE_LOTE, FADE_TIVA) "
                   "VALUES (?, ?, ?, '01', ?, 1000, 5, 50, 19, ?, ?, ?, 1)",
                   {kFactura, i, articulos[i % 6], 1 + i % 5, 180.5 * (1 + i % 5), i % 7 ? 0 : 1.5,
                    i % 4 ? QVariant() : QVariant(QString("L-%1").arg(i))});
    return e;
  }();
  return *e;
}

kv::fe::Envio envio(kv::test::Entorno& e) {
  kv::fe::Envio x;
  x.db = &e.dm->Ketrova;
  x.dir_instalacion = e.inst.directorio();
  x.usuario = "CAJERO";
  x.id_factura = kFactura;
  x.prefijo = "FE";
  x.numero = "00043001";
  x.nit = "52987654";
  x.punto_venta = 1;
  x.mensaje = [](const QString&) {};
  x.aviso = [](const QString&) {};
  x.proveedor.token_fe = "usuario";
  x.proveedor.clave_fe = "clave";
  return x;
}

// Arg 0: FACTURA1 with its Base64; 1: FACTURATECH with its Base64.
void BM_DocumentoXml200Lineas(benchmark::State& state) {
  kv::test::Entorno& e = entorno();
  kv::fe::Envio x = envio(e);
  const kv::fe::FilasFactura v(e.dm->Ketrova, kFactura);
  size_t bytes = 0;
  for (auto _ : state) {
    const QByteArray d =
        state.range(0) == 0 ? kv::fe::documento_factura1(x, v, false) : kv::fe::documento_facturatech(x, v);
    const QByteArray b = d.toBase64();
    bytes = size_t(b.size());
    benchmark::DoNotOptimize(b.constData());
  }
  state.counters["base64_bytes"] = double(bytes);
}
BENCHMARK(BM_DocumentoXml200Lineas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FilasFactura200Lineas(benchmark::State& state) {
  kv::test::Entorno& e = entorno();
  for (auto _ : state) {
    const kv::fe::FilasFactura v(e.dm->Ketrova, kFactura);
    benchmark::DoNotOptimize(v.filas());
  }
}
BENCHMARK(BM_FilasFactura200Lineas)->Unit(benchmark::kMillisecond);

// The whole FACTURATECH submission: the three calls are most of it.
void BM_FacturatechLoopback(benchmark::State& state) {
  kv::test::Entorno& e = entorno();
  kv::test::ServidorHttpsPrueba peer;
  const auto soap = [](const char* n, const char* v) {
    return kv::test::ServidorHttpsPrueba::Respuesta{.estado = 200,
                                                    .cuerpo = QByteArray("<Envelope><Body><r><") + n +
                                                              " xsi:type=\"xsd:string\">" + v + "</" + n +
                                                              "></r></Body></Envelope>"};
  };
  for (auto _ : state) {
    state.PauseTiming();
    kv::ejecutar(e.dm->Ketrova, "UPDATE FACTURAS SET FACT_CUFE = NULL WHERE FACT_ID = ?", {kFactura});
    peer.responder(soap("transaccionID", "T-1"));
    peer.responder(soap("status", "SIGNED_XML"));
    peer.responder(soap("resourceData", "cufe-bench"));
    kv::fe::Envio x = envio(e);
    x.proveedor.url_fe = peer.url("/ws/");
    state.ResumeTiming();
    kv::fe::ruta_facturatech(x);
  }
}
BENCHMARK(BM_FacturatechLoopback)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
