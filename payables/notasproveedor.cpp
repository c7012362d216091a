/*
 * Shows one stored supplier note, charge or discount, in a read-only window that a single class
 * builds for both kinds. A constant per kind supplies table, column prefix, queries and titles,
 * and the constructor lays out the widgets from it without reading any data. FormCreate then
 * applies the settings, opens the header by the id its opener left in fdmcxp, opens the lines and
 * calls mostrar_nota to fill the boxes. The totals worked out there stay in members, because the
 * Almera upload sends them too, so mostrar_nota has to run before documento_almera. Printing,
 * posting, replicating and uploading start from the buttons or keys and hand the note's id to code
 * outside the class.
 */
#include "payables/notasproveedor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "data/almera_datos.h"
#include "data/contabilizacion.h"
#include "data/contabilizar_vista.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/replica_documento.h"
#include "data/ventanas.h"
#include "net/almera_envio.h"
#include "net/registro_peticiones.h"
#include "platform/dialogos.h"
#include "platform/programa.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/marco_vista.h"

using namespace kv::ui;

namespace {

// The debit note's differences from the credit note. The columna value is a bare prefix: col adds
// the underscore and the rest, and the constructor appends "_ID" and "_ANULADO" to it. The codigo
// value is already a full column name. The lines query has to return the NDPD_ names, since the
// grid's titles, hidden columns and sums refer to them.
const ClaseNotaProveedor kDebitoNotasproveedor{
    .tipo = 51,
    .columna = "NDPR",
    .tabla = "NOTAS_DEBITO_PROVEEDOR",
    .lineas =
        "SELECT NDPD_ITEM, ARTI_COD, NDPD_CANT, NDPD_UNIDAD, NDPD_COSTO, NDPD_PORC, NDPD_TOTAL, NDPD_DESC "
        "FROM NOTA_DEBITO_PROV_DET WHERE NDPR_ID = ? ORDER BY NDPD_ITEM",
    .codigo = "NDPR_NRONDE",
    .impresion = "Tfimprnotadbp",
    .contable = kv::Contable::notadbpr,
    .titulo = "Consulta Cargos en Cuenta",
    .replica = "Replica",
    .debito = true};
// Same fields in the same order, as designated initializers require. The lines carry the article
// in ACTI_COD here, not ARTI_COD, and the constructor's grid titles follow that difference;
// changing the query means changing the title key with it.
const ClaseNotaProveedor kCreditoNotasproveedor{
    .tipo = 52,
    .columna = "NCPR",
    .tabla = "NOTAS_CREDITO_PROVEEDOR",
    .lineas =
        "SELECT NCPD_ITEM, ACTI_COD, NCPD_CANT, NCPD_UNIDAD, NCPD_COSTO, NCPD_PORC, NCPD_TOTAL, NCPD_DESC "
        "FROM NOTA_CREDITO_PROV_DET WHERE NCPR_ID = ? ORDER BY NCPD_ITEM",
    .codigo = "NCPR_NRONCE",
    .impresion = "Tfimprnotacrp",
    .contable = kv::Contable::notacrpr,
    .titulo = "Consulta Descuentos en Cuenta",
    .replica = "Replica Dto",
    .debito = false};

// Formats an amount with grouped thousands and two decimals: 116500 becomes "116,500.00".
// Percentages do not pass through here; mostrar_nota writes them ungrouped.
QString miles_notasproveedor(const kv::Decimal& d) { return d.toGrouped(2); }

}  // namespace

