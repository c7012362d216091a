/*
 * Shows one stored cash receipt read-only: its header and amounts, the forms of payment, the
 * customer documents it paid and the accounts payable it settled. The constructor only builds
 * datasets, grids, fields and keys. FormCreate then takes the id left in fdmcja, opens the header
 * through the view frame and the three line sets by that same id, and mostrar_recibo copies the
 * result to the fields. The crossings are read later, when their panel is asked for. Printing,
 * posting and notes take the id from the view frame, so they need a FormCreate that returned true.
 */
#include "cash/consrecicaja.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "data/contabilizacion.h"
#include "data/contabilizar_vista.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcja.h"
#include "data/dmcnt.h"
#include "data/dmter.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "data/vistas_documento.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/marco_vista.h"

using namespace kv::ui;

namespace {

QString monto_consrecicaja(const kv::Decimal& d) { return d.toGrouped(2); }

// A receipt opens with option 21 of the cash module; its registration mark is that of type 61.
kv::FilaVista fila_consrecicaja() {
  // Type 61 is written out again in mostrar_recibo, for the cancellation reason, and in
  // SBNotasClick, for the notes. The three must stay equal, or the window would mix data of
  // different document types.
  return {.tipo = 61,
          .modulo = "CAJA",
          .opcion = 21,
          .no_encontrado = "No se encontró el recibo de caja solicitado.",
          .columna_anulado = "RECA_ANULADO"};
}

}  // namespace

