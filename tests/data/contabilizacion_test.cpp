// The posting framework's program side: interface choice with its chooser, error lists, the NIIF rule and the
// copy name. The posting procedures here are small fixtures written for each case; the real ones are tested
// with their documents.
#include <gtest/gtest.h>

#include "data/contabilizacion.h"
#include "data/dmbnc.h"
#include "data/dmcja.h"
#include "data/modulos.h"
#include "tests/support/entorno.h"

using kv::test::Entorno;

namespace {

// Fixture for posting tests against a real database. A test installs small stored procedures or
// interface rows, calls a method of fdmfact or fdmcmp, and then judges it by the returned id, the
// dialogs recorded in e.dialogos, the flag e.dm->revisar_contabilizacion and the calls noted in
// LLAMADAS.
class Contabilizacion : public ::testing::Test {
 protected:
  void SetUp() override {
    // The connection comes first: the data modules are built on e.dm, and the statements after
    // them need the open database.
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
    // Emptying INTERFAZ_VENTAS lets a test count on exactly the sales interfaces it inserts
    // itself. LLAMADAS has to exist before procedimiento() creates a procedure, since the
    // generated bodies insert into it.
    e.como_dueno(
        {"DELETE FROM INTERFAZ_VENTAS", "CREATE TABLE LLAMADAS (PROC VARCHAR(40), A INTEGER, B INTEGER, C INTEGER)"});
  }
  // The defaults, type 32 and prefix RM, are the pair the interface test asks abre_interfaz for,
  // so a bare id and name give a row that call finds.
  void interfaz_ventas(int id, const QString& nombre, int tipo = 32, const QString& pref = "RM") {
    kv::ejecutar(e.dm->Ketrova,
                 "INSERT INTO INTERFAZ_VENTAS (INVE_ID, INVE_NOMBRE, TIDO_COD, PREF_PRE) VALUES (?, ?, ?, ?)",
                 {id, nombre, tipo, pref});
  }
  // A posting procedure that records its call and answers with the given row (none when errores < 0); it
  // replaces the real one of the schema where there is one.
  void procedimiento(const QString& nombre, int errores, const QString& revisar, int id, bool niif = false) {
    // The two books have different signatures: the local procedure returns the posting id as a
    // third output, while the NIIF twin receives that id as a third input and returns none.
    QString params = niif ? "ID_DOC INTEGER, ID_INT INTEGER, IDCNT INTEGER" : "ID_DOC INTEGER, ID_INT INTEGER";
    QString salida = niif ? "NERRORES INTEGER, REVISAR CHAR(1)" : "NERRORES INTEGER, REVISAR CHAR(1), IDCNT2 INTEGER";
    QString fila = niif ? QString("NERRORES = %1; REVISAR = '%2';").arg(errores).arg(revisar)
                        : QString("NERRORES = %1; REVISAR = '%2'; IDCNT2 = %3;").arg(errores).arg(revisar).arg(id);
    // Column C of LLAMADAS keeps the posting id handed to a twin. A local procedure has no such
    // input, so it stores NULL.
    QString c = niif ? ":IDCNT" : "NULL";
    // The call is recorded even when no row is returned. With errores = -1 the assignments are
    // dropped and the SUSPEND can't be reached, but its presence keeps the procedure selectable in
    // Firebird, so a SELECT gives an empty result instead of an error. With (0, "N", 41) the body
    // sets NERRORES = 0, REVISAR = 'N' and IDCNT2 = 41 and returns that single row.
    e.como_dueno({QString("CREATE OR ALTER PROCEDURE %1 (%2) RETURNS (%3) AS BEGIN "
                          "INSERT INTO LLAMADAS VALUES ('%1', :ID_DOC, :ID_INT, %4); %5 %6 END")
                      .arg(nombre, params, salida, c, errores >= 0 ? fila : QString(),
                           errores >= 0 ? "SUSPEND;" : "IF (1 = 0) THEN SUSPEND;")});
  }
  Entorno e;
};

// Walks from no interface to one for the same type and prefix. SetUp left the table empty, so the
// first call must return 0 and warn; the two text checks skip what the message puts between the
// type and the prefix.
TEST_F(Contabilizacion, EleccionDeInterfazNingunaYUna) {
  EXPECT_EQ(fdmfact->abre_interfaz(32, "RM", true), 0);
  EXPECT_TRUE(e.dialogos.vio("No se han definido interfaces para el tipo "));
  EXPECT_TRUE(e.dialogos.vio(" con prefijo RM. No podrá grabar hasta no definirla."));

  interfaz_ventas(7, "REMISION CONTADO");
  // Clears the warning of the first call, so the empty record checked below speaks only for the
  // two calls made with one interface present.
  e.dialogos.limpiar_registro();
  EXPECT_EQ(fdmfact->abre_interfaz(32, "RM", true), 7);
  EXPECT_EQ(fdmfact->abre_interfaz(32, "RM", false), 0) << "without asking it only proves one exists";
  EXPECT_TRUE(e.dialogos.registro().empty()) << "one interface: no chooser";

  // Several interfaces open the chooser window (tests/ui/preginterfaz_test.cpp).
}

// An interface whose id is 0 can't be told from "none" by the return value, as both give 0; only
// the message separates them.
TEST_F(Contabilizacion, ComprasRechazaLaInterfazCero) {
  // Any existing interface for 21/FC goes first, so the bad row is the only candidate and no
  // choice between several comes up.
  kv::ejecutar(e.dm->Ketrova, "DELETE FROM INTERFAZ_COMPRAS WHERE TIDO_COD = 21 AND PREF_PRE = 'FC'");
  kv::ejecutar(
      e.dm->Ketrova,
      "INSERT INTO INTERFAZ_COMPRAS (INCO_ID, INCO_NOMBRE, TIDO_COD, PREF_PRE) VALUES (0, 'MAL DEFINIDA', 21, 'FC')");
  EXPECT_EQ(fdmcmp->abre_interfaz(21, "FC", true), 0);
  EXPECT_TRUE(e.dialogos.vio("La interfaz contable para este documento es incorrecta (ID=0)."));
}

// Two errors must arrive joined in one message, each as code, colon, text and a space, in the
// order 10, 20. The procedure clears its own earlier errors for the document before writing, so a
// repeated posting would not pile them up.
TEST_F(Contabilizacion, ErroresEnUnSoloMensajeYElIdSeDevuelve) {
  e.como_dueno(
      {"CREATE PROCEDURE CONTABIL_FACTPROFV (ID_DOC INTEGER, ID_INT INTEGER) RETURNS (NERRORES INTEGER, "
       "REVISAR CHAR(1), IDCNT INTEGER) AS BEGIN "
       "DELETE FROM ERRORES WHERE ERRO_TIPODOC = 50 AND ERRO_IDDOC = :ID_DOC; "
       "INSERT INTO ERRORES (ERRO_TIPODOC, ERRO_IDDOC, ERRO_TIPOORI, ERRO_CODIGO, ERRO_CADENA) VALUES (50, :ID_DOC, "
       "50, 10, 'Falta cuenta de caja'); "
       "INSERT INTO ERRORES (ERRO_TIPODOC, ERRO_IDDOC, ERRO_TIPOORI, ERRO_CODIGO, ERRO_CADENA) VALUES (50, :ID_DOC, "
       "50, 20, 'Falta cuenta de clientes'); "
       "NERRORES = 2; REVISAR = 'S'; IDCNT = 77; SUSPEND; END"});
  // Errors don't cancel the result: NERRORES is 2 and the caller still gets IDCNT, 77.
  EXPECT_EQ(fdmfact->contabilice_factprofv(5, 1, QDate(2026, 12, 16)), 77);
  EXPECT_TRUE(
      e.dialogos.vio("Se presentaron los siguientes errores en la contabilización: "
                     "10:Falta cuenta de caja 20:Falta cuenta de clientes "));
  // This document has no NIIF twin, so the REVISAR = 'S' of the local procedure is what sets the
  // flag.
  EXPECT_TRUE(e.dm->revisar_contabilizacion);
}

// The twin runs from the first day of the configured opening year. With 2026, a document of 31
// December 2025 calls only the local procedure and one of 1 January 2026 calls both. The local
// answers 'N' and the twin 'S', so the flag shows whose answer was taken last.
TEST_F(Contabilizacion, GemeloNiifSegunElAnoDeApertura) {
  procedimiento("CONTABIL_REMICLIE", 0, "N", 41);
  procedimiento("CONTABIL_REMICLIE_NIIF", 0, "S", 0, true);
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE OR INSERT INTO CONFIGURACION VALUES ('CONTABILIDAD', 'GENERAL', "
               "'ANO BALANCE DE APERTURA NIIF', '2026') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)");
  // The row was written straight to the table, so the data module has to load its configuration
  // again before the new year can count.
  e.dm->cargue_configuracion();
  struct Caso {
    QDate fecha;
    bool niif;
  } casos[] = {{QDate(2025, 12, 31), false}, {QDate(2026, 1, 1), true}};
  for (const auto& c : casos) {
    // Each date starts with an empty log; otherwise the second case would also count the call of
    // the first.
    kv::ejecutar(e.dm->Ketrova, "DELETE FROM LLAMADAS");
    EXPECT_EQ(fdmfact->contabilice_remiclie(3, 4, c.fecha), 41);
    auto llamadas = kv::filas(e.dm->Ketrova, "SELECT PROC, A, B, C FROM LLAMADAS ORDER BY PROC");
    // An assertion that stops the test, because the twin's row is read by index below. Ordering by
    // PROC puts CONTABIL_REMICLIE at 0 and its _NIIF twin at 1.
    ASSERT_EQ(llamadas.size(), c.niif ? 2u : 1u);
    if (c.niif) {
      EXPECT_EQ(llamadas[1][3].toInt(), 41) << "the twin gets the posting id";
      EXPECT_TRUE(e.dm->revisar_contabilizacion) << "after the twin its flag decides";
    } else {
      EXPECT_FALSE(e.dm->revisar_contabilizacion);
    }
  }
}

// A local procedure that returns no row counts as no posting: the id is 0 and no dialog appears.
TEST_F(Contabilizacion, SinFilaNoHayContabilizacionNiRevision) {
  procedimiento("CONTABIL_DEVOLCLI", -1, "", 0);
  // Set beforehand so that the false expected below proves the call resets a flag left by an
  // earlier posting.
  e.dm->revisar_contabilizacion = true;
  EXPECT_EQ(fdmfact->contabilice_devolucion(3, 4, QDate(2026, 12, 16)), 0);
  EXPECT_FALSE(e.dm->revisar_contabilizacion);
  EXPECT_TRUE(e.dialogos.registro().empty());
}

// The local procedure asks for review with 'S', but the twin runs after it and returns no row,
// which reads as no review. The id 12 of the local posting is kept all the same.
TEST_F(Contabilizacion, GemeloSinFilaNoPideRevision) {
  procedimiento("CONTABIL_REMICLIE", 0, "S", 12);
  procedimiento("CONTABIL_REMICLIE_NIIF", -1, "", 0, true);
  EXPECT_EQ(fdmfact->contabilice_remiclie(3, 4, QDate(2026, 12, 16)), 12);
  EXPECT_FALSE(e.dm->revisar_contabilizacion);
}

// The NIIF errors of receipts, deposits and invoices share type 31: a receipt's list shows only what the
// posting of that receipt wrote, not the errors another document with the same id left under the same type.
TEST_F(Contabilizacion, ListaDeErroresSoloDelDocumentoContabilizado) {
  procedimiento("CONTABIL_REMICLIE", 0, "N", 41);
  // This twin writes its error without deleting older ones, so if the stray row stays out of the
  // list, that is not the procedure's doing.
  e.como_dueno(
      {"CREATE OR ALTER PROCEDURE CONTABIL_REMICLIE_NIIF (ID_DOC INTEGER, ID_INT INTEGER, IDCNT INTEGER) "
       "RETURNS (NERRORES INTEGER, REVISAR CHAR(1)) AS BEGIN "
       "INSERT INTO ERRORES (ERRO_TIPODOC, ERRO_IDDOC, ERRO_TIPOORI, ERRO_CODIGO, ERRO_CADENA) "
       "VALUES (32, :ID_DOC, 32, 7, 'Falta la cuenta NIIF de inventarios'); "
       "NERRORES = 1; REVISAR = 'S'; SUSPEND; END"});
  // The stray row matches the receipt's error in ERRO_TIPODOC 32 and ERRO_IDDOC 3 and differs in
  // ERRO_TIPOORI, 31 against 32. It goes in before the posting, so it is already there when the
  // list is read.
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO ERRORES (ERRO_TIPODOC, ERRO_IDDOC, ERRO_TIPOORI, ERRO_CODIGO, ERRO_CADENA) "
               "VALUES (32, 3, 31, 9, 'Error de la factura de venta 3')");
  EXPECT_EQ(fdmfact->contabilice_remiclie(3, 4, QDate(2026, 12, 16)), 41);
  EXPECT_TRUE(e.dialogos.vio("7:Falta la cuenta NIIF de inventarios "));
  EXPECT_FALSE(e.dialogos.vio("Error de la factura de venta 3"));
}

