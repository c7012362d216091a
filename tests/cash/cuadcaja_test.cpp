// The day's cash count of a register against a day stored through the counter's own flow: the totals of the
// database's procedures agree with the stored receipts, and the window prints them (chosen by keys in its
// fields) on a layout whose detail runs over two pages.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCryptographicHash>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <iostream>
#include <map>

#include "cash/cuadcaja.h"
#include "cash/registro.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/data/recibo_caja_prueba.h"
#include "tests/support/decimal_prueba.h"
#include "tests/support/dia_de_caja.h"
#include "tests/support/entorno.h"
#include "tests/support/pdf_lectura.h"
#include "ui/registro.h"

using kv::Decimal;
using kv::test::d;
using kv::test::Entorno;
using kv::test::LectorPdf;
using kv::test::LineaPago;

namespace {

// The cash count window opened as the main window opens it, printed to "cuadre.PDF" with its F2 key.
void imprimir_con_f2() {
  QPointer<Tfcuadcaja> w = qobject_cast<Tfcuadcaja*>(kv::crear_ventana("Tfcuadcaja", nullptr));
  ASSERT_TRUE(w);
  w->show();
  w->solo_pdf = true;
  w->nombre_pdf = "cuadre";
  QTest::keyClick(w, Qt::Key_F2);
}

class Cuadre : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_cash();
    recibo = std::make_unique<kv::test::ReciboCajaPrueba>();
    // A day at the counter: an old invoice paid in cash, another with a cheque and cash, and a part payment.
    pagar("2", d("50000.75"), {});
    pagar("5", d("23800"), {{2, d("20000"), "07", "1234", "555001"}, {1, d("3800")}});
    pagar("8", d("10000"), {{2, d("10000"), "07", "1234", "555002"}});
  }
  void pagar(const QString& factura, Decimal recibido, const std::vector<LineaPago>& lineas) {
    recibo->nuevo();
    ASSERT_TRUE(recibo->factura("FV", factura.rightJustified(8, QChar(0x30)))) << factura.toStdString();
    recibo->entregar(recibido);
    if (!lineas.empty()) recibo->lineas(lineas);
    try {
      recibo->grabar();
    } catch (...) {
      FAIL() << e.dialogos.textos().join(" | ").toStdString();
    }
  }
  QVariantList totales(const QStringList& columnas) {
    auto f = kv::filas(e.dm->Ketrova, "SELECT " + columnas.join(", ") + " FROM CUADRE_UNA_CAJA(CURRENT_DATE, 1)");
    return f.empty() ? QVariantList() : f[0];
  }
  Decimal suma(const QString& sql) { return kv::valor_unico(e.dm->Ketrova, sql).value<Decimal>(); }

  Entorno e;
  std::unique_ptr<kv::test::ReciboCajaPrueba> recibo;
};

TEST_F(Cuadre, TotalesDelDiaCuadranConLosRecibosGuardados) {
  const Decimal recibido =
      suma("SELECT SUM(RECA_MONTO) FROM RECIBOS_CAJA WHERE CAJA_ID = 1 AND RECA_FECHA = CURRENT_DATE");
  ASSERT_EQ(recibido, d("83800")) << "the cash counter rounds the first receipt to whole pesos";
  const auto t = totales({"RECIMIN", "RECIMAX", "INGTOTAL", "FORMAP1", "FORMAP2", "FORMAOT", "SALDOINI", "SALDOFIN",
                          "MOVDIA", "INGCXC + INGCONTADO + INGOTROS", "FORMAP0"});
  ASSERT_EQ(t.size(), 11);
  const auto numeros =
      kv::filas(e.dm->Ketrova,
                "SELECT MIN(TRIM(PREF_PRE) || TRIM(RECA_NUMERO)), MAX(TRIM(PREF_PRE) || TRIM(RECA_NUMERO)) "
                "FROM RECIBOS_CAJA WHERE CAJA_ID = 1 AND RECA_FECHA = CURRENT_DATE");
  EXPECT_EQ(t[0].toString().trimmed(), numeros[0][0].toString());
  EXPECT_EQ(t[1].toString().trimmed(), numeros[0][1].toString());
  EXPECT_EQ(t[2].value<Decimal>(), recibido);
  EXPECT_EQ(t[3].value<Decimal>(), d("53800")) << "cash lines";
  EXPECT_EQ(t[4].value<Decimal>(), d("30000")) << "cheque lines";
  EXPECT_EQ(t[5].value<Decimal>(), d("30000")) << "other payment forms";
  EXPECT_EQ(t[7].value<Decimal>() - t[6].value<Decimal>(), d("53800")) << "the register's cash grew by the cash in";
  EXPECT_EQ(t[8].value<Decimal>(), d("53800"));
  EXPECT_EQ(t[9].value<Decimal>(), recibido);
  EXPECT_EQ(t[10].value<Decimal>(), Decimal()) << "form 10 moved nothing: zero, not empty";

  // The lists: the cheques received, the documents settled and the one left with a balance.
  auto cheques = kv::filas(e.dm->Ketrova, "SELECT CHENUMERO, CHEMONTO FROM CUADRE_UNA_CAJA_FPAGO(CURRENT_DATE, 1)");
  ASSERT_EQ(cheques.size(), 2u);
  EXPECT_EQ(suma("SELECT SUM(CHEMONTO) FROM CUADRE_UNA_CAJA_FPAGO(CURRENT_DATE, 1)"), d("30000"));
  EXPECT_EQ(kv::valor_unico(e.dm->Ketrova, "SELECT COUNT(*) FROM CUADRE_UNA_CAJA_DETALLE(CURRENT_DATE, 1)").toInt(), 2)
      << "invoices 2 and 5 settled";
  auto abonos =
      kv::filas(e.dm->Ketrova, "SELECT AXCNUMERO, AXCMONTO, AXCSALDO FROM CUADRE_UNA_CAJA_ABONOS(CURRENT_DATE, 1)");
  ASSERT_EQ(abonos.size(), 1u);
  EXPECT_EQ(abonos[0][1].value<Decimal>(), d("10000"));
  EXPECT_EQ(abonos[0][2].value<Decimal>(), d("37600"));

  // Another register and another day see none of it.
  EXPECT_EQ(kv::valor_unico(e.dm->Ketrova, "SELECT INGTOTAL FROM CUADRE_UNA_CAJA(CURRENT_DATE, 3)").value<Decimal>(),
            Decimal());
  EXPECT_EQ(
      kv::valor_unico(e.dm->Ketrova, "SELECT INGTOTAL FROM CUADRE_UNA_CAJA(CURRENT_DATE - 1, 1)").value<Decimal>(),
      Decimal());
}

