/*
 * Shows one stored provisional cash receipt from three queries that share its id: the header, its
 * payment lines and the documents it pays. The constructor builds the window and prepares the
 * queries; FormCreate takes the id from the cash data module, opens the data and fills the fields.
 * The documents sit in a group that is normally hidden, and its visibility is also the state that
 * decides what F2 and Esc do. Printing and posting are guarded by the enabled state of their
 * buttons, which FormCreate turns off when there is no receipt.
 */
#include "receivables/consreciprov.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "data/contabilizar_vista.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcja.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/marco_vista.h"

using namespace kv::ui;

namespace {
// Identifies this kind of document in the audit line and in the lookup of the cancellation reason.
constexpr int kTipoReciprov = 65;
const char* kAccesoNegadoConsreciprov = "Acceso no permitido. comuníquese con el administrador del sistema.";
}  // namespace

// The view of a stored provisional cash receipt (type 65): the payer, the totals, the payment lines and, for a
// customer, the documents it pays ("Detalle Pago"). F2 prints it and closes the view; the button "F11:Contabilidad" (no
// key) posts it or opens its voucher. Nothing typed into it is ever stored.
Tfconsreciprov::Tfconsreciprov(QWidget* parent) : kv::Ventana(parent, kv::ModificadoresTeclas::Ninguno) {
  setObjectName("fconsreciprov");
  setWindowTitle("Consulta Recibos provisionales");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(140, 150);

  // The datasets are created with the window as parent, so they live as long as it does. Each
  // query has a single parameter, the receipt id, bound in FormCreate.
  auto nuevo_ds = [this](const char* nombre, const QString& sql) {
    auto* ds = new kv::ClientDataSet(nombre, this);
    ds->set_conexion(&fdm->Ketrova);
    ds->set_sql(sql);
    return ds;
  };
  CReciprov = nuevo_ds("CReciprov", "SELECT * FROM RECIBO_PROVISIONAL WHERE RCPR_ID = ?");
  // The LEFT JOIN keeps a payment line even if its form of payment has no match; an inner join
  // would drop the line and lower the sum under the grid.
  CRecipago = nuevo_ds("CRecipago",
                       "SELECT F.FOPA_NOM, P.RPPA_BANCO, P.RPPA_CUENTA, P.RPPA_NUMERO, P.RPPA_FECHA, P.RPPA_MONTO, "
                       "P.RPPA_ITEM FROM RECIBO_PROVISIONAL_PAGO P LEFT JOIN FORMAS_PAGO F ON F.FOPA_ID = P.FOPA_ID "
                       "WHERE P.RCPR_ID = ? ORDER BY P.RPPA_ITEM");
  // The condition on TIDO_CART belongs in the ON clause: a line with no matching type keeps its
  // row with a blank type. Moved to the WHERE clause, it would remove such lines and their amounts
  // from the totals.
  CRecidetalle = nuevo_ds("CRecidetalle",
                          "SELECT T.TIDO_NOMCORTO AS TIPODOC, D.RPDE_PREFDOC, D.RPDE_NUMDOC, D.RPDE_SUCURSAL, "
                          "D.RPDE_RTFTE, D.RPDE_RTIVA, D.RPDE_RTICA, D.RPDE_DTOF, D.RPDE_ABONO, D.RPDE_ITEM "
                          "FROM RECIBO_PROVISIONAL_DETALLE D "
                          "LEFT JOIN TIPO_DOCUMENTO T ON T.TIDO_COD = D.RPDE_TIPODOC AND T.TIDO_CART = 'S' "
                          "WHERE D.RCPR_ID = ? ORDER BY D.RPDE_ITEM");
  DBGrid1 = new kv::Grilla(CRecipago, "Forma de pago", "Formas de pago", this);
  DBGrid1->titulos = {{"FOPA_NOM", "Forma pago"}, {"RPPA_BANCO", "Banco"}, {"RPPA_CUENTA", "Cuenta"},
                      {"RPPA_NUMERO", "Número"},  {"RPPA_FECHA", "Fecha"}, {"RPPA_MONTO", "Monto"}};
  DBGrid1->ocultos = {"RPPA_ITEM"};
  DBGridEh1 = new kv::Grilla(CRecidetalle, "Pago de Cliente", "Recibo", this);
  DBGridEh1->titulos = {{"TIPODOC", "Tipo"},           {"RPDE_PREFDOC", "Pref."},    {"RPDE_NUMDOC", "Número"},
                        {"RPDE_SUCURSAL", "Sucursal"}, {"RPDE_RTFTE", "Ret.fuente"}, {"RPDE_RTIVA", "Ret.IVA"},
                        {"RPDE_RTICA", "Ret.ICA"},     {"RPDE_DTOF", "Descuento"},   {"RPDE_ABONO", "Abono"}};
  DBGridEh1->ocultos = {"RPDE_ITEM"};

  const Opciones ro{.solo_lectura = true};
  // These fields are formatted as amounts but not locked. No method reads them back, so typing
  // over one affects neither the sums nor what is printed or posted.
  const Opciones rm{.monto = true};
  // The initial 0.00 is what remains on screen when no receipt is found, since FormCreate then
  // returns before computing the sums.
  auto suma = [](QLabel*& l, const char* nombre) { return etiqueta(l, nombre, "0.00", {.monto = true}); };
  construir(
      this,
      columna(
          {
              formulario({
                  {QString::fromUtf8("Número:"),
                   fila({campo(EPrefijo, "EPrefijo", {.ancho = 50, .solo_lectura = true}),
                         campo(ENumero, "ENumero", {.ancho = 90, .solo_lectura = true}), etiqueta("Fecha:"),
                         campo(EFecha, "EFecha", {.ancho = 90}), estirar()})},
                  {"Recibido de:", fila({campo(ENit, "ENit", {.ancho = 110, .solo_lectura = true}),
                                         campo(ENombre, "ENombre", ro).estirar(1)})},
                  {"Caja:", campo(ECaja, "ECaja", ro)},
                  {"Concepto:",
                   fila({campo(EConcepto, "EConcepto").estirar(1), boton(SBDetalle, "SBDetalle", "Detalle Pago")})},
                  {"Descuento:", campo(EDescuento, "EDescuento", rm)},
                  {"Refetfuente:", campo(ERtfte, "ERtfte", rm)},
                  {"ReteIVA:", campo(ERtiva, "ERtiva", rm)},
                  {"ReteICA:", campo(ERtica, "ERtica", rm)},
                  {"Total recibido:", campo(EMonto, "EMonto", rm)},
                  {"Observaciones:",
                   nuevo<QPlainTextEdit>(EObs, "EObs", [](QPlainTextEdit* e) { e->setMaximumHeight(44); })},
              }),
              grupo(GPago, "GPago", "Forma de pago",
                    columna({control(DBGrid1, "DBGrid1").estirar(1),
                             fila({estirar(), etiqueta("Monto"), suma(SumMonto, "SumMonto")})}))
                  .estirar(1),
              grupo(APagoCliente, "APagoCliente", "Pago de Cliente",
                    columna({formulario({{"Cobrador:", campo(ECobrador, "ECobrador", ro)}}),
                             control(DBGridEh1, "DBGridEh1").estirar(1),
                             fila({estirar(), etiqueta("Ret.fuente"), suma(SumRtfte, "SumRtfte"), etiqueta("Ret.IVA"),
                                   suma(SumRtiva, "SumRtiva"), etiqueta("Ret.ICA"), suma(SumRtica, "SumRtica"),
                                   etiqueta("Descuento"), suma(SumDtof, "SumDtof"), etiqueta("Abono"),
                                   suma(SumAbono, "SumAbono")}),
                             fila({estirar(), boton(SBContinuar, "SBContinuar", "F2:Continuar"),
                                   boton(SBSalirGrupo, "SBSalirGrupo", "Esc:Salir")})}))
                  .estirar(1),
              panel(PAnulado, "PAnulado", fila({etiqueta(LAnulado, "LAnulado", {}, {.negrita = true})})),
              etiqueta(LAuditoria, "LAuditoria"),
              fila({boton(SBImprimir, "SBImprimir", "F2: Imprimir"), estirar(), boton(SBSalir, "SBSalir", "Esc:Salir"),
                    boton(SpeedButton1, "SpeedButton1", "F11:Contabilidad")}),
          },
          4));
  PAnulado->hide();
  // Hidden at the start, so that F2 and Esc first act on the whole view.
  APagoCliente->hide();

  // With the documents group open, F2 means "continue" and only hides it; a second F2 then prints.
  teclas->agregar(Qt::Key_F2, [this] {
    if (grupo_enfocado())
      APagoCliente->hide();
    else
      SBImprimirClick();
  });
  // Esc works in two steps as well: it leaves the group first and closes the view only when the
  // group is hidden.
  teclas->agregar(Qt::Key_Escape, [this] {
    if (grupo_enfocado())
      APagoCliente->hide();
    else
      cerrar();
  });
  kv::al_pulsar(SBImprimir, [this] { SBImprimirClick(); });
  kv::al_pulsar(SpeedButton1, [this] { SpeedButton1Click(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  kv::al_pulsar(SBDetalle, [this] { SBDetalleClick(); });
  kv::al_pulsar(SBContinuar, [this] { APagoCliente->hide(); });
  kv::al_pulsar(SBSalirGrupo, [this] { APagoCliente->hide(); });
  // Leaving the documents group hides it.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* ahora) {
    // The signal covers the whole application, hence the filters. The group is hidden only when
    // the focus moves from inside it to another widget of this same window; switching to another
    // program, which gives a null new widget, or to another window leaves it open.
    if (APagoCliente->isVisible() && antes && APagoCliente->isAncestorOf(antes) && ahora &&
        window() == ahora->window() && !APagoCliente->isAncestorOf(ahora))
      APagoCliente->hide();
  });
}

// Entering the group marks it focused and leaving it hides it: while it is shown it has the focus.
bool Tfconsreciprov::grupo_enfocado() const { return APagoCliente->isVisible(); }

// Returns false only when access is refused. A receipt that is not found still returns true, with
// the view open but its actions disabled.
bool Tfconsreciprov::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(this);
  // Must be a copy, since the guard below empties the shared field on leaving.
  const QString id = fdmcja->id_reciprov;
  // The destructor runs on every return path, so the id is cleared after a refusal and a missing
  // receipt as well as after success.
  struct Limpia {
    ~Limpia() { fdmcja->id_reciprov.clear(); }
  } limpia;
  if (!fdm->valide_acceso("CAJA", 21)) {
    kv::mostrar(QString::fromUtf8(kAccesoNegadoConsreciprov));
    return false;
  }
  // Empty or non-numeric text becomes 0 and is searched as such.
  id_ = id.trimmed().toInt();
  CReciprov->set_parametros({id_});
  CReciprov->abrir();
  if (CReciprov->vacio()) {
    // The view stays open, empty.
    kv::mostrar(QString::fromUtf8("No se encontró el recibo provisional solicitado."));
    // The click methods test these same buttons, so F2 is stopped too, not just the mouse.
    SBImprimir->setEnabled(false);
    SpeedButton1->setEnabled(false);
    SBDetalle->setEnabled(false);
    return true;
  }
  for (auto* ds : {CRecipago, CRecidetalle}) {
    ds->set_parametros({id_});
    ds->abrir();
  }
  DBGrid1->aplicar_columnas();
  DBGridEh1->aplicar_columnas();
  const auto& r = *CReciprov;
  auto monto = [&r](const char* c) { return r.decimal(c).toGrouped(2); };
  EPrefijo->setText(r.texto("PREF_PRE").trimmed());
  ENumero->setText(r.texto("RCPR_NUMERO").trimmed());
  EFecha->setText(r.valor("RCPR_FECHA").toDate().toString("yyyy/MM/dd"));
  ENit->setText(r.texto("TERC_NIT").trimmed());
  // The payer's name is the one stored on the receipt itself, not a lookup by tax id.
  ENombre->setText(r.texto("RCPR_NOMTERC").trimmed());
  // Cash registers and collectors of the user's branch and of branch 0 only.
  const QString sucursal = " AND (? = 0 OR SUCU_ID = ? OR SUCU_ID = 0)";
  // The three parameters are the id and the user's branch twice. A user of branch 3 finds
  // registers of branches 3 and 0; for branch 0 the first test is true and the filter drops out.
  ECaja->setText(
      kv::texto_valor(kv::valor_unico(fdm->Ketrova, "SELECT CAJA_NOMBRE FROM CAJAS WHERE CAJA_ID = ?" + sucursal,
                                      {r.valor("CAJA_ID"), fdm->sucursal, fdm->sucursal})));
  ECobrador->setText(
      kv::texto_valor(kv::valor_unico(fdm->Ketrova, "SELECT COBR_NOM FROM COBRADORES WHERE COBR_COD = ?" + sucursal,
                                      {r.valor("VEND_COD"), fdm->sucursal, fdm->sucursal})));
  EConcepto->setText(r.texto("RCPR_CONC").trimmed());
  EObs->setPlainText(r.texto("RCPR_OBS"));
  EDescuento->setText(monto("RCPR_DTOF"));
  ERtfte->setText(monto("RCPR_RTFTE"));
  ERtiva->setText(monto("RCPR_RTIVA"));
  ERtica->setText(monto("RCPR_RTICA"));
  EMonto->setText(monto("RCPR_MONTO"));
  // Added up from the lines, whereas the fields above show amounts stored in the header; nothing
  // here compares the two.
  SumMonto->setText(CRecipago->suma("RPPA_MONTO").toGrouped(2));
  SumRtfte->setText(CRecidetalle->suma("RPDE_RTFTE").toGrouped(2));
  SumRtiva->setText(CRecidetalle->suma("RPDE_RTIVA").toGrouped(2));
  SumRtica->setText(CRecidetalle->suma("RPDE_RTICA").toGrouped(2));
  SumDtof->setText(CRecidetalle->suma("RPDE_DTOF").toGrouped(2));
  SumAbono->setText(CRecidetalle->suma("RPDE_ABONO").toGrouped(2));

  LAuditoria->setText("Registro: " + kv::marca_registro(kTipoReciprov, id_));
  // A cancelled receipt keeps printing and posting: its posting procedure refuses it.
  if (r.texto("RCPR_ANULADO").trimmed() == "S") {
    LAnulado->setText(fdm->razon_anulacion(kTipoReciprov, id_));
    PAnulado->show();
  }
  // Needs ENit already filled, as its text is the argument. Any answer other than "S" keeps the
  // documents group out of reach.
  SBDetalle->setEnabled(fdmter->valide_solocliente(ENit->text()) == "S");
  return true;
}

