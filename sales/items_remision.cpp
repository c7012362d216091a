/*
 * Gives the printable values for delivery notes, for the delivery orders made from them and for
 * documents of pending quantities. An abrir_filas function first runs a stored procedure into the
 * dataset and returns the sums; an items object is then built on those rows and sums. A name is
 * looked up in a column table, then in computed cases and then in queries. Delivery orders filter
 * the name through a list and reuse the note's value in another number form. ItemsRemision
 * remembers rows it reads under keys that do not name the note, so one object serves one document.
 */
#include "sales/items_remision.h"

#include <QLocale>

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

// Only a plain QDate takes the yyyy/MM/dd form; a date with time goes through texto_valor like the
// rest. Trimming makes a column of blanks count as empty in the callers.
QString texto_items_remision(const QVariant& v) {
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString("yyyy/MM/dd");
  return kv::texto_valor(v).trimmed();
}

Decimal dec_items_remision(const ClientDataSet& ds, int f, const char* c) { return kv::decimal_de(ds.valor(f, c)); }

// The header columns the delivery note prints as they are.
const std::vector<ItemColumna>& encabezado_remision() {
  // PAGINAS TOTALES is a column of the rows here, not a division by the page size as on the
  // invoice. A name missing from this list is not refused: encabezado goes on to its computed
  // cases and queries.
  static const std::vector<ItemColumna> t = {
      {"PREFIJO", "PREF"},
      {"NUMERO", "NUMERO"},
      {"FECHA", "FECHA", TipoColumna::Fecha},
      {"NIT", "NIT"},
      {"TERCERO NOMBRE", "NOMTERCERO"},
      {"DV", "DV"},
      {"CLIENTE SUCURSAL", "SUCUR"},
      {"TERCERO DIRECCION", "DIRECCION"},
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
      {"BODEGA", "CODBODEGA"},
      {"NOMBRE BODEGA", "NOMBODEGA"},
      {"DESPACHAR A", "DESPACHO"},
      {"TRANSPORTADOR", "TRANSPORTADOR"},
      {"VEHICULO", "VEHICULO"},
      {"VALOR FLETE", "VRFLETE", TipoColumna::Moneda},
      {"PENDIENTE", "PENDIENTE"},
      {"SUBTOTAL", "SUBTOTAL", TipoColumna::Moneda},
      {"DESCUENTO PIE PORCENTAJE", "DTOPORC", TipoColumna::Porcentaje},
      {"DESCUENTO PIE MONTO", "DTOMONTO", TipoColumna::Moneda},
      {"IVA TOTAL", "IVAMONTO", TipoColumna::Moneda},
      {"TOTAL FACTURA", "TOTALFAC", TipoColumna::Moneda},
      {"SUMA PESO", "PESOTOT", TipoColumna::Numero},
      {"SUMA EXENTOS", "SUMAEX", TipoColumna::Moneda},
      {"SUMA TARIFA 1", "SUMA1", TipoColumna::Moneda},
      {"SUMA TARIFA 2", "SUMA2", TipoColumna::Moneda},
      {"SUMA TARIFA 3", "SUMA3", TipoColumna::Moneda},
      {"SUMA TARIFA 4", "SUMA4", TipoColumna::Moneda},
      {"SUMA TARIFA 5", "SUMA5", TipoColumna::Moneda},
      {"SUMA GRAVADOS", "SUMAGR", TipoColumna::Moneda},
      {"IVA TARIFA 1", "IVA1", TipoColumna::Moneda},
      {"IVA TARIFA 2", "IVA2", TipoColumna::Moneda},
      {"IVA TARIFA 3", "IVA3", TipoColumna::Moneda},
      {"IVA TARIFA 4", "IVA4", TipoColumna::Moneda},
      {"IVA TARIFA 5", "IVA5", TipoColumna::Moneda},
      {"SUMA CAJAS", "TOTCAJAS", TipoColumna::Numero},
      {"PAGINAS TOTALES", "PAGTOTAL"},
      {"NUMERO DE ITEMS", "NUMITEMS", TipoColumna::Numero},
  };
  return t;
}

const std::vector<ItemColumna>& detalle_remision() {
  // Netomasiva, Subtotitlsindto and Volumen are calculated columns written by
  // abrir_filas_remision, so these items depend on the rows having been opened there. A name
  // listed here is answered before articulo_ is asked.
  static const std::vector<ItemColumna> t = {
      {"ARTICULO CODIGO", "ARTICULO"},
      {"ARTICULO DESCRIPCION", "ARTIDES"},
      {"CANTIDAD", "CANT", TipoColumna::Numero},
      {"CANTIDAD CAJAS", "ALTERNATIVAS", TipoColumna::Numero},
      {"CANTIDAD UNIDADES", "PRINCIPALES", TipoColumna::Numero},
      {"DEVUELTO", "DEVUELTO", TipoColumna::Numero},
      {"CONSUMIDO", "CONSUMIDO", TipoColumna::Numero},
      {"NUMERO ITEM", "ITEM"},
      {"ARTICULO CODIGO BARRAS", "CODBAR"},
      {"LOTE", "LOTE"},
      {"SERIALES", "SERIALES"},
      {"LOTE VENCE", "VLOTE", TipoColumna::Fecha},
      {"UNIDAD", "UNIDAD"},
      {"CAJAS", "CAJAS", TipoColumna::Moneda},
      {"LISTA PRECIOS", "LISTAPR"},
      {"REFERENCIA ITEM", "REFITEM"},
      {"BODEGA ITEM", "BODITEM"},
      {"STAND ITEM", "STAND"},
      {"PRECIO UNITARIO", "PRUNIT", TipoColumna::Moneda},
      {"DESCUENTO ITEM PORCENTAJE", "DTOITPORC", TipoColumna::Porcentaje},
      {"DESCUENTO ITEM MONTO", "DTOITMONTO", TipoColumna::Moneda},
      {"PRECIO NETO", "PRNETO", TipoColumna::Moneda},
      {"PRECIO NETO MAS IVA", "Netomasiva", TipoColumna::Moneda},
      {"PRECIO NETO SIN IVA", "PRNETOSINIVA", TipoColumna::Moneda},
      {"IVA ITEM PORCENTAJE", "IVAPORC", TipoColumna::Porcentaje},
      {"IVA ITEM MONTO", "IVAITMONTO", TipoColumna::Moneda},
      {"IMPOCONSUMO ITEM", "CONSUMO", TipoColumna::Moneda},
      {"SUBTOTAL ITEM", "SUBTOTIT", TipoColumna::Numero},
      {"SUBTOTAL ITEM SIN DESCUENTO", "Subtotitlsindto", TipoColumna::Numero},
      {"TOTAL ITEM", "TOTAL", TipoColumna::Moneda},
      {"ARTICULO GRUPO", "GRUPO"},
      {"ARTICULO SUBGRUPO", "SUBGRUPO"},
      {"ARTICULO MARCA", "MARCA"},
      {"ARTICULO FABRICANTE", "FABR"},
      {"GRUPO NOMBRE", "NOMGRUPO"},
      {"SUBGRUPO NOMBRE", "NOMSUBG"},
      {"MARCA NOMBRE", "NOMMARCA"},
      {"FABRICANTE NOMBRE", "NOMFABR"},
      {"ARTICULO PESO", "PESO"},
      {"ARTICULO ANCHO", "ANCHO"},
      {"ARTICULO ALTO", "ALTO"},
      {"ARTICULO LARGO", "LARGO"},
      {"ARTICULO VOLUMEN", "Volumen", TipoColumna::Numero},
  };
  return t;
}

