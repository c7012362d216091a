// The area data modules, one global instance each, created at start-up after the general one in this
// order: third parties, articles, receivables, cash, banks, accounting, sales, imports, production,
// inventory, purchases, payables. Each area fills its own module as its windows arrive.
#pragma once

#include <QObject>

#define KV_MODULO_DATOS(Clase)                          \
  class Clase : public QObject {                        \
  public:                                               \
    explicit Clase(QObject* parent = nullptr);          \
  }

KV_MODULO_DATOS(Tfdmter);
KV_MODULO_DATOS(TfdmArt);
KV_MODULO_DATOS(Tfdmcar);
KV_MODULO_DATOS(Tfdmcja);
KV_MODULO_DATOS(Tfdmbnc);
KV_MODULO_DATOS(Tfdmcnt);
KV_MODULO_DATOS(Tfdmfact);
KV_MODULO_DATOS(Tfdmimport);
KV_MODULO_DATOS(Tfdmpro);
KV_MODULO_DATOS(TfdmInv);
KV_MODULO_DATOS(Tfdmcmp);
KV_MODULO_DATOS(Tfdmcxp);

extern Tfdmter* fdmter;
extern TfdmArt* fdmArt;
extern Tfdmcar* fdmcar;
extern Tfdmcja* fdmcja;
extern Tfdmbnc* fdmbnc;
extern Tfdmcnt* fdmcnt;
extern Tfdmfact* fdmfact;
extern Tfdmimport* fdmimport;
extern Tfdmpro* fdmpro;
extern TfdmInv* fdmInv;
extern Tfdmcmp* fdmcmp;
extern Tfdmcxp* fdmcxp;

namespace kv {
// Creates the general data module and the area modules in start-up order (once per program run).
void crear_modulos_datos(QObject* dueno);
}  // namespace kv
