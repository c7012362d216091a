// The XML routes of the purchase documents on a purchase invoice of 200 lines, the company database with forced
// writes on: FACTURATECH's DOCUMENTO_SOPORTE (Arg 0) and FACTURA1's Factura (Arg 1), each from its print rows and
// with the Base64, against one loopback exchange of that body (goal: at most 5 % of it), and FACTURATECH's whole
// route (print rows, file, the three calls, log, write-back) against what it must do at the least: the send mark
// taken and released, the rows it writes read by one plain prepared statement (kv::bench::kFilasSoporte), three bare
// POSTs of the same bodies to the same peer and a plain write-back (goal: at most 2 times). Each reports its time, the
// floor's ("piso_ms") and the ratio ("veces_piso").
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include "bench/pisos.h"
#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/envio.h"
#include "einvoice/intercambio_fe.h"
#include "einvoice/proveedores.h"
#include "einvoice/vista_factura.h"
#include "net/cliente_https.h"
#include "tests/support/entorno.h"
#include "tests/support/escritura_forzada.h"
#include "tests/support/servidor_https.h"

namespace {

using Servidor = kv::test::ServidorHttpsPrueba;

constexpr long long kFacturaCompra = 3;  // the demo's FC 000103

struct EntornoSoporte {
  kv::test::Entorno e;
  Servidor peer;
  EntornoSoporte() {
    kv::test::escritura_forzada(e.inst.ruta_compania(), true);
    e.conectar("CAJERO");
    kv::test::instalar_ca(e.inst.directorio());
    auto& db = e.dm->Ketrova;
    for (int i = 2; i <= 200; ++i)
      kv::ejecutar(db,
                   "INSERT INTO FACTURAS_COMPRAS_DETALLE (FACO_ID, FCDE_ITEM, ARTI_COD, BODE_COD, FCDE_CANT, "
                   "FCDE_UNIDAD, FCDE_FACTOR, FCDE_DESC, FCDE_PRUNIT, FCDE_TIVA, FCDE_IVAPORC, FCDE_IVAMONTO, "
                   "FCDE_TOTAL) VALUES (?, ?, '3001', '01', 2, 'UND', 1, 'YOGURT & FRESA', 1450, 5, 5, 145, 3045)",
                   {kFacturaCompra, i});
    kv::ejecutar(db,
                 "UPDATE AUTORIZACIONES SET AUTO_ARCHFE = 'FACTURATECH', AUTO_TOKENEMP = 'usuario', "
                 "AUTO_TOKENPSW = 'clave' WHERE TIDO_COD = 21");
    kv::ejecutar(db,
                 "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                 "VALUES ('CXPAGAR', 'DOCUMENTOS', 'URL WEBSERVICE DOCUMENTO SOPORTE', ?) "
                 "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
                 {peer.url("/ws/")});
    e.dm->cargue_configuracion();
  }
  kv::fe::Envio envio() {
    kv::fe::Envio x;
    x.db = &e.dm->Ketrova;
    x.dir_instalacion = e.inst.directorio();
    x.usuario = "CAJERO";
    x.tipo = 21;
    x.id = kFacturaCompra;
    x.mensaje = [](const QString&) {};
    kv::fe::leer_envio(x);
    x.documento = kv::fe::leer_documento(e.dm->Ketrova, *x.clase, x.id);
    x.proveedor = kv::fe::leer_proveedor(e.dm->Ketrova, x.prefijo, x.numero, 21);
    return x;
  }
  // Seconds of bare POSTs of these bodies to the peer on a kept client, as the route's requests go.
  double piso(kv::net::ClienteHttps& cliente, const std::vector<QByteArray>& cuerpos) {
    QElapsedTimer reloj;
    reloj.start();
    for (const QByteArray& c : cuerpos) {
      kv::net::Peticion p;
      p.url = peer.url("/v2/pro/index.php?wsdl");
      p.cabeceras = {{"Content-Type", "text/xml"}};
      p.cuerpo = c;
      if (!cliente.enviar(p).exito()) throw std::runtime_error("el piso no llegó al servidor");
    }
    return double(reloj.nsecsElapsed()) / 1e9;
  }
};

Servidor::Respuesta soap_bench(std::vector<std::pair<const char*, const char*>> valores) {
  QByteArray b = "<Envelope><Body><r>";
  for (const auto& [n, v] : valores) b += QByteArray("<") + n + " xsi:type=\"xsd:string\">" + v + "</" + n + ">";
  return {.estado = 200, .cabeceras = {{"Content-Type", "text/xml"}}, .cuerpo = b + "</r></Body></Envelope>"};
}

void BM_SoporteFacturatechDocumento200Lineas(benchmark::State& state) {
  try {
    EntornoSoporte s;
    kv::fe::Envio x = s.envio();
    kv::net::ClienteHttps cliente(kv::fe::ajustes_cliente(kv::fe::ClienteFe::Principal, s.e.inst.directorio()));
    double filas = 0;
    int veces = 0;
    size_t bytes = 0;
    kv::bench::contra_piso(state, [&] {
      // The print rows alone, outside the measured time: the share of the document that is the database's.
      {
        QElapsedTimer reloj;
        reloj.start();
        const kv::fe::VistaFactura v(*x.db, *x.clase, x.id);
        filas += double(reloj.nsecsElapsed()) / 1e9;
        if (v.filas() != 200) throw std::runtime_error("la factura no tiene sus 200 renglones");
      }
      QElapsedTimer reloj;
      reloj.start();
      QString error;
      const QByteArray b =
          (state.range(0) == 0 ? kv::fe::documento_facturatech(x, error) : kv::fe::documento_factura1(x, error))
              .toBase64();
      const double p = double(reloj.nsecsElapsed()) / 1e9;
      if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
      bytes = size_t(b.size());
      s.peer.responder(soap_bench({{"code", "200"}}));
      ++veces;
      return kv::bench::Medida{p, s.piso(cliente, {b})};
    });
    state.counters["base64_bytes"] = double(bytes);
    state.counters["filas_ms"] = veces ? filas * 1000 / veces : 0;
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_SoporteFacturatechDocumento200Lineas)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void BM_SoporteFacturatechTresLlamadas(benchmark::State& state) {
  try {
    EntornoSoporte s;
    kv::net::ClienteHttps cliente(kv::fe::ajustes_cliente(kv::fe::ClienteFe::Principal, s.e.inst.directorio()));
    kv::bench::contra_piso(state, [&] {
      kv::ejecutar(s.e.dm->Ketrova, "UPDATE FACTURAS_COMPRA SET FACO_NRONDE = NULL WHERE FACO_ID = ?",
                   {kFacturaCompra});
      s.peer.responder(soap_bench({{"code", "200"}, {"transactionID", "T-1"}}));
      s.peer.responder(soap_bench({{"code", "200"}}));
      s.peer.responder(soap_bench({{"resourceData", "cuds-bench"}}));
      kv::fe::Envio x = s.envio();
      const size_t antes = s.peer.peticiones().size();
      QElapsedTimer reloj;
      reloj.start();
      kv::fe::ruta_facturatech(x);
      const double p = double(reloj.nsecsElapsed()) / 1e9;
      if (x.codigo != "cuds-bench") throw std::runtime_error("la factura no guardó su CUDS");
      const auto pedidas = s.peer.peticiones();
      std::vector<QByteArray> cuerpos;
      for (size_t i = antes; i < pedidas.size(); ++i) cuerpos.push_back(pedidas[i].cuerpo);
      for (size_t i = 0; i < cuerpos.size(); ++i) s.peer.responder(soap_bench({{"code", "200"}}));
      kv::ejecutar(s.e.dm->Ketrova, "UPDATE FACTURAS_COMPRA SET FACO_NRONDE = NULL WHERE FACO_ID = ?",
                   {kFacturaCompra});
      const double f = kv::bench::con_marca_envio(s.e.dm->Ketrova, 21, kFacturaCompra, [&] {
        kv::bench::piso_lectura(s.e.dm->Ketrova, {kv::bench::kFilasSoporte}, int(kFacturaCompra));
        s.piso(cliente, cuerpos);
        kv::ejecutar(s.e.dm->Ketrova, "UPDATE FACTURAS_COMPRA SET FACO_NRONDE = ? WHERE FACO_ID = ?",
                     {"cuds-bench", kFacturaCompra});
      });
      return kv::bench::Medida{p, f};
    });
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_SoporteFacturatechTresLlamadas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