// How an order shows a value of the note: Igual passes it on untouched, Numero and Moneda rebuild
// a numeric one without or with the currency format.
enum class Forma { Igual, Numero, Moneda };

// The names a delivery order prints and the form of each: the delivery note's value, as a number or an amount.
const QHash<QString, Forma>& encabezado_orden_remision() {
  // Also the list of permitted names: encabezado_orden answers Nada to a name not in it, even one
  // the note prints, such as VEHICULO or VALOR FLETE. A new order item needs an entry here besides
  // its value in encabezado.
  static const QHash<QString, Forma> h = [] {
    QHash<QString, Forma> m;
    for (const char* n : {"PREFIJO",
                          "NUMERO",
                          "NUMERO BARRAS",
                          "NUMERO COMPLETO BARRAS",
                          "FECHA",
                          "FECHA LETRAS",
                          "NIT",
                          "NIT BARRAS",
                          "TERCERO NOMBRE",
                          "CLIENTE NOMBRE",
                          "CLIENTE SUCURSAL",
                          "DV",
                          "TERCERO DIRECCION",
                          "TERCERO DIRECCION PRINCIPAL",
                          "TERCERO CIUDAD PRINCIPAL",
                          "TERCERO TELEFONO PRINCIPAL",
                          "CLIENTE OBSERVACIONES",
                          "ORDEN CLIENTE",
                          "NUMERO ORIGINAL PEDIDO",
                          "TERCERO CONDICIONES",
                          "TERCERO CIUDAD",
                          "TERCERO TELEFONO",
                          "TERCERO CONTACTO",
                          "TERCERO FAX",
                          "TERCERO CELULAR",
                          "CLIENTE GRUPO",
                          "CLIENTE LISTA",
                          "CLIENTE CODIGO",
                          "ZONA CODIGO",
                          "ZONA NOMBRE",
                          "VENDEDOR",
                          "NOMBRE VENDEDOR",
                          "PUNTO DE VENTA",
                          "NOMBRE PUNTO VENTA",
                          "BODEGA",
                          "NOMBRE BODEGA",
                          "DESPACHAR A",
                          "TRANSPORTADOR",
                          "OBSERVACIONES",
                          "COTIZACION",
                          "PEDIDO",
                          "FACTURA",
                          "TOTAL FACTURA LETRAS",
                          "NOMBRE COPIA",
                          "NOMBRE USUARIO",
                          "CODIGO USUARIO",
                          "NUMERO PAGINA",
                          "PAGINAS TOTALES",
                          "FECHA REGISTRO",
                          "HORA REGISTRO",
                          "USUARIO REGISTRO",
                          "NOMBRE COMPANIA",
                          "DIR COMPANIA",
                          "TELS COMPANIA",
                          "NIT COMPANIA",
                          "ENCABEZA COMPANIA",
                          "LOGO COMPANIA"})
      m.insert(n, Forma::Igual);
    for (const char* n : {"SUBTOTAL", "SUBTOTAL SIN IMPTOS", "SUBTOTAL NETO", "SUBTOTAL MAS DESCUENTO ITEM",
                          "DESCUENTO PIE MONTO", "IVA TOTAL", "TOTAL FACTURA", "SUMA EXENTOS", "SUMA GRAVADOS"})
      m.insert(n, Forma::Moneda);
    for (const char* n : {"DESCUENTO PIE PORCENTAJE", "PESO FACTURA", "SUMA CANTIDADES", "SUMA CAJAS",
                          "SUMA PRINCIPALES", "SUMA ALTERNATIVAS", "NUMERO DE ITEMS"})
      m.insert(n, Forma::Numero);
    for (int i = 1; i <= 5; ++i) {
      m.insert(QString("SUMA TARIFA %1").arg(i), Forma::Moneda);
      m.insert(QString("IVA TARIFA %1").arg(i), Forma::Moneda);
    }
    return m;
  }();
  return h;
}

