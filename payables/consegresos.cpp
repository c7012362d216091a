/*
 * Shows one stored payment with its detail lines and sends its supplier documents to the Almera
 * service. The constructor builds six datasets keyed by the payment's ID, the grids and the
 * floating panels; FormCreate opens the header through marco_, then the five detail sets with the
 * ID it gives, and mostrar_egreso fills the boxes from them. The button and key handlers work on
 * that same ID and on state left by mostrar_egreso, such as enabled buttons and the bank total.
 * The free functions at the end read the payment from the database again, build one Almera
 * document per detail line, upload them and return a report that the button's handler turns into a
 * message.
 */
#include "payables/consegresos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "data/almera_datos.h"
#include "data/contabilizacion.h"
#include "data/contabilizar_vista.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcja.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "data/vistas_documento.h"
#include "net/almera_envio.h"
#include "net/registro_peticiones.h"
#include "platform/dialogos.h"
#include "platform/programa.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/marco_vista.h"

using namespace kv::ui;

namespace {

// Amounts in the boxes go through this one format, grouped and with two decimals.
QString monto_consegresos(const kv::Decimal& d) { return d.toGrouped(2); }

// The right to open a payment: option 31 of the payables module, 41 of any other (the counter's "CAJA").
kv::FilaVista fila_consegresos() {
  // The module is read when the window is constructed, since the constructor passes this record to
  // marco_; fdm->modulo has to be set before the window is created.
  kv::FilaVista f;
  f.tipo = 62;
  f.modulo = fdm->modulo;
  f.opcion = fdm->modulo == "C. X PAGAR" ? 31 : 41;
  f.no_encontrado = QString::fromUtf8("No se encontró el comprobante de egreso solicitado.");
  f.columna_anulado = "EGRE_ANULADO";
  return f;
}

}  // namespace