// A whole day at register 1 (2021-06-15) with every kind of movement the cash count totals, stored as the other
// windows store them: invoices of the day (cash, credit, cancelled, and one of a user of no register), receipts
// for the day's sales, for an older invoice with a financial discount, an advance, a provisional receipt paid in
// five forms, a cancelled receipt and a cancelled payment line; payments of payables and expenses, a transfer
// out and one in, a bank deposit and a cancelled one; the deposits the database makes for the card and transfer
// lines; and the day before, the cash the register starts with. Every total is checked against figures worked
// out by hand here, so a column the procedure forgets or counts twice shows.
class CuadreDia : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    kv::Transaction t(e.dm->Ketrova);
    for (const QString& s : dia()) kv::ejecutar(t, s);
    t.commit();
  }
  // A payment (EGRESOS) of the day FECHA, and one of its cash-register lines.
  static QString egreso(int id, const char* numero, const char* tipo, int caja, const QString& fecha,
                        const char* anulado) {
    return QString(
               "INSERT INTO EGRESOS (EGRE_ID, PREF_PRE, EGRE_NUMERO, NUMOK, EGRE_FECHA, TERC_NIT, EGRE_NOMTERC, "
               "EGRE_CONC, EGRE_TIPO, CAJA_ID, EGRE_ANULADO) VALUES (%1, 'CE', '%2', 'S', %3, '890903938', "
               "'BANCOLOMBIA S.A.', 'EGRESO %2', '%4', %5, '%6')")
        .arg(id)
        .arg(numero, fecha, tipo)
        .arg(caja)
        .arg(anulado);
  }
  static QString salida(int egreso, int item, int caja, int forma, const QString& fecha, const char* monto,
                        const char* anulado = "N") {
    return QString(
               "INSERT INTO EGRESOS_CAJA (EGRE_ID, EGCA_ITEM, CAJA_ID, FOPA_ID, EGCA_FECHA, EGCA_MONTO, "
               "EGCA_ANULADO) VALUES (%1, %2, %3, %4, %5, %6, '%7')")
        .arg(egreso)
        .arg(item)
        .arg(caja)
        .arg(forma)
        .arg(fecha, monto, anulado);
  }
  static QStringList dia() {
    const QString f = "DATE '2021-06-15'", antes = "DATE '2021-06-14'", viejo = "DATE '2021-05-15'";
    const QString cliente = "'52987654', 'MARIA FERNANDA LOPEZ RUIZ'";
    QStringList s;
    // Two more payment forms, so forms 10 and 29 have their columns too.
    s << "INSERT INTO FORMAS_PAGO (FOPA_ID, FOPA_NOM, FOPA_ACTIVO, SUCU_ID, FOPA_CONSECUTIVO, FOPA_CONSIGNA) VALUES "
         "(10, 'CONSIGNACION', 'S', 0, 'N', 'N')"
      << "INSERT INTO FORMAS_PAGO (FOPA_ID, FOPA_NOM, FOPA_ACTIVO, SUCU_ID, FOPA_CONSECUTIVO, FOPA_CONSIGNA) VALUES "
         "(29, 'CREDITO TIENDA', 'S', 0, 'N', 'N')";
    // Invoices: F0 a month old (80,000 on credit); of the day F1 cash 119,000 with 2,500 income-tax withholding,
    // F2 credit 238,000 with 5,000 VAT withholding, F3 cancelled, and F9 of ADMIN (no register).
    const auto factura = [&](int id, const char* numero, const QString& fecha, const char* usuario, const char* contado,
                             const char* total, const char* rtfte, const char* rtiva, const char* anulado) {
      return QString(
                 "INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO, FACT_FECHA, TERC_NIT, FACT_NOMCLIENTE, "
                 "FACT_USUARIO, FACT_CONTADO, FACT_TOTAL, FACT_RTFTEMONTO, FACT_RTIVAMONTO, FACT_ANULADO) VALUES "
                 "(%1, 'FV', '%2', %3, %4, '%5', '%6', %7, %8, %9, '%10')")
          .arg(id)
          .arg(numero, fecha, cliente, usuario, contado, total, rtfte, rtiva)
          .arg(anulado);
    };
    s << factura(900, "90000000", viejo, "CAJERO", "N", "80000", "0", "0", "N")
      << factura(901, "90000001", f, "CAJERO", "S", "119000", "2500", "0", "N")
      << factura(902, "90000002", f, "CAJERO", "N", "238000", "0", "5000", "N")
      << factura(903, "90000003", f, "CAJERO", "S", "50000", "0", "0", "S")
      << factura(909, "90000009", f, "ADMIN", "S", "70000", "0", "0", "N");
    // Receipts, numbered by the database in this order: RC000001 the day before, RC000002 to RC000007 the day.
    const auto recibo = [&](int id, int caja, const char* pref, const QString& fecha, const char* monto,
                            const char* dtof, const char* provisional, const char* anulado) {
      return QString(
                 "INSERT INTO RECIBOS_CAJA (RECA_ID, CAJA_ID, TIDO_COD, PREF_PRE, RECA_NUMERO, RECA_FECHA, "
                 "RECA_MONTO, RECA_DTOF, RECA_PROVISIONAL, RECA_ANULADO, TERC_NIT, RECA_NOMTERC, COBR_COD, "
                 "RECA_USUARIO) VALUES (%1, %2, 61, '%3', '', %4, %5, %6, %7, '%8', %9, 1, 'CAJERO')")
          .arg(id)
          .arg(caja)
          .arg(pref, fecha, monto, dtof, provisional, anulado, cliente);
    };
    const auto pago = [&](int recibo, int item, int forma, const char* monto, const char* numero,
                          const char* anulado = "N") {
      return QString(
                 "INSERT INTO RECIBOS_CAJA_PAGO (RECA_ID, RCPA_ITEM, FOPA_ID, RCPA_BANCO, RCPA_CUENTA, "
                 "RCPA_NUMERO, RCPA_FECHA, RCPA_MONTO, RCPA_ANULADO) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, '%9')")
          .arg(recibo)
          .arg(item)
          .arg(forma)
          .arg(forma == 1 ? "NULL" : "'07'", forma == 1 ? "NULL" : "'1234'",
               numero ? QString("'%1'").arg(numero) : QString("NULL"), f, monto, anulado);
    };
    const auto pagado = [&](int recibo, int factura, const char* numero, const char* abono, const char* rtfte,
                            const char* rtiva, const char* dtof) {
      return QString(
                 "INSERT INTO RECIBOS_CAJA_DETALLE (RECA_ID, RCDE_ITEM, RCDE_TIPODOC, RCDE_IDDOC, RCDE_PREFIJO, "
                 "RCDE_NUMERO, RCDE_ABONO, RCDE_RTFTE, RCDE_RTIVA, RCDE_DTOF, RCDE_COMIP) VALUES "
                 "(%1, 1, 31, %2, 'FV', '%3', %4, %5, %6, %7, 'Q')")
          .arg(recibo)
          .arg(factura)
          .arg(numero, abono, rtfte, rtiva, dtof);
    };
    // The day before: 100,000 in cash, the register's opening cash.
    s << recibo(800, 1, "RC", antes, "100000", "0", "NULL", "N") << pago(800, 1, 1, "100000", nullptr);
    // R1 settles F1: 100,000 cash and 16,500 on VISA (deposited by the database), a 7,000 cash line cancelled.
    s << recibo(801, 1, "RC", f, "116500", "0", "NULL", "N") << pago(801, 1, 1, "100000", nullptr)
      << pago(801, 2, 3, "16500", "VISA-4401") << pago(801, 3, 1, "7000", nullptr, "S")
      << pagado(801, 901, "90000001", "116500", "2500", "0", "0");
    // R2 (provisional P-0003) pays 100,000 of F2: a 60,000 cheque kept in the register and a 40,000 transfer.
    s << recibo(802, 1, "RC", f, "100000", "0", "'P-0003'", "N") << pago(802, 1, 2, "60000", "555101")
      << pago(802, 2, 5, "40000", "TR-9001") << pagado(802, 902, "90000002", "100000", "0", "5000", "0");
    // R3 pays 30,000 of the old F0 in cash with a 1,000 financial discount.
    s << recibo(803, 1, "RC", f, "30000", "1000", "NULL", "N") << pago(803, 1, 1, "30000", nullptr)
      << pagado(803, 900, "90000000", "30000", "0", "0", "1000");
    // R4 an advance of 46,186 net (no paid document) on MasterCard, which waits in the register.
    s << recibo(804, 1, "RC", f, "50000", "0", "NULL", "N") << pago(804, 1, 4, "50000", "MC-7701");
    s << "INSERT INTO ANTICIPOS_CLIENTE (ANCL_ID, PREF_PRE, ANCL_NUMERO, ANCL_FECHA, TERC_NIT, ANCL_BASE, "
         "ANCL_IVAMONTO, ANCL_RTFTEMONTO, ANCL_RTICAMONTO, RECA_ID) VALUES (901, '0000', '000901', " +
             f + ", '52987654', 40000, 7600, 1000, 414, 804)";
    // R5 (provisional P-0007), other income of 25,000: cash, a register voucher, forms 10 and 29; an advance
    // cancelled on it counts nothing.
    s << recibo(805, 1, "RC", f, "25000", "0", "'P-0007'", "N") << pago(805, 1, 1, "20000", nullptr)
      << pago(805, 2, 7, "2000", "000001") << pago(805, 3, 10, "2000", "CG-1") << pago(805, 4, 29, "1000", "CT-1");
    s << "INSERT INTO ANTICIPOS_CLIENTE (ANCL_ID, PREF_PRE, ANCL_NUMERO, ANCL_FECHA, TERC_NIT, ANCL_BASE, "
         "ANCL_ANULADO, RECA_ID) VALUES (902, '0000', '000902', " +
             f + ", '52987654', 10000, 'S', 805)";
    // R6 cancelled: its number counts, its money does not.
    s << recibo(806, 1, "RC", f, "70000", "0", "NULL", "S") << pago(806, 1, 1, "70000", nullptr)
      << pagado(806, 900, "90000000", "70000", "0", "0", "0");
    // Another register's receipt of the day.
    s << recibo(807, 2, "RCN", f, "999", "0", "NULL", "N") << pago(807, 1, 1, "999", nullptr);
    // Payments: E1 payables 15,000 cash and an 8,000 cheque; E2 expenses 4,500 (a 1,000 line cancelled); E3 a
    // transfer of 30,000 to register 2; E4 a transfer of 12,000 from register 2; E5 cancelled.
    s << egreso(901, "000010", "1", 1, f, "N") << salida(901, 1, 1, 1, f, "15000") << salida(901, 2, 1, 2, f, "8000")
      << egreso(902, "000011", "3", 1, f, "N") << salida(902, 1, 1, 1, f, "4500")
      << salida(902, 2, 1, 1, f, "1000", "S") << egreso(903, "000012", "2", 2, f, "N")
      << salida(903, 1, 1, 1, f, "30000") << egreso(904, "000013", "2", 1, f, "N") << salida(904, 1, 2, 1, f, "12000")
      << egreso(905, "000014", "1", 1, f, "S") << salida(905, 1, 1, 1, f, "9999");
    // A bank deposit of 50,000 in cash, and a cancelled one.
    s << "INSERT INTO CONSIGNA (CONS_ID, CUBA_COD, PRBA_PREF, CONS_NUMERO, NUMOK, CONS_FECHA, CAJA_ID) VALUES "
         "(901, 1, 'DEP', '000001', 'S', " +
             f + ", 1)"
      << "INSERT INTO CONSIGNA_DETALLE (CONS_ID, CSDE_ITEM, FOPA_ID, CSDE_FECHA, CSDE_MONTO) VALUES (901, 1, 1, " + f +
             ", 50000)"
      << "INSERT INTO CONSIGNA (CONS_ID, CUBA_COD, PRBA_PREF, CONS_NUMERO, NUMOK, CONS_FECHA, CAJA_ID, CONS_ANULADO) "
         "VALUES (902, 1, 'DEP', '000002', 'S', " +
             f + ", 1, 'S')"
      << "INSERT INTO CONSIGNA_DETALLE (CONS_ID, CSDE_ITEM, FOPA_ID, CSDE_FECHA, CSDE_MONTO) VALUES (902, 1, 1, " + f +
             ", 7777)";
    return s;
  }
  std::vector<QVariantList> filas(const QString& sql) { return kv::filas(e.dm->Ketrova, sql); }

  Entorno e;
};

