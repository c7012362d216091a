// Payment documents in the cash register and the deposits that take them to the bank: the rows a stored
// receipt leaves in DOCUMENTOS_PAGO_CAJA, deposits made by the user and those the database records for
// forms that go straight into a bank, their posting, the register's cash, prepaid vouchers, numbering,
// print copies and key generators.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/db/compania_prueba.h"
#include "tests/support/bloqueos.h"

using kv::test::a_dec;
using kv::test::dec;
using kv::test::Posteo;
using kv::test::Recibo;

namespace {

// Tests of what the database does by itself when payment rows change: each stores documents, most
// of them receipts saved with guarde, then reads back the rows, balances or numbers that result.
// Documents are known by a type and a key, 61 for receipts, 64 for card deposits and 71 for bank
// deposits, and a payment document records the pair that brought it in and the pair that took it
// out. The helpers build a receipt, read that exit pair and store a user's deposit. Expected
// numbers such as 000001 for a first deposit or receipt count on a test starting from the demo
// data and not from another test's rows.
class CajaBancos : public kv::test::CompaniaPrueba {
 protected:
  // The receipt is applied to one fixed invoice, type 31 with key 2, so a test varies only the
  // payments and the amount applied. In each use abono equals the sum of pagos, as in 10,000 +
  // 20,000 + 20,000.75 = 50,000.75.
  Recibo recibo(std::vector<kv::test::Pago> pagos, const char* abono) {
    Recibo r;
    r.nit = "79123456";
    r.pagos = std::move(pagos);
    r.pagados = {{31, 2, "FV", "00000002", abono}};
    return r;
  }
  // DPCA_TIPOSAL and DPCA_IDSAL of the payment document of a receipt's line.
  std::pair<int, int> salida(int reca, int item) {
    // The line number counts from 1 in the order of the receipt's pagos, cash lines included: a
    // cheque listed after the cash is item 2, although the cash itself has no row here.
    auto f = todas(
        "SELECT DPCA_TIPOSAL, DPCA_IDSAL FROM DOCUMENTOS_PAGO_CAJA WHERE DPCA_TIPOENT = 61 "
        "AND DPCA_IDENT = ? AND DPCA_ITEMENT = ?",
        {reca, item});
    // A missing document gives {-1, -1}, which can't be mistaken for {0, 0}, the pair of a
    // document still in the register.
    return f.empty() ? std::pair{-1, -1} : std::pair{f[0][0].toInt(), f[0][1].toInt()};
  }
  // A deposit of register 1 into account 1 carrying the given cash and the cheque 07/123456/0001.
  int consigne(const char* efectivo, bool con_cheque, const char* cheque = "0001") {
    // Header and lines share one transaction, and the key is returned only after the commit. An
    // insert the database refuses throws kv::DbError before the commit is reached, which is what
    // the tests of refused cheques expect.
    kv::Transaction tra(att);
    int id = kv::valor_unico(tra, "EXECUTE PROCEDURE CAMBIE_ID_CONSIGNA").toInt();
    // NUMOK 'N' leaves the number to the database, which takes it from the row of PREFIJOS_BANCOS
    // for this account and prefix 0000.
    kv::ejecutar(tra,
                 "INSERT INTO CONSIGNA (CONS_ID, CUBA_COD, PRBA_PREF, CONS_NUMERO, NUMOK, CONS_FECHA, CONS_CONC, "
                 "CAJA_ID) VALUES (?, 1, '0000', '', 'N', DATE '2026-11-18', 'Consignación del día', 1)",
                 {id});
    // Raised just before each line is written, so items run from 1 without gaps: the cheque is
    // item 2 after a cash line and item 1 when there is no cash.
    int item = 0;
    // An amount of "0" writes no cash line at all, so a deposit can carry the cheque alone.
    if (dec(efectivo) != kv::Decimal())
      kv::ejecutar(tra, "INSERT INTO CONSIGNA_DETALLE (CONS_ID, CSDE_ITEM, FOPA_ID, CSDE_MONTO) VALUES (?, ?, 1, ?)",
                   {id, ++item, kv::test::qdec(efectivo)});
    // Bank, account and the amount of 20,000 are fixed to match the cheque in the receipts of
    // these tests; only the number varies, which is how a test asks for a cheque that never
    // entered.
    if (con_cheque)
      kv::ejecutar(tra,
                   "INSERT INTO CONSIGNA_DETALLE (CONS_ID, CSDE_ITEM, FOPA_ID, CSDE_BANCO, CSDE_CUENTA, CSDE_NUMERO, "
                   "CSDE_MONTO) VALUES (?, ?, 2, '07', '123456', ?, 20000)",
                   {id, ++item, cheque});
    tra.commit();
    return id;
  }
};

TEST_F(CajaBancos, DocumentosDePagoEntranConElRecibo) {
  int id = guarde(
      recibo({{1, "10000"}, {2, "20000", "07", "123456", "0001"}, {4, "20000.75", "02", "5412", "9988"}}, "50000.75"));
  // Ordering by form puts the cheque, form 2, in f[0] and form 4 in f[1], whatever order the rows
  // were stored in.
  auto f = todas(
      "SELECT FOPA_ID, CAJA_ID, DPCA_BANCO, DPCA_CUENTA, DPCA_NUMERO, DPCA_FECHA, DPCA_MONTO, "
      "DPCA_TIPOENT, DPCA_IDENT, DPCA_TIPOSAL, DPCA_IDSAL FROM DOCUMENTOS_PAGO_CAJA ORDER BY FOPA_ID");
  ASSERT_EQ(f.size(), 2u);  // the cash line is not a payment document
  EXPECT_EQ(f[0][0].toInt(), 2);
  EXPECT_EQ(f[0][1].toInt(), 1);
  EXPECT_EQ(f[0][2].toString(), "07");
  EXPECT_EQ(f[0][3].toString(), "123456");
  EXPECT_EQ(f[0][4].toString(), "0001");
  EXPECT_EQ(f[0][5].toDate(), QDate(2026, 11, 18));
  EXPECT_EQ(a_dec(f[0][6]), dec("20000"));
  EXPECT_EQ(f[0][7].toInt(), 61);
  EXPECT_EQ(f[0][8].toInt(), id);
  // Type and key 0 in the exit columns mean the document has not left the register.
  EXPECT_EQ(f[0][9].toInt(), 0);
  EXPECT_EQ(f[0][10].toInt(), 0);
  EXPECT_EQ(a_dec(f[1][6]), dec("20000.75"));

  // Changing a line moves its document; deleting it takes it out; a cancelled receipt takes all.
  sql("UPDATE RECIBOS_CAJA_PAGO SET RCPA_NUMERO = '0002' WHERE RECA_ID = ? AND RCPA_ITEM = 2", {id});
  EXPECT_EQ(uno("SELECT DPCA_NUMERO FROM DOCUMENTOS_PAGO_CAJA WHERE FOPA_ID = 2").toString(), "0002");
  sql("DELETE FROM RECIBOS_CAJA_PAGO WHERE RECA_ID = ? AND RCPA_ITEM = 3", {id});
  // Item 3 was the form 4 document; the cheque is the one left, and cancelling the receipt then
  // removes it too.
  EXPECT_EQ(uno("SELECT COUNT(*) FROM DOCUMENTOS_PAGO_CAJA").toInt(), 1);
  sql("UPDATE RECIBOS_CAJA SET RECA_ANULADO = 'S' WHERE RECA_ID = ?", {id});
  EXPECT_EQ(uno("SELECT COUNT(*) FROM DOCUMENTOS_PAGO_CAJA").toInt(), 0);
}

TEST_F(CajaBancos, ConsignacionSacaYDevuelveDocumentos) {
  // Item 1 is the cash and item 2 the cheque, hence the 2 in every call to salida below.
  int id = guarde(recibo({{1, "30000.75"}, {2, "20000", "07", "123456", "0001"}}, "50000.75"));
  EXPECT_EQ(salida(id, 2), (std::pair{0, 0}));

  int cons = consigne("30000", true);
  EXPECT_EQ(salida(id, 2), (std::pair{71, cons}));
  EXPECT_EQ(uno("SELECT CONS_NUMERO FROM CONSIGNA WHERE CONS_ID = ?", {cons}).toString(), "000001");
  // PRBA_NUMERO holds the next number to give, not the last one given: after deposit 000001 it
  // reads 000002.
  EXPECT_EQ(uno("SELECT PRBA_NUMERO FROM PREFIJOS_BANCOS WHERE TIDO_COD = 71 AND CUBA_COD = 1 "
                "AND PRBA_PREF = '0000'")
                .toString(),
            "000002");

  // The same cheque cannot leave twice, nor one that never came in.
  EXPECT_THROW(consigne("0", true), kv::DbError);
  // Written as try and catch because the message is checked too; ADD_FAILURE covers the case where
  // the deposit is accepted.
  try {
    consigne("0", true, "7777");
    ADD_FAILURE();
  } catch (const kv::DbError& e) {
    // The message has to name bank, account and number, so the user can tell which cheque of a
    // deposit was refused.
    EXPECT_TRUE(e.mensaje().contains("07 123456 7777")) << e.mensaje().toStdString();
  }

  // A receipt whose cheque went to the bank cannot be cancelled before the deposit.
  EXPECT_THROW(sql("UPDATE RECIBOS_CAJA SET RECA_ANULADO = 'S' WHERE RECA_ID = ?", {id}), kv::DbError);
  // The refused update must leave the receipt as it was, still in force.
  EXPECT_EQ(uno("SELECT RECA_ANULADO FROM RECIBOS_CAJA WHERE RECA_ID = ?", {id}).toString(), "N");

  // Cancelling a deposit gives its cheque back to the register, and lifting the cancellation takes
  // it out again under the same deposit key.
  sql("UPDATE CONSIGNA SET CONS_ANULADO = 'S' WHERE CONS_ID = ?", {cons});
  EXPECT_EQ(salida(id, 2), (std::pair{0, 0}));
  sql("UPDATE CONSIGNA SET CONS_ANULADO = 'N' WHERE CONS_ID = ?", {cons});
  EXPECT_EQ(salida(id, 2), (std::pair{71, cons}));
  // A changed cash line holds no document: the deposit's cheque stays out of the register.
  sql("UPDATE CONSIGNA_DETALLE SET CSDE_MONTO = 29000 WHERE CONS_ID = ? AND FOPA_ID = 1", {cons});
  EXPECT_EQ(salida(id, 2), (std::pair{71, cons}));
  // Deleting the header alone is enough to return the cheque; the test does not delete the detail
  // lines first.
  sql("DELETE FROM CONSIGNA WHERE CONS_ID = ?", {cons});
  EXPECT_EQ(salida(id, 2), (std::pair{0, 0}));
}

TEST_F(CajaBancos, ConsignacionBancariaCuadraEnAmbosLibros) {
  guarde(recibo({{1, "30000.75"}, {2, "20000", "07", "123456", "0001"}}, "50000.75"));
  int cons = consigne("30000", true);
  // contabilice returns the result for one ledger and fills this second one through the pointer;
  // both are checked, since either could fail by itself.
  Posteo niif;
  auto p = contabilice("CONTABIL_CONSIGNA", cons, 1, &niif);
  ASSERT_EQ(p.nerrores, 0) << errores(cons).toStdString();
  ASSERT_EQ(niif.nerrores, 0) << errores(cons).toStdString();
  EXPECT_EQ(p.revisar, "N");
  pendiente(p.idcnt);
  // The flag picks the ledger read by sumas and neto_cuenta. The net is debits less credits, so in
  // each ledger the bank's 50,000 is offset by -30,000 of cash and -20,000 of cheques.
  for (bool n : {false, true}) {
    auto s = sumas(71, cons, n);
    EXPECT_EQ(s.debitos, dec("50000")) << n;
    EXPECT_EQ(s.creditos, dec("50000")) << n;
    EXPECT_EQ(neto_cuenta(71, cons, "11100501", n), dec("50000"));   // the bank
    EXPECT_EQ(neto_cuenta(71, cons, "11050501", n), dec("-30000"));  // cash leaves the register
    EXPECT_EQ(neto_cuenta(71, cons, "11050505", n), dec("-20000"));  // and so does the cheque
  }
  // The bank's line carries the third party 890903938 and not 79123456, the customer whose receipt
  // brought the money in.
  EXPECT_EQ(uno("SELECT D.TERC_NIT FROM COMPROBANTE_DETALLE D JOIN COMPROBANTE_ENCABEZADO E "
                "ON E.ENCO_CONSEC = D.ENCO_CONSEC WHERE E.ENCO_TIPOREF = 71 AND D.CUEN_COD = '11100501'")
                .toString(),
            "890903938");
  EXPECT_EQ(
      uno("SELECT TICO_COD || PRCO_PREF || ENCO_NUMERO FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 71").toString(),
      "CB 0000000001");

  // A bank account without ledger account is an error of the posting.
  sql("UPDATE CUENTAS_BANCO SET CUBA_CTACONTA = NULL WHERE CUBA_COD = 1");
  // The same deposit is posted a second time. The missing account doesn't throw: it is counted in
  // nerrores and its text is left in ERRORES under the document's type and key.
  p = contabilice("CONTABIL_CONSIGNA", cons, 1);
  EXPECT_EQ(p.nerrores, 1);
  EXPECT_EQ(uno("SELECT ERRO_CADENA FROM ERRORES WHERE ERRO_TIPODOC = 71 AND ERRO_IDDOC = ?", {cons}).toString(),
            "Falta la cuenta de bancos en la interfaz CONSIGNACIONES BANCOLOMBIA.");
}

// VISA vouchers and transfers go straight into a bank: storing the receipt records the card deposit and the
// bank deposit, links them to the receipt for the counter to post them, and both post balanced.
TEST_F(CajaBancos, FormasQueVanAlBancoSeConsignanSolas) {
  // The last value of the VISA payment is the VAT within it: 23,800 less 3,800 leaves the 20,000
  // on which two of the withholdings are worked out. The three payments add up to 50,000.75.
  int id = guarde(
      recibo({{1, "10000"}, {3, "23800", "01", "4111", "123456", "3800"}, {5, "16200.75", "51", "455000", "TRF-99"}},
             "50000.75"));
  // Ordered by destination type, so links[0] is the card deposit, 64, and links[1] the bank
  // deposit, 71.
  auto links = todas(
      "SELECT COFA_TIPODES, COFA_IDDES, COFA_LISTA, COFA_UNIDAD, COFA_CANTCR FROM CONSOLIDADO_FALTANTES "
      "WHERE COFA_TIPOORI = 61 AND COFA_IDORI = ? ORDER BY COFA_TIPODES",
      {id});
  // Two links for three payments: the cash stays in the register and gets no deposit. This is an
  // ASSERT because the rows are indexed below.
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0][0].toInt(), 64);
  EXPECT_EQ(links[0][2].toInt(), 1);
  EXPECT_EQ(links[0][3].toString(), "0000");
  EXPECT_EQ(a_dec(links[0][4]), dec("23800"));
  EXPECT_EQ(links[1][0].toInt(), 71);
  EXPECT_EQ(links[1][2].toInt(), 2);
  EXPECT_EQ(links[1][3].toString(), "0000");
  int tarjetas = links[0][1].toInt();
  int banco = links[1][1].toInt();
  // Both documents are already out of the register when the receipt has been stored, each one
  // through its own deposit; no call to consigne was needed.
  EXPECT_EQ(salida(id, 2), (std::pair{64, tarjetas}));
  EXPECT_EQ(salida(id, 3), (std::pair{71, banco}));

  // What the VISA network keeps: 2.5 % commission; 1.5 % and 0.414 % of the 20,000 without VAT; 15 % of the VAT.
  auto t = todas(
      "SELECT COTA_NUMERO, COTA_COMISION, COTA_RTFTE, COTA_RTICA, COTA_RTIVA, CUBA_COD "
      "FROM CONSIGNA_TARJETAS WHERE COTA_ID = ?",
      {tarjetas});
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0][0].toString(), "000001");
  // The commission is taken on the whole voucher, VAT included: 2.5 % of 23,800 is 595. The others
  // use their own bases: 1.5 % of 20,000 is 300, 0.414 % of 20,000 is 82.8 and 15 % of 3,800 is
  // 570.
  EXPECT_EQ(a_dec(t[0][1]), dec("595"));
  EXPECT_EQ(a_dec(t[0][2]), dec("300"));
  EXPECT_EQ(a_dec(t[0][3]), dec("82.8"));
  EXPECT_EQ(a_dec(t[0][4]), dec("570"));

  contabilice_todo("CONTABIL_CONSIGNATAR", tarjetas, 5);
  for (bool n : {false, true}) {
    EXPECT_EQ(sumas(64, tarjetas, n).debitos, dec("23800")) << n;
    EXPECT_EQ(sumas(64, tarjetas, n).creditos, dec("23800")) << n;
    // The bank receives what is left after commission and withholdings: 23,800 - 595 - 300 - 82.8
    // - 570 = 22,252.2. The vouchers' account is still credited with the full 23,800, which keeps
    // the posting balanced.
    EXPECT_EQ(neto_cuenta(64, tarjetas, "11100501", n), dec("22252.2"));
    EXPECT_EQ(neto_cuenta(64, tarjetas, "530515", n), dec("595"));
    EXPECT_EQ(neto_cuenta(64, tarjetas, "11050510", n), dec("-23800"));
  }
  contabilice_todo("CONTABIL_CONSIGNA", banco, 2);
  // A transfer has no deductions, so the whole 16,200.75 moves from the form's account to the
  // bank's.
  EXPECT_EQ(neto_cuenta(71, banco, "11100502"), dec("16200.75"));
  EXPECT_EQ(neto_cuenta(71, banco, "11050520"), dec("-16200.75"));

  // The receipt itself debits the forms' accounts, so in the end the money sits in the banks.
  contabilice_todo("CONTABIL_RECICAJA", id, 1);
  EXPECT_EQ(sumas(61, id, false).debitos, sumas(61, id, false).creditos);

  // Cancelling the receipt cancels both deposits and gives nothing back to the register.
  sql("UPDATE RECIBOS_CAJA SET RECA_ANULADO = 'S' WHERE RECA_ID = ?", {id});
  EXPECT_EQ(uno("SELECT COTA_ANULADO FROM CONSIGNA_TARJETAS WHERE COTA_ID = ?", {tarjetas}).toString(), "S");
  EXPECT_EQ(uno("SELECT CONS_ANULADO FROM CONSIGNA WHERE CONS_ID = ?", {banco}).toString(), "S");
  // The links go as well, so the cancelled receipt no longer points to deposits for the counter to
  // post.
  EXPECT_EQ(uno("SELECT COUNT(*) FROM CONSOLIDADO_FALTANTES WHERE COFA_TIPOORI = 61 AND COFA_IDORI = ?", {id}).toInt(),
            0);
  EXPECT_EQ(uno("SELECT COUNT(*) FROM DOCUMENTOS_PAGO_CAJA").toInt(), 0);
}

