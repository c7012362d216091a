/*
 * Stores, reads, copies and deletes suppliers, and applies the changes of the group and bank
 * catalogues. A supplier is edited as three datasets bound to one NIT: they are created once,
 * opened for a NIT, given defaults when new, and stored together by grabar_proveedor. PROV_VERSION
 * links the reading to the storing, since a store goes through only while the row still has the
 * version that was read. The copy to other companies starts from the rows in the database, not
 * from the datasets, so it has to follow a committed store.
 */
#include "data/proveedores.h"

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "platform/dialogos.h"

namespace kv::proveedores {

namespace {

// The open edit is posted before the right is looked at, so after a refusal the user's typing is
// still in the dataset as a pending change.
bool aplicar_con_acceso(ClientDataSet& ds, bool acceso) {
  if (ds.editando()) ds.grabar();
  if (!acceso) {
    mostrar(kAccesoNoPermitido);
    return false;
  }
  return aplique_juntos({&ds});
}

}  // namespace

bool acceso_proveedores() { return fdm->valide_acceso(fdm->modulo, fdm->modulo == "C. X PAGAR" ? 0 : 10); }

bool grabe_grupos(ClientDataSet& grupos) { return aplicar_con_acceso(grupos, acceso_proveedores()); }

// Banks go by a right of their own, option 80 of "BANCOS", whichever module the session is in.
bool grabe_bancos(ClientDataSet& bancos) { return aplicar_con_acceso(bancos, fdm->valide_acceso("BANCOS", 80)); }

}  // namespace kv::proveedores

// --- the supplier record ------------------------------------------------------------------------------------------

