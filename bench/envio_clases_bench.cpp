// Each kind of electronic document (the invoice, the return, the debit note and the credit note of the demo)
// through the DATAICO route with a loopback HTTPS peer, in the same run, forced writes on. Goal: the whole submission
// from the print window's creation (the document and provider rows read, the send reservation, the document, the
// exchange with its heads, log and answer, the write-back) at most twice what it must do at the least: the send mark
// taken and released, the rows the route writes read by one plain prepared statement, a bare POST of the same request
// to the same peer on the same kept connection and the code written back by a plain statement. The document built from
// its print rows and exchanged is timed apart ("documento_ms" the build's share).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <map>
#include <stdexcept>

#include "bench/pisos.h"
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

// The rows DATAICO writes of each kind, by one plain prepared statement over the document's id: the lines' code,
// description, quantity, price, discount and taxes (a note's concept and amounts), the document's number, dates and
// totals and the customer's name, address, city, telephone and e-mail.
const char* filas_clase(int tipo) {
  switch (tipo) {
    case 33:
      return "SELECT V.PREF_PRE, V.DEVT_NUMERO, V.DEVT_FECHA, V.DEVT_FACTURA, V.DEVT_CUFE, V.DEVT_TRM, V.DEVT_OBS, "
             "T.TERC_NIT, T.TERC_DV, T.TERC_NOM, T.TERC_DIR, T.TERC_CIU, T.CIUD_COD, T.TERC_TEL, T.TERC_EMAIL, "
             "D.DVDE_ITEM, D.ARTI_COD, D.DVDE_DESC, D.DVDE_CANT, D.DVDE_PRUNIT, D.DVDE_DTOPORC, D.DVDE_DTOMONTO, "
             "D.DVDE_IVAPORC, D.DVDE_IVAMONTO, D.DVDE_CONSUMO, D.DVDE_IMPBA, D.DVDE_TOTAL "
             "FROM DEVOLUCIONES_VENTAS_DETALLE D JOIN DEVOLUCIONES_VENTAS V ON V.DEVT_ID = D.DEVT_ID "
             "LEFT JOIN TERCEROS T ON T.TERC_NIT = V.TERC_NIT WHERE D.DEVT_ID = ? ORDER BY D.DVDE_ITEM";
    case 41:
      return "SELECT N.PREF_PRE, N.NDCL_NUMERO, N.NDCL_FECHA, N.NDCL_VENCE, N.NDCL_TRM, N.NDCL_CONC, N.NDCL_OBS, "
             "N.NDCL_MONTO, N.NDCL_DTOPORC, N.NDCL_DTOMONTO, N.NDCL_IVAPORC, N.NDCL_IVAMONTO, N.NDCL_FACTELE, "
             "N.NDCL_FECFAC, T.TERC_NIT, T.TERC_DV, T.TERC_NOM, T.TERC_DIR, T.TERC_CIU, T.CIUD_COD, T.TERC_TEL, "
             "T.TERC_EMAIL FROM NOTAS_DEBITO_CLIENTES N LEFT JOIN TERCEROS T ON T.TERC_NIT = N.TERC_NIT "
             "WHERE N.NDCL_ID = ?";
    case 42:
      return "SELECT N.PREF_PRE, N.NCCL_NUMERO, N.NCCL_FECHA, N.NCCL_TRM, N.NCCL_CONC, N.NCCL_OBS, N.NCCL_MONTO, "
             "N.NCCL_DTOPORC, N.NCCL_DTOMONTO, N.NCCL_IVAPORC, N.NCCL_IVAMONTO, N.NCCL_FACTELE, N.NCCL_FECFAC, "
             "T.TERC_NIT, T.TERC_DV, T.TERC_NOM, T.TERC_DIR, T.TERC_CIU, T.CIUD_COD, T.TERC_TEL, T.TERC_EMAIL "
             "FROM NOTAS_CREDITO_CLIENTES N LEFT JOIN TERCEROS T ON T.TERC_NIT = N.TERC_NIT WHERE N.NCCL_ID = ?";
    default:
      return "SELECT F.PREF_PRE, F.FACT_NUMERO, F.FACT_FECHA, F.FACT_VENCE, F.FACT_TRM, F.FACT_DTOMONTO, "
             "F.FACT_IVAMONTO, F.FACT_TOTAL, F.FACT_RTFTEMONTO, F.FACT_RTIVAMONTO, F.FACT_RTICAMONTO, T.TERC_NIT, "
             "T.TERC_DV, T.TERC_NOM, T.TERC_DIR, T.TERC_CIU, T.CIUD_COD, T.TERC_TEL, T.TERC_EMAIL, D.FADE_ITEM, "
             "D.ARTI_COD, D.FADE_DESC, D.FADE_CANT, D.FADE_PRUNIT, D.FADE_DTOPORC, D.FADE_DTOMONTO, D.FADE_IVAPORC, "
             "D.FADE_IVAMONTO, D.FADE_CONSUMO, D.FADE_IMPBA FROM FACTURAS_DETALLE D JOIN FACTURAS F "
             "ON F.FACT_ID = D.FACT_ID LEFT JOIN TERCEROS T ON T.TERC_NIT = F.TERC_NIT WHERE D.FACT_ID = ? "
             "ORDER BY D.FADE_ITEM";
  }
}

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

