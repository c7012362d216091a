/*
 * Answers what a document line needs to know about an article: its sale price and price limits,
 * taxes, stock, costs, units, lots and whether its code is valid. The price operations choose a
 * Variante or a Limite and hand over to precio or precio_limite, while the three validations share
 * validar and the cost look-ups share costo or costo_neg. Queries run in a short-lived Lectura on
 * the company database, except the list of equivalents, which reads on the connection directly.
 * Results return as values, reference parameters or CampoLinea handles that write into the line's
 * dataset. Settings, branch, module and the current day come from the global fdm, which must exist
 * and be connected before these operations are called.
 */
#include "data/dmart.h"

#include <optional>

#include "data/dm.h"
#include "data/fb.h"
#include "platform/dialogos.h"

using kv::Decimal;

namespace kv {

// A handle with no dataset or no field name reads as null and ignores writes, so a caller can
// leave out an output it does not want.
QVariant CampoLinea::valor() const { return ds && !nombre.isEmpty() ? ds->valor(nombre) : QVariant(); }

QString CampoLinea::texto() const { return ds && !nombre.isEmpty() ? ds->texto(nombre) : QString(); }

Decimal CampoLinea::decimal() const { return decimal_de(valor()); }

// Writes only when the new value differs from the stored one, so an operation that arrives at the
// same result leaves the dataset alone. Callers can therefore call it unconditionally.
void CampoLinea::poner(const QVariant& v) const {
  if (!ds || nombre.isEmpty()) return;
  const QVariant actual = ds->valor(nombre);
  // The field's declared type decides how the values are compared: Decimal and double fields as
  // numbers, the others by their text.
  const Campo* c = ds->buscar_campo(nombre);
  bool igual = false;
  // Null equals only null: putting 0 into a null field is a change and is written.
  if (actual.isNull() || v.isNull())
    igual = actual.isNull() && v.isNull();
  else if (c && c->tipo == qMetaTypeId<Decimal>())
    igual = decimal_de(actual) == decimal_de(v);
  else if (c && c->tipo == QMetaType::Double)
    igual = actual.toDouble() == v.toDouble();
  else
    igual = texto_valor(actual) == texto_valor(v);
  if (!igual) ds->set_valor(nombre, v);
}

}  // namespace kv

namespace {

// Decimal is a custom type to QVariant, so it has to be wrapped explicitly before it can be bound
// to a query or put in a field.
QVariant qd(Decimal d) { return QVariant::fromValue(d); }
Decimal dec(const QVariant& v) { return kv::decimal_de(v); }
// "Not empty and not 0", as the price rows' consumption is tested.
bool con_valor_dmart(const QVariant& v) { return !v.isNull() && dec(v) != Decimal(); }

QString conf(const QString& m, const QString& c, const QString& p) { return fdm->configuracion(m, c, p); }
// Only the exact text "SI" counts as yes; any other value, including an empty one or "si", counts
// as no.
bool si(const QString& m, const QString& c, const QString& p) { return conf(m, c, p) == "SI"; }

// The reads of one operation, in one read-only transaction of the company database that ends with it, so
// that nothing stays open between calls.
class Lectura {
 public:
  // Takes the connection from fdm at construction, so a Lectura cannot be built before the general
  // data module exists.
  Lectura() : tra_(fdm->Ketrova, true) {}
  // Gives the first row only, or nullopt when there is none. Where several rows could match, the
  // query itself must carry the ORDER BY that makes the choice repeatable.
  std::optional<QVariantList> fila(const QString& sql, const QVariantList& p = {}) {
    kv::Statement s(tra_, sql);
    s.bind_todos(p);
    s.ejecutar();
    if (!s.next()) return std::nullopt;
    return s.fila();
  }
  // A missing row and a null column both come back as a null value; code that must tell them apart
  // uses fila.
  QVariant valor(const QString& sql, const QVariantList& p = {}) {
    auto f = fila(sql, p);
    return f ? f->value(0) : QVariant();
  }
  std::vector<QVariantList> filas(const QString& sql, const QVariantList& p = {}) { return kv::filas(tra_, sql, p); }

 private:
  // Declared as a member so that the destructor ends it on each way out, early returns included.
  kv::Transaction tra_;
};

// Returns nullopt when the procedure gives no row, leaving the fallback to the caller: quantities
// use 1, while prices stay unmultiplied or become 0. The procedure name is pasted into the SQL
// text, so it must be a constant of the program; the article and unit are bound.
std::optional<Decimal> factor(Lectura& db, const char* procedimiento, const QString& articulo, const QString& unidad) {
  auto f = db.fila(QString("SELECT FIRST 1 FACTOR FROM %1(?, ?)").arg(procedimiento), {articulo, unidad});
  if (!f) return std::nullopt;
  return dec(f->at(0));
}
// The fallback of 1 covers only a missing row; a factor of 0 that the procedure does return is
// passed on as it is.
Decimal factor_cantidad(Lectura& db, const QString& articulo, const QString& unidad) {
  return factor(db, "FACTOR_UNIDAD_CANT", articulo, unidad).value_or(Decimal(1));
}

// Rounding digit R: the nearest multiple of 10^R, halfway to the even multiple (R = 5 rounds to fifty and
// is handled by the caller).
Decimal redondear(Decimal v, int r) { return v.redondeado(-r, kv::Redondeo::MitadPar); }

// Monday 2, Tuesday 4 ... Sunday 128, as LIPR_DIASEM marks the days of a list.
int mascara_dia(const QDate& d) { return 1 << d.dayOfWeek(); }

// The sale exemption: the article's group allows it and either the document's prefix or the customer's
// branch is exempt (the branch is read only when the prefix is not).
bool exento(Lectura& db, const QVariant& grupo_dec1818, int tipo, const QString& prefijo, const QString& nit,
            const QString& sucursal) {
  // The group is the gate: without its "S" neither of the two queries below is run, whatever the
  // prefix or the customer says.
  if (grupo_dec1818.toString() != "S") return false;
  if (db.valor("SELECT PREF_DEC1818 FROM PREFIJOS WHERE TIDO_COD = ? AND PREF_PRE = ?", {tipo, prefijo}).toString() ==
      "S")
    return true;
  return db.valor("SELECT CLSU_DEC1818 FROM CLIENTE_SUCURSALES WHERE TERC_NIT = ? AND CLCU_COD = ?", {nit, sucursal})
             .toString() == "S";
}

// Taxes of an article: rate, consumption, sugared drinks, ultra-processed, whether those two apply on
// sale, customs tariff, the group's exemption flag. All 0 when the article or its rate is missing.
struct Impuestos {
  Decimal iva, consumo, azucaradas, ultraprocesados, arancel;
  bool en_venta = false;
  QVariant grupo_dec1818;
};
// The rate is an inner join, so an article without one yields no row and loses its other taxes
// too. The group is a left join: an article without a group keeps its taxes and has a null flag,
// which exento takes as not exempt.
Impuestos impuestos(Lectura& db, const QString& articulo) {
  Impuestos i;
  auto f = db.fila(
      "SELECT T.TAIV_PORC, A.ARTI_CONSUMO, A.ARTI_IMPBA, A.ARTI_IMPUP, A.ARTI_ISVTA, A.ARTI_PORCARAN, G.GRUP_DEC1818 "
      "FROM ARTICULO A JOIN TARIFA_IVA T ON T.TAIV_COD = A.TAIV_COD LEFT JOIN GRUPO G ON G.GRUP_COD = A.GRUP_COD "
      "WHERE A.ARTI_COD = ?",
      {articulo});
  // The Decimal members keep their default value and en_venta stays false, so callers can write
  // the result without testing whether the article was found.
  if (!f) return i;
  i.iva = dec(f->at(0));
  i.consumo = dec(f->at(1));
  i.azucaradas = dec(f->at(2));
  i.ultraprocesados = dec(f->at(3));
  i.en_venta = f->at(4).toString() == "S";
  i.arancel = dec(f->at(5));
  i.grupo_dec1818 = f->at(6);
  return i;
}

}  // namespace