// The group is shown first because a hidden widget cannot take the focus. The focus must then go
// inside it, since the automatic hiding reacts only to focus leaving from within.
void Tfconsreciprov::SBDetalleClick() {
  if (!SBDetalle->isEnabled()) return;
  APagoCliente->show();
  DBGridEh1->setFocus();
}

// F2 calls this directly, so the button's state is tested here.
void Tfconsreciprov::SBImprimirClick() {
  if (!SBImprimir->isEnabled()) return;
  // Printing has its own hand-over field, separate from the one that opened this view.
  fdmcja->id_reciprov_impr = QString::number(id_);
  QWidget* w = kv::crear_ventana("Tfimprreciprov", this);
  if (!w) {
    // No window will use the id, so it is not left in the shared field; the view stays open in
    // this case.
    fdmcja->id_reciprov_impr.clear();
    return;
  }
  // Blocks until the print window ends. Only then may the view close, because it is that window's
  // parent.
  kv::ejecutar_modal(w);
  cerrar();
}

// The test matters when no receipt was found: the button is off then, and CReciprov has no row to
// supply the prefix and date.
void Tfconsreciprov::SpeedButton1Click() {
  if (!SpeedButton1->isEnabled()) return;
  const kv::FilaContableVista fila = kv::fila_contable(kv::Contable::reciprov, fdmcja);
  kv::contabilizar_desde_vista(this, fila,
                               {id_, CReciprov->texto("PREF_PRE").trimmed(), CReciprov->valor("RCPR_FECHA").toDate()});
}

// Closes the data only; the dataset objects go with the window that owns them.
void Tfconsreciprov::FormClose() {
  for (auto* ds : {CReciprov, CRecipago, CRecidetalle}) ds->cerrar();
}
