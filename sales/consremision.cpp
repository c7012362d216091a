/*
 * Builds and drives the read-only window on one stored delivery note. The constructor creates the
 * datasets, the widgets and the key and mouse bindings without reading a note; FormCreate then has
 * the view frame open the header from the id in fdmfact, opens the lines and fills the fields. It
 * also sets id_, fecha_ and replica_, on which the button and key handlers rely. Calculated
 * columns go through calcular_linea, which needs the header and fecha_ first, so the opening order
 * matters. Printing, notes, cross-references and posting are handed to other windows or functions,
 * which get the note's id.
 */
#include "sales/consremision.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

#include "data/contabilizar_vista.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/replica_documento.h"
#include "data/ventanas.h"
#include "data/vistas_documento.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/marco_vista.h"

using kv::Decimal;
using namespace kv::ui;

namespace {

const QString kAccesoNegado = "Acceso no permitido. comuníquese con el administrador del sistema.";

// Also used for the discount percentage and the exchange rate, so these show two decimals like the
// amounts.
QString monto(const Decimal& d) { return d.toGrouped(2); }

// A NULL column gives a default Decimal and never reaches decimal_de. The exchange rate needs
// another substitute, so mostrar_remision tests that column itself.
Decimal dec_consremision(const QVariant& v) { return v.isNull() ? Decimal() : kv::decimal_de(v); }

// The delivery note's row of the view frame.
kv::FilaVista documento_remision() {
  // The columns in ocultas stay in the dataset although the main grid hides them: RVDE_REFERENCIA
  // and RVDE_OBS are read by F5 for the line panel, and FADE_COSTO and FADE_UTILIDAD have titles
  // in the second grid. Each entry of columnas ties a configuration key to the columns it governs.
  // The last one sets oculta because its key asks for hiding, while the others ask for permitting,
  // asking or showing.
  return {.tipo = 32,
          .modulo = "FACTURACION",
          .opcion = 31,
          .no_encontrado = "No se encontró la resmisión a consultar",
          .columna_anulado = "REVT_ANULADO",
          .ocultas = {"REVT_ID", "RVDE_ITEM", "ARTI_COD", "RVDE_REFERENCIA", "RVDE_OBS", "FADE_COSTO", "FADE_UTILIDAD",
                      "FADE_PESO", "FADE_VOLUMEN"},
          .columnas = {
              {"FACTURACION", "DOCUMENTOS", "PERMITIR RENGLONES DE DESCRIPCION ADICIONALES", {"RVDE_DESC"}},
              {"FACTURACION", "DOCUMENTOS", "PERMITIR CAMBIAR BODEGA POR ITEM", {"BODE_COD"}},
              {"FACTURACION", "DOCUMENTOS", "PREGUNTAR NUMERO DE CAJAS POR ITEM", {"RVDE_CAJAS"}},
              {"FACTURACION", "DOCUMENTOS", "MOSTRAR COLUMNA FACTOR CANTIDAD EN DOCUMENTOS", {"RVDE_FACTOR"}},
              {"FACTURACION", "DOCUMENTOS", "MOSTRAR COLUMNA DE LOTE POR ITEM", {"RVDE_LOTE", "VLOTE"}},
              {"FACTURACION", "DOCUMENTOS", "PERMITIR DESCUENTOS POR ITEM", {"RVDE_DTOPORC"}},
              {.modulo = "FACTURACION",
               .categoria = "FACTURAS",
               .clave = "OCULTAR IMPUESTO AL CONSUMO EN ARTICULOS",
               .columnas = {"RVDE_CONSUMO"},
               .oculta = true},
          }};
}

}  // namespace