TEST_F(CuadreDia, CadaTotalCuadraConLoCalculadoAMano) {
  // Sales 357,000 (119,000 cash + 238,000 credit), 7,500 withheld, 224,000 of them applied by R1 and R2.
  // Income 321,500: the day's sales 216,500 (R1, R2), receivables 30,000 (R3), other 75,000 (R4, R5).
  // Cash in: 100,000 sales, 30,000 receivables, 20,000 other; cash out: 15,000 + 4,500 paid.
  // Cash of the register: 100,000 at the start; 250,000 in, 50,000 deposited, 49,500 out, 12,000 received.
  const std::map<QString, QString> esperado = {
      {"FACTMIN", "FV90000001"}, {"FACTMAX", "FV90000003"}, {"DEVTMIN", ""},           {"DEVTMAX", ""},
      {"RECIMIN", "RC000002"},   {"RECIMAX", "RC000007"},   {"EGREMIN", "CE000010"},   {"EGREMAX", "CE000014"},
      {"RECPMIN", "P-0003"},     {"RECPMAX", "P-0007"},     {"RECPROV", "125000"},     {"INGVTAEF", "100000"},
      {"INGCXCEF", "30000"},     {"FORMAOT", "171500"},     {"VTACONTADO", "119000"},  {"VTACREDITO", "238000"},
      {"VTAAPLICA", "224000"},   {"VTATOTAL", "357000"},    {"VTARETS", "7500"},       {"DEVCONTADO", "0"},
      {"DEVCREDITO", "0"},       {"DEVEGRESO", "0"},        {"DEVTOTAL", "0"},         {"DEVRETS", "0"},
      {"DEVOTRODIA", "0"},       {"NETOCONTADO", "119000"}, {"NETOCREDITO", "238000"}, {"NETOTOTAL", "357000"},
      {"NETORETS", "7500"},      {"INGCONTADO", "216500"},  {"INGDESCTO", "1000"},     {"INGCXC", "30000"},
      {"INGOTROS", "75000"},     {"INGTOTAL", "321500"},    {"ANTICIPOS", "46186"},    {"EGRCXP", "23000"},
      {"EGROTROS", "4500"},      {"EGRTOTAL", "27500"},     {"CONSIGNA", "106500"},    {"TRASLADOIN", "12000"},
      {"TRASLADOEG", "30000"},   {"SALDOINI", "100000"},    {"SALDOFIN", "162500"},    {"TOTDIA", "294000"},
      {"MOVDIA", "62500"},       {"NETOEF", "130500"},      {"FORMAP1", "150000"},     {"FORMAP2", "60000"},
      {"FORMAP3", "16500"},      {"FORMAP4", "50000"},      {"FORMAP5", "40000"},      {"FORMAP6", "0"},
      {"FORMAP7", "2000"},       {"FORMAP8", "0"},          {"FORMAP9", "0"},          {"FORMAP0", "2000"},
      {"FORMAP11", "0"},         {"FORMAP12", "0"},         {"FORMAP13", "0"},         {"FORMAP14", "0"},
      {"FORMAP15", "0"},         {"FORMAP16", "0"},         {"FORMAP17", "0"},         {"FORMAP18", "0"},
      {"FORMAP19", "0"},         {"FORMAP20", "0"},         {"FORMAP21", "0"},         {"FORMAP22", "0"},
      {"FORMAP23", "0"},         {"FORMAP24", "0"},         {"FORMAP25", "0"},         {"FORMAP26", "0"},
      {"FORMAP27", "0"},         {"FORMAP28", "0"},         {"FORMAP29", "1000"},
  };
  kv::Transaction t(e.dm->Ketrova, true);
  kv::Statement st(t, "SELECT * FROM CUADRE_UNA_CAJA(DATE '2021-06-15', 1)");
  st.ejecutar();
  ASSERT_TRUE(st.next());
  ASSERT_EQ(st.columnas(), int(esperado.size())) << "every column of the cash count has its figure here";
  for (int i = 0; i < st.columnas(); ++i) {
    const QString columna = st.columna(i).nombre;
    auto it = esperado.find(columna);
    ASSERT_NE(it, esperado.end()) << columna.toStdString();
    const QVariant v = st.valor(i);
    if (v.userType() == qMetaTypeId<Decimal>())
      EXPECT_EQ(v.value<Decimal>().toString(2).toStdString(),
                d(it->second.toLatin1().constData()).toString(2).toStdString())
          << columna.toStdString();
    else
      EXPECT_EQ(v.toString().trimmed().toStdString(), it->second.toStdString()) << columna.toStdString();
  }
  EXPECT_FALSE(st.next());

  // The payment documents received: every non-cash line of the day's receipts, by receipt and line.
  const auto fpago = filas(
      "SELECT TRIM(CHETIPO), TRIM(CHERECIBO), TRIM(CHENUMERO), CHEMONTO FROM "
      "CUADRE_UNA_CAJA_FPAGO(DATE '2021-06-15', 1)");
  QStringList lineas;
  for (const auto& r : fpago)
    lineas << r[0].toString() + "|" + r[1].toString() + "|" + r[2].toString() + "|" + r[3].value<Decimal>().toString(2);
  EXPECT_EQ(lineas, QStringList({"TARJETA VISA|RC000002|VISA-4401|16500.00", "CHEQUE|RC000003|555101|60000.00",
                                 "TRANSFERENCIA|RC000003|TR-9001|40000.00",
                                 "TARJETA MASTERCARD|RC000005|MC-7701|50000.00", "VALE|RC000006|000001|2000.00",
                                 "CONSIGNACION|RC000006|CG-1|2000.00", "CREDITO TIENDA|RC000006|CT-1|1000.00"}));
  // The documents settled and those left with a balance at the end of the day.
  const auto detalle = filas(
      "SELECT TRIM(CXCTIPO), TRIM(CXCNUMERO), TRIM(CXCNIT), CXCMONTO FROM "
      "CUADRE_UNA_CAJA_DETALLE(DATE '2021-06-15', 1)");
  ASSERT_EQ(detalle.size(), 1u);
  EXPECT_EQ(detalle[0][0].toString() + "|" + detalle[0][1].toString() + "|" + detalle[0][2].toString(),
            "FACTURA|FV90000001|52987654");
  EXPECT_EQ(detalle[0][3].value<Decimal>(), d("116500"));
  const auto abonos = filas(
      "SELECT TRIM(AXCNUMERO), AXCMONTO, AXCSALDO FROM "
      "CUADRE_UNA_CAJA_ABONOS(DATE '2021-06-15', 1)");
  ASSERT_EQ(abonos.size(), 2u);
  EXPECT_EQ(abonos[0][0].toString(), "FV90000002");
  EXPECT_EQ(abonos[0][1].value<Decimal>(), d("100000"));
  EXPECT_EQ(abonos[0][2].value<Decimal>(), d("133000")) << "238,000 less 100,000 paid and 5,000 withheld";
  EXPECT_EQ(abonos[1][0].toString(), "FV90000000");
  EXPECT_EQ(abonos[1][1].value<Decimal>(), d("30000"));
  EXPECT_EQ(abonos[1][2].value<Decimal>(), d("49000")) << "80,000 less 30,000 paid and 1,000 discounted";
  // The payments with what each took from this register.
  const auto egresos = filas(
      "SELECT TRIM(EGRTIPO), TRIM(EGRNUM), EGRMONTO FROM "
      "CUADRE_UNA_CAJA_EGRESOS(DATE '2021-06-15', 1)");
  QStringList pagos;
  for (const auto& r : egresos)
    pagos << r[0].toString() + "|" + r[1].toString() + "|" + r[2].value<Decimal>().toString(2);
  EXPECT_EQ(pagos, QStringList({"EGRESO|CE000010|23000.00", "EGRESO|CE000011|4500.00", "EGRESO|CE000012|30000.00"}));
}

