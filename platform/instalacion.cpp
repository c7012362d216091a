#include "platform/instalacion.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace kv {

namespace {

constexpr auto kArchivoAjustes = "KVO/Ketrova2026.conf";
constexpr auto kClave = "Directorio";

QString sin_barra_final(QString dir) {
  while (dir.size() > 1 && dir.endsWith(u'/')) dir.chop(1);
  return dir;
}

std::optional<QString> leer_clave(const QString& carpeta, const QString& clave) {
  if (carpeta.isEmpty()) return std::nullopt;
  const QString ruta = carpeta + u'/' + QLatin1String(kArchivoAjustes);
  // QSettings would happily work on a file that is not there; check first so nothing is ever created.
  if (!QFileInfo(ruta).isFile()) return std::nullopt;
  QSettings ajustes(ruta, QSettings::IniFormat);
  const QString valor = ajustes.value(clave).toString().trimmed();
  if (valor.isEmpty()) return std::nullopt;
  return valor;
}

std::optional<QString> leer_ajustes(const QString& carpeta) {
  auto valor = leer_clave(carpeta, QLatin1String(kClave));
  if (!valor) return std::nullopt;
  return sin_barra_final(*valor);
}

}  // namespace

std::optional<QString> directorio_instalacion() {
  const QString entorno = qEnvironmentVariable("KETROVA_DIRECTORIO");
  if (!entorno.isEmpty()) return sin_barra_final(entorno);

  // The user's folder comes first, then the system folders (/etc/xdg by default).
  const QStringList carpetas = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
  for (const QString& carpeta : carpetas) {
    if (auto dir = leer_ajustes(carpeta)) return dir;
  }
  return std::nullopt;
}

QString ajuste_instalacion(const QString& clave) {
  for (const QString& carpeta : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
    if (auto valor = leer_clave(carpeta, clave)) return *valor;
  }
  return {};
}

QString ruta_instalacion(const QString& dir, const QString& archivo) { return dir + u'/' + archivo; }

}  // namespace kv
