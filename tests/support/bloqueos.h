// Whether a second desk can write a row at this moment, without waiting for the desk that may hold it: what a test
// checks while a window shows a message, so that no message is ever up while a transaction keeps rows locked.
// Example: escribe_sin_esperar(otra, "UPDATE PREFIJOS_CONTA SET PREF_NUMERO = PREF_NUMERO WHERE TICO_COD = 'CC'").
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <chrono>

namespace kv {
class Attachment;
}

namespace kv::test {

// Runs the statement (literal values, no parameters) in a transaction of its own that does not wait for locks,
// and rolls it back. false when another transaction holds one of the rows it writes; any other failure throws
// kv::DbError.
bool escribe_sin_esperar(kv::Attachment& att, const QString& sentencia);

// Waits until another desk of the database that `tenedor` holds rows of waits for a lock: a statement of another
// attachment running (MON$STATEMENTS.MON$STATE 1) in a transaction that met a held row (its MON$RECORD_WAITS in
// MON$RECORD_STATS), as monitoring attachments of its own see it. What a test's holding desk calls before it
// commits, so that the other desk is known to have waited. A failure past `limite`, naming what it waited for.
// Example: EXPECT_TRUE(espera_otro_bloqueado(otra)); t->commit();
testing::AssertionResult espera_otro_bloqueado(kv::Attachment& tenedor,
                                               std::chrono::milliseconds limite = std::chrono::seconds(60));

}  // namespace kv::test
