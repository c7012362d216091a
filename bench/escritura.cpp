/*
 * Averages the database's page counters per round from differences between snapshots. The
 * constructor calibrates the cost of one reading; after that, each despues() needs its own antes()
 * first, whose snapshot it subtracts.
 */
#include "bench/escritura.h"

#include <stdexcept>

namespace kv::bench {

Paginas paginas(kv::Attachment& a) {
  // Firebird keeps MON$ tables frozen within a transaction, so each reading opens its own; in a
  // shared one the differences would be zero.
  kv::Transaction t(a, true);
  auto f = kv::filas(t,
                     "SELECT MON$PAGE_WRITES, MON$PAGE_READS, MON$PAGE_FETCHES FROM MON$IO_STATS "
                     "WHERE MON$STAT_GROUP = 0");
  t.commit();
  if (f.empty()) throw std::runtime_error("MON$IO_STATS no trae los contadores de la base");
  return {f[0][0].toLongLong(), f[0][1].toLongLong(), f[0][2].toLongLong()};
}

ContadorPaginas::ContadorPaginas(kv::Attachment& a) : a_(a) {
  // Two readings with nothing between them, a few times: what one reading adds by itself.
  paginas(a_);
  Paginas suma;
  constexpr int kVeces = 5;
  for (int i = 0; i < kVeces; ++i) {
    const Paginas x = paginas(a_);
    const Paginas y = paginas(a_);
    suma.escritas += y.escritas - x.escritas;
    suma.consultadas += y.consultadas - x.consultadas;
  }
  // Integer division drops the fraction: five differences totalling 12 give 2.
  propio_.escritas = suma.escritas / kVeces;
  propio_.consultadas = suma.consultadas / kVeces;
}

void ContadorPaginas::antes() { base_ = paginas(a_); }

void ContadorPaginas::despues() {
  const Paginas p = paginas(a_);
  // With 100 at antes(), 130 now and 2 for the reading itself, the round adds 28.
  suma_.escritas += p.escritas - base_.escritas - propio_.escritas;
  suma_.consultadas += p.consultadas - base_.consultadas - propio_.consultadas;
  ++veces_;
}

// Zero until the first despues(), which avoids dividing by zero.
double ContadorPaginas::escritas_por_vez() const { return veces_ ? double(suma_.escritas) / veces_ : 0; }
double ContadorPaginas::consultadas_por_vez() const { return veces_ ? double(suma_.consultadas) / veces_ : 0; }

}  // namespace kv::bench
