// The accounting module: amounts of a line from its base, the balancing line, the working period, the account
// checks with their messages, the line checks, and storing a reviewed entry in one transaction.
#include <gtest/gtest.h>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/modulos.h"
#include "tests/support/decimal_prueba.h"
#include "tests/support/entorno.h"

using kv::Decimal;
using kv::test::d;
using kv::test::Entorno;

namespace {

// The sign of the base picks the side and the amount is written positive: -1000000 at 2.5 gives a
// credit of 25000. A zero base, or a percentage of zero or less, gives an empty result rather than
// a line of zeros.
TEST(ValoresContables, LineaPorBaseYPorcentaje) {
  struct Caso {
    const char *base, *porc;
    // When this is false the two amounts are empty text; the loop moves on before converting them.
    bool hay;
    const char *debito, *credito;
  } casos[] = {
      {"1000000", "2.5", true, "25000", "0"},
      {"-1000000", "2.5", true, "0", "25000"},
      {"123456.78", "0.966", true, "1192.59", "0"},  // 1192.5925 to cents
      {"-100.10", "15", true, "0", "15.02"},         // 15.015 rounds half away from zero
      {"1000", "0", false, "", ""},
      {"1000", "-3", false, "", ""},
      {"0", "2.5", false, "", ""},
  };
  for (const auto& c : casos) {
    auto v = kv::valores_por_base(d(c.base), d(c.porc));
    // Fatal on purpose: the checks below read through v, which must hold a value by then.
    ASSERT_EQ(v.has_value(), c.hay) << c.base << " " << c.porc;
    if (!c.hay) continue;
    EXPECT_EQ(v->debito, d(c.debito)) << c.base << " " << c.porc;
    EXPECT_EQ(v->credito, d(c.credito)) << c.base << " " << c.porc;
  }
}

// The arguments are the debit and credit totals, and the difference goes to the side that falls
// short. Totals of 10 and 60.50 need a debit of 50.50; equal totals give zero on both sides.
TEST(ValoresContables, LineaQueCuadraElLibro) {
  auto v = kv::valores_para_cuadrar(d("100000"), d("99999.25"));
  EXPECT_EQ(v.debito, Decimal());
  EXPECT_EQ(v.credito, d("0.75"));
  v = kv::valores_para_cuadrar(d("10"), d("60.50"));
  EXPECT_EQ(v.debito, d("50.50"));
  EXPECT_EQ(v.credito, Decimal());
  v = kv::valores_para_cuadrar(d("10"), d("10"));
  EXPECT_EQ(v.debito, Decimal());
  EXPECT_EQ(v.credito, Decimal());
}

class Contabilidad : public ::testing::Test {
 protected:
  // The connection comes first, because the modules are created on the data module it sets up and
  // fdmcnt is used from the first line of the tests.
  void SetUp() override {
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
  }
  void sql(const QString& texto, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, texto, p); }
  QVariant uno(const QString& texto, const QVariantList& p = {}) { return kv::valor_unico(e.dm->Ketrova, texto, p); }
  Entorno e;
};

