// The area data modules, one global instance each, created at start-up after the general one in this
// order: third parties, articles, receivables, cash, banks, accounting, sales, imports, production,
// inventory, purchases, payables. Each has its header (data/dmter.h, data/dmart.h, data/dmcar.h, data/dmcja.h,
// data/dmbnc.h, data/dmcnt.h, data/dmfact.h, data/dmimport.h, data/dmpro.h, data/dminv.h, data/dmcmp.h,
// data/dmcxp.h) with the hand-off fields of its area's windows, the choice of its accounting interface and its
// posting methods; what they share is data/modulo_area.h. This header declares every instance and brings the
// sales, inventory, purchases and payables modules with it.
#pragma once

#include <QObject>

#include "data/dmcmp.h"
#include "data/dmcxp.h"
#include "data/dmfact.h"
#include "data/dminv.h"
#include "data/modulo_area.h"

class Tfdmter;
class TfdmArt;
class Tfdmimport;
class Tfdmpro;
class Tfdmcar;
class Tfdmcja;
class Tfdmbnc;
class Tfdmcnt;

extern Tfdmter* fdmter;
extern TfdmArt* fdmArt;
extern Tfdmcar* fdmcar;
extern Tfdmcja* fdmcja;
extern Tfdmbnc* fdmbnc;
extern Tfdmcnt* fdmcnt;
extern Tfdmimport* fdmimport;
extern Tfdmpro* fdmpro;

namespace kv {
// Creates the general data module and the area modules in start-up order (once per program run).
void crear_modulos_datos(QObject* dueno);
}  // namespace kv
