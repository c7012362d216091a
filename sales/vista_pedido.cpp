/*
 * Shows one stored customer order or quotation and, when open for editing, prices its lines, keeps
 * the footer in step and stores it. One class serves both documents, with a flag choosing tables,
 * column prefixes and rules. A value typed in the grid reaches CampoCambiado, which runs the rule
 * for that column; storing the line then recomputes the footer, and Grabar hands both datasets to
 * the data module. Flags such as en_regla_, en_totales_, abriendo_ and copiando_ keep these steps
 * from triggering one another. FormCreate must run first, since it loads the settings and the
 * document the rest reads.
 */
#include "sales/vista_pedido.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTime>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "data/wms_datos.h"
#include "net/wms.h"
#include "platform/dialogos.h"
#include "ui/campo_fecha.h"
#include "ui/campos_monto.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"
#include "ui/marco_vista.h"
#include "ui/menu_grilla.h"

using namespace kv::ui;
using kv::Decimal;

namespace {

const char* kSinAcceso = "Acceso no permitido. comuníquese con el administrador del sistema.";
const char* kPerderDatos = "Si cancela ahora perderá los datos no grabados, continuar?";

// Surrounding blanks are dropped here, so that codes and one-letter flags can be compared directly
// with literals such as "S" or "N" throughout the class.
QString txt(const QVariant& v) { return kv::texto_valor(v).trimmed(); }
QString monto_vista_pedido(Decimal d) { return d.toGrouped(2); }

// A number setting; an empty one is 0 (a value that is not a number is reported by the central handler).
int entero_conf(const QString& modulo, const QString& categoria, const QString& clave) {
  if (fdm->configuracion(modulo, categoria, clave).trimmed().isEmpty()) return 0;
  return fdm->configuracion_entera(modulo, categoria, clave);
}

// Ends the rule silently (a message was shown, or there is nothing to do).
struct Fin {};

// A colour setting: a colour name ("yellow", or the designer's "clYellow") or a Windows BGR number.
QColor color_configurado(const QString& valor) {
  bool numero = false;
  const uint bgr = valor.toUInt(&numero);
  // The lowest byte is red and the third is blue, the reverse of the usual RGB order. For example
  // 65535 is 0x00FFFF, which gives red 255, green 255 and blue 0: yellow; 255 alone gives pure
  // red.
  if (numero) return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
  QString nombre = valor.trimmed();
  // Takes the designer's prefix off, so "clYellow" becomes "Yellow" and then "yellow". A name Qt
  // does not know gives an invalid colour, which FormCreate tests before it touches the palette.
  if (nombre.startsWith("cl", Qt::CaseInsensitive)) nombre = nombre.mid(2);
  return QColor::fromString(nombre.toLower());
}

// A description line: it names no article to price.
const QString kLineaTexto = ".t";

}  // namespace

