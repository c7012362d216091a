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

class Contabilizacion : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
    e.como_dueno(
        {"CREATE TABLE INTERFAZ_VENTAS (INVE_ID INTEGER NOT NULL PRIMARY KEY, INVE_NOMBRE VARCHAR(40), "
         "TIDO_COD INTEGER, PREF_PRE VARCHAR(4))",
         "CREATE TABLE INTERFAZ_COMPRAS (INCO_ID INTEGER NOT NULL PRIMARY KEY, INCO_NOMBRE VARCHAR(40), "
         "TIDO_COD INTEGER, PREF_PRE VARCHAR(4))",
         "CREATE TABLE LLAMADAS (PROC VARCHAR(40), A INTEGER, B INTEGER, C INTEGER)"});
  }
  void interfaz_ventas(int id, const QString& nombre, int tipo = 32, const QString& pref = "RM") {
    kv::ejecutar(e.dm->Ketrova, "INSERT INTO INTERFAZ_VENTAS VALUES (?, ?, ?, ?)", {id, nombre, tipo, pref});
  }
  // A posting procedure that records its call and answers with the given row (none when errores < 0).
  void procedimiento(const QString& nombre, int errores, const QString& revisar, int id, bool niif = false) {
    QString params = niif ? "ID_DOC INTEGER, ID_INT INTEGER, IDCNT INTEGER" : "ID_DOC INTEGER, ID_INT INTEGER";
    QString salida = niif ? "NERRORES INTEGER, REVISAR CHAR(1)" : "NERRORES INTEGER, REVISAR CHAR(1), IDCNT2 INTEGER";
    QString fila = niif ? QString("NERRORES = %1; REVISAR = '%2';").arg(errores).arg(revisar)
                        : QString("NERRORES = %1; REVISAR = '%2'; IDCNT2 = %3;").arg(errores).arg(revisar).arg(id);
    QString c = niif ? ":IDCNT" : "NULL";
    e.como_dueno({QString("CREATE PROCEDURE %1 (%2) RETURNS (%3) AS BEGIN "
                          "INSERT INTO LLAMADAS VALUES ('%1', :ID_DOC, :ID_INT, %4); %5 %6 END")
                      .arg(nombre, params, salida, c, errores >= 0 ? fila : QString(),
                           errores >= 0 ? "SUSPEND;" : "IF (1 = 0) THEN SUSPEND;")});
  }
  Entorno e;
};

TEST_F(Contabilizacion, EleccionDeInterfazNingunaYUna) {
  EXPECT_EQ(fdmfact->abre_interfaz(32, "RM", true), 0);
  EXPECT_TRUE(e.dialogos.vio("No se han definido interfaces para el tipo "));
  EXPECT_TRUE(e.dialogos.vio(" con prefijo RM. No podrá grabar hasta no definirla."));

  interfaz_ventas(7, "REMISION CONTADO");
  e.dialogos.limpiar_registro();
  EXPECT_EQ(fdmfact->abre_interfaz(32, "RM", true), 7);
  EXPECT_EQ(fdmfact->abre_interfaz(32, "RM", false), 0) << "without asking it only proves one exists";
  EXPECT_TRUE(e.dialogos.registro().empty()) << "one interface: no chooser";

  // Several interfaces open the chooser window (tests/ui/preginterfaz_test.cpp).
}

TEST_F(Contabilizacion, ComprasRechazaLaInterfazCero) {
  kv::ejecutar(e.dm->Ketrova, "INSERT INTO INTERFAZ_COMPRAS VALUES (0, 'MAL DEFINIDA', 21, 'FC')");
  EXPECT_EQ(fdmcmp->abre_interfaz(21, "FC", true), 0);
  EXPECT_TRUE(e.dialogos.vio("La interfaz contable para este documento es incorrecta (ID=0)."));
}

