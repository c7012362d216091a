/*
 * Shows one purchase order with its header, totals and lines, and in edit mode lets the user
 * change and save it. A descriptor built by fila_orden_compra tells the generic VistaDocumento
 * base what to display, and its callbacks come back into Tfconsordencomp for computed totals,
 * saving and the extra buttons. FormCreate has to load the order before the version, the
 * supplier's minimum and the replica panel can be set up from it. Saving can also copy the order
 * as a customer order in a related company, but only while a connection made by BConectarClick is
 * held in relacionada_. The order can also be sent to the WMS web service when one is configured.
 */
#include "purchasing/consordencomp.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/modulos.h"
#include "data/vistas_documento.h"
#include "platform/dialogos.h"
#include "purchasing/documento_compra.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

using kv::Decimal;
using kv::VistaDocumento;

namespace {

Decimal dec_orden(const kv::ClientDataSet& ds, const char* campo) { return kv::decimal_de(ds.valor(campo)); }

// The casts are unchecked, so a descriptor made here may only drive a Tfconsordencomp. The
// callbacks that use them also must not run before the derived constructor has finished, because
// they reach members that do not exist until then.
Tfconsordencomp& vista_orden(VistaDocumento& v) { return static_cast<Tfconsordencomp&>(v); }
const Tfconsordencomp& vista_orden(const VistaDocumento& v) { return static_cast<const Tfconsordencomp&>(v); }

// The values are positional, so reordering the members of CampoVista would silently change what
// the true applies to.
kv::CampoVista monto_orden(const QString& titulo, const QString& columna) { return {titulo, columna, true}; }
// A header field the edit mode stores: a text of at most `largo` characters, or an amount of its class.
kv::CampoVista guardado(const QString& titulo, const QString& columna, int largo) {
  return {.titulo = titulo, .columna = columna, .edicion = kv::EdicionCampo::Texto, .largo = largo};
}
// The type of the third argument picks the overload: 15 sets a maximum length, ClaseMonto::Monto
// sets an amount class.
kv::CampoVista guardado(const QString& titulo, const QString& columna, kv::ClaseMonto clase) {
  return {.titulo = titulo, .columna = columna, .edicion = kv::EdicionCampo::Texto, .clase_monto = clase};
}

// Both modes share one descriptor. The flag changes only whether header fields can be typed,
// whether the line quantity is editable, and whether grabar runs before printing.
kv::FilaDocumentoVista fila_orden_compra(bool edicion) {
  kv::FilaDocumentoVista f;
  f.titulo = "Consulta órdenes de compra";
  // Each entry of columnas ties a setting, found by its module, section and option text, to grid
  // columns. The column names repeat those in f.columnas below, so a rename has to be made in both
  // places.
  f.vista = {.tipo = 23,
             .modulo = "COMPRAS",
             .opcion = 61,
             .no_encontrado = "No se encontró la órden de compra indicada.",
             .columna_anulado = "ORDC_ANULADO",
             .columnas = {
                 {"COMPRAS", "DOCUMENTOS", "PERMITIR VER DESCRIPCION DEL ARTICULO EN LA GRILLA", {"OCDE_DESC"}},
                 {"COMPRAS", "DOCUMENTOS", "PERMITIR CAMBIAR BODEGA POR ITEM", {"BODE_COD"}},
                 {"COMPRAS", "FACTURAS", "VER COLUMNA DEL CODIGO DEL PROVEEDOR DEL ARTICULO", {"OCDE_CODPROV"}},
                 {"COMPRAS",
                  "FACTURAS",
                  "COLUMNAS DE DESCUENTO POR ITEM ADICIONALES",
                  {"OCDE_DTO1", "OCDE_DTO2", "OCDE_DTO3"}},
             }};
  f.tabla = "ORDENES_COMPRA";
  f.clave = "ORDC_ID";
  f.tabla_lineas = "ORDENES_COMPRA_DETALLE";
  f.item = "OCDE_ITEM";
  f.columna_fecha = "ORDC_FECHA";
  f.columna_impuestos = "ORDC_IMPTOS";
  f.columna_observaciones = "ORDC_OBS";
  f.columna_codigo = "OCDE_CODBAR";
  f.columna_descripcion = "OCDE_DESC";
  f.columna_observacion = "OCDE_OBS";
  f.margen_alto = 140;
  f.margen_ancho = 150;
  // The explicit QString& return type matters: without it the lambda would return a copy, and an
  // id written through it would never reach fdmfact. Being a lambda, it also reads the fdmfact
  // pointer at call time and not while the descriptor is built.
  f.entrega = []() -> QString& { return fdmfact->id_pedido; };
  f.ventana_impresion = "Tfimprorden";
  f.entrega_impresion = []() -> QString& { return fdmcmp->id_orden_impr; };
  f.id_en_registro = true;
  f.campos_por_fila = 5;
  f.encabezado = {
      {.titulo = "Número:",
       .valor = [](const VistaDocumento& v) { return v.texto("PREF_PRE") + " " + v.texto("ORDC_NUMERO"); }},
      {.titulo = "Proveedor:",
       .valor =
           [](const VistaDocumento& v) {
             // The outer trim covers a supplier without a name: "900123" plus a space plus nothing
             // shows as "900123", with no trailing blank.
             const QString nit = v.texto("TERC_NIT");
             return (nit + " " + fdmter->nombre_proveedor(nit).trimmed()).trimmed();
           }},
      {"Fecha:", "ORDC_FECHA"},
      {"Validez:", "ORDC_VALIDEZ"},
      {"Días pago:", "ORDC_DIASPAGO"},
      {"Bodega:", "NOMBODEGA"},
      {"Cotización:", "ORDC_COTIZACION"},
      guardado("Número prove.", "ORDC_NUMPROV", 15),
      guardado("Orden inv:", "ORDC_ORDENINV", 12),
      guardado("Cond. Entrega", "ORDC_CONDENTREGA", 255),
      guardado("% Ret. Fuente:", "ORDC_RTFTEPORC", kv::ClaseMonto::Porcentaje),
      guardado("Ret. Fuente:", "ORDC_RTFTEMONTO", kv::ClaseMonto::Monto),
      guardado("% Ret. I.V.A.:", "ORDC_RTIVAPORC", kv::ClaseMonto::Porcentaje),
      guardado("Ret. I.V.A.:", "ORDC_RTIVAMONTO", kv::ClaseMonto::Monto),
      guardado("% Ret. ICA:", "ORDC_RTICAPORC", kv::ClaseMonto::Porcentaje),
      guardado("Ret. ICA:", "ORDC_RTICAMONTO", kv::ClaseMonto::Monto),
      guardado("% AutoRenta:", "ORDC_RTCREE", kv::ClaseMonto::Porcentaje),
      guardado("AutoRenta:", "ORDC_RTCREEM", kv::ClaseMonto::Monto),
  };
  // Only the edit mode stores them (F2); the consultation shows them as stored.
  f.tecleo_encabezado = edicion ? kv::TecleoEncabezado::Guardado : kv::TecleoEncabezado::Ninguno;
  f.totales_por_fila = 6;
  // Entries with a column show the stored header value, while "Suma Mercancía" and "Neto a pagar"
  // have no column and are computed from the view through their callbacks.
  f.totales = {
      {"Si paga antes de:", "ORDC_DTOFECHA"},
      monto_orden("descuente:", "ORDC_DTOFMONTO"),
      monto_orden("% :", "ORDC_DTOFPORC"),
      {.titulo = "Suma Mercancía",
       .monto = true,
       .valor = [](const VistaDocumento& v) { return vista_orden(v).suma_mercancia().toGrouped(2); }},
      monto_orden("Descuento:", "ORDC_DTOMONTO"),
      monto_orden("%", "ORDC_DTOPORC"),
      monto_orden("Valor Adicional:", "ORDC_ADICIONAL"),
      monto_orden("I. V. A.", "ORDC_IVAMONTO"),
      monto_orden("Valor Extra:", "ORDC_EXTRA"),
      monto_orden("Imp.B.Azucaradas:", "ORDC_IMPBA"),
      monto_orden("Imp. Ultraprocesados:", "ORDC_IMPUP"),
      monto_orden("T O T A L :", "ORDC_TOTAL"),
      {.titulo = "Neto a pagar",
       .monto = true,
       .valor = [](const VistaDocumento& v) { return vista_orden(v).neto_a_pagar().toGrouped(2); }},
  };
  // SUBTOTAL is marked calculada because calcular_linea fills it in; the other entries name OCDE_
  // fields or BODE_COD.
  f.columnas = {{"OCDE_CODBAR", "Artículo"},
                {"OCDE_DESC", "Descripción"},
                {"BODE_COD", "Bodega"},
                {"OCDE_CODPROV", "Cod.Proveedor"},
                {.campo = "OCDE_CANT", .titulo = "Cantidad", .decimales = 2, .suma = true},
                {"OCDE_UNIDAD", "Unidad"},
                {.campo = "OCDE_PRUNIT", .titulo = "Costo Unit.", .decimales = 2},
                {.campo = "OCDE_DTOPORC", .titulo = "Dto%", .decimales = 2},
                {.campo = "OCDE_DTO1", .titulo = "Dto.1", .decimales = 2},
                {.campo = "OCDE_DTO2", .titulo = "Dto.2", .decimales = 2},
                {.campo = "OCDE_DTO3", .titulo = "Dto.3", .decimales = 2},
                {.campo = "SUBTOTAL", .titulo = "Subtotal", .decimales = 2, .suma = true, .calculada = true},
                {.campo = "OCDE_IVAPORC", .titulo = "%IVA", .decimales = 2},
                {.campo = "OCDE_IVAMONTO", .titulo = "I.V.A.", .decimales = 2, .suma = true},
                {.campo = "OCDE_CONSUMO", .titulo = "Consumo", .decimales = 2, .suma = true},
                {.campo = "OCDE_IMPBA", .titulo = "Imp. Beb. Az.", .decimales = 2},
                {.campo = "OCDE_IMPUPP", .titulo = "Imp.UP%", .decimales = 2},
                {.campo = "OCDE_IMPUP", .titulo = "Imp. UltraP.", .decimales = 2},
                {.campo = "OCDE_TOTAL", .titulo = "Total", .decimales = 2, .suma = true},
                {.campo = "OCDE_COSTONEG", .titulo = "Costo Neg.", .decimales = 2}};
  // Neither field has a grid column, so both are requested separately. documento_wms takes
  // ARTI_COD from the lines and depends on it being listed here.
  f.leidas = {"ARTI_COD", "OCDE_FACTOR"};
  // Works back from the line total to the amount before I.V.A. and consumption tax: a total of
  // 1290 with 190 of I.V.A. and 100 of consumption gives a SUBTOTAL of 1000.
  f.calcular_linea = [](kv::ClientDataSet& l, const VistaDocumento&) {
    l.set_valor("SUBTOTAL", QVariant::fromValue(dec_orden(l, "OCDE_TOTAL") - dec_orden(l, "OCDE_IVAMONTO") -
                                                dec_orden(l, "OCDE_CONSUMO")));
  };
  f.panel_linea = {
      {.titulo = "Bodega:", .valor = [](const VistaDocumento& v) { return v.CEntradaDet->texto("NOMBOD").trimmed(); }},
      {"Observaciones:", "OCDE_OBS"},
      {"Cód.Prov:", "OCDE_CODPROV"}};
  f.boton_observacion = "F5:Continuar";
  if (edicion) {
    // Edit mode: the current line's quantity changes, and F2 saves the order before printing it.
    f.bajo_lineas = {{.titulo = "Cantidad:",
                      .columna = "OCDE_CANT",
                      .edicion = kv::EdicionCampo::Texto,
                      .clase_monto = kv::ClaseMonto::Cantidad}};
    // The result of grabar decides whether printing goes ahead, so its return value means "may
    // print" and not strictly "was stored".
    f.antes_de_imprimir = [](VistaDocumento& v) { return vista_orden(v).grabar(); };
  }
  f.lineas_en_pantalla = true;
  // Order matters: the constructor takes the first button as AdvGlowButton2, so a new button must
  // go after the WMS one. The WMS entry passes key 0, whereas the notes entry passes a real Qt
  // key.
  f.botones = {
      {"F11:WMS", "AdvGlowButton2", Qt::Key(0), [](VistaDocumento& v) { vista_orden(v).AdvGlowButton2Click(); }},
      {"F12:Notas", "SpeedButton6", Qt::Key_F12, [](VistaDocumento& v) { vista_orden(v).SpeedButton6Click(); }},
  };
  return f;
}

}  // namespace

