#include "data/modulos.h"

#include "data/dm.h"

Tfdmter* fdmter = nullptr;
TfdmArt* fdmArt = nullptr;
Tfdmcar* fdmcar = nullptr;
Tfdmcja* fdmcja = nullptr;
Tfdmbnc* fdmbnc = nullptr;
Tfdmcnt* fdmcnt = nullptr;
Tfdmfact* fdmfact = nullptr;
Tfdmimport* fdmimport = nullptr;
Tfdmpro* fdmpro = nullptr;
TfdmInv* fdmInv = nullptr;
Tfdmcmp* fdmcmp = nullptr;
Tfdmcxp* fdmcxp = nullptr;

#define KV_MODULO_DATOS_IMPL(Clase, nombre) \
  Clase::Clase(QObject* parent) : QObject(parent) { setObjectName(nombre); }

KV_MODULO_DATOS_IMPL(Tfdmter, "fdmter")
KV_MODULO_DATOS_IMPL(TfdmArt, "fdmArt")
KV_MODULO_DATOS_IMPL(Tfdmcja, "fdmcja")
KV_MODULO_DATOS_IMPL(Tfdmbnc, "fdmbnc")
KV_MODULO_DATOS_IMPL(Tfdmcnt, "fdmcnt")
KV_MODULO_DATOS_IMPL(Tfdmfact, "fdmfact")
KV_MODULO_DATOS_IMPL(Tfdmimport, "fdmimport")
KV_MODULO_DATOS_IMPL(Tfdmpro, "fdmpro")
KV_MODULO_DATOS_IMPL(TfdmInv, "fdmInv")
KV_MODULO_DATOS_IMPL(Tfdmcmp, "fdmcmp")
KV_MODULO_DATOS_IMPL(Tfdmcxp, "fdmcxp")

// The receivables module hooks its datasets to the central error handler, unlike the other area modules.
Tfdmcar::Tfdmcar(QObject* parent) : QObject(parent) {
  setObjectName("fdmcar");
  if (fdm) fdm->ConfigurarProviders(this);
}

namespace kv {

void crear_modulos_datos(QObject* dueno) {
  if (!fdm) new Tfdm(dueno);
  fdmter = new Tfdmter(dueno);
  fdmArt = new TfdmArt(dueno);
  fdmcar = new Tfdmcar(dueno);
  fdmcja = new Tfdmcja(dueno);
  fdmbnc = new Tfdmbnc(dueno);
  fdmcnt = new Tfdmcnt(dueno);
  fdmfact = new Tfdmfact(dueno);
  fdmimport = new Tfdmimport(dueno);
  fdmpro = new Tfdmpro(dueno);
  fdmInv = new TfdmInv(dueno);
  fdmcmp = new Tfdmcmp(dueno);
  fdmcxp = new Tfdmcxp(dueno);
}

}  // namespace kv
