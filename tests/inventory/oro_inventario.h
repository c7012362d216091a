// What the inventory's tests hold the warehouse service's requests against: the golden copies of
// tests/inventory/oro/ (their last line end left out) and the Basic authorization of a user and password.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace kv::test {

inline QByteArray oro(const char* nombre) {
  QFile f(QStringLiteral(KV_SOURCE_DIR "/tests/inventory/oro/") + nombre);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nombre;
  QByteArray b = f.readAll();
  while (b.endsWith('\n')) b.chop(1);
  return b;
}

inline QByteArray basica(const char* usuario_clave) { return "Basic " + QByteArray(usuario_clave).toBase64(); }

}  // namespace kv::test
