/*
 * Picks the accounting interface for inventory documents and posts entries, issues, transfers,
 * adjustments, assemblies and disassemblies. The posting methods pass the document, interface and
 * date on unchanged and differ only in their kv::Contable value, so a wrong value would still
 * compile and post under another kind.
 */
#include "data/dminv.h"

namespace {
const kv::TablaInterfaz kInventarioModulos{"INTERFAZ_INVENTARIO", "ININ_ID", "ININ_NOMBRE"};
}  // namespace

// Qt compares object names by case, so a search by name must use the capital I.
TfdmInv::TfdmInv(QObject* parent) : QObject(parent) { setObjectName("fdmInv"); }

int TfdmInv::abre_interfaz(int tipo, const QString& prefijo, bool preguntar) {
  return kv::abre_interfaz_area(this, kInventarioModulos, tipo, prefijo, preguntar);
}

int TfdmInv::contabilice_entrada(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::entrada, id_doc, id_interfaz, fecha);
}

int TfdmInv::contabilice_salida(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::salida, id_doc, id_interfaz, fecha);
}

int TfdmInv::contabilice_traslamercancia(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::traslamercancia, id_doc, id_interfaz, fecha);
}

int TfdmInv::contabilice_ajuste(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::ajuste, id_doc, id_interfaz, fecha);
}

int TfdmInv::contabilice_ensamble(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::ensamble, id_doc, id_interfaz, fecha);
}

// Has a kind of its own; it is not posted as an assembly with the sign turned round.
int TfdmInv::contabilice_desensamble(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::desensamble, id_doc, id_interfaz, fecha);
}