// The card deposit's withholding lines carry the bases the network computed them on: the vouchers less their VAT
// for income tax and ICA, the VAT for the VAT withholding; never a base worked back from a rounded withholding
// (259.51 of ICA at 0.414 % would give 62,683.57).
TEST_F(CajaBancos, RetencionesDeTarjetasConLaBaseDeSuCalculo) {
  // 74,594 less 11,910 of VAT leaves a base of 62,684. These amounts are chosen so that rounding
  // shows: 0.414 % of 62,684 is 259.51176, stored as 259.51, and dividing that back does not
  // return 62,684.
  int id = guarde(recibo({{3, "74594", "01", "4111", "778", "11910"}}, "74594"));
  const int tarjetas = uno("SELECT COFA_IDDES FROM CONSOLIDADO_FALTANTES WHERE COFA_TIPOORI = 61 AND COFA_IDORI = ? "
                           "AND COFA_TIPODES = 64",
                           {id})
                           .toInt();
  // Stops here if the receipt left no card deposit, since everything below looks rows up by this
  // key.
  ASSERT_GT(tarjetas, 0);
  contabilice_todo("CONTABIL_CONSIGNATAR", tarjetas, 5);
  // One expected withholding line: account, base, percentage and debit. The rows must stay in
  // account order, because they are compared by position with a query ordered by CUEN_COD.
  struct Linea {
    const char* cuenta;
    const char* base;
    const char* porcentaje;
    const char* valor;
  } esperadas[] = {
      {"135515", "62684", "1.5", "940.26"},
      {"135517", "11910", "15", "1786.5"},
      {"135518", "62684", "0.414", "259.51"},
  };
  // Both ledgers must hold the same bases. The table name is put into the text with arg because
  // SQL parameters can stand for values but not for table names.
  for (const char* tabla : {"COMPROBANTE_DETALLE", "COMPROBANTE_DETALLE_NIIF"}) {
    auto f = todas(QString("SELECT D.CUEN_COD, D.CODE_BASE, D.CODE_PORC, D.CODE_DEBITO FROM %1 D "
                           "JOIN COMPROBANTE_ENCABEZADO E ON E.ENCO_CONSEC = D.ENCO_CONSEC "
                           "WHERE E.ENCO_TIPOREF = 64 AND E.ENCO_IDREF = ? AND D.CODE_BASE IS NOT NULL "
                           "ORDER BY D.CUEN_COD")
                       .arg(tabla),
                   {tarjetas});
    // Lines without a base are filtered out by the query, which leaves the three withholdings. The
    // size is asserted before the loop reads f[0] to f[2].
    ASSERT_EQ(f.size(), 3u) << tabla;
    for (size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(std::string(tabla) + " " + esperadas[i].cuenta);
      EXPECT_EQ(f[i][0].toString(), esperadas[i].cuenta);
      EXPECT_EQ(a_dec(f[i][1]), dec(esperadas[i].base));
      EXPECT_EQ(a_dec(f[i][2]), dec(esperadas[i].porcentaje));
      EXPECT_EQ(a_dec(f[i][3]), dec(esperadas[i].valor));
    }
  }
}

