// The consolidation into an import invoice and the purchases of an article, against floors of the same run, with
// forced writes on:
//   - an import request of 500 pending lines consolidated (the batch, its row and CONSOLIDE_PENDIENTES in one
//     transaction, as F4 of "Documentos por proveedor" does), against writing the same 500 consolidated rows and
//     the batch's row by plain prepared statements in one transaction (goal: at most 4 times);
//   - an article's 5,000 purchases (2,500 invoice lines, 2,500 order lines) read into the window's dataset from
//     COMPRAS_ARTICULO_DETALLE, against the plain indexed SELECT of the same rows (goal: at most 3 times).
// Each reports its own time, the floor's ("piso_ms") and their ratio ("veces_piso").
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <stdexcept>

#include "bench/pisos.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcar.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "tests/support/entorno.h"
#include "tests/support/escritura_forzada.h"

namespace {

using Modo = kv::test::InstalacionPrueba::Modo;
constexpr int kSolicitudesBench = 12;
constexpr int kLineasSolicitud = 500;

// 500 articles BC001..BC500 and twelve requests of the supplier 900111222 (ids 9001..9012), a line of each.
const char* const kSolicitudesConsolidacion = R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
  DECLARE s INTEGER;
BEGIN
  WHILE (i <= 500) DO
  BEGIN
    INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, SUBG_COD, TAIV_COD)
      VALUES ('BC' || LPAD(:i, 3, '0'), 'ARTICULO ' || :i, 'UND', '02', '001', 10);
    i = i + 1;
  END
  s = 9001;
  WHILE (s <= 9012) DO
  BEGIN
    INSERT INTO SOLICITUD_IMPORTACION (SLIM_ID, PREF_PRE, SLIM_NUMERO, SLIM_FECHA, TERC_NIT)
      VALUES (:s, 'SB', LPAD(:s, 6, '0'), DATE '2026-10-01', '900111222');
    i = 1;
    WHILE (i <= 500) DO
    BEGIN
      INSERT INTO SOLICITUD_IMPORTACION_DET (SLIM_ID, SLDE_ITEM, ARTI_COD, SLDE_CODBAR, BODE_COD, SLDE_CANT,
          SLDE_UNIDAD, SLDE_FACTOR, SLDE_PRUNIT, SLDE_DESC)
        VALUES (:s, :i, 'BC' || LPAD(:i, 3, '0'), 'BC' || LPAD(:i, 3, '0'), '01', 2 + MOD(:i, 7), 'UND', 1, 3.25,
                'ARTICULO ' || :i);
      i = i + 1;
    END
    s = s + 1;
  END
END)";

void BM_Consolidar500LineasPendientes(benchmark::State& state) {
  try {
    kv::test::Entorno e(Modo::Embebido);
    e.como_dueno({kSolicitudesConsolidacion});
    kv::test::escritura_forzada(e.inst.ruta_compania(), true);
    e.conectar("CAJERO", "001");
    kv::crear_modulos_datos(e.dm.get());
    // The rows the floor writes: those the procedure gives, read once.
    const auto filas = kv::filas(e.dm->Ketrova,
                                 "SELECT ARTI, CANT, UNIDAD, BODEGA, PRUNIT, DTO, FACTOR, CODBAR, DESCITE "
                                 "FROM PENDIENTE_COMPRA(130, 132, 9001) ORDER BY ITEM");
    if (int(filas.size()) != kLineasSolicitud) throw std::runtime_error("la solicitud no tiene sus 500 líneas");
    int solicitud = 9001;
    kv::bench::contra_piso(state, [&] {
      if (solicitud > 9000 + kSolicitudesBench) throw std::runtime_error("sin solicitudes pendientes");
      QElapsedTimer reloj;
      reloj.start();
      const int lote = fdmcar->consolide_pendientes({{130, solicitud}}, 132);
      const double s = reloj.nsecsElapsed() / 1e9;
      if (kv::valor_unico(e.dm->Ketrova, "SELECT COUNT(*) FROM CONSOLIDADO_FALTANTES WHERE COFA_ID = ?", {lote})
              .toInt() != kLineasSolicitud)
        throw std::runtime_error("la consolidación no dio sus 500 filas");
      // The floor: the same rows by prepared statements, one transaction.
      reloj.restart();
      {
        kv::Transaction t(e.dm->Ketrova);
        const int piso_lote = kv::valor_unico(t, "SELECT NEXT VALUE FOR GEN_CONSOLIDADO_ID FROM RDB$DATABASE").toInt();
        kv::ejecutar(t,
                     "INSERT INTO CONSOLIDE_FALTANTES (CEFA_ID, CEFA_ITEM, CEFA_TIPOORI, CEFA_IDORI, CEFA_TIPODES) "
                     "VALUES (?, 0, 130, ?, 132)",
                     {piso_lote, solicitud});
        kv::Statement st(t,
                         "INSERT INTO CONSOLIDADO_FALTANTES (COFA_ID, COFA_ITEM, COFA_TIPOORI, COFA_IDORI, "
                         "COFA_TIPODES, COFA_IDDES, COFA_UNIDAD, COFA_CANTCR, ARTI_COD, COFA_CODBAR, COFA_BODEGA, "
                         "COFA_CANT, COFA_FACTOR, COFA_PRUNIT, COFA_DESCITE, COFA_DTOITE) "
                         "VALUES (?, ?, 130, ?, 132, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        int item = 0;
        for (const auto& f : filas) {
          st.bind_todos(
              {piso_lote, ++item, solicitud + 100, f[2], f[1], f[0], f[7], f[3], f[1], f[6], f[4], f[8], f[5]});
          st.ejecutar();
        }
        t.commit();
      }
      const double p = reloj.nsecsElapsed() / 1e9;
      ++solicitud;
      return kv::bench::Medida{s, p};
    });
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_Consolidar500LineasPendientes)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kSolicitudesBench);

// Article BCOMPRA: an invoice of 2,500 lines and an order of 2,500 lines spread over 2026.
const char* const kComprasArticuloBench = R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
BEGIN
  INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, SUBG_COD, TAIV_COD)
    VALUES ('BCOMPRA', 'ARTICULO COMPRADO', 'UND', '02', '001', 10);
  WHILE (i <= 2500) DO
  BEGIN
    INSERT INTO FACTURAS_COMPRA (FACO_ID, PREF_PRE, FACO_NUMERO, FACO_FECHA, TERC_NIT, FACO_NOMPROV, FACO_NUMPROV)
      VALUES (90000 + :i, 'BF', LPAD(:i, 6, '0'), DATEADD(MOD(:i, 360) DAY TO DATE '2026-01-01'), '900111222',
              'DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S.', 'P' || :i);
    INSERT INTO FACTURAS_COMPRAS_DETALLE (FACO_ID, FCDE_ITEM, ARTI_COD, BODE_COD, FCDE_CANT, FCDE_UNIDAD, FCDE_PRUNIT,
        FCDE_DTOPORC)
      VALUES (90000 + :i, 1, 'BCOMPRA', '01', 1 + MOD(:i, 9), 'UND', 1000 + :i, MOD(:i, 4));
    INSERT INTO ORDENES_COMPRA (ORDC_ID, TIDO_COD, PREF_PRE, ORDC_NUMERO, ORDC_FECHA, TERC_NIT, ORDC_NOMPROV)
      VALUES (90000 + :i, 23, 'BO', LPAD(:i, 6, '0'), DATEADD(MOD(:i, 360) DAY TO DATE '2026-01-01'), '900111222',
              'DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S.');
    INSERT INTO ORDENES_COMPRA_DETALLE (ORDC_ID, OCDE_ITEM, ARTI_COD, BODE_COD, OCDE_CANT, OCDE_UNIDAD, OCDE_PRUNIT,
        OCDE_DTOPORC)
      VALUES (90000 + :i, 1, 'BCOMPRA', '01', 2, 'UND', 900 + :i, 0);
    i = i + 1;
  END
