// A demo company database of its own for each test, and the few steps the tests repeat on it: storing a
// cash receipt the way the counter stores it (key from CAMBIE_ID_RECICAJA, header, payment lines and paid
// documents in one transaction), posting a document and reading the totals of its voucher.
#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

#include "data/decimal.h"
#include "data/fb.h"
#include "tests/support/instalacion_prueba.h"

namespace kv::test {

inline Decimal dec(const char* texto) { return *Decimal::parse(texto); }
inline QVariant qdec(const char* texto) { return QVariant::fromValue(dec(texto)); }
inline Decimal a_dec(const QVariant& v) { return v.isNull() ? Decimal() : v.value<Decimal>(); }

struct Pago {
  int forma;
  const char* monto;
  QString banco = {};
  QString cuenta = {};
  QString numero = {};
  const char* iva = "0";
};

struct Pagado {
  int tipo;
  int id;
  QString prefijo;
  QString numero;
  const char* abono;
  const char* rtfte = "0";
  const char* rtiva = "0";
  const char* rtica = "0";
  const char* rcree = "0";
  const char* dtof = "0";
};

struct Recibo {
  QString prefijo = "RC";
  QDate fecha = QDate(2026, 11, 18);
  QString nit;
  std::vector<Pago> pagos;
  std::vector<Pagado> pagados;
  const char* exedente = "0";
  int caja = 1;
};

// What a posting procedure answers.
struct Posteo {
  int nerrores = -1;
  QString revisar;
  int idcnt = 0;
  bool hay_fila = false;
};

// Debit and credit totals of one book of a voucher.
struct Sumas {
  Decimal debitos;
  Decimal creditos;
  int lineas = 0;
};

class CompaniaPrueba : public ::testing::Test {
 protected:
  void SetUp() override { att.conectar(inst.ruta_compania(), "CAJERO", "local"); }

  QVariant uno(const QString& sql, const QVariantList& p = {}) { return valor_unico(att, sql, p); }
  std::vector<QVariantList> todas(const QString& sql, const QVariantList& p = {}) { return filas(att, sql, p); }
  void sql(const QString& texto, const QVariantList& p = {}) { ejecutar(att, texto, p); }

  int guarde(const Recibo& r) {
    Transaction tra(att);
    int id = valor_unico(tra, "EXECUTE PROCEDURE CAMBIE_ID_RECICAJA").toInt();
    Decimal monto;
    for (const auto& p : r.pagos) monto += dec(p.monto);
    ejecutar(tra,
             "INSERT INTO RECIBOS_CAJA (RECA_ID, CAJA_ID, TIDO_COD, PREF_PRE, RECA_NUMERO, NUMOK, RECA_FECHA, "
             "RECA_CONC, RECA_MONTO, RECA_EXEDENTE, TERC_NIT, COBR_COD, RECA_USUARIO, RECA_ANULADO, RECA_TRM) "
             "VALUES (?, ?, 61, ?, (SELECT PREF_ACTUAL FROM PREFIJOS WHERE TIDO_COD = 61 AND PREF_PRE = ?), 'N', ?, "
             "'Cancela factura', ?, ?, ?, 1, 'CAJERO', 'N', 1)",
             {id, r.caja, r.prefijo, r.prefijo, r.fecha, QVariant::fromValue(monto), qdec(r.exedente), r.nit});
    int item = 0;
    for (const auto& p : r.pagos)
      ejecutar(
          tra,
          "INSERT INTO RECIBOS_CAJA_PAGO (RECA_ID, RCPA_ITEM, FOPA_ID, RCPA_BANCO, RCPA_CUENTA, RCPA_NUMERO, "
          "RCPA_FECHA, RCPA_MONTO, RCPA_IVAMONTO, RCPA_ANULADO, RCPA_TRANSMIT) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', 'N')",
          {id, ++item, p.forma, nulo(p.banco), nulo(p.cuenta), nulo(p.numero), r.fecha, qdec(p.monto), qdec(p.iva)});
    item = 0;
    for (const auto& d : r.pagados)
      ejecutar(tra,
               "INSERT INTO RECIBOS_CAJA_DETALLE (RECA_ID, RCDE_ITEM, RCDE_TIPODOC, RCDE_IDDOC, RCDE_PREFIJO, "
               "RCDE_NUMERO, RCDE_SUCURSAL, RCDE_ABONO, RCDE_RTFTE, RCDE_RTIVA, RCDE_RTICA, RCDE_RCREE, RCDE_DTOF, "
               "RCDE_DIFCAMBIO, RCDE_COMIP, RCDE_ANULADO, RCDE_TRANSMIT) "
               "VALUES (?, ?, ?, ?, ?, ?, '01', ?, ?, ?, ?, ?, ?, 0, 'Q', 'N', 'N')",
               {id, ++item, d.tipo, d.id, d.prefijo, d.numero, qdec(d.abono), qdec(d.rtfte), qdec(d.rtiva),
                qdec(d.rtica), qdec(d.rcree), qdec(d.dtof)});
    tra.commit();
    return id;
  }

