// The sale-price revision after a purchase (type 39): what the panel of the purchase views proposes for each line
// and what it stores. The proposal of an article comes from the company database (revisa_precios_articulo_compras);
// the revision is stored in one transaction that keys it (CAMBIE_ID_REVPRECIO) and numbers it (TOME_NUMERO_DOC, the
// next free number when another desk took the one shown); the new prices then go to every active replica company
// under the revision's list, a company that cannot take them queued once per article. Example: cola 1001 at cost
// 100 in list 1 with a 25% mark-up proposes 125; ticked and accepted it becomes line 1 of revision RP 000001.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "data/decimal.h"
#include "data/replica.h"

namespace kv {

// One row of the panel: an article and its proposal in a list.
struct PropuestaPrecio {
  QString articulo;      // ARTICULO
  QString descripcion;   // DESCR, at most 60 characters
  QString unidad;        // UNIDAD
  Decimal fijo;          // FIJO: the current price
  Decimal costo;         // COSTO
  Decimal porcentaje;    // PORC
  Decimal sugerido;      // SUGERIDO
  Decimal diferencia;    // DIFER
  Decimal nuevo;         // NUEVO
  bool cambiar = false;  // OK 'S'
};

// The proposal of revisa_precios_articulo_compras for an article on a date in a list; nothing when the article does
// not exist. The rows of a document read theirs in one transaction.
std::optional<PropuestaPrecio> propuesta_precio(Transaction& t, const QString& articulo, const QDate& fecha, int lista);

// The percent of a new price: a mark-up on the cost (utilidad) or a margin on the new price, four decimals; nothing
// (the percent stays as it is) for a cost of 0 with mark-ups or a new price of 0 with margins.
std::optional<Decimal> porcentaje_revision(bool utilidad, const Decimal& costo, const Decimal& nuevo);

// The steps of the store, as Tfdmfact::antes_de_paso_revision names them.
const QStringList& pasos_grabar_revision();

// The header of a revision.
struct RevisionPrecios {
  int id = 0;         // RVPR_ID: 0 until stored
  QString prefijo;    // RVPR_PREF
  QString numero;     // RVPR_NUMERO: the one in the box, then the one stored
  QString propuesto;  // the prefix's next number as the box showed it: kept, the database takes the next free one
  int lista = 0;      // RVPR_LISTA
  bool confirmada = false;
  QDate fecha;  // RVPR_FECHA, RVPR_FECINI and RVPR_FECFIN
  QString usuario;
  // A revision an earlier run left keyed 0, taken up again: storing it keys that row and replaces its lines.
  bool recuperada = false;
};

// The revision an earlier run left keyed 0, if any (its header and its lines, the lines ticked).
struct RevisionPendiente {
  RevisionPrecios cabecera;
  std::vector<PropuestaPrecio> lineas;
};
std::optional<RevisionPendiente> revision_pendiente(Attachment& att);

// Pushes the ticked rows' new prices into every active replica company, under the revision's list: one pass per
// company (paso_revision_precios per article); a company that cannot be reached or refuses gets a queue row for each
// article. The caller tested replicacion_activa().
ResultadoReplica replique_revision_precios(int lista, const std::vector<PropuestaPrecio>& marcadas,
                                           const OpcionesReplica& opciones = {});

}  // namespace kv
