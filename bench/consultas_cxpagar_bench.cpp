// The payables inquiries on the loopback server with forced writes on, for a supplier with 5,000 purchase invoices
// over the last year, half of them half paid by a payment each (the ledger kept by the documents' triggers):
//   - its open payables at today (CXPAGAR_PROVEEDOR, 5,000 rows) against reading the supplier's ledger rows and its
//     invoices' concept and number by plain prepared statements (goal: at most 3 times);
//   - a year of its movements (MOVIMIENTO_CXPAGAR_DESDE_HASTA, 7,500 rows) against the same plain reads of the
//     year's rows (goal: at most 3 times).
// Each reports its own time, the floor's ("piso_ms") and their ratio ("veces_piso").
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include "bench/pisos.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "tests/support/entorno.h"
#include "tests/support/escritura_forzada.h"

using Modo = kv::test::InstalacionPrueba::Modo;

namespace {

const char* kNitBench = "900800001";

const char* kDatosCxpagar = R"(EXECUTE BLOCK AS
  DECLARE i INTEGER = 0;
  DECLARE fecha DATE;
BEGIN
  INSERT INTO TERCEROS (TERC_NIT, TERC_NOM, TERC_TIPOID, TERC_PROV) VALUES ('900800001', 'ACEITES BENCH', 'J', 'S');
  INSERT INTO PROVEEDORES (TERC_NIT, PROV_COD) VALUES ('900800001', 'PB01');
  WHILE (i < 5000) DO
  BEGIN
    fecha = CURRENT_DATE - MOD(:i, 365);
    INSERT INTO FACTURAS_COMPRA (FACO_ID, PREF_PRE, FACO_NUMERO, FACO_FECHA, FACO_VENCE, TERC_NIT, FACO_CONC,
        FACO_TOTAL, FACO_NUMPROV)
      VALUES (100000 + :i, 'FC', LPAD(200000 + :i, 6, '0'), :fecha, :fecha + 30, '900800001', 'COMPRA BENCH', 1000,
        'PRV-' || :i);
    IF (MOD(i, 2) = 0) THEN
    BEGIN
      INSERT INTO EGRESOS (EGRE_ID, PREF_PRE, EGRE_NUMERO, EGRE_FECHA, TERC_NIT, EGRE_CONC, EGRE_TIPO, CLEG_ID,
          EGRE_MONTO, EGRE_USUARIO)
        VALUES (100000 + :i, 'CE', LPAD(100000 + :i, 6, '0'), :fecha, '900800001', 'ABONO', '1', 1, 500, 'ADMIN');
      INSERT INTO EGRESOS_DETALLE (EGRE_ID, EGDE_ITEM, EGDE_TIPODOC, EGDE_IDDOC, EGDE_PREFIJO, EGDE_NUMERO,
          EGDE_ABONO)
        VALUES (100000 + :i, 1, 21, 100000 + :i, 'FC', LPAD(200000 + :i, 6, '0'), 500);
    END
    i = i + 1;
  END
END)";

kv::test::Entorno* entorno_cxpagar() {
  static std::unique_ptr<kv::test::Entorno> e;
  if (!e) {
    e = std::make_unique<kv::test::Entorno>(Modo::Servidor);
    kv::test::escritura_forzada(e->inst.ruta_compania(), true);
    e->conectar("ADMIN");
    kv::crear_modulos_datos(e->dm.get());
    kv::ejecutar(fdm->Ketrova, kDatosCxpagar);
  }
  return e.get();
}

// The floor: the supplier's ledger rows from DESDE to HASTA and its invoices' concept and own number, each read by
// one plain prepared statement.
void piso_lecturas(const QDate& desde, const QDate& hasta) {
  auto m = kv::filas(fdm->Ketrova,
                     "SELECT MVPR_TIPOREF, MVPR_IDREF, MVPR_TIPOMOV, MVPR_IDMOV, PREF_PRE, MVPR_NUMERO, MVPR_FECHA, "
                     "MVPR_VENCE, MVPR_DEBITO, MVPR_CREDITO, MVPR_RTFTE, MVPR_RTIVA, MVPR_RTICA, MVPR_DTOF "
                     "FROM MOVIMIENTO_PROVEEDOR WHERE TERC_NIT = ? AND MVPR_FECHA BETWEEN ? AND ?",
                     {kNitBench, desde, hasta});
  auto d = kv::filas(fdm->Ketrova,
                     "SELECT FACO_ID, FACO_CONC, FACO_NUMPROV FROM FACTURAS_COMPRA WHERE TERC_NIT = ? "
                     "AND FACO_FECHA BETWEEN ? AND ?",
                     {kNitBench, desde, hasta});
  if (m.size() < 5000 || d.size() < 5000) throw std::runtime_error("faltan filas del piso");
}

template <typename Consulta>
void medir_cxpagar(benchmark::State& state, Consulta consulta, const QDate& desde, const QDate& hasta) {
  if (!kv::test::hay_servidor()) {
    state.SkipWithError("Sin servidor Firebird (KETROVA_FBSERVER)");
    return;
  }
  try {
    entorno_cxpagar();
    kv::bench::contra_piso(
        state, [&] { return kv::bench::segundos(consulta); },
        [&] { return kv::bench::segundos([&] { piso_lecturas(desde, hasta); }); });
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}

void BM_CxpagarProveedor5000Servidor(benchmark::State& state) {
  const QDate hoy = QDate::currentDate();
  medir_cxpagar(
      state,
      [hoy] {
        auto f = kv::filas(fdm->Ketrova, "SELECT * FROM CXPAGAR_PROVEEDOR(?, ?, '0')",
                           {kNitBench, hoy.toString("yyyy/MM/dd")});
        if (f.size() != 5000) throw std::runtime_error("faltan documentos abiertos");
      },
      hoy.addDays(-400), hoy);
}

void BM_MovimientosCxpagarAnoServidor(benchmark::State& state) {
  const QDate hoy = QDate::currentDate(), desde = hoy.addDays(-364);
  medir_cxpagar(
      state,
      [hoy, desde] {
        auto f = kv::filas(fdm->Ketrova, "SELECT * FROM MOVIMIENTO_CXPAGAR_DESDE_HASTA(?, ?, ?, '0')",
                           {kNitBench, desde.toString("yyyy/MM/dd"), hoy.toString("yyyy/MM/dd")});
        if (f.size() != 7500) throw std::runtime_error("faltan movimientos");
      },
      desde, hoy);
}

}  // namespace

BENCHMARK(BM_CxpagarProveedor5000Servidor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_MovimientosCxpagarAnoServidor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
