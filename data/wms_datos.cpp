/*
 * Reads an article, an order or a shipment's destination from the company database and returns the
 * rows as maps from column name to text. Each reader opens its own transaction and pairs the
 * values of a row with a list of names by position, so a SELECT and its list must keep the same
 * order. Two readers return false when the main row is missing, before they commit; the third
 * returns its map directly.
 */
#include "data/wms_datos.h"

#include "data/dataset.h"
#include "data/decimal.h"
#include "data/fb.h"

namespace kv::wms {

namespace {

// The columns of a statement's first row as texts.
Textos textos(const QVariantList& fila, const QStringList& columnas) {
  // Names come from columnas, not from the database. The loop stops at the shorter of the two, so
  // a short row leaves its last columns out of the map.
  Textos r;
  for (int i = 0; i < columnas.size() && i < fila.size(); ++i) r.insert(columnas[i], kv::texto_valor(fila[i]));
  return r;
}

}  // namespace

bool lea_articulo(kv::Attachment& att, const QString& codigo, Textos& articulo, Textos& nombres, QString& barra) {
  static const QStringList kCols = {"ARTI_COD",   "ARTI_DES",   "ARTI_DESCORTA", "ARTI_UNIDAD", "GRUP_COD",
                                    "SUBG_COD",   "MARC_COD",   "FABR_COD",      "ARTI_FECHA",  "ARTI_PESO",
                                    "ARTI_LARGO", "ARTI_ANCHO", "ARTI_ALTO"};
  kv::Transaction t(att, true);
  const auto filas = kv::filas(t, "SELECT " + kCols.join(", ") + " FROM ARTICULO WHERE ARTI_COD = ?", {codigo});
  // Nothing has been assigned yet, so the caller's maps keep what they held.
  if (filas.empty()) return false;
  articulo = textos(filas.front(), kCols);
  // An ARTI_PESO of 2500 gives 2.5; a null weight stays an empty text and does not turn into 0.
  const QVariant peso = filas.front().value(kCols.indexOf("ARTI_PESO"));
  articulo.insert("PESO_KG", peso.isNull() ? QString() : (kv::decimal_de(peso) / kv::Decimal(1000)).toString());
  const auto n = kv::filas(t, "SELECT NOMGRUP, NOMSUBG, NOMMARC, NOMFABR FROM NOMBRES_GRUPOS_INVENTARIO(?, ?, ?, ?)",
                           {articulo.value("GRUP_COD").trimmed(), articulo.value("SUBG_COD").trimmed(),
                            articulo.value("MARC_COD").trimmed(), articulo.value("FABR_COD").trimmed()});
  nombres = n.empty() ? Textos{} : textos(n.front(), {"NOMGRUP", "NOMSUBG", "NOMMARC", "NOMFABR"});
  barra =
      kv::texto_valor(kv::valor_unico(t, "SELECT FIRST 1 COBA_COD FROM BARRAS_ARTICULO WHERE ARTI_COD = ?", {codigo}));
  t.commit();
  return true;
}

bool lea_pedido(kv::Attachment& att, int pedi_id, Textos& pedido, QList<Textos>& lineas) {
  static const QStringList kCols = {"PREF_PRE",      "PEDI_NUMERO",  "PEDI_FECHA", "TERC_NIT",  "PEDI_NOMTERC",
                                    "PEDI_ORDENCLI", "PEDI_ENTREGA", "PAIS_ID",    "CIUD_COD",  "TERC_EMAIL",
                                    "TERC_CONTACTO", "TERC_DIR",     "PAIS_NOM",   "CIUD_DPTO", "CIUD_NOM"};
  kv::Transaction t(att, true);
  const auto f = kv::filas(t,
                           "SELECT P.PREF_PRE, P.PEDI_NUMERO, P.PEDI_FECHA, P.TERC_NIT, "
                           "COALESCE(NULLIF(TRIM(P.PEDI_NOMTERC), ''), T.TERC_NOM), P.PEDI_ORDENCLI, "
                           "P.PEDI_ENTREGA, T.PAIS_ID, T.CIUD_COD, T.TERC_EMAIL, T.TERC_CONTACTO, T.TERC_DIR, "
                           "PA.PAIS_NOM, C.CIUD_DPTO, C.CIUD_NOM "
                           "FROM PEDIDOS P LEFT JOIN TERCEROS T ON T.TERC_NIT = P.TERC_NIT "
                           "LEFT JOIN PAISES PA ON PA.PAIS_ID = T.PAIS_ID "
                           "LEFT JOIN CIUDADES C ON C.CIUD_COD = T.CIUD_COD WHERE P.PEDI_ID = ?",
                           {pedi_id});
  if (f.empty()) return false;
  // The fifth value is stored as PEDI_NOMTERC even when the query took it from TERC_NOM, which
  // happens when the order's own name is null or blank.
  pedido = textos(f.front(), kCols);
  // Empties a list the caller may be reusing. An order without lines still returns true, with the
  // list empty.
  lineas.clear();
  for (const QVariantList& l :
       kv::filas(t, "SELECT ARTI_COD, PEDE_CANT FROM PEDIDOS_DETALLE WHERE PEDI_ID = ? ORDER BY PEDE_ITEM", {pedi_id}))
    lineas.append(textos(l, {"ARTI_COD", "PEDE_CANT"}));
  t.commit();
  return true;
}

Textos lea_destino_orden(kv::Attachment& att, const QString& terc_nit, const QString& nit_compania) {
  static const QStringList kCols = {"PAIS_ID",  "PAIS_NOM",   "CIUD_COD",      "CIUD_DPTO",
                                    "CIUD_NOM", "TERC_EMAIL", "TERC_CONTACTO", "TERC_DIR"};
  // One statement, read-only: it commits without writing to the database file. A part without its row reads empty.
  kv::Transaction t(att, true);
  // RDB$DATABASE has exactly one row and the outer joins keep it, so either half can be missing
  // without losing the other. Inside U the joins are inner: a third party whose country has no row
  // loses its city as well.
  const auto f = kv::filas(t,
                           "SELECT U.PAIS_ID, U.PAIS_NOM, U.CIUD_COD, U.CIUD_DPTO, U.CIUD_NOM, K.TERC_EMAIL, "
                           "K.TERC_CONTACTO, K.TERC_DIR FROM RDB$DATABASE "
                           "LEFT JOIN (SELECT T.PAIS_ID, P.PAIS_NOM, T.CIUD_COD, C.CIUD_DPTO, C.CIUD_NOM "
                           "FROM TERCEROS T JOIN CIUDADES C ON C.CIUD_COD = T.CIUD_COD "
                           "JOIN PAISES P ON P.PAIS_ID = T.PAIS_ID WHERE T.TERC_NIT = ?) U ON 1 = 1 "
                           "LEFT JOIN TERCEROS K ON K.TERC_NIT = ?",
                           {terc_nit.trimmed(), nit_compania.trimmed()});
  t.commit();
  return f.empty() ? Textos{} : textos(f.front(), kCols);
}

}  // namespace kv::wms
