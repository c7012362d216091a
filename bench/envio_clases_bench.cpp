// Each kind of electronic document (the invoice, the return, the debit note and the credit note of the demo)
// through the DATAICO route with a loopback HTTPS peer, beside a bare POST of the same request to the same peer
// on the same kept connection, in the same run, forced writes on. Goal: building the kind's document from its
// print rows and exchanging it (heads, log, answer) at most twice its bare POST; "documento_ms" is the build's
// share (each of its reads commits its own transaction, a forced write each). The whole submission (the document
// and provider rows read, the send reservation, the write-back) is timed too.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <map>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/envio.h"
#include "einvoice/intercambio_fe.h"
#include "einvoice/proveedores.h"
#include "tests/support/entorno.h"
#include "tests/support/escritura_forzada.h"
#include "tests/support/servidor_https.h"

namespace {

// The demo's electronic prefix of each kind: DATAICO's numbering authorisations.
const char* prefijo(int tipo) { return tipo == 33 ? "DVA" : tipo == 41 ? "NDA" : tipo == 42 ? "NCA" : "FE"; }

const QByteArray kRespuesta_envio_clases = R"({"cufe":"cod-bench","cude":"cod-bench","uuid":"uuid-bench"})";

// The demo with DATAICO's rows and setting on the peer.
struct Banco {
  kv::test::Entorno e;
  kv::test::ServidorHttpsPrueba peer;
  std::map<int, long long> ids;

