#include "tests/support/bloqueos.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <algorithm>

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

}  // namespace kv::test