// Receipts paying several documents with several payment lines: every document line and payment line counts
// once in the totals, and a document paid on several lines of the day falls in one list with every one of its
// lines, each with the document's balance at the end of the day, the lists keeping the order of the receipts and
// their lines. F0 is settled by the last receipt's first line, so its earlier line moves to the settled list with
// it; F2 is paid three times and keeps a balance.
TEST_F(CuadreDia, RecibosDeVariosDocumentosYVariasFormasDePago) {
  const auto recibo = [](int id, const char* monto) {
    return QString(
               "INSERT INTO RECIBOS_CAJA (RECA_ID, CAJA_ID, TIDO_COD, PREF_PRE, RECA_NUMERO, RECA_FECHA, RECA_MONTO, "
               "TERC_NIT, RECA_NOMTERC, COBR_COD, RECA_USUARIO) VALUES (%1, 1, 61, 'RC', '', DATE '2021-06-15', %2, "
               "'52987654', 'MARIA FERNANDA LOPEZ RUIZ', 1, 'CAJERO')")
        .arg(id)
        .arg(monto);
  };
  const auto pagado = [](int recibo, int item, int factura, const char* abono) {
    return QString(
               "INSERT INTO RECIBOS_CAJA_DETALLE (RECA_ID, RCDE_ITEM, RCDE_TIPODOC, RCDE_IDDOC, RCDE_PREFIJO, "
               "RCDE_NUMERO, RCDE_ABONO, RCDE_COMIP) VALUES (%1, %2, 31, %3, 'FV', '%4', %5, 'Q')")
        .arg(recibo)
        .arg(item)
        .arg(factura)
        .arg(QString::number(90000000 + factura - 900), abono);
  };
  const auto pago = [](int recibo, int item, int forma, const char* monto) {
    return QString(
               "INSERT INTO RECIBOS_CAJA_PAGO (RECA_ID, RCPA_ITEM, FOPA_ID, RCPA_BANCO, RCPA_CUENTA, RCPA_NUMERO, "
               "RCPA_FECHA, RCPA_MONTO) VALUES (%1, %2, %3, %4, DATE '2021-06-15', %5)")
        .arg(recibo)
        .arg(item)
        .arg(forma)
        .arg(forma == 1 ? "NULL, NULL, NULL" : "'07', '1234', '555201'", monto);
  };
  kv::Transaction t(e.dm->Ketrova);
  // RC000008 pays 50,000 of F2 in cash (a sale of the day); RC000009 settles F0 (49,000) and pays 33,000 more
  // of F2 (receivables) with 50,000 in cash and a 32,000 cheque.
  for (const QString& s :
       {recibo(808, "50000"), pagado(808, 1, 902, "50000"), pago(808, 1, 1, "50000"), recibo(809, "82000"),
        pagado(809, 1, 900, "49000"), pagado(809, 2, 902, "33000"), pago(809, 1, 1, "50000"), pago(809, 2, 2, "32000")})
    kv::ejecutar(t, s);
  t.commit();

  // The day's figures of the first test plus these two receipts.
  const auto total = filas(
      "SELECT INGCONTADO, INGVTAEF, INGCXC, INGCXCEF, INGTOTAL, FORMAOT, FORMAP1, FORMAP2 FROM "
      "CUADRE_UNA_CAJA(DATE '2021-06-15', 1)");
  ASSERT_EQ(total.size(), 1u);
  QStringList cifras;
  for (const QVariant& v : total[0]) cifras << v.value<Decimal>().toString(2);
  EXPECT_EQ(cifras, QStringList({"266500.00", "150000.00", "112000.00", "80000.00", "453500.00", "203500.00",
                                 "250000.00", "92000.00"}));

  const auto lista = [&](const QString& procedimiento, bool con_saldo) {
    QStringList lineas;
    for (const auto& r : filas("SELECT * FROM " + procedimiento + "(DATE '2021-06-15', 1)")) {
      QString l = r[1].toString().trimmed() + "|" + r[4].value<Decimal>().toString(2);
      if (con_saldo) l += "|" + r[5].value<Decimal>().toString(2);
      lineas << l;
    }
    return lineas;
  };
  EXPECT_EQ(lista("CUADRE_UNA_CAJA_DETALLE", false),
            QStringList({"FV90000001|116500.00", "FV90000000|30000.00", "FV90000000|49000.00"}));
  EXPECT_EQ(
      lista("CUADRE_UNA_CAJA_ABONOS", true),
      QStringList({"FV90000002|100000.00|50000.00", "FV90000002|50000.00|50000.00", "FV90000002|33000.00|50000.00"}))
      << "238,000 less 5,000 withheld and 183,000 paid";
}