  Banco() {
    kv::test::escritura_forzada(e.inst.ruta_compania(), true);
    e.conectar("CAJERO");
    e.dm->modulo = "FACTURACION";
    kv::test::instalar_ca(e.inst.directorio());
    kv::Attachment& db = e.dm->Ketrova;
    const QString url = peer.url("/direct/dataico_api/v2/");
    kv::ejecutar(db,
                 "UPDATE AUTORIZACIONES SET AUTO_ARCHFE = 'DATAICO', AUTO_TOKENPSW = 'token-bench', AUTO_URL = ? "
                 "WHERE PREF_PRE = 'FE' AND AUTO_INICIAL = '1'",
                 {url});
    kv::ejecutar(db, "UPDATE AUTORIZACIONES SET AUTO_URL = ? WHERE PREF_PRE IN ('DVA', 'NDA', 'NCA')", {url});
    kv::ejecutar(db,
                 "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                 "VALUES ('FACTURACION', 'FACTURAS', 'URL WEBSERVICE FACTURA ELECTRONICA', ?) "
                 "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
                 {url});
    e.dm->cargue_configuracion();
    ids[31] = 62;
    for (const int tipo : {33, 41, 42}) {
      const kv::fe::ClaseFe& c = *kv::fe::clase_documento(tipo);
      ids[tipo] = kv::valor_unico(db, QString("SELECT MIN(%1_ID) FROM %2 WHERE PREF_PRE = ?").arg(c.columna, c.tabla),
                                  {QString(prefijo(tipo))})
                      .toLongLong();
    }
  }
  void sin_codigo(int tipo) {
    const kv::fe::ClaseFe& c = *kv::fe::clase_documento(tipo);
    kv::ejecutar(e.dm->Ketrova, QString("UPDATE %1 SET %2 = NULL WHERE %3_ID = ?").arg(c.tabla, c.codigo, c.columna),
                 {ids[tipo]});
  }
  QString codigo(int tipo) {
    const kv::fe::ClaseFe& c = *kv::fe::clase_documento(tipo);
    return kv::texto_valor(
               kv::valor_unico(e.dm->Ketrova,
                               QString("SELECT %1 FROM %2 WHERE %3_ID = ?").arg(c.codigo, c.tabla, c.columna),
                               {ids[tipo]}))
        .trimmed();
  }
  kv::fe::Envio envio(int tipo) {
    kv::fe::Envio x;
    x.db = &e.dm->Ketrova;
    x.dir_instalacion = e.inst.directorio();
    x.usuario = "CAJERO";
    x.tipo = tipo;
    x.id = ids[tipo];
    x.mensaje = [](const QString&) {};
    x.aviso = [](const QString&) {};
    return x;
  }
};

Banco& banco() {
  static Banco b;
  return b;
}

// The whole submission from the print window's creation: the document read, its provider row, its DATAICO
// document, the exchange, the request log and the write-back of the code.
void BM_EnvioPorClaseLoopback(benchmark::State& state) {
  Banco& b = banco();
  const int tipo = int(state.range(0));
  kv::fe::cerrar_clientes_fe();
  for (auto _ : state) {
    b.sin_codigo(tipo);
    b.peer.responder({.estado = 201, .cuerpo = kRespuesta_envio_clases});
    kv::fe::Envio x = b.envio(tipo);
    QElapsedTimer reloj;
    reloj.start();
    kv::fe::enviar(x);
    state.SetIterationTime(double(reloj.nsecsElapsed()) / 1e9);
  }
  if (b.codigo(tipo) != "cod-bench") state.SkipWithError("el código no quedó guardado");
}
BENCHMARK(BM_EnvioPorClaseLoopback)->Arg(31)->Arg(33)->Arg(41)->Arg(42)->UseManualTime()->Unit(benchmark::kMillisecond);

// The kind's document sent once through the route; the address its request went to, empty when it sent none.
QString enviar_una_vez(Banco& b, kv::fe::Envio& x) {
  b.sin_codigo(x.tipo);
  b.peer.responder({.estado = 201, .cuerpo = kRespuesta_envio_clases});
  kv::fe::enviar(x);
  const auto recibidas = b.peer.peticiones();
  if (recibidas.empty()) return {};
  const QByteArray linea = recibidas.back().linea;
  return b.peer.url(QString::fromLatin1(linea.mid(5, linea.lastIndexOf(' ') - 5)));
}

// What the goal measures: the kind's document built from its print rows and exchanged, the document and its
// provider row already read as the sender reads them.
void BM_DocumentoEIntercambioPorClase(benchmark::State& state) {
  Banco& b = banco();
  const int tipo = int(state.range(0));
  kv::fe::Envio x = b.envio(tipo);
  const QString url = enviar_una_vez(b, x);
  if (url.isEmpty()) {
    state.SkipWithError("no se envió nada");
    return;
  }
  x.proveedor_fe = "DATAICO";
  x.log_rest = "Enviar " + x.prefijo + x.numero;
  double documento_ns = 0;
  for (auto _ : state) {
    b.peer.responder({.estado = 201, .cuerpo = kRespuesta_envio_clases});
    QElapsedTimer reloj;
    reloj.start();
    QString error;
    const QByteArray d = kv::fe::documento_dataico(x, error);
    documento_ns += reloj.nsecsElapsed();
    const kv::net::Respuesta r = kv::fe::intercambiar(x, kv::fe::ClienteFe::Principal, kv::fe::ModoFe::Envio, url, d);
    state.SetIterationTime(double(reloj.nsecsElapsed()) / 1e9);
    if (d.isEmpty() || !r.exito()) {
      state.SkipWithError((error + r.error).toStdString().c_str());
      break;
    }
  }
  state.counters["documento_ms"] = documento_ns / 1e6 / double(state.iterations());
}
BENCHMARK(BM_DocumentoEIntercambioPorClase)
    ->Arg(31)
    ->Arg(33)
    ->Arg(41)
    ->Arg(42)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The floor: the same request (line, heads, body) posted to the same peer on the process's kept client.
void BM_PostDesnudoPorClase(benchmark::State& state) {
  Banco& b = banco();
  const int tipo = int(state.range(0));
  kv::fe::Envio x = b.envio(tipo);
  const QString url = enviar_una_vez(b, x);
  if (url.isEmpty()) {
    state.SkipWithError("no se envió nada");
    return;
  }
  const kv::net::Peticion p = kv::fe::peticion_fe(x, kv::fe::ClienteFe::Principal, kv::fe::ModoFe::Envio, url,
                                                  b.peer.peticiones().back().cuerpo);
  for (auto _ : state) {
    b.peer.responder({.estado = 201, .cuerpo = kRespuesta_envio_clases});
    QElapsedTimer reloj;
    reloj.start();
    const kv::net::Respuesta r = kv::fe::en_cliente(kv::fe::ClienteFe::Principal, x.dir_instalacion, p.url,
                                                    [&p](kv::net::ClienteHttps& c) { return c.enviar(p); });
    state.SetIterationTime(double(reloj.nsecsElapsed()) / 1e9);
    if (!r.exito()) {
      state.SkipWithError(r.error.toStdString().c_str());
      break;
    }
  }
}
BENCHMARK(BM_PostDesnudoPorClase)->Arg(31)->Arg(33)->Arg(41)->Arg(42)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
