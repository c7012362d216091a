// A Firebird server of the test's own, which the test may stop and start again under a desk: scripts/fbserver.sh
// on a folder and a port of its own (never the run's server, which every other test of the run uses). The port is
// taken above the range a start without one chooses from (3050 to 3099), under a lock file of that port held
// machine-wide for the server's whole life, so no other run's server or test's own server takes it, even while this
// one is stopped. Needs root and the run's passwords of the test users (KETROVA_TEST_CLAVE_CAJERO, _ADMIN).
#pragma once

#include <QString>

namespace kv::test {

class ServidorFirebirdPropio {
 public:
  // Started; std::runtime_error when it cannot be.
  ServidorFirebirdPropio();
  ~ServidorFirebirdPropio();  // stopped, its folder removed
  ServidorFirebirdPropio(const ServidorFirebirdPropio&) = delete;
  ServidorFirebirdPropio& operator=(const ServidorFirebirdPropio&) = delete;

  // The server line an installation names it by, as KETROVA_FBSERVER does the run's: "127.0.0.1/PORT".
  QString servidor() const;
  quint16 puerto() const { return puerto_; }
  // Stops it (its guard and the server, by the pids its start wrote) / starts it again on the same port.
  void detener();
  void iniciar();
  // Ends it as a power cut would: guard and server killed at once, nothing written that was not on disk yet (a
  // sequence taken by a transaction that never committed among it). iniciar starts it again.
  void matar();

 private:
  void correr(const char* orden);
  QString carpeta_;
  quint16 puerto_ = 0;
  int cerrojo_ = -1;  // the port's lock file, held while the server lives
};

}  // namespace kv::test