// Every posting method of the suite against the table of the posting framework: document type, procedure, NIIF
// twin, the ERRORES types read for each book and the headings of the lists that differ.
TEST_F(Contabilizacion, CadaMetodoTieneSuFila) {
  // One expected row per member. A null niif means the member has no twin; error_niif is then a
  // filler 0 that is not compared.
  struct Fila {
    kv::Contable miembro;
    int tipo;
    const char* procedimiento;
    const char* niif;
    int local;
    int error_niif;
  };
  // The error type often equals the document type, but not always: remiprov is type 22 and reads
  // 24, cierrefaci is 132 and reads 137, and recibo and recicaja share type and procedures yet
  // read 61 and 41.
  const Fila tabla[] = {
      {kv::Contable::recibo, 61, "contabil_recicaja", "contabil_recicaja_niif", 61, 31},
      {kv::Contable::recicaja, 61, "contabil_recicaja", "contabil_recicaja_niif", 41, 31},
      {kv::Contable::reciprov, 65, "contabil_reciprov", "contabil_reciprov_niif", 65, 31},
      {kv::Contable::egreso, 62, "contabil_egreso", "contabil_egreso_niif", 62, 31},
      {kv::Contable::trascaja, 66, "contabil_traslacaja", "contabil_traslacaja_niif", 66, 31},
      {kv::Contable::consignatj, 64, "contabil_consignatar", "contabil_consignatar_niif", 64, 31},
      {kv::Contable::factura, 31, "contabil_factura", nullptr, 31, 0},
      {kv::Contable::factprofv, 50, "contabil_factprofv", nullptr, 50, 0},
      {kv::Contable::devolucion, 33, "contabil_devolcli", nullptr, 33, 0},
      {kv::Contable::remiclie, 32, "contabil_remiclie", "contabil_remiclie_niif", 32, 32},
      {kv::Contable::rutero, 37, "contabil_rutero", "contabil_rutero_niif", 37, 1037},
      {kv::Contable::notadb, 41, "contabil_notadbcl", "contabil_notadbcl_niif", 41, 41},
      {kv::Contable::notacr, 42, "contabil_notacrcl", "contabil_notacrcl_niif", 42, 42},
      {kv::Contable::aplica, 43, "contabil_aplicacl", "contabil_aplicacl_niif", 43, 31},
      {kv::Contable::deterioro, 47, "contabil_deterioro", nullptr, 47, 0},
      {kv::Contable::consigna, 71, "CONTABIL_CONSIGNA", "contabil_consigna_niif", 71, 31},
      {kv::Contable::notadebito, 74, "CONTABIL_NOTADBBC", "contabil_notadbbc_niif", 74, 31},
      {kv::Contable::notacredito, 75, "CONTABIL_NOTACRBC", "contabil_notacrbc_niif", 75, 31},
      {kv::Contable::devolcheq, 77, "CONTABIL_DEVOLCHEQ", "contabil_devolcheq_niif", 77, 31},
      {kv::Contable::traslacuenta, 76, "CONTABIL_TRASCUENTA", "contabil_trascuenta_niif", 76, 31},
      {kv::Contable::entrada, 11, "contabil_entrada", "contabil_entrada_niif", 11, 11},
      {kv::Contable::salida, 12, "contabil_salida", "contabil_salida_niif", 12, 11},
      {kv::Contable::traslamercancia, 13, "contabil_traslamercancia", "contabil_trasmerc_niif", 13, 11},
      {kv::Contable::ajuste, 14, "contabil_ajuste", "contabil_ajuste_niif", 14, 11},
      {kv::Contable::ensamble, 15, "contabil_ensamble", "contabil_ensamble_niif", 15, 11},
      {kv::Contable::desensamble, 16, "contabil_desensamble", "contabil_desensamble_niif", 16, 11},
      {kv::Contable::factcomp, 21, "contabil_factcomp", "contabil_factcomp_niif", 21, 31},
      {kv::Contable::remiprov, 22, "contabil_remiprov", "contabil_remiprov_niif", 24, 31},
      {kv::Contable::devolcomp, 24, "contabil_devolcomp", "contabil_devolcomp_niif", 24, 31},
      {kv::Contable::notadbpr, 51, "contabil_notadbpr", "contabil_notadbpr_niif", 51, 31},
      {kv::Contable::notacrpr, 52, "contabil_notacrpr", "contabil_notacrpr_niif", 52, 31},
      {kv::Contable::aplicapr, 53, "contabil_aplicapr", "contabil_aplicapr_niif", 53, 31},
      {kv::Contable::facturai, 137, "contabil_factcomp_int", "contabil_factcomp_intn", 137, 1137},
      {kv::Contable::cierrefaci, 132, "contabil_cierre_comp_int", nullptr, 137, 0},
  };
  // Equal sizes make a member added to the program without a row here fail the test, which the
  // loop over this table alone would miss.
  ASSERT_EQ(kv::miembros_contables().size(), std::size(tabla));
  for (const auto& f : tabla) {
    SCOPED_TRACE(f.procedimiento);
    const kv::MiembroContable& m = kv::miembro_contable(f.miembro);
    // Checks that the lookup gives back the entry of the member asked for, not a neighbour's.
    EXPECT_EQ(m.miembro, f.miembro);
    EXPECT_EQ(m.tipo, f.tipo);
    // Wrapping in QString compares the text, case included, instead of the pointers; a null
    // pointer becomes a null string, so members without a twin compare equal too.
    EXPECT_EQ(QString(m.procedimiento), QString(f.procedimiento));
    EXPECT_EQ(QString(m.niif), QString(f.niif));
    EXPECT_EQ(m.error_local, f.local);
    if (f.niif) {
      EXPECT_EQ(m.error_niif, f.error_niif);
    }
    // Purchases have their own heading for both books and rutero only for NIIF, spelled in lower
    // case; the other members must leave theirs empty.
    const bool compras = f.miembro == kv::Contable::factcomp;
    EXPECT_EQ(QString(m.titulo_local),
              compras ? QString("Se presentaron los siguientes errores en la contabilización 2649: ") : QString());
    EXPECT_EQ(QString(m.titulo_niif),
              compras ? QString("Se presentaron los siguientes errores en la contabilización NIIF: ")
              : f.miembro == kv::Contable::rutero
                  ? QString("Se presentaron los siguientes errores en la contabilización niif: ")
                  : QString());
  }
}