namespace kv::ventas {

// The two views of a sales document that comes before the invoice: the customer order (Tfconspedido, type 34) and the
// quotation (Tfconscotizacion, type 35). Both show one stored document with its lines, footer, audit line and
// cancellation, print it, open its notes, cross-references, the customer's receivables and the customer; opened for
// editing they price the lines typed in the grid (article, list, quantity, unit, price and discounts), check stock,
// keep the footer and withholdings up to date and store everything with F2.
VistaPedido::VistaPedido(QWidget* parent, bool es_cotizacion) : kv::Ventana(parent), cotizacion(es_cotizacion) {
  setObjectName(cotizacion ? "fconscotizacion" : "fconspedido");
  setWindowTitle(cotizacion ? "Consulta de cotizaciones" : "Consulta de pedidos de clientes");
  colocacion = kv::Colocacion::escalonada(140, 140);
  hoy = [] { return fdm->hoy(); };
  ajustes_wms = kv::wms::ajustes_salidas();

  // Header and lines are two separate datasets filtered by the same document id. Their key columns
  // for storing are given with c() and l(), so the same two calls describe COTI_ID with CTDE_ITEM
  // or PEDI_ID with PEDE_ITEM.
  CFactura = new kv::ClientDataSet("CFactura", this);
  CFactura->set_conexion(&fdm->Ketrova);
  CFactura->set_sql(cotizacion ? "SELECT * FROM COTIZACIONES WHERE COTI_ID = :ID"
                               : "SELECT * FROM PEDIDOS WHERE PEDI_ID = :ID");
  CFactura->set_tabla_actualizacion(cotizacion ? "COTIZACIONES" : "PEDIDOS", {c("ID")});
  CDetalle = new kv::ClientDataSet("CDetalle", this);
  CDetalle->set_conexion(&fdm->Ketrova);
  CDetalle->set_sql(cotizacion ? "SELECT * FROM COTIZACIONES_DETALLE WHERE COTI_ID = :ID ORDER BY CTDE_ITEM"
                               : "SELECT * FROM PEDIDOS_DETALLE WHERE PEDI_ID = :ID ORDER BY PEDE_ITEM");
  CDetalle->set_tabla_actualizacion(cotizacion ? "COTIZACIONES_DETALLE" : "PEDIDOS_DETALLE", {c("ID"), l("ITEM")});
  DBGrid1 = new kv::GrillaEdicion(CDetalle, this);
  // What each line earns (Shift+F11), with the sum of it.
  DBGridUtilidad = new kv::Grilla(CDetalle, "Utilidad por documento", "utilidad", this);
  DBGridUtilidad->setObjectName("DBGridUtilidad");
  DBGridUtilidad->titulos = {{l("CODBAR"), "Artículo"}, {l("CANT"), "Cantidad"},       {l("UNIDAD"), "Unidad"},
                             {"PRNETO", "Pr. Neto"},    {"FADE_COSTO", "Costo unit."}, {"FADE_UTILIDAD", "Utilidad"}};
  DBGridUtilidad->sumar("FADE_UTILIDAD");
  DBGridUtilidad->setMinimumHeight(180);
  CEspecifica = new kv::ClientDataSet("CEspecifica", this);
  CEspecifica->set_conexion(&fdm->Ketrova);
  // Reads the answers of the whole document in one go, by document type and id in that order.
  // doble_clic later narrows the rows to one line with a filter instead of asking the database
  // again.
  CEspecifica->set_sql(
      "SELECT DOES_ITEM, DOES_ITESP, DOES_ESPEC, DOES_RESPUESTA FROM DOCUMENTO_ESPECIFICA WHERE TIDO_COD = ? AND "
      "DOES_IDDOC = ? ORDER BY DOES_ITEM, DOES_ITESP");
  DBGridEspecifica = new kv::Grilla(CEspecifica, "Especificaciones", "especificaciones", this);
  DBGridEspecifica->setObjectName("DBGridEspecifica");
  DBGridEspecifica->titulos = {{"DOES_ESPEC", "Especificación"}, {"DOES_RESPUESTA", "Respuesta"}};
  DBGridEspecifica->setMinimumHeight(120);
  // One-row scratch record: a price list and a per-unit consumption tax the look-ups write into.
  Aux = new kv::ClientDataSet("Aux", this);
  Aux->definir_campo({.nombre = "C", .tipo = qMetaTypeId<Decimal>()});
  Aux->definir_campo({.nombre = "L", .tipo = QMetaType::Int});
  Aux->crear();
  Aux->agregar();

  // The layout takes the three grids as they are, so they must be created before this call. The
  // widget members given to campo, boton and the other builders are used as live pointers by the
  // statements that follow, so nothing that touches them may move above it.
  construir(
      this,
      columna(
          {panel("PanelCabecera",
                 columna({fila({etiqueta("Cliente:"), campo(ENit, "ENit", {.ancho = 110, .solo_lectura = true}),
                                campo(ENombre, "ENombre", {.solo_lectura = true}).estirar(), etiqueta("Número:"),
                                campo(EPrefijo, "EPrefijo", {.ancho = 45, .solo_lectura = true}),
                                campo(ENumero, "ENumero", {.ancho = 80, .solo_lectura = true})}),
                          fila({etiqueta("Fecha:"), fecha(EFecha, "EFecha"), etiqueta("Vendedor:"),
                                campo(EVendedor, "EVendedor", {.solo_lectura = true}).estirar(),
                                etiqueta("Punto de venta:"), campo(EPunto, "EPunto", {.solo_lectura = true}).estirar(),
                                etiqueta("Validez:"), campo(EValidez, "EValidez", {.ancho = 50}), etiqueta("O.Compra:"),
                                campo(EOrden, "EOrden", {.ancho = 100, .solo_lectura = true}),
                                casilla(CBImptos, "CBImptos", "Imptos incluídos")}),
                          fila({etiqueta(LNroOri, "LNroOri", "N.Interno:"),
                                campo(ENroOri, "ENroOri", {.ancho = 110, .largo = 60}),
                                etiqueta(LEvento, "LEvento", "Evento:"),
                                campo(EEvento, "EEvento", {.ancho = 160, .solo_lectura = true}),
                                etiqueta(LEntrega, "LEntrega", "Entrega:"),
                                campo(EEntrega, "EEntrega", {.ancho = 160, .solo_lectura = true}),
                                campo(EFechaEntrega, "EFechaEntrega", {.ancho = 90, .solo_lectura = true}),
                                campo(EHoraEntrega, "EHoraEntrega", {.ancho = 70, .solo_lectura = true}),
                                etiqueta(LTasa, "LTasa", "Tasa cambio:"),
                                campo(ETasa, "ETasa", {.ancho = 90, .solo_lectura = true, .monto = true}), estirar()}),
                          fila({etiqueta("Observaciones:"), campo(EObs, "EObs").estirar()}),
                          fila({etiqueta(LAuditoria, "LAuditoria", "Ult.modificación:"), estirar(),
                                etiqueta(PanelAnulado, "PanelAnulado", {}, {.oculto = true, .negrita = true})})})),
           control(DBGrid1->con_pie_y_navegador("PanelGrilla")).estirar(1),
           fila({campo(EDescripcion, "EDescripcion", {.solo_lectura = true}).estirar(), etiqueta("Ref:"),
                 campo(ERef, "ERef", {.ancho = 160, .solo_lectura = true}),
                 etiqueta(LFacturado, "LFacturado", {}, {.oculto = true, .negrita = true})}),
           grupo(PLinea, "PLinea", "Detalle del renglón",
                 rejilla({{etiqueta("Referencia:"), campo(EReferencia, "EReferencia", {.largo = 60})},
                          {etiqueta("Observaciones:"), nuevo<QPlainTextEdit>(EObsLinea, "EObsLinea",
                                                                             [](QPlainTextEdit* e) {
                                                                               e->setReadOnly(true);
                                                                               e->setMaximumHeight(60);
                                                                             })}})),
           grupo(GroupBox2, "GroupBox2", "Peso y Volumen",
                 fila({etiqueta("Peso Total:"), campo(EPesoTotal, "EPesoTotal", {.solo_lectura = true, .monto = true}),
                       etiqueta("Kg"), etiqueta("Volumen:"),
                       campo(EVolumen, "EVolumen", {.solo_lectura = true, .monto = true}), etiqueta("dm3"), estirar(),
                       boton(SBContinuaPeso, "SBContinuaPeso", "F5:Continuar")})),
           grupo(GroupBox3, "GroupBox3", "Utilidad por documento",
                 columna({control(DBGridUtilidad->con_pie("CajaDBGridUtilidad"), "CajaDBGridUtilidad").estirar(1),
                          fila({estirar(), boton(SBContinuaUtilidad, "SBContinuaUtilidad", "F5:Continuar")})})),
           grupo(GroupBox4, "GroupBox4", "Referencia factura",
                 columna(
                     {rejilla({{etiqueta("Identificación cliente:"), campo(EDetCli, "EDetCli", {.solo_lectura = true}),
                                etiqueta("Nombre:"), campo(EDetCliNom, "EDetCliNom", {.solo_lectura = true})},
                               {etiqueta("Dirección:"), campo(EDetCliDir, "EDetCliDir", {.solo_lectura = true}),
                                etiqueta("Ciudad:"), campo(EDetCliCiu, "EDetCliCiu", {.solo_lectura = true})},
                               {etiqueta("Teléfonos:"), campo(EDetCliTel, "EDetCliTel", {.solo_lectura = true}),
                                etiqueta("E-mail:"), campo(EDetEmail, "EDetEmail", {.solo_lectura = true})},
                               {etiqueta("Régimen:"), campo(EDetCliRegimen, "EDetCliRegimen", {.solo_lectura = true}),
                                etiqueta("Categoría:"),
                                campo(EDetCliCategoria, "EDetCliCategoria", {.solo_lectura = true})},
                               {etiqueta("Cod. MIPRES:"), campo(EDetCliMipres, "EDetCliMipres", {.solo_lectura = true}),
                                etiqueta("Transacción:"), campo(EDetCliTr, "EDetCliTr", {.solo_lectura = true})}}),
                      fila({estirar(), boton(SBContinuaReferencia, "SBContinuaReferencia", "F5:Continua")})})),
           grupo(PEspecifica, "PEspecifica", "Especificaciones",
                 columna({control(DBGridEspecifica, "DBGridEspecifica").estirar(1),
                          fila({estirar(), boton(SBContinuaEspecifica, "SBContinuaEspecifica", "F5:Continuar")})})),
           panel(
               "PanelTotales",
               rejilla(
                   {{etiqueta("Suma Mercancía"), campo(ESuma, "ESuma", {.solo_lectura = true, .monto = true}),
                     etiqueta("Descuento %"), campo(EDtoPor, "EDtoPor", {.ancho = 60, .monto = true}),
                     campo(EDtoMonto, "EDtoMonto", {.monto = true}), etiqueta("I.V.A."),
                     campo(EIva, "EIva", {.solo_lectura = true, .monto = true})},
                    {etiqueta("Adicional"), campo(EAdicional, "EAdicional", {.solo_lectura = true, .monto = true}),
                     etiqueta("Extra"), campo(EExtra, "EExtra", {.solo_lectura = true, .monto = true}), nada(),
                     etiqueta("Imp.Nal. al Consumo:"), campo(EInalc, "EInalc", {.solo_lectura = true, .monto = true})},
                    {etiqueta("Rte.Fuente %"), campo(ERtftePorc, "ERtftePorc", {.monto = true}), etiqueta("Rte.IVA %"),
                     campo(ERtivaPorc, "ERtivaPorc", {.ancho = 60, .monto = true}),
                     campo(ERtivaMonto, "ERtivaMonto", {.monto = true}), etiqueta("Total"),
                     campo(ETotal, "ETotal", {.solo_lectura = true, .monto = true, .negrita = true})},
                    {campo(ERtfteMonto, "ERtfteMonto", {.monto = true}), nada(), etiqueta("Rte.ICA x mil"),
                     campo(ERticaPorc, "ERticaPorc", {.ancho = 60, .monto = true}),
                     campo(ERticaMonto, "ERticaMonto", {.monto = true}), etiqueta("Neto a pagar"),
                     campo(ENeto, "ENeto", {.solo_lectura = true, .monto = true, .negrita = true})},
                    {etiqueta("CREE %"), campo(ECree, "ECree", {.solo_lectura = true, .monto = true}),
                     etiqueta("Pronto pago %"), campo(EDtofPor, "EDtofPor", {.ancho = 60, .monto = true}),
                     campo(EDtofMonto, "EDtofMonto", {.monto = true}), etiqueta("CREE"),
                     campo(ECreeMonto, "ECreeMonto", {.solo_lectura = true, .monto = true})}})),
           panel("PanelBotones",
                 fila({boton(BitBtn1, "BitBtn1", "F2: Imprimir"), boton(BitBtn2, "BitBtn2", "F2: Grabar"),
                       boton(BNotas, "BNotas", "F12:Notas"), boton(BCruces, "BCruces", "F7:Cruces"),
                       boton(BCartera, "BCartera", "F8:Cartera"), boton(BCliente, "BCliente", "Editar c&liente"),
                       boton(BCompras, "BCompras", "F11:Ult.Compras"), boton(BWMS, "BWMS", "F11:WMS"),
                       boton(BDescuentos, "BDescuentos", "Descuentos"),
                       etiqueta(LMinimos, "LMinimos", "PRECIOS MINIMOS", {.oculto = true, .negrita = true}), estirar(),
                       boton(BSalir, "BSalir", "Esc:Salir")}))},
          4));
  DBGrid1->setObjectName("DBGrid1");
  // The footer starts locked for both documents. FormCreate opens some of these fields, and only
  // for an editable quotation; on an order they stay read-only, so the footer handlers connected
  // below return at once there.
  for (QLineEdit* e : {EDtoPor, EDtoMonto, ERtftePorc, ERtfteMonto, ERtivaPorc, ERtivaMonto, ERticaPorc, ERticaMonto,
                       EDtofPor, EDtofMonto})
    e->setReadOnly(true);
  // The tax-included flag is shown but cannot be changed here: the stored prices were entered
  // under it, and the line rules read it from the header dataset, not from the box.
  CBImptos->setEnabled(false);
  // Print and store share F2 and the same place in the button row. FormCreate swaps the two
  // buttons when the document is open for editing, and the F2 key makes the same choice from
  // edicion_.
  BitBtn2->hide();
  // Fields typed only where the document can be edited (FormCreate opens them); the line panel's reference takes
  // the focus when the panel opens, so that leaving it closes the panel.
  for (QLineEdit* e : {EValidez, EObs, ENroOri, EReferencia}) {
    e->setReadOnly(true);
    e->setFocusPolicy(e == EReferencia ? Qt::ClickFocus : Qt::NoFocus);
  }
  EFecha->setReadOnly(true);
  EFecha->setFocusPolicy(Qt::NoFocus);
  // Hidden by default because they depend on the kind of document or on a setting; FormCreate
  // shows the ones that apply.
  for (QWidget* w : std::initializer_list<QWidget*>{LNroOri, ENroOri, LEvento, EEvento, LEntrega, EEntrega,
                                                    EFechaEntrega, EHoraEntrega, LTasa, ETasa, BDescuentos})
    w->hide();
  // The document type and the access option follow the flag: 35 and 51 for a quotation, 34 and 61
  // for an order. FormCreate checks the same option numbers and the audit query uses the same
  // types, so a change here has to be made there too.
  marco_vista = new kv::MarcoVista(this,
                                   {.tipo = cotizacion ? 35 : 34,
                                    .modulo = "FACTURACION",
                                    .opcion = cotizacion ? 51 : 61,
                                    .no_encontrado = cotizacion ? "No se encontró la cotización a consultar"
                                                                : "No se encontró el pedido a consultar",
                                    .columna_anulado = c("ANULADO")},
                                   DBGrid1);
  // The document's first lines are in sight at the counter's screen size, below the header's four rows.
  marco_vista->lineas_a_la_vista(5);
  for (QWidget* p : std::initializer_list<QWidget*>{PLinea, GroupBox2, GroupBox3, GroupBox4, PEspecifica})
    marco_vista->flotante(p);
  marco_vista->ocultar_al_salir(PLinea);
  // Each button names just its own panel, while F5 and Esc pass a list of panels to the same call.
  kv::al_pulsar(SBContinuaPeso, [this] { marco_vista->ocultar_primero({GroupBox2}); });
  kv::al_pulsar(SBContinuaUtilidad, [this] { marco_vista->ocultar_primero({GroupBox3}); });
  kv::al_pulsar(SBContinuaReferencia, [this] { marco_vista->ocultar_primero({GroupBox4}); });
  kv::al_pulsar(SBContinuaEspecifica, [this] { marco_vista->ocultar_primero({PEspecifica}); });
  kv::al_pulsar(BDescuentos, [this] { DescuentosClick(); });
  ENit->installEventFilter(this);
  DBGrid1->installEventFilter(this);
  // A whole column is selected by its title, for the column copy of "Lista" and the discount.
  DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int columna) {
    // Cleared first so that the clicked column is the whole selection. copie_columna asks whether
    // a column is entirely selected, and a column left over from an earlier click would make a
    // typed value spread down that one as well.
    DBGrid1->clearSelection();
    DBGrid1->selectColumn(columna);
  });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    // The clicked column is turned into its field name because the position of a column depends on
    // the settings prepare_grilla read; comparing column numbers would break as soon as one
    // optional column is shown or hidden.
    kv::proteger([this, i] { doble_clic(DBGrid1->modelo()->campo_de_columna(i.column())); });
  });
  // The line panel of an editable quotation writes what is typed into the line.
  connect(EReferencia, &QLineEdit::editingFinished, this, [this] {
    if (EReferencia->isReadOnly() || llenando_ || CDetalle->vacio()) return;
    kv::proteger([this] {
      // The signal also comes when the focus merely leaves the field. Without this comparison,
      // looking at a line would put it in edit mode and make the window ask about unsaved changes
      // on closing.
      if (texto_linea("REFERENCIA") == EReferencia->text().trimmed()) return;
      if (!CDetalle->editando()) CDetalle->editar();
      CDetalle->set_valor(l("REFERENCIA"), EReferencia->text().trimmed());
      modificado_ = true;
    });
  });
  connect(EObsLinea, &QPlainTextEdit::textChanged, this, [this] {
    // Filling the text box from code emits textChanged just as typing does. F5 raises llenando_
    // while it loads the panel, so that opening it neither edits the line nor marks the document
    // as modified.
    if (EObsLinea->isReadOnly() || llenando_ || CDetalle->vacio()) return;
    kv::proteger([this] {
      if (!CDetalle->editando()) CDetalle->editar();
      CDetalle->set_valor(l("OBS"), EObsLinea->toPlainText());
      modificado_ = true;
    });
  });
  // The quotation's typed header: observations, validity and date.
  for (QLineEdit* e : {EObs, EValidez})
    connect(e, &QLineEdit::editingFinished, this, [this, e] {
      if (e->isReadOnly() || !edicion_) return;
      kv::proteger([this] { cabecera_tecleada(); });
    });
  connect(EFecha, &QDateEdit::editingFinished, this, [this] {
    if (EFecha->isReadOnly() || !edicion_) return;
    kv::proteger([this] { cabecera_tecleada(); });
  });

  DBGrid1->modelo()->al_cambiar = [this](const QString& campo) { CampoCambiado(campo); };
  // Decides cell by cell what may be typed. On an order the candidates are the article, the
  // quantity, the discounts and the description; unit, list and price are added for a quotation,
  // the last two subject to settings. The description and the extra discounts have rules of their
  // own below, which may answer before the list is consulted.
  DBGrid1->modelo()->celda_editable = [this](int fila, const QString& campo) {
    if (!edicion_) return false;
    // Kept as bare suffixes because the list is static and therefore shared by order and quotation
    // windows, whose column prefixes differ; the prefix is added for this window on the next
    // lines.
    static const QStringList comunes{"CODBAR", "CANT", "DTOPORC", "DTO1", "DTO2", "DTO3", "DESC"};
    QStringList editables;
    for (const QString& s : comunes) editables << l(s.toLatin1().constData());
    if (cotizacion) {
      editables << l("UNIDAD");
      if (!lista_fija_) editables << "LIPR_COD";
      // Just an explicit "NO" locks the price. lea_configuracion has already turned "USUARIO" into
      // "SI" or "NO", and an empty setting leaves the price open.
      if (precios_ != "NO") editables << l("PRUNIT");
    }
    // In an automatic quotation the price comes from the cost plus a margin and the discount is
    // zero, as FormActivate sets them, so neither may be typed over.
    if (automatica_) {
      editables.removeAll(l("PRUNIT"));
      editables.removeAll(l("DTOPORC"));
    }
    // The description is open according to the article itself, not the column. A line without an
    // article has nothing to describe, so it answers no. The answer is kept per article in
    // descvar_, because the grid can ask again and again for the same cell.
    if (campo == l("DESC")) {
      const QString art = txt(CDetalle->valor(fila, "ARTI_COD"));
      if (art.isEmpty()) return false;
      if (!descvar_.contains(art)) descvar_.insert(art, fdmArt->descvar_articulo(art));
      return descvar_.value(art);
    }
    // When the extra discounts may not be modified, the first one can still be typed if the
    // three-column mode is off and a maximum other than "0" is configured. With a maximum of 5,
    // for instance, DTO1 is open and DTO2 and DTO3 are closed. When they may be modified, the test
    // falls through to the general list.
    if ((campo == l("DTO1") || campo == l("DTO2") || campo == l("DTO3")) &&
        !si("FACTURAS", "PERMITIR MODIFICAR LOS DESCUENTOS POR ITEM ADICIONALES"))
      return campo == l("DTO1") && !adicionales_ &&
             !leer("FACTURACION", "DOCUMENTOS", "MAXIMO DESCUENTO POR ITEM ADICIONAL UNO").isEmpty() &&
             leer("FACTURACION", "DOCUMENTOS", "MAXIMO DESCUENTO POR ITEM ADICIONAL UNO") != "0";
    return editables.contains(campo);
  };
  // These hooks tie the line's life to the document: a new line gets its defaults, a line about to
  // be stored can be refused by throwing, and a stored or deleted line brings the footer up to
  // date.
  CDetalle->al_nuevo_registro = [this](kv::ClientDataSet&) { nueva_linea(); };
  CDetalle->antes_grabar = [this](kv::ClientDataSet&) { antes_grabar_linea(); };
  CDetalle->despues_grabar = [this](kv::ClientDataSet&) {
    // While the document is opening, recalculo_inicial stores every line in turn and computes the
    // footer once at the end; running the totals after each line would compare half-repriced sums.
    if (!abriendo_) calcule_totales();
  };
  CDetalle->despues_borrar = [this](kv::ClientDataSet&) {
    // A deletion does not pass through CampoCambiado, so the document has to be marked as modified
    // here, or the window would close without asking.
    modificado_ = true;
    calcule_totales();
  };
  CDetalle->despues_desplazar = [this](kv::ClientDataSet&) { muestre_linea(); };
  // These five columns exist in the dataset for display and are filled by the calculation hook
  // below; they are not columns of the document's detail tables.
  CDetalle->agregar_calculado("PRNETO", qMetaTypeId<Decimal>(), "Pr. Neto");
  CDetalle->agregar_calculado("FADE_COSTO", qMetaTypeId<Decimal>(), "Costo unit.");
  CDetalle->agregar_calculado("FADE_UTILIDAD", qMetaTypeId<Decimal>(), "Utilidad");
  CDetalle->agregar_calculado("FADE_PESO", QMetaType::Double, "Peso");
  CDetalle->agregar_calculado("FADE_VOLUMEN", QMetaType::Double, "Volumen");
  // Works out the net unit price for display. DTOMONTO is a discount per unit, while DTOM1 to
  // DTOM3 are amounts for the whole line and have to be divided by the quantity. With price 1000,
  // DTOMONTO 100, DTOM1 60 and quantity 3 the result is 1000 - 100 - 20 = 880, before rounding.
  CDetalle->al_calcular = [this](kv::ClientDataSet& ds) {
    const Decimal q = ds.decimal(l("CANT")), p = ds.decimal(l("PRUNIT"));
    // With no quantity the line amounts cannot be spread over units, so the net price comes from
    // the percentage alone: a price of 100 with 10 % gives 90. This also avoids dividing by zero
    // below.
    Decimal neto = por(p, entre(Decimal(100) - ds.decimal(l("DTOPORC")), Decimal(100)));
    if (!q.esCero()) {
      const Decimal d = ds.decimal(l("DTOM1")) + ds.decimal(l("DTOM2")) + ds.decimal(l("DTOM3"));
      neto = redondeo_precio(p - ds.decimal(l("DTOMONTO")) - entre(d, q),
                             redondeo_.value(txt(ds.valor("ARTI_COD")), redondeo_precios_));
    }
    // The net price has to be in the record before the next call, because calcule_utilidad reads
    // PRNETO back to work out the profit.
    ds.set_valor("PRNETO", QVariant::fromValue(neto));
    calcule_utilidad(ds);
  };

  // One key, two meanings: it stores while the document is being edited and prints while it is
  // only being viewed.
  teclas->agregar(Qt::Key_F2, [this] { edicion_ ? Grabar() : Imprimir(); });
  teclas->agregar(Qt::Key_F7, [this] {
    if (cotizacion && BCompras->isEnabled()) BCompras->click();
    BCruces->click();
  });
  teclas->agregar(Qt::Key_F12, [this] { BNotas->click(); });
  teclas->agregar(Qt::Key_F9, [this] {
    if (edicion_) busque_articulo(QString());
  });
  teclas->agregar(Qt::Key_Escape, [this] { Esc(); });
  teclas->agregar(Qt::Key_F5, [this] { F5(); });
  teclas->agregar(Qt::Key_F6, Qt::ShiftModifier, [this] {
    if (!CDetalle->vacio()) marco_vista->datos_adicionales(txt(CDetalle->valor("ARTI_COD")));
  });
  teclas->agregar(Qt::Key_F8, Qt::ShiftModifier, [this] { peso_y_volumen(); });
  teclas->agregar(Qt::Key_F11, Qt::ShiftModifier, [this] { utilidad(); });
  kv::al_pulsar(BitBtn1, [this] { Imprimir(); });
  kv::al_pulsar(BitBtn2, [this] { Grabar(); });
  kv::al_pulsar(BSalir, [this] { cerrar(); });
  // Child windows take their arguments from shared fields of the data module, so these must be
  // filled immediately before the window is opened. The same pattern serves cross-references,
  // receivables, purchases and the customer.
  kv::al_pulsar(BNotas, [this] {
    fdm->id_doc = QString::number(id_);
    fdm->tipo_doc = cotizacion ? "35" : "34";
    abrir_hija("Tfnotasdoc");
  });
  kv::al_pulsar(BCruces, [this] {
    fdm->tipo_doc = cotizacion ? "35" : "34";
    fdm->id_doc = QString::number(id_);
    abrir_hija("Tfcrucesdoc");
  });
  kv::al_pulsar(BCartera, [this] {
    fdmter->nit_elegido = nit_;
    // The mode is raised for the opening call and lowered right after it, because the data module
    // is shared and other windows would otherwise see it still set.
    fdm->modo_mantenimiento = true;
    abrir_hija("Tfcartcliente");
    fdm->modo_mantenimiento = false;
  });
  kv::al_pulsar(BCompras, [this] {
    fdm->codigo_articulo = txt(CDetalle->valor("ARTI_COD"));
    abrir_hija("Tfcmpxarti");
  });
  kv::al_pulsar(BWMS, [this] { EnviarWms(); });
  kv::al_pulsar(BCliente, [this] {
    fdmter->nit_tercero = nit_;
    abrir_hija("Tfmodcliente");
  });
  // The footer's typed figures, each read by what it holds and named by its caption: a text that is no value is told
  // and stays in its field to be mended, and nothing of it reaches the document; an emptied field is none.
  montos_pie_ = new kv::CamposMonto(this);
  // Connects one footer field to its header column. Leaving the field reads its value, writes it
  // to the column when it differs and then refreshes what depends on it. The column suffix picks
  // the special cases: the footer discount percentage and the two prompt-payment fields.
  auto pie_cambiado = [this](QLineEdit* e, const char* sufijo, bool recalcular, kv::ClaseMonto clase,
                             const char* nombre) {
    montos_pie_->agregar(e, clase, nombre);
    connect(e, &QLineEdit::editingFinished, this, [this, e, sufijo, recalcular] {
      if (e->isReadOnly() || !edicion_ || montos_pie_->rechazando(e)) return;
      kv::proteger([&] {
        bool ok = true;
        const Decimal v = montos_pie_->lea(e, ok).value_or(Decimal());
        if (!ok) return;
        if (!CFactura->editando()) CFactura->editar();
        // Nothing typed, nothing changed: leaving a field with the value it already had must not
        // mark the document as modified nor run the rules below.
        if (v == CFactura->decimal(c(sufijo))) return;
        modificado_ = true;
        CFactura->set_valor(c(sufijo), QVariant::fromValue(v));
        if (QString(sufijo) == "DTOPOR") {
          Decimal pct = v;
          // The customer's maximum applies to the footer when the setting says "PIE" or "AMBOS".
          // With a maximum of 10, typing 15 stores 10; muestre_pie then puts the stored figure
          // back in the field.
          if ((validar_dto_ == "PIE" || validar_dto_ == "AMBOS") && pct > dtomax_cliente_) pct = dtomax_cliente_;
          CFactura->set_valor(c("DTOPOR"), QVariant::fromValue(pct));
          // The old amount belonged to the old percentage, so it is zeroed before calcule_totales
          // hands both figures to the totals rule.
          CFactura->set_valor(c("DTOMONTO"), QVariant::fromValue(Decimal()));
        }
        // Percentage and amount describe the same discount, so whichever one is typed, both are
        // written back from the result, within the configured maximum. The branch returns before
        // the general recalculation because it works on the total and the tax already stored in
        // the header.
        if (QString(sufijo) == "DTOFPOR" || QString(sufijo) == "DTOFMONTO") {
          const Decimal total = CFactura->decimal(c("TOTAL")), iva = CFactura->decimal(c("IVAMONTO"));
          const ProntoPago r = QString(sufijo) == "DTOFPOR" ? pronto_pago_porcentaje(v, total, iva, pronto_pago_max_)
                                                            : pronto_pago_monto(CFactura->decimal(c("DTOFPOR")), v,
                                                                                total, iva, pronto_pago_max_);
          CFactura->set_valor(c("DTOFPOR"), QVariant::fromValue(r.porcentaje));
          CFactura->set_valor(c("DTOFMONTO"), QVariant::fromValue(r.monto));
          muestre_pie();
          if (!r.mensaje.isEmpty()) kv::mostrar(r.mensaje);
          return;
        }
        if (recalcular) calcule_totales();
        muestre_pie();
      });
    });
  };
  using kv::ClaseMonto;
  pie_cambiado(EDtoPor, "DTOPOR", true, ClaseMonto::Porcentaje, "Descuento %");
  pie_cambiado(EDtoMonto, "DTOMONTO", true, ClaseMonto::Monto, "Descuento");
  pie_cambiado(ERtftePorc, "RTFTEPOR", true, ClaseMonto::Porcentaje, "Rte.Fuente %");
  pie_cambiado(ERtfteMonto, "RTFTEMONTO", false, ClaseMonto::Monto, "Rte.Fuente");
  pie_cambiado(ERtivaMonto, "RTIVAMONTO", false, ClaseMonto::Monto, "Rte.IVA");
  pie_cambiado(ERticaMonto, "RTICAMONTO", false, ClaseMonto::Monto, "Rte.ICA");
  pie_cambiado(EDtofPor, "DTOFPOR", false, ClaseMonto::Porcentaje, "Pronto pago %");
  pie_cambiado(EDtofMonto, "DTOFMONTO", false, ClaseMonto::Monto, "Pronto pago");
}

