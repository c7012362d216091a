#include "platform/puertos.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace kv {

namespace {

constexpr auto kArchivoAjustes = "KVO/Ketrova2026.conf";

QString del_archivo(const QString& carpeta, const QString& puerto) {
  if (carpeta.isEmpty()) return {};
  const QString ruta = carpeta + u'/' + QLatin1String(kArchivoAjustes);
  // Only read: a folder without the file is passed over, never given one.
  if (!QFileInfo(ruta).isFile()) return {};
  QSettings ajustes(ruta, QSettings::IniFormat);
  return ajustes.value("Puertos/" + puerto).toString().trimmed();
}

}  // namespace

QString dispositivo_puerto(const QString& puerto) {
  const QString nombre = puerto.trimmed().toUpper();
  if (nombre.isEmpty()) return {};

  const QStringList carpetas = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
  for (const QString& carpeta : carpetas) {
    const QString dispositivo = del_archivo(carpeta, nombre);
    if (!dispositivo.isEmpty()) return dispositivo;
  }

  static const QRegularExpression com(QStringLiteral("^COM([0-9]{1,3})$"));
  const auto m = com.match(nombre);
  if (!m.hasMatch()) return {};
  const int n = m.captured(1).toInt();
  if (n < 1) return {};
  return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

}  // namespace kv
