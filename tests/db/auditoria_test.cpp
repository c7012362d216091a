// The audit rows' key, which no index keeps unique: every row takes it from its sequence, whatever the insert
// gives, and keeps it when the row is changed, also when two desks write audit rows at once.
#include <gtest/gtest.h>

#include <thread>

#include "tests/db/compania_prueba.h"

namespace {

class Auditoria : public kv::test::CompaniaPrueba {};

TEST_F(Auditoria, LaClaveSaleDeSuSecuenciaYNoCambia) {
  const int antes = uno("SELECT MAX(AUDI_ID) FROM AUDITORIA").toInt();
  // a key given by the insert, even one already taken, is replaced by the sequence's
  sql("INSERT INTO AUDITORIA (AUDI_ID, TIDO_COD, AUDI_IDDOC, AUDI_OPER) VALUES (?, 61, 990001, 'I')", {antes});
  sql("INSERT INTO AUDITORIA (AUDI_ID, TIDO_COD, AUDI_IDDOC, AUDI_OPER) VALUES (0, 61, 990002, 'I')");
  const int primera = uno("SELECT AUDI_ID FROM AUDITORIA WHERE AUDI_IDDOC = 990001").toInt();
  const int segunda = uno("SELECT AUDI_ID FROM AUDITORIA WHERE AUDI_IDDOC = 990002").toInt();
  EXPECT_GT(primera, antes);
  EXPECT_GT(segunda, primera);
  // a change of the row leaves its key
  sql("UPDATE AUDITORIA SET AUDI_ID = ?, AUDI_RAZON = 'X' WHERE AUDI_IDDOC = 990002", {primera});
  EXPECT_EQ(uno("SELECT AUDI_ID FROM AUDITORIA WHERE AUDI_IDDOC = 990002").toInt(), segunda);

  // two desks at once: no key twice
  auto escribir = [this](int desde) {
    kv::Attachment b;
    b.conectar(inst.ruta_compania(), "CAJERO", "local");
    kv::Transaction t(b);
    for (int i = 0; i < 200; ++i)
      kv::ejecutar(t, "INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER) VALUES (61, ?, 'I')", {desde + i});
    t.commit();
  };
  std::thread una(escribir, 991000);
  std::thread otra(escribir, 992000);
  una.join();
  otra.join();
  EXPECT_EQ(uno("SELECT COUNT(*) - COUNT(DISTINCT AUDI_ID) FROM AUDITORIA").toInt(), 0);
}

}  // namespace
