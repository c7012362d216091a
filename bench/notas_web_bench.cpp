// Electronic notes by the PLEMSI and DIANKETROVA web routes: each note document of a 200-line return and of a
// customer note (its print rows, reads and JSON; goal: under 5 ms), and one submission of a debit note to a local
// HTTPS peer with TLS, the request log and the write-back (goal: under 60 ms). The return's print rows alone
// (IMPR_DEVOLUCION of 200 lines) are timed apart: most of a return's document is reading them.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/envio.h"
#include "einvoice/intercambio_fe.h"
#include "einvoice/proveedores.h"
#include "einvoice/vista_factura.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_https.h"

namespace {

// The demo with 200 lines on each web return.
void preparar_notas_web(kv::test::Entorno& e) {
  e.conectar("CAJERO");
  for (int id : {5800, 5801})
    for (int i = 2; i <= 200; ++i)
      kv::ejecutar(fdm->Ketrova,
                   "INSERT INTO DEVOLUCIONES_VENTAS_DETALLE (DEVT_ID, DVDE_ITEM, ARTI_COD, BODE_COD, DVDE_CANT, "
                   "DVDE_PRUNIT, DVDE_DTOPORC, DVDE_IVAPORC, DVDE_IVAMONTO, DVDE_TOTAL) "
                   "VALUES (?, ?, '2001', '01', 2, 3000, 5, 19, 1083, 6783)",
                   {id, i});
}

void BM_DocumentoNotaWeb(benchmark::State& state) {
  kv::test::Entorno e;
  preparar_notas_web(e);
  const int caso = int(state.range(0));
  kv::fe::Envio v;
  v.db = &fdm->Ketrova;
  v.dir_instalacion = e.inst.directorio();
  v.tipo = caso < 2 ? 33 : 41;
  v.id = caso == 0   ? 5800
         : caso == 1 ? 5801
                     : kv::valor_unico(fdm->Ketrova, "SELECT NDCL_ID FROM NOTAS_DEBITO_CLIENTES WHERE PREF_PRE = ?",
                                       {QString(caso == 2 ? "NDP" : "NDK")})
                           .toLongLong();
  kv::fe::leer_envio(v);
  v.proveedor = kv::fe::proveedor_documento(fdm->Ketrova, *v.clase, v.documento, &v.cufe_factura);
  for (auto _ : state) {
    QString error;
    QElapsedTimer reloj;
    reloj.start();
    const QByteArray d = caso % 2 == 0 ? kv::fe::documento_plemsi(v, error) : kv::fe::documento_dianketrova(v, error);
    state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
    if (d.isEmpty()) {
      state.SkipWithError(("Sin documento: " + error).toStdString().c_str());
      break;
    }
  }
}
// 0: PLEMSI return, 1: DIANKETROVA return (200 lines each); 2: PLEMSI debit note; 3: DIANKETROVA debit note.
void BM_VistaDevolucion(benchmark::State& state) {
  kv::test::Entorno e;
  preparar_notas_web(e);
  for (auto _ : state) {
    QElapsedTimer reloj;
    reloj.start();
    kv::fe::VistaFactura v(fdm->Ketrova, "IMPR_DEVOLUCION", 5800);
    state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
  }
}
BENCHMARK(BM_VistaDevolucion)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentoNotaWeb)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EnvioNotaWebLoopback(benchmark::State& state) {
  kv::test::Entorno e;
  preparar_notas_web(e);
  kv::test::ServidorHttpsPrueba peer;
  kv::test::instalar_ca(e.inst.directorio());
  kv::ejecutar(fdm->Ketrova, "UPDATE AUTORIZACIONES SET AUTO_URL = ? WHERE PREF_PRE = 'NDP'", {peer.url("/plemsi/")});
  const long long id =
      kv::valor_unico(fdm->Ketrova, "SELECT NDCL_ID FROM NOTAS_DEBITO_CLIENTES WHERE PREF_PRE = 'NDP'").toLongLong();
  kv::fe::cerrar_clientes_fe();
  int i = 0;
  for (auto _ : state) {
    kv::ejecutar(fdm->Ketrova, "UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_NRONDE = NULL WHERE NDCL_ID = ?", {id});
    const QByteArray cude = "cude-bench-" + QByteArray::number(++i);
    peer.responder({.estado = 200,
                    .cabeceras = {{"Content-Type", "application/json"}},
                    .cuerpo = R"({"cude":")" + cude + R"(","QRStr":"q"})"});
    kv::fe::Envio n;
    n.db = &fdm->Ketrova;
    n.dir_instalacion = e.inst.directorio();
    n.usuario = "CAJERO";
    n.tipo = 41;
    n.id = id;
    QString falla;
    n.mensaje = [&](const QString& t) { falla = t; };
    QElapsedTimer reloj;
    reloj.start();
    kv::fe::enviar(n);
    state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
    if (n.codigo != QString::fromLatin1(cude)) {
      state.SkipWithError(("No se guardó el CUDE: " + falla).toStdString().c_str());
      break;
    }
  }
}
BENCHMARK(BM_EnvioNotaWebLoopback)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