// mes_contable counts from zero, so 1 is February and 9 is October. Period 12 comes after December
// and belongs to the same year.
TEST_F(Contabilidad, PeriodoDeTrabajo) {
  fdmcnt->ano_contable = "2024";
  fdmcnt->mes_contable = 1;
  // A day past the end of the month is brought back to its last day: 31 becomes 29 in February
  // 2024, a leap year, and 28 in 2025.
  EXPECT_EQ(fdmcnt->compone_fecha(31), "20240229");
  fdmcnt->ano_contable = "2025";
  EXPECT_EQ(fdmcnt->compone_fecha(31), "20250228");
  EXPECT_EQ(fdmcnt->compone_fecha_admin(3), "2025/02/03");
  fdmcnt->mes_contable = 9;
  EXPECT_EQ(fdmcnt->compone_fecha(5), "20251005");

  fdmcnt->mes_contable = 11;
  fdmcnt->mes_mas();
  EXPECT_EQ(fdmcnt->mes_contable, 12) << "the adjustments period follows December";
  // Period 12 is written as month 13 and keeps day 31. The result is no calendar date, so it has
  // to be handled as text and not parsed as a QDate.
  EXPECT_EQ(fdmcnt->compone_fecha(31), "20251331");
  // Leaving period 12 forwards changes the year and restarts at 0; the step back below must land
  // on 12 of the earlier year, not on 11.
  fdmcnt->mes_mas();
  EXPECT_EQ(fdmcnt->ano_contable, "2026");
  EXPECT_EQ(fdmcnt->mes_contable, 0);
  fdmcnt->mes_menos();
  EXPECT_EQ(fdmcnt->ano_contable, "2025");
  EXPECT_EQ(fdmcnt->mes_contable, 12);
  // The year is also kept in the user's row, so it must follow the change made in memory.
  // trimmed() drops any padding of the column before comparing.
  EXPECT_EQ(uno("SELECT USER_ANOCNT FROM USUARIO WHERE USER_COD = ?", {fdm->usuario}).toString().trimmed(), "2025");

  // Never before the start of the books.
  sql("UPDATE OR INSERT INTO CONFIGURACION VALUES ('CONTABILIDAD', 'GENERAL', 'ANO DE INICIO', '2025')");
  // This setting counts months from one, unlike mes_contable: 3 is March, which is period 2. That
  // is why the step back from 2 below must leave both month and year as they were.
  sql("UPDATE OR INSERT INTO CONFIGURACION VALUES ('CONTABILIDAD', 'GENERAL', 'MES DE INICIO', '3')");
  // The two rows were written straight to the table, so the configuration is loaded again before
  // the limit is tried.
  fdm->cargue_configuracion();
  fdmcnt->mes_contable = 2;
  fdmcnt->mes_menos();
  EXPECT_EQ(fdmcnt->mes_contable, 2);
  EXPECT_EQ(fdmcnt->ano_contable, "2025");
}

// The codes fail at different stages: 110 and 11A5 for their form, 11 for its level, 1105 for
// having accounts below it. The comparison is with a list of one text, so a second message box
// would fail the case too.
TEST_F(Contabilidad, ValidacionDeCuentasConSusMensajes) {
  struct Caso {
    QString cuenta;
    bool niif, ok;
    const char* mensaje;
  } casos[] = {
      {"11050501", false, true, nullptr},
      {"110", false, false, "El código de cuenta está incompleto o demasiado largo."},
      {"11A5", false, false, "El código de cuenta está incompleto o demasiado largo."},
      {"11", false, false, "La cuenta es de nivel inferior al mínimo afectable."},
      {"1105", false, false, "La cuenta indicada tiene auxiliares definidos."},
      {"530515", true, true, nullptr},
      {"5305", true, false, "La cuenta NIIF indicada tiene auxiliares definidos."},
  };
  for (const auto& c : casos) {
    e.dialogos.limpiar_registro();
    EXPECT_EQ(c.niif ? fdmcnt->valide_cuenta_niif(c.cuenta) : fdmcnt->valide_cuenta(c.cuenta), c.ok)
        << c.cuenta.toStdString();
    if (c.mensaje)
      EXPECT_EQ(e.dialogos.textos(), QStringList(c.mensaje)) << c.cuenta.toStdString();
    else
      EXPECT_TRUE(e.dialogos.registro().empty()) << c.cuenta.toStdString();
  }
  // A missing account may be created by a user with the right, after a Yes; No leaves no account.
  e.dialogos.limpiar_registro();
  // Without the right the user gets the refusal alone, and the question about creating the account
  // is not shown.
  EXPECT_FALSE(fdmcnt->valide_cuenta("11050599"));
  EXPECT_EQ(e.dialogos.textos(), QStringList("Acceso no permitido. comuníquese con el administrador del sistema."));
  sql("INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) VALUES (?, 'CONTABILIDAD', 0, 'S')",
      {fdm->usuario});
  e.dialogos.limpiar_registro();
  // The answer has to be set before the call, since the question is asked and answered inside
  // valide_cuenta.
  e.dialogos.responder(false);
  EXPECT_FALSE(fdmcnt->valide_cuenta("11050599"));
  EXPECT_TRUE(e.dialogos.vio("La cuenta especificada no existe. Desea Crearla?"));
  EXPECT_TRUE(fdmcnt->cuenta_elegida.isEmpty());

  QString nombre;
  fdmcnt->nom_cuenta("11050501", nombre);
  EXPECT_EQ(nombre, "CAJA PRINCIPAL");
  sql("UPDATE CUENTAS SET CUEN_ACTIVA = 'N' WHERE CUEN_COD = '11050501'");
  e.dialogos.limpiar_registro();
  // nombre still holds CAJA PRINCIPAL here, so the empty text expected next proves that an
  // inactive account clears the caller's variable.
  fdmcnt->nom_cuenta("11050501", nombre);
  EXPECT_EQ(nombre, "");
  EXPECT_EQ(e.dialogos.textos(), QStringList("La cuenta 11050501 está inactiva."));
}

TEST_F(Contabilidad, CentrosYPadres) {
  EXPECT_TRUE(fdmcnt->valide_centro("01", "01"));
  EXPECT_FALSE(fdmcnt->valide_centro("01", "99"));
  EXPECT_TRUE(e.dialogos.vio("Proyecto-Centro 01-99 no encontrado."));
  QString padre;
  // The parent is the code cut to the level above, which is not a fixed number of digits: 110505
  // loses two from 11050501, while a code of one digit has no parent and gives empty text.
  fdmcnt->padre("11050501", padre);
  EXPECT_EQ(padre, "110505");
  fdmcnt->padre("1105", padre);
  EXPECT_EQ(padre, "11");
  fdmcnt->padre("1", padre);
  EXPECT_EQ(padre, "");
}

TEST_F(Contabilidad, RevisionDeUnaLinea) {
  // 135515 asks for a withholding (NIT, base and rate); 130505 for a NIT; a centre account is made here.
  sql("UPDATE CUENTAS SET CUEN_CENTRO = 'S' WHERE CUEN_COD = '429581'");
  // The line's values go in the order account, NIT, project, centre, base, percentage and the two
  // amounts. revise_linea returns its message, and empty text means the line passes. A project
  // without its centre is still refused.
  struct Caso {
    kv::LineaContable linea;
    QString error;
  } casos[] = {
      {{"135515", "", "", "", d("1000"), d("2.5"), d("25"), {}}, "Debe indicar un NIT para el movimiento."},
      {{"135515", "800123456", "", "", {}, d("2.5"), d("25"), {}}, "Debe indicar una base para el movimiento."},
      {{"135515", "800123456", "", "", d("1000"), {}, d("25"), {}}, "Debe indicar un porcentaje para el movimiento."},
      {{"135515", "800123456", "", "", d("1000"), d("2.5"), d("25"), {}}, ""},
      {{"130505", "", "", "", {}, {}, {}, d("10")}, "Debe indicar un NIT para el movimiento."},
      {{"429581", "", "01", "", {}, {}, {}, d("10")}, "Debe indicar un Proyecto-Centro para el movimiento."},
      {{"429581", "", "01", "01", {}, {}, {}, d("10")}, ""},
      {{"11050501", "", "", "", {}, {}, {}, {}},
       "Debe indicar un valor débito o crédito para la cuenta 11050501 o eliminar el registro completo."},
  };
  for (const auto& c : casos) EXPECT_EQ(fdmcnt->revise_linea(c.linea), c.error) << c.linea.cuenta.toStdString();
}