TEST_F(CajaBancos, EfectivoDeLaCajaAntesDeUnaFecha) {
  // The cheque of this receipt must not count: only its 30,000.75 of cash belongs to the balance.
  Recibo a = recibo({{1, "30000.75"}, {2, "20000", "07", "123456", "0001"}}, "50000.75");
  guarde(a);
  Recibo b = recibo({{1, "5000"}}, "5000");
  b.fecha = {2026, 11, 19};
  guarde(b);
  Recibo otra_caja = recibo({{1, "7000"}}, "7000");
  // Register 2 takes in 7,000 on a day that is counted; it would show in register 1's balance if
  // the procedure did not separate them.
  otra_caja.caja = 2;
  guarde(otra_caja);
  consigne("10000", false);
  // A date and the cash of register 1 before it. The date itself is left out: nothing before the
  // 18th; before the 19th, 30,000.75 - 10,000 deposited = 20,000.75; before the 20th, 5,000 more,
  // 25,000.75.
  struct Caso {
    QDate fecha;
    const char* saldo;
  };
  for (const auto& c :
       {Caso{{2026, 11, 18}, "0"}, Caso{{2026, 11, 19}, "20000.75"}, Caso{{2026, 11, 20}, "25000.75"}}) {
    auto f = todas("SELECT SALDO FROM SALDO_EN_EFECTIVO(1, ?)", {c.fecha});
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(a_dec(f[0][0]), dec(c.saldo)) << c.fecha.toString("yyyy/MM/dd").toStdString();
  }
}