// One stored customer delivery note (type 32), shown read-only: header, customer, references, the person it refers to,
// and its lines with their net price, cost, margin, weight, volume and lot expiry. From here the note is printed (F2),
// posted or its voucher opened ("F11:Contabilidad"), its notes (F12) and cross-references (F7) opened, and copied as a
// stock issue into the stock company ("Replica Inv"). The opener writes the note's id into Tfdmfact.id_remision.
Tfconsremision::Tfconsremision(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fconsremision");
  setWindowTitle("Consulta de remisiones a clientes");
  // With this flag Qt makes the widget a window of its own even when it has a parent; without it,
  // it would be drawn inside the parent.
  setWindowFlag(Qt::Window);
  // Height and width shrink with the open windows: client − 8·n − 140 by client − 6·n − 150, centred.
  colocacion = kv::Colocacion::escalonada(140, 150);

  // Prepares a dataset without opening it. CFactura is opened through marco_vista->abrir and
  // CDetalle in FormCreate, once the note's id is known.
  auto nuevo_ds = [this](const char* nombre, const QString& sql) {
    auto* ds = new kv::ClientDataSet(nombre, this);
    ds->set_conexion(&fdm->Ketrova);
    ds->set_sql(sql);
    return ds;
  };
  // The LEFT JOINs keep the note when its seller or point of sale has no row; the name is then
  // NULL and its field stays blank. An inner join would make such a note look missing.
  CFactura = nuevo_ds("CFactura",
                      "SELECT R.*, V.VEND_NOMBRE AS NOMVENDE, P.PTVT_NOM AS NOMPTOVTA FROM REMISIONES_VENTA R "
                      "LEFT JOIN VENDEDORES V ON V.VEND_COD = R.VEND_COD "
                      "LEFT JOIN PUNTO_VENTA P ON P.PTVT_ID = R.PTVT_ID WHERE R.REVT_ID = ?");
  // A blank bar code gives way to the article code, whereas the description falls back to the
  // article's only when it is NULL. The lot subquery takes FIRST 1 because the same lot can match
  // several rows, and a scalar subquery may return just one. PRNETO applies the line discount,
  // with NULL counted as 0: a price of 1,500 less 20 % gives 1,500 * 80 / 100 = 1,200. Lines come
  // in RVDE_ITEM order.
  CDetalle = nuevo_ds(
      "CDetalle",
      "SELECT D.REVT_ID, D.RVDE_ITEM, D.ARTI_COD, COALESCE(NULLIF(TRIM(D.RVDE_CODBAR), ''), D.ARTI_COD) AS "
      "RVDE_CODBAR, "
      "COALESCE(D.RVDE_DESC, A.ARTI_DES) AS RVDE_DESC, D.BODE_COD, D.RVDE_CANT, D.RVDE_UNIDAD, D.RVDE_CAJAS, "
      "D.RVDE_FACTOR, D.RVDE_LOTE, "
      "(SELECT FIRST 1 L.LOTE_VENCE FROM LOTES L WHERE L.ARTI_COD = D.ARTI_COD AND L.LOTE_NRO = D.RVDE_LOTE "
      "AND L.BODE_COD = D.BODE_COD ORDER BY L.LOTE_ID) AS VLOTE, "
      "(SELECT LP.LIPR_NOM FROM LISTA_PRECIOS LP WHERE LP.LIPR_COD = D.LIPR_COD) AS NOMLISTA, "
      "CAST(D.RVDE_PRUNIT AS NUMERIC(18,2)) AS RVDE_PRUNIT, D.RVDE_DTOPORC, "
      "CAST(D.RVDE_PRUNIT * (100 - COALESCE(D.RVDE_DTOPORC, 0)) / 100 AS NUMERIC(18,2)) AS PRNETO, "
      "D.RVDE_TIVA, D.RVDE_IVAPORC, CAST(D.RVDE_IVAMONTO AS NUMERIC(18,2)) AS RVDE_IVAMONTO, "
      "CAST(D.RVDE_CONSUMO AS NUMERIC(18,2)) AS RVDE_CONSUMO, CAST(D.RVDE_TOTAL AS NUMERIC(18,2)) AS RVDE_TOTAL, "
      "D.RVDE_REFERENCIA, D.RVDE_OBS FROM REMISIONES_VENTA_DETALLE D "
      "LEFT JOIN ARTICULO A ON A.ARTI_COD = D.ARTI_COD WHERE D.REVT_ID = ? ORDER BY D.RVDE_ITEM");
  // These four columns are not in the SELECT; they are declared before the dataset opens and
  // belong to the calculation hooked up below.
  CDetalle->agregar_calculado("FADE_COSTO", qMetaTypeId<Decimal>(), "Costo unit.");
  CDetalle->agregar_calculado("FADE_UTILIDAD", qMetaTypeId<Decimal>(), "Utilidad");
  CDetalle->agregar_calculado("FADE_PESO", QMetaType::Double, "Peso");
  CDetalle->agregar_calculado("FADE_VOLUMEN", QMetaType::Double, "Volumen");
  // The calculation reads CFactura and fecha_ as well as the line, so CDetalle must not be opened
  // before both are ready.
  CDetalle->al_calcular = [this](kv::ClientDataSet& d) { calcular_linea(d); };

  // The keys of titulos are field names of CDetalle's SELECT, so renaming an alias there means
  // renaming it here and in the sums below.
  DBGridEh1 = new kv::Grilla(CDetalle, "Remisión", "remision", this);
  DBGridEh1->titulos = {{"RVDE_CODBAR", "Artículo"}, {"RVDE_DESC", "Descripción"},   {"BODE_COD", "Bod."},
                        {"RVDE_CANT", "Cantidad"},   {"RVDE_UNIDAD", "Unidad"},      {"RVDE_CAJAS", "Cajas"},
                        {"RVDE_FACTOR", "Factor"},   {"RVDE_LOTE", "Lote"},          {"VLOTE", "Vence"},
                        {"NOMLISTA", "Lista"},       {"RVDE_PRUNIT", "Pr.Unitario"}, {"RVDE_DTOPORC", "Dto%"},
                        {"PRNETO", "Pr. Neto"},      {"RVDE_TIVA", "T.Iva"},         {"RVDE_IVAPORC", "%IVA"},
                        {"RVDE_IVAMONTO", "I.V.A."}, {"RVDE_CONSUMO", "Consumo"},    {"RVDE_TOTAL", "Total"}};
  DBGridEh1->setObjectName("DBGridEh1");
  // Sums of quantity, VAT, consumption and total under their columns.
  for (const char* c : {"RVDE_CANT", "RVDE_IVAMONTO", "RVDE_CONSUMO", "RVDE_TOTAL"}) DBGridEh1->sumar(c);
  // A second grid on the same dataset: it needs no query of its own and shows the calculated cost
  // and margin that the main grid hides. Its titles also decide its columns, see
  // columnas_por_configuracion.
  DBGridUtilidad = new kv::Grilla(CDetalle, "Utilidad por documento", "utilidad", this);
  DBGridUtilidad->titulos = {{"RVDE_CODBAR", "Artículo"}, {"RVDE_CANT", "Cantidad"},     {"RVDE_UNIDAD", "Unidad"},
                             {"PRNETO", "Pr. Neto"},      {"FADE_COSTO", "Costo unit."}, {"FADE_UTILIDAD", "Utilidad"}};

  const Opciones ro{.solo_lectura = true};
  const Opciones rm{.solo_lectura = true, .monto = true};
  auto total = [&](QLineEdit*& e, const char* nombre) { return campo(e, nombre, rm); };
  // The member pointers receive their widgets in this call, so whatever uses ENit, Panel5 or
  // SBSalir has to come after it. Each row of the header grid fills seven cells and each row of
  // the totals grid eight, with nada() where nothing belongs; a changed row should keep that count
  // so that the columns still line up.
  construir(
      this,
      columna(
          {
              rejilla({
                  {etiqueta("Número:"), campo(ENumero, "ENumero", ro), etiqueta("Fecha:"), campo(EFecha, "EFecha", ro),
                   casilla(CIvaInc, "CIvaInc", "Imptos incluídos"), etiqueta(LTasa, "LTasa", "Tasa cambio:"),
                   campo(ETasa, "ETasa", rm)},
                  {etiqueta("Cliente:"), campo(ENit, "ENit", ro), etiqueta(""), campo(ENombre, "ENombre", ro),
                   etiqueta("Sucursal:"), campo(ESucursal, "ESucursal", ro), nada()},
                  {etiqueta("Vendedor:"), campo(EVendedor, "EVendedor", ro), etiqueta("Punto venta:"),
                   campo(EPuntoVenta, "EPuntoVenta", ro), etiqueta("Orden C:"), campo(EOrdenCli, "EOrdenCli", ro),
                   boton(SBEditarCliente, "SBEditarCliente", "Editar c&liente", {.junto_campo = true})},
                  {etiqueta("Factura:"), campo(EFactura, "EFactura", ro), etiqueta("Cotización:"),
                   campo(ECotizacion, "ECotizacion", ro), etiqueta("Pedido:"), campo(EPedido, "EPedido", ro),
                   boton(SBCruces, "SBCruces", "F7:Cruces", {.junto_campo = true})},
                  {etiqueta("Pendiente:"), campo(EPendiente, "EPendiente", ro), etiqueta("Despachar a:"),
                   campo(EDespacho, "EDespacho", ro), etiqueta("Transportador:"), campo(ETransp, "ETransp", ro),
                   nada()},
                  {etiqueta("Vehiculo:"), campo(EVehiculo, "EVehiculo", ro),
                   casilla(CFlete, "CFlete", "Facturar flete"), nada(), etiqueta(LFlete, "LFlete", "Valor flete:"),
                   total(EFlete, "EFlete"), nada()},
              }),
              panel(anulado, "anulado", fila({etiqueta(LAnulado, "LAnulado", {}, {.negrita = true})})),
              control(DBGridEh1->con_pie("CajaDBGridEh1"), "CajaDBGridEh1").estirar(1),
              fila({etiqueta(LDescripcion, "LDescripcion", {}, {.negrita = true}).estirar(1), etiqueta("Ref:"),
                    campo(ERef, "ERef", ro)}),
              grupo(Panel5, "Panel5", "Detalle del renglón",
                    rejilla({{etiqueta("Referencia:"), campo(EReferencia, "EReferencia", ro), etiqueta("Lote:"),
                              campo(ELote, "ELote", ro)},
                             {etiqueta("Observaciones:"),
                              nuevo<QPlainTextEdit>(EObsLinea, "EObsLinea",
                                                    [](QPlainTextEdit* e) {
                                                      e->setReadOnly(true);
                                                      e->setMaximumHeight(40);
                                                    }),
                              nada(), nada()}})),
              grupo(GroupBox2, "GroupBox2", "Peso y Volumen",
                    fila({etiqueta("Peso Total:"), campo(EPesoTotal, "EPesoTotal", rm), etiqueta("Kg"),
                          etiqueta("Volumen:"), campo(EVolumen, "EVolumen", rm), etiqueta("dm3"), estirar(),
                          boton(SBContinuaPeso, "SBContinuaPeso", "F5:Continuar")})),
              grupo(GroupBox3, "GroupBox3", "Utilidad por documento",
                    columna({control(DBGridUtilidad, "DBGridUtilidad").estirar(1),
                             fila({estirar(), boton(SBContinuaUtilidad, "SBContinuaUtilidad", "F5:Continuar")})}))
                  .estirar(1),
              grupo(GroupBox4, "GroupBox4", "Referencia factura",
                    columna({rejilla({{etiqueta("Identificación cliente:"), campo(EDetCli, "EDetCli", ro),
                                       etiqueta("Nombre:"), campo(EDetCliNom, "EDetCliNom", ro)},
                                      {etiqueta("Dirección:"), campo(EDetCliDir, "EDetCliDir", ro), etiqueta("Ciudad:"),
                                       campo(EDetCliCiu, "EDetCliCiu", ro)},
                                      {etiqueta("Teléfonos:"), campo(EDetCliTel, "EDetCliTel", ro), etiqueta("E-mail:"),
                                       campo(EDetEmail, "EDetEmail", ro)},
                                      {etiqueta("Régimen:"), campo(EDetCliRegimen, "EDetCliRegimen", ro),
                                       etiqueta("Categoría:"), campo(EDetCliCategoria, "EDetCliCategoria", ro)},
                                      {etiqueta("Cod. MIPRES:"), campo(EDetCliMipres, "EDetCliMipres", ro),
                                       etiqueta("Transacción:"), campo(EDetCliTr, "EDetCliTr", ro)}}),
                             fila({estirar(), boton(SBContinuaReferencia, "SBContinuaReferencia", "F5:Continua")})})),
              fila({etiqueta("Observaciones :"), nuevo<QPlainTextEdit>(EObs, "EObs",
                                                                       [](QPlainTextEdit* e) {
                                                                         e->setReadOnly(true);
                                                                         e->setMaximumHeight(40);
                                                                         // Neither Tab nor a click gives the remarks the
                                                                         // focus, so the keyboard stays with the other
                                                                         // controls.
                                                                         e->setFocusPolicy(Qt::NoFocus);
                                                                       })
                                                     .estirar(1)}),
              rejilla({{etiqueta("Suma Mercancía:"), total(ESuma, "ESuma"), etiqueta("Descuento:"),
                        fila({campo(EDtoPorc, "EDtoPorc", rm), total(EDtoMonto, "EDtoMonto")}, 0), etiqueta("I. V. A."),
                        total(EIva, "EIva"), etiqueta("T O T A L :"), total(ETotal, "ETotal")},
                       {etiqueta("Sucursal:"), campo(ESucursal2, "ESucursal2", ro), nada(), nada(), nada(), nada(),
                        nada(), nada()}}),
              etiqueta(LabAudit, "LabAudit", ""),
              panel(Panel1, "Panel1",
                    fila({boton(SBImprimir, "SBImprimir", "F2: Imprimir"),
                          boton(SBContabilidad, "SBContabilidad", "F11:Contabilidad"),
                          boton(SBNotas, "SBNotas", "F12:Notas"), boton(SBReplicaInv, "SBReplicaInv", "Replica Inv"),
                          estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")})),
          },
          4));
  // Reaches the grids nested in the window's own layout. Layouts set on a child widget, such as a
  // group box, have that widget as parent and are not found here. It has to follow construir, as
  // layout() is null before a layout is set.
  for (auto* g : layout()->findChildren<QGridLayout*>()) g->setVerticalSpacing(4);
  // A QCheckBox has no read-only mode, so the two boxes are disabled to show the stored value
  // without letting it be changed.
  CIvaInc->setEnabled(false);
  CFlete->setEnabled(false);
  // The panels start hidden and appear on demand. SBReplicaInv stays hidden until FormCreate has
  // read the configuration and knows whether the note is void. The casts give the list one element
  // type, which the braced loop needs.
  for (QWidget* w : {static_cast<QWidget*>(anulado), static_cast<QWidget*>(Panel5), static_cast<QWidget*>(GroupBox2),
                     static_cast<QWidget*>(GroupBox3), static_cast<QWidget*>(SBReplicaInv)})
    w->hide();
  // Takes the finished grid, so it is created after construir. FormCreate, the panels and the
  // event filter all work through it.
  marco_vista = new kv::MarcoVista(this, documento_remision(), DBGridEh1);
  marco_vista->lineas_a_la_vista(5);
  marco_vista->flotante(GroupBox4);
  // Panel5 is registered with the frame here; F5 and Esc name just the weight and margin panels
  // when they look for something to hide.
  marco_vista->ocultar_al_salir(Panel5);

  teclas->agregar(Qt::Key_F2, [this] { SBImprimirClick(); });
  teclas->agregar(Qt::Key_F5, [this] { F5(); });
  teclas->agregar(Qt::Key_F7, [this] { SBCrucesClick(); });
  teclas->agregar(Qt::Key_F8, [this] { existencias(true); });
  // The flag lives in the shared fdm, so it is cleared right before the article search opens; a
  // value left true by another window would otherwise still be set. The double click on the
  // article column does the same.
  teclas->agregar(Qt::Key_F9, [this] {
    fdm->modo_mantenimiento = false;
    abrir_hija("TFBuscarti");
  });
  // Esc() may use up the key to hide a panel, while the SBSalir button closes the window at once.
  teclas->agregar(Qt::Key_Escape, [this] { Esc(); });
  // With Shift held, whatever else is held with it.
  for (const Qt::KeyboardModifiers m :
       {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::ShiftModifier | Qt::ControlModifier,
        Qt::ShiftModifier | Qt::AltModifier, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier}) {
    // An empty note has no current line to take an article code from, so the key does nothing.
    teclas->agregar(Qt::Key_F6, m, [this] {
      if (!CDetalle->vacio()) marco_vista->datos_adicionales(CDetalle->texto("ARTI_COD").trimmed());
    });
    // Plain F8 asks for the stock of the current line; with Shift the same key shows the weight
    // and volume of the note.
    teclas->agregar(Qt::Key_F8, m, [this] { peso_y_volumen(); });
    teclas->agregar(Qt::Key_F11, m, [this] { utilidad(); });
  }
  kv::al_pulsar(SBImprimir, [this] { SBImprimirClick(); });
  kv::al_pulsar(SBContabilidad, [this] { SBContabilidadClick(); });
  kv::al_pulsar(SBNotas, [this] { SBNotasClick(); });
  kv::al_pulsar(SBCruces, [this] { SBCrucesClick(); });
  kv::al_pulsar(SBReplicaInv, [this] { SBReplicaInvClick(); });
  kv::al_pulsar(SBEditarCliente, [this] { SBEditarClienteClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  // Each of these three buttons hides its own panel by name, whereas F5 goes through a list of
  // panels.
  kv::al_pulsar(SBContinuaPeso, [this] { marco_vista->ocultar_primero({GroupBox2}); });
  kv::al_pulsar(SBContinuaUtilidad, [this] { marco_vista->ocultar_primero({GroupBox3}); });
  kv::al_pulsar(SBContinuaReferencia, [this] { marco_vista->ocultar_primero({GroupBox4}); });
  // Keeps the description and reference under the grid in step with the current line.
  CDetalle->despues_desplazar = [this](kv::ClientDataSet&) { mostrar_linea(); };
  // QLineEdit has no double-click signal, so the double clicks on these fields are caught in
  // eventFilter.
  for (QWidget* w : {static_cast<QWidget*>(ENit), static_cast<QWidget*>(EFactura), static_cast<QWidget*>(EPedido),
                     static_cast<QWidget*>(ECotizacion), static_cast<QWidget*>(EPendiente)})
    w->installEventFilter(this);
  connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    kv::proteger([this, i] {
      // Turns the clicked column into a field name, which relies on the grid's columns having the
      // same order as the dataset's fields. value() gives an empty string for an index out of
      // range, and then neither branch applies.
      const QString columna = CDetalle->nombres_campos().value(i.column());
      if (columna == "RVDE_CODBAR") {
        fdm->modo_mantenimiento = false;
        abrir_hija("TFBuscarti");
      } else if (columna == "RVDE_DESC" || columna == "BODE_COD") {
        // Passes false, so no warehouse is handed on, unlike F8, which gives the line's own.
        existencias(false);
      }
    });
  });
}

// Returns false when the frame does not open the note; the lines are then not read and id_ stays
// 0. On success the order is header, note date, lines, fields, because each step uses what the one
// before it loaded.
bool Tfconsremision::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  // With this setting the freight fields serve as the patient's copayment: the captions change,
  // while the values still come from REVT_FLETE and REVT_VRFLETE.
  if (fdm->configuracion("FACTURACION", "REMISIONES", "USAR VALOR DEL FLETE COMO ANTICIPO O COPAGO DEL PACIENTE") ==
      "SI") {
    LFlete->setText("Copago:");
    CFlete->setText("Facturar copago");
  }
  if (!marco_vista->abrir(fdmfact->id_remision, CFactura)) return false;
  id_ = marco_vista->id();
  columnas_por_configuracion();
  // Must be set before CDetalle opens: calcular_linea hands this date to the costing of each line,
  // and an unset QDate is invalid.
  fecha_ = CFactura->valor("REVT_FECHA").toDate();
  CDetalle->set_parametros({id_});
  CDetalle->abrir();
  for (const char* c : {"FADE_COSTO", "FADE_UTILIDAD"}) CDetalle->campo(c).decimales = 2;
  mostrar_remision();
  replica_ = fdm->configuracion("INVENTARIO", "EXISTENCIAS",
                                "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPANIA DE EXISTENCIAS") == "SI";
  // A void note does not offer the replication, whatever the configuration says.
  SBReplicaInv->setVisible(replica_ && !marco_vista->anulado());
  return true;
}

void Tfconsremision::columnas_por_configuracion() {
  // The hidden list is assigned first because aplicar_columnas is what puts it into effect.
  DBGridEh1->ocultos = marco_vista->columnas_ocultas();
  DBGridEh1->aplicar_columnas();
  // Leaves the margin grid with the six columns named in its titulos; otherwise it would offer the
  // other fields of the shared dataset too.
  kv::solo_columnas_con_titulo(DBGridUtilidad);
  // Label and field are switched together so that no caption is left without its value.
  const bool tasa =
      fdm->configuracion("GENERAL", "GENERAL", "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CARTERA") == "SI";
  LTasa->setVisible(tasa);
  ETasa->setVisible(tasa);
}

// Hands the line to the frame's costing with the net price, not the unit price, so the margin
// rests on what is charged after the line discount: 1,200 for a price of 1,500 less 20 %. The
// note's date and its tax-included mark come from the header, which is why the header must be open
// already.
void Tfconsremision::calcular_linea(kv::ClientDataSet& d) {
  marco_vista->costear_linea(d, d.texto("ARTI_COD").trimmed(), d.texto("RVDE_UNIDAD").trimmed(),
                             dec_consremision(d.valor("RVDE_CANT")), dec_consremision(d.valor("PRNETO")), fecha_,
                             CFactura->texto("REVT_IVAINC").trimmed());
}

// Fills the fields from the current header row. CDetalle must be open as well, since the
// merchandise sum is taken from the lines.
void Tfconsremision::mostrar_remision() {
  const auto& f = *CFactura;
  const QString pref = f.texto("PREF_PRE").trimmed(), numero = f.texto("REVT_NUMERO").trimmed();
  ENumero->setText(pref + " " + numero);
  EFecha->setText(fecha_.toString("yyyy/MM/dd"));
  CIvaInc->setChecked(f.texto("REVT_IVAINC").trimmed() == "S");
  // A note without a stored rate shows 1, the neutral rate, where dec_consremision would have
  // given its default.
  const QVariant trm = f.valor("REVT_TRM");
  ETasa->setText(monto(trm.isNull() ? Decimal(1) : dec_consremision(trm)));
  ENit->setText(f.texto("TERC_NIT").trimmed());
  ENombre->setText(f.texto("REVT_NOMCLIENTE").trimmed());
  ESucursal->setText(f.texto("REVT_SUCURSAL").trimmed());
  ESucursal2->setText(f.texto("REVT_SUCURSAL").trimmed());
  EVendedor->setText(f.texto("NOMVENDE").trimmed());
  EPuntoVenta->setText(f.texto("NOMPTOVTA").trimmed());
  EOrdenCli->setText(f.texto("REVT_ORDENCLI").trimmed());
  EFactura->setText(f.texto("REVT_FACTURA").trimmed());
  ECotizacion->setText(f.texto("REVT_COTIZACION").trimmed());
  EPedido->setText(f.texto("REVT_PEDIDO").trimmed());
  EPendiente->setText(f.texto("REVT_PENDIENTE").trimmed());
  EDespacho->setText(f.texto("REVT_DESPACHO").trimmed());
  ETransp->setText(f.texto("REVT_TRANSPORTADOR").trimmed());
  EVehiculo->setText(f.texto("REVT_VEHICULO").trimmed());
  CFlete->setChecked(f.texto("REVT_FLETE").trimmed() == "S");
  EFlete->setText(monto(dec_consremision(f.valor("REVT_VRFLETE"))));
  EObs->setPlainText(f.texto("REVT_OBS"));
  EDtoPorc->setText(monto(dec_consremision(f.valor("REVT_DTOPOR"))));
  EDtoMonto->setText(monto(dec_consremision(f.valor("REVT_DTOMONTO"))));
  EIva->setText(monto(dec_consremision(f.valor("REVT_IVAMONTO"))));
  ETotal->setText(monto(dec_consremision(f.valor("REVT_TOTAL"))));
  // The header query's discount, VAT and total are shown as stored, but this sum is derived from
  // the lines: totals of 1,190 and 2,380 with VAT of 190 and 380 give 3,570 - 570 = 3,000.
  ESuma->setText(monto(CDetalle->suma("RVDE_TOTAL") - CDetalle->suma("RVDE_IVAMONTO")));
  EDetCli->setText(f.texto("REVT_DETCLI").trimmed());
  EDetCliNom->setText(f.texto("REVT_DETCLINOM").trimmed());
  EDetCliDir->setText(f.texto("REVT_DETCLIDIR").trimmed());
  EDetCliCiu->setText(f.texto("REVT_DETCLICIU").trimmed());
  EDetCliTel->setText(f.texto("REVT_DETCLITEL").trimmed());
  EDetEmail->setText(f.texto("REVT_DETEMAIL").trimmed());
  const QString regimen = f.texto("REVT_DETCLIREGIMEN").trimmed();
  // The two known letters are spelled out; another code is shown as stored, so an unexpected value
  // stays visible.
  EDetCliRegimen->setText(regimen == "C" ? "Contributivo" : regimen == "S" ? "Subsidiado" : regimen);
  EDetCliCategoria->setText(f.texto("REVT_DETCLICATEGORIA").trimmed());
  EDetCliMipres->setText(f.texto("REVT_DETCLIMIPRES").trimmed());
  EDetCliTr->setText(f.texto("REVT_DETCLITR").trimmed());
  // Prefix and number are joined without a space for the file name: RM and 000003 give
  // remisionRM000003.
  DBGridEh1->nombre_archivo = "remision" + pref + numero;

  LabAudit->setText("ID:" + QString::number(id_) + " Registro: " + marco_vista->marca_registro());
  // Called directly so that the first line's description and reference are filled in without
  // waiting for the user to move in the grid.
  mostrar_linea();
  marco_vista->mostrar_anulacion(anulado, LAnulado);
}

// Without a current line both fields are cleared, so that no text of an earlier line remains.
void Tfconsremision::mostrar_linea() {
  if (CDetalle->vacio() || CDetalle->fila_actual() < 0) {
    ERef->clear();
    LDescripcion->clear();
    return;
  }
  LDescripcion->setText(CDetalle->texto("RVDE_DESC").trimmed());
  ERef->setText(
      kv::MarcoVista::referencia(CDetalle->texto("ARTI_COD").trimmed(), CDetalle->texto("RVDE_CODBAR").trimmed()));
}

// Runs on activation and returns the focus to the lines, where the line-based keys take their row
// from.
void Tfconsremision::FormActivate() { marco_vista->enfocar_lineas(); }

// Handles double clicks on the customer number, which shows the reference panel, and on the four
// related-document fields, which open the cross-references. Nothing is done until the note is
// open. Returning true consumes the event, so the field does not also select a word; other events
// go to the base class.
bool Tfconsremision::eventFilter(QObject* objeto, QEvent* evento) {
  if (marco_vista->abierto() && evento->type() == QEvent::MouseButtonDblClick) {
    if (objeto == ENit) {
      kv::proteger([this] { marco_vista->mostrar(GroupBox4, SBContinuaReferencia); });
      return true;
    }
    if (objeto == EFactura || objeto == EPedido || objeto == ECotizacion || objeto == EPendiente) {
      kv::proteger([this] { SBCrucesClick(); });
      return true;
    }
  }
  return kv::Ventana::eventFilter(objeto, evento);
}

// One key with two uses. If the weight or margin panel is showing, it is hidden and the key is
// spent; otherwise the line panel opens with the current line. The panel's fields are filled here
// and not in mostrar_linea, so they show the line that was current when F5 was pressed.
void Tfconsremision::F5() {
  if (marco_vista->ocultar_primero({GroupBox2, GroupBox3}) || CDetalle->vacio()) return;
  EReferencia->setText(CDetalle->texto("RVDE_REFERENCIA").trimmed());
  ELote->setText(CDetalle->texto("RVDE_LOTE").trimmed());
  EObsLinea->setPlainText(CDetalle->texto("RVDE_OBS"));
  marco_vista->mostrar(Panel5, EReferencia);
}

// Closes the window only when there was no weight or margin panel to hide, so with one of them
// open it takes a second press to leave.
void Tfconsremision::Esc() {
  if (!marco_vista->ocultar_primero({GroupBox2, GroupBox3})) cerrar();
}

// The two totals are written before the panel appears and are worked out from the lines on each
// call.
void Tfconsremision::peso_y_volumen() {
  kv::MarcoVista::peso_y_volumen(*CDetalle, EPesoTotal, EVolumen);
  marco_vista->mostrar(GroupBox2, SBContinuaPeso);
}

// Nothing has to be computed here: the grid already shows the calculated columns of CDetalle.
void Tfconsremision::utilidad() { marco_vista->mostrar(GroupBox3, DBGridUtilidad); }

// Asks for the stock of the current article as of the note's date. With bodega true it is asked
// for the line's warehouse, otherwise an empty warehouse is passed.
void Tfconsremision::existencias(bool bodega) {
  if (CDetalle->vacio()) return;
  marco_vista->existencias(CDetalle->texto("ARTI_COD").trimmed(), fecha_,
                           bodega ? CDetalle->texto("BODE_COD").trimmed() : QString());
}

// Printing has a permission of its own, option 33, apart from the option 31 given for the view in
// documento_remision.
void Tfconsremision::SBImprimirClick() {
  if (!fdm->valide_acceso("FACTURACION", 33)) {
    kv::mostrar(kAccesoNegado);
    return;
  }
  // The print window takes no argument, so the id is left in fdmfact before the window is created.
  fdmfact->id_remision_impr = QString::number(id_);
  QWidget* w = kv::crear_ventana("Tfimprremision", this);
  if (!w) {
    // No window was created to use the id, so it is removed again and cannot be picked up by a
    // later opening.
    fdmfact->id_remision_impr.clear();
    return;
  }
  kv::ejecutar_modal(w);
}

void Tfconsremision::SBContabilidadClick() {
  // The remiclie row selects the posting rules for customer delivery notes; the note itself is
  // given by id, prefix and date.
  const kv::FilaContableVista fila = kv::fila_contable(kv::Contable::remiclie, fdmfact);
  kv::contabilizar_desde_vista(this, fila, {int(id_), CFactura->texto("PREF_PRE").trimmed(), fecha_});
}

// 32 is the document type from documento_remision. It goes along with the id because the notes
// window is told both which kind of document and which one.
void Tfconsremision::SBNotasClick() { kv::abrir_con_documento(this, "Tfnotasdoc", 32, QString::number(id_)); }

void Tfconsremision::SBCrucesClick() { kv::abrir_con_documento(this, "Tfcrucesdoc", 32, QString::number(id_)); }

// Tests the switch again although the button is hidden without it, because the method is public
// and can be called without the button.
void Tfconsremision::SBReplicaInvClick() {
  if (!replica_) return;
  kv::replique_salida_remision(id_);
}

// The customer window is told whom to edit through fdmter, so the number is set before opening. If
// the window does not open, it is cleared, so that it does not linger for the next use.
void Tfconsremision::SBEditarClienteClick() {
  fdmter->nit_tercero = CFactura->texto("TERC_NIT").trimmed();
  if (!abrir_hija("Tfmodcliente")) fdmter->nit_tercero.clear();
}

// If the note was never opened, as after a refused FormCreate, there is nothing to close.
void Tfconsremision::FormClose() {
  if (!marco_vista->abierto()) return;
  for (auto* ds : {CFactura, CDetalle}) ds->cerrar();
}