// editar_orden must be set on fdmcmp before the form is built. It is read once for the descriptor
// and once for the edicion member, so changing it afterwards does not switch an open form to the
// other mode.
Tfconsordencomp::Tfconsordencomp(QWidget* parent)
    : VistaDocumento(fila_orden_compra(fdmcmp->editar_orden), parent), edicion(fdmcmp->editar_orden) {
  setObjectName("fconsordencomp");
  // Relies on botones holding the buttons in descriptor order and on the descriptor declaring at
  // least one.
  AdvGlowButton2 = botones.front();
  CEntrada->set_tabla_actualizacion("ORDENES_COMPRA", {"ORDC_ID"});
  // ORDC_ID alone does not identify a line; OCDE_ITEM completes the key, which is why new lines
  // need an item number unique within the order.
  CEntradaDet->set_tabla_actualizacion("ORDENES_COMPRA_DETALLE", {"ORDC_ID", "OCDE_ITEM"});
  // A line inserted on screen belongs to the order, after its last line, in the order's warehouse.
  CEntradaDet->al_nuevo_registro = [this](kv::ClientDataSet& l) {
    // Takes the highest item and not the record count, since deletions leave gaps: with items 1
    // and 3 left, the new line gets 4, while counting would give 3 again. An empty order starts at
    // 1, and a line whose item is still blank reads as 0 and does not affect the result.
    int ultimo = 0;
    for (int i = 0; i < l.registros(); ++i) ultimo = std::max(ultimo, l.valor(i, "OCDE_ITEM").toInt());
    l.set_valor("ORDC_ID", id());
    l.set_valor("OCDE_ITEM", ultimo + 1);
    l.set_valor("BODE_COD", texto("BODE_COD"));
    l.set_valor("OCDE_CANT", QVariant::fromValue(Decimal()));
  };
  // The panel's widgets are children of GBReplica, which belongs to the form, so Qt destroys them
  // with it and no delete is needed.
  GBReplica = new QGroupBox("Replicar como pedido", this);
  GBReplica->setObjectName("GBReplica");
  auto* g = new QGridLayout(GBReplica);
  CBGenerar = new QCheckBox("Generar pedido en otra compañía", GBReplica);
  CBGenerar->setObjectName("CBGenerar");
  CBServidor = new QComboBox(GBReplica);
  CBServidor->setObjectName("CBServidor");
  BConectar = new QPushButton("Conectar", GBReplica);
  BConectar->setObjectName("BConectar");
  BConectar->setEnabled(false);
  CBPrefijo = new QComboBox(GBReplica);
  CBPrefijo->setObjectName("CBPrefijo");
  ENumeroPedido = new QLineEdit(GBReplica);
  ENumeroPedido->setObjectName("ENumeroPedido");
  ENumeroPedido->setMaxLength(10);
  CBPuntoVenta = new QComboBox(GBReplica);
  CBPuntoVenta->setObjectName("CBPuntoVenta");
  CBPuntoVenta->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  CBPuntoVenta->setMinimumContentsLength(20);
  g->addWidget(CBGenerar, 0, 0, 1, 2);
  g->addWidget(new QLabel("Servidor:", GBReplica), 0, 2);
  g->addWidget(CBServidor, 0, 3);
  g->addWidget(BConectar, 0, 4);
  g->addWidget(new QLabel("Prefijo:", GBReplica), 1, 0);
  g->addWidget(CBPrefijo, 1, 1);
  g->addWidget(new QLabel("Número: ", GBReplica), 1, 2);
  g->addWidget(ENumeroPedido, 1, 3);
  g->addWidget(new QLabel("Punto venta:", GBReplica), 1, 4);
  g->addWidget(CBPuntoVenta, 1, 5);
  g->setColumnStretch(3, 1);
  // Under the header (the header grows to hold it).
  if (auto* l = qobject_cast<QBoxLayout*>(layout()))
    l->insertWidget(1, GBReplica);
  else if (layout())
    layout()->addWidget(GBReplica);
  // Hidden by default because prepare_replica returns early, without touching visibility, when no
  // related company is set up.
  GBReplica->hide();
  // Ticking enables "Conectar"; unticking leaves it as it is.
  connect(CBGenerar, &QCheckBox::toggled, this, [this](bool marcada) {
    if (marcada) BConectar->setEnabled(true);
  });
  connect(BConectar, &QPushButton::clicked, this, [this] { kv::proteger([&] { BConectarClick(); }); });
  // Sets the disconnected starting state. It touches the combos and the number field, so it has to
  // run after they are created.
  desconecte_replica();
}

