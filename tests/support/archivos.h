// A file's bytes as a test reads them back; empty when it cannot be read.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace kv::test {

inline QByteArray leer(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace kv::test
