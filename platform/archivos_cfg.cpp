#include "platform/archivos_cfg.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kv {

std::optional<QByteArray> leer_archivo_instalacion(const QString& ruta) {
  if (ruta.isEmpty()) return std::nullopt;
  // Non-blocking open: opening a FIFO for reading would otherwise wait for a writer. The type is checked on
  // the open descriptor, so a file swapped after a check by name cannot slip through.
  const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct Cierre {
    int fd;
    ~Cierre() { ::close(fd); }
  } cierre{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kLimiteArchivoInstalacion) return std::nullopt;
  QByteArray datos;
  char bloque[8192];
  for (;;) {
    const ssize_t n = ::read(fd, bloque, sizeof bloque);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    datos.append(bloque, n);
    // The file may grow while it is read.
    if (datos.size() > kLimiteArchivoInstalacion) return std::nullopt;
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

QStringList leer_servidores(const QString& ruta) {
  constexpr qsizetype kLargoMaximo = 255;
  QStringList servidores;
  const auto datos = leer_archivo_instalacion(ruta);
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