const QHash<QString, Forma>& detalle_orden_remision() {
  // Permitted line names, used the same way by detalle_orden. DEVUELTO, CONSUMIDO and TARIFA IVA
  // print on the note but not on an order.
  static const QHash<QString, Forma> h = [] {
    QHash<QString, Forma> m;
    for (const char* n : {"ARTICULO CODIGO",
                          "ARTICULO DESCRIPCION",
                          "ARTICULO DESCRIPCION CORTA",
                          "NUMERO ITEM",
                          "ARTICULO CODIGO BARRAS",
                          "ARTICULO INVIMA",
                          "ARTICULO CUM",
                          "ARTICULO BARRAS",
                          "ARTICULO DESC. ADICIONAL",
                          "LOTE",
                          "SERIALES",
                          "LOTE VENCE",
                          "UNIDAD",
                          "FACTOR CANTIDAD",
                          "LISTA PRECIOS",
                          "REFERENCIA ITEM",
                          "BODEGA ITEM",
                          "NOMBRE BODEGA ITEM",
                          "STAND ITEM",
                          "ARTICULO GRUPO",
                          "ARTICULO SUBGRUPO",
                          "ARTICULO MARCA",
                          "GRUPO NOMBRE",
                          "SUBGRUPO NOMBRE",
                          "MARCA NOMBRE",
                          "OBSERVACIONES ITEM",
                          "ARTICULO FOTO",
                          "ARTICULO PESO",
                          "ARTICULO ANCHO",
                          "ARTICULO ALTO",
                          "ARTICULO LARGO"})
      m.insert(n, Forma::Igual);
    for (const char* n : {"CANTIDAD", "CANTIDAD CAJAS", "CANTIDAD UNIDADES", "CAJAS", "DESCUENTO ITEM PORCENTAJE",
                          "DESCUENTO ITEM MONTO", "DESCUENTO ITEM TOTAL", "PRECIO NETO", "PRECIO NETO SIN IVA",
                          "PRECIO NETO MAS IVA", "PRECIO NETO MAS IMPTOS", "IVA ITEM PORCENTAJE", "IVA ITEM MONTO",
                          "IMPOCONSUMO UNITARIO", "IMPOCONSUMO ITEM", "SUBTOTAL ITEM SIN DESCUENTO", "TOTAL ITEM"})
      m.insert(n, Forma::Numero);
    // The only two line figures an order shows as currency. The note has it the other way round
    // for SUBTOTAL ITEM, a plain number there, and TOTAL ITEM, an amount there.
    m.insert("PRECIO UNITARIO", Forma::Moneda);
    m.insert("SUBTOTAL ITEM", Forma::Moneda);
    return m;
  }();
  return h;
}

// Texts and values flagged no_numerico pass unchanged. numero() receives just the figure and the
// format, so the vertical shift of the old value is carried over by hand; without it a lowered
// item would print at its original height.
ValorItem en_forma_items_remision(Forma forma, ValorItem v) {
  const bool numerico = v.clase() == ValorItem::Clase::Numero || v.clase() == ValorItem::Clase::Porcentaje;
  if (forma == Forma::Igual || !numerico || v.no_numerico()) return v;
  return ValorItem::numero(v.valor(), forma == Forma::Moneda).bajado(v.bajada());
}

}  // namespace

// Pads the number to six and never cuts a longer one: FV with 42 gives *FV000042*, and 1234567
// stays whole.
QString numero_completo_barras(const QString& prefijo, const QString& numero) {
  return "*" + prefijo + numero.rightJustified(6, '0') + "*";
}

// Loads the note's rows and writes the calculated columns on each one. Two passes are needed
// because some columns use sums of the whole set. With a bodega, the rows and so the returned sums
// cover that warehouse only. The dataset can be used again for another note, as it is closed
// before its query changes, and it ends on its first row.
SumasRemision abrir_filas_remision(ClientDataSet& ds, Attachment& att, qlonglong id, const QString& bodega,
                                   bool por_grupo) {
  ds.cerrar();
  ds.set_conexion(&att);
  QString sql = "SELECT * FROM IMPR_REMISION(?)";
  QVariantList parametros{id};
  if (!bodega.isEmpty()) {
    sql += " WHERE BODITEM = ?";
    parametros << bodega;
  }
  sql += por_grupo ? " ORDER BY GRUPO, ARTIDES" : " ORDER BY ITEM";
  ds.set_sql(sql);
  ds.set_parametros(parametros);
  // The fields are declared before abrir so that the opened rows include them, and the search
  // keeps a reused dataset from getting one twice.
  for (const char* n : {"Netomasiva", "Subtotitlsindto", "Subtmasdto", "Volumen", "Subtotalneto", "totalsincons",
                        "ConsumoUnit", "Netomasimptos"})
    if (!ds.buscar_campo(n)) ds.agregar_calculado(n, qMetaTypeId<Decimal>());
  ds.abrir();
  SumasRemision s;
  const int n = ds.registros();
  // DTOITMONTO is per unit and is multiplied by the quantity; CONSUMO is already the amount of the
  // line and is added as it is.
  for (int i = 0; i < n; ++i) {
    s.principales += dec_items_remision(ds, i, "PRINCIPALES");
    s.alternativas += dec_items_remision(ds, i, "ALTERNATIVAS");
    s.peso += dec_items_remision(ds, i, "PESO");
    s.cant += dec_items_remision(ds, i, "CANT");
    s.dtoit += dec_items_remision(ds, i, "DTOITMONTO") * dec_items_remision(ds, i, "CANT");
    s.consumo += dec_items_remision(ds, i, "CONSUMO");
  }
  // Needs the finished sums: Subtmasdto and totalsincons use the discounts and consumption tax of
  // all the rows, not those added so far.
  for (int i = 0; i < n; ++i) {
    const Decimal cant = dec_items_remision(ds, i, "CANT");
    // Without a quantity the divisions below cannot be made, so the line keeps its bare net price.
    const bool sin_cantidad = ds.valor(i, "CANT").isNull() || cant.esCero();
    const Decimal prneto = dec_items_remision(ds, i, "PRNETO");
    // IVAITMONTO is the tax of the whole line. PRNETO 1000, CANT 3 and IVAITMONTO 570 give 1000 +
    // 190 = 1190.
    const Decimal netomasiva = sin_cantidad ? prneto : prneto + dec_items_remision(ds, i, "IVAITMONTO") / cant;
    // Consumption tax per unit; a line without quantity has none.
    const Decimal consumo_unit = sin_cantidad ? Decimal() : dec_items_remision(ds, i, "CONSUMO") / cant;
    // Ten pieces of 50 by 40 by 30 give 600000 / 1000000 = 0.6; a zero measure makes the volume 0.
    const Decimal volumen = cant * dec_items_remision(ds, i, "ANCHO") * dec_items_remision(ds, i, "ALTO") *
                            dec_items_remision(ds, i, "LARGO") / Decimal(1000000);
    s.volumen += volumen;
    // Reads go by position, but set_valor_fila takes the row that fila_actual reports, so the
    // cursor is moved to i first.
    ds.ir_a(i);
    const int g = ds.fila_actual();
    auto pon = [&](const char* c, Decimal v) { ds.set_valor_fila(g, c, QVariant::fromValue(v)); };
    pon("Netomasiva", netomasiva.redondeado(2));
    pon("Subtotitlsindto", dec_items_remision(ds, i, "SUBTOTIT") + dec_items_remision(ds, i, "DTOITMONTO") * cant);
    pon("Subtmasdto", dec_items_remision(ds, i, "SUBTOTAL") + s.dtoit);
    pon("Volumen", volumen);
    pon("Subtotalneto", dec_items_remision(ds, i, "SUBTOTAL") - dec_items_remision(ds, i, "DTOMONTO"));
    pon("totalsincons", dec_items_remision(ds, i, "SUBTOTAL") - s.consumo);
    pon("ConsumoUnit", consumo_unit.redondeado(2));
    // Rounding is left to the moment of storing, so this sum is rounded once: 10.004 plus 0.004
    // gives 10.01, while the two rounded columns would add up to 10.00.
    pon("Netomasimptos", (netomasiva + consumo_unit).redondeado(2));
  }
  // The loop left the cursor on the last row, and header items read the current one.
  if (n > 0) ds.primero();
  return s;
}

