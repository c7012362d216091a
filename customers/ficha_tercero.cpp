/*
 * Prepares and stores a third party held in a dataset: composes its name, finds the first missing
 * field, and saves it with its customer and supplier rows. grabar_tercero neither composes nor
 * checks, so callers do that beforehand, composing first because the check requires TERC_NOM.
 */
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

// Empty parts keep their separators: "PEREZ", "", "ANA", "" gives "PEREZ  ANA ", with two spaces
// inside and one at the end.
QString nombre_compuesto(const QString& apellido1, const QString& apellido2, const QString& nombre1,
                         const QString& nombre2) {
  return apellido1 + " " + apellido2 + " " + nombre1 + " " + nombre2;
}

void componer_nombre_tercero(ClientDataSet& ds) {
  auto t = [&ds](const char* c) { return ds.texto(c).trimmed(); };
  // Type "J" or no type keeps the name as typed; other types overwrite it, cut to 100 characters.
  if (t("TERC_TIPOID") != "J" && !t("TERC_TIPOID").isEmpty())
    ds.set_valor(
        "TERC_NOM",
        nombre_compuesto(t("TERC_APELLIDO1"), t("TERC_APELLIDO2"), t("TERC_NOMBRE1"), t("TERC_NOMBRE2")).left(100));
}

QString falta_en_tercero(const ClientDataSet& ds, bool con_nit, bool todos_obligatorios) {
  struct Regla {
    const char* campo;
    const char* mensaje;
    bool obligatoria;
  };
  // The order here decides which message appears when several fields are missing.
  const Regla reglas[] = {
      {"TERC_NIT", "Falta ingresar el NIT o identificación del tercero.", con_nit},
      {"TERC_TIPOID", "Falta ingresar el tipo de documento.", true},
      {"TERC_NOM", "Falta ingresar el nombre del tercero.", true},
      {"TERC_DIR", "Falta ingresar la dirección del tercero.", todos_obligatorios},
      {"TERC_TEL", "Falta ingresar el teléfono del tercero.", todos_obligatorios},
      {"TERC_EMAIL", "Falta ingresar el correo electrónico del tercero.", todos_obligatorios},
      {"CIUD_COD", "Falta ingresar la ciudad del tercero.", todos_obligatorios},
      {"PAIS_ID", "Falta ingresar el país del tercero.", todos_obligatorios},
  };
  for (const Regla& r : reglas)
    if (r.obligatoria && ds.texto(r.campo).trimmed().isEmpty()) return QString::fromUtf8(r.mensaje);
  return {};
}

bool grabar_tercero(ClientDataSet& ds) {
  // Posts a pending edit first, so the values read below include it.
  if (ds.editando()) ds.grabar();
  const QString nit = ds.texto("TERC_NIT").trimmed();
  const bool cliente = ds.texto("TERC_CLIE") == "S";
  const bool proveedor = ds.texto("TERC_PROV") == "S";
  const QString grupo =
      proveedor ? fdm->configuracion("CONTABILIDAD", "TERCEROS", "CODIGO DE GRUPO PROVEEDORES").trimmed() : QString();
  try {
    // Declared inside the try, so it is destroyed before the handler runs.
    Transaction t(fdm->Ketrova);
    ds.aplicar_cambios(t);
    // NOT EXISTS leaves an existing customer's code and state untouched on a later save; a new one
    // gets the NIT as its code. Clearing the mark deletes nothing.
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
  // Follows the commit, so a failed save never confirms the dataset's changes.
  ds.confirmar_cambios();
  return true;
}

}  // namespace kv
