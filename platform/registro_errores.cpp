#include "platform/registro_errores.h"

#include <QFile>

#include "platform/instalacion.h"

namespace kv {

void registrar_error(const QString& directorio, const QString& usuario, const QString& mensaje,
                     const QDateTime& cuando) {
  // Without an installation folder there is no log; writing "/ERRORES.TXT" at the root would be wrong.
  if (directorio.isEmpty()) return;
  QFile archivo(ruta_instalacion(directorio, QStringLiteral("ERRORES.TXT")));
  // The log may hold what users typed: a new file is for the desk's account and its group, not for everybody.
  constexpr QFileDevice::Permissions kPermisos =
      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup;
  if (!archivo.open(QIODevice::WriteOnly | QIODevice::Append, kPermisos)) return;
  const QString linea = cuando.toString(QStringLiteral("yyyy/MM/dd")) + u',' +
                        cuando.toString(QStringLiteral("HH:mm:ss")) + u',' + usuario + u',' + mensaje + u'\n';
  archivo.write(linea.toUtf8());
}

}  // namespace kv
