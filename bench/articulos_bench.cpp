// What a document line asks the articles data module while it is typed, over a company with 50,000 articles
// and 500,000 stock movements: the sale price found on a quantity scale, the stock check, the choice of a
// lot and the validation of a bar code, one call per iteration. Goal: under 2 ms embedded and 5 ms on the
// server over loopback. The article asked about is the busiest one (100,000 of the movements, in 40 lots
// over two years), so that stock at a date shows it does not add up the article's whole history.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <functional>
#include <map>
#include <memory>

#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "tests/support/entorno.h"

namespace {

using Modo = kv::test::InstalacionPrueba::Modo;

const QDate kHoyArticulos(2026, 12, 15);

// Articles B00001 ... B50000 of the drinks group with VAT 19 %, the box CAJX12, a bar code each and a price in
// the general list; every tenth one also has quantity scales from 50 units (list 2) and 100 units (list 3).
// B00001 is handled by lots.
const char* const kArticulosArticulos = R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
  DECLARE cod VARCHAR(15);
BEGIN
  WHILE (i <= 50000) DO
  BEGIN
    cod = 'B' || LPAD(:i, 5, '0');
    INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, SUBG_COD, TAIV_COD, ARTI_EXIST, ARTI_MIN)
      VALUES (:cod, 'ARTICULO DE CARGA ' || :i, 'UND', '02', '001', 10, IIF(:i = 1, 'L', 'B'), 10);
    INSERT INTO UNIDAD_ARTICULO (ARTI_COD, UNAR_UNIDAD, UNAR_FACCAN, UNAR_FACPRE) VALUES (:cod, 'CAJX12', 12, 12);
    INSERT INTO BARRAS_ARTICULO (COBA_COD, COBA_DES, COBA_UNIDAD, ARTI_COD)
      VALUES ('779' || LPAD(:i, 10, '0'), 'CAJA X 12', 'CAJX12', :cod);
    INSERT INTO PRECIOS_ARTICULO (ARTI_COD, LIPR_COD, PRAR_FIJO) VALUES (:cod, 1, 1000 + MOD(:i, 5000));
    IF (MOD(:i, 10) = 1) THEN
    BEGIN
      INSERT INTO PRECIOS_ARTICULO (ARTI_COD, LIPR_COD, PRAR_FIJO, PRAR_ESCALAS, PRAR_CANTMIN)
        VALUES (:cod, 2, 950, 'S', 50);
      INSERT INTO PRECIOS_ARTICULO (ARTI_COD, LIPR_COD, PRAR_FIJO, PRAR_ESCALAS, PRAR_CANTMIN)
        VALUES (:cod, 3, 900, 'S', 100);
    END
    i = i + 1;
  END
END)";

// 400,000 movements of the other articles in both warehouses over two years (a costed entry of 40 every
// fourth, sales of 3 otherwise), and 100,000 of B00001 in 40 lots (entries of 30, sales of 20).
const char* const kMovimientosArticulos = R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = 0;
  DECLARE lote INTEGER;
BEGIN
  WHILE (i < 400000) DO
  BEGIN
    INSERT INTO MOVIMIENTO_ARTICULO (ARTI_COD, BODE_COD, MVAR_FECHA, MVAR_TIPODOC, MVAR_IDREF, MVAR_CANTIDAD, MVAR_COSTO)
      VALUES ('B' || LPAD(2 + MOD(:i, 49999), 5, '0'), IIF(MOD(:i, 3) = 0, '02', '01'),
              DATEADD(-MOD(:i * 7, 730) DAY TO DATE '2026-12-15'), IIF(MOD(:i, 4) = 0, 21, 31), :i,
              IIF(MOD(:i, 4) = 0, 40, -3), IIF(MOD(:i, 4) = 0, 900 + MOD(:i, 300), NULL));
    i = i + 1;
  END
  i = 0;
  WHILE (i < 100000) DO
  BEGIN
    lote = MOD(:i / 2, 40);
    INSERT INTO MOVIMIENTO_ARTICULO (ARTI_COD, BODE_COD, LOTE_NRO, MVAR_VENCE, MVAR_FECHA, MVAR_TIPODOC, MVAR_IDREF,
                                     MVAR_CANTIDAD, MVAR_COSTO)
      VALUES ('B00001', '01', 'LOTE' || :lote, DATEADD(5 * :lote DAY TO DATE '2027-01-01'),
              DATEADD(-MOD(:i, 730) DAY TO DATE '2026-12-15'), IIF(MOD(:i, 2) = 0, 21, 31), :i,
              IIF(MOD(:i, 2) = 0, 30, -20), IIF(MOD(:i, 2) = 0, 1000 + MOD(:i, 200), NULL));
    i = i + 1;
  END
END)";

struct Empresa {
  std::unique_ptr<kv::test::Entorno> entorno;
  TfdmArt* articulos = nullptr;
  kv::ClientDataSet* linea = nullptr;
  double segundos_carga = 0;
};

