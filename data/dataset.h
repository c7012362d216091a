// The client dataset: the rows of one query held in memory, browsed with a cursor and edited locally
// (insert, edit, post, cancel, delete), then applied to one table in a single transaction. Windows and data
// modules live on these, e.g. the cash registers of the log-in, or CBorrar for one-off reads.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "data/decimal.h"
#include "data/fb.h"

namespace kv {

class ClientDataSet;

// Thrown to abandon an operation silently after its error has already been reported to the user.
class Abortar : public std::exception {
 public:
  const char* what() const noexcept override { return "Operación abortada"; }
};

struct Campo {
  QString nombre;                 // upper case, as the select names it
  int tipo = QMetaType::QString;  // QMetaType id (kv::Decimal for NUMERIC)
  QString titulo;                 // caption shown in grids and messages
  bool requerido = false;         // NOT NULL column: posting without a value fails
  bool calculado = false;         // filled by the calculated-fields event, never stored
  bool clave = false;             // part of the key used to apply updates
  bool solo_lectura = false;
  bool en_tabla = true;  // belongs to the update table (false for joined or computed columns)
  int longitud = 0;      // characters for text columns
  int decimales = -1;    // digits shown; -1 = as needed
  bool visible = true;
};

enum class EstadoDataSet { Inactivo, Navegando, Editando, Insertando };
enum class TipoActualizacion { Modificar, Insertar, Borrar };
enum class AccionError { Abortar, Fallar };

// Read access to one stored row, for filters, sorting and update hooks.
class Registro {
 public:
  Registro(const ClientDataSet& ds, int fila) : ds_(ds), fila_(fila) {}
  QVariant valor(const QString& campo) const;
  QVariant original(const QString& campo) const;
  int fila() const { return fila_; }

 private:
  const ClientDataSet& ds_;
  int fila_;
};

class ClientDataSet : public QObject {
  Q_OBJECT
 public:
  explicit ClientDataSet(const QString& nombre, QObject* parent = nullptr);
  ~ClientDataSet() override;

  const QString& nombre() const { return nombre_; }

  // --- source --------------------------------------------------------------------------------------------
  void set_conexion(Attachment* att) { att_ = att; }
  Attachment* conexion() const { return att_; }
  void set_sql(const QString& sql);
  const QString& sql() const { return sql_; }
  void set_parametro(const QString& nombre, const QVariant& valor);
  void set_parametros(const QVariantList& valores);
  void limpiar_parametros();
  // Table that apply_cambios writes to, and its key columns (empty: every original value in the WHERE).
  void set_tabla_actualizacion(const QString& tabla, const QStringList& claves = {});
  const QString& tabla_actualizacion() const { return tabla_; }
  // Name of the source query that the error translator names ("QBorrar" -> table "Borrar").
  void set_origen(const QString& origen) { origen_ = origen; }
  QString origen() const;
  int registros_por_paquete = 1000;
  // abrir() reads one packet and keeps the select and its read-only transaction open for the next ones, which the
  // grid asks for as the user scrolls. Every operation that needs the whole set reads the rest first. Only for
  // windows whose grids may show a partial set (the invoice search over a year of invoices).
  bool leer_a_pedido = false;

  // --- open and close ------------------------------------------------------------------------------------
  void abrir();                  // runs the select and loads every row (the first packet when read on demand)
  void abrir(Transaction& tra);  // the same inside the caller's transaction, always every row
  void cerrar();                 // ends a select still open, and its transaction
  // Reads the next packet of an open select; false when no row was left. todo_leido(): nothing left to read.
  bool mas_filas();
  void leer_todo();
  bool todo_leido() const { return !lector_; }
  void refrescar();  // reopen keeping the cursor on the same position where possible
  bool activo() const { return estado_ != EstadoDataSet::Inactivo; }
  uint64_t ejecutar_sql();  // runs sql() as a command (update, delete, execute procedure)
  // A dataset without a query: fields defined in code, rows only in memory.
  void definir_campo(const Campo& c);
  void crear();
  // Calculated fields are added before opening.
  void agregar_calculado(const QString& nombre, int tipo, const QString& titulo = {});

