/*
 * Prints a stored purchase invoice and, on request, its technical reception certificate. A
 * description built once names the stored procedure, its columns and the print items they fill;
 * the item methods answer items that need a query, a conversion or a setting. The constructor
 * takes the invoice id from the shared data module, so the id must be set before the window is
 * created. FormCreate then reads the invoice's own data and may submit the support document, which
 * has to happen before printing so that the rows carry its code. Printing stores the warehouse
 * range in the fields that parametros_filas passes to the query.
 */
#include "purchasing/imprfacturac.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcmp.h"
#include "data/fb.h"
#include "einvoice/envio.h"
#include "platform/dialogos.h"
#include "platform/programa.h"
#include "printing/documento_soporte.h"
#include "printing/textos_formato.h"
#include "purchasing/documento_compra.h"
#include "ui/construir.h"

using namespace kv::impresion;

namespace {

const QString kSinActa = QStringLiteral("No se ecnontró el formato del acta de recepción técnica");

// A date becomes year/month/day, as 2024/03/05; another value goes through the general conversion
// and loses its outer blanks. The trimming matters to the comparisons below, where a padded "S "
// has to equal "S".
QString valor_texto(const QVariant& v) {
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString("yyyy/MM/dd");
  return kv::texto_valor(v).trimmed();
}

// Describes the invoice to the base window. The pairs below map a print item's name to a column of
// IMPR_FACTCOMP's rows, so renaming a column there means changing it here too. A third value types
// the column as date, number or money; a pair without one keeps the default type.
ClaseDocumento clase_factura() {
  using T = TipoColumna;
  ClaseDocumento c;
  c.tipo = 21;
  c.titulo_ventana = "Impresión de facturas";
  c.leyenda = "Prepare la impresora y presione Imprimir para generar la factura";
  c.procedimiento = "IMPR_FACTCOMP";
  c.tabla = "FACTURAS_COMPRA";
  c.clave = "FACO_ID";
  c.anulado = "FACO_ANULADO";
  c.titulo = "Factura de compra No. ";
  c.modulo_copias = "COMPRAS";
  c.ancho = 372;
  c.alto = 198;
  c.con_correo = false;
  c.encabezado = {
      {"PREFIJO", "PREF"},
      {"NUMERO", "NUMERO"},
      {"PREFIJO ACTA", "PREFACTA"},
      {"NUMERO ACTA", "NUMACTA"},
      {"FECHA", "FECHA", T::Fecha},
      {"VENCE", "VENCE", T::Fecha},
      {"DIAS VENCE", "DIASVENCE"},
      {"NIT", "NIT"},
      {"TERCERO NOMBRE", "NOMTERCERO"},
      {"DV", "DV"},
      {"TERCERO DIRECCION", "DIRECCION"},
      {"TERCERO CIUDAD", "CIUDAD"},
      {"TERCERO TELEFONO", "TELEFONO"},
      {"REGIMEN", "SIMPLIFICADO"},
      {"TERCERO CONTACTO", "CONTACTO"},
      {"TERCERO FAX", "FAX"},
      {"PROVEEDOR CODIGO", "CODIGOPR"},
      {"GRUPO PROVEEDOR CODIGO", "ZONACOD"},
      {"GRUPO PROVEEDOR NOMBRE", "ZONANOM"},
      {"BODEGA", "CODBODEGA"},
      {"NOMBRE BODEGA", "NOMBODEGA"},
      {"NUMERO PROVEEDOR", "NUMPROV"},
      {"OBSERVACIONES", "OBS"},
      {"COTIZACION", "COTIZACION"},
      {"COTIZACION PROVEEDOR", "NUMPROVCOT"},
      {"PEDIDO", "PEDIDO"},
      {"PEDIDO PROVEEDOR", "NUMPROVPED"},
      {"REMISION", "REMISION"},
      {"SUBTOTAL", "SUBTOTAL", T::Moneda},
      {"SUBTOTAL SIN IMPTOS", "SUBTSINIMP", T::Moneda},
      {"DESCUENTO PIE PORCENTAJE", "DTOPORC", T::Numero},
      {"DESCUENTO PIE MONTO", "DTOMONTO", T::Moneda},
      {"VALOR ADICIONAL", "ADICIONAL", T::Moneda},
      {"IVA TOTAL", "IVAMONTO", T::Moneda},
      {"TOTAL IMP BEBIDAS AZUCARADAS", "TOTIMPBA", T::Moneda},
      {"TOTAL IMP ULTRAPROCESADOS", "TOTIMPUP", T::Moneda},
      {"RETEFUENTE PORCENTAJE", "RTEFTEPORC", T::Numero},
      {"RETEFUENTE MONTO", "RTEFTEMONTO", T::Moneda},
      {"RETENCION IVA PORCENTAJE", "RTEIVAPORC", T::Numero},
      {"RETENCION IVA MONTO", "RTEIVAMONTO", T::Moneda},
      {"RETENCION ICA PORCENTAJE", "RTEICAPORC", T::Numero},
      {"RETENCION ICA MONTO", "RTEICAMONTO", T::Moneda},
      {"RETENCION CREE PORCENTAJE", "RTECREE", T::Numero},
      {"RETENCION CREE MONTO", "RTECREEM", T::Moneda},
      {"VALOR FOMENTO", "FOMENTO", T::Moneda},
      {"VALOR EXTRA", "EXTRA", T::Moneda},
      {"DESCUENTO FINANCIERO PORC.", "DTOFPORC", T::Numero},
      {"DESCUENTO FINANCIERO MONTO", "DTOFMONTO", T::Moneda},
      {"DESCUENTO FINANCIERO FECHA", "FECHADTO", T::Fecha},
      {"TOTAL FACTURA", "TOTALFAC", T::Moneda},
      {"TOTAL COSTO NEGOCIACION", "TOTCOSTONEG", T::Moneda},
      {"TOTAL A PAGAR", "TOTALPAGAR", T::Moneda},
      {"TOTAL CONSUMO", "TOTCONSUMO", T::Moneda},
      {"SUMA EXENTOS", "SUMAEX", T::Moneda},
      {"SUMA TARIFA 1", "SUMA1", T::Moneda},
      {"SUMA TARIFA 2", "SUMA2", T::Moneda},
      {"SUMA TARIFA 3", "SUMA3", T::Moneda},
      {"SUMA GRAVADOS", "SUMAGR", T::Moneda},
      {"IVA TARIFA 1", "IVA1", T::Moneda},
      {"IVA TARIFA 2", "IVA2", T::Moneda},
      {"IVA TARIFA 3", "IVA3", T::Moneda},
      {"DESCUENTO 1 ITEM", "DTOITEM1", T::Moneda},
      {"DESCUENTO 2 ITEM", "DTOITEM2", T::Moneda},
      {"DESCUENTO 3 ITEM", "DTOITEM3", T::Moneda},
      {"CONFIRMADA", "CONFIRMADO"},
      {"TRANSPORTADOR", "TRANSPORTA"},
      {"TEMPERATURA", "TEMP"},
      {"NUMERO DE ITEMS", "NUMITEMS", T::Numero},
      {"CUDS", "CUDS"},
  };
  // Values of one invoice line. These are read by row, while the header list above describes the
  // invoice as a whole.
  c.detalle = {
      {"ARTICULO CODIGO", "ARTICULO"},
      {"ARTICULO DESCRIPCION", "ARTIDES"},
      {"ARTICULO COD PROVEEDOR", "ARTIPROV"},
      {"CANTIDAD", "CANT", T::Numero},
      {"NUMERO ITEM", "ITEM"},
      {"OBSERVACIONES ITEM", "OBSITEM"},
      {"ARTICULO STAND", "STAND"},
      {"ARTICULO CODIGO BARRAS", "CODBAR"},
      {"LOTE", "LOTE"},
      {"SERIALES", "SERIALES"},
      {"UNIDAD", "UNIDAD"},
      {"UNIDAD RESALTAR", "UNDRESALTAR"},
      {"REFERENCIA ITEM", "REFITEM"},
      {"BODEGA ITEM", "BODITEM"},
      {"PRECIO UNITARIO", "PRUNIT", T::Moneda},
      {"DESCUENTO ITEM PORCENTAJE", "DTOITPORC", T::Numero},
      {"DESCUENTO ITEM MONTO", "DTOITMONTO", T::Moneda},
      {"DESCUENTO 1 PORCENTAJE", "DTOIT1", T::Numero},
      {"DESCUENTO 2 PORCENTAJE", "DTOIT2", T::Numero},
      {"DESCUENTO 3 PORCENTAJE", "DTOIT3", T::Numero},
      {"DESCUENTO 1 MONTO", "DTOIT1M", T::Numero},
      {"DESCUENTO 2 MONTO", "DTOIT2M", T::Numero},
      {"DESCUENTO 3 MONTO", "DTOIT3M", T::Numero},
      {"PRECIO NETO", "PRNETO", T::Moneda},
      {"IVA ITEM PORCENTAJE", "IVAPORC", T::Numero},
      {"COSTO NEGOCIACION", "COSTONEG", T::Moneda},
      {"TOTAL ITEM COSTO NEGOCIACION", "TOTITCOSTONEG", T::Numero},
      {"IVA ITEM MONTO", "IVAITMONTO", T::Moneda},
      {"IMPOCONSUMO ITEM", "CONSUMO", T::Moneda},
      {"IMP BEBIDAS ITEM", "ITIMPBA", T::Moneda},
      {"IMP ULTRAPROCESADOS ITEM", "ITIMPUPM", T::Moneda},
      {"IMP ULTRAPROCESADOS PORC", "ITIMPUPP", T::Numero},
      {"SUBTOTAL ITEM", "SUBTOTIT", T::Moneda},
      {"SUBTOTAL ITEM CON IMPTOS", "SUBTOTITCON", T::Moneda},
      {"TOTAL ITEM", "TOTAL", T::Moneda},
      {"ARTICULO GRUPO", "GRUPO"},
      {"ARTICULO SUBGRUPO", "SUBGRUPO"},
      {"ARTICULO MARCA", "MARCA"},
      {"ARTICULO PESO", "PESO"},
      {"ARTICULO ANCHO", "ANCHO"},
      {"ARTICULO ALTO", "ALTO"},
      {"ARTICULO LARGO", "LARGO"},
  };
  // These article items carry no column name: the print rows are not their source, unlike the
  // pairs above.
  c.items_articulo = {"ARTICULO DESCRIPCION CORTA",
                      "ARTICULO INVIMA",
                      "ARTICULO CUM",
                      "ARTICULO IUM",
                      "ARTICULO PRESENTACION",
                      "ARTICULO FORMA FARMACEUTICA",
                      "ARTICULO CONCENTRACION",
                      "ARTICULO NIVEL INSPECCION",
                      "ARTICULO MUESTRA",
                      "ARTICULO NIVEL RIESGO",
                      "ARTICULO INVIMA RIESGO",
                      "ARTICULO CODIGO ATC",
                      "ARTICULO CONTROLADO",
                      "ARTICULO REGULADO",
                      "ARTICULO VALOR REGULADO",
                      "ARTICULO NOMBRE MARCA",
                      "ARTICULO BARRAS",
                      "ARTICULO DESC. ADICIONAL"};
  // The table with the invoice's lines, the key that ties them to the invoice and the line number
  // column. The last name, FCDE_TIVA, is a fourth value that the purchase order's description does
  // not give.
  c.lineas = {"FACTURAS_COMPRAS_DETALLE", "FACO_ID", "FCDE_ITEM", "FCDE_TIVA"};
  return c;
}

}  // namespace

