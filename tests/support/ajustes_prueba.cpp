/*
 * Points Qt's settings at temporary folders by changing environment variables, and puts the former
 * values back when the objects end.
 */
#include "tests/support/ajustes_prueba.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace kv::test {

VariableGuardada::VariableGuardada(const char* nombre)
    : nombre_(nombre), estaba_(qEnvironmentVariableIsSet(nombre)), valor_(qgetenv(nombre)) {}

VariableGuardada::~VariableGuardada() {
  // A variable that was set but empty is set again as empty, not removed.
  if (estaba_)
    qputenv(nombre_, valor_);
  else
    qunsetenv(nombre_);
}

// The members home_ and dirs_ have already saved the old values when this body runs. They are
// destroyed before the folders, so the variables stop naming them first.
CarpetasAjustes::CarpetasAjustes() {
  qputenv("XDG_CONFIG_HOME", usuario.path().toUtf8());
  qputenv("XDG_CONFIG_DIRS", sistema.path().toUtf8());
}

QString CarpetasAjustes::ruta(const QTemporaryDir& carpeta) { return carpeta.filePath("KVO/Ketrova2026.conf"); }

void CarpetasAjustes::escribir(const QTemporaryDir& carpeta, const QByteArray& contenido) {
  ASSERT_TRUE(QDir(carpeta.path()).mkpath("KVO"));
  QFile f(ruta(carpeta));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(contenido), contenido.size());
}

}  // namespace kv::test
