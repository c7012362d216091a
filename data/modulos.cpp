#include "data/modulos.h"

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/dmbnc.h"
#include "data/dmcar.h"
#include "data/dmcja.h"
#include "data/dmcnt.h"
#include "data/dmimport.h"
#include "data/dmpro.h"
#include "data/dmter.h"
#include "platform/dialogos.h"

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

}  // namespace kv

namespace {
const kv::TablaInterfaz kVentas{"INTERFAZ_VENTAS", "INVE_ID", "INVE_NOMBRE"};
const kv::TablaInterfaz kInventarioModulos{"INTERFAZ_INVENTARIO", "ININ_ID", "ININ_NOMBRE"};
const kv::TablaInterfaz kCompras{"INTERFAZ_COMPRAS", "INCO_ID", "INCO_NOMBRE"};
const kv::TablaInterfaz kCxpagar{"INTERFAZ_CXPAGAR", "INCP_ID", "INCP_NOMBRE"};
}  // namespace

Tfdmfact::Tfdmfact(QObject* parent) : QObject(parent) { setObjectName("fdmfact"); }
TfdmInv::TfdmInv(QObject* parent) : QObject(parent) { setObjectName("fdmInv"); }
Tfdmcmp::Tfdmcmp(QObject* parent) : QObject(parent) { setObjectName("fdmcmp"); }
Tfdmcxp::Tfdmcxp(QObject* parent) : QObject(parent) { setObjectName("fdmcxp"); }

int Tfdmfact::abre_interfaz(int tipo, const QString& prefijo, bool preguntar) {
  return kv::abre_interfaz_area(this, kVentas, tipo, prefijo, preguntar);
}

kv::Decimal Tfdmfact::recargo_cliente(const QString& nit, const QString& sucursal) {
  return kv::decimal_de(
      kv::valor_unico(fdm->Ketrova, "SELECT CLSU_RECARGO FROM CLIENTE_SUCURSALES WHERE TERC_NIT = ? AND CLCU_COD = ?",
                      {nit, sucursal}));
}

kv::Decimal Tfdmfact::descuento_cliente(const QString& nit) {
  return kv::decimal_de(kv::valor_unico(fdm->Ketrova, "SELECT CLIE_DTOPOR FROM CLIENTES WHERE TERC_NIT = ?", {nit}));
}

void Tfdmfact::marque_devolucion_sin_referencia(qlonglong id) {
  kv::ejecutar(fdm->Ketrova,
               "UPDATE DEVOLUCIONES_VENTAS SET DEVT_NOREFDIAN = 'S' WHERE DEVT_ID = ? AND "
               "COALESCE(DEVT_NOREFDIAN, 'N') <> 'S' AND COALESCE(DEVT_NRONCE, '') = ''",
               {id});
}

int Tfdmfact::contabilice_factura(int id_doc, int id_interfaz, const QDate& fecha) {
  QVariant contado = kv::valor_unico(fdm->Ketrova,
                                     "SELECT FIRST 1 A.AUTO_CONTADO FROM AUTORIZACIONES A JOIN FACTURAS F "
                                     "ON F.PREF_PRE = A.PREF_PRE WHERE F.FACT_ID = ?",
                                     {id_doc});
  if (contado.toString() == "S" &&
      fdm->configuracion("FACTURACION", "FACTURAS",
                         "CONTABILIZAR EN LINEA LAS FACTURAS DE VENTA Y DEVOLUCIONES DE CONTADO") != "SI") {
    fdm->revisar_contabilizacion = false;
    return 0;
  }
  return kv::contabilizar(kv::miembro_contable("contabilice_factura"), id_doc, id_interfaz, fecha);
}

int TfdmInv::abre_interfaz(int tipo, const QString& prefijo, bool preguntar) {
  return kv::abre_interfaz_area(this, kInventarioModulos, tipo, prefijo, preguntar);
}

int Tfdmcmp::abre_interfaz(int tipo, const QString& prefijo, bool preguntar) {
  const auto filas = kv::interfaces(kCompras, tipo, prefijo);
  auto id =
      kv::elegir_interfaz(this, filas, preguntar, filas.empty() ? kv::mensaje_sin_interfaz(tipo, prefijo) : QString());
  // A chosen row whose id is 0 cannot be posted with.
  if (id && *id == 0) kv::mostrar("La interfaz contable para este documento es incorrecta (ID=0).");
  return id.value_or(0);
}

int Tfdmcxp::abre_interfaz(int tipo, const QString& prefijo, bool preguntar) {
  return kv::abre_interfaz_area(this, kCxpagar, tipo, prefijo, preguntar);
}

namespace kv {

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
