// The connection layer against a real embedded Firebird database: exact money, ISO8859_1 text, parameters.
#include <gtest/gtest.h>

#include "data/fb.h"
#include "tests/support/escritura_forzada.h"
#include "tests/support/instalacion_prueba.h"

using kv::Decimal;
using kv::test::InstalacionPrueba;

namespace {

class Fb : public ::testing::Test {
 protected:
  void SetUp() override {
    att.conectar(inst.ruta_compania(), "SYSDBA", "local");
    kv::ejecutar(att,
                 "CREATE TABLE PRUEBA (ID INTEGER NOT NULL PRIMARY KEY, MONTO NUMERIC(18,4), M2 NUMERIC(15,2), "
                 "TXT VARCHAR(10), CH CHAR(4), F DATE, H TIMESTAMP, MEMO BLOB SUB_TYPE TEXT, IMG BLOB)");
  }
  InstalacionPrueba inst{InstalacionPrueba::Modo::Embebido, InstalacionPrueba::Datos::SoloEsquema};
  kv::Attachment att;
};

TEST_F(Fb, ValoresTipadosIdaYVuelta) {
  QByteArray bytes("\x00\x01\xFF png", 8);
  kv::ejecutar(att, "INSERT INTO PRUEBA (ID, MONTO, M2, TXT, CH, F, H, MEMO, IMG) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {1, QVariant::fromValue(*Decimal::parse("50000.7525")), QVariant::fromValue(*Decimal::parse("10.125")),
                "Añoñé", "RC", QDate(2026, 12, 16), QDateTime(QDate(2026, 12, 16), QTime(8, 30, 5)),
                QString("línea 1\r\nlínea 2"), bytes});
  auto f = kv::filas(att, "SELECT MONTO, M2, TXT, CH, F, H, MEMO, IMG, MONTO * 3 FROM PRUEBA");
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0][0].value<Decimal>().toString(), "50000.7525");
  EXPECT_EQ(f[0][1].value<Decimal>().toString(), "10.13");  // NUMERIC(15,2): half away from zero
  EXPECT_EQ(f[0][2].toString(), "Añoñé");
  EXPECT_EQ(f[0][3].toString(), "RC");  // CHAR padding trimmed
  EXPECT_EQ(f[0][4].toDate(), QDate(2026, 12, 16));
  EXPECT_EQ(f[0][5].toDateTime(), QDateTime(QDate(2026, 12, 16), QTime(8, 30, 5)));
  EXPECT_EQ(f[0][6].toString(), "línea 1\r\nlínea 2");
  EXPECT_EQ(f[0][7].toByteArray(), bytes);
  EXPECT_EQ(f[0][8].value<Decimal>().toString(), "150002.2575");
}

TEST_F(Fb, SumaExactaDeCentavos) {
  kv::Transaction t(att);
  for (int i = 1; i <= 10; ++i)
    kv::ejecutar(t, "INSERT INTO PRUEBA (ID, MONTO) VALUES (?, ?)", {i, QVariant::fromValue(*Decimal::parse("0.1"))});
  t.commit();
  EXPECT_EQ(kv::valor_unico(att, "SELECT SUM(MONTO) FROM PRUEBA").value<Decimal>(), Decimal(1));
}

TEST_F(Fb, TextoQueNoCabeEnIso8859SeRechazaSinGuardar) {
  try {
    kv::ejecutar(att, "INSERT INTO PRUEBA (ID, TXT) VALUES (?, ?)", {1, QString("10 €")});
    FAIL() << "se esperaba el rechazo";
  } catch (const kv::DbError& e) {
    EXPECT_TRUE(e.mensaje().contains("€")) << e.mensaje().toStdString();
    EXPECT_TRUE(e.mensaje().contains("no puede guardar")) << e.mensaje().toStdString();
  }
  EXPECT_EQ(kv::valor_unico(att, "SELECT COUNT(*) FROM PRUEBA").toInt(), 0);
}

TEST_F(Fb, TextoDemasiadoLargoSeRechazaConMensajeClaro) {
  try {
    kv::ejecutar(att, "INSERT INTO PRUEBA (ID, TXT) VALUES (?, ?)", {1, QString("12345678901")});
    FAIL();
  } catch (const kv::DbError& e) {
    EXPECT_TRUE(e.mensaje().contains("máximo 10 caracteres")) << e.mensaje().toStdString();
  }
}