// The procedures write each book's errors under the type the program reads for the member, so writer and reader
// never drift apart; contabilice_recicaja, which shares its procedure with contabilice_recibo, reads the receipt's
// local errors under 41.
TEST_F(Contabilizacion, LosProcedimientosEscribenDondeElProgramaLee) {
  // Runs over the program's own list, so a new member is checked without touching this test. For
  // remiprov, type 22, the database function must answer 24 for 'C' and 31 for 'N'.
  for (const auto& m : kv::miembros_contables()) {
    SCOPED_TRACE(m.procedimiento);
    // The function sees only the document type and the book, so for type 61 it can give a single
    // local answer, the 61 of recibo; recicaja's 41 could never match. Its NIIF type is still
    // checked below, as both members read 31.
    if (m.miembro != kv::Contable::recicaja) {
      EXPECT_EQ(
          kv::valor_unico(e.dm->Ketrova, "SELECT TIPO_ERROR_CONTABLE(?, 'C') FROM RDB$DATABASE", {m.tipo}).toInt(),
          m.error_local);
    }
    if (m.niif) {
      EXPECT_EQ(
          kv::valor_unico(e.dm->Ketrova, "SELECT TIPO_ERROR_CONTABLE(?, 'N') FROM RDB$DATABASE", {m.tipo}).toInt(),
          m.error_niif);
    }
  }
}

}  // namespace
