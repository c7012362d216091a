/*
 * Works out the installation folder, environment before settings, and builds file paths on it.
 */
#include "platform/instalacion.h"

#include "platform/ajustes.h"

namespace kv {

namespace {

// "/opt/ketrova//" gives "/opt/ketrova"; the size check keeps a lone "/" from becoming empty.
QString sin_barra_final(QString dir) {
  while (dir.size() > 1 && dir.endsWith(u'/')) dir.chop(1);
  return dir;
}

}  // namespace

std::optional<QString> directorio_instalacion() {
  const QString entorno = qEnvironmentVariable("KETROVA_DIRECTORIO");
  // A variable that is set but empty counts as missing.
  if (!entorno.isEmpty()) return sin_barra_final(entorno);

  const QString valor = leer_ajuste(QString(), QStringLiteral("Directorio"));
  if (valor.isEmpty()) return std::nullopt;
  return sin_barra_final(valor);
}

QString ruta_instalacion(const QString& dir, const QString& archivo) { return dir + u'/' + archivo; }

}  // namespace kv
