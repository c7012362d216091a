/*
 * Answers, name by name, what a print layout asks for on three papers tied to a sales invoice: the
 * raffle ticket, the claim voucher and the delivery order. The ticket and voucher functions look a
 * name up in a fixed table of name and column, then try the names that need joining, padding,
 * words or a query of their own. The delivery order keeps no values: its two tables say which
 * names it accepts and in what form, and the value comes from a callback into the invoice's items.
 * A name nobody answers ends as Nada. The ticket rows must be opened with abrir_sorteo before
 * item_sorteo can read them.
 */
#include "sales/items_extras.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QTime>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "printing/textos_formato.h"
#include "sales/items_factura.h"

using kv::impresion::ItemColumna;
using kv::impresion::TipoColumna;
using kv::impresion::ValorItem;

namespace kv::ventas {

namespace {

// Gives a column as trimmed text, or an empty string when the rows do not carry that column, so
// callers can join the result without testing first. Trimming keeps the blanks of a padded column
// out of joined texts: a prefix "FV  " and the number 123 must give "FV123".
QString texto_de_items_extras(const ClientDataSet& ds, int fila, const char* columna) {
  if (!ds.buscar_campo(columna)) return {};
  return kv::texto_valor(ds.valor(fila, columna)).trimmed();
}

// Prints a date column in words. A null or unreadable date converts to an invalid QDate and gives
// Nada instead of words for a date that does not exist. The inner call must keep its kv::impresion
// qualifier, since this function has the same name. There is no test for a missing column here,
// unlike in texto_de_items_extras.
ValorItem fecha_letras(const ClientDataSet& ds, int fila, const char* columna) {
  const QDate fecha = ds.valor(fila, columna).toDate();
  return fecha.isValid() ? ValorItem::texto(kv::impresion::fecha_letras(fecha)) : ValorItem::nada();
}

// The entries of a vocabulary whose column the rows carry: the others print nothing.
ValorItem columna_presente(const ClientDataSet& ds, int fila, const std::vector<ItemColumna>& items, const QString& d) {
  // The first entry with the name decides, and its column is tested before valor_columna may read
  // it. Nada therefore has two meanings for the caller: the name is not in the table, or its
  // column is absent from these rows.
  for (const ItemColumna& it : items)
    if (it.dato == d)
      return ds.buscar_campo(it.columna) ? impresion::valor_columna(ds, fila, items, d) : ValorItem::nada();
  return ValorItem::nada();
}

}  // namespace

// Points ds at the given connection and runs the procedure as a query with the invoice id as its
// one parameter. The dataset is closed first because the connection, text and parameters are all
// replaced, whatever it held before.
void abrir_sorteo(ClientDataSet& ds, Attachment& att, int id_factura) {
  ds.cerrar();
  ds.set_conexion(&att);
  ds.set_sql("SELECT * FROM IMPR_SORTEO(?)");
  ds.set_parametros({id_factura});
  Transaction tra(att);
  ds.abrir(tra);
  // The commit is needed even though the statement is a SELECT, because the procedure can store
  // new tickets while it is being read. It comes after the open, so an exception while opening
  // leaves the commit undone.
  tra.commit();
}

// Tries three sources in order: the column table, the two values reshaped from the row (date in
// words, hour), and the e-mail, which the row does not carry and is queried. The order means a
// table name that yields Nada still falls through the later comparisons, matches none of them and
// ends as Nada.
ValorItem item_sorteo(const ClientDataSet& b, int f, Attachment& att, const QString& d) {
  static const std::vector<ItemColumna> columnas = {
      {"PREFIJO", "PREF"},
      {"NUMERO", "NUMERO"},
      {"FECHA", "FECHA", TipoColumna::Fecha},
      {"PREMIO", "PREMIO"},
      {"TEXTO", "TEXTO"},
      {"FECHA FACTURA", "FECFAC", TipoColumna::Fecha},
      {"NUMERO FACTURA", "NUMFAC"},
      {"NIT", "NIT"},
      {"TERCERO NOMBRE", "NOMTERCERO"},
      {"TERCERO DIRECCION", "DIRECCION"},
      {"TERCERO CIUDAD", "CIUDAD"},
      {"TERCERO TELEFONO", "TELEFONO"},
      {"TERCERO ZONA", "ZONANOM"},
      {"TERCERO SUBZONA", "SUBZONANOM"},
      {"TOTAL", "MONTO", TipoColumna::Moneda},
  };
  // Guards every read below. With no tickets registros() is 0, so row 0 is refused too and the
  // layout prints blanks.
  if (f < 0 || f >= b.registros()) return ValorItem::nada();
  ValorItem v = impresion::valor_columna(b, f, columnas, d);
  if (v.clase() != ValorItem::Clase::Nada) return v;
  if (d == "FECHA LETRAS") return fecha_letras(b, f, "FECHA");
  if (d == "HORA FACTURA") {
    // Prints on a 24-hour clock with two digits per part: five past three in the afternoon gives
    // "15:05:00". A null hour is an invalid QTime and prints nothing.
    const QTime hora = b.valor(f, "HORAFAC").toTime();
    return hora.isValid() ? ValorItem::texto(hora.toString("HH:mm:ss")) : ValorItem::nada();
  }
  // Looked up by the ticket's NIT in the customer table. The query runs again each time the item
  // is asked for, as nothing is kept between calls.
  if (d == "TERCERO CORREO")
    return ValorItem::texto_o_nada(
        kv::texto_valor(kv::valor_unico(att, "SELECT TERC_EMAIL FROM TERCEROS WHERE TERC_NIT = ?",
                                        {texto_de_items_extras(b, f, "NIT")}))
            .trimmed());
  return ValorItem::nada();
}

// Resolves the table names through columna_presente, so rows lacking one of these columns print a
// blank there. The remaining names are built below from PREF, NUMERO and other columns of the row,
// or read from the database with the NIT or id_factura.
ValorItem item_vale(const ClientDataSet& filas, Attachment& att, int id_factura, const QString& d) {
  static const std::vector<ItemColumna> columnas = {
      {"FECHA", "FECHA", TipoColumna::Fecha},
      {"SUBTOTAL", "SUBTOTAL", TipoColumna::Moneda},
      {"TOTAL FACTURA", "TOTALFAC", TipoColumna::Moneda},
      {"TOTAL A PAGAR", "TOTALPAGAR", TipoColumna::Moneda},
      {"NIT", "NIT"},
      {"CLIENTE NOMBRE", "NOMCLIENTE"},
      {"CLIENTE SUCURSAL", "SUCUR"},
      {"DV", "DV"},
      {"TERCERO DIRECCION", "DIRECCION"},
      {"TERCERO CIUDAD", "CIUDAD"},
      {"TERCERO TELEFONO", "TELEFONO"},
      {"TERCERO CONTACTO", "CONTACTO"},
      {"TERCERO FAX", "FAX"},
      {"TERCERO CELULAR", "CEL"},
      {"CLIENTE CODIGO", "CODIGOCL"},
      {"ZONA CODIGO", "ZONACOD"},
      {"ZONA NOMBRE", "ZONANOM"},
      {"NOMBRE VENDEDOR", "NOMVENDEDOR"},
      {"VALE", "VALE"},
      {"FACTURAS MARCA", "FACMAR"},
      {"NOMBRE PUNTO VENTA", "NOMPUNTOVTA"},
      {"BODEGA", "BODITEM"},
      {"NOMBRE BODEGA", "NOMBODEGA"},
      {"REFERENCIA CLIENTE", "PACIENTE"},
  };
  if (filas.vacio()) return ValorItem::nada();
  // The voucher has no detail lines, so the first row stands for the whole invoice; the check
  // above ensures it exists. "BODEGA" and "NOMBRE BODEGA" are thus those of the first line, even
  // if later lines leave from another warehouse.
  const int f = 0;
  ValorItem v = columna_presente(filas, f, columnas, d);
  if (v.clase() != ValorItem::Clase::Nada) return v;
  // Kept without padding because its uses differ: prefix FV and number 123 print as "FV123" for
  // NUMERO FACTURA, while the bar code names pad it with zeros.
  const QString numero = texto_de_items_extras(filas, f, "NUMERO");
  if (d == "NUMERO FACTURA") return ValorItem::texto(texto_de_items_extras(filas, f, "PREF") + numero);
  if (d == "TERCERO NOMBRE")
    return ValorItem::texto_o_nada(
        kv::texto_valor(kv::valor_unico(att, "SELECT TERC_NOM FROM TERCEROS WHERE TERC_NIT = ?",
                                        {texto_de_items_extras(filas, f, "NIT")}))
            .trimmed());
  // The asterisks are the start and stop marks of Code 39. The number is filled to eight digits,
  // so 123 becomes "*00000123*"; a longer number is kept whole, since rightJustified does not cut
  // by default. The complete form below puts the prefix before the padded number: "*FV00000123*".
  if (d == "NUMERO BARRAS") return ValorItem::texto("*" + numero.rightJustified(8, '0') + "*");
  if (d == "NUMERO COMPLETO BARRAS")
    return ValorItem::texto("*" + texto_de_items_extras(filas, f, "PREF") + numero.rightJustified(8, '0') + "*");
  if (d == "FECHA LETRAS") return fecha_letras(filas, f, "FECHA");
  // Both print as a bare whole number, and a null code prints "0" rather than a blank.
  if (d == "VENDEDOR" || d == "PUNTO DE VENTA") {
    const QVariant n = filas.valor(f, d == "VENDEDOR" ? "VENDEDOR" : "PUNTOVTA");
    return ValorItem::texto(QString::number(n.isNull() ? 0 : n.toLongLong()));
  }
  // Lists the invoices whose FACT_IDFMAR is this invoice's id, in prefix and number order. A
  // hyphen follows every entry, the last included: FV12 and FV15 give "FV12-FV15-". With no such
  // invoice the text stays empty.
  if (d == "NUMEROS OTRAS FACTURAS") {
    QString t;
    for (const auto& r : kv::filas(att,
                                   "SELECT PREF_PRE, FACT_NUMERO FROM FACTURAS WHERE FACT_IDFMAR = ? ORDER BY "
                                   "PREF_PRE, FACT_NUMERO",
                                   {id_factura}))
      t += kv::texto_valor(r[0]).trimmed() + kv::texto_valor(r[1]).trimmed() + "-";
    return ValorItem::texto_o_nada(t);
  }
  // The customer's claim is for the whole invoice: the amount in words is its total.
  if (d == "TOTAL LETRAS") {
    // Reads the same column that "TOTAL FACTURA" prints, so figure and words agree; "TOTAL A
    // PAGAR" comes from another column. A null total is stopped here, before the conversion to
    // Decimal.
    const QVariant m = filas.valor(f, "TOTALFAC");
    return m.isNull() ? ValorItem::nada() : ValorItem::texto(fdm->numero_a_letras(m.value<Decimal>()));
  }
  return ValorItem::nada();
}

namespace {

// How en_forma_items_extras treats a numeric value: Igual leaves it untouched, Numero rebuilds it
// as a plain number, Moneda as money.
enum class FormaOrden { Igual, Numero, Moneda };

// The header names of a delivery order and the number form each prints in (Igual: as the invoice prints it).
const QHash<QString, FormaOrden>& encabezado_orden() {
  // Built once on first use and never changed afterwards, so callers may hold references and
  // iterators into it. The table is also the list of accepted names: a new header item must be
  // added here or item_encabezado_orden refuses it, even if the invoice knows it.
  static const QHash<QString, FormaOrden> h = [] {
    QHash<QString, FormaOrden> m;
    // Texts, dates, codes and pictures, which have no number form to change. Names that
    // item_encabezado_orden answers itself, such as "BODEGA" and "COMISION_MONTO", must stay
    // listed as well, because the table is consulted before those cases.
    for (const char* n : {"PREFIJO",
                          "NUMERO",
                          "NUMERO BARRAS",
                          "NUMERO COMPLETO BARRAS",
                          "FECHA",
                          "VENCE",
                          "FECHA ENTREGA",
                          "FECHA LETRAS",
                          "VENCE LETRAS",
                          "ENTREGA LETRAS",
                          "NIT BARRAS",
                          "TERCERO NOMBRE",
                          "TERCERO DIRECCION PRINCIPAL",
                          "TERCERO CIUDAD PRINCIPAL",
                          "TERCERO TELEFONO PRINCIPAL",
                          "ORDEN CLIENTE",
                          "NUMERO ORIGINAL PEDIDO",
                          "TERCERO CONDICIONES",
                          "CLIENTE OBSERVACIONES",
                          "CLIENTE GRUPO",
                          "CLIENTE LISTA",
                          "ORDEN DEL CLIENTE",
                          "VENDEDOR",
                          "PUNTO DE VENTA",
                          "OBSERVACIONES",
                          "COMISION_PORCENTAJE",
                          "COMISION_MONTO",
                          "TOTAL FACTURA LETRAS",
                          "TOTAL A PAGAR LETRAS",
                          "TOTAL NETO LETRAS",
                          "NOMBRE COPIA",
                          "NOMBRE USUARIO",
                          "CODIGO USUARIO",
                          "NUMERO PAGINA",
                          "PAGINAS TOTALES",
                          "FECHA REGISTRO",
                          "USUARIO REGISTRO",
                          "HORA REGISTRO",
                          "NOMBRE COMPANIA",
                          "DIR COMPANIA",
                          "TELS COMPANIA",
                          "NIT COMPANIA",
                          "ENCABEZA COMPANIA",
                          "LOGO COMPANIA",
                          "CONTADO CREDITO",
                          "DIAS VENCE",
                          "NIT",
                          "CLIENTE NOMBRE",
                          "CLIENTE SUCURSAL",
                          "DV",
                          "TERCERO DIRECCION",
                          "TERCERO CIUDAD",
                          "TERCERO TELEFONO",
                          "TERCERO CONTACTO",
                          "TERCERO FAX",
                          "TERCERO CELULAR",
                          "CLIENTE CODIGO",
                          "ZONA CODIGO",
                          "ZONA NOMBRE",
                          "VALE",
                          "FACTURAS MARCA",
                          "NOMBRE VENDEDOR",
                          "NOMBRE PUNTO VENTA",
                          "BODEGA",
                          "NOMBRE BODEGA",
                          "REFERENCIA CLIENTE",
                          "REFERENCIA NOMBRE",
                          "REFERENCIA DIRECCION",
                          "REFERENCIA CIUDAD",
                          "REFERENCIA TELEFONO",
                          "REFERENCIA TRANSACCION",
                          "DESPACHAR A",
                          "TRANSPORTADOR",
                          "COTIZACION",
                          "PEDIDO",
                          "REMISION",
                          "FECHA INICIAL",
                          "FECHA FINAL"})
      m.insert(n, FormaOrden::Igual);
    // Amounts rebuilt as money. A name must stand in one list only: insert replaces the form of a
    // key already present, so the later list would win silently.
    for (const char* n : {"SUBTOTAL SIN IMPTOS",
                          "SUBTOTAL NETO",
                          "SUBTOTAL MAS DESCUENTO ITEM",
                          "TOTAL SIN EXTRA",
                          "SUMA DESCUENTOS ITEM",
                          "SUBTOTAL",
                          "INGRESOS DE TERCEROS",
                          "INGRESOS PROPIOS",
                          "DESCUENTO PIE MONTO",
                          "VALOR ADICIONAL",
                          "IVA TOTAL",
                          "SALDO FACTURA",
                          "DECRETO 2799",
                          "RETEFUENTE MONTO",
                          "RETENCION IVA MONTO",
                          "RETENCION ICA MONTO",
                          "RETENCION CREE MONTO",
                          "VALOR EXTRA",
                          "ANTICIPO",
                          "RETEGARANTIA",
                          "TOTAL FACTURA",
                          "TOTAL A PAGAR",
                          "TOTAL NETO",
                          "TOTAL CONSUMO",
                          "BASE INALC",
                          "TOTAL INALC",
                          "TOTAL AHORRO",
                          "TOTAL BASE",
                          "TOTAL DESCUENTOS ITEM",
                          "SUMA EXENTOS",
                          "SUMA DESCUENTOS 123",
                          "SUMA GRAVADOS",
                          "RECIBIDO",
                          "CAMBIO"})
      m.insert(n, FormaOrden::Moneda);
    // Counts, weights, points and percentages; rebuilt as plain numbers, the percentages lose
    // their sign. The balances and period movements listed here also print without the money form.
    for (const char* n :
         {"PESO FACTURA", "SUMA CANTIDADES", "SUMA PRINCIPALES", "SUMA ALTERNATIVAS", "DESCUENTO PIE PORCENTAJE",
          "RETEFUENTE PORCENTAJE", "RETENCION IVA PORCENTAJE", "RETENCION ICA PORCENTAJE", "RETENCION CREE PORCENTAJE",
          "NUMERO DE ITEMS", "SUMA CAJAS", "CARTERA INICIAL", "CARTERA FINAL", "ABONOS PERIODO", "CARGOS PERIODO",
          "PUNTOS CLIENTE", "PUNTOS ACUMULADOS", "PUNTOS POR VENCER"})
      m.insert(n, FormaOrden::Numero);
    // Numbered names are generated: this loop gives "DESCUENTO 1 ITEM" to "DESCUENTO 3 ITEM" and
    // "SUMA DESCUENTO 1" to "SUMA DESCUENTO 3". The loops below do the same for five tax rates and
    // six payments, so a further rate or payment needs its bound raised.
    for (int i = 1; i <= 3; ++i) {
      m.insert(QString("DESCUENTO %1 ITEM").arg(i), FormaOrden::Moneda);
      m.insert(QString("SUMA DESCUENTO %1").arg(i), FormaOrden::Moneda);
    }
    for (int i = 1; i <= 5; ++i) {
      m.insert(QString("SUMA TARIFA %1").arg(i), FormaOrden::Moneda);
      m.insert(QString("IVA TARIFA %1").arg(i), FormaOrden::Moneda);
    }
    for (int i = 1; i <= 6; ++i) {
      // The payment's name is text and passes as it is; its amount, next line, takes the money
      // form.
      m.insert(QString("FORMA PAGO %1").arg(i), FormaOrden::Igual);
      m.insert(QString("MONTO PAGO %1").arg(i), FormaOrden::Moneda);
    }
    return m;
  }();
  return h;
}

// The same kind of table for the lines of the order, built once and serving as the list of
// accepted names for item_detalle_orden.
const QHash<QString, FormaOrden>& detalle_orden() {
  static const QHash<QString, FormaOrden> h = [] {
    QHash<QString, FormaOrden> m;
    for (const char* n : {"ARTICULO CODIGO BARRAS",
                          "ARTICULO BARRAS",
                          "ARTICULO INVIMA",
                          "ARTICULO CUM",
                          "ARTICULO DESC. ADICIONAL",
                          "NOMBRE BODEGA ITEM",
                          "FACTOR CANTIDAD",
                          "OBSERVACIONES ITEM",
                          "ARTICULO FOTO",
                          "ARTICULO CODIGO",
                          "ARTICULO DESCRIPCION",
                          "ARTICULO DESCRIPCION CORTA",
                          "UNIDAD ALTERNATIVA",
                          "NUMERO ITEM",
                          "ARTICULO LLEVAR",
                          "LOTE",
                          "SERIALES",
                          "LOTE VENCE",
                          "UNIDAD",
                          "LISTA PRECIOS",
                          "REFERENCIA ITEM",
                          "BODEGA ITEM",
                          "STAND ITEM",
                          "ARTICULO GRUPO",
                          "ARTICULO SUBGRUPO",
                          "ARTICULO MARCA",
                          "GRUPO NOMBRE",
                          "SUBGRUPO NOMBRE",
                          "MARCA NOMBRE",
                          "ARTICULO PESO",
                          "ARTICULO ANCHO",
                          "ARTICULO ALTO",
                          "ARTICULO LARGO"})
      m.insert(n, FormaOrden::Igual);
    // Unit prices, taxes and line totals are plain numbers here, together with quantities and
    // percentages.
    for (const char* n : {"DESCUENTO ITEM TOTAL",
                          "CANTIDAD",
                          "CANTIDAD CAJAS",
                          "CANTIDAD UNIDADES",
                          "CAJAS",
                          "DESCUENTO ITEM PORCENTAJE",
                          "DESCUENTO ITEM MONTO",
                          "DESCUENTO 1 PORCENTAJE",
                          "DESCUENTO 2 PORCENTAJE",
                          "DESCUENTO 3 PORCENTAJE",
                          "DESCUENTO 1 MONTO",
                          "DESCUENTO 2 MONTO",
                          "DESCUENTO 3 MONTO",
                          "PRECIO NETO",
                          "PRECIO NETO SIN IVA",
                          "PRECIO NETO MAS IVA",
                          "PRECIO NETO MAS IMPTOS",
                          "BASE ITEM",
                          "PORCENTAJE ITEM",
                          "IVA ITEM PORCENTAJE",
                          "IVA ITEM MONTO",
                          "IMPOCONSUMO UNITARIO",
                          "IMPOCONSUMO ITEM",
                          "INALC ITEM",
                          "SUBTOTAL ITEM SIN DESCUENTO",
                          "TOTAL ITEM"})
      m.insert(n, FormaOrden::Numero);
    // The two line amounts that do print as money, unlike "TOTAL ITEM" or "PRECIO NETO" above.
    m.insert("PRECIO UNITARIO", FormaOrden::Moneda);
    m.insert("SUBTOTAL ITEM", FormaOrden::Moneda);
    return m;
  }();
  return h;
}

// Changes the form of a value without touching its amount. Texts, dates, pictures and Nada come
// back as received, and so does a value flagged no_numerico. A percentage of 19 under Numero
// returns as the number 19, no longer of class Porcentaje. The rebuilt item starts afresh, so the
// bajada of the original has to be copied onto it.
ValorItem en_forma_items_extras(FormaOrden forma, ValorItem v) {
  const bool numerico = v.clase() == ValorItem::Clase::Numero || v.clase() == ValorItem::Clase::Porcentaje;
  if (forma == FormaOrden::Igual || !numerico || v.no_numerico()) return v;
  return ValorItem::numero(v.valor(), forma == FormaOrden::Moneda).bajado(v.bajada());
}

}  // namespace

// Checks the name against the table first, so an unknown name never reaches the callback. Then
// come the names whose value must come from the order's own rows, and the rest is asked of
// `factura` and put in the table's form. With no rows, those special names go to the callback too.
ValorItem item_encabezado_orden(const ClientDataSet& filas, const QString& d,
                                const std::function<ValorItem(const QString&)>& factura) {
  const auto it = encabezado_orden().constFind(d);
  if (it == encabezado_orden().constEnd()) return ValorItem::nada();
  if (!filas.vacio()) {
    // Uses the row the dataset stands on; a negative position, meaning no current row, becomes the
    // first row, which exists because the set is not empty.
    const int f = std::max(0, filas.posicion());
    // The order's warehouse is the one of all its lines.
    if (d == "BODEGA") return ValorItem::texto_o_nada(texto_de_items_extras(filas, f, "BODITEM"));
    if (d == "NOMBRE BODEGA") return ValorItem::texto_o_nada(texto_de_items_extras(filas, f, "NOMBODEGA"));
    // Here the number is not filled with zeros: prefix FV and number 123 give "*FV123*", where the
    // claim voucher prints "*FV00000123*".
    if (d == "NUMERO COMPLETO BARRAS")
      return ValorItem::texto("*" + texto_de_items_extras(filas, f, "PREF") +
                              texto_de_items_extras(filas, f, "NUMERO") + "*");
    // The commission prints as the database gives it, the rate without its sign.
    if (d == "COMISION_PORCENTAJE") return ValorItem::texto_o_nada(texto_de_items_extras(filas, f, "COMIPORC"));
    if (d == "COMISION_MONTO") return ValorItem::texto_o_nada(texto_de_items_extras(filas, f, "COMIMONTO"));
    // The name still comes from the invoice's item; the NIT of the row goes with it so that
    // nombre_resaltado can work on that customer. This value returns directly and skips the form
    // step.
    if (d == "TERCERO NOMBRE")
      return nombre_resaltado(fdm->Ketrova, texto_de_items_extras(filas, f, "NIT"), factura(d));
  }
  return en_forma_items_extras(*it, factura(d));
}

// Needs no rows or row number: the callback takes no arguments, so the caller must have bound it
// to the same name and to the line being printed. It is called only once the name is accepted.
ValorItem item_detalle_orden(const QString& d, const std::function<ValorItem()>& factura) {
  const auto it = detalle_orden().constFind(d);
  if (it == detalle_orden().constEnd()) return ValorItem::nada();
  return en_forma_items_extras(*it, factura());
}

}  // namespace kv::ventas
