/*
 * Loads a print layout from its three tables and picks which layout a document uses. Both public
 * loaders go through cargar, which reads the FORMATOS row first and then, in the same transaction,
 * the items and lines that carry its type and prefix. The prefijo_ functions only return a prefix,
 * which the caller then gives to cargar_formato. The small readers at the top turn absent columns
 * and NULLs into empty values, so the loading code needs no checks of its own.
 */
#include "printing/formato.h"

#include "data/fb.h"

namespace kv::impresion {

namespace {

// A column the result lacks reads as empty, just like a NULL, so the caller cannot tell the two
// apart.
QString texto(const Statement& s, const char* col) {
  int i = s.indice_columna(col);
  if (i < 0) return {};
  QVariant v = s.valor(i);
  if (v.isNull()) return {};
  QString t = v.toString();
  // CHAR columns come padded
  while (t.endsWith(' ')) t.chop(1);
  return t;
}

int entero(const Statement& s, const char* col) {
  int i = s.indice_columna(col);
  if (i < 0) return 0;
  QVariant v = s.valor(i);
  if (v.isNull()) return 0;
  if (v.userType() == qMetaTypeId<Decimal>()) return int(v.value<Decimal>().entero());
  // Decimal is not a type QVariant converts by itself, hence the separate branch above; other
  // values take the ordinary conversion.
  return v.toInt();
}

// Unlike entero, keeps NULL apart from 0; papel_propio relies on it to see that a measure was left
// empty.
std::optional<Decimal> decimal(const Statement& s, const char* col) {
  int i = s.indice_columna(col);
  if (i < 0) return std::nullopt;
  QVariant v = s.valor(i);
  if (v.isNull()) return std::nullopt;
  if (v.userType() == qMetaTypeId<Decimal>()) return v.value<Decimal>();
  return Decimal(static_cast<long long>(v.toLongLong()));
}

QByteArray bytes(const Statement& s, const char* col) {
  int i = s.indice_columna(col);
  if (i < 0) return {};
  return s.valor(i).toByteArray();
}

Formato leer_formato(const Statement& s) {
  Formato f;
  f.TIDO_COD = entero(s, "TIDO_COD");
  f.PREF_PRE = texto(s, "PREF_PRE");
  f.FORM_IMPRE = texto(s, "FORM_IMPRE");
  f.FORM_NROITEMS = entero(s, "FORM_NROITEMS");
  f.FORM_PAGINAS = texto(s, "FORM_PAGINAS");
  f.FORM_ENTRELINEA = entero(s, "FORM_ENTRELINEA");
  f.FORM_FONT = texto(s, "FORM_FONT");
  f.FORM_FSIZE = entero(s, "FORM_FSIZE");
  f.FORM_PAPELAN = decimal(s, "FORM_PAPELAN");
  f.FORM_PAPELAL = decimal(s, "FORM_PAPELAL");
  f.FORM_PREFITE = texto(s, "FORM_PREFITE");
  f.FORM_PREFFE = texto(s, "FORM_PREFFE");
  f.FORM_HORIZ = texto(s, "FORM_HORIZ");
  return f;
}

// Needs fi.formato already filled, since its type and prefix are the key of both queries. Items
// and lines are appended in query order.
void cargar_partes(Transaction& tra, FormatoImpresion& fi, OrdenDatos orden) {
  // DAFO_ITEM breaks ties, so items at the same height or with the same DAFO_LIQUIDA keep a fixed
  // order between prints.
  const QString orden_sql = orden == OrdenDatos::PorPosY ? QStringLiteral(" ORDER BY DAFO_POSY, DAFO_ITEM")
                                                         : QStringLiteral(" ORDER BY DAFO_LIQUIDA, DAFO_ITEM");
  Statement d(tra, "SELECT * FROM FORMATO_DATOS WHERE TIDO_COD = ? AND PREF_PRE = ?" + orden_sql);
  d.bind(0, fi.formato.TIDO_COD).bind(1, fi.formato.PREF_PRE);
  d.ejecutar();
  while (d.next()) {
    DatoFormato x;
    x.DAFO_DATO = texto(d, "DAFO_DATO");
    // Asks the raw value, because texto has already removed the blank this flag records.
    x.DAFO_DATO_CON_BLANCO = d.valor(d.indice_columna("DAFO_DATO")).toString().endsWith(' ');
    x.DAFO_IMPRIME = texto(d, "DAFO_IMPRIME");
    x.DAFO_POSX = entero(d, "DAFO_POSX");
    x.DAFO_POSY = entero(d, "DAFO_POSY");
    x.DAFO_FORMATO = texto(d, "DAFO_FORMATO");
    x.DAFO_LONG = entero(d, "DAFO_LONG");
    x.DAFO_INI = entero(d, "DAFO_INI");
    x.DAFO_REPITE = texto(d, "DAFO_REPITE");
    x.DAFO_FONT = texto(d, "DAFO_FONT");
    x.DAFO_FSIZE = entero(d, "DAFO_FSIZE");
    x.DAFO_LIQUIDA = texto(d, "DAFO_LIQUIDA");
    x.DAFO_POSYVAR = texto(d, "DAFO_POSYVAR");
    x.DAFO_ITEM = entero(d, "DAFO_ITEM");
    x.DAFO_CORTARPALABRAS = texto(d, "DAFO_CORTARPALABRAS");
    x.DAFO_JUSTIFICA = texto(d, "DAFO_JUSTIFICA");
    fi.datos.push_back(std::move(x));
  }
  Statement l(tra, "SELECT * FROM FORMATO_LINEAS WHERE TIDO_COD = ? AND PREF_PRE = ? ORDER BY FOLI_ITEM");
  l.bind(0, fi.formato.TIDO_COD).bind(1, fi.formato.PREF_PRE);
  l.ejecutar();
  while (l.next()) {
    LineaFormato x;
    x.FOLI_ITEM = entero(l, "FOLI_ITEM");
    x.FOLI_TIPO = texto(l, "FOLI_TIPO");
    x.FOLI_POSX = entero(l, "FOLI_POSX");
    x.FOLI_POSY = entero(l, "FOLI_POSY");
    x.FOLI_X = entero(l, "FOLI_X");
    x.FOLI_Y = entero(l, "FOLI_Y");
    x.FOLI_CADENA = texto(l, "FOLI_CADENA");
    x.FOLI_FONT = texto(l, "FOLI_FONT");
    x.FOLI_FSIZE = entero(l, "FOLI_FSIZE");
    x.FOLI_LIQUIDA = texto(l, "FOLI_LIQUIDA");
    x.FOLI_IMAGEN = bytes(l, "FOLI_IMAGEN");
    x.FOLI_REPITE = texto(l, "FOLI_REPITE");
    fi.lineas.push_back(std::move(x));
  }
}

// The query must return the columns of FORMATOS; only its first row is used. Without a row the
// result is nullopt and the other two tables are not queried.
std::optional<FormatoImpresion> cargar(Attachment& att, const QString& sql, const QVariantList& params,
                                       OrdenDatos orden) {
  Transaction tra(att, true);
  std::optional<FormatoImpresion> r;
  {
    Statement s(tra, sql);
    s.bind_todos(params);
    s.ejecutar();
    if (!s.next()) return std::nullopt;
    r.emplace();
    r->formato = leer_formato(s);
  }
  // Works from the key of the row just read, not from params: primer_formato knows the type but
  // learns the prefix only here.
  cargar_partes(tra, *r, orden);
  tra.commit();
  return r;
}

}  // namespace

// Both measures count or neither does: 8.5 by unset, or 8.5 by 0, is not a paper size of its own.
bool Formato::papel_propio() const {
  return FORM_PAPELAN && FORM_PAPELAL && *FORM_PAPELAN > Decimal(0) && *FORM_PAPELAL > Decimal(0);
}

// The match is exact, and with a repeated name the first in loading order wins. The pointer holds
// only while datos is not changed.
const DatoFormato* FormatoImpresion::dato(const QString& nombre) const {
  for (const auto& d : datos)
    if (d.DAFO_DATO == nombre) return &d;
  return nullptr;
}

// Starts at 0, so a layout with no printed items gives 0.
int FormatoImpresion::max_posy_impresos() const {
  int m = 0;
  for (const auto& d : datos)
    if (d.imprime()) m = std::max(m, d.DAFO_POSY);
  return m;
}

std::optional<FormatoImpresion> cargar_formato(Attachment& att, int tipo, const QString& prefijo, OrdenDatos orden) {
  return cargar(att, "SELECT * FROM FORMATOS WHERE TIDO_COD = ? AND PREF_PRE = ?", {tipo, prefijo}, orden);
}

std::optional<FormatoImpresion> primer_formato(Attachment& att, int tipo, OrdenDatos orden) {
  return cargar(att, "SELECT FIRST 1 * FROM FORMATOS WHERE TIDO_COD = ? ORDER BY PREF_PRE", {tipo}, orden);
}

// With layouts of 10, 20 and 40 rows for the prefix, 15 rows choose the one of 20. For 60 rows the
// first query finds nothing and the second takes the one of 40. An empty FORM_NROITEMS counts as
// 0, and equal sizes are settled by the lower prefix.
QString prefijo_por_items(Attachment& att, int tipo, const QString& prefijo_documento, int filas) {
  QVariant p = valor_unico(att,
                           "SELECT FIRST 1 PREF_PRE FROM FORMATOS WHERE TIDO_COD = ? AND FORM_PREFITE = ? "
                           "AND COALESCE(FORM_NROITEMS, 0) >= ? ORDER BY FORM_NROITEMS, PREF_PRE",
                           {tipo, prefijo_documento, filas});
  if (p.isNull())
    p = valor_unico(att,
                    "SELECT FIRST 1 PREF_PRE FROM FORMATOS WHERE TIDO_COD = ? AND FORM_PREFITE = ? "
                    "ORDER BY COALESCE(FORM_NROITEMS, 0) DESC, PREF_PRE",
                    {tipo, prefijo_documento});
  return p.isNull() ? QString() : p.toString().trimmed();
}

QString prefijo_representacion(Attachment& att, int tipo, const QString& prefijo_documento) {
  QVariant p = valor_unico(att,
                           "SELECT FIRST 1 PREF_PRE FROM FORMATOS WHERE TIDO_COD = ? AND FORM_PREFFE = ? "
                           "ORDER BY PREF_PRE",
                           {tipo, prefijo_documento});
  // A prefix that was found is trimmed, while the document's own goes back exactly as given.
  return p.isNull() ? prefijo_documento : p.toString().trimmed();
}

}  // namespace kv::impresion