// filas and sumas belong to one call of abrir_filas_remision, and id is the REVT_ID the queries
// below search by. articulo_ works on the same rows and answers the line items that detalle
// leaves.
ItemsRemision::ItemsRemision(Attachment& db, qlonglong id, const ClientDataSet& filas, const SumasRemision& sumas,
                             AjustesRemision ajustes)
    : db_(db),
      id_(id),
      filas_(filas),
      sumas_(sumas),
      aj_(ajustes),
      articulo_(db, filas, kLineasRemision, id, faltantes) {}

// Reads the current row, or the first when the cursor stands before it. An empty dataset gives an
// empty text, so the result can be cut or bound without a check.
QString ItemsRemision::columna(const char* nombre) const {
  if (filas_.vacio()) return {};
  return texto_items_remision(filas_.valor(std::max(0, filas_.posicion()), nombre));
}

// Runs a query the first time its key is seen and answers from leidos_ afterwards. No result is
// stored as an empty list, so a missing record is not searched for again. The parameters take no
// part in the lookup: a value that varies from row to row must be written into the key, or the
// first row's answer would print on the others.
QVariantList ItemsRemision::fila_unica(const QString& clave, const QString& sql, const QVariantList& parametros) {
  auto it = leidos_.find(clave);
  if (it == leidos_.end()) {
    const auto r = kv::filas(db_, sql, parametros);
    it = leidos_.insert(clave, r.empty() ? QVariantList() : r[0]);
  }
  return *it;
}

ValorItem ItemsRemision::leido(const QString& clave, const QString& sql, const QVariantList& parametros, int i) {
  const QVariantList f = fila_unica(clave, sql, parametros);
  return i < f.size() ? ValorItem::texto_no_blanco(texto_items_remision(f[i])) : ValorItem::nada();
}