// The register's cash kept by day follows every change of the documents that move it: a cash line cancelled,
// changed or moved to another form, a receipt moved to another register or day, cancelled, given another key or
// deleted, and the same for deposits and for payments, whose transfers move cash between two registers. After
// each step, the cash of registers 1 and 2 before the 19th and before the 20th, worked out by hand.
TEST_F(CajaBancos, EfectivoGuardadoPorDiaSigueALosDocumentos) {
  // Rows are inserted directly with fixed keys and NUMOK 'S', so that the steps can name them.
  // Inside this test the strings recibo and salida hide the fixture's methods of the same names.
  const QString recibo =
      "INSERT INTO RECIBOS_CAJA (RECA_ID, CAJA_ID, TIDO_COD, PREF_PRE, RECA_NUMERO, NUMOK, RECA_FECHA, TERC_NIT, "
      "COBR_COD) VALUES (9001, 1, 61, 'RC', 'E-1', 'S', DATE '2026-11-18', '79123456', 1)";
  const QString efectivo =
      "INSERT INTO RECIBOS_CAJA_PAGO (RECA_ID, RCPA_ITEM, FOPA_ID, RCPA_MONTO) VALUES (9001, 1, 1, 30000)";
  const QString cheque =
      "INSERT INTO RECIBOS_CAJA_PAGO (RECA_ID, RCPA_ITEM, FOPA_ID, RCPA_BANCO, RCPA_CUENTA, RCPA_NUMERO, RCPA_MONTO) "
      "VALUES (9001, 2, 2, '07', '123456', '0001', 20000)";
  const QString consignacion =
      "INSERT INTO CONSIGNA (CONS_ID, CUBA_COD, PRBA_PREF, CONS_NUMERO, NUMOK, CONS_FECHA, CAJA_ID) "
      "VALUES (9001, 1, '0000', 'E-1', 'S', DATE '2026-11-18', 1)";
  const QString consignado =
      "INSERT INTO CONSIGNA_DETALLE (CONS_ID, CSDE_ITEM, FOPA_ID, CSDE_MONTO) VALUES (9001, 1, 1, 10000)";
  // Type '3' is a plain payment: the 500 of its line leaves register 1 and enters no other.
  const QString egreso =
      "INSERT INTO EGRESOS (EGRE_ID, PREF_PRE, EGRE_NUMERO, NUMOK, EGRE_FECHA, EGRE_TIPO, CAJA_ID) "
      "VALUES (9001, 'CE', 'E-1', 'S', DATE '2026-11-18', '3', 1)";
  const QString salida =
      "INSERT INTO EGRESOS_CAJA (EGRE_ID, EGCA_ITEM, CAJA_ID, FOPA_ID, EGCA_MONTO) VALUES (9001, 1, 1, 1, 500)";
  // Type '2' is a transfer. The header's CAJA_ID is the register that receives, 2, and the CAJA_ID
  // of the line below is the one that pays, 1.
  const QString traslado =
      "INSERT INTO EGRESOS (EGRE_ID, PREF_PRE, EGRE_NUMERO, NUMOK, EGRE_FECHA, EGRE_TIPO, CAJA_ID) "
      "VALUES (9002, 'CE', 'E-2', 'S', DATE '2026-11-18', '2', 2)";
  const QString trasladado =
      "INSERT INTO EGRESOS_CAJA (EGRE_ID, EGCA_ITEM, CAJA_ID, FOPA_ID, EGCA_MONTO) VALUES (9002, 1, 1, 1, 4000)";
  // One step: its statements and the four balances expected after it. Steps build on each other,
  // so their order matters and a change to one can alter the figures of those that follow.
  struct Paso {
    const char* nombre;
    QStringList sentencias;
    // Registers 1 and 2, before the 19th and before the 20th.
    const char* caja1_19;
    const char* caja1_20;
    const char* caja2_19;
    const char* caja2_20;
  };
  // Balances may go below zero: a deposit with no receipt behind it gives -10,000. Payment and
  // transfer together give register 1 -500 - 4,000 = -4,500 and register 2 4,000. When the
  // transfer names register 1 as receiver too, the expected figures are -4,500 and 0: the 4,000
  // goes out and is not added back. With the payment moved to the 19th, register 1 has -4,000
  // before the 19th and -4,500 before the 20th.
  const Paso pasos[] = {
      {"recibo en efectivo y cheque", {recibo, efectivo, cheque}, "30000", "30000", "0", "0"},
      {"linea anulada",
       {"UPDATE RECIBOS_CAJA_PAGO SET RCPA_ANULADO = 'S' WHERE RECA_ID = 9001 AND RCPA_ITEM = 1"},
       "0",
       "0",
       "0",
       "0"},
      {"linea de nuevo y por otro monto",
       {"UPDATE RECIBOS_CAJA_PAGO SET RCPA_ANULADO = 'N', RCPA_MONTO = 25000 WHERE RECA_ID = 9001 AND RCPA_ITEM = 1"},
       "25000",
       "25000",
       "0",
       "0"},
      {"recibo a la caja 2", {"UPDATE RECIBOS_CAJA SET CAJA_ID = 2 WHERE RECA_ID = 9001"}, "0", "0", "25000", "25000"},
      {"recibo del dia siguiente",
       {"UPDATE RECIBOS_CAJA SET RECA_FECHA = DATE '2026-11-19' WHERE RECA_ID = 9001"},
       "0",
       "0",
       "0",
       "25000"},
      {"recibo anulado", {"UPDATE RECIBOS_CAJA SET RECA_ANULADO = 'S' WHERE RECA_ID = 9001"}, "0", "0", "0", "0"},
      {"recibo de nuevo", {"UPDATE RECIBOS_CAJA SET RECA_ANULADO = 'N' WHERE RECA_ID = 9001"}, "0", "0", "0", "25000"},
      {"otra llave", {"UPDATE RECIBOS_CAJA SET RECA_ID = 9002 WHERE RECA_ID = 9001"}, "0", "0", "0", "25000"},
      {"linea a cheque y de vuelta",
       {"UPDATE RECIBOS_CAJA_PAGO SET FOPA_ID = 2, RCPA_BANCO = '07', RCPA_CUENTA = '123456', RCPA_NUMERO = '0002' "
        "WHERE RECA_ID = 9002 AND RCPA_ITEM = 1"},
       "0",
       "0",
       "0",
       "0"},
      {"linea de vuelta a efectivo",
       {"UPDATE RECIBOS_CAJA_PAGO SET FOPA_ID = 1, RCPA_BANCO = NULL, RCPA_CUENTA = NULL, RCPA_NUMERO = NULL "
        "WHERE RECA_ID = 9002 AND RCPA_ITEM = 1"},
       "0",
       "0",
       "0",
       "25000"},
      {"linea borrada y otra",
       {"DELETE FROM RECIBOS_CAJA_PAGO WHERE RECA_ID = 9002 AND RCPA_ITEM = 1",
        "INSERT INTO RECIBOS_CAJA_PAGO (RECA_ID, RCPA_ITEM, FOPA_ID, RCPA_MONTO) VALUES (9002, 3, 1, 1000)"},
       "0",
       "0",
       "0",
       "1000"},
      {"recibo borrado", {"DELETE FROM RECIBOS_CAJA WHERE RECA_ID = 9002"}, "0", "0", "0", "0"},
      {"consignacion", {consignacion, consignado}, "-10000", "-10000", "0", "0"},
      {"consignacion anulada", {"UPDATE CONSIGNA SET CONS_ANULADO = 'S' WHERE CONS_ID = 9001"}, "0", "0", "0", "0"},
      {"consignacion de nuevo, del dia siguiente y de la caja 2",
       {"UPDATE CONSIGNA SET CONS_ANULADO = 'N' WHERE CONS_ID = 9001",
        "UPDATE CONSIGNA SET CONS_FECHA = DATE '2026-11-19', CAJA_ID = 2 WHERE CONS_ID = 9001"},
       "0",
       "0",
       "0",
       "-10000"},
      {"consignacion con otra llave y otro monto",
       {"UPDATE CONSIGNA SET CONS_ID = 9002 WHERE CONS_ID = 9001",
        "UPDATE CONSIGNA_DETALLE SET CSDE_MONTO = 6000 WHERE CONS_ID = 9002"},
       "0",
       "0",
       "0",
       "-6000"},
      {"consignacion borrada", {"DELETE FROM CONSIGNA WHERE CONS_ID = 9002"}, "0", "0", "0", "0"},
      {"egreso y traslado de la caja 1 a la 2",
       {egreso, salida, traslado, trasladado},
       "-4500",
       "-4500",
       "4000",
       "4000"},
      {"traslado hacia la caja 1 misma",
       {"UPDATE EGRESOS SET CAJA_ID = 1 WHERE EGRE_ID = 9002"},
       "-4500",
       "-4500",
       "0",
       "0"},
      {"traslado de nuevo a la caja 2 y egreso del dia siguiente",
       {"UPDATE EGRESOS SET CAJA_ID = 2 WHERE EGRE_ID = 9002",
        "UPDATE EGRESOS SET EGRE_FECHA = DATE '2026-11-19' WHERE EGRE_ID = 9001"},
       "-4000",
       "-4500",
       "4000",
       "4000"},
      {"linea del traslado anulada",
       {"UPDATE EGRESOS_CAJA SET EGCA_ANULADO = 'S' WHERE EGRE_ID = 9002"},
       "0",
       "-500",
       "0",
       "0"},
      {"linea de nuevo y traslado anulado",
       {"UPDATE EGRESOS_CAJA SET EGCA_ANULADO = 'N' WHERE EGRE_ID = 9002",
        "UPDATE EGRESOS SET EGRE_ANULADO = 'S' WHERE EGRE_ID = 9002"},
       "0",
       "-500",
       "0",
       "0"},
      {"traslado de nuevo, egreso con otra llave",
       {"UPDATE EGRESOS SET EGRE_ANULADO = 'N' WHERE EGRE_ID = 9002",
        "UPDATE EGRESOS SET EGRE_ID = 9003 WHERE EGRE_ID = 9001"},
       "-4000",
       "-4500",
       "4000",
       "4000"},
      {"egreso y traslado borrados", {"DELETE FROM EGRESOS WHERE EGRE_ID IN (9002, 9003)"}, "0", "0", "0", "0"},
  };
  // Asks the same procedure as the test above, one register and one date at a time.
  auto efectivo_de = [&](int caja, const QDate& fecha) {
    return a_dec(uno("SELECT SALDO FROM SALDO_EN_EFECTIVO(?, ?)", {caja, fecha}));
  };
  for (const auto& p : pasos) {
    SCOPED_TRACE(p.nombre);
    // The statements of a step are committed together before the balances are read. A step with
    // two statements is therefore checked only in its final state, not between them.
    kv::Transaction t(att);
    for (const QString& s : p.sentencias) kv::ejecutar(t, s);
    t.commit();
    EXPECT_EQ(efectivo_de(1, {2026, 11, 19}), dec(p.caja1_19));
    EXPECT_EQ(efectivo_de(1, {2026, 11, 20}), dec(p.caja1_20));
    EXPECT_EQ(efectivo_de(2, {2026, 11, 19}), dec(p.caja2_19));
    EXPECT_EQ(efectivo_de(2, {2026, 11, 20}), dec(p.caja2_20));
  }
}

