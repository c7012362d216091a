/*
 * Turns the item names of an invoice layout into printable values read from the dataset of print
 * rows. Header names go through a name-to-column table first and then through computed cases such
 * as barcodes, amounts in words, page count and prompt-payment discounts. Detail names go the
 * other way round: the special cases come first and the table last. The rows must be loaded before
 * the detail group is built, because it numbers its lines at that moment, and the header sums
 * arrive already added up in the context.
 */
#include "sales/items_factura.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <memory>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "printing/textos_formato.h"
#include "sales/lineas_venta.h"

using kv::impresion::GrupoDetalle;
using kv::impresion::ItemColumna;
using kv::impresion::TipoColumna;
using kv::impresion::ValorItem;

namespace kv::ventas {

namespace {

// Header items that only read a column: item name, column and format. Two names may share a
// column, as VENDEDOR NOMBRE and NOMBRE VENDEDOR both read NOMVENDEDOR, so a renamed column means
// changing each entry that uses it. The loops below append the numbered families.
const std::vector<ItemColumna> kEncabezado = [] {
  std::vector<ItemColumna> v = {
      {"PREFIJO", "PREF"},
      {"NUMERO", "NUMERO"},
      {"FECHA", "FECHA", TipoColumna::Fecha},
      {"VENCE", "VENCE", TipoColumna::Fecha},
      {"DIAS VENCE", "DIASVENCE"},
      {"CONTADO CREDITO", "CONTCRED"},
      {"NIT", "NIT"},
      {"CLIENTE NOMBRE", "NOMCLIENTE"},
      {"CLIENTE SUCURSAL", "SUCUR"},
      {"DV", "DV"},
      {"TERCERO DIRECCION", "DIRECCION"},
      {"TERCERO CIUDAD", "CIUDAD"},
      {"TERCERO TELEFONO", "TELEFONO"},
      {"TERCERO CONTACTO", "CONTACTO"},
      {"TERCERO CELULAR", "CEL"},
      {"TERCERO FAX", "FAX"},
      {"CLIENTE CODIGO", "CODIGOCL"},
      {"ZONA CODIGO", "ZONACOD"},
      {"ZONA NOMBRE", "ZONANOM"},
      {"VALE", "VALE"},
      {"FACTURAS MARCA", "FACMAR"},
      {"VENDEDOR CODIGO", "VENDEDOR"},
      {"VENDEDOR NOMBRE", "NOMVENDEDOR"},
      {"FORMA PAGO", "FORMAP"},
      {"PUNTO VENTA", "NOMPUNTOVTA"},
      {"MONEDA", "MONEDAFAC"},
      {"OBSERVACIONES", "OBS"},
      {"PEDIDO", "PEDIDO"},
      {"REMISION", "REMISION"},
      {"COTIZACION", "COTIZACION"},
      {"CUFE", "CUFE"},
      {"HORA", "HORA"},
      // Amounts in the currency format.
      {"SUBTOTAL", "SUBTOTAL", TipoColumna::Moneda},
      {"INGRESOS DE TERCEROS", "INGTERCEROS", TipoColumna::Moneda},
      {"INGRESOS PROPIOS", "INGPROPIOS", TipoColumna::Moneda},
      {"SUBTOTAL SIN IMPTOS", "totalsincons", TipoColumna::Moneda},
      {"SUBTOTAL NETO", "Subtotalneto", TipoColumna::Moneda},
      {"SUBTOTAL MAS DESCUENTO ITEM", "Subtmasdto", TipoColumna::Moneda},
      {"DESCUENTO PIE MONTO", "DTOMONTO", TipoColumna::Moneda},
      {"VALOR ADICIONAL", "ADICIONAL", TipoColumna::Moneda},
      {"IVA TOTAL", "IVAMONTO", TipoColumna::Moneda},
      {"SALDO FACTURA", "CREDITO", TipoColumna::Moneda},
      {"DECRETO 2799", "DEC2799", TipoColumna::Moneda},
      {"RETEFUENTE MONTO", "RTEFTEMONTO", TipoColumna::Moneda},
      {"RETENCION IVA MONTO", "RTEIVAMONTO", TipoColumna::Moneda},
      {"RETENCION ICA MONTO", "RTEICAMONTO", TipoColumna::Moneda},
      {"RETENCION CREE MONTO", "RTECREEM", TipoColumna::Moneda},
      {"VALOR EXTRA", "EXTRA", TipoColumna::Moneda},
      {"TOTAL SIN EXTRA", "Totalsinextra", TipoColumna::Moneda},
      {"ANTICIPO", "ANTICIPO", TipoColumna::Moneda},
      {"RETEGARANTIA", "RETGARANTIA", TipoColumna::Moneda},
      {"DESCUENTO FINANCIERO MONTO", "DTOFMONTO", TipoColumna::Moneda},
      {"TOTAL FACTURA", "TOTALFAC", TipoColumna::Moneda},
      {"TOTAL A PAGAR", "TOTALPAGAR", TipoColumna::Moneda},
      {"TOTAL NETO", "TOTALNETO", TipoColumna::Moneda},
      {"TOTAL CONSUMO", "TOTCONSUMO", TipoColumna::Moneda},
      {"TOTAL IMPUESTO BOLSA", "TOTIMPBOLSA", TipoColumna::Moneda},
      {"TOTAL INALC", "TOTINALC", TipoColumna::Moneda},
      {"TOTAL IMP BEBIDAS AZUCARADAS", "TOTIMPBA", TipoColumna::Moneda},
      {"TOTAL IMP ULTRAPROCESADOS", "TOTIMPUP", TipoColumna::Moneda},
      {"TOTAL BASE", "TOTBASE", TipoColumna::Moneda},
      {"TOTAL DESCUENTOS ITEM", "TOTDESCITEM", TipoColumna::Moneda},
      {"SUMA EXENTOS", "SUMAEX", TipoColumna::Moneda},
      {"SUMA GRAVADOS", "SUMAGR", TipoColumna::Moneda},
      {"SUMA DESCUENTOS 123", "SUMDTOS", TipoColumna::Moneda},
      {"RECIBIDO", "RECIBIDO", TipoColumna::Moneda},
      {"CAMBIO", "CAMBIO", TipoColumna::Moneda},
      // Plain numbers.
      {"TRM", "TRM", TipoColumna::Numero},
      {"DESCUENTO FINANCIERO PORC.", "DTOFPORC", TipoColumna::Numero},
      {"DESCUENTO FINANCIERO 0 PORC.", "DTOFPORC", TipoColumna::Numero},
      {"SUMA PESO", "PESOTOT", TipoColumna::Numero},
      // Percentages.
      {"DESCUENTO PIE PORCENTAJE", "DTOPORC", TipoColumna::Porcentaje},
      {"RETEFUENTE PORCENTAJE", "RTEFTEPORC", TipoColumna::Porcentaje},
      {"RETENCION IVA PORCENTAJE", "RTEIVAPORC", TipoColumna::Porcentaje},
      {"RETENCION ICA PORCENTAJE", "RTEICAPORC", TipoColumna::Porcentaje},
      {"RETENCION CREE PORCENTAJE", "RTECREEP", TipoColumna::Porcentaje},
      {"NOMBRE VENDEDOR", "NOMVENDEDOR"},
      {"NOMBRE PUNTO VENTA", "NOMPUNTOVTA"},
      {"HORA REGISTRO", "HORA"},
      {"DESCUENTO FINANCIERO FECHA", "FECHADTO", TipoColumna::Fecha},
      {"BASE INALC", "SUMAINALC", TipoColumna::Moneda},
      {"TOTAL AHORRO", "TOTAHORRO", TipoColumna::Moneda},
      {"SUMA CAJAS", "TOTCAJAS", TipoColumna::Numero},
      {"CARTERA INICIAL", "CARTINI", TipoColumna::Numero},
      {"CARTERA FINAL", "CARTFIN", TipoColumna::Numero},
      {"ABONOS PERIODO", "ABONOS", TipoColumna::Numero},
      {"CARGOS PERIODO", "CARGOS", TipoColumna::Numero},
      {"REFERENCIA CLIENTE", "PACIENTE"},
      {"REFERENCIA NOMBRE", "NOMPACIENTE"},
      {"AIU ADMINISTRACION", "AIUADMON", TipoColumna::Moneda},
      {"AIU IMPREVISTOS", "AIUIMPRE", TipoColumna::Moneda},
      {"AIU UTILIDAD", "AIUUTIL", TipoColumna::Moneda},
      // The customer's receivables groups, the customer order the invoice names and the salesperson's
      // commission (the amount as the database gives it, not in the currency format).
      {"CLIENTE GRUPO", "GRUPOCLI"},
      {"SUCURSAL GRUPO", "GRUPOSUC"},
      {"ORDEN CLIENTE", "ORDENCPED"},
      {"NUMERO ORIGINAL PEDIDO", "NROORIPED"},
      {"PEDIDO CANAL", "CANALPED"},
      {"COMISION_MONTO", "COMIMONTO"},
      {"COMISION_PORCENTAJE", "COMIPORC", TipoColumna::Porcentaje},
      // The invoice's warehouse is the one of the line the header stands on.
      {"BODEGA", "BODITEM"},
      {"NOMBRE BODEGA", "NOMBODEGA"},
  };
  // Rates run from 0 to 14, so i = 3 adds SUMA TARIFA 3 read from SUMA3 and IVA TARIFA 3 read from
  // IVA3. A further rate needs this bound raised and its columns in the rows.
  for (int i = 0; i <= 14; ++i) {
    v.push_back({QString("SUMA TARIFA %1").arg(i), QString("SUMA%1").arg(i), TipoColumna::Moneda});
    v.push_back({QString("IVA TARIFA %1").arg(i), QString("IVA%1").arg(i), TipoColumna::Moneda});
  }
  for (int i = 1; i <= 6; ++i) {
    v.push_back({QString("FORMA PAGO %1").arg(i), QString("FORMAPAGO%1").arg(i)});
    v.push_back({QString("MONTO PAGO %1").arg(i), QString("MONTOPAGO%1").arg(i), TipoColumna::Moneda});
    v.push_back({QString("MONTO PAGO EXTRANJERA %1").arg(i), QString("MONTOPAGOE%1").arg(i), TipoColumna::Moneda});
  }
  // The column patterns differ although the names look alike: i = 2 reads DTOF2P, DTOITEM2 and
  // DTOIT2M. The rate has to be answered here, because the pattern in item_encabezado accepts only
  // MONTO, PAGAR, NETO and FECHA after the number.
  for (int i = 1; i <= 3; ++i) {
    v.push_back({QString("DESCUENTO FINANCIERO %1 PORC.").arg(i), QString("DTOF%1P").arg(i), TipoColumna::Numero});
    v.push_back({QString("DESCUENTO %1 ITEM").arg(i), QString("DTOITEM%1").arg(i), TipoColumna::Moneda});
    v.push_back({QString("SUMA DESCUENTO %1").arg(i), QString("DTOIT%1M").arg(i), TipoColumna::Moneda});
  }
  return v;
}();

// Detail items that only read a column of one print row. Names that need arithmetic or the row
// before are answered in detalle_factura ahead of this table, so listing one of them here would
// have no effect.
const std::vector<ItemColumna> kDetalle = {
    {"ARTICULO CODIGO", "ARTICULO"},
    {"ARTICULO DESCRIPCION", "ARTIDES"},
    {"ARTICULO DESCRIPCION CORTA", "DESCORTA"},
    {"NUMERO ITEM", "ITEM"},
    {"ARTICULO LLEVAR", "LLEVAR"},
    {"LOTE", "LOTE"},
    {"LOTE VENCE", "VLOTE", TipoColumna::Fecha},
    {"NOMBRE VENDEDOR REMISION", "NOMVENDREM"},
    {"ARTICULO SUBGRUPO", "SUBGRUPO"},
    {"ARTICULO FABRICANTE", "FABR"},
    {"ARTICULO ANCHO", "ANCHO"},
    {"ARTICULO LARGO", "LARGO"},
    {"UNIDAD", "UNIDAD"},
    {"UNIDAD RESALTAR", "UNDRESALTAR"},
    {"UNIDAD ALTERNATIVA", "UNIALTERNA"},
    {"LISTA PRECIOS", "LISTAPR"},
    {"REFERENCIA ITEM", "REFITEM"},
    {"BODEGA ITEM", "BODITEM"},
    {"NOMBRE BODEGA ITEM", "NOMBODEGA"},
    {"STAND ITEM", "STAND"},
    {"ARTICULO GRUPO", "GRUPO"},
    {"ARTICULO MARCA", "MARCA"},
    {"GRUPO NOMBRE", "NOMGRUPO"},
    {"MARCA NOMBRE", "NOMMARCA"},
    {"SUBGRUPO NOMBRE", "NOMSUBG"},
    {"FABRICANTE NOMBRE", "NOMFABR"},
    {"ARTICULO PESO", "PESO"},
    {"ARTICULO ALTO", "ALTO"},
    {"CANTIDAD", "CANT", TipoColumna::Numero},
    {"CANTIDAD CAJAS", "ALTERNATIVAS", TipoColumna::Numero},
    {"CANTIDAD UNIDADES", "PRINCIPALES", TipoColumna::Numero},
    {"CAJAS", "CAJAS", TipoColumna::Numero},
    {"PRECIO REFERENCIA", "PRECIOREF", TipoColumna::Moneda},
    {"PRECIO UNITARIO", "PRUNIT", TipoColumna::Moneda},
    {"DESCUENTO ITEM MONTO", "DTOITMONTO", TipoColumna::Numero},
    {"DESCUENTO 1 MONTO", "DTOIT1M", TipoColumna::Numero},
    {"DESCUENTO 2 MONTO", "DTOIT2M", TipoColumna::Numero},
    {"DESCUENTO 3 MONTO", "DTOIT3M", TipoColumna::Numero},
    {"PRECIO NETO", "PRNETO", TipoColumna::Numero},
    {"PRECIO SIN IVA", "PRSINIVA", TipoColumna::Numero},
    {"PRECIO NETO SIN IVA", "PRNETOSINIVA", TipoColumna::Numero},
    {"PRECIO NETO MAS IVA", "Netomasiva", TipoColumna::Numero},
    {"PRECIO NETO MAS IMPTOS", "Netomasimptos", TipoColumna::Numero},
    {"BASE ITEM", "BASE", TipoColumna::Moneda},
    {"IVA ITEM MONTO", "IVAITMONTO", TipoColumna::Moneda},
    {"IMPOCONSUMO UNITARIO", "ConsumoUnit", TipoColumna::Moneda},
    {"IMPOCONSUMO ITEM", "CONSUMO", TipoColumna::Moneda},
    {"IMPUESTO BOLSA ITEM", "IMPBOLSA", TipoColumna::Moneda},
    {"IMP BEBIDAS ITEM", "ITIMPBA", TipoColumna::Moneda},
    {"IMP ULTRAPROCESADOS ITEM", "ITIMPUPM", TipoColumna::Moneda},
    {"IMP ULTRAPROCESADOS PORC", "ITIMPUPP", TipoColumna::Numero},
    {"AHORRO ITEM", "AHORRO", TipoColumna::Numero},
    {"INALC ITEM", "INALC", TipoColumna::Moneda},
    {"SUBTOTAL ITEM SIN DESCUENTO", "Subtotitlsindto", TipoColumna::Moneda},
    {"SUBTOTAL ITEM", "SUBTOTIT", TipoColumna::Moneda},
    {"TOTAL ITEM", "TOTAL", TipoColumna::Numero},
    {"ARTICULO VOLUMEN", "Volumen", TipoColumna::Numero},
    {"DESCUENTO ITEM PORCENTAJE", "DTOITPORC", TipoColumna::Porcentaje},
    {"DESCUENTO 1 PORCENTAJE", "DTOIT1", TipoColumna::Porcentaje},
    {"DESCUENTO 2 PORCENTAJE", "DTOIT2", TipoColumna::Porcentaje},
    {"DESCUENTO 3 PORCENTAJE", "DTOIT3", TipoColumna::Porcentaje},
    {"PORCENTAJE ITEM", "PORCBASE", TipoColumna::Porcentaje},
    {"IVA ITEM PORCENTAJE", "IVAPORC", TipoColumna::Porcentaje},
};

// The items of the customer order a line came from, and the print-row column of each.
const std::pair<const char*, const char*> kPedidoItem[] = {
    {"PREFIJO PEDIDO ITEM", "PREFPEDITEM"},      {"NUMERO PEDIDO ITEM", "NUMPEDITEM"},
    {"ORDEN PEDIDO ITEM", "ORDENPEDITEM"},       {"PACIENTE PEDIDO", "PACPEDITEM"},
    {"NOMBRE PACIENTE PEDIDO", "NOMPACPEDITEM"}, {"NOMBRE VENDEDOR PEDIDO", "VENDPEDITEM"},
};

// Trims both ends, so padding in a stored code neither breaks a comparison with S nor lands
// between the asterisks of a barcode.
QString texto_de_items_factura(const ClientDataSet& ds, int fila, const char* columna) {
  return kv::texto_valor(ds.valor(fila, columna)).trimmed();
}

// Keeps a missing amount apart from zero. Amounts in words print nothing when the column is null,
// while the discount arithmetic uses value_or and counts it as zero.
std::optional<Decimal> decimal_de(const ClientDataSet& ds, int fila, const char* columna) {
  const QVariant v = ds.valor(fila, columna);
  if (v.isNull() || !v.isValid()) return std::nullopt;
  return v.value<Decimal>();
}

}  // namespace

// The query runs on each call, so the test before it spares the database when there is nothing to
// print or no NIT to search by.
ValorItem nombre_resaltado(Attachment& db, const QString& nit, ValorItem v) {
  if (v.clase() == ValorItem::Clase::Nada || nit.trimmed().isEmpty()) return v;
  const QVariant r = kv::valor_unico(db, "SELECT CLIE_RESALTAR FROM CLIENTES WHERE TERC_NIT = ?", {nit.trimmed()});
  return kv::texto_valor(r).trimmed() == "S" ? v.en_cursiva() : v;
}

// Tries the column table and then the computed cases, ending in Nada. A name in the table reaches
// the cases below only when its column gave no value. c.filas must point to a dataset; an empty
// one answers Nada to every name, even those taken from the sums.
ValorItem item_encabezado(const ContextoEncabezado& c, const QString& d) {
  const ClientDataSet& ds = *c.filas;
  if (ds.vacio()) return ValorItem::nada();
  const int f = std::max(0, ds.posicion());
  ValorItem v = impresion::valor_columna(ds, f, kEncabezado, d);
  if (v.clase() != ValorItem::Clase::Nada) return v;

  auto fecha_letras = [&](const char* col) {
    const QDate fecha = ds.valor(f, col).toDate();
    return ValorItem::texto_o_nada(fecha.isValid() ? kv::impresion::fecha_letras(fecha) : QString());
  };
  if (d == "FECHA LETRAS") return fecha_letras("FECHA");
  if (d == "VENCE LETRAS") return fecha_letras("VENCE");
  if (d == "NUMERO BARRAS") return ValorItem::texto("*" + texto_de_items_factura(ds, f, "NUMERO") + "*");
  if (d == "NUMERO COMPLETO BARRAS") {
    QString numero = texto_de_items_factura(ds, f, "NUMERO");
    // Numbers of up to seven characters are padded to eight and longer ones stay whole: PREF FV
    // with NUMERO 1234 gives *FV00001234*. The delivery note pads to six in
    // numero_completo_barras, so the widths must not be mixed.
    if (numero.size() <= 7) numero = numero.rightJustified(8, '0');
    return ValorItem::texto("*" + texto_de_items_factura(ds, f, "PREF") + numero + "*");
  }
  if (d == "NIT BARRAS") return ValorItem::texto("*" + texto_de_items_factura(ds, f, "NIT") + "*");
  if (d == "CONTADO/CREDITO") {
    const Decimal credito = decimal_de(ds, f, "CREDITO").value_or(Decimal());
    const Decimal total = decimal_de(ds, f, "TOTALFAC").value_or(Decimal());
    return ValorItem::texto(credito < total ? "CREDITO" : "CONTADO");
  }
  if (d == "MENSAJE SEGUNDA IMPRESORA")
    return c.segunda_impresora ? ValorItem::texto_o_nada(c.mensaje_segunda) : ValorItem::nada();
  for (auto [item, col] :
       {std::pair{"TOTAL FACTURA LETRAS", "TOTALFAC"}, std::pair{"TOTAL A PAGAR LETRAS", "TOTALPAGAR"},
        std::pair{"TOTAL NETO LETRAS", "TOTALNETO"}}) {
    // A null amount prints nothing, but a zero is still put into words.
    if (d == item) {
      auto m = decimal_de(ds, f, col);
      return m ? ValorItem::texto(fdm->numero_a_letras(*m)) : ValorItem::nada();
    }
  }
  if (d == "SUBTOTAL MONEDA EXTRANJERA" || d == "TOTAL MONEDA EXTRANJERA") {
    const auto trm = decimal_de(ds, f, "TRM");
    const auto m = decimal_de(ds, f, d == "SUBTOTAL MONEDA EXTRANJERA" ? "SUBTOTAL" : "TOTALFAC");
    // A missing or zero TRM leaves the item blank and keeps the division below from failing.
    // TOTALFAC 400000 with TRM 4000 gives 100.
    if (!trm || trm->esCero() || !m) return ValorItem::nada();
    return ValorItem::numero(*m / *trm, true);
  }
  // These sums come ready in the context and must belong to the same rows as c.filas; nothing is
  // added up here.
  if (d == "SUMA DESCUENTOS ITEM") return ValorItem::numero(c.sumas.dtoit, true);
  if (d == "PESO FACTURA") return ValorItem::numero(c.sumas.peso);
  if (d == "SUMA CANTIDADES") return ValorItem::numero(c.sumas.cant);
  if (d == "SUMA PRINCIPALES") return ValorItem::numero(c.sumas.principales);
  if (d == "SUMA ALTERNATIVAS") return ValorItem::numero(c.sumas.alternativas);
  if (d == "SUMA VOLUMEN") return ValorItem::numero(c.sumas.volumen);
  // Rounds up with whole-number division: 21 rows at 10 per page give (21 + 9) / 10 = 3. Without a
  // positive page size the name falls through to Nada, which also avoids dividing by zero.
  if (d == "PAGINAS TOTALES" && c.nroitems_formato > 0)
    return ValorItem::texto(QString::number((ds.registros() + c.nroitems_formato - 1) / c.nroitems_formato));
  if (d == "VENDEDOR" || d == "PUNTO DE VENTA") {
    const QVariant v = ds.valor(f, d == "VENDEDOR" ? "VENDEDOR" : "PUNTOVTA");
    return ValorItem::texto(QString::number(v.isNull() ? 0 : v.toLongLong()));
  }
  // The prompt-payment discounts (0: the invoice's own, 1 to 3 the additional ones): what is left to pay when
  // paid by each one's date; nothing unless that discount has a date and a rate.
  if (d.startsWith("DESCUENTO FINANCIERO ")) {
    // Group 1 is the discount and group 2 what is asked of it. A name without a number, such as
    // DESCUENTO FINANCIERO MONTO, belongs to the table; if that gave no value it arrives here,
    // fails the pattern and ends in Nada.
    static const QRegularExpression forma("^DESCUENTO FINANCIERO ([0-3]) (MONTO|PAGAR|NETO|FECHA)$");
    const QRegularExpressionMatch m = forma.match(d);
    if (!m.hasMatch()) return ValorItem::nada();
    const int n = m.captured(1).toInt();
    const QString que = m.captured(2);
    // Discount 0 has its own column names and the others are built from the number: n = 2 reads
    // DTOF2F, DTOF2P and DTOF2M. The arrays are kept in variables because constData points into
    // them while valor runs.
    const QByteArray col_fecha = n == 0 ? "FECHADTO" : QByteArray("DTOF") + QByteArray::number(n) + "F";
    const QByteArray col_porc = n == 0 ? "DTOFPORC" : QByteArray("DTOF") + QByteArray::number(n) + "P";
    const QByteArray col_monto = n == 0 ? "DTOFMONTO" : QByteArray("DTOF") + QByteArray::number(n) + "M";
    const QDate fecha = ds.valor(f, col_fecha.constData()).toDate();
    const Decimal porc = decimal_de(ds, f, col_porc.constData()).value_or(Decimal());
    if (!fecha.isValid() || porc.esCero()) return ValorItem::nada();
    const Decimal monto = decimal_de(ds, f, col_monto.constData()).value_or(Decimal());
    const Decimal total = decimal_de(ds, f, "TOTALFAC").value_or(Decimal());
    if (que == "MONTO") return ValorItem::numero(monto, true);
    if (que == "PAGAR") return ValorItem::numero(total - monto, true);
    // NETO also takes off the three withholdings, a null one counting as zero. Total 1000000,
    // discount 20000 and withholdings 25000, 0 and 5000 give 20000 for MONTO, 980000 for PAGAR and
    // 950000 for NETO.
    if (que == "NETO") {
      Decimal neto = total - monto;
      for (const char* r : {"RTEFTEMONTO", "RTEIVAMONTO", "RTEICAMONTO"})
        neto = neto - decimal_de(ds, f, r).value_or(Decimal());
      return ValorItem::numero(neto, true);
    }
    // Only FECHA is left at this point. The phrase stops before the amount, which a PAGAR or NETO
    // item can print beside it.
    return ValorItem::texto("Si paga antes de " + fecha.toString("yyyy/MM/dd") + " descuente " + porc.toString(1) +
                            "%  Valor a pagar ");
  }
  // Both reasons print together when both apply, one after the other rather than over each other.
  if (d == "MOTIVO DESCUENTO") {
    QStringList motivos;
    if (texto_de_items_factura(ds, f, "CUMPLE") == "S") motivos << QStringLiteral("DESCUENTO CUMPLEAÑOS");
    if (texto_de_items_factura(ds, f, "COMPRA1") == "S") motivos << QStringLiteral("DESCUENTO PRIMERA COMPRA");
    return ValorItem::texto_o_nada(motivos.join(" - "));
  }
  if (d == "PUNTOS FECHA VENCE") {
    const QDate fecha = ds.valor(f, "FECHA").toDate();
    return fecha.isValid() ? ValorItem::texto(fecha.addDays(-335).toString("yyyy/MM/dd")) : ValorItem::nada();
  }
  return ValorItem::nada();
}

// The position in kEntrega is also the column position in sql_entrega_pedido, and callers use it
// as that index, so both lists must keep the same order: BARRIO ENTREGA PEDIDO is 1 and
// PEDI_BARENTR is the second column.
int columna_entrega_pedido(const QString& d) {
  static const QStringList kEntrega = {"DIRECCION ENTREGA PEDIDO", "BARRIO ENTREGA PEDIDO", "CIUDAD ENTREGA PEDIDO"};
  return int(kEntrega.indexOf(d));
}

// Table and column names cannot be bound as parameters, so they are set into the text and must be
// identifiers fixed in the code; the key is the one bound value. FIRST 1 with the order by
// COFA_ITEM takes the lowest consolidated item that comes from an order, type 34. The inner joins
// give no row when there is none.
QString sql_entrega_pedido(const char* tabla, const char* lote, const char* clave) {
  return QString(
             "SELECT FIRST 1 P.PEDI_DIRENTR, P.PEDI_BARENTR, P.PEDI_CIUENTR FROM %1 D "
             "JOIN CONSOLIDADO_FALTANTES C ON C.COFA_ID = D.%2 AND C.COFA_TIPOORI = 34 "
             "JOIN PEDIDOS P ON P.PEDI_ID = C.COFA_IDORI WHERE D.%3 = ? ORDER BY C.COFA_ITEM")
      .arg(tabla, lote, clave);
}

// Wraps the value function of the column group: the new one answers the special names and passes
// the rest to base. The group keeps a pointer to filas, so the dataset must outlive it. The line
// numbers are taken once, here; rows reloaded or reordered later need a new group, or the numbers
// would belong to other rows.
GrupoDetalle detalle_factura(const ClientDataSet& filas) {
  GrupoDetalle g = impresion::grupo_dataset(filas, kDetalle);
  // The running line number of each row: rows without an article neither print it nor take one.
  auto renglones = std::make_shared<std::vector<int>>(numeros_renglon(filas));
  // Copied before g.valor is replaced, since the new function still needs the plain column lookup.
  auto base = g.valor;
  const ClientDataSet* ds = &filas;
  g.valor = [base, ds, renglones](const QString& d, int fila) {
    if (d == "NUMERO RENGLON") {
      const int r = renglones->at(fila);
      return r ? ValorItem::texto(QString::number(r)) : ValorItem::nada();
    }
    if (d == "ARTICULO CODIGO BARRAS") return ValorItem::texto("*" + texto_de_items_factura(*ds, fila, "CODBAR") + "*");
    if (d == "FACTOR CANTIDAD") return ValorItem::texto(" x " + texto_de_items_factura(*ds, fila, "FACTOR"));
    // The customer order a line came from heads its group of lines: printed only where the origin changes
    // (the first row compares with no origin).
    for (const auto& [item, columna] : kPedidoItem) {
      if (d != item) continue;
      // A null origin reads as 0. With IDORI 0, 7, 7, 9 the first row stays blank because it
      // equals the starting 0, the second prints, the third repeats its neighbour and stays blank,
      // and the fourth prints. The rows of one order must lie together for its heading to appear
      // once.
      const int origen = ds->valor(fila, "IDORI").toInt();
      const int anterior = fila > 0 ? ds->valor(fila - 1, "IDORI").toInt() : 0;
      if (origen == anterior) return ValorItem::nada();
      return ValorItem::texto_o_nada(texto_de_items_factura(*ds, fila, columna));
    }
    if (d == "DESCUENTO ITEM TOTAL") {
      // DTOITMONTO is the discount of one unit: 3 units at 500 give 1500. A null in either column
      // gives 0 and not a blank item.
      auto cant = decimal_de(*ds, fila, "CANT");
      auto dto = decimal_de(*ds, fila, "DTOITMONTO");
      return ValorItem::numero(cant.value_or(Decimal()) * dto.value_or(Decimal()));
    }
    return base(d, fila);
  };
  return g;
}

}  // namespace kv::ventas