// Full name of a header column: c("TOTAL") is COTI_TOTAL in a quotation and PEDI_TOTAL in an
// order. Columns shared by both tables, such as TERC_NIT, PREF_PRE and PTVT_ID, carry no such
// prefix and are named directly.
QString VistaPedido::c(const char* sufijo) const { return (cotizacion ? "COTI_" : "PEDI_") + QString(sufijo); }

// The same for the detail table: l("CANT") is CTDE_CANT or PEDE_CANT. ARTI_COD, LIPR_COD and
// BODE_COD are named without it.
QString VistaPedido::l(const char* sufijo) const { return (cotizacion ? "CTDE_" : "PEDE_") + QString(sufijo); }

// Sends the stored order to the warehouse service and tells the outcome. It reads the order again
// from the database by its id, so edits not yet stored are not part of the message. A missing
// service, an order not found and the service's reply each give one text, which is both shown and
// returned to the caller.
QString VistaPedido::EnviarWms() {
  const auto acceso =
      kv::wms::acceso("FACTURACION", fdm->configuracion_o_defecto("FACTURACION", "PEDIDOS", "URL WEBSERVICE WMS", ""));
  QString texto;
  kv::wms::DatosPedido d;
  if (!acceso) {
    texto = kv::wms::sin_servicio_salida("el pedido");
  } else if (!kv::wms::lea_pedido(fdm->Ketrova, id_, d.pedido, d.lineas)) {
    texto = "No se encontró el pedido a enviar al WMS.";
  } else {
    const auto r = kv::wms::enviar(
        *acceso, kv::wms::mensaje_salidas(d),
        "Enviar PEDIDO " + d.pedido.value("PREF_PRE").trimmed() + d.pedido.value("PEDI_NUMERO").trimmed(),
        kv::wms::kLogPedidos, ajustes_wms);
    texto = kv::wms::veredicto_salida(r, "el pedido");
  }
  kv::mostrar(texto);
  return texto;
}

QString VistaPedido::leer(const QString& modulo, const QString& categoria, const QString& clave) const {
  return fdm->configuracion(modulo, categoria, clave).trimmed();
}

QString VistaPedido::texto_linea(const char* sufijo) const {
  // These two columns have no document prefix, so they are passed through as they are; adding one
  // would ask the dataset for a column such as PEDE_ARTI_COD.
  const QString campo = QString(sufijo) == "ARTI_COD" || QString(sufijo) == "LIPR_COD" ? QString(sufijo) : l(sufijo);
  return txt(CDetalle->valor(campo));
}

Decimal VistaPedido::decimal_linea(const char* sufijo) const { return CDetalle->decimal(l(sufijo)); }

// Reads once the settings the line and footer rules use on every keystroke. FormCreate calls it
// before it loads the document, because the grid columns, the first recalculation and the
// read-only states depend on these members.
void VistaPedido::lea_configuracion() {
  redondeo_precios_ = entero_conf("FACTURACION", "ARTICULOS", "REDONDEO AL MULTIPLO DE DIEZ EN PRECIOS");
  redondeo_totales_ = entero_conf("FACTURACION", "DOCUMENTOS", "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES");
  max_items_ = cotizacion ? entero_conf("FACTURACION", "COTIZACIONES", "NUMERO DE ITEMS EN COTIZACION")
                          : entero_conf("FACTURACION", "PEDIDOS", "NUMERO DE ITEMS EN PEDIDO");
  menores_costo_ = leer("FACTURACION", "ARTICULOS", "PERMITIR PRECIOS DE VENTA MENORES QUE EL COSTO");
  // "USUARIO" leaves the decision to the user's own permission. It is resolved here into "SI" or
  // "NO", so that the price rules need a single test against "NO".
  if (menores_costo_ == "USUARIO") menores_costo_ = fdm->valide_acceso("FACTURACION", 25) ? "SI" : "NO";
  precio_lista_ = leer("FACTURACION", "FACTURAS", "PERMITIR PRECIO MENOR AL PRECIO DE LA LISTA");
  varias_ = leer("FACTURACION", "DOCUMENTOS", "PERMITIR VARIAS OCURRENCIAS DEL MISMO ARTICULO EN UN DOCUMENTO");
  sugerir_dto_ =
      leer("FACTURACION", "DOCUMENTOS", "SUGERIR DESCUENTO POR ITEM CON BASE EN GRUPO DE MERCANCIA Y LISTA DE PRECIOS");
  validar_dto_ = leer("FACTURACION", "DOCUMENTOS", "VALIDAR DESCUENTO MAXIMO POR CLIENTE");
  adicionales_ = si("FACTURAS", "COLUMNAS DE DESCUENTO POR ITEM ADICIONALES");
  negativas_ = si("DOCUMENTOS", "PERMITIR CANTIDADES NEGATIVAS EN DOCUMENTOS");
  consumo_en_base_ = si("ARTICULOS", "IMPOCONSUMO INCLUIDO EN EL PRECIO BASE DE VENTA ANTES DE IVA");
  por_item_ = si("DOCUMENTOS", "REDONDEAR SUBTOTAL E IVA POR ITEM");
  retenciones_articulo_ = si("DOCUMENTOS", "CALCULAR RETENCIONES POR ARTICULO");
  validar_existencias_ = si("PEDIDOS", "VALIDAR EXISTENCIAS DESDE EL PEDIDO");
  vigentes_ = si("DOCUMENTOS", "SUGERIR SOLAMENTE LAS LISTAS DE PRECIOS VIGENTES");
  inalc_ = si("ARTICULOS", "RESPONSABLE DEL IMPUESTO NACIONAL AL CONSUMO");
  // An empty or unreadable maximum becomes zero, and zero keeps both prompt-payment fields
  // read-only in FormCreate.
  pronto_pago_max_ =
      kv::leer_monto(leer("FACTURACION", "FACTURAS", "DESCUENTO MAXIMO POR PRONTO PAGO PERMITIDO")).value_or(Decimal());
  // These settings belong to the quotation; on an order the members keep their initial values, and
  // the places that use them test the kind of document first.
  if (cotizacion) {
    precios_ = leer("FACTURACION", "COTIZACIONES", "PERMITIR MODIFICAR PRECIOS EN LA COTIZACION");
    if (precios_ == "USUARIO") precios_ = fdm->valide_acceso("FACTURACION", 54) ? "SI" : "NO";
    tope_dto_ = leer("FACTURACION", "DOCUMENTOS", "CONTROLAR DESCUENTO MAXIMO POR GRUPO, MARCA O LISTA DE PRECIOS");
    lista_fija_ = si("DOCUMENTOS", "TRAER PRECIO MINIMO SEGUN CANTIDAD");
  }
}

// Builds the list of grid columns from the settings, in the order they are shown. Optional columns
// appear between fixed ones, so a column's position is not constant and code that needs one looks
// it up by field name.
void VistaPedido::prepare_grilla() {
  const bool desc = si("DOCUMENTOS", "PERMITIR RENGLONES DE DESCRIPCION ADICIONALES");
  const bool bod = !cotizacion && si("DOCUMENTOS", "PERMITIR CAMBIAR BODEGA POR ITEM");
  const bool factor = si("DOCUMENTOS", "MOSTRAR COLUMNA FACTOR CANTIDAD EN DOCUMENTOS");
  const bool dto = si("DOCUMENTOS", "PERMITIR DESCUENTOS POR ITEM");
  const bool consumo = !si("FACTURAS", "OCULTAR IMPUESTO AL CONSUMO EN ARTICULOS");
  const QString max1 = leer("FACTURACION", "DOCUMENTOS", "MAXIMO DESCUENTO POR ITEM ADICIONAL UNO");
  // The first extra discount has two ways in: the setting that shows all three columns, or a
  // configured maximum other than "0", which shows this one alone. celda_editable follows the same
  // two cases.
  const bool dto1 = adicionales_ || (!max1.isEmpty() && max1 != "0");
  QList<std::pair<QString, QString>> cols{{l("CODBAR"), "Artículo"}};
  if (desc) cols.append(std::pair<QString, QString>(l("DESC"), "Descripción"));
  if (bod) cols.append(std::pair<QString, QString>("BODE_COD", "Bod."));
  cols.append(std::pair<QString, QString>(l("CANT"), "Cantidad"));
  cols.append(std::pair<QString, QString>(l("UNIDAD"), "Unidad"));
  if (factor) cols.append(std::pair<QString, QString>(l("FACTOR"), "Factor"));
  cols.append(std::pair<QString, QString>("LIPR_COD", "Lista"));
  cols.append(std::pair<QString, QString>(l("PRUNIT"), cotizacion ? "Precio Unit." : "Pr. Unitario"));
  if (dto) cols.append(std::pair<QString, QString>(l("DTOPORC"), cotizacion ? "%Dto" : "Dto.%"));
  cols.append(std::pair<QString, QString>("PRNETO", "Pr. Neto"));
  cols.append(std::pair<QString, QString>(l("TIVA"), "T.Iva"));
  cols.append(std::pair<QString, QString>(l("IVAPORC"), "%IVA"));
  cols.append(std::pair<QString, QString>(l("IVAMONTO"), cotizacion ? "IVA" : "I.V.A."));
  if (consumo) cols.append(std::pair<QString, QString>(l("CONSUMO"), "Consumo"));
  cols.append(std::pair<QString, QString>(l("TOTAL"), "Total"));
  if (dto1) cols.append(std::pair<QString, QString>(l("DTO1"), cotizacion ? "Dto.1" : "Dto1"));
  if (adicionales_) {
    cols.append(std::pair<QString, QString>(l("DTO2"), cotizacion ? "Dto.2" : "Dto2"));
    cols.append(std::pair<QString, QString>(l("DTO3"), cotizacion ? "Dto.3" : "Dto3"));
  }
  DBGrid1->set_columnas(cols);
  DBGrid1->modelo()->negativos << l("CANT");
}

