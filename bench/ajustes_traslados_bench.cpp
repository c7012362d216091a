// The stock adjustment of 500 lines (400 by lot, 100 plain) and the transfer of 200 lines, each against a floor
// measured in the same run with forced writes on:
//   - the balances a counting sheet's lines start from (TfdmInv::saldo_conteo, as the adjustment window reads
//     them), against the plain indexed SELECT of the same balances by one prepared statement (goal: at most 3
//     times);
//   - the save of the counted sheet with its tick removed (TfdmInv::grabar_ajuste: header and lines, the stock
//     movements, the posting and its voucher in both books), against writing the same rows by plain prepared
//     statements in one transaction (goal: at most 4 times);
//   - the transfer's print to PDF (landscape, no posting lines), against the engine drawing the same pages from
//     constant item values and writing them (goal: at most 2 times).
// Each reports its own time, the floor's ("piso_ms") and their ratio ("veces_piso").
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QPointer>
#include <stdexcept>

#include "bench/pisos.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "inventory/imprtrasferen.h"
#include "inventory/registro.h"
#include "printing/formato.h"
#include "printing/motor.h"
#include "printing/sistema_impresion.h"
#include "tests/support/entorno.h"
#include "tests/support/escritura_forzada.h"
#include "ui/registro.h"

namespace {

using Modo = kv::test::InstalacionPrueba::Modo;

// Has to match the lines that the script loads; the balance and save benchmarks stop with an error
// when they find another number.
constexpr int kLineas = 500;
constexpr int kLineasLote = 400;

// 400 lots of the yoghurt (3001) in the main warehouse, each bought twice and sold once (25 left); sheet 9000,
// AJ 009000 of today, with a line for each lot and 100 lines of plain articles, counted one less than held.
// Transfer 9000, TR 009000, of 200 lines from the main warehouse to the north one.
const char* const kDatosAjustesTraslados = R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
  DECLARE arti VARCHAR(15);
  DECLARE lote VARCHAR(50);
BEGIN
  WHILE (i <= 400) DO
  BEGIN
    lote = 'BENCH' || LPAD(:i, 4, '0');
    INSERT INTO MOVIMIENTO_ARTICULO (ARTI_COD, BODE_COD, LOTE_NRO, MVAR_VENCE, MVAR_FECHA, MVAR_TIPODOC, MVAR_IDREF,
        MVAR_CANTIDAD, MVAR_COSTO)
      VALUES ('3001', '01', :lote, DATEADD(60 DAY TO CURRENT_DATE), DATEADD(-30 DAY TO CURRENT_DATE), 21, 9000, 20,
              1400);
    INSERT INTO MOVIMIENTO_ARTICULO (ARTI_COD, BODE_COD, LOTE_NRO, MVAR_VENCE, MVAR_FECHA, MVAR_TIPODOC, MVAR_IDREF,
        MVAR_CANTIDAD, MVAR_COSTO)
      VALUES ('3001', '01', :lote, DATEADD(60 DAY TO CURRENT_DATE), DATEADD(-20 DAY TO CURRENT_DATE), 21, 9001, 10,
              1450);
    INSERT INTO MOVIMIENTO_ARTICULO (ARTI_COD, BODE_COD, LOTE_NRO, MVAR_FECHA, MVAR_TIPODOC, MVAR_IDREF,
        MVAR_CANTIDAD)
      VALUES ('3001', '01', :lote, DATEADD(-10 DAY TO CURRENT_DATE), 31, 9000, -5);
    i = i + 1;
  END
  INSERT INTO AJUSTES (AJUS_ID, PREF_PRE, AJUS_NUMERO, AJUS_FECHA, BODE_COD, AJUS_CONC, AJUS_NOAJUSTAR)
    VALUES (9000, 'AJ', '009000', CURRENT_DATE, '01', 'BENCH', 'S');
  i = 1;
  WHILE (i <= 500) DO
  BEGIN
    IF (i <= 400) THEN
    BEGIN
      arti = '3001';
      lote = 'BENCH' || LPAD(:i, 4, '0');
    END
    ELSE
    BEGIN
      arti = DECODE(MOD(:i, 5), 0, '1001', 1, '1002', 2, '1003', 3, '2001', '2003');
      lote = NULL;
    END
    INSERT INTO AJUSTES_DETALLE (AJUS_ID, AJUS_ITEM, AJUS_CODBAR, ARTI_COD, AJDE_DESC, BODE_COD, AJUS_LOTE,
        AJUS_UNIDAD, AJUS_FACTOR, AJUS_EXANT, AJUS_EXNUE)
      VALUES (9000, :i, :arti, :arti, 'LINEA ' || :i, '01', :lote,
              (SELECT ARTI_UNIDAD FROM ARTICULO WHERE ARTI_COD = :arti), 1, 25, 25);
    i = i + 1;
  END
  INSERT INTO TRASFERENCIAS (TRAN_ID, PREF_PRE, TRAN_NUMERO, TRAN_FECHA, BODE_COD, TRAN_BODDES, TRAN_CONC)
    VALUES (9000, 'TR', '009000', CURRENT_DATE, '01', '02', 'BENCH');
  i = 1;
  WHILE (i <= 200) DO
  BEGIN
    arti = DECODE(MOD(:i, 5), 0, '1001', 1, '1002', 2, '1003', 3, '2001', '4001');
    INSERT INTO TRASFERENCIAS_DETALLE (TRAN_ID, TRAS_ITEM, ARTI_COD, TRAS_CODBAR, TRAS_DESC, TRAS_CANT,
        TRAS_UNIDAD, TRAS_FACTOR, TRAS_COSTO, TRAS_IVAPORC, TRAS_IVAMONTO, TRAS_CONSUMO, TRAS_TOTAL)
      VALUES (9000, :i, :arti, :arti, 'LINEA ' || :i, 2, 'UND', 1, 1000, 19, 380, 0, 2000);
    i = i + 1;
  END
END)";