  // --- fields --------------------------------------------------------------------------------------------
  int campos() const { return int(campos_.size()); }
  const Campo& campo(int i) const { return campos_.at(i); }
  Campo& campo(const QString& nombre);
  const Campo* buscar_campo(const QString& nombre) const;
  int indice_campo(const QString& nombre) const;  // -1 when absent
  QStringList nombres_campos() const;

  // --- navigation over the visible rows (filter applied, deleted hidden) -----------------------------------
  int registros() const;                                       // reads the rest of the set first
  int registros_leidos() const { return int(vista_.size()); }  // what the grid shows so far
  bool vacio() const { return vista_.empty(); }
  int posicion() const { return cursor_; }  // 0-based, -1 when empty
  void primero();
  void ultimo();
  void siguiente();
  void anterior();
  void ir_a(int posicion);
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  bool localizar(const QString& campo, const QVariant& valor);
  bool localizar(const QStringList& campos, const QVariantList& valores);

  // --- values of the current row --------------------------------------------------------------------------
  QVariant valor(const QString& campo) const;
  QVariant valor(int visible, const QString& campo) const;  // any visible row
  QVariant valor(int visible, int campo) const;             // the same by the field's index, over many rows
  bool es_nulo(const QString& campo) const;
  QString texto(const QString& campo) const;
  Decimal decimal(const QString& campo) const;
  qlonglong entero(const QString& campo) const;
  // Writes a value; the dataset must be in insert or edit mode (or it is a calculated field in the event).
  void set_valor(const QString& campo, const QVariant& valor);
  void set_valor(int visible, const QString& campo, const QVariant& valor);

  // --- editing -------------------------------------------------------------------------------------------
  EstadoDataSet estado() const { return estado_; }
  bool editando() const { return estado_ == EstadoDataSet::Editando || estado_ == EstadoDataSet::Insertando; }
  void insertar();  // new row at the cursor
  void agregar();   // new row at the end
  void editar();
  void grabar();  // post: checks required fields, runs the events
  void cancelar();
  void borrar();

  // --- change log ----------------------------------------------------------------------------------------
  int cambios_pendientes() const;
  // Every stored row, deleted ones included, and its pending change (nothing when it is as read), for a store
  // that writes the rows itself; their values come from valor_fila and original_fila.
  int filas_guardadas() const { return int(filas_.size()); }
  std::optional<TipoActualizacion> cambio_fila(int fila) const;
  // The current row is new: being inserted, or posted and not applied yet.
  bool insertada() const;
  // Applies the pending changes in one transaction of their own; returns the number of errors (0 or 1: the
  // first error stops and rolls back everything, and the changes stay pending).
  int aplicar_cambios();
  // Applies inside the caller's transaction and throws on the first error; the caller commits and then calls
  // confirmar_cambios(). With an error_actualizacion handler the caller's transaction is rolled back before the
  // handler reports, so no dialog is up while it holds locks; a caller that retries clears the handler.
  void aplicar_cambios(Transaction& tra);
  void confirmar_cambios();  // forget the change log: rows as they are now are the stored ones
  void descartar_cambios();  // undo every pending change

  // --- filter, order, aggregates ---------------------------------------------------------------------------
  void set_filtro(std::function<bool(const Registro&)> filtro);
  void set_filtro_igual(const QString& campo, const QVariant& valor);  // campo = valor
  void quitar_filtro();
  void set_orden(const QStringList& campos);  // ascending; a field ending " DESC" sorts descending
  Decimal suma(const QString& campo) const;
  int cuenta(const QString& campo) const;  // non-null values

