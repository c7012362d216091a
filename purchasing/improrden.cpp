/*
 * Prints a purchase order, supplies the e-mail that goes with it and exports its rows to a file. A
 * description names the stored procedure and the columns behind the print items; the item methods
 * add those that need a query or a conversion. The order id comes from the shared data module at
 * construction, so it must be set before the window is created, and FormCreate follows to name the
 * PDF and fill the warehouse pickers. Printing works on the base's rows and the chosen range,
 * while the export runs its own query into its own dataset and hidden grid, then closes the
 * window.
 */
#include "purchasing/improrden.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcmp.h"
#include "data/fb.h"
#include "platform/dialogos.h"
#include "platform/programa.h"
#include "printing/textos_formato.h"
#include "purchasing/documento_compra.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/ventana.h"

using namespace kv::impresion;

namespace {

// Dates come out as year/month/day, as 2024/03/05; other values are converted in the general way
// and trimmed, so padded codes can be joined or used as query parameters.
QString texto_orden(const QVariant& v) {
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString("yyyy/MM/dd");
  return kv::texto_valor(v).trimmed();
}

// The print rows' columns as the export writes them, in its order.
const char* const kColumnasExporta[] = {
    "PREF",       "NUMERO",      "FECHA",     "DIASVENCE",   "NIT",        "NOMTERCERO",  "CODIGOPR",   "CODBODEGA",
    "NOMBODEGA",  "COTIZACION",  "ITEM",      "ARTICULO",    "CODBAR",     "ARTIDES",     "CANT",       "UNIDAD",
    "BODITEM",    "PRUNIT",      "DTOITPORC", "DTOITMONTO",  "PRNETO",     "IVAPORC",     "IVAITMONTO", "CONSUMO",
    "ARTIPROV",   "GRUPO",       "SUBGRUPO",  "MARCA",       "PESO",       "ANCHO",       "ALTO",       "LARGO",
    "TOTAL",      "OBSITEM",     "SUBTOTAL",  "DTOPORC",     "DTOMONTO",   "ADICIONAL",   "IVAMONTO",   "EXTRA",
    "DTOFPORC",   "DTOFMONTO",   "FECHADTO",  "TOTALFAC",    "RTEFTEPORC", "RTEFTEMONTO", "RTEIVAPORC", "RTEIVAMONTO",
    "RTEICAPORC", "RTEICAMONTO", "RTECREE",   "RTECREEM",    "TOTALPAGAR", "OBS",         "ZONACOD",    "ZONANOM",
    "DIRECCION",  "CIUDAD",      "TELEFONO",  "CONTACTO",    "FAX",        "SUMA1",       "SUMA2",      "SUMA3",
    "IVA1",       "IVA2",        "IVA3",      "SUMAEX",      "SUMAGR",     "DV",          "DIASPAGO",   "BOD1",
    "BOD2",       "BOD3",        "BOD4",      "BOD5",        "BOD6",       "BOD7",        "BOD8",       "BOD9",
    "BOD0",       "CANTB1",      "CANTB2",    "CANTB3",      "CANTB4",     "CANTB5",      "CANTB6",     "CANTB7",
    "CANTB8",     "CANTB9",      "CANTB0",    "CONDENTREGA", "PESOTOT",    "VOLUMUNIT",   "VOLUMTOT",   "NUMITEMS",
    "PAGTOTAL",   "DTOIT1",      "DTOIT2",    "DTOIT3",      "DTOIT1M",    "DTOIT2M",     "DTOIT3M",    "DTOITEM1",
    "DTOITEM2",   "DTOITEM3"};

// Describes the order to the base window. Item names on the left are what the item methods and
// print formats go by; the names on the right must exist in the rows of IMPR_ORDENCMP, with one
// exception, SUBTOTALNETO, which preparar_filas adds.
ClaseDocumento clase_orden() {
  using T = TipoColumna;
  ClaseDocumento c;
  c.tipo = 23;
  c.titulo_ventana = "Imprimir orden compra";
  c.leyenda = "Prepare la impresora y presione Imprimir para generar la orden";
  c.procedimiento = "IMPR_ORDENCMP";
  c.tabla = "ORDENES_COMPRA";
  c.clave = "ORDC_ID";
  c.anulado = "ORDC_ANULADO";
  c.titulo = "Orden de compra No. ";
  c.modulo_copias = "COMPRAS";
  c.ancho = 359;
  c.alto = 178;
  c.formato_general = false;
  c.contabilizado = false;
  // The ten items BODEGA1 to BODEGA0 have their counterparts in the detail list, CANTIDAD BODEGA1
  // to CANTIDAD BODEGA0. A change to one set needs the same change in the other, and in the
  // export's column list.
  c.encabezado = {
      {"PREFIJO", "PREF"},
      {"NUMERO", "NUMERO"},
      {"FECHA", "FECHA", T::Fecha},
      {"DIAS VENCE", "DIASVENCE"},
      {"FECHA LLEGADA", "FECVENCE", T::Fecha},
      {"DIAS PAGO", "DIASPAGO"},
      {"NIT", "NIT"},
      {"TERCERO NOMBRE", "NOMTERCERO"},
      {"DV", "DV"},
      {"TERCERO DIRECCION", "DIRECCION"},
      {"TERCERO CIUDAD", "CIUDAD"},
      {"TERCERO TELEFONO", "TELEFONO"},
      {"TERCERO CONTACTO", "CONTACTO"},
      {"TERCERO FAX", "FAX"},
      {"PROVEEDOR CODIGO", "CODIGOPR"},
      {"GRUPO PROVEEDOR CODIGO", "ZONACOD"},
      {"GRUPO PROVEEDOR NOMBRE", "ZONANOM"},
      {"BODEGA", "CODBODEGA"},
      {"NOMBRE BODEGA", "NOMBODEGA"},
      {"OBSERVACIONES", "OBS"},
      {"CONDICIONES DE ENTREGA", "CONDENTREGA"},
      {"COTIZACION", "COTIZACION"},
      {"NUMERO PROVEEDOR", "NUMPROV"},
      {"DESCUENTO FINANCIERO FECHA", "FECHADTO", T::Fecha},
      {"BODEGA1", "BOD1"},
      {"BODEGA2", "BOD2"},
      {"BODEGA3", "BOD3"},
      {"BODEGA4", "BOD4"},
      {"BODEGA5", "BOD5"},
      {"BODEGA6", "BOD6"},
      {"BODEGA7", "BOD7"},
      {"BODEGA8", "BOD8"},
      {"BODEGA9", "BOD9"},
      {"BODEGA0", "BOD0"},
      {"SUBTOTAL", "SUBTOTAL", T::Moneda},
      {"SUBTOTAL NETO", "SUBTOTALNETO", T::Moneda},
      {"DESCUENTO PIE MONTO", "DTOMONTO", T::Moneda},
      {"VALOR ADICIONAL", "ADICIONAL", T::Moneda},
      {"IVA TOTAL", "IVAMONTO", T::Moneda},
      {"TOTAL IMP BEBIDAS AZUCARADAS", "TOTIMPBA", T::Moneda},
      {"TOTAL IMP ULTRAPROCESADOS", "TOTIMPUP", T::Moneda},
      {"RETEFUENTE MONTO", "RTEFTEMONTO", T::Moneda},
      {"RETENCION IVA MONTO", "RTEIVAMONTO", T::Moneda},
      {"RETENCION ICA MONTO", "RTEICAMONTO", T::Moneda},
      {"RETENCION CREE MONTO", "RTECREEM", T::Moneda},
      {"VALOR EXTRA", "EXTRA", T::Moneda},
      {"PESO TOTAL", "PESOTOT", T::Moneda},
      {"VOLUMEN TOTAL", "VOLUMTOT", T::Moneda},
      {"DESCUENTO FINANCIERO PORC.", "DTOFPORC", T::Moneda},
      {"DESCUENTO FINANCIERO MONTO", "DTOFMONTO", T::Moneda},
      {"TOTAL FACTURA", "TOTALFAC", T::Moneda},
      {"TOTAL A PAGAR", "TOTALPAGAR", T::Moneda},
      {"TOTAL COSTO NEGOCIACION", "TOTCOSTONEG", T::Moneda},
      {"SUMA EXENTOS", "SUMAEX", T::Moneda},
      {"SUMA TARIFA 1", "SUMA1", T::Moneda},
      {"SUMA TARIFA 2", "SUMA2", T::Moneda},
      {"SUMA TARIFA 3", "SUMA3", T::Moneda},
      {"SUMA GRAVADOS", "SUMAGR", T::Moneda},
      {"DESCUENTO 1 ITEM", "DTOITEM1", T::Moneda},
      {"DESCUENTO 2 ITEM", "DTOITEM2", T::Moneda},
      {"DESCUENTO 3 ITEM", "DTOITEM3", T::Moneda},
      {"DESCUENTO PIE PORCENTAJE", "DTOPORC", T::Numero},
      {"RETEFUENTE PORCENTAJE", "RTEFTEPORC", T::Numero},
      {"RETENCION IVA PORCENTAJE", "RTEIVAPORC", T::Numero},
      {"RETENCION ICA PORCENTAJE", "RTEICAPORC", T::Numero},
      {"RETENCION CREE PORCENTAJE", "RTECREE", T::Numero},
      {"NUMERO DE ITEMS", "NUMITEMS", T::Numero},
  };
  // A total over the detail rows: lines of 10 and 5 units give 15. It is marked as not being money
  // because it adds quantities.
  c.sumas = {{.item = "SUMA CANTIDADES", .columna = "CANT", .moneda = false}};
  c.detalle = {
      {"ARTICULO CODIGO", "ARTICULO"},
      {"ARTICULO DESCRIPCION", "ARTIDES"},
      {"ARTICULO COD PROVEEDOR", "ARTIPROV"},
      {"NUMERO ITEM", "ITEM"},
      {"ARTICULO CODIGO BARRAS", "CODBAR"},
      {"UNIDAD", "UNIDAD"},
      {"UNIDAD RESALTAR", "UNDRESALTAR"},
      {"BODEGA ITEM", "BODITEM"},
      {"OBSERVACIONES ITEM", "OBSITEM"},
      {"ARTICULO GRUPO", "GRUPO"},
      {"ARTICULO SUBGRUPO", "SUBGRUPO"},
      {"ARTICULO MARCA", "MARCA"},
      {"ARTICULO PESO", "PESO"},
      {"ARTICULO ANCHO", "ANCHO"},
      {"ARTICULO ALTO", "ALTO"},
      {"ARTICULO LARGO", "LARGO"},
      {"ARTICULO VOLUMEN", "VOLUMUNIT"},
      {"PRECIO UNITARIO", "PRUNIT", T::Moneda},
      {"DESCUENTO ITEM MONTO", "DTOITMONTO", T::Moneda},
      {"PRECIO NETO", "PRNETO", T::Moneda},
      {"COSTO NEGOCIACION", "COSTONEG", T::Moneda},
      {"IVA ITEM MONTO", "IVAITMONTO", T::Moneda},
      {"IMPOCONSUMO ITEM", "CONSUMO", T::Moneda},
      {"TOTAL ITEM", "TOTAL", T::Moneda},
      {"CANTIDAD", "CANT", T::Numero},
      {"CANTIDAD BODEGA1", "CANTB1", T::Numero},
      {"CANTIDAD BODEGA2", "CANTB2", T::Numero},
      {"CANTIDAD BODEGA3", "CANTB3", T::Numero},
      {"CANTIDAD BODEGA4", "CANTB4", T::Numero},
      {"CANTIDAD BODEGA5", "CANTB5", T::Numero},
      {"CANTIDAD BODEGA6", "CANTB6", T::Numero},
      {"CANTIDAD BODEGA7", "CANTB7", T::Numero},
      {"CANTIDAD BODEGA8", "CANTB8", T::Numero},
      {"CANTIDAD BODEGA9", "CANTB9", T::Numero},
      {"CANTIDAD BODEGA0", "CANTB0", T::Numero},
      {"DESCUENTO ITEM PORCENTAJE", "DTOITPORC", T::Numero},
      {"DESCUENTO 1 PORCENTAJE", "DTOIT1", T::Numero},
      {"DESCUENTO 2 PORCENTAJE", "DTOIT2", T::Numero},
      {"DESCUENTO 3 PORCENTAJE", "DTOIT3", T::Numero},
      {"DESCUENTO 1 MONTO", "DTOIT1M", T::Numero},
      {"DESCUENTO 2 MONTO", "DTOIT2M", T::Numero},
      {"DESCUENTO 3 MONTO", "DTOIT3M", T::Numero},
      {"IVA ITEM PORCENTAJE", "IVAPORC", T::Numero},
      {"TOTAL ITEM COSTO NEGOCIACION", "TOTITCOSTONEG", T::Numero},
      {"IMP BEBIDAS ITEM", "ITIMPBA", T::Numero},
      {"IMP ULTRAPROCESADOS ITEM", "ITIMPUPM", T::Numero},
      {"IMP ULTRAPROCESADOS PORC", "ITIMPUPP", T::Numero},
  };
  // Named without a column, since the print rows do not supply them.
  c.items_articulo = {"ARTICULO BARRAS",
                      "ARTICULO POSICION ARANCELARIA",
                      "ARTICULO DESC. ADICIONAL",
                      "ARTICULO DESCRIPCION CORTA",
                      "ARTICULO INVIMA",
                      "ARTICULO CUM",
                      "ARTICULO IUM",
                      "ARTICULO NIVEL RIESGO",
                      "ARTICULO INVIMA RIESGO",
                      "ARTICULO CODIGO ATC",
                      "ARTICULO CONTROLADO",
                      "ARTICULO REGULADO",
                      "ARTICULO VALOR REGULADO"};
  // The table with the order's lines, the key that ties them to the order and the line number
  // column.
  c.lineas = {"ORDENES_COMPRA_DETALLE", "ORDC_ID", "OCDE_ITEM"};
  return c;
}

}  // namespace

