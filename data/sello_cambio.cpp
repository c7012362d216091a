/*
 * Trims before cutting, so outer blanks use no length; without a positive length the name goes
 * uncut.
 */
#include "data/sello_cambio.h"

#include "data/dataset.h"

namespace kv {

void selle_cambio(ClientDataSet& fila, const QString& columna, const QString& usuario) {
  const Campo* c = fila.buscar_campo(columna);
  const QString u = usuario.trimmed();
  fila.set_valor(columna, c && c->longitud > 0 ? u.left(c->longitud) : u);
}

}  // namespace kv