// Builds the widgets, the datasets and the key bindings, and leaves both datasets closed. Boxes
// that belong to one kind of note are created for that kind alone, so later code must test
// clase_.debito or the pointer before touching them.
VistaNotaProveedor::VistaNotaProveedor(QWidget* parent, const ClaseNotaProveedor& clase)
    : kv::Ventana(parent, kv::ModificadoresTeclas::SinAltSolo), clase_(clase) {
  const bool db = clase.debito;
  // A widget with a parent would otherwise be drawn inside it; this flag makes it a window of its
  // own while the parent still owns it.
  setWindowFlag(Qt::Window);
  setWindowTitle(QString::fromUtf8(clase.titulo));
  colocacion = kv::Colocacion::escalonada(140, 150);

  CNota = new kv::ClientDataSet(db ? "cnotadebito" : "cnotacredito", this);
  CNota->set_conexion(&fdm->Ketrova);
  // Table and column names cannot be bound as parameters, so they are pasted in from the constant,
  // while the id stays a bound value. For a debit note this gives SELECT * FROM
  // NOTAS_DEBITO_PROVEEDOR WHERE NDPR_ID = ?.
  CNota->set_sql(QString("SELECT * FROM %1 WHERE %2_ID = ?").arg(clase.tabla, clase.columna));
  CLineas = new kv::ClientDataSet(db ? "TNdarticulo" : "TNcarticulo", this);
  CLineas->set_conexion(&fdm->Ketrova);
  CLineas->set_sql(clase.lineas);
  DBGrid1 = new kv::Grilla(CLineas, "Detalle por artículo", "articulos", this);
  // The lines use another prefix than the header: NDPD_ against NDPR_ for a debit note, NCPD_
  // against NCPR_ for a credit note. This is why col cannot serve for line columns.
  const QString d = db ? "NDPD_" : "NCPD_";
  DBGrid1->titulos = {{db ? "ARTI_COD" : "ACTI_COD", db ? QString::fromUtf8("Código") : QString::fromUtf8("Artículo")},
                      {d + "CANT", "Cantidad"},
                      {d + "UNIDAD", "Unidad"},
                      {d + "COSTO", "Costo"},
                      {d + "PORC", "Porc."},
                      {d + "TOTAL", "Total"}};
  // ITEM is fetched for the order of the lines. DESC is too long for a column and appears in
  // EDescripcion for the current row instead. FormCreate adds further hidden columns to this list,
  // so it has to append, not assign.
  DBGrid1->ocultos = {d + "ITEM", d + "DESC"};
  DBGrid1->sumar(d + "PORC");
  DBGrid1->sumar(d + "TOTAL");

  // Every box is read-only: the view stores nothing.
  const Opciones ro{.solo_lectura = true};
  // Shared options for the boxes: rm for amounts, corto for the narrow percentages beside them, ro
  // for plain text.
  const Opciones rm{.solo_lectura = true, .monto = true};
  const Opciones corto{.ancho = 60, .solo_lectura = true, .monto = true};
  // Puts a percentage box and its amount box on one row, the amount taking the spare width. The
  // pointers come in by reference because campo fills in the member with the box it creates.
  auto par = [&](QLineEdit*& p, const QString& np, QLineEdit*& m, const QString& nm) {
    return fila({campo(p, np, corto), campo(m, nm, rm).estirar(1)});
  };
  // Builds one discount row for the debit note. The index counts from 0 but names and labels count
  // from 1, so descuento(0) fills EDtoPorc[0] and names it "EDtoPorc1", matching the columns DTO1P
  // and DTO1M read later.
  auto descuento = [&](int i) {
    const QString n = QString::number(i + 1);
    return fila({etiqueta(LDescuento[i], "LDescuento" + n, "Descuento " + n + ":"),
                 campo(EDtoPorc[i], "EDtoPorc" + n, corto), campo(EDtoMonto[i], "EDtoMonto" + n, rm).estirar(1)});
  };
  // The whole layout is one nested expression. In each "db ? ... : nada()" just the chosen side is
  // evaluated, so the widget of the other side is not created and its member pointer is not filled
  // in. Moving a box from one kind to both therefore also means filling it for both in
  // mostrar_nota.
  construir(
      this,
      columna(
          {fila(
               {formulario(
                    {
                        {QString::fromUtf8("Número:"),
                         fila({campo(EPrefijo, "EPrefijo", {.ancho = 50, .solo_lectura = true}),
                               campo(ENumero, "ENumero", {.ancho = 80, .solo_lectura = true}), estirar()})},
                        {"Fecha:",
                         fila({campo(EFecha, "EFecha", {.ancho = 90, .solo_lectura = true}),
                               db ? etiqueta("Vence:") : nada(),
                               db ? campo(EVence, "EVence", {.ancho = 90, .solo_lectura = true}) : nada(), estirar()})},
                        // The mandante's row folds away with it when the setting does not ask for it.
                        {"Nit", columna({fila({campo(ENit, "ENit", {.ancho = 110, .solo_lectura = true}),
                                               campo(ENombre, "ENombre", ro).estirar(1)}),
                                         db ? fila({etiqueta(LMandante, "LMandante", "Mandante:"),
                                                    campo(EMandante, "EMandante", {.ancho = 110, .solo_lectura = true}),
                                                    campo(ENomMandante, "ENomMandante", ro).estirar(1)})
                                            : nada()},
                                        0)},
                        {"Concepto:", campo(EConcepto, "EConcepto", ro)},
                        {QString::fromUtf8("Observación:"), nuevo<QPlainTextEdit>(EObs, "EObs",
                                                                                  [](QPlainTextEdit* e) {
                                                                                    // This box is made with nuevo and takes no
                                                                                    // solo_lectura option, so the lambda has to block
                                                                                    // typing itself.
                                                                                    e->setReadOnly(true);
                                                                                    e->setMaximumHeight(44);
                                                                                  })},
                        {db ? QString::fromUtf8("Débito aplicado a:") : QString("Aplicar a:"),
                         fila({lista(CBAplica, "CBAplica", {.ancho = 100}),
                               campo(ENumAplica, "ENumAplica", ro).estirar(1)})},
                        {"Aplicar a factura:", campo(EFactura, "EFactura", ro)},
                        {QString::fromUtf8("Aplicar a artículo:"),
                         fila({campo(EArticulo, "EArticulo", ro).estirar(1),
                               boton(SBArticulo, "SBArticulo", "...", {.ancho = 24, .junto_campo = true})})},
                        {"Centro costos:",
                         db ? fila({campo(EProy, "EProy", {.ancho = 50, .solo_lectura = true}),
                                    campo(ENomProy, "ENomProy", ro).estirar(1), etiqueta("Subcentro:"),
                                    campo(ECentro, "ECentro", {.ancho = 50, .solo_lectura = true}),
                                    campo(ENomCentro, "ENomCentro", ro).estirar(1)})
                            : fila({campo(EProy, "EProy", {.ancho = 50, .solo_lectura = true}),
                                    campo(ECentro, "ECentro", {.ancho = 50, .solo_lectura = true}), estirar()})},
                        {"", fila({etiqueta("Dec.2649"), estirar(), etiqueta("NIIF")})},
                        {db ? "Cta gasto:" : "Cuenta gasto:",
                         fila({campo(ECtaCausa, "ECtaCausa", ro), campo(ECtaCausaN, "ECtaCausaN", ro)})},
                        {"Cta. por pagar:",
                         fila({campo(ECtaPagar, "ECtaPagar", ro), campo(ECtaPagarN, "ECtaPagarN", ro)})},
                        {"Nro. doc.:", fila({campo(ENumProv, "ENumProv", {.ancho = 110, .solo_lectura = true}),
                                             db ? etiqueta("Planilla:") : nada(),
                                             db ? campo(ENumCtr, "ENumCtr", ro).estirar(1) : nada()})},
                        {"Costo", lista(CBCosto, "CBCosto", {.ancho = 100})},
                        {db ? "CUDS:" : "CUDE:", campo(ECodigo, "ECodigo", {.codigo = true})},
                        {db ? "" : "Tipo nota:", db ? nada() : lista(CBTipoNota, "CBTipoNota")},
                        {db ? "" : QString::fromUtf8("Doc. electrónico:"),
                         db ? nada()
                            : fila({lista(CBDocElec, "CBDocElec", {.ancho = 100}),
                                    campo(EDocSoporte, "EDocSoporte", ro).estirar(1)})},
                        {"", db ? fila({casilla(CBResumen, "CBResumen", "Resumen semanal"),
                                        casilla(CBContado, "CBContado", "FE Contado"), estirar()})
                                : nada()},
                    })
                    .estirar(3),
                formulario({
                               {"Monto:", campo(EMonto, "EMonto", rm)},
                               {"", db ? columna({descuento(0), descuento(1), descuento(2), descuento(3)}, 0) : nada()},
                               {db ? "" : "Descuento:",
                                db ? nada() : par(EDtoPorc[0], "EDtoPorc1", EDtoMonto[0], "EDtoMonto1")},
                               {db ? "Valor adicional:" : "Adicional:", campo(EAdicional, "EAdicional", rm)},
                               {db ? "Valor Extra:" : "Extra:", campo(EExtra, "EExtra", rm)},
                               {db ? "IVA:" : "Iva:",
                                fila({campo(EIvaPorc, "EIvaPorc", corto), campo(EIvaMonto, "EIvaMonto", rm).estirar(1),
                                      boton(SBBases, "SBBases", "...", {.ancho = 24, .junto_campo = true})})},
                               {db ? "Imp.Ultrap:" : "Imp.Ultrap.:", par(EImpUpp, "EImpUpp", EImpUp, "EImpUp")},
                               {db ? "Imp.Beb.Azucarados:" : "Imp.Beb.Azucaradas:", campo(EImpBa, "EImpBa", rm)},
                               {"Retefuente:", par(ERtfPorc, "ERtfPorc", ERtfMonto, "ERtfMonto")},
                               {"Reteiva:", par(ERtivaPorc, "ERtivaPorc", ERtivaMonto, "ERtivaMonto")},
                               {"Reteica:", par(ERticaPorc, "ERticaPorc", ERticaMonto, "ERticaMonto")},
                               {"AutoRenta:", par(ECreePorc, "ECreePorc", ECreeMonto, "ECreeMonto")},
                               {"Total:", campo(ETotal, "ETotal", rm)},
                               {"Neto:", campo(ENeto, "ENeto", rm)},
                               {"", fila({etiqueta(LTrm, "LTrm", "Tasa de cambio:"), campo(ETrm, "ETrm", rm)})},
                           })
                    .estirar(2)}),
           db ? grupo(GDescuentoFecha, "GDescuentoFecha", "Descuento pronto pago ",
                      fila({etiqueta("Fecha:"), campo(EDtoFecha, "EDtoFecha", {.ancho = 90, .solo_lectura = true}),
                            etiqueta("Porcentaje: "), campo(EDtofPorc, "EDtofPorc", corto), etiqueta("Monto:"),
                            campo(EDtofMonto, "EDtofMonto", rm)}))
              : nada(),
           db ? grupo(GNotaEliminacion, "GNotaEliminacion", QString::fromUtf8("Nota eliminación"),
                      fila({etiqueta(QString::fromUtf8("Número nota:")),
                            campo(ENotEli, "ENotEli", {.ancho = 110, .solo_lectura = true}), etiqueta("CUDS:"),
                            campo(ECudsAnul, "ECudsAnul", {.codigo = true}).estirar(1)}))
              : nada(),
           grupo(GBases, "GBases", "Bases de IVA",
                 columna({formulario({
                              {"", fila({estirar(), etiqueta("Base"), etiqueta("I.V.A.")})},
                              {"Exentos:", campo(EExento, "EExento", rm)},
                              {"Gravados 1:", fila({campo(ETasa[0], "ETasa1", corto), campo(EBase[0], "EBase1", rm),
                                                    campo(EIvaBase[0], "EIva1", rm)})},
                              {"Gravados2:", fila({campo(ETasa[1], "ETasa2", corto), campo(EBase[1], "EBase2", rm),
                                                   campo(EIvaBase[1], "EIva2", rm)})},
                              {"Gravados 3:", fila({campo(ETasa[2], "ETasa3", corto), campo(EBase[2], "EBase3", rm),
                                                    campo(EIvaBase[2], "EIva3", rm)})},
                              {"Base Rtfte:", campo(EBaseRtfte, "EBaseRtfte", rm)},
                              {"Impuesto Nal Consumo:", campo(EInalcm, "EInalcm", rm)},
                          }),
                          fila({estirar(), boton(SBContinua, "SBContinua", "F5:Continua")})})),
           panel(PArticulo, "PArticulo",
                 columna({etiqueta(QString::fromUtf8("Detalle por artículo")),
                          control(DBGrid1->con_pie("PieArticulos"), "PieArticulos").estirar(1),
                          formulario(
                              {{QString::fromUtf8("Descripción:"), nuevo<QPlainTextEdit>(EDescripcion, "EDescripcion",
                                                                                         [](QPlainTextEdit* e) {
                                                                                           // The text comes from the handler on the grid's
                                                                                           // current row, not from mostrar_nota.
                                                                                           e->setReadOnly(true);
                                                                                           e->setMaximumHeight(44);
                                                                                         })}}),
                          fila({estirar(), boton(SBContinuarArticulo, "SBContinuarArticulo", "F2:Continuar"),
                                boton(SBSalirArticulo, "SBSalirArticulo", "Esc:Salir")})})),
           panel(PAnulado, "PAnulado", fila({etiqueta(LAnulado, "LAnulado")})), etiqueta(LAuditoria, "LAuditoria"),
           fila({boton(SBImprimir, "SBImprimir", "F2: Imprimir"), boton(SBContabiliza, "SBContabiliza", "F11:Contabil"),
                 boton(SBReplica, "SBReplica", QString::fromUtf8(clase.replica)),
                 db ? boton(SBAlmera, "SBAlmera", "Almera") : nada(), estirar(),
                 boton(SBSalir, "SBSalir", "Esc:Salir")})},
          4));
  // The cancellation panel, and on a debit note the elimination group, stay out of sight until
  // mostrar_nota finds the note cancelled.
  PAnulado->hide();
  if (db) GNotaEliminacion->hide();
  // A combo box has no read-only mode for its choice, so disabling it is what keeps the user from
  // changing it. The same goes for the check boxes below.
  CBAplica->setEnabled(false);
  CBCosto->setEnabled(false);
  // These two lists exist on the credit note alone, and the two check boxes below on the debit
  // note alone, hence the tests on each pointer.
  if (CBTipoNota) CBTipoNota->setEnabled(false);
  if (CBDocElec) CBDocElec->setEnabled(false);
  for (QCheckBox* c : {CBResumen, CBContado})
    if (c) c->setEnabled(false);

  // The frame receives the document type and the cancelled column, NDPR_ANULADO or NCPR_ANULADO.
  // It later supplies the id, the cancelled state and the audit mark, so it must exist before
  // FormCreate runs.
  marco_ = new kv::MarcoVista(
      this, {.tipo = clase.tipo, .columna_anulado = QString(clase.columna) + "_ANULADO", .conserva_entrega = true},
      DBGrid1);
  // Both panels are handed to the frame here, and from then on are opened with mostrar and closed
  // with ocultar_primero, not with show and hide directly.
  marco_->flotante(GBases);
  marco_->flotante(PArticulo);

  teclas->agregar(Qt::Key_F2, [this] {
    if (PArticulo->isVisible()) return;  // the panel's "F2:Continuar" does nothing
    SBImprimirClick();
  });
  teclas->agregar(Qt::Key_F5, [this] { BasesClick(); });
  // A key does not pass through the button, so a disabled button would not stop it. The test makes
  // F11 obey the state that mostrar_nota sets for a cancelled note.
  teclas->agregar(Qt::Key_F11, [this] {
    if (SBContabiliza->isEnabled()) SBContabilizaClick();
  });
  // Escape works in steps: the window closes only when ocultar_primero reports that it had no
  // panel to hide. The articles panel is listed ahead of the VAT bases.
  teclas->agregar(Qt::Key_Escape, [this] {
    if (!marco_->ocultar_primero({PArticulo, GBases})) cerrar();
  });
  kv::al_pulsar(SBImprimir, [this] { SBImprimirClick(); });
  kv::al_pulsar(SBContabiliza, [this] { SBContabilizaClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  kv::al_pulsar(SBBases, [this] { BasesClick(); });
  kv::al_pulsar(SBContinua, [this] { marco_->ocultar_primero({GBases}); });
  kv::al_pulsar(SBArticulo, [this] { marco_->mostrar(PArticulo, DBGrid1); });
  kv::al_pulsar(SBSalirArticulo, [this] { marco_->ocultar_primero({PArticulo}); });
  kv::al_pulsar(SBContinuarArticulo, [] {});
  kv::al_pulsar(SBReplica, [this] { SBReplicaClick(); });
  if (SBAlmera) kv::al_pulsar(SBAlmera, [this] { SBAlmeraClick(); });
  // Keeps the description in step with the current line. The index is invalid when no row is
  // current, and the row is also compared with the record count so that valor is not asked for a
  // record the dataset lacks; in both cases the box is emptied.
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
    const QString c = clase_.debito ? "NDPD_DESC" : "NCPD_DESC";
    EDescripcion->setPlainText(
        i.isValid() && i.row() < CLineas->registros() ? kv::texto_valor(CLineas->valor(i.row(), c)) : QString());
  });
}

