/*
 * Times the least database, window and printing work a document benchmark can be compared with,
 * and turns both times into counters. A benchmark passes its round to contra_piso, which drives
 * the library's loop, adds up own and floor seconds and hands the sums to razon. The floors return
 * seconds and share no state beyond the attachment they are given; what they read before their
 * clock starts is not counted. Rounds are reported through SetIterationTime, so the benchmark must
 * be registered with UseManualTime.
 */
#include "bench/pisos.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QTableView>
#include <stdexcept>
#include <vector>

#include "einvoice/envio.h"

#include "printing/motor.h"
#include "printing/sistema_impresion.h"

namespace kv::bench {

// The ratio comes from the sums, so longer rounds weigh more than in an average of ratios. Over 10
// rounds, 0.6 s against 0.2 s gives ms 60, piso_ms 20 and veces_piso 3. No rounds or a zero floor
// gives 0.
void razon(benchmark::State& state, double propio, double piso, int veces) {
  state.counters["ms"] = veces ? propio * 1000 / veces : 0;
  state.counters["piso_ms"] = veces ? piso * 1000 / veces : 0;
  state.counters["veces_piso"] = piso > 0 ? propio / piso : 0;
}

void contra_piso(benchmark::State& state, const std::function<Medida()>& ronda) {
  double propio = 0, piso = 0;
  int veces = 0;
  for (auto _ : state) {
    const Medida m = ronda();
    state.SetIterationTime(m.propio);
    propio += m.propio;
    piso += m.piso;
    ++veces;
  }
  razon(state, propio, piso, veces);
}

void contra_piso(benchmark::State& state, const std::function<double()>& ronda, const std::function<double()>& piso) {
  contra_piso(state, [&] {
    const double s = ronda();
    return Medida{s, piso()};
  });
}

double piso_comprobante(kv::Attachment& db, int tiporef, int id, const QString& tico, const QString& prefijo,
                        const QString& numero) {
  const int consec =
      kv::valor_unico(db, "SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = ? AND ENCO_IDREF = ?",
                      {tiporef, id})
          .toInt();
  // The inserts below read l[0] to l[7] in this order, so a column added or moved here must be
  // followed there and in the count of placeholders.
  const QString columnas =
      "CODE_ITEM, CUEN_COD, CODE_CONCEPTO, CODE_DEBITO, CODE_CREDITO, TERC_NIT, PROY_COD, CENT_COD";
  const auto locales =
      kv::filas(db, "SELECT " + columnas + " FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = ?", {consec});
  const auto niif =
      kv::filas(db, "SELECT " + columnas + " FROM COMPROBANTE_DETALLE_NIIF WHERE ENCO_CONSEC = ?", {consec});
  return segundos([&] {
    kv::Transaction t(db);
    // A fresh key on each call lets the floor run again and again; the vouchers it commits stay in
    // the database.
    const int nuevo = kv::valor_unico(t, "SELECT NEXT VALUE FOR GEN_COMPROBANTE_ID FROM RDB$DATABASE").toInt();
    // The shifted type, 9034 for a tiporef of 34, keeps the lookup at the top finding the
    // document's own voucher and not a copy. The date is stored as text without dashes, 2026-01-02
    // becoming 20260102.
    kv::ejecutar(t,
                 "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, "
                 "ENCO_TIPOREF, ENCO_IDREF, ENCO_CONCEPTO) VALUES (?, ?, ?, ?, "
                 "REPLACE(CAST(CURRENT_DATE AS VARCHAR(10)), '-', ''), ?, ?, 'PISO')",
                 {nuevo, tico, prefijo, numero, 9000 + tiporef, id});
    for (const auto* libro : {&locales, &niif}) {
      const QString sql = QString("INSERT INTO %1 (ENCO_CONSEC, " + columnas + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                              .arg(libro == &locales ? "COMPROBANTE_DETALLE" : "COMPROBANTE_DETALLE_NIIF");
      for (const QVariantList& l : *libro)
        kv::ejecutar(t, sql, {nuevo, l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7]});
    }
    t.commit();
  });
}

double piso_lectura(kv::Attachment& db, std::initializer_list<const char*> consultas, int id) {
  return segundos([&] {
    kv::Transaction t(db, true);
    for (const char* sql : consultas) {
      kv::Statement st(t, sql);
      st.bind(0, id);
      st.ejecutar();
      while (st.next())
        for (int c = 0; c < st.columnas(); ++c) benchmark::DoNotOptimize(st.valor(c));
    }
  });
}

namespace {

// The rows of a read as a bare table model shows them: each value as the statement gave it.
class FilasLeidas : public QAbstractTableModel {
 public:
  // The column count comes apart from the rows because an empty read has no row to take it from.
  FilasLeidas(std::vector<QVariantList> filas, int columnas) : filas_(std::move(filas)), columnas_(columnas) {}
  int rowCount(const QModelIndex& = {}) const override { return int(filas_.size()); }
  int columnCount(const QModelIndex& = {}) const override { return columnas_; }
  QVariant data(const QModelIndex& i, int rol) const override {
    return rol == Qt::DisplayRole ? filas_[size_t(i.row())][i.column()] : QVariant();
  }

