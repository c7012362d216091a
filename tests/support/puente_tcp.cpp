/*
 * Relays TCP connections between local clients and one local port, and can break them on demand.
 * The constructor opens the listener and starts one thread, which polls the listener, a wake-up
 * pipe and both sockets of each pair, and copies whatever arrives to the other side. The test's
 * thread steers it through two atomic flags and the pipe; the list of pairs belongs to the relay
 * thread alone, so it needs no lock.
 */
#include "tests/support/puente_tcp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <utility>
#include <vector>

namespace kv::test {

namespace {

sockaddr_in direccion_local(quint16 puerto) {
  sockaddr_in dir{};
  dir.sin_family = AF_INET;
  dir.sin_port = htons(puerto);
  dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return dir;
}

// Writes all of it; false when the other side is gone.
bool escribir_todo(int fd, const char* datos, ssize_t n) {
  while (n > 0) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a closed
    // peer into an error instead of a SIGPIPE that would end the test program.
    const ssize_t w = ::send(fd, datos, size_t(n), MSG_NOSIGNAL);
    if (w <= 0) return false;
    datos += w;
    n -= w;
  }
  return true;
}

}  // namespace

PuenteTcp::PuenteTcp(quint16 destino) : destino_(destino) {
  escucha_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Port 0 lets the kernel choose a free one; getsockname below reads back which.
  sockaddr_in dir = direccion_local(0);
  socklen_t largo = sizeof dir;
  if (escucha_ < 0 || ::bind(escucha_, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0 ||
      ::listen(escucha_, 16) != 0 || ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&dir), &largo) != 0 ||
      ::pipe2(despertar_, O_CLOEXEC) != 0)
    throw std::runtime_error("no se pudo abrir el puente TCP de la prueba");
  puerto_ = ntohs(dir.sin_port);
  hilo_ = std::thread([this] { correr(); });
}

PuenteTcp::~PuenteTcp() {
  const char c = 0;
  // The byte ends the thread's poll, which has no time limit. The descriptors are closed only
  // after the join, as the thread uses them until then.
  if (::write(despertar_[1], &c, 1) < 0) {
  }
  hilo_.join();
  ::close(escucha_);
  ::close(despertar_[0]);
  ::close(despertar_[1]);
}

void PuenteTcp::correr() {
  // Each connection: the desk's side and the server's.
  std::vector<std::pair<int, int>> pares;
  const auto cerrar_par = [](std::pair<int, int>& p) {
    ::close(p.first);
    ::close(p.second);
  };
  char buf[65536];
  for (;;) {
    // Rebuilt each round: 0 is the listener, 1 the pipe, and pair i stands at 2 + 2i (desk) and 3
    // + 2i (server), so pair 1 is at 4 and 5.
    std::vector<pollfd> fds{{escucha_, POLLIN, 0}, {despertar_[0], POLLIN, 0}};
    for (const auto& [desk, srv] : pares) {
      fds.push_back({desk, POLLIN, 0});
      fds.push_back({srv, POLLIN, 0});
    }
    if (::poll(fds.data(), fds.size(), -1) < 0) continue;
    if (fds[1].revents) break;
    // Only the pairs polled have their place in fds: one accepted below waits for the next poll.
    const size_t sondeados = pares.size();
    if (fds[0].revents & POLLIN) {
      const int desk = ::accept4(escucha_, nullptr, nullptr, SOCK_CLOEXEC);
      if (desk >= 0) {
        const int srv = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in dir = direccion_local(destino_);
        // The connection is accepted even while closed, so the client sees it open and then end.
        if (cerrado_ || srv < 0 || ::connect(srv, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0) {
          ::close(desk);
          if (srv >= 0) ::close(srv);
        } else {
          pares.emplace_back(desk, srv);
        }
      }
    }
    bool cortado = false;
    std::vector<size_t> terminados;
    for (size_t i = 0; i < sondeados && !cortado; ++i) {
      for (int lado = 0; lado < 2; ++lado) {
        const pollfd& f = fds[2 + 2 * i + size_t(lado)];
        if (!(f.revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const int de = lado == 0 ? pares[i].first : pares[i].second;
        const int a = lado == 0 ? pares[i].second : pares[i].first;
        const ssize_t n = ::recv(de, buf, sizeof buf, 0);
        if (n <= 0 || !escribir_todo(a, buf, n)) {
          // Leaving the inner loop here puts a pair in the list once even when both its sides have
          // ended; a second entry would close and erase the wrong one.
          terminados.push_back(i);
          break;
        }
        // exchange clears the flag as it reads it, so one request makes one cut. It is tested
        // after the bytes were passed on, and only for the desk's side.
        if (lado == 0 && cortar_.exchange(false)) {
          // Sleeping in the relay thread itself stops all copying, so the server's answer stays
          // unread in its socket and is lost at the close.
          std::this_thread::sleep_for(std::chrono::milliseconds(500));
          cortado = true;
          break;
        }
      }
    }
    if (cortado) {
      for (auto& p : pares) cerrar_par(p);
      pares.clear();
      // Skips the loop below, whose indexes point into the list just emptied.
      continue;
    }
    // From the highest index down, because erasing shifts what follows: with {0, 2}, erasing 0
    // first would move pair 2 to place 1.
    for (auto it = terminados.rbegin(); it != terminados.rend(); ++it) {
      cerrar_par(pares[*it]);
      pares.erase(pares.begin() + std::ptrdiff_t(*it));
    }
  }
  for (auto& p : pares) cerrar_par(p);
}

}  // namespace kv::test