TEST_F(CajaBancos, BonoValidoNoUsadoYNoVencido) {
  // The query returns the voucher that can be used on a date for an amount, and no row when there
  // is none.
  auto bono = [&](QDate fecha, const char* monto) {
    return todas("SELECT BANCO, CUENTA, NUMERO, FECHA FROM VALIDE_BONO(?, ?)", {fecha, kv::test::qdec(monto)});
  };
  auto f = bono({2026, 11, 18}, "50000");
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0][0].toString(), "99");
  EXPECT_EQ(f[0][1].toString(), "BONOS");
  EXPECT_EQ(f[0][2].toString(), "000101");  // 000100 expired
  EXPECT_EQ(f[0][3].toDate(), QDate(2026, 6, 1));
  // No valid voucher is found for 70,000, and the one dated 2026-06-01 is no longer offered for
  // 50,000 on 2027-07-01.
  EXPECT_TRUE(bono({2026, 11, 18}, "70000").empty());
  EXPECT_TRUE(bono({2027, 7, 1}, "50000").empty());

  // Form 6 with the same bank, account and number uses the voucher up; the query that found it
  // above, for the same date and amount, now finds nothing.
  guarde(recibo({{6, "50000", "99", "BONOS", "000101"}}, "50000"));
  EXPECT_TRUE(bono({2026, 11, 18}, "50000").empty());
}

