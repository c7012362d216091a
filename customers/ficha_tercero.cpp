#include "customers/ficha_tercero.h"

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "platform/dialogos.h"

namespace kv {

namespace {
// isc_unique_key_violation and isc_no_dup: the key is taken.
constexpr intptr_t kClaveRepetida = 335544665;
constexpr intptr_t kIndiceRepetido = 335544349;
}  // namespace

QString modulo_terceros() { return fdm->modulo == "C. X PAGAR" ? QString("CAJA") : fdm->modulo; }

QString nombre_compuesto(const QString& apellido1, const QString& apellido2, const QString& nombre1,
                         const QString& nombre2) {
  return apellido1 + " " + apellido2 + " " + nombre1 + " " + nombre2;
}

bool grabar_tercero(ClientDataSet& ds) {
  if (ds.editando()) ds.grabar();
  const QString nit = ds.texto("TERC_NIT").trimmed();
  const bool cliente = ds.texto("TERC_CLIE") == "S";
  const bool proveedor = ds.texto("TERC_PROV") == "S";
  const QString grupo =
      proveedor ? fdm->configuracion("CONTABILIDAD", "TERCEROS", "CODIGO DE GRUPO PROVEEDORES").trimmed() : QString();
  try {
    Transaction t(fdm->Ketrova);
    ds.aplicar_cambios(t);
    if (cliente)
      ejecutar(t,
               "INSERT INTO CLIENTES (TERC_NIT, CLIE_COD, CLIE_ESTADO) SELECT ?, ?, 'A' FROM RDB$DATABASE "
               "WHERE NOT EXISTS (SELECT 1 FROM CLIENTES WHERE TERC_NIT = ?)",
               {nit, nit, nit});
    if (proveedor)
      ejecutar(t,
               "INSERT INTO PROVEEDORES (TERC_NIT, GRPR_COD, PROV_SIMPLIFICADO) SELECT ?, ?, 'N' FROM RDB$DATABASE "
               "WHERE NOT EXISTS (SELECT 1 FROM PROVEEDORES WHERE TERC_NIT = ?)",
               {nit, grupo.isEmpty() ? QVariant() : QVariant(grupo), nit});
    t.commit();
  } catch (const DbError& e) {
    // Rolled back by now: the message is shown with no lock held.
    if (e.tiene_codigo(kClaveRepetida) || e.tiene_codigo(kIndiceRepetido))
      mostrar("El Nit ya está Registrado.");
    else
      fdm->ManejarError(&ds, &ds, e);
    return false;
  }
  ds.confirmar_cambios();
  return true;
}

}  // namespace kv
