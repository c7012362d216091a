// The database connection layer: a thin wrapper over Firebird's object API.
// An Attachment is one open database (the general one, or a company's "ketrova.fdb"); work runs in a
// Transaction (read committed, record version, wait) through prepared Statements whose values always travel
// as typed parameters. NUMERIC columns arrive exact as kv::Decimal; text crosses as ISO8859_1.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "data/decimal.h"

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
class IResultSet;
class IMessageMetadata;
}  // namespace Firebird

namespace kv {

namespace detail {
struct Preparada;
struct Preparadas;
}  // namespace detail

// Every database failure: the engine's own text (what the error translator matches on) and its codes.
class DbError : public std::runtime_error {
 public:
  explicit DbError(const QString& mensaje, std::vector<intptr_t> codigos = {}, int sqlcode = 0, int error_sistema = 0);
  const QString& mensaje() const { return mensaje_; }
  const std::vector<intptr_t>& codigos() const { return codigos_; }
  int sqlcode() const { return sqlcode_; }
  bool tiene_codigo(intptr_t gds) const;
  // A row another transaction holds or changed meanwhile (deadlock, lock or update conflict, or deleted while this
  // statement waited for it): the work may be tried again.
  bool es_conflicto() const;
  // A primary, unique key or unique index refused a second row with the same value.
  bool es_clave_repetida() const;
  // The connection to the server fell (the server stopped or shut the connection, a read or write on the wire
  // failed), or could not be made again after that: the next transaction connects again.
  bool es_conexion_perdida() const;
  void marcar_conexion_perdida() { perdida_ = true; }
  // The engine could not write a database file because its disk (or the owner's quota on it) is full.
  bool es_disco_lleno() const;

 private:
  QString mensaje_;
  std::vector<intptr_t> codigos_;
  int sqlcode_;
  bool perdida_ = false;
  int error_sistema_;  // the operating system's error (errno) the engine reported, or 0
};

// Text as the database stores it; refuses characters that ISO8859_1 cannot hold instead of replacing them.
QByteArray a_latin1(const QString& texto);

// How a connection is made beyond its path and account.
struct OpcionesConexion {
  // The wire to a server must be encrypted, or the connection is refused (connections to other companies'
  // servers carry a password and the group's data).
  bool cifrado_requerido = false;
  // Seconds to wait for a server that does not answer; 0 is the client's own default.
  int espera_segundos = 0;
};

// Firebird's client answers SIGINT and SIGTERM by shutting every connection of the process and letting it run
// on. After this call it refuses that shutdown, so a program that handles the signals itself ends in order.
void rechazar_cierre_firebird_por_senal();

class Attachment {
 public:
  Attachment();
  ~Attachment();
  Attachment(const Attachment&) = delete;
  Attachment& operator=(const Attachment&) = delete;

  // ruta: "/abs/file.fdb" opens it embedded; "host:/abs/file.fdb" or "host/port:/abs/file.fdb" on a server.
  void conectar(const QString& ruta, const QString& usuario, const QString& clave,
                const OpcionesConexion& opciones = {});
  void desconectar();
  // Connected, or lost: a connection the server dropped is made again by the next transaction.
  bool conectado() const { return att_ != nullptr || perdida_; }
  bool perdida() const { return perdida_; }
  // Connects again with what conectar() was given, after the connection fell: the old one is let go with its
  // statements and reads, the new one waits at most a few seconds for the server. When the server does not answer
  // the connection stays lost and the failure (es_conexion_perdida) goes on to the caller. What waits for the
  // connection to come back (al_reconectar) runs then, once.
  void reconectar();
  void al_reconectar(std::function<void()> f) { al_reconectar_.push_back(std::move(f)); }
  const QString& ruta() const { return ruta_; }
  const QString& usuario() const { return usuario_; }

  // The user name the engine knows the connection by (CURRENT_USER).
  QString usuario_actual();

  Firebird::IAttachment* raw() const { return att_; }

  // A read left open across calls (a dataset read on demand) registers how to end it, so desconectar() ends it
  // first: the engine refuses to detach with a transaction still open.
  void vigilar_lectura(const void* dueno, std::function<void()> terminar);
  void dejar_lectura(const void* dueno);

  // Statements prepared on this connection stay prepared for the next time the same text runs (the counter's F2
  // runs the same few dozen every time). A change of the database's objects, from any connection, is seen by the
  // next transaction that takes one of them: it prepares everything again. Counts for the tests.
  struct UsoPreparadas {
    uint64_t preparadas = 0;  // statements the engine prepared
    uint64_t reusadas = 0;    // statements taken prepared from the connection
    uint64_t vaciados = 0;    // times the kept statements were dropped for a change of the schema
  };
  UsoPreparadas uso_preparadas() const;

