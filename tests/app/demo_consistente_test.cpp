// The demo installation agrees with itself: every document's header total is what its lines add up to, every stock
// movement belongs to a document of its kind that stands (not cancelled), on that document's date, and a document
// that moved stock moved exactly what its lines say (its articles that keep stock; the lot of those kept by lot).
// A document without movements is one whose stock another company keeps. Read on the installation as make-demo.sh
// leaves it.
#include <gtest/gtest.h>

#include <QMap>
#include <QSet>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "tests/app/principal_prueba.h"

namespace {

// The test reads both queries by column position, so a new class has to keep the column order
// given below. The document ID comes first in each and ties headers, lines and movements together.
struct Clase {
  const char* nombre;
  int tipo;  // MVAR_TIPODOC of its movements
  // ID, NUMERO, FECHA, ANULADO ('S' when cancelled), TOTAL of the header (NULL when it has none) and what its lines
  // add up to, rounded to cents.
  const char* documentos;
  // ID, ARTI_COD, BODE_COD, LOTE, CANTIDAD: what each line moves, in the article's main unit, signed.
  const char* lineas;
};

// What a line moves of an article that keeps stock; its lot only when the article keeps stock by lot.
#define KV_STOCK(A) " JOIN ARTICULO A ON A.ARTI_COD = " A " AND A.ARTI_EXIST <> 'N' "
// An article kept without lots gives NULL here, which ends as an empty lot in the key, so its
// lines add up together whatever lot they name. It relies on the alias A that KV_STOCK joins.
#define KV_LOTE(L) "IIF(A.ARTI_EXIST = 'L', " L ", NULL)"

// Quantities are signed as the warehouse sees them: sales, outgoing documents and purchase returns
// are negative, purchases, entries and sales returns positive. The factor turns the line's unit
// into the main one: 3 sold with factor 12 move -36. COALESCE counts an empty amount as zero, and
// a document without lines gives 0 before the header's own amounts. Classes that only move stock
// have NULL in both totals. Transfers, assemblies and dismantlings use UNION ALL to give both
// sides, keeping equal rows that a plain UNION would merge.
const Clase kClases[] = {
    {"factura de venta", 31,
     "SELECT F.FACT_ID, F.PREF_PRE || F.FACT_NUMERO, F.FACT_FECHA, F.FACT_ANULADO, F.FACT_TOTAL, "
     "ROUND(COALESCE((SELECT SUM(PRODUCTO_MONTO(D.FADE_CANT, D.FADE_PRUNIT - COALESCE(D.FADE_DTOMONTO, 0)) "
     "- COALESCE(D.FADE_DTOM1, 0) - COALESCE(D.FADE_DTOM2, 0) - COALESCE(D.FADE_DTOM3, 0) + COALESCE(D.FADE_IVAMONTO, "
     "0) "
     "+ COALESCE(D.FADE_CONSUMO, 0) + COALESCE(D.FADE_IMPBA, 0) + COALESCE(D.FADE_INALCM, 0) "
     "+ COALESCE(D.FADE_IMPUPM, 0)) FROM FACTURAS_DETALLE D WHERE D.FACT_ID = F.FACT_ID), 0) "
     "- COALESCE(F.FACT_DTOMONTO, 0) + COALESCE(F.FACT_ADICIONAL, 0) + COALESCE(F.FACT_EXTRA, 0) "
     "+ COALESCE(F.FACT_VRFLETE, 0), 2) FROM FACTURAS F",
     "SELECT D.FACT_ID, D.ARTI_COD, D.BODE_COD, " KV_LOTE("D.FADE_LOTE") ", -D.FADE_CANT * COALESCE(D.FADE_FACTOR, 1) "
                                                                         "FROM FACTURAS_DETALLE D" KV_STOCK(
                                                                             "D.ARTI_COD")},
    {"remisión de venta", 32,
     "SELECT R.REVT_ID, R.PREF_PRE || R.REVT_NUMERO, R.REVT_FECHA, R.REVT_ANULADO, R.REVT_TOTAL, "
     "ROUND(COALESCE((SELECT SUM(PRODUCTO_MONTO(D.RVDE_CANT, D.RVDE_PRUNIT - COALESCE(D.RVDE_DTOMONTO, 0)) "
     "+ COALESCE(D.RVDE_IVAMONTO, 0) + COALESCE(D.RVDE_CONSUMO, 0)) FROM REMISIONES_VENTA_DETALLE D "
     "WHERE D.REVT_ID = R.REVT_ID), 0) - COALESCE(R.REVT_DTOMONTO, 0) + COALESCE(R.REVT_VRFLETE, 0), 2) "
     "FROM REMISIONES_VENTA R",
     "SELECT D.REVT_ID, D.ARTI_COD, D.BODE_COD, " KV_LOTE("D.RVDE_LOTE") ", -D.RVDE_CANT * COALESCE(D.RVDE_FACTOR, 1) "
                                                                         "FROM REMISIONES_VENTA_DETALLE D" KV_STOCK(
                                                                             "D.ARTI_COD")},
    {"devolución en venta", 33,
     "SELECT V.DEVT_ID, V.PREF_PRE || V.DEVT_NUMERO, V.DEVT_FECHA, V.DEVT_ANULADO, V.DEVT_TOTAL, "
     "ROUND(COALESCE((SELECT SUM(PRODUCTO_MONTO(D.DVDE_CANT, D.DVDE_PRUNIT - COALESCE(D.DVDE_DTOMONTO, 0)) "
     "- COALESCE(D.DVDE_DTOM1, 0) - COALESCE(D.DVDE_DTOM2, 0) - COALESCE(D.DVDE_DTOM3, 0) + COALESCE(D.DVDE_IVAMONTO, "
     "0) "
     "+ COALESCE(D.DVDE_CONSUMO, 0) + COALESCE(D.DVDE_IMPBA, 0) + COALESCE(D.DVDE_INACM, 0) "
     "+ COALESCE(D.DVDE_IMPUPM, 0)) FROM DEVOLUCIONES_VENTAS_DETALLE D WHERE D.DEVT_ID = V.DEVT_ID), 0) "
     "- COALESCE(V.DEVT_DTOMONTO, 0) + COALESCE(V.DEVT_ADICIONAL, 0) + COALESCE(V.DEVT_EXTRA, 0) "
     "+ COALESCE(V.DEVT_VRFLETE, 0), 2) FROM DEVOLUCIONES_VENTAS V",
     "SELECT D.DEVT_ID, D.ARTI_COD, D.BODE_COD, " KV_LOTE("D.DVDE_LOTE") ", D.DVDE_CANT * COALESCE(D.DVDE_FACTOR, 1) "
                                                                         "FROM DEVOLUCIONES_VENTAS_DETALLE D" KV_STOCK(
                                                                             "D.ARTI_COD")},
    {"factura de compra", 21,
     "SELECT F.FACO_ID, F.PREF_PRE || F.FACO_NUMERO, F.FACO_FECHA, F.FACO_ANULADO, F.FACO_TOTAL, "
     "ROUND(COALESCE((SELECT SUM(PRODUCTO_MONTO(D.FCDE_CANT, D.FCDE_PRUNIT - COALESCE(D.FCDE_DTOMONTO, 0)) "
     "- COALESCE(D.FCDE_DTOM1, 0) - COALESCE(D.FCDE_DTOM2, 0) - COALESCE(D.FCDE_DTOM3, 0) + COALESCE(D.FCDE_IVAMONTO, "
     "0) "
     "+ COALESCE(D.FCDE_CONSUMO, 0) + COALESCE(D.FCDE_IMPBA, 0) + COALESCE(D.FCDE_IMPUP, 0) "
     "+ COALESCE(D.FCDE_FOMM, 0)) FROM FACTURAS_COMPRAS_DETALLE D WHERE D.FACO_ID = F.FACO_ID), 0) "
     "- COALESCE(F.FACO_DTOMONTO, 0) + COALESCE(F.FACO_ADICIONAL, 0) + COALESCE(F.FACO_EXTRA, 0), 2) "
     "FROM FACTURAS_COMPRA F",
     "SELECT D.FACO_ID, D.ARTI_COD, D.BODE_COD, " KV_LOTE("D.FCDE_LOTE") ", D.FCDE_CANT * COALESCE(D.FCDE_FACTOR, 1) "
                                                                         "FROM FACTURAS_COMPRAS_DETALLE D" KV_STOCK(
                                                                             "D.ARTI_COD")},
    {"remisión de proveedor", 22,
     "SELECT R.REPR_ID, R.PREF_PRE || R.REPR_NUMERO, R.REPR_FECHA, R.REPR_ANULADO, R.REPR_TOTAL, "
     "ROUND(COALESCE((SELECT SUM(PRODUCTO_MONTO(D.RPVD_CANT, D.RPVD_PRUNIT - COALESCE(D.RPVD_DTOMONTO, 0)) "
     "+ COALESCE(D.RPVD_IVAMONTO, 0) + COALESCE(D.RPVD_CONSUMO, 0) + COALESCE(D.RPVD_IMPBA, 0) "
     "+ COALESCE(D.RPVD_IMPUP, 0)) FROM REMISION_PROVEEDOR_DET D WHERE D.REPR_ID = R.REPR_ID), 0) "
     "- COALESCE(R.REPR_DTOMONTO, 0) + COALESCE(R.REPR_ADICIONAL, 0) + COALESCE(R.REPR_EXTRA, 0), 2) "
     "FROM REMISION_PROVEEDOR R",
     "SELECT D.REPR_ID, D.ARTI_COD, D.BODE_COD, " KV_LOTE("D.RPVD_LOTE") ", D.RPVD_CANT * COALESCE(D.RPVD_FACTOR, 1) "
                                                                         "FROM REMISION_PROVEEDOR_DET D" KV_STOCK(
                                                                             "D.ARTI_COD")},
    {"devolución en compra", 24,
     "SELECT V.DVCO_ID, V.PREF_PRE || V.DVCO_NUMERO, V.DVCO_FECHA, V.DVCO_ANULADO, V.DVCO_TOTAL, "
     "ROUND(COALESCE((SELECT SUM(PRODUCTO_MONTO(D.DVCD_CANT, D.DVCD_PRUNIT - COALESCE(D.DVCD_DTOMONTO, 0)) "
     "+ COALESCE(D.DVCD_IVAMONTO, 0) + COALESCE(D.DVCD_CONSUMO, 0) + COALESCE(D.DVCD_IMPBA, 0) "
     "+ COALESCE(D.DVCD_IMPUP, 0)) FROM DEVOLUCIONES_COMPRAS_DET D WHERE D.DVCO_ID = V.DVCO_ID), 0) "
     "- COALESCE(V.DVCO_DTOMONTO, 0) + COALESCE(V.DVCO_ADICIONAL, 0) + COALESCE(V.DVCO_EXTRA, 0), 2) "
     "FROM DEVOLUCIONES_COMPRAS V",
     "SELECT D.DVCO_ID, D.ARTI_COD, D.BODE_COD, " KV_LOTE("D.DVCD_LOTE") ", -D.DVCD_CANT * COALESCE(D.DVCD_FACTOR, 1) "
                                                                         "FROM DEVOLUCIONES_COMPRAS_DET D" KV_STOCK(
                                                                             "D.ARTI_COD")},
    {"factura de importación", 137,
     // Its goods come in on the day it is closed.
     "SELECT F.FAPO_ID, F.PREF_PRE || F.FAPO_NUMERO, COALESCE(F.FAPO_FECCIE, F.FAPO_FECHA), F.FAPO_ANULADO, "
     "F.FAPO_TOTAL, "
     "ROUND(COALESCE((SELECT SUM(D.FPDE_TOTAL) FROM FACTURA_PROFORMA_DET D WHERE D.FAPO_ID = F.FAPO_ID), 0) "
     "- COALESCE(F.FAPO_DTOMONTO, 0) + COALESCE(F.FAPO_ADICIONAL, 0) + COALESCE(F.FAPO_EXTRA, 0), 2) "
     "FROM FACTURA_PROFORMA F",
     "SELECT D.FAPO_ID, D.ARTI_COD, D.BODE_COD, " KV_LOTE("D.FPDE_LOTE") ", D.FPDE_CANT * COALESCE(D.FPDE_FACTOR, 1) "
                                                                         "FROM FACTURA_PROFORMA_DET D" KV_STOCK(
                                                                             "D.ARTI_COD")},
    {"entrada", 11, "SELECT ENTR_ID, PREF_PRE || ENTR_NUMERO, ENTR_FECHA, ENTR_ANULADO, NULL, NULL FROM ENTRADAS",
     "SELECT D.ENTR_ID, D.ARTI_COD, D.BODE_COD, " KV_LOTE("D.ENDE_LOTE") ", D.ENDE_CANT * COALESCE(D.ENDE_FACTOR, 1) "
                                                                         "FROM ENTRADAS_DETALLE D" KV_STOCK(
                                                                             "D.ARTI_COD")},
    {"salida", 12, "SELECT SALI_ID, PREF_PRE || SALI_NUMERO, SALI_FECHA, SALI_ANULADO, NULL, NULL FROM SALIDAS",
     "SELECT D.SALI_ID, D.ARTI_COD, D.BODE_COD, " KV_LOTE("D.SADE_LOTE") ", -D.SADE_CANT * COALESCE(D.SADE_FACTOR, 1) "
                                                                         "FROM SALIDAS_DETALLE D" KV_STOCK(
                                                                             "D.ARTI_COD")},
    {"traslado", 13, "SELECT TRAN_ID, PREF_PRE || TRAN_NUMERO, TRAN_FECHA, TRAN_ANULADO, NULL, NULL FROM TRASFERENCIAS",
     "SELECT T.TRAN_ID, D.ARTI_COD, T.BODE_COD, " KV_LOTE(
         "D.TRAS_LOTE") ", -D.TRAS_CANT * COALESCE(D.TRAS_FACTOR, 1) "
                        "FROM TRASFERENCIAS_DETALLE D JOIN TRASFERENCIAS T ON T.TRAN_ID = D.TRAN_ID" KV_STOCK(
                            "D.ARTI_COD")  //
     "UNION ALL SELECT T.TRAN_ID, D.ARTI_COD, T.TRAN_BODDES, " KV_LOTE(
         "COALESCE(D.TRAS_LOTEDES, D.TRAS_LOTE)") ", "
                                                  "D.TRAS_CANT * COALESCE(D.TRAS_FACTOR, 1) "
                                                  "FROM TRASFERENCIAS_DETALLE D JOIN TRASFERENCIAS T ON T.TRAN_ID = "
                                                  "D.TRAN_ID" KV_STOCK("D.ARTI_COD")},
    // A counting sheet printed without adjusting moves nothing.
    {"ajuste", 14, "SELECT AJUS_ID, PREF_PRE || AJUS_NUMERO, AJUS_FECHA, AJUS_ANULADO, NULL, NULL FROM AJUSTES",
     "SELECT D.AJUS_ID, D.ARTI_COD, D.BODE_COD, " KV_LOTE(
         "D.AJUS_LOTE") ", "
                        "DIFERENCIA_AJUSTE(D.ARTI_COD, D.AJUS_UNIDAD, D.AJUS_FACTOR, D.AJUS_EXNUE, D.AJUS_EXANT) FROM "
                        "AJUSTES_DETALLE D "
                        "JOIN AJUSTES J ON J.AJUS_ID = D.AJUS_ID AND COALESCE(J.AJUS_NOAJUSTAR, 'N') <> 'S'" KV_STOCK(
                            "D.ARTI_COD")  //
     "WHERE COALESCE(D.AJDE_ANULADO, 'N') <> 'S'"},
    // The product comes in, its components go out; a dismantling the other way round.
    {"ensamble", 15, "SELECT ENSA_ID, PREF_PRE || ENSA_NUMERO, ENSA_FECHA, ENSA_ANULADO, NULL, NULL FROM ENSAMBLES",
     "SELECT E.ENSA_ID, E.ARTI_COD, E.BODE_COD, " KV_LOTE("E.ENSA_LOTE") ", E.ENSA_CANT * COALESCE(E.ENSA_FACTOR, 1) "
                                                                         "FROM ENSAMBLES E" KV_STOCK("E.ARTI_COD")  //
     "UNION ALL SELECT D.ENSA_ID, D.ARTI_COD, D.BODE_COD, " KV_LOTE(
         "D.ESDE_LOTE") ", "
                        "-D.ESDE_CANT * COALESCE(D.ESDE_FACTOR, 1) FROM ENSAMBLES_DETALLE D" KV_STOCK("D.ARTI_COD")},
    {"desensamble", 16,
     "SELECT DESE_ID, PREF_PRE || DESE_NUMERO, DESE_FECHA, DESE_ANULADO, NULL, NULL FROM DESENSAMBLES",
     "SELECT E.DESE_ID, E.ARTI_COD, E.BODE_COD, " KV_LOTE("E.DESE_LOTE") ", -E.DESE_CANT * COALESCE(E.DESE_FACTOR, 1) "
                                                                         "FROM DESENSAMBLES E" KV_STOCK(
                                                                             "E.ARTI_COD")  //
     "UNION ALL SELECT D.DESE_ID, D.ARTI_COD, D.BODE_COD, " KV_LOTE(
         "D.DEDE_LOTE") ", "
                        "D.DEDE_CANT * COALESCE(D.DEDE_FACTOR, 1) FROM DESENSAMBLES_DETALLE D" KV_STOCK("D.ARTI_COD")},
};

#undef KV_STOCK
#undef KV_LOTE

// What one document moves: "article|warehouse|lot" with its quantity, zeros left out.
using Movido = QMap<QString, kv::Decimal>;

// Columns 1 to 3 are article, warehouse and lot both in the line queries and in the movement
// query, so one function makes the keys of both sides. Trimming removes the padding of fixed-width
// columns; a NULL lot leaves the last part empty, as in "A1|01|".
QString clave(const QVariantList& f) {
  return f[1].toString().trimmed() + "|" + f[2].toString().trimmed() + "|" + f[3].toString().trimmed();
}

// Adds a signed quantity to its key. Several lines of one article in the same warehouse and lot
// become one figure, so they can be compared with movements split in another way.
void sumar(Movido& m, const QString& k, kv::Decimal cantidad) {
  m[k] += cantidad;
  // A key that comes to zero is removed: a transfer of 5 within one warehouse and lot adds -5 and
  // 5 and leaves nothing to compare. A later quantity for that key simply creates it again.
  if (m[k].esCero()) m.remove(k);
}

// For each class the test loads the headers and checks their totals, adds up what the lines should
// move, adds up what the ledger did move, and compares the two by document. Almost all checks are
// non-fatal, so one run reports the faults of all the classes.
TEST(DemoConsistente, CadaDocumentoSumaSusLineasYMueveLoQueDicen) {
  kv::test::Entorno e;
  kv::test::documentos_del_dia(e);
  e.conectar();
  kv::Attachment& db = e.dm->Ketrova;
  for (const Clase& c : kClases) {
    SCOPED_TRACE(c.nombre);
    // What the movements need to know of their document: its number for the messages, its date,
    // and whether it was cancelled.
    struct Documento {
      QString numero;
      QDate fecha;
      bool anulado;
    };
    QMap<int, Documento> documentos;
    for (const auto& f : kv::filas(db, c.documentos)) {
      const QString numero = f[1].toString().trimmed();
      // The document is stored before its total is looked at, because classes without totals need
      // it too when their movements are matched. Only 'S' counts as cancelled; NULL or another
      // value leaves the document standing.
      documentos.insert(f[0].toInt(), {numero, f[2].toDate(), f[3].toString().trimmed() == "S"});
      // Without a header total there is nothing to compare with the lines.
      if (f[4].isNull()) continue;
      // Both amounts are compared as text with two decimals, so a failure prints the two figures
      // and differences that vanish at two decimals do not count.
      EXPECT_EQ(kv::decimal_de(f[5]).toString(2).toStdString(), kv::decimal_de(f[4]).toString(2).toStdString())
          << numero.toStdString() << ": its lines add up to another total";
    }
    // Lines are added up for all documents, cancelled ones included; the sums are used only for
    // those that have movements.
    QMap<int, Movido> lineas;
    for (const auto& f : kv::filas(db, c.lineas)) sumar(lineas[f[0].toInt()], clave(f), kv::decimal_de(f[4]));

    QMap<int, Movido> movimientos;
    // The lot is taken only for articles kept by lot, the same rule as in the line queries.
    // Otherwise a lot written on a movement of another article would make a key that its line
    // never has.
    for (const auto& f : kv::filas(db,
                                   "SELECT M.MVAR_IDREF, M.ARTI_COD, M.BODE_COD, IIF(A.ARTI_EXIST = 'L', M.LOTE_NRO, "
                                   "NULL), M.MVAR_CANTIDAD, M.MVAR_FECHA FROM MOVIMIENTO_ARTICULO M "
                                   "JOIN ARTICULO A ON A.ARTI_COD = M.ARTI_COD WHERE M.MVAR_TIPODOC = ?",
                                   {c.tipo})) {
      const int id = f[0].toInt();
      // A lookup that inserts nothing: operator[] would create an empty document and hide that the
      // movement has none.
      const auto d = documentos.constFind(id);
      if (d == documentos.cend()) {
        ADD_FAILURE() << "a movement of " << clave(f).toStdString() << " names document " << id
                      << ", which is not there";
        // Without a document there is no date or state to check. The movement also stays out of
        // the sums, so the comparison below does not report it a second time.
        continue;
      }
      EXPECT_FALSE(d->anulado) << d->numero.toStdString() << " is cancelled and still moves stock";
      // Only the day is compared, as ISO text, so that a failure shows both dates readably. For an
      // import invoice the document's date is its closing day when it has one.
      EXPECT_EQ(f[5].toDate().toString(Qt::ISODate).toStdString(), d->fecha.toString(Qt::ISODate).toStdString())
          << d->numero.toStdString() << " moves " << clave(f).toStdString() << " on another date";
      // The entry for the document is created even when its movements cancel out, so a document
      // that moved 5 in and 5 out is still compared with its lines.
      sumar(movimientos[id], clave(f), kv::decimal_de(f[4]));
    }
    // The loop goes over the documents with movements, not over those with lines, which leaves out
    // a document that moved nothing at all. One that moved only some of its lines is checked in
    // full.
    for (auto m = movimientos.cbegin(); m != movimientos.cend(); ++m) {
      // A document without stock lines gives an empty map here, so whatever it moved is reported
      // as a difference.
      const Movido esperado = lineas.value(m.key());
      QStringList diferencias;
      // The keys of both sides are joined: looking only at the moved ones would miss a line that
      // never moved, and looking only at the lines would miss a movement that no line explains.
      QSet<QString> claves(m->keyBegin(), m->keyEnd());
      for (auto k = esperado.keyBegin(); k != esperado.keyEnd(); ++k) claves.insert(*k);
      // A key found on one side only reads as zero on the other. If a line says -4 and the ledger
      // moved -3, the entry is "A1|01|: moved -3.00, its lines -4.00". The comparison uses the
      // whole quantity and not the two decimals printed, so two figures that look equal can still
      // differ further on.
      for (const QString& k : claves)
        if (m->value(k) != esperado.value(k))
          diferencias << k + ": moved " + m->value(k).toString(2) + ", its lines " + esperado.value(k).toString(2);
      // A QSet has no fixed order; sorting keeps the message the same from run to run.
      diferencias.sort();
      // One expectation for each document, with all its differences in a single message. Its
      // number is there to be found, since movements without a document were skipped above.
      EXPECT_TRUE(diferencias.isEmpty()) << documentos.value(m.key()).numero.toStdString() << "\n  "
                                         << diferencias.join("\n  ").toStdString();
    }
  }
}

// A counting sheet not yet adjusted shows, as the balance before the count, what the ledger holds at its date.
TEST(DemoConsistente, LaHojaDeConteoMuestraLasExistenciasDeSuFecha) {
  kv::test::Entorno e;
  kv::test::documentos_del_dia(e);
  e.conectar();
  // Picks the lines of sheets marked as not adjusting, which the class "ajuste" leaves out of its
  // line query. Each row carries the balance printed on the sheet and, beside it, the one the
  // database works out at the sheet's date: by lot for articles kept by lot, by article and
  // warehouse for the rest.
  const auto f = kv::filas(
      e.dm->Ketrova,
      "SELECT J.PREF_PRE || J.AJUS_NUMERO, D.ARTI_COD, D.AJUS_LOTE, D.AJUS_EXANT, "
      "IIF(A.ARTI_EXIST = 'L', (SELECT SALDO FROM SALDO_LOTE_FECHA(D.ARTI_COD, D.BODE_COD, D.AJUS_LOTE, "
      "J.AJUS_FECHA)), "
      "(SELECT SALDO FROM SALDO_INVENTARIO(D.ARTI_COD, D.BODE_COD, J.AJUS_FECHA))) "
      "FROM AJUSTES_DETALLE D JOIN AJUSTES J ON J.AJUS_ID = D.AJUS_ID JOIN ARTICULO A ON A.ARTI_COD = D.ARTI_COD "
      "WHERE J.AJUS_NOAJUSTAR = 'S' AND J.AJUS_ANULADO <> 'S'");
  // With no rows the loop below would check nothing and the test would still pass, so an empty
  // result has to fail here.
  ASSERT_FALSE(f.empty()) << "the demo's counting sheet AJ 000002";
  // Column 3 is the balance on the sheet and column 4 the calculated one, both compared with two
  // decimals; number, article and lot tell which line differs.
  for (const auto& l : f)
    EXPECT_EQ(kv::decimal_de(l[3]).toString(2).toStdString(), kv::decimal_de(l[4]).toString(2).toStdString())
        << l[0].toString().toStdString() << " " << l[1].toString().toStdString() << " "
        << l[2].toString().toStdString();
}

}  // namespace
