// The supplier master's catalogues: the supplier groups (GRUPOS_PROVEEDORES, with the ten accounts of both books
// that a supplier of the group takes by default) and the banks (BANCOS) that a supplier's payment data names.
// Each store applies a window's whole change log in ONE transaction after testing the user's right, so a user
// who may not keep suppliers cannot change their groups either. Example: group 03 ASEO with "Cta. pagar"
// 220505, applied by F2 of "Grupos acreedores" with option 0 of "C. X PAGAR".
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "data/replica.h"

namespace kv {
class Attachment;
class ClientDataSet;
}  // namespace kv

namespace kv::proveedores {

inline const char* const kAccesoNoPermitido = "Acceso no permitido. comuníquese con el administrador del sistema.";

// The supplier windows' right: option 0 of the session's module when it is "C. X PAGAR", otherwise option 10.
bool acceso_proveedores();

// Applies the groups' (and the banks') changes. Without the right: the message, nothing stored, false. A refusal
// of the database is told once its transaction is rolled back; every change stays pending in the dataset.
bool grabe_grupos(ClientDataSet& grupos);
bool grabe_bancos(ClientDataSet& bancos);

// --- the supplier record -----------------------------------------------------------------------------------------

inline const char* const kProveedorRegistrado =
    "Proveedor previamente registrado, use la opción modificar para consultar o modificar los datos.";

// The record the supplier windows edit: the TERCEROS row, its PROVEEDORES row (read with PROV_VERSION) and its
// TERCEROS_CONTACTOS rows.
struct RegistroProveedor {
  ClientDataSet* tercero = nullptr;
  ClientDataSet* proveedor = nullptr;
  ClientDataSet* contactos = nullptr;
};

// The record's three datasets on the company connection, owned by `dueno`; abrir reads the NIT's rows ("0" reads
// none, for a new supplier).
RegistroProveedor crear_registro_proveedor(QObject* dueno);
void abrir_registro_proveedor(RegistroProveedor& r, const QString& nit);

// A new supplier's defaults: the third party as a legal person, active, supplier only, of country "169" and the
// suggested city (with its name); the supplier row of the group, its code the NIT, no withholdings, every flag 'N'.
void defectos_tercero_proveedor(ClientDataSet& tercero, const QString& ciudad, const QString& nombre_ciudad);
void defectos_fila_proveedor(ClientDataSet& proveedor, const QString& nit, const QString& grupo);

// The supplier's last change or creation in AUDITORIA (type 104): "yyyy/MM/dd-HH:mm:ss user"; empty when none.
QString marca_proveedor(Attachment& att, const QString& nit);
// The highest contact number of the third party (0 when it has none).
int ultimo_contacto(Attachment& att, const QString& nit);

// The message of a desk whose supplier another desk stored meanwhile.
QString mensaje_recargar_proveedor();

enum class GrabacionProveedor { Grabado, Duplicado, Recargar, Rechazado };
// Posts the rows being edited and stores the whole record in one transaction, third party first. A stored
// supplier is checked against its PROV_VERSION (raised by every store): a desk that lost that race, or met another
// desk's lock, gets Recargar with nothing stored and is told mensaje_recargar_proveedor(). A new third party whose
// NIT another desk stored first gets Duplicado and kProveedorRegistrado, never the engine's text. Any other
// refusal is reported through the central handler once the transaction is rolled back (Rechazado). Whatever the
// outcome but Grabado, the changes stay pending.
GrabacionProveedor grabar_proveedor(Attachment& att, RegistroProveedor& r);

// "NIT ya registrado, marcar como proveedor?" answered Yes: the third party becomes a supplier with a supplier row
// of that group, in one transaction. False (told through the central handler) when the database refuses it.
bool marcar_como_proveedor(Attachment& att, const QString& nit, const QString& grupo);

// --- the copy to the related companies ---------------------------------------------------------------------------

// The statements of member 'T' in a company: the third party's 37 columns and the supplier row's 21 as the
// related companies keep them (UPDATE OR INSERT by the NIT). Empty texts go as empty strings; TERC_ANIV, and the
// supplier's accounts, payment days, internal code and user, go as null when empty; the percentages and bases as
// 0 when empty.
PasoReplica paso_proveedor(const QVariantMap& tercero, const QVariantMap& proveedor);

// The stored third party and supplier row of the NIT, every column by name, as paso_proveedor takes them.
QVariantMap tercero_guardado(Attachment& att, const QString& nit);
QVariantMap proveedor_guardado(Attachment& att, const QString& nit);

// Copies the stored supplier to every company of REPLICA_COMPRAS: each company one transaction; one that cannot
// be reached or refuses is queued ('T', the NIT) and said, and the next one follows.
ResultadoReplica replique_proveedor(const QString& nit, const OpcionesReplica& opciones = {});

// F3 of the supplier list: the third party and what goes with it (its supplier row, contacts). A third party with
// documents is refused by the database (told through the central handler): false, nothing deleted.
bool borrar_tercero(Attachment& att, const QString& nit);

}  // namespace kv::proveedores