  // The local posting procedure and, with its entry, the NIIF twin; the NIIF answer goes to *niif.
  Posteo contabilice(const QString& proc, int id, int interfaz, Posteo* niif = nullptr) {
    Posteo p;
    auto f = todas("SELECT * FROM " + proc + "(?, ?)", {id, interfaz});
    if (f.empty()) return p;
    p = {f[0][0].toInt(), f[0][1].toString(), f[0][2].toInt(), true};
    if (niif && p.idcnt) {
      auto g = todas("SELECT * FROM " + proc + "_NIIF(?, ?, ?)", {id, interfaz, p.idcnt});
      *niif = {};
      if (!g.empty()) *niif = {g[0][0].toInt(), g[0][1].toString(), 0, true};
    }
    return p;
  }

  void pendiente(int idcnt) { sql("EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(?)", {idcnt}); }

  // Posts the document in both books and makes its voucher; fails the test on any posting error.
  void contabilice_todo(const QString& proc, int id, int interfaz) {
    Posteo niif;
    Posteo p = contabilice(proc, id, interfaz, &niif);
    ASSERT_TRUE(p.hay_fila);
    ASSERT_EQ(p.nerrores, 0) << errores(id).toStdString();
    ASSERT_EQ(niif.nerrores, 0) << errores(id).toStdString();
    pendiente(p.idcnt);
  }

  Sumas sumas(int tipo, int id, bool niif) {
    auto f = todas(QString("SELECT COALESCE(SUM(D.CODE_DEBITO), 0), COALESCE(SUM(D.CODE_CREDITO), 0), COUNT(*) "
                           "FROM COMPROBANTE_ENCABEZADO E JOIN %1 D ON D.ENCO_CONSEC = E.ENCO_CONSEC "
                           "WHERE E.ENCO_TIPOREF = ? AND E.ENCO_IDREF = ?")
                       .arg(niif ? "COMPROBANTE_DETALLE_NIIF" : "COMPROBANTE_DETALLE"),
                   {tipo, id});
    return {a_dec(f[0][0]), a_dec(f[0][1]), f[0][2].toInt()};
  }

  // Debit minus credit of one account in one book of the document's voucher.
  Decimal neto_cuenta(int tipo, int id, const QString& cuenta, bool niif = false) {
    return a_dec(uno(QString("SELECT COALESCE(SUM(D.CODE_DEBITO - D.CODE_CREDITO), 0) "
                             "FROM COMPROBANTE_ENCABEZADO E JOIN %1 D ON D.ENCO_CONSEC = E.ENCO_CONSEC "
                             "WHERE E.ENCO_TIPOREF = ? AND E.ENCO_IDREF = ? AND D.CUEN_COD = ?")
                         .arg(niif ? "COMPROBANTE_DETALLE_NIIF" : "COMPROBANTE_DETALLE"),
                     {tipo, id, cuenta}));
  }

  // Every ERRORES row of a document id, for failure messages.
  QString errores(int id) {
    QString t;
    for (const auto& f : todas("SELECT ERRO_TIPODOC, ERRO_CODIGO, ERRO_CADENA FROM ERRORES WHERE ERRO_IDDOC = ?", {id}))
      t += f[0].toString() + "/" + f[1].toString() + ": " + f[2].toString() + "\n";
    return t;
  }

  static QVariant nulo(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

  InstalacionPrueba inst{InstalacionPrueba::Modo::Embebido, InstalacionPrueba::Datos::Demo};
  Attachment att;
};

}  // namespace kv::test