 private:
  friend class Statement;
  Firebird::IAttachment* att_ = nullptr;
  QString ruta_;
  QString usuario_;
  // Kept in memory only, to connect again after the server dropped the connection.
  QString clave_;
  OpcionesConexion opciones_;
  bool perdida_ = false;
  std::vector<std::function<void()>> al_reconectar_;
  std::vector<std::pair<const void*, std::function<void()>>> lecturas_;
  // Shared with the Statements that hold one of them, which give it back when they end.
  std::shared_ptr<detail::Preparadas> preparadas_;
};

class Transaction {
 public:
  // `espera`: how long a statement waits for a row another transaction holds before it fails as a conflict
  // (kv::DbError::es_conflicto), in whole seconds, at least one; zero waits for as long as the holder holds it.
  explicit Transaction(Attachment& att, bool solo_lectura = false, std::chrono::milliseconds espera = {});
  ~Transaction();  // rolls back when not committed
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void commit();
  void rollback();
  bool activa() const { return tra_ != nullptr; }
  // The commit was sent to the engine (whether or not its answer came back).
  bool confirmacion_enviada() const { return confirmacion_enviada_; }
  Attachment& attachment() const { return att_; }
  Firebird::ITransaction* raw() const { return tra_; }

 private:
  friend struct detail::Preparadas;
  Attachment& att_;
  Firebird::ITransaction* tra_ = nullptr;
  // The schema's version this transaction saw, read the first time it takes a kept statement.
  bool esquema_revisado_ = false;
  bool confirmacion_enviada_ = false;
};

struct Columna {
  QString nombre;    // alias as the select names it
  QString campo;     // column of the table
  QString relacion;  // table
  int tipo = 0;      // Firebird SQL_* type
  int subtipo = 0;
  int escala = 0;
  unsigned longitud = 0;
  bool anulable = true;
  QMetaType::Type tipo_qt() const;
  bool es_decimal() const;
};

// A prepared statement. Parameters are '?' or ':NOMBRE' (same name may repeat); values bind by position
// (0-based) or by name. Select statements are read with next()/valor().
class Statement {
 public:
  Statement(Transaction& tra, const QString& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  int parametros() const;
  Statement& bind(int indice, const QVariant& valor);
  Statement& bind(const QString& nombre, const QVariant& valor);
  Statement& bind_todos(const QVariantList& valores);

  // Runs it. A select opens its cursor (read rows with next()); EXECUTE PROCEDURE with outputs makes its
  // single row available at once.
  void ejecutar();
  bool next();
  void cerrar();

  int columnas() const { return int(columnas_->size()); }
  const Columna& columna(int i) const { return columnas_->at(i); }
  int indice_columna(const QString& nombre) const;  // -1 when absent; case-insensitive
  QVariant valor(int i) const;
  QVariant valor(const QString& nombre) const;
  QVariantList fila() const;
  uint64_t filas_afectadas() const;
  bool es_select() const { return es_select_; }

 private:
  void preparar_entrada();
  void leer_fila();

  Transaction& tra_;
  std::shared_ptr<detail::Preparada> preparada_;
  std::shared_ptr<detail::Preparadas> preparadas_;  // where preparada_ goes back, when it is kept
  // Borrowed from preparada_, which owns them.
  Firebird::IStatement* stmt_ = nullptr;
  Firebird::IResultSet* cursor_ = nullptr;
  Firebird::IMessageMetadata* in_meta_ = nullptr;
  Firebird::IMessageMetadata* out_meta_ = nullptr;
  std::vector<unsigned char> in_buf_;
  std::vector<unsigned char> out_buf_;
  std::vector<bool> ligado_;
  // Borrowed from preparada_ too: one name per '?' (empty for positional ones), and the columns.
  const QStringList* nombres_param_ = nullptr;
  const std::vector<Columna>* columnas_ = nullptr;
  QVariantList fila_;
  bool es_select_ = false;
  bool tiene_fila_ = false;
};

// One-shot helpers in a transaction of the caller.
QVariant valor_unico(Transaction& tra, const QString& sql, const QVariantList& params = {});
std::vector<QVariantList> filas(Transaction& tra, const QString& sql, const QVariantList& params = {});
uint64_t ejecutar(Transaction& tra, const QString& sql, const QVariantList& params = {});

// The same, each in a transaction of its own that commits (or rolls back on error).
QVariant valor_unico(Attachment& att, const QString& sql, const QVariantList& params = {});
std::vector<QVariantList> filas(Attachment& att, const QString& sql, const QVariantList& params = {});
uint64_t ejecutar(Attachment& att, const QString& sql, const QVariantList& params = {});

// A read in a read-only transaction of its own: its commit costs a database file with forced writes no synchronous
// write, as a read-write transaction's does. Only for statements that write nothing, procedures they call included.
QVariant valor_leido(Attachment& att, const QString& sql, const QVariantList& params = {});
std::vector<QVariantList> filas_leidas(Attachment& att, const QString& sql, const QVariantList& params = {});

}  // namespace kv
