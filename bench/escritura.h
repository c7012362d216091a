// What a store costs the disk: the pages a piece of work writes and reads (the database's own counters). Forced
// writes of a database file are turned on and off by tests/support/escritura_forzada.h.
#pragma once

#include <QString>
#include <cstdint>

#include "data/fb.h"

namespace kv::bench {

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
