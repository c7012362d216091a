// The translator of database and dataset messages into the Spanish sentences the user reads, e.g. the
// engine's "violation of PRIMARY or UNIQUE KEY constraint ..." becomes "Ya existe el registro en la tabla ...".
#pragma once

#include <QString>
#include <QStringList>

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
};

QString traducir_error(const QString& mensaje, const ContextoError& ctx);

// One line of the installation's error log (platform/registro_errores.h) under the signed-in user, now: nothing
// without an installation folder.
void anotar_error(const QString& texto);

}  // namespace kv
