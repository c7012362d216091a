// Forced writes of a test database: on as every installation has them, off as the templates have them (each page
// a synchronous write, or left to the system). Tests of several desks and the benchmarks turn them on.
// Example: escritura_forzada(e.inst.ruta_compania(), true) before the first connection of the test.
#pragma once

#include <QString>

namespace kv::test {

// The file of a database as the installation names it ("host:/...", "host/port:/..." or a plain path).
QString archivo_local(const QString& ruta);

// Turns forced writes of the database at 'ruta' on or off (gfix -write sync|async), opening the file with this
// machine's own engine: only while no server holds it open. A server that is still closing it is waited for a
// few seconds.
void escritura_forzada(const QString& ruta, bool sincronica);

}  // namespace kv::test
