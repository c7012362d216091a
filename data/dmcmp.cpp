/*
 * Picks the accounting interface of a purchase document and passes the document's key, the
 * interface and the date to the shared posting routine, one kind of document per method.
 */
#include "data/dmcmp.h"

#include "platform/dialogos.h"

namespace {
const kv::TablaInterfaz kCompras{"INTERFAZ_COMPRAS", "INCO_ID", "INCO_NOMBRE"};
}  // namespace

Tfdmcmp::Tfdmcmp(QObject* parent) : QObject(parent) { setObjectName("fdmcmp"); }

int Tfdmcmp::abre_interfaz(int tipo, const QString& prefijo, bool preguntar) {
  const auto filas = kv::interfaces(kCompras, tipo, prefijo);
  // The "no interface" text is built only for an empty list; otherwise an empty one is passed.
  auto id =
      kv::elegir_interfaz(this, filas, preguntar, filas.empty() ? kv::mensaje_sin_interfaz(tipo, prefijo) : QString());
  // A chosen row whose id is 0 cannot be posted with.
  if (id && *id == 0) kv::mostrar("La interfaz contable para este documento es incorrecta (ID=0).");
  // No choice and a refused id both come back as 0.
  return id.value_or(0);
}

int Tfdmcmp::contabilice_factcomp(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::factcomp, id_doc, id_interfaz, fecha);
}

int Tfdmcmp::contabilice_remiprov(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::remiprov, id_doc, id_interfaz, fecha);
}

int Tfdmcmp::contabilice_devolcomp(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::devolcomp, id_doc, id_interfaz, fecha);
}