// The whole submission from the print window's creation: the document read, its provider row, its DATAICO
// document, the exchange, the request log and the write-back of the code; against its floor in the same round.
void BM_EnvioPorClaseLoopback(benchmark::State& state) {
  Banco& b = banco();
  const int tipo = int(state.range(0));
  kv::fe::cerrar_clientes_fe();
  kv::fe::Envio primero = b.envio(tipo);
  const QString url = enviar_una_vez(b, primero);
  if (url.isEmpty()) {
    state.SkipWithError("no se envió nada");
    return;
  }
  const kv::net::Peticion p = kv::fe::peticion_fe(primero, kv::fe::ClienteFe::Principal, kv::fe::ModoFe::Envio, url,
                                                  b.peer.peticiones().back().cuerpo);
  const kv::fe::ClaseFe& c = *kv::fe::clase_documento(tipo);
  const QString escribir = QString("UPDATE %1 SET %2 = ? WHERE %3_ID = ?").arg(c.tabla, c.codigo, c.columna);
  try {
    kv::bench::contra_piso(state, [&] {
      b.sin_codigo(tipo);
      b.peer.responder({.estado = 201, .cuerpo = kRespuesta_envio_clases});
      kv::fe::Envio x = b.envio(tipo);
      const double s = kv::bench::segundos([&] { kv::fe::enviar(x); });
      if (b.codigo(tipo) != "cod-bench") throw std::runtime_error("el código no quedó guardado");
      // The floor: the send mark taken, the rows the route writes, the same request posted bare, the code written
      // back and the mark released.
      b.sin_codigo(tipo);
      b.peer.responder({.estado = 201, .cuerpo = kRespuesta_envio_clases});
      const double piso = kv::bench::con_marca_envio(b.e.dm->Ketrova, tipo, b.ids[tipo], [&] {
        kv::bench::piso_lectura(b.e.dm->Ketrova, {filas_clase(tipo)}, int(b.ids[tipo]));
        const kv::net::Respuesta r = kv::fe::en_cliente(kv::fe::ClienteFe::Principal, x.dir_instalacion, p.url,
                                                        [&p](kv::net::ClienteHttps& cl) { return cl.enviar(p); });
        if (!r.exito()) throw std::runtime_error(r.error.toStdString());
        kv::ejecutar(b.e.dm->Ketrova, escribir, {"cod-bench", b.ids[tipo]});
      });
      return kv::bench::Medida{s, piso};
    });
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_EnvioPorClaseLoopback)
    ->Arg(31)
    ->Arg(33)
    ->Arg(41)
    ->Arg(42)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace
