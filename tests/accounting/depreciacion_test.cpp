// What the company database makes of the asset rows, through the accounting data module's stores: a run's detail
// and voucher by each method against figures worked by hand, the units, the second run of a month, a retirement,
// a value revision's voucher, the run's deletion with its voucher, the failures of each step with nothing stored,
// the asset lists (units, vouchers, catalogue), and two desks taking one voucher number on the server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QThread>
#include <thread>

#include "accounting/activos.h"
#include "accounting/buscdep.h"
#include "accounting/calculadep.h"
#include "accounting/edtmovimien.h"
#include "accounting/movactivo.h"
#include "accounting/referencia_comprobante.h"
#include "accounting/registro.h"
#include "accounting/valactivo.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/bloqueos.h"
#include "tests/support/entorno.h"
#include "tests/support/qt_en_fallos.h"
#include "tests/support/textos_cortados.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

using kv::test::Entorno;
using kv::test::InstalacionPrueba;

namespace {

// A test adds its assets with activo(), fills a run with corrida(), stores it through the
// accounting module with grabar(), and reads the outcome back with detalle(), sumas() and
// estado(). Those reads are plain SQL on the same connection, so they check what reached the
// tables and not what the module keeps in memory. The derived fixtures add a server connection or
// an MDI area with the real windows.
class Depreciacion : public ::testing::Test {
 protected:
  // The mode is a parameter so that DepreciacionServidor can reuse this whole set-up against a
  // server; every other fixture here keeps the embedded default.
  explicit Depreciacion(InstalacionPrueba::Modo modo = InstalacionPrueba::Modo::Embebido) : e(modo) {}
  void SetUp() override {
    // The order matters: the connection comes first, then the data modules built on it, and only
    // then fdmcnt is touched and the helpers run their SQL.
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
    fdmcnt->ano_contable = "2026";
    // Months count from 0 in this field: 11 is December, so a window that takes day 40 stores
    // 20261231, and the retirement window test sets 10 to get a date in November.
    fdmcnt->mes_contable = 11;
    // Option 32 is the right to delete a depreciation or a revision that has a voucher. It is
    // granted here so that the tests for a refusal have to withdraw it themselves.
    acceso(32, true);
    // The demo's assets stay out of these runs: each test brings its own.
    sql("UPDATE ACTIVOS_FIJOS SET ACFJ_DEP = 'N'");
    sql("INSERT INTO TIPO_COMPROBANTE (TICO_COD, TICO_NOM) VALUES ('ZD', 'DEPRECIACIONES')");
    // DP numbers itself (PRCO_AUTO 'S'): the number a run brings is only a proposal, and the store
    // moves on from PREF_NUMERO when that one is gone.
    sql("INSERT INTO PREFIJOS_CONTA (TICO_COD, PRCO_PREF, PRCO_AUTO, PREF_NUMERO) VALUES ('ZD', 'DP', 'S', '000001')");
    // MAN takes the number as typed (PRCO_AUTO 'N'), so a number already in use is refused instead
    // of being replaced by the next one. The tests for a taken number depend on this.
    sql("INSERT INTO PREFIJOS_CONTA (TICO_COD, PRCO_PREF, PRCO_AUTO, PREF_NUMERO) VALUES ('ZD', 'MAN', 'N', '000001')");
  }
  void sql(const QString& texto, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, texto, p); }
  QVariant uno(const QString& texto, const QVariantList& p = {}) { return kv::valor_unico(e.dm->Ketrova, texto, p); }
  // Reads any single integer, not only a COUNT: several tests fetch a key with it. A null value
  // gives 0, which is why keys are then checked to be greater than 0.
  int contar(const QString& texto, const QVariantList& p = {}) { return uno(texto, p).toInt(); }
  // Amounts are compared as text with two decimals, so 100 and 100.00 in the database give the
  // same "100.00" and no floating-point comparison is involved.
  QString importe(const QString& texto, const QVariantList& p = {}) {
    return kv::decimal_de(uno(texto, p)).toString(2);
  }
  // Grants or withdraws one accounting option for the user CAJERO, the one whose rights decide in
  // these tests. The statement updates or inserts, so it can be called repeatedly within a test to
  // turn the same option off and on again.
  void acceso(int opcion, bool si) {
    sql("UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
        "VALUES ('CAJERO', 'CONTABILIDAD', ?, ?) MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)",
        {opcion, si ? "S" : "N"});
  }
  // An asset of 1,200.00 with a salvage value of 120.00 in the NIIF book, twelve months in each book, the
  // depreciation accounts of both books and the impairment accounts.
  void activo(const QString& cod, int metodo, int unitot = 0) {
    // There is one group per method, with key 50 + method (method 3 is group 53). Two assets of
    // the same method share the group, so this must be an update-or-insert; a plain insert would
    // fail on the second asset.
    sql("UPDATE OR INSERT INTO ACTIVOS_GRUPOS (ACGR_ID, ACGR_NOM, ACGR_MESDEP, ACGR_DEP, ACGR_MESDEPN, ACGR_TIPODEP) "
        "VALUES (?, 'METODO', 12, 'S', 12, ?) MATCHING (ACGR_ID)",
        {50 + metodo, metodo});
    // The entry date is January 2026 while the runs start in October at the earliest. A run still
    // charges a single month: the first one of a straight-line asset gives 100.00, not the months
    // gone by. An entry in 2026 also lets the catalogue test ask for a date before the asset
    // existed.
    sql("INSERT INTO ACTIVOS_FIJOS (ACFJ_COD, ACFJ_DESC, ACFJ_FECING, ACFJ_VRORIG, ACFJ_RESCATE, ACGR_ID, ACFJ_ACTIVO, "
        "ACFJ_DEP, ACFJ_UNIDADES, ACFJ_UNITOT, ACFJ_MESDEP, ACFJ_DEPNIIF, ACFJ_CTACONTA, ACFJ_CTADEPD, ACFJ_CTADEPC, "
        "ACFJ_CTANIIF, ACFJ_CTANIIFD, ACFJ_CTANIIFC, ACFJ_CTADETERD, ACFJ_CTADETERC) "
        "VALUES (?, ?, DATE '2026-01-10', 1200, 120, ?, 'S', 'S', 'N', ?, 12, 12, '152805', '516020', '159220', "
        "'152805', '516020', '159220', '519905', '159705')",
        {cod, "ACTIVO " + cod, 50 + metodo, unitot});
  }
  // Libros chooses the books: "C" local, "N" NIIF, "A" both, and an empty text makes the run a
  // retirement. The default number 000001 suits repeated runs under DP, because the automatic
  // prefix replaces it once it is taken.
  kv::Depreciacion corrida(const QString& fecha, const QString& libros, const QString& prefijo = "DP",
                           const QString& numero = "000001") {
    kv::Depreciacion d;
    d.fecha = fecha;
    d.tipo = "ZD";
    d.prefijo = prefijo;
    d.numero = numero;
    d.concepto = "DEPRECIACION " + fecha;
    d.referencia = "REF";
    d.libros = libros;
    return d;
  }
  // Stores the run; the message shown when it was refused ("" when stored).
  QString grabar(kv::Depreciacion& d, int* id = nullptr) {
    // The log is emptied first so that the text returned on a refusal holds only the messages of
    // this store and not those of an earlier one in the same test.
    e.dialogos.limpiar_registro();
    try {
      // The run is passed by reference and the store writes back the number it really took, so
      // after a store d.numero may differ from the one set by corrida().
      const int i = fdmcnt->grabe_depreciacion(d);
      // On a refusal the caller's id keeps its old value, so tests assert the empty message before
      // using the id.
      if (id) *id = i;
      return {};
    } catch (const kv::Abortar&) {
      // Only kv::Abortar is taken as a refusal, with the dialogs shown as its reason. Any other
      // exception leaves this helper and fails the test.
      return e.dialogos.textos().join(" / ");
    }
  }
  QString detalle(int id, const QString& cod, bool niif) {
    // The column name is put in with arg() because SQL parameters can stand for values but not for
    // column names; the run and the asset go as parameters.
    return importe(QString("SELECT %1 FROM DEPRECIACION_DETALLE WHERE DEPR_ID = ? AND ACFJ_COD = ?")
                       .arg(niif ? "DEPD_VALORNIIF" : "DEPD_VALOR"),
                   {id, cod});
  }
  // Debits and credits of a voucher's book, "debits/credits".
  QString sumas(int consec, bool niif) {
    const auto f = kv::filas(e.dm->Ketrova,
                             QString("SELECT SUM(CODE_DEBITO), SUM(CODE_CREDITO) FROM %1 WHERE ENCO_CONSEC = ?")
                                 .arg(niif ? "COMPROBANTE_DETALLE_NIIF" : "COMPROBANTE_DETALLE"),
                             {consec});
    // SUM over no rows is NULL, and the tests count on it reading as 0.00. A book without lines
    // therefore gives "0.00/0.00", the figure expected for the NIIF book of a local-only run.
    return kv::decimal_de(f.front()[0]).toString(2) + "/" + kv::decimal_de(f.front()[1]).toString(2);
  }
  // The key of the voucher that belongs to a run. A run without one gives 0 here, because a null
  // converts to 0.
  int voucher(int id) { return contar("SELECT ENCO_CONSEC FROM DEPRECIACION WHERE DEPR_ID = ?", {id}); }
  // What the books hold, to tell that a refused store left nothing.
  QString estado() {
    // One text holds all the tables a store writes, plus the DP counter and the revisions that
    // have a voucher, so a single comparison before and after a refusal covers them together. The
    // counter is included because a number used up by a refused run would leave a gap without
    // changing any row count.
    return QString("%1 runs, %2 units, %3 detail, %4 vouchers, %5 lines, counter %6, revisions linked %7")
        .arg(contar("SELECT COUNT(*) FROM DEPRECIACION"))
        .arg(contar("SELECT COUNT(*) FROM DEPRECIACION_UNIDADES"))
        .arg(contar("SELECT COUNT(*) FROM DEPRECIACION_DETALLE"))
        .arg(contar("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO"))
        .arg(contar("SELECT (SELECT COUNT(*) FROM COMPROBANTE_DETALLE) + (SELECT COUNT(*) FROM "
                    "COMPROBANTE_DETALLE_NIIF) FROM RDB$DATABASE"))
        .arg(kv::texto_valor(uno("SELECT PREF_NUMERO FROM PREFIJOS_CONTA WHERE TICO_COD = 'ZD' AND PRCO_PREF = 'DP'")))
        .arg(contar("SELECT COUNT(*) FROM ACTIVOS_FIJOS_VALOR WHERE ACFV_IDCOMP IS NOT NULL"));
  }

  Entorno e;
};

// --- runs --------------------------------------------------------------------------------------------------------

// One asset per method, two months in both books. Local book: 1,200.00 over 12 months to 0; NIIF book: to the
// salvage value 120.00. Figures worked by hand (docs/activos.md has the formulas).
TEST_F(Depreciacion, CadaMetodoContraCifrasAMano) {
  struct Caso {
    const char* cod;
    int metodo;
    const char* local1;
    const char* niif1;
    const char* local2;
    const char* niif2;
  };
  // Method 4 gives the same figures in both books because it works on the full value and does not
  // take the salvage off first: 1200 x 2/12 = 200.00, then 1000 x 2/12 = 166.67. In method 5 the
  // 10% of the NIIF book is the salvage over the cost, 120/1200, and the 1% stands in for the
  // local book, whose salvage is 0.
  const Caso casos[] = {
      {"M1", 1, "100.00", "90.00", "100.00", "90.00"},    // 1200/12; (1200-120)/12; then what is left / 11
      {"M2", 2, "300.00", "270.00", "120.00", "108.00"},  // 250 of 1,000 units, then 100 of the 750 left
      {"M3", 3, "184.62", "166.15", "169.23", "152.31"},  // base x 12/78, then what is left x 2/12
      {"M4", 4, "200.00", "200.00", "166.67", "166.67"},  // value x 2/12 each month
      {"M5", 5, "382.45", "209.51", "260.56", "172.94"},  // value x (1 - (1%|10%)^(1/12))
  };
  // Only the asset of method 2 gets a total of units, since its share is worked out on them. The
  // other four pass 0.
  for (const Caso& c : casos) activo(c.cod, c.metodo, c.metodo == 2 ? 1000 : 0);
  // A single run covers the five assets, so one voucher holds all their lines and its totals can
  // be checked as the sum of the table's columns.
  kv::Depreciacion d1 = corrida("20261130", "A");
  d1.unidades = {{"M2", 250}};
  int id1 = 0;
  ASSERT_EQ(grabar(d1, &id1), "");
  // The second run proposes 000001 again on purpose, although the first run has taken it.
  kv::Depreciacion d2 = corrida("20261231", "A", "DP", "000001");
  // The second month is measured on the 750 units left and on the value left: (1200 - 300) x
  // 100/750 = 120.00 in the local book and (1080 - 270) x 100/750 = 108.00 in the NIIF one.
  d2.unidades = {{"M2", 100}};
  int id2 = 0;
  ASSERT_EQ(grabar(d2, &id2), "");
  EXPECT_EQ(d2.numero, "000002") << "the automatic prefix moves past the number the first run took";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cod);
    EXPECT_EQ(detalle(id1, c.cod, false), c.local1);
    EXPECT_EQ(detalle(id1, c.cod, true), c.niif1);
    EXPECT_EQ(detalle(id2, c.cod, false), c.local2);
    EXPECT_EQ(detalle(id2, c.cod, true), c.niif2);
  }
  // The voucher: one line pair per asset and book, balanced, under the run's reference.
  const int v = voucher(id1);
  ASSERT_GT(v, 0);
  // The sum of the local1 column: 100.00 + 300.00 + 184.62 + 200.00 + 382.45 = 1,167.07. A missing
  // line, or one rounded apart from its detail, would show here.
  EXPECT_EQ(sumas(v, false), "1167.07/1167.07");
  // The sum of the niif1 column: 90.00 + 270.00 + 166.15 + 200.00 + 209.51 = 935.66.
  EXPECT_EQ(sumas(v, true), "935.66/935.66");
  const auto enc = kv::filas(e.dm->Ketrova,
                             "SELECT TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, ENCO_CONCEPTO, ENCO_REFER FROM "
                             "COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = ?",
                             {v});
  QStringList cabecera;
  for (const QVariant& x : enc.front()) cabecera << kv::texto_valor(x).trimmed();
  EXPECT_EQ(cabecera, QStringList({"ZD", "DP", "000001", "20261130", "DEPRECIACION 20261130", "REF"}));
  EXPECT_EQ(kv::texto_valor(uno("SELECT PREF_NUMERO FROM PREFIJOS_CONTA WHERE TICO_COD = 'ZD' AND PRCO_PREF = 'DP'")),
            "000003");
  // The values the asset windows read follow the runs.
  EXPECT_EQ(importe("SELECT VALOR FROM ACTIVO_VALOR('M1', '20261231', 'S')"), "1000.00");
  // After two months the local value is 1200 - 2 x 100 = 1,000.00 and the NIIF value 1200 - 2 x 90
  // = 1,020.00. The salvage limits what is depreciated but stays inside the value.
  EXPECT_EQ(importe("SELECT VALOR FROM ACTIVO_VALOR_NIIF('M1', '20261231', 'S')"), "1020.00");
}

// A month is closed per book and not per date: a run on the 15th bars another on the 31st for the
// book it covered, while the other book of that month can still be run.
TEST_F(Depreciacion, LibrosElegidosYElMesYaDepreciado) {
  activo("L1", 1);
  kv::Depreciacion c = corrida("20261215", "C");
  int id = 0;
  ASSERT_EQ(grabar(c, &id), "");
  EXPECT_EQ(detalle(id, "L1", false), "100.00");
  EXPECT_EQ(detalle(id, "L1", true), "0.00");
  EXPECT_EQ(sumas(voucher(id), true), "0.00/0.00") << "a local-only run writes no NIIF line";
  const QString antes = estado();
  // "C" repeats the same book; "A" overlaps it in one of its two books, which is enough to refuse
  // the whole run. The wording differs between the two cases, so both are checked.
  for (const char* libros : {"C", "A"}) {
    SCOPED_TRACE(libros);
    kv::Depreciacion otra = corrida("20261231", libros);
    EXPECT_EQ(grabar(otra), "El mes 2026/12 ya fue depreciado en " +
                                QString(*libros == 'C' ? "la norma local" : "esos libros") + " (ZD DP 000001).");
    EXPECT_EQ(estado(), antes) << "nothing stored, the number not taken";
  }
  // The refused runs must not have marked December as done for the NIIF book, otherwise this one
  // would be turned down too.
  kv::Depreciacion niif = corrida("20261231", "N");
  ASSERT_EQ(grabar(niif, &id), "") << "the NIIF book of the month is still to run";
  EXPECT_EQ(detalle(id, "L1", true), "90.00");
}

// Each failure is provoked on the same asset and undone before the next, and the test ends with a
// run that succeeds. The centre percentages, 33.3333 and 66.6667, are chosen so that the split of
// 100.00 does not come out in whole cents.
TEST_F(Depreciacion, CentrosYFallosDeCadaPaso) {
  activo("C1", 1);
  sql("INSERT INTO ACTIVOS_CENTROS (ACFJ_COD, ACCE_ITEM, ACCE_PROY, ACCE_CENTRO, ACCE_PORC) VALUES "
      "('C1', 1, '02', '01', 33.3333)");
  sql("INSERT INTO ACTIVOS_CENTROS (ACFJ_COD, ACCE_ITEM, ACCE_PROY, ACCE_CENTRO, ACCE_PORC) VALUES "
      "('C1', 2, '01', '02', 66.6667)");
  // The state before any failure is provoked, compared again after the loop to show that the
  // repairs between cases brought everything back.
  const QString vacio = estado();
  struct Fallo {
    const char* que;
    // Changes the run, the database or both just before the store, so that each case differs from
    // a valid run in one thing.
    std::function<void(kv::Depreciacion&)> preparar;
    QString mensaje;
  };
  // The cases break different steps of the store: the reference, the units, the number, the
  // accounts of an asset and the choice of assets. The later ones pass the earlier checks, so they
  // show that a failure further on also leaves nothing behind.
  const Fallo fallos[] = {
      {"no reference", [](kv::Depreciacion& d) { d.numero.clear(); },
       "Debe indicar el tipo, el prefijo y el número del comprobante."},
      {"units 0",
       [](kv::Depreciacion& d) {
         d.unidades = {{"C1", 0}};
       },
       "Debe indicar el número de unidades/horas producidas."},
      {"typed number taken",
       [this](kv::Depreciacion& d) {
         // The negative key marks a row planted by the test, which is then deleted by that same
         // key.
         sql("INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA) "
             "VALUES (-5, 'ZD', 'MAN', '000007', '20261201')");
         d.prefijo = "MAN";
         // The typed "7" is filled with zeros to six digits before it is looked up. Without that
         // it would not match the stored 000007 and the duplicate would go through.
         d.numero = "7";
       },
       "Comprobante 000007 previamente registrado."},
      {"an account missing",
       [this](kv::Depreciacion&) { sql("UPDATE ACTIVOS_FIJOS SET ACFJ_CTANIIFC = NULL WHERE ACFJ_COD = 'C1'"); },
       "El activo C1 no tiene cuenta NIIF de depreciación crédito."},
      {"nothing to depreciate", [this](kv::Depreciacion&) { sql("UPDATE ACTIVOS_FIJOS SET ACFJ_DEP = 'N'"); },
       "No hay activos por depreciar al 20261231."},
  };
  for (const Fallo& f : fallos) {
    SCOPED_TRACE(f.que);
    kv::Depreciacion d = corrida("20261231", "A");
    f.preparar(d);
    // Taken after preparar(), because a case may plant a voucher of its own. That row belongs to
    // the starting point and not to what the refused store left.
    const QString base = estado();
    // The message is looked for inside the text, since grabar() joins all the dialogs shown. The
    // comparison with the state afterwards is what proves that nothing was stored.
    EXPECT_TRUE(grabar(d).contains(f.mensaje)) << e.dialogos.textos().join(" / ").toStdString();
    EXPECT_EQ(estado(), base);
    // Both repairs run after every case, whichever it was; where there is nothing to undo they
    // change nothing. Only C1 goes back to ACFJ_DEP 'S', since the demo's assets were already out
    // of the runs from SetUp.
    sql("DELETE FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = -5");
    sql("UPDATE ACTIVOS_FIJOS SET ACFJ_CTANIIFC = '159220', ACFJ_DEP = 'S' WHERE ACFJ_COD = 'C1'");
  }
  EXPECT_EQ(estado(), vacio);
  // The depreciation accounts split by the centres, the last centre taking the cents left.
  kv::Depreciacion d = corrida("20261231", "A");
  int id = 0;
  ASSERT_EQ(grabar(d, &id), "");
  QStringList lineas;
  // The lines are read in the order of CODE_ITEM, so the expected list also fixes the order in the
  // voucher: the debits by centre, then the credits by centre.
  for (const QVariantList& f :
       kv::filas(e.dm->Ketrova,
                 "SELECT CUEN_COD, PROY_COD, CENT_COD, CODE_DEBITO, CODE_CREDITO, ARTI_COD FROM COMPROBANTE_DETALLE "
                 "WHERE ENCO_CONSEC = ? ORDER BY CODE_ITEM",
                 {voucher(id)})) {
    QStringList c;
    for (const QVariant& x : f) c << kv::texto_valor(x).trimmed();
    lineas << c.join(" ");
  }
  // 33.3333% of 100.00 is 33.33 and the last centre gets 100.00 - 33.33 = 66.67, so debits and
  // credits still add up to 100.00. The centres follow ACCE_ITEM, which is why project 02 comes
  // before 01.
  EXPECT_EQ(lineas, QStringList({"516020 02 01 33.33 0 C1", "516020 01 02 66.67 0 C1", "159220 02 01 0 33.33 C1",
                                 "159220 01 02 0 66.67 C1"}));
}

// --- retirement and revision ---------------------------------------------------------------------------------

TEST_F(Depreciacion, BajaYRevisionDeValor) {
  // The test is one chain: a November run, an impairment in December, two changes to it and then
  // the retirement. The figures at the end depend on each step before them, so a change to one
  // amount shifts the ones that follow.
  activo("B1", 1);
  kv::Depreciacion d = corrida("20261130", "A");
  ASSERT_EQ(grabar(d), "");
  // An impairment: NIIF book value 1,110.00 on December 1st, recoverable 990.00.
  kv::ClientDataSet valores("TValactivo");
  valores.set_conexion(&e.dm->Ketrova);
  valores.set_sql("SELECT * FROM ACTIVOS_FIJOS_VALOR WHERE ACFJ_COD = ?");
  valores.set_tabla_actualizacion("ACTIVOS_FIJOS_VALOR", {"ACFJ_COD", "ACFV_FECHA"});
  valores.set_parametros({"B1"});
  valores.abrir();
  valores.insertar();
  // The difference is the recoverable value less the book value: 990 - 1110 = -120, where 1110 is
  // 1200 less the 90 depreciated in November. The voucher number is 000002 because the November
  // run took 000001.
  for (const auto& [campo, v] : std::vector<std::pair<QString, QVariant>>{{"ACFJ_COD", "B1"},
                                                                          {"ACFV_FECHA", "20261201"},
                                                                          {"ACFV_VALOR", 1110},
                                                                          {"ACFV_VRRECUP", 990},
                                                                          {"ACFV_DIFER", -120},
                                                                          {"ACFV_CONC", "DETERIORO"},
                                                                          {"TICO_COD", "ZD"},
                                                                          {"PRCO_PREF", "DP"},
                                                                          {"ENCO_NUMERO", "000002"}})
    valores.set_valor(campo, v);
  ASSERT_NO_THROW(fdmcnt->grabe_valores_activo(valores));
  // The store writes the key of the voucher it made into the revision row, and that link is how
  // the test finds the voucher.
  const int rev = contar("SELECT ACFV_IDCOMP FROM ACTIVOS_FIJOS_VALOR WHERE ACFJ_COD = 'B1'");
  ASSERT_GT(rev, 0);
  // A revision of value belongs to the NIIF book alone, so the voucher has 120.00 on each side
  // there and no line in the local book.
  EXPECT_EQ(sumas(rev, true), "120.00/120.00");
  EXPECT_EQ(sumas(rev, false), "0.00/0.00");
  EXPECT_EQ(
      importe("SELECT CODE_DEBITO FROM COMPROBANTE_DETALLE_NIIF WHERE ENCO_CONSEC = ? AND CUEN_COD = '519905'", {rev}),
      "120.00");
  // Changing the difference makes the voucher again; a difference of 0 leaves none.
  valores.primero();
  valores.editar();
  // The sign of the difference decides the side: a negative one debits the impairment expense
  // 519905, and this positive one credits it.
  valores.set_valor("ACFV_DIFER", 50);
  ASSERT_NO_THROW(fdmcnt->grabe_valores_activo(valores));
  // The key is read again instead of reusing the earlier one, since the voucher is made anew and
  // may come with another key.
  const int rev2 = contar("SELECT ACFV_IDCOMP FROM ACTIVOS_FIJOS_VALOR WHERE ACFJ_COD = 'B1'");
  EXPECT_EQ(importe("SELECT CODE_CREDITO FROM COMPROBANTE_DETALLE_NIIF WHERE ENCO_CONSEC = ? AND CUEN_COD = '519905'",
                    {rev2}),
            "50.00")
      << "a surplus reverses the impairment";
  // The remade voucher keeps its number: exactly one header with 000002 exists, neither a second
  // copy nor a move to the next number.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE TICO_COD = 'ZD' AND ENCO_NUMERO = '000002'"), 1);
  valores.editar();  // back as it was, for the retirement below
  valores.set_valor("ACFV_DIFER", -120);
  ASSERT_NO_THROW(fdmcnt->grabe_valores_activo(valores));

  // The retirement takes the assets set out of service, once.
  sql("UPDATE ACTIVOS_FIJOS SET ACFJ_ACTIVO = 'N' WHERE ACFJ_COD = 'B1'");
  // Empty books make this a retirement. It picks up assets with ACFJ_ACTIVO 'N', which is why B1
  // was taken out of service just before.
  kv::Depreciacion b = corrida("20261231", "");
  b.concepto = "BAJA";
  int id = 0;
  ASSERT_EQ(grabar(b, &id), "");
  // The retirement's detail holds the value still on the books: 1200 - 100 = 1,100.00 in the local
  // one.
  EXPECT_EQ(detalle(id, "B1", false), "1100.00");
  EXPECT_EQ(detalle(id, "B1", true), "990.00") << "1,200 - 120 impairment - 90 depreciation, salvage included";
  // The empty text is stored as NULL, and this is what tells a retirement apart from a
  // depreciation in the table.
  EXPECT_TRUE(uno("SELECT DEPR_NIIF FROM DEPRECIACION WHERE DEPR_ID = ?", {id}).isNull());
  const int v = voucher(id);
  // The voucher takes the full cost out in each book. Local: 100 accumulated + 1,100 still on the
  // books = 1,200. NIIF: 90 accumulated + 120 impairment + 990 still on the books = 1,200.
  EXPECT_EQ(sumas(v, false), "1200.00/1200.00");
  EXPECT_EQ(sumas(v, true), "1200.00/1200.00");
  EXPECT_EQ(
      importe("SELECT CODE_DEBITO FROM COMPROBANTE_DETALLE_NIIF WHERE ENCO_CONSEC = ? AND CUEN_COD = '159705'", {v}),
      "120.00")
      << "the accumulated impairment";
  EXPECT_EQ(importe("SELECT VALOR FROM ACTIVO_VALOR('B1', '20261231', 'S')"), "0.00");
  EXPECT_EQ(importe("SELECT VALOR FROM ACTIVO_VALOR_NIIF('B1', '20261231', 'S')"), "0.00");
  // B1 is still out of service, so the flag alone would pick it again. The refusal shows that an
  // asset already retired is left out.
  kv::Depreciacion otra = corrida("20261231", "");
  EXPECT_EQ(grabar(otra), "No hay activos fuera de servicio por dar de baja.");
}

// --- deletion ------------------------------------------------------------------------------------------------

TEST_F(Depreciacion, BorrarConSuComprobante) {
  // An asset by units is used so that the run also writes DEPRECIACION_UNIDADES; otherwise the
  // check that those rows go with the run would prove nothing.
  activo("D1", 2, 1000);
  kv::Depreciacion d = corrida("20261130", "A");
  d.unidades = {{"D1", 10}};
  int id = 0;
  ASSERT_EQ(grabar(d, &id), "");
  const int v = voucher(id);
  // Without option 32, and before the lock date, nothing is asked nor deleted.
  acceso(32, false);
  e.dialogos.limpiar_registro();
  EXPECT_FALSE(fdmcnt->borre_depreciacion(id));
  EXPECT_TRUE(e.dialogos.vio("Acceso no permitido. comuníquese con el administrador del sistema."));
  acceso(32, true);
  sql("UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
      "VALUES ('CONTABILIDAD', 'GENERAL', 'FECHA DE BLOQUEO NIIF', '20261201') "
      "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)");
  // The lock date comes from the loaded configuration, so it must be loaded again after each
  // change to the table. The run is of 20261130, before the lock at 20261201.
  e.dm->cargue_configuracion();
  e.dialogos.limpiar_registro();
  EXPECT_FALSE(fdmcnt->borre_depreciacion(id));
  EXPECT_TRUE(e.dialogos.vio("La contabilidad esta bloqueada a: 2026/12/01"));
  sql("DELETE FROM CONFIGURACION WHERE CONF_PROPIEDAD = 'FECHA DE BLOQUEO NIIF'");
  e.dm->cargue_configuracion();
  // No: nothing; Yes: the row, its units, its detail and its voucher.
  e.dialogos.responder(false);
  EXPECT_FALSE(fdmcnt->borre_depreciacion(id));
  EXPECT_TRUE(e.dialogos.vio("Desea borrar definitivamente la depreciación ZD DP 000001?"));
  // The voucher key is unchanged after the answer No, so both the run and its link to the voucher
  // are still there.
  EXPECT_EQ(voucher(id), v);
  e.dialogos.responder(true);
  EXPECT_TRUE(fdmcnt->borre_depreciacion(id));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM DEPRECIACION WHERE DEPR_ID = ?", {id}), 0);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM DEPRECIACION_UNIDADES WHERE DEPR_ID = ?", {id}), 0);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM DEPRECIACION_DETALLE WHERE DEPR_ID = ?", {id}), 0);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = ?", {v}), 0);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_DETALLE_NIIF WHERE ENCO_CONSEC = ?", {v}), 0);
}

// --- the asset lists ---------------------------------------------------------------------------------------------

TEST_F(Depreciacion, UnidadesComprobantesYCatalogo) {
  activo("U1", 2, 1000);
  activo("U2", 1);
  // U2 depreciates by method 1 but has its units counted (ACFJ_UNIDADES 'S'), so it belongs in the
  // units list as well. The list does not depend on the method alone.
  sql("UPDATE ACTIVOS_FIJOS SET ACFJ_UNIDADES = 'S', ACFJ_UNITOT = 500 WHERE ACFJ_COD = 'U2'");
  auto unidades = [&](const char* fecha) {
    QStringList r;
    for (const QVariantList& f :
         kv::filas(e.dm->Ketrova, "SELECT ACTIVO, FECULT, UNIREST FROM ULTIMA_DEPRECIACION_UNIDADES(?)", {fecha})) {
      QStringList c;
      for (const QVariant& x : f) c << kv::texto_valor(x).trimmed();
      r << c.join(" ");
    }
    return r;
  };
  // The two spaces come from the empty middle field: before the first run there is no last date to
  // show.
  EXPECT_EQ(unidades("20261130"), QStringList({"U1  1000", "U2  500"}));
  kv::Depreciacion d = corrida("20261130", "A");
  // U1 uses 400 of its 1,000 units and keeps 600. U2 uses all its 500, which is what drops it from
  // the next list.
  d.unidades = {{"U1", 400}, {"U2", 500}};
  ASSERT_EQ(grabar(d), "");
  EXPECT_EQ(unidades("20261231"), QStringList({"U1 20261130 600"})) << "U2 has no units left";

  // The asset's vouchers in each book.
  auto comprobantes = [&](const char* niif) {
    QStringList r;
    for (const QVariantList& f :
         kv::filas(e.dm->Ketrova,
                   "SELECT TIPO, PREFIJO, NUMERO, FECHA, DEBITO, CREDITO FROM COMPROBANTES_ACTIVO('U1', ?) "
                   "ORDER BY FECHA",
                   {niif})) {
      QStringList c;
      for (const QVariant& x : f) c << kv::texto_valor(x).trimmed();
      r << c.join(" ");
    }
    return r;
  };
  // The local book has 1200 x 400/1000 = 480, and the NIIF book below has (1200 - 120) x 400/1000
  // = 432.
  EXPECT_EQ(comprobantes("N"), QStringList({"ZD DP 000001 20261130 480 480"}));
  EXPECT_EQ(comprobantes("S"), QStringList({"ZD DP 000001 20261130 432 432"}));

  // The catalogue: only the assets in service with 'N', the values at the date.
  sql("UPDATE ACTIVOS_FIJOS SET ACFJ_ACTIVO = 'N' WHERE ACFJ_COD = 'U2'");
  const auto filas = kv::filas(e.dm->Ketrova,
                               "SELECT ACFJ_COD, VALOR, DEPREACUM, VALORNETO, VALORN, RESCATE, DEPREACUMN, VALORNETON "
                               "FROM REP_ACTIVOS('20261231', 'N') WHERE ACFJ_COD STARTING 'U'");
  ASSERT_EQ(filas.size(), 1u);
  QStringList c;
  for (const QVariant& x : filas.front()) c << kv::texto_valor(x).trimmed();
  // The columns are, for the local book, cost 1200, accumulated 480 and net 720; for the NIIF
  // book, cost 1200, salvage 120, accumulated 432 and net 768, that is 1200 - 432 with the salvage
  // still inside.
  EXPECT_EQ(c.join(" "), "U1 1200 480 720 1200 120 432 768");
  EXPECT_EQ(contar("SELECT COUNT(*) FROM REP_ACTIVOS('20261231', 'S') WHERE ACFJ_COD STARTING 'U'"), 2);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM REP_ACTIVOS('20251231', 'S') WHERE ACFJ_COD STARTING 'U'"), 0)
      << "not entered yet";
}

// --- two desks -------------------------------------------------------------------------------------------------

class DepreciacionServidor : public Depreciacion {
 protected:
  DepreciacionServidor() : Depreciacion(InstalacionPrueba::Modo::Servidor) {}
  void SetUp() override {
    // The requirement is checked before the base SetUp connects.
    KV_REQUIERE_SERVIDOR();
    Depreciacion::SetUp();
  }
};

// Another desk stores voucher DP 000001 and holds its transaction while this desk stores a run under that number:
// this desk waits on the prefix and its run takes 000002.
TEST_F(DepreciacionServidor, DosCajasNoCompartenUnNumero) {
  activo("S1", 1);
  // A second attachment with its own transaction plays the other desk; the two rows it writes
  // below stay uncommitted while this desk stores.
  kv::Attachment otra;
  otra.conectar(e.inst.ruta_compania(), "ADMIN", e.clave("ADMIN"));
  auto t = std::make_unique<kv::Transaction>(otra);
  kv::ejecutar(*t, "UPDATE PREFIJOS_CONTA SET PREF_NUMERO = '000002' WHERE TICO_COD = 'ZD' AND PRCO_PREF = 'DP'");
  kv::ejecutar(*t,
               "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA) "
               "VALUES (-9, 'ZD', 'DP', '000001', '20261201')");
  // The commit needs its own thread, because grabar() blocks the main one until the other
  // transaction ends; on one thread both would wait forever. The thread first waits until it sees
  // this desk blocked, so that the test really goes through the wait and does not just find the
  // number already committed.
  std::thread confirma([&] {
    EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
    t->commit();
  });
  kv::Depreciacion d = corrida("20261231", "A");
  int id = 0;
  const QString r = grabar(d, &id);
  // The join comes before the checks on the run. A thread still joinable when it is destroyed ends
  // the whole program, and the thread uses locals of this test.
  confirma.join();
  EXPECT_EQ(r, "");
  // The run had proposed 000001. After the wait it sees that number taken and the counter at
  // 000002, takes it and leaves the counter at 000003.
  EXPECT_EQ(d.numero, "000002");
  EXPECT_EQ(kv::texto_valor(uno("SELECT ENCO_NUMERO FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = ?", {voucher(id)})),
            "000002");
  EXPECT_EQ(kv::texto_valor(uno("SELECT PREF_NUMERO FROM PREFIJOS_CONTA WHERE TICO_COD = 'ZD' AND PRCO_PREF = 'DP'")),
            "000003");
}

// Another desk stores a run of December under another prefix and holds its transaction while this desk stores one of
// the same month: this desk waits on the month, then sees that run and is refused, nothing stored.
TEST_F(DepreciacionServidor, DosCajasNoDeprecianElMismoMes) {
  activo("S1", 1);
  kv::Attachment otra;
  otra.conectar(e.inst.ruta_compania(), "ADMIN", e.clave("ADMIN"));
  auto t = std::make_unique<kv::Transaction>(otra);
  // The month's row in DEPRECIACION_MES is what the two desks compete for. Voucher numbers cannot
  // make them meet here, since the other run uses the prefix OT and this one DP.
  kv::ejecutar(*t, "UPDATE OR INSERT INTO DEPRECIACION_MES (DEPM_MES) VALUES ('202612') MATCHING (DEPM_MES)");
  kv::ejecutar(*t,
               "INSERT INTO DEPRECIACION (DEPR_ID, DEPR_FECHA, TICO_COD, PRCO_PREF, ENCO_NUMERO, DEPR_NIIF) "
               "VALUES (-9, '20261215', 'ZD', 'OT', '000001', 'A')");
  std::thread confirma([&] {
    EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
    t->commit();
  });
  kv::Depreciacion d = corrida("20261231", "A");
  int id = 0;
  const QString r = grabar(d, &id);
  confirma.join();
  EXPECT_TRUE(r.startsWith("El mes 2026/12 ya fue depreciado")) << r.toStdString();
  // The other desk's run has the key -9, so DEPR_ID > 0 leaves it out and counts only what this
  // desk might have stored.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM DEPRECIACION WHERE DEPR_ID > 0 AND DEPR_FECHA STARTING '202612'"), 0);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM DEPRECIACION_DETALLE D JOIN DEPRECIACION R ON R.DEPR_ID = D.DEPR_ID "
                   "WHERE R.DEPR_FECHA STARTING '202612'"),
            0);
}

// --- the run and retirement windows, opened from the asset list ---------------------------------------------

class VentanasDepreciacion : public Depreciacion {
 protected:
  void SetUp() override {
    Depreciacion::SetUp();
    kv::registrar_ventanas_accounting();
    // Options 173 and 175 are granted for the windows these tests open; the revision window also
    // needs 174, which its own tests grant.
    for (int opcion : {173, 175}) acceso(opcion, true);
    area.resize(1366, 700);
    area.show();
    // Without an active window Qt gives no widget the keyboard focus, and tecla() would then send
    // its keys to the area instead of the field.
    QApplication::setActiveWindow(&area);
    // The windows under test place their children through this function. Each one becomes a
    // subwindow that is deleted when closed, so after a successful store the old pointer may only
    // be compared and not used.
    kv::set_contenedor_hijas([this](QWidget* w) {
      QMdiSubWindow* s = area.addSubWindow(w);
      s->setAttribute(Qt::WA_DeleteOnClose);
      w->show();
    });
  }
  void TearDown() override {
    // The container is removed first because its function holds this fixture, which is about to
    // go. Then the windows are closed and the pending deletions are run while the area still
    // exists.
    kv::set_contenedor_hijas(nullptr);
    area.closeAllSubWindows();
    procesar();
  }
  static void procesar() {
    // Handling one event can post others, such as a close that leads to a deferred deletion, so
    // there are several rounds. The deferred deletions are sent explicitly because processEvents()
    // alone does not carry them out here.
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  template <class W>
  W* hija() {
    procesar();
    // Gives null when the active window is of another type or there is none. The tests use this
    // both to get a window just opened and to see that one has closed.
    return qobject_cast<W*>(area.activeSubWindow() ? area.activeSubWindow()->widget() : nullptr);
  }
  void tecla(int k) {
    QWidget* foco = QApplication::focusWidget();
    QTest::keyClick(foco ? foco : static_cast<QWidget*>(&area), Qt::Key(k));
    procesar();
  }
  void escribir(QLineEdit* campo, const QString& texto) {
    // The text goes in by key presses and not by setText(), so the field reacts as it does to the
    // user. An empty text only clears the field.
    campo->setFocus();
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Backspace);
    QTest::keyClicks(campo, texto);
  }
  void elegir(QComboBox* b, const QString& texto) {
    b->setFocus();
    procesar();
    const int i = b->findText(texto);
    ASSERT_GE(i, 0) << texto.toStdString();
    // Stands on the entry before the one wanted and reaches it with the Down key, so that the
    // change comes from the user's side; setting the index in code does not emit the activated
    // signal. For the first entry the start is -1, no selection.
    b->setCurrentIndex(i - 1);
    QTest::keyClick(b, Qt::Key_Down);
    ASSERT_EQ(b->currentText(), texto);
  }
  Tfactivos* lista() {
    QWidget* w = kv::crear_ventana("Tfactivos");
    if (w) kv::mostrar_hija(w);
    procesar();
    return qobject_cast<Tfactivos*>(w);
  }
  QMdiArea area;
};

// "F6:Dar Baja" of the asset list (a button only): day 31 of a 30-day month stores the 30th; no asset, no books. A
// refusal keeps the window.
TEST_F(VentanasDepreciacion, BajaDesdeLaLista) {
  activo("W1", 1);
  sql("UPDATE ACTIVOS_FIJOS SET ACFJ_ACTIVO = 'N' WHERE ACFJ_COD = 'W1'");
  // With months counted from 0 this is November, which has 30 days, so the 31 typed below has to
  // come down to 30.
  fdmcnt->mes_contable = 10;
  auto* l = lista();
  ASSERT_TRUE(l);
  l->AdvGlowButton2->click();
  auto* b = hija<Tfbajaactivo>();
  ASSERT_TRUE(b) << e.dialogos.textos().join(" / ").toStdString();
  EXPECT_EQ(kv::test::textos_cortados(b).join("\n").toStdString(), "");
  escribir(b->Referencia->EDia, "31");
  elegir(b->Referencia->ETipo, "DEPRECIACIONES");
  elegir(b->Referencia->EPrefijo, "MAN");
  escribir(b->Referencia->ENumero, "000009");
  escribir(b->DBEdit1, "BAJA W1");
  escribir(b->DBEdit2, "B-1");
  // The typed number is taken: told, and the window stays with its data.
  sql("INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA) "
      "VALUES (-7, 'ZD', 'MAN', '000009', '20261101')");
  e.dialogos.limpiar_registro();
  tecla(Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("Comprobante 000009 previamente registrado."));
  // The same window must still be active, checked by its address, so a new window of the same type
  // opened in its place would not pass.
  ASSERT_EQ(hija<Tfbajaactivo>(), b);
  EXPECT_EQ(b->DBEdit1->text(), "BAJA W1");
  sql("DELETE FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = -7");
  // Nothing is typed again: the second F2 must store with the data that survived the refusal.
  tecla(Qt::Key_F2);
  EXPECT_NE(hija<Tfbajaactivo>(), b) << "stored and closed";
  const auto f = kv::filas(e.dm->Ketrova,
                           "SELECT DEPR_FECHA, TICO_COD, PRCO_PREF, ENCO_NUMERO, DEPR_CONC, DEPR_REFER, DEPR_NIIF "
                           "FROM DEPRECIACION WHERE DEPR_CONC = 'BAJA W1'");
  ASSERT_EQ(f.size(), 1u);
  QStringList c;
  // NULL is written out as a word so that it is not confused with an empty text: the books of a
  // retirement must be null.
  for (const QVariant& x : f.front()) c << (x.isNull() ? "NULL" : kv::texto_valor(x).trimmed());
  EXPECT_EQ(c, QStringList({"20261130", "ZD", "MAN", "000009", "BAJA W1", "B-1", "NULL"}));
}

// The run window as the user reaches it: "F7:Depreciar" of the list, then F5 of the run list. Two assets by units:
// two rows with 0 units; 0 is refused; F2 while the panel shows continues; the run is stored.
TEST_F(VentanasDepreciacion, CorridaConUnidades) {
  activo("W1", 2, 1000);
  activo("W2", 2, 500);
  auto* l = lista();
  ASSERT_TRUE(l);
  l->AdvGlowButton1->click();
  auto* b = hija<Tfbuscdep>();
  ASSERT_TRUE(b);
  b->DBGrid1->setFocus();
  tecla(Qt::Key_F5);
  auto* c = hija<Tfcalculadep>();
  ASSERT_TRUE(c);
  elegir(c->Referencia->ETipo, "DEPRECIACIONES");
  c->Referencia->EPrefijo->setFocus();  // leaving the prefix fills the number
  procesar();
  escribir(c->DBEdit1, "DICIEMBRE");
  elegir(c->DBComboBox1, "Ambas");
  tecla(Qt::Key_F2);
  // The first F2 does not store: it finds assets by units and swaps the main panel for the one
  // where they are entered.
  ASSERT_TRUE(c->PUnidades->isVisible());
  EXPECT_FALSE(c->Panel1->isVisible());
  ASSERT_EQ(c->CUnidades->registros(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(c->CUnidades->valor(i, "DEPU_ITEM").toInt(), i + 1);
    EXPECT_EQ(c->CUnidades->valor(i, "DEPU_UNIDADES").toInt(), 0);
  }
  EXPECT_EQ(kv::texto_valor(c->CUnidades->valor(1, "ACFJ_COD")), "W2");
  // The units left of W2 are its full 500, since no run has used any yet.
  EXPECT_EQ(c->CUnidades->valor(1, "UNIREST").toInt(), 500);
  // The panel fits at 1366x768, its grid shows both rows, and no line is added by hand.
  EXPECT_EQ(kv::test::textos_cortados(c).join("\n").toStdString(), "");
  // The bottom edge of the second row must lie within the visible part of the grid.
  EXPECT_GE(c->DBGrid1->viewport()->height(), c->DBGrid1->rowViewportPosition(1) + c->DBGrid1->rowHeight(1));
  EXPECT_FALSE(c->DBNavigator1->Insertar->isVisible());
  EXPECT_TRUE(c->DBNavigator1->Borrar->isVisible());
  c->DBGrid1->setFocus();
  c->CUnidades->ultimo();
  procesar();
  // Down on the last row and Insert are the two keys that could add a line to an editable grid.
  // The count must stay at the two rows the window prepared, one per asset.
  tecla(Qt::Key_Down);
  tecla(Qt::Key_Insert);
  EXPECT_EQ(c->CUnidades->registros(), 2);
  c->CUnidades->primero();
  e.dialogos.limpiar_registro();
  c->BContinuar->click();
  procesar();
  EXPECT_TRUE(e.dialogos.vio("Debe indicar el número de unidades/horas producidas."));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM DEPRECIACION WHERE DEPR_CONC = 'DICIEMBRE'"), 0);
  for (int i = 0; i < 2; ++i) {
    c->CUnidades->ir_a(i);
    c->CUnidades->editar();
    // 100 units for W1 and 200 for W2, different on purpose so that a mix-up between the rows
    // would change the figures below.
    c->CUnidades->set_valor("DEPU_UNIDADES", 100 * (i + 1));
    c->CUnidades->grabar();
  }
  c->DBGrid1->setFocus();
  tecla(Qt::Key_F2);
  EXPECT_NE(hija<Tfcalculadep>(), c) << "stored and closed: " << e.dialogos.textos().join(" / ").toStdString();
  const int id = contar("SELECT DEPR_ID FROM DEPRECIACION WHERE DEPR_CONC = 'DICIEMBRE'");
  ASSERT_GT(id, 0);
  EXPECT_EQ(kv::texto_valor(uno("SELECT DEPR_NIIF FROM DEPRECIACION WHERE DEPR_ID = ?", {id})), "A");
  EXPECT_EQ(contar("SELECT SUM(DEPU_UNIDADES) FROM DEPRECIACION_UNIDADES WHERE DEPR_ID = ?", {id}), 300);
  EXPECT_EQ(detalle(id, "W2", false), "480.00");  // 1,200 x 200 / 500
}

}  // namespace

namespace {

// "F7:Depreciar" of the list: the filters (a quote among them), F5 a new run, F4 its voucher, F3 deleting it.
TEST_F(VentanasDepreciacion, ListaDeCorridas) {
  activo("W1", 1);
  for (const auto& [fecha, concepto] : std::vector<std::pair<QString, QString>>{
           {"20261031", "OCTUBRE"}, {"20261130", "NOVIEMBRE D'A"}, {"20261231", "DICIEMBRE"}}) {
    kv::Depreciacion d = corrida(fecha, "A");
    d.concepto = concepto;
    ASSERT_EQ(grabar(d), "");
  }
  auto* l = lista();
  ASSERT_TRUE(l);
  l->AdvGlowButton1->click();
  auto* b = hija<Tfbuscdep>();
  ASSERT_TRUE(b);
  auto conceptos = [&] {
    QStringList r;
    for (int i = 0; i < b->QDeprecia->registros(); ++i)
      r << kv::texto_valor(b->QDeprecia->valor(i, "DEPR_CONC")).trimmed();
    return r;
  };
  // Only the first three rows are compared, so older runs that the list may hold below them do not
  // matter.
  EXPECT_EQ(conceptos().mid(0, 3), QStringList({"DICIEMBRE", "NOVIEMBRE D'A", "OCTUBRE"})) << "newest number first";
  struct Caso {
    const char* concepto;
    const char* fecha;
    QStringList esperados;
  };
  // The date is a lower limit that includes its own day, and both filters apply together. "BRE" is
  // also in OCTUBRE, but that run is of 20261031 and the date leaves it out; "OCT" with the same
  // date therefore finds nothing. The lone quote must reach the query as text and not end a string
  // in it.
  const Caso casos[] = {
      {"", "20261130", {"DICIEMBRE", "NOVIEMBRE D'A"}},
      {"BRE", "20261130", {"DICIEMBRE", "NOVIEMBRE D'A"}},
      {"'", "", {"NOVIEMBRE D'A"}},
      {"OCT", "20261130", {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.concepto);
    escribir(b->EConcepto, c.concepto);
    escribir(b->EFecha, c.fecha);
    b->SBBuscar->click();
    procesar();
    EXPECT_EQ(conceptos(), c.esperados);
  }
  // F4: the row's voucher in the editor.
  escribir(b->EConcepto, "DICIEMBRE");
  escribir(b->EFecha, "");
  b->SBBuscar->click();
  procesar();
  const int id = b->QDeprecia->valor("DEPR_ID").toInt();
  // The voucher's key is read before the deletion, because afterwards the run that leads to it is
  // gone.
  const int v = voucher(id);
  b->DBGrid1->setFocus();
  tecla(Qt::Key_F4);
  auto* editor = hija<Tfedtmovimien>();
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->CMovimiento->valor("ENCO_CONSEC").toInt(), v);
  area.closeActiveSubWindow();
  procesar();
  // F3: asked, then gone with its voucher.
  area.setActiveSubWindow(b->marco());
  b->DBGrid1->setFocus();
  e.dialogos.responder(true);
  tecla(Qt::Key_F3);
  EXPECT_TRUE(e.dialogos.vio("Desea borrar definitivamente la depreciación ZD DP 000003?"));
  // The filter DICIEMBRE is still on, so the list without that run is empty although the other two
  // runs remain.
  EXPECT_EQ(conceptos(), QStringList());
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = ?", {v}), 0);
  // F5: the run window.
  tecla(Qt::Key_F5);
  EXPECT_TRUE(hija<Tfcalculadep>());
}

}  // namespace

namespace {

// "F5.Deterioro" of the list on an asset of 1,200.00: the recoverable value as the amounts are typed, day 20 and
// day 40, and F2 storing the revision with its voucher.
TEST_F(VentanasDepreciacion, RevisionDeValor) {
  activo("W1", 1);
  acceso(174, true);
  auto* l = lista();
  ASSERT_TRUE(l);
  auto* m = l->DBGrid1->model();
  int fila = -1;
  for (int i = 0; i < m->rowCount(); ++i)
    if (m->index(i, 0).data().toString().trimmed() == "W1") fila = i;
  ASSERT_GE(fila, 0);
  l->DBGrid1->setFocus();
  l->DBGrid1->setCurrentIndex(m->index(fila, 0));
  l->AdvGlowButton4->click();
  auto* v = hija<Tfvalactivo>();
  ASSERT_TRUE(v);
  EXPECT_EQ(v->ECodigo->text(), "W1");
  // The grid stands alone, without a navigator drawn over its column titles.
  EXPECT_FALSE(v->DBGrid1->navegador()->isVisible());
  EXPECT_FALSE(v->DBGrid1->pie()->isVisible());
  EXPECT_EQ(v->DBEdit1->text(), "1,200.00");
  struct Caso {
    const char *uso, *costo_uso, *venta, *costo_venta, *recup, *difer;
  };
  // The recoverable value is the larger of the two nets, and the difference is that value less the
  // 1,200.00 on the books. First case: 1000 - 100 = 900 against 950 - 100 = 850, so 900 and -300.
  // The last one, 1500 against 1300, gives a surplus of 300.
  const Caso casos[] = {
      {"1000", "100", "950", "100", "900.00", "-300.00"},
      {"500", "0", "500", "0", "500.00", "-700.00"},  // equal: the fair value
      {"1500", "0", "1300", "0", "1,500.00", "300.00"},
  };
  // No step stores anything, so each case overwrites the previous one in the same new row and the
  // computed fields must follow.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.uso);
    escribir(v->DBEdit2, c.uso);
    escribir(v->DBEdit3, c.costo_uso);
    escribir(v->DBEdit4, c.venta);
    escribir(v->DBEdit5, c.costo_venta);
    EXPECT_EQ(v->DBEdit6->text(), c.recup);
    EXPECT_EQ(v->DBEdit7->text(), c.difer);
    // What is typed is in the new row at once, with its computed amounts.
    EXPECT_TRUE(v->TValactivo->editando());
    EXPECT_EQ(v->TValactivo->decimal("ACFV_CSVENTA").toString(2), QString(c.costo_venta) + ".00");
    // The field shows thousands separators and the dataset does not, so commas are removed from
    // the expected text before comparing.
    EXPECT_EQ(v->TValactivo->decimal("ACFV_DIFER").toString(2), QString(c.difer).remove(','));
  }
  escribir(v->DBEdit2, "1000");
  escribir(v->DBEdit3, "100");
  escribir(v->DBEdit4, "950");
  escribir(v->DBEdit5, "100");
  escribir(v->Referencia->EDia, "40");
  elegir(v->Referencia->ETipo, "DEPRECIACIONES");
  v->Referencia->EPrefijo->setFocus();
  procesar();
  escribir(v->DBEdit8, "DETERIORO W1");
  tecla(Qt::Key_F2);
  EXPECT_NE(hija<Tfvalactivo>(), v) << e.dialogos.textos().join(" / ").toStdString();
  const auto f = kv::filas(e.dm->Ketrova,
                           "SELECT ACFV_FECHA, ACFV_VALOR, ACFV_VRRECUP, ACFV_DIFER, ACFV_IDCOMP FROM "
                           "ACTIVOS_FIJOS_VALOR WHERE ACFJ_COD = 'W1'");
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(kv::texto_valor(f.front()[0]), "20261231") << "day 40 takes the last day";
  EXPECT_EQ(kv::decimal_de(f.front()[1]).toString(2), "1200.00") << "the book value of the 1st";
  EXPECT_EQ(kv::decimal_de(f.front()[2]).toString(2), "900.00");
  EXPECT_EQ(kv::decimal_de(f.front()[3]).toString(2), "-300.00");
  EXPECT_EQ(sumas(f.front()[4].toInt(), true), "300.00/300.00");