TEST_F(Contabilidad, NumeroDeComprobanteOcupado) {
  // The prefix's stored number is already taken, and so is the next one, so the search has to pass
  // over two numbers to reach 000122.
  sql("UPDATE PREFIJOS_CONTA SET PREF_NUMERO = '000120' WHERE TICO_COD = 'RC' AND PRCO_PREF = 'RC'");
  for (const char* n : {"000120", "000121"})
    sql("INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA) "
        "VALUES (NEXT VALUE FOR GEN_COMPROBANTE_ID, 'RC', 'RC', ?, '20261118')",
        {QString(n)});
  QString numero = "000120";
  // The third argument equals the number being checked, and a used number is then replaced without
  // a question. The new one is written to the caller's variable and to the prefix, keeping its
  // leading zeros.
  EXPECT_TRUE(fdmcnt->valide_NumComConta("RC", "RC", "000120", numero));
  EXPECT_EQ(numero, "000122");
  EXPECT_EQ(uno("SELECT PREF_NUMERO FROM PREFIJOS_CONTA WHERE TICO_COD = 'RC' AND PRCO_PREF = 'RC'").toString(),
            "000122");
  // Another used number is offered for inquiry.
  e.dialogos.responder(false);
  // This number differs from the third argument, so instead of moving on to a free one the call
  // asks whether to consult the existing voucher, and returns false after the No.
  numero = "000121";
  EXPECT_FALSE(fdmcnt->valide_NumComConta("RC", "RC", "000122", numero));
  EXPECT_TRUE(e.dialogos.vio("Comprobante 000121 previamente registrado. Consultar?"));
}

// A reviewed entry of document 61/777: stored with its lines (the document keeps its earlier voucher), or
// nothing at all.
class EntradaRevisada : public Contabilidad {
 protected:
  void SetUp() override {
    Contabilidad::SetUp();
    sql("INSERT INTO CONTABILIZACION (CNTB_ID, CNTB_TIPOREF, CNTB_IDREF, CNTB_PREFREF, CNTB_NUMREF, CNTB_FECHA, "
        "CNTB_TIPOCOMP, CNTB_PREFCNT, CNTB_CONCEPTO) VALUES (50, 61, 777, 'RC', '000777', '20261118', 'RC', 'RC', "
        "'RECIBO 777')");
    // The entry has four rows, but the voucher made from them gets two detail lines. lineas()
    // counts the former, so the two figures differ in the tests below.
    linea(1, "11050501", "100000", "0");
    linea(2, "130505", "0", "100000", "800123456");
    linea(100001, "11050501", "100000", "0");
    linea(100002, "130505", "0", "100000", "800123456");
    sql("EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(50)");
    voucher =
        uno("SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 61 AND ENCO_IDREF = 777").toInt();
    // toInt() turns a missing voucher into 0. Failing here keeps the test body from running
    // against a voucher that was not made.
    ASSERT_GT(voucher, 0);

    enc = new kv::ClientDataSet("CContabiliza", e.dm.get());
    enc->set_conexion(&fdm->Ketrova);
    enc->set_sql("SELECT * FROM CONTABILIZACION WHERE CNTB_TIPOREF = :TIPO AND CNTB_IDREF = :ID");
    enc->set_tabla_actualizacion("CONTABILIZACION", {"CNTB_ID"});
    enc->set_parametro("TIPO", 61);
    enc->set_parametro("ID", 777);
    enc->abrir();
    det = new kv::ClientDataSet("CContadetalle", e.dm.get());
    det->set_conexion(&fdm->Ketrova);
    det->set_sql("SELECT * FROM CONTABILIZACION_DET WHERE CNTB_ID = :CNTB_ID ORDER BY CNDE_ITEM");
    // A detail row is identified by entry and item together, as the item alone repeats from one
    // entry to another.
    det->set_tabla_actualizacion("CONTABILIZACION_DET", {"CNTB_ID", "CNDE_ITEM"});
    det->set_parametro("CNTB_ID", 50);
    det->abrir();
    fdm->ConfigurarProviders(e.dm.get());
  }
  void linea(int item, const char* cuenta, const char* deb, const char* cre, const char* nit = nullptr) {
    sql("INSERT INTO CONTABILIZACION_DET (CNTB_ID, CNDE_ITEM, CNDE_CUENTA, CNDE_DEBITOS, CNDE_CREDITOS, CNDE_TERC) "
        "VALUES (50, ?, ?, ?, ?, ?)",
        {item, QString(cuenta), QString(deb), QString(cre), nit ? QVariant(QString(nit)) : QVariant()});
  }
  // The reviewer splits the customer's credit into two lines; the new one takes the item given.
  void corregir(int item_nuevo) {
    // The edit applies to the current row, so the row is located first. 60000 and 40000 add up to
    // the former credit of 100000, which keeps the entry balanced. The changes stay in the dataset
    // until grabe_contabilizacion stores them.
    det->localizar("CNDE_ITEM", 2);
    det->editar();
    det->set_valor("CNDE_CREDITOS", QVariant::fromValue(d("60000")));
    det->grabar();
    det->agregar();
    det->set_valor("CNTB_ID", 50);
    det->set_valor("CNDE_ITEM", item_nuevo);
    det->set_valor("CNDE_CUENTA", "130505");
    det->set_valor("CNDE_TERC", "79123456");
    det->set_valor("CNDE_DEBITOS", QVariant::fromValue(Decimal()));
    det->set_valor("CNDE_CREDITOS", QVariant::fromValue(d("40000")));
    det->grabar();
  }
  int lineas() { return uno("SELECT COUNT(*) FROM CONTABILIZACION_DET WHERE CNTB_ID = 50").toInt(); }
  bool hay_voucher() { return !uno("SELECT 1 FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = ?", {voucher}).isNull(); }

