#include "platform/archivos_cfg.h"

#include <QFile>

namespace kv {

namespace {

// These files are written on Windows desks in the ANSI code page; Latin-1 reads the Spanish letters right.
std::optional<QByteArray> leer_archivo(const QString& ruta) {
  QFile archivo(ruta);
  if (!archivo.open(QIODevice::ReadOnly)) return std::nullopt;
  return archivo.readAll();
}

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
  const auto datos = leer_archivo(ruta);
  if (!datos) return servidores;
  for (const QByteArray& linea : partir_lineas(*datos))
    servidores.append(QString::fromLatin1(linea.left(kLargoMaximo)));
  return servidores;
}

std::optional<QString> leer_conexion(const QString& ruta) {
  auto datos = leer_archivo(ruta);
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
  const auto datos = leer_archivo(ruta);
  if (!datos) return resultado;
  resultado.abierto = true;
  const QString buscado = codigo + u',';
  for (const QByteArray& bruta : partir_lineas(*datos)) {
    const QString linea = QString::fromLatin1(bruta);
    const qsizetype pos = linea.indexOf(buscado);
    if (pos >= 0) {
      resultado.nombre = linea.mid(pos + buscado.size());
      break;
    }
  }
  return resultado;
}

}  // namespace kv
