/*
 * Builds the window for one stored sales return, loads it and fills the fields by hand, not
 * through data-bound widgets. The constructor only prepares two queries, the widgets and the key
 * bindings; FormCreate then opens the header in CFactura and the lines in CDetalle, and the rest
 * of the window is filled from those two datasets. The view frame marco_vista does the common
 * work: opening by id, choosing grid columns, floating panels and the cancellation banner. Other
 * windows receive their document through fields of the shared data modules fdmfact and fdmter, so
 * those fields must be set before the window is created.
 */
#include "sales/consdevolucion.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <optional>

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

const QString kAccesoNegadoConsdevolucion = "Acceso no permitido. comuníquese con el administrador del sistema.";

// Every amount on the window goes through here, grouped and with two decimals, except the
// self-withholding percentage, which mostrar_devolucion formats with four.
QString monto_consdevolucion(const Decimal& d) { return d.toGrouped(2); }

// A null column becomes a default Decimal, so the arithmetic in mostrar_devolucion needs no null
// checks of its own.
Decimal dec_consdevolucion(const QVariant& v) { return v.isNull() ? Decimal() : kv::decimal_de(v); }

// The comparison is exact and case sensitive: a setting holding "NO", "si" or nothing counts as
// off.
bool si(const QString& modulo, const QString& categoria, const QString& clave) {
  return fdm->configuracion(modulo, categoria, clave) == "SI";
}

// Two results must be told apart: an empty optional means no date applies, while valida set to
// false means the setting holds something that is not a date. The caller has to test valida first,
// because mostrar_devolucion treats an empty optional as "always deduct".
std::optional<QDate> fecha_configurada(const QString& clave, bool& valida) {
  return fdm->configuracion_fecha("CARTERA", "SALDOS", clave, valida);
}

// The sales return's row of the view frame.
kv::FilaVista documento_devolucion() {
  // The names under ocultas and columnas must match the column names CDetalle's query returns.
  // Hidden columns are still selected because mostrar_linea and F5 read the description,
  // reference, notes and warehouse name from them. The keys for the ultra-processed and sugary
  // drink taxes are the same ones columnas_por_configuracion reads, so the grid columns and their
  // totals follow the same settings. The last entry differs from the others by its oculta flag,
  // since its setting asks for hiding instead of showing.
  return {
      .tipo = 33,
      .modulo = "FACTURACION",
      .opcion = 41,
      .no_encontrado = "No se encontró la devolución a consultar",
      .columna_anulado = "DEVT_ANULADO",
      .ocultas = {"DEVT_ID", "DVDE_ITEM", "ARTI_COD", "DVDE_DESC", "DVDE_REFERENCIA", "DVDE_OBS", "DVDE_INACM",
                  "NOMBODEGA"},
      .columnas = {
          {"FACTURACION", "DOCUMENTOS", "PERMITIR CAMBIAR BODEGA POR ITEM", {"BODE_COD"}},
          {"FACTURACION", "DOCUMENTOS", "MOSTRAR COLUMNA DE LOTE POR ITEM", {"DVDE_LOTE"}},
          {"FACTURACION", "DOCUMENTOS", "MOSTRAR COLUMNA FACTOR CANTIDAD EN DOCUMENTOS", {"DVDE_FACTOR"}},
          {"FACTURACION", "DOCUMENTOS", "PERMITIR DESCUENTOS POR ITEM", {"DVDE_DTOPORC"}},
          {"FACTURACION", "DOCUMENTOS", "RESPONSABLE DE IMPUESTO A ULTRAPROCESADOS", {"DVDE_IMPUPP", "DVDE_IMPUPM"}},
          {"FACTURACION", "DOCUMENTOS", "RESPONSABLE DE IMPUESTO A BEBIDAS AZUCARADAS", {"DVDE_IMPBA"}},
          {.modulo = "FACTURACION",
           .categoria = "FACTURAS",
           .clave = "OCULTAR IMPUESTO AL CONSUMO EN ARTICULOS",
           .columnas = {"DVDE_CONSUMO"},
           .oculta = true},
      }};
}

}  // namespace