TEST_F(CajaBancos, NumeracionDelReciboLaConfirmaLaBase) {
  int a = guarde(recibo({{1, "1000"}}, "1000"));
  // Number and NUMOK are read as one string: 000001 followed by the S that marks the number as
  // confirmed.
  EXPECT_EQ(uno("SELECT RECA_NUMERO || NUMOK FROM RECIBOS_CAJA WHERE RECA_ID = ?", {a}).toString(), "000001S");
  EXPECT_EQ(uno("SELECT PREF_ACTUAL FROM PREFIJOS WHERE TIDO_COD = 61 AND PREF_PRE = 'RC'").toString(), "000002");

  // Another counter took 000002 by hand: the next receipt proposed as 000002 skips it.
  sql("INSERT INTO RECIBOS_CAJA (RECA_ID, CAJA_ID, PREF_PRE, RECA_NUMERO, NUMOK, RECA_FECHA, TERC_NIT) "
      "VALUES (9000, 1, 'RC', '000002', 'S', DATE '2026-11-18', '79123456')");
  int b = guarde(recibo({{1, "1000"}}, "1000"));
  EXPECT_EQ(uno("SELECT RECA_NUMERO FROM RECIBOS_CAJA WHERE RECA_ID = ?", {b}).toString(), "000003");
  // The prefix moves past the number really given, 000003, so the next proposal is 000004 and not
  // one already in use.
  EXPECT_EQ(uno("SELECT PREF_ACTUAL FROM PREFIJOS WHERE TIDO_COD = 61 AND PREF_PRE = 'RC'").toString(), "000004");

  // A number already used cannot be stored twice.
  EXPECT_THROW(sql("INSERT INTO RECIBOS_CAJA (RECA_ID, CAJA_ID, PREF_PRE, RECA_NUMERO, NUMOK, RECA_FECHA) "
                   "VALUES (9001, 1, 'RC', '000001', 'S', DATE '2026-11-18')"),
               kv::DbError);

  // Stored receipts leave their audit row.
  EXPECT_EQ(uno("SELECT AUDI_USUARIO FROM AUDITORIA WHERE TIDO_COD = 61 AND AUDI_OPER = 'I' AND AUDI_IDDOC = ?", {a})
                .toString(),
            "CAJERO");
}

