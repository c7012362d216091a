/*
 * Gathers from the database what an electronic note needs: the print rows, the referenced invoice,
 * the third party, its place and the totals. leer fills a Datos by one of two paths, one for
 * returns (type 33) and one for the customer notes, and must succeed before the accessors are
 * used. For a return, Datos joins two sources, the print rows and the extra line columns, and its
 * accessors choose between them by column name. The smaller readers return default-valued
 * structures when the database has no row.
 */
#include "einvoice/nota_datos.h"

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/json_fe.h"

namespace kv::fe {

namespace {
QString texto_de_nota_datos(const QVariant& v) { return v.isNull() ? QString() : kv::texto_valor(v).trimmed(); }
}  // namespace

ReferenciaNota leer_referencia_nota(kv::Attachment& db, int tipo, long long id) {
  ReferenciaNota r;
  const auto f = kv::filas(db,
                           "SELECT FACTID, FACT_PREF, FACT_NUMERO, FACT_FECHA, FACT_CUFE, FACT_UUID, FACT_ORDENCLI, "
                           "MEPA_ID, FACT_CONTADO, SINREF, MONEDA_ISO, TRM, AUTO_NUMERO, AUTO_FECHA, AUTO_VENCE, "
                           "AUTO_INICIAL, AUTO_FINAL, HORA FROM FE_NOTA_REFERENCIA(?, ?)",
                           {tipo, id});
  if (f.empty()) return r;
  const QVariantList& x = f[0];
  // Null and 0 differ here: toLongLong() on the next line would give 0 for both.
  r.hay_factura = !x[0].isNull();
  r.factura_id = x[0].toLongLong();
  r.factura_prefijo = texto_de_nota_datos(x[1]);
  r.factura_numero = texto_de_nota_datos(x[2]);
  r.factura_fecha = x[3];
  r.factura_cufe = texto_de_nota_datos(x[4]);
  r.factura_uuid = texto_de_nota_datos(x[5]);
  r.factura_orden = texto_de_nota_datos(x[6]);
  r.medio_pago = texto_de_nota_datos(x[7]);
  r.contado = texto_de_nota_datos(x[8]);
  r.sin_referencia = texto_de_nota_datos(x[9]) == "S";
  r.moneda_iso = texto_de_nota_datos(x[10]);
  // Without a rate the note counts as being in local terms, with a factor of 1.
  r.tasa = x[11].isNull() ? Decimal(1) : kv::decimal_de(x[11]);
  r.auto_numero = texto_de_nota_datos(x[12]);
  r.hay_autorizacion = !r.auto_numero.isEmpty();
  r.auto_fecha = x[13];
  r.auto_vence = x[14];
  r.auto_inicial = texto_de_nota_datos(x[15]);
  r.auto_final = texto_de_nota_datos(x[16]);
  r.hora = x[17].isNull() ? QString() : x[17].toTime().toString("HH:mm:ss");
  return r;
}

}  // namespace kv::fe