TEST_F(Fb, LosValoresViajanComoParametrosNuncaComoSql) {
  kv::ejecutar(att, "INSERT INTO PRUEBA (ID, TXT) VALUES (1, 'A')");
  QString ataque = "1' OR '1'='1";
  EXPECT_TRUE(kv::filas(att, "SELECT ID FROM PRUEBA WHERE TXT = ?", {ataque.left(10)}).empty());
  EXPECT_EQ(kv::ejecutar(att, "UPDATE PRUEBA SET TXT = 'B' WHERE TXT = ?", {ataque.left(10)}), 0u);
  EXPECT_EQ(kv::valor_unico(att, "SELECT TXT FROM PRUEBA").toString(), "A");
}

TEST_F(Fb, ParametrosConNombreRepetidosYMarcasDentroDeLiterales) {
  kv::Transaction t(att);
  kv::Statement s(t, "INSERT INTO PRUEBA (ID, TXT, CH) VALUES (:ID, ':NO', CAST(:ID AS VARCHAR(4)))");
  EXPECT_EQ(s.parametros(), 2);
  s.bind("id", 7);
  s.ejecutar();
  t.commit();
  auto f = kv::filas(att, "SELECT TXT, CH FROM PRUEBA WHERE ID = 7");
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0][0].toString(), ":NO");
  EXPECT_EQ(f[0][1].toString(), "7");
}

TEST_F(Fb, TransaccionSinCommitSeDeshace) {
  {
    kv::Transaction t(att);
    kv::ejecutar(t, "INSERT INTO PRUEBA (ID) VALUES (1)");
  }
  EXPECT_EQ(kv::valor_unico(att, "SELECT COUNT(*) FROM PRUEBA").toInt(), 0);
}

TEST_F(Fb, ErrorDelMotorConservaSuTextoYCodigos) {
  kv::ejecutar(att, "INSERT INTO PRUEBA (ID) VALUES (1)");
  try {
    kv::ejecutar(att, "INSERT INTO PRUEBA (ID) VALUES (1)");
    FAIL();
  } catch (const kv::DbError& e) {
    EXPECT_TRUE(e.mensaje().contains("violation of PRIMARY or UNIQUE KEY")) << e.mensaje().toStdString();
    EXPECT_EQ(e.sqlcode(), -803);
  }
}

// Statements stay prepared on their connection; a change of the schema from another connection is seen by the next
// transaction (a kept statement would otherwise run the trigger or procedure it was prepared with).
TEST_F(Fb, SentenciasPreparadasSeReusanYSeRehacenAlCambiarElEsquema) {
  struct Caso {
    const char* nombre;
    const char* antes;    // the object as the kept statement first runs it
    const char* despues;  // the same object changed by another connection
    const char* sentencia;
    const char* columna;  // what the object writes
  };
  const Caso casos[] = {
      {"disparador", "CREATE OR ALTER TRIGGER PRUEBA_BI FOR PRUEBA BEFORE INSERT AS BEGIN NEW.TXT = 'ANTES'; END",
       "CREATE OR ALTER TRIGGER PRUEBA_BI FOR PRUEBA BEFORE INSERT AS BEGIN NEW.TXT = 'DESPUES'; END",
       "INSERT INTO PRUEBA (ID) VALUES (?)", "TXT"},
      {"procedimiento",
       "CREATE OR ALTER PROCEDURE PRUEBA_PONGA (ID INTEGER) AS BEGIN "
       "INSERT INTO PRUEBA (ID, CH) VALUES (:ID, 'ANTE'); END",
       "CREATE OR ALTER PROCEDURE PRUEBA_PONGA (ID INTEGER) AS BEGIN "
       "INSERT INTO PRUEBA (ID, CH) VALUES (:ID, 'DESP'); END",
       "EXECUTE PROCEDURE PRUEBA_PONGA(?)", "CH"},
  };
  int id = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    kv::ejecutar(att, "DELETE FROM PRUEBA");
    kv::Attachment otra;
    otra.conectar(inst.ruta_compania(), "SYSDBA", "local");
    kv::ejecutar(otra, c.antes);
    const auto antes = att.uso_preparadas();
    kv::ejecutar(att, c.sentencia, {++id});
    kv::ejecutar(att, c.sentencia, {++id});
    EXPECT_GE(att.uso_preparadas().reusadas, antes.reusadas + 1);
    const uint64_t vaciados = att.uso_preparadas().vaciados;
    kv::ejecutar(otra, c.despues);
    kv::ejecutar(att, c.sentencia, {++id});
    EXPECT_EQ(att.uso_preparadas().vaciados, vaciados + 1);
    auto f = kv::filas(att, QString("SELECT %1 FROM PRUEBA ORDER BY ID").arg(c.columna));
    ASSERT_EQ(f.size(), 3u);
    EXPECT_TRUE(f[0][0].toString().startsWith("ANTE"));
    EXPECT_TRUE(f[1][0].toString().startsWith("ANTE"));
    EXPECT_TRUE(f[2][0].toString().startsWith("DESP"));
  }
}

