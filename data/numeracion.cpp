#include "data/numeracion.h"

namespace kv {

QString complete_numero(const QString& texto) { return complete_numero_n(texto, 6); }

QString complete_numero_n(const QString& texto, int n) {
  return texto.size() >= n ? texto : texto.rightJustified(n, '0');
}

QString complete_cadena(const QString& texto, int n) { return texto.left(n).leftJustified(n, ' '); }

QString complete_cadena_r(const QString& texto, int n) { return texto.left(n).rightJustified(n, ' '); }

}  // namespace kv
