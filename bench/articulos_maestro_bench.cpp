// The article master at the desk: a two-word search by additional text over 50,000 articles (goal: under
// 100 ms; floor: the same articles by one plain select), and the article editor's save replicated to two other
// companies on the server over loopback (goal: under 300 ms).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <memory>

#include "data/consulta_articulos.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "tests/support/entorno.h"

namespace {

using Modo = kv::test::InstalacionPrueba::Modo;

// Articles C00001 ... C50000 with descriptions of three words out of small vocabularies, so a two-word search
// finds a few hundred.
const char* const kArticulosArticulosMaestro = R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
BEGIN
  WHILE (i <= 50000) DO
  BEGIN
    INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_DESCORTA, ARTI_UNIDAD, GRUP_COD, SUBG_COD, MARC_COD, TAIV_COD)
      VALUES ('C' || LPAD(:i, 5, '0'),
              DECODE(MOD(:i, 7), 0, 'TUBO', 1, 'CODO', 2, 'LLAVE', 3, 'VALVULA', 4, 'UNION', 5, 'TEE', 'ADAPTADOR')
              || ' ' || DECODE(MOD(:i, 5), 0, 'PVC', 1, 'COBRE', 2, 'GALVANIZADO', 3, 'CPVC', 'PEX')
              || ' ' || (MOD(:i, 40) + 1) || ' PULGADAS',
              'REF ' || :i, 'UND', '02', '001', IIF(MOD(:i, 2) = 0, 'KET', 'RDV'), 19);
    i = i + 1;
  END
END)";

kv::test::Entorno& busqueda() {
  static std::unique_ptr<kv::test::Entorno> e;
  if (!e) {
    e = std::make_unique<kv::test::Entorno>(Modo::Embebido);
    {
      kv::Attachment dueno;
      dueno.conectar(e->inst.ruta_compania(), "SYSDBA", "local");
      kv::ejecutar(dueno, kArticulosArticulosMaestro);
    }
    e->conectar("CAJERO", "001");
    kv::crear_modulos_datos(e->dm.get());
    e->dm->modulo = "CAJA";
  }
  fdm = e->dm.get();
  return *e;
}

void BM_ArticulosBusquedaDosPalabras(benchmark::State& state) {
  try {
    kv::test::Entorno& e = busqueda();
    kv::CriterioArticulos c;
    c.fecha = QDate(2026, 12, 15);
    c.modulo = "CAJA";
    c.texto = "tubo cpvc";
    c.columna = 2;
    c.por_palabras = true;
    c.cualquier_palabra = false;
    const kv::ConsultaArticulos q = kv::compone_consulta_articulos(c);
    kv::ClientDataSet ds("CArticulos");
    ds.set_conexion(&e.dm->Ketrova);
    ds.set_sql(q.sql);
    ds.set_parametros(q.argumentos);
    // Warm-up: the statement prepared and the pages in the cache, as at a desk that searched before.
    ds.abrir();
    int filas = 0;
    for (auto _ : state) {
      QElapsedTimer t;
      t.start();
      ds.cerrar();
      ds.abrir();
      filas = ds.registros();
      state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    state.counters["filas"] = filas;
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}

// Floor: the same articles' own columns by one plain select with the same two tests, carried to the same kind of
// dataset (no names, stock or price looked up).
void BM_ArticulosBusquedaPiso(benchmark::State& state) {
  try {
    kv::test::Entorno& e = busqueda();
    kv::ClientDataSet ds("CArticulos");
    ds.set_conexion(&e.dm->Ketrova);
    ds.set_sql(
        "SELECT ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, SUBG_COD, MARC_COD, FABR_COD, ESAR_COD, TAIV_COD, "
        "ARTI_CONSUMO, ARTI_CLASE FROM ARTICULO WHERE ESAR_COD <> 'I' AND ARTI_BUSCA LIKE ? AND ARTI_BUSCA LIKE ?");
    ds.set_parametros({"%TUBO%", "%CPVC%"});
    // Warm-up: the statement prepared and the pages in the cache, as at a desk that searched before.
    ds.abrir();
    int filas = 0;
    for (auto _ : state) {
      QElapsedTimer t;
      t.start();
      ds.cerrar();
      ds.abrir();
      filas = ds.registros();
      state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    state.counters["filas"] = filas;
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}

void BM_ArticuloEditadoReplicadoServidor(benchmark::State& state) {
  if (!kv::test::hay_servidor()) {
    state.SkipWithError("Sin servidor Firebird (KETROVA_FBSERVER)");
    return;
  }
  try {
    kv::test::Entorno e(Modo::Servidor);
    e.conectar("CAJERO", "001");
    kv::crear_modulos_datos(e.dm.get());
    e.dm->modulo = "CAJA";
    e.dm->principal().es_administrador = true;
    e.inst.agregar_compania("002");
    e.inst.agregar_compania("003");
    for (const char* c : {"002", "003"})
      kv::ejecutar(
          e.dm->Ketrova,
          "INSERT INTO REPLICA_COMPANIA (RPCO_COD, RPCP_NOMBRE, RPCO_SERVIDOR, RPCO_ACTIVA) VALUES (?, ?, ?, 'S')",
          {c, QString("COMPANIA ") + c, e.inst.servidor()});
    for (auto [p, v] : {std::pair<const char*, QString>{"REPLICAR CAMBIOS EN ARTICULOS", "SI"},
                        {"NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS", "ADMIN"},
                        {"CLAVE DE USUARIO PARA REPLICACION DE ARTICULOS", e.clave("ADMIN")}})
      kv::ejecutar(e.dm->Ketrova,
                   "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                   "VALUES ('INVENTARIO', 'ARTICULOS', ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
                   {p, v});
    e.dm->cargue_configuracion();
    kv::ClientDataSet ds("CArticulo");
    ds.set_conexion(&e.dm->Ketrova);
    ds.set_sql("SELECT ARTI_COD, ARTI_DES, ARTI_DESCORTA, GRUP_COD, MARC_COD FROM ARTICULO WHERE ARTI_COD = '2001'");
    ds.set_tabla_actualizacion("ARTICULO", {"ARTI_COD"});
    ds.abrir();
    kv::EdicionArticulo ed{&ds, "CAJA", ds.texto("ARTI_DES"), "02", "RDV", {}};
    int n = 0;
    for (auto _ : state) {
      ds.editar();
      ds.set_valor("ARTI_DESCORTA", "GASEOSA " + QString::number(++n));
      QElapsedTimer t;
      t.start();
      if (fdmArt->grabe_articulo_editado(ed) != kv::Grabacion::Grabado) state.SkipWithError("no se grabó");
      state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}

}  // namespace

BENCHMARK(BM_ArticulosBusquedaDosPalabras)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArticulosBusquedaPiso)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArticuloEditadoReplicadoServidor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