// The order of the blocks matters: the grids take the datasets, construir places the grids and
// fills the field pointers, and the key and button connections use the buttons construir made. The
// view frame comes last because it is given DBGrid1.
Tfconsrecicaja::Tfconsrecicaja(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fconsrecicaja");
  setWindowTitle("Consulta de recibos de caja");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(140, 150);

  // Gives each dataset the shared connection and its query, without opening it. Each query has a
  // single "?", the receipt's id, which FormCreate or SBCrucesClick supplies.
  auto nuevo_ds = [this](const char* nombre, const QString& sql) {
    auto* ds = new kv::ClientDataSet(nombre, this);
    ds->set_conexion(&fdm->Ketrova);
    ds->set_sql(sql);
    return ds;
  };
  // The left joins keep the receipt when it has no cash box or collector on file; an inner join
  // would drop the row and the receipt would seem not to exist.
  CRecicaja = nuevo_ds("CRecicaja",
                       "SELECT R.*, C.CAJA_NOMBRE, B.COBR_NOM FROM RECIBOS_CAJA R "
                       "LEFT JOIN CAJAS C ON C.CAJA_ID = R.CAJA_ID "
                       "LEFT JOIN COBRADORES B ON B.COBR_COD = R.COBR_COD WHERE R.RECA_ID = ?");
  // The order by item also settles which row is row 0, the one mostrar_recibo asks whether the
  // payment is cancelled.
  CRecipago = nuevo_ds("CRecipago",
                       "SELECT P.RCPA_ITEM, F.FOPA_NOM AS NOMFORMA, P.RCPA_BANCO, P.RCPA_CUENTA, P.RCPA_NUMERO, "
                       "P.RCPA_FECHA, P.RCPA_IVAMONTO, P.RCPA_MONTO, P.RCPA_ANULADO FROM RECIBOS_CAJA_PAGO P "
                       "LEFT JOIN FORMAS_PAGO F ON F.FOPA_ID = P.FOPA_ID WHERE P.RECA_ID = ? ORDER BY P.RCPA_ITEM");
  // The TIDO_CART test belongs to the join and not to the WHERE: a line whose type lacks the flag
  // still comes out, with NOMTIPO null, and its RCDE_ABONO still counts in "Total abonos:". In the
  // WHERE it would remove the line and lower the total.
  CRecidetalle =
      nuevo_ds("CRecidetalle",
               "SELECT T.TIDO_NOMCORTO AS NOMTIPO, D.RCDE_PREFIJO, D.RCDE_NUMERO, D.RCDE_SUCURSAL, "
               "B.COBR_NOM, D.RCDE_COMIP, D.RCDE_DTOF, D.RCDE_DIFCAMBIO, D.RCDE_RTFTE, D.RCDE_RTIVA, "
               "D.RCDE_RTICA, D.RCDE_RCREE, D.RCDE_ABONO, D.RCDE_ITEM FROM RECIBOS_CAJA_DETALLE D "
               "LEFT JOIN TIPO_DOCUMENTO T ON T.TIDO_COD = D.RCDE_TIPODOC AND T.TIDO_CART = 'S' "
               "LEFT JOIN COBRADORES B ON B.COBR_COD = D.RCDE_COBR WHERE D.RECA_ID = ? ORDER BY D.RCDE_ITEM");
  // Built like CRecidetalle, but document types are matched by TIDO_CXP. Here too an unmatched
  // type leaves only the name null, so SumCruce still adds the line.
  CRecicrucec = nuevo_ds("CRecicrucec",
                         "SELECT T.TIDO_NOMCORTO AS NOMTIPO, X.RCCR_PREFIJO, X.RCCR_NUMERO, X.RCCR_NUMPROV, "
                         "X.RCCR_DTOF, X.RCCR_DIFCAMBIO, X.RCCR_RTFTE, X.RCCR_RTIVA, X.RCCR_RTICA, X.RCCR_RCREE, "
                         "X.RCCR_ABONO, X.RCCR_ITEM FROM RECIBOS_CAJA_CRUCEC X "
                         "LEFT JOIN TIPO_DOCUMENTO T ON T.TIDO_COD = X.RCCR_TIPODOC AND T.TIDO_CXP = 'S' "
                         "WHERE X.RECA_ID = ? ORDER BY X.RCCR_ITEM");
  CCruces = nuevo_ds("CCruces", "SELECT * FROM CRUCES_DOCUMENTOS_CAJA(?)");

  DBGrid1 = new kv::Grilla(CRecipago, "Formas de pago", "Formas de pago", this);
  DBGrid1->titulos = {{"NOMFORMA", "Forma pago"}, {"RCPA_BANCO", "Bco"},      {"RCPA_CUENTA", "Cuenta"},
                      {"RCPA_NUMERO", "Número"},  {"RCPA_FECHA", "Fecha"},    {"RCPA_IVAMONTO", "IVA"},
                      {"RCPA_MONTO", "Monto"},    {"RCPA_ANULADO", "Anulado"}};
  // Hidden in the grid only. mostrar_recibo reads RCPA_ANULADO from the dataset, so the column has
  // to stay in the query.
  DBGrid1->ocultos = {"RCPA_ITEM", "RCPA_ANULADO"};
  DBGridEh1 = new kv::Grilla(CRecidetalle, "Pago de Cliente", "REcibo", this);
  DBGridEh1->titulos = {{"NOMTIPO", "Tipo"},           {"RCDE_PREFIJO", "Prefijo"},      {"RCDE_NUMERO", "Número"},
                        {"RCDE_SUCURSAL", "Sucursal"}, {"COBR_NOM", "Cobrador"},         {"RCDE_COMIP", "TCom"},
                        {"RCDE_DTOF", "Descuento"},    {"RCDE_DIFCAMBIO", "Dif.cambio"}, {"RCDE_RTFTE", "Retefuente"},
                        {"RCDE_RTIVA", "ReteIVA"},     {"RCDE_RTICA", "ReteICA"},        {"RCDE_RCREE", "AutoRenta"},
                        {"RCDE_ABONO", "Abono"}};
  DBGridEh1->ocultos = {"RCDE_ITEM"};
  DBGridEh2 = new kv::Grilla(CRecicrucec, "Pago cuenta por pagar", "Cruces", this);
  DBGridEh2->titulos = {{"NOMTIPO", "Tipo"},           {"RCCR_PREFIJO", "Prefijo"}, {"RCCR_NUMERO", "Número"},
                        {"RCCR_NUMPROV", "Nro.Prov."}, {"RCCR_DTOF", "Descuento"},  {"RCCR_DIFCAMBIO", "Dif.cambio"},
                        {"RCCR_RTFTE", "Retefuente"},  {"RCCR_RTIVA", "ReteIVA"},   {"RCCR_RTICA", "ReteICA"},
                        {"RCCR_RCREE", "AutoRenta"},   {"RCCR_ABONO", "Abono"}};
  DBGridEh2->ocultos = {"RCCR_ITEM"};
  DBGrid3 = new kv::Grilla(CCruces, "Cruces de formas de pago", "Cruces", this);
  DBGrid3->titulos = {
      {"FORMA", "Forma pago"}, {"BANCO", "Bco"},   {"CUENTA", "Cuenta"},       {"NUMERO", "Número"},
      {"FECHA", "Fec.Ing."},   {"MONTO", "Monto"}, {"TIPOSAL", "Doc. salida"}, {"NUMSALIDA", "Número doc"},
      {"FECSAL", "Fec.Sal."}};

  const Opciones ro{.solo_lectura = true};
  const Opciones rm{.solo_lectura = true, .monto = true};
  // The field, label, button and panel pointers named in this tree get their widgets here; none of
  // them may be used above this call. Only the four grids exist beforehand, and control() just
  // places them.
  construir(this,
            columna({
                rejilla({
                    {etiqueta("Número:"), campo(ENumero, "ENumero", ro), etiqueta("Fecha:"),
                     campo(EFecha, "EFecha", ro), etiqueta("Caja:"), campo(NomCaja, "NomCaja", ro)},
                    {etiqueta("Recibido de:"), campo(ENit, "ENit", ro), etiqueta(""), campo(ENombre, "ENombre", ro),
                     etiqueta("Cobrador:"), campo(ECobrador, "ECobrador", ro)},
                    {etiqueta("Concepto:"), campo(EConcepto, "EConcepto", ro),
                     etiqueta(LProvisional, "LProvisional", "Provisional:"), campo(EProvisional, "EProvisional", ro),
                     casilla(CPagaNom, "CPagaNom", "Paga préstamo nómina"), campo(EPrestamo, "EPrestamo", ro)},
                    {etiqueta("Total recibido:"), campo(EMonto, "EMonto", rm), etiqueta("Refefuente:"),
                     campo(ERtfte, "ERtfte", rm), etiqueta("ReteIVA:"), campo(ERtiva, "ERtiva", rm)},
                    {etiqueta("ReteICA:"), campo(ERtica, "ERtica", rm), etiqueta("AutoRenta:"),
                     campo(ERcree, "ERcree", rm), etiqueta("Descuento:"), campo(EDescuento, "EDescuento", rm)},
                    {etiqueta("Excedente:"), campo(EExcedente, "EExcedente", rm), etiqueta("Cruce cuentas:"),
                     campo(SumCruce, "SumCruce", rm), etiqueta("Vr.Origen:"), campo(VrOrigen, "VrOrigen", rm)},
                    {etiqueta(LDifc, "LDifc", "Dif. cambio:"), campo(SumDifc, "SumDifc", rm),
                     etiqueta(LTasa, "LTasa", "Tasa cambio:"), campo(ETasa, "ETasa", rm), nada(), nada()},
                }),
                fila({etiqueta("Observaciones:"), nuevo<QPlainTextEdit>(EObs, "EObs",
                                                                        [](QPlainTextEdit* e) {
                                                                          e->setReadOnly(true);
                                                                          e->setMaximumHeight(48);
                                                                          // Without a focus policy the remarks stay out of the
                                                                          // tab order, and a click on them leaves the focus
                                                                          // where it was.
                                                                          e->setFocusPolicy(Qt::NoFocus);
                                                                        })
                                                      .estirar(1)}),
                panel(anulado, "anulado", fila({etiqueta(LAnulado, "LAnulado", {}, {.negrita = true})})),
                grupo(GPago, "GPago", "Forma de pago", columna({control(DBGrid1, "DBGrid1")})),
                grupo(APagoCliente, "APagoCliente", "Pago de Cliente",
                      columna({control(DBGridEh1, "DBGridEh1").estirar(1),
                               fila({estirar(), etiqueta("Total abonos:"),
                                     etiqueta(SumAbono, "SumAbono", {}, {.monto = true})})}))
                    .estirar(1),
                grupo(ACruceCuentas, "ACruceCuentas", "Pago cuenta por pagar ",
                      columna({control(DBGridEh2, "DBGridEh2").estirar(1),
                               fila({estirar(), boton(SBContinuarCruce, "SBContinuarCruce", "F2:Continuar")})}))
                    .estirar(1),
                grupo(GCruces, "GCruces", "Cruces de formas de pago",
                      columna({control(DBGrid3, "DBGrid3").estirar(1),
                               fila({estirar(), boton(SBSalirCruces, "SBSalirCruces", "Salir")})}))
                    .estirar(1),
                etiqueta(LAuditoria, "LAuditoria", "Ult.modificación:"),
                panel(Panel1, "Panel1",
                      fila({boton(SBImprimir, "SBImprimir", "F2: Imprimir"),
                            boton(SBContabilidad, "SBContabilidad", "F11:Contabilidad"),
                            boton(SBNotas, "SBNotas", "F12:Notas"), boton(SBCruces, "SBCruces", "F8:Cruces"),
                            boton(SBCruceCuentas, "SBCruceCuentas", "F7:Cruce cuentas"),
                            boton(SBDetalle, "SBDetalle", "Detalle Pago"), estirar(),
                            boton(SBSalir, "SBSalir", "Esc:Salir")})),
            }));
  // A check box has no read-only mode, so it is disabled to keep the user from changing it;
  // setChecked in mostrar_recibo still works.
  CPagaNom->setEnabled(false);
  // Three of these open on request; the "anulado" strip is shown by mostrar_recibo for a cancelled
  // receipt or payment.
  for (QWidget* w : {static_cast<QWidget*>(APagoCliente), static_cast<QWidget*>(ACruceCuentas),
                     static_cast<QWidget*>(GCruces), static_cast<QWidget*>(anulado)})
    w->hide();

  // F2 and Esc go through methods of their own because their effect depends on where the focus is;
  // the other keys call the same handler as their button.
  teclas->agregar(Qt::Key_F2, [this] { F2(); });
  teclas->agregar(Qt::Key_F11, [this] { SBContabilidadClick(); });
  teclas->agregar(Qt::Key_F12, [this] { SBNotasClick(); });
  // The keys the buttons show do what the buttons do.
  teclas->agregar(Qt::Key_F8, [this] { SBCrucesClick(); });
  teclas->agregar(Qt::Key_F7, [this] { SBCruceCuentasClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { Esc(); });
  kv::al_pulsar(SBImprimir, [this] { SBImprimirClick(); });
  kv::al_pulsar(SBContabilidad, [this] { SBContabilidadClick(); });
  kv::al_pulsar(SBNotas, [this] { SBNotasClick(); });
  kv::al_pulsar(SBCruces, [this] { SBCrucesClick(); });
  kv::al_pulsar(SBCruceCuentas, [this] { SBCruceCuentasClick(); });
  kv::al_pulsar(SBDetalle, [this] { SBDetalleClick(); });
  // This button closes the window at once, while Esc first closes a detail panel that has the
  // focus.
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  kv::al_pulsar(SBContinuarCruce, [this] { cerrar_paneles(); });
  kv::al_pulsar(SBSalirCruces, [this] { SBSalirCrucesClick(); });
  marco_ = new kv::MarcoVista(this, fila_consrecicaja(), DBGrid1);
}

qlonglong Tfconsrecicaja::id_recibo() const { return marco_->id(); }

// Opens the receipt and fills the window. On false the line sets have not been opened and the
// fields have not been filled.
bool Tfconsrecicaja::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  // The hand-over is cleared whatever the opening gives.
  if (!marco_->abrir(fdmcja->id_recibo, CRecicaja)) return false;
  // These must be open before mostrar_recibo, which adds up two of them and reads the first
  // payment row. CCruces is left out because SBCrucesClick opens it when needed.
  for (auto* ds : {CRecipago, CRecidetalle, CRecicrucec}) {
    ds->set_parametros({marco_->id()});
    ds->abrir();
  }
  // Only the exact value "SI" shows the rate and exchange difference; any other answer hides both
  // fields with their labels, and the column in the customer grid.
  const bool tasa =
      fdm->configuracion("GENERAL", "GENERAL", "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CARTERA") == "SI";
  for (QWidget* w : {static_cast<QWidget*>(LTasa), static_cast<QWidget*>(ETasa), static_cast<QWidget*>(LDifc),
                     static_cast<QWidget*>(SumDifc)})
    w->setVisible(tasa);
  // The column has to join the hidden ones before aplicar_columnas, which applies the set to the
  // grid.
  if (!tasa) DBGridEh1->ocultos.insert("RCDE_DIFCAMBIO");
  DBGridEh1->aplicar_columnas();
  mostrar_recibo();
  DBGrid1->setFocus();
  return true;
}