// The order id is read once, here. The layout, the export button and the export's dataset and grid
// are ready when the constructor ends, but the pickers are still empty until FormCreate.
Tfimprorden::Tfimprorden(QWidget* padre) : VentanaDocumento(clase_orden(), fdmcmp->id_orden_impr, padre) {
  setObjectName("fimprorden");
  using namespace kv::ui;
  // An unchecked cast: the base's layout has to be a box layout for the insertions below to be
  // valid.
  auto* capa = static_cast<QBoxLayout*>(layout());
  capa->insertWidget(0, kv::compras::grupo_bodegas(this, GroupBox1, DBLookupComboBox1, DBLookupComboBox2, CheckBox1));
  auto* exporta = new QWidget(this);
  construir_capa(exporta, fila({boton(BExportar, "BExportar", "F5: Exportar"), estirar()}, 0));
  // The warehouse group at 0 pushed the base's first element to 1, so index 2 places the export
  // button right below that element.
  capa->insertWidget(2, exporta);
  kv::al_pulsar(BExportar, [this] { ExportarClick(); });
  // A dataset apart from CEntrada: the export can be queried with other columns and the full
  // warehouse range without touching the rows being printed.
  CExporta = new kv::ClientDataSet("CExporta", this);
  CExporta->set_conexion(&fdm->Ketrova);
  GExporta = new kv::Grilla(CExporta, "Orden de compra", "Ordencmp", this);
  GExporta->setObjectName("GExporta");
  GExporta->tipos_archivo = {"Archivo texto (*.txt)", "Valores separados por comas (*.csv)", "Archivo HTML (*.htm)",
                             "Texto con formato (*.rtf)", "Libro de Microsoft Excel (*.xls)"};
  // The grid is never shown here; it exists for its select and save commands, which ExportarClick
  // calls.
  GExporta->hide();
}