// The invoice id is read here, once; a later change of id_factura_impr does not reach this window.
// Data-dependent setup waits for FormCreate.
Tfimprfacturac::Tfimprfacturac(QWidget* padre) : VentanaDocumento(clase_factura(), fdmcmp->id_factura_impr, padre) {
  setObjectName("fimprfacturac");
  using namespace kv::ui;
  // The cast is unchecked, so the base must have installed a box layout by now.
  auto* capa = static_cast<QBoxLayout*>(layout());
  capa->insertWidget(0, kv::compras::grupo_bodegas(this, GroupBox1, DBLookupComboBox1, DBLookupComboBox2, CheckBox1));
  auto* casillas = new QWidget(this);
  construir_capa(casillas, columna({casilla(CheckBox2, "CheckBox2", "Imprimir Acta de recepción técnica"),
                                    casilla(ckmoneda, "ckmoneda", "Imprimir factura en moneda extranjera")},
                                   0));
  // Index 2 counts the warehouse group just inserted at 0, which moved the base's first element to
  // 1; the boxes therefore land right after that element. Changing the order of the two insertions
  // changes the positions.
  capa->insertWidget(2, casillas);
  // Both boxes stay hidden unless FormCreate finds an invoice that calls for them.
  CheckBox2->hide();
  ckmoneda->hide();
}

