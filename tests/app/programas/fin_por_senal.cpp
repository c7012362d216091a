// Holds a database connection the way the program does and waits in the event loop for SIGTERM or SIGINT.
// It says "listo" once connected; when the loop ends it uses the connection again and says "fin", so the
// test sees that the program ended in order and that nothing shut its connection under it.
// With a second argument, the path of a FIFO nobody reads, the main thread then blocks writing to it, as a
// desk does on a file that never takes its bytes, and never returns to the event loop.
#include <QTimer>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "app/aplicacion.h"
#include "data/fb.h"

int main(int argc, char** argv) {
  kv::Aplicacion app(argc, argv);
  if (argc < 2) return 2;
  kv::Attachment conexion;
  conexion.conectar(QString::fromLocal8Bit(argv[1]), "SYSDBA", "local");
  if (argc > 2) {
    const QByteArray fifo = argv[2];
    QTimer::singleShot(0, [fifo] {
      std::puts("listo");
      std::fflush(stdout);
      const int fd = ::open(fifo.constData(), O_WRONLY);
      if (fd >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(fd, "x", 1);
        ::close(fd);
      }
    });
  } else {
    std::puts("listo");
    std::fflush(stdout);
  }
  const int resultado = app.exec();
  if (kv::valor_unico(conexion, "SELECT 7 FROM RDB$DATABASE").toInt() != 7) return 3;
  conexion.desconectar();
  std::puts("fin");
  return resultado;
}
