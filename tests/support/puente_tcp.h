// A wire between a desk and the Firebird server that the test can cut: a listener on 127.0.0.1 that passes every
// connection on to the server's port, byte for byte, in a thread of its own. Cut after the desk's next send, the
// server gets what the desk sent (a commit, say) and the desk never gets the answer, as when the network fails
// between the two; closed, it refuses new connections as a server that is away.
#pragma once

#include <QtGlobal>
#include <atomic>
#include <thread>

namespace kv::test {

class PuenteTcp {
 public:
  explicit PuenteTcp(quint16 destino);
  ~PuenteTcp();
  PuenteTcp(const PuenteTcp&) = delete;
  PuenteTcp& operator=(const PuenteTcp&) = delete;

  quint16 puerto() const { return puerto_; }
  // The next bytes a desk sends reach the server; half a second later (the server has answered by then) every
  // connection is closed and the answer dropped.
  void cortar_tras_el_proximo_envio() { cortar_ = true; }
  // While closed, a new connection is closed as soon as it comes.
  void cerrar(bool cerrado) { cerrado_ = cerrado; }

 private:
  void correr();

  int escucha_ = -1;
  int despertar_[2] = {-1, -1};
  quint16 puerto_ = 0;
  quint16 destino_;
  std::atomic<bool> cortar_{false};
  std::atomic<bool> cerrado_{false};
  std::thread hilo_;
};

}  // namespace kv::test