void Tfimprfacturac::preparar_filas(kv::ClientDataSet& filas) { kv::compras::agregar_subtotal_sin_impuestos(filas); }

// Completes the window after the base's own FormCreate. An id without an invoice skips the invoice
// part but still fills the pickers and returns true.
bool Tfimprfacturac::FormCreate() {
  VentanaDocumento::FormCreate();
  // The values are used below by position: 0 prefix, 1 exchange rate, 2 stored support document
  // code, 3 certificate flag, 4 certificate prefix. Adding a column anywhere but at the end shifts
  // them.
  const auto f = kv::filas(fdm->Ketrova,
                           "SELECT PREF_PRE, FACO_TRM, FACO_NRONDE, FACO_FTOREC, FACO_PREFACTA FROM FACTURAS_COMPRA "
                           "WHERE FACO_ID = ?",
                           {id_documento});
  if (!f.empty()) {
    prefijo_ = valor_texto(f[0][0]);
    // A null rate or a rate of 1 means pesos; a rate of 4000 shows the foreign currency box.
    const bool extranjera = !f[0][1].isNull() && kv::decimal_de(f[0][1]) != kv::Decimal(1);
    ckmoneda->setVisible(extranjera);
    const bool acta = valor_texto(f[0][3]) == "S";
    CheckBox2->setVisible(acta);
    // Ticked from the start when the invoice has a certificate, so it prints unless the user
    // clears the box.
    CheckBox2->setChecked(acta);
    prefijo_acta_ = valor_texto(f[0][4]);
    // The support document: submitted now when it has no code yet (the sender decides); a code stored now is
    // printed with the invoice.
    const QString cuds = kv::fe::enviar_documento(21, id_documento);
    // The rows are read again only when the code changed, because they hold the CUDS column as it
    // was before the submission. Stored empty and returned "abc" reopens them; stored "abc" and
    // returned "abc", or an empty answer, leaves them as they are.
    if (!cuds.isEmpty() && cuds != valor_texto(f[0][2])) {
      CEntrada->cerrar();
      CEntrada->abrir();
    }
  }
  // Both values are kept for texto_qr; before this point it would work with empty ones.
  pin_ = pin_documento_soporte();
  consulta_ = consulta_dian();
  // The warehouses by name; each picker gives back the code.
  kv::compras::llenar_bodegas(DBLookupComboBox1, DBLookupComboBox2, true);
  return true;
}