// Needs the header and the three line sets open. It only copies values to widgets and writes
// nothing back to the datasets.
void Tfconsrecicaja::mostrar_recibo() {
  const auto& r = *CRecicaja;
  const QString pref = r.texto("PREF_PRE").trimmed(), numero = r.texto("RECA_NUMERO").trimmed();
  ENumero->setText(pref + " " + numero);
  EFecha->setText(r.valor("RECA_FECHA").toDate().toString("yyyy/MM/dd"));
  ENit->setText(r.texto("TERC_NIT").trimmed());
  ENombre->setText(r.texto("RECA_NOMTERC").trimmed());
  NomCaja->setText(r.texto("CAJA_NOMBRE").trimmed());
  ECobrador->setText(r.texto("COBR_NOM").trimmed());
  EConcepto->setText(r.texto("RECA_CONC").trimmed());
  const QString provisional = r.texto("RECA_PROVISIONAL").trimmed();
  EProvisional->setText(provisional);
  LProvisional->setVisible(!provisional.isEmpty());
  EProvisional->setVisible(!provisional.isEmpty());
  CPagaNom->setChecked(r.texto("RECA_PAGANOM").trimmed() == "S");
  // A payroll loan paid by the receipt: its number (the payroll module is not part of this edition).
  const QString prestamo = r.texto("RECA_PRESTAMO").trimmed();
  // Both an empty value and "0" mean that no loan was paid; a value of 37 shows "Préstamo 37".
  EPrestamo->setVisible(!prestamo.isEmpty() && prestamo != "0");
  // isVisibleTo gives the field's own setting from the line above even while the window is not yet
  // on screen, when isVisible() would be false and the text would be lost.
  EPrestamo->setText(EPrestamo->isVisibleTo(this) ? "Préstamo " + prestamo : QString());

  const kv::Decimal total = r.decimal("RECA_MONTO");
  EMonto->setText(monto_consrecicaja(total));
  ERtfte->setText(monto_consrecicaja(r.decimal("RECA_RTFTEMONTO")));
  ERtiva->setText(monto_consrecicaja(r.decimal("RECA_RTIVAMONTO")));
  ERtica->setText(monto_consrecicaja(r.decimal("RECA_RTICAMONTO")));
  ERcree->setText(monto_consrecicaja(r.decimal("RECA_RTCREEM")));
  EDescuento->setText(monto_consrecicaja(r.decimal("RECA_DTOF")));
  EExcedente->setText(monto_consrecicaja(r.decimal("RECA_EXEDENTE")));
  // This total and the next are added up from the lines, not read from the header.
  SumCruce->setText(monto_consrecicaja(CRecicrucec->suma("RCCR_ABONO")));
  SumDifc->setText(monto_consrecicaja(CRecidetalle->suma("RCDE_DIFCAMBIO")));
  const QVariant trm = r.valor("RECA_TRM");
  // A null rate becomes zero, the value the "Vr.Origen:" calculation below takes as "no rate".
  const kv::Decimal tasa = trm.isNull() ? kv::Decimal() : kv::Decimal::fromDouble(trm.toDouble());
  ETasa->setText(monto_consrecicaja(tasa));
  // The amount in the currency of origin: a total of 8,000,000 at a rate of 4,000 gives 2,000.
  // With a zero rate the total is shown unchanged, which also avoids dividing by zero.
  VrOrigen->setText(monto_consrecicaja(tasa == kv::Decimal() ? total : total / tasa));
  EObs->setPlainText(r.texto("RECA_OBS"));
  SumAbono->setText(monto_consrecicaja(CRecidetalle->suma("RCDE_ABONO")));
  // Prefix "RC" and number "125" appear as "RC 125" in the header but give the name "REcibo RC125"
  // here.
  DBGridEh1->nombre_archivo = "REcibo " + pref + numero;

  QString linea = "Ult.modificación: ID:" + QString::number(marco_->id());
  const QString marca = marco_->marca_registro();
  if (!marca.isEmpty()) linea += " Registro: " + marca;
  LAuditoria->setText(linea);

  // A cancelled receipt says why and is never posted.
  const bool anulado_recibo = marco_->anulado();
  // A receipt not cancelled itself is still treated as such when its first payment row is marked
  // "S". The test for an empty set comes first, since row 0 would not exist.
  const bool anulado_pago = !CRecipago->vacio() && CRecipago->valor(0, "RCPA_ANULADO").toString().trimmed() == "S";
  SBContabilidad->setEnabled(!anulado_recibo && !anulado_pago);
  if (anulado_recibo || anulado_pago) {
    LAnulado->setText("ANULADO: " + fdm->razon_anulacion(61, marco_->id()));
    anulado->show();
  }
  // The button depends on the answer for this customer's NIT. The lines and their total are loaded
  // either way; only access to the panel changes.
  SBDetalle->setEnabled(fdmter->valide_solocliente(r.texto("TERC_NIT").trimmed()).trimmed() == "S");
}