// Loads the document and sets the window up for viewing or editing; false means it must not open,
// after a message has told why. The order matters: access, settings, header, customer data, lines,
// first recalculation, and only then the read-only states of the fields.
bool VistaPedido::FormCreate() {
  fdm->ConfigurarProviders(this);
  // The id and the order's edit flag are handed over through the shared data module. Both are
  // taken and reset before the first return, so that an opening that fails does not leave them for
  // the next window.
  QString& campo_id = cotizacion ? fdmfact->id_cotizacion : fdmfact->id_pedido;
  const QString id = campo_id.trimmed();
  const bool editar = !cotizacion && fdmfact->editar_pedido;
  if (!cotizacion) fdmfact->editar_pedido = false;
  campo_id.clear();
  if (!fdm->valide_acceso("FACTURACION", cotizacion ? 51 : 61)) {
    kv::mostrar(kSinAcceso);
    return false;
  }
  lea_configuracion();
  // A text that is not a number converts to 0, so a missing id ends in the not-found message below
  // instead of needing a check of its own.
  id_ = id.toInt();
  CFactura->set_parametro("ID", id_);
  CFactura->abrir();
  if (CFactura->vacio()) {
    kv::mostrar(cotizacion ? "No se encontró la cotización a consultar" : "No se encontró el pedido a consultar");
    return false;
  }
  // The version the document had when it was read. Grabar passes it along with the data and takes
  // the new one back after a successful store.
  version_ = int(CFactura->entero(c("VERSION")));
  nit_ = txt(CFactura->valor("TERC_NIT"));
  sucursal_ = txt(CFactura->valor(c("SUCURSAL")));
  prefijo_ = txt(CFactura->valor("PREF_PRE"));
  punto_ = int(CFactura->entero("PTVT_ID"));
  // The warehouse of the document's point of sale. New lines start with it, and a quotation uses
  // it for the stock check and writes it on its lines.
  bodega_punto_ = txt(kv::valor_unico(fdm->Ketrova, "SELECT BODE_COD FROM PUNTO_VENTA WHERE PTVT_ID = ?", {punto_}));
  exento_ = txt(kv::valor_unico(fdm->Ketrova, "SELECT TERC_EXENTO FROM TERCEROS WHERE TERC_NIT = ?", {nit_})) == "S";
  const auto cliente = kv::filas(fdm->Ketrova, "SELECT LIPR_COD, CLIE_DTOMAX FROM CLIENTES WHERE TERC_NIT = ?", {nit_});
  // A third party without a customer row keeps the initial list and maximum discount; elsewhere a
  // list of 0 stands for no list of its own.
  if (!cliente.empty()) {
    lista_cliente_ = cliente[0][0].toInt();
    dtomax_cliente_ = kv::decimal_de(cliente[0][1]);
  }

  // Audit line: the latest store or change.
  const auto audi = kv::filas(fdm->Ketrova,
                              "SELECT FIRST 1 AUDI_FECHA, AUDI_HORA, AUDI_USUARIO, AUDI_RAZON FROM AUDITORIA "
                              "WHERE TIDO_COD = ? AND AUDI_OPER IN ('I', 'U') AND AUDI_IDDOC = ? "
                              "ORDER BY AUDI_FECHA DESC, AUDI_HORA DESC, AUDI_ID DESC",
                              {cotizacion ? 35 : 34, id_});
  QString registro;
  if (!audi.empty()) {
    registro = audi[0][0].toDate().toString("yyyy/MM/dd") + "-" + audi[0][1].toTime().toString("HH:mm:ss").left(8) +
               "-" + txt(audi[0][2]);
    if (!cotizacion) registro += "-" + txt(audi[0][3]);
  }
  LAuditoria->setText("Ult.modificación: ID:" + QString::number(id_) + " Registro: " + registro);
  if (txt(CFactura->valor(c("ANULADO"))) == "S") {
    PanelAnulado->setText(fdm->razon_anulacion(cotizacion ? 35 : 34, id_));
    PanelAnulado->show();
  }
  // The highest item number in use, from which nueva_linea counts on. With items 1, 2 and 5 the
  // next line is 6, so a gap left by a deletion is not filled; a document without lines gives a
  // null maximum, read as 0, and starts at 1.
  contador_ = kv::valor_unico(fdm->Ketrova,
                              cotizacion ? "SELECT MAX(CTDE_ITEM) FROM COTIZACIONES_DETALLE WHERE COTI_ID = ?"
                                         : "SELECT MAX(PEDE_ITEM) FROM PEDIDOS_DETALLE WHERE PEDI_ID = ?",
                              {id_})
                  .toInt();

  // The two documents become editable in different ways. A quotation needs access 53 and must not
  // have given rise to another document, which shows as a non-zero quantity in
  // CONSOLIDADO_FALTANTES. An order follows the flag its caller set, and derivados just labels
  // what came out of it.
  if (cotizacion) {
    const bool derivada = !kv::valor_unico(fdm->Ketrova,
                                           "SELECT FIRST 1 1 FROM CONSOLIDADO_FALTANTES WHERE COFA_TIPOORI = 35 "
                                           "AND COFA_IDORI = ? AND COFA_CANTCR <> 0",
                                           {id_})
                               .isNull();
    edicion_ = fdm->valide_acceso("FACTURACION", 53) && !derivada;
  } else {
    edicion_ = editar;
    derivados();
  }
  CDetalle->set_parametro("ID", id_);
  CDetalle->abrir();
  prepare_grilla();
  // Loads the price rounding of each article once, before the first recalculation, because both
  // the line rules and the net price column look it up by article. An article not in the map falls
  // back to the general rounding setting.
  for (int i = 0; i < CDetalle->registros(); ++i) {
    const QString art = txt(CDetalle->valor(i, "ARTI_COD"));
    if (!art.isEmpty() && !redondeo_.contains(art))
      redondeo_.insert(art, fdmArt->redondeo_articulo(art, CDetalle->valor(i, "LIPR_COD").toInt()));
  }
  kv::solo_columnas_con_titulo(DBGridUtilidad);
  // Article, quantity, unit, net price, cost and profit, whatever the order of the line's columns.
  {
    const QStringList orden{l("CODBAR"), l("CANT"), l("UNIDAD"), "PRNETO", "FADE_COSTO", "FADE_UTILIDAD"};
    QHeaderView* cabecera = DBGridUtilidad->horizontalHeader();
    // Places the columns from left to right. When position i is filled, the ones before it are
    // already settled, and the column is brought from wherever it now stands, which is why its
    // visual index is asked anew each time. A column the model does not have answers below zero
    // and is skipped.
    for (int i = 0; i < orden.size(); ++i) {
      const int columna = DBGridUtilidad->modelo()->columna(orden[i]);
      if (columna >= 0) cabecera->moveSection(cabecera->visualIndex(columna), i);
    }
  }
  CEspecifica->set_parametros({cotizacion ? 35 : 34, id_});
  CEspecifica->abrir();
  kv::solo_columnas_con_titulo(DBGridEspecifica);
  muestre_cabecera();
  // Runs while the footer fields still have the locked state given by the constructor. The totals
  // rule takes EDtoMonto's read-only state as input and may lock both discount fields again, so
  // the block that opens them has to stay after this call.
  recalculo_inicial();
  if (edicion_) {
    BitBtn1->hide();
    BitBtn2->show();
    if (!cotizacion) BitBtn2->setText("F2:Grabar");
    const bool pie_dto = si("DOCUMENTOS", "PERMITIR DESCUENTOS DE PIE DE DOCUMENTO");
    if (cotizacion) {
      const bool igual = si("COTIZACIONES", "DESCUENTO PIE COTIZACION IGUAL A SUMA DE DESCUENTOS POR ITEM");
      // The footer discount can be typed only if the setting allows it and it is not defined as
      // the sum of the line discounts, which would overwrite what was typed. The amount needs one
      // more setting than the percentage.
      EDtoPor->setReadOnly(!pie_dto || igual);
      EDtoMonto->setReadOnly(!pie_dto || igual || !si("DOCUMENTOS", "PERMITIR DESCUENTO DE PIE DE DOCUMENTO EN PESOS"));
      ERtftePorc->setReadOnly(false);
      const bool manual = si("DOCUMENTOS", "PERMITIR MODIFICAR MANUALMENTE EL MONTO DE LAS RETENCIONES");
      for (QLineEdit* e : {ERtfteMonto, ERtivaMonto, ERticaMonto}) e->setReadOnly(!manual);
      EDtofPor->setReadOnly(pronto_pago_max_.esCero());
      EDtofMonto->setReadOnly(pronto_pago_max_.esCero());
    }
  }
  DBGrid1->navegador()->setVisible(edicion_);
  kv::catalogos::menu_grilla(DBGrid1, windowTitle(),
                             (cotizacion ? "cotizacion" : "pedido") + prefijo_ + txt(CFactura->valor(c("NUMERO"))));
  // Read after the first recalculation on purpose or not at all for orders: the lines are priced
  // at cost later, in FormActivate, which needs both the flag and the minimum margin set here. An
  // empty margin counts as zero.
  if (cotizacion) {
    automatica_ = fdmfact->cotizacion_automatica;
    margen_ =
        kv::leer_monto(leer("FACTURACION", "COTIZACIONES", "PORCENTAJE MINIMO DE UTILIDAD EN COTIZACION AUTOMATICA"))
            .value_or(Decimal());
  }
  BCompras->setVisible(cotizacion);
  BWMS->setVisible(!cotizacion);
  BCompras->setEnabled(automatica_);
  if (cotizacion) {
    BDescuentos->setVisible(si("DOCUMENTOS", "TRAER PRECIOS MINIMO SUMANDO CANTIDADES POR GRUPO Y MARCA"));
    // The button stays visible in a quotation that is only being viewed, but disabled, since it
    // rewrites prices.
    BDescuentos->setEnabled(edicion_);
    const bool tasa = leer("GENERAL", "GENERAL", "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CARTERA") == "SI";
    LTasa->setVisible(tasa);
    ETasa->setVisible(tasa);
    // The additional and extra values are computed, never typed: the settings only enable them.
    EAdicional->setEnabled(si("DOCUMENTOS", "PERMITIR VALOR ADICIONAL EN DOCUMENTOS DE VENTA"));
    EExtra->setEnabled(si("DOCUMENTOS", "PERMITIR VALOR EXTRA EN DOCUMENTOS DE VENTA"));
    const QColor color = color_configurado(
        leer("FACTURACION", "DOCUMENTOS", "COLOR DE FONDO PARA LA DESCRIPCION DE ARTICULOS EN DOCUMENTOS"));
    if (color.isValid()) {
      QPalette paleta = EDescripcion->palette();
      paleta.setColor(QPalette::Base, color);
      EDescripcion->setPalette(paleta);
    }
    // Observations and validity are typed while the quotation can be edited; the date too, unless disabled.
    EObs->setReadOnly(!edicion_);
    EValidez->setReadOnly(!edicion_);
    EFecha->setReadOnly(!edicion_ || si("DOCUMENTOS", "INHABILITAR FECHA EN DOCUMENTOS"));
    // The constructor took these fields out of the tab order; being editable is not enough, the
    // focus policy has to be given back too, or they could not be reached.
    for (QLineEdit* e : {EObs, EValidez})
      if (!e->isReadOnly()) e->setFocusPolicy(Qt::StrongFocus);
    if (!EFecha->isReadOnly()) EFecha->setFocusPolicy(Qt::StrongFocus);
    EReferencia->setReadOnly(!edicion_);
    EObsLinea->setReadOnly(!edicion_);
  } else {
    const bool nro = si("PEDIDOS", "PREGUNTAR NUMERO ORIGINAL DEL PEDIDO");
    LNroOri->setVisible(nro);
    ENroOri->setVisible(nro);
    ENroOri->setReadOnly(!edicion_);
    if (edicion_) ENroOri->setFocusPolicy(Qt::StrongFocus);
    const bool evento = si("PEDIDOS", "AGRUPAR PEDIDOS POR EVENTO");
    LEvento->setVisible(evento);
    EEvento->setVisible(evento);
    for (QWidget* w : std::initializer_list<QWidget*>{LEntrega, EEntrega, EFechaEntrega, EHoraEntrega}) w->show();
    // Connected only for orders, because PEDI_NUMORI is a column the quotation does not have. The
    // comparison keeps a mere visit to the field from marking the document as modified.
    connect(ENroOri, &QLineEdit::editingFinished, this, [this] {
      if (ENroOri->isReadOnly() || txt(CFactura->valor("PEDI_NUMORI")) == ENroOri->text().trimmed()) return;
      kv::proteger([this] {
        if (!CFactura->editando()) CFactura->editar();
        CFactura->set_valor("PEDI_NUMORI", ENroOri->text().trimmed());
        modificado_ = true;
      });
    });
  }
  // Fills the description and reference below the grid for the current line, now that the
  // recalculation has stopped moving through the lines.
  muestre_linea();
  return true;
}

// Looks for a document made from this order and shows its prefix and number. The kinds are tried
// in the order of the table, invoice, delivery note, proforma, and the first one found ends the
// search: an order both invoiced and delivered shows the invoice. Cancelled documents and links
// with a zero quantity are left out by the queries.
void VistaPedido::derivados() {
  struct Destino {
    int tipo;
    const char* sql;
    const char* texto;
  };
  static const Destino destinos[] = {
      {31,
       "SELECT FIRST 1 D.PREF_PRE, D.FACT_NUMERO FROM CONSOLIDADO_FALTANTES C JOIN FACTURAS D ON D.FACT_ID = "
       "C.COFA_IDDES WHERE C.COFA_TIPOORI = 34 AND C.COFA_IDORI = ? AND C.COFA_TIPODES = 31 AND C.COFA_CANTCR <> 0 "
       "AND D.FACT_ANULADO = 'N'",
       "FACTURADO: "},
      {32,
       "SELECT FIRST 1 D.PREF_PRE, D.REVT_NUMERO FROM CONSOLIDADO_FALTANTES C JOIN REMISIONES_VENTA D ON "
       "D.REVT_ID = C.COFA_IDDES WHERE C.COFA_TIPOORI = 34 AND C.COFA_IDORI = ? AND C.COFA_TIPODES = 32 AND "
       "C.COFA_CANTCR <> 0 AND D.REVT_ANULADO = 'N'",
       "REMISIONADO: "},
      {50,
       "SELECT FIRST 1 D.PREF_PRE, D.FACP_NUMERO FROM CONSOLIDADO_FALTANTES C JOIN FACTURA_PROFV D ON D.FACP_ID = "
       "C.COFA_IDDES WHERE C.COFA_TIPOORI = 34 AND C.COFA_IDORI = ? AND C.COFA_TIPODES = 50 AND C.COFA_CANTCR <> 0 "
       "AND D.FACP_ANULADO = 'N'",
       "PROFORMA: "}};
  for (const Destino& d : destinos) {
    const auto f = kv::filas(fdm->Ketrova, d.sql, {id_});
    if (f.empty()) continue;
    LFacturado->setText(d.texto + txt(f[0][0]) + txt(f[0][1]));
    LFacturado->show();
    return;
  }
}

// Copies the header to the fields and hides the ones that do not belong to this kind of document.
// It only reads; the footer amounts are left to muestre_pie.
void VistaPedido::muestre_cabecera() {
  ENit->setText(nit_);
  QString nombre = txt(CFactura->valor(c("NOMTERC")));
  // The name stored with the document wins, so a document made out to a particular name keeps it;
  // the third party's current name is used only when that is blank.
  if (nombre.isEmpty())
    nombre = txt(kv::valor_unico(fdm->Ketrova, "SELECT TERC_NOM FROM TERCEROS WHERE TERC_NIT = ?", {nit_}));
  ENombre->setText(nombre);
  EPrefijo->setText(prefijo_);
  ENumero->setText(txt(CFactura->valor(c("NUMERO"))));
  EFecha->setDate(CFactura->valor(c("FECHA")).toDate());
  EVendedor->setText(txt(kv::valor_unico(fdm->Ketrova, "SELECT VEND_NOMBRE FROM VENDEDORES WHERE VEND_COD = ?",
                                         {CFactura->valor("VEND_COD")})));
  EPunto->setText(txt(kv::valor_unico(fdm->Ketrova, "SELECT PTVT_NOM FROM PUNTO_VENTA WHERE PTVT_ID = ?", {punto_})));
  EValidez->setText(txt(CFactura->valor(c("VALIDEZ"))));
  EOrden->setText(txt(CFactura->valor(c("ORDENCLI"))));
  EObs->setText(txt(CFactura->valor(c("OBS"))));
  EObs->setCursorPosition(0);
  ETasa->setText(monto_vista_pedido(CFactura->es_nulo(c("TRM")) ? Decimal() : CFactura->decimal(c("TRM"))));
  if (!cotizacion) {
    ENroOri->setText(txt(CFactura->valor("PEDI_NUMORI")));
    EEvento->setText(txt(kv::valor_unico(fdm->Ketrova, "SELECT EVVE_NOMBRE FROM EVENTOS_VENTAS WHERE EVVE_ID = ?",
                                         {CFactura->valor("PEDI_EVENTO")})));
    EEntrega->setText(txt(kv::valor_unico(fdm->Ketrova, "SELECT TEEN_NOM FROM TERMINOS_ENTREGA WHERE TEEN_ID = ?",
                                          {CFactura->valor("PEDI_TIPOENTREGA")})));
    const QDate entrega = CFactura->valor("PEDI_ENTREGA").toDate();
    // A null or unreadable date gives an invalid QDate, shown as an empty field; the delivery time
    // below is treated the same way.
    EFechaEntrega->setText(entrega.isValid() ? entrega.toString("yyyy/MM/dd") : QString());
    const QTime hora = CFactura->valor("PEDI_HORAENTREGA").toTime();
    EHoraEntrega->setText(hora.isValid() ? hora.toString("HH:mm") : QString());
  }
  // Anything but "N" counts as tax included, an empty column too. exento_con_iva and reglas_linea
  // read the flag in the same way, so the box agrees with how the lines are computed.
  CBImptos->setChecked(txt(CFactura->valor(cotizacion ? "COTI_IMPTOS" : "PEDI_IVAINC")) != "N");
  EInalc->setVisible(cotizacion && inalc_);
  ECree->setVisible(!cotizacion);
  ECreeMonto->setVisible(!cotizacion);
  EDtofPor->setVisible(cotizacion);
  EDtofMonto->setVisible(cotizacion);
}

// Repaints the footer fields from the header columns, so that what is seen is what would be
// stored. The goods sum, the net to pay and the consumption tax have no column here:
// calcule_totales writes those fields from its own result.
void VistaPedido::muestre_pie() {
  auto poner = [this](QLineEdit* e, const char* sufijo) {
    e->setText(monto_vista_pedido(CFactura->decimal(c(sufijo))));
  };
  poner(EDtoPor, "DTOPOR");
  poner(EDtoMonto, "DTOMONTO");
  poner(EAdicional, "ADICIONAL");
  poner(EExtra, "EXTRA");
  poner(EIva, "IVAMONTO");
  poner(ETotal, "TOTAL");
  poner(ERtftePorc, "RTFTEPOR");
  poner(ERtfteMonto, "RTFTEMONTO");
  poner(ERtivaPorc, "RTIVAPOR");
  poner(ERtivaMonto, "RTIVAMONTO");
  poner(ERticaPorc, "RTICAPOR");
  poner(ERticaMonto, "RTICAMONTO");
  if (cotizacion) {
    poner(EDtofPor, "DTOFPOR");
    poner(EDtofMonto, "DTOFMONTO");
  } else {
    poner(ECree, "RTCREE");
    poner(ECreeMonto, "RTCREEM");
  }
}

// Shows the stored footer and, when the document can be edited, recomputes every line and then the
// totals. In view mode nothing is recomputed, so an old document keeps the figures it was stored
// with.
void VistaPedido::recalculo_inicial() {
  abriendo_ = true;
  CFactura->editar();
  const Decimal t = CDetalle->suma(l("TOTAL")), i = CDetalle->suma(l("IVAMONTO"));
  // The line totals include the tax, so the goods sum is the total less the tax: 119000 with 19000
  // of tax gives 100000, rounded by the setting for totals.
  ESuma->setText(monto_vista_pedido(redondeo_par(t - i, redondeo_totales_)));
  const Decimal neto = CFactura->decimal(c("TOTAL")) - CFactura->decimal(c("RTFTEMONTO")) -
                       CFactura->decimal(c("RTIVAMONTO")) - CFactura->decimal(c("RTICAMONTO"));
  ENeto->setText(monto_vista_pedido(neto));
  muestre_pie();
  if (edicion_) {
    // Every line is priced again as it is now, then the footer follows the lines.
    comparacion_.total_lineas = cotizacion ? t : CFactura->decimal(c("TOTAL"));
    for (int fila = 0; fila < CDetalle->registros(); ++fila) {
      CDetalle->ir_a(fila);
      CDetalle->editar();
      // The stored unit price is kept; calcule_item does not ask for the list price again. What
      // can change is what follows from the price, and on an order the price itself when it falls
      // outside the article's limits.
      calcule_item();
      CDetalle->grabar();
    }
    CDetalle->primero();
    comparacion_.subtotal = CDetalle->suma(l("TOTAL")) - CDetalle->suma(l("IVAMONTO"));
    // Lowered before the totals so that lines stored from now on refresh the footer through the
    // dataset hook.
    abriendo_ = false;
    calcule_totales();
  }
  abriendo_ = false;
}