// Needs the order already loaded, since the panel appears only when the order's supplier is the
// related company itself. With an empty tercero_replica the server list stays unfilled and the
// panel stays hidden.
void Tfconsordencomp::prepare_replica() {
  tercero_replica = kv::tercero_replica_orden();
  if (tercero_replica.isEmpty()) return;
  CBServidor->clear();
  CBServidor->addItems(kv::servidores_relacionada(tercero_replica));
  // Preselects the first server; -1 leaves nothing selected when the list is empty.
  CBServidor->setCurrentIndex(CBServidor->count() > 0 ? 0 : -1);
  GBReplica->setVisible(texto("TERC_NIT") == tercero_replica);
}

// Dropping relacionada_ is what turns replication off: grabar then skips the customer order checks
// and stores only the purchase order. The typed number stays in its field until the next
// successful connection clears it.
void Tfconsordencomp::desconecte_replica() {
  relacionada_.reset();
  CBPrefijo->clear();
  CBPuntoVenta->clear();
  CBPrefijo->setEnabled(false);
  ENumeroPedido->setEnabled(false);
}

void Tfconsordencomp::BConectarClick() {
  // Disconnecting first means a failed attempt leaves no prefixes or points of sale from an
  // earlier server on screen.
  desconecte_replica();
  relacionada_ = kv::conecte_relacionada(id(), CBServidor->currentText());
  if (!relacionada_) return;
  CBPrefijo->addItems(relacionada_->prefijos);
  // Items are added in the order of puntos to a combo just emptied, so a combo index is also an
  // index into puntos. grabar relies on this, so sorting or adding a blank entry would pick the
  // wrong point of sale.
  for (const auto& p : relacionada_->puntos) CBPuntoVenta->addItem(p.nombre, p.id);
  CBPrefijo->setEnabled(true);
  ENumeroPedido->setEnabled(true);
  ENumeroPedido->clear();
}