// The register's cash before the day counts every earlier day of its own: the cash lines of its receipts, less
// the cash its deposits took to the bank and its payments and transfers took out, plus the cash transferred to it;
// cancelled documents and lines, non-cash lines and the other register's documents count nothing. The day's own
// movement stays what it was.
TEST_F(CuadreDia, SaldoInicialConLosDiasAnteriores) {
  const QString d10 = "DATE '2021-06-10'", d11 = "DATE '2021-06-11'", d12 = "DATE '2021-06-12'";
  const auto recibo = [](int id, int caja, const QString& fecha, const char* anulado) {
    return QString(
               "INSERT INTO RECIBOS_CAJA (RECA_ID, CAJA_ID, TIDO_COD, PREF_PRE, RECA_NUMERO, RECA_FECHA, RECA_MONTO, "
               "TERC_NIT, RECA_NOMTERC, COBR_COD, RECA_USUARIO, RECA_ANULADO) VALUES (%1, %2, 61, 'RC', '', %3, 0, "
               "'52987654', 'MARIA FERNANDA LOPEZ RUIZ', 1, 'CAJERO', '%4')")
        .arg(id)
        .arg(caja)
        .arg(fecha, anulado);
  };
  const auto pago = [](int recibo, int item, int forma, const QString& fecha, const char* monto,
                       const char* anulado = "N") {
    return QString(
               "INSERT INTO RECIBOS_CAJA_PAGO (RECA_ID, RCPA_ITEM, FOPA_ID, RCPA_BANCO, RCPA_CUENTA, RCPA_NUMERO, "
               "RCPA_FECHA, RCPA_MONTO, RCPA_ANULADO) VALUES (%1, %2, %3, %4, %5, %6, '%7')")
        .arg(recibo)
        .arg(item)
        .arg(forma)
        .arg(forma == 1 ? "NULL, NULL, NULL" : "'07', '1234', '555301'", fecha, monto, anulado);
  };
  const auto consignacion = [](int id, const char* numero, int caja, const QString& fecha, const char* monto,
                               const char* anulado) {
    return QStringList{
        QString("INSERT INTO CONSIGNA (CONS_ID, CUBA_COD, PRBA_PREF, CONS_NUMERO, NUMOK, CONS_FECHA, CAJA_ID, "
                "CONS_ANULADO) VALUES (%1, 1, 'DEP', '%2', 'S', %3, %4, '%5')")
            .arg(id)
            .arg(numero, fecha)
            .arg(caja)
            .arg(anulado),
        QString("INSERT INTO CONSIGNA_DETALLE (CONS_ID, CSDE_ITEM, FOPA_ID, CSDE_FECHA, CSDE_MONTO) VALUES "
                "(%1, 1, 1, %2, %3)")
            .arg(id)
            .arg(fecha, monto)};
  };
  QStringList s;
  // Receipts: 40,000 in cash at register 1 (beside a cheque and a cancelled cash line), a cancelled one and
  // another register's.
  s << recibo(820, 1, d10, "N") << pago(820, 1, 1, d10, "40000") << pago(820, 2, 2, d10, "10000")
    << pago(820, 3, 1, d10, "1111", "S") << recibo(821, 1, d10, "S") << pago(821, 1, 1, d10, "9000")
    << recibo(822, 2, d10, "N") << pago(822, 1, 1, d10, "5000");
  // Deposits: 15,000 of register 1, a cancelled one and another register's.
  s << consignacion(920, "000003", 1, d11, "15000", "N") << consignacion(921, "000004", 1, d11, "3000", "S")
    << consignacion(922, "000005", 2, d11, "2000", "N");
  // Payments: 6,000 in cash from register 1 (beside a cancelled cash line and a cheque), a cancelled payment, a
  // transfer of 4,000 from register 1 to register 2 and one of 2,500 from register 2 to register 1.
  s << egreso(920, "000020", "1", 1, d12, "N") << salida(920, 1, 1, 1, d12, "6000")
    << salida(920, 2, 1, 1, d12, "500", "S") << salida(920, 3, 1, 2, d12, "800")
    << egreso(921, "000021", "3", 1, d12, "S") << salida(921, 1, 1, 1, d12, "700")
    << egreso(922, "000022", "2", 2, d12, "N") << salida(922, 1, 1, 1, d12, "4000")
    << egreso(923, "000023", "2", 1, d12, "N") << salida(923, 1, 2, 1, d12, "2500");
  kv::Transaction t(e.dm->Ketrova);
  for (const QString& sentencia : s) kv::ejecutar(t, sentencia);
  t.commit();

  const auto saldos = filas("SELECT SALDOINI, SALDOFIN, MOVDIA FROM CUADRE_UNA_CAJA(DATE '2021-06-15', 1)");
  ASSERT_EQ(saldos.size(), 1u);
  // 100,000 the day before, 40,000 received, 15,000 deposited, 6,000 paid, 4,000 transferred out, 2,500 in.
  EXPECT_EQ(saldos[0][0].value<Decimal>(), d("117500"));
  EXPECT_EQ(saldos[0][1].value<Decimal>(), d("180000"));
  EXPECT_EQ(saldos[0][2].value<Decimal>(), d("62500"));
  // The days in between: the cash after each one.
  const struct {
    const char* fecha;
    const char* saldo;
  } dias[] = {{"2021-06-10", "0"},
              {"2021-06-11", "40000"},
              {"2021-06-12", "25000"},
              {"2021-06-13", "17500"},
              {"2021-06-15", "117500"}};
  for (const auto& dia : dias)
    EXPECT_EQ(
        kv::valor_unico(e.dm->Ketrova, QString("SELECT SALDO FROM SALDO_EN_EFECTIVO(1, DATE '%1')").arg(dia.fecha))
            .value<Decimal>(),
        d(dia.saldo))
        << dia.fecha;
}