// True when the customer is exempt but the document's prices carry the tax. Then the tax has to be
// taken out of each price; for an exempt customer with prices before tax, setting the rate to zero
// is enough.
bool VistaPedido::exento_con_iva() const {
  return exento_ && txt(CFactura->valor(cotizacion ? "COTI_IMPTOS" : "PEDI_IVAINC")) != "N";
}

// Gathers for the line functions what they cannot read themselves. It depends on the current line,
// because the price rounding is looked up by its article, so it has to be built again after moving
// to another one.
ReglasLinea VistaPedido::reglas_linea() const {
  ReglasLinea r;
  r.cotizacion = cotizacion;
  r.redondeo_precio = redondeo_.value(txt(CDetalle->valor("ARTI_COD")), redondeo_precios_);
  r.redondeo_totales = redondeo_totales_;
  r.impuestos_incluidos = txt(CFactura->valor(cotizacion ? "COTI_IMPTOS" : "PEDI_IVAINC")) != "N";
  r.consumo_en_base = consumo_en_base_;
  r.redondear_por_item = por_item_;
  r.responsable_inalc = inalc_;
  return r;
}

// Copies the current line into a plain structure, so that the arithmetic works on values and
// touches no dataset. The two extra tax columns are read only for a quotation.
Linea VistaPedido::lea_linea() const {
  Linea x;
  x.precio = decimal_linea("PRUNIT");
  x.cantidad = decimal_linea("CANT");
  x.dto = decimal_linea("DTOPORC");
  x.dto1 = decimal_linea("DTO1");
  x.dto2 = decimal_linea("DTO2");
  x.dto3 = decimal_linea("DTO3");
  x.iva_porc = decimal_linea("IVAPORC");
  x.consumo = decimal_linea("CONSUMO");
  if (cotizacion) {
    x.inalc = decimal_linea("INALC");
    x.impba = decimal_linea("IMPBA");
  }
  return x;
}

// Writes back the computed amounts but not the price, the quantity or the percentages, which are
// inputs. That is why calcule_item has to write a corrected price to the line itself.
void VistaPedido::escriba_linea(const Linea& x) {
  auto poner = [this](const char* sufijo, Decimal v) { CDetalle->set_valor(l(sufijo), QVariant::fromValue(v)); };
  poner("DTOMONTO", x.dtomonto);
  poner("DTOM1", x.dtom1);
  poner("DTOM2", x.dtom2);
  poner("DTOM3", x.dtom3);
  poner("IVAMONTO", x.iva);
  poner("TOTAL", x.total);
  if (cotizacion) {
    poner("INALCM", x.inalcm);
    // A quotation line takes the warehouse of the point of sale at every calculation; on an order
    // the line keeps its own, which may be chosen per item.
    if (!bodega_punto_.isEmpty()) CDetalle->set_valor("BODE_COD", bodega_punto_);
  }
}

// Recomputes the current line from its price, quantity, discounts and taxes: read, discounts,
// price limits, amounts, write back. The limits are checked here only for an order, as a discount
// can push the net price below the minimum even when the unit price was accepted. A quotation
// checks them when the price is typed. The dataset must already be editable.
void VistaPedido::calcule_item() {
  Linea x = lea_linea();
  const ReglasLinea r = reglas_linea();
  calcule_descuentos(x, r);
  const QString art = txt(CDetalle->valor("ARTI_COD"));
  // A line without article or with a net price of zero has nothing to compare. Zero prices are
  // judged later, when the line is stored.
  if (!cotizacion && menores_costo_ == "NO" && !x.prneto.esCero() && !art.isEmpty()) {
    const QString unidad = texto_linea("UNIDAD");
    const QString incl = txt(CFactura->valor("PEDI_IVAINC"));
    const Decimal tasa = CFactura->decimal("PEDI_TRM");
    // Brings a limit to the terms of the line's price, in this order: currency, tax, rounding.
    // With an exchange rate of 4000, a limit of 4000000 becomes 1000; a rate of zero means local
    // currency and skips the division. Rounding comes last so that the limit ends on the same
    // multiple as the price it is compared with.
    auto convertido = [&](Decimal v) {
      if (!tasa.esCero()) v = entre(v, tasa);
      if (exento_con_iva()) {
        const auto f = kv::filas(fdm->Ketrova,
                                 "SELECT T.TAIV_PORC, A.ARTI_CONSUMO FROM ARTICULO A LEFT JOIN TARIFA_IVA T ON "
                                 "T.TAIV_COD = A.TAIV_COD WHERE A.ARTI_COD = ?",
                                 {art});
        if (!f.empty()) v = precio_sin_iva(v, kv::decimal_de(f[0][0]), kv::decimal_de(f[0][1]), Decimal(1));
      }
      return redondeo_precio(v, r.redondeo_precio);
    };
    const Decimal minimo = convertido(fdmArt->precio_minimov(art, unidad, incl, tasa, 31, prefijo_, nit_, sucursal_));
    // The net price, after discounts, is what must reach the minimum. When it does not, the four
    // percentages are cleared and the price becomes the minimum itself; keeping any discount would
    // bring the net price below the limit again.
    if (x.prneto < minimo) {
      kv::mostrar("Precio menor que el mínimo " + monto_vista_pedido(minimo));
      for (const char* s : {"DTOPORC", "DTO1", "DTO2", "DTO3"})
        CDetalle->set_valor(l(s), QVariant::fromValue(Decimal()));
      CDetalle->set_valor(l("PRUNIT"), QVariant::fromValue(minimo));
      // The corrected line is computed at once, so that what is shown is what the price gives.
      x = lea_linea();
      calcule_descuentos(x, r);
    }
    Decimal maximo = fdmArt->precio_maximov(art, unidad, incl, tasa, 31, prefijo_, nit_, sucursal_);
    // A maximum of zero means the article has none. Here the unit price is compared, not the net
    // one, and the discounts are kept when it is lowered.
    if (!maximo.esCero()) {
      maximo = convertido(maximo);
      if (x.precio > maximo) {
        kv::mostrar("Precio mayor que el máximo.");
        CDetalle->set_valor(l("PRUNIT"), QVariant::fromValue(maximo));
        x = lea_linea();
        calcule_descuentos(x, r);
      }
    }
  }
  // Reached with the figures as finally accepted: after a correction the structure was read and
  // discounted again, so the amounts and the tax follow the corrected price.
  calcule_montos(x, r);
  escriba_linea(x);
}

// Entry point for a value changed in the grid: it picks the rule by field name. Rules write other
// fields of the same line, so en_regla_ turns any change reported meanwhile into nothing; without
// it the price written by the article rule could start the price rule. The guard lowers the flag
// even when a rule throws.
void VistaPedido::CampoCambiado(const QString& campo) {
  if (en_regla_) return;
  modificado_ = true;
  en_regla_ = true;
  const auto fin = qScopeGuard([this] { en_regla_ = false; });
  try {
    if (campo == l("CODBAR"))
      ArticuloChange();
    else if (campo == "LIPR_COD")
      ListaChange();
    else if (campo == l("CANT"))
      CantidadChange();
    else if (campo == l("UNIDAD") && cotizacion)
      UnidadChange();
    else if (campo == l("PRUNIT"))
      PrecioChange();
    else if (campo == l("DTOPORC"))
      DescuentoChange();
    else if (campo == l("DTO1") || campo == l("DTO2") || campo == l("DTO3")) {
      // When the first discount is offered alone, its configured maximum is enforced here: with a
      // maximum of 5, typing 8 leaves 5 and tells the user. A maximum of zero limits nothing. The
      // check applies to quotations.
      if (cotizacion && !adicionales_ && campo == l("DTO1")) {
        const Decimal max1 =
            kv::leer_monto(leer("FACTURACION", "DOCUMENTOS", "MAXIMO DESCUENTO POR ITEM ADICIONAL UNO"))
                .value_or(Decimal());
        if (!max1.esCero() && decimal_linea("DTO1") > max1) {
          CDetalle->set_valor(l("DTO1"), QVariant::fromValue(max1));
          kv::mostrar("El descuento indicado es mayor al máximo permitido");
        }
      }
      calcule_item();
    }
  } catch (const Fin&) {
  }
}

// Brings the article's tax rate into the line and its consumption tax per unit into
// consumo_unidad_. The scratch value is zeroed first so that a tax from the article before cannot
// linger. The article's price rounding is refreshed too, since it depends on the line's price
// list.
void VistaPedido::impuestos() {
  const QString art = txt(CDetalle->valor("ARTI_COD"));
  Aux->set_valor("C", QVariant::fromValue(Decimal()));
  fdmArt->imptos_articulov(art, {CDetalle, l("IVAPORC")}, {Aux, "C"}, cotizacion ? 35 : 34, prefijo_, nit_, sucursal_);
  consumo_unidad_ = Aux->decimal("C");
  redondeo_.insert(art, fdmArt->redondeo_articulo(art, CDetalle->valor("LIPR_COD").toInt()));
}

// Turns the tax per main unit into the tax of the line: a tax of 50 with quantity 3 and a unit of
// 12 gives 50 x 3 x 12 = 1800. A line without a factor counts as 1. Needs consumo_unidad_ to be
// current, so it is called after impuestos or precio_de_lista.
void VistaPedido::consumo_linea() {
  const Decimal factor = CDetalle->es_nulo(l("FACTOR")) ? Decimal(1) : decimal_linea("FACTOR");
  CDetalle->set_valor(l("CONSUMO"), QVariant::fromValue(por(por(consumo_unidad_, decimal_linea("CANT")), factor)));
}

// The list price of the line's article, unit and quantity; the consumption tax of the list comes with it.
void VistaPedido::precio_de_lista() {
  const QString art = txt(CDetalle->valor("ARTI_COD"));
  Aux->set_valor("L", CDetalle->valor("LIPR_COD"));
  Aux->set_valor("C", QVariant::fromValue(Decimal()));
  // With no quantity yet, the price is asked for one unit, so that choosing the article already
  // shows a price before the quantity is typed.
  const Decimal precio = fdmArt->precio_articulo(art, texto_linea("UNIDAD"), {Aux, "L"}, {Aux, "C"},
                                                 decimal_linea("CANT").esCero() ? Decimal(1) : decimal_linea("CANT"),
                                                 punto_, CFactura->decimal(c("TRM")));
  consumo_unidad_ = Aux->decimal("C");
  // An automatic quotation replaces the list price with the cost-based one, yet the list look-up
  // above is still made, because the consumption tax comes from it.
  Decimal p = automatica_ ? precio_costo() : precio;
  if (exento_con_iva()) {
    // The tax is taken out with the line's current rate, and only then is the rate set to zero. In
    // the other order there would be no rate left to take out.
    p = precio_sin_iva(p, decimal_linea("IVAPORC"), consumo_unidad_,
                       CDetalle->es_nulo(l("FACTOR")) ? Decimal(1) : decimal_linea("FACTOR"));
    CDetalle->set_valor(l("IVAPORC"), QVariant::fromValue(Decimal()));
  } else if (exento_) {
    CDetalle->set_valor(l("IVAPORC"), QVariant::fromValue(Decimal()));
  }
  // The customer's surcharge goes on last, on the price already without tax, and the result
  // becomes the line's unit price.
  p = con_recargo(p, fdmfact->recargo_cliente(nit_, sucursal_));
  CDetalle->set_valor(l("PRUNIT"), QVariant::fromValue(p));
  // An order also keeps the price it was given from the list, so that a later change to the unit
  // price can be told from it; the quotation does not write this column.
  if (!cotizacion) CDetalle->set_valor(l("PRLISTA"), QVariant::fromValue(p));
}

// Turns what was typed as an article into a complete line: it resolves searches and scale
// barcodes, loads the article's data and taxes, chooses a price list, which brings the price, and
// checks for repeats. An unknown or inactive article leaves the line without a code, and a refused
// repeat ends the rule with Fin.
void VistaPedido::ArticuloChange() {
  const QString codigo = texto_linea("CODBAR");
  if (codigo.isEmpty()) {
    calcule_item();
    return;
  }
  // A question mark starts a search with the rest as its criterion: "?tor" looks for "tor". The
  // line is completed later, when elegido brings the chosen code.
  if (codigo.startsWith("?")) {
    busque_articulo(codigo.mid(1));
    return;
  }
  // A code that is no article may be a scale label holding both the article and the weight. Its
  // layout comes from the settings, and a conversion factor left empty counts as 1.
  if (cotizacion && !fdmArt->existe_articulo(codigo)) {
    CodigoBalanza b;
    const QString pref =
        leer("FACTURACION", "ARTICULOS", "PREFIJO PARA CODIGOS DE BARRAS QUE INCLUYEN CODIGO Y CANTIDAD");
    const int largo =
        entero_conf("FACTURACION", "ARTICULOS", "TAMANO DEL CODIGO DE ARTICULO INCLUIDO EN EL CODIGO DE BARRAS");
    const int sep = entero_conf("FACTURACION", "ARTICULOS",
                                "POSICIONES DE SEPARACION ENTRE EL CODIGO Y LA CANTIDAD INCLUIDOS EN EL "
                                "CODIGO DE BARRAS");
    const Decimal factor =
        kv::leer_monto(leer("FACTURACION", "ARTICULOS", "FACTOR DE CONVERSION PESO INCLUIDO EN EL CODIGO DE BARRAS"))
            .value_or(Decimal(1));
    if (lea_codigo_balanza(codigo, pref, largo, sep, factor, b)) {
      CDetalle->set_valor(l("CODBAR"), b.articulo);
      // Runs the whole rule again with the article taken from the label. The quantity is set
      // afterwards, because CantidadChange needs the article in place to price the line and check
      // stock, and it is skipped if the extracted code is no article either.
      ArticuloChange();
      if (fdmArt->existe_articulo(b.articulo)) {
        CDetalle->set_valor(l("CANT"), QVariant::fromValue(b.cantidad));
        CantidadChange();
      }
      return;
    }
  }
  // The line may have held another article. The description in particular must be empty before the
  // look-up, since an empty description is how an unknown code is recognised below; the old text
  // would let it pass.
  CDetalle->set_valor(l("DESC"), QVariant());
  CDetalle->set_valor(l("UNIDAD"), QVariant());
  for (const char* s : {"DTO1", "DTO2", "DTO3"}) CDetalle->set_valor(l(s), QVariant::fromValue(Decimal()));
  if (cotizacion) CDetalle->set_valor(l("DTOPORC"), QVariant::fromValue(Decimal()));
  fdmArt->valide_articulo(codigo, {CDetalle, "ARTI_COD"}, {CDetalle, l("DESC")}, {CDetalle, l("UNIDAD")});
  const QString art = txt(CDetalle->valor("ARTI_COD"));
  if (texto_linea("DESC").isEmpty() || art.isEmpty()) {
    CDetalle->set_valor(l("CODBAR"), QVariant());
    CDetalle->set_valor("ARTI_COD", QVariant());
    calcule_item();
    return;
  }
  QString estado;
  fdmArt->estado_articulo(art, estado);
  if (estado != "A") {
    fdm->mostrar_advertencia("El artículo " + art + " está inactivo.");
    CDetalle->set_valor(l("CODBAR"), QVariant());
    CDetalle->set_valor("ARTI_COD", QVariant());
    return;
  }
  if (CDetalle->es_nulo(l("FACTOR"))) CDetalle->set_valor(l("FACTOR"), QVariant::fromValue(Decimal(1)));
  // Comes before the price list is applied, because precio_de_lista reads the line's tax rate and
  // consumo_linea needs the tax per unit.
  impuestos();
  if (exento_) CDetalle->set_valor(l("IVAPORC"), QVariant::fromValue(Decimal()));
  if (cotizacion && inalc_)
    CDetalle->set_valor(l("INALC"),
                        kv::valor_unico(fdm->Ketrova, "SELECT ARTI_INALC FROM ARTICULO WHERE ARTI_COD = ?", {art}));
  if (!decimal_linea("CANT").esCero()) consumo_linea();
  // The article's price lists: the customer's when offered, else the first.
  const auto listas =
      kv::filas(fdm->Ketrova, "SELECT CODLISTA FROM LISTAS_ARTICULO(?, ?, 0, ?, ?, ?) ORDER BY CODLISTA",
                {art, CFactura->valor(c("FECHA")), vigentes_ ? "N" : "S", QTime::currentTime(), fdm->sucursal});
  if (!listas.empty()) {
    int lista = listas[0][0].toInt();
    // The first list found is the default and the customer's own replaces it only when the article
    // has it. With lists 1, 3 and 7, a customer on list 3 gets 3, and a customer on list 5 gets 1.
    for (const auto& f : listas)
      if (f[0].toInt() == lista_cliente_ && lista_cliente_ != 0) lista = lista_cliente_;
    CDetalle->set_valor("LIPR_COD", lista);
    ListaChange();
  }
  // Anything but "SI" makes the other lines be searched for the same article. "NO" refuses the
  // repeat outright; any other value asks the user. The current line is skipped, as it would match
  // itself.
  if (varias_ != "SI") {
    const int actual = CDetalle->posicion();
    for (int i = 0; i < CDetalle->registros(); ++i) {
      if (i == actual || txt(CDetalle->valor(i, "ARTI_COD")) != art) continue;
      if (varias_ == "NO" ||
          !kv::dialogos().pregunta(this, windowTitle(), "Articulo previamente facturado. Repetir?")) {
        if (varias_ == "NO") kv::mostrar("Articulo previamente facturado.");
        CDetalle->cancelar();
        CDetalle->localizar(l("ITEM"), CDetalle->valor(i, l("ITEM")));
        // The new line has been cancelled and the cursor now stands on the line that already had
        // the article. Going on would run calcule_item on that other line, so the rule is cut
        // short here.
        throw Fin{};
      }
      // One accepted repeat is enough; the user is not asked again for each further line with the
      // same article.
      break;
    }
  }
  calcule_item();
}