// How the three sale-price operations differ.
struct TfdmArt::Variante {
  // Says when the weekday and hour may replace the caller's list: only if the setting for lists in
  // force is on, never, or always. Siempre also limits that search to lists of the session's
  // branch or of no branch.
  enum class Momento { SiVigentes, Nunca, Siempre };
  Momento momento;
  QDate fecha;            // dates of the in-force test of the scales' lists
  bool con_tasa;          // the exchange rate converts prices
  bool consumo_total;     // a scale's consumption is the line's total
  bool verificar_minimo;  // plain prices refuse quantities under their minimum
};

// Without fdm the two datasets are still created but stay unconnected, so the object can be built
// before the general data module.
TfdmArt::TfdmArt(QObject* parent) : QObject(parent) {
  setObjectName("fdmArt");
  QValidarti = new kv::ClientDataSet("QValidarti", this);
  QBuscarti = new kv::ClientDataSet("QBuscarti", this);
  if (fdm) {
    QValidarti->set_conexion(&fdm->Ketrova);
    QBuscarti->set_conexion(&fdm->Ketrova);
  }
}

// --- prices ------------------------------------------------------------------------------------------------------

Decimal TfdmArt::precio(const QString& articulo, const QString& unidad, int& lista, const kv::CampoLinea& consumo,
                        Decimal cantidad, int punto_venta, Decimal tasa, const Variante& v) {
  // Works in three stages. The list of the moment may first replace lista; then, unless that list
  // has a plain price for the article, the quantity scales of the lists are searched; last comes
  // the article's row in lista itself. lista is both input and output and ends as the list that
  // gave the price. A result of 0 means no price was found or the quantity was refused.
  if (articulo.isEmpty() || unidad.isEmpty()) return {};
  const bool vigentes = si("FACTURACION", "DOCUMENTOS", "SUGERIR SOLAMENTE LAS LISTAS DE PRECIOS VIGENTES");
  // This is only the default rounding digit; a price row with its own PRAR_REDON replaces it
  // further down.
  int r = fdm->configuracion_entera("FACTURACION", "ARTICULOS", "REDONDEO AL MULTIPLO DE DIEZ EN PRECIOS");
  const QDate hoy = fdm->hoy();
  // Day and hour are taken once, so the list of the moment and the scales are judged at the same
  // instant.
  const QTime ahora = hora();
  const int mascara = mascara_dia(hoy);
  // A rate of 0 or 1 means the document is in the local currency. Leaving out 0 here also keeps
  // the divisions below from dividing by zero.
  const bool convertir = v.con_tasa && tasa != Decimal() && tasa != Decimal(1);
  Lectura db;

  // The list of the moment: weekday and hour of now. Of several, the lowest code, so that answers repeat.
  if (v.momento == Variante::Momento::Siempre || (v.momento == Variante::Momento::SiVigentes && vigentes)) {
    // A list with no weekday marked never matches here, because BIN_AND gives 0. The scale search
    // further down reads the same 0 as valid on every day.
    QString sql =
        "SELECT FIRST 1 LIPR_COD FROM LISTA_PRECIOS "
        "WHERE BIN_AND(LIPR_DIASEM, ?) <> 0 AND LIPR_HORAINI <= ? AND LIPR_HORAFIN >= ?";
    QVariantList p{mascara, ahora, ahora};
    if (v.momento == Variante::Momento::Siempre) {
      sql += " AND COALESCE(SUCU_ID, 0) IN (0, ?)";
      p << fdm->sucursal;
    }
    // When no list fits the moment, lista keeps the value the caller gave.
    if (auto f = db.fila(sql + " ORDER BY LIPR_COD", p)) lista = f->at(0).toInt();
  }

  // The last step of both price paths: apply the unit's price factor, then round. It captures r by
  // reference, so the price row's own digit must be assigned before the call. With no factor the
  // base is only rounded. For example, base 1234 with factor 12 gives 14808, and r = 2 rounds it
  // to 14800.
  auto rematar = [&](Decimal base) {
    auto f = factor(db, "FACTOR_UNIDAD_PRE", articulo, unidad);
    // A missing factor is passed as 0, which redondeo_a_cincuenta takes as "do not multiply".
    if (r == 5) return redondeo_a_cincuenta(base, f.value_or(Decimal()));
    return redondear(f ? base * *f : base, r);
  };

  // A row marked 'N' in the chosen list settles the matter: the scales are not consulted even if
  // the quantity would reach one.
  const bool plano =
      db.fila("SELECT 1 FROM PRECIOS_ARTICULO WHERE LIPR_COD = ? AND ARTI_COD = ? AND PRAR_ESCALAS = 'N'",
              {lista, articulo})
          .has_value();
  if (!plano) {
    // Names one list whose prices hold for any quantity; 0 means there is none. If it is the
    // current list the scale search is skipped, otherwise it is excluded from that search by the
    // LIPR_COD <> ? condition.
    const int fija = fdm->configuracion_entera("FACTURACION", "DOCUMENTOS",
                                               "LISTA DE PRECIOS FIJOS SIN TENER EN CUENTA LA CANTIDAD");
    if (fija == 0 || fija != lista) {
      // Scale minimums are compared with the quantity times this factor, not with the quantity as
      // typed. Three boxes with factor 12 count as 36, so among scales starting at 10, 24 and 50
      // the one of 24 is taken.
      const Decimal fc = factor_cantidad(db, articulo, unidad);
      QString sql =
          "SELECT FIRST 1 P.LIPR_COD, P.PRAR_FIJO, P.PRAR_CONSUMO, P.PRAR_REDON "
          "FROM PRECIOS_ARTICULO P JOIN LISTA_PRECIOS L ON L.LIPR_COD = P.LIPR_COD "
          "WHERE P.ARTI_COD = ? AND P.PRAR_ESCALAS = 'S' AND P.PRAR_FIJO <> 0 AND P.PRAR_CANTMIN >= 0.01 "
          "AND P.PRAR_CANTMIN <= ? AND P.LIPR_COD <> ?";
      QVariantList p{articulo, qd(cantidad * fc), fija};
      // Lists of no branch are open to all. With a session branch its own lists are added; without
      // one, the branch of the point of sale is used, and an unknown point of sale leaves just the
      // general lists.
      if (fdm->sucursal != 0) {
        sql += " AND COALESCE(L.SUCU_ID, 0) IN (0, ?)";
        p << fdm->sucursal;
      } else {
        sql += " AND COALESCE(L.SUCU_ID, 0) IN (0, COALESCE((SELECT SUCU_ID FROM PUNTO_VENTA WHERE PTVT_ID = ?), 0))";
        p << punto_venta;
      }
      // The date range is tested against the variant's date, which may be the document's, while
      // the hour range and the weekday are those of now. The values are appended in the order of
      // the question marks.
      if (vigentes) {
        sql +=
            " AND L.LIPR_FECINI <= ? AND L.LIPR_FECFIN >= ? AND L.LIPR_HORAINI <= ? AND L.LIPR_HORAFIN >= ?"
            " AND (COALESCE(L.LIPR_DIASEM, 0) = 0 OR BIN_AND(L.LIPR_DIASEM, ?) <> 0)";
        p << v.fecha << v.fecha << ahora << ahora << mascara;
      }
      // The largest minimum the quantity reaches; among equal minimums the lowest list code.
      if (auto f = db.fila(sql + " ORDER BY P.PRAR_CANTMIN DESC, P.LIPR_COD", p)) {
        // Tells the caller which list the scale belongs to, since it may differ from the one asked
        // for.
        lista = f->at(0).toInt();
        // Must come before rematar, which reads r when it is called.
        if (!f->at(3).isNull()) r = f->at(3).toInt();
        Decimal base = dec(f->at(1));
        const QVariant cons = f->at(2);
        // The consumption field becomes the amount for the whole line: 2 boxes with factor 12 and
        // a consumption of 50 give 1200. In the branches below it is the row's own figure, divided
        // by the rate when converting. A null or zero consumption leaves the field as it was.
        if (v.consumo_total) {
          if (con_valor_dmart(cons)) consumo.poner(qd(cantidad * dec(cons) * fc));
        } else if (convertir) {
          // Conversion comes before the unit factor and the rounding, so it is the price in the
          // document's currency that ends on a round multiple.
          base = base / tasa;
          if (con_valor_dmart(cons)) consumo.poner(qd(dec(cons) / tasa));
        } else if (con_valor_dmart(cons)) {
          consumo.poner(qd(dec(cons)));
        }
        return rematar(base);
      }
    }
  }

  // Reached for a plain row, for the fixed list, and also when the quantity reached no scale. With
  // no row for the list the price is 0 and the consumption field is not touched.
  auto f = db.fila(
      "SELECT FIRST 1 P.PRAR_FIJO, P.PRAR_CONSUMO, P.PRAR_CANTMIN, P.PRAR_REDON, A.ARTI_CONSUMO "
      "FROM PRECIOS_ARTICULO P LEFT JOIN ARTICULO A ON A.ARTI_COD = P.ARTI_COD "
      "WHERE P.ARTI_COD = ? AND P.LIPR_COD = ?",
      {articulo, lista});
  if (!f) return {};
  if (!f->at(3).isNull()) r = f->at(3).toInt();
  const Decimal minima = dec(f->at(2));
  // Only a positive quantity is tested, so a line whose quantity is still empty gets its price
  // without a message. On refusal the price is 0 and the consumption field keeps its value.
  if (v.verificar_minimo &&
      si("FACTURACION", "DOCUMENTOS", "VERIFICAR CANTIDAD MINIMA EN PRECIOS SIN TRAER PRECIO MINIMO") &&
      cantidad > Decimal() && cantidad < minima) {
    kv::mostrar("La cantidad indicada (" + cantidad.toString() + ") es menor a la mínima para la lista (" +
                minima.toString() + ")");
    return {};
  }
  Decimal base = dec(f->at(0));
  if (convertir) base = base / tasa;
  const Decimal resultado = rematar(base);
  // The price row's consumption wins; when it is null or 0 the article's own is used. Unlike the
  // scale path, this one always writes the field.
  consumo.poner(qd(con_valor_dmart(f->at(1)) ? dec(f->at(1)) : dec(f->at(4))));
  return resultado;
}