// One company per mode, generated once for every benchmark of this file.
Empresa& empresa_articulos(Modo modo) {
  static std::map<Modo, Empresa> empresas;
  Empresa& e = empresas[modo];
  if (!e.entorno) {
    e.entorno = std::make_unique<kv::test::Entorno>(modo);
    // Generated embedded on the file itself, as its owner, before the server (if any) opens it.
    QString ruta = e.entorno->inst.ruta_compania();
    if (modo == Modo::Servidor) ruta = ruta.mid(ruta.indexOf(':') + 1);
    QElapsedTimer reloj;
    reloj.start();
    {
      kv::Attachment dueno;
      dueno.conectar(ruta, "SYSDBA", "local");
      kv::ejecutar(dueno, kArticulosArticulos);
      kv::ejecutar(dueno, kMovimientosArticulos);
    }
    e.segundos_carga = reloj.nsecsElapsed() / 1e9;
    e.entorno->conectar("CAJERO", "001");
    e.entorno->dm->modulo = "CAJA";
    e.entorno->dm->sucursal = 1;
    e.entorno->dm->hoy = [] { return kHoyArticulos; };
    e.articulos = new TfdmArt(e.entorno->dm.get());
    e.articulos->hora = [] { return QTime(13, 0); };
    e.linea = new kv::ClientDataSet("CLinea", e.entorno->dm.get());
    for (auto [nombre, tipo] : {std::pair<const char*, int>{"COD", QMetaType::QString},
                                {"DES", QMetaType::QString},
                                {"UNIDAD", QMetaType::QString},
                                {"LISTA", QMetaType::Int},
                                {"CONSUMO", qMetaTypeId<kv::Decimal>()},
                                {"CANT", qMetaTypeId<kv::Decimal>()}}) {
      kv::Campo c;
      c.nombre = nombre;
      c.tipo = tipo;
      e.linea->definir_campo(c);
    }
    e.linea->crear();
    e.linea->agregar();
  }
  // The data modules are global: point them at this company.
  fdm = e.entorno->dm.get();
  fdmArt = e.articulos;
  return e;
}

void correr_articulos(benchmark::State& state, Modo modo, const std::function<void(Empresa&)>& llamada) {
  if (modo == Modo::Servidor && !kv::test::hay_servidor()) {
    state.SkipWithError("Sin servidor Firebird (KETROVA_FBSERVER)");
    return;
  }
  try {
    Empresa& e = empresa_articulos(modo);
    llamada(e);  // warm-up: statements and pages in the cache
    e.entorno->dialogos.limpiar_registro();
    for (auto _ : state) {
      QElapsedTimer reloj;
      reloj.start();
      llamada(e);
      state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
    }
    if (!e.entorno->dialogos.registro().empty()) {
      const std::string texto = "mensajes inesperados: " + e.entorno->dialogos.textos().join(" | ").toStdString();
      state.SkipWithError(texto.c_str());
    }
    state.counters["carga_s"] = e.segundos_carga;
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}

// 10 boxes (120 units) on a line of list 2: the 100 scale of list 3 wins and the line switches list.
void precio(Empresa& e) {
  e.linea->set_valor("LISTA", 2);
  kv::Decimal p = fdmArt->precio_articulo("B00001", "CAJX12", {e.linea, "LISTA"}, {e.linea, "CONSUMO"}, kv::Decimal(10),
                                          1, kv::Decimal());
  if (p != kv::Decimal(10800) || e.linea->valor("LISTA").toInt() != 3)
    throw std::runtime_error("precio inesperado: " + p.toString().toStdString());
}
// 5 boxes out of the main warehouse, reservations and the minimum checked.
void existencia(Empresa& e) {
  (void)e;
  if (!fdmArt->existencia_insuficiente("B00001", "01", kHoyArticulos, kv::Decimal(5), "CAJX12", true))
    throw std::runtime_error("existencia insuficiente");
}
void lote(Empresa& e) {
  e.linea->set_valor("CANT", QVariant::fromValue(kv::Decimal(2)));
  QString elegido;
  fdmArt->seleccione_lote("B00001", "01", {e.linea, "CANT"}, "CAJX12", elegido);
  if (elegido.isEmpty()) throw std::runtime_error("sin lote");
}
void barras(Empresa& e) {
  e.linea->set_valor("COD", QString());
  e.linea->set_valor("DES", QString());
  e.linea->set_valor("UNIDAD", QString());
  fdmArt->valide_articulo("7790000000001", {e.linea, "COD"}, {e.linea, "DES"}, {e.linea, "UNIDAD"});
  if (e.linea->texto("COD") != "B00001") throw std::runtime_error("codigo de barras no resuelto");
}

void BM_ArticuloPrecioEscalaEmbebido(benchmark::State& s) { correr_articulos(s, Modo::Embebido, precio); }
void BM_ArticuloExistenciaEmbebido(benchmark::State& s) { correr_articulos(s, Modo::Embebido, existencia); }
void BM_ArticuloLoteEmbebido(benchmark::State& s) { correr_articulos(s, Modo::Embebido, lote); }
void BM_ArticuloBarrasEmbebido(benchmark::State& s) { correr_articulos(s, Modo::Embebido, barras); }
void BM_ArticuloPrecioEscalaServidor(benchmark::State& s) { correr_articulos(s, Modo::Servidor, precio); }
void BM_ArticuloExistenciaServidor(benchmark::State& s) { correr_articulos(s, Modo::Servidor, existencia); }
void BM_ArticuloLoteServidor(benchmark::State& s) { correr_articulos(s, Modo::Servidor, lote); }
void BM_ArticuloBarrasServidor(benchmark::State& s) { correr_articulos(s, Modo::Servidor, barras); }

BENCHMARK(BM_ArticuloPrecioEscalaEmbebido)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArticuloExistenciaEmbebido)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArticuloLoteEmbebido)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArticuloBarrasEmbebido)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArticuloPrecioEscalaServidor)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArticuloExistenciaServidor)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArticuloLoteServidor)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArticuloBarrasServidor)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