// Order matters: column table, computed cases, queries and at last comun, so a name answered early
// never reaches comun. comun may be unset, and then an unknown name gives Nada. Without rows only
// comun can answer.
ValorItem ItemsRemision::encabezado(const QString& d) {
  if (filas_.vacio()) return comun ? comun(d) : ValorItem::nada();
  const int fila = std::max(0, filas_.posicion());
  ValorItem v = impresion::valor_columna(filas_, fila, encabezado_remision(), d);
  if (v.clase() != ValorItem::Clase::Nada) {
    // An empty text prints nothing.
    if (v.clase() == ValorItem::Clase::Texto && v.cadena().trimmed().isEmpty()) return ValorItem::nada();
    return v;
  }
  auto numero = [](Decimal x) { return ValorItem::numero(x); };
  const QString nit = columna("NIT");
  if (d == "NUMERO BARRAS") return ValorItem::texto("*" + columna("NUMERO") + "*");
  if (d == "NUMERO COMPLETO BARRAS")
    return ValorItem::texto(numero_completo_barras(columna("PREF"), columna("NUMERO")));
  if (d == "FECHA LETRAS") {
    const QDate f = filas_.valor(fila, "FECHA").toDate();
    return f.isValid() ? ValorItem::texto(impresion::fecha_letras(f)) : ValorItem::nada();
  }
  if (d == "NIT BARRAS") return ValorItem::texto("*" + nit + "*");
  if (d == "TOTAL FACTURA LETRAS")
    return ValorItem::texto_no_blanco(fdm ? fdm->numero_a_letras(kv::decimal_de(filas_.valor(fila, "TOTALFAC")))
                                          : QString());
  if (d == "SUMA DESCUENTOS ITEM") return ValorItem::numero(sumas_.dtoit, true);
  if (d == "PESO REMISION" || d == "PESO FACTURA") return numero(sumas_.peso);
  if (d == "SUMA CANTIDADES") return numero(sumas_.cant);
  if (d == "SUMA PRINCIPALES") return numero(sumas_.principales);
  if (d == "SUMA ALTERNATIVAS") return numero(sumas_.alternativas);
  if (d == "TOTAL CONSUMO") return numero(sumas_.consumo);
  if (d == "SUMA VOLUMEN") return numero(sumas_.volumen);
  if (d == "SUBTOTAL MAS DESCUENTO ITEM")
    return ValorItem::numero(dec_items_remision(filas_, fila, "Subtmasdto"), true);
  if (d == "SUBTOTAL NETO") return ValorItem::numero(dec_items_remision(filas_, fila, "Subtotalneto"), true);
  if (d == "SUBTOTAL SIN IMPTOS") return ValorItem::numero(dec_items_remision(filas_, fila, "totalsincons"), true);
  if (d == "OBSERVACIONES") {
    const QString obs = columna("OBS");
    if (obs.isEmpty()) return ValorItem::nada();
    return aj_.observaciones_memo ? ValorItem::memo(obs) : ValorItem::texto(obs);
  }
  // Every document the note was made from or billed by; the note's own column when no crossing says.
  if (d == "COTIZACION" || d == "PEDIDO" || d == "FACTURA") {
    const int tipo = d == "COTIZACION" ? 35 : d == "PEDIDO" ? 34 : 31;
    // Quotation, order and invoice share this query and differ in the type, so the name is in the
    // key; under a common key the first one read would answer for all three.
    const QVariantList f = fila_unica("cruces " + d, "SELECT NUMEROS FROM CRUCES_REMISION(?, ?)", {id_, tipo});
    const QString cruzados = f.isEmpty() ? QString() : texto_items_remision(f[0]);
    return ValorItem::texto_no_blanco(cruzados.isEmpty() ? columna(d.toLatin1().constData()) : cruzados);
  }
  if (d == "ORDEN CLIENTE") {
    // Grouping by COFA_IDORI lists an order once however many of its lines were consolidated, and
    // blank numbers are skipped: orders A12 and A15 give A12,A15. This query is not remembered and
    // runs each time the item is asked for.
    QStringList ordenes;
    for (const auto& r : kv::filas(db_,
                                   "SELECT P.PEDI_ORDENCLI FROM REMISIONES_VENTA R JOIN CONSOLIDADO_FALTANTES C ON "
                                   "C.COFA_ID = R.REVT_CONSOLIDA AND C.COFA_TIPOORI = 34 JOIN PEDIDOS P ON P.PEDI_ID "
                                   "= C.COFA_IDORI WHERE R.REVT_ID = ? GROUP BY C.COFA_IDORI, P.PEDI_ORDENCLI "
                                   "ORDER BY C.COFA_IDORI",
                                   {id_}))
      if (!texto_items_remision(r[0]).isEmpty()) ordenes << texto_items_remision(r[0]);
    return ValorItem::texto_no_blanco(ordenes.join(","));
  }
  if (const int i = columna_entrega_pedido(d); i >= 0) {
    // One read under a shared key serves the three address items, and i picks the column.
    ValorItem e = leido("entrega", sql_entrega_pedido("REMISIONES_VENTA", "REVT_CONSOLIDA", "REVT_ID"), {id_}, i);
    // These follow the detail lines of the page, on top of their own DAFO_POSYVAR.
    return e.bajado(lineas_pagina() * entrelinea);
  }
  if (d == "FACTURA PENDIENTE") {
    const QString p = columna("PENDIENTE");
    // PENDIENTE holds prefix and number together, the number being the last six characters:
    // PV000123 splits into PV and 000123. Six characters or fewer leave no prefix to search by.
    if (p.size() <= 6) return ValorItem::nada();
    return leido("factura pendiente",
                 "SELECT PEND_FACTURA FROM PENDIENTE_VENTAS WHERE PEND_NUMERO = ? AND PREF_PRE = ?",
                 {p.right(6), p.left(p.size() - 6)}, 0);
  }
  // kRemision follows the column order of this SELECT and the position of a name is the index
  // read, so FORMA ENTREGA, at 1, gives TEEN_NOM; a new column goes in the same place in both. The
  // left join keeps the row of a note without a delivery term, so its other items still print.
  const QString remision =
      "SELECT R.REVT_ORDENCLI, T.TEEN_NOM, R.REVT_DETCLI, R.REVT_DETCLINOM, R.REVT_DETCLIDIR, R.REVT_DETCLICIU, "
      "R.REVT_DETCLITEL, R.REVT_DETCLITR, R.REVT_DETEMAIL, R.REVT_DETCLIMIPRES, R.REVT_DETCLIREGIMEN, "
      "R.REVT_DETCLICATEGORIA FROM REMISIONES_VENTA R LEFT JOIN TERMINOS_ENTREGA T ON T.TEEN_ID = "
      "R.REVT_TIPOENTREGA WHERE R.REVT_ID = ?";
  static const QStringList kRemision = {"ORDEN DEL CLIENTE",   "FORMA ENTREGA",          "REFERENCIA CLIENTE",
                                        "REFERENCIA NOMBRE",   "REFERENCIA DIRECCION",   "REFERENCIA CIUDAD",
                                        "REFERENCIA TELEFONO", "REFERENCIA TRANSACCION", "REFERENCIA CORREO",
                                        "REFERENCIA MIPRES",   "REFERENCIA REGIMEN",     "REFERENCIA CATEGORIA"};
  if (const qsizetype i = kRemision.indexOf(d); i >= 0) return leido("remision", remision, {id_}, int(i));
  // Names and columns are paired by position as above. CLIENTE NOMBRE comes from TERCEROS, while
  // TERCERO NOMBRE was already answered from the print rows. The key leaves out the NIT, which
  // works while the object stays with one note.
  const QString tercero =
      "SELECT TERC_NOM, TERC_DIR, TERC_EMAIL, TERC_EMAILFE, TERC_CIU, TERC_TEL, TERC_OBS FROM TERCEROS WHERE "
      "TERC_NIT = ?";
  static const QStringList kTercero = {
      "CLIENTE NOMBRE",           "TERCERO DIRECCION PRINCIPAL", "TERCERO CORREO",       "CORREO FACTURA ELECTRONICA",
      "TERCERO CIUDAD PRINCIPAL", "TERCERO TELEFONO PRINCIPAL",  "CLIENTE OBSERVACIONES"};
  if (const qsizetype i = kTercero.indexOf(d); i >= 0) return leido("tercero", tercero, {nit}, int(i));
  // The left joins let a customer without a receivables group or price list still print its e-mail
  // address and conditions.
  const QString cliente =
      "SELECT C.CLIE_MAILCART, G.GRCA_NOMBRE, C.CLIE_INSTRUCCIONES, L.LIPR_NOM FROM CLIENTES C "
      "LEFT JOIN GRUPO_CARTERA G ON G.GRCA_COD = C.GRCA_COD LEFT JOIN LISTA_PRECIOS L ON L.LIPR_COD = C.LIPR_COD "
      "WHERE C.TERC_NIT = ?";
  static const QStringList kCliente = {"CORREO CARTERA", "CLIENTE GRUPO", "TERCERO CONDICIONES", "CLIENTE LISTA"};
  if (const qsizetype i = kCliente.indexOf(d); i >= 0) return leido("cliente", cliente, {nit}, int(i));
  if (d == "OBSERVACIONES SUCURSAL" || d == "CONTACTO SUCURSAL")
    return leido("sucursal",
                 "SELECT CLSU_OBS, CLSU_CONTACTO FROM CLIENTE_SUCURSALES WHERE TERC_NIT = ? AND CLCU_COD = ?",
                 {nit, columna("SUCUR")}, d == "OBSERVACIONES SUCURSAL" ? 0 : 1);
  if (d == "CONDUCTOR VEHICULO" || d == "NOMBRE CONDUCTOR VEHICULO")
    return leido("vehiculo", kConductorVehiculo, {columna("VEHICULO")}, d == "CONDUCTOR VEHICULO" ? 0 : 1);
  const QString vendedor = "SELECT VEND_TELEFONOS, VEND_EMAIL, VEND_DIRECCION FROM VENDEDORES WHERE VEND_COD = ?";
  static const QStringList kVendedor = {"VENDEDOR TELEFONOS", "VENDEDOR CORREO", "VENDEDOR DIRECCION"};
  // The code is bound as a number, so a blank or non-numeric column searches for seller 0.
  if (const qsizetype i = kVendedor.indexOf(d); i >= 0)
    return leido("vendedor", vendedor, {columna("VENDEDOR").toInt()}, int(i));
  return comun ? comun(d) : ValorItem::nada();
}