// The lists name each line's customer as its receipt does, trimmed and cut to the list's 60 letters; a receipt
// that carries no name (none or blank) takes its third party's.
TEST_F(CuadreDia, ListasConElNombreDelReciboODelTercero) {
  const auto recibo = [](int id, const QString& monto, const QString& nombre) {
    return QString(
               "INSERT INTO RECIBOS_CAJA (RECA_ID, CAJA_ID, TIDO_COD, PREF_PRE, RECA_NUMERO, RECA_FECHA, RECA_MONTO, "
               "TERC_NIT, RECA_NOMTERC, COBR_COD, RECA_USUARIO) VALUES (%1, 1, 61, 'RC', '', DATE '2021-06-15', %2, "
               "'900555777', %3, 1, 'CAJERO')")
        .arg(QString::number(id), monto, nombre);
  };
  const auto pagado = [](int recibo, int factura, const char* abono) {
    return QString(
               "INSERT INTO RECIBOS_CAJA_DETALLE (RECA_ID, RCDE_ITEM, RCDE_TIPODOC, RCDE_IDDOC, RCDE_PREFIJO, "
               "RCDE_NUMERO, RCDE_ABONO, RCDE_COMIP) VALUES (%1, 1, 31, %2, 'FV', '%3', %4, 'Q')")
        .arg(recibo)
        .arg(factura)
        .arg(QString::number(90000000 + factura - 900), abono);
  };
  const QString largo = "ALMACENES Y DISTRIBUCIONES DEL NORTE DE SANTANDER Y DEL CESAR SOCIEDAD ANONIMA";
  kv::Transaction t(e.dm->Ketrova);
  // RC000008 (no name) settles F0; RC000009 (a blank name) and RC000010 (a long name between spaces) pay part
  // of F2.
  for (const QString& s :
       {recibo(810, "49000", "NULL"), pagado(810, 900, "49000"), recibo(811, "1000", "'   '"), pagado(811, 902, "1000"),
        recibo(812, "2000", "'  " + largo + "  '"), pagado(812, 902, "2000")})
    kv::ejecutar(t, s);
  t.commit();

  const auto nombres = [&](const QString& procedimiento) {
    QStringList lineas;
    for (const auto& r : filas("SELECT * FROM " + procedimiento + "(DATE '2021-06-15', 1)"))
      lineas << r[1].toString().trimmed() + "|" + r[2].toString().trimmed() + "|" + r[3].toString();
    return lineas;
  };
  EXPECT_EQ(nombres("CUADRE_UNA_CAJA_DETALLE"), QStringList({"FV90000001|52987654|MARIA FERNANDA LOPEZ RUIZ",
                                                             "FV90000000|52987654|MARIA FERNANDA LOPEZ RUIZ",
                                                             "FV90000000|900555777|SUPERMERCADO LA ESQUINA LTDA"}));
  EXPECT_EQ(
      nombres("CUADRE_UNA_CAJA_ABONOS"),
      QStringList({"FV90000002|52987654|MARIA FERNANDA LOPEZ RUIZ", "FV90000002|900555777|SUPERMERCADO LA ESQUINA LTDA",
                   "FV90000002|900555777|ALMACENES Y DISTRIBUCIONES DEL NORTE DE SANTANDER Y DEL CESA"}));
}

TEST_F(Cuadre, ImprimeLaCajaElegidaConElDetalleEnDosPaginas) {
  if (qEnvironmentVariableIsEmpty("KETROVA_CUPS_COLA")) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  kv::ejecutar(e.dm->Ketrova, "DELETE FROM FORMATO_DATOS WHERE TIDO_COD = 131");
  kv::ejecutar(e.dm->Ketrova, "DELETE FROM FORMATO_LINEAS WHERE TIDO_COD = 131");
  kv::ejecutar(e.dm->Ketrova, "DELETE FROM FORMATOS WHERE TIDO_COD = 131");
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_PAGINAS, FORM_ENTRELINEA, FORM_FONT, "
               "FORM_FSIZE) VALUES (131, '0000', 1, 'S', 40, 'Arial', 9)");
  struct Item {
    const char* dato;
    int x, y;
    const char* repite;
    const char* liquida;
  };
  const Item items[] = {
      {"NOMBRE CAJA", 100, 100, "N", "N"},
      {"CAJERO", 100, 150, "N", "N"},
      {"OBSERVACION", 100, 200, "N", "N"},
      {"INGRESO TOTAL", 1400, 250, "N", "N"},
      {"INGRESO FORMA PAGO 10", 1400, 300, "N", "N"},
      {"SALDO FINAL", 1400, 350, "N", "S"},
      {"NUMERO PAGINA", 1400, 400, "N", "N"},
      {"FORMA PAGO NUMERO", 100, 500, "S", "N"},
      {"FORMA PAGO MONTO", 1400, 500, "S", "N"},
  };
  int n = 0;
  for (const Item& i : items)
    kv::ejecutar(
        e.dm->Ketrova,
        "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, "
        "DAFO_LONG, DAFO_REPITE, DAFO_LIQUIDA, DAFO_FORMATO, DAFO_ITEM) VALUES (131, '0000', ?, 'S', ?, ?, 40, ?, ?, "
        "'2', ?)",
        {i.dato, i.x, i.y, i.repite, i.liquida, ++n});

  QPointer<Tfcuadcaja> w = qobject_cast<Tfcuadcaja*>(kv::crear_ventana("Tfcuadcaja", nullptr));
  ASSERT_TRUE(w);
  w->show();
  QApplication::setActiveWindow(w);
  EXPECT_EQ(w->Fecini->date(), QDate::currentDate());
  EXPECT_EQ(w->Cajaini->currentData().toInt(), 1) << "the first register listed";
  EXPECT_EQ(w->Cajaini->count(), 3) << "a user without branch sees every register";
  w->EObs->setFocus();
  QTest::keyClicks(w->EObs, "SIN NOVEDAD");
  w->solo_pdf = true;
  w->nombre_pdf = "cuadre";
  QTest::keyClick(w->EObs, Qt::Key_F2);
  EXPECT_FALSE(w->isVisible()) << "the window closes after its print";

  LectorPdf p(e.inst.ruta("cuadre.PDF"));
  ASSERT_TRUE(p.valido()) << e.dialogos.textos().join(" | ").toStdString();
  ASSERT_EQ(p.paginas(), 2);
  const QStringList uno = p.renglones(0), dos = p.renglones(1);
  EXPECT_TRUE(uno.contains("CAJA PRINCIPAL")) << uno.join(" | ").toStdString();
  EXPECT_TRUE(uno.contains("CAJERO DEMO"));
  EXPECT_TRUE(uno.contains("SIN NOVEDAD"));
  EXPECT_TRUE(uno.contains("83,800.00"));
  EXPECT_TRUE(uno.contains("0.00")) << "form 10 prints its zero";
  EXPECT_FALSE(uno.join(" ").contains("53,800.00")) << "SALDO FINAL is a closing item: never printed";
  EXPECT_TRUE(uno.contains("555001 20,000.00")) << uno.join(" | ").toStdString();
  EXPECT_TRUE(dos.contains("555002 10,000.00")) << dos.join(" | ").toStdString();
  EXPECT_TRUE(dos.contains("2")) << "page number";
  EXPECT_TRUE(dos.contains("83,800.00")) << "the totals on every page";
}

