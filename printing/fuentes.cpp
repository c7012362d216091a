/*
 * Adds the program's font aliases to the current fontconfig configuration and tells which family a
 * layout font name resolves to.
 */
#include "printing/fuentes.h"

#include <fontconfig/fontconfig.h>

#include <QFont>
#include <QFontInfo>
#include <mutex>

#include "printing/fuentes_conf.h"

namespace kv::impresion {

bool preparar_fuentes() {
  static bool cargadas = false;
  static std::once_flag una;
  // call_once makes simultaneous first callers wait until cargadas holds its result.
  std::call_once(una, [] {
    FcConfig* conf = FcConfigGetCurrent();
    cargadas =
        conf && FcConfigParseAndLoadFromMemory(conf, reinterpret_cast<const FcChar8*>(kConfFuentes), FcTrue) == FcTrue;
  });
  return cargadas;
}

QString familia_real(const QString& nombre) {
  // The aliases must be in place before Qt matches the name.
  preparar_fuentes();
  QFont f(nombre);
  f.setPointSize(10);
  return QFontInfo(f).family();
}

}  // namespace kv::impresion
