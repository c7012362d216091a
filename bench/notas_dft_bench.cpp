// The DATAICO and FACTURATECH routes of the electronic notes on a return of 200 lines: FACTURATECH's document
// with its Base64 (goal: under 10 ms), DATAICO's document (goal: under 5 ms), each from the return's open print
// rows, and FACTURATECH's three calls to a loopback HTTPS peer that signs at once, with the file, the log and the
// write-back (goal: under 150 ms).
#include <benchmark/benchmark.h>

#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/envio.h"
#include "einvoice/intercambio_fe.h"
#include "einvoice/proveedores.h"
#include "einvoice/vista_factura.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_https.h"

namespace {

constexpr long long kDevolucionNotasDft = 5949;
constexpr int kLineasNotasDft = 200;

kv::test::Entorno& entorno_notas_dft() {
  static std::unique_ptr<kv::test::Entorno> e = [] {
    auto x = std::make_unique<kv::test::Entorno>();
    x->conectar("CAJERO");
    x->dm->modulo = "FACTURACION";
    kv::test::instalar_ca(x->inst.directorio());
    kv::Attachment& db = x->dm->Ketrova;
    kv::ejecutar(db,
                 "INSERT INTO DEVOLUCIONES_VENTAS (DEVT_ID, PREF_PRE, DEVT_NUMERO, DEVT_FECHA, DEVT_HORA, TERC_NIT, "
                 "VEND_COD, DEVT_FACTID, DEVT_FACTURA, DEVT_MONEDA, DEVT_TRM, DEVT_DTOMONTO, DEVT_ADICIONAL, "
                 "DEVT_TOTAL) VALUES (?, 'DVT', '00000099', DATE '2026-03-05', TIME '10:00:00', '52987654', 1, 62, "
                 "'FE00001234', 'COP', 1, 100, 50, 714000)",
                 {kDevolucionNotasDft});
    const char* articulos[] = {"2001", "2002", "2003"};
    for (int i = 1; i <= kLineasNotasDft; ++i)
      kv::ejecutar(db,
                   "INSERT INTO DEVOLUCIONES_VENTAS_DETALLE (DEVT_ID, DVDE_ITEM, ARTI_COD, BODE_COD, DVDE_CANT, "
                   "DVDE_PRUNIT, DVDE_DTOMONTO, DVDE_TIVA, DVDE_IVAPORC, DVDE_IVAMONTO, DVDE_LOTE, DVDE_TOTAL) "
                   "VALUES (?, ?, ?, '01', 1, 3000, ?, 19, 19, 570, ?, 3570)",
                   {kDevolucionNotasDft, i, articulos[i % 3], i % 5 ? 0 : 100,
                    i % 4 ? QVariant() : QVariant(QString("L-%1").arg(i))});
    return x;
  }();
  return *e;
}

// From the return's open print rows, as the invoice's documents are timed. Arg 0: FACTURATECH with its Base64;
// 1: DATAICO.
void BM_DocumentoNota200Lineas(benchmark::State& state) {
  kv::test::Entorno& e = entorno_notas_dft();
  kv::fe::Envio x;
  x.db = &e.dm->Ketrova;
  x.tipo = 33;
  x.id = kDevolucionNotasDft;
  kv::fe::leer_envio(x);
  x.modo_debug_fe = false;
  x.proveedor.token_fe = "cuenta";
  const kv::fe::VistaFactura v(e.dm->Ketrova, *x.clase, kDevolucionNotasDft, false, {}, &kv::fe::alias_notas());
  size_t bytes = 0;
  for (auto _ : state) {
    QString error;
    const QByteArray d =
        state.range(0) == 0 ? kv::fe::documento_facturatech(x, v, error) : kv::fe::documento_dataico(x, v, error);
    const QByteArray b = state.range(0) == 0 ? d.toBase64() : d;
    bytes = size_t(b.size());
    benchmark::DoNotOptimize(b.constData());
  }
  state.counters["bytes"] = double(bytes);
  state.SetLabel(state.range(0) == 0 ? "FACTURATECH + Base64" : "DATAICO");
}
BENCHMARK(BM_DocumentoNota200Lineas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Opening the print rows of the 200-line return, for comparison.
void BM_VistaNota200Lineas(benchmark::State& state) {
  kv::test::Entorno& e = entorno_notas_dft();
  for (auto _ : state) {
    const kv::fe::VistaFactura v(e.dm->Ketrova, *kv::fe::clase_documento(33), kDevolucionNotasDft);
    benchmark::DoNotOptimize(v.filas());
  }
}
BENCHMARK(BM_VistaNota200Lineas)->Unit(benchmark::kMillisecond);

// FACTURATECH's whole route for the return: document, file, the three calls signed at once, log, write-back.
void BM_FacturatechNotaLoopback(benchmark::State& state) {
  kv::test::Entorno& e = entorno_notas_dft();
  kv::test::ServidorHttpsPrueba peer;
  const auto soap = [](const char* n, const char* v) {
    return kv::test::ServidorHttpsPrueba::Respuesta{.estado = 200,
                                                    .cuerpo = QByteArray("<Envelope><Body><r><") + n +
                                                              " xsi:type=\"xsd:string\">" + v + "</" + n +
                                                              "></r></Body></Envelope>"};
  };
  for (auto _ : state) {
    state.PauseTiming();
    kv::ejecutar(e.dm->Ketrova, "UPDATE DEVOLUCIONES_VENTAS SET DEVT_NRONCE = NULL WHERE DEVT_ID = ?",
                 {kDevolucionNotasDft});
    peer.responder(soap("transaccionID", "T-1"));
    peer.responder(soap("status", "SIGNED_XML"));
    peer.responder(soap("resourceData", "cude-bench"));
    kv::fe::Envio x;
    x.db = &e.dm->Ketrova;
    x.dir_instalacion = e.inst.directorio();
    x.usuario = "CAJERO";
    x.tipo = 33;
    x.id = kDevolucionNotasDft;
    kv::fe::leer_envio(x);
    x.proveedor.encontrado = true;
    x.proveedor.clave = "FACTURATECH";
    x.proveedor.token_fe = "usuario";
    x.proveedor.clave_fe = "clave";
    x.proveedor.url_fe = peer.url("/ws/");
    x.mensaje = [](const QString&) {};
    state.ResumeTiming();
    kv::fe::ruta_facturatech(x);
  }
}
BENCHMARK(BM_FacturatechNotaLoopback)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