// Works on a copy of the list field because precio may change it, and then writes it back, even
// when the price is 0. The minimum quantity check is active only in this operation.
Decimal TfdmArt::precio_articulo(const QString& articulo, const QString& unidad, const kv::CampoLinea& lista,
                                 const kv::CampoLinea& consumo, Decimal cantidad, int punto_venta, Decimal tasa) {
  int l = lista.valor().toInt();
  Variante v{Variante::Momento::SiVigentes, fdm->hoy(), true, false, true};
  Decimal p = precio(articulo, unidad, l, consumo, cantidad, punto_venta, tasa, v);
  lista.poner(l);
  return p;
}

// Prices a line for a given date: the caller's list is not replaced by the moment's, and the date
// is used only to decide which scales are in force. lista is passed by value, so the caller does
// not learn of a scale taken from another list.
Decimal TfdmArt::precio_articulo_fecha(const QString& articulo, const QString& unidad, int lista,
                                       const kv::CampoLinea& consumo, Decimal cantidad, int punto_venta, Decimal tasa,
                                       const QDate& fecha) {
  Variante v{Variante::Momento::Nunca, fecha, true, false, false};
  return precio(articulo, unidad, lista, consumo, cantidad, punto_venta, tasa, v);
}

// The list is chosen by weekday, hour and branch whatever the setting says; the one passed in
// serves only if none matches. No exchange rate is applied.
Decimal TfdmArt::precio_articulo_pos(const QString& articulo, const QString& unidad, int lista,
                                     const kv::CampoLinea& consumo, Decimal cantidad, int punto_venta,
                                     const QDate& fecha) {
  Variante v{Variante::Momento::Siempre, fecha, false, true, false};
  return precio(articulo, unidad, lista, consumo, cantidad, punto_venta, Decimal(), v);
}

// Shared calculation of the minimum and maximum prices. The article's reference price is taken to
// the unit, freed of the consumption it may contain, converted, raised by taxes if asked and
// finally rounded. With ARTI_PRECIO 1000, factor 12, 19 % VAT, no consumption and no rate it gives
// 12000, then 14280, and 14300 with r = 2.
Decimal TfdmArt::precio_limite(const QString& articulo, const QString& unidad, const QString& con_impuestos,
                               Decimal tasa, int tipo, const QString& prefijo, const QString& nit,
                               const QString& sucursal, Limite limite) {
  if (articulo.isEmpty() || unidad.isEmpty()) return {};
  const int r = fdm->configuracion_entera("FACTURACION", "ARTICULOS", "REDONDEO AL MULTIPLO DE DIEZ EN PRECIOS");
  Lectura db;
  // The fallbacks differ on purpose of the result: without a price factor the maximum becomes 0,
  // which below means there is no maximum, while the minimums go on with a factor of 1.
  const Decimal f = limite == Limite::MaximoVenta
                        ? factor(db, "FACTOR_UNIDAD_PRE", articulo, unidad).value_or(Decimal())
                        : factor_cantidad(db, articulo, unidad);
  auto a = db.fila(
      "SELECT COALESCE(T.TAIV_PORC, 0), A.ARTI_CONSUMO, A.ARTI_PRECIO, A.ARTI_PRMAX, A.ARTI_IMPBA, A.ARTI_IMPUP, "
      "A.ARTI_ISVTA, G.GRUP_DEC1818 "
      "FROM ARTICULO A LEFT JOIN TARIFA_IVA T ON T.TAIV_COD = A.TAIV_COD LEFT JOIN GRUPO G ON G.GRUP_COD = A.GRUP_COD "
      "WHERE A.ARTI_COD = ?",
      {articulo});
  if (!a) return {};
  const Decimal consumo = dec(a->at(1));
  // Column 3 is ARTI_PRMAX, the maximum, and column 2 is ARTI_PRECIO, the base of both minimums.
  // The indexes follow the SELECT above and must move with it.
  Decimal precio = dec(a->at(limite == Limite::MaximoVenta ? 3 : 2)) * f;
  // A maximum of 0 means none is set. It has to leave here, before consumption is subtracted and
  // turns it into a negative limit.
  if (limite == Limite::MaximoVenta && precio == Decimal()) return {};
  const bool consumo_en_costo = si("INVENTARIO", "ARTICULOS", "IMPOCONSUMO COMO MAYOR VALOR DEL COSTO");
  // With this setting the stored price contains the consumption. It is taken out so that VAT is
  // not charged on it, and may be added back after VAT: 1100 with 100 of consumption and 19 % VAT
  // goes 1000, 1190, 1290.
  if (consumo_en_costo) precio -= f * consumo;
  Decimal iva = dec(a->at(0));
  // The plain minimum has no document behind it, so there is no prefix or customer to be exempt
  // by.
  if (limite != Limite::Minimo && exento(db, a->at(7), tipo, prefijo, nit, sucursal)) iva = Decimal();
  if (tasa != Decimal() && tasa != Decimal(1)) precio = precio / tasa;
  if (con_impuestos == "S") {
    precio = precio * (Decimal(1) + iva / Decimal(100));
    // The minimum for sales follows its own billing setting when adding consumption; the other two
    // limits add back exactly what was subtracted above.
    const bool sumar_consumo =
        limite == Limite::MinimoVenta
            ? si("FACTURACION", "ARTICULOS", "IMPOCONSUMO INCLUIDO EN EL PRECIO BASE DE VENTA ANTES DE IVA")
            : consumo_en_costo;
    if (sumar_consumo) precio += f * consumo;
    // ARTI_IMPBA is added as an amount, and ARTI_IMPUP is then applied as a percentage on the sum.
    // This happens only for the sales minimum of an article marked for these taxes on sale.
    if (limite == Limite::MinimoVenta && a->at(6).toString() == "S")
      precio = (precio + dec(a->at(4))) * (Decimal(1) + dec(a->at(5)) / Decimal(100));
  }
  // The unit factor is already in the price, so 0 is passed to keep it from being applied twice.
  return r == 5 ? redondeo_a_cincuenta(precio, Decimal()) : redondear(precio, r);
}

