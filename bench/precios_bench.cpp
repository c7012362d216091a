// The prices of an article: a save of 20 price lists replicated to two other companies on the server, with
// the shop's variant price and the mobile application's prices sent to loopback HTTPS peers (goal: under
// 300 ms beside the peers' own time; the counters give each step), and the warehouse service's message
// (goal: under 1 ms).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include "articles/precios_articulo.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "net/wms.h"
#include "platform/secretos.h"
#include "tests/net/red_prueba.h"
#include "tests/support/entorno.h"

namespace {

using Modo = kv::test::InstalacionPrueba::Modo;

void BM_MensajeWms(benchmark::State& state) {
  // Only mensaje is timed: the article is filled in once, in memory, before the loop.
  kv::wms::DatosArticulo d;
  d.articulo = {{"ARTI_COD", "2001"},        {"ARTI_DES", "LECHE ENTERA & DESLACTOSADA"},
                {"ARTI_UNIDAD", "BOTELLA"},  {"GRUP_COD", "02"},
                {"SUBG_COD", "001"},         {"MARC_COD", "KET"},
                {"FABR_COD", "F01"},         {"PESO_KG", "1.05"},
                {"ARTI_FECHA", "2026/01/02"}};
  d.nombres = {{"NOMGRUP", "LACTEOS"}, {"NOMSUBG", "LECHES"}, {"NOMMARC", "KETROVA"}, {"NOMFABR", "FABRICA"}};
  d.barra = "7701234567890";
  for (auto _ : state) benchmark::DoNotOptimize(kv::wms::mensaje(d, ','));
}

// The three matching columns act as the key, so an existing setting is overwritten and not
// doubled. This writes only the table, so the calls must come before cargue_configuracion loads
// the settings.
void conf(kv::test::Entorno& e, const char* modulo, const char* clave, const QString& valor) {
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
               "VALUES (?, 'ARTICULOS', ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
               {modulo, clave, valor});
}

