/*
 * Works out the values of named print items for one invoice, partly from its loaded rows and
 * partly by querying the database. encabezado answers header items and detalle line items; both
 * return a ValorItem, and nada() stands for an item with nothing to print. Most lookups run when
 * an item first needs them and are then kept in the object, with a row of nulls when nothing was
 * found, so a repeated item costs no second query. For this reason an object serves a single
 * invoice id. Line items that detalle does not know go on to articulo_, while encabezado answers
 * unknown names with nada().
 */
#include "sales/consultas_factura.h"

#include <QDateTime>
#include <QPainter>

#include "data/dataset.h"
#include "data/fb.h"
#include "printing/codigos_barras.h"
#include "sales/items_factura.h"

using kv::impresion::CajaImagen;
using kv::impresion::ReglaBloque;
using kv::impresion::ValorItem;

namespace kv::ventas {

namespace {

// A timestamp at exactly midnight is taken as a plain date and printed without the time, while one
// at 14:30:00 keeps it. Other values are trimmed, which removes the padding of fixed-width
// columns.
QString texto_consultas_factura(const QVariant& v) {
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString("yyyy/MM/dd");
  if (v.typeId() == QMetaType::QDateTime) {
    const QDateTime t = v.toDateTime();
    return t.time() == QTime(0, 0) ? t.toString("yyyy/MM/dd") : t.toString("yyyy/MM/dd HH:mm:ss");
  }
  return kv::texto_valor(v).trimmed();
}

// A number as its whole value ("00001234" gives "1234"); the text itself when it is not a number.
QString entero(const QString& t) {
  // The conversion also fails for empty text, for a number with letters in it and for one beyond
  // 64 bits; these come back unchanged, leading zeros included.
  bool ok = false;
  const qlonglong n = t.toLongLong(&ok);
  return ok ? QString::number(n) : t;
}

// The CUFE as the invoice's bar-code component draws it: Code 128 on a white 1200 x 100 picture.
QImage barras_cufe(const QString& cufe) {
  const QImage simbolo = impresion::code128(cufe, 80, 10);
  QImage lienzo(1200, 100, QImage::Format_RGB32);
  lienzo.fill(Qt::white);
  if (simbolo.isNull()) return {};
  QPainter p(&lienzo);
  // A symbol wider than the picture is narrowed to fit rather than cut (a cut bar code reads nothing).
  const int ancho = std::min(simbolo.width(), lienzo.width());
  // The bars start ten pixels down on the white picture. A symbol 1,500 wide is scaled to 1,200
  // across while its height stays as it is, so the bars get narrower but not shorter.
  p.drawImage(QRect(0, 10, ancho, simbolo.height()), simbolo);
  return lienzo;
}

}  // namespace

// Builds the QR text of row f as name=value lines separated by CRLF, with the DIAN lookup address
// last. The number loses its leading zeros but keeps its prefix: FV and 00001234 give
// NumFac=FV1234. The CUFE appears twice, as a field and as the document key in the address.
QString texto_qr_factura(const ClientDataSet& filas, int f, const QString& nit_compania, const QString& consulta_dian) {
  auto col = [&](const char* c) { return kv::texto_valor(filas.valor(f, c)).trimmed(); };
  // Two decimals through toString, not the grouped form used on screens, so a reader of the code
  // gets a plain number.
  auto monto = [&](const char* c) { return kv::decimal_de(filas.valor(f, c)).toString(2); };
  const QString hora = filas.valor(f, "HORA").toTime().toString("HH:mm:ss");
  const QString crlf = "\r\n";
  return "NumFac=" + col("PREF") + entero(col("NUMERO")) + crlf + "FecFac=" + col("FECHA") + crlf + "HorFac=" + hora +
         crlf + "NitFac=" + nit_compania + crlf + "DocAdq=" + col("NIT") + crlf + "ValFac=" + monto("SUBTOTAL") + crlf +
         "ValIva=" + monto("IVAMONTO") + crlf + "ValOtroIm=" + monto("TOTCONSUMO") + crlf +
         "ValTotFac=" + monto("TOTALFAC") + crlf + "CUFE=" + col("CUFE") + crlf + consulta_dian +
         "/document/searchqr?documentkey=" + col("CUFE");
}

ConsultasFactura::ConsultasFactura(Attachment& db, int id_factura, const ClientDataSet& filas, AjustesConsultas ajustes)
    : db_(db),
      id_(id_factura),
      filas_(filas),
      aj_(std::move(ajustes)),
      articulo_(db, filas, kLineasFactura, id_factura, faltantes) {}

// Reads a column of the loaded rows as trimmed text, without a query; callers use an empty result
// as the sign that there is no value.
QString ConsultasFactura::columna(int fila, const char* nombre) const {
  return kv::texto_valor(filas_.valor(fila, nombre)).trimmed();
}

// Lists the documents of one type that are crossed with this invoice, which is type 31 itself.
// Prefix and number are joined and the documents separated by commas: RM 12 and RM 15 give
// RM12,RM15. With none the result is empty, on which encabezado relies to fall back to the row's
// own column.
QString ConsultasFactura::cruces(int tipo) {
  QStringList docs;
  for (const auto& r :
       kv::filas(db_, "SELECT PREFIJO, NUMERO FROM CRUCES_DOCUMENTOS(31, ?, 'S') WHERE TIPODES = ?", {id_, tipo}))
    docs << texto_consultas_factura(r[0]) + texto_consultas_factura(r[1]);
  return docs.join(",");
}

// Compares the item name with one group after another. The invoice row is loaded first because the
// third-party and customer lookups take their key from it; the other tables are read when one of
// their items is asked for.
ValorItem ConsultasFactura::encabezado(const QString& d) {
  if (filas_.vacio()) return ValorItem::nada();
  // The position can be negative when no row is current; the first row is used then, which exists
  // because the empty case has already returned.
  const int f = std::max(0, filas_.posicion());
  if (!factura_) {
    auto r = kv::filas(
        db_,
        "SELECT FACT_FECHADIAN, TERC_NIT, FACT_ORDENCLI, FACT_CONTADO, FACT_CONVCART, FACT_DETCLIDIR, FACT_DETCLICIU "
        "FROM FACTURAS WHERE FACT_ID = ?",
        {id_});
    // Seven nulls match the seven selected columns, so the fixed indexes below stay valid when the
    // invoice is not found, and the query is not repeated.
    factura_ = r.empty() ? QVariantList(7) : r[0];
  }
  auto tercero = [&](int i) -> QString {
    if (!tercero_) {
      auto r = kv::filas(db_,
                         "SELECT TERC_DV, TERC_NOM, TERC_DIR, TERC_CIU, TERC_TEL, TERC_RESPRUT, TERC_EMAIL, "
                         "TERC_EMAILFE, TERC_ACTIVIDAD, TERC_OBS, TERC_ANIV, CIUD_COD FROM TERCEROS WHERE TERC_NIT = ?",
                         {texto_consultas_factura((*factura_)[1])});
      tercero_ = r.empty() ? QVariantList(12) : r[0];
    }
    return texto_consultas_factura((*tercero_)[i]);
  };
  // The branch is looked up with the customer and branch code of the loaded rows, not with the
  // number in factura_.
  auto sucursal = [&](int i) -> QString {
    if (!sucursal_) {
      auto r = kv::filas(db_,
                         "SELECT CLSU_CONTACTO, CLSU_OBS, CIUD_COD FROM CLIENTE_SUCURSALES WHERE TERC_NIT = ? AND "
                         "CLCU_COD = ?",
                         {columna(f, "NIT"), columna(f, "SUCUR")});
      sucursal_ = r.empty() ? QVariantList(3) : r[0];
    }
    return texto_consultas_factura((*sucursal_)[i]);
  };

  if (d == "FECHA DIAN") return ValorItem::texto_no_blanco(texto_consultas_factura((*factura_)[0]));
  if (d == "NIT ORIGINAL") return ValorItem::texto_no_blanco(texto_consultas_factura((*factura_)[1]));
  if (d == "ORDEN DEL CLIENTE") return ValorItem::texto_no_blanco(texto_consultas_factura((*factura_)[2]));
  // Only S means cash; another value, NULL included, prints as credit.
  if (d == "METODO PAGO DIAN")
    return ValorItem::texto(texto_consultas_factura((*factura_)[3]) == "S" ? "Contado" : "Crédito");
  // The position in this list is the column index in the SELECT of tercero, so both must keep the
  // same order: TERCERO CORREO is at 6, as is TERC_EMAIL. A new item needs its column at the same
  // place and a larger count in the list of nulls.
  static const QStringList kTercero = {"DV ORIGINAL",
                                       "TERCERO NOMBRE",
                                       "TERCERO DIRECCION PRINCIPAL",
                                       "TERCERO CIUDAD PRINCIPAL",
                                       "TERCERO TELEFONO PRINCIPAL",
                                       "TERCERO RESPONSABILIDADES",
                                       "TERCERO CORREO",
                                       "CORREO FACTURA ELECTRONICA",
                                       "TERCERO ACTIVIDAD ECONOMICA",
                                       "CLIENTE OBSERVACIONES",
                                       "CLIENTE ANIVERSARIO",
                                       "TERCERO CODIGO CIUDAD"};
  if (const qsizetype i = kTercero.indexOf(d); i >= 0) return ValorItem::texto_no_blanco(tercero(int(i)));
  if (d == "CONTACTO SUCURSAL") return ValorItem::texto_no_blanco(sucursal(0));
  if (d == "OBSERVACIONES SUCURSAL") return ValorItem::texto_no_blanco(sucursal(1));
  if (d == "SUCURSAL CODIGO CIUDAD") return ValorItem::texto_no_blanco(sucursal(2));
  // Again in the order of the SELECT below. The LEFT JOIN keeps the customer's other two values
  // when no price list is assigned.
  static const QStringList kCliente = {"TERCERO CONDICIONES", "CORREO CARTERA", "CLIENTE LISTA"};
  if (const qsizetype i = kCliente.indexOf(d); i >= 0) {
    if (!cliente_) {
      auto r = kv::filas(db_,
                         "SELECT C.CLIE_INSTRUCCIONES, C.CLIE_MAILCART, L.LIPR_NOM FROM CLIENTES C LEFT JOIN "
                         "LISTA_PRECIOS L ON L.LIPR_COD = C.LIPR_COD WHERE C.TERC_NIT = ?",
                         {texto_consultas_factura((*factura_)[1])});
      cliente_ = r.empty() ? QVariantList(3) : r[0];
    }
    return ValorItem::texto_no_blanco(texto_consultas_factura((*cliente_)[i]));
  }
  static const QStringList kVendedor = {"VENDEDOR TELEFONOS", "VENDEDOR CORREO", "VENDEDOR DIRECCION"};
  if (const qsizetype i = kVendedor.indexOf(d); i >= 0) {
    if (!vendedor_) {
      auto r = kv::filas(db_, "SELECT VEND_TELEFONOS, VEND_EMAIL, VEND_DIRECCION FROM VENDEDORES WHERE VEND_COD = ?",
                         {filas_.valor(f, "VENDEDOR")});
      vendedor_ = r.empty() ? QVariantList(3) : r[0];
    }
    return ValorItem::texto_no_blanco(texto_consultas_factura((*vendedor_)[i]));
  }
  static const QStringList kSalud = {"FECHA INICIO PERIODO", "FECHA FINAL PERIODO", "ID DE ENTREGA"};
  if (const qsizetype i = kSalud.indexOf(d); i >= 0) {
    if (!salud_) {
      auto r = kv::filas(db_, "SELECT FASS_FECINI, FASS_FECFIN, FASS_IDENTREGA FROM FACTURAS_SALUD WHERE FACT_ID = ?",
                         {id_});
      salud_ = r.empty() ? QVariantList(3) : r[0];
    }
    return ValorItem::texto_no_blanco(texto_consultas_factura((*salud_)[i]));
  }
  if (d == "CONVENIO") return ValorItem::texto_no_blanco(texto_consultas_factura((*factura_)[4]));
  if (d == "REFERENCIA DIRECCION") return ValorItem::texto_no_blanco(texto_consultas_factura((*factura_)[5]));
  if (d == "REFERENCIA CIUDAD") return ValorItem::texto_no_blanco(texto_consultas_factura((*factura_)[6]));
  if (d == "CONVENIO NOMBRE") {
    // Without an agreement on the invoice there is no key to look up, so the query is skipped.
    if ((*factura_)[4].isNull()) return ValorItem::nada();
    return ValorItem::texto_no_blanco(texto_consultas_factura(
        kv::valor_unico(db_, "SELECT CNCV_NOMBRE FROM CONVENIOS_CARTERA WHERE CNVC_ID = ?", {(*factura_)[4]})));
  }
  // The row holds the payment method's name and not its id, so the match is by name. Should
  // several methods share it, the one with the lowest id decides.
  if (d == "FORMA PAGO DIAN") {
    const QString forma = columna(f, "FORMAP");
    if (forma.isEmpty()) return ValorItem::nada();
    return ValorItem::texto_no_blanco(texto_consultas_factura(
        kv::valor_unico(db_,
                        "SELECT FIRST 1 M.MEPA_NOMBRE FROM FORMAS_PAGO F JOIN MEDIOS_PAGO_DIAN M ON "
                        "M.MEPA_ID = F.FOPA_CODDIAN WHERE F.FOPA_NOM = ? ORDER BY F.FOPA_ID",
                        {forma})));
  }
  // The crossed documents come first, as there may be several; the number stored in the row's
  // column of the same name is used when there are none.
  for (auto [item, tipo] : {std::pair{"COTIZACION", 35}, std::pair{"PEDIDO", 34}, std::pair{"REMISION", 32}}) {
    if (d != item) continue;
    const QString c = cruces(tipo);
    return ValorItem::texto_no_blanco(c.isEmpty() ? columna(f, item) : c);
  }
  // Counts the stored lines and leaves out articles whose code starts with .t. A count of zero
  // prints nothing instead of a 0.
  if (d == "NUMERO DE ITEMS") {
    const int n = kv::valor_unico(db_,
                                  "SELECT COUNT(*) FROM FACTURAS_DETALLE WHERE FACT_ID = ? AND ARTI_COD NOT STARTING "
                                  "WITH '.t'",
                                  {id_})
                      .toInt();
    return n == 0 ? ValorItem::nada() : ValorItem::numero(Decimal(n));
  }
  // The authorization is searched by prefix and number together, and if no row matches, nothing is
  // printed. The text gives the number, its date and the authorized range without leading zeros,
  // as in FV 1 al FV 5000.
  if (d == "NUMERO AUTORIZACION") {
    const QString autorizacion = columna(f, "AUTORIZACION");
    if (autorizacion.isEmpty()) return ValorItem::nada();
    const QString pref = columna(f, "PREF");
    const auto a = kv::filas(db_,
                             "SELECT AUTO_NUMERO, AUTO_FECHA, AUTO_INICIAL, AUTO_FINAL, AUTO_VENCE FROM AUTORIZACIONES "
                             "WHERE TIDO_COD = 31 AND PREF_PRE = ? AND AUTO_NUMERO = ?",
                             {pref, autorizacion});
    if (a.empty()) return ValorItem::nada();
    QString t = texto_consultas_factura(a[0][0]) + " de " + a[0][1].toDate().toString("yyyy/MM/dd") + " del " + pref +
                " " + entero(texto_consultas_factura(a[0][2])) + " al " + pref + " " +
                entero(texto_consultas_factura(a[0][3]));
    // Months are whole blocks of thirty days between the two dates, with the remainder dropped:
    // 365 / 30 gives 12 and 540 / 30 gives 18. Without a valid expiry date the phrase is left out.
    if (aj_.vigencia_meses && a[0][4].toDate().isValid())
      t += " vigencia " + QString::number(a[0][1].toDate().daysTo(a[0][4].toDate()) / 30) + " meses";
    return ValorItem::texto(t);
  }
  // The instalments of the invoice's credit still in force, one line each below the item.
  if (d == "CUOTA VENCE" || d == "CUOTA MONTO") {
    if (!aj_.cuotas) return ValorItem::nada();
    // Both instalment items share this one result, so the due dates and the amounts come in the
    // same order and stand side by side.
    if (!cuotas_)
      cuotas_ = kv::filas(db_,
                          "SELECT Q.CRCC_VENCE, Q.CRCC_MONTO FROM CREDITO_CARTERA C JOIN CREDITO_CARTERA_CUOTAS Q ON "
                          "Q.CRCA_ID = C.CRCA_ID WHERE C.CRCA_ANULADO = 'N' AND C.CRCA_TIPODOC = 31 AND C.CRCA_IDDOC = "
                          "? ORDER BY C.CRCA_ID, Q.CRCC_ITEM",
                          {id_});
    if (cuotas_->empty()) return ValorItem::nada();
    std::vector<ValorItem> lineas;
    for (const QVariantList& r : *cuotas_)
      lineas.push_back(d == "CUOTA VENCE"
                           ? ValorItem::texto(texto_consultas_factura(r[0]))
                           : ValorItem::numero(r[1].isNull() ? std::nullopt : std::optional(kv::decimal_de(r[1]))));
    // The first instalment becomes the item's value and the rest follow it, so three instalments
    // give one value and two following lines. It is copied before erase removes it from the
    // vector.
    const ValorItem primera = lineas.front();
    lineas.erase(lineas.begin());
    return primera.con_siguientes(std::move(lineas));
  }
  // Applies with the memo setting only; without it the name matches nothing further down and ends
  // in nada().
  if (d == "OBSERVACIONES" && aj_.observaciones_memo) return ValorItem::memo(columna(f, "OBS"));
  if (d == "LINK DE PAGO")
    return aj_.link_pago.isEmpty() ? ValorItem::nada() : ValorItem::memo_recortado(aj_.link_pago);
  if (d == "CODIGO QR") {
    const QImage simbolo = impresion::qr(texto_qr_factura(filas_, f, aj_.nit_compania, aj_.consulta_dian));
    if (simbolo.isNull()) return ValorItem::nada();
    return ValorItem::imagen(impresion::en_lienzo_blanco(simbolo), {CajaImagen::Forma::Pulgadas, QSizeF(1.5, 1.5)});
  }
  if (d == "CODIGO CUFE") {
    const QString cufe = columna(f, "CUFE");
    if (cufe.isEmpty()) return ValorItem::nada();
    // Six by half an inch has the same 12 to 1 proportion as the 1200 x 100 picture, so the bars
    // are not distorted.
    return ValorItem::imagen(barras_cufe(cufe), {CajaImagen::Forma::Pulgadas, QSizeF(6.0, 0.5)});
  }
  return ValorItem::nada();
}

// Deals with the line items that need the invoice's own tables or a print setting, and leaves the
// rest to articulo_.
ValorItem ConsultasFactura::detalle(const QString& d, int fila) {
  const QString art = columna(fila, "ARTICULO");
  if (d == "MANDANTE ITEM" || d == "MANDANTE ITEM NOMBRE") {
    const int item = filas_.valor(fila, "ITEM").toInt();
    auto it = mandantes_.find(item);
    // Kept per item number, so the code and the name of the same line share a query, and a line
    // without a match is not asked for again.
    if (it == mandantes_.end()) {
      auto r = kv::filas(db_,
                         "SELECT D.FADE_MANDANTE, T.TERC_NOM FROM FACTURAS_DETALLE D LEFT JOIN TERCEROS T ON "
                         "T.TERC_NIT = D.FADE_MANDANTE WHERE D.FACT_ID = ? AND D.FADE_ITEM = ?",
                         {id_, item});
      it = mandantes_.insert(item, r.empty() ? QVariantList(2) : r[0]);
    }
    return ValorItem::texto_no_blanco(texto_consultas_factura((*it)[d == "MANDANTE ITEM" ? 0 : 1]));
  }
  // The delivery address of the first customer order consolidated into the invoice, on every line.
  if (const int i = columna_entrega_pedido(d); i >= 0) {
    if (!entrega_) {
      auto r = kv::filas(db_, sql_entrega_pedido("FACTURAS", "FACT_CONSOLIDA", "FACT_ID"), {id_});
      entrega_ = r.empty() ? QVariantList(3) : r[0];
    }
    return ValorItem::texto_no_blanco(texto_consultas_factura((*entrega_)[i]));
  }
  // The delivery note a line came from heads its group of lines: printed only where the origin changes.
  static const QStringList kRemision = {"PREFIJO REMISION ITEM", "NUMERO REMISION ITEM", "ORDEN REMISION ITEM",
                                        "PACIENTE REMISION", "NOMBRE PACIENTE REMISION"};
  if (const qsizetype i = kRemision.indexOf(d); i >= 0) {
    // A missing origin converts to 0 and prints nothing, and the row before the first counts as 0.
    // With origins 7, 7, 0, 7 the values print on the first and the fourth row: the comparison is
    // with the row just above, so an origin that returns is headed again.
    const int origen = filas_.valor(fila, "IDORI").toInt();
    const int anterior = fila > 0 ? filas_.valor(fila - 1, "IDORI").toInt() : 0;
    if (origen == 0 || origen == anterior) return ValorItem::nada();
    // Kept per origin, so the five items of this group and a returning origin need one query
    // between them.
    auto it = remisiones_.find(origen);
    if (it == remisiones_.end()) {
      auto r = kv::filas(db_,
                         "SELECT PREF_PRE, REVT_NUMERO, REVT_ORDENCLI, REVT_DETCLI, REVT_DETCLINOM FROM "
                         "REMISIONES_VENTA WHERE REVT_ID = ?",
                         {origen});
      it = remisiones_.insert(origen, r.empty() ? QVariantList(5) : r[0]);
    }
    return ValorItem::texto_no_blanco(texto_consultas_factura((*it)[int(i)]));
  }
  // The article's remarks are preferred and its description stands in when they are empty. Without
  // the setting the item is answered by articulo_ at the end.
  if (d == "ARTICULO DESC. ADICIONAL" && aj_.descripcion_memo) {
    if (art.isEmpty()) return ValorItem::nada();
    const QString obs = texto_consultas_factura(articulo_.articulo(art, "ARTI_OBS"));
    return ValorItem::bloque(obs.isEmpty() ? texto_consultas_factura(articulo_.articulo(art, "ARTI_DES")) : obs,
                             ReglaBloque::LineasLibres);
  }
  if (d == "SERIALES" || d == "OBSERVACIONES ITEM") {
    const QString t = columna(fila, d == "SERIALES" ? "SERIALES" : "OBSITEM");
    // Each of the two items follows a different setting: serials go with the additional
    // description, line remarks with the invoice's remarks. The setting decides between a block of
    // lines and plain text.
    const bool bloque = d == "SERIALES" ? aj_.descripcion_memo : aj_.observaciones_memo;
    if (t.isEmpty()) return ValorItem::nada();
    return bloque ? ValorItem::bloque(t, ReglaBloque::LineasFormato) : ValorItem::texto(t);
  }
  return articulo_.valor(d, fila);
}

}  // namespace kv::ventas