Decimal TfdmArt::precio_minimov(const QString& articulo, const QString& unidad, const QString& con_impuestos,
                                Decimal tasa, int tipo, const QString& prefijo, const QString& nit,
                                const QString& sucursal) {
  return precio_limite(articulo, unidad, con_impuestos, tasa, tipo, prefijo, nit, sucursal, Limite::MinimoVenta);
}

Decimal TfdmArt::precio_maximov(const QString& articulo, const QString& unidad, const QString& con_impuestos,
                                Decimal tasa, int tipo, const QString& prefijo, const QString& nit,
                                const QString& sucursal) {
  return precio_limite(articulo, unidad, con_impuestos, tasa, tipo, prefijo, nit, sucursal, Limite::MaximoVenta);
}

// The document type, prefix and customer are placeholders: precio_limite does not look at them for
// Limite::Minimo.
Decimal TfdmArt::precio_minimo(const QString& articulo, const QString& unidad, const QString& con_impuestos,
                               Decimal tasa) {
  return precio_limite(articulo, unidad, con_impuestos, tasa, 0, QString(), QString(), QString(), Limite::Minimo);
}

// Rounds to the nearest fifty by doubling, rounding to hundreds and halving: 1270 becomes 2540,
// 2500 and then 1250. The half goes to the even hundred of the doubled value, so 1225 gives 1200
// and 1275 gives 1300. A factor of 0 means no factor.
Decimal TfdmArt::redondeo_a_cincuenta(Decimal monto, Decimal factor) {
  const Decimal v = factor == Decimal() ? monto : monto * factor;
  return (v * Decimal(2)).redondeado(-2, kv::Redondeo::MitadPar) / Decimal(2);
}

// Follows the same precedence as precio: the digit of the article's row in the list, or the
// general setting when the row is missing or its digit is null.
int TfdmArt::redondeo_articulo(const QString& articulo, int lista) {
  Lectura db;
  QVariant r = db.valor("SELECT FIRST 1 PRAR_REDON FROM PRECIOS_ARTICULO WHERE ARTI_COD = ? AND LIPR_COD = ?",
                        {articulo, lista});
  if (!r.isNull()) return r.toInt();
  return fdm->configuracion_entera("FACTURACION", "ARTICULOS", "REDONDEO AL MULTIPLO DE DIEZ EN PRECIOS");
}

// Gives the highest discount allowed, as a percentage. An unknown article or a null maximum gives
// 100, that is, no limit. A stored 0 is ambiguous, and a setting decides whether it forbids
// discounts or also means no limit.
Decimal TfdmArt::descuento_articulo(const QString& articulo) {
  Lectura db;
  const QVariant d = db.valor("SELECT ARTI_DTOMAX FROM ARTICULO WHERE ARTI_COD = ?", {articulo});
  if (d.isNull()) return Decimal(100);
  if (dec(d) != Decimal()) return dec(d);
  return si("FACTURACION", "DOCUMENTOS", "INTERPRETAR DESCUENTO MAXIMO POR ARTICULO EN CERO COMO LIMITE")
             ? Decimal()
             : Decimal(100);
}

// Writes the unit cost and the profit of the whole line. When the price includes VAT the cost is
// raised by the same rate so that both are comparable: a cost of 1000 at 19 % becomes 1190, and 2
// units sold at 1500 leave 620.
void TfdmArt::utilidad_doc(const QString& articulo, const QString& unidad, const QDate& fecha, Decimal cantidad,
                           Decimal precio_neto, const kv::CampoLinea& costo, const kv::CampoLinea& utilidad,
                           const QString& iva_incluido) {
  Decimal c = costo_promedio(articulo, unidad, fecha);
  if (iva_incluido == "S") {
    Lectura db;
    const Decimal iva =
        dec(db.valor("SELECT T.TAIV_PORC FROM ARTICULO A JOIN TARIFA_IVA T ON T.TAIV_COD = A.TAIV_COD "
                     "WHERE A.ARTI_COD = ?",
                     {articulo}));
    c = c * (Decimal(1) + iva / Decimal(100));
  }
  costo.poner(qd(c));
  utilidad.poner(qd((precio_neto - c) * cantidad));
}

// --- stock and costs ---------------------------------------------------------------------------------------------

bool TfdmArt::existencia_insuficiente(const QString& articulo, const QString& bodega, const QDate& fecha,
                                      Decimal cantidad, const QString& unidad, bool reservas) {
  // True means the line may go on, false that it is refused; the name suggests the reverse. The
  // checks run in order: stock, reservations, minimum. An early return skips the later ones, so a
  // line warned about short stock is not checked for reservations or the minimum.
  if (articulo.isEmpty() || bodega.isEmpty()) return true;
  const QString accion = conf("INVENTARIO", "EXISTENCIAS", "ACCION A TOMAR SI LA EXISTENCIA ES INSUFICIENTE");
  // Ignoring short stock also switches off the reservation and minimum checks.
  if (accion == "IGNORAR") return true;
  Lectura db;
  auto a = db.fila(
      "SELECT A.ARTI_EXIST, A.ARTI_ENSAMBLE, S.SUBG_VALEX, M.MARC_VALEX FROM ARTICULO A "
      "LEFT JOIN SUBGRUPO S ON S.GRUP_COD = A.GRUP_COD AND S.SUBG_COD = A.SUBG_COD "
      "LEFT JOIN MARCAS M ON M.MARC_COD = A.MARC_COD WHERE A.ARTI_COD = ?",
      {articulo});
  if (!a) return true;
  const QString control = a->at(0).toString();
  // Only articles whose stock is controlled and whose ARTI_ENSAMBLE is exactly "N" are checked;
  // the rest pass, as does an article that is not found.
  if (control == "N" || control == "T" || a->at(1).toString() != "N") return true;
  const QString regla =
      conf("INVENTARIO", "EXISTENCIAS",
           "PERMITIR EXISTENCIAS NEGATIVAS CON BASE EN CONFIGURACION DEL SUBGRUPO/MARCA DE INVENTARIO");
  // Under either rule only articles whose subgroup or brand is marked "S" go on to be checked. An
  // article with no subgroup or brand gets a null from the left join and passes.
  if (regla == "SUBGRUPO" && a->at(2).toString() != "S") return true;
  if (regla == "MARCA" && a->at(3).toString() != "S") return true;

  auto e = db.fila("SELECT EXISTENCIA, RESERVADO FROM EXISTENCIAS_UNIDAD_BOD(?, ?, ?, ?)",
                   {articulo, fecha, unidad, bodega});
  // No row at all is refused under each action other than IGNORAR, even where short stock would
  // only cause a warning.
  if (!e) {
    kv::mostrar("El artículo nunca ha tenido existencia en la bodega.");
    return false;
  }
  const Decimal existencia = dec(e->at(0));
  const Decimal reservado = dec(e->at(1));
  // Quantities are shown only to users with option 4 of the module (inventory for the receivables module).
  auto ve_cantidades = [] {
    return fdm->valide_acceso(fdm->modulo == "CARTERA" ? QString("INVENTARIO") : fdm->modulo, 4);
  };

  if (existencia < cantidad) {
    const QString corto = "la existencia del artículo " + articulo + " es insuficiente en la bodega " + bodega;
    const QString cifras = "Disponible: " + existencia.toGrouped(2) + " Mov:" + cantidad.toGrouped(2);
    // AVISAR leaves a warning and goes on, AVISARG shows a message and goes on, and PROHIBIR shows
    // it and refuses. Another value falls through to the checks below.
    if (accion == "AVISAR") {
      fdm->mostrar_advertencia(ve_cantidades() ? corto + ". " + cifras : corto);
      return true;
    }
    if (accion == "AVISARG" || accion == "PROHIBIR") {
      kv::mostrar(ve_cantidades() ? corto + "\n" + cifras : corto);
      return accion == "AVISARG";
    }
  }

  if (reservas) {
    // Stock can be enough and still be promised elsewhere: with 10 in stock and 4 reserved, a
    // quantity of 7 passes the first check and is caught here, because only 6 are free.
    const Decimal disponible = existencia - reservado;
    if (cantidad > disponible) {
      const QString reaccion = conf("INVENTARIO", "EXISTENCIAS", "ACCION A TOMAR SI LA EXISTENCIA ESTA RESERVADA");
      const QString corto = "La existencia del artículo " + articulo + " está reservada.";
      if (reaccion == "PROHIBIR") {
        kv::mostrar(ve_cantidades() ? corto + "\nDisponible: " + disponible.toGrouped(2) : corto);
        return false;
      }
      if (reaccion == "AVISAR") {
        fdm->mostrar_advertencia(ve_cantidades() ? corto + " Disponible: " + disponible.toGrouped(2) : corto);
        return true;
      }
    }
  }

  // Advice only: the result is true whether or not the warning appears.
  if (si("INVENTARIO", "EXISTENCIAS", "AVISAR SI EXISTENCIA BAJO MINIMO")) {
    const QVariant minimo = db.valor("SELECT MINIMO FROM MINIMO_ARTICULO(?, ?, ?)", {articulo, fecha, bodega});
    // The minimum is kept in the main unit; what stays is turned into it before comparing.
    if (minimo.isNull() || dec(minimo) != Decimal()) {
      // With 5 boxes in stock, 3 going out and a factor of 12, the 2 that stay count as 24; a
      // minimum of 30 brings the warning.
      if ((existencia - cantidad) * factor_cantidad(db, articulo, unidad) < dec(minimo))
        fdm->mostrar_advertencia("La existencia quedará bajo el mínimo.");
    }
  }
  return true;
}