// Builds a header column name from its ending: col("MONTO") is NDPR_MONTO on a debit note and
// NCPR_MONTO on a credit note. Columns without that prefix, such as TERC_NIT and PREF_PRE, must be
// read by their full name.
QString VistaNotaProveedor::col(const char* nombre) const { return QString(clase_.columna) + "_" + nombre; }

// Prepares the window and returns false when the frame cannot open the note. The order matters:
// the CREE rule and the list of note kinds must be loaded before mostrar_nota uses them, and the
// grid's titles and hidden columns must be final before aplicar_columnas.
bool VistaNotaProveedor::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(this);
  cree_ = kv::ReglaCree::leer();
  const bool db = clase_.debito;
  const bool trm =
      fdm->configuracion_o_defecto("GENERAL", "GENERAL", "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CUENTAS POR PAGAR",
                                   "NO") == "SI";
  // The setting governs just the visibility of the exchange rate; mostrar_nota fills the box
  // either way.
  LTrm->setVisible(trm);
  ETrm->setVisible(trm);
  // Line amounts are entered by quantity or by percentage, and the grid shows the columns of one
  // way. With "PORCENTAJE" it drops quantity, unit and cost; with any other value, including the
  // default, it drops the percentage.
  if (fdm->configuracion_o_defecto("CXPAGAR", "DOCUMENTOS",
                                   "APLICAR AL COSTO DE ARTICULOS DE DETALLE POR CANTIDAD O POR PORCENTAJE/MONTO",
                                   "CANTIDAD") == "PORCENTAJE") {
    const QString d = db ? "NDPD_" : "NCPD_";
    DBGrid1->ocultos += {d + "CANT", d + "UNIDAD", d + "COSTO"};
    // Inserting under a key that is already there replaces its value, so the constructor's title
    // "Total" becomes "Monto".
    DBGrid1->titulos.insert(d + "TOTAL", "Monto");
  } else {
    DBGrid1->ocultos += QString(db ? "NDPD_PORC" : "NCPD_PORC");
  }
  if (db) {
    const bool mandante =
        fdm->configuracion_o_defecto("CXPAGAR", "DOCUMENTOS", "PREGUNTAR MANDANTE EN DOCUMENTOS DE CUENTAS POR PAGAR",
                                     "NO") == "SI";
    // These three widgets were built for the debit note alone, so the loop has to stay inside this
    // branch.
    for (QWidget* w : std::initializer_list<QWidget*>{LMandante, EMandante, ENomMandante}) w->setVisible(mandante);
    const bool adicionales =
        fdm->configuracion_o_defecto("CXPAGAR", "DOCUMENTOS",
                                     "INCLUIR CAMPOS DE DESCUENTOS ADICIONALES EN CARGOS POR PAGAR", "NO") == "SI";
    // Starts at 1 because the first discount is shown whatever the setting says. Hiding the other
    // three does not take them out of the sums: mostrar_nota still adds DTO2M to DTO4M to the
    // amount shown.
    for (int i = 1; i < 4; ++i)
      for (QWidget* w : std::initializer_list<QWidget*>{LDescuento[i], EDtoPorc[i], EDtoMonto[i]})
        w->setVisible(adicionales);
    // "Almera" is offered once its service's address and key are set (the key in the installation's secrets).
    SBAlmera->setVisible(kv::cuenta_almera("CXPAGAR", "DOCUMENTOS").has_value());
  } else {
    // "Tipo nota:": the kinds a supplier credit note may take.
    CBTipoNota->clear();
    // The blank entry must stay first, at index 0: mostrar_nota falls back on that position when
    // the stored kind is null or not in the list.
    CBTipoNota->addItem(QString(), QVariant());
    // The kind's id goes in as the item's data, as an int, because mostrar_nota searches the list
    // by that number and not by its name.
    for (const QVariantList& f : kv::filas(fdm->Ketrova,
                                           "SELECT NCTI_ID, NCTI_NOMBRE FROM NOTAS_CARTERA_TIPOS WHERE NCTI_CRED = 'S' "
                                           "ORDER BY NCTI_ID"))
      CBTipoNota->addItem(kv::texto_valor(f[1]).trimmed(), f[0].toInt());
  }
  // The opener's hand-over stays: the window reads it and leaves it.
  QString& entrega = db ? fdmcxp->id_notadb : fdmcxp->id_notacr;
  // Nothing below may run unless this succeeds, since marco_->id() is the key for the lines and
  // for every later action.
  if (!marco_->abrir(entrega, CNota)) return false;
  // The id fills the "?" of the lines query, so it has to be set before the dataset opens.
  CLineas->set_parametros({marco_->id()});
  CLineas->abrir();
  DBGrid1->aplicar_columnas();
  mostrar_nota();
  return true;
}

