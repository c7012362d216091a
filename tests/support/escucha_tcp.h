// What a network printer on the other end of a socket receives: a TCP listener on 127.0.0.1 that a test
// points a CUPS raw queue at (socket://127.0.0.1:PORT) and then reads the job from, byte for byte.
#pragma once

#include <QByteArray>
#include <optional>

namespace kv::test {

class EscuchaTcp {
 public:
  // 0: a free port the system picks.
  explicit EscuchaTcp(quint16 puerto = 0);
  ~EscuchaTcp();
  EscuchaTcp(const EscuchaTcp&) = delete;
  EscuchaTcp& operator=(const EscuchaTcp&) = delete;

  bool ok() const { return puerto_ != 0; }
  quint16 puerto() const { return puerto_; }

  // The bytes of the next connection, read until the other side closes it (or sends nothing more for
  // `espera_ms`); nullopt when nobody connects within `espera_ms`.
  std::optional<QByteArray> recibir(int espera_ms = 30000);

 private:
  int fd_ = -1;
  quint16 puerto_ = 0;
};

}  // namespace kv::test
