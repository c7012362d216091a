// Customer receivables computed from stored rows: busca_id_doc_cartera finds the document a customer is
// paying (codes 1 to 4 when it cannot be paid), and the balances of saldo_doc_cartera follow the receipts
// that are stored, cancelled or dated later.
#include <gtest/gtest.h>

#include "tests/db/compania_prueba.h"

using kv::test::a_dec;
using kv::test::dec;
using kv::test::Recibo;

namespace {

struct Busqueda {
  int id = -1;
  kv::Decimal saldo, rtfte, rtiva, rtica, dtof, rcree;
  int nerror = -1;
};

class Cartera : public kv::test::CompaniaPrueba {
 protected:
  Busqueda busca(int tipo, const QString& pref, const QString& num, const QString& nit, QDate fecha) {
    auto f = todas(
        "SELECT ID, SALDO, RTFTE, RTIVA, RTICA, DTOF, NERROR, RCREE "
        "FROM BUSCA_ID_DOC_CARTERA(?, ?, ?, ?, ?)",
        {tipo, pref, num, nit, fecha});
    EXPECT_EQ(f.size(), 1u);
    if (f.empty()) return {};
    return {f[0][0].toInt(), a_dec(f[0][1]), a_dec(f[0][2]), a_dec(f[0][3]),
            a_dec(f[0][4]),  a_dec(f[0][5]), a_dec(f[0][7]), f[0][6].toInt()};
  }
  kv::Decimal saldo(int tipo, int id, QDate fecha, int modo = 1, const char* proc = "SALDO_DOC_CARTERA") {
    auto f = todas(QString("SELECT SALDO FROM %1(?, ?, ?, ?)").arg(proc), {tipo, id, fecha, modo});
    EXPECT_EQ(f.size(), 1u);
    return f.empty() ? kv::Decimal() : a_dec(f[0][0]);
  }
  const QDate hoy{2026, 11, 18};
};

TEST_F(Cartera, BuscaDocumentoCodigos) {
  struct Caso {
    int tipo;
    const char* pref;
    const char* num;
    const char* nit;
    QDate fecha;
    int nerror;
    int id;
    const char* saldo;
  };
  const Caso casos[] = {
      {31, "FV", "00000001", "800123456", {2026, 11, 18}, 0, 1, "112684"},
      {31, "FV", "1", "800123456", {2026, 11, 10}, 0, 1, "112684"},  // number without zeros, same day
      {31, "FV", "00000002", "79123456", {2026, 11, 18}, 0, 2, "50000.75"},
      {31, "FV", "00000099", "800123456", {2026, 11, 18}, 1, 0, "0"},      // no such invoice
      {31, "FVN", "00000002", "79123456", {2026, 11, 18}, 1, 0, "0"},      // prefix matters
      {31, "FV", "00000006", "800123456", {2026, 11, 18}, 1, 0, "0"},      // cancelled invoice
      {31, "FV", "00000001", "79123456", {2026, 11, 18}, 2, 1, "0"},       // another customer's
      {31, "FV", "00000001", "800123456", {2026, 11, 9}, 3, 1, "0"},       // paid before it was issued
      {45, "0000", "000001", "52987654", {2026, 11, 18}, 0, 1, "100000"},  // advance in the customer's favour
      {45, "0000", "000001", "800123456", {2026, 11, 18}, 2, 1, "0"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(QString("%1 %2%3 %4").arg(c.tipo).arg(c.pref, c.num, c.nit).toStdString());
    Busqueda b = busca(c.tipo, c.pref, c.num, c.nit, c.fecha);
    EXPECT_EQ(b.nerror, c.nerror);
    EXPECT_EQ(b.id, c.id);
    EXPECT_EQ(b.saldo, dec(c.saldo));
  }
  Busqueda b = busca(31, "FV", "00000001", "800123456", hoy);
  EXPECT_EQ(b.rtfte, dec("2500"));
  EXPECT_EQ(b.rtiva, dec("2850"));
  EXPECT_EQ(b.rtica, dec("966"));
  EXPECT_EQ(b.rcree, dec("0"));
  EXPECT_EQ(b.dtof, dec("0"));
}

TEST_F(Cartera, DescuentoFinancieroHastaSuFecha) {
  Busqueda antes = busca(31, "FV", "00000003", "900555777", {2026, 11, 30});
  EXPECT_EQ(antes.dtof, dec("4000"));
  EXPECT_EQ(antes.saldo, dec("227068"));  // 238,000 - 5,000 - 1,932 - 4,000
  Busqueda despues = busca(31, "FV", "00000003", "900555777", {2026, 12, 1});
  EXPECT_EQ(despues.dtof, dec("0"));
  EXPECT_EQ(despues.saldo, dec("231068"));
}

// A partial payment takes the withholdings once; the rest is then owed without them; a full payment
// leaves nothing (code 4); cancelling the receipts gives the balance back.
TEST_F(Cartera, SaldoSigueLosRecibos) {
  Recibo abono;
  abono.nit = "800123456";
  abono.pagos = {{1, "60000"}};
  abono.pagados = {{31, 1, "FV", "00000001", "60000", "2500", "2850", "966"}};
  int r1 = guarde(abono);

  Busqueda b = busca(31, "FV", "00000001", "800123456", hoy);
  EXPECT_EQ(b.nerror, 0);
  EXPECT_EQ(b.saldo, dec("52684"));
  EXPECT_EQ(b.rtfte, dec("0"));
  EXPECT_EQ(b.rtiva, dec("0"));
  EXPECT_EQ(b.rtica, dec("0"));
  EXPECT_EQ(saldo(31, 1, hoy), dec("52684"));

  Recibo resto;
  resto.nit = "800123456";
  resto.pagos = {{1, "52684"}};
  resto.pagados = {{31, 1, "FV", "00000001", "52684"}};
  int r2 = guarde(resto);
  b = busca(31, "FV", "00000001", "800123456", hoy);
  EXPECT_EQ(b.nerror, 4);
  EXPECT_EQ(b.id, 1);
  EXPECT_EQ(b.saldo, dec("0"));
  EXPECT_EQ(saldo(31, 1, hoy), dec("0"));

  sql("UPDATE RECIBOS_CAJA SET RECA_ANULADO = 'S' WHERE RECA_ID IN (?, ?)", {r1, r2});
  b = busca(31, "FV", "00000001", "800123456", hoy);
  EXPECT_EQ(b.nerror, 0);
  EXPECT_EQ(b.saldo, dec("112684"));
  EXPECT_EQ(b.rtfte, dec("2500"));

  // The branch the receivables check hands to the receipt line.
  EXPECT_EQ(uno("SELECT MVCL_SUCURSAL FROM MOVIMIENTO_CLIENTES WHERE MVCL_TIPOREF = 31 AND MVCL_IDREF = 1").toString(),
            "01");
}

TEST_F(Cartera, SaldoAUnaFechaYSusModos) {
  Recibo r;
  r.nit = "900555777";
  r.fecha = {2026, 11, 20};
  r.pagos = {{1, "100000"}};
  r.pagados = {{31, 3, "FV", "00000003", "100000", "5000", "0", "1932"}};
  guarde(r);
  struct Caso {
    QDate fecha;
    int modo;
    const char* proc;
    const char* saldo;
  };
  const Caso casos[] = {
      {{2026, 11, 13}, 1, "SALDO_DOC_CARTERA", "0"},            // before the invoice
      {{2026, 11, 19}, 1, "SALDO_DOC_CARTERA", "227068"},       // before the receipt: net of all deductions
      {{2026, 11, 19}, 0, "SALDO_DOC_CARTERA", "238000"},       // the whole balance
      {{2026, 11, 19}, 1, "SALDO_DOC_CARTERA_SINR", "234000"},  // only the discount taken off
      {{2026, 11, 20}, 1, "SALDO_DOC_CARTERA", "127068"},       // 238,000 - 106,932 applied - 4,000 discount
      {{2026, 11, 20}, 0, "SALDO_DOC_CARTERA", "131068"},
      {{2026, 12, 1}, 1, "SALDO_DOC_CARTERA", "131068"},  // the discount expired
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.fecha.toString("yyyy/MM/dd").toStdString() + " " + c.proc);
    EXPECT_EQ(saldo(31, 3, c.fecha, c.modo, c.proc), dec(c.saldo));
  }
  EXPECT_EQ(saldo(45, 1, {2026, 11, 18}), dec("100000"));
  EXPECT_EQ(saldo(31, 424242, {2026, 11, 18}), dec("0"));
}

}  // namespace
