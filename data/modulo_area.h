// What every area data module shares: the posting framework its posting functions run (data/contabilizacion.h,
// each function naming its row of the posting table) and the choice of its accounting interface from its area's
// table. Each module has its header (data/dmfact.h, data/dminv.h, data/dmcja.h, ...);
// data/modulos.h creates them all.
#pragma once

#include <QDate>
#include <QObject>
#include <QString>

#include "data/contabilizacion.h"
#include "data/contabilizar_vista.h"
#include "data/decimal.h"

namespace kv {
// "No se han definido interfaces para el tipo ..." for a document type and prefix.
QString mensaje_sin_interfaz(int tipo, const QString& prefijo);
// The interface of a document type and prefix in an area's table, with the common message when none exists.
int abre_interfaz_area(QObject* modulo, const TablaInterfaz& tabla, int tipo, const QString& prefijo, bool preguntar);
}  // namespace kv