namespace kv::proveedores {

namespace {

// Reads one row into a map keyed by column name. With no row the map stays empty, which is how
// replique_proveedor sees that there is nothing to copy.
QVariantMap fila_guardada(Attachment& att, const QString& sql, const QString& nit) {
  Transaction t(att, true);
  Statement s(t, sql);
  s.bind(0, nit);
  s.ejecutar();
  QVariantMap m;
  if (s.next())
    for (int i = 0; i < s.columnas(); ++i) m.insert(s.columna(i).nombre, s.valor(i));
  return m;
}

// A text of blanks counts as empty here, but a zero does not: "0" is a value and is copied.
bool vacio_replica(const QVariant& v) { return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty(); }

// One UPDATE OR INSERT by the NIT with every value a parameter.
void actualice_o_inserte(Transaction& t, const QString& tabla, const QStringList& columnas,
                         const QVariantList& valores) {
  // One mark for each column, so valores must have the length and order of columnas. Where the NIT
  // exists, columns left out of the list keep what that company has in them.
  const QStringList marcas(columnas.size(), "?");
  ejecutar(t,
           "UPDATE OR INSERT INTO " + tabla + " (" + columnas.join(", ") + ") VALUES (" + marcas.join(", ") +
               ") MATCHING (TERC_NIT)",
           valores);
}

}  // namespace

RegistroProveedor crear_registro_proveedor(QObject* dueno) {
  // The datasets come back closed and without a NIT; abrir_registro_proveedor does the rest.
  // Contacts need TECC_ITEM in their key because one NIT can have several.
  auto conjunto = [dueno](const char* nombre, const char* sql, const char* tabla, const QStringList& claves) {
    auto* ds = new ClientDataSet(nombre, dueno);
    ds->set_conexion(&fdm->Ketrova);
    ds->set_sql(sql);
    ds->set_tabla_actualizacion(tabla, claves);
    return ds;
  };
  RegistroProveedor r;
  r.tercero = conjunto("CTercero", "SELECT * FROM TERCEROS WHERE TERC_NIT = :NIT", "TERCEROS", {"TERC_NIT"});
  r.proveedor = conjunto("CProveedor", "SELECT * FROM PROVEEDORES WHERE TERC_NIT = :NIT", "PROVEEDORES", {"TERC_NIT"});
  r.contactos = conjunto("CContactos", "SELECT * FROM TERCEROS_CONTACTOS WHERE TERC_NIT = :NIT ORDER BY TECC_ITEM",
                         "TERCEROS_CONTACTOS", {"TERC_NIT", "TECC_ITEM"});
  return r;
}

void abrir_registro_proveedor(RegistroProveedor& r, const QString& nit) {
  for (ClientDataSet* ds : {r.tercero, r.proveedor, r.contactos}) {
    // Closing and reopening lets the same three datasets move from one NIT to another.
    ds->cerrar();
    ds->set_parametro("NIT", nit);
    ds->abrir();
  }
}

void defectos_tercero_proveedor(ClientDataSet& tercero, const QString& ciudad, const QString& nombre_ciudad) {
  for (const char* c : {"TERC_CLIE", "TERC_EMPL", "TERC_CONDUCTOR", "TERC_ADMINI", "TERC_TRANS", "TERC_EXENTO",
                        "TERC_SIMPLIFICA", "TERC_DEPOS"})
    tercero.set_valor(c, "N");
  tercero.set_valor("TERC_PROV", "S");
  tercero.set_valor("TERC_TIPOID", "J");
  tercero.set_valor("TERC_ESTADO", "S");
  tercero.set_valor("PAIS_ID", "169");
  // The city's code and name are set together or not at all, so an empty suggestion leaves both
  // fields as they were.
  if (!ciudad.isEmpty()) {
    tercero.set_valor("CIUD_COD", ciudad);
    tercero.set_valor("TERC_CIU", nombre_ciudad);
  }
}

void defectos_fila_proveedor(ClientDataSet& proveedor, const QString& nit, const QString& grupo) {
  proveedor.set_valor("TERC_NIT", nit);
  // A supplier without a group holds null, not an empty code.
  proveedor.set_valor("GRPR_COD", grupo.isEmpty() ? QVariant() : QVariant(grupo));
  proveedor.set_valor("PROV_COD", nit);
  for (const char* c : {"PROV_RETEFTE", "PROV_RTEIVA", "PROV_RTEICA"}) proveedor.set_valor(c, 0);
  for (const char* c : {"PROV_SIMPLIFICADO", "PROV_FOMENTO", "PROV_IMPINC", "PROV_RTFTEICO"})
    proveedor.set_valor(c, "N");
  // A new row is stored with 0 and skips the version check; the next store expects 0 and writes 1.
  proveedor.set_valor("PROV_VERSION", 0);
}

QString marca_proveedor(Attachment& att, const QString& nit) {
  // Creations and changes count, other operations do not. AUDI_ID decides between two entries of
  // the same second.
  const auto f =
      filas(att,
            "SELECT FIRST 1 AUDI_FECHA, AUDI_HORA, AUDI_USUARIO FROM AUDITORIA WHERE TIDO_COD = 104 AND "
            "AUDI_OPER IN ('U', 'I') AND AUDI_COD = ? ORDER BY AUDI_FECHA DESC, AUDI_HORA DESC, AUDI_ID DESC",
            {nit});
  if (f.empty()) return {};
  return f[0][0].toDate().toString("yyyy/MM/dd") + "-" + f[0][1].toTime().toString("HH:mm:ss").left(8) + " " +
         texto_valor(f[0][2]).trimmed();
}

int ultimo_contacto(Attachment& att, const QString& nit) {
  // MAX over no rows gives null, which toInt turns into 0, so a caller can add one for the first
  // contact too.
  return valor_unico(att, "SELECT MAX(TECC_ITEM) FROM TERCEROS_CONTACTOS WHERE TERC_NIT = ?", {nit}).toInt();
}

QString mensaje_recargar_proveedor() {
  return "Otro usuario modificó este proveedor mientras lo editaba. Cierre la ventana y ábralo de nuevo para ver "
         "sus datos; no se grabó nada.";
}

GrabacionProveedor grabar_proveedor(Attachment& att, RegistroProveedor& r) {
  ClientDataSet* sets[] = {r.tercero, r.proveedor, r.contactos};
  // Rows still being edited are posted first; otherwise their last typing would be missing from
  // what is applied below.
  for (ClientDataSet* ds : sets)
    if (ds && ds->activo() && ds->editando()) ds->grabar();
  const QString nit = r.tercero->texto("TERC_NIT").trimmed();
  const bool tercero_nuevo = r.tercero->insertada();
  // A third party without a supplier row counts as new here, because there is no stored version to
  // compare.
  const bool proveedor_nuevo = r.proveedor->vacio() || r.proveedor->insertada();
  // The version as read: a row changed and not stored yet still holds the one it was read with.
  int version = 0;
  if (!r.proveedor->vacio()) {
    // Matters when a store is tried again. Read with 4, the row was raised to 5 and the store
    // failed: the original is still 4, so the retry compares 4 and writes 5 again, not 6.
    const QVariant leida = Registro(*r.proveedor, r.proveedor->fila_actual()).original("PROV_VERSION");
    version = (leida.isValid() ? leida : r.proveedor->valor("PROV_VERSION")).toInt();
  }
  try {
    Transaction t(att);
    if (tercero_nuevo && valor_unico(t, "SELECT COUNT(*) FROM TERCEROS WHERE TERC_NIT = ?", {nit}).toInt() > 0) {
      t.rollback();
      mostrar(kProveedorRegistrado);
      return GrabacionProveedor::Duplicado;
    }
    if (!proveedor_nuevo) {
      // Locks the supplier's row for this store; a desk that stored it since this one read it has raised it.
      const QVariant guardada =
          valor_unico(t, "SELECT PROV_VERSION FROM PROVEEDORES WHERE TERC_NIT = ? WITH LOCK", {nit});
      // A null version is treated like a changed one: the desk has to read the supplier again.
      if (guardada.isNull() || guardada.toInt() != version) {
        // The rollback comes before the message, so the row is not locked while the user reads it.
        t.rollback();
        mostrar(mensaje_recargar_proveedor());
        return GrabacionProveedor::Recargar;
      }
      // The row goes out raised by one, whatever else changed in it: one change, one audit row.
      r.proveedor->editar();
      // Raised even if only a contact or the third party changed, so that the supplier row reveals
      // any store of the record. Two desks read 4; the first writes 5, and the second finds 5
      // where it expects 4 and gets Recargar.
      r.proveedor->set_valor("PROV_VERSION", version + 1);
      r.proveedor->grabar();
    }
    for (ClientDataSet* ds : sets)
      if (ds && ds->activo()) ds->aplicar_cambios(t);
    t.commit();
  } catch (const DbError& e) {
    // Rolled back by now: nothing is shown while a lock is held.
    if (tercero_nuevo && (e.es_clave_repetida() || e.es_conflicto())) {
      // Two desks can both pass the count above with the same new NIT. The later one then fails on
      // the key or on a conflict, and gets the answer the count would have given.
      mostrar(kProveedorRegistrado);
      return GrabacionProveedor::Duplicado;
    }
    if (e.es_conflicto()) {
      mostrar(mensaje_recargar_proveedor());
      return GrabacionProveedor::Recargar;
    }
    fdm->ManejarError(r.tercero, r.tercero, e);
    return GrabacionProveedor::Rechazado;
  }
  // The changes are confirmed only once the commit has succeeded. Confirming earlier would lose
  // the pending edits if a later statement or the commit failed.
  for (ClientDataSet* ds : sets)
    if (ds && ds->activo()) ds->confirmar_cambios();
  return GrabacionProveedor::Grabado;
}

bool marcar_como_proveedor(Attachment& att, const QString& nit, const QString& grupo) {
  try {
    Transaction t(att);
    ejecutar(t, "UPDATE TERCEROS SET TERC_PROV = 'S' WHERE TERC_NIT = ?", {nit});
    // Shares the transaction of the update above: if this insert is refused, the third party does
    // not stay marked as a supplier without a supplier row. The NIT also serves as supplier code.
    ejecutar(t, "INSERT INTO PROVEEDORES (TERC_NIT, GRPR_COD, PROV_COD, PROV_SIMPLIFICADO) VALUES (?, ?, ?, 'N')",
             {nit, grupo.trimmed().isEmpty() ? QVariant() : QVariant(grupo), nit});
    t.commit();
  } catch (const DbError& e) {
    fdm->ManejarError(nullptr, nullptr, e);
    return false;
  }
  return true;
}

// --- the copy ---------------------------------------------------------------------------------------------------

QVariantMap tercero_guardado(Attachment& att, const QString& nit) {
  return fila_guardada(att, "SELECT * FROM TERCEROS WHERE TERC_NIT = ?", nit);
}

QVariantMap proveedor_guardado(Attachment& att, const QString& nit) {
  return fila_guardada(att, "SELECT * FROM PROVEEDORES WHERE TERC_NIT = ?", nit);
}

PasoReplica paso_proveedor(const QVariantMap& tercero, const QVariantMap& proveedor) {
  static const QStringList cols_tercero = {
      "TERC_NIT",       "TERC_NOM",      "TERC_TIPOID",    "TERC_CLIE",     "TERC_PROV",     "TERC_EMPL",
      "TERC_ESTADO",    "TERC_ADMINI",   "TERC_CONDUCTOR", "TERC_TRANS",    "TERC_NITCONTA", "PAIS_ID",
      "TERC_DIR",       "TERC_CIU",      "TERC_TEL",       "TERC_CONTACTO", "TERC_EMAIL",    "TERC_FAX",
      "TERC_CEL",       "TERC_CTARTFTE", "TERC_CTARTIVA",  "TERC_CTARTICA", "TERC_CTAVENTA", "TERC_CTACLIENTE",
      "TERC_CTAPROV",   "TERC_CTAEMPL",  "TERC_DV",        "CIUD_COD",      "TERC_USUARIO",  "TERC_APELLIDO1",
      "TERC_APELLIDO2", "TERC_NOMBRE1",  "TERC_NOMBRE2",   "TERC_EXENTO",   "TERC_ANIV",     "TERC_DVDIAN",
      "TERC_SIMPLIFICA"};
  // The order matters beyond matching the values: the loop below treats positions from 6 on
  // differently, so a column inserted near the front changes how its neighbours are copied when
  // empty.
  static const QStringList cols_proveedor = {
      "TERC_NIT",       "GRPR_COD",      "PROV_COD",      "PROV_CODIGOINT",    "PROV_VENDEDOR", "PROV_CARTERA",
      "PROV_RETEFTE",   "PROV_RTEIVA",   "PROV_RTEICA",   "PROV_RTFTEBASE",    "PROV_CTAPAGAR", "PROV_CTARTFTE",
      "PROV_CTARTIVA",  "PROV_CTARTICA", "PROV_DIASPAGO", "PROV_SIMPLIFICADO", "PROV_CTACAUSA", "PROV_USUARIO",
      "PROV_RTICABASE", "PROV_RTCREE",   "PROV_CTARTCREE"};
  static const QStringList cifras = {"PROV_RETEFTE",   "PROV_RTEIVA",    "PROV_RTEICA",
                                     "PROV_RTFTEBASE", "PROV_RTICABASE", "PROV_RTCREE"};
  QVariantList vt;
  for (const QString& c : cols_tercero) {
    // A column missing from the map gives an invalid value and is handled as an empty one.
    const QVariant v = tercero.value(c);
    // The check digit and the anniversary are no texts: empty, they go as null.
    if (c == "TERC_DV" || c == "TERC_ANIV")
      vt << (vacio_replica(v) ? QVariant() : v);
    else
      vt << (v.isNull() || !v.isValid() ? QVariant(QString()) : v);
  }
  QVariantList vp;
  for (int i = 0; i < cols_proveedor.size(); ++i) {
    const QString& c = cols_proveedor[i];
    const QVariant v = proveedor.value(c);
    // Tested before the position rule, because all six figures stand at position 6 or later and
    // would otherwise go as null instead of 0. Of the rest, GRPR_COD and positions 6 to 20 go as
    // null when empty; positions 0 and 2 to 5 go as empty texts.
    if (cifras.contains(c))
      vp << (vacio_replica(v) ? QVariant(0) : v);
    else if (c == "GRPR_COD" || i >= 6)
      // No group is no group there either: an empty code would name one the company does not have.
      vp << (vacio_replica(v) ? QVariant() : v);
    else
      vp << (v.isNull() || !v.isValid() ? QVariant(QString()) : v);
  }
  // The values are captured by copy because the step runs after this function has returned, and
  // with the same data in each company. The column lists are static, so they need no capture.
  return [vt, vp](Transaction& t) {
    actualice_o_inserte(t, "TERCEROS", cols_tercero, vt);
    actualice_o_inserte(t, "PROVEEDORES", cols_proveedor, vp);
  };
}

ResultadoReplica replique_proveedor(const QString& nit, const OpcionesReplica& opciones) {
  OpcionesReplica o = opciones;
  // Whatever destinations the caller asked for, a supplier goes to the purchasing companies; the
  // other options are kept.
  o.destinos = DestinosReplica::Compras;
  const QVariantMap tercero = tercero_guardado(fdm->Ketrova, nit);
  const QVariantMap proveedor = proveedor_guardado(fdm->Ketrova, nit);
  // Both rows are needed. If either is missing, a default result is returned and no company is
  // visited.
  if (tercero.isEmpty() || proveedor.isEmpty()) return {};
  return replique_en_companias('T', nit, paso_proveedor(tercero, proveedor), o);
}

bool borrar_tercero(Attachment& att, const QString& nit) {
  try {
    Transaction t(att);
    // The only statement sent is for TERCEROS; what happens to the rows that depend on it is left
    // to the database's own rules.
    ejecutar(t, "DELETE FROM TERCEROS WHERE TERC_NIT = ?", {nit});
    t.commit();
  } catch (const DbError& e) {
    fdm->ManejarError(nullptr, nullptr, e);
    return false;
  }
  return true;
}

}  // namespace kv::proveedores
