#include "data/dmcmp.h"

#include "platform/dialogos.h"

namespace {
const kv::TablaInterfaz kCompras{"INTERFAZ_COMPRAS", "INCO_ID", "INCO_NOMBRE"};
}  // namespace

Tfdmcmp::Tfdmcmp(QObject* parent) : QObject(parent) { setObjectName("fdmcmp"); }

int Tfdmcmp::abre_interfaz(int tipo, const QString& prefijo, bool preguntar) {
  const auto filas = kv::interfaces(kCompras, tipo, prefijo);
  auto id =
      kv::elegir_interfaz(this, filas, preguntar, filas.empty() ? kv::mensaje_sin_interfaz(tipo, prefijo) : QString());
  // A chosen row whose id is 0 cannot be posted with.
  if (id && *id == 0) kv::mostrar("La interfaz contable para este documento es incorrecta (ID=0).");
  return id.value_or(0);
}
