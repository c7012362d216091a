// Whether a second desk can write a row at this moment, without waiting for the desk that may hold it: what a test
// checks while a window shows a message, so that no message is ever up while a transaction keeps rows locked.
// Example: escribe_sin_esperar(otra, "UPDATE PREFIJOS_CONTA SET PREF_NUMERO = PREF_NUMERO WHERE TICO_COD = 'CC'").
#pragma once

#include <QString>

namespace kv {
class Attachment;
}

namespace kv::test {

// Runs the statement (literal values, no parameters) in a transaction of its own that does not wait for locks,
// and rolls it back. false when another transaction holds one of the rows it writes; any other failure throws
// kv::DbError.
bool escribe_sin_esperar(kv::Attachment& att, const QString& sentencia);

}  // namespace kv::test