Decimal TfdmArt::existencia_disponible(const QString& articulo, const QString& bodega, const QDate& fecha,
                                       const QString& unidad) {
  if (articulo.isEmpty() || bodega.isEmpty()) return {};
  Lectura db;
  auto e = db.fila("SELECT EXISTENCIA FROM EXISTENCIAS_UNIDAD_BOD(?, ?, ?, ?)", {articulo, fecha, unidad, bodega});
  if (!e) {
    kv::mostrar("El artículo nunca ha tenido existencia en la bodega.");
    return {};
  }
  // Negative stock is reported as 0, so the caller can use the result directly as an upper bound
  // for a quantity.
  const Decimal existencia = dec(e->at(0));
  return existencia > Decimal() ? existencia : Decimal();
}

// Returns the excess over the recommended maximum as the procedure gives it, and shows a message
// only when it is positive. It never blocks the movement; that is left to the caller.
Decimal TfdmArt::maximo_articulo(const QString& articulo, const QString& bodega, const QDate& fecha, Decimal cantidad) {
  if (articulo.isEmpty() || cantidad == Decimal()) return {};
  Lectura db;
  const Decimal exceso =
      dec(db.valor("SELECT EXCESO FROM MAXIMO_ARTICULO(?, ?, ?, ?)", {articulo, fecha, bodega, qd(cantidad)}));
  if (exceso > Decimal())
    kv::mostrar("El artículo " + articulo + " quedará por encima del máximo recomendado en " + exceso.toString() +
                " unidades.");
  return exceso;
}

// Common body of the cost look-ups whose procedure receives the unit, so the result is used
// without applying a factor. The column and procedure names are pasted into the SQL and must be
// constants.
Decimal TfdmArt::costo(const char* procedimiento, const char* columna, const QString& articulo, const QString& unidad,
                       const QDate& fecha) {
  if (articulo.isEmpty() || unidad.isEmpty()) return {};
  Lectura db;
  return dec(db.valor(QString("SELECT %1 FROM %2(?, ?, ?)").arg(columna, procedimiento), {articulo, fecha, unidad}));
}

// This procedure takes no unit, so the factor is applied here: a cost of 500 with factor 12 gives
// 6000 for the box.
Decimal TfdmArt::costo_neg(const char* columna, const QString& articulo, const QString& unidad, const QDate& fecha) {
  if (articulo.isEmpty() || unidad.isEmpty()) return {};
  Lectura db;
  const Decimal c =
      dec(db.valor(QString("SELECT %1 FROM COSTO_NEG_PROMEDIO_Y_ULTIMO(?, ?)").arg(columna), {articulo, fecha}));
  return c * factor_cantidad(db, articulo, unidad);
}

Decimal TfdmArt::ultimo_costo(const QString& articulo, const QString& unidad, const QDate& fecha) {
  return costo("ULTIMO_COSTO", "UCOSTO", articulo, unidad, fecha);
}
Decimal TfdmArt::ultimo_costo_niif(const QString& articulo, const QString& unidad, const QDate& fecha) {
  return costo("ULTIMO_COSTO_NIIF", "UCOSTO", articulo, unidad, fecha);
}
Decimal TfdmArt::costo_promedio(const QString& articulo, const QString& unidad, const QDate& fecha) {
  return costo("COSTO_PROMEDIO_UNIDAD", "COSTO", articulo, unidad, fecha);
}
Decimal TfdmArt::costo_promedio_niif(const QString& articulo, const QString& unidad, const QDate& fecha) {
  return costo("COSTO_PROMEDIO_UNIDAD_NIIF", "COSTO", articulo, unidad, fecha);
}
Decimal TfdmArt::ultimo_costo_neg(const QString& articulo, const QString& unidad, const QDate& fecha) {
  return costo_neg("UCOSTO", articulo, unidad, fecha);
}
Decimal TfdmArt::costo_promedio_neg(const QString& articulo, const QString& unidad, const QDate& fecha) {
  return costo_neg("COSTOP", articulo, unidad, fecha);
}

// Only movements with a positive MVAR_CONS count; an article that has none but others is reported
// as without movement.
bool TfdmArt::tiene_movimiento(const QString& articulo) {
  Lectura db;
  return db.fila("SELECT FIRST 1 MVAR_CONS FROM MOVIMIENTO_ARTICULO WHERE MVAR_CONS > 0 AND ARTI_COD = ?", {articulo})
      .has_value();
}

bool TfdmArt::entrada_ensamble_automatico(const QString& articulo) {
  // The result is true only if the setting is exactly "NO" and the article is marked for automatic
  // assembly. The setting is tested first, so otherwise the article is not read.
  if (conf("INVENTARIO", "ENSAMBLES", "PERMITIR HACER INGRESOS AL INVENTARIO DE PRODUCTOS CON ENSAMBLE AUTOMATICO") !=
      "NO")
    return false;
  return columna_articulo(articulo, "ARTI_ENSAMBLE").toString() == "S";
}

// --- taxes -------------------------------------------------------------------------------------------------------

void TfdmArt::imptos_articulo(const QString& articulo, const kv::CampoLinea& iva, const kv::CampoLinea& consumo) {
  // Both fields are written even when the article is not found, so the taxes of the article
  // previously on the line do not remain.
  Lectura db;
  const Impuestos i = impuestos(db, articulo);
  iva.poner(qd(i.iva));
  consumo.poner(qd(i.consumo));
}

