/*
 * Turns the item names of a print layout into values for a customer's return, and for the delivery
 * orders printed from it. abrir_filas_devolucion comes first: it runs IMPR_DEVOLUCION, fills the
 * calculated columns and returns the totals that ItemsDevolucion is built with. A header name goes
 * through the column table, then propio_encabezado, then the comun callback; a detail name goes
 * through its table, then propio_detalle, then articulo_. The _orden methods wrap these two paths,
 * withholding some names and changing how numbers look. Header values follow the current position
 * of the rows, so moving it changes the row they read.
 */
#include "sales/items_devolucion.h"

#include <QDate>
#include <QTime>
#include <algorithm>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "printing/codigos_barras.h"
#include "printing/textos_formato.h"
#include "sales/items_factura.h"
#include "sales/items_remision.h"

using kv::impresion::CajaImagen;
using kv::impresion::ItemColumna;
using kv::impresion::ReglaBloque;
using kv::impresion::TipoColumna;
using kv::impresion::ValorItem;

namespace kv::ventas {

namespace {

// Gives dates as year/month/day and trims the rest. The trimmed result also serves as a query
// parameter and in the emptiness checks, so padding from fixed-width columns does no harm.
QString texto(const QVariant& v) {
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString("yyyy/MM/dd");
  return kv::texto_valor(v).trimmed();
}

// A null counts as zero, so one empty column does not spoil a sum or a formula.
Decimal dec(const ClientDataSet& ds, int f, const char* c) {
  const QVariant v = ds.valor(f, c);
  return v.isNull() ? Decimal() : kv::decimal_de(v);
}

// A number without its leading zeros ("000123" -> "123").
QString sin_ceros(const QString& t) {
  bool ok = false;
  const qlonglong n = t.toLongLong(&ok);
  // Text that is not a whole number, such as A12, an empty string or a value beyond 64 bits, comes
  // back unchanged.
  return ok ? QString::number(n) : t;
}

// Pairs layout names with columns of IMPR_DEVOLUCION. Subtotalneto, Subtmasdto and Totalsincons do
// not come from the database: abrir_filas_devolucion calculates them, and a rename has to be made
// in both places.
const std::vector<ItemColumna>& encabezado_devolucion() {
  static const std::vector<ItemColumna> t = [] {
    std::vector<ItemColumna> v = {
        {"PREFIJO", "PREF"},
        {"NUMERO", "NUMERO"},
        {"FECHA", "FECHA", TipoColumna::Fecha},
        {"NIT", "NIT"},
        {"DV", "DV"},
        {"TERCERO NOMBRE", "NOMTERCERO"},
        {"TERCERO DIRECCION", "DIRECCION"},
        {"CLIENTE SUCURSAL", "SUCUR"},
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
        {"REFERENCIA CLIENTE", "PACIENTE"},
        {"REFERENCIA NOMBRE", "NOMPACIENTE"},
        {"PUNTO DE VENTA", "PUNTOVTA"},
        {"NOMBRE PUNTO VENTA", "NOMPUNTOVTA"},
        {"BODEGA", "CODBODEGA"},
        {"NOMBRE BODEGA", "NOMBODEGA"},
        {"VEHICULO", "VEHICULO"},
        {"FACTURA", "FACTURA"},
        {"CUFE", "CUFE"},
        {"FECHA FACTURA", "FECFACDIAN", TipoColumna::Fecha},
        {"REMISION", "REMISION"},
        {"MOTIVO DEVOLUCION", "MOTIVO"},
        {"PAGINAS TOTALES", "PAGTOTAL"},
        {"VALOR FLETE", "VRFLETE", TipoColumna::Moneda},
        {"COMISION_MONTO", "COMIMONTO", TipoColumna::Moneda},
        {"SUBTOTAL", "SUBTOTAL", TipoColumna::Moneda},
        {"SUBTOTAL NETO", "Subtotalneto", TipoColumna::Moneda},
        {"SUBTOTAL MAS DESCUENTO ITEM", "Subtmasdto", TipoColumna::Moneda},
        {"SUBTOTAL SIN IMPTOS", "Totalsincons", TipoColumna::Moneda},
        {"DESCUENTO PIE MONTO", "DTOMONTO", TipoColumna::Moneda},
        {"VALOR ADICIONAL", "ADICIONAL", TipoColumna::Moneda},
        {"IVA TOTAL", "IVAMONTO", TipoColumna::Moneda},
        {"DECRETO 2799", "DEC2799", TipoColumna::Moneda},
        {"RETEFUENTE MONTO", "RTEFTEMONTO", TipoColumna::Moneda},
        {"RETENCION IVA MONTO", "RTEIVAMONTO", TipoColumna::Moneda},
        {"RETENCION ICA MONTO", "RTEICAMONTO", TipoColumna::Moneda},
        {"RETENCION CREE MONTO", "RTECREEM", TipoColumna::Moneda},
        {"VALOR EXTRA", "EXTRA", TipoColumna::Moneda},
        {"TOTAL FACTURA", "TOTALFAC", TipoColumna::Moneda},
        {"TOTAL A PAGAR", "TOTALPAGAR", TipoColumna::Moneda},
        {"TOTAL CONSUMO", "TOTCONSUMO", TipoColumna::Moneda},
        {"BASE INALC", "SUMAINALC", TipoColumna::Moneda},
        {"TOTAL INALC", "TOTINALC", TipoColumna::Moneda},
        {"TOTAL IMP BEBIDAS AZUCARADAS", "TOTIMPBA", TipoColumna::Moneda},
        {"TOTAL IMP ULTRAPROCESADOS", "TOTIMPUP", TipoColumna::Moneda},
        {"SUMA EXENTOS", "SUMAEX", TipoColumna::Moneda},
        {"SUMA GRAVADOS", "SUMAGR", TipoColumna::Moneda},
        {"TRM", "TRM", TipoColumna::Numero},
        {"NUMERO DE ITEMS", "NUMITEMS", TipoColumna::Numero},
        {"COMISION_PORCENTAJE", "COMIPORC", TipoColumna::Porcentaje},
        {"DESCUENTO PIE PORCENTAJE", "DTOPORC", TipoColumna::Porcentaje},
        {"RETEFUENTE PORCENTAJE", "RTEFTEPORC", TipoColumna::Porcentaje},
        {"RETENCION IVA PORCENTAJE", "RTEIVAPORC", TipoColumna::Porcentaje},
        {"RETENCION ICA PORCENTAJE", "RTEICAPORC", TipoColumna::Porcentaje},
        {"RETENCION CREE PORCENTAJE", "RTECREEP", TipoColumna::Porcentaje},
    };
    // Adds two entries for each rate from 0 to 14, thirty in total. Rate 3, for example, links
    // "SUMA TARIFA 3" to SUMA3 and "IVA TARIFA 3" to IVA3.
    for (int i = 0; i <= 14; ++i) {
      v.push_back({QString("SUMA TARIFA %1").arg(i), QString("SUMA%1").arg(i), TipoColumna::Moneda});
      v.push_back({QString("IVA TARIFA %1").arg(i), QString("IVA%1").arg(i), TipoColumna::Moneda});
    }
    return v;
  }();
  return t;
}

// The third value sets the printed form. Some amounts, such as SUBTOTAL ITEM, are plain numbers on
// the return itself, yet gain the currency on a delivery order because montos_orden lists them.
// Netomasiva and Subtotitlsindto are calculated columns.
const std::vector<ItemColumna>& detalle_devolucion() {
  static const std::vector<ItemColumna> t = {
      {"ARTICULO CODIGO", "ARTICULO"},
      {"ARTICULO DESCRIPCION", "ARTIDES"},
      {"NUMERO ITEM", "ITEM"},
      {"ARTICULO CODIGO BARRAS", "CODBAR"},
      {"LOTE", "LOTE"},
      {"UNIDAD", "UNIDAD"},
      {"REFERENCIA ITEM", "REFITEM"},
      {"BODEGA ITEM", "BODITEM"},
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
      {"PRECIO UNITARIO", "PRUNIT", TipoColumna::Moneda},
      {"DESCUENTO ITEM MONTO", "DTOITMONTO", TipoColumna::Moneda},
      {"PRECIO NETO", "PRNETO", TipoColumna::Moneda},
      {"PRECIO NETO SIN IVA", "PRNETOSINIVA", TipoColumna::Moneda},
      {"PRECIO NETO MAS IVA", "Netomasiva", TipoColumna::Moneda},
      {"IVA ITEM MONTO", "IVAITMONTO", TipoColumna::Moneda},
      {"IMPOCONSUMO ITEM", "CONSUMO", TipoColumna::Moneda},
      {"INALC ITEM", "INALC", TipoColumna::Moneda},
      {"TOTAL ITEM", "TOTAL", TipoColumna::Moneda},
      {"CANTIDAD", "CANT", TipoColumna::Numero},
      {"CANTIDAD CAJAS", "ALTERNATIVAS", TipoColumna::Numero},
      {"CANTIDAD UNIDADES", "PRINCIPALES", TipoColumna::Numero},
      {"DESCUENTO 1 MONTO", "DTOIT1M", TipoColumna::Numero},
      {"DESCUENTO 2 MONTO", "DTOIT2M", TipoColumna::Numero},
      {"DESCUENTO 3 MONTO", "DTOIT3M", TipoColumna::Numero},
      {"IMP BEBIDAS ITEM", "ITIMPBA", TipoColumna::Numero},
      {"IMP ULTRAPROCESADOS ITEM", "ITIMPUPM", TipoColumna::Numero},
      {"IMP ULTRAPROCESADOS PORC", "ITIMPUPP", TipoColumna::Numero},
      {"SUBTOTAL ITEM", "SUBTOTIT", TipoColumna::Numero},
      {"SUBTOTAL ITEM SIN DESCUENTO", "Subtotitlsindto", TipoColumna::Numero},
      {"DESCUENTO ITEM PORCENTAJE", "DTOITPORC", TipoColumna::Porcentaje},
      {"DESCUENTO 1 PORCENTAJE", "DTOIT1", TipoColumna::Porcentaje},
      {"DESCUENTO 2 PORCENTAJE", "DTOIT2", TipoColumna::Porcentaje},
      {"DESCUENTO 3 PORCENTAJE", "DTOIT3", TipoColumna::Porcentaje},
      {"IVA ITEM PORCENTAJE", "IVAPORC", TipoColumna::Porcentaje},
  };
  return t;
}

// A delivery order prints money only where its layout names an amount with a currency; its other numbers plain.
const QStringList& montos_orden() {
  static const QStringList m = [] {
    QStringList l = {"SUBTOTAL",
                     "SUBTOTAL SIN IMPTOS",
                     "SUBTOTAL NETO",
                     "SUBTOTAL MAS DESCUENTO ITEM",
                     "DESCUENTO PIE MONTO",
                     "VALOR ADICIONAL",
                     "IVA TOTAL",
                     "RETEFUENTE MONTO",
                     "RETENCION IVA MONTO",
                     "RETENCION ICA MONTO",
                     "RETENCION CREE MONTO",
                     "VALOR EXTRA",
                     "TOTAL FACTURA",
                     "TOTAL A PAGAR",
                     "TOTAL CONSUMO",
                     "BASE INALC",
                     "TOTAL INALC",
                     "SUMA DESCUENTOS ITEM",
                     "SUMA EXENTOS",
                     "SUMA GRAVADOS",
                     "PRECIO UNITARIO",
                     "SUBTOTAL ITEM"};
    // Only rates 1 to 5 join the list, so on a delivery order "SUMA TARIFA 2" carries the currency
    // and "SUMA TARIFA 0" or "SUMA TARIFA 7" prints plain.
    for (int i = 1; i <= 5; ++i) l << QString("SUMA TARIFA %1").arg(i) << QString("IVA TARIFA %1").arg(i);
    return l;
  }();
  return m;
}

}  // namespace

// Reopens the rows of one return, optionally limited to a warehouse and sorted by group. The
// totals cover just the rows that pass the filter, so each warehouse needs its own call and its
// own SumasDevolucion.
SumasDevolucion abrir_filas_devolucion(ClientDataSet& ds, Attachment& att, qlonglong id, bool moneda_extranjera,
                                       const QString& bodega, bool por_grupo) {
  ds.cerrar();
  ds.set_conexion(&att);
  QString sql = "SELECT * FROM IMPR_DEVOLUCION(?, ?)";
  QVariantList parametros{id, moneda_extranjera ? "S" : "N"};
  // The condition and its parameter are added together, keeping the number of question marks equal
  // to the number of values.
  if (!bodega.isEmpty()) {
    sql += " WHERE BODITEM = ?";
    parametros << bodega;
  }
  if (por_grupo) sql += " ORDER BY GRUPO, ARTIDES";
  ds.set_sql(sql);
  ds.set_parametros(parametros);
  // The calculated fields are added before opening, and only where missing, so the same dataset
  // can pass through here again, for instance for the next warehouse.
  for (const char* n : {"Subtotalneto", "Subtmasdto", "Totalsincons", "Netomasiva", "Subtotitlsindto", "SubtotalCon"})
    if (!ds.buscar_campo(n)) ds.agregar_calculado(n, qMetaTypeId<Decimal>());
  ds.abrir();
  SumasDevolucion s;
  const int n = ds.registros();
  for (int i = 0; i < n; ++i) {
    s.cant += dec(ds, i, "CANT");
    s.peso += dec(ds, i, "PESO");
    s.principales += dec(ds, i, "PRINCIPALES");
    s.alternativas += dec(ds, i, "ALTERNATIVAS");
    // DTOITMONTO is a discount per unit, hence the product: 500 on a line of 3 units adds 1500.
    // The other totals add their column as it stands.
    s.dtoit += dec(ds, i, "DTOITMONTO") * dec(ds, i, "CANT");
  }
  // A second pass is needed because Subtmasdto uses the discount total of all rows, which is
  // complete only after the first loop.
  for (int i = 0; i < n; ++i) {
    const Decimal cant = dec(ds, i, "CANT");
    // Guards the division in Netomasiva; a line with a null or zero quantity keeps its net price
    // without tax.
    const bool sin_cantidad = ds.valor(i, "CANT").isNull() || cant.esCero();
    const Decimal prneto = dec(ds, i, "PRNETO");
    ds.ir_a(i);
    // set_valor_fila receives the index that fila_actual reports after moving, not the loop
    // counter, so the cursor must be on row i before anything is stored.
    const int g = ds.fila_actual();
    auto pon = [&](const char* c, Decimal v) { ds.set_valor_fila(g, c, QVariant::fromValue(v)); };
    // SUBTOTAL, DTOMONTO and ADICIONAL belong to the document header. 100000 less 5000 plus 2000
    // gives 97000.
    pon("Subtotalneto", dec(ds, i, "SUBTOTAL") - dec(ds, i, "DTOMONTO") + dec(ds, i, "ADICIONAL"));
    pon("Subtmasdto", dec(ds, i, "SUBTOTAL") + s.dtoit);
    pon("Totalsincons", dec(ds, i, "SUBTOTAL") - dec(ds, i, "TOTCONSUMO"));
    // The tax amount covers the whole line, so it is divided by the quantity before being added to
    // the unit price: 1000 net with 570 of tax on 3 units gives 1190.
    pon("Netomasiva", sin_cantidad ? prneto : prneto + dec(ds, i, "IVAITMONTO") / cant);
    // Puts the discount back into the line: 2700 with 3 units discounted by 100 each gives 3000.
    pon("Subtotitlsindto", dec(ds, i, "SUBTOTIT") + cant * dec(ds, i, "DTOITMONTO"));
    pon("SubtotalCon",
        (dec(ds, i, "TOTAL") + dec(ds, i, "CONSUMO") + dec(ds, i, "IVAITMONTO") + dec(ds, i, "INALC")).redondeado(2));
  }
  // The loop leaves the cursor on the last row. Header lookups use the current position, so it
  // goes back to the first.
  if (n > 0) ds.primero();
  return s;
}

// Builds the text of the QR symbol as name=value lines parted by CR LF, ending with the query
// address and no final break. Prefix DV and number 000123 give NumFac=DV123. Amounts carry two
// decimals, and the cude argument appears twice: after the CUFE label and as the document key in
// the address.
QString texto_qr_devolucion(const ClientDataSet& filas, int f, const QString& nit_compania,
                            const QString& consulta_dian, const QString& cude) {
  auto col = [&](const char* c) { return texto(filas.valor(f, c)); };
  auto monto = [&](const char* c) { return dec(filas, f, c).toString(2); };
  const QString crlf = "\r\n";
  return "NumFac=" + col("PREF") + sin_ceros(col("NUMERO")) + crlf + "FecFac=" + col("FECHA") + crlf +
         "HorFac=" + filas.valor(f, "HORA").toTime().toString("HH:mm:ss") + crlf + "NitFac=" + nit_compania + crlf +
         "DocAdq=" + col("NIT") + crlf + "ValFac=" + monto("SUBTOTAL") + crlf + "ValIva=" + monto("IVAMONTO") + crlf +
         "ValOtroIm=" + monto("TOTCONSUMO") + crlf + "ValTotFac=" + monto("TOTALFAC") + crlf + "CUFE=" + cude + crlf +
         consulta_dian + "/document/searchqr?documentkey=" + cude;
}

// Expects rows already opened by abrir_filas_devolucion and the totals from that same call; the
// totals are not worked out again here, so a mismatched pair would print sums of other rows.
ItemsDevolucion::ItemsDevolucion(Attachment& db, qlonglong id, const ClientDataSet& filas, const SumasDevolucion& sumas,
                                 AjustesDevolucion ajustes)
    : db_(db),
      id_(id),
      filas_(filas),
      sumas_(sumas),
      aj_(std::move(ajustes)),
      articulo_(db, filas, kLineasDevolucion, id, faltantes) {}

// Reads the current row, or the first when the position is still negative. With no rows the result
// is empty text.
QString ItemsDevolucion::columna(const char* nombre) const {
  if (filas_.vacio()) return {};
  return texto(filas_.valor(std::max(0, filas_.posicion()), nombre));
}

// Runs a query once and keeps its first row under clave. Neither the SQL nor the parameters are
// part of the key, so each key must stand for one fixed query with values that do not change
// during the object's life. A query without rows is remembered as an empty list and is not
// repeated.
QVariantList ItemsDevolucion::fila_unica(const QString& clave, const QString& sql, const QVariantList& parametros) {
  auto it = leidos_.find(clave);
  if (it == leidos_.end()) {
    const auto r = kv::filas(db_, sql, parametros);
    it = leidos_.insert(clave, r.empty() ? QVariantList() : r[0]);
  }
  return *it;
}

// Column i of the remembered row. A missing row, a missing column and blank text all end as
// nothing.
ValorItem ItemsDevolucion::leido(const QString& clave, const QString& sql, const QVariantList& parametros, int i) {
  const QVariantList f = fila_unica(clave, sql, parametros);
  return i < f.size() ? ValorItem::texto_no_blanco(texto(f[i])) : ValorItem::nada();
}

// Holds the header names that need more than a column copy. It reads the current row directly, so
// it relies on encabezado having ruled out an empty dataset.
ValorItem ItemsDevolucion::propio_encabezado(const QString& d) {
  const int fila = std::max(0, filas_.posicion());
  const QString nit = columna("NIT");
  // The asterisks are the start and stop marks of Code 39, so number 000045 becomes *000045*.
  if (d == "NUMERO BARRAS") return ValorItem::texto("*" + columna("NUMERO") + "*");
  if (d == "NUMERO COMPLETO BARRAS") return ValorItem::texto("*" + columna("PREF") + columna("NUMERO") + "*");
  if (d == "NIT BARRAS") return ValorItem::texto("*" + nit + "*");
  if (d == "FECHA LETRAS") {
    const QDate f = filas_.valor(fila, "FECHA").toDate();
    return f.isValid() ? ValorItem::texto(impresion::fecha_letras(f)) : ValorItem::nada();
  }
  // Both names share one path and differ in the amount spelled out. Without the fdm data module
  // the text is empty and nothing prints.
  if (d == "TOTAL FACTURA LETRAS" || d == "TOTAL A PAGAR LETRAS")
    return ValorItem::texto_no_blanco(
        fdm ? fdm->numero_a_letras(dec(filas_, fila, d == "TOTAL FACTURA LETRAS" ? "TOTALFAC" : "TOTALPAGAR"))
            : QString());
  // These totals come from abrir_filas_devolucion and so cover only the rows it kept. The discount
  // is the one shown with the currency.
  if (d == "SUMA DESCUENTOS ITEM") return ValorItem::numero(sumas_.dtoit, true);
  if (d == "PESO REMISION") return ValorItem::numero(sumas_.peso);
  if (d == "SUMA CANTIDADES") return ValorItem::numero(sumas_.cant);
  if (d == "SUMA PRINCIPALES") return ValorItem::numero(sumas_.principales);
  if (d == "SUMA ALTERNATIVAS") return ValorItem::numero(sumas_.alternativas);
  if (d == "OBSERVACIONES") {
    const QString obs = columna("OBS");
    if (obs.isEmpty()) return ValorItem::nada();
    return aj_.observaciones_memo ? ValorItem::memo(obs) : ValorItem::texto(obs);
  }
  if (d == "CLIENTE NOMBRE")
    return leido("tercero",
                 "SELECT TERC_NOM, TERC_DIR, TERC_EMAIL, TERC_EMAILFE, TERC_ACTIVIDAD, CIUD_COD, TERC_CIU, "
                 "TERC_TEL, TERC_OBS FROM TERCEROS WHERE TERC_NIT = ?",
                 {nit}, 0);
  // The position in this list is the column number in the query below, so both must keep the same
  // order: TERCERO CORREO is entry 2 and reads TERC_EMAIL.
  static const QStringList kTercero = {"CLIENTE NOMBRE",
                                       "TERCERO DIRECCION PRINCIPAL",
                                       "TERCERO CORREO",
                                       "CORREO FACTURA ELECTRONICA",
                                       "TERCERO ACTIVIDAD ECONOMICA",
                                       "TERCERO CODIGO CIUDAD",
                                       "TERCERO CIUDAD PRINCIPAL",
                                       "TERCERO TELEFONO PRINCIPAL",
                                       "CLIENTE OBSERVACIONES"};
  // Uses the same key and the same SQL as CLIENTE NOMBRE above, so a single read serves all these
  // names. A change to one query has to be made in the other, or the values would depend on which
  // name is asked first.
  if (const int i = int(kTercero.indexOf(d)); i >= 0)
    return leido("tercero",
                 "SELECT TERC_NOM, TERC_DIR, TERC_EMAIL, TERC_EMAILFE, TERC_ACTIVIDAD, CIUD_COD, TERC_CIU, "
                 "TERC_TEL, TERC_OBS FROM TERCEROS WHERE TERC_NIT = ?",
                 {nit}, i);
  if (d == "CORREO CARTERA" || d == "TERCERO CONDICIONES")
    return leido("cliente", "SELECT CLIE_MAILCART, CLIE_INSTRUCCIONES FROM CLIENTES WHERE TERC_NIT = ?", {nit},
                 d == "CORREO CARTERA" ? 0 : 1);
  if (d == "CLIENTE GRUPO")
    return leido("grupo",
                 "SELECT G.GRCA_NOMBRE FROM CLIENTES C JOIN GRUPO_CARTERA G ON G.GRCA_COD = C.GRCA_COD "
                 "WHERE C.TERC_NIT = ?",
                 {nit}, 0);
  if (d == "CLIENTE LISTA")
    return leido("lista",
                 "SELECT L.LIPR_NOM FROM CLIENTES C JOIN LISTA_PRECIOS L ON L.LIPR_COD = C.LIPR_COD "
                 "WHERE C.TERC_NIT = ?",
                 {nit}, 0);
  // The branch is found by customer and branch code together, since the code alone is not what the
  // query filters on.
  if (d == "OBSERVACIONES SUCURSAL" || d == "CONTACTO SUCURSAL")
    return leido("sucursal",
                 "SELECT CLSU_OBS, CLSU_CONTACTO FROM CLIENTE_SUCURSALES WHERE TERC_NIT = ? AND CLCU_COD = ?",
                 {nit, columna("SUCUR")}, d == "OBSERVACIONES SUCURSAL" ? 0 : 1);
  if (d == "CONDUCTOR VEHICULO" || d == "NOMBRE CONDUCTOR VEHICULO")
    return leido("vehiculo", kConductorVehiculo, {columna("VEHICULO")}, d == "CONDUCTOR VEHICULO" ? 0 : 1);
  if (d == "VENDEDOR TELEFONOS" || d == "VENDEDOR CORREO" || d == "VENDEDOR DIRECCION")
    return leido("vendedor", "SELECT VEND_TELEFONOS, VEND_EMAIL, VEND_DIRECCION FROM VENDEDORES WHERE VEND_COD = ?",
                 {filas_.valor(fila, "VENDEDOR")},
                 d == "VENDEDOR TELEFONOS" ? 0
                 : d == "VENDEDOR CORREO"  ? 1
                                           : 2);
  if (d == "FECHA DIAN")
    return leido("devolucion", "SELECT DEVT_FECHADIAN, DEVT_MONEDA FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = ?", {id_},
                 0);
  if (d == "MONEDA")
    return leido("moneda",
                 "SELECT M.TIMO_CODISO FROM DEVOLUCIONES_VENTAS D JOIN TIPOS_MONEDA M ON M.TIMO_COD = D.DEVT_MONEDA "
                 "WHERE D.DEVT_ID = ?",
                 {id_}, 0);
  if (d == "CUFE NOTA") return ValorItem::texto_no_blanco(aj_.cude);
  if (d == "SUBTOTAL MONEDA EXTRANJERA" || d == "TOTAL MONEDA EXTRANJERA") {
    // A return without an exchange rate has no amount in foreign currency: nothing prints, and the print says why.
    const Decimal trm = dec(filas_, fila, "TRM");
    if (trm.esCero()) {
      const QString aviso =
          "la devolución no tiene tasa de cambio (TRM 0): no se imprimieron sus valores en moneda "
          "extranjera";
      // A layout may ask for both the subtotal and the total; the check keeps the notice from
      // appearing twice.
      if (!faltantes.contains(aviso)) faltantes << aviso;
      return ValorItem::nada();
    }
    // With a TRM of 4000, a TOTALFAC of 1000000 in local currency prints as 250.00.
    const Decimal v = dec(filas_, fila, d == "SUBTOTAL MONEDA EXTRANJERA" ? "SUBTOTAL" : "TOTALFAC");
    // Rows read in the foreign currency already carry it: they are not divided a second time.
    return ValorItem::numero(aj_.moneda_extranjera ? v : (v / trm).redondeado(2), true);
  }
  if (d == "CODIGO QR") {
    const QImage simbolo =
        impresion::qr(texto_qr_devolucion(filas_, fila, aj_.nit_compania, aj_.consulta_dian, aj_.cude));
    if (simbolo.isNull()) return ValorItem::nada();
    // The symbol gets a fixed box of 1.5 by 1.5 inches, however much text it encodes.
    return ValorItem::imagen(impresion::en_lienzo_blanco(simbolo), {CajaImagen::Forma::Pulgadas, QSizeF(1.5, 1.5)});
  }
  return ValorItem::nada();
}

// Without rows only the comun callback can answer. Otherwise the column table comes first, and a
// known column with blank text stops the search there, so neither propio_encabezado nor comun
// replaces it. The callback may be unset, hence the test before each call.
ValorItem ItemsDevolucion::encabezado(const QString& d) {
  if (filas_.vacio()) return comun ? comun(d) : ValorItem::nada();
  const int fila = std::max(0, filas_.posicion());
  ValorItem v = impresion::valor_columna(filas_, fila, encabezado_devolucion(), d);
  if (v.clase() != ValorItem::Clase::Nada) {
    if (v.clase() == ValorItem::Clase::Texto && v.cadena().trimmed().isEmpty()) return ValorItem::nada();
    return v;
  }
  v = propio_encabezado(d);
  if (v.clase() != ValorItem::Clase::Nada) return v;
  return comun ? comun(d) : ValorItem::nada();
}

// Covers the detail names that need a calculation, a query or a choice of form; whatever is left
// goes to articulo_.
ValorItem ItemsDevolucion::propio_detalle(const QString& d, int fila) {
  const QString art = texto(filas_.valor(fila, "ARTICULO"));
  if (d == "FACTOR CANTIDAD") return ValorItem::texto(" x " + dec(filas_, fila, "FACTOR").toString(2));
  // The discount per unit times the quantity, the same product that makes up sumas_.dtoit: 250 on
  // 4 units gives 1000.
  if (d == "DESCUENTO ITEM TOTAL")
    return ValorItem::numero(dec(filas_, fila, "DTOITMONTO") * dec(filas_, fila, "CANT"));
  if (d == "LOTE VENCE") {
    const QString lote = texto(filas_.valor(fila, "LOTE"));
    // A lot is identified here by article, warehouse and lot number, so without an article or a
    // lot the query is skipped.
    if (art.isEmpty() || lote.isEmpty()) return ValorItem::nada();
    const QVariant v = kv::valor_unico(db_,
                                       "SELECT FIRST 1 LOTE_VENCE FROM LOTES WHERE ARTI_COD = ? AND BODE_COD = ? AND "
                                       "LOTE_NRO = ?",
                                       {art, texto(filas_.valor(fila, "BODITEM")), lote});
    const QString t = texto(v);
    // An expiry in the year 9999, such as 9999/12/31, is treated as no expiry and left unprinted.
    return t.isEmpty() || t.startsWith("9999") ? ValorItem::nada() : ValorItem::texto(t);
  }
  // The rate is taken from the stored line of the return, matched by document id and ITEM, rather
  // than from the article's present data.
  if (d == "TARIFA IVA")
    return ValorItem::texto_no_blanco(
        texto(kv::valor_unico(db_,
                              "SELECT T.TAIV_CODNOM FROM DEVOLUCIONES_VENTAS_DETALLE D JOIN TARIFA_IVA T "
                              "ON T.TAIV_COD = D.DVDE_TIVA WHERE D.DEVT_ID = ? AND D.DVDE_ITEM = ?",
                              {id_, filas_.valor(fila, "ITEM")})));
  if (d == "NOMBRE BODEGA ITEM")
    return ValorItem::texto_no_blanco(texto(kv::valor_unico(db_, "SELECT BODE_NOM FROM BODEGA WHERE BODE_COD = ?",
                                                            {texto(filas_.valor(fila, "BODITEM"))})));
  if (d == "OBSERVACIONES ITEM") {
    const QString t = texto(filas_.valor(fila, "OBSITEM"));
    if (t.isEmpty()) return ValorItem::nada();
    // With the memo setting the text is a block laid out by the layout's lines; otherwise it is a
    // single text.
    return aj_.observaciones_memo ? ValorItem::bloque(t, ReglaBloque::LineasFormato) : ValorItem::texto(t);
  }
  if (d == "SERIALES") {
    // The setting changes the source as well as the form: without it the SERIALES column of the
    // row prints as text, with it the procedure is asked for this line and its answer prints as a
    // block.
    if (!aj_.seriales_memo) return ValorItem::texto_no_blanco(texto(filas_.valor(fila, "SERIALES")));
    const QString t = texto(kv::valor_unico(db_, "SELECT SERIALES FROM SERIALES_ITEM_DOCUMENTO(33, ?, ?)",
                                            {id_, filas_.valor(fila, "ITEM")}));
    return t.isEmpty() ? ValorItem::nada() : ValorItem::bloque(t, ReglaBloque::LineasFormato);
  }
  return articulo_.valor(d, fila);
}

// Mirrors encabezado for one row: a blank text column ends as nothing, and names outside the table
// go on to propio_detalle.
ValorItem ItemsDevolucion::detalle(const QString& d, int fila) {
  ValorItem v = impresion::valor_columna(filas_, fila, detalle_devolucion(), d);
  if (v.clase() != ValorItem::Clase::Nada) {
    if (v.clase() == ValorItem::Clase::Texto && v.cadena().trimmed().isEmpty()) return ValorItem::nada();
    return v;
  }
  return propio_detalle(d, fila);
}

namespace {

// The delivery order's number forms: an amount of montos_orden() with the currency, every other number plain.
ValorItem forma_orden(const QString& d, ValorItem v) {
  // Percentages are rebuilt as plain numbers too, so a tax rate of 19 loses its percentage form.
  // Text, images and values flagged as not numeric pass through untouched, and bajado keeps the
  // vertical shift that a new value would lose.
  const bool numerico = v.clase() == ValorItem::Clase::Numero || v.clase() == ValorItem::Clase::Porcentaje;
  if (!numerico || v.no_numerico()) return v;
  return ValorItem::numero(v.valor(), montos_orden().contains(d)).bajado(v.bajada());
}

}  // namespace

// Answers for a delivery order. The checks run before encabezado because several of these names
// would otherwise get the return's own answer.
ValorItem ItemsDevolucion::encabezado_orden(const QString& d) {
  // The customer's order number belongs to the invoice, so a return with no invoice id prints
  // nothing.
  if (d == "ORDEN DEL CLIENTE")
    return aj_.id_factura == 0
               ? ValorItem::nada()
               : leido("orden", "SELECT FACT_ORDENCLI FROM FACTURAS WHERE FACT_ID = ?", {aj_.id_factura}, 0);
  // Returns the column's own text before forma_orden is reached, so neither the currency nor the
  // percentage form is applied.
  if (d == "COMISION_PORCENTAJE" || d == "COMISION_MONTO")
    return ValorItem::texto_no_blanco(columna(d == "COMISION_PORCENTAJE" ? "COMIPORC" : "COMIMONTO"));
  if (d == "HORA REGISTRO")
    return ValorItem::texto_no_blanco(filas_.vacio() ? QString()
                                                     : filas_.valor(0, "HORA").toTime().toString("HH:mm:ss"));
  // The return's own names that a delivery order does not print.
  static const QStringList kNoOrden = {"CUFE",     "CUFE NOTA", "CODIGO QR", "MOTIVO DEVOLUCION",
                                       "VEHICULO", "TRM",       "MONEDA",    "FECHA DIAN"};
  // Stops here, so the comun callback is not consulted for these names either.
  if (kNoOrden.contains(d)) return ValorItem::nada();
  if (d == "TERCERO NOMBRE") return nombre_resaltado(db_, columna("NIT"), encabezado(d));
  return forma_orden(d, encabezado(d));
}

// The four measures keep the form that detalle gives them; the remaining names go through
// forma_orden, where PRECIO UNITARIO keeps its currency and TOTAL ITEM becomes a plain number.
ValorItem ItemsDevolucion::detalle_orden(const QString& d, int fila) {
  if (d == "ARTICULO PESO" || d == "ARTICULO ANCHO" || d == "ARTICULO ALTO" || d == "ARTICULO LARGO")
    return detalle(d, fila);
  return forma_orden(d, detalle(d, fila));
}

}  // namespace kv::ventas
