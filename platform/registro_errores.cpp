#include "platform/registro_errores.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/instalacion.h"

namespace kv {

void registrar_error(const QString& directorio, const QString& usuario, const QString& mensaje,
                     const QDateTime& cuando) {
  // Without an installation folder there is no log; writing "/ERRORES.TXT" at the root would be wrong.
  if (directorio.isEmpty()) return;
  const QByteArray ruta = QFile::encodeName(ruta_instalacion(directorio, QStringLiteral("ERRORES.TXT")));
  // The log may hold what users typed: a new file is for the desk's account and its group, not for everybody.
  // O_NONBLOCK: a FIFO in the log's place would otherwise hold the desk in open() or write() at its first error.
  const int fd = ::open(ruta.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0660);
  if (fd < 0) return;
  struct Cierre {
    int fd;
    ~Cierre() { ::close(fd); }
  } cierre{fd};
  // Checked on the open descriptor: only a regular file is written, whatever was put in its place.
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return;
  // A log left readable by every account by an older version is narrowed to its owner and group.
  if ((info.st_mode & 07) != 0 && info.st_uid == ::geteuid()) ::fchmod(fd, info.st_mode & 0770);

  const QString linea = cuando.toString(QStringLiteral("yyyy/MM/dd")) + u',' +
                        cuando.toString(QStringLiteral("HH:mm:ss")) + u',' + usuario + u',' + mensaje + u'\n';
  const QByteArray bytes = linea.toUtf8();
  for (qsizetype escrito = 0; escrito < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.constData() + escrito, size_t(bytes.size() - escrito));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    escrito += n;
  }
}

}  // namespace kv