// Copies the open note into the boxes and computes the three totals. With no record the readers
// below return zero or empty text, so the boxes are blanked rather than read from an empty
// dataset.
void VistaNotaProveedor::mostrar_nota() {
  const bool db = clase_.debito;
  const bool hay = !CNota->vacio();
  auto d = [this, hay](const char* c) { return hay ? CNota->decimal(col(c)) : kv::Decimal(); };
  // Two text readers: t takes a full column name, tc adds the note's prefix first. So
  // t("PREF_PRE") reads PREF_PRE, while tc("NUMERO") reads NDPR_NUMERO or NCPR_NUMERO.
  auto t = [this, hay](const QString& c) { return hay ? CNota->texto(c).trimmed() : QString(); };
  auto tc = [&](const char* c) { return t(col(c)); };
  // A null or unreadable date gives an empty box; a valid one is written year first, such as
  // 2024/12/05.
  auto f = [this, hay](const char* c) {
    const QDate fecha = hay ? CNota->valor(col(c)).toDate() : QDate();
    return fecha.isValid() ? fecha.toString("yyyy/MM/dd") : QString();
  };
  auto numero = [](const kv::Decimal& v, int decimales) { return v.toString(decimales); };
  EPrefijo->setText(t("PREF_PRE"));
  ENumero->setText(tc("NUMERO"));
  EFecha->setText(f("FECHA"));
  if (db) EVence->setText(f("VENCE"));
  const QString nit = t("TERC_NIT");
  ENit->setText(nit);
  ENombre->setText(nit.isEmpty() ? QString() : fdmter->nom_tercero(nit));
  EConcepto->setText(tc("CONC"));
  // Read directly, not through tc, so the text keeps its own leading and trailing blanks and line
  // breaks.
  EObs->setPlainText(hay ? CNota->texto(col("OBS")) : QString());
  EIvaPorc->setText(numero(d("IVAPORC"), 2));
  EIvaMonto->setText(miles_notasproveedor(d("IVAMONTO")));
  ERtfPorc->setText(numero(d("RTFTEPORC"), 2));
  ERtfMonto->setText(miles_notasproveedor(d("RTFTEMONTO")));
  ERtivaPorc->setText(numero(d("RTIVAPORC"), 2));
  ERtivaMonto->setText(miles_notasproveedor(d("RTIVAMONTO")));
  ERticaPorc->setText(numero(d("RTICAPORC"), 2));
  ERticaMonto->setText(miles_notasproveedor(d("RTICAMONTO")));
  // This rate is shown with four decimals where the others have two, so a rate such as 0.0055 is
  // not rounded to 0.01.
  ECreePorc->setText(numero(d("RTCREE"), 4));
  ECreeMonto->setText(miles_notasproveedor(d("RTCREEM")));
  EImpUpp->setText(numero(d("IMPUPP"), 2));
  EImpUp->setText(miles_notasproveedor(d("IMPUP")));
  EImpBa->setText(miles_notasproveedor(d("IMPBA")));
  EAdicional->setText(miles_notasproveedor(d("ADICIONAL")));
  EExtra->setText(miles_notasproveedor(d("EXTRA")));
  if (db) {
    for (int i = 0; i < 4; ++i) {
      // The column ending is assembled from the number: i = 0 gives DTO1P and DTO1M. The temporary
      // array lives until the call to d ends, so passing its constData is valid.
      const QByteArray n = QByteArray::number(i + 1);
      EDtoPorc[i]->setText(numero(d(QByteArray("DTO" + n + "P").constData()), 2));
      EDtoMonto[i]->setText(miles_notasproveedor(d(QByteArray("DTO" + n + "M").constData())));
    }
  } else {
    // A credit note stores a single discount, under names without a number, and only element 0 of
    // these arrays has a box.
    EDtoPorc[0]->setText(numero(d("DTOPORC"), 2));
    EDtoMonto[0]->setText(miles_notasproveedor(d("DTOMONTO")));
  }
  // The totals from the stored amount; "Monto:" shows it before the discounts and without the additional value.
  const kv::Decimal monto = d("MONTO");
  // The stored amount already has the discounts taken off and the additional value added, so
  // neither appears here. With MONTO 100,000, IVAMONTO 19,000 and the rest zero, the total is
  // 119,000; a RTFTEMONTO of 2,500 then leaves a net of 116,500.
  totalconiva_ = monto + d("IVAMONTO") + d("IMPBA") + d("IMPUP") + d("EXTRA");
  total_ = totalconiva_ - d("RTFTEMONTO") - d("RTIVAMONTO") - d("RTICAMONTO");
  // Whether the CREE amount lowers the net depends on the note's own date, not on today's. When
  // the rule says no, the amount still shows in its box but leaves the net alone.
  if (hay && cree_.resta(CNota->valor(col("FECHA")).toDate())) total_ = total_ - d("RTCREEM");
  // Works back to the amount before discounts. With MONTO 100,000, a first discount of 5,000 and
  // an additional value of 2,000 it shows 100,000 + 5,000 - 2,000 = 103,000.
  subtotal_ = db ? monto + d("DTO1M") + d("DTO2M") + d("DTO3M") + d("DTO4M") - d("ADICIONAL")
                 : monto - d("ADICIONAL") + d("DTOMONTO");
  EMonto->setText(miles_notasproveedor(subtotal_));
  ETotal->setText(miles_notasproveedor(totalconiva_));
  ENeto->setText(miles_notasproveedor(total_));
  // "#,##0.00" whatever the workstation's locale.
  ETrm->setText(hay ? kv::Decimal::fromDouble(CNota->valor(col("TRM")).toDouble()).toGrouped(2) : QString());
  EProy->setText(tc("PROY"));
  ECentro->setText(tc("CENTRO"));
  if (db && hay) {
    // Cost centre codes are looked up together with their project, since the centre belongs to
    // one. If the pair is not found, both names stay empty even when the project alone exists.
    // Only the debit note has boxes for these names.
    const auto nombres = kv::filas(fdm->Ketrova,
                                   "SELECT P.PROY_NOM, C.CENT_NOM FROM PROYECTOS P JOIN CENTROS C ON C.PROY_COD = "
                                   "P.PROY_COD WHERE P.PROY_COD = ? AND C.CENT_COD = ?",
                                   {tc("PROY"), tc("CENTRO")});
    ENomProy->setText(nombres.empty() ? QString() : kv::texto_valor(nombres[0][0]).trimmed());
    ENomCentro->setText(nombres.empty() ? QString() : kv::texto_valor(nombres[0][1]).trimmed());
  }
  ECtaCausa->setText(tc("CTACAUSA"));
  ECtaCausaN->setText(tc("CTACAUSAN"));
  ECtaPagar->setText(tc("CTAPAGAR"));
  ECtaPagarN->setText(tc("CTAPAGARN"));
  ENumProv->setText(tc("NUMPROV"));
  if (db) ENumCtr->setText(tc("NUMCTR"));
  EArticulo->setText(t("ARTI_COD"));
  // Uses t, not tc, because codigo already holds the full column name; tc would put the prefix on
  // twice.
  ECodigo->setText(t(clase_.codigo));
  CBCosto->clear();
  const QString costo = tc("TIPOCOSTO");
  // Tells which of the two books the cost applies to: "C" shows 2649, "N" shows NIIF, "A" shows
  // Ambos, and any other value a blank entry.
  CBCosto->addItem(costo == "C" ? "2649" : costo == "N" ? "NIIF" : costo == "A" ? "Ambos" : QString());
  // "Aplicar a:" and "Aplicar a factura:".
  CBAplica->clear();
  if (db) {
    // On a debit note, type 52 is shown as NOTACRPR and 55 as ANTICPRV; any other type, or no
    // record, leaves the entry blank.
    const int tipo = hay ? int(CNota->entero(col("TIPOAPL"))) : 0;
    CBAplica->addItem(tipo == 52 ? "NOTACRPR" : tipo == 55 ? "ANTICPRV" : QString());
    ENumAplica->setText(tc("NUMAPL"));
  } else {
    // A credit note has just two outcomes: type 51 shows NOTADBPR, and everything else, a null
    // included, shows FACTCOMP.
    CBAplica->addItem(hay && CNota->entero(col("TIPODOCAPL")) == 51 ? "NOTADBPR" : "FACTCOMP");
    ENumAplica->setText(tc("NUMDOCAPL"));
  }
  // The note keeps the invoice's internal id, so its printed number has to be looked up, with 21
  // as the document type. A null id means no invoice and skips the lookup.
  const QVariant factura = hay ? CNota->valor(col("FACID")) : QVariant();
  EFactura->setText(factura.isNull() ? QString() : fdm->num_documento(21, factura.toLongLong()));
  if (db) {
    EMandante->setText(tc("MANDANTE"));
    ENomMandante->setText(tc("MANDANTE").isEmpty() ? QString() : fdmter->nom_tercero(tc("MANDANTE")));
    CBResumen->setChecked(tc("ACUMULADO") == "S");
    CBContado->setChecked(tc("CONTADO") == "S");
    EDtoFecha->setText(f("DTOFECHA"));
    EDtofPorc->setText(numero(d("DTOFPORC"), 2));
    EDtofMonto->setText(miles_notasproveedor(d("DTOFMONTO")));
    ENotEli->setText(tc("NOTELI"));
    ECudsAnul->setText(tc("CUDSANUL"));
  } else {
    // A kind that is not a credit note's shows empty.
    const int i =
        hay && !CNota->valor(col("TIPONE")).isNull() ? CBTipoNota->findData(CNota->valor(col("TIPONE")).toInt()) : -1;
    // findData returns -1 for a kind that is not in the list, and max turns that into index 0, the
    // blank entry added in FormCreate.
    CBTipoNota->setCurrentIndex(std::max(i, 0));
    CBDocElec->clear();
    const int tipods = hay ? int(CNota->entero(col("TIPODS"))) : 0;
    // Names the type of the document the note refers to. The list is cleared and given this one
    // entry, so the disabled box shows it without a selection.
    CBDocElec->addItem(tipods == 21   ? "F. Compra"
                       : tipods == 51 ? "Cargo Cxp"
                       : tipods == 59 ? "DS Resumen"
                                      : QString());
    EDocSoporte->setText(tc("DOCSOPORTE"));
  }
  EExento->setText(miles_notasproveedor(d("BASE0")));
  const char* bases[] = {"BASE1", "BASE2", "BASE3"};
  const char* ivas[] = {"IVA1", "IVA2", "IVA3"};
  // The three VAT positions run in parallel: element i holds BASE(i+1) and IVA(i+1). Their rates
  // are not filled here but when the bases panel opens.
  for (int i = 0; i < 3; ++i) {
    EBase[i]->setText(miles_notasproveedor(d(bases[i])));
    EIvaBase[i]->setText(miles_notasproveedor(d(ivas[i])));
  }
  EBaseRtfte->setText(miles_notasproveedor(d("BASERTFTE")));
  EInalcm->setText(miles_notasproveedor(d("INALCM")));

  const QString marca = marco_->marca_registro();
  LAuditoria->setText("ID:" + QString::number(marco_->id()) + " Registro: " + marca);
  // A cancelled note shows the reason and can no longer be posted: disabling the button also stops
  // F11 and SBContabilizaClick, which test it. Nothing in this method enables it again, which fits
  // a window that opens one note.
  if (hay && marco_->anulado()) {
    LAnulado->setText(fdm->razon_anulacion(clase_.tipo, marco_->id()));
    PAnulado->show();
    SBContabiliza->setEnabled(false);
    if (db) GNotaEliminacion->show();
  }
}