// The sales form: an exemption clears the consumption as well as the VAT.
void TfdmArt::imptos_articulov(const QString& articulo, const kv::CampoLinea& iva, const kv::CampoLinea& consumo,
                               int tipo, const QString& prefijo, const QString& nit, const QString& sucursal) {
  Lectura db;
  const Impuestos i = impuestos(db, articulo);
  const bool libre = exento(db, i.grupo_dec1818, tipo, prefijo, nit, sucursal);
  iva.poner(qd(libre ? Decimal() : i.iva));
  consumo.poner(qd(libre ? Decimal() : i.consumo));
}

void TfdmArt::imptos_articulovi(const QString& articulo, const kv::CampoLinea& iva, const kv::CampoLinea& consumo,
                                const kv::CampoLinea& ultraprocesados, const kv::CampoLinea& azucaradas, int tipo,
                                const QString& prefijo, const QString& nit, const QString& sucursal) {
  // An empty code leaves the four fields as they are, unlike the other tax operations, which write
  // zeros.
  if (articulo.isEmpty()) return;
  Lectura db;
  const Impuestos i = impuestos(db, articulo);
  if (exento(db, i.grupo_dec1818, tipo, prefijo, nit, sucursal)) {
    for (const auto* c : {&iva, &consumo, &ultraprocesados, &azucaradas}) c->poner(qd(Decimal()));
    return;
  }
  iva.poner(qd(i.iva));
  consumo.poner(qd(i.consumo));
  const bool bebidas = si("FACTURACION", "DOCUMENTOS", "RESPONSABLE DE IMPUESTO A BEBIDAS AZUCARADAS");
  const bool ultra = si("FACTURACION", "DOCUMENTOS", "RESPONSABLE DE IMPUESTO A ULTRAPROCESADOS");
  // Two conditions must meet: the company is responsible for the tax by its setting, and the
  // article is marked to bear it on sale. Otherwise 0 is written, which also clears an earlier
  // value.
  azucaradas.poner(qd(bebidas && i.en_venta ? i.azucaradas : Decimal()));
  ultraprocesados.poner(qd(ultra && i.en_venta ? i.ultraprocesados : Decimal()));
}

void TfdmArt::imptos_articuloc(const QString& nit, const QString& articulo, const kv::CampoLinea& iva,
                               const kv::CampoLinea& consumo, const kv::CampoLinea& ultraprocesados,
                               const kv::CampoLinea& azucaradas) {
  // On purchases the supplier decides: its own flags turn each of the two special taxes on.
  // Neither the article's on-sale mark nor the sale exemption is consulted, and a supplier without
  // a PROVEEDORES row gives 0 for both.
  Lectura db;
  const Impuestos i = impuestos(db, articulo);
  auto p = db.fila("SELECT PROV_IMPBA, PROV_IMPUP FROM PROVEEDORES WHERE TERC_NIT = ?", {nit});
  iva.poner(qd(i.iva));
  consumo.poner(qd(i.consumo));
  azucaradas.poner(qd(p && p->at(0).toString() == "S" ? i.azucaradas : Decimal()));
  ultraprocesados.poner(qd(p && p->at(1).toString() == "S" ? i.ultraprocesados : Decimal()));
}

void TfdmArt::imptos_articuloimp(const QString& articulo, const kv::CampoLinea& iva, const kv::CampoLinea& consumo,
                                 const kv::CampoLinea& arancel) {
  Lectura db;
  const Impuestos i = impuestos(db, articulo);
  iva.poner(qd(i.iva));
  consumo.poner(qd(i.consumo));
  arancel.poner(qd(i.arancel));
}

// --- units, lots, price lists, warehouses --------------------------------------------------------------------------

void TfdmArt::unidades(const char* procedimiento, const QString& articulo, QStringList& lista) {
  // The units keep the order in which the procedure returns them, and valide_unidad relies on it
  // by taking the first as the default.
  lista.clear();
  Lectura db;
  for (const auto& f : db.filas(QString("SELECT UNIDAD FROM %1(?)").arg(procedimiento), {articulo}))
    lista << f.at(0).toString();
}

void TfdmArt::lista_unidades(const QString& articulo, QStringList& lista) { unidades("UNIDADES", articulo, lista); }

// The join drops equivalents whose article no longer exists; the rest come in the order of their
// item number.
QStringList TfdmArt::lista_equivalentes(const QString& articulo) {
  QStringList r;
  for (const auto& f :
       kv::filas(fdm->Ketrova,
                 "SELECT AE.AREQ_EQUIVALE FROM ARTICULO_EQUIVALENCIA AE JOIN ARTICULO A ON A.ARTI_COD = "
                 "AE.AREQ_EQUIVALE WHERE AE.ARTI_COD = ? ORDER BY AE.AREQ_ITEM",
                 {articulo}))
    r << f.at(0).toString();
  return r;
}

// The restricted list applies only in the billing module. validar makes the same choice, so the
// unit it proposes and the units offered come from matching sources.
void TfdmArt::lista_unidadesv(const QString& articulo, QStringList& lista) {
  const bool ventas = fdm->modulo == "FACTURACION" &&
                      si("FACTURACION", "DOCUMENTOS", "MOSTRAR SOLO UNIDADES MARCADAS PARA VENTA EN DOCUMENTOS");
  unidades(ventas ? "UNIDADES_VENTAS" : "UNIDADES", articulo, lista);
}

// Tries an exact match, then one that ignores case, and last falls back to the article's first
// unit. If the article has no units, value(0) is an empty string and the field is emptied.
void TfdmArt::valide_unidad(const QString& articulo, const kv::CampoLinea& unidad) {
  const QString escrita = unidad.texto();
  if (articulo.isEmpty() || escrita.isEmpty()) return;
  QStringList lista;
  lista_unidades(articulo, lista);
  if (lista.contains(escrita)) return;
  // The same unit typed in another case takes its stored spelling, not another unit and factor.
  for (const QString& u : lista)
    if (u.compare(escrita, Qt::CaseInsensitive) == 0) {
      unidad.poner(u);
      return;
    }
  unidad.poner(lista.value(0));
}

// The neutral 1 lets callers multiply without testing whether the line already has an article and
// a unit.
Decimal TfdmArt::factor_unidad(const QString& articulo, const QString& unidad) {
  if (articulo.isEmpty() || unidad.isEmpty()) return Decimal(1);
  Lectura db;
  return factor_cantidad(db, articulo, unidad);
}

void TfdmArt::lista_lotes(const QString& articulo, const QString& bodega, Decimal cantidad, QStringList& lista) {
  lista.clear();
  Lectura db;
  for (const auto& f : db.filas("SELECT LOTE FROM LISTA_LOTES(?, ?, ?)", {articulo, bodega, qd(cantidad)}))
    lista << f.at(0).toString();
}

// Fills two parallel lists: textos[i] describes lotes[i], so they must be kept in the same order.
// A text reads like "L01 V:2030/03/31 Cnt:12", and a lot without an expiry date shows nothing
// after "V:".
void TfdmArt::lista_lotesv(const QString& articulo, const QString& bodega, Decimal cantidad, QStringList& lotes,
                           QStringList& textos) {
  lotes.clear();
  textos.clear();
  Lectura db;
  for (const auto& f :
       db.filas("SELECT LOTE, SALDO, VENCE FROM LISTA_LOTES(?, ?, ?)", {articulo, bodega, qd(cantidad)})) {
    lotes << f.at(0).toString();
    textos << f.at(0).toString() + " V:" + f.at(2).toDate().toString("yyyy/MM/dd") + " Cnt:" + dec(f.at(1)).toString();
  }
}