QString Tfimprfacturac::texto_qr(const kv::ClientDataSet& filas) const {
  return kv::compras::texto_qr_compra(filas, 21, id_documento, pin_, consulta_);
}

// Header values come from row 0 of the rows handed in, which may be one warehouse's part and not
// the whole of CEntrada. Without rows no item has a value, and this early return also protects the
// reads of row 0 below.
ValorItem Tfimprfacturac::item_encabezado(const kv::ClientDataSet& filas, const QString& d) {
  if (filas.vacio()) return ValorItem::nada();
  auto col = [&filas](const char* c) { return filas.valor(0, c); };
  // "000101" prints as 101. A number that does not convert, such as "A12", prints as stored, and
  // an empty one gives no item.
  if (d == "NUMERO SIN CEROS") {
    bool ok = false;
    const qlonglong n = valor_texto(col("NUMERO")).toLongLong(&ok);
    return kv::impresion::ValorItem::texto_o_nada(ok ? QString::number(n) : valor_texto(col("NUMERO")));
  }
  if (d == "VENCE LETRAS") {
    // A null date converts to an invalid QDate, which leaves the item out.
    const QDate v = col("VENCE").toDate();
    return v.isValid() ? ValorItem::texto(fecha_letras(v)) : ValorItem::nada();
  }
  if (d == "TOTAL FACTURA LETRAS") return ValorItem::texto(fdm->numero_a_letras(kv::decimal_de(col("TOTALFAC"))));
  if (d == "TOTAL A PAGAR LETRAS") return ValorItem::texto(fdm->numero_a_letras(kv::decimal_de(col("TOTALPAGAR"))));
  // The print rows have no column for this date, so it is read from the invoice itself by id.
  if (d == "FECHA DOCUMENTO")
    return kv::impresion::ValorItem::texto_o_nada(valor_texto(
        kv::valor_unico(fdm->Ketrova, "SELECT FACO_FECDOC FROM FACTURAS_COMPRA WHERE FACO_ID = ?", {id_documento})));
  if (d == "TERCERO EMAIL" || d == "TERCERO CELULAR")
    return kv::impresion::ValorItem::texto_o_nada(kv::compras::dato_tercero_compra(d, valor_texto(col("NIT"))));
  if (d == "NUMERO AUTORIZACION") {
    // Only the exact setting "SI" asks for the validity in months; when it is not set, "NO"
    // applies. Prefix FC and number 000101 with "SI" call AUTORIZACION_DOCUMENTO(21, 'FC',
    // '000101', 'S').
    const bool vigencia = fdm->configuracion_o_defecto("FACTURACION", "FACTURAS",
                                                       "INCLUIR VIGENCIA EN MESES EN DATO DE IMPRESION NUMERO "
                                                       "AUTORIZACION",
                                                       "NO") == "SI";
    return kv::impresion::ValorItem::texto_o_nada(
        valor_texto(kv::valor_unico(fdm->Ketrova, "SELECT TEXTO FROM AUTORIZACION_DOCUMENTO(21, ?, ?, ?)",
                                    {valor_texto(col("PREF")), valor_texto(col("NUMERO")), vigencia ? "S" : "N"})));
  }
  if (d == "CODIGO QR") {
    return imagen_qr_documento(texto_qr(filas));
  }
  return ValorItem::nada();
}

