#include "data/dmcxp.h"

namespace {
const kv::TablaInterfaz kCxpagar{"INTERFAZ_CXPAGAR", "INCP_ID", "INCP_NOMBRE"};
}  // namespace

Tfdmcxp::Tfdmcxp(QObject* parent) : QObject(parent) { setObjectName("fdmcxp"); }

int Tfdmcxp::abre_interfaz(int tipo, const QString& prefijo, bool preguntar) {
  return kv::abre_interfaz_area(this, kCxpagar, tipo, prefijo, preguntar);
}