// Looks for one lot that covers the whole quantity. Failing that it takes the lot with the largest
// balance and lowers the quantity field to what it holds, so the caller must read the quantity
// again afterwards. With no lot at all, the lot is emptied and the quantity set to 0.
void TfdmArt::seleccione_lote(const QString& articulo, const QString& bodega, const kv::CampoLinea& cantidad,
                              const QString& unidad, QString& lote) {
  if (articulo.isEmpty()) return;
  Lectura db;
  // Lot balances are compared in the main unit, so the quantity is multiplied by the factor on the
  // way in and the balance divided by it on the way out.
  const Decimal f = unidad.isEmpty() ? Decimal(1) : factor_cantidad(db, articulo, unidad);
  const QString elegido =
      db.valor("SELECT LOTE FROM SELECCIONE_LOTE(?, ?, ?)", {articulo, bodega, qd(cantidad.decimal() * f)}).toString();
  if (!elegido.isEmpty()) {
    lote = elegido;
    return;
  }
  auto mayor = db.fila("SELECT LOTE, SALDO FROM MAYOR_SALDO_LOTE(?, ?)", {articulo, bodega});
  if (!mayor) {
    fdm->mostrar_advertencia("No hay ningún lote para ese artículo.");
    lote.clear();
    cantidad.poner(qd(Decimal()));
    return;
  }
  fdm->mostrar_advertencia("La existencia de cualquier lote de " + articulo +
                           " es insuficiente. Se suguiere la cantidad máxima disponible.");
  lote = mayor->at(0).toString();
  // Asking for 5 boxes with factor 12 needs 60; if the largest lot holds 48, the field becomes 4
  // boxes.
  cantidad.poner(qd(dec(mayor->at(1)) / f));
}

Decimal TfdmArt::saldo_lote(const QString& articulo, const QString& bodega, const QString& lote) {
  if (articulo.isEmpty() || lote.isEmpty()) return {};
  Lectura db;
  return dec(db.valor("SELECT SALDO FROM SALDO_LOTE(?, ?, ?)", {articulo, bodega, lote}));
}

bool TfdmArt::alerta_vencimiento_lote(const QString& articulo, const QString& bodega, const QDate& fecha,
                                      const QString& lote) {
  Lectura db;
  // True means there is no objection to the lot. Articles not controlled by lots, those without
  // "L", are not checked.
  if (db.valor("SELECT ARTI_EXIST FROM ARTICULO WHERE ARTI_COD = ?", {articulo}).toString() != "L") return true;
  const QDate vence = db.valor("SELECT LOTE_VENCE FROM LOTES WHERE ARTI_COD = ? AND BODE_COD = ? AND LOTE_NRO = ?",
                               {articulo, bodega, lote})
                          .toDate();
  // Lots without expiry go last: they must not hide a lot that does expire first.
  auto otro = db.fila(
      "SELECT FIRST 1 LOTE_NRO, LOTE_VENCE FROM LOTES WHERE ARTI_COD = ? AND BODE_COD = ? AND LOTE_SALDO > 0 "
      "AND LOTE_FECHA <= ? AND LOTE_NRO <> ? ORDER BY LOTE_VENCE NULLS LAST, LOTE_ID",
      {articulo, bodega, fecha, lote});
  // Without a date on both sides there is nothing to compare. Equal dates are accepted below.
  if (!otro || otro->at(1).isNull() || !vence.isValid()) return true;
  const QDate vence_otro = otro->at(1).toDate();
  if (vence <= vence_otro) return true;
  kv::mostrar("El lote " + otro->at(0).toString() + " del artículo " + articulo + " en la bodega " + bodega +
              " se vence antes (" + vence_otro.toString("yyyy/MM/dd") + ") que el lote seleccionado:" + lote);
  return false;
}

bool TfdmArt::bodega_lote(const QString& bodega) {
  Lectura db;
  return db.valor("SELECT BODE_LOTES FROM BODEGA WHERE BODE_COD = ?", {bodega}).toString() == "S";
}

bool TfdmArt::grupo_bodega(const QString& articulo, const QString& bodega) {
  Lectura db;
  // A warehouse row with a blank subgroup covers the article's whole group; one with a subgroup
  // matches only that subgroup.
  auto f = db.fila(
      "SELECT FIRST 1 G.BODG_ITEM FROM ARTICULO A JOIN BODEGA_GRUPOS G ON G.BODG_GRUPO = A.GRUP_COD "
      "WHERE A.ARTI_COD = ? AND G.BODE_COD = ? AND (G.BODG_SUBG = A.SUBG_COD OR COALESCE(G.BODG_SUBG, '') = '') "
      "ORDER BY G.BODG_ITEM",
      {articulo, bodega});
  return f && f->at(0).toInt() != 0;
}

void TfdmArt::stand_articulo(const QString& articulo, const QString& bodega, QString& stand) {
  Lectura db;
  stand =
      db.valor("SELECT STAND_COD FROM STANDS WHERE ARTI_COD = ? AND STAND_BODEGA = ?", {articulo, bodega}).toString();
}

// The names alone are returned, but in the order of the list codes. The date, the hour of now and
// the session's branch go to the procedure, which makes the selection.
void TfdmArt::lista_listas(const QString& articulo, const QString& vigentes, const QDate& fecha, QStringList& lista) {
  lista.clear();
  Lectura db;
  for (const auto& f : db.filas("SELECT NOMLISTA FROM LISTAS_ARTICULO(?, ?, 0, ?, ?, ?) ORDER BY CODLISTA",
                                {articulo, fecha, vigentes, hora(), fdm->sucursal}))
    lista << f.at(0).toString();
}

// --- validation and look-ups -------------------------------------------------------------------------------------

bool TfdmArt::validar(Validacion tipo, const QString& nit, const QString& codigo, const kv::CampoLinea& cod,
                      const kv::CampoLinea& descripcion, const kv::CampoLinea& unidad) {
  // The result tells whether the article is controlled by lots, not whether the code is valid:
  // false also comes back for a valid article without lots. A code that is not found is recognised
  // by the emptied cod field.
  if (codigo.isEmpty()) return false;
  std::optional<QVariantList> f;
  // Nothing stored is longer than what the look-up takes; a longer text is simply not found.
  if (codigo.size() <= 100) {
    Lectura db;
    if (tipo == Validacion::Documento) {
      const bool ventas = fdm->modulo == "FACTURACION" &&
                          si("FACTURACION", "DOCUMENTOS", "MOSTRAR SOLO UNIDADES MARCADAS PARA VENTA EN DOCUMENTOS");
      f = db.fila(ventas ? "SELECT TIPO, DESCRIPCION, UNIDAD, ID, LOTE FROM VALIDE_ARTICULO_VENTAS(?)"
                         : "SELECT TIPO, DESCRIPCION, UNIDAD, ID, LOTE FROM VALIDE_ARTICULO(?)",
                  {codigo});
    } else {
      f = db.fila("SELECT TIPO, DESCRIPCION, UNIDAD, ID, LOTE FROM VALIDE_ARTICULO_CMP(?, ?)", {codigo, nit});
    }
  }
  const int t = f ? f->at(0).toInt() : 0;
  // No row and type 0 are treated alike. The hand-off field in fdm is emptied together with the
  // line's code so that no window picks up the previous article.
  if (t == 0) {
    cod.poner(QString());
    fdm->codigo_articulo.clear();
    // Purchase quotations report through the status bar, the other two kinds through a message
    // box.
    if (tipo == Validacion::CotizacionCompra)
      fdm->mostrar_advertencia("El artículo " + codigo + " no existe.");
    else
      kv::mostrar("Código no encontrado");
    return false;
  }
  // Type 3 is accepted only in the two purchase forms. A rejected type ends here without a message
  // and without touching the line.
  if (!(t == 1 || t == 2 || (t == 3 && tipo != Validacion::Documento))) return false;
  const QString id = f->at(3).toString();
  const bool por_lotes = f->at(4).toString() == "L";
  // A purchase line that already holds this article is left alone, so its description and unit
  // stay and the alert is not repeated.
  if (tipo == Validacion::Compra && cod.texto() == id) return por_lotes;

  // The code found replaces what was typed, which may have been another identifier of the article.
  // It has to be written before the steps below, which read it back from the field.
  cod.poner(id);
  mostrar_alerta_articulo(codigo, fdm->hoy());
  // Only a blank description is filled, so a text already on the line survives.
  if (descripcion.texto().isEmpty()) descripcion.poner(f->at(1));
  // Decimals are allowed unless the article says "N"; a null column counts as allowed. The flag
  // describes the last article validated.
  usa_decimales = columna_articulo(cod.texto(), "ARTI_DECIMALES").toString() != "N";
  const QString propuesta = f->at(2).toString();
  // A missing unit is an error except for the code ".t", which is accepted without one. As with
  // the description, a unit already on the line is not replaced.
  if (!propuesta.isEmpty() || cod.texto() == ".t") {
    if (unidad.texto().isEmpty()) unidad.poner(propuesta);
    return por_lotes;
  }
  if (tipo == Validacion::CotizacionCompra)
    fdm->mostrar_advertencia("No se encontró una unidad válida para el artículo " + codigo);
  else
    kv::mostrar("No se encontró una unidad válida para el arrículo " + cod.texto());
  return false;
}

