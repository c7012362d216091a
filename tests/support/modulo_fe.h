// The provider's test module as a print window's creation meets it: the installation setting that names it, its
// scripted answer file and its call log in a folder of the test's own (tests/einvoice/modulo/modulo_prueba.cpp).
// Only for the test programs that define KV_MODULO_FE.
#pragma once

#include <QFile>
#include <QTemporaryDir>

#include "tests/support/ajustes_prueba.h"

namespace kv::test {

class ModuloFe {
 public:
  explicit ModuloFe(const char* ruta_modulo) {
    ajustes.escribir(ajustes.usuario, QByteArray("[General]\nModuloFacturaElectronica=") + ruta_modulo + "\n");
    qputenv("KV_FE_LLAMADAS", QFile::encodeName(dir.filePath("llamadas.txt")));
    qputenv("KV_FE_GUION", QFile::encodeName(dir.filePath("guion.txt")));
  }
  ~ModuloFe() {
    qunsetenv("KV_FE_LLAMADAS");
    qunsetenv("KV_FE_GUION");
  }
  ModuloFe(const ModuloFe&) = delete;
  ModuloFe& operator=(const ModuloFe&) = delete;

  // The answer file the next calls write ("SIN ARCHIVO": none).
  void guion(const QByteArray& respuesta) const {
    QFile f(dir.filePath("guion.txt"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(respuesta);
  }
  // Every call so far, as the module logged it.
  QString llamadas() const {
    QFile f(dir.filePath("llamadas.txt"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  int envios() const { return int(llamadas().count("== EnviarCustom")); }

  CarpetasAjustes ajustes;
  QTemporaryDir dir;
};

}  // namespace kv::test
