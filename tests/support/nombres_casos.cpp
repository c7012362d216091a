#include "tests/support/nombres_casos.h"

#include <QString>

namespace kv::test {

std::string nombre_de_caso(const char* texto) {
  // Accents off (the letter and its mark apart, the mark dropped), then every run of anything else as one "_".
  const QString t = QString::fromUtf8(texto).normalized(QString::NormalizationForm_D);
  std::string nombre;
  for (const QChar c : t) {
    if (c.category() == QChar::Mark_NonSpacing) continue;
    const char a = c.toLatin1();
    if ((a >= 'a' && a <= 'z') || (a >= 'A' && a <= 'Z') || (a >= '0' && a <= '9')) {
      nombre += a;
    } else if (!nombre.empty() && nombre.back() != '_') {
      nombre += '_';
    }
  }
  while (!nombre.empty() && nombre.back() == '_') nombre.pop_back();
  return nombre.empty() ? "caso" : nombre;
}

}  // namespace kv::test
