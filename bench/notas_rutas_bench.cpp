// The FACTURA1 and DISPAPELES routes of the electronic notes on a return of 200 lines: FACTURA1's document
// with its Base64 (goal: under 10 ms), DISPAPELES' document (goal: under 5 ms), each from the open print rows
// and with the reads, and FACTURA1's log-in,
// document and code write-back to a loopback HTTPS peer (goal: under 150 ms).
#include <benchmark/benchmark.h>

#include <QFile>

#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/envio.h"
#include "einvoice/intercambio_fe.h"
#include "einvoice/nota_datos.h"
#include "einvoice/proveedores.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_https.h"

namespace {

// The fixed id ties the header, its lines and each Envio together, and the write-back benchmark
// resets the return by it.
constexpr long long kDevolucionNotasRutas = 5899;
constexpr int kLineasNotasRutas = 200;

// The installation with the return DVB 00000001 of 200 lines over five articles at 19 % (code 1) and 5 %.
kv::test::Entorno& entorno_notas_rutas() {
  // Built by the lambda on the first call and kept until the process ends, so the benchmarks here
  // share one database: the address and setting that the loopback benchmark writes stay for
  // whatever runs after it.
  static std::unique_ptr<kv::test::Entorno> e = [] {
    auto x = std::make_unique<kv::test::Entorno>();
    x->conectar("CAJERO");
    // This is the same directory the loopback benchmark passes as dir_instalacion.
    kv::test::instalar_ca(x->inst.directorio());
    kv::Attachment& db = x->dm->Ketrova;
    kv::ejecutar(db,
                 "INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_PORC, TAIV_NOMBRE, TAIV_EXCLUIDO) VALUES (1, 19, 'IVA "
                 "19', 'N')");
    // AUTO_URL starts as NULL because the peer's address is known only once the loopback benchmark
    // has created it; that benchmark finds this row by type 33 and prefix DVB.
    kv::ejecutar(db,
                 "INSERT INTO AUTORIZACIONES (TIDO_COD, PREF_PRE, AUTO_NUMERO, AUTO_FECHA, AUTO_VENCE, AUTO_INICIAL, "
                 "AUTO_FINAL, AUTO_ARCHFE, AUTO_TOKENEMP, AUTO_TOKENPSW, AUTO_URL) VALUES (33, 'DVB', '1', DATE "
                 "'2026-01-01', DATE '2028-01-01', '1', '99999', 'FACTURA1', 'usuario', 'clave', NULL)");
    kv::ejecutar(db,
                 "INSERT INTO DEVOLUCIONES_VENTAS (DEVT_ID, PREF_PRE, DEVT_NUMERO, DEVT_FECHA, DEVT_HORA, TERC_NIT, "
                 "DEVT_NOMCLIENTE, VEND_COD, DEVT_USUARIO, DEVT_FACTID, DEVT_FACTURA, DEVT_MONEDA, DEVT_TOTAL, "
                 "PTVT_ID) VALUES (?, 'DVB', '00000001', DATE '2026-12-17', TIME '10:00:00', '52987654', 'MARIA', 1, "
                 "'CAJERO', 62, 'FE00001234', 'COP', 0, 1)",
                 {kDevolucionNotasRutas});
    const char* articulos[] = {"1001", "1002", "2001", "2002", "2003"};
    // All the lines go in under one transaction with a single commit after the loop, so the
    // benchmarks start from the complete return.
    kv::Transaction t(db);
    for (int i = 1; i <= kLineasNotasRutas; ++i) {
      // Both this test and the article index use i % 5, so article 1002 always carries the 5 %
      // rate and the other four 19 %.
      const bool cinco = i % 5 == 1;
      kv::ejecutar(
          t,
          "INSERT INTO DEVOLUCIONES_VENTAS_DETALLE (DEVT_ID, DVDE_ITEM, ARTI_COD, BODE_COD, DVDE_CANT, "
          "DVDE_PRUNIT, DVDE_DTOPORC, DVDE_DTOMONTO, DVDE_TIVA, DVDE_IVAPORC, DVDE_IVAMONTO, DVDE_TOTAL, "
          "DVDE_LOTE) VALUES (?, ?, ?, '01', 2, 1000, ?, ?, ?, ?, ?, ?, ?)",
          {kDevolucionNotasRutas, i, articulos[i % 5], i % 7 ? 0 : 10, i % 7 ? 0 : 100, cinco ? 5 : 1, cinco ? 5 : 19,
           cinco ? 100 : 380, cinco ? 2100 : 2380, i % 4 ? QVariant() : QVariant(QString("L-%1").arg(i))});
    }
    t.commit();
    return x;
  }();
  return *e;
}

// Arg 0: from the open print rows (as the invoice's document is timed); 1: the print rows and the database's
// line columns read too.
void BM_NotaFactura1Documento200Lineas(benchmark::State& state) {
  kv::test::Entorno& e = entorno_notas_rutas();
  QString error;
  kv::fe::nota::Datos datos;
  // Read once before the loop, so Arg 0 times only the building of the document from these rows.
  kv::fe::nota::leer(e.dm->Ketrova, *kv::fe::clase_documento(33), kDevolucionNotasRutas, false, datos, error);
  kv::fe::Envio x;
  x.db = &e.dm->Ketrova;
  x.tipo = 33;
  x.id = kDevolucionNotasRutas;
  kv::fe::leer_envio(x);
  size_t bytes = 0;
  for (auto _ : state) {
    const QByteArray d = state.range(0) == 0 ? kv::fe::nota::documento_factura1(e.dm->Ketrova, datos, error)
                                             : kv::fe::documento_factura1(x, error);
    // The encoding stays inside the timed loop because the goal covers the document together with
    // its Base64.
    const QByteArray b = d.toBase64();
    bytes = size_t(b.size());
    benchmark::DoNotOptimize(b.constData());
  }
  state.counters["base64_bytes"] = double(bytes);
}
BENCHMARK(BM_NotaFactura1Documento200Lineas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Takes the same two arguments as the FACTURA1 benchmark, but times the document alone, without
// Base64.
void BM_NotaDispapelesDocumento200Lineas(benchmark::State& state) {
  kv::test::Entorno& e = entorno_notas_rutas();
  kv::fe::Envio x;
  x.db = &e.dm->Ketrova;
  x.tipo = 33;
  x.id = kDevolucionNotasRutas;
  kv::fe::leer_envio(x);
  // Set after leer_envio so that the call cannot replace them. As p refers to x.proveedor, both
  // arguments work with the same values.
  x.proveedor.token_fe = "token";
  x.proveedor.clave_fe = "clave";
  const kv::fe::Proveedor& p = x.proveedor;
  QString error;
  kv::fe::nota::Datos datos;
  kv::fe::nota::leer(e.dm->Ketrova, *kv::fe::clase_documento(33), kDevolucionNotasRutas, false, datos, error);
  for (auto _ : state) {
    const QByteArray d = state.range(0) == 0 ? kv::fe::nota::documento_dispapeles(e.dm->Ketrova, datos, p, error)
                                             : kv::fe::documento_dispapeles(x, error);
    benchmark::DoNotOptimize(d.constData());
  }
}
BENCHMARK(BM_NotaDispapelesDocumento200Lineas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole FACTURA1 route of the return: document file, log-in, document, code write-back.
void BM_NotaFactura1Loopback(benchmark::State& state) {
  kv::test::Entorno& e = entorno_notas_rutas();
  kv::test::ServidorHttpsPrueba peer;
  // The library may call this function several times while it settles the iteration count, and
  // each call creates its own peer, so the address is written again each time.
  kv::ejecutar(e.dm->Ketrova, "UPDATE AUTORIZACIONES SET AUTO_URL = ? WHERE TIDO_COD = 33 AND PREF_PRE = 'DVB'",
               {peer.url("/")});
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) VALUES "
               "('FACTURACION', 'FACTURAS', 'ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR', 'SI') MATCHING "
               "(CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)");
  // Must follow the update above, so that the configuration loaded already has the value SI.
  e.dm->cargue_configuracion();
  for (auto _ : state) {
    // The reset, the queued answers and the filling of the Envio stay off the clock; only enviar
    // is timed.
    state.PauseTiming();
    // Clears the code an earlier round wrote, so each round starts from a return without one.
    kv::ejecutar(e.dm->Ketrova, "UPDATE DEVOLUCIONES_VENTAS SET DEVT_NRONCE = NULL WHERE DEVT_ID = ?",
                 {kDevolucionNotasRutas});
    // The order matters: the first answer serves the log-in with its token, the second the
    // document with its code.
    peer.responder({.estado = 200, .cuerpo = R"({"token":"tok"})"});
    peer.responder({.estado = 200, .cuerpo = R"({"Valido":"true","cufe":"cude-bench"})"});
    kv::fe::Envio x;
    x.db = &e.dm->Ketrova;
    x.dir_instalacion = e.inst.directorio();
    x.usuario = "CAJERO";
    x.tipo = 33;
    x.id = kDevolucionNotasRutas;
    x.mensaje = [](const QString&) {};
    x.aviso = [](const QString&) {};
    state.ResumeTiming();
    kv::fe::enviar(x);
  }
}
BENCHMARK(BM_NotaFactura1Loopback)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
