/*
 * Accepts loopback TCP connections one at a time and returns the raw bytes each one sends. The
 * port number doubles as the success flag: it stays 0 unless every socket step in the constructor
 * worked, and recibir then returns at once.
 */
#include "tests/support/escucha_tcp.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace kv::test {

EscuchaTcp::EscuchaTcp(quint16 puerto) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  int uno = 1;
  ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &uno, sizeof uno);
  sockaddr_in dir{};
  dir.sin_family = AF_INET;
  dir.sin_port = htons(puerto);
  dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t largo = sizeof dir;
  // getsockname has to follow bind: when port 0 was asked for, the system has only then chosen the
  // real one.
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0 || ::listen(fd_, 4) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&dir), &largo) != 0)
    return;
  puerto_ = ntohs(dir.sin_port);
}

EscuchaTcp::~EscuchaTcp() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<QByteArray> EscuchaTcp::recibir(int espera_ms) {
  if (!ok()) return std::nullopt;
  QElapsedTimer reloj;
  reloj.start();
  int c = -1;
  while (c < 0) {
    // Counting what is left keeps an interrupted poll or a failed accept from restarting the full
    // wait.
    const int resta = int(espera_ms - reloj.elapsed());
    if (resta <= 0) return std::nullopt;
    pollfd p{fd_, POLLIN, 0};
    const int r = ::poll(&p, 1, resta);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return std::nullopt;
    c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  }
  QByteArray datos;
  char bloque[65536];
  for (;;) {
    pollfd q{c, POLLIN, 0};
    // Each read gets the whole wait again, so it limits silence, not the length of the transfer.
    const int r = ::poll(&q, 1, espera_ms);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    const ssize_t n = ::read(c, bloque, sizeof bloque);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    datos.append(bloque, n);
  }
  ::close(c);
  return datos;
}

}  // namespace kv::test
