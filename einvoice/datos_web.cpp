/*
 * Reads the rows behind the web providers' note documents and turns their columns into trimmed
 * text, decimals and ISO dates. The readers return a struct whose existe, where it has one, stays
 * false when the query gives no row, so callers can tell a missing row from blank columns. The
 * number helpers refuse bad text by returning false, and the lookups built on them then give an
 * empty result instead of querying.
 */
#include "einvoice/datos_web.h"

#include <QDate>

#include "data/dm.h"
#include "data/fb.h"
#include "data/textos.h"
#include "einvoice/proveedores.h"
#include "einvoice/vista_factura.h"

namespace kv::fe {

namespace {
QString fecha_iso(const QVariant& v) { return v.isNull() ? QString() : v.toDate().toString("yyyy-MM-dd"); }
}  // namespace

namespace datos_web {

// NULL and blank both come out as "", so flags can be compared with "S" without a null test.
QString txt(const QVariant& v) { return v.isNull() ? QString() : kv::texto_valor(v).trimmed(); }

QString conf(const char* modulo, const char* categoria, const char* propiedad) {
  return fdm->configuracion(modulo, categoria, propiedad).trimmed();
}

Json impuesto(int id, Json monto, Json porcentaje, Json base) {
  return {{"tax_id", id},
          {"tax_amount", std::move(monto)},
          {"percent", std::move(porcentaje)},
          {"taxable_amount", std::move(base)}};
}

// Half to even: 1.00005 becomes 1.0000 and 1.00015 becomes 1.0002.
Json cuatro_decimales(Decimal d) { return numero(d.redondeado(4, Redondeo::MitadPar)); }

Cliente leer_cliente(kv::Transaction& db, const QString& nit) {
  Cliente c;
  // The fields below are taken by position, so a change to this column list has to be made there
  // too. The general e-mail steps in only when TERC_EMAILFE is NULL; a blank one stays blank. A
  // customer without an identification type counts as "1".
  const auto f = kv::filas(db,
                           "SELECT IIF(TI.TIID_NATUR = 'N', '2', '1'), TI.TIID_NOMFE, T.TERC_NOM, "
                           "IIF(T.TERC_EMAILFE IS NULL, T.TERC_EMAIL, T.TERC_EMAILFE), T.TERC_RESPRUT, T.TERC_DIR, "
                           "T.TERC_REGIMEN, T.TERC_DV, T.TERC_NITCONTA, T.TERC_DVDIAN "
                           "FROM TERCEROS T LEFT JOIN TIPO_ID TI ON TI.TIID_COD = T.TERC_TIPOID WHERE T.TERC_NIT = ?",
                           {nit});
  if (f.empty()) return c;
  c.existe = true;
  c.organizacion = txt(f[0][0]);
  c.tipo_id = txt(f[0][1]);
  c.nombre = txt(f[0][2]);
  c.correo = txt(f[0][3]);
  c.responsabilidad = responsabilidad_dianketrova(txt(f[0][4]));
  c.direccion = txt(f[0][5]);
  c.regimen = txt(f[0][6]);
  c.dv = txt(f[0][7]);
  c.nit_contable = txt(f[0][8]);
  c.dv_dian = txt(f[0][9]);
  c.municipio = txt(kv::valor_unico(db, "SELECT FIRST 1 CODPT FROM CIUDAD_TERCERO(?)", {nit}));
  return c;
}

Devolucion leer_devolucion(kv::Transaction& db, long long id) {
  Devolucion d;
  const auto f = kv::filas(db,
                           "SELECT NOREFDIAN, FACTOR, IVAINC, HAYFACTURA, FACTPREF, FACTNUMERO, FACTFECHA, FACTCUFE, "
                           "FACTTOTAL, G, G19, G5, BASEINC FROM DEVOLUCION_FE_WEB(?)",
                           {id});
  if (f.empty()) return d;
  // From here on factor is the row's value; the default of 1 remains only when there is no row.
  d.existe = true;
  d.sin_referencia = txt(f[0][0]) == "S";
  d.factor = kv::decimal_de(f[0][1]);
  d.iva_incluido = txt(f[0][2]) == "S";
  d.hay_factura = txt(f[0][3]) == "S";
  d.fact_prefijo = txt(f[0][4]);
  d.fact_numero = txt(f[0][5]);
  d.fact_fecha = fecha_iso(f[0][6]);
  d.fact_cufe = txt(f[0][7]);
  d.fact_total = kv::decimal_de(f[0][8]);
  d.g = kv::decimal_de(f[0][9]);
  d.g19 = kv::decimal_de(f[0][10]);
  d.g5 = kv::decimal_de(f[0][11]);
  d.base_inc = kv::decimal_de(f[0][12]);
  return d;
}

NotaCliente leer_nota_cliente(kv::Transaction& db, int tipo, long long id) {
  NotaCliente c;
  const auto f = kv::filas(db,
                           "SELECT NCTITIPO, FECFAC, HORA, HAYFACTURA, FACTPREF, FACTNUMERO, FACTFECHA, FACTCUFE "
                           "FROM NOTA_CLIENTE_FE_WEB(?, ?)",
                           {tipo, id});
  if (f.empty()) return c;
  c.tipo_dian = txt(f[0][0]);
  c.fecha_factura = fecha_iso(f[0][1]);
  c.hora = f[0][2].isNull() ? QString() : f[0][2].toTime().toString("HH:mm:ss");
  c.hay_factura = txt(f[0][3]) == "S";
  c.fact_prefijo = txt(f[0][4]);
  c.fact_numero = txt(f[0][5]);
  c.fact_fecha = fecha_iso(f[0][6]);
  c.fact_cufe = txt(f[0][7]);
  return c;
}

QString hora_creacion(kv::Transaction& db, int tipo, long long id) {
  // A document can have several creation marks; the order by date and then hour makes the first
  // row the newest.
  const QVariant h = kv::valor_unico(db,
                                     "SELECT FIRST 1 AUDI_HORA FROM AUDITORIA WHERE TIDO_COD = ? AND AUDI_IDDOC = ? "
                                     "AND AUDI_OPER = 'I' ORDER BY AUDI_FECHA DESC, AUDI_HORA DESC",
                                     {tipo, id});
  return h.isNull() ? QString() : h.toTime().toString("HH:mm:ss");
}

QString resolucion(kv::Transaction& db, int tipo, const QString& prefijo, const QString& numero) {
  long long n = 0;
  if (!entero(numero, n)) return {};
  // The bounds are cast to integers, so "00001234" is compared as 1234 and leading zeros do not
  // matter. When ranges overlap, the row with the latest AUTO_FECHA wins.
  return txt(kv::valor_unico(db,
                             "SELECT FIRST 1 AUTO_NUMERO FROM AUTORIZACIONES WHERE TIDO_COD = ? AND PREF_PRE = ? AND "
                             "CAST(AUTO_INICIAL AS BIGINT) <= ? AND CAST(AUTO_FINAL AS BIGINT) >= ? "
                             "ORDER BY AUTO_FECHA DESC",
                             {tipo, prefijo, n, n}));
}

bool entero(const QString& texto, long long& n) {
  const QString t = texto.trimmed();
  if (t.isEmpty()) return false;
  // QChar::isDigit also accepts the digits of other scripts, hence the limit to ASCII. Signs and
  // inner blanks are refused, and a number too long for 64 bits fails in the conversion below.
  for (const QChar ch : t)
    if (!ch.isDigit() || ch.unicode() > 127) return false;
  bool ok = false;
  n = t.toLongLong(&ok);
  return ok;
}

bool partir_factura(const QString& factura, QString& prefijo, QString& numero) {
  const QString f = factura.trimmed();
  // Exactly 8 characters would leave an empty prefix, so they are refused as well. On false,
  // prefijo and numero keep what they had.
  if (f.size() <= 8) return false;
  long long n = 0;
  if (!entero(f.right(8), n)) return false;
  prefijo = f.left(f.size() - 8);
  numero = f.right(8);
  return true;
}

Json periodo_mes(const QString& fecha) {
  const QDate d = QDate::fromString(fecha, "yyyy-MM-dd");
  const QDate inicio(d.year(), d.month(), 1);
  // The last day is the day before the first of the next month, which handles month lengths and
  // leap years: 2024-02-15 gives 2024-02-01 and 2024-02-29.
  return {{"start_date", cadena(inicio.toString("yyyy-MM-dd"))},
          {"end_date", cadena(inicio.addMonths(1).addDays(-1).toString("yyyy-MM-dd"))}};
}

Json por_unidad(Decimal monto, Decimal cantidad) { return dos_decimales(cociente(monto, cantidad, 2)); }

QByteArray texto_nota(const Json& d, bool salto_inicial) {
  return salto_inicial ? "\r\n" + texto_documento(d) : texto_documento(d);
}

QSet<QString> tarifas_devolucion(kv::Transaction& db, long long id) {
  QSet<QString> t;
  for (const auto& f : kv::filas(db, "SELECT DISTINCT TARIFA FROM FE_DEVOLUCION_LINEAS(?, 'N', '')", {id}))
    t.insert(txt(f[0]));
  return t;
}

std::optional<GrupoIva> grupo_por_columnas(const VistaFactura& v, const QStringList& codigos,
                                           const QSet<QString>& usadas, QString& error) {
  GrupoIva g;
  for (const QString& c : codigos) {
    // Both columns are needed for a code to count. With codes 1 and 20, SUMA1 100.00, IVA1 19.00
    // and no columns for 20, the group is 100.00 and 19.00 if no line has code 20, and an error if
    // one does.
    if (!v.tiene("SUMA" + c) || !v.tiene("IVA" + c)) {
      if (!usadas.contains(c)) continue;
      error = "la tarifa de IVA " + c + " de sus líneas no tiene columnas SUMA" + c + " e IVA" + c +
              " en la impresión de la devolución";
      return std::nullopt;
    }
    g.base += v.dec("SUMA" + c);
    g.iva += v.dec("IVA" + c);
  }
  return g;
}

}  // namespace datos_web
}  // namespace kv::fe
