#include "data/modulos.h"

#include "data/dm.h"
#include "data/dmart.h"
#include "data/dmbnc.h"
#include "data/dmcar.h"
#include "data/dmcja.h"
#include "data/dmcnt.h"
#include "data/dmimport.h"
#include "data/dmpro.h"
#include "data/dmter.h"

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

namespace kv {

QString mensaje_sin_interfaz(int tipo, const QString& prefijo) {
  return "No se han definido interfaces para el tipo " + fdm->nombre_tipo(tipo) + " con prefijo " + prefijo +
         ". No podrá grabar hasta no definirla.";
}

int abre_interfaz_area(QObject* modulo, const TablaInterfaz& tabla, int tipo, const QString& prefijo, bool preguntar) {
  const auto filas = interfaces(tabla, tipo, prefijo);
  // The message names the document type, read from the database: only when it is shown.
  return elegir_interfaz(modulo, filas, preguntar, filas.empty() ? mensaje_sin_interfaz(tipo, prefijo) : QString())
      .value_or(0);
}

void crear_modulos_datos(QObject* dueno) {
  if (!fdm) new Tfdm(dueno);
  // The area modules belong to the general one, which frees them while its connections are still open.
  QObject* padre = fdm;
  fdmter = new Tfdmter(padre);
  fdmArt = new TfdmArt(padre);
  fdmcar = new Tfdmcar(padre);
  fdmcja = new Tfdmcja(padre);
  fdmbnc = new Tfdmbnc(padre);
  fdmcnt = new Tfdmcnt(padre);
  fdmfact = new Tfdmfact(padre);
  fdmimport = new Tfdmimport(padre);
  fdmpro = new Tfdmpro(padre);
  fdmInv = new TfdmInv(padre);
  fdmcmp = new Tfdmcmp(padre);
  fdmcxp = new Tfdmcxp(padre);
}

}  // namespace kv