// Adds the net subtotal as a calculated column, so that the description can treat it like a column
// of the procedure. The callback captures nothing and works on the dataset it is given, so it
// stays valid after this method returns.
void Tfimprorden::preparar_filas(kv::ClientDataSet& filas) {
  filas.agregar_calculado("SUBTOTALNETO", qMetaTypeId<kv::Decimal>());
  filas.al_calcular = [](kv::ClientDataSet& ds) {
    auto d = [&ds](const char* c) { return kv::decimal_de(ds.valor(c)); };
    // Footer discount off, additional value on; taxes and withholdings stay out. With a subtotal
    // of 100,000, a discount of 5,000 and an additional value of 2,000 the result is 97,000.
    ds.set_valor("SUBTOTALNETO", QVariant::fromValue(d("SUBTOTAL") - d("DTOMONTO") + d("ADICIONAL")));
  };
}

bool Tfimprorden::FormCreate() {
  VentanaDocumento::FormCreate();
  // Needs the order's rows, so it comes after the base's FormCreate. Prefix OC and number 000001
  // give "Orden compra No OC000001".
  nombre_pdf = "Orden compra No " + texto("PREF") + texto("NUMERO");
  // The warehouses by code, the order in which the printouts follow.
  kv::compras::llenar_bodegas(DBLookupComboBox1, DBLookupComboBox2, false);
  return true;
}