// Opens or closes the VAT bases, so F5 and the "..." button both work as a switch.
void VistaNotaProveedor::BasesClick() {
  if (GBases->isVisible()) {
    marco_->ocultar_primero({GBases});
    return;
  }
  // The rates of the three VAT positions, read each time the panel opens.
  for (int i = 0; i < 3; ++i) {
    // Bases and VAT amounts come from the note, but the rates come from the TARIFA_IVA table,
    // matched by TAIV_ORDIMP 1, 2 and 3 to the rows of the panel. A position without a rate leaves
    // its box empty.
    const QVariant v = kv::valor_unico(fdm->Ketrova, "SELECT TAIV_PORC FROM TARIFA_IVA WHERE TAIV_ORDIMP = ?", {i + 1});
    ETasa[i]->setText(v.isNull() ? QString() : kv::decimal_de(v).toString(2));
  }
  marco_->mostrar(GBases, SBContinua);
}

// Opens the print window of this kind of note. The id travels through the shared field in fdmcxp,
// the same one this window was opened from, so it must be written before the print window is
// created.
void VistaNotaProveedor::SBImprimirClick() {
  if (CNota->vacio()) return;
  QString& campo_id = clase_.debito ? fdmcxp->id_notadb : fdmcxp->id_notacr;
  campo_id = QString::number(marco_->id());
  QWidget* w = kv::crear_ventana(clase_.impresion, this);
  if (!w) {
    // With no print window to take the id, the field is emptied so that it does not linger for the
    // next window that reads it.
    campo_id.clear();
    return;
  }
  kv::ejecutar_modal(w);
}