ValorItem Tfimprfacturac::item_detalle(const kv::ClientDataSet& filas, const QString& d, int fila) {
  const QString articulo = valor_texto(filas.valor(fila, "ARTICULO"));
  if (d == "LOTE VENCE") return kv::impresion::ValorItem::texto_o_nada(kv::compras::lote_vence_compra(filas, fila));
  if (d == "PRECIO VENTA") {
    bool ok = false;
    // The price list is a setting that must be a whole number: "3" looks up list 3, while an empty
    // or non-numeric text leaves ok false and the item empty, without a query.
    const int lista =
        fdm->configuracion_o_defecto("COMPRAS", "DOCUMENTOS", "CODIGO DE LISTA DE PRECIOS A IMPRIMIR EN DOCUMENTOS", "")
            .trimmed()
            .toInt(&ok);
    if (!ok || articulo.isEmpty()) return ValorItem::nada();
    const auto p = kv::filas(fdm->Ketrova, "SELECT PRAR_FIJO FROM PRECIOS_ARTICULO WHERE ARTI_COD = ? AND LIPR_COD = ?",
                             {articulo, lista});
    if (p.empty()) return ValorItem::nada();
    // An article missing from the list gave nothing above; one that is listed with a null price
    // gives a number item without a value.
    return ValorItem::numero(p[0][0].isNull() ? std::nullopt : std::optional(kv::decimal_de(p[0][0])), true);
  }
  return ValorItem::nada();
}

// The range has to be stored before imprimir_bodegas runs, since the rows are queried with desde_
// and hasta_. The list of missing entries is emptied first so that a second print does not repeat
// the warnings of the first.
void Tfimprfacturac::imprimir() {
  const kv::compras::RangoBodegas r = kv::compras::rango_bodegas(DBLookupComboBox1, DBLookupComboBox2);
  desde_ = r.desde;
  hasta_ = r.hasta;
  faltantes_.clear();
  if (imprimir_bodegas(r.bodegas, desde_, hasta_, CheckBox1->isChecked(), true) == ResultadoImpresion::SinImpresora)
    return;  // the base closed the window
  // Qt reports a widget as visible only while its window is shown too, so a window that is not on
  // screen prints no certificate, even with the box ticked.
  if (CheckBox2->isVisible() && CheckBox2->isChecked()) imprimir_acta();
  // One message for the whole command: entries A and B show as "A; B".
  if (!faltantes_.isEmpty()) fdm->mostrar_advertencia(faltantes_.join("; "));
  fin_de_comando();
}

void Tfimprfacturac::imprimir_acta() {
  // The prefix in the rows comes first; the one FormCreate read from the invoice serves when the
  // chosen range left no rows.
  const QString prefijo = CEntrada->vacio() ? prefijo_acta_ : valor_texto(CEntrada->valor(0, "PREFACTA"));
  // The certificate's print format is filed under type 221, not under the invoice's 21, and is
  // chosen by prefix.
  const std::optional<FormatoImpresion> acta = cargar_formato(fdm->Ketrova, 221, prefijo);
  if (!acta) {
    // A missing format ends only the certificate: the invoice is already printed and imprimir goes
    // on to its closing steps.
    kv::dialogos().mensaje(this, kv::TipoMensaje::Informacion, kv::nombre_programa(), kSinActa);
    return;
  }
  // The certificate of the whole range, without posting lines, counts no copy of the invoice.
  Variante v = variante();
  v.libros.clear();
  // The member is emptied for this one print and put back afterwards; without that, later prints
  // of the invoice from this window would no longer be counted.
  const QString copias = modulo_copias;
  modulo_copias.clear();
  imprimir_formato(*acta, v, datos(*CEntrada, false), preparacion(*acta));
  modulo_copias = copias;
}
