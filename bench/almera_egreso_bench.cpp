// The payment's upload to Almera of 20 paid documents against a local HTTPS peer (the test CA): its log-in, the
// 20 records read from the payment, sent, logged and their codes kept (forced writes on), against a floor of bare
// POSTs of the same 21 bodies to the same peer by the same client. Goal: 2 times the floor.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include "bench/pisos.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "net/almera.h"
#include "net/cliente_https.h"
#include "payables/consegresos.h"
#include "tests/support/entorno.h"
#include "tests/support/escritura_forzada.h"
#include "tests/support/servidor_https.h"

namespace {

using PeerAlmera = kv::test::ServidorHttpsPrueba;

// Wraps a body as a 200 JSON answer; the benchmark hands the peer one of these for each request it
// expects, before the requests are sent.
PeerAlmera::Respuesta json_almera_bench(const QByteArray& cuerpo) {
  return {.estado = 200, .cabeceras = {{"Content-Type", "application/json"}}, .cuerpo = cuerpo};
}

// Each of the two lambdas returns only the seconds spent inside its timed call, so preparing the
// answers and creating the client count on neither side.
void BM_EgresoAlmera20Documentos(benchmark::State& state) {
  try {
    kv::test::Entorno e;
    kv::test::escritura_forzada(e.inst.ruta_compania(), true);
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    // Adds items 2 to 20, 19 rows with supplier numbers FL-1002 to FL-1020, to the payment's
    // existing detail; the count check below confirms that this makes 20 documents.
    for (int i = 2; i <= 20; ++i)
      kv::ejecutar(fdm->Ketrova,
                   "INSERT INTO EGRESOS_DETALLE (EGRE_ID, EGDE_ITEM, EGDE_TIPODOC, EGDE_IDDOC, EGDE_PREFIJO, "
                   "EGDE_NUMERO, EGDE_NUMPROV, EGDE_ABONO) VALUES (1, ?, 51, 3, 'NDP', '000003', ?, 0)",
                   {i, "FL-" + QString::number(1000 + i)});
    PeerAlmera peer;
    kv::test::instalar_ca(e.inst.directorio());
    const kv::almera::Cuenta cuenta{peer.url("/api/"), "k-bench-1", "tesoreria", "clave-bench-77", "ketrova"};
    // The floor's bodies are built once, outside the timing, with the log-in first and the
    // documents after it.
    std::vector<QByteArray> cuerpos{kv::almera::cuerpo_login(cuenta.usuario, cuenta.clave)};
    for (const auto& d : kv::documentos_almera_egreso(1)) cuerpos.push_back(kv::almera::cuerpo_documento(d));
    // One log-in plus 20 documents gives 21; any other count would make the comparison with the
    // floor uneven.
    if (cuerpos.size() != 21) throw std::runtime_error("el egreso no paga 20 documentos");
    kv::bench::contra_piso(
        state,
        [&] {
          peer.responder(json_almera_bench(R"({"status":true,"jwt":"jwt-bench"})"));
          // Gives each document its own code, EG-0 to EG-19, after the log-in's answer.
          for (int i = 0; i < 20; ++i)
            peer.responder(json_almera_bench(R"({"status":true,"code":"EG-)" + QByteArray::number(i) + "\"}"));
          kv::net::ClienteHttps cliente;
          kv::CargaAlmeraEgreso c;
          const double p =
              kv::bench::segundos([&] { c = kv::cargue_egreso_almera(cliente, cuenta, 1, e.inst.directorio()); });
          // A partial upload would pass for a fast one, so it aborts the benchmark instead.
          if (c.cargados != 20) throw std::runtime_error("no se cargaron los 20 documentos");
          return p;
        },
        [&] {
          // One fixed answer serves all 21 posts, log-in included, because the floor checks only
          // for success and reads no token or code.
          for (int i = 0; i < 21; ++i) peer.responder(json_almera_bench(R"({"status":true,"code":"EG-0"})"));
          kv::net::ClienteHttps cliente;
          return kv::bench::segundos([&] {
            for (const QByteArray& b : cuerpos) {
              kv::net::Peticion p;
              p.url = peer.url("/api/custom/service");
              p.cuerpo = b;
              if (!cliente.enviar(p).exito()) throw std::runtime_error("el piso no llegó al par");
            }
          });
        });
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_EgresoAlmera20Documentos)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
