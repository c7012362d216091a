// Master-data replication. A group of companies keeps one company database each and shares one article
// catalogue: every save of master data in this company (an article, its bar codes, groups, brands...) is
// written at once into the databases of the other companies that REPLICA_COMPANIA lists as active. Each company
// receives the member's statements in one transaction of its own; a company that cannot be reached, or that
// refuses a statement, keeps nothing of them, gets a row in the queue REPLICA_ARTICULO_ESTADO and is named to
// the user, and the next company still gets its statements. Example: saving article 1001 with company 002
// reachable and 003 down updates 002, queues ('A', '1001', '003') and says "No se pudo entablar la conexión
// con COMERCIAL NORTE".
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <vector>

#include "data/fb.h"

namespace kv {

class ClientDataSet;

// An active row of REPLICA_COMPANIA.
struct CompaniaReplica {
  QString codigo;    // RPCO_COD, also the name of the company's folder
  QString nombre;    // RPCP_NOMBRE, named in the messages
  QString servidor;  // RPCO_SERVIDOR: a local folder, or "host:/folder", "host/port:/folder"
};

// A row of the queue: what could not reach a company.
struct PendienteReplica {
  int id = 0;        // RPAE_ID: 0 for master data, a document's id for document copies
  QString clave;     // ARTI_COD: the member's key (an article code, a bar code, prefix and number...)
  QString compania;  // RPAE_CIA
  QChar tipo;        // RPAE_TIPO, the member letter
  QString servidor;  // RPAE_SERVIDOR
};

// Writes a queue row in the caller's transaction; its key, date and time come from the database.
void registre_pendiente_replica(Transaction& tra, const PendienteReplica& p);

// "REPLICAR CAMBIOS EN ARTICULOS" is "SI".
bool replicacion_activa();

// The active companies, in the order of their codes.
std::vector<CompaniaReplica> companias_replica(Attachment& compania);

// The related companies of REPLICA_COMPRAS, once each (a company lists one row per prefix), in the order of
// their codes; a row without a code is passed over.
std::vector<CompaniaReplica> companias_replica_compras(Attachment& compania);

// The database of a company: servidor, "datos", codigo and "ketrova.fdb" joined by the separator. The code
// becomes a folder of the path, so only letters, digits, "-" and "_" are taken (DbError otherwise).
QString ruta_replica(const QString& servidor, const QString& codigo, const QString& separador = "/");
// True when the location names a server ("host:/folder"), false for a local folder opened embedded.
bool servidor_remoto(const QString& servidor);

// The database account that writes into the other companies: the user of configuration "NOMBRE DE USUARIO
// PARA REPLICACION DE ARTICULOS"; the password of the installation's secrets (section "REPLICACION", key "CLAVE"),
// or, until an administrator's log-in moves it there, the one an older installation left in configuration "CLAVE DE
// USUARIO PARA REPLICACION DE ARTICULOS". The password is never shown or logged.
struct CuentaReplica {
  QString usuario;
  QString clave;
};
CuentaReplica cuenta_replica();

// Connects to a company: on a server the wire must be encrypted, and a server that does not answer is given
// up after a few seconds.
void conectar_replica(Attachment& con, const CompaniaReplica& destino, const CuentaReplica& cuenta);

// The statements one member sends to one company, inside that company's transaction.
using PasoReplica = std::function<void(Transaction& destino)>;

// Which companies a member reaches: the master data's (REPLICA_COMPANIA) or the purchases' (REPLICA_COMPRAS).
enum class DestinosReplica { Compania, Compras };

struct OpcionesReplica {
  DestinosReplica destinos = DestinosReplica::Compania;
  // Shown before each company: "Actualizando información en la compañia X ..."; an empty text hides it.
  std::function<void(const QString&)> aviso;
  // The article delete queues every active company before it tries it, whatever happens then.
  bool encolar_siempre = false;
  // The queue rows of a company that did not take the member, one per key, written together (a price revision
  // queues each of its articles); empty: the routine's one key.
  QStringList claves_cola;
};

// Which companies took the statements and which were queued, by code.
struct ResultadoReplica {
  QStringList actualizadas;
  QStringList encoladas;
};

// The attachments to the other companies are kept open between saves (one per database and user, a few at
// most) and closed with the session's data module; a kept one found broken is opened again once.
int conexiones_replica_abiertas();
void cerrar_conexiones_replica();

// The one routine of every member: letter (A, G, M, F, U, B, C, R, P, d, T), queue key, and the member's
// statements. The caller has saved its own change and tested replicacion_activa().
ResultadoReplica replique_en_companias(QChar letra, const QString& clave, const PasoReplica& paso,
                                       const OpcionesReplica& opciones = {});

// --- the article's members ----------------------------------------------------------------------------------

enum class FormaReplicaArticulo {
  Insercion,           // the first save in the new-article window: the row is inserted
  ActualizacionNuevo,  // later saves of that window
  ActualizacionEditor  // the article editor
};

// Member A from the stored article row (every ARTICULO column by name). incluir_precio: the editor also sends
// ARTI_PRECIO (configuration "INCLUIR PRECIO MINIMO EN LA REPLICACION DEL ARTICULO").
PasoReplica paso_articulo(const QVariantMap& articulo, FormaReplicaArticulo forma, bool incluir_precio);
// The stored row of an article, every column by name (empty when there is none), as paso_articulo takes it.
QVariantMap articulo_guardado(Attachment& att, const QString& codigo);
// The current row of a dataset over ARTICULO, as paso_articulo takes it.
QVariantMap fila_articulo(const ClientDataSet& ds);
// Member d: the article is deleted in the company.
PasoReplica paso_borrado_articulo(const QString& codigo);

}  // namespace kv