// Tells F2 and Esc whether to close a panel or act on the window. isAncestorOf finds the focus at
// any depth inside the two detail panels, and with no focus widget the answer is false. GCruces is
// not tested: it has its own "Salir" button.
bool Tfconsrecicaja::en_paneles() const {
  QWidget* f = focusWidget();
  return f && (APagoCliente->isAncestorOf(f) || ACruceCuentas->isAncestorOf(f));
}

// Hides both panels, whichever was open, and moves the focus out of them so that en_paneles turns
// false. The next F2 then prints and the next Esc closes the window.
void Tfconsrecicaja::cerrar_paneles() {
  APagoCliente->hide();
  ACruceCuentas->hide();
  SBImprimir->setFocus();
}

void Tfconsrecicaja::F2() {
  if (en_paneles())
    cerrar_paneles();
  else
    SBImprimirClick();
}

void Tfconsrecicaja::Esc() {
  if (en_paneles())
    cerrar_paneles();
  else
    cerrar();
}

// Hands the receipt to the print window through fdmcja, so both values must be set before the
// window is created. If it cannot be created, the id is cleared so that it does not linger for a
// later print.
void Tfconsrecicaja::SBImprimirClick() {
  // A reprint is of the stored receipt: no change handed back, so "TOTAL RECIBIDO" is its own amount.
  fdmcja->cambio_recibo = kv::Decimal();
  fdmcja->id_recibo_impr = QString::number(marco_->id());
  QWidget* w = kv::crear_ventana("Tfimprrecicaja", this);
  if (!w) {
    fdmcja->id_recibo_impr.clear();
    return;
  }
  kv::ejecutar_modal(w);
}

