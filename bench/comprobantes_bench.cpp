// Accounting vouchers with a large ledger behind them (1,000,000 voucher lines in both books, made once per run
// by PSQL, and 100,000 more headers of another type): opening a voucher of 500 lines per book in the editor,
// storing it in one apply, one period balance of an account, approving a range of 10,000 vouchers, printing a
// voucher of 30 lines to PDF, and the voucher search by type and year over the 200,000 vouchers. Goals, embedded:
// open < 150 ms, store < 50 ms, balance < 5 ms, approval < 2 s, print < 20 ms per page, search < 100 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <memory>

#include "accounting/buscomproba.h"
#include "accounting/edtmovimien.h"
#include "accounting/imprcomproba.h"
#include "accounting/registro.h"
#include "customers/registro.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/entorno.h"

namespace {

// The demo company with 100,000 vouchers of 5 lines per book over 200 leaf accounts and 24 months, and one
// voucher of 500 lines per book.
struct Libro {
  Libro() : entorno(kv::test::InstalacionPrueba::Modo::Embebido) {
    entorno.conectar("ADMIN", "001");
    kv::crear_modulos_datos(entorno.dm.get());
    kv::registrar_ventanas_accounting();
    kv::registrar_ventanas_customers();
    auto& db = entorno.dm->Ketrova;
    kv::ejecutar(db,
                 "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN "
                 "WHILE (i < 200) DO BEGIN "
                 "INSERT INTO CUENTAS (CUEN_COD, CUEN_NOM, CUEN_TERCERO, CUEN_EQNIIF) "
                 "VALUES ('5195' || LPAD(:i, 4, '0'), 'GASTO ' || :i, IIF(MOD(:i, 2) = 0, 'S', 'N'), "
                 "'5195' || LPAD(:i, 4, '0')); "
                 "INSERT INTO CUENTAS_NIIF (CUEN_COD, CUEN_NOM, CUEN_TERCERO) "
                 "VALUES ('5195' || LPAD(:i, 4, '0'), 'GASTO ' || :i, IIF(MOD(:i, 2) = 0, 'S', 'N')); "
                 "i = i + 1; END END");
    kv::ejecutar(db,
                 "EXECUTE BLOCK AS DECLARE v INTEGER = 0; DECLARE l INTEGER; DECLARE c INTEGER; "
                 "DECLARE f CHAR(8); BEGIN "
                 "WHILE (v < 100000) DO BEGIN "
                 "c = NEXT VALUE FOR GEN_COMPROBANTE_ID; "
                 "f = (2025 + MOD(v, 2)) || LPAD(1 + MOD(v / 2, 12), 2, '0') || LPAD(1 + MOD(v, 28), 2, '0'); "
                 "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, "
                 "ENCO_CONCEPTO) VALUES (:c, 'CC', 'AJ', LPAD(:v + 10, 8, '0'), :f, 'CARGA'); "
                 "l = 1; WHILE (l <= 5) DO BEGIN "
                 "INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, TERC_NIT, CODE_DEBITO, "
                 "CODE_CREDITO) VALUES (:c, :l, '5195' || LPAD(MOD(:v * 5 + :l, 200), 4, '0'), '800123456', "
                 "IIF(:l < 5, 100, 0), IIF(:l = 5, 400, 0)); "
                 "INSERT INTO COMPROBANTE_DETALLE_NIIF (ENCO_CONSEC, CODE_ITEM, CUEN_COD, TERC_NIT, CODE_DEBITO, "
                 "CODE_CREDITO) VALUES (:c, :l, '5195' || LPAD(MOD(:v * 5 + :l, 200), 4, '0'), '800123456', "
                 "IIF(:l < 5, 100, 0), IIF(:l = 5, 400, 0)); "
                 "l = l + 1; END v = v + 1; END END");
    // Headers alone of a second type, to reach 200,000 vouchers for the search.
    kv::ejecutar(db,
                 "EXECUTE BLOCK AS DECLARE v INTEGER = 0; DECLARE f CHAR(8); BEGIN "
                 "WHILE (v < 100000) DO BEGIN "
                 "f = (2025 + MOD(v, 2)) || LPAD(1 + MOD(v / 2, 13), 2, '0') || LPAD(1 + MOD(v, 28), 2, '0'); "
                 "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, "
                 "ENCO_CONCEPTO) VALUES (NEXT VALUE FOR GEN_COMPROBANTE_ID, 'CE', 'CE', LPAD(:v + 10, 8, '0'), :f, "
                 "'OTRO TIPO'); v = v + 1; END END");
    consec = kv::valor_unico(db, "SELECT NEXT VALUE FOR GEN_COMPROBANTE_ID FROM RDB$DATABASE").toInt();
    kv::ejecutar(db,
                 "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, "
                 "ENCO_CONCEPTO, ENCO_REPNIIF) VALUES (?, 'CC', 'CC', '000900', '20261215', 'GRANDE', 'S')",
                 {consec});
    kv::ejecutar(db,
                 "EXECUTE BLOCK (C INTEGER = ?) AS DECLARE l INTEGER = 1; BEGIN WHILE (l <= 500) DO BEGIN "
                 "INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_CONCEPTO, CODE_DEBITO, "
                 "CODE_CREDITO) VALUES (:C, :l, '5195' || LPAD(MOD(:l * 2 + 1, 200), 4, '0'), 'LINEA ' || :l, "
                 "IIF(MOD(:l, 2) = 0, 10, 0), IIF(MOD(:l, 2) = 1, 10, 0)); "
                 "INSERT INTO COMPROBANTE_DETALLE_NIIF (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_CONCEPTO, CODE_DEBITO, "
                 "CODE_CREDITO) VALUES (:C, :l, '5195' || LPAD(MOD(:l * 2 + 1, 200), 4, '0'), 'LINEA ' || :l, "
                 "IIF(MOD(:l, 2) = 0, 10, 0), IIF(MOD(:l, 2) = 1, 10, 0)); "
                 "l = l + 1; END END",
                 {consec});
  }
  kv::test::Entorno entorno;
  int consec = 0;
};

// ADMIN may open the voucher search.
void acceso_busqueda() {
  kv::ejecutar(fdm->Ketrova,
               "UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
               "VALUES ('ADMIN', 'CONTABILIDAD', 31, 'S') MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)");
}

Libro& libro() {
  static auto l = std::make_unique<Libro>();
  return *l;
}

void BM_AbrirComprobante500Lineas(benchmark::State& state) {
  try {
    Libro& l = libro();
    for (auto _ : state) {
      QElapsedTimer reloj;
      reloj.start();
      fdmcnt->id_comprobante = QString::number(l.consec);
      std::unique_ptr<QWidget> w(kv::crear_ventana("Tfedtmovimien"));
      state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
      if (!w) state.SkipWithError("no abrió");
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_AbrirComprobante500Lineas)->UseManualTime()->Unit(benchmark::kMillisecond);

// The editor's F2 store: the header and one line of each book changed, applied with the number checked again.
void BM_GrabarComprobante500Lineas(benchmark::State& state) {
  try {
    Libro& l = libro();
    fdmcnt->id_comprobante = QString::number(l.consec);
    std::unique_ptr<Tfedtmovimien> w(qobject_cast<Tfedtmovimien*>(kv::crear_ventana("Tfedtmovimien")));
    if (!w) throw std::runtime_error("no abrió");
    int n = 0;
    for (auto _ : state) {
      w->CMovimiento->set_valor("ENCO_CONCEPTO", "GRANDE " + QString::number(++n));
      for (kv::ClientDataSet* ds : {w->CDetalle, w->Cdetniif}) {
        ds->ir_a(n % 500);
        ds->editar();
        ds->set_valor("CODE_CONCEPTO", "CAMBIO " + QString::number(n));
        ds->grabar();
      }
      QElapsedTimer reloj;
      reloj.start();
      fdmcnt->grabe_comprobante(*w->CMovimiento, *w->CDetalle, *w->Cdetniif);
      state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
      w->CMovimiento->editar();
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_GrabarComprobante500Lineas)->UseManualTime()->Unit(benchmark::kMillisecond);

// One period balance of an account with 2,500 lines in that book (read from the kept period rows).
void BM_SaldoCuentaMes(benchmark::State& state) {
  try {
    Libro& l = libro();
    int n = 0;
    for (auto _ : state) {
      const QString cuenta = "5195" + QString("%1").arg(++n % 200, 4, 10, QChar('0'));
      QElapsedTimer reloj;
      reloj.start();
      benchmark::DoNotOptimize(
          kv::valor_unico(l.entorno.dm->Ketrova, "SELECT SALDO FROM SALDO_CUENTA_MES(?, 2026, 6, 'N')", {cuenta}));
      state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_SaldoCuentaMes)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same for the account's one third party, in the NIIF book.
void BM_SaldoTerceroMesNiif(benchmark::State& state) {
  try {
    Libro& l = libro();
    int n = 0;
    for (auto _ : state) {
      const QString cuenta = "5195" + QString("%1").arg(++n % 200, 4, 10, QChar('0'));
      QElapsedTimer reloj;
      reloj.start();
      benchmark::DoNotOptimize(kv::valor_unico(
          l.entorno.dm->Ketrova, "SELECT SALDO FROM SALDO_TERCERO_MES_NIIF(?, '800123456', 2026, 6, 'N')", {cuenta}));
      state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_SaldoTerceroMesNiif)->UseManualTime()->Unit(benchmark::kMillisecond);

// Approval of 10,000 vouchers of one type, prefix and range of numbers, each reset to 'N' before the run.
void BM_AprobarRango10000(benchmark::State& state) {
  try {
    Libro& l = libro();
    auto& db = l.entorno.dm->Ketrova;
    const kv::RangoAprobacion rango{"CC", "AJ", "20250101", "20261331", "00000010", "00010009"};
    for (auto _ : state) {
      kv::ejecutar(db,
                   "UPDATE COMPROBANTE_ENCABEZADO SET ENCO_OK = 'N' WHERE TICO_COD = 'CC' AND PRCO_PREF = 'AJ' "
                   "AND ENCO_NUMERO BETWEEN '00000010' AND '00010009'");
      QElapsedTimer reloj;
      reloj.start();
      const int n = fdmcnt->apruebe_comprobantes(fdmcnt->comprobantes_rango(rango));
      state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
      if (n != 10000) throw std::runtime_error("aprobados: " + std::to_string(n));
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_AprobarRango10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// A voucher of 30 lines printed on the general layout of 25 lines (two pages) as a PDF file: rows, drawing and
// file, per page.
void BM_ImprimirComprobante30Lineas(benchmark::State& state) {
  try {
    Libro& l = libro();
    auto& db = l.entorno.dm->Ketrova;
    static int id = 0;
    if (id == 0) {
      id = kv::valor_unico(db, "SELECT NEXT VALUE FOR GEN_COMPROBANTE_ID FROM RDB$DATABASE").toInt();
      kv::ejecutar(db,
                   "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, "
                   "ENCO_CONCEPTO, TERC_NIT, ENCO_MONTO) VALUES (?, 'CE', 'CE', '000030', '20261215', 'TREINTA', "
                   "'800123456', 2900)",
                   {id});
      kv::ejecutar(db,
                   "EXECUTE BLOCK (C INTEGER = ?) AS DECLARE l INTEGER = 1; BEGIN WHILE (l <= 30) DO BEGIN "
                   "INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, TERC_NIT, CODE_CONCEPTO, "
                   "CODE_DEBITO, CODE_CREDITO) VALUES (:C, :l, IIF(:l = 30, '11100501', '5195' || LPAD(:l, 4, '0')), "
                   "'800123456', 'LINEA ' || :l, IIF(:l < 30, 100, 0), IIF(:l = 30, 2900, 0)); "
                   "l = l + 1; END END",
                   {id});
    }
    int paginas = 0;
    for (auto _ : state) {
      fdmcnt->id_comprobante = QString::number(id);
      std::unique_ptr<Tfimprcomproba> w(qobject_cast<Tfimprcomproba*>(kv::crear_ventana("Tfimprcomproba")));
      if (!w) throw std::runtime_error("no abrió");
      w->solo_pdf = true;
      w->formato_general = true;
      QElapsedTimer reloj;
      reloj.start();
      w->imprimir();
      paginas = w->paginas_impresas();
      if (paginas != 2) throw std::runtime_error("páginas: " + std::to_string(paginas));
      state.SetIterationTime(reloj.nsecsElapsed() / 1e9 / paginas);
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_ImprimirComprobante30Lineas)->UseManualTime()->Unit(benchmark::kMillisecond);

// The voucher search of one type over the user's year (about 50,000 of the 200,000 vouchers): "Buscar" until the
// list shows its first rows, newest first.
void BM_BuscarComprobantesTipoAno(benchmark::State& state) {
  try {
    libro();
    acceso_busqueda();
    fdmcnt->ano_contable = "2026";
    fdmcnt->tipo_comprobante = "CC";
    std::unique_ptr<Tfbuscomproba> w(qobject_cast<Tfbuscomproba*>(kv::crear_ventana("Tfbuscomproba")));
    if (!w) throw std::runtime_error("no abrió");
    for (auto _ : state) {
      QElapsedTimer reloj;
      reloj.start();
      w->SpeedButton5Click();
      state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
      if (w->QComproba->registros_leidos() == 0) throw std::runtime_error("sin filas");
      if (kv::texto_valor(w->QComproba->valor("ENCO_FECHA")).left(4) != "2026")
        throw std::runtime_error("primera fila fuera del año");
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_BuscarComprobantesTipoAno)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