// Answers the header items that are not plain columns, from row 0 of the rows handed in. No rows,
// or a name not listed here, gives no item.
ValorItem Tfimprorden::item_encabezado(const kv::ClientDataSet& filas, const QString& d) {
  if (filas.vacio()) return ValorItem::nada();
  auto col = [&filas](const char* c) { return filas.valor(0, c); };
  // The asterisks are the start and stop characters of Code 39, without which a reader does not
  // recognise the bars. OC and 000001 give *OC000001*.
  if (d == "NUMERO COMPLETO BARRAS")
    return ValorItem::texto("*" + texto_orden(col("PREF")) + texto_orden(col("NUMERO")) + "*");
  if (d == "FECHA LETRAS" || d == "FECHA LLEGADA LETRAS") {
    // One branch serves both dates: the order's date, or else the arrival date from FECVENCE. A
    // null date is invalid and prints nothing.
    const QDate f = col(d == "FECHA LETRAS" ? "FECHA" : "FECVENCE").toDate();
    return f.isValid() ? ValorItem::texto(fecha_letras(f)) : ValorItem::nada();
  }
  if (d == "TOTAL FACTURA LETRAS") return ValorItem::texto(fdm->numero_a_letras(kv::decimal_de(col("TOTALFAC"))));
  if (d == "TOTAL A PAGAR LETRAS") return ValorItem::texto(fdm->numero_a_letras(kv::decimal_de(col("TOTALPAGAR"))));
  // Neither value is in the print rows; they are looked up by the supplier's NIT.
  if (d == "TERCERO EMAIL" || d == "TERCERO CELULAR")
    return ValorItem::texto_o_nada(kv::compras::dato_tercero_compra(d, texto_orden(col("NIT"))));
  return ValorItem::nada();
}

