// The translator of database and dataset messages into the Spanish sentences the user reads, e.g. the
// engine's "violation of PRIMARY or UNIQUE KEY constraint ..." becomes "Ya existe el registro en la tabla ...".
#pragma once

#include <QString>
#include <QStringList>
#include <exception>

namespace kv {

enum class OrigenError {
  Actualizacion,   // a provider applying updates (a dataset and its source are known)
  ClienteDataSet,  // an edit, post or delete of a client dataset
  General          // anything else
};

struct ContextoError {
  OrigenError origen = OrigenError::General;
  bool de_base_datos = false;      // raised by the database client
  QString tabla;                   // provider's source dataset name without its first letter
  QStringList titulos_requeridos;  // captions of required fields without value
  QStringList titulos_indice;      // captions of the fields of the dataset's index
  bool conflicto = false;          // another desk held or changed the rows (kv::DbError::es_conflicto)
  bool conexion_perdida = false;   // the connection to the server fell (kv::DbError::es_conexion_perdida)
  bool disco_lleno = false;        // no room on the database's disk (kv::DbError::es_disco_lleno)
  // The message ends what the user was doing (the central handler's dialog, not a sentence of a store's own): a
  // refusal says also what the user may do.
  bool termina_accion = false;
};

QString traducir_error(const QString& mensaje, const ContextoError& ctx);

// A failure with no dataset behind it as the user reads it, its own text (the engine's, for a database error)
// kept in the error log: for a refusal a store words itself, as the central handler logs what it shows.
QString anotar_y_traducir(const std::exception& e);

// What a desk is told when the connection to the database server fell: the next action connects again.
extern const QString kConexionPerdida;

// One line of the installation's error log (platform/registro_errores.h) under the signed-in user, now: nothing
// without an installation folder.
void anotar_error(const QString& texto);

}  // namespace kv