// Applies the line's price list: price, suggested percentage and the first two extra discounts,
// then the amounts. Without a list, shown as 0, the price stays as it is and just the amounts are
// computed.
void VistaPedido::ListaChange() {
  if (txt(CDetalle->valor("ARTI_COD")).isEmpty()) return;
  if (CDetalle->valor("LIPR_COD").toInt() == 0) {
    calcule_item();
    return;
  }
  precio_de_lista();
  if (sugerir_dto_ != "NINGUNO" && !sugerir_dto_.isEmpty()) {
    const QString art = txt(CDetalle->valor("ARTI_COD"));
    const auto f = kv::filas(fdm->Ketrova,
                             "SELECT G.GRUP_DSCTO, M.MARC_DSCTO, L.LIPR_DSCTO FROM ARTICULO A "
                             "LEFT JOIN GRUPO G ON G.GRUP_COD = A.GRUP_COD "
                             "LEFT JOIN MARCAS M ON M.MARC_COD = A.MARC_COD "
                             "LEFT JOIN LISTA_PRECIOS L ON L.LIPR_COD = ? WHERE A.ARTI_COD = ?",
                             {CDetalle->valor("LIPR_COD"), art});
    Decimal g, m;
    if (!f.empty()) {
      // "AMBOS" adds the discount of the merchandise group to that of the price list: 5 and 3
      // suggest 8. "MARCA" uses the brand's alone. The result replaces the line's percentage, even
      // with zero when nothing is defined.
      if (sugerir_dto_ == "GRUPO" || sugerir_dto_ == "AMBOS") g = kv::decimal_de(f[0][0]);
      if (sugerir_dto_ == "MARCA") g = kv::decimal_de(f[0][1]);
      if (sugerir_dto_ == "LISTA" || sugerir_dto_ == "AMBOS") m = kv::decimal_de(f[0][2]);
    }
    CDetalle->set_valor(l("DTOPORC"), QVariant::fromValue(g + m));
  }
  if (adicionales_) {
    const auto f =
        kv::filas(fdm->Ketrova, "SELECT PRAR_DTO1, PRAR_DTO2 FROM PRECIOS_ARTICULO WHERE ARTI_COD = ? AND LIPR_COD = ?",
                  {CDetalle->valor("ARTI_COD"), CDetalle->valor("LIPR_COD")});
    if (!f.empty()) {
      // A null discount in the price table leaves the line's own untouched, while a stored zero is
      // copied and clears it.
      if (!f[0][0].isNull()) CDetalle->set_valor(l("DTO1"), QVariant::fromValue(kv::decimal_de(f[0][0])));
      if (!f[0][1].isNull()) CDetalle->set_valor(l("DTO2"), QVariant::fromValue(kv::decimal_de(f[0][1])));
    }
  }
  calcule_item();
  // Left to the end so that this line is complete before its list is spread to the others, which
  // happens only if the whole column is selected.
  copie_columna("LIPR_COD");
}

// Checks the quantity and prices the line again for it. The list price can depend on the quantity,
// so it is asked anew and replaces a unit price typed earlier. With no quantity or no article,
// just the amounts are recomputed.
void VistaPedido::CantidadChange() {
  Decimal q = decimal_linea("CANT");
  if (!q.esCero() && !txt(CDetalle->valor("ARTI_COD")).isEmpty()) {
    // A negative quantity is turned into zero and the line recomputed before the message appears,
    // so the user sees the line as it was left.
    if (q < Decimal() && !negativas_) {
      CDetalle->set_valor(l("CANT"), QVariant::fromValue(Decimal()));
      calcule_item();
      kv::mostrar("La cantidad no puede ser negativa.");
      return;
    }
    if (cotizacion && !fdmArt->usa_decimales && !q.fraccion().esCero()) {
      // When decimals are not used, a quotation rounds the quantity to a whole number, halves to
      // the even side: 2.5 becomes 2 and 3.5 becomes 4.
      q = q.redondeado(0, Redondeo::MitadPar);
      CDetalle->set_valor(l("CANT"), QVariant::fromValue(q));
    }
    // The order matters. impuestos puts back the article's tax rate, which precio_de_lista sets to
    // zero for an exempt customer and needs again to take the tax out; precio_de_lista renews the
    // tax per unit, which consumo_linea then multiplies.
    impuestos();
    precio_de_lista();
    consumo_linea();
    calcule_item();
    // Last, because a lack of stock may set the quantity back to zero and compute the line once
    // more.
    existencias();
    return;
  }
  calcule_item();
}

// Changes the unit of a quotation line. The factor is refreshed before the consumption tax is
// computed, since a box of 12 carries twelve times the tax of one unit, and the price is looked up
// again because it goes by unit.
void VistaPedido::UnidadChange() {
  const QString art = txt(CDetalle->valor("ARTI_COD"));
  if (art.isEmpty()) return;
  fdmArt->valide_unidad(art, {CDetalle, l("UNIDAD")});
  CDetalle->set_valor(l("FACTOR"), QVariant::fromValue(fdmArt->factor_unidad(art, texto_linea("UNIDAD"))));
  impuestos();
  precio_de_lista();
  if (!decimal_linea("CANT").esCero()) {
    consumo_linea();
    existencias();
  }
  calcule_item();
}

// Holds a typed price to the article's limits and then to its price list. Each check corrects the
// price in the line and tells the user, and later checks read it back from the line, so they work
// on the corrected value. An empty price or a line without article skips them.
void VistaPedido::PrecioChange() {
  const Decimal precio = decimal_linea("PRUNIT");
  const QString art = txt(CDetalle->valor("ARTI_COD"));
  if (precio.esCero() || art.isEmpty()) {
    calcule_item();
    return;
  }
  const QString unidad = texto_linea("UNIDAD");
  const QString incl = txt(CFactura->valor(cotizacion ? "COTI_IMPTOS" : "PEDI_IVAINC"));
  const Decimal tasa = CFactura->decimal(c("TRM"));
  const int r = redondeo_.value(art, redondeo_precios_);
  if (menores_costo_ == "NO") {
    Decimal minimo = fdmArt->precio_minimov(art, unidad, incl, tasa, 31, prefijo_, nit_, sucursal_);
    // The minimum is in local currency: a foreign-currency document compares it at its exchange rate, as the
    // line computation does.
    if (!tasa.esCero()) minimo = entre(minimo, tasa);
    if (exento_con_iva()) {
      const auto f = kv::filas(fdm->Ketrova,
                               "SELECT T.TAIV_PORC, A.ARTI_CONSUMO FROM ARTICULO A LEFT JOIN TARIFA_IVA T ON "
                               "T.TAIV_COD = A.TAIV_COD WHERE A.ARTI_COD = ?",
                               {art});
      if (!f.empty()) minimo = precio_sin_iva(minimo, kv::decimal_de(f[0][0]), kv::decimal_de(f[0][1]), Decimal(1));
    }
    if (cotizacion) minimo = redondeo_precio(minimo, r);
    if (precio < minimo) {
      kv::mostrar("Precio menor que el mínimo.");
      CDetalle->set_valor(l("PRUNIT"), QVariant::fromValue(minimo));
    }
    Decimal maximo = fdmArt->precio_maximov(art, unidad, incl, tasa, 31, prefijo_, nit_, sucursal_);
    if (!maximo.esCero()) {
      if (!tasa.esCero()) maximo = entre(maximo, tasa);
      maximo = redondeo_precio(maximo, r);
      if (decimal_linea("PRUNIT") > maximo) {
        kv::mostrar("Precio mayor que el máximo.");
        CDetalle->set_valor(l("PRUNIT"), QVariant::fromValue(maximo));
      }
    }
  }
  // The setting and the line's list decide together what to compare with: a message ends the rule,
  // optionally clearing the price; otherwise the answer tells whether a list price has to be
  // looked up and from which list.
  const ListaComparacion lc = lista_comparacion(precio_lista_, CDetalle->valor("LIPR_COD").toInt());
  if (!lc.mensaje.isEmpty()) {
    if (lc.borrar_precio) CDetalle->set_valor(l("PRUNIT"), QVariant());
    calcule_item();
    kv::mostrar(lc.mensaje);
    return;
  }
  if (lc.revisar) {
    const Decimal c0 = decimal_linea("CONSUMO");
    Aux->set_valor("L", lc.lista);
    Aux->set_valor("C", QVariant::fromValue(Decimal()));
    Decimal p =
        fdmArt->precio_articulo(art, unidad, {Aux, "L"}, {Aux, "C"},
                                decimal_linea("CANT").esCero() ? Decimal(1) : decimal_linea("CANT"), punto_, tasa);
    if (exento_con_iva()) {
      p = redondeo_precio(precio_sin_iva(p, decimal_linea("IVAPORC"), Aux->decimal("C"), Decimal(1)), r);
      CDetalle->set_valor(l("IVAPORC"), QVariant::fromValue(Decimal()));
    }
    // A price below the list's is raised to it. The consumption tax of that list comes along, and
    // the line is computed before the user is told.
    if (decimal_linea("PRUNIT") < p) {
      CDetalle->set_valor(l("PRUNIT"), QVariant::fromValue(p));
      consumo_unidad_ = Aux->decimal("C");
      if (!decimal_linea("CANT").esCero()) consumo_linea();
      calcule_item();
      kv::mostrar("Precio menor al de lista de precios.");
      return;
    }
    CDetalle->set_valor(l("CONSUMO"), QVariant::fromValue(c0));
  }
  if (cotizacion && si("FACTURAS", "ASIGNAR CODIGO LISTA PRECIOS AL DIGITAR PRECIO MANUAL")) {
    const QVariant lista = kv::valor_unico(fdm->Ketrova, "SELECT LISTA FROM LISTA_ASIGNAR(?, ?)",
                                           {art, QVariant::fromValue(decimal_linea("PRUNIT"))});
    // Only the list's code is written, without running ListaChange, which would replace the typed
    // price with the price of that list.
    if (!lista.isNull()) CDetalle->set_valor("LIPR_COD", lista);
  }
  calcule_item();
}

// Lowers a typed percentage to the strictest limit that applies, one after another. Typing 20 with
// an article maximum of 15 and a customer maximum of 10 leaves 10. No message is shown; the
// corrected figure appears in the cell.
void VistaPedido::DescuentoChange() {
  Decimal d = decimal_linea("DTOPORC");
  const QString art = txt(CDetalle->valor("ARTI_COD"));
  if (!art.isEmpty()) {
    const Decimal max = fdmArt->descuento_articulo(art);
    if (d > max) d = max;
  }
  // "ITEM" limits the lines of both documents. "AMBOS" does so here for a quotation only; for the
  // footer it is handled where that percentage is typed.
  if ((validar_dto_ == "ITEM" || (cotizacion && validar_dto_ == "AMBOS")) && d > dtomax_cliente_) d = dtomax_cliente_;
  // The quotation's cap by the article's group or brand, or by the line's list; none set caps nothing.
  if (cotizacion && !art.isEmpty() && (tope_dto_ == "GRUPO" || tope_dto_ == "MARCA" || tope_dto_ == "LISTA")) {
    const QString sql = tope_dto_ == "GRUPO"   ? "SELECT G.GRUP_DSCTO FROM ARTICULO A JOIN GRUPO G ON G.GRUP_COD = "
                                                 "A.GRUP_COD WHERE A.ARTI_COD = ?"
                        : tope_dto_ == "MARCA" ? "SELECT M.MARC_DSCTO FROM ARTICULO A JOIN MARCAS M ON M.MARC_COD = "
                                                 "A.MARC_COD WHERE A.ARTI_COD = ?"
                                               : "SELECT LIPR_DSCTO FROM LISTA_PRECIOS WHERE LIPR_COD = ?";
    const QVariant tope =
        kv::valor_unico(fdm->Ketrova, sql, {tope_dto_ == "LISTA" ? CDetalle->valor("LIPR_COD") : QVariant(art)});
    const Decimal maximo = tope.isNull() ? Decimal() : kv::decimal_de(tope);
    if (!maximo.esCero() && d > maximo) d = maximo;
  }
  CDetalle->set_valor(l("DTOPORC"), QVariant::fromValue(d));
  calcule_item();
  // The limited value is what gets copied to the other lines, and each of them then runs this rule
  // with its own article's limits.
  copie_columna(l("DTOPORC"));
}

// Checks the line's quantity against the stock of its warehouse and acts as the settings say: a
// warning, or the quantity back to zero. The decisions are taken by revisa_existencia and
// veredicto_existencia; this method gathers what they need.
void VistaPedido::existencias() {
  const QString art = txt(CDetalle->valor("ARTI_COD"));
  const QString bodega = cotizacion ? bodega_punto_ : txt(CDetalle->valor("BODE_COD"));
  ReglasExistencia r;
  r.cotizacion = cotizacion;
  r.validar = cotizacion ? si("COTIZACIONES", "VALIDAR EXISTENCIAS DESDE LA COTIZACION") : validar_existencias_;
  r.accion_insuficiente = leer("INVENTARIO", "EXISTENCIAS", "ACCION A TOMAR SI LA EXISTENCIA ES INSUFICIENTE");
  r.accion_reservada = leer("INVENTARIO", "EXISTENCIAS", "ACCION A TOMAR SI LA EXISTENCIA ESTA RESERVADA");
  r.avisar_minimo = leer("INVENTARIO", "EXISTENCIAS", "AVISAR SI EXISTENCIA BAJO MINIMO") == "SI";
  ArticuloExistencia a;
  if (!cotizacion) {
    const auto f = kv::filas(fdm->Ketrova, "SELECT ARTI_EXIST, ARTI_ENSAMBLE FROM ARTICULO WHERE ARTI_COD = ?", {art});
    if (!f.empty()) {
      // An article is stock-controlled unless marked "N", so an empty mark still counts as
      // controlled. For an assembled article an empty mark means it is not one.
      a.controla = txt(f[0][0]) != "N";
      a.ensamble = txt(f[0][1]) != "N" && !txt(f[0][1]).isEmpty();
    }
    const int evento = int(CFactura->entero("PEDI_EVENTO"));
    if (evento != 0)
      a.evento_sin_existencias =
          txt(kv::valor_unico(fdm->Ketrova, "SELECT EVVE_EXIS FROM EVENTOS_VENTAS WHERE EVVE_ID = ?", {evento})) != "S";
  }
  // Tells whether the check applies at all, before the permission and the stock queries are asked
  // for, since this runs at every change of quantity.
  if (!revisa_existencia(r, a, art, bodega)) return;
  if (!cotizacion) r.ver_disponible = fdm->valide_acceso("FACTURACION", 4);
  const QDate fecha = CFactura->valor(c("FECHA")).toDate();
  Existencia e;
  const auto f =
      kv::filas(fdm->Ketrova, "SELECT EXISTENCIA, RESERVADO FROM EXISTENCIAS_UNIDAD(?, ?, ?) WHERE BODEGA = ?",
                {art, fecha, texto_linea("UNIDAD"), bodega});
  // No row means the warehouse has no record of the article; hay_fila stays false, so the verdict
  // can tell that from a stock of zero.
  if (!f.empty()) {
    e.hay_fila = true;
    e.existencia = kv::decimal_de(f[0][0]);
    e.reservado = kv::decimal_de(f[0][1]);
    e.minimo = kv::decimal_de(
        kv::valor_unico(fdm->Ketrova, "SELECT MINIMO FROM MINIMO_ARTICULO(?, ?, ?)", {art, fecha, bodega}));
  }
  const VeredictoExistencia v = veredicto_existencia(r, e, decimal_linea("CANT"), bodega);
  for (const QString& aviso : v.advertencias) fdm->mostrar_advertencia(aviso);
  if (v.cantidad_cero) {
    // The line is recomputed with quantity zero before the message, and the cursor is then put
    // back in the line so that another quantity can be typed.
    CDetalle->set_valor(l("CANT"), QVariant::fromValue(Decimal()));
    calcule_item();
    kv::mostrar(v.mensaje);
    DBGrid1->setCurrentIndex(DBGrid1->model()->index(DBGrid1->currentIndex().row(), 1));
  }
}