TEST_F(Contabilizacion, ErroresEnUnSoloMensajeYElIdSeDevuelve) {
  e.como_dueno(
      {"CREATE PROCEDURE CONTABIL_FACTPROFV (ID_DOC INTEGER, ID_INT INTEGER) RETURNS (NERRORES INTEGER, "
       "REVISAR CHAR(1), IDCNT INTEGER) AS BEGIN "
       "DELETE FROM ERRORES WHERE ERRO_TIPODOC = 50 AND ERRO_IDDOC = :ID_DOC; "
       "INSERT INTO ERRORES (ERRO_TIPODOC, ERRO_IDDOC, ERRO_CODIGO, ERRO_CADENA) VALUES (50, :ID_DOC, 10, 'Falta "
       "cuenta de caja'); "
       "INSERT INTO ERRORES (ERRO_TIPODOC, ERRO_IDDOC, ERRO_CODIGO, ERRO_CADENA) VALUES (50, :ID_DOC, 20, 'Falta "
       "cuenta de clientes'); "
       "NERRORES = 2; REVISAR = 'S'; IDCNT = 77; SUSPEND; END"});
  EXPECT_EQ(fdmfact->contabilice_factprofv(5, 1, QDate(2026, 12, 16)), 77);
  EXPECT_TRUE(
      e.dialogos.vio("Se presentaron los siguientes errores en la contabilización: "
                     "10:Falta cuenta de caja 20:Falta cuenta de clientes "));
  EXPECT_TRUE(e.dm->revisar_contabilizacion);
}

TEST_F(Contabilizacion, GemeloNiifSegunElAnoDeApertura) {
  procedimiento("CONTABIL_REMICLIE", 0, "N", 41);
  procedimiento("CONTABIL_REMICLIE_NIIF", 0, "S", 0, true);
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE OR INSERT INTO CONFIGURACION VALUES ('CONTABILIDAD', 'GENERAL', "
               "'ANO BALANCE DE APERTURA NIIF', '2026') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)");
  e.dm->cargue_configuracion();
  struct Caso {
    QDate fecha;
    bool niif;
  } casos[] = {{QDate(2025, 12, 31), false}, {QDate(2026, 1, 1), true}};
  for (const auto& c : casos) {
    kv::ejecutar(e.dm->Ketrova, "DELETE FROM LLAMADAS");
    EXPECT_EQ(fdmfact->contabilice_remiclie(3, 4, c.fecha), 41);
    auto llamadas = kv::filas(e.dm->Ketrova, "SELECT PROC, A, B, C FROM LLAMADAS ORDER BY PROC");
    ASSERT_EQ(llamadas.size(), c.niif ? 2u : 1u);
    if (c.niif) {
      EXPECT_EQ(llamadas[1][3].toInt(), 41) << "the twin gets the posting id";
      EXPECT_TRUE(e.dm->revisar_contabilizacion) << "after the twin its flag decides";
    } else {
      EXPECT_FALSE(e.dm->revisar_contabilizacion);
    }
  }
}

TEST_F(Contabilizacion, SinFilaNoHayContabilizacionNiRevision) {
  procedimiento("CONTABIL_DEVOLCLI", -1, "", 0);
  e.dm->revisar_contabilizacion = true;
  EXPECT_EQ(fdmfact->contabilice_devolucion(3, 4, QDate(2026, 12, 16)), 0);
  EXPECT_FALSE(e.dm->revisar_contabilizacion);
  EXPECT_TRUE(e.dialogos.registro().empty());
}

TEST_F(Contabilizacion, GemeloSinFilaNoPideRevision) {
  procedimiento("CONTABIL_REMICLIE", 0, "S", 12);
  procedimiento("CONTABIL_REMICLIE_NIIF", -1, "", 0, true);
  EXPECT_EQ(fdmfact->contabilice_remiclie(3, 4, QDate(2026, 12, 16)), 12);
  EXPECT_FALSE(e.dm->revisar_contabilizacion);
}

TEST_F(Contabilizacion, CadaMetodoTieneSuFila) {
  EXPECT_EQ(kv::miembros_contables().size(), 34u);
  // The error list of a member is read under the type its procedure writes.
  EXPECT_EQ(kv::miembro_contable("contabilice_recicaja").error_local, 61);
  EXPECT_EQ(kv::miembro_contable("contabilice_remiprov").error_local, 22);
  EXPECT_THROW(kv::miembro_contable("contabilice_nada"), std::invalid_argument);
}

}  // namespace