// The base has to succeed first, because everything after it reads fields of the loaded order.
bool Tfconsordencomp::FormCreate() {
  if (!VistaDocumento::FormCreate()) return false;
  // The suggested export name joins prefix and number without a separator: prefix "OC" and number
  // "15" give "ordcompraOC15".
  GrDetentr->nombre_archivo = "ordcompra" + texto("PREF_PRE") + texto("ORDC_NUMERO");
  GrDetentr->tipos_archivo = {"Text files (*.txt)", "Comma separated values (*.csv)", "HTML file (*.htm)",
                              "Rich Text Format (*.rtf)", "Microsoft Excel Workbook (*.xls)"};
  // Remembers the version that was loaded; grabar hands it to grabar_orden along with the changes.
  version_ = CEntrada->valor("ORDC_VERSION").toInt();
  // The supplier's minimum, kept at 0 when the supplier has none.
  const QVariant minimo =
      kv::valor_unico(fdm->Ketrova, "SELECT PROV_ORDMIN FROM PROVEEDORES WHERE TERC_NIT = ?", {texto("TERC_NIT")});
  if (!minimo.isNull()) pedido_minimo = kv::decimal_de(minimo);
  // An approved order's lines are only looked through.
  if (texto("ORDC_APROBADO") == "S")
    for (QToolButton* b : {navegador->Insertar, navegador->Borrar, navegador->Grabar, navegador->Cancelar}) b->hide();
  prepare_replica();
  return true;
}

