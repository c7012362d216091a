#include "platform/archivos_cfg.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kv {

namespace {

QString motivo_apertura(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return QStringLiteral("no hay permiso para leerlo");
    case ENXIO:
    case ENODEV:
      return QStringLiteral("no es un archivo común");
    case ELOOP:
      return QStringLiteral("es un enlace que no lleva a ningún archivo");
    default:
      return QStringLiteral("no se pudo abrir (error del sistema %1)").arg(error);
  }
}

QString motivo_tipo(mode_t modo) {
  if (S_ISDIR(modo)) return QStringLiteral("es una carpeta, no un archivo");
  if (S_ISFIFO(modo)) return QStringLiteral("es una tubería (FIFO), no un archivo común");
  return QStringLiteral("no es un archivo común");
}

QString motivo_tamano() {
  return QStringLiteral("pasa del tamaño máximo de %1 KB").arg(kLimiteArchivoInstalacion / 1024);
}

}  // namespace

std::optional<QByteArray> leer_archivo_instalacion(const QString& ruta, QString* motivo) {
  QString descarte;
  QString& por_que = motivo ? *motivo : descarte;
  por_que.clear();
  if (ruta.isEmpty()) return std::nullopt;
  // Non-blocking open: opening a FIFO for reading would otherwise wait for a writer. The type is checked on
  // the open descriptor, so a file swapped after a check by name cannot slip through.
  const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error != ENOENT && error != ENOTDIR) por_que = motivo_apertura(error);
    return std::nullopt;
  }
  struct Cierre {
    int fd;
    ~Cierre() { ::close(fd); }
  } cierre{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    por_que = motivo_apertura(errno);
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    por_que = motivo_tipo(st.st_mode);
    return std::nullopt;
  }
  if (st.st_size > kLimiteArchivoInstalacion) {
    por_que = motivo_tamano();
    return std::nullopt;
  }
  QByteArray datos;
  char bloque[8192];
  for (;;) {
    const ssize_t n = ::read(fd, bloque, sizeof bloque);
    if (n < 0) {
      if (errno == EINTR) continue;
      por_que = QStringLiteral("no se pudo leer (error del sistema %1)").arg(errno);
      return std::nullopt;
    }
    if (n == 0) break;
    datos.append(bloque, n);
    // The file may grow while it is read.
    if (datos.size() > kLimiteArchivoInstalacion) {
      por_que = motivo_tamano();
      return std::nullopt;
    }
  }
  return datos;
}

// These files are written on Windows desks in the ANSI code page; Latin-1 reads the Spanish letters right.
namespace {

// Splits text into lines ended by CR LF, LF or a lone CR. A final line end closes the last line and does not
// open an empty one; trailing text without a line end is a line of its own.
QList<QByteArray> partir_lineas(const QByteArray& datos) {
  QList<QByteArray> lineas;
  qsizetype inicio = 0;
  const qsizetype n = datos.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char c = datos[i];
    if (c != '\r' && c != '\n') continue;
    lineas.append(datos.mid(inicio, i - inicio));
    if (c == '\r' && i + 1 < n && datos[i + 1] == '\n') ++i;
    inicio = i + 1;
  }
  if (inicio < n) lineas.append(datos.mid(inicio));
  return lineas;
}

}  // namespace

QStringList leer_servidores(const QString& ruta, QString* motivo) {
  constexpr qsizetype kLargoMaximo = 255;
  QStringList servidores;
  const auto datos = leer_archivo_instalacion(ruta, motivo);
  if (!datos) return servidores;
  for (const QByteArray& linea : partir_lineas(*datos))
    servidores.append(QString::fromLatin1(linea.left(kLargoMaximo)));
  return servidores;
}

std::optional<QString> leer_conexion(const QString& ruta) {
  auto datos = leer_archivo_instalacion(ruta);
  if (!datos) return std::nullopt;
  QByteArray& texto = *datos;
  if (texto.endsWith("\r\n"))
    texto.chop(2);
  else if (texto.endsWith('\n') || texto.endsWith('\r'))
    texto.chop(1);
  return QString::fromLatin1(texto);
}

ResultadoImpresora nombre_impresora(const QString& ruta, const QString& codigo) {
  ResultadoImpresora resultado;
  const auto datos = leer_archivo_instalacion(ruta);
  if (!datos) return resultado;
  resultado.abierto = true;
  const QString buscado = codigo.trimmed();
  for (const QByteArray& bruta : partir_lineas(*datos)) {
    const QString linea = QString::fromLatin1(bruta);
    const qsizetype coma = linea.indexOf(u',');
    if (coma >= 0 && QStringView(linea).left(coma).trimmed() == buscado) {
      resultado.nombre = linea.mid(coma + 1);
      break;
    }
  }
  return resultado;
}

}  // namespace kv
