// The counters and the users of the demo as scripts/make-demo.sh ships it: every counter (sequence) of each company
// stands at or past the largest key of every column it fills, so the next key a trigger or a procedure takes is never
// one the demo loaded. Which column a counter fills is the demo's own reading, LUGARES_CONTADORES
// (db/demo/contadores.sql, where its rules are written), the one ADELANTE_CONTADORES moves the counters by; each
// counter is checked here against the largest key of its columns in the database, and a take or a counter no rule
// places fails the test, so a new form of code is never left unchecked. And no row names the engine's account as its
// user.
#include <gtest/gtest.h>

#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include "data/fb.h"

namespace {

class ContadoresDemo : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() {
    directorio_ = new QTemporaryDir;
    ASSERT_TRUE(directorio_->isValid());
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("bash", {KV_SOURCE_DIR "/scripts/make-demo.sh", directorio_->path(), KV_TEMPLATE_DIR});
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
  }
  static void TearDownTestSuite() {
    delete directorio_;
    directorio_ = nullptr;
  }
  static QTemporaryDir* directorio_;
};

QTemporaryDir* ContadoresDemo::directorio_ = nullptr;

TEST_P(ContadoresDemo, CadaContadorPasaLasLlavesDeSuTabla) {
  ASSERT_TRUE(directorio_);
  kv::Attachment att;
  att.conectar(directorio_->path() + "/datos/" + GetParam() + "/ketrova.fdb", "SYSDBA", "masterkey");
  QMap<QString, QSet<QString>> columnas;  // counter -> "TABLE.COLUMN" it fills
  QStringList sin_lugar;                  // takes and counters no rule places: "counter (body)"
  for (const auto& f : kv::filas(att, "SELECT TRIM(CONTADOR), TRIM(DESTINO), TRIM(CUERPO) FROM LUGARES_CONTADORES")) {
    if (f[1].isNull())
      sin_lugar << f[0].toString() + " (" + (f[2].isNull() ? QString("sin cuerpo ni tabla") : f[2].toString()) + ")";
    else
      columnas[f[0].toString()].insert(f[1].toString());
  }
  EXPECT_TRUE(sin_lugar.isEmpty()) << "sin lugar: " << sin_lugar.join(", ").toStdString();
  // Among them the counters of the tables the demo loads with keys of its own, those of a key procedure and the one
  // placed by its name.
  for (const char* c : {"GEN_CONSOLIDADO_ID", "GEN_CONVENIOS_CARTERA_ID", "GEN_CREDITO_CARTERA_ID",
                        "GEN_CUOTAS_CREDITO_ID", "GEN_NOTAS_CREDITO_CLIENTES_ID", "GEN_NOTAS_DEBITO_CLIENTES_ID",
                        "GEN_COMPROBANTE_ID", "GEN_RECIBOS_CAJA_ID", "GEN_SORTEO_BOLETAS", "GEN_ARBOLPROD_ID"})
    EXPECT_TRUE(columnas.contains(c)) << c;

  QStringList atras;
  int leidas = 0;
  for (auto it = columnas.begin(); it != columnas.end(); ++it) {
    const qlonglong actual =
        kv::valor_unico(att, QString("SELECT GEN_ID(\"%1\", 0) FROM RDB$DATABASE").arg(it.key())).toLongLong();
    for (const QString& lugar : it.value()) {
      const QString tabla = lugar.section('.', 0, 0), columna = lugar.section('.', 1);
      const auto tipo = kv::filas(att,
                                  "SELECT F.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F "
                                  "ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                                  "WHERE R.RDB$RELATION_NAME = ? AND R.RDB$FIELD_NAME = ?",
                                  {tabla, columna});
      ASSERT_EQ(tipo.size(), 1u) << lugar.toStdString();
      const bool texto = tipo[0][0].toInt() == 14 || tipo[0][0].toInt() == 37;
      const QString sql = texto ? QString(
                                      "SELECT MAX(CAST(TRIM(\"%2\") AS BIGINT)) FROM \"%1\" WHERE TRIM(\"%2\") "
                                      "SIMILAR TO '[0-9]{1,18}'")
                                : QString("SELECT MAX(\"%2\") FROM \"%1\"");
      const QVariant mayor = kv::valor_unico(att, sql.arg(tabla, columna));
      ++leidas;
      if (!mayor.isNull() && mayor.toLongLong() > actual)
        atras << QString("%1 en %2 < %3 %4").arg(it.key()).arg(actual).arg(lugar).arg(mayor.toLongLong());
    }
  }
  EXPECT_GT(leidas, 80);
  EXPECT_TRUE(atras.isEmpty()) << atras.size() << " atrás: " << atras.join("; ").toStdString();
}

// On the same installation: no row of any company names the engine's account as its user (the audit rows of what
// make-demo.sh itself changes, as the supplier that replicates to company 003, among them).
TEST_P(ContadoresDemo, NingunaFilaNombraLaCuentaDelMotor) {
  ASSERT_TRUE(directorio_);
  kv::Attachment att;
  att.conectar(directorio_->path() + "/datos/" + GetParam() + "/ketrova.fdb", "SYSDBA", "masterkey");
  const auto columnas =
      kv::filas(att,
                "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF "
                "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL "
                "AND RF.RDB$FIELD_NAME CONTAINING 'USUARIO' AND RF.RDB$RELATION_NAME <> "
                "'CAMBIOS_ESQUEMA'");
  ASSERT_GT(columnas.size(), 30u);
  QStringList con_motor;
  for (const auto& c : columnas) {
    const QString tabla = c[0].toString(), columna = c[1].toString();
    const int n =
        kv::valor_unico(att, QString("SELECT COUNT(*) FROM \"%1\" WHERE TRIM(\"%2\") = 'SYSDBA'").arg(tabla, columna))
            .toInt();
    if (n > 0) con_motor << QString("%1.%2: %3").arg(tabla, columna).arg(n);
  }
  EXPECT_TRUE(con_motor.isEmpty()) << con_motor.join("\n").toStdString();
  if (QString(GetParam()) == "001") {
    EXPECT_GE(
        kv::valor_unico(att,
                        "SELECT COUNT(*) FROM AUDITORIA A JOIN PROVEEDORES P ON P.TERC_NIT = A.AUDI_COD "
                        "WHERE A.TIDO_COD = 104 AND P.PROV_SERVIDOR CONTAINING '003' AND A.AUDI_USUARIO = 'ADMIN'")
            .toInt(),
        2)
        << "its load and make-demo.sh's change, both the administrator's";
  }
}

INSTANTIATE_TEST_SUITE_P(Companias, ContadoresDemo, ::testing::Values("001", "002", "003"),
                         [](const auto& info) { return std::string("Compania") + info.param; });

}  // namespace