// Passes the id, prefix and date of the note to the shared posting flow, with the row that
// describes this kind of document. The enabled test is repeated here so that a cancelled note is
// refused whichever way the method is reached.
void VistaNotaProveedor::SBContabilizaClick() {
  if (!SBContabiliza->isEnabled() || CNota->vacio()) return;
  const kv::FilaContableVista fila = kv::fila_contable(clase_.contable, fdmcxp);
  kv::contabilizar_desde_vista(
      this, fila, {int(marco_->id()), CNota->texto("PREF_PRE").trimmed(), CNota->valor(col("FECHA")).toDate()});
}

// Sends the note to the replica routine for its own kind; the id alone does not tell them apart,
// since the two kinds live in different tables.
void VistaNotaProveedor::SBReplicaClick() {
  if (CNota->vacio()) return;
  if (clase_.debito)
    kv::replique_nota_debito_proveedor(marco_->id());
  else
    kv::replique_nota_credito_proveedor(marco_->id());
}

// Gathers the fields for the Almera upload. Most are read from the open header, but the two totals
// are the members computed by mostrar_nota, so the upload agrees with what the window shows.
kv::almera::Documento VistaNotaProveedor::documento_almera() const {
  auto t = [this](const QString& c) { return CNota->texto(c).trimmed(); };
  auto m = [this](const char* c) { return kv::monto_almera(CNota->valor(col(c))); };
  const QString nit = t("TERC_NIT");
  const auto tercero =
      kv::filas(fdm->Ketrova, "SELECT TERC_DIR, TERC_TEL, TERC_CIU FROM TERCEROS WHERE TERC_NIT = ?", {nit});
  // The index follows the order of the SELECT above: 0 address, 1 telephone, 2 city. A supplier
  // missing from TERCEROS gives empty fields instead of stopping the upload.
  auto de_tercero = [&tercero](int i) {
    return tercero.empty() ? QString() : kv::texto_valor(tercero[0][i]).trimmed();
  };
  kv::almera::Documento d;
  // Supplier and supplier's document number together form the code: NIT 900 with number F12 gives
  // "900-F12". The note's own prefix and number go separately, in "facturacompra".
  d.codigo = nit + "-" + t(col("NUMPROV"));
  // "sumade" spells out the total with taxes, while "netopaga" carries the net after withholdings.
  // For a total of 119,000 and a net of 116,500 the words say the first and the figure the second.
  d.campos = {
      {"facturacompra", t("PREF_PRE") + "-" + t(col("NUMERO"))},
      {"direccion", de_tercero(0)},
      {"telefono", de_tercero(1)},
      {"ciudad", de_tercero(2)},
      {"sumade", fdm->numero_a_letras(totalconiva_)},
      {"concepto", t(col("CONC"))},
      {"resumen", kv::resumen_comprobante_almera(clase_.tipo, marco_->id())},
      {"netopaga", kv::monto_almera(QVariant::fromValue(total_))},
      {"observacion1", t(col("OBS"))},
      {"retefuente", m("RTFTEMONTO")},
      {"reteiva", m("RTIVAMONTO")},
      {"reteica", m("RTICAMONTO")},
  };
  return d;
}