// Gives a new line its number and defaults, and refuses it when the document has reached the
// configured limit of items; a limit of 0 means none. The refusal cancels the record and throws,
// so that the insertion does not go on.
void VistaPedido::nueva_linea() {
  if (max_items_ > 0 && CDetalle->registros() > max_items_) {
    QApplication::beep();
    CDetalle->cancelar();
    throw kv::Abortar();
  }
  modificado_ = true;
  CDetalle->set_valor(c("ID"), id_);
  // Numbers grow for as long as the window is open, so a line deleted and one added later never
  // share an item number.
  CDetalle->set_valor(l("ITEM"), ++contador_);
  CDetalle->set_valor(l("ANULADO"), "N");
  CDetalle->set_valor(l("TRANSMIT"), "N");
  // Written as zeros rather than left null, so that the sums and comparisons of the rules start
  // from real numbers.
  for (const char* s : {"CANT", "PRUNIT", "IVAPORC", "DTOPORC", "CONSUMO", "DTO1", "DTO2", "DTO3"})
    CDetalle->set_valor(l(s), QVariant::fromValue(Decimal()));
  if (!cotizacion)
    for (const char* s : {"REMISIONAD", "FACTURAD"}) CDetalle->set_valor(l(s), QVariant::fromValue(Decimal()));
  CDetalle->set_valor(l("FACTOR"), QVariant::fromValue(Decimal(1)));
  CDetalle->set_valor("BODE_COD", bodega_punto_);
  if (lista_cliente_ != 0) CDetalle->set_valor("LIPR_COD", lista_cliente_);
  ERef->clear();
  // A quotation line started in "Descripción" is a description line.
  const QString desde = columna_nueva_;
  // The remembered column serves one line only; left in place, it would turn a later line, started
  // elsewhere, into a description line.
  columna_nueva_.clear();
  if (cotizacion && desde == l("DESC") && si("DOCUMENTOS", "PERMITIR RENGLONES DE DESCRIPCION ADICIONALES")) {
    CDetalle->set_valor(l("CODBAR"), kLineaTexto);
    // The article rule is run directly instead of through CampoCambiado, so the flag has to be
    // raised and the Fin exception caught here as well.
    en_regla_ = true;
    const auto fin = qScopeGuard([this] { en_regla_ = false; });
    try {
      ArticuloChange();
    } catch (const Fin&) {
    }
  }
}

// Last check before a line is accepted. Throwing Abortar keeps it from being stored: silently for
// a line without article, which is dropped, and after a message for a zero quantity or price the
// settings do not allow.
void VistaPedido::antes_grabar_linea() {
  if (txt(CDetalle->valor("ARTI_COD")).isEmpty()) {
    CDetalle->cancelar();
    throw kv::Abortar();
  }
  // Lines already stored are not judged again while the document opens; refusing one there would
  // interrupt the opening.
  if (abriendo_) return;
  for (const char* s : {"DTOPORC", "DTOMONTO"})
    if (CDetalle->es_nulo(l(s))) CDetalle->set_valor(l(s), QVariant::fromValue(Decimal()));
  if (decimal_linea("IVAMONTO") < Decimal()) {
    CDetalle->set_valor(l("IVAMONTO"), QVariant::fromValue(Decimal()));
    kv::mostrar(
        "El IVA no puede ser negativo. Revise el precio unitario y el valor del impuetso al consumo del "
        "producto.");
  }
  // A description line carries no amounts.
  if (txt(CDetalle->valor("ARTI_COD")) == kLineaTexto) return;
  // The two documents are governed by differently named settings for a zero quantity; the zero
  // price below has one setting for both.
  const QString ceros = cotizacion ? "PERMITIR CANTIDADES Y PRECIOS EN CERO" : "PERMITIR CANTIDADES EN CERO";
  if (decimal_linea("CANT").esCero() && !si("DOCUMENTOS", ceros)) {
    kv::mostrar("No puede dejar la cantidad en cero.");
    throw kv::Abortar();
  }
  if (decimal_linea("PRUNIT").esCero() && !si("DOCUMENTOS", "PERMITIR PRECIOS EN CERO")) {
    kv::mostrar("No puede dejar el precio vacio.");
    throw kv::Abortar();
  }
}

// Gathers for the totals functions the settings, the customer's withholding data and, when
// withholdings go by article, the base and rates of every line. It is built anew at each
// calculation, because the lines and the document's date may have changed.
ReglasTotales VistaPedido::reglas_totales() {
  ReglasTotales r;
  r.redondeo_totales = redondeo_totales_;
  r.descuento_igual_suma = cotizacion
                               ? si("COTIZACIONES", "DESCUENTO PIE COTIZACION IGUAL A SUMA DE DESCUENTOS POR ITEM")
                               : si("PEDIDOS", "DESCUENTO PIE PEDIDO IGUAL A SUMA DE DESCUENTOS POR ITEM");
  r.columnas_adicionales = adicionales_;
  r.retenciones_por_articulo = retenciones_articulo_;
  r.base_cliente = fdmter->base_rtfte_cli(nit_);
  const auto f = kv::filas(fdm->Ketrova, "SELECT CLIE_RTICABASE, CLIE_RTEFTE FROM CLIENTES WHERE TERC_NIT = ?", {nit_});
  if (!f.empty()) {
    r.base_ica = kv::decimal_de(f[0][0]);
    r.cliente_retiene = !kv::decimal_de(f[0][1]).esCero();
  }
  r.tasa_cambio = CFactura->decimal(c("TRM"));
  r.responsable_inalc = inalc_;
  r.consumo_en_base_retencion = si("FACTURAS", "INCLUIR IMPOCONSUMO EN BASE DE LA RETENCION EN LA FUENTE");
  r.retenciones_manuales = si("DOCUMENTOS", "PERMITIR MODIFICAR MANUALMENTE EL MONTO DE LAS RETENCIONES");
  r.cree_sin_base = leer("CARTERA", "SALDOS",
                         "CALCULAR RETENCION DEL CREE A PARTIR DE LA BASE DE RETENCION EN LA "
                         "FUENTE") == "NO";
  bool valida = true;
  const auto autoretenedor =
      fdm->configuracion_fecha("CARTERA", "SALDOS", "FECHA AUTORETENEDOR DE RETENCION CREE", valida);
  // Without a configured date the answer is no. With one, documents dated before it are treated
  // differently from those of that day or later.
  r.antes_autoretenedor = autoretenedor && CFactura->valor(c("FECHA")).toDate() < *autoretenedor;
  if (retenciones_articulo_) {
    // The lines' withholdings by their article's rates.
    for (int i = 0; i < CDetalle->registros(); ++i) {
      const QString art = txt(CDetalle->valor(i, "ARTI_COD"));
      if (art.isEmpty()) continue;
      const auto a = kv::filas(fdm->Ketrova,
                               "SELECT COAR_RTFTE, COAR_RTBASE, COAR_RTICA, COAR_RTICAB FROM CONTABIL_ARTICULO "
                               "WHERE ARTI_COD = ?",
                               {art});
      LineaRetencion lr;
      // The base is the line's total without its taxes: 12400 with 1900 of VAT and 500 of
      // consumption tax gives 10000. In a quotation set to include the consumption tax in the base
      // it stays in, giving 10500.
      lr.monto = kv::decimal_de(CDetalle->valor(i, l("TOTAL"))) - kv::decimal_de(CDetalle->valor(i, l("IVAMONTO")));
      if (!(cotizacion && r.consumo_en_base_retencion)) lr.monto -= kv::decimal_de(CDetalle->valor(i, l("CONSUMO")));
      if (!a.empty()) {
        lr.rtfte = kv::decimal_de(a[0][0]);
        lr.rtbase = kv::decimal_de(a[0][1]);
        lr.rtica = kv::decimal_de(a[0][2]);
        lr.rticabase = kv::decimal_de(a[0][3]);
      }
      // An article without accounting rates is still added, with the default rates of the
      // structure, so that its amount is not lost from the list.
      r.lineas.push_back(lr);
      if (!cotizacion) r.retencion_lineas += retencion_linea(lr.monto, lr.rtfte, lr.rtbase);
    }
  }
  return r;
}

// Adds up the lines, lets the totals function of this kind of document work out the footer, and
// writes the result to the header and the screen. The flag makes a call arriving while one is
// running do nothing, and the guard lowers it again on any way out.
void VistaPedido::calcule_totales() {
  if (en_totales_) return;
  en_totales_ = true;
  const auto fin = qScopeGuard([this] { en_totales_ = false; });
  if (!CFactura->editando()) CFactura->editar();
  SumasPedido s;
  s.total = CDetalle->suma(l("TOTAL"));
  s.iva = CDetalle->suma(l("IVAMONTO"));
  s.consumo = CDetalle->suma(l("CONSUMO"));
  s.dto1 = CDetalle->suma(l("DTOM1"));
  s.dto2 = CDetalle->suma(l("DTOM2"));
  s.dto3 = CDetalle->suma(l("DTOM3"));
  // DTOMONTO is a discount per unit and must be multiplied by the quantity: 100 on 3 units adds
  // 300. The amounts of the three extra discounts already cover the whole line and are simply
  // summed above.
  for (int i = 0; i < CDetalle->registros(); ++i)
    s.dtos += por(kv::decimal_de(CDetalle->valor(i, l("DTOMONTO"))), kv::decimal_de(CDetalle->valor(i, l("CANT"))));
  if (cotizacion) s.inalc = CDetalle->suma(l("INALCM"));
  Pie p;
  auto d = [this](const char* sufijo) { return CFactura->decimal(c(sufijo)); };
  p.dtopor = d("DTOPOR");
  p.dtomonto = d("DTOMONTO");
  p.adicional = d("ADICIONAL");
  p.extra = d("EXTRA");
  p.rtfteporc = d("RTFTEPOR");
  p.rtftemonto = d("RTFTEMONTO");
  p.rtivaporc = d("RTIVAPOR");
  p.rtivamonto = d("RTIVAMONTO");
  p.rticaporc = d("RTICAPOR");
  p.rticamonto = d("RTICAMONTO");
  if (cotizacion) {
    p.dtofpor = d("DTOFPOR");
    p.dtofmonto = d("DTOFMONTO");
  } else {
    p.rtcree = d("RTCREE");
    p.rtcreem = d("RTCREEM");
  }
  // The state of the field is an input of the rule, which may change it; the result is applied to
  // both discount fields further down.
  p.descuento_solo_lectura = EDtoMonto->isReadOnly();
  const ReglasTotales r = reglas_totales();
  const QString mensaje =
      cotizacion ? totales_cotizacion(s, p, comparacion_, r) : totales_pedido(s, p, comparacion_, r);
  auto poner = [this](const char* sufijo, Decimal v) {
    // Writes a column only when its value differs or it was null, so a null is filled with its
    // computed amount, zero included, and the others are not touched needlessly.
    if (CFactura->decimal(c(sufijo)) != v || CFactura->es_nulo(c(sufijo)))
      CFactura->set_valor(c(sufijo), QVariant::fromValue(v));
  };
  poner("DTOMONTO", p.dtomonto);
  poner("IVAMONTO", p.iva);
  poner("TOTAL", p.total);
  poner("DTOIT1", p.dtoit1);
  poner("DTOIT2", p.dtoit2);
  poner("DTOIT3", p.dtoit3);
  poner("RTFTEMONTO", p.rtftemonto);
  poner("RTIVAMONTO", p.rtivamonto);
  poner("RTICAMONTO", p.rticamonto);
  if (cotizacion) {
    poner("DTOFMONTO", p.dtofmonto);
  } else {
    poner("RTCREEM", p.rtcreem);
  }
  if (p.descuento_solo_lectura) {
    EDtoPor->setReadOnly(true);
    EDtoMonto->setReadOnly(true);
  }
  ESuma->setText(monto_vista_pedido(p.suma_mercancia));
  ENeto->setText(monto_vista_pedido(p.neto));
  EInalc->setText(monto_vista_pedido(p.inalc));
  muestre_pie();
  // Shown last, when the footer on screen already has the figures the message refers to.
  if (!mensaje.isEmpty()) kv::mostrar(mensaje);
}

// Opens the article search, passing the criterion and the current article through the data
// modules. The choice arrives later in elegido.
void VistaPedido::busque_articulo(const QString& criterio) {
  fdm->articulos_modo_n = true;
  fdm->codigo_articulo = txt(CDetalle->valor("ARTI_COD"));
  fdmArt->criterio_busqueda_articulo = criterio;
  // Takes out the text typed to search, such as "?tor", so that it does not stay in the line as if
  // it were a code if nothing is chosen.
  if (CDetalle->editando() && txt(CDetalle->valor("ARTI_COD")).isEmpty()) CDetalle->set_valor(l("CODBAR"), QVariant());
  abrir_eleccion("TFBuscarti", [this] { elegido(); });
}

// Receives the article chosen in the search and runs the article rule for it as if it had been
// typed. The shared code is cleared at once, and an empty one means nothing was chosen. When no
// line is being edited, the article goes into a new one.
void VistaPedido::elegido() {
  const QString codigo = fdm->codigo_articulo.trimmed();
  fdm->codigo_articulo.clear();
  if (codigo.isEmpty() || !edicion_) return;
  if (!CDetalle->editando()) DBGrid1->insertar_linea();
  CDetalle->set_valor(l("CODBAR"), codigo);
  CampoCambiado(l("CODBAR"));
}

// The quotation priced at cost: the last cost of the line's unit plus the minimum profit percentage.
Decimal VistaPedido::precio_costo() const {
  const QString art = txt(CDetalle->valor("ARTI_COD"));
  const Decimal costo = fdmArt->ultimo_costo(art, texto_linea("UNIDAD"), CFactura->valor(c("FECHA")).toDate());
  // The margin is added over the cost: a cost of 1000 with 25 % gives 1250, which is then rounded
  // as the article's prices are.
  return redondeo_precio(por(costo, Decimal(1) + entre(margen_, Decimal(100))),
                         redondeo_.value(art, redondeo_precios_));
}

// Prices an automatic quotation at cost plus margin, with no discount, each time the window
// becomes active, so a new purchase cost seen in a child window is taken up on return. Other
// documents leave at the first test. A rule in progress also stops it, since a message box closing
// can activate the window in the middle of one.
void VistaPedido::FormActivate() {
  if (!automatica_ || !edicion_ || en_regla_) return;
  LMinimos->show();
  BCompras->setEnabled(true);
  en_regla_ = true;
  const auto fin = qScopeGuard([this] { en_regla_ = false; });
  const int actual = CDetalle->posicion();
  for (int fila = 0; fila < CDetalle->registros(); ++fila) {
    CDetalle->ir_a(fila);
    if (txt(CDetalle->valor("ARTI_COD")).isEmpty()) continue;
    CDetalle->editar();
    CDetalle->set_valor(l("PRUNIT"), QVariant::fromValue(precio_costo()));
    CDetalle->set_valor(l("DTOPORC"), QVariant::fromValue(Decimal()));
    calcule_item();
    CDetalle->grabar();
  }
  // Returns to the line the user was on; a position below zero means there was none.
  if (actual >= 0) CDetalle->ir_a(actual);
}