  // --- events (the names of the original handlers in comments) ---------------------------------------------
  std::function<void(ClientDataSet&)> al_nuevo_registro;  // OnNewRecord
  std::function<void(ClientDataSet&)> despues_insertar;   // AfterInsert
  std::function<void(ClientDataSet&)> antes_grabar;       // BeforePost (throw to refuse)
  std::function<void(ClientDataSet&)> despues_grabar;     // AfterPost
  std::function<void(ClientDataSet&)> antes_borrar;       // BeforeDelete
  std::function<void(ClientDataSet&)> despues_borrar;     // AfterDelete
  std::function<void(ClientDataSet&)> despues_abrir;      // AfterOpen
  std::function<void(ClientDataSet&)> despues_desplazar;  // AfterScroll
  std::function<void(ClientDataSet&)> al_calcular;        // OnCalcFields
  // A field's OnChange: after set_valor changed a stored (not calculated) field of the cursor row.
  std::function<void(ClientDataSet&, const QString& campo)> al_cambiar;
  std::function<void(ClientDataSet&)> antes_leer;    // BeforeGetRecords
  std::function<void(ClientDataSet&)> despues_leer;  // AfterGetRecords
  // OnEditError / OnPostError / OnDeleteError: the handler reports and chooses the action.
  std::function<void(ClientDataSet&, const std::exception&, AccionError&)> error_edicion, error_grabar, error_borrar;
  // Provider OnUpdateError while applying, once the transaction is rolled back.
  std::function<void(ClientDataSet&, const DbError&, TipoActualizacion)> error_actualizacion;
  // BeforeUpdateRecord: may change the row's values (e.g. give a new document its key) before it is written.
  std::function<void(ClientDataSet&, Transaction&, int fila, TipoActualizacion)> antes_actualizar;

  // Raw access by stored row index (for hooks).
  QVariant valor_fila(int fila, int campo) const;
  QVariant original_fila(int fila, int campo) const;
  void set_valor_fila(int fila, const QString& campo, const QVariant& valor);
  int fila_actual() const;  // stored index of the cursor row, -1 when none

 signals:
  void estructura_cambiada();  // opened, closed, fields or rows reordered
  void fila_cambiada(int visible);
  void posicion_cambiada(int visible);
  // A packet read on demand: visible rows primera..ultima are about to be added at the end, then were added.
  void filas_por_agregar(int primera, int ultima);
  void filas_agregadas();

 private:
  enum class Cambio { Ninguno, Insertada, Modificada, Borrada };
  struct Fila {
    QVariantList valores;
    QVariantList originales;
    Cambio cambio = Cambio::Ninguno;
  };

  struct Lector;
  bool cargar(Statement& s, int maximo = -1);  // appends up to maximo rows (-1: all); true at the end of the set
  void terminar_lectura();
  bool leer_paquete(int maximo);
  void completar() const;  // the whole set, for operations that need it
  bool leer_hasta(int visible);
  void preparar_campos(const Statement& s);
  void reconstruir_vista(int fila_preferida = -1);
  void mover(int pos);
  void exigir_activo() const;
  void exigir_fila() const;
  void calcular(int fila);
  void comprobar_requeridos();
  void aplicar_fila(Transaction& tra, int fila);
  QVariant convertir(const Campo& c, const QVariant& v) const;
  void reportar(std::function<void(ClientDataSet&, const std::exception&, AccionError&)>& h, const std::exception& e);
  bool pasa_filtro(int fila) const;

  QString nombre_;
  QString origen_;
  Attachment* att_ = nullptr;
  QString sql_;
  std::vector<std::pair<QString, QVariant>> params_nombrados_;
  QVariantList params_;
  QString tabla_;
  QStringList claves_;

  std::vector<Campo> campos_;
  // Field positions by upper-case name, built on the first look-up after the fields change.
  mutable QHash<QString, int> indices_;
  std::vector<Campo> calculados_;
  std::vector<Fila> filas_;
  std::vector<int> vista_;
  int cursor_ = -1;
  bool eof_ = true;
  bool bof_ = true;
  EstadoDataSet estado_ = EstadoDataSet::Inactivo;
  int fila_editada_ = -1;
  Fila respaldo_;
  bool calculando_ = false;
  std::function<bool(const Registro&)> filtro_;
  QStringList orden_;
  std::unique_ptr<Lector> lector_;  // the select still open while read on demand
};

// A field's value shown as text: dates "yyyy/MM/dd", decimals with their places.
QString texto_valor(const QVariant& v, int decimales = -1);
// A value as an exact amount: NULL and text that is not a number are 0.
Decimal decimal_de(const QVariant& v);

}  // namespace kv
