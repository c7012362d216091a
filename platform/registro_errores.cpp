#include "platform/registro_errores.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/instalacion.h"

namespace kv {

namespace {

// Appends one line to a log of the installation folder. The logs may hold what users typed: a new file is for
// the desk's account and its group, not for everybody (an older, wider one is narrowed). O_NONBLOCK so a FIFO
// put in the log's place cannot hang the desk; anything but a regular file is left untouched.
void anotar(const QString& directorio, const QString& archivo, const QString& linea) {
  // Without an installation folder there is no log; writing "/ERRORES.TXT" at the root would be wrong.
  if (directorio.isEmpty()) return;
  const QByteArray ruta = QFile::encodeName(ruta_instalacion(directorio, archivo));
  const int fd = ::open(ruta.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0660);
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
  const QByteArray bytes = linea.toUtf8();
  for (qsizetype escrito = 0; escrito < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.constData() + escrito, size_t(bytes.size() - escrito));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    escrito += n;
  }
}

QString fecha_hora(const QDateTime& cuando) {
  return cuando.toString(QStringLiteral("yyyy/MM/dd")) + u',' + cuando.toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

void registrar_error(const QString& directorio, const QString& usuario, const QString& mensaje,
                     const QDateTime& cuando) {
  anotar(directorio, QStringLiteral("ERRORES.TXT"), fecha_hora(cuando) + u',' + usuario + u',' + mensaje + u'\n');
}

void registrar_mensaje_fe(const QString& directorio, const QString& mensaje, const QDateTime& cuando) {
  anotar(directorio, QStringLiteral("ERRORESFE.TXT"), fecha_hora(cuando) + u',' + mensaje + u'\n');
}

}  // namespace kv