bool TfdmArt::valide_articulo(const QString& codigo, const kv::CampoLinea& cod, const kv::CampoLinea& descripcion,
                              const kv::CampoLinea& unidad) {
  return validar(Validacion::Documento, QString(), codigo, cod, descripcion, unidad);
}

bool TfdmArt::valide_articulo_cmp(const QString& nit, const QString& codigo, const kv::CampoLinea& cod,
                                  const kv::CampoLinea& descripcion, const kv::CampoLinea& unidad) {
  return validar(Validacion::Compra, nit, codigo, cod, descripcion, unidad);
}

bool TfdmArt::valide_articulo_cotcmp(const QString& nit, const QString& codigo, const kv::CampoLinea& cod,
                                     const kv::CampoLinea& descripcion, const kv::CampoLinea& unidad) {
  return validar(Validacion::CotizacionCompra, nit, codigo, cod, descripcion, unidad);
}

// Accepts the same types 1 and 2 as a document line, but shows no message and changes nothing.
bool TfdmArt::existe_articulo(const QString& codigo) {
  if (codigo.isEmpty() || codigo.size() > 100) return false;
  Lectura db;
  const int t = db.valor("SELECT TIPO FROM VALIDE_ARTICULO(?)", {codigo}).toInt();
  return t == 1 || t == 2;
}

// The column name is pasted into the SQL, so callers must pass a constant. An unknown article
// gives the same null as an empty column.
QVariant TfdmArt::columna_articulo(const QString& codigo, const char* columna) {
  Lectura db;
  return db.valor(QString("SELECT %1 FROM ARTICULO WHERE ARTI_COD = ?").arg(columna), {codigo});
}

void TfdmArt::desc_articulo(const QString& codigo, QString& texto) {
  texto = codigo.isEmpty() ? QString() : columna_articulo(codigo, "ARTI_DES").toString();
}

void TfdmArt::descorta_articulo(const QString& codigo, QString& texto) {
  texto = codigo.isEmpty() ? QString() : columna_articulo(codigo, "ARTI_DESCORTA").toString();
}

// An empty code, an unknown article and a null column all give "N".
void TfdmArt::ingtercero_articulo(const QString& codigo, QString& texto) {
  const QVariant v = codigo.isEmpty() ? QVariant() : columna_articulo(codigo, "ARTI_TERCERO");
  texto = v.isNull() ? QString("N") : v.toString();
}

void TfdmArt::control_existe_articulo(const QString& codigo, QString& texto) {
  const QVariant v = codigo.isEmpty() ? QVariant() : columna_articulo(codigo, "ARTI_EXIST");
  texto = v.isNull() ? QString("N") : v.toString();
}

// With no code the answer is true; with a code, only an explicit "S" is.
bool TfdmArt::descvar_articulo(const QString& codigo) {
  if (codigo.isEmpty()) return true;
  return columna_articulo(codigo, "ARTI_DESVAR").toString() == "S";
}

// Of several bar codes the lowest is given, so the answer is the same each time.
void TfdmArt::barras_articulo(const QString& codigo, QString& texto) {
  texto.clear();
  if (codigo.isEmpty()) return;
  Lectura db;
  texto = db.valor("SELECT FIRST 1 COBA_COD FROM BARRAS_ARTICULO WHERE ARTI_COD = ? ORDER BY COBA_COD", {codigo})
              .toString();
}

// Gives the state as the current module and branch see it, which may differ from the stored one.
// An empty code counts as active, while an unknown article gives an empty text.
void TfdmArt::estado_articulo(const QString& codigo, QString& texto) {
  if (codigo.isEmpty()) {
    texto = "A";
    return;
  }
  texto = columna_articulo(codigo, "ESAR_COD").toString();
  // State "K" keeps its meaning only in purchases; elsewhere it counts as active. This comes first
  // so that such an article also goes through the branch test below.
  if (texto == "K" && fdm->modulo != "COMPRAS") texto = "A";
  // With activation by branch, an active article needs its own row for the session's branch or it
  // is reported as "I". Other states are not changed, and a session without a branch skips the
  // test.
  if (texto == "A" && fdm->sucursal != 0 && si("INVENTARIO", "ARTICULOS", "ACTIVAR ARTICULOS POR SUCURSAL")) {
    Lectura db;
    const bool activo =
        db.fila("SELECT 1 FROM ARTICULOS_SUCURSAL WHERE ARTI_COD = ? AND SUCU_ID = ?", {codigo, fdm->sucursal})
            .has_value();
    texto = activo ? "A" : "I";
  }
}

// Both ends of the alert's period are included. Of several alerts in force only the one with the
// lowest ARTI_ITEM is shown.
void TfdmArt::mostrar_alerta_articulo(const QString& codigo, const QDate& fecha) {
  Lectura db;
  auto f = db.fila(
      "SELECT FIRST 1 ARAL_MENSAJE FROM ARTICULO_ALERTAS WHERE ARTI_COD = ? AND ARAL_FECHAINI <= ? "
      "AND ARAL_FECHAFIN >= ? ORDER BY ARTI_ITEM",
      {codigo, fecha, fecha});
  if (f) fdm->mostrar_alerta(f->at(0).toString() + ". ARTICULO:" + codigo);
}

void TfdmArt::peso_y_volumen(const QString& articulo, const QString& unidad, Decimal cantidad,
                             const kv::CampoLinea& peso, const kv::CampoLinea& volumen) {
  // The factor is read in its own transaction, which has ended before the one below opens.
  const double f = factor_unidad(articulo, unidad).toDouble();
  Lectura db;
  auto a = db.fila("SELECT ARTI_PESO, ARTI_ANCHO, ARTI_LARGO, ARTI_ALTO FROM ARTICULO WHERE ARTI_COD = ?", {articulo});
  if (!a) {
    peso.poner(0.0);
    volumen.poner(0.0);
    return;
  }
  // Quantity in the main unit, the one the article's weight and measures are multiplied by.
  const double q = cantidad.toDouble() * f;
  auto d = [&](int i) { return dec(a->at(i)).toDouble(); };
  // With ARTI_PESO 500 and 2 boxes of factor 12, q is 24 and the weight 500 * 24 / 1000 = 12.
  peso.poner(a->at(0).isNull() ? 0.0 : d(0) * q / 1000);
  // The volume needs the three measures; if one is null it is 0 rather than a partial product.
  // Measures of 10, 20 and 30 give 6 for each main unit, and 144 for a q of 24.
  const bool medidas = !a->at(1).isNull() && !a->at(2).isNull() && !a->at(3).isNull();
  volumen.poner(medidas ? d(1) * d(2) * d(3) / 1000 * q : 0.0);
}
