// The posting lines a printed document can show: the accounting entry its posting made, one printed line
// per entry line, read from the procedure impr_contabilizacion (document type, id, book). Book "C" is the
// local book and prints through the local names ("CUENTA CONTABLE"); any other book through the NIIF names
// ("CUENTA CONTABLE NIIF"), spelled as layouts store them ("NOMBRE CUENTA NIIT", "REFERENCIA CONTABLE NIFF").
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "data/decimal.h"
#include "printing/valores.h"

namespace kv {
class Attachment;
}

namespace kv::impresion {

struct LineaContable {
  QString CUENTA, NIT, PROY, CENTRO, CONCEPTO, REF, NOMCUENTA, NOMTERC;
  std::optional<Decimal> BASE, PORC, DEBITO, CREDITO;
};

std::vector<LineaContable> leer_contabilizacion(Attachment& att, int tipo, qlonglong id, const QString& libro);

// The value of a posting item for a line of the given book; Nada for a name that is not one of that
// book's posting names.
ValorItem valor_contable(const LineaContable& linea, const QString& dato, const QString& libro);
bool es_dato_contable(const QString& dato, const QString& libro);

// The posting lines as a detail set, for windows that print them inside their detail pass.
GrupoDetalle grupo_contable(std::vector<LineaContable> lineas, const QString& libro);

}  // namespace kv::impresion
