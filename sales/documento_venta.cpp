/*
 * Turns an order or a quotation into the values its print format asks for by name.
 * abrir_filas_documento runs the document's print procedure, adds calculated columns to its rows
 * and returns the document's sums; those rows and sums are then handed to ItemsDocumentoVenta. Its
 * encabezado and detalle try a fixed table of item names and columns first, then values composed
 * from the rows, then database look-ups kept by key. The ordering functions turn a setting into
 * the order used when the rows are read, so they come before the opening.
 */
#include "sales/documento_venta.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <vector>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "printing/textos_formato.h"

using kv::impresion::ItemColumna;
using kv::impresion::TipoColumna;
using kv::impresion::ValorItem;

namespace kv::ventas {

namespace {

// Dates take the fixed form yyyy/MM/dd whatever the locale. Other values are trimmed, which also
// removes the blanks that pad fixed-length CHAR columns and would otherwise spoil joined texts and
// blank tests.
QString texto_documento_venta(const QVariant& v) {
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString("yyyy/MM/dd");
  return kv::texto_valor(v).trimmed();
}

Decimal dec_documento_venta(const ClientDataSet& ds, int f, const char* c) { return kv::decimal_de(ds.valor(f, c)); }

// Header columns both documents print the same way.
std::vector<ItemColumna> columnas_comunes() {
  // Each entry pairs the item name used by the print format with a column of the rows, plus a type
  // where the value needs its own formatting. Subtmasdto and Subtotalneto are not returned by the
  // procedure under normal use of this unit: abrir_filas_documento adds them when they are absent.
  std::vector<ItemColumna> v = {
      {"PREFIJO", "PREF"},
      {"NUMERO", "NUMERO"},
      {"FECHA", "FECHA", TipoColumna::Fecha},
      {"NIT", "NIT"},
      {"DV", "DV"},
      {"TERCERO NOMBRE", "NOMTERCERO"},
      {"TERCERO DIRECCION", "DIRECCION"},
      {"ORDEN CLIENTE", "ORDENCLI"},
      {"TERCERO CIUDAD", "CIUDAD"},
      {"TERCERO TELEFONO", "TELEFONO"},
      {"TERCERO CONTACTO", "CONTACTO"},
      {"TERCERO FAX", "FAX"},
      {"TERCERO CELULAR", "CEL"},
      {"CLIENTE CODIGO", "CODIGOCL"},
      {"ZONA CODIGO", "ZONACOD"},
      {"ZONA NOMBRE", "ZONANOM"},
      {"VENDEDOR", "VENDEDOR"},
      {"NOMBRE VENDEDOR", "NOMVENDEDOR"},
      {"PUNTO DE VENTA", "PUNTOVTA"},
      {"NOMBRE PUNTO VENTA", "NOMPUNTOVTA"},
      {"SUBTOTAL", "SUBTOTAL", TipoColumna::Moneda},
      {"SUBTOTAL MAS DESCUENTO ITEM", "Subtmasdto", TipoColumna::Moneda},
      {"SUBTOTAL NETO", "Subtotalneto", TipoColumna::Moneda},
      {"DESCUENTO PIE MONTO", "DTOMONTO", TipoColumna::Moneda},
      {"VALOR ADICIONAL", "ADICIONAL", TipoColumna::Moneda},
      {"IVA TOTAL", "IVAMONTO", TipoColumna::Moneda},
      {"VALOR EXTRA", "EXTRA", TipoColumna::Moneda},
      {"TOTAL FACTURA", "TOTALFAC", TipoColumna::Moneda},
      {"TOTAL A PAGAR", "TOTALPAGAR", TipoColumna::Moneda},
      {"RETEFUENTE MONTO", "RTEFTEMONTO", TipoColumna::Moneda},
      {"RETENCION IVA MONTO", "RTEIVAMONTO", TipoColumna::Moneda},
      {"RETENCION ICA MONTO", "RTEICAMONTO", TipoColumna::Moneda},
      {"SUMA EXENTOS", "SUMAEX", TipoColumna::Moneda},
      {"SUMA GRAVADOS", "SUMAGR", TipoColumna::Moneda},
      {"DESCUENTO PIE PORCENTAJE", "DTOPORC", TipoColumna::Porcentaje},
      {"RETEFUENTE PORCENTAJE", "RTEFTEPORC", TipoColumna::Porcentaje},
      {"RETENCION IVA PORCENTAJE", "RTEIVAPORC", TipoColumna::Porcentaje},
      {"RETENCION ICA PORCENTAJE", "RTEICAPORC", TipoColumna::Porcentaje},
      {"SUMA PESO", "PESOTOT", TipoColumna::Numero},
      {"NUMERO DE ITEMS", "NUMITEMS", TipoColumna::Numero},
  };
  // Adds two items per tariff, 28 in all; for i = 3 they are SUMA TARIFA 3 from column SUMA3 and
  // IVA TARIFA 3 from column IVA3.
  for (int i = 1; i <= 14; ++i) {
    v.push_back({QString("SUMA TARIFA %1").arg(i), QString("SUMA%1").arg(i), TipoColumna::Moneda});
    v.push_back({QString("IVA TARIFA %1").arg(i), QString("IVA%1").arg(i), TipoColumna::Moneda});
  }
  return v;
}

// The table is built on the first call and shared afterwards. columnas_comunes returns by value,
// so what is appended here does not reach the quotation's table.
const std::vector<ItemColumna>& encabezado_pedido() {
  static const std::vector<ItemColumna> v = [] {
    std::vector<ItemColumna> c = columnas_comunes();
    c.insert(c.end(), {
                          {"VALIDEZ", "VALIDEZ"},
                          {"FECHA ENTREGA", "ENTREGA", TipoColumna::Fecha},
                          {"CLIENTE SUCURSAL", "SUCUR"},
                          {"DESPACHAR A", "DESPACHO"},
                          {"NUMERO ORIGINAL", "NUMORI"},
                          {"RETENCION CREE MONTO", "RTECREEM", TipoColumna::Moneda},
                          {"RETENCION CREE PORCENTAJE", "RTECREEP", TipoColumna::Porcentaje},
                      });
    return c;
  }();
  return v;
}

// Same construction as the order's table. The column VALIDEZ is published here as DIAS VENCE,
// while the order publishes it under its own name, so a format written for one document may not
// find the item in the other.
const std::vector<ItemColumna>& encabezado_cotizacion() {
  static const std::vector<ItemColumna> v = [] {
    std::vector<ItemColumna> c = columnas_comunes();
    c.insert(c.end(), {
                          {"DIAS VENCE", "VALIDEZ"},
                          {"DESCUENTO FINANCIERO FECHA", "DTOFFECHA", TipoColumna::Fecha},
                          {"DESCUENTO FINANCIERO MONTO", "DTOFMONTO", TipoColumna::Moneda},
                          {"BASE INALC", "SUMAINALC", TipoColumna::Moneda},
                          {"TOTAL INALC", "TOTALINALC", TipoColumna::Moneda},
                          {"DESCUENTO FINANCIERO PORC.", "DTOFPORC", TipoColumna::Numero},
                      });
    return c;
  }();
  return v;
}

// Detail columns both documents print the same way.
std::vector<ItemColumna> detalle_comun() {
  // Holds only the columns whose name and type agree in both documents. Prices and line amounts
  // are left to the two functions below, because the type differs there.
  return {
      {"ARTICULO CODIGO", "ARTICULO"},
      {"ARTICULO DESCRIPCION", "ARTIDES"},
      {"NUMERO ITEM", "ITEM"},
      {"UNIDAD", "UNIDAD"},
      {"LISTA PRECIOS", "LISTAPR"},
      {"REFERENCIA ITEM", "REFITEM"},
      {"GRUPO NOMBRE", "NOMGRUPO"},
      {"SUBGRUPO NOMBRE", "NOMSUBG"},
      {"MARCA NOMBRE", "NOMMARCA"},
      {"FABRICANTE NOMBRE", "NOMFABR"},
      {"ARTICULO GRUPO", "GRUPO"},
      {"ARTICULO SUBGRUPO", "SUBGRUPO"},
      {"ARTICULO MARCA", "MARCA"},
      {"ARTICULO FABRICANTE", "FABR"},
      {"ARTICULO PESO", "PESO"},
      {"ARTICULO ANCHO", "ANCHO"},
      {"ARTICULO ALTO", "ALTO"},
      {"ARTICULO LARGO", "LARGO"},
      {"CANTIDAD", "CANT", TipoColumna::Numero},
      {"CANTIDAD CAJAS", "ALTERNATIVAS", TipoColumna::Numero},
      {"CANTIDAD UNIDADES", "PRINCIPALES", TipoColumna::Numero},
      {"SUBTOTAL ITEM", "SUBTOTIT", TipoColumna::Numero},
      {"SUBTOTAL ITEM SIN DESCUENTO", "Subtotitlsindto", TipoColumna::Numero},
      {"ARTICULO VOLUMEN", "Volumen", TipoColumna::Numero},
      {"DESCUENTO ITEM PORCENTAJE", "DTOITPORC", TipoColumna::Porcentaje},
      {"IVA ITEM PORCENTAJE", "IVAPORC", TipoColumna::Porcentaje},
  };
}

const std::vector<ItemColumna>& detalle_pedido() {
  static const std::vector<ItemColumna> v = [] {
    std::vector<ItemColumna> c = detalle_comun();
    // PRUNIT, PRNETO, TOTAL and the other line amounts are Moneda here but Numero in the
    // quotation's table. Moving them to detalle_comun would change how one of the two documents
    // prints them.
    c.insert(c.end(), {
                          {"ARTICULO ESPECIFICACIONES", "ARTIESPEC"},
                          {"BODEGA ITEM", "BODEGA"},
                          {"STAND ITEM", "STAND"},
                          {"DESCUENTO 1 MONTO", "DTOIT1M", TipoColumna::Numero},
                          {"DESCUENTO 2 MONTO", "DTOIT2M", TipoColumna::Numero},
                          {"DESCUENTO 3 MONTO", "DTOIT3M", TipoColumna::Numero},
                          {"PRECIO UNITARIO", "PRUNIT", TipoColumna::Moneda},
                          {"DESCUENTO ITEM MONTO", "DTOITMONTO", TipoColumna::Moneda},
                          {"PRECIO NETO", "PRNETO", TipoColumna::Moneda},
                          {"PRECIO NETO SIN IVA", "PRNETOSINIVA", TipoColumna::Moneda},
                          {"PRECIO NETO MAS IVA", "Netomasiva", TipoColumna::Moneda},
                          {"IVA ITEM MONTO", "IVAITMONTO", TipoColumna::Moneda},
                          {"IMPOCONSUMO ITEM", "CONSUMO", TipoColumna::Moneda},
                          {"TOTAL ITEM", "TOTAL", TipoColumna::Moneda},
                          {"DESCUENTO 1 PORCENTAJE", "DTOIT1", TipoColumna::Porcentaje},
                          {"DESCUENTO 2 PORCENTAJE", "DTOIT2", TipoColumna::Porcentaje},
                          {"DESCUENTO 3 PORCENTAJE", "DTOIT3", TipoColumna::Porcentaje},
                      });
    return c;
  }();
  return v;
}

const std::vector<ItemColumna>& detalle_cotizacion() {
  static const std::vector<ItemColumna> v = [] {
    std::vector<ItemColumna> c = detalle_comun();
    c.insert(c.end(), {
                          {"PRECIO UNITARIO", "PRUNIT", TipoColumna::Numero},
                          {"DESCUENTO ITEM MONTO", "DTOITMONTO", TipoColumna::Numero},
                          {"PRECIO NETO", "PRNETO", TipoColumna::Numero},
                          {"PRECIO NETO SIN IVA", "PRNETOSINIVA", TipoColumna::Numero},
                          {"PRECIO NETO MAS IVA", "Netomasiva", TipoColumna::Numero},
                          {"IVA ITEM MONTO", "IVAITMONTO", TipoColumna::Numero},
                          {"IMPOCONSUMO ITEM", "CONSUMO", TipoColumna::Numero},
                          {"TOTAL ITEM", "TOTAL", TipoColumna::Numero},
                          {"INALC ITEM", "INALCM", TipoColumna::Moneda},
                          {"INALC PORCENTAJE ITEM", "INALCP", TipoColumna::Porcentaje},
                      });
    return c;
  }();
  return v;
}

// Supplies the name for the catalogue query in columnas_impresion. abrir_filas_documento writes
// the procedure names out itself, so a renamed procedure has to be changed in both places.
const char* procedimiento(DocumentoVenta doc) {
  return doc == DocumentoVenta::Pedido ? "IMPR_PEDIDO" : "IMPR_COTIZACION";
}

}  // namespace

// Returns a bare column list without the words ORDER BY, or nullopt when the setting cannot be
// used. The fixed words are matched exactly after trimming, so "si" in lower case is not SI and
// goes on to the column check. STAND has a fixed meaning only for an order; for a quotation it is
// accepted only if the rows have a column of that name.
std::optional<QString> orden_items_documento(const QString& valor, DocumentoVenta doc, const QStringList& columnas) {
  const QString v = valor.trimmed();
  if (v.isEmpty() || v == "NO") return QString("ITEM");
  if (v == "SI") return QString("CODBAR");
  if (v == "DESCRIPCION") return QString("ARTIDES");
  if (v == "GRUPO") return QString("GRUPO, ARTIDES");
  if (v == "STAND" && doc == DocumentoVenta::Pedido) return QString("BODEGA, STAND, ARTIDES");
  // Any other value is an order list of its own: it reaches SQL only when every element is one of the rows'
  // columns, optionally followed by ASC or DESC.
  static const QRegularExpression elemento(R"(^\s*([A-Za-z_][A-Za-z0-9_]*)(\s+(ASC|DESC))?\s*$)",
                                           QRegularExpression::CaseInsensitiveOption);
  QStringList lista;
  // For "grupo desc, artides" the loop builds "GRUPO DESC, ARTIDES". An empty element, such as the
  // one after a trailing comma, fails the pattern, and a single bad element rejects the whole
  // setting instead of being skipped.
  for (const QString& parte : v.split(',')) {
    const QRegularExpressionMatch m = elemento.match(parte);
    if (!m.hasMatch()) return std::nullopt;
    const QString columna = m.captured(1).toUpper();
    // The comparison is case-sensitive and the name was just converted to upper case, so columnas
    // must hold upper-case names, as the catalogue normally gives them.
    if (!columnas.contains(columna)) return std::nullopt;
    lista << columna + (m.captured(3).isEmpty() ? QString() : " " + m.captured(3).toUpper());
  }
  return lista.join(", ");
}

// Unlike orden_items_documento, this returns a complete clause with its leading blank, ready to be
// appended to the SELECT. Any other setting gives an empty string, which leaves the rows in the
// order the procedure returns them.
QString orden_bodega_pedido(const QString& valor) {
  if (valor.trimmed() == "STAND") return " ORDER BY BODEGA, STAND, ARTIDES";
  if (valor.trimmed() == "GRUPO") return " ORDER BY GRUPO, ARTIDES";
  return {};
}

// Parameter type 1 selects the procedure's output parameters, which are the columns that SELECT *
// yields. The calculated columns are not among them, which suits a list meant to check ORDER BY:
// the server does not know those columns.
QStringList columnas_impresion(Attachment& att, DocumentoVenta doc) {
  QStringList c;
  for (const auto& r : kv::filas(att,
                                 "SELECT TRIM(RDB$PARAMETER_NAME) FROM RDB$PROCEDURE_PARAMETERS "
                                 "WHERE RDB$PROCEDURE_NAME = ? AND RDB$PARAMETER_TYPE = 1",
                                 {QString(procedimiento(doc))}))
    c << kv::texto_valor(r[0]).trimmed();
  return c;
}

// Goes over the rows twice, because Subtmasdto on each row needs the discount total of the whole
// document. orden is appended as it comes, so it must be empty or a full clause that starts with a
// blank and ORDER BY.
SumasDocumento abrir_filas_documento(ClientDataSet& ds, Attachment& att, DocumentoVenta doc, qlonglong id,
                                     const QString& bodega, const QString& orden) {
  ds.cerrar();
  ds.set_conexion(&att);
  QVariantList parametros{id};
  QString sql = doc == DocumentoVenta::Pedido ? "SELECT * FROM IMPR_PEDIDO(?, ?)" : "SELECT * FROM IMPR_COTIZACION(?)";
  // IMPR_PEDIDO takes the warehouse as its second parameter; for a quotation the argument bodega
  // is ignored. The number of values must match the question marks in the SQL above.
  if (doc == DocumentoVenta::Pedido) parametros << bodega;
  // The order clause is a fixed text or a list checked against the rows' columns.
  ds.set_sql(sql + orden);
  ds.set_parametros(parametros);
  // The calculated fields are declared before the dataset is opened, and only when missing, so the
  // same dataset can be passed in again without declaring them twice.
  for (const char* n : {"Netomasiva", "Subtotitlsindto", "Subtmasdto", "Subtotalneto", "Volumen"})
    if (!ds.buscar_campo(n)) ds.agregar_calculado(n, qMetaTypeId<Decimal>());
  ds.abrir();
  SumasDocumento s;
  const int n = ds.registros();
  for (int i = 0; i < n; ++i) {
    s.consumo += dec_documento_venta(ds, i, "CONSUMO");
    s.principales += dec_documento_venta(ds, i, "PRINCIPALES");
    s.alternativas += dec_documento_venta(ds, i, "ALTERNATIVAS");
    s.cant += dec_documento_venta(ds, i, "CANT");
    // DTOITMONTO is a discount per unit, so it is multiplied by the quantity: 100 off each of 3
    // units adds 300.
    s.dtoit += dec_documento_venta(ds, i, "DTOITMONTO") * dec_documento_venta(ds, i, "CANT");
    s.peso += dec_documento_venta(ds, i, "PESO");
  }
  for (int i = 0; i < n; ++i) {
    const Decimal cant = dec_documento_venta(ds, i, "CANT");
    const Decimal prneto = dec_documento_venta(ds, i, "PRNETO");
    // IVAITMONTO is the tax of the whole line, so it is divided by the quantity before joining the
    // unit price: tax 570 on 3 units at 1000 gives 190 + 1000 = 1190. A null or zero quantity
    // would mean dividing by zero, so the net price stands alone.
    const Decimal netomasiva = ds.valor(i, "CANT").isNull() || cant.esCero()
                                   ? prneto
                                   : dec_documento_venta(ds, i, "IVAITMONTO") / cant + prneto;
    // Two units of 50 x 40 x 30 give 120000 / 1000000 = 0.12. Neither the row's value nor the sum
    // is rounded, and a zero dimension makes the line's volume zero.
    const Decimal volumen = cant * dec_documento_venta(ds, i, "ANCHO") * dec_documento_venta(ds, i, "ALTO") *
                            dec_documento_venta(ds, i, "LARGO") / Decimal(1000000);
    s.volumen += volumen;
    // valor reads by the position i, but set_valor_fila is given the index reported by
    // fila_actual, so the cursor has to stand on the row before it is written.
    ds.ir_a(i);
    const int g = ds.fila_actual();
    auto pon = [&](const char* c, Decimal v) { ds.set_valor_fila(g, c, QVariant::fromValue(v)); };
    pon("Netomasiva", netomasiva.redondeado(2));
    // Puts the line discount back: a subtotal of 2700 with 100 off each of 3 units gives 3000.
    pon("Subtotitlsindto", dec_documento_venta(ds, i, "SUBTOTIT") + dec_documento_venta(ds, i, "DTOITMONTO") * cant);
    if (n > 0) pon("Subtmasdto", dec_documento_venta(ds, i, "SUBTOTAL") + s.dtoit);
    // A document value, repeated on each row so that the header can read it from row 0: 10000 less
    // a footer discount of 500 plus 200 additional gives 9700.
    pon("Subtotalneto", dec_documento_venta(ds, i, "SUBTOTAL") - dec_documento_venta(ds, i, "DTOMONTO") +
                            dec_documento_venta(ds, i, "ADICIONAL"));
    pon("Volumen", volumen);
  }
  // The loop left the cursor on the last row; it goes back to the first for whoever walks the rows
  // next.
  if (n > 0) ds.primero();
  return s;
}

ItemsDocumentoVenta::ItemsDocumentoVenta(Attachment& db, DocumentoVenta doc, qlonglong id, const ClientDataSet& filas,
                                         const SumasDocumento& sumas, AjustesDocumento ajustes)
    : db_(db),
      doc_(doc),
      id_(id),
      filas_(filas),
      sumas_(sumas),
      aj_(ajustes),
      articulo_(db, filas, doc == DocumentoVenta::Pedido ? kLineasPedido : kLineasCotizacion, id, faltantes) {}

// Header values are taken from row 0, which stands for the whole document. Without rows the result
// is an empty string, so callers need no check of their own.
QString ItemsDocumentoVenta::columna(const char* nombre) const {
  return filas_.vacio() ? QString() : texto_documento_venta(filas_.valor(0, nombre));
}

// Runs a query once per key and keeps its first row. An empty result is kept too, so a look-up
// that finds nothing is not repeated. The key alone decides a hit: it must change whenever the SQL
// or a parameter that can vary within the document changes, or the row of another query comes
// back.
QVariantList ItemsDocumentoVenta::fila_unica(const QString& clave, const QString& sql, const QVariantList& p) {
  auto it = leidos_.find(clave);
  if (it == leidos_.end()) {
    auto r = kv::filas(db_, sql, p);
    it = leidos_.insert(clave, r.empty() ? QVariantList() : r[0]);
  }
  return *it;
}

// i is the position in the SELECT list. A look-up without a row gives an empty list, so the size
// test turns it into Nada instead of reading past the end.
ValorItem ItemsDocumentoVenta::leido(const QString& clave, const QString& sql, const QVariantList& p, int i) {
  const QVariantList f = fila_unica(clave, sql, p);
  return i < f.size() ? ValorItem::texto_no_blanco(texto_documento_venta(f[i])) : ValorItem::nada();
}

// Resolves a name in stages, cheapest first: the column table, values composed from row 0 and the
// sums, and finally look-ups. The SQL strings are built along the way, but a query runs only for
// the item that matches. A name nobody recognises ends as Nada.
ValorItem ItemsDocumentoVenta::encabezado(const QString& d) {
  const bool pedido = doc_ == DocumentoVenta::Pedido;
  const auto& tabla = pedido ? encabezado_pedido() : encabezado_cotizacion();
  if (!filas_.vacio()) {
    ValorItem v = impresion::valor_columna(filas_, 0, tabla, d);
    if (v.clase() != ValorItem::Clase::Nada) return v;
  } else {
    // Without rows there is no row 0 to read, so a name belonging to the table prints nothing and
    // goes no further.
    for (const auto& c : tabla)
      if (c.dato == d) return ValorItem::nada();
  }
  auto numero = [](Decimal v) { return ValorItem::numero(v); };
  auto fecha_letras = [&](const char* c) {
    const QDate f = filas_.vacio() ? QDate() : filas_.valor(0, c).toDate();
    return f.isValid() ? ValorItem::texto(impresion::fecha_letras(f)) : ValorItem::nada();
  };
  auto letras = [&](const char* c) {
    const Decimal v = filas_.vacio() ? Decimal() : kv::decimal_de(filas_.valor(0, c));
    return ValorItem::texto_no_blanco(fdm ? fdm->numero_a_letras(v) : QString());
  };
  if (d == "NUMERO BARRAS") return ValorItem::texto("*" + columna("NUMERO") + "*");
  // Prefix PV and number 123 give *PV000123*. Padding only fills up to six digits; a longer number
  // is kept whole.
  if (d == "NUMERO COMPLETO BARRAS")
    return ValorItem::texto("*" + columna("PREF") + columna("NUMERO").rightJustified(6, '0') + "*");
  if (d == "FECHA LETRAS") return fecha_letras("FECHA");
  if (d == "NIT BARRAS") return ValorItem::texto("*" + columna("NIT") + "*");
  if (d == "TOTAL FACTURA LETRAS") return letras("TOTALFAC");
  if (d == "TOTAL A PAGAR LETRAS") return letras("TOTALPAGAR");
  if (d == "PAGINAS TOTALES") return ValorItem::texto_no_blanco(columna("PAGTOTAL"));
  if (d == "OBSERVACIONES") {
    const QString obs = columna("OBS");
    if (obs.isEmpty()) return ValorItem::nada();
    return aj_.observaciones_memo ? ValorItem::memo(obs) : ValorItem::texto(obs);
  }
  if (d == "SUMA DESCUENTOS ITEM") return ValorItem::numero(sumas_.dtoit, true);
  if (d == "SUMA CANTIDADES") return numero(sumas_.cant);
  if (d == "SUMA PRINCIPALES") return numero(sumas_.principales);
  if (d == "SUMA ALTERNATIVAS") return numero(sumas_.alternativas);
  if (d == "TOTAL CONSUMO") return numero(sumas_.consumo);
  if (d == "SUMA VOLUMEN") return numero(sumas_.volumen);
  // The item's name depends on the document, so PESO PEDIDO finds no match here on a quotation,
  // nor PESO COTIZACION on an order.
  if (d == (pedido ? "PESO PEDIDO" : "PESO COTIZACION")) return numero(sumas_.peso);

  const QString nit = columna("NIT");
  const QString tercero = "SELECT TERC_NOM, TERC_DIR, TERC_EMAIL, TERC_EMAILFE FROM TERCEROS WHERE TERC_NIT = ?";
  // The position in this list is the position in the SELECT above: TERCERO CORREO is at 2 and so
  // is TERC_EMAIL. Reordering one without the other would print the wrong field. The four items
  // share one read.
  static const QStringList kTercero = {"CLIENTE NOMBRE", "TERCERO DIRECCION PRINCIPAL", "TERCERO CORREO",
                                       "CORREO FACTURA ELECTRONICA"};
  if (const qsizetype i = kTercero.indexOf(d); i >= 0) return leido("tercero", tercero, {nit}, int(i));
  // One row serves four items: columns 0 and 3 just below, and 1 and 2 further down for orders
  // only. The LEFT JOIN keeps a customer that has no portfolio group.
  const QString cliente =
      "SELECT C.CLIE_MAILCART, C.CLIE_PEDIDOS, C.CLIE_INSTRUCCIONES, G.GRCA_NOMBRE FROM CLIENTES C "
      "LEFT JOIN GRUPO_CARTERA G ON G.GRCA_COD = C.GRCA_COD WHERE C.TERC_NIT = ?";
  if (d == "CORREO CARTERA") return leido("cliente", cliente, {nit}, 0);
  if (d == "CLIENTE GRUPO") return leido("cliente", cliente, {nit}, 3);
  const QString vendedor = "SELECT VEND_TELEFONOS, VEND_EMAIL, VEND_DIRECCION FROM VENDEDORES WHERE VEND_COD = ?";
  static const QStringList kVendedor = {"VENDEDOR TELEFONOS", "VENDEDOR CORREO", "VENDEDOR DIRECCION"};
  if (const qsizetype i = kVendedor.indexOf(d); i >= 0)
    return leido("vendedor", vendedor, {columna("VENDEDOR").toInt()}, int(i));

  // Quotations finish here, so the items after this block exist only for orders, and the print
  // date and time only for quotations.
  if (!pedido) {
    if (d == "FECHA IMPRESION") return ValorItem::texto(QDate::currentDate().toString("yyyy/MM/dd"));
    if (d == "HORA IMPRESION") return ValorItem::texto(QLocale().toString(QTime::currentTime(), QLocale::LongFormat));
    return ValorItem::nada();
  }
  if (d == "ENTREGA LETRAS") return fecha_letras("ENTREGA");
  if (d == "CLIENTE INSTRUCCIONES PEDIDO") return leido("cliente", cliente, {nit}, 1);
  if (d == "TERCERO CONDICIONES") return leido("cliente", cliente, {nit}, 2);
  // Both items share the key, which works because the customer and the branch are the same for the
  // whole document.
  if (d == "OBSERVACIONES SUCURSAL" || d == "CONTACTO SUCURSAL")
    return leido("sucursal",
                 "SELECT CLSU_OBS, CLSU_CONTACTO FROM CLIENTE_SUCURSALES WHERE TERC_NIT = ? AND CLCU_COD = ?",
                 {nit, columna("SUCUR")}, d == "OBSERVACIONES SUCURSAL" ? 0 : 1);
  const QString orden =
      "SELECT P.PEDI_ENTREGARA, T.TEEN_NOM, C.CANA_NOM, P.PEDI_DETCLI, P.PEDI_DETCLINOM, P.PEDI_DETCLIDIR, "
      "P.PEDI_DETCLICIU, P.PEDI_DETCLITEL, P.PEDI_DETCLITR, P.PEDI_DETEMAIL, P.PEDI_DETCLIMIPRES, "
      "P.PEDI_DETCLIREGIMEN, P.PEDI_DETCLICATEGORIA FROM PEDIDOS P "
      "LEFT JOIN TERMINOS_ENTREGA T ON T.TEEN_ID = P.PEDI_TIPOENTREGA "
      "LEFT JOIN CANAL C ON C.CANA_ID = P.PEDI_CANAL WHERE P.PEDI_ID = ?";
  // Thirteen names in the same order as the thirteen selected columns. The LEFT JOINs in the query
  // keep the order's row when it has no delivery terms or channel, so the other items still print.
  static const QStringList kPedido = {"ENTREGAR A",          "TIPO ENTREGA",        "PEDIDO CANAL",
                                      "REFERENCIA CLIENTE",  "REFERENCIA NOMBRE",   "REFERENCIA DIRECCION",
                                      "REFERENCIA CIUDAD",   "REFERENCIA TELEFONO", "REFERENCIA TRANSACCION",
                                      "REFERENCIA CORREO",   "REFERENCIA MIPRES",   "REFERENCIA REGIMEN",
                                      "REFERENCIA CATEGORIA"};
  if (const qsizetype i = kPedido.indexOf(d); i >= 0) return leido("pedido", orden, {id_}, int(i));
  // Prints the order's number within the day over the highest one among that customer's orders of
  // the same date that are not annulled, for example 2/5. An order without a number of its own
  // prints nothing.
  if (d == "CONSECUTIVO CLIENTE") {
    const QVariantList f =
        fila_unica("consecutivo",
                   "SELECT P.PEDI_CONSDIA, (SELECT MAX(O.PEDI_CONSDIA) FROM PEDIDOS O WHERE O.TERC_NIT = P.TERC_NIT "
                   "AND O.PEDI_FECHA = P.PEDI_FECHA AND O.PEDI_ANULADO = 'N') FROM PEDIDOS P WHERE P.PEDI_ID = ?",
                   {id_});
    if (f.size() < 2 || f[0].isNull()) return ValorItem::nada();
    return ValorItem::texto(texto_documento_venta(f[0]) + "/" + texto_documento_venta(f[1]));
  }
  if (d == "COTIZACION") {
    // The quotations the order comes from, as the procedure already joins them.
    return ValorItem::texto_no_blanco(columna("COTIZACION"));
  }
  // Four items from two look-ups, one towards invoices (type 31) and one towards delivery notes
  // (type 32), both starting from the order as type 34. The short names print themselves as a mark
  // when a crossing with quantity exists; the long ones print the prefix and number of the first
  // crossed document only.
  if (d == "FACTURADO" || d == "REMISIONADO" || d == "FACTURADO FACTURA" || d == "REMISIONADO REMISION") {
    const bool factura = d.startsWith("FACTURADO");
    const QVariantList f = fila_unica(
        factura ? "facturado" : "remisionado",
        factura ? "SELECT FIRST 1 TRIM(F.PREF_PRE) || TRIM(F.FACT_NUMERO) FROM CONSOLIDADO_FALTANTES C "
                  "LEFT JOIN FACTURAS F ON F.FACT_ID = C.COFA_IDDES AND F.FACT_ANULADO = 'N' "
                  "WHERE C.COFA_TIPOORI = 34 AND C.COFA_IDORI = ? AND C.COFA_TIPODES = 31 AND C.COFA_CANTCR <> 0 "
                  "ORDER BY C.COFA_ID, C.COFA_ITEM"
                : "SELECT FIRST 1 TRIM(R.PREF_PRE) || TRIM(R.REVT_NUMERO) FROM CONSOLIDADO_FALTANTES C "
                  "LEFT JOIN REMISIONES_VENTA R ON R.REVT_ID = C.COFA_IDDES AND R.REVT_ANULADO = 'N' "
                  "WHERE C.COFA_TIPOORI = 34 AND C.COFA_IDORI = ? AND C.COFA_TIPODES = 32 AND C.COFA_CANTCR <> 0 "
                  "ORDER BY C.COFA_ID, C.COFA_ITEM",
        {id_});
    if (f.isEmpty()) return ValorItem::nada();
    if (d == "FACTURADO" || d == "REMISIONADO") return ValorItem::texto(d);
    return ValorItem::texto_no_blanco(texto_documento_venta(f[0]));
  }
  return ValorItem::nada();
}

// Looks in the document's column table first, then in the items composed here, and leaves the
// remaining names to articulo_. fila must be a valid row, since the values are read from it
// without a check.
ValorItem ItemsDocumentoVenta::detalle(const QString& d, int fila) {
  const bool pedido = doc_ == DocumentoVenta::Pedido;
  ValorItem v = impresion::valor_columna(filas_, fila, pedido ? detalle_pedido() : detalle_cotizacion(), d);
  if (v.clase() != ValorItem::Clase::Nada) return v;
  auto col = [&](const char* c) { return texto_documento_venta(filas_.valor(fila, c)); };
  if (d == "ARTICULO CODIGO BARRAS") return ValorItem::texto_no_blanco(col("CODBAR"));
  if (d == "FACTOR CANTIDAD") return ValorItem::texto(" x " + col("FACTOR"));
  // Turns the per-unit discount into the line's: 100 off each of 3 units prints 300.
  if (d == "DESCUENTO ITEM TOTAL")
    return ValorItem::numero(kv::decimal_de(filas_.valor(fila, "DTOITMONTO")) *
                             kv::decimal_de(filas_.valor(fila, "CANT")));
  if (d == "OBSERVACIONES ITEM") {
    const QString t = col("OBSITEM");
    if (t.isEmpty()) return ValorItem::nada();
    return aj_.observaciones_memo ? ValorItem::bloque(t, impresion::ReglaBloque::LineasFormato) : ValorItem::texto(t);
  }
  // The warehouse code is part of the key, so each warehouse is read once however many lines share
  // it.
  if (pedido && d == "NOMBRE BODEGA ITEM")
    return leido("bodega " + col("BODEGA"), "SELECT BODE_NOM FROM BODEGA WHERE BODE_COD = ?", {col("BODEGA")}, 0);
  if (pedido && d == "EXISTENCIA TOTAL") {
    // The article and warehouse vary by line and are in the key; FECHA is left out because it is a
    // header value, equal on the document's rows. The figure is the stock less what is reserved.
    const QVariantList f = fila_unica("existencia " + col("ARTICULO") + " " + col("BODEGA"),
                                      "SELECT EXISTENCIA - RESERVADO FROM EXISTENCIA_BODEGA(?, ?, ?)",
                                      {col("ARTICULO"), filas_.valor(fila, "FECHA"), col("BODEGA")});
    return f.isEmpty() ? ValorItem::nada() : ValorItem::numero(kv::decimal_de(f[0]));
  }
  if (!pedido && d == "CANTIDAD FALTANTE") {
    const QVariantList f =
        fila_unica("faltante " + col("ARTICULO") + " " + col("UNIDAD"),
                   "SELECT FALTANTE FROM FALTANTE_COTIZACION(?, ?, ?)", {id_, col("ARTICULO"), col("UNIDAD")});
    // Null prints nothing, whereas a shortage of zero still prints as a number. Lines with the
    // same article and unit share one read and therefore show the same figure.
    if (f.isEmpty() || f[0].isNull()) return ValorItem::nada();
    return ValorItem::numero(kv::decimal_de(f[0]));
  }
  return articulo_.valor(d, fila);
}

}  // namespace kv::ventas