// The demo's own layout of the cash count: the payments on account are listed beside the receivables settled,
// and a transfer prints under its whole name and in its own slot.
TEST_F(Cuadre, ElFormatoDelDemoListaAbonosYTransferencias) {
  if (qEnvironmentVariableIsEmpty("KETROVA_CUPS_COLA")) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  pagar("3", d("15000"), {{5, d("15000"), "07", "0098765432", "TR-55120"}});
  ASSERT_NO_FATAL_FAILURE(imprimir_con_f2());
  LectorPdf p(e.inst.ruta("cuadre.PDF"));
  ASSERT_TRUE(p.valido()) << e.dialogos.textos().join(" | ").toStdString();
  QString t;
  for (int i = 0; i < p.paginas(); ++i) t += p.renglones(i).join(" / ") + " / ";
  EXPECT_TRUE(t.contains("TRANSFERENCIA TR-55120") || t.contains("TRANSFERENCIA 15,000.00")) << t.toStdString();
  EXPECT_FALSE(t.contains("TRANSFEREN ")) << t.toStdString();
  EXPECT_TRUE(t.contains("Transferencia: 15,000.00")) << "its slot among the payment forms: " << t.toStdString();
  EXPECT_TRUE(t.contains("10,000.00 37,600.00"))
      << "the payment on account of invoice 8 and its balance: " << t.toStdString();
  // The two lists come from one result: each document in its own band, once.
  EXPECT_EQ(t.count("FV00000002"), 1) << t.toStdString();
  EXPECT_EQ(t.count("FV00000005"), 1) << t.toStdString();
  EXPECT_EQ(t.count("FV00000008"), 1) << t.toStdString();
}

// The whole cash count of a day as text: every row of the five procedures the window opens and the register's
// cash before and after the day, values in full.
QString cuadre_completo(kv::Attachment& a, const QDate& fecha, int caja) {
  QString texto;
  for (const char* p : {"CUADRE_UNA_CAJA", "CUADRE_UNA_CAJA_DETALLE", "CUADRE_UNA_CAJA_ABONOS",
                        "CUADRE_UNA_CAJA_EGRESOS", "CUADRE_UNA_CAJA_FPAGO"}) {
    for (const auto& fila : kv::filas(a, QString("SELECT * FROM %1(?, ?)").arg(p), {fecha, caja})) {
      QStringList v;
      for (const auto& x : fila)
        v << (x.isNull()                               ? QString("-")
              : x.userType() == qMetaTypeId<Decimal>() ? x.value<Decimal>().toString(2)
                                                       : x.toString().trimmed());
      texto += QString(p) + ": " + v.join("|") + "\n";
    }
  }
  for (const QDate& dia : {fecha, fecha.addDays(1)})
    texto += "SALDO_EN_EFECTIVO: " +
             kv::valor_unico(a, "SELECT SALDO FROM SALDO_EN_EFECTIVO(?, ?)", {caja, dia}).value<Decimal>().toString(2) +
             "\n";
  return texto;
}

// The cash count of the demo as make-demo.sh ships it (today's two receipts at the main register), every figure
// and every line of it, at both registers.
TEST(CuadreIgual, ElDelDemoComoSeEntrega) {
  Entorno e;
  QProcess isql;
  isql.setProcessChannelMode(QProcess::MergedChannels);
  isql.start(
      qEnvironmentVariable("ISQL", "isql-fb"),
      {"-user", "SYSDBA", "-q", "-b", "-i", QStringLiteral(KV_SOURCE_DIR "/db/demo/hoy.sql"), e.inst.ruta_compania()});
  ASSERT_TRUE(isql.waitForFinished(60000));
  ASSERT_EQ(isql.exitCode(), 0) << isql.readAll().toStdString();
  e.conectar("CAJERO");
  QString todo;
  for (int caja : {1, 2}) todo += cuadre_completo(e.dm->Ketrova, QDate::currentDate(), caja);
  EXPECT_EQ(todo.toStdString(),
            "CUADRE_UNA_CAJA: FE00001234|FV00000010|||RC000001|RC000002|-|-|-|-|0.00|0.00|30000.00|41400.40|0.00|"
            "547970.00|0.00|547970.00|11646.41|0.00|0.00|0.00|0.00|0.00|0.00|0.00|547970.00|547970.00|11646.41|"
            "0.00|0.00|71400.40|0.00|71400.40|0.00|0.00|0.00|0.00|16400.40|0.00|0.00|0.00|30000.00|71400.40|"
            "30000.00|30000.00|30000.00|25000.00|0.00|0.00|16400.40|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|"
            "0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00\n"
            "CUADRE_UNA_CAJA_DETALLE: FACTURA|FV00000007|52987654|MARIA FERNANDA LOPEZ RUIZ|30000.00\n"
            "CUADRE_UNA_CAJA_DETALLE: FACTURA|FV00000007|52987654|MARIA FERNANDA LOPEZ RUIZ|41400.40\n"
            "CUADRE_UNA_CAJA_FPAGO: CHEQUE|RC000002|777001|25000.00\n"
            "CUADRE_UNA_CAJA_FPAGO: TRANSFERENCIA|RC000002|TR-55120|16400.40\n"
            "SALDO_EN_EFECTIVO: 0.00\n"
            "SALDO_EN_EFECTIVO: 30000.00\n"
            "CUADRE_UNA_CAJA: -|-|||-|-|-|-|-|-|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|"
            "0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|"
            "0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|"
            "0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00\n"
            "SALDO_EN_EFECTIVO: 0.00\n"
            "SALDO_EN_EFECTIVO: 0.00\n");
}

