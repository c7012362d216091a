// The statement of the article search: what the user typed and ticked, turned into the call of the company
// database's procedure consulta_articulos_vtas, every value a parameter and the order a column of a fixed list.
// Example: "tubo pvc" word by word, any word, by additional text, in module CAJA on 2026/03/05 gives the
// arguments (2026/03/05, 'C', 'CAJA', '%tubo%', 'S', 2, '%pvc%', '', '', '') ordered by DES.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace kv {

struct CriterioArticulos {
  QDate fecha;
  QString modulo;
  QString texto;                  // the search box
  int columna = 2;                // 0 code, 1 description, 2 additional text, 3 bar code
  bool por_palabras = false;      // "Busqueda por palabras"
  bool cualquier_palabra = true;  // "Buscar cualquier palabra"
  bool mantenimiento = false;     // the search was opened to maintain articles
  bool mostrar_inactivos = false;
  bool modo_n = false;  // the opener asked for the status letter 'N'
  QString orden;        // a sort column, or empty for the column's own
};

struct ConsultaArticulos {
  QString sql;              // "select * from consulta_articulos_vtas(?, ...) order by <column>"
  QVariantList argumentos;  // the ten arguments in the procedure's order
  QString orden;            // "CODIGO", "DES" or "REF"
  QStringList patrones;     // the five patterns (for the tests and the status of the search)
};

// The status letter: 'S' maintenance with inactive articles, 'C' maintenance or by default, 'N' when the
// opener asked for it (outside maintenance).
QString letra_estado(const CriterioArticulos& c);
// The five patterns: word by word, each piece between single blanks becomes "%piece%" (two blanks give "%%",
// pieces after the fifth are dropped); otherwise the whole text in the first; an empty box gives five empty.
QStringList patrones_busqueda(const QString& texto, bool por_palabras);
// The sort column: a given one of the grid's columns, or CODIGO for the code, REF for bar codes, DES otherwise.
QString orden_busqueda(int columna, const QString& orden = {});
ConsultaArticulos compone_consulta_articulos(const CriterioArticulos& c);

}  // namespace kv
