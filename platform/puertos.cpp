/*
 * Turns a port name into a device path, trying the settings' mapping before the numbered default.
 */
#include "platform/puertos.h"

#include <QRegularExpression>

#include "platform/ajustes.h"

namespace kv {

QString dispositivo_puerto(const QString& puerto) {
  const QString nombre = puerto.trimmed().toUpper();
  if (nombre.isEmpty()) return {};

  QString dispositivo = leer_ajuste(QStringLiteral("Puertos"), nombre);
  if (!dispositivo.isEmpty()) return dispositivo;

  // Three digits at most keep toInt within range; "COM0" matches too and is refused below.
  static const QRegularExpression com(QStringLiteral("^COM([0-9]{1,3})$"));
  const auto m = com.match(nombre);
  if (!m.hasMatch()) return {};
  const int n = m.captured(1).toInt();
  if (n < 1) return {};
  return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

}  // namespace kv