void Tfconsrecicaja::SBContabilidadClick() {
  // F11 calls this method without passing through the button, so the disabled state that
  // mostrar_recibo sets for a cancelled receipt has to be tested here.
  if (!SBContabilidad->isEnabled()) return;
  const kv::FilaContableVista fila = kv::fila_contable(kv::Contable::recibo, fdmcja);
  kv::contabilizar_desde_vista(
      this, fila, {int(marco_->id()), CRecicaja->texto("PREF_PRE").trimmed(), CRecicaja->valor("RECA_FECHA").toDate()});
}

void Tfconsrecicaja::SBNotasClick() { kv::abrir_con_documento(this, "Tfnotasdoc", 61, QString::number(marco_->id())); }

// Runs the query again on each press, so the panel shows the crossings as they are now and not as
// they were when the receipt was opened.
void Tfconsrecicaja::SBCrucesClick() {
  CCruces->set_parametros({marco_->id()});
  CCruces->abrir();
  GCruces->show();
  DBGrid3->setFocus();
}

void Tfconsrecicaja::SBSalirCrucesClick() {
  GCruces->hide();
  CCruces->cerrar();
  SBImprimir->setFocus();
}

// The rows were read by FormCreate, so showing the panel is enough. Putting the focus in its grid
// is what makes F2, the key its button announces, close the panel instead of printing.
void Tfconsrecicaja::SBCruceCuentasClick() {
  ACruceCuentas->show();
  DBGridEh2->setFocus();
}

// Can be open together with the payable panel; cerrar_paneles then closes the two at once.
void Tfconsrecicaja::SBDetalleClick() {
  if (!SBDetalle->isEnabled()) return;
  APagoCliente->show();
  DBGridEh1->setFocus();
}

// Does nothing when the view frame has no receipt open, as after a failed FormCreate. CCruces is
// in the list because the window may be closed while the crossings panel is still showing.
void Tfconsrecicaja::FormClose() {
  if (!marco_->abierto()) return;
  for (auto* ds : {CRecicaja, CRecipago, CRecidetalle, CRecicrucec, CCruces}) ds->cerrar();
}