// Runs in three steps: check the customer order data, store the purchase order, then replicate it.
// Checking first means a missing number or prefix returns false before anything is written in
// either company.
bool Tfconsordencomp::grabar() {
  std::optional<kv::PedidoRelacionada> pedido;
  if (relacionada_) {
    // The customer order needs its prefix, number and point of sale before anything is stored.
    const int punto = CBPuntoVenta->currentIndex() < 0 ? 0 : CBPuntoVenta->currentIndex();
    if (CBPrefijo->currentText().isEmpty() || relacionada_->puntos.empty()) {
      kv::mostrar("La compañía relacionada no tiene prefijos de pedido o puntos de venta: no se grabó la orden.");
      return false;
    }
    if (ENumeroPedido->text().trimmed().isEmpty()) {
      kv::mostrar("Escriba el número del pedido en la compañía relacionada.");
      ENumeroPedido->setFocus();
      return false;
    }
    // The choices are copied out of the widgets before the save, so replication uses the values
    // that were just checked.
    pedido = kv::PedidoRelacionada{CBServidor->currentText(), CBPrefijo->currentText(), ENumeroPedido->text().trimmed(),
                                   relacionada_->puntos.at(size_t(punto))};
  }
  kv::DocumentoOrdenCompra doc{.cabecera = CEntrada,
                               .lineas = CEntradaDet,
                               .id = int(id()),
                               .version = version_,
                               .pedido_minimo = pedido_minimo};
  const kv::GrabacionOrden r = fdmcmp->grabar_orden(doc);
  // Taken back whatever the result, so that a second save from the same form starts from the
  // version grabar_orden left in doc and not from the one first loaded.
  version_ = doc.version;
  mostrar_campos();
  // Only a real save is replicated; an order left without lines is not. The supplier is compared
  // again because the connection alone does not prove that this order belongs to the related
  // company.
  if (r == kv::GrabacionOrden::Grabada && pedido && texto("TERC_NIT") == tercero_replica) {
    kv::replique_orden_como_pedido(id(), *pedido);
    // Ends the connection so that saving again, for instance by printing twice, does not create a
    // second customer order.
    desconecte_replica();
  }
  // A refused save keeps the changes on screen and prints nothing; an order left without lines prints as stored.
  return r == kv::GrabacionOrden::Grabada || r == kv::GrabacionOrden::SinLineas;
}

