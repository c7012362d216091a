// The environment a test changes, put back when it ends: one variable, or the two configuration folders that
// hold the settings file "KVO/Ketrova2026.conf". Example: a test writes "[Puertos]\nCOM3=/dev/pts/4" in the
// user's folder of its own and the program reads it as a desk's settings.
#pragma once

#include <QByteArray>
#include <QTemporaryDir>

namespace kv::test {

// Remembers a variable on construction and restores it (or unsets it) on destruction.
class VariableGuardada {
 public:
  explicit VariableGuardada(const char* nombre);
  ~VariableGuardada();
  VariableGuardada(const VariableGuardada&) = delete;
  VariableGuardada& operator=(const VariableGuardada&) = delete;

 private:
  const char* nombre_;
  bool estaba_;
  QByteArray valor_;
};

// User and system configuration folders of the test's own (XDG_CONFIG_HOME and XDG_CONFIG_DIRS), both empty.
class CarpetasAjustes {
 public:
  CarpetasAjustes();

  // Writes (or replaces) KVO/Ketrova2026.conf in one of the folders.
  static void escribir(const QTemporaryDir& carpeta, const QByteArray& contenido);
  // Where that file goes.
  static QString ruta(const QTemporaryDir& carpeta);

  QTemporaryDir usuario;
  QTemporaryDir sistema;

 private:
  VariableGuardada home_{"XDG_CONFIG_HOME"};
  VariableGuardada dirs_{"XDG_CONFIG_DIRS"};
};

}  // namespace kv::test
