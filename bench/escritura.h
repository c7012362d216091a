// What a store costs the disk: the pages a piece of work writes and reads (the database's own counters), and the
// forced writes of a database file, on as every installation has them, off as the templates have them.
#pragma once

#include <QString>
#include <cstdint>

#include "data/fb.h"

namespace kv::bench {

// The file of a database as the installation names it ("host:/...", "host/port:/..." or a plain path).
QString archivo_local(const QString& ruta);

// Turns forced writes of the database at 'ruta' on or off (gfix -write sync|async), opening the file with this
// machine's own engine: only while no server holds it open. A server that is still closing it is waited for a
// few seconds.
void escritura_forzada(const QString& ruta, bool sincronica);

// The database's page counters since it was opened: pages written to disk, read from disk and fetched from the
// cache (MON$IO_STATS of the database, every connection's work).
struct Paginas {
  int64_t escritas = 0;
  int64_t leidas = 0;
  int64_t consultadas = 0;
};
Paginas paginas(kv::Attachment& a);

// The pages of a repeated piece of work: antes() and despues() around each time it runs, outside its timer.
// What reading the counters costs by itself is measured once and taken off.
class ContadorPaginas {
 public:
  explicit ContadorPaginas(kv::Attachment& a);
  void antes();
  void despues();
  double escritas_por_vez() const;
  double consultadas_por_vez() const;

 private:
  kv::Attachment& a_;
  Paginas base_;
  Paginas propio_;
  Paginas suma_;
  int veces_ = 0;
};

}  // namespace kv::bench
