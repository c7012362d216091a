/*
 * Posts sales documents, reads the surcharge and discount a customer is priced with, and marks
 * returns that have no reference. Most postings go straight to kv::contabilizar with their kind;
 * contabilice_factura first decides whether a cash-sale invoice is posted at all. The queries run
 * on fdm->Ketrova, so fdm must exist before they are called.
 */
#include "data/dmfact.h"

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"

namespace {
const kv::TablaInterfaz kVentas{"INTERFAZ_VENTAS", "INVE_ID", "INVE_NOMBRE"};
}  // namespace

Tfdmfact::Tfdmfact(QObject* parent) : QObject(parent) { setObjectName("fdmfact"); }

int Tfdmfact::abre_interfaz(int tipo, const QString& prefijo, bool preguntar) {
  return kv::abre_interfaz_area(this, kVentas, tipo, prefijo, preguntar);
}

int Tfdmfact::contabilice_factprofv(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::factprofv, id_doc, id_interfaz, fecha);
}

int Tfdmfact::contabilice_devolucion(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::devolucion, id_doc, id_interfaz, fecha);
}

int Tfdmfact::contabilice_remiclie(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::remiclie, id_doc, id_interfaz, fecha);
}

int Tfdmfact::contabilice_rutero(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::rutero, id_doc, id_interfaz, fecha);
}

// Keyed by NIT and branch code together, so branches of one customer can carry different
// surcharges, while descuento_cliente looks only at the NIT.
kv::Decimal Tfdmfact::recargo_cliente(const QString& nit, const QString& sucursal) {
  return kv::decimal_de(
      kv::valor_unico(fdm->Ketrova, "SELECT CLSU_RECARGO FROM CLIENTE_SUCURSALES WHERE TERC_NIT = ? AND CLCU_COD = ?",
                      {nit, sucursal}));
}

kv::Decimal Tfdmfact::descuento_cliente(const QString& nit) {
  return kv::decimal_de(kv::valor_unico(fdm->Ketrova, "SELECT CLIE_DTOPOR FROM CLIENTES WHERE TERC_NIT = ?", {nit}));
}

void Tfdmfact::marque_devolucion_sin_referencia(qlonglong id) {
  // COALESCE lets a null mark or number count as unset; a bare comparison with null would leave
  // the row out. A return already marked or already numbered matches nothing and stays as it is.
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
  // Only the exact value "SI" lets a cash-sale invoice through: with AUTO_CONTADO 'S' and "NO", or
  // no value, the result is 0 and nothing is posted. An invoice without a matching authorisation
  // gives an empty text and is posted normally.
  if (contado.toString() == "S" &&
      fdm->configuracion("FACTURACION", "FACTURAS",
                         "CONTABILIZAR EN LINEA LAS FACTURAS DE VENTA Y DEVOLUCIONES DE CONTADO") != "SI") {
    // Cleared because no posting was made that could be reviewed.
    fdm->revisar_contabilizacion = false;
    return 0;
  }
  return kv::contabilizar(kv::Contable::factura, id_doc, id_interfaz, fecha);
}
