// The counters and the users of the demo as scripts/make-demo.sh ships it: every counter (sequence) of each company
// stands at or past the largest key of every column it fills, so the next key a trigger or a procedure takes is never
// one the demo loaded. Which column a counter fills is read here from the companies' own trigger, procedure and
// function sources (RDB$), on its own: a take no rule places fails the test, so a new form of code is never left
// unchecked. And no row names the engine's account as its user.
#include <gtest/gtest.h>

#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "data/fb.h"

namespace {

// A body in capitals, without comments, its blanks one space each.
QString limpio(QString s) {
  s.remove(QRegularExpression(R"(/\*.*?\*/)", QRegularExpression::DotMatchesEverythingOption));
  s.remove(QRegularExpression("--[^\n]*"));
  return s.toUpper().simplified();
}

// "TABLE.COLUMN" that the value at `pos` goes to: `pos` lies in the VALUES list of the last INSERT before it (and
// with `exacto`, that value is `exacto` itself). Empty otherwise.
QString columna_insertada(const QString& s, int pos, const QString& exacto = {}) {
  const int ins = s.lastIndexOf("INSERT INTO ", pos);
  if (ins < 0) return {};
  static const QRegularExpression cabeza(R"(\GINSERT INTO ([A-Z0-9_$]+) ?\(([^)]*)\) ?VALUES ?\()");
  const auto m = cabeza.match(s, ins, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
  if (!m.hasMatch() || pos < m.capturedEnd()) return {};
  const QStringList columnas = m.captured(2).split(',');
  int nivel = 1, desde = m.capturedEnd(), indice = 0;
  bool en_texto = false;
  for (int j = desde; j < s.size() && nivel > 0; ++j) {
    const QChar c = s[j];
    if (en_texto) {
      en_texto = c != '\'';
    } else if (c == '\'') {
      en_texto = true;
    } else if (c == '(') {
      ++nivel;
    } else if (c == ')' && nivel > 1) {
      --nivel;
    } else if (c == ',' || c == ')') {
      if (c == ')') nivel = 0;
      if (pos >= desde && pos < j) {
        if (!exacto.isEmpty() && s.mid(desde, j - desde).trimmed() != exacto) return {};
        return indice < columnas.size() ? m.captured(1) + "." + columnas[indice].trimmed() : QString();
      }
      ++indice;
      desde = j + 1;
    }
  }
  return {};
}

struct Lectura {
  QMap<QString, QSet<QString>> columnas;  // counter -> "TABLE.COLUMN" it fills
  QStringList sin_lugar;                  // takes no rule places: "counter (body)"
};

// Whether the column belongs to a primary or unique key of its table: a column an INSERT gives a counter's value
// numbers that table only then (otherwise it refers to a row of another table, as COFA_IDDES does).
bool de_clave(kv::Attachment& att, const QString& lugar) {
  return !kv::valor_unico(att,
                          "SELECT FIRST 1 1 FROM RDB$RELATION_CONSTRAINTS C JOIN RDB$INDEX_SEGMENTS S "
                          "ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME WHERE C.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', "
                          "'UNIQUE') AND C.RDB$RELATION_NAME = ? AND S.RDB$FIELD_NAME = ?",
                          {lugar.section('.', 0, 0), lugar.section('.', 1)})
              .isNull();
}

Lectura lea_contadores(kv::Attachment& att) {
  Lectura r;
  const auto fuentes = kv::filas(att,
                                 "SELECT TRIM(RDB$TRIGGER_NAME), TRIM(RDB$RELATION_NAME), RDB$TRIGGER_SOURCE "
                                 "FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                                 "UNION ALL SELECT TRIM(RDB$PROCEDURE_NAME), NULL, RDB$PROCEDURE_SOURCE "
                                 "FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                                 "UNION ALL SELECT TRIM(RDB$FUNCTION_NAME), NULL, RDB$FUNCTION_SOURCE "
                                 "FROM RDB$FUNCTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
  static const QRegularExpression toma(R"(\b(NEXT VALUE FOR|GEN_ID ?\() ?([A-Z0-9_$]+)(?: ?, ?([^)]*)\))?)");
  static const QRegularExpression asignado(R"(([A-Z0-9_$.]+) ?= ?$)");
  for (const auto& f : fuentes) {
    const QString cuerpo = f[0].toString(), tabla = f[1].toString(), s = limpio(f[2].toString());
    for (auto it = toma.globalMatch(s); it.hasNext();) {
      const auto m = it.next();
      const QString contador = m.captured(2);
      if (m.captured(1) != "NEXT VALUE FOR" && m.captured(3).trimmed() == "0") continue;  // a read, not a take
      QStringList lugares;
      const QString antes = s.left(m.capturedStart());
      const auto a = asignado.match(antes);
      if (a.hasMatch() && !antes.endsWith("<=") && !antes.endsWith(">=")) {
        const QString nombre = a.captured(1);
        if (nombre.startsWith("NEW.") && !tabla.isEmpty()) {
          lugares << tabla + "." + nombre.mid(4);
        } else {
          // A variable: the key columns of the INSERTs whose value it is, until it takes another counter. None: the
          // body hands the key on (a CAMBIE_ID_ procedure to the program), placed below with the counters no body
          // places.
          const QString n = QRegularExpression::escape(nombre);
          const auto otra = QRegularExpression("(?<![A-Z0-9_$.:])" + n + " ?= ?(NEXT VALUE FOR|GEN_ID ?\\()")
                                .match(s, m.capturedEnd());
          const qsizetype fin = otra.hasMatch() ? otra.capturedStart() : s.size();
          const QRegularExpression uso(":" + n + R"((?![A-Z0-9_$]))");
          for (auto u = uso.globalMatch(s, m.capturedEnd()); u.hasNext();) {
            const auto un = u.next();
            if (un.capturedStart() >= fin) break;
            const QString c = columna_insertada(s, int(un.capturedStart()), ":" + nombre);
            if (!c.isEmpty() && de_clave(att, c)) lugares << c;
          }
          if (lugares.isEmpty()) continue;
        }
      } else if (const QString c = columna_insertada(s, int(m.capturedStart())); !c.isEmpty() && de_clave(att, c)) {
        lugares << c;
      }
      if (lugares.isEmpty())
        r.sin_lugar << contador + " (" + cuerpo + ")";
      else
        for (const QString& l : lugares) r.columnas[contador].insert(l);
    }
  }
  return r;
}

// The takes no rule of the reading places, each with the column it fills, or none when it numbers no rows.
const QMap<QString, QString> kTomasConocidas = {
    // a production tree's run, handed by PLAN_PRODUCCION_FILAS to EXPLOTE_ARBOL_PRODUCTO, which writes it there
    {"GEN_ARBOLPROD_ID", "PROD_PLANPROD_CONSOLIDADO.PRCOP_USO_CONSEC"},
    // a desk's balance slot, one of sixteen: numbers nothing
    {"GEN_SALDO_PUESTO", ""},
};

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
  Lectura l = lea_contadores(att);

  // Every take is placed by a rule or known.
  QStringList desconocidas;
  for (const QString& t : l.sin_lugar)
    if (!kTomasConocidas.contains(t.section(' ', 0, 0))) desconocidas << t;
  EXPECT_TRUE(desconocidas.isEmpty()) << desconocidas.join(", ").toStdString();
  for (auto it = kTomasConocidas.begin(); it != kTomasConocidas.end(); ++it)
    if (!it.value().isEmpty()) l.columnas[it.key()].insert(it.value());

  // A counter no body places (one a CAMBIE_ID_ procedure hands to the program, or one nothing takes yet) fills the key
  // of the table it is named after.
  QStringList sin_tabla;
  for (const auto& g :
       kv::filas(att, "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")) {
    const QString contador = g[0].toString();
    if (l.columnas.contains(contador)) continue;
    const auto clave = kv::filas(att,
                                 "SELECT TRIM(C.RDB$RELATION_NAME) || '.' || TRIM(S.RDB$FIELD_NAME) "
                                 "FROM RDB$RELATION_CONSTRAINTS C JOIN RDB$INDEX_SEGMENTS S "
                                 "ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME AND S.RDB$FIELD_POSITION = 0 "
                                 "WHERE C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' AND C.RDB$RELATION_NAME = ?",
                                 {contador.mid(4).chopped(3)});
    if (contador.startsWith("GEN_") && contador.endsWith("_ID") && !clave.empty())
      l.columnas[contador].insert(clave[0][0].toString());
    else if (!kTomasConocidas.contains(contador))
      sin_tabla << contador;
  }
  EXPECT_TRUE(sin_tabla.isEmpty()) << "contadores sin tabla: " << sin_tabla.join(", ").toStdString();
  // Among them the counters of the tables the demo loads with keys of its own, and those of a key procedure.
  for (const char* c : {"GEN_CONSOLIDADO_ID", "GEN_CONVENIOS_CARTERA_ID", "GEN_CREDITO_CARTERA_ID",
                        "GEN_CUOTAS_CREDITO_ID", "GEN_NOTAS_CREDITO_CLIENTES_ID", "GEN_NOTAS_DEBITO_CLIENTES_ID",
                        "GEN_COMPROBANTE_ID", "GEN_RECIBOS_CAJA_ID", "GEN_SORTEO_BOLETAS"})
    EXPECT_TRUE(l.columnas.contains(c)) << c;

  QStringList atras;
  int leidas = 0;
  for (auto it = l.columnas.begin(); it != l.columnas.end(); ++it) {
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
