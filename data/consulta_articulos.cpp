/*
 * Turns the search criteria into one statement: patterns, status letter and sort column are worked
 * out separately, then compone_consulta_articulos joins them. It only builds text and arguments;
 * running them is the caller's part.
 */
#include "data/consulta_articulos.h"

namespace kv {

// Maintenance decides first, so modo_n has no effect there.
QString letra_estado(const CriterioArticulos& c) {
  if (c.mantenimiento) return c.mostrar_inactivos ? "S" : "C";
  return c.modo_n ? "N" : "C";
}

// The result has five entries in every case, because the composer reads all of them by index.
QStringList patrones_busqueda(const QString& texto, bool por_palabras) {
  QStringList p(5);
  if (texto.isEmpty()) return p;
  if (!por_palabras) {
    p[0] = "%" + texto + "%";
    return p;
  }
  const QStringList piezas = texto.split(' ');
  for (int i = 0; i < piezas.size() && i < 5; ++i) p[i] = "%" + piezas[i] + "%";
  return p;
}

// A column name cannot be a parameter, so it is joined to the SQL text; anything off the list
// falls back to the column's own order.
QString orden_busqueda(int columna, const QString& orden) {
  // Only a column of the grid may follow ORDER BY.
  static const QStringList columnas = {"CODIGO",     "DES",     "REF",    "GRUPO", "SUBGR", "MARCA",
                                       "FABRICANTE", "UNIDAD",  "ESTADO", "TIVA",  "IVA",   "CONSUMO",
                                       "EXISTENC",   "EXISTEN", "PRECIO", "CLASE"};
  QString o = orden.trimmed().toUpper();
  if (!o.isEmpty() && columnas.contains(o)) return o;
  return columna == 0 ? "CODIGO" : columna == 3 ? "REF" : "DES";
}

ConsultaArticulos compone_consulta_articulos(const CriterioArticulos& c) {
  ConsultaArticulos q;
  q.patrones = patrones_busqueda(c.texto, c.por_palabras);
  q.orden = orden_busqueda(c.columna, c.orden);
  // Positional: the flag and the column sit between the first pattern and the other four.
  q.argumentos = {c.fecha,   letra_estado(c), c.modulo,      q.patrones[0], c.cualquier_palabra ? "S" : "N",
                  c.columna, q.patrones[1],   q.patrones[2], q.patrones[3], q.patrones[4]};
  q.sql = "select * from consulta_articulos_vtas(?, ?, ?, ?, ?, ?, ?, ?, ?, ?) order by " + q.orden;
  return q;
}

}  // namespace kv