// The order's rows have no stand column, so each detail line that prints this item runs a query.
// It uses CODBODEGA and not the line's BODITEM, so a line meant for another warehouse still shows
// the stand of the order's warehouse. When an article has several stands there, one is taken with
// no set order.
ValorItem Tfimprorden::item_detalle(const kv::ClientDataSet& filas, const QString& d, int fila) {
  if (d != "ARTICULO STAND") return ValorItem::nada();
  // The stand of the article in the order's own warehouse.
  return ValorItem::texto_o_nada(texto_orden(
      kv::valor_unico(fdm->Ketrova, "SELECT FIRST 1 STAND_COD FROM STANDS WHERE ARTI_COD = ? AND STAND_BODEGA = ?",
                      {texto_orden(filas.valor(fila, "ARTICULO")), texto_orden(filas.valor(fila, "CODBODEGA"))})));
}

// Stores the range before printing, because the base prints from the window's current state, and
// empties the list of missing entries so that an earlier print's warnings do not come back.
void Tfimprorden::imprimir() {
  const kv::compras::RangoBodegas r = kv::compras::rango_bodegas(DBLookupComboBox1, DBLookupComboBox2);
  desde_ = r.desde;
  hasta_ = r.hasta;
  faltantes_.clear();
  // With the box ticked, the warehouses in r.bodegas get separate printouts. Without a printer
  // nothing below may run, neither the warning nor the closing step.
  if (imprimir_bodegas(r.bodegas, desde_, hasta_, CheckBox1->isChecked(), false) == ResultadoImpresion::SinImpresora)
    return;  // the base closed the window
  // The entries collected during the print are shown together, as "A; B", once it is over.
  if (!faltantes_.isEmpty()) fdm->mostrar_advertencia(faltantes_.join("; "));
  fin_de_comando();
}

