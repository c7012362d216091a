#include "tests/support/bloqueos.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QStringList>
#include <QThread>
#include <algorithm>
#include <memory>
#include <vector>

#include "data/fb.h"

namespace kv::test {

bool escribe_sin_esperar(kv::Attachment& att, const QString& sentencia) {
  using namespace Firebird;
  IMaster* maestro = fb_get_master_interface();
  IStatus* estado = maestro->getStatus();
  ThrowStatusWrapper st(estado);
  const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                               isc_tpb_nowait};
  ITransaction* t = nullptr;
  bool escrito = false;
  try {
    t = att.raw()->startTransaction(&st, sizeof tpb, tpb);
    const QByteArray sql = sentencia.toLatin1();
    att.raw()->execute(&st, t, 0, sql.constData(), SQL_DIALECT_V6, nullptr, nullptr, nullptr, nullptr);
    escrito = true;
  } catch (const FbException& e) {
    std::vector<intptr_t> codigos;
    for (const intptr_t* p = e.getStatus()->getErrors(); p && *p != isc_arg_end;) {
      const intptr_t tipo = *p++;
      const intptr_t valor = *p++;
      if (tipo == isc_arg_gds) codigos.push_back(valor);
    }
    char texto[1024] = {};
    maestro->getUtilInterface()->formatStatus(texto, sizeof texto, e.getStatus());
    if (t) {
      try {
        t->rollback(&st);
      } catch (const FbException&) {
      }
    }
    estado->dispose();
    const bool bloqueo = std::any_of(codigos.begin(), codigos.end(), [](intptr_t c) {
      return c == isc_lock_conflict || c == isc_update_conflict || c == isc_deadlock;
    });
    if (bloqueo) return false;
    throw kv::DbError(QString::fromLatin1(texto), codigos);
  }
  t->rollback(&st);
  estado->dispose();
  return escrito;
}

testing::AssertionResult espera_otro_bloqueado(kv::Attachment& tenedor, std::chrono::milliseconds limite) {
  // A user sees only its own attachments in the monitoring tables: on the server a monitor per user of the tests,
  // embedded SYSDBA, who sees them all.
  std::vector<std::unique_ptr<kv::Attachment>> monitores;
  const auto monitor = [&](const QString& usuario, const QString& clave) {
    monitores.push_back(std::make_unique<kv::Attachment>());
    monitores.back()->conectar(tenedor.ruta(), usuario, clave);
  };
  if (tenedor.ruta().startsWith('/'))
    monitor("SYSDBA", "local");
  else
    for (const char* usuario : {"CAJERO", "ADMIN"})
      monitor(usuario, qEnvironmentVariable((QByteArray("KETROVA_TEST_CLAVE_") + usuario).constData()));
  QStringList propias = {kv::valor_unico(tenedor, "SELECT CURRENT_CONNECTION FROM RDB$DATABASE").toString()};
  for (auto& m : monitores) propias << kv::valor_unico(*m, "SELECT CURRENT_CONNECTION FROM RDB$DATABASE").toString();
  const QString sql =
      "SELECT COUNT(*) FROM MON$STATEMENTS s "
      "JOIN MON$TRANSACTIONS t ON t.MON$TRANSACTION_ID = s.MON$TRANSACTION_ID "
      "JOIN MON$RECORD_STATS r ON r.MON$STAT_ID IN (s.MON$STAT_ID, t.MON$STAT_ID) "
      "WHERE s.MON$STATE = 1 AND r.MON$RECORD_WAITS > 0 AND s.MON$ATTACHMENT_ID NOT IN (" +
      propias.join(", ") + ")";
  const auto hasta = std::chrono::steady_clock::now() + limite;
  do {
    // Each read is a transaction of its own: the monitoring tables are a snapshot per transaction. The waits of a
    // statement still running may be only in its own figures until it ends, so both its and its transaction's count.
    for (auto& m : monitores)
      if (kv::valor_unico(*m, sql).toLongLong() > 0) return testing::AssertionSuccess();
    QThread::msleep(10);
  } while (std::chrono::steady_clock::now() < hasta);
  return testing::AssertionFailure() << "no other desk waited for a lock on " << tenedor.ruta().toStdString()
                                     << " within " << limite.count() << " ms";
}

}  // namespace kv::test