  // Opened again: the earlier revision is a grid row; picked, the fields show it. Ctrl+Del on it needs option 32
  // (it has a voucher), then asks; stored, it goes with its voucher.
  const int comprobante = f.front()[4].toInt();
  l->DBGrid1->setFocus();
  l->DBGrid1->setCurrentIndex(m->index(fila, 0));
  l->AdvGlowButton4->click();
  v = hija<Tfvalactivo>();
  ASSERT_TRUE(v);
  // The two rows are the stored revision and the new one that the window adds when it opens, on
  // which it stands.
  ASSERT_EQ(v->TValactivo->registros(), 2);
  EXPECT_EQ(v->DBEdit2->text(), "") << "the new row";
  v->DBGrid1->setFocus();
  tecla(Qt::Key_Down);
  tecla(Qt::Key_Insert);
  EXPECT_EQ(v->TValactivo->registros(), 2) << "the grid adds no row";
  v->DBGrid1->setFocus();
  v->DBGrid1->setCurrentIndex(v->DBGrid1->model()->index(0, 0));
  procesar();
  EXPECT_EQ(v->TValactivo->posicion(), 0);
  EXPECT_EQ(v->DBEdit2->text(), "1,000.00");
  EXPECT_EQ(v->DBEdit8->text(), "DETERIORO W1");
  acceso(32, false);
  e.dialogos.limpiar_registro();
  QTest::keyClick(v->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
  procesar();
  EXPECT_TRUE(e.dialogos.vio("Acceso no permitido. comuníquese con el administrador del sistema."));
  // Neither the missing right nor the answer No below may take the row out of the dataset.
  EXPECT_EQ(v->TValactivo->registros(), 2);
  acceso(32, true);
  e.dialogos.responder(false);
  QTest::keyClick(v->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
  procesar();
  EXPECT_TRUE(e.dialogos.vio("¿Borrar el registro?"));
  EXPECT_EQ(v->TValactivo->registros(), 2);
  e.dialogos.responder(true);
  QTest::keyClick(v->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
  procesar();
  // The deletion is only in the window so far; the F2 below carries it to the database and removes
  // the voucher.
  ASSERT_EQ(v->TValactivo->registros(), 1);
  // The new row is left with no difference: it makes no voucher.
  escribir(v->DBEdit2, "1200");
  // With no costs, both nets are 1200, equal to the book value, and the difference is 0.
  escribir(v->DBEdit4, "1200");
  escribir(v->Referencia->EDia, "5");
  elegir(v->Referencia->ETipo, "DEPRECIACIONES");
  v->Referencia->EPrefijo->setFocus();
  procesar();
  tecla(Qt::Key_F2);
  EXPECT_NE(hija<Tfvalactivo>(), v) << e.dialogos.textos().join(" / ").toStdString();
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = ?", {comprobante}), 0);
  const auto g =
      kv::filas(e.dm->Ketrova, "SELECT ACFV_FECHA, ACFV_DIFER FROM ACTIVOS_FIJOS_VALOR WHERE ACFJ_COD = 'W1'");
  // Exactly one row remains, the new one of day 5: the deletion of the earlier revision and the
  // insertion went through in the same F2.
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(kv::texto_valor(g.front()[0]), "20261205");
  EXPECT_EQ(kv::decimal_de(g.front()[1]).toString(2), "0.00");
}

}  // namespace

namespace {

// "F8:Movto." of the list: the book the configuration starts on, the sums, a voucher opened and the list again.
TEST_F(VentanasDepreciacion, ComprobantesDelActivo) {
  activo("W1", 1);
  for (const char* fecha : {"20261031", "20261130"}) {
    kv::Depreciacion d = corrida(fecha, "A");
    ASSERT_EQ(grabar(d), "");
  }
  auto* l = lista();
  ASSERT_TRUE(l);
  auto* m = l->DBGrid1->model();
  for (int i = 0; i < m->rowCount(); ++i)
    if (m->index(i, 0).data().toString().trimmed() == "W1") l->DBGrid1->setCurrentIndex(m->index(i, 0));
  const QString clave = "MOSTRAR VENTANAS 2649 O NIIF INICIALMENTE AL REGISTRAR COMPROBANTES Y HACER CONSULTAS";
  // An empty setting starts the window on the NIIF book and "2649" on the local one. The order of
  // the two passes matters: the second deletes a voucher, and the first needs both.
  for (const char* valor : {"", "2649"}) {
    SCOPED_TRACE(valor);
    sql("UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
        "VALUES ('CONTABILIDAD', 'GENERAL', ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
        {clave, valor});
    e.dm->cargue_configuracion();
    area.setActiveSubWindow(l->marco());
    l->SpeedButton2->click();
    auto* v = hija<Tfmovactivo>();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->ECodigo->text(), "W1");
    const bool niif = QString(valor) != "2649";
    EXPECT_EQ(v->CkNiif->isChecked(), niif);
    ASSERT_EQ(v->QMovactivo->registros(), 2);
    // Two monthly runs of 90.00 make 180.00 in the NIIF book, and two of 100.00 make 200.00 in the
    // local one. The click below must swap one sum for the other.
    EXPECT_EQ(v->LDebitos->text(), niif ? "180.00" : "200.00");
    EXPECT_EQ(v->LCreditos->text(), v->LDebitos->text());
    v->CkNiif->click();
    procesar();
    EXPECT_EQ(v->LDebitos->text(), niif ? "200.00" : "180.00");
    // Enter opens the current voucher; deleting it there shows when the list comes back.
    v->QMovactivo->primero();
    const int id = v->QMovactivo->valor("ID").toInt();
    v->DBGrid1->setFocus();
    tecla(Qt::Key_Return);
    auto* editor = hija<Tfedtmovimien>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->CMovimiento->valor("ENCO_CONSEC").toInt(), id);
    // Deleted behind the window's back, directly in the database. Only a fresh read when the
    // window becomes active again can bring the list down to one row.
    if (!niif) sql("DELETE FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = ?", {id});
    area.closeActiveSubWindow();
    procesar();
    area.setActiveSubWindow(v->marco());
    procesar();
    EXPECT_EQ(v->QMovactivo->registros(), niif ? 2 : 1);
    area.closeActiveSubWindow();
    procesar();
  }
}

}  // namespace

namespace {

// "F5.Deterioro" of the asset list: an amount of the revision that is no amount ("abc" in "Valor uso producción")
// is refused naming the field when it is left and by F2, never read as 0: no revision stored, no voucher posted, the
// text kept with the keys. Mended, F2 stores the revision with its voucher.
TEST_F(VentanasDepreciacion, UnValorDeLaRevisionQueNoEsMontoNoSeGuardaNiSeContabiliza) {
  activo("W1", 1);
  acceso(174, true);
  auto* l = lista();
  ASSERT_TRUE(l);
  auto* m = l->DBGrid1->model();
  int fila = -1;
  for (int i = 0; i < m->rowCount(); ++i)
    if (m->index(i, 0).data().toString().trimmed() == "W1") fila = i;
  ASSERT_GE(fila, 0);
  l->DBGrid1->setFocus();
  l->DBGrid1->setCurrentIndex(m->index(fila, 0));
  // Opened from the keyboard with Space on the button, where the other revision test uses a click.
  l->AdvGlowButton4->setFocus();
  tecla(Qt::Key_Space);
  auto* v = hija<Tfvalactivo>();
  ASSERT_TRUE(v);
  elegir(v->Referencia->ETipo, "DEPRECIACIONES");
  v->Referencia->EPrefijo->setFocus();
  procesar();
  escribir(v->Referencia->EDia, "26");
  // The vouchers are counted before the attempts and compared with this figure, so the ones the
  // demo company may already have do not matter.
  const int comprobantes = contar("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO");
  const QString nv = "' no es un valor válido para el campo ";
  const struct {
    QLineEdit* campo;
    const char* texto;
    QString mensaje;
  } casos[] = {
      {v->DBEdit2, "abc", "'abc" + nv + "Valor uso producción"},
      {v->DBEdit3, "-100", "'-100" + nv + "Costo uso: no puede ser negativo."},
      {v->DBEdit4, "1.2.3", "'1.2.3" + nv + "Precio de venta"},
      {v->DBEdit5, "1e+20", "'1e+20" + nv + "Costo venta"},
  };
  // The whole table is run twice: first leaving the field with Tab, then pressing F2 with the
  // focus still in it. Both ways must stop at the same check.
  for (const bool por_f2 : {false, true})
    for (const auto& c : casos) {
      SCOPED_TRACE(std::string(c.texto) + (por_f2 ? " F2" : " Tab"));
      escribir(c.campo, c.texto);
      e.dialogos.limpiar_registro();
      tecla(por_f2 ? Qt::Key_F2 : Qt::Key_Tab);
      // Comparing the full list also requires that the message is shown once, although F2 could
      // meet the same field both on leaving it and on storing.
      EXPECT_EQ(e.dialogos.textos(), QStringList{c.mensaje});
      ASSERT_EQ(hija<Tfvalactivo>(), v);
      EXPECT_EQ(QApplication::focusWidget(), c.campo);
      EXPECT_EQ(c.campo->text(), c.texto);
      EXPECT_EQ(contar("SELECT COUNT(*) FROM ACTIVOS_FIJOS_VALOR WHERE ACFJ_COD = 'W1'"), 0);
      EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO"), comprobantes);
      // The field is emptied so that the next case fails for its own text; otherwise the bad value
      // left behind would be refused first and name the wrong field.
      escribir(c.campo, "");
    }
  escribir(v->DBEdit2, "1000");
  escribir(v->DBEdit3, "100");
  escribir(v->DBEdit4, "950");
  escribir(v->DBEdit5, "100");
  EXPECT_EQ(v->DBEdit7->text(), "-300.00");
  tecla(Qt::Key_F2);
  EXPECT_NE(hija<Tfvalactivo>(), v) << e.dialogos.textos().join(" / ").toStdString();
  const auto f = kv::filas(e.dm->Ketrova,
                           "SELECT ACFV_VRUSO, ACFV_DIFER, ACFV_IDCOMP FROM ACTIVOS_FIJOS_VALOR WHERE ACFJ_COD = 'W1'");
  // The single row shows that the refused attempts left nothing behind, and that the mended values
  // were stored once.
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(kv::decimal_de(f.front()[0]).toString(2), "1000.00");
  EXPECT_EQ(kv::decimal_de(f.front()[1]).toString(2), "-300.00");
  EXPECT_EQ(sumas(f.front()[2].toInt(), true), "300.00/300.00");
}

}  // namespace