// Same order as the header, with articulo_ in the place of comun. fila is the row being printed;
// the cursor is not consulted here.
ValorItem ItemsRemision::detalle(const QString& d, int fila) {
  ValorItem v = impresion::valor_columna(filas_, fila, detalle_remision(), d);
  if (v.clase() != ValorItem::Clase::Nada) {
    if (v.clase() == ValorItem::Clase::Texto && v.cadena().trimmed().isEmpty()) return ValorItem::nada();
    return v;
  }
  auto col = [&](const char* c) { return texto_items_remision(filas_.valor(fila, c)); };
  if (d == "FACTOR CANTIDAD") return ValorItem::texto(" x " + col("FACTOR"));
  if (d == "DESCUENTO ITEM TOTAL")
    return ValorItem::numero(dec_items_remision(filas_, fila, "DTOITMONTO") * dec_items_remision(filas_, fila, "CANT"));
  if (d == "PRECIO NETO MAS IMPTOS") return ValorItem::numero(dec_items_remision(filas_, fila, "Netomasimptos"));
  if (d == "IMPOCONSUMO UNITARIO") return ValorItem::numero(dec_items_remision(filas_, fila, "ConsumoUnit"));
  if (d == "OBSERVACIONES ITEM") {
    const QString t = col("OBSITEM");
    if (t.isEmpty()) return ValorItem::nada();
    return aj_.observaciones_memo ? ValorItem::bloque(t, impresion::ReglaBloque::LineasFormato) : ValorItem::texto(t);
  }
  // The warehouse can change from line to line, so its code is in the key: lines of one warehouse
  // share a read and another code gets its own.
  if (d == "NOMBRE BODEGA ITEM")
    return leido("bodega " + col("BODITEM"), "SELECT BODE_NOM FROM BODEGA WHERE BODE_COD = ?", {col("BODITEM")}, 0);
  // The rate belongs to the line, so the key carries the item number.
  if (d == "TARIFA IVA")
    return leido("tarifa " + col("ITEM"),
                 "SELECT T.TAIV_CODNOM FROM REMISIONES_VENTA_DETALLE D JOIN TARIFA_IVA T ON T.TAIV_COD = D.RVDE_TIVA "
                 "WHERE D.REVT_ID = ? AND D.RVDE_ITEM = ?",
                 {id_, filas_.valor(fila, "ITEM")}, 0);
  return articulo_.valor(d, fila);
}

// Filters first and delegates after: a name outside the table gives Nada, three names are resolved
// here, and the rest take the note's value in the form the table sets. Names left to comun are
// filtered as well, as it is reached only through encabezado.
ValorItem ItemsRemision::encabezado_orden(const QString& d) {
  const auto it = encabezado_orden_remision().constFind(d);
  if (it == encabezado_orden_remision().constEnd()) return ValorItem::nada();
  if (d == "CLIENTE NOMBRE") return ValorItem::texto_no_blanco(columna("NOMTERCERO"));
  if (d == "TERCERO NOMBRE") return nombre_resaltado(db_, columna("NIT"), encabezado(d));
  // The last six characters of PEDIDO are the number without its prefix, PV000123 giving 000123.
  // The NIT narrows the search to this customer, since the prefix takes no part in it.
  if (d == "NUMERO ORIGINAL PEDIDO")
    return leido("original", "SELECT PEDI_NUMORI FROM PEDIDOS WHERE PEDI_NUMERO = ? AND TERC_NIT = ?",
                 {columna("PEDIDO").right(6), columna("NIT")}, 0);
  return en_forma_items_remision(*it, encabezado(d));
}