// Leaves the installation ready for a benchmark. The data goes in as the owner and forced writes
// are turned on before the CAJERO session connects, so that the measured work runs with them; the
// modules and windows come last, since the modules need the connected e.dm.
void preparar_ajustes_traslados(kv::test::Entorno& e) {
  e.como_dueno({kDatosAjustesTraslados});
  kv::test::escritura_forzada(e.inst.ruta_compania(), true);
  e.conectar("CAJERO", "001");
  kv::crear_modulos_datos(e.dm.get());
  kv::registrar_ventanas_ui();
  kv::registrar_ventanas_inventory();
}

QString texto(const QVariant& v) { return kv::texto_valor(v).trimmed(); }

// Obtains the sheet's 500 balances twice a round, first through saldo_conteo and then through the
// floor's own statements. Both add up what they read, so that the two ways can be compared at the
// end and neither measures a different amount of work.
void BM_SaldosHojaConteo500Lineas(benchmark::State& state) {
  try {
    kv::test::Entorno e(Modo::Embebido);
    preparar_ajustes_traslados(e);
    const auto lineas = kv::filas(e.dm->Ketrova,
                                  "SELECT ARTI_COD, BODE_COD, AJUS_LOTE FROM AJUSTES_DETALLE WHERE AJUS_ID = 9000 "
                                  "ORDER BY AJUS_ITEM");
    if (int(lineas.size()) != kLineas) throw std::runtime_error("la hoja no tiene sus 500 líneas");
    const QDate hoy = QDate::currentDate();
    // The first day of the current month splits the plain balance in two. On 17 March it adds the
    // monthly totals dated before 1 March and the daily totals from 1 to 17 March, instead of
    // going through every movement.
    const QDate mes(hoy.year(), hoy.month(), 1);
    kv::Decimal suma, suma_piso;
    kv::bench::contra_piso(state, [&] {
      // Both sums start again in each round, so the check after the loop compares those of the
      // last one.
      suma = kv::Decimal();
      QElapsedTimer reloj;
      reloj.start();
      for (const auto& f : lineas) suma += fdmInv->saldo_conteo(texto(f[0]), texto(f[1]), texto(f[2]), hoy);
      const double s = reloj.nsecsElapsed() / 1e9;
      // The floor: the same balances by two prepared statements over the movements' and the totals' indexes.
      suma_piso = kv::Decimal();
      reloj.restart();
      {
        // The transaction and the preparation of both statements fall within the floor's time, not
        // only the reading of the rows.
        kv::Transaction t(e.dm->Ketrova, true);
        kv::Statement lote(t,
                           "SELECT COALESCE(SUM(MVAR_CANTIDAD), 0) FROM MOVIMIENTO_ARTICULO WHERE ARTI_COD = ? AND "
                           "BODE_COD = ? AND MVAR_FECHA <= ? AND LOTE_NRO = ?");
        kv::Statement plano(t,
                            "SELECT COALESCE(SUM(ACAR_CANTIDAD), 0) FROM ACUMULADO_ARTICULO WHERE ARTI_COD = ? AND "
                            "BODE_COD = ? AND ((ACAR_TIPO = 'M' AND ACAR_FECHA < ?) OR (ACAR_TIPO = 'D' AND "
                            "ACAR_FECHA >= ? AND ACAR_FECHA <= ?))");
        for (const auto& f : lineas) {
          // A line without a lot reads the totals table and one with a lot adds up its movements:
          // each of the 400 lots has 20 + 10 - 5 = 25. The two statements take different
          // parameters, hence the two bindings below.
          kv::Statement& st = texto(f[2]).isEmpty() ? plano : lote;
          if (&st == &lote)
            st.bind_todos({f[0], f[1], hoy, f[2]});
          else
            st.bind_todos({f[0], f[1], mes, mes, hoy});
          st.ejecutar();
          if (st.next()) suma_piso += kv::decimal_de(st.valor(0));
          // The cursor is closed before the next line binds and executes the same statement again.
          st.cerrar();
        }
      }
      // Read after the inner block, so the closing of the statements and of the transaction counts
      // in the floor too.
      const double p = reloj.nsecsElapsed() / 1e9;
      return kv::bench::Medida{s, p};
    });
    // Different sums would mean that the floor did not read the same balances, and the ratio would
    // say nothing.
    if (suma != suma_piso) throw std::runtime_error("los saldos no coinciden con los del piso");
  } catch (const std::exception& ex) {
    // An exception becomes the benchmark's error, so the remaining benchmarks can still run.
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_SaldosHojaConteo500Lineas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Saves a freshly made sheet in each round and then writes the same rows again by plain
// statements. Sheet 9000 is only the model for the copies and is never saved itself, so each round
// starts from a sheet that has no movements or voucher yet.
void BM_GrabarAjuste500LineasContabilizado(benchmark::State& state) {
  try {
    kv::test::Entorno e(Modo::Embebido);
    preparar_ajustes_traslados(e);
    // Opened once for all the rounds. Without an interface there would be no posting to measure,
    // so 0 stops the benchmark with the texts of the dialogs, which may tell the reason.
    const int interfaz = fdmInv->abre_interfaz(14, "AJ", true);
    if (interfaz == 0)
      throw std::runtime_error(("sin interfaz del ajuste: " + e.dialogos.textos().join(" | ")).toStdString());
    int veces = 0;  // rounds done, for the ids of the next
    kv::bench::contra_piso(state, [&] {
      // A fresh copy of the sheet, read as the window reads it and counted one less on every line.
      const int id = 9001 + veces;
      kv::ejecutar(e.dm->Ketrova,
                   "INSERT INTO AJUSTES (AJUS_ID, PREF_PRE, AJUS_NUMERO, AJUS_FECHA, BODE_COD, AJUS_CONC, "
                   "AJUS_NOAJUSTAR) VALUES (?, 'AJ', ?, CURRENT_DATE, '01', 'BENCH', 'S')",
                   {id, QString("0%1").arg(id)});
      // Copies the 500 lines under the new id, with the item numbers and the lots of the model, so
      // every round saves the same content.
      kv::ejecutar(e.dm->Ketrova,
                   "INSERT INTO AJUSTES_DETALLE (AJUS_ID, AJUS_ITEM, AJUS_CODBAR, ARTI_COD, AJDE_DESC, BODE_COD, "
                   "AJUS_LOTE, AJUS_UNIDAD, AJUS_FACTOR, AJUS_EXANT, AJUS_EXNUE) SELECT ?, AJUS_ITEM, AJUS_CODBAR, "
                   "ARTI_COD, AJDE_DESC, BODE_COD, AJUS_LOTE, AJUS_UNIDAD, AJUS_FACTOR, AJUS_EXANT, AJUS_EXNUE FROM "
                   "AJUSTES_DETALLE WHERE AJUS_ID = 9000",
                   {id});
      kv::ClientDataSet cab("CAjustes");
      cab.set_conexion(&e.dm->Ketrova);
      cab.set_sql("SELECT * FROM AJUSTES WHERE AJUS_ID = ?");
      // The key columns tell the dataset which row an update belongs to; the lines need both the
      // sheet and the item.
      cab.set_tabla_actualizacion("AJUSTES", {"AJUS_ID"});
      cab.set_parametros({id});
      cab.abrir();
      kv::ClientDataSet lin("CAjusteDet");
      lin.set_conexion(&e.dm->Ketrova);
      lin.set_sql("SELECT * FROM AJUSTES_DETALLE WHERE AJUS_ID = ? ORDER BY AJUS_ITEM");
      lin.set_tabla_actualizacion("AJUSTES_DETALLE", {"AJUS_ID", "AJUS_ITEM"});
      lin.set_parametros({id});
      lin.abrir();
      for (lin.primero(); !lin.eof(); lin.siguiente()) {
        lin.editar();
        // The copies hold 25 both as the old and as the new quantity. Counting 24 leaves a
        // difference of one on every line, and the check below expects a movement for each of the
        // 500.
        lin.set_valor("AJUS_EXNUE", QVariant::fromValue(kv::Decimal(24)));
        lin.grabar();
      }
      cab.editar();
      // The copy was inserted with 'S'; changing it to 'N' makes this a save that adjusts the
      // stock, which is why the result has to be Ajustada.
      cab.set_valor("AJUS_NOAJUSTAR", "N");
      cab.grabar();
      // Holds pointers to the two datasets, so both have to stay alive and open until
      // grabar_ajuste returns.
      kv::DocumentoAjuste doc{.cabecera = &cab,
                              .lineas = &lin,
                              .id = id,
                              .version = 0,
                              .interfaz = interfaz,
                              .fecha = QDate::currentDate()};
      // Started only now, so making the copy, reading it and editing its lines stay out of the
      // measured time.
      QElapsedTimer reloj;
      reloj.start();
      const kv::GrabacionAjuste r = fdmInv->grabar_ajuste(doc);
      const double s = reloj.nsecsElapsed() / 1e9;
      // Any other result means that the adjustment was not made, and its time would be that of
      // less work.
      if (r != kv::GrabacionAjuste::Ajustada)
        throw std::runtime_error(("el ajuste no se grabó: " + e.dialogos.textos().join(" | ")).toStdString());
      // What the save wrote, for the floor to write again.
      const auto movimientos =
          kv::filas(e.dm->Ketrova,
                    "SELECT ARTI_COD, BODE_COD, LOTE_NRO, MVAR_VENCE, MVAR_FECHA, MVAR_ITEM, MVAR_CANTIDAD FROM "
                    "MOVIMIENTO_ARTICULO WHERE MVAR_TIPODOC = 14 AND MVAR_IDREF = ? ORDER BY MVAR_ITEM",
                    {id});
      // The costs are read back because the sheet was copied without them; the floor then writes
      // the same figures.
      const auto costos =
          kv::filas(e.dm->Ketrova,
                    "SELECT AJDE_COSTO, AJUS_ITEM FROM AJUSTES_DETALLE WHERE AJUS_ID = ? ORDER BY AJUS_ITEM", {id});
      const auto comprobante = kv::filas(e.dm->Ketrova,
                                         "SELECT ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_FECHA FROM "
                                         "COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 14 AND ENCO_IDREF = ?",
                                         {id});
      // The floor copies what the save wrote, so a save with fewer movements or without its single
      // voucher would lower the floor as well. It stops here instead of giving a misleading ratio.
      if (int(movimientos.size()) != kLineas || comprobante.size() != 1)
        throw std::runtime_error(QString("el ajuste movió %1 líneas de 500 y tiene %2 comprobantes: %3")
                                     .arg(movimientos.size())
                                     .arg(comprobante.size())
                                     .arg(e.dialogos.textos().join(" | "))
                                     .toStdString());
      const QVariant consec = comprobante[0][0];
      // One list of entries for each book, in the order of libros: index 0 goes with
      // COMPROBANTE_DETALLE and index 1 with the NIIF table, when reading here and when writing
      // below.
      std::vector<QVariantList> asientos[2];
      const char* const libros[2] = {"COMPROBANTE_DETALLE", "COMPROBANTE_DETALLE_NIIF"};
      for (int b = 0; b < 2; ++b)
        asientos[b] = kv::filas(e.dm->Ketrova,
                                QString("SELECT CODE_ITEM, CUEN_COD, CODE_DEBITO, CODE_CREDITO FROM %1 WHERE "
                                        "ENCO_CONSEC = ? ORDER BY CODE_ITEM")
                                    .arg(libros[b]),
                                {consec});
      // The floor: the header, the lines, the movements and the voucher of both books by prepared statements.
      reloj.restart();
      {
        // One transaction for the whole floor, so the header, the lines, the movements and the
        // voucher are written with a single commit.
        kv::Transaction t(e.dm->Ketrova);
        kv::ejecutar(t, "UPDATE AJUSTES SET AJUS_NOAJUSTAR = 'N', AJUS_VERSION = AJUS_VERSION + 1 WHERE AJUS_ID = ?",
                     {id});
        kv::Statement l(t,
                        "UPDATE AJUSTES_DETALLE SET AJUS_EXNUE = 24, AJDE_COSTO = ? WHERE AJUS_ID = ? AND "
                        "AJUS_ITEM = ?");
        for (const auto& c : costos) {
          l.bind_todos({c[0], id, c[1]});
          l.ejecutar();
        }
        // Written with document type 99, so these rows stay apart from those of type 14 that the
        // real save left under the same id.
        kv::Statement m(t,
                        "INSERT INTO MOVIMIENTO_ARTICULO (ARTI_COD, BODE_COD, LOTE_NRO, MVAR_VENCE, MVAR_FECHA, "
                        "MVAR_TIPODOC, MVAR_IDREF, MVAR_ITEM, MVAR_CANTIDAD) VALUES (?, ?, ?, ?, ?, 99, ?, ?, ?)");
        for (const auto& f : movimientos) {
          // The row read has no document id, so id goes in between the date f[4] and the item
          // f[5], in the order of the INSERT's columns.
          m.bind_todos({f[0], f[1], f[2], f[3], f[4], id, f[5], f[6]});
          m.ejecutar();
        }
        // A new number from the generator, because the voucher of the real save already uses its
        // own; the entries of both books hang from it.
        const qlonglong nuevo =
            kv::valor_unico(t, "SELECT NEXT VALUE FOR GEN_COMPROBANTE_ID FROM RDB$DATABASE").toLongLong();
        // Takes the type, the prefix and the date from the real voucher, but its number is "P" and
        // the id, as P9001 in the first round, and its reference type is 99.
        kv::ejecutar(t,
                     "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, "
                     "ENCO_TIPOREF, ENCO_IDREF, ENCO_CONCEPTO) VALUES (?, ?, ?, ?, ?, 99, ?, 'PISO')",
                     {nuevo, comprobante[0][1], comprobante[0][2], "P" + QString::number(id), comprobante[0][3], id});
        for (int b = 0; b < 2; ++b) {
          // A table name cannot be a parameter, so the statement is prepared once for each book
          // and then reused for all its entries.
          kv::Statement d(t, QString("INSERT INTO %1 (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO, CODE_CREDITO) "
                                     "VALUES (?, ?, ?, ?, ?)")
                                 .arg(libros[b]));
          for (const auto& a : asientos[b]) {
            d.bind_todos({nuevo, a[0], a[1], a[2], a[3]});
            d.ejecutar();
          }
        }
        // Inside the timed block on purpose: with forced writes on, the commit is where the floor
        // pays for reaching the disk.
        t.commit();
      }
      const double p = reloj.nsecsElapsed() / 1e9;
      // Raised only after a complete round: the first works on sheet 9001 and the next on 9002.
      // Repeating an id would clash with the sheet already inserted.
      ++veces;
      return kv::bench::Medida{s, p};
    });
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_GrabarAjuste500LineasContabilizado)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Prints transfer 9000 through its window and then has the engine draw the same format from fixed
// values. The difference between the two times is what the window adds around the drawing, such as
// reading the transfer's data.
void BM_ImpresionTraslado200LineasPdf(benchmark::State& state) {
  using namespace kv::impresion;
  try {
    kv::test::Entorno e(Modo::Embebido);
    preparar_ajustes_traslados(e);
    // The format stored for document type 13 and prefix "TR", loaded once before the rounds and
    // used by the floor.
    const std::optional<FormatoImpresion> f = cargar_formato(e.dm->Ketrova, 13, "TR");
    if (!f) throw std::runtime_error("sin formato del traslado");
    int paginas = 0;
    kv::bench::contra_piso(state, [&] {
      // Names the transfer to print, and is set again in every round before the window is used.
      fdmInv->id_traslado = "9000";
      const double s =
          kv::bench::impresion_pdf<Tfimprtrasferen>("Tfimprtrasferen", "del traslado", e.dialogos, paginas);
      // The floor: the engine drawing the same pages, landscape, from constant values, and the PDF written.
      QElapsedTimer reloj;
      reloj.start();
      {
        DatosImpresion d;
        // Every header item gets the same text and every detail item the same number, whatever its
        // name or row, so the floor makes no query and looks nothing up.
        d.encabezado = [](const QString&) { return ValorItem::texto("TR009000"); };
        GrupoDetalle g;
        // As many rows as the lines that the script gives the transfer, so that both sides fill
        // the same detail.
        g.filas = 200;
        g.valor = [](const QString&, int) { return ValorItem::numero(kv::Decimal(2000), true); };
        d.detalle = {std::move(g)};
        Variante v;
        v.repetir_lineas = true;
        MotorFormato m(*f, v, std::move(d));
        Instantanea r;
        // Width first: 11 by 8.5 puts the long side across, which makes the page landscape.
        r.tamano = QSizeF(11, 8.5);
        m.imprimir(r);
        // Writing the file belongs to the floor's time, so a failure stops the benchmark; a floor
        // without it would make the window look slower than it is.
        if (!escribir_pdf(r, e.inst.ruta("piso.pdf"))) throw std::runtime_error("no se pudo escribir el PDF del piso");
      }
      const double p = reloj.nsecsElapsed() / 1e9;
      return kv::bench::Medida{s, p};
    });
    // The page count filled in by impresion_pdf, reported beside the times because they depend on
    // it.
    state.counters["paginas"] = paginas;
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_ImpresionTraslado200LineasPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