TEST_F(CajaBancos, NombreDeLaCopiaImpresa) {
  int id = guarde(recibo({{1, "1000"}}, "1000"));
  // A query without rows becomes a text of its own, so a document that doesn't exist is told apart
  // from one named ORIGINAL.
  auto nombre = [&](int tipo, int doc) {
    auto f = todas("SELECT * FROM NRO_COPIA(?, ?)", {tipo, doc});
    return f.empty() ? QString("(sin fila)") : f[0][0].toString();
  };
  // Asking for the name doesn't count a print; INCREMENTE_NROCOPIA does. The name follows the
  // count: none is ORIGINAL, one is COPIA 1, two is COPIA 2.
  EXPECT_EQ(nombre(61, id), "ORIGINAL");
  sql("EXECUTE PROCEDURE INCREMENTE_NROCOPIA (61, ?)", {id});
  EXPECT_EQ(nombre(61, id), "COPIA 1");
  sql("EXECUTE PROCEDURE INCREMENTE_NROCOPIA (61, ?)", {id});
  EXPECT_EQ(nombre(61, id), "COPIA 2");
  EXPECT_EQ(nombre(61, 424242), "(sin fila)");
  // Another type of document, an invoice with no counted print, is also an ORIGINAL.
  EXPECT_EQ(nombre(31, 1), "ORIGINAL");
}