ValorItem ItemsRemision::detalle_orden(const QString& d, int fila) {
  const auto it = detalle_orden_remision().constFind(d);
  if (it == detalle_orden_remision().constEnd()) return ValorItem::nada();
  // The note prints CODBAR as stored. An order adds the asterisks, and an empty code gives nothing
  // instead of two bare ones.
  if (d == "ARTICULO CODIGO BARRAS") {
    const QString c = texto_items_remision(filas_.valor(fila, "CODBAR"));
    return c.isEmpty() ? ValorItem::nada() : ValorItem::texto("*" + c + "*");
  }
  return en_forma_items_remision(*it, detalle(d, fila));
}

// Loads and adds up in one pass, with no calculated columns. With solo_pendientes the query drops
// lines whose CANTPEND is zero or null, as a null never satisfies the comparison, so they count
// neither in the sums nor in the pages.
SumasPendiente abrir_filas_pendiente(ClientDataSet& ds, Attachment& att, qlonglong id, const QDate& corte,
                                     bool solo_pendientes) {
  ds.cerrar();
  ds.set_conexion(&att);
  ds.set_sql(QString("SELECT * FROM IMPR_PENDIENTE(?, ?)") + (solo_pendientes ? " WHERE CANTPEND <> 0" : "") +
             " ORDER BY ITEM");
  ds.set_parametros({id, corte});
  ds.abrir();
  SumasPendiente s;
  for (int i = 0; i < ds.registros(); ++i) {
    s.peso += dec_items_remision(ds, i, "PESO");
    s.cant += dec_items_remision(ds, i, "CANT");
    s.cantpend += dec_items_remision(ds, i, "CANTPEND");
    // Taken on the full quantity CANT and not on CANTPEND: 10 units with 4 pending and 50 off each
    // add 500.
    s.dtoit += dec_items_remision(ds, i, "DTOITMONTO") * dec_items_remision(ds, i, "CANT");
  }
  if (!ds.vacio()) ds.primero();
  return s;
}

// por_pagina serves the page count alone. The sums must be those of the same rows, which
// abrir_filas_pendiente returns when it loads them.
ItemsPendiente::ItemsPendiente(Attachment& db, qlonglong id, const ClientDataSet& filas, const SumasPendiente& sumas,
                               bool observaciones_memo, int por_pagina)
    : db_(db),
      id_(id),
      filas_(filas),
      sumas_(sumas),
      memo_(observaciones_memo),
      por_pagina_(por_pagina),
      articulo_(db, filas, kLineasPendiente, id, faltantes) {}

// Reads the first row wherever the cursor stands, so header items do not depend on which line is
// being printed.
QString ItemsPendiente::columna(const char* nombre) const {
  if (filas_.vacio()) return {};
  return texto_items_remision(filas_.valor(0, nombre));
}

// Table first, then computed cases, then Nada: there is no fallback here such as comun. TOTAL
// PENDIENTE reads TOTALFAC, and so does its version in words, so the two must change together.
ValorItem ItemsPendiente::encabezado(const QString& d) {
  static const std::vector<ItemColumna> tabla = {
      {"PREFIJO", "PREF"},
      {"NUMERO", "NUMERO"},
      {"FECHA", "FECHA", TipoColumna::Fecha},
      {"NIT", "NIT"},
      {"DV", "DV"},
      {"TERCERO NOMBRE", "NOMTERCERO"},
      {"TERCERO DIRECCION", "DIRECCION"},
      {"TERCERO CIUDAD", "CIUDAD"},
      {"TERCERO TELEFONO", "TELEFONO"},
      {"TERCERO CONTACTO", "CONTACTO"},
      {"TERCERO FAX", "FAX"},
      {"TERCERO CELULAR", "CEL"},
      {"CLIENTE CODIGO", "CODIGOCL"},
      {"ZONA CODIGO", "ZONACOD"},
      {"ZONA NOMBRE", "ZONANOM"},
      {"BODEGA", "CODBODEGA"},
      {"NOMBRE BODEGA", "NOMBODEGA"},
      {"VENDEDOR", "VENDEDOR"},
      {"NOMBRE VENDEDOR", "NOMVENDEDOR"},
      {"FACTURA NUMERO", "FACTURA"},
      {"SUBTOTAL", "SUBTOTAL", TipoColumna::Moneda},
      {"IVA TOTAL", "IVAMONTO", TipoColumna::Moneda},
      {"SALDO PENDIENTE", "SUMAPEND", TipoColumna::Moneda},
      {"TOTAL PENDIENTE", "TOTALFAC", TipoColumna::Moneda},
  };
  if (filas_.vacio()) return ValorItem::nada();
  ValorItem v = impresion::valor_columna(filas_, 0, tabla, d);
  if (v.clase() != ValorItem::Clase::Nada) {
    if (v.clase() == ValorItem::Clase::Texto && v.cadena().trimmed().isEmpty()) return ValorItem::nada();
    return v;
  }
  if (d == "NUMERO BARRAS") return ValorItem::texto("*" + columna("NUMERO") + "*");
  if (d == "FECHA LETRAS") {
    const QDate f = filas_.valor(0, "FECHA").toDate();
    return f.isValid() ? ValorItem::texto(impresion::fecha_letras(f)) : ValorItem::nada();
  }
  if (d == "TOTAL PENDIENTE LETRAS")
    return ValorItem::texto_no_blanco(fdm ? fdm->numero_a_letras(kv::decimal_de(filas_.valor(0, "TOTALFAC")))
                                          : QString());
  if (d == "OBSERVACIONES") {
    const QString obs = columna("OBS");
    if (obs.isEmpty()) return ValorItem::nada();
    return memo_ ? ValorItem::memo(obs) : ValorItem::texto(obs);
  }
  if (d == "SUMA DESCUENTOS ITEM") return ValorItem::numero(sumas_.dtoit, true);
  if (d == "PESO PENDIENTE") return ValorItem::numero(sumas_.peso);
  if (d == "SUMA CANTIDADES") return ValorItem::numero(sumas_.cant);
  if (d == "SUMA CANTIDADES PENDIENTE") return ValorItem::numero(sumas_.cantpend);
  if (d == "PAGINAS TOTALES") {
    // Without a page size there is nothing to divide by. Otherwise the count rounds up: 25 rows at
    // 10 per page give (25 + 9) / 10 = 3.
    if (por_pagina_ <= 0) return ValorItem::nada();
    return ValorItem::texto(QString::number((filas_.registros() + por_pagina_ - 1) / por_pagina_));
  }
  // Counted in the table and not in the rows, so it includes lines that solo_pendientes left out.
  if (d == "NUMERO DE ITEMS")
    return ValorItem::numero(kv::decimal_de(
        kv::valor_unico(db_, "SELECT COUNT(PEVD_ITEM) FROM PENDIENTE_VENTAS_DETALLE WHERE PEND_ID = ?", {id_})));
  if (d == "TERCERO DIRECCION PRINCIPAL")
    return ValorItem::texto_no_blanco(texto_items_remision(
        kv::valor_unico(db_, "SELECT TERC_DIR FROM TERCEROS WHERE TERC_NIT = ?", {columna("NIT")})));
  return ValorItem::nada();
}