END)";

void BM_ComprasArticulo5000Filas(benchmark::State& state) {
  try {
    kv::test::Entorno e(Modo::Embebido);
    e.como_dueno({kComprasArticuloBench});
    kv::test::escritura_forzada(e.inst.ruta_compania(), true);
    e.conectar("CAJERO", "001");
    const QVariantList parametros{"BCOMPRA", QDate(2025, 12, 1), QDate(2026, 12, 31)};
    kv::ClientDataSet ds("CCompras");
    ds.set_conexion(&e.dm->Ketrova);
    ds.set_sql(
        "SELECT CASE TIPO WHEN 21 THEN 'FACTURA' WHEN 23 THEN 'ORDENCMP' ELSE '' END AS NOMTIPO, FECHA, "
        "PREFIJO, NUMERO, NUMPROV, PROVEEDOR, CANT, UNIDAD, COSTO, DESCTO, NETO, "
        "CAST(CANT * NETO AS NUMERIC(18,4)) AS TOTAL, IDFACT, NIT, TIPO FROM COMPRAS_ARTICULO_DETALLE(?, ?, ?)");
    ds.set_parametros(parametros);
    // The floor: the same rows by the plain SELECT over the articles' indexes, into a dataset the same way.
    kv::ClientDataSet plano("CPlano");
    plano.set_conexion(&e.dm->Ketrova);
    plano.set_sql(
        "SELECT F.FACO_FECHA, F.FACO_ID, F.PREF_PRE, F.FACO_NUMERO, F.FACO_NUMPROV, F.TERC_NIT, F.FACO_NOMPROV, "
        "D.FCDE_CANT, D.FCDE_UNIDAD, D.FCDE_PRUNIT, D.FCDE_DTOPORC, 21 FROM FACTURAS_COMPRAS_DETALLE D "
        "JOIN FACTURAS_COMPRA F ON F.FACO_ID = D.FACO_ID WHERE D.ARTI_COD = ? AND F.FACO_FECHA BETWEEN ? AND ? "
        "UNION ALL SELECT O.ORDC_FECHA, O.ORDC_ID, O.PREF_PRE, O.ORDC_NUMERO, O.ORDC_NUMPROV, O.TERC_NIT, "
        "O.ORDC_NOMPROV, D.OCDE_CANT, D.OCDE_UNIDAD, D.OCDE_PRUNIT, D.OCDE_DTOPORC, 23 FROM ORDENES_COMPRA_DETALLE D "
        "JOIN ORDENES_COMPRA O ON O.ORDC_ID = D.ORDC_ID WHERE D.ARTI_COD = ? AND O.ORDC_FECHA BETWEEN ? AND ?");
    plano.set_parametros(parametros + parametros);
    ds.abrir();
    ds.leer_todo();
    if (ds.registros() != 5000) throw std::runtime_error("filas inesperadas: " + std::to_string(ds.registros()));
    kv::bench::contra_piso(state, [&] {
      QElapsedTimer reloj;
      reloj.start();
      ds.cerrar();
      ds.abrir();
      ds.leer_todo();
      const double s = reloj.nsecsElapsed() / 1e9;
      reloj.restart();
      plano.cerrar();
      plano.abrir();
      plano.leer_todo();
      const double p = reloj.nsecsElapsed() / 1e9;
      if (plano.registros() != ds.registros()) throw std::runtime_error("el piso no leyó las mismas filas");
      return kv::bench::Medida{s, p};
    });
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_ComprasArticulo5000Filas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