// The view of a stored payment (type 62): its header and totals, its accounting distribution, the cash lines it was
// paid from (F4), its bank movement (F5), the payables documents it pays ("Detalle Pago") and the customer documents
// crossed in it ("F6:Cruce cuentas"); F11 posts it or opens its voucher, F12 its notes, F2 its print. Nothing typed
// here is stored: every box, list and grid is read-only.
Tfconsegresos::Tfconsegresos(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fconsegresos");
  setWindowTitle("Consulta de egresos");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(140, 150);

  auto nuevo_ds = [this](const char* nombre, const QString& sql) {
    auto* ds = new kv::ClientDataSet(nombre, this);
    ds->set_conexion(&fdm->Ketrova);
    ds->set_sql(sql);
    return ds;
  };
  // Left joins keep the header row when the payment has no cash box or no class; an inner join
  // would make such a payment look missing.
  CEgresos = nuevo_ds("CEgresos",
                      "SELECT E.*, C.CAJA_NOMBRE, L.CLEG_NOMBRE FROM EGRESOS E "
                      "LEFT JOIN CAJAS C ON C.CAJA_ID = E.CAJA_ID "
                      "LEFT JOIN CLASE_EGRESO L ON L.CLEG_ID = E.CLEG_ID WHERE E.EGRE_ID = ?");
  CEgreconta = nuevo_ds("TEgreconta",
                        "SELECT CUEN_COD, EGCO_NIT, EGCO_PROY, EGCO_CENTRO, EGCO_CONC, EGCO_CATEG, EGCO_BASEM, "
                        "EGCO_PORC, EGCO_DEBITOS, EGCO_CREDITOS, EGCO_ITEM FROM EGRESOS_CONTABILIDAD "
                        "WHERE EGRE_ID = ? ORDER BY EGCO_ITEM");
  CEgrecaja = nuevo_ds("TEgrecaja",
                       "SELECT C.CAJA_NOMBRE, F.FOPA_NOM, L.EGCA_BANCO, L.EGCA_CUENTA, L.EGCA_NUMERO, L.EGCA_FECHA, "
                       "L.EGCA_MONTO, L.EGCA_ITEM FROM EGRESOS_CAJA L LEFT JOIN CAJAS C ON C.CAJA_ID = L.CAJA_ID "
                       "LEFT JOIN FORMAS_PAGO F ON F.FOPA_ID = L.FOPA_ID WHERE L.EGRE_ID = ? ORDER BY L.EGCA_ITEM");
  // The test on TIDO_CXP sits in the join and not in the WHERE, so a line whose type has no
  // payables entry still appears, with an empty type name. Moved to the WHERE, it would drop that
  // line and the column totals would fall short.
  CEgresodetalle = nuevo_ds("TEgresodetalle",
                            "SELECT T.TIDO_NOMCORTO AS NOMTIPO, D.EGDE_PREFIJO, D.EGDE_NUMERO, D.EGDE_NUMPROV, "
                            "D.EGDE_DTOF, D.EGDE_DIFCAMBIO, D.EGDE_RTFTE, D.EGDE_RTIVA, D.EGDE_RTICA, D.EGDE_RCREE, "
                            "D.EGDE_ABONO, D.EGDE_ITEM FROM EGRESOS_DETALLE D "
                            "LEFT JOIN TIPO_DOCUMENTO T ON T.TIDO_COD = D.EGDE_TIPODOC AND T.TIDO_CXP = 'S' "
                            "WHERE D.EGRE_ID = ? ORDER BY D.EGDE_ITEM");
  CEgrebanco =
      nuevo_ds("TEgrebanco",
               "SELECT B.*, C.CUBA_NUMERO FROM EGRESOS_BANCO B "
               "LEFT JOIN CUENTAS_BANCO C ON C.CUBA_COD = B.CUBA_COD WHERE B.EGRE_ID = ? ORDER BY B.EGBC_ITEM");
  // Same join as for the paid documents but with TIDO_CART, because the crossed documents belong
  // to customers: the type is looked up among the receivables types.
  CEgrecruces = nuevo_ds("TEgrecruces",
                         "SELECT T.TIDO_NOMCORTO AS NOMTIPO, X.EGCC_PREFIJO, X.EGCC_NUMERO, X.EGCC_SUCURSAL, "
                         "X.EGCC_DTOF, X.EGCC_RTFTE, X.EGCC_RTIVA, X.EGCC_RTICA, X.EGCC_RCREE, X.EGCC_ABONO, "
                         "X.EGCC_ITEM FROM EGRESOS_CRUCEC X "
                         "LEFT JOIN TIPO_DOCUMENTO T ON T.TIDO_COD = X.EGCC_TIPODOC AND T.TIDO_CART = 'S' "
                         "WHERE X.EGRE_ID = ? ORDER BY X.EGCC_ITEM");

  DBGrid1 = new kv::Grilla(CEgreconta, QString::fromUtf8("Contabilización del egreso"), "Egreso", this);
  DBGrid1->titulos = {{"CUEN_COD", "Cuenta"},
                      {"EGCO_NIT", "Tercero"},
                      {"EGCO_PROY", "Centro"},
                      {"EGCO_CENTRO", "Subc"},
                      {"EGCO_CONC", "Concepto"},
                      {"EGCO_CATEG", "Categ."},
                      {"EGCO_BASEM", "Base"},
                      {"EGCO_PORC", "Porc."},
                      {"EGCO_DEBITOS", QString::fromUtf8("Débitos")},
                      {"EGCO_CREDITOS", QString::fromUtf8("Créditos")}};
  // The item number is read only to keep the lines in their stored order, so it is hidden from the
  // user.
  DBGrid1->ocultos = {"EGCO_ITEM"};
  DBGrid1->sumar("EGCO_DEBITOS");
  DBGrid1->sumar("EGCO_CREDITOS");
  GCaja = new kv::Grilla(CEgrecaja, "Pago de caja", "Caja", this);
  GCaja->titulos = {{"CAJA_NOMBRE", "Caja"},        {"FOPA_NOM", "Forma pago"},   {"EGCA_BANCO", "Cod Bco"},
                    {"EGCA_CUENTA", "Nro. Cuenta"}, {"EGCA_NUMERO", "Nro. Doc."}, {"EGCA_FECHA", "Fecha Doc."},
                    {"EGCA_MONTO", "Monto Doc."}};
  GCaja->ocultos = {"EGCA_ITEM"};
  GDetalle = new kv::Grilla(CEgresodetalle, "Pago cuenta por pagar", "Detalle", this);
  GDetalle->titulos = {
      {"NOMTIPO", "Tipo doc."},     {"EGDE_PREFIJO", "Prefijo"}, {"EGDE_NUMERO", QString::fromUtf8("Número")},
      {"EGDE_NUMPROV", "No.Prov."}, {"EGDE_DTOF", "Descuento"},  {"EGDE_DIFCAMBIO", "Dif.Cambio"},
      {"EGDE_RTFTE", "Ret.fuente"}, {"EGDE_RTIVA", "Ret.IVA"},   {"EGDE_RTICA", "Ret.ICA"},
      {"EGDE_RCREE", "AutoRenta"},  {"EGDE_ABONO", "Abono"}};
  GDetalle->ocultos = {"EGDE_ITEM"};
  for (const char* c :
       {"EGDE_DTOF", "EGDE_DIFCAMBIO", "EGDE_RTFTE", "EGDE_RTIVA", "EGDE_RTICA", "EGDE_RCREE", "EGDE_ABONO"})
    GDetalle->sumar(c);
  GCruces = new kv::Grilla(CEgrecruces, "Pago de Cliente", "Cruces", this);
  GCruces->titulos = {
      {"NOMTIPO", "Tipo"},       {"EGCC_PREFIJO", "Pref."}, {"EGCC_NUMERO", QString::fromUtf8("Número")},
      {"EGCC_SUCURSAL", "Suc."}, {"EGCC_DTOF", "Descto"},   {"EGCC_RTFTE", "Rtfte"},
      {"EGCC_RTIVA", "RtIVA"},   {"EGCC_RTICA", "RtICA"},   {"EGCC_RCREE", "AutoRenta"},
      {"EGCC_ABONO", "Abono"}};
  GCruces->ocultos = {"EGCC_ITEM"};
  for (const char* c : {"EGCC_DTOF", "EGCC_RTFTE", "EGCC_RTIVA", "EGCC_RTICA", "EGCC_RCREE", "EGCC_ABONO"})
    GCruces->sumar(c);

  // Two shared option sets: ro for plain read-only boxes and rm for read-only amounts.
  const Opciones ro{.solo_lectura = true};
  const Opciones rm{.solo_lectura = true, .monto = true};
  construir(
      this,
      columna(
          {rejilla({
               {etiqueta(QString::fromUtf8("Número:")),
                fila({campo(EPrefijo, "EPrefijo", {.ancho = 50, .solo_lectura = true}),
                      campo(ENumero, "ENumero", ro).estirar(1)}),
                etiqueta("Fecha:"), campo(EFecha, "EFecha", ro), etiqueta("Tipo egreso:"), lista(CBTipo, "CBTipo")},
               {etiqueta("Beneficiario:"), campo(ENit, "ENit", ro), etiqueta(""), campo(ENombre, "ENombre", ro),
                etiqueta(""), campo(NomCaja, "NomCaja", ro)},
               {etiqueta("Concepto:"), campo(EConcepto, "EConcepto", ro), etiqueta("Clase:"),
                campo(EClase, "EClase", ro), etiqueta(LTrm, "LTrm", "Tasa cambio:"), campo(ETrm, "ETrm", rm)},
               {etiqueta("Descuento:"), campo(EDescuento, "EDescuento", rm), etiqueta("Excedente:"),
                campo(EExcedente, "EExcedente", rm), etiqueta("Refetfuente:"), campo(ERtfte, "ERtfte", rm)},
               {etiqueta("ReteIVA:"), campo(ERtiva, "ERtiva", rm), etiqueta("ReteICA:"), campo(ERtica, "ERtica", rm),
                etiqueta("AutoRenta:"), campo(ERcree, "ERcree", rm)},
               {etiqueta("De caja:"), campo(SumCaja, "SumCaja", rm), etiqueta("Del Banco:"),
                campo(SumBanco, "SumBanco", rm), etiqueta("Cruce cuentas:"), campo(SumCruce, "SumCruce", rm)},
               {etiqueta("Total a pagar:"), campo(EMonto, "EMonto", rm), etiqueta(LVrOrigen, "LVrOrigen", "Vr.Origen:"),
                campo(VrOrigen, "VrOrigen", rm), etiqueta(LDifc, "LDifc", "Dif. cambio:"),
                campo(SumDifc, "SumDifc", rm)},
           }),
           control(DBGrid1->con_pie("PieConta"), "PieConta").estirar(1),
           fila({etiqueta("Observaciones:"), nuevo<QPlainTextEdit>(EObs, "EObs",
                                                                   [](QPlainTextEdit* e) {
                                                                     e->setReadOnly(true);
                                                                     e->setMaximumHeight(44);
                                                                   })
                                                 .estirar(1)}),
           grupo(PCaja, "PCaja", "Pago de caja ",
                 columna({control(GCaja, "GCaja").estirar(1),
                          fila({estirar(), boton(SBContinuarCaja, "SBContinuarCaja", "F2:Continuar")})})),
           grupo(PBanco, "PBanco", "Pago del Banco ",
                 columna({formulario({
                              {"Cuenta:", fila({campo(ECuenta, "ECuenta", ro).estirar(1),
                                                campo(EPrefBco, "EPrefBco", {.ancho = 50, .solo_lectura = true})})},
                              {"Tipo doc.:", campo(ETipoBco, "ETipoBco", ro)},
                              {QString::fromUtf8("Número:"), campo(ENumBco, "ENumBco", ro)},
                              {"Fecha :", campo(EFechaBco, "EFechaBco", ro)},
                              {"Monto:", campo(EMontoBco, "EMontoBco", rm)},
                              {"Concepto:", campo(EConcBco, "EConcBco", ro)},
                              {"Beneficiario:", campo(EBenef, "EBenef", ro)},
                              {"", casilla(CBGmf, "CBGmf", "Causar GMF")},
                          }),
                          fila({estirar(), boton(SBContinuarBanco, "SBContinuarBanco", "F2:Continuar")})})),
           grupo(PDetalle, "PDetalle", "Pago cuenta por pagar ",
                 columna({control(GDetalle->con_pie("PieDetalle"), "PieDetalle").estirar(1),
                          fila({estirar(), boton(SBContinuarDetalle, "SBContinuarDetalle", "F2:Continuar")})})),
           grupo(PCruces, "PCruces", "Pago de Cliente",
                 columna({control(GCruces->con_pie("PieCruces"), "PieCruces").estirar(1),
                          fila({estirar(), boton(SBContinuarCruces, "SBContinuarCruces", "F2:Continuar")})})),
           panel(PAnulado, "PAnulado", fila({etiqueta(LAnulado, "LAnulado", {}, {.negrita = true})})),
           etiqueta(LAuditoria, "LAuditoria"),
           fila({boton(SBGrabar, "SBGrabar", "F2: Imprimir"), boton(SBCaja, "SBCaja", "F4:Pago Caja"),
                 boton(SBBanco, "SBBanco", "F5:Pago Banco"), boton(SpeedButton12, "SpeedButton12", "F6:Cruce cuentas"),
                 boton(SBVerpago, "SBVerpago", "Detalle Pago"), boton(SpeedButton2, "SpeedButton2", "F11:Contabilidad"),
                 boton(SBNotasdoc, "SBNotasdoc", "F12:Notas"), boton(AdvGlowButton5, "AdvGlowButton5", "Almera"),
                 estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")})},
          4));
  // The order of these texts is tied to the stored type: types 1, 2 and 3 select entries 0, 1 and
  // 2 in mostrar_egreso. Inserting or reordering an entry would mislabel stored payments.
  CBTipo->addItems({"CUENTA POR PAGAR", "TRASLADO A CAJA", "OTROS EGRESOS"});
  // A combo box and a check box have no read-only state in Qt, so they are disabled to keep the
  // user from changing what is shown.
  CBTipo->setEnabled(false);
  CBGmf->setEnabled(false);
  PAnulado->hide();
  AdvGlowButton5->hide();
  for (kv::Grilla* g : {DBGrid1, GCaja, GDetalle, GCruces}) g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  GDetalle->setSortingEnabled(true);

  // The frame is created after construir because it takes the accounting grid and then the four
  // panels, which must already exist.
  marco_ = new kv::MarcoVista(this, fila_consegresos(), DBGrid1);
  for (QWidget* p : {static_cast<QWidget*>(PCaja), static_cast<QWidget*>(PBanco), static_cast<QWidget*>(PDetalle),
                     static_cast<QWidget*>(PCruces)})
    marco_->flotante(p);
  // The cash, detail and crossing panels are registered to hide on leaving; the bank panel is not,
  // so it is handled apart from the other three.
  marco_->ocultar_al_salir(PCaja);
  marco_->ocultar_al_salir(PDetalle);
  marco_->ocultar_al_salir(PCruces);

  // Keys act only without modifiers; F2 prints even while a panel is open, F6 is no key of this window.
  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  // Keys call the handlers directly and not through the buttons, so a disabled button does not
  // stop its key. Handlers that must respect a condition test it themselves.
  teclas->agregar(Qt::Key_F4, [this] { SBCajaClick(); });
  teclas->agregar(Qt::Key_F5, [this] { SBBancoClick(); });
  teclas->agregar(Qt::Key_F11, [this] { SpeedButton2Click(); });
  teclas->agregar(Qt::Key_F12, [this] { SBNotasdocClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBCaja, [this] { SBCajaClick(); });
  kv::al_pulsar(SBBanco, [this] { SBBancoClick(); });
  kv::al_pulsar(SpeedButton12, [this] { SpeedButton12Click(); });
  kv::al_pulsar(SBVerpago, [this] { SBVerpagoClick(); });
  kv::al_pulsar(SpeedButton2, [this] { SpeedButton2Click(); });
  kv::al_pulsar(SBNotasdoc, [this] { SBNotasdocClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  // Each continue button names only its own panel.
  kv::al_pulsar(SBContinuarCaja, [this] { marco_->ocultar_primero({PCaja}); });
  kv::al_pulsar(SBContinuarBanco, [this] { marco_->ocultar_primero({PBanco}); });
  kv::al_pulsar(SBContinuarDetalle, [this] { marco_->ocultar_primero({PDetalle}); });
  kv::al_pulsar(SBContinuarCruces, [this] { marco_->ocultar_primero({PCruces}); });
  kv::al_pulsar(AdvGlowButton5, [this] { AdvGlowButton5Click(); });
}

qlonglong Tfconsegresos::id() const { return marco_->id(); }

bool Tfconsegresos::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(this);
  // The exchange-rate setting decides whether the rate, the original value and the exchange
  // difference are shown at all.
  const bool trm =
      fdm->configuracion_o_defecto("GENERAL", "GENERAL", "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CUENTAS POR PAGAR",
                                   "NO") == "SI";
  for (QWidget* w : std::initializer_list<QWidget*>{LTrm, ETrm, LVrOrigen, VrOrigen, LDifc, SumDifc})
    w->setVisible(trm);
  // The column has to be added to the hidden ones before aplicar_columnas runs further down, or
  // the grid would still show the exchange difference.
  if (!trm) GDetalle->ocultos.insert("EGDE_DIFCAMBIO");
  // The hand-over is cleared whatever the opening gives.
  if (!marco_->abrir(fdmcja->id_egreso, CEgresos)) return false;
  // The detail sets share one parameter, the ID that marco_ holds after a successful opening, so
  // this loop cannot move above it. When the opening fails none of them is opened.
  for (kv::ClientDataSet* d : {CEgreconta, CEgrecaja, CEgresodetalle, CEgrebanco, CEgrecruces}) {
    d->set_parametros({marco_->id()});
    d->abrir();
  }
  for (kv::Grilla* g : {DBGrid1, GCaja, GDetalle, GCruces}) g->aplicar_columnas();
  // Runs after the detail sets are open because the cash, crossing and exchange totals are summed
  // from their rows.
  mostrar_egreso();
  // "Almera" is offered once its service's address and key are set (the key in the installation's secrets).
  AdvGlowButton5->setVisible(kv::cuenta_almera("CAJA", "EGRESOS").has_value());
  return true;
}

void Tfconsegresos::mostrar_egreso() {
  const auto& e = *CEgresos;
  auto d = [&e](const char* c) { return e.decimal(c); };
  EPrefijo->setText(e.texto("PREF_PRE").trimmed());
  ENumero->setText(e.texto("EGRE_NUMERO").trimmed());
  EFecha->setText(e.valor("EGRE_FECHA").toDate().toString("yyyy/MM/dd"));
  ENit->setText(e.texto("TERC_NIT").trimmed());
  ENombre->setText(e.texto("EGRE_NOMTERC").trimmed());
  EConcepto->setText(e.texto("EGRE_CONC").trimmed());
  const int tipo = e.texto("EGRE_TIPO").trimmed().toInt();
  // Types outside 1 to 3 leave the list without a selection. Type 2 selects index 1, "TRASLADO A
  // CAJA"; an empty or non-numeric text converts to 0 and selects nothing.
  CBTipo->setCurrentIndex(tipo >= 1 && tipo <= 3 ? tipo - 1 : -1);
  NomCaja->setText(e.texto("CAJA_NOMBRE").trimmed());
  EClase->setText(e.texto("CLEG_NOMBRE").trimmed());
  // A null rate converts to 0 here, which the division below relies on; the box itself stays empty
  // for null, so a missing rate is not shown as 0.00.
  const double tasa = e.valor("EGRE_TRM").toDouble();
  ETrm->setText(e.es_nulo("EGRE_TRM") ? QString() : kv::Decimal::fromDouble(tasa).toGrouped(2));
  EDescuento->setText(monto_consegresos(d("EGRE_DTOF")));
  EExcedente->setText(monto_consegresos(d("EGRE_EXCEDENTE")));
  ERtfte->setText(monto_consegresos(d("EGRE_RTFTEMONTO")));
  ERtiva->setText(monto_consegresos(d("EGRE_RTIVAMONTO")));
  ERtica->setText(monto_consegresos(d("EGRE_RTICAMONTO")));
  ERcree->setText(monto_consegresos(d("EGRE_RTCREE")));
  const kv::Decimal monto = d("EGRE_MONTO");
  // The stored amount is in local terms and the rate turns it back: 4,000,000 at a rate of 4,000
  // gives an original value of 1,000.00. A rate of 0 skips the division.
  EMonto->setText(monto_consegresos(monto));
  // Without an exchange rate the original value is the payment's own.
  VrOrigen->setText(monto_consegresos(tasa != 0 ? kv::Decimal::fromDouble(monto.toDouble() / tasa) : monto));
  EObs->setPlainText(e.texto("EGRE_OBS"));
  // These totals are summed from the detail rows and not taken from the header, so they show what
  // the lines add up to.
  SumCaja->setText(monto_consegresos(CEgrecaja->suma("EGCA_MONTO")));
  SumCruce->setText(monto_consegresos(CEgrecruces->suma("EGCC_ABONO")));
  SumDifc->setText(monto_consegresos(CEgresodetalle->suma("EGDE_DIFCAMBIO")));
  // An empty box, not 0.00, means that there is no bank payment; SBBancoClick reads this text to
  // decide whether the panel may open.
  SumBanco->clear();
  if (!CEgrebanco->vacio()) {
    // Only the first bank movement, by item number, is shown; the panel has room for one.
    CEgrebanco->primero();
    const auto& b = *CEgrebanco;
    // A movement of zero or less still fills the panel's boxes but leaves the total empty, so the
    // panel cannot be opened on it.
    if (b.decimal("EGBC_MONTO") > kv::Decimal()) SumBanco->setText(monto_consegresos(b.decimal("EGBC_MONTO")));
    ECuenta->setText(b.texto("CUBA_NUMERO").trimmed());
    EPrefBco->setText(b.texto("PRBA_PREF").trimmed());
    // Type 72 is shown as a cheque and any other value as a withdrawal.
    ETipoBco->setText(b.entero("EGBC_TIPOBCO") == 72 ? "CHEQUE" : "RETIRO");
    ENumBco->setText(b.texto("EGBC_NUMERO").trimmed());
    EFechaBco->setText(b.valor("EGBC_FECHA").toDate().toString("yyyy/MM/dd"));
    EMontoBco->setText(monto_consegresos(b.decimal("EGBC_MONTO")));
    EConcBco->setText(b.texto("EGBC_CONCEPTO").trimmed());
    EBenef->setText(b.texto("EGBC_BENEF").trimmed());
    CBGmf->setChecked(b.texto("EGBC_GMF").trimmed() == "S");
  }
  // Uses the tax number already placed in ENit, so it must come after that box is filled. A
  // beneficiary who is not accepted as a supplier gets no payment detail.
  SBVerpago->setEnabled(fdmter->valide_proveedor(ENit->text()) == "S");
  const bool anulado = marco_->anulado();
  // A cancelled payment cannot be posted. The disabled state also serves as the flag that
  // SpeedButton2Click checks for F11.
  SpeedButton2->setEnabled(!anulado);
  if (anulado) {
    LAnulado->setText(fdm->razon_anulacion(62, marco_->id()));
    PAnulado->show();
  }
  LAuditoria->setText("ID:" + QString::number(marco_->id()) + " Registro: " + marco_->marca_registro());
}

void Tfconsegresos::SBGrabarClick() {
  // The print window gets the payment through this shared field, so it is set before the window is
  // created. If creation fails the field is emptied, and the ID does not linger for a later print.
  fdmcja->id_egreso_impr = QString::number(marco_->id());
  QWidget* w = kv::crear_ventana("Tfimpregreso", this);
  if (!w) {
    fdmcja->id_egreso_impr.clear();
    return;
  }
  kv::ejecutar_modal(w);
}

void Tfconsegresos::SBCajaClick() {
  // A payment with no positive amount has no cash panel to show.
  if (CEgresos->decimal("EGRE_MONTO") <= kv::Decimal()) return;
  marco_->mostrar(PCaja, GCaja);
}

void Tfconsegresos::SBBancoClick() {
  // The empty total left by mostrar_egreso means no bank payment, so neither F5 nor the button
  // opens an empty panel.
  if (SumBanco->text().isEmpty()) return;
  marco_->mostrar(PBanco, SBContinuarBanco);
}

void Tfconsegresos::SpeedButton12Click() { marco_->mostrar(PCruces, GCruces); }

void Tfconsegresos::SBVerpagoClick() {
  if (!SBVerpago->isEnabled()) return;
  marco_->mostrar(PDetalle, GDetalle);
}

void Tfconsegresos::SpeedButton2Click() {
  // F11 arrives here even when the button is disabled, so this test is what keeps a cancelled
  // payment from being posted.
  if (!SpeedButton2->isEnabled()) return;
  const kv::FilaContableVista fila = kv::fila_contable(kv::Contable::egreso, fdmcja);
  // Posting needs the ID, the trimmed prefix and the payment's date, all taken from the stored
  // header and not from the formatted boxes.
  kv::contabilizar_desde_vista(
      this, fila, {int(marco_->id()), CEgresos->texto("PREF_PRE").trimmed(), CEgresos->valor("EGRE_FECHA").toDate()});
}

void Tfconsegresos::SBNotasdocClick() {
  kv::abrir_con_documento(this, "Tfnotasdoc", 62, QString::number(marco_->id()));
}

void Tfconsegresos::FormClose() {
  // When the opening was refused there is no document and the detail sets were never opened, so
  // there is nothing to close.
  if (!marco_->abierto()) return;
  for (kv::ClientDataSet* d : {CEgreconta, CEgrecaja, CEgresodetalle, CEgrebanco, CEgrecruces, CEgresos}) d->cerrar();
}

void Tfconsegresos::AdvGlowButton5Click() {
  if (!marco_->abierto()) return;
  // The account is looked up again at the click and not kept from FormCreate; if the settings are
  // no longer there, nothing is sent.
  const std::optional<kv::almera::Cuenta> cuenta = kv::cuenta_almera("CAJA", "EGRESOS");
  if (!cuenta) return;
  const QString titulo = kv::nombre_programa();
  const qlonglong egreso = marco_->id();
  const QString nombre = EPrefijo->text() + " " + ENumero->text();
  // A code already stored means an earlier upload succeeded. Loading again is allowed but only
  // after the user confirms, since it would send the same documents a second time.
  if (const auto previo = kv::codigo_almera(62, egreso); previo && !previo->isEmpty()) {
    if (!kv::dialogos().pregunta(this, titulo,
                                 "El egreso " + nombre + " ya fue cargado en Almera con el código " + *previo +
                                     ". ¿Desea cargarlo de nuevo?"))
      return;
  }
  kv::net::ClienteHttps cliente;
  const kv::CargaAlmeraEgreso c = kv::cargue_egreso_almera(cliente, *cuenta, egreso, fdm->diraplicacion());
  QString texto;
  // The three outcomes are tested in this order because a failed login also returns no lines;
  // testing the lines first would wrongly report that the payment has no supplier documents.
  if (!c.login.isEmpty())
    texto = c.login;
  else if (c.lineas.isEmpty())
    texto = "El egreso " + nombre + " no paga documentos de proveedor: no se cargó nada en Almera.";
  else
    texto = "Carga del egreso " + nombre + " en Almera (" + QString::number(c.cargados) + " de " +
            QString::number(c.lineas.size()) + " documentos cargados):\n" + c.lineas.join("\n");
  if (!c.sin_guardar.isEmpty()) texto += "\n" + c.sin_guardar;
  // The message is informative only if the login worked, every line was loaded and the code was
  // stored. With 2 of 3 documents loaded it becomes a warning; with no lines at all 0 equals 0, so
  // it stays informative.
  const bool todo = c.login.isEmpty() && c.cargados == c.lineas.size() && c.sin_guardar.isEmpty();
  kv::dialogos().mensaje(this, todo ? kv::TipoMensaje::Informacion : kv::TipoMensaje::Advertencia, titulo, texto);
}

namespace kv {

// Builds the upload list from the database by ID alone, without the window's datasets. An unknown
// ID gives an empty list, and so does a payment with no detail lines.
std::vector<almera::Documento> documentos_almera_egreso(qlonglong id) {
  const auto egreso =
      filas(fdm->Ketrova, "SELECT PREF_PRE, EGRE_NUMERO, TERC_NIT, EGRE_OBS FROM EGRESOS WHERE EGRE_ID = ?", {id});
  if (egreso.empty()) return {};
  auto t = [](const QVariant& v) { return texto_valor(v).trimmed(); };
  const QString nit = t(egreso[0][2]);
  const QString obs = t(egreso[0][3]);
  // Only the first cash line and the first bank movement, by item number, describe how the payment
  // was made; later ones are not sent.
  const auto caja = filas(fdm->Ketrova,
                          "SELECT FIRST 1 C.CAJA_NOMBRE FROM EGRESOS_CAJA L LEFT JOIN CAJAS C ON C.CAJA_ID = L.CAJA_ID "
                          "WHERE L.EGRE_ID = ? ORDER BY L.EGCA_ITEM",
                          {id});
  const auto banco = filas(fdm->Ketrova,
                           "SELECT FIRST 1 B.BANC_NOMBRE, EB.EGBC_NUMERO FROM EGRESOS_BANCO EB "
                           "LEFT JOIN CUENTAS_BANCO CB ON CB.CUBA_COD = EB.CUBA_COD "
                           "LEFT JOIN BANCOS B ON B.BANC_COD = CB.BANC_COD WHERE EB.EGRE_ID = ? ORDER BY EB.EGBC_ITEM",
                           {id});
  const QString nombre_caja = caja.empty() ? QString() : t(caja[0][0]);
  const QString cheque = banco.empty() ? QString() : t(banco[0][1]);
  // These fields describe the payment and are repeated on each of its documents. Prefix EG and
  // number 000123 give "EG-000123". The "banco" field takes the cash box's name when there is a
  // cash line, otherwise the bank's name, and is empty when there is neither.
  std::vector<std::pair<QString, QString>> comunes = {
      {"comprobante", t(egreso[0][0]) + "-" + t(egreso[0][1])},
      {"resumencomp", resumen_comprobante_almera(62, id)},
      {"banco", !caja.empty()   ? nombre_caja
                : banco.empty() ? QString()
                                : t(banco[0][0])},
  };
  // Optional fields are added only when they have a value, so a payment without cheque number,
  // cash line or remarks sends no empty entries for them.
  if (!cheque.isEmpty()) comunes.push_back({"cheque", cheque});
  if (!caja.empty()) comunes.push_back({"cajamenor", nombre_caja});
  if (!obs.isEmpty()) comunes.push_back({"observaciones2", obs});
  std::vector<almera::Documento> r;
  // One document per detail line, in item order. Its code joins the beneficiary's tax number and
  // the supplier's own document number: 800 and A15 give "800-A15". That code is what identifies
  // the document to Almera, so both parts are trimmed first.
  for (const QVariantList& d :
       filas(fdm->Ketrova, "SELECT EGDE_NUMPROV FROM EGRESOS_DETALLE WHERE EGRE_ID = ? ORDER BY EGDE_ITEM", {id}))
    r.push_back({nit + "-" + t(d[0]), comunes});
  return r;
}

// Uploads the payment's documents one by one and reports instead of showing anything, which leaves
// the dialogs to the caller. Each document adds exactly one line to the report, loaded or not, so
// the caller can compare cargados with the number of lines.
CargaAlmeraEgreso cargue_egreso_almera(net::ClienteHttps& cliente, const almera::Cuenta& cuenta, qlonglong id,
                                       const QString& directorio) {
  CargaAlmeraEgreso c;
  const std::vector<almera::Documento> documentos = documentos_almera_egreso(id);
  const almera::Sesion sesion =
      almera::iniciar_sesion(cliente, cuenta, net::RegistroPeticiones(directorio, "\\Cxpagar\\LOGRESTALM.TXT"));
  // Without a session nothing is uploaded: the reason goes into login and the report has no lines.
  if (!sesion.abierta()) {
    c.login = sesion.resultado.mensaje;
    return c;
  }
  // The login and the uploads are logged in different folders under the same application
  // directory.
  const net::RegistroPeticiones registro(directorio, "\\Tesoreria\\LOGRESTALM.TXT");
  QString ultimo;
  for (const almera::Documento& d : documentos) {
    const almera::Resultado r = almera::subir(cliente, cuenta, sesion, d, registro);
    // A rejected document is reported and the loop goes on, so one failure does not hold back the
    // rest. For three documents where the second fails, the report has three lines, cargados is 2
    // and ultimo is the third one's code.
    if (r.estado != almera::Estado::Cargado) {
      c.lineas << d.codigo + ": " + r.mensaje;
      continue;
    }
    ++c.cargados;
    c.lineas << d.codigo + ": cargado con el código " + r.codigo;
    ultimo = r.codigo;
  }
  // Each accepted code would overwrite the one before: the last is written once.
  if (!ultimo.isEmpty() && !guarde_codigo_almera(62, id, ultimo, false))
    c.sin_guardar = "El código " + ultimo + " no se pudo guardar en el egreso.";
  return c;
}

}  // namespace kv