namespace kv::fe::nota {

namespace {

QString txt_nota_datos(const QVariant& v) { return v.isNull() ? QString() : kv::texto_valor(v).trimmed(); }

// Blanks at the ends are allowed; an empty text, letters or a value beyond 64 bits are not.
bool es_entero_nota_datos(const QString& t) {
  bool ok = false;
  t.trimmed().toLongLong(&ok);
  return ok && !t.trimmed().isEmpty();
}

// The invoice by its id, or by its prefix and 8-digit number.
Factura leer_factura_nota_datos(kv::Attachment& db, const QString& donde, const QVariantList& p) {
  Factura f;
  // The LEFT JOIN keeps an invoice that has no payment form, with coddian empty. donde becomes
  // part of the SQL text, so callers pass fixed conditions and put the values in p.
  const auto r = kv::filas(db,
                           "SELECT F.PREF_PRE, F.FACT_NUMERO, F.FACT_CUFE, F.FACT_ORDENCLI, FP.FOPA_CODDIAN, "
                           "F.FACT_FECHA, F.FACT_TOTAL, F.FACT_CONTADO FROM FACTURAS F LEFT JOIN FORMAS_PAGO FP ON "
                           "FP.FOPA_ID = F.FACT_FORMAP WHERE " +
                               donde,
                           p);
  if (r.empty()) return f;
  f.existe = true;
  f.pref = txt_nota_datos(r[0][0]);
  f.numero = txt_nota_datos(r[0][1]);
  f.cufe = txt_nota_datos(r[0][2]);
  f.ordencli = txt_nota_datos(r[0][3]);
  f.coddian = txt_nota_datos(r[0][4]);
  f.fecha = r[0][5].toDate();
  f.total = kv::decimal_de(r[0][6]);
  f.contado = txt_nota_datos(r[0][7]) == "S";
  return f;
}

}  // namespace

Tercero leer_tercero(kv::Transaction& db, const QString& nit) {
  Tercero t;
  const auto r = kv::filas(db,
                           "SELECT IIF(TI.TIID_NATUR = 'N', '2', '1'), TI.TIID_CODIGO, IIF(T.TERC_REGIMEN = '05', "
                           "'48', '49'), T.TERC_ZONAPOSTAL, IIF(T.TERC_EMAILFE IS NULL, T.TERC_EMAIL, "
                           "T.TERC_EMAILFE), T.TERC_MATRICULA, T.TERC_RESPRUT, T.TERC_DIR, T.TERC_APELLIDO1, "
                           "T.TERC_NOMBRE1, T.TERC_APELLIDO2, T.TERC_NOMBRE2, IIF(TI.TIID_NATUR = 'N', '', "
                           "T.TERC_CONTACTO), T.TERC_EMAIL, T.TERC_NOM, T.TERC_NITCONTA, T.TERC_DVDIAN, T.TERC_DV "
                           "FROM TIPO_ID TI, TERCEROS T WHERE T.TERC_NIT = ? AND T.TERC_TIPOID = TI.TIID_COD",
                           {nit});
  if (r.empty()) {
    // The same value the query gives for a type that is not 'N', so a missing third party is
    // treated like one of those.
    t.natural = "1";
    return t;
  }
  // The indexes follow the SELECT list, so a column added there has to be added at its end or the
  // numbers below renumbered.
  auto c = [&](int i) { return txt_nota_datos(r[0][i]); };
  t.natural = c(0);
  t.tiid_codigo = c(1);
  t.regimen = c(2);
  t.zona = c(3);
  t.email = c(4);
  t.matricula = c(5);
  t.resprut = c(6);
  t.dir = c(7);
  t.apellido1 = c(8);
  t.nombre1 = c(9);
  t.apellido2 = c(10);
  t.nombre2 = c(11);
  t.contacto = c(12);
  t.email_contacto = c(13);
  t.nom = c(14);
  t.nitconta = c(15);
  t.dvdian = c(16);
  t.dv = c(17);
  return t;
}

Lugar leer_lugar(kv::Transaction& db, const QString& nit) {
  Lugar l;
  const auto r = kv::filas(db, "SELECT CIU, DPTO, CODCIU, PAISCOD, PAISNOM FROM CIUDAD_TERCERO(?)", {nit});
  if (r.empty()) return l;
  l.ciu = txt_nota_datos(r[0][0]);
  l.dpto = txt_nota_datos(r[0][1]);
  l.codciu = txt_nota_datos(r[0][2]);
  l.paiscod = txt_nota_datos(r[0][3]);
  l.paisnom = txt_nota_datos(r[0][4]);
  return l;
}

// A column present in col_lineas is read from the line rows and never from the print rows, even
// when the row is past the end, which gives zero. Other columns go to the print rows.
Decimal Datos::dec(const char* columna, int fila) const {
  const auto i = col_lineas.constFind(QString::fromLatin1(columna));
  if (i != col_lineas.cend()) return fila < lineas.size() ? kv::decimal_de(lineas[fila].value(*i)) : Decimal();
  return v->dec(columna, fila);
}

QString Datos::texto(const char* columna, int fila) const {
  const auto i = col_lineas.constFind(QString::fromLatin1(columna));
  if (i != col_lineas.cend()) return fila < lineas.size() ? txt_nota_datos(lineas[fila].value(*i)) : QString();
  return v->texto(columna, fila);
}

// Reads through the note when n is set and through the plain view otherwise, so the same code can
// walk the lines of both.
Decimal Lineas::dec(const char* columna, int fila) const { return n ? n->dec(columna, fila) : v.dec(columna, fila); }
QString Lineas::texto(const char* columna, int fila) const {
  return n ? n->texto(columna, fila) : v.texto(columna, fila);
}

bool usa_tarifa(const Datos& d, const QString& codigo) {
  for (int i = 0; i < d.filas(); ++i)
    if (d.texto("TARIFA", i) == codigo) return true;
  return false;
}

// Fills d step by step, so after a false result only error is meaningful. d keeps the address of
// c, which therefore has to outlive it.
bool leer(kv::Attachment& db, const ClaseFe& c, long long id, bool moneda_extranjera, Datos& d, QString& error) {
  d.clase = &c;
  d.id = id;
  if (c.tipo == 33) {
    d.v = std::make_unique<VistaFactura>(db, "IMPR_DEVOLUCION", id, moneda_extranjera);
    d.prefijo = d.v->texto("PREF");
    d.numero = d.v->texto("NUMERO");
    d.fecha = d.v->valor("FECHA").toDate();
    d.hora = d.v->hora();
  } else {
    d.v = std::make_unique<VistaFactura>(db, c.tipo == 41 ? "IMPR_NOTADBCL" : "IMPR_NOTACRCL", id, moneda_extranjera);
    d.prefijo = d.v->texto("PREFIJO");
    d.numero = d.v->texto("NUMERO");
    d.fecha = d.v->valor("FECHA").toDate();
  }
  const QString nombre = QString::fromUtf8(c.documento);
  if (d.v->filas() == 0) {
    error = "No se encontró " + nombre + ".";
    return false;
  }
  if (!es_entero_nota_datos(d.numero)) {
    error = "El número " + d.numero + " de " + nombre + " " + d.prefijo + " no es un número entero.";
    return false;
  }
  // The round trip through an integer drops leading zeros: "00000123" becomes "123". The check
  // above guarantees that the conversion succeeds.
  d.folio = QString::number(d.numero.trimmed().toLongLong());
  const QString bolsa =
      fdm->configuracion("FACTURACION", "POS", "CODIGO ARTICULO PARA LAS BOLSAS DE EMPAQUE A FACTURAR").trimmed();
  d.bolsa = bolsa;

  if (c.tipo == 33) {
    const auto r = kv::filas(db,
                             "SELECT D.DEVT_NOREFDIAN, D.DEVT_FACTID, M.TIMO_CODISO, D.DEVT_FACTOR FROM "
                             "DEVOLUCIONES_VENTAS D LEFT JOIN TIPOS_MONEDA M ON M.TIMO_COD = D.DEVT_MONEDA WHERE "
                             "D.DEVT_ID = ?",
                             {id});
    if (r.empty()) {
      error = "No se encontró " + nombre + ".";
      return false;
    }
    d.con_referencia = txt_nota_datos(r[0][0]) != "S";
    // A return whose invoice is not found goes on with factura.existe false; the customer notes
    // further down stop with an error instead.
    if (!r[0][1].isNull()) d.factura = leer_factura_nota_datos(db, "F.FACT_ID = ?", {r[0][1]});
    d.moneda_iso = txt_nota_datos(r[0][2]);
    const double factor = r[0][3].isNull() ? 1.0 : r[0][3].toDouble();
    // A null or zero factor becomes 1, as a zero rate does below.
    d.factor = Decimal::fromDouble(factor == 0 ? 1.0 : factor);
    const Decimal trm = d.v->dec("TRM");
    d.trm = trm.esCero() ? Decimal(1) : trm;
    // The columns of the lines the print rows lack, in the print rows' order.
    kv::ClientDataSet l("FeDevolucionLineas");
    l.set_conexion(&db);
    l.set_sql("SELECT * FROM FE_DEVOLUCION_LINEAS(:ID, :MONEDA, :BOLSA)");
    l.set_parametro("ID", id);
    l.set_parametro("MONEDA", moneda_extranjera ? QStringLiteral("S") : QStringLiteral("N"));
    l.set_parametro("BOLSA", bolsa);
    l.abrir();
    for (int i = 0; i < l.campos(); ++i) d.col_lineas.insert(l.campo(i).nombre.toUpper(), i);
    QHash<int, QVariantList> por_item;
    for (int f = 0; f < l.registros(); ++f) {
      QVariantList fila;
      for (int i = 0; i < l.campos(); ++i) fila << l.valor_fila(f, i);
      // Indexed by ITEM so that the rows can be matched to the print rows whatever order they
      // arrive in; if an ITEM repeats, the last row stays.
      por_item.insert(fila.value(d.col_lineas.value("ITEM")).toInt(), fila);
    }
    // The position is taken before the name is removed. From here on, asking for ITEM reaches the
    // print rows, and asking for CONSUMO reaches the CONSUMOFE column.
    const int consumo_fe = d.col_lineas.value("CONSUMOFE", -1);
    d.col_lineas.remove("ITEM");
    d.col_lineas.remove("CONSUMOFE");
    // The line's consumption tax is the one that is not the bag's.
    if (consumo_fe >= 0) d.col_lineas.insert("CONSUMO", consumo_fe);
    for (int i = 0; i < d.v->filas(); ++i) {
      const QVariantList fila = por_item.value(d.v->valor("ITEM", i).toInt());
      // A print row without a match gets a row of nulls, so that lineas[i] always belongs to print
      // row i. The row must be added before dec() reads it on the next line.
      d.lineas << (fila.isEmpty() ? QVariantList(l.campos()) : fila);
      d.totimpbolsa += d.dec("IMPBOLSA", i);
    }
    // The printed total includes the bag tax, which is reported separately: 1500 with 120 of bags
    // leaves 1380.
    d.totconsumo = d.v->dec("TOTCONSUMO") - d.totimpbolsa;
    const auto t = kv::filas(db,
                             "SELECT BASEIMPUESTO, MUESTRAS19, MUESTRAS5, CANTBOLSA, CANTCONSUMO, MAXIMPUPP, BASEUP "
                             "FROM FE_DEVOLUCION_TOTALES(?, ?)",
                             {id, bolsa});
    if (!t.empty()) {
      d.baseimpuesto = kv::decimal_de(t[0][0]);
      d.muestras19 = kv::decimal_de(t[0][1]);
      d.muestras5 = kv::decimal_de(t[0][2]);
      d.cantbolsa = kv::decimal_de(t[0][3]);
      d.cantconsumo = kv::decimal_de(t[0][4]);
      d.maximpupp = kv::decimal_de(t[0][5]);
      d.baseup = kv::decimal_de(t[0][6]);
    }
    return true;
  }

  const QString col = c.columna;
  // The class gives the table and the prefix of its column names; only the id is a parameter.
  const auto r = kv::filas(db,
                           QString("SELECT %1_EXENTO, %1_BASE1, %1_BASE2, %1_BASE3, %1_IVA1, %1_IVA2, %1_IVA3, "
                                   "%1_TIPO, %1_FECFAC FROM %2 WHERE %1_ID = ?")
                               .arg(col, c.tabla),
                           {id});
  if (!r.empty()) {
    for (int i = 0; i < 4; ++i) d.bases[i] = kv::decimal_de(r[0][i]);
    // Shifted by one so that ivas[i] goes with bases[i]: index 0 is the exempt base, which has no
    // IVA column, and r[0][4] lands in ivas[1].
    for (int i = 0; i < 3; ++i) d.ivas[i + 1] = kv::decimal_de(r[0][4 + i]);
    d.tipo_nota = txt_nota_datos(r[0][7]);
    d.fecfac = r[0][8].toDate();
  }
  d.hora = [&] {
    // The time comes from the latest audit entry with operation 'I' for this note, and is left
    // empty when there is none.
    const QVariant h = kv::valor_unico(db,
                                       "SELECT FIRST 1 AUDI_HORA FROM AUDITORIA WHERE TIDO_COD = ? AND AUDI_IDDOC = ? "
                                       "AND AUDI_OPER = 'I' ORDER BY AUDI_ID DESC",
                                       {c.tipo, id});
    return h.isNull() ? QString() : h.toTime().toString("HH:mm:ss");
  }();
  const QString factele = d.v->texto("FACTELE");
  d.con_referencia = !factele.isEmpty() && d.v->texto("SINREF") != "S";
  if (d.con_referencia) {
    // "FE00000123" is looked up as prefix "FE" and number "00000123". A text of 8 characters or
    // fewer is not looked up, so it ends in the error below.
    if (factele.size() > 8)
      d.factura = leer_factura_nota_datos(db, "F.PREF_PRE = ? AND F.FACT_NUMERO = ?",
                                          {factele.left(factele.size() - 8), factele.right(8)});
    if (!d.factura.existe || !es_entero_nota_datos(d.factura.numero)) {
      error = "La factura " + factele + " a la que se refiere " + nombre + " " + d.prefijo + d.numero +
              " no está registrada.";
      return false;
    }
  }
  return true;
}

QString primer_dia(const QDate& f) { return f.isValid() ? dia(QDate(f.year(), f.month(), 1)) : QString(); }

// The length of the month comes from the date itself: any day of February 2024 gives the 29th. An
// invalid date gives an empty text.
QString ultimo_dia(const QDate& f) {
  return f.isValid() ? dia(QDate(f.year(), f.month(), f.daysInMonth())) : QString();
}

}  // namespace kv::fe::nota