// Only four article names go on to articulo_ and what remains is Nada, so an item added to that
// object prints on the note but not here until it is listed below.
ValorItem ItemsPendiente::detalle(const QString& d, int fila) {
  static const std::vector<ItemColumna> tabla = {
      {"ARTICULO CODIGO", "ARTICULO"},
      {"ARTICULO DESCRIPCION", "ARTIDES"},
      {"CANTIDAD", "CANT", TipoColumna::Numero},
      {"CANTIDAD PENDIENTE", "CANTPEND", TipoColumna::Numero},
      {"NUMERO ITEM", "ITEM"},
      {"ARTICULO CODIGO BARRAS", "CODBAR"},
      {"OBSERVACIONES ITEM", "OBSITEM"},
      {"UNIDAD", "UNIDAD"},
      {"BODEGA ITEM", "BODITEM"},
      {"REFERENCIA ITEM", "REFITEM"},
      {"PRECIO UNITARIO", "PRUNIT", TipoColumna::Numero},
      {"DESCUENTO ITEM PORCENTAJE", "DTOITPORC", TipoColumna::Porcentaje},
      {"DESCUENTO ITEM MONTO", "DTOITMONTO", TipoColumna::Numero},
      {"PRECIO NETO", "PRNETO", TipoColumna::Numero},
      {"PRECIO NETO SIN IVA", "PRNETOSINIVA", TipoColumna::Numero},
      {"IVA ITEM PORCENTAJE", "IVAPORC", TipoColumna::Porcentaje},
      {"IVA ITEM MONTO", "IVAITMONTO", TipoColumna::Numero},
      {"IMPOCONSUMO ITEM", "CONSUMO", TipoColumna::Numero},
      {"SUBTOTAL ITEM", "SUBTOTIT", TipoColumna::Numero},
      {"TOTAL ITEM", "TOTAL", TipoColumna::Numero},
      {"SUBTOTAL ITEM PENDIENTE", "SUBTOTALPEND", TipoColumna::Numero},
      {"TOTAL ITEM PENDIENTE", "TOTALPEND", TipoColumna::Numero},
      {"GRUPO NOMBRE", "NOMGRUPO"},
      {"SUBGRUPO NOMBRE", "NOMSUBG"},
      {"MARCA NOMBRE", "NOMMARCA"},
      {"ARTICULO GRUPO", "GRUPO"},
      {"ARTICULO SUBGRUPO", "SUBGRUPO"},
      {"ARTICULO MARCA", "MARCA"},
      {"ARTICULO PESO", "PESO"},
      {"ARTICULO ANCHO", "ANCHO"},
      {"ARTICULO ALTO", "ALTO"},
      {"ARTICULO LARGO", "LARGO"},
  };
  ValorItem v = impresion::valor_columna(filas_, fila, tabla, d);
  if (v.clase() != ValorItem::Clase::Nada) {
    if (v.clase() == ValorItem::Clase::Texto && v.cadena().trimmed().isEmpty()) return ValorItem::nada();
    // The remark is a table column here and has passed the blank test; the memo setting only turns
    // it into a block.
    if (d == "OBSERVACIONES ITEM" && memo_) return ValorItem::bloque(v.cadena(), impresion::ReglaBloque::LineasFormato);
    return v;
  }
  if (d == "FACTOR CANTIDAD") return ValorItem::texto(" x " + texto_items_remision(filas_.valor(fila, "FACTOR")));
  if (d == "DESCUENTO ITEM TOTAL")
    return ValorItem::numero(dec_items_remision(filas_, fila, "DTOITMONTO") * dec_items_remision(filas_, fila, "CANT"));
  // Nothing is remembered in this method, so each line printed costs a query, even when the
  // warehouse repeats.
  if (d == "NOMBRE BODEGA ITEM")
    return ValorItem::texto_no_blanco(texto_items_remision(kv::valor_unico(
        db_, "SELECT BODE_NOM FROM BODEGA WHERE BODE_COD = ?", {texto_items_remision(filas_.valor(fila, "BODITEM"))})));
  // The backorder prints only these of the shared article items.
  if (d == "ARTICULO DESCRIPCION CORTA" || d == "ARTICULO BARRAS" || d == "ARTICULO DESC. ADICIONAL" ||
      d == "ARTICULO FOTO")
    return articulo_.valor(d, fila);
  return ValorItem::nada();
}

}  // namespace kv::ventas