TEST_F(Fb, LaMismaSentenciaAbiertaDosVecesEnUnaTransaccion) {
  kv::ejecutar(att, "INSERT INTO PRUEBA (ID, TXT) VALUES (1, 'A')");
  kv::ejecutar(att, "INSERT INTO PRUEBA (ID, TXT) VALUES (2, 'B')");
  const QString sql = "SELECT ID, TXT FROM PRUEBA WHERE ID >= ? ORDER BY ID";
  kv::filas(att, sql, {0});  // kept
  kv::Transaction t(att);
  kv::Statement fuera(t, sql);
  fuera.bind(0, 1).ejecutar();
  QStringList vistos;
  while (fuera.next()) {
    // The kept statement is in use by the outer loop: the inner one is prepared apart and reads on its own.
    kv::Statement dentro(t, sql);
    dentro.bind(0, fuera.valor(0).toInt() + 1).ejecutar();
    vistos << fuera.valor(1).toString() + ":" + (dentro.next() ? dentro.valor(1).toString() : QString("-"));
  }
  EXPECT_EQ(vistos, QStringList({"A:B", "B:-"}));
}

// A database made before the record of schema changes keeps no statement and works as before.
TEST_F(Fb, BaseSinRegistroDeCambiosNoGuardaSentencias) {
  // A statement another connection keeps holds its table in use, and so does the DDL trigger on the connection
  // that ran it: each change runs on a connection of its own, with the others closed.
  att.desconectar();
  for (const char* sql : {"DROP TRIGGER CAMBIOS_ESQUEMA_DDL", "DROP TABLE CAMBIOS_ESQUEMA"}) {
    kv::Attachment dueno;
    dueno.conectar(inst.ruta_compania(), "SYSDBA", "local");
    kv::ejecutar(dueno, sql);
  }
  kv::Attachment vieja;
  vieja.conectar(inst.ruta_compania(), "SYSDBA", "local");
  for (int i = 1; i <= 3; ++i) kv::ejecutar(vieja, "INSERT INTO PRUEBA (ID) VALUES (?)", {i});
  EXPECT_EQ(kv::valor_unico(vieja, "SELECT COUNT(*) FROM PRUEBA").toInt(), 3);
  EXPECT_EQ(vieja.uso_preparadas().reusadas, 0u);
}

// A read in a read-only transaction of its own costs a database with forced writes no page written, where each
// read-write one-off writes at least its commit; a statement that writes is refused there and stores nothing.
TEST(Lectura, SoloLecturaNoEscribeEnDiscoYRechazaLoQueEscribe) {
  InstalacionPrueba inst{InstalacionPrueba::Modo::Embebido, InstalacionPrueba::Datos::SoloEsquema};
  kv::test::escritura_forzada(inst.ruta_compania(), true);
  kv::Attachment att;
  att.conectar(inst.ruta_compania(), "SYSDBA", "local");
  kv::ejecutar(att, "INSERT INTO CAJAS (CAJA_ID, CAJA_NOMBRE) VALUES (7, 'CAJA SIETE')");
  auto escritas = [&] {
    kv::Transaction t(att, true);
    const qint64 n =
        kv::valor_unico(t, "SELECT MON$PAGE_WRITES FROM MON$IO_STATS WHERE MON$STAT_GROUP = 0").toLongLong();
    t.commit();
    return n;
  };
  const QString sql = "SELECT CAJA_NOMBRE FROM CAJAS WHERE CAJA_ID = ?";
  const qint64 antes = escritas();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(kv::valor_leido(att, sql, {7}).toString(), "CAJA SIETE");
    EXPECT_EQ(kv::filas_leidas(att, sql, {7}).size(), 1u);
  }
  const qint64 leidas = escritas();
  for (int i = 0; i < 5; ++i) kv::valor_unico(att, sql, {7});
  const qint64 despues = escritas();
  EXPECT_EQ(leidas - antes, 0);
  EXPECT_GE(despues - leidas, 5);

  EXPECT_THROW(kv::valor_leido(att, "UPDATE CAJAS SET CAJA_NOMBRE = 'OTRA' WHERE CAJA_ID = 7 RETURNING CAJA_ID"),
               kv::DbError);
  EXPECT_EQ(kv::valor_unico(att, sql, {7}).toString(), "CAJA SIETE");
}

}  // namespace
