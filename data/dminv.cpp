#include "data/dminv.h"

namespace {
const kv::TablaInterfaz kInventarioModulos{"INTERFAZ_INVENTARIO", "ININ_ID", "ININ_NOMBRE"};
}  // namespace

TfdmInv::TfdmInv(QObject* parent) : QObject(parent) { setObjectName("fdmInv"); }

int TfdmInv::abre_interfaz(int tipo, const QString& prefijo, bool preguntar) {
  return kv::abre_interfaz_area(this, kInventarioModulos, tipo, prefijo, preguntar);
}