// Line totals less their I.V.A., then less two amounts taken from the header and not from the
// lines. Totals of 1785 with 285 of I.V.A., 40 in ORDC_IMPBA and 60 in ORDC_IMPUP give 1400.
Decimal Tfconsordencomp::suma_mercancia() const {
  return CEntradaDet->suma("OCDE_TOTAL") - CEntradaDet->suma("OCDE_IVAMONTO") - dec_orden(*CEntrada, "ORDC_IMPBA") -
         dec_orden(*CEntrada, "ORDC_IMPUP");
}

// The qualification is required: inside the class, the plain name would find this member and not
// the shared function.
Decimal Tfconsordencomp::neto_a_pagar() const { return kv::compras::neto_a_pagar(*CEntrada, "ORDC_"); }

// Passes the same document type, 23, that the descriptor declares in vista.tipo; the two must stay
// equal for the notes to belong to this kind of document.
void Tfconsordencomp::SpeedButton6Click() { kv::abrir_con_documento(this, "Tfnotasdoc", 23, QString::number(id())); }

// Only gathers the header texts and lines; sending is left to AdvGlowButton2Click. An order
// without a valid date yields an empty ORDC_FECHA, as Qt formats an invalid date as an empty
// string.
kv::wms::Documento Tfconsordencomp::documento_wms() const {
  kv::wms::Textos o;
  for (const char* c : {"PREF_PRE", "TERC_NIT"}) o.insert(c, texto(c));
  o.insert("ORDC_NUMERO", kv::texto_valor(CEntrada->valor("ORDC_NUMERO")));
  o.insert("ORDC_FECHA", CEntrada->valor("ORDC_FECHA").toDate().toString("yyyy/MM/dd"));
  o.insert("NOMBRE_PROVEEDOR", fdmter->nombre_proveedor(texto("TERC_NIT")).trimmed());
  // The lines as the view holds them, in their order; the quantity with the installation's decimal separator.
  const QChar separador = kv::wms::separador_decimal();
  QList<kv::wms::Textos> lineas;
  for (int i = 0; i < CEntradaDet->registros(); ++i)
    lineas.append(
        {{"ARTI_COD", kv::texto_valor(CEntradaDet->valor(i, "ARTI_COD")).trimmed()},
         {"OCDE_CANT", kv::decimal_de(CEntradaDet->valor(i, "OCDE_CANT")).toString().replace('.', separador)}});
  return kv::wms::documento_orden_compra(o, lineas);
}

// Returns the message it showed, or an empty string when no service is configured; the button's
// callback ignores the result. The service is looked up before the cancelled state, so without one
// even a cancelled order produces no message.
QString Tfconsordencomp::AdvGlowButton2Click() {
  QString texto_visto;
  const auto acceso =
      kv::wms::acceso("COMPRAS", fdm->configuracion_o_defecto("COMPRAS", "ORDENES", "URL WEBSERVICE WMS", ""));
  if (!acceso) return {};  // no service: nothing is sent, nothing said
  if (marco->anulado()) {
    // A cancelled order brings nothing: the warehouse is not told to expect it.
    texto_visto = "La orden de compra está anulada: no se envía al WMS.";
  } else {
    const auto r =
        kv::wms::enviar(*acceso, kv::wms::mensaje_documentos(documento_wms()),
                        "Enviar ORDEN COMPRA " + texto("PREF_PRE") + kv::texto_valor(CEntrada->valor("ORDC_NUMERO")),
                        "\\Compras\\LOGRESTWMS.TXT", ajustes_wms);
    texto_visto = kv::wms::veredicto_salida(r, "la orden de compra", "Documento correctamente creado en WMS");
  }
  kv::mostrar(texto_visto);
  return texto_visto;
}
