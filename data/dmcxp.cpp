/*
 * Picks the accounting interface for payables and posts supplier debit notes, credit notes and
 * applications. Each posting method only adds its own kv::Contable kind and returns the result of
 * kv::contabilizar unchanged; the interface choice hands the INTERFAZ_CXPAGAR table to the shared
 * kv::abre_interfaz_area.
 */
#include "data/dmcxp.h"

namespace {
const kv::TablaInterfaz kCxpagar{"INTERFAZ_CXPAGAR", "INCP_ID", "INCP_NOMBRE"};
}  // namespace

Tfdmcxp::Tfdmcxp(QObject* parent) : QObject(parent) { setObjectName("fdmcxp"); }

int Tfdmcxp::abre_interfaz(int tipo, const QString& prefijo, bool preguntar) {
  return kv::abre_interfaz_area(this, kCxpagar, tipo, prefijo, preguntar);
}

int Tfdmcxp::contabilice_notadbpr(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::notadbpr, id_doc, id_interfaz, fecha);
}

int Tfdmcxp::contabilice_notacrpr(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::notacrpr, id_doc, id_interfaz, fecha);
}

int Tfdmcxp::contabilice_aplicapr(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::aplicapr, id_doc, id_interfaz, fecha);
}