// The printed cash count of the demo as make-demo.sh ships it, after the cashier takes 238,000 in cash for today's
// invoice FV 00000010 at the counter: every figure under its caption, and each total the sum of the figures printed
// above it (sales: cash and credit; income: cash sales paid, receivables, other; payments: suppliers, other; the
// closing balance: the opening one and the day's movement).
TEST(CuadreIgual, LaImpresionDelDemoSumaCadaTotal) {
  if (qEnvironmentVariableIsEmpty("KETROVA_CUPS_COLA")) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  Entorno e;
  QProcess isql;
  isql.setProcessChannelMode(QProcess::MergedChannels);
  isql.start(
      qEnvironmentVariable("ISQL", "isql-fb"),
      {"-user", "SYSDBA", "-q", "-b", "-i", QStringLiteral(KV_SOURCE_DIR "/db/demo/hoy.sql"), e.inst.ruta_compania()});
  ASSERT_TRUE(isql.waitForFinished(60000));
  ASSERT_EQ(isql.exitCode(), 0) << isql.readAll().toStdString();
  e.conectar("CAJERO");
  kv::crear_modulos_datos(e.dm.get());
  kv::registrar_ventanas_ui();
  kv::registrar_ventanas_cash();
  {
    kv::test::ReciboCajaPrueba recibo;
    recibo.nuevo();
    ASSERT_TRUE(recibo.factura("FV", "00000010"));
    recibo.entregar(d("238000"));
    try {
      recibo.grabar();
    } catch (...) {
      FAIL() << e.dialogos.textos().join(" | ").toStdString();
    }
  }
  ASSERT_NO_FATAL_FAILURE(imprimir_con_f2());
  LectorPdf p(e.inst.ruta("cuadre.PDF"));
  ASSERT_TRUE(p.valido()) << e.dialogos.textos().join(" | ").toStdString();
  const QString t = p.renglones(0).join("\n");
  std::map<QString, Decimal> cifra;
  static const QRegularExpression par(R"(([A-Za-zÁÉÍÓÚáéíóúñ ]+): (-?[0-9,]+\.[0-9]{2}))");
  for (auto m = par.globalMatch(t); m.hasNext();) {
    const auto c = m.next();
    cifra[c.captured(1).trimmed()] = Decimal::parse(c.captured(2).remove(',')).value_or(Decimal(-1));
  }
  const std::map<QString, const char*> esperadas = {
      {"Venta contado", "0"},
      {"Venta crédito", "547970"},
      {"Venta total", "547970"},
      {"Ingreso contado", "238000"},
      {"Ingreso cartera", "71400.40"},
      {"Ingreso otros", "0"},
      {"Ingreso total", "309400.40"},
      {"Egreso proveedores", "0"},
      {"Egreso otros", "0"},
      {"Egreso total", "0"},
      {"Consignaciones", "16400.40"},
      {"Saldo inicial", "0"},
      {"Movimiento del día", "268000"},
      {"Saldo final", "268000"},
  };
  for (const auto& [rotulo, valor] : esperadas) {
    ASSERT_TRUE(cifra.count(rotulo)) << rotulo.toStdString() << "\n" << t.toStdString();
    EXPECT_EQ(cifra[rotulo], d(valor)) << rotulo.toStdString();
  }
  struct Total {
    QString total;
    QStringList partes;
  } totales[] = {
      {"Venta total", {"Venta contado", "Venta crédito"}},
      {"Ingreso total", {"Ingreso contado", "Ingreso cartera", "Ingreso otros"}},
      {"Egreso total", {"Egreso proveedores", "Egreso otros"}},
      {"Saldo final", {"Saldo inicial", "Movimiento del día"}},
  };
  for (const Total& x : totales) {
    Decimal suma;
    for (const QString& parte : x.partes) suma += cifra[parte];
    EXPECT_EQ(suma, cifra[x.total]) << x.total.toStdString() << "\n" << t.toStdString();
  }
}

// The benchmark's busy day after a month of ordinary days at two registers: the same count, to the cent and to
// the order of every list's lines.
TEST(CuadreIgual, ElDeUnDiaOcupadoTrasUnMes) {
  Entorno e;
  e.conectar("CAJERO");
  kv::test::llene_dias_de_caja(e.dm->Ketrova, {});
  const QString todo = cuadre_completo(e.dm->Ketrova, QDate::currentDate(), 1);
  const QStringList lineas = todo.split('\n');
  ASSERT_EQ(lineas.size(), 5504);
  EXPECT_EQ(lineas.first().toStdString(),
            "CUADRE_UNA_CAJA: FE00001234|FV00000010|||RC030001|RC035000|-|-|-|-|0.00|0.00|92500.00|7500.00|0.00|"
            "547970.00|0.00|547970.00|11646.41|0.00|0.00|0.00|0.00|0.00|0.00|0.00|547970.00|547970.00|11646.41|0.00|"
            "0.00|100000.00|0.00|100000.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|45000.00|137500.00|100000.00|92500.00|"
            "92500.00|92500.00|7500.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|"
            "0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00");
  // Every list's line, in its order.
  EXPECT_EQ(QCryptographicHash::hash(todo.toUtf8(), QCryptographicHash::Sha1).toHex().toStdString(),
            "08a7d7aea57542d96fd1819cab53d77b561eda8d");
}

// The printed count of that busy day, through the window: every line of every page, the totals in the header
// and the four lists in their bands, each total under the figures it adds up.
TEST(CuadreIgual, LaImpresionDeUnDiaOcupadoTrasUnMes) {
  if (qEnvironmentVariableIsEmpty("KETROVA_CUPS_COLA")) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  Entorno e;
  e.conectar("CAJERO");
  kv::crear_modulos_datos(e.dm.get());
  kv::registrar_ventanas_ui();
  kv::registrar_ventanas_cash();
  kv::test::llene_dias_de_caja(e.dm->Ketrova, {});
  ASSERT_NO_FATAL_FAILURE(imprimir_con_f2());
  LectorPdf p(e.inst.ruta("cuadre.PDF"));
  ASSERT_TRUE(p.valido()) << e.dialogos.textos().join(" | ").toStdString();
  QString t;
  for (int i = 0; i < p.paginas(); ++i) {
    for (const QString& r : p.renglones(i))
      if (!r.contains("Fecha:")) t += r + "\n";  // the day it runs (on the line of the user's branch)
    t += "\f\n";
  }
  EXPECT_EQ(p.paginas(), 556);
  EXPECT_EQ(QCryptographicHash::hash(t.toUtf8(), QCryptographicHash::Sha1).toHex().toStdString(),
            "33df79645c18d9a99391a5d1ae2e82bdba62b6ab");
}

}  // namespace
