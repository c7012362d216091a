#include "platform/registro_errores.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/instalacion.h"

namespace kv {

namespace {

// Appends one line to a log of the installation folder. The logs may hold what users typed: a new file is for
// the desk's account and its group, not for everybody. O_NONBLOCK so a FIFO put in the log's place cannot hang
// the desk; anything but a regular file is left untouched.
void anotar(const QString& directorio, const QString& archivo, const QString& linea) {
  // Without an installation folder there is no log; writing "/ERRORES.TXT" at the root would be wrong.
  if (directorio.isEmpty()) return;
  const QByteArray ruta = QFile::encodeName(ruta_instalacion(directorio, archivo));
  const int fd = ::open(ruta.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0660);
  if (fd < 0) return;
  struct stat info {};
  bool bien = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  const QByteArray bytes = linea.toUtf8();
  for (qsizetype escrito = 0; bien && escrito < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.constData() + escrito, size_t(bytes.size() - escrito));
    if (n <= 0) bien = false;
    escrito += n;
  }
  ::close(fd);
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