// Uploads the debit note and shows the text that comes back, if there is one. The account is read
// again at each click, not kept from FormCreate, so the method ends quietly if the settings no
// longer give one.
void VistaNotaProveedor::SBAlmeraClick() {
  if (!SBAlmera || CNota->vacio()) return;
  const std::optional<kv::almera::Cuenta> cuenta = kv::cuenta_almera("CXPAGAR", "DOCUMENTOS");
  if (!cuenta) return;
  kv::net::ClienteHttps cliente;
  // The document is passed as a function, so its fields are gathered when the upload routine asks
  // for them and not before the call. The client and the account are locals that outlive the call.
  const QString texto = kv::cargue_documento_almera(
      cliente, *cuenta, {.tipo = clase_.tipo, .id = marco_->id(), .nombre = "El cargo en cuenta", .dice_cargado = true},
      [this] { return documento_almera(); },
      kv::net::RegistroPeticiones(fdm->diraplicacion(), "\\Cxpagar\\LOGRESTALM.TXT"));
  if (!texto.isEmpty()) kv::dialogos().mensaje(this, kv::TipoMensaje::Informacion, kv::nombre_programa(), texto);
}

// Runs also for a window whose note did not open, and then there is nothing to close. Otherwise
// the lines are closed before the header they belong to.
void VistaNotaProveedor::FormClose() {
  if (!marco_->abierto()) return;
  CLineas->cerrar();
  CNota->cerrar();
}

// The views of a stored supplier debit note (type 51, Tfnotasdebito2, "Consulta Cargos en Cuenta") and credit note
// (type 52, Tfnotascredito2, "Consulta Descuentos en Cuenta"): the note shown read-only (nothing typed is ever stored),
// its "Monto:", "Total:" and "Neto:", its accounts of both books, the code of the tax authority ("CUDS:", "CUDE:"), the
// VAT bases (F5), the articles it applies to, the audit line and the cancellation panel. F2 prints it (Tfimprnotadbp,
// Tfimprnotacrp), F11 posts it or opens its voucher through the one posting flow of the data layer.
Tfnotasdebito2::Tfnotasdebito2(QWidget* parent) : VistaNotaProveedor(parent, kDebitoNotasproveedor) {
  // The base constructor has finished by now, so code in it cannot rely on this object name;
  // FormCreate, called later, can.
  setObjectName("fnotasdebito2");
}

Tfnotascredito2::Tfnotascredito2(QWidget* parent) : VistaNotaProveedor(parent, kCreditoNotasproveedor) {
  // Differs from the debit class in the constant and this name alone; behaviour for one kind
  // belongs in the shared base, under clase_.debito.
  setObjectName("fnotascredito2");
}