// One stored sales return (type 33), shown read-only: header, customer, the invoice it returns with that invoice's
// CUFE, the CUDE of its electronic credit note, taxes and withholdings, lines, cancellation and audit line. From here
// the return is printed (F2, which may first mark it to be sent without reference to the electronic invoice), posted or
// its voucher opened ("F11:Contabilidad"), its notes opened (F12), and its goods copied into the stock company as an
// inventory entry ("Replica Inv"). The opener writes the return's id into Tfdmfact.id_devolucion.
Tfconsdevolucion::Tfconsdevolucion(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fconsdevolucion");
  setWindowTitle("Consulta de devolución en ventas");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(140, 140);

  // Both datasets take this window as parent and share the connection of fdm. Their SQL has a
  // single "?" for the return's id, and nothing is read until FormCreate supplies it.
  auto nuevo_ds = [this](const char* nombre, const QString& sql) {
    auto* ds = new kv::ClientDataSet(nombre, this);
    ds->set_conexion(&fdm->Ketrova);
    ds->set_sql(sql);
    return ds;
  };
  // The outer joins keep the return visible when it has no seller, point of sale, warehouse or
  // reason, or when that record no longer exists; the joined name is then null. With inner joins
  // such a return would yield no row at all.
  CFactura = nuevo_ds("CFactura",
                      "SELECT D.*, V.VEND_NOMBRE AS NOMVENDE, P.PTVT_NOM AS NOMPTOVTA, B.BODE_NOM AS NOMBODEGA, "
                      "M.MODV_NOM AS NOMMOTIVO FROM DEVOLUCIONES_VENTAS D "
                      "LEFT JOIN VENDEDORES V ON V.VEND_COD = D.VEND_COD "
                      "LEFT JOIN PUNTO_VENTA P ON P.PTVT_ID = D.PTVT_ID "
                      "LEFT JOIN BODEGA B ON B.BODE_COD = D.BODE_COD "
                      "LEFT JOIN MOTIVO_DEVOLUCION M ON M.MODV_ID = D.DEVT_MOTIVO WHERE D.DEVT_ID = ?");
  // A text line (reference ".t") shows no VAT and no total; the stored amounts stay in the sums.
  CDetalle = nuevo_ds(
      "CDetalle",
      "SELECT D.DEVT_ID, D.DVDE_ITEM, D.ARTI_COD, COALESCE(NULLIF(TRIM(D.DVDE_CODBAR), ''), D.ARTI_COD) AS "
      "DVDE_CODBAR, D.BODE_COD, D.DVDE_CANT, D.DVDE_UNIDAD, D.DVDE_FACTOR, "
      "D.DVDE_LOTE, "
      "CAST(D.DVDE_PRUNIT AS NUMERIC(18,2)) AS DVDE_PRUNIT, CAST(D.DVDE_DTOPORC AS NUMERIC(9,2)) AS DVDE_DTOPORC, "
      "CAST(D.DVDE_PRUNIT * (100 - COALESCE(D.DVDE_DTOPORC, 0)) / 100 AS NUMERIC(18,4)) AS PRNETO, "
      "D.DVDE_TIVA, CAST(D.DVDE_IVAPORC AS NUMERIC(9,2)) AS DVDE_IVAPORC, "
      "CAST(IIF(D.DVDE_REFERENCIA = '.t', 0, D.DVDE_IVAMONTO) AS NUMERIC(18,2)) AS DVDE_IVAMONTO, "
      "CAST(D.DVDE_CONSUMO AS NUMERIC(18,2)) AS DVDE_CONSUMO, D.DVDE_IMPUPP, "
      "CAST(D.DVDE_IMPUPM AS NUMERIC(18,2)) AS DVDE_IMPUPM, CAST(D.DVDE_IMPBA AS NUMERIC(18,2)) AS DVDE_IMPBA, "
      "CAST(IIF(D.DVDE_REFERENCIA = '.t', 0, D.DVDE_TOTAL) AS NUMERIC(18,2)) AS DVDE_TOTAL, "
      "COALESCE(D.DVDE_DESC, A.ARTI_DES) AS DVDE_DESC, D.DVDE_REFERENCIA, D.DVDE_OBS, D.DVDE_INACM, "
      "B.BODE_NOM AS NOMBODEGA FROM DEVOLUCIONES_VENTAS_DETALLE D "
      "LEFT JOIN ARTICULO A ON A.ARTI_COD = D.ARTI_COD LEFT JOIN BODEGA B ON B.BODE_COD = D.BODE_COD "
      "WHERE D.DEVT_ID = ? ORDER BY D.DVDE_ITEM");

  DBGridEh1 = new kv::Grilla(CDetalle, "Devolución", "devolucion", this);
  // PRNETO is not stored but computed by the query from unit price and discount: a price of 10,000
  // with a 15 % discount gives 10,000 * (100 - 15) / 100 = 8,500, and a null discount counts as 0.
  // Columns without a title here, such as DVDE_DESC, are among those the frame's row lists as
  // hidden.
  DBGridEh1->titulos = {{"DVDE_CODBAR", "Artículo"},    {"BODE_COD", "Bodega"},     {"DVDE_CANT", "Cant"},
                        {"DVDE_UNIDAD", "Unidad"},      {"DVDE_FACTOR", "Factor"},  {"DVDE_LOTE", "Lote"},
                        {"DVDE_PRUNIT", "Vr.Unitario"}, {"DVDE_DTOPORC", "Dto%"},   {"PRNETO", "Pr. Neto"},
                        {"DVDE_TIVA", "T.Iva"},         {"DVDE_IVAPORC", "%IVA"},   {"DVDE_IVAMONTO", "IVA"},
                        {"DVDE_CONSUMO", "Consumo"},    {"DVDE_IMPUPP", "Imp.UP%"}, {"DVDE_IMPUPM", "Imp.UltraP."},
                        {"DVDE_IMPBA", "Imp.Beb.Az."},  {"DVDE_TOTAL", "Total"}};

  DBGridEh1->setObjectName("DBGridEh1");
  // Sums of quantity, VAT, consumption and total under their columns.
  for (const char* c : {"DVDE_CANT", "DVDE_IVAMONTO", "DVDE_CONSUMO", "DVDE_TOTAL"}) DBGridEh1->sumar(c);

  const Opciones ro{.solo_lectura = true};
  const Opciones rm{.solo_lectura = true, .monto = true};
  // Takes the member pointer by reference because campo creates the edit and stores it there;
  // passing the pointer by value would leave the member unset.
  auto total = [&](QLineEdit*& e, const char* nombre) { return campo(e, nombre, rm); };
  // The widget members get their values while this tree is built, so anything that uses one of
  // them (the view frame, the key bindings, the event filter) has to come after it.
  construir(
      this,
      columna({rejilla({
                   {etiqueta("Número:"), campo(ENumero, "ENumero", ro), etiqueta("Fecha:"), campo(EFecha, "EFecha", ro),
                    casilla(CIvaInc, "CIvaInc", "Imptos incluídos"), etiqueta(LTasa, "LTasa", "Tasa cambio:"),
                    campo(ETasa, "ETasa", rm)},
                   {etiqueta("Cliente:"), campo(ENit, "ENit", ro), etiqueta(""), campo(ENombre, "ENombre", ro),
                    etiqueta("Sucursal:"), campo(ESucursal, "ESucursal", ro),
                    boton(SBEditarCliente, "SBEditarCliente", "Editar c&liente", {.junto_campo = true})},
                   {etiqueta("Vendedor:"), campo(EVendedor, "EVendedor", ro), etiqueta("Pto venta:"),
                    campo(EPuntoVenta, "EPuntoVenta", ro), etiqueta("Bodega:"), campo(EBodega, "EBodega", ro), nada()},
                   {etiqueta("Factura:"), campo(EFactura, "EFactura", ro), etiqueta("Remisión:"),
                    campo(ERemision, "ERemision", ro), etiqueta("Motivo:"), campo(EMotivo, "EMotivo", ro), nada()},
                   {etiqueta("CUFE Factura:"), campo(ECufe, "ECufe", {.codigo = true}), etiqueta("CUDE:"),
                    campo(ECude, "ECude", {.codigo = true}), casilla(CNoRef, "CNoRef", "Env. sin referencia a FE"),
                    nada(), nada()},
               }),
               panel(anulado, "anulado", fila({etiqueta(LAnulado, "LAnulado", {}, {.negrita = true})})),
               control(DBGridEh1->con_pie("CajaDBGridEh1"), "CajaDBGridEh1").estirar(1),
               fila({etiqueta("Artículo:"), etiqueta(LDescripcion, "LDescripcion", {}, {.negrita = true}).estirar(1),
                     etiqueta("Ref:"), campo(ERef, "ERef", ro)}),
               grupo(Panel5, "Panel5", "Detalle del renglón",
                     rejilla({{etiqueta("Bodega:"), campo(EBodegaLinea, "EBodegaLinea", ro), etiqueta("Referencia:"),
                               campo(EReferencia, "EReferencia", ro)},
                              {etiqueta("Lote:"), campo(ELote, "ELote", ro), etiqueta("Observaciones:"),
                               nuevo<QPlainTextEdit>(EObsLinea, "EObsLinea",
                                                     [](QPlainTextEdit* e) {
                                                       e->setReadOnly(true);
                                                       e->setMaximumHeight(40);
                                                     })}})),
               grupo(GroupBox4, "GroupBox4", "Referencia factura",
                     columna({rejilla({{etiqueta("Identificación"), campo(EDetCli, "EDetCli", ro), etiqueta("Nombre:"),
                                        campo(EDetCliNom, "EDetCliNom", ro)}}),
                              fila({estirar(), boton(SBContinuaReferencia, "SBContinuaReferencia", "F5:Continuar")})})),
               fila({etiqueta("Observaciones :"), nuevo<QPlainTextEdit>(EObs, "EObs",
                                                                        [](QPlainTextEdit* e) {
                                                                          e->setReadOnly(true);
                                                                          e->setMaximumHeight(40);
                                                                          // Without focus the notes box stays out of the tab
                                                                          // order and the keyboard stays with the grid and the
                                                                          // fields.
                                                                          e->setFocusPolicy(Qt::NoFocus);
                                                                        })
                                                      .estirar(1)}),
               rejilla(
                   {{etiqueta("Suma Mercancía:"), total(ESuma, "ESuma"), etiqueta("Ret. Fuente:"),
                     fila({campo(ERtfPorc, "ERtfPorc", rm), total(ERtfMonto, "ERtfMonto")}, 0), etiqueta("I. V. A."),
                     total(EIva, "EIva")},
                    {etiqueta("Descuento:"), fila({campo(EDtoPorc, "EDtoPorc", rm), total(EDtoMonto, "EDtoMonto")}, 0),
                     etiqueta("Ret. ICA:"),
                     fila({campo(ERicaPorc, "ERicaPorc", rm), total(ERicaMonto, "ERicaMonto")}, 0),
                     etiqueta("Valor Extra:"), total(EExtra, "EExtra")},
                    {etiqueta("Valor Adicional:"), total(EAdicional, "EAdicional"), etiqueta("Ret. I.V.A.:"),
                     fila({campo(ERivaPorc, "ERivaPorc", rm), total(ERivaMonto, "ERivaMonto")}, 0),
                     etiqueta("T O T A L :"), total(ETotal, "ETotal")},
                    {etiqueta(LImpUp, "LImpUp", "Imp. Ultraprocesados:"), total(EImpUp, "EImpUp"),
                     etiqueta("AutoRenta:"),
                     fila({campo(ECreePorc, "ECreePorc", rm), total(ECreeMonto, "ECreeMonto")}, 0),
                     etiqueta("Neto a pagar:"), total(ENeto, "ENeto")},
                    {etiqueta(LImpBa, "LImpBa", "Imp. Beb. azucaradas:"), total(EImpBa, "EImpBa"),
                     etiqueta(LDec2799, "LDec2799", "Decreto 2799:"), total(EDec2799, "EDec2799"),
                     etiqueta(LInalc, "LInalc", "I. Nal al consumo:"), total(EInalc, "EInalc")}}),
               panel(Panel1, "Panel1",
                     fila({etiqueta(LabAudit, "LabAudit", "Ult.modificación:").estirar(1),
                           boton(SpeedButton2, "SpeedButton2", "Replica Inv"),
                           boton(SpeedButton7, "SpeedButton7", "F2: Imprimir"),
                           boton(SpeedButton8, "SpeedButton8", "F11:Contabilidad"),
                           boton(SBNotas, "SBNotas", "F12:Notas"), boton(SBSalir, "SBSalir", "Esc:Salir")}))}));
  // Created after construir because it needs the finished grid, and before the flotante calls that
  // hand it the two boxes.
  marco_vista = new kv::MarcoVista(this, documento_devolucion(), DBGridEh1);
  marco_vista->lineas_a_la_vista(5);
  marco_vista->flotante(GroupBox4);
  // Panel5 shows the details of one line and is also hidden on leaving it, whereas GroupBox4 is
  // closed with F5 or its own button.
  marco_vista->flotante(Panel5);
  marco_vista->ocultar_al_salir(Panel5);
  // Stays hidden until mostrar_devolucion calls mostrar_anulacion, which gets both the frame and
  // its label.
  anulado->hide();
  for (QLineEdit* e : {EDetCli, EDetCliNom}) e->setMinimumWidth(220);
  ECufe->setMinimumWidth(260);
  ECude->setMinimumWidth(260);
  // This box only reflects the stored DEVT_IVAINC. CNoRef is different: FormCreate decides whether
  // the user may tick it, and SpeedButton7Click reads its state.
  CIvaInc->setEnabled(false);
  CIvaInc->setFocusPolicy(Qt::NoFocus);

  // The keys run the same methods as the buttons. A key is not stopped by a disabled or hidden
  // button, so each method must check for itself whether it may run, as SpeedButton8Click and
  // SpeedButton2Click do.
  teclas->agregar(Qt::Key_F2, [this] { SpeedButton7Click(); });
  teclas->agregar(Qt::Key_F11, [this] { SpeedButton8Click(); });
  teclas->agregar(Qt::Key_F12, [this] { SBNotasClick(); });
  teclas->agregar(Qt::Key_F5, [this] { F5(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  // An empty return has no current line to take an article code from, hence the check.
  teclas->agregar(Qt::Key_F6, Qt::ShiftModifier, [this] {
    if (!CDetalle->vacio()) marco_vista->datos_adicionales(CDetalle->texto("ARTI_COD").trimmed());
  });
  kv::al_pulsar(SpeedButton7, [this] { SpeedButton7Click(); });
  kv::al_pulsar(SpeedButton8, [this] { SpeedButton8Click(); });
  kv::al_pulsar(SBNotas, [this] { SBNotasClick(); });
  kv::al_pulsar(SpeedButton2, [this] { SpeedButton2Click(); });
  kv::al_pulsar(SBEditarCliente, [this] { SBEditarClienteClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  kv::al_pulsar(SBContinuaReferencia, [this] { marco_vista->ocultar_primero({GroupBox4}); });
  // Each move to another line refreshes the description and reference shown below the grid.
  CDetalle->despues_desplazar = [this](kv::ClientDataSet&) { mostrar_linea(); };
  // A read-only edit offers no double-click signal, so eventFilter watches ENit for it.
  ENit->installEventFilter(this);
}

// Opens the return and decides what the user may do with it. The order matters: id_ feeds the line
// query and the sums, columnas_por_configuracion sets inalc_ and fecha_ decides which withholdings
// are deducted, and mostrar_devolucion uses all three. A false result means the window must not be
// shown; acceso_ is then still false, which keeps the double-click and FormClose from acting.
bool Tfconsdevolucion::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  if (!marco_vista->abrir(fdmfact->id_devolucion, CFactura)) return false;
  id_ = marco_vista->id();
  columnas_por_configuracion();
  fecha_ = CFactura->valor("DEVT_FECHA").toDate();
  // The lines are opened before mostrar_devolucion because it ends by showing the current line.
  CDetalle->set_parametros({id_});
  CDetalle->abrir();
  if (!mostrar_devolucion()) return false;
  acceso_ = true;
  const bool anulada = marco_vista->anulado();
  // The mark can change only while the credit note is not sent and the invoice it refers to was electronic.
  CNoRef->setEnabled(CFactura->texto("DEVT_NRONCE").trimmed().isEmpty() &&
                     !CFactura->texto("DEVT_CUFE").trimmed().isEmpty());
  // A cancelled return cannot be posted from here. SpeedButton8Click tests this same enabled
  // state, so F11 is blocked as well.
  SpeedButton8->setEnabled(!anulada);
  // Kept in a member because SpeedButton2Click checks it again, while the button itself also
  // disappears for a cancelled return.
  replica_ = kv::replica_inventario_activa();
  SpeedButton2->setVisible(replica_ && !anulada);
  return true;
}

// Shows or hides grid columns and total fields according to the company's settings. Each label is
// switched together with its field, so no caption is left beside an empty place.
void Tfconsdevolucion::columnas_por_configuracion() {
  DBGridEh1->ocultos = marco_vista->columnas_ocultas();
  DBGridEh1->aplicar_columnas();
  const bool tasa = si("GENERAL", "GENERAL", "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CARTERA");
  LTasa->setVisible(tasa);
  ETasa->setVisible(tasa);
  const bool up = si("FACTURACION", "DOCUMENTOS", "RESPONSABLE DE IMPUESTO A ULTRAPROCESADOS");
  LImpUp->setVisible(up);
  EImpUp->setVisible(up);
  const bool ba = si("FACTURACION", "DOCUMENTOS", "RESPONSABLE DE IMPUESTO A BEBIDAS AZUCARADAS");
  LImpBa->setVisible(ba);
  EImpBa->setVisible(ba);
  const bool dec2799 = si("FACTURACION", "FACTURAS", "DESCONTAR IVA DE PRODUCTOS DECRETO 2799");
  LDec2799->setVisible(dec2799);
  EDec2799->setVisible(dec2799);
  // Besides controlling visibility, this value decides in mostrar_devolucion whether the
  // consumption tax is taken out of the merchandise sum.
  inalc_ = si("FACTURACION", "ARTICULOS", "RESPONSABLE DEL IMPUESTO NACIONAL AL CONSUMO");
  LInalc->setVisible(inalc_);
  EInalc->setVisible(inalc_);
}

// Fills the header, the totals and the current line from CFactura and one query of sums. The net
// amount is worked out first, so an invalid date setting ends the method before any field is
// written.
bool Tfconsdevolucion::mostrar_devolucion() {
  const auto& f = *CFactura;
  // The withholdings the customer no longer takes off: those of a return dated before the date of each key.
  struct Deduccion {
    const char* clave;
    const char* campo;
  };
  // Pairs each date setting with the header column it governs. The VAT withholding is absent
  // because it is deducted whatever the date.
  const Deduccion deducciones[] = {
      {"FECHA AUTORETENEDOR DE RETENCION CREE", "DEVT_RTCREEM"},
      {"FECHA AUTORETENEDOR DE ICA", "DEVT_RTICAMONTO"},
      {"FECHA AUTORETENEDOR NO DESCONTAR RETENCIONES DEL SALDO PERO SI CONTABILIZARLAS", "DEVT_RTFTEMONTO"},
  };
  // Example: a total of 119,000 with 2,850 of VAT withheld starts at 116,150. If the only other
  // withholding is 2,500 at source, the net is 113,650 when no date is set or the return is
  // earlier than it. On the configured date itself or later, the comparison is false and the net
  // stays at 116,150.
  Decimal neto = dec_consdevolucion(f.valor("DEVT_TOTAL")) - dec_consdevolucion(f.valor("DEVT_RTIVAMONTO"));
  for (const Deduccion& x : deducciones) {
    bool valida = true;
    const auto fecha = fecha_configurada(x.clave, valida);
    // A date that cannot be read must not pass for "no date", since that would silently deduct the
    // withholding and show a wrong net; the view refuses to open and names the setting to correct.
    if (!valida) {
      kv::mostrar("La configuración \"" + QString(x.clave) +
                  "\" (CARTERA/SALDOS) no es una fecha válida. Corríjala para consultar la devolución.");
      return false;
    }
    // Until the date the company became its own withholder (always, without a date), as the invoice's view.
    if (!fecha || fecha_ < *fecha) neto -= dec_consdevolucion(f.valor(x.campo));
  }

  const QString pref = f.texto("PREF_PRE").trimmed(), numero = f.texto("DEVT_NUMERO").trimmed();
  ENumero->setText(pref + " " + numero);
  EFecha->setText(fecha_.toString("yyyy/MM/dd"));
  CIvaInc->setChecked(f.texto("DEVT_IVAINC").trimmed() == "S");
  CNoRef->setChecked(f.texto("DEVT_NOREFDIAN").trimmed() == "S");
  const QVariant trm = f.valor("DEVT_TRM");
  // A return without a stored exchange rate shows 1.00, not zero.
  ETasa->setText(monto_consdevolucion(trm.isNull() ? Decimal(1) : dec_consdevolucion(trm)));
  ENit->setText(f.texto("TERC_NIT").trimmed());
  const QString nombre = f.texto("DEVT_NOMTERC").trimmed();
  // The name in DEVT_NOMTERC wins; DEVT_NOMCLIENTE is shown only when the first is null or blank.
  ENombre->setText(nombre.isEmpty() ? f.texto("DEVT_NOMCLIENTE").trimmed() : nombre);
  ESucursal->setText(f.texto("DEVT_SUCURSAL").trimmed());
  EVendedor->setText(f.texto("NOMVENDE").trimmed());
  EPuntoVenta->setText(f.texto("NOMPTOVTA").trimmed());
  EBodega->setText(f.texto("NOMBODEGA").trimmed());
  EFactura->setText(f.texto("DEVT_FACTURA").trimmed());
  ECufe->setText(f.texto("DEVT_CUFE").trimmed());
  ERemision->setText(f.texto("DEVT_REMISION").trimmed());
  EMotivo->setText(f.texto("NOMMOTIVO").trimmed());
  ECude->setText(f.texto("DEVT_NRONCE").trimmed());
  EObs->setPlainText(f.texto("DEVT_OBS"));
  EDetCli->setText(f.texto("DEVT_DETCLI").trimmed());
  EDetCliNom->setText(f.texto("DEVT_DETCLINOM").trimmed());
  // Reads a header column as a Decimal and shows it with two decimals; a null column goes through
  // the same default as in the calculations.
  auto pon = [&](QLineEdit* e, const char* c) { e->setText(monto_consdevolucion(dec_consdevolucion(f.valor(c)))); };
  pon(ERtfPorc, "DEVT_RTFTEPORC");
  pon(ERtfMonto, "DEVT_RTFTEMONTO");
  pon(ERicaPorc, "DEVT_RTICAPORC");
  pon(ERicaMonto, "DEVT_RTICAMONTO");
  pon(ERivaPorc, "DEVT_RTIVAPORC");
  pon(ERivaMonto, "DEVT_RTIVAMONTO");
  // Shown with four decimals because two could round away part of a small percentage: 0.5525 would
  // read 0.55.
  ECreePorc->setText(dec_consdevolucion(f.valor("DEVT_RTCREE")).toGrouped(4));
  pon(ECreeMonto, "DEVT_RTCREEM");
  pon(EDtoPorc, "DEVT_DTOPOR");
  pon(EDtoMonto, "DEVT_DTOMONTO");
  pon(EAdicional, "DEVT_ADICIONAL");
  pon(EIva, "DEVT_IVAMONTO");
  pon(EExtra, "DEVT_EXTRA");
  pon(ETotal, "DEVT_TOTAL");
  pon(EImpUp, "DEVT_IMPUP");
  pon(EImpBa, "DEVT_IMPBA");
  pon(EDec2799, "DEVT_DEC2799");
  // ETotal keeps the stored total, while this field shows it less the withholdings that apply, so
  // the two may differ.
  ENeto->setText(monto_consdevolucion(neto));

  // The sums of the stored amounts of every line, text lines included.
  const auto sumas = kv::filas(fdm->Ketrova,
                               "SELECT COALESCE(SUM(DVDE_TOTAL), 0), COALESCE(SUM(DVDE_IVAMONTO), 0), "
                               "COALESCE(SUM(DVDE_INACM), 0) FROM DEVOLUCIONES_VENTAS_DETALLE WHERE DEVT_ID = ?",
                               {id_});
  // An aggregate query without GROUP BY returns exactly one row even for a return with no lines,
  // and COALESCE turns its null sums into 0, so row 0 can be read without a check.
  const Decimal inalc = dec_consdevolucion(sumas[0][2]);
  // Line totals include the taxes, so these are taken out to get the merchandise value. Example:
  // lines adding up to 127,000 with 19,000 of VAT, 8,000 of consumption tax and no drink or
  // ultra-processed tax leave 108,000 here, and 100,000 after the next step if the company is
  // responsible for the consumption tax.
  Decimal suma = dec_consdevolucion(sumas[0][0]) - dec_consdevolucion(sumas[0][1]) -
                 dec_consdevolucion(f.valor("DEVT_IMPBA")) - dec_consdevolucion(f.valor("DEVT_IMPUP"));
  if (inalc_) suma -= inalc;
  ESuma->setText(monto_consdevolucion(suma));
  EInalc->setText(monto_consdevolucion(inalc));
  // Prefix and number are joined without the space used in ENumero: "DV" and "000011" give
  // "devolucionDV000011".
  DBGridEh1->nombre_archivo = "devolucion" + pref + numero;

  LabAudit->setText("ID:" + QString::number(id_) + " Registro: " + marco_vista->marca_registro());
  // Called directly so that the fields under the grid are right at opening without relying on a
  // scroll, and are cleared if the return has no lines.
  mostrar_linea();
  marco_vista->mostrar_anulacion(anulado, LAnulado);
  return true;
}

// Shows the description and reference of the line the grid stands on. With no lines, or no current
// one, it clears both fields so that nothing from an earlier line remains.
void Tfconsdevolucion::mostrar_linea() {
  if (CDetalle->vacio() || CDetalle->fila_actual() < 0) {
    ERef->clear();
    LDescripcion->clear();
    return;
  }
  LDescripcion->setText(CDetalle->texto("DVDE_DESC").trimmed());
  ERef->setText(
      kv::MarcoVista::referencia(CDetalle->texto("ARTI_COD").trimmed(), CDetalle->texto("DVDE_CODBAR").trimmed()));
}

void Tfconsdevolucion::FormActivate() { marco_vista->enfocar_lineas(); }

// Double-clicking the customer's identification opens the box with the customer details stored on
// the return.
bool Tfconsdevolucion::eventFilter(QObject* objeto, QEvent* evento) {
  // Until FormCreate has succeeded there may be no open header row to read, so the double-click is
  // left to the base class.
  if (acceso_ && evento->type() == QEvent::MouseButtonDblClick && objeto == ENit) {
    kv::proteger([this] {
      if (!CFactura->texto("DEVT_DETCLI").trimmed().isEmpty()) marco_vista->mostrar(GroupBox4, SBContinuaReferencia);
    });
    // The event is consumed even when the return has no such details and no box opens.
    return true;
  }
  return kv::Ventana::eventFilter(objeto, evento);
}

// One key with two uses: if the reference box is open it only closes it, otherwise it opens the
// panel for the current line. The order of the condition ensures this, because ocultar_primero
// runs first and its true result ends the method. The panel is filled at this moment and is not
// refreshed by mostrar_linea.
void Tfconsdevolucion::F5() {
  if (marco_vista->ocultar_primero({GroupBox4}) || CDetalle->vacio()) return;
  EBodegaLinea->setText(CDetalle->texto("NOMBODEGA").trimmed());
  EReferencia->setText(CDetalle->texto("DVDE_REFERENCIA").trimmed());
  ELote->setText(CDetalle->texto("DVDE_LOTE").trimmed());
  EObsLinea->setPlainText(CDetalle->texto("DVDE_OBS"));
  marco_vista->mostrar(Panel5, EBodegaLinea);
}

// Checks the print permission, records the mark if it applies, then opens the print window for
// this return. Printing has its own option, 43, separate from the 41 the view is opened with, so a
// user may be able to consult a return but not print it.
void Tfconsdevolucion::SpeedButton7Click() {
  if (!fdm->valide_acceso("FACTURACION", 43)) {
    kv::mostrar(kAccesoNegadoConsdevolucion);
    return;
  }
  // The mark goes to the database once, while the credit note is not sent; unticking never clears it.
  if (CNoRef->isChecked() && CFactura->texto("DEVT_NRONCE").trimmed().isEmpty())
    fdmfact->marque_devolucion_sin_referencia(id_);
  // The print window gets no id from crear_ventana, so it has to be left here before that call.
  fdmfact->id_devolucion_impr = QString::number(id_);
  QWidget* w = kv::crear_ventana("Tfimprdevolucion", this);
  if (!w) {
    // With no window to take the id, it is withdrawn so that a later print window does not find
    // this return waiting.
    fdmfact->id_devolucion_impr.clear();
    return;
  }
  kv::ejecutar_modal(w);
}

void Tfconsdevolucion::SpeedButton8Click() {
  // Needed for F11, which calls this method without going through the button.
  if (!SpeedButton8->isEnabled()) return;
  // The posting rules for returns come from the shared table; this method adds only the document's
  // id, prefix and date.
  const kv::FilaContableVista fila = kv::fila_contable(kv::Contable::devolucion, fdmfact);
  kv::contabilizar_desde_vista(this, fila, {int(id_), CFactura->texto("PREF_PRE").trimmed(), fecha_});
}

// The 33 is the same document type as in documento_devolucion, and both must agree for the notes
// to belong to this return.
void Tfconsdevolucion::SBNotasClick() { kv::abrir_con_documento(this, "Tfnotasdoc", 33, QString::number(id_)); }

void Tfconsdevolucion::SpeedButton2Click() {
  // The button is hidden when replication is off, and this check also covers a direct call to the
  // method.
  if (!replica_) return;
  kv::replique_entrada_devolucion(id_);
}

void Tfconsdevolucion::SBEditarClienteClick() {
  // The customer window is told whom to edit through this field, set before opening. If the window
  // does not open, the value is cleared so that it does not linger for the next one.
  fdmter->nit_tercero = CFactura->texto("TERC_NIT").trimmed();
  if (!abrir_hija("Tfmodcliente")) fdmter->nit_tercero.clear();
}

// Closes the datasets only if FormCreate finished; the dataset objects themselves were created
// with the window as parent.
void Tfconsdevolucion::FormClose() {
  if (!acceso_) return;
  for (auto* ds : {CFactura, CDetalle}) ds->cerrar();
}