// Builds the plain text of the e-mail: greeting, the order's number and date, the company's name
// and phones, a rule of 24 underscores, then the configured footer and signature. Empty strings in
// the list become blank lines when it is joined, so an empty setting leaves a blank line and not a
// gap in the order of the parts.
QString Tfimprorden::cuerpo_orden(const QString& proveedor, const QString& numero, const QString& fecha) {
  const ValoresPrincipal& p = fdm->principal();
  QStringList l{"SEÑORES:",
                proveedor,
                QString(),
                "Anexo órden de compra No. " + numero + " de fecha " + fecha + " expedida a su nombre.",
                QString(),
                "Cordialmente,",
                QString(),
                p.nombre_compania,
                "Departamento de compras",
                p.telefonos_compania,
                QString(),
                QString(),
                QString(24, u'_')};
  auto ajuste = [](const char* propiedad) {
    // Every CR, LF or CR LF of a setting ends a line of the message.
    QString t = configuracion_impresion("COMPRAS", "ORDENES", propiedad);
    // The pair has to be replaced first. "a\r\nb" then becomes two lines; replacing the single CR
    // first would turn the pair into two line ends and add a blank line.
    t.replace("\r\n", "\n").replace('\r', '\n');
    return t;
  };
  l << ajuste("MENSAJE DE PIE DE CORREO ELECTRONICO PARA ENVIO DE ORDENES DE COMPRA") << QString() << QString()
    << ajuste("FIRMA DEL CORREO ELECTRONICO PARA ENVIO DE ORDENES DE COMPRA");
  return l.join('\n');
}

// Gathers what the mail needs: recipient, copy, subject and body. It returns a filled object in
// each case, also when the supplier has no address on file, so an empty recipient is possible.
std::optional<CorreoDocumento> Tfimprorden::correo_documento() {
  CorreoDocumento c;
  // The address is read through the order's own supplier, as the print rows have no e-mail column.
  c.destinatarios = kv::texto_valor(kv::valor_unico(fdm->Ketrova,
                                                    "SELECT T.TERC_EMAIL FROM ORDENES_COMPRA O JOIN TERCEROS T ON "
                                                    "T.TERC_NIT = O.TERC_NIT WHERE O.ORDC_ID = ?",
                                                    {id_documento}))
                        .trimmed();
  c.nombre_cliente = texto("NOMTERCERO");
  c.clase_destinatario = "El proveedor ";
  const QString numero = texto("PREF") + texto("NUMERO");
  c.asunto = "-ORDEN DE COMPRA No " + numero;
  c.copia = configuracion_impresion("COMPRAS", "ORDENES",
                                    "CUENTA PARA ENVIAR COPIA DEL CORREO ELECTRONICO DE ORDENES DE COMPRA");
  // Without rows the date is left empty, since row 0 cannot be read; the rest of the letter is
  // still built.
  c.cuerpo = cuerpo_orden(texto("NOMTERCERO"), numero,
                          CEntrada->vacio() ? QString() : texto_orden(CEntrada->valor(0, "FECHA")));
  return c;
}

// Exports the order to a file in the column order of kColumnasExporta, then ends the window. A new
// column has to exist in IMPR_ORDENCMP's result, or the query fails.
void Tfimprorden::ExportarClick() {
  // Every warehouse's rows, whatever the boxes say.
  QStringList columnas;
  for (const char* c : kColumnasExporta) columnas << QString::fromLatin1(c);
  // Closed first, so that the new statement and parameter apply to a fresh opening.
  CExporta->cerrar();
  // The text joined into the statement comes only from the constant list; the order id goes in as
  // a parameter. The range from '' to 'zz' stands in place of desde_ and hasta_.
  CExporta->set_sql("SELECT " + columnas.join(", ") + " FROM IMPR_ORDENCMP(?, '', 'zz')");
  CExporta->set_parametros({id_documento});
  CExporta->abrir();
  // The save command writes the selection, so all rows must be selected before it runs.
  GExporta->Seleccionartodo1Click();
  GExporta->Guardarseleccin1Click();
  // The pending order id is cleared before closing, so whoever opens this window next has to set
  // it again.
  fdmcmp->id_orden_impr.clear();
  close();
}