// A stored receipt has no counter row until its first counted print; two desks making that first print at once
// count two prints, neither is refused.
TEST_F(CajaBancos, PrimeraCopiaContadaEnDosCajasALaVez) {
  int id = guarde(recibo({{1, "1000"}}, "1000"));
  EXPECT_EQ(uno("SELECT COUNT(*) FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 61 AND CPDO_IDDOC = ?", {id}).toInt(), 0);
  // Left open on purpose: the first count of this document stays uncommitted while the second desk
  // tries to make its own.
  kv::Transaction primera(att);
  kv::ejecutar(primera, "EXECUTE PROCEDURE INCREMENTE_NROCOPIA (61, ?)", {id});
  // Written by the other thread and read only after join, which orders the two accesses; no atomic
  // is needed.
  bool rechazada = false;
  std::thread otra([&] {
    // The second desk needs a connection of its own, as the first one is holding its transaction
    // open in the main thread.
    kv::Attachment b;
    b.conectar(inst.ruta_compania(), "CAJERO", "local");
    try {
      kv::Transaction t(b);
      kv::ejecutar(t, "EXECUTE PROCEDURE INCREMENTE_NROCOPIA (61, ?)", {id});
      t.commit();
    } catch (const std::exception&) {
      // The refusal is kept in the flag and checked by the main thread; an exception leaving the
      // thread's function would end the whole test program.
      rechazada = true;
    }
  });
  // Waits until the other desk is really blocked. Without this the first transaction could commit
  // before the second began, and the test would pass with no clash at all.
  EXPECT_TRUE(kv::test::espera_otro_bloqueado(att));
  // The commit has to come before join: the other thread is waiting for this transaction, and
  // joining first would leave both waiting.
  primera.commit();
  otra.join();
  EXPECT_FALSE(rechazada);
  // Two prints in one row: the second desk added to the count the first had just stored.
  EXPECT_EQ(uno("SELECT CPDO_COPIAS FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 61 AND CPDO_IDDOC = ?", {id}).toInt(), 2);
}

TEST_F(CajaBancos, GeneradoresDeLlaves) {
  // Each procedure hands out the keys of one kind of document; the trace names the one that fails.
  for (const char* p :
       {"CAMBIE_ID_RECICAJA", "CAMBIE_ID_CONSIGNA", "CAMBIE_ID_CONSIGNATAR", "CAMBIE_ID_INTERCAJA",
        "CAMBIE_ID_INTERBANCO", "CAMBIE_ID_INTERCARTERA", "CAMBIE_ID_CUENTA_BANCO", "CAMBIE_ID_COMPROBA",
        "CAMBIE_ID_FACTURA", "CAMBIE_ID_ANTICLIE", "CAMBIE_ID_CHEQUE", "CAMBIE_ID_RETIRO", "CAMBIE_ID_NOTA_DB_BANCO",
        "CAMBIE_ID_NOTA_CR_BANCO", "CAMBIE_ID_TRASLADO", "CAMBIE_ID_DEV_CHEQUES"}) {
    SCOPED_TRACE(p);
    int a = uno(QString("EXECUTE PROCEDURE %1").arg(p)).toInt();
    int b = uno(QString("EXECUTE PROCEDURE %1").arg(p)).toInt();
    EXPECT_GT(a, 0);
    // With nobody else taking keys, two calls in a row give consecutive values, so a generator
    // neither repeats a key nor skips one.
    EXPECT_EQ(b, a + 1);
  }
  // Keys continue after the demo's rows (two keys taken above).
  EXPECT_EQ(uno("EXECUTE PROCEDURE CAMBIE_ID_INTERCAJA").toInt(),
            uno("SELECT MAX(INCJ_ID) FROM INTERFAZ_CAJA").toInt() + 3);
}

}  // namespace