  int voucher = 0;
  kv::ClientDataSet* enc = nullptr;
  kv::ClientDataSet* det = nullptr;
};

// The reviewed lines are stored; the document keeps its voucher until the pending step replaces it with one made
// from them, under the same key.
TEST_F(EntradaRevisada, GrabaLasLineasYElComprobanteSeReemplazaAlContabilizar) {
  corregir(3);
  fdmcnt->grabe_contabilizacion(*enc, *det);
  EXPECT_EQ(lineas(), 5);
  EXPECT_EQ(uno("SELECT CNDE_CREDITOS FROM CONTABILIZACION_DET WHERE CNTB_ID = 50 AND CNDE_ITEM = 2").value<Decimal>(),
            d("60000"));
  EXPECT_TRUE(hay_voucher());
  // Still the two lines made in SetUp: storing the review does not touch the voucher.
  EXPECT_EQ(uno("SELECT COUNT(*) FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = ?", {voucher}).toInt(), 2);
  EXPECT_EQ(det->cambios_pendientes(), 0);
  sql("EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(50)");
  // Counting by document reference would show a second voucher: the old one left beside the new
  // would give 2 + 3 = 5 lines.
  EXPECT_EQ(uno("SELECT COUNT(*) FROM COMPROBANTE_DETALLE D JOIN COMPROBANTE_ENCABEZADO E "
                "ON E.ENCO_CONSEC = D.ENCO_CONSEC WHERE E.ENCO_TIPOREF = 61 AND E.ENCO_IDREF = 777")
                .toInt(),
            3);
  EXPECT_EQ(uno("SELECT COUNT(*) FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = ?", {voucher}).toInt(), 3);
}

TEST_F(EntradaRevisada, UnRechazoNoDejaNadaAMedias) {
  corregir(1);  // an item the entry has: the table refuses the line
  EXPECT_THROW(fdmcnt->grabe_contabilizacion(*enc, *det), kv::Abortar);
  EXPECT_FALSE(e.dialogos.registro().empty()) << "the refusal is shown";
  EXPECT_EQ(lineas(), 4);
  // The edit of item 2 was valid by itself, yet it must be undone along with the refused line, so
  // the stored credit is the original one.
  EXPECT_EQ(uno("SELECT CNDE_CREDITOS FROM CONTABILIZACION_DET WHERE CNTB_ID = 50 AND CNDE_ITEM = 2").value<Decimal>(),
            d("100000"));
  EXPECT_TRUE(hay_voucher());
  EXPECT_GT(det->cambios_pendientes(), 0) << "the reviewer's work is still there to correct";
}

}  // namespace