// Shows the description and reference of the current line. The line's own text comes first, as it
// may have been edited for this document; the article's description is the fallback.
void VistaPedido::muestre_linea() {
  const QString art = CDetalle->vacio() ? QString() : txt(CDetalle->valor("ARTI_COD"));
  QString descripcion = CDetalle->vacio() ? QString() : texto_linea("DESC");
  if (descripcion.isEmpty() && !art.isEmpty()) fdmArt->desc_articulo(art, descripcion);
  EDescripcion->setText(descripcion.trimmed());
  ERef->setText(art.isEmpty() ? QString() : kv::MarcoVista::referencia(art, texto_linea("CODBAR")));
}

// Costs one line for the profit columns. It works on the dataset it is given, since it is called
// from the calculation hook, where the net price has just been set. Empty and description lines
// have no cost and are left out.
void VistaPedido::calcule_utilidad(kv::ClientDataSet& d) {
  const QString art = txt(d.valor("ARTI_COD"));
  if (art.isEmpty() || art == kLineaTexto) return;
  marco_vista->costear_linea(d, art, txt(d.valor(l("UNIDAD"))), d.decimal(l("CANT")), d.decimal("PRNETO"),
                             CFactura->valor(c("FECHA")).toDate(),
                             txt(CFactura->valor(cotizacion ? "COTI_IMPTOS" : "PEDI_IVAINC")));
}

// Closes the first open floating panel; only when none was open, and there is a line, does it open
// the line's detail panel.
void VistaPedido::F5() {
  if (marco_vista->ocultar_primero({GroupBox2, GroupBox3, GroupBox4, PEspecifica}) || CDetalle->vacio()) return;
  llenando_ = true;
  const auto fin = qScopeGuard([this] { llenando_ = false; });
  EReferencia->setText(texto_linea("REFERENCIA"));
  EObsLinea->setPlainText(kv::texto_valor(CDetalle->valor(l("OBS"))));
  marco_vista->mostrar(PLinea, EReferencia);
}

// Closes one panel per press, the line's detail included, and closes the window only when no panel
// is left open.
void VistaPedido::Esc() {
  if (!marco_vista->ocultar_primero({GroupBox2, GroupBox3, GroupBox4, PEspecifica, PLinea})) cerrar();
}

void VistaPedido::peso_y_volumen() {
  DBGrid1->terminar_edicion();
  // A line still being typed is stored first, so that the sums include it; if it is refused, the
  // panel does not open. A new line without an article is left alone.
  if (CDetalle->editando() && !txt(CDetalle->valor("ARTI_COD")).isEmpty() && !DBGrid1->grabar_linea()) return;
  kv::MarcoVista::peso_y_volumen(*CDetalle, EPesoTotal, EVolumen);
  marco_vista->mostrar(GroupBox2, SBContinuaPeso);
}

void VistaPedido::utilidad() { marco_vista->mostrar(GroupBox3, DBGridUtilidad); }

void VistaPedido::referencia() {
  if (cotizacion) return;
  auto d = [this](const char* columna) { return txt(CFactura->valor(columna)); };
  EDetCli->setText(d("PEDI_DETCLI"));
  EDetCliNom->setText(d("PEDI_DETCLINOM"));
  EDetCliDir->setText(d("PEDI_DETCLIDIR"));
  EDetCliCiu->setText(d("PEDI_DETCLICIU"));
  EDetCliTel->setText(d("PEDI_DETCLITEL"));
  EDetEmail->setText(d("PEDI_DETEMAIL"));
  const QString regimen = d("PEDI_DETCLIREGIMEN");
  // Two codes have a name to show; any other value is shown as stored, so an unknown one is not
  // hidden.
  EDetCliRegimen->setText(regimen == "C" ? "Contributivo" : regimen == "S" ? "Subsidiado" : regimen);
  EDetCliCategoria->setText(d("PEDI_DETCLICATEGORIA"));
  EDetCliMipres->setText(d("PEDI_DETCLIMIPRES"));
  EDetCliTr->setText(d("PEDI_DETCLITR"));
  marco_vista->mostrar(GroupBox4, SBContinuaReferencia);
}

// What a double click does depends on the column: stock for the warehouse, quantity and, on an
// order, the unit; the article search for the article; the specifications for the remaining
// columns of an order. Stock can also be consulted in a quotation that is only being viewed; the
// rest needs editing.
void VistaPedido::doble_clic(const QString& campo) {
  if (CDetalle->vacio()) return;
  const QString art = txt(CDetalle->valor("ARTI_COD"));
  const bool stock = campo == "BODE_COD" || campo == l("CANT") || (!cotizacion && campo == l("UNIDAD"));
  if (stock && (edicion_ || cotizacion)) {
    marco_vista->existencias(art, CFactura->valor(c("FECHA")).toDate());
    return;
  }
  if (!edicion_) return;
  if (campo == l("CODBAR") || (!cotizacion && campo == l("DESC"))) {
    DBGrid1->terminar_edicion();
    busque_articulo(QString());
    return;
  }
  if (cotizacion || campo == l("DESC")) return;
  // The answers to the line's specifications, when it has any.
  const int item = int(CDetalle->entero(l("ITEM")));
  // The item number is captured by value, so the filter stays on the line that was clicked. When
  // no answers belong to it, the panel is not shown.
  CEspecifica->set_filtro([item](const kv::Registro& r) { return r.valor("DOES_ITEM").toInt() == item; });
  if (CEspecifica->vacio()) return;
  marco_vista->mostrar(PEspecifica, DBGridEspecifica);
}

// Spreads the value just typed to the other lines when its whole column is selected. A copy
// already running asks for nothing more, because the rules it runs on each line end by calling
// this method again.
void VistaPedido::copie_columna(const QString& campo) {
  if (copiando_) return;
  const int columna = DBGrid1->modelo()->columna(campo);
  if (columna < 0 || !DBGrid1->selectionModel()->isColumnSelected(columna, QModelIndex())) return;
  // Taken now, as the cursor may have moved by the time the queued call runs.
  const QVariant valor = CDetalle->valor(campo);
  // After the typed value is in its line, so that the other lines are changed outside the grid's edit.
  QMetaObject::invokeMethod(
      this, [this, campo, valor] { kv::proteger([&] { copie_a_lineas(campo, valor); }); }, Qt::QueuedConnection);
}

void VistaPedido::copie_a_lineas(const QString& campo, const QVariant& valor) {
  copiando_ = true;
  const auto fin = qScopeGuard([this] { copiando_ = false; });
  DBGrid1->terminar_edicion();
  // The line being typed has to be accepted before the cursor can leave it; if it is refused,
  // nothing is copied.
  if (CDetalle->editando() && !DBGrid1->grabar_linea()) return;
  const int actual = CDetalle->posicion();
  for (int fila = 0; fila < CDetalle->registros(); ++fila) {
    CDetalle->ir_a(fila);
    const QString art = txt(CDetalle->valor("ARTI_COD"));
    // Lines that already have the value are skipped, and so are description lines, which carry no
    // prices.
    if (art.isEmpty() || art == kLineaTexto || CDetalle->valor(campo) == valor) continue;
    CDetalle->editar();
    CDetalle->set_valor(campo, valor);
    {
      en_regla_ = true;
      const auto regla = qScopeGuard([this] { en_regla_ = false; });
      // Each line runs the full rule, so a copied list brings that article's own price, and a
      // copied discount is lowered to that article's own limit; lines may therefore end with less
      // than what was typed.
      campo == "LIPR_COD" ? ListaChange() : DescuentoChange();
    }
    CDetalle->grabar();
  }
  modificado_ = true;
  if (actual >= 0) CDetalle->ir_a(actual);
  calcule_totales();
}

// Prices the quotation by the quantity bought of each group and brand together. A first pass adds
// up the quantities and a second one asks each line's price for its group's sum, so no line is
// priced with a partial sum.
void VistaPedido::DescuentosClick() {
  if (!edicion_) return;
  DBGrid1->terminar_edicion();
  if (CDetalle->editando()) {
    if (txt(CDetalle->valor("ARTI_COD")).isEmpty())
      CDetalle->cancelar();
    else if (!DBGrid1->grabar_linea())
      return;
  }
  // Quantity (in main units) by the group and brand of each line's article.
  QHash<QString, Decimal> sumas;
  QHash<int, QString> claves;
  for (int i = 0; i < CDetalle->registros(); ++i) {
    const QString art = txt(CDetalle->valor(i, "ARTI_COD"));
    const Decimal cant = kv::decimal_de(CDetalle->valor(i, l("CANT")));
    if (art.isEmpty() || art == kLineaTexto || cant.esCero()) continue;
    const auto f = kv::filas(fdm->Ketrova, "SELECT GRUP_COD, MARC_COD FROM ARTICULO WHERE ARTI_COD = ?", {art});
    // The separator keeps different pairs apart: group "A" with brand "BC" and group "AB" with
    // brand "C" would otherwise give the same key.
    const QString clave = f.empty() ? QString() : txt(f[0][0]) + '\x1f' + txt(f[0][1]);
    const QVariant factor = CDetalle->valor(i, l("FACTOR"));
    claves.insert(i, clave);
    // Quantities are brought to main units before adding: 2 boxes of 12 and 5 single units make
    // 29. A null factor counts as 1.
    sumas[clave] += por(cant, factor.isNull() ? Decimal(1) : kv::decimal_de(factor));
  }
  const int actual = CDetalle->posicion();
  // The hash gives the lines in no particular order, which does not matter because the sums are
  // complete. Only lines that took part in the sums are visited.
  for (auto it = claves.cbegin(); it != claves.cend(); ++it) {
    CDetalle->ir_a(it.key());
    const QString art = txt(CDetalle->valor("ARTI_COD"));
    Aux->set_valor("L", CDetalle->valor("LIPR_COD"));
    Aux->set_valor("C", QVariant::fromValue(Decimal()));
    const Decimal precio = fdmArt->precio_articulo(art, texto_linea("UNIDAD"), {Aux, "L"}, {Aux, "C"},
                                                   sumas.value(it.value()), punto_, CFactura->decimal(c("TRM")));
    // A line whose price does not change is left untouched, so pressing the button twice does not
    // mark the document as modified again.
    if (precio == decimal_linea("PRUNIT")) continue;
    CDetalle->editar();
    CDetalle->set_valor(l("PRUNIT"), QVariant::fromValue(precio));
    calcule_item();
    CDetalle->grabar();
    modificado_ = true;
  }
  if (actual >= 0) CDetalle->ir_a(actual);
  calcule_totales();
}

// Takes the typed observations, validity and date to the header, each only when it differs from
// what is stored, so that leaving a field unchanged modifies nothing.
void VistaPedido::cabecera_tecleada() {
  if (!CFactura->editando()) CFactura->editar();
  if (txt(CFactura->valor(c("OBS"))) != EObs->text().trimmed()) {
    CFactura->set_valor(c("OBS"), EObs->text().trimmed());
    modificado_ = true;
  }
  const QString validez = EValidez->text().trimmed();
  if (validez != txt(CFactura->valor(c("VALIDEZ")))) {
    bool ok = validez.isEmpty();
    const int dias = validez.toInt(&ok);
    // Accepts a whole number of days, zero included, or an empty field, which is stored as null.
    // Anything else puts the stored value back in the field and stops here, before the date is
    // looked at.
    if (!validez.isEmpty() && (!ok || dias < 0)) {
      EValidez->setText(txt(CFactura->valor(c("VALIDEZ"))));
      kv::mostrar("La validez debe ser un número de días.");
      return;
    }
    CFactura->set_valor(c("VALIDEZ"), validez.isEmpty() ? QVariant() : QVariant(dias));
    modificado_ = true;
  }
  if (EFecha->isReadOnly()) return;
  // The date field refuses a text that is no whole date, naming the field, and keeps it to be mended.
  const QDate fecha = kv::ui::fecha_del_campo(EFecha);
  if (fecha == CFactura->valor(c("FECHA")).toDate()) return;
  CFactura->set_valor(c("FECHA"), fecha);
  modificado_ = true;
}

bool VistaPedido::eventFilter(QObject* objeto, QEvent* evento) {
  // The column a new line is started from, before the grid moves to the new line's first column.
  if (objeto == DBGrid1 && evento->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    // Both keys can start a new line in the grid, Down when pressed on the last one. nueva_linea
    // uses the remembered column to tell whether to start a description line. The event itself
    // goes on to the grid.
    if (tecla == Qt::Key_Insert || tecla == Qt::Key_Down)
      columna_nueva_ = DBGrid1->modelo()->campo_de_columna(DBGrid1->currentIndex().column());
  }
  if (objeto == ENit && evento->type() == QEvent::MouseButtonDblClick && !cotizacion) {
    kv::proteger([this] { referencia(); });
    // The double click is used up here, so the field does not also select a word.
    return true;
  }
  return kv::Ventana::eventFilter(objeto, evento);
}

// Stores the document if everything typed is acceptable: the open line, the footer figures, the
// permission, at least one line and, for a quotation, its seller, date and point of sale. Each
// failed check returns with the edits still in place. After a successful store it goes on to
// print.
void VistaPedido::Grabar() {
  if (!edicion_) return;
  DBGrid1->terminar_edicion();
  if (CDetalle->editando() && !DBGrid1->grabar_linea()) return;
  // A footer figure typed and not yet left is taken as leaving it would; one refused stops the store.
  if (auto* f = qobject_cast<QLineEdit*>(focusWidget()); f && montos_pie_->contiene(f) && !f->isReadOnly())
    Q_EMIT f->editingFinished();
  for (QLineEdit* e : montos_pie_->lista()) {
    if (e->isReadOnly()) continue;
    if (montos_pie_->rechazando(e)) return;  // refused just now, and told
    bool ok = true;
    // Reads the fields that were not focused as well, so a text that is no value cannot stay
    // unnoticed in any editable footer field while the document is stored.
    montos_pie_->lea(e, ok);
    if (!ok) return;
  }
  if (cotizacion && !fdm->valide_acceso("FACTURACION", 53)) return;
  if (CDetalle->registros() == 0) {
    kv::mostrar(cotizacion ? "Debe incluir al menos un item en la cotización."
                           : "Debe incluir al menos un item en el pedido.");
    return;
  }
  if (cotizacion) {
    if (CFactura->es_nulo("VEND_COD")) {
      kv::mostrar("Debe indicar el vendedor.");
      return;
    }
    if (CFactura->es_nulo("COTI_FECHA")) {
      kv::mostrar("Debe indicar la fecha del documento.");
      return;
    }
    if (CFactura->es_nulo("PTVT_ID")) {
      kv::mostrar("Debe indicar el punto de venta.");
      return;
    }
  }
  kv::DocumentoPedido doc{
      .cabecera = CFactura, .lineas = CDetalle, .cotizacion = cotizacion, .id = id_, .version = version_};
  if (!fdmfact->grabar_pedido(doc)) {
    // Nothing was stored: the edits stay for another try.
    if (!CFactura->editando()) CFactura->editar();
    return;
  }
  // Takes the version back from the stored document, so that a second store from the same window
  // starts from the current one.
  version_ = doc.version;
  modificado_ = false;
  grabada_ = true;
  // For a quotation printing also closes the window; an order stays open, ready for further
  // changes.
  Imprimir();
}

// Opens the print window for the stored document, chosen by an id left in the data module. The
// order needs its own permission; the quotation is printed with no further check and its window
// closes afterwards.
void VistaPedido::Imprimir() {
  if (cotizacion) {
    fdmfact->id_cotizacion_impr = QString::number(id_);
    kv::ejecutar_modal(kv::crear_ventana("Tfimprcotizacion", this));
    // Cleared before closing so that FormCloseQuery does not ask about losing data.
    modificado_ = false;
    cerrar();
    return;
  }
  if (!fdm->valide_acceso("FACTURACION", 63)) {
    kv::mostrar(kSinAcceso);
    return;
  }
  fdmfact->id_pedido_impr = QString::number(id_);
  kv::ejecutar_modal(kv::crear_ventana("Tfimprpedido", this));
}

// Answers whether the window may close, asking first when changes would be lost. A new line
// without an article does not count as a change. If the user agrees, the open line is cancelled
// before the pending changes of both datasets are thrown away.
bool VistaPedido::FormCloseQuery() {
  if (!edicion_) return true;
  const bool pendiente = modificado_ || (CDetalle->editando() && !txt(CDetalle->valor("ARTI_COD")).isEmpty());
  if (!pendiente) return true;
  if (!kv::dialogos().pregunta(this, windowTitle(), kPerderDatos)) return false;
  if (CDetalle->editando()) CDetalle->cancelar();
  CDetalle->descartar_cambios();
  CFactura->descartar_cambios();
  modificado_ = false;
  return true;
}

}  // namespace kv::ventas