 private:
  std::vector<QVariantList> filas_;
  int columnas_;
};

}  // namespace

double piso_vista(kv::Attachment& db, std::initializer_list<const char*> consultas, int id) {
  return segundos([&] {
    std::vector<QVariantList> lineas;
    int columnas = 0;
    {
      kv::Transaction t(db, true);
      for (const char* sql : consultas) {
        kv::Statement st(t, sql);
        for (int p = 0; p < st.parametros(); ++p) st.bind(p, id);
        st.ejecutar();
        // Earlier queries are read in full and then dropped; only the last one's rows and column
        // count reach the table, so the lines must come last.
        lineas.clear();
        columnas = st.columnas();
        while (st.next()) lineas.push_back(st.fila());
      }
      t.commit();
    }
    // Declared before the table, so it is destroyed after it: setModel does not take ownership,
    // and the view must not outlive its model.
    FilasLeidas modelo(std::move(lineas), columnas);
    QTableView tabla;
    tabla.setModel(&modelo);
    tabla.resize(1200, 500);
    tabla.show();
    // show() only schedules the painting; handling the events here brings it inside the clock.
    QApplication::processEvents();
  });
}

double con_marca_envio(kv::Attachment& db, int tipo, long long id, const std::function<void()>& envio) {
  const kv::fe::ClaseFe* c = kv::fe::clase_documento(tipo);
  if (!c) throw std::runtime_error("sin la clase del documento " + std::to_string(tipo));
  const bool factura = c->clase == kv::fe::Clase::Factura;
  const QString tabla = QString::fromLatin1(c->marcas);
  const QString donde = factura ? "FACT_ID = ?" : "TIDO_COD = ? AND NOTA_ID = ?";
  // An invoice is marked by its id alone, the other kinds by type and id. The order must match the
  // placeholders in donde and, with the user appended, those of the insert.
  const QVariantList llave = factura ? QVariantList{id} : QVariantList{tipo, id};
  return segundos([&] {
    QVariantList valores = llave;
    valores << "PISO";
    kv::ejecutar(db,
                 "INSERT INTO " + tabla +
                     (factura ? " (FACT_ID, FEEN_USUARIO) VALUES (?, ?)"
                              : " (TIDO_COD, NOTA_ID, FEEN_USUARIO) VALUES (?, ?, ?)"),
                 valores);
    envio();
    kv::ejecutar(db, "DELETE FROM " + tabla + " WHERE " + donde, llave);
  });
}

double piso_impresion(const kv::impresion::FormatoImpresion& formato, int filas,
                      const kv::impresion::ValorItem& encabezado, const kv::impresion::ValorItem& detalle,
                      int contables, const QString& ruta) {
  using namespace kv::impresion;
  QElapsedTimer reloj;
  reloj.start();
  DatosImpresion d;
  d.encabezado = [encabezado](const QString&) { return encabezado; };
  GrupoDetalle g;
  g.filas = filas;
  g.valor = [detalle](const QString&, int) { return detalle; };
  d.detalle = {std::move(g)};
  Variante v;
  // With 0 no posting callback or book is set. With 3, say, each request gets the same 3 debit
  // lines, whatever its argument.
  if (contables > 0) {
    d.contabilizacion = [contables](const QString&) {
      std::vector<LineaContable> l(contables);
      for (auto& x : l) {
        x.CUENTA = "143505";
        x.NOMCUENTA = "MERCANCIAS EN ALMACEN";
        x.DEBITO = kv::Decimal(100);
      }
      return l;
    };
    v.libros = {"C", "N"};
  }
  v.repetir_lineas = true;
  MotorFormato m(formato, v, std::move(d));
  Instantanea r;
  r.tamano = QSizeF(8.5, 11);
  m.imprimir(r);
  if (!escribir_pdf(r, ruta)) throw std::runtime_error("no se pudo escribir el PDF del piso");
  return reloj.nsecsElapsed() / 1e9;
}

// Driven by the lines, so the invoice and supplier columns repeat on every row. The LEFT JOIN
// keeps the lines of an unknown supplier, with nulls; a null FCDE_ANULADO fails the inequality
// test and drops its line.
const char* const kFilasSoporte =
    "SELECT F.PREF_PRE, F.FACO_NUMERO, F.FACO_FECHA, F.FACO_VENCE, F.FACO_TRM, F.FACO_OBS, F.FACO_DTOPORC, "
    "F.FACO_DTOMONTO, F.FACO_ADICIONAL, F.FACO_IVAMONTO, F.FACO_TOTAL, F.FACO_RTFTEPORC, F.FACO_RTFTEMONTO, "
    "F.FACO_RTIVAPOR, F.FACO_RTIVAMONTO, F.FACO_RTICAPOR, F.FACO_RTICAMONTO, T.TERC_NIT, T.TERC_DV, T.TERC_NOM, "
    "T.TERC_DIR, T.TERC_CIU, T.CIUD_COD, T.TERC_TEL, T.TERC_EMAIL, D.FCDE_ITEM, D.ARTI_COD, D.FCDE_DESC, "
    "D.FCDE_UNIDAD, "
    "D.FCDE_CANT, D.FCDE_PRUNIT, D.FCDE_DTOPORC, D.FCDE_DTOMONTO, D.FCDE_IVAPORC, D.FCDE_IVAMONTO, D.FCDE_CONSUMO, "
    "D.FCDE_IMPBA, D.FCDE_IMPUP, D.FCDE_TOTAL FROM FACTURAS_COMPRAS_DETALLE D "
    "JOIN FACTURAS_COMPRA F ON F.FACO_ID = D.FACO_ID LEFT JOIN TERCEROS T ON T.TERC_NIT = F.TERC_NIT "
    "WHERE D.FACO_ID = ? AND D.FCDE_ANULADO <> 'S' ORDER BY D.FCDE_ITEM";

// Only the text is returned; the caller runs it. The line figures agree: 10 dollars at 4000 is
// 40000; 3 units less 10 percent come to 108000, and 19 percent of that is 20520, freight left
// out. MOD(i, 5) hands each of the five articles 60 lines, remainder 4 falling to 3001.
QString factura_importacion_300(int id, const QString& numero) {
  return QString(R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
  DECLARE arti VARCHAR(15);
BEGIN
  INSERT INTO FACTURA_PROFORMA (FAPO_ID, TERC_NIT, TIDO_COD, PREF_PRE, FAPO_NUMERO, FAPO_FECHA, TACA_MONTO, TIMO_COD,
      FAPO_ESTADO, BODE_COD)
    VALUES (%1, '900111222', 137, 'FI', '%2', CURRENT_DATE, 4000, 'USD', 'A', '01');
  WHILE (i <= 300) DO
  BEGIN
    arti = DECODE(MOD(:i, 5), 0, '1001', 1, '1002', 2, '1003', 3, '2001', '3001');
    INSERT INTO FACTURA_PROFORMA_DET (FAPO_ID, FPDE_ITEM, ARTI_COD, FPDE_CODBAR, BODE_COD, FPDE_CANT, FPDE_UNIDAD,
        FPDE_PRUNITME, FPDE_PRUNIT, FPDE_TRM, FPDE_DTOPORC, FPDE_FLETE, FPDE_IVAPORC, FPDE_IVAMONTO, FPDE_DESC)
      VALUES (%1, :i, :arti, :arti, '01', 3, 'UND', 10, 40000, 4000, 10, 500, 19, 20520, 'ITEM ' || :i);
    i = i + 1;
  END
END)")
      .arg(id)
      .arg(numero);
}

}  // namespace kv::bench