void BM_PreciosGrabadosReplicadosYEnviados(benchmark::State& state) {
  if (!kv::test::hay_servidor()) {
    // Checked before anything is built. SkipWithError does not leave the function, hence the
    // return.
    state.SkipWithError("Sin servidor Firebird (KETROVA_FBSERVER)");
    return;
  }
  try {
    kv::test::Entorno e(Modo::Servidor);
    e.conectar("CAJERO", "001");
    kv::crear_modulos_datos(e.dm.get());
    e.dm->modulo = "CAJA";
    e.dm->principal().es_administrador = true;
    kv::test::InstalacionRed red;
    kv::test::ServidorHttpsPrueba tienda, movil;
    e.inst.agregar_compania("002");
    e.inst.agregar_compania("003");
    for (const char* c : {"002", "003"})
      kv::ejecutar(
          e.dm->Ketrova,
          "INSERT INTO REPLICA_COMPANIA (RPCO_COD, RPCP_NOMBRE, RPCO_SERVIDOR, RPCO_ACTIVA) VALUES (?, ?, ?, 'S')",
          {c, QString("COMPANIA ") + c, e.inst.servidor()});
    // Lists 10 to 29 with a price of article 2001 in each, here and in the other companies.
    const char* listas = R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = 10;
BEGIN
  WHILE (i < 30) DO
  BEGIN
    INSERT INTO LISTA_PRECIOS (LIPR_COD, LIPR_NOM, SUCU_ID, LIPR_PREDET, LIPR_MODIF, LIPR_DIASEM)
      VALUES (:i, 'LISTA ' || :i, 0, 'N', 'S', 0);
    INSERT INTO PRECIOS_ARTICULO (ARTI_COD, LIPR_COD, PRAR_FIJO, PRAR_REDON) VALUES ('2001', :i, 2000 + :i, 0);
    i = i + 1;
  END
END)";
    kv::ejecutar(e.dm->Ketrova, listas);
    // The same block gives each target company lists 10 to 29 and their price rows before any save
    // is replicated to it. Each company is reached over its own connection, which lasts one pass
    // of the loop.
    for (const char* c : {"002", "003"}) {
      kv::Attachment otra;
      otra.conectar(e.inst.servidor() + "/datos/" + c + "/ketrova.fdb", "ADMIN", e.clave("ADMIN"));
      kv::ejecutar(otra, listas);
    }
    conf(e, "INVENTARIO", "REPLICAR CAMBIOS EN ARTICULOS", "SI");
    conf(e, "INVENTARIO", "REPLICAR CAMBIOS DE PRECIOS", "SI");
    conf(e, "INVENTARIO", "NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS", "ADMIN");
    conf(e, "INVENTARIO", "CLAVE DE USUARIO PARA REPLICACION DE ARTICULOS", e.clave("ADMIN"));
    conf(e, "INVENTARIO", "API KEY SHOPIFY", "k:p@127");
    conf(e, "INVENTARIO", "URL WEBSERVICE SHOPIFY", tienda.url("/admin/").mid(12));
    conf(e, "INVENTARIO", "CODIGO DE LISTA DE PRECIOS PARA SHOPIFY", "10");
    // Lists 10 and 11 both lie in the range saved below, so each round changes the shop's price
    // and the mobile one.
    conf(e, "FACTURACION", "CODIGO LISTA PRECIOS A REPLICAR A APLICACION MOVIL", "11");
    conf(e, "FACTURACION", "URL PRECIO ALTERNO APLICACION MOVIL", movil.url("/precio"));
    kv::ejecutar(e.dm->Ketrova, "UPDATE ARTICULO SET ARTI_IDVARIANT = 55 WHERE ARTI_COD = '2001'");
    e.dm->cargue_configuracion();

    kv::ClientDataSet ds("CPreciosart");
    ds.set_conexion(&e.dm->Ketrova);
    ds.set_sql("SELECT * FROM PRECIOS_ARTICULO WHERE ARTI_COD = '2001' AND LIPR_COD >= 10 ORDER BY LIPR_COD");
    ds.set_tabla_actualizacion("PRECIOS_ARTICULO", {"ARTI_COD", "LIPR_COD"});
    ds.abrir();
    int n = 0;
    double replica_ms = 0;
    for (auto _ : state) {
      ++n;
      for (int i = 0; i < ds.registros(); ++i) {
        ds.ir_a(i);
        ds.editar();
        // Round n gives row i the price 3000 + n + i: 20 rows get 3001 to 3020 in the first round
        // and 3002 to 3021 in the second. Each row thus differs from its last saved price, and no
        // save is left without changes to write.
        ds.set_valor("PRAR_FIJO", QVariant::fromValue(kv::Decimal(3000 + n + i)));
        ds.grabar();
      }
      // Each save changes the mobile list's price, so all three pushes run.
      tienda.responder({.cuerpo = R"({"variant":{"id":55}})"});
      for (int u = 0; u < 2; ++u) movil.responder({.cuerpo = "Actualizado correctamente"});
      kv::precios::Grabacion g;
      g.precios = &ds;
      g.articulo = "2001";
      g.ajustes = red.ajustes();
      g.precio_movil_inicial = kv::Decimal(0);
      // The replication is the time from the first company's notice to the hidden panel.
      QElapsedTimer t;
      // The first text starts the clock and later texts leave it running; the empty one stops it,
      // adds the span and resets. Notices A, B and empty thus make one span from A. An empty
      // notice with no clock running is ignored.
      g.aviso = [&](const QString& texto) {
        if (!texto.isEmpty() && !t.isValid()) t.start();
        if (texto.isEmpty() && t.isValid()) {
          replica_ms += t.nsecsElapsed() / 1e6;
          t.invalidate();
        }
      };
      QElapsedTimer total;
      // Starts after the edits and the prepared replies, so only grabe_precios is timed, the
      // peers' answers included.
      total.start();
      if (!kv::precios::grabe_precios(g)) state.SkipWithError("no se grabó");
      state.SetIterationTime(total.nsecsElapsed() / 1e9);
    }
    // The replication is a part of the total time, not an addition to it; max avoids dividing by
    // zero when no round ran.
    state.counters["replica_ms"] = benchmark::Counter(replica_ms / std::max(n, 1));
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}

}  // namespace

BENCHMARK(BM_MensajeWms)->Unit(benchmark::kMicrosecond);
// SetIterationTime takes effect only with UseManualTime. A fixed count makes the library call the
// function once per repetition, so the server installation is not rebuilt while it searches for an
// iteration count.
BENCHMARK(BM_PreciosGrabadosReplicadosYEnviados)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
