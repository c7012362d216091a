// What every area data module shares: the macro of its posting methods and the choice of its accounting interface
// from its area's table. Each module has its header (data/dmfact.h, data/dminv.h, data/dmcja.h, ...);
// data/modulos.h creates them all.
#pragma once

#include <QDate>
#include <QObject>
#include <QString>

#include "data/contabilizacion.h"
#include "data/contabilizar_vista.h"
#include "data/decimal.h"

// A posting method of a data module: one row of the posting table, run by the framework.
#define KV_CONTABILICE(metodo)                                                          \
  int metodo(int id_doc, int id_interfaz, const QDate& fecha) {                         \
    return kv::contabilizar(kv::miembro_contable(#metodo), id_doc, id_interfaz, fecha); \
  }

namespace kv {
// "No se han definido interfaces para el tipo ..." for a document type and prefix.
QString mensaje_sin_interfaz(int tipo, const QString& prefijo);
// The interface of a document type and prefix in an area's table, with the common message when none exists.
int abre_interfaz_area(QObject* modulo, const TablaInterfaz& tabla, int tipo, const QString& prefijo, bool preguntar);
}  // namespace kv
