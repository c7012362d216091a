/*
 * Loads one returned cheque into a window, from which it can be printed, posted to accounting or
 * traced to the cash receipt that took it. FormCreate takes the id from fdmbnc->id_devolcheq,
 * opens TDevolcheque and fills the fields. Afterwards the handlers work from id_ and that open
 * row, not from the fields, since several of these accept typing. The concept shown and the
 * receipt button both search by the cheque's bank, account and number through kRecibosDelCheque. A
 * cancelled return disables SpeedButton2, which closes the way to posting for the button and for
 * F11 alike.
 */
#include "receivables/consdevolucioncheque.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "data/contabilizar_vista.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmbnc.h"
#include "data/dmcja.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/marco_vista.h"

using namespace kv::ui;

namespace {
// The document type under which the audit line, the cancellation reason and the accounting
// interface are asked for.
constexpr int kTipoDevolucion = 77;
// Holds accented UTF-8 text, so it has to pass through QString::fromUtf8 where it is shown.
const char* kAccesoNegado = "Acceso no permitido. comuníquese con el administrador del sistema.";

// The cash receipts that took a cheque: a payment line with its bank, account and number, and at least one
// document paid.
const char* kRecibosDelCheque =
    "FROM RECIBOS_CAJA R WHERE EXISTS (SELECT 1 FROM RECIBOS_CAJA_PAGO P WHERE P.RECA_ID = R.RECA_ID "
    "AND P.RCPA_BANCO = ? AND P.RCPA_CUENTA = ? AND P.RCPA_NUMERO = ?) "
    "AND EXISTS (SELECT 1 FROM RECIBOS_CAJA_DETALLE D WHERE D.RECA_ID = R.RECA_ID)";
}  // namespace

// The view of a stored returned cheque (type 77): the company's bank account, the returned cheque, the customer, the
// concept of the cash receipt that took the cheque (with a button that opens that receipt), its cancellation and audit
// line. F2 prints it; F11 posts it or opens its voucher. Typing into its fields is never stored.
Tfconsdevolucioncheque::Tfconsdevolucioncheque(QWidget* parent)
    : kv::Ventana(parent, kv::ModificadoresTeclas::SinAltSolo) {
  setObjectName("fconsdevolucioncheque");
  setWindowTitle(QString::fromUtf8("Consulta de devolución de cheques"));
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(485, 363, 140, 150);
  resize(485, 363);

  TDevolcheque = new kv::ClientDataSet("TDevolcheque", this);
  TDevolcheque->set_conexion(&fdm->Ketrova);
  TDevolcheque->set_sql("SELECT * FROM DEVOLUCION_CHEQUES WHERE DVCH_ID = ?");

  const Opciones ro{.solo_lectura = true};
  construir(
      this,
      columna({formulario({
                   {"Cuenta:", fila({campo(ECodCta, "ECodCta", {.ancho = 50, .solo_lectura = true}),
                                     campo(ENroCta, "ENroCta", ro).estirar(1)})},
                   {QString::fromUtf8("Número:"),
                    fila({campo(EPrefijo, "EPrefijo", {.ancho = 50, .solo_lectura = true}),
                          campo(ENumero, "ENumero", {.ancho = 90, .solo_lectura = true}), etiqueta("Fecha:"),
                          campo(EFecha, "EFecha", {.ancho = 90}), estirar()})},
               }),
               grupo(GCheque, "GCheque", "Datos del cheque a devolver ",
                     formulario({{"Banco:", campo(EBanco, "EBanco", {.ancho = 40})},
                                 {"Cuenta:", campo(ECuenta, "ECuenta")},
                                 {"Nro cheque:", campo(ENroCheque, "ENroCheque")},
                                 {"Fecha:", campo(EFecCheque, "EFecCheque", {.ancho = 90})},
                                 {"Monto:", campo(EMonto, "EMonto", {.monto = true})}})),
               formulario({
                   {"Recibido de:", fila({campo(ENit, "ENit", {.ancho = 110}), campo(ENombre, "ENombre").estirar(1)})},
                   {"", fila({campo(EConcRecibo, "EConcRecibo", ro).estirar(1),
                              boton(AdvGlowButton1, "AdvGlowButton1", "...", {.ancho = 24, .junto_campo = true})})},
                   {"Concepto:", campo(EConcepto, "EConcepto")},
                   {"Afecta cartera:", casilla(CBCartera, "CBCartera", "")},
               }),
               panel(anulado, "anulado", fila({etiqueta(LAnulado, "LAnulado", {}, {.negrita = true})})),
               fila({boton(grabar, "grabar", "F2: Imprimir"), boton(SpeedButton2, "SpeedButton2", "F11:Contabilidad"),
                     boton(cancelar, "cancelar", "Esc:Salir"), estirar(),
                     etiqueta(LabAudit, "LabAudit", QString::fromUtf8("Ult.modificación:"))})},
              4));
  // The field isn't built as read-only; disabling it is what keeps the concept from being typed
  // over.
  EConcepto->setEnabled(false);
  anulado->hide();

  teclas->agregar(Qt::Key_F2, [this] { grabarClick(); });
  teclas->agregar(Qt::Key_F11, [this] {
    // A key doesn't pass through the button, so the disabled state set for a cancelled return has
    // to be tested here.
    if (SpeedButton2->isEnabled()) SpeedButton2Click();
  });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(grabar, [this] { grabarClick(); });
  kv::al_pulsar(SpeedButton2, [this] { SpeedButton2Click(); });
  kv::al_pulsar(cancelar, [this] { cerrar(); });
  kv::al_pulsar(AdvGlowButton1, [this] { AdvGlowButton1Click(); });
}

// Returns false after a message when the permission is lacking, the id isn't a number or the
// return isn't found. The permission is checked before anything of the return is read.
bool Tfconsdevolucioncheque::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(this);
  // Copied before the shared field is emptied; the local copy is what gets parsed below.
  const QString id = fdmbnc->id_devolcheq;
  // The hand-over field is the opener's only for this opening, whatever becomes of it.
  fdmbnc->id_devolcheq.clear();
  if (!fdm->valide_acceso("BANCOS", 41)) {
    kv::mostrar(QString::fromUtf8(kAccesoNegado));
    return false;
  }
  bool ok = false;
  // ok tells text that isn't a number from a real id, so an empty hand-over isn't looked up as
  // return 0.
  id_ = id.trimmed().toInt(&ok);
  if (ok) {
    TDevolcheque->set_parametros({id_});
    TDevolcheque->abrir();
  }
  // The test of ok comes first, so vacio() isn't asked of a data set that was not opened.
  if (!ok || TDevolcheque->vacio()) {
    kv::mostrar(QString::fromUtf8("No se encontró la devolución solicitada."));
    return false;
  }
  const auto& d = *TDevolcheque;
  auto t = [&d](const char* c) { return d.texto(c).trimmed(); };
  // A null or invalid date gives an empty field.
  auto f = [&d](const char* c) {
    const QDate fecha = d.valor(c).toDate();
    return fecha.isValid() ? fecha.toString("yyyy/MM/dd") : QString();
  };

  LabAudit->setText("Registro: " + kv::marca_registro(kTipoDevolucion, id_));

  // The concept of the receipts dated before the return; one of the same day does not give it.
  EConcRecibo->setText(
      kv::texto_valor(
          kv::valor_unico(
              fdm->Ketrova, QString("SELECT MAX(R.RECA_CONC) ") + kRecibosDelCheque + " AND R.RECA_FECHA < ?",
              {d.valor("DVCH_BANCO"), d.valor("DVCH_CUENTA"), d.valor("DVCH_NROCH"), d.valor("DVCH_FECHA")}))
          .trimmed());

  // CUBA_COD is the company's own account, where the return was booked; ECuenta further down shows
  // the account of the cheque itself. If no such account is stored, both fields stay blank.
  const auto cuenta = kv::filas(fdm->Ketrova, "SELECT CUBA_CODCTA, CUBA_NUMERO FROM CUENTAS_BANCO WHERE CUBA_COD = ?",
                                {d.valor("CUBA_COD")});
  if (!cuenta.empty()) {
    ECodCta->setText(kv::texto_valor(cuenta[0][0]).trimmed());
    ENroCta->setText(kv::texto_valor(cuenta[0][1]).trimmed());
  }
  EPrefijo->setText(t("PRBA_PREF"));
  ENumero->setText(t("DVCH_NUMDOC"));
  EFecha->setText(f("DVCH_FECHA"));
  EBanco->setText(t("DVCH_BANCO"));
  ECuenta->setText(t("DVCH_CUENTA"));
  ENroCheque->setText(t("DVCH_NROCH"));
  EFecCheque->setText(f("DVCH_FECCH"));
  EMonto->setText(d.decimal("DVCH_MONTO").toGrouped(2));
  ENit->setText(t("TERC_NIT"));
  ENombre->setText(t("DVCH_NOMTERC"));
  EConcepto->setText(t("DVCH_CONC"));
  CBCartera->setChecked(t("DVCH_CARTERA") == "S");

  // The reason is stored apart from the return, under its type and id, so it is looked up only for
  // a cancelled one.
  if (t("DVCH_ANULADO") == "S") {
    LAnulado->setText(fdm->razon_anulacion(kTipoDevolucion, id_));
    anulado->show();
    // A cancelled return can't be posted from here; F11 and SpeedButton2Click both test this
    // state.
    SpeedButton2->setEnabled(false);
  }
  return true;
}

// Prints; nothing is saved here, whatever the method's name suggests. FormCreate emptied the
// shared field, so the id has to be put back before the print window is created.
void Tfconsdevolucioncheque::grabarClick() {
  // The print reads the stored row, not what was typed here.
  fdmbnc->id_devolcheq = QString::number(id_);
  QWidget* w = kv::crear_ventana("Tfimprdevcheque", this);
  if (!w) return;
  kv::ejecutar_modal(w);
}

void Tfconsdevolucioncheque::SpeedButton2Click() {
  // Repeats the test made for F11, so a direct call to this method can't post a cancelled return
  // either.
  if (!SpeedButton2->isEnabled()) return;
  // Taken from the stored row and captured by copy in the function below, which therefore doesn't
  // depend on this method's locals when it is called.
  const int cuenta = int(TDevolcheque->entero("CUBA_COD"));
  kv::FilaContableVista fila = kv::fila_contable(kv::Contable::devolcheq);
  // The prefix arrives only when the posting calls this function; type and bank account are fixed
  // beforehand.
  fila.interfaz = [cuenta](const QString& prefijo) {
    return fdmbnc->abre_interfaz(kTipoDevolucion, cuenta, prefijo, true);
  };
  // Prefix and date come from the stored row. EFecha accepts typing, so reading the date from the
  // field could post under another day.
  kv::contabilizar_desde_vista(
      this, fila, {id_, TDevolcheque->texto("PRBA_PREF").trimmed(), TDevolcheque->valor("DVCH_FECHA").toDate()});
}

// Several receipts may match the same cheque; the one with the highest id is opened. Unlike the
// search for the concept in FormCreate, this one has no date limit, so a receipt of the same day
// as the return is found here while its concept isn't shown. With receipts 120 and 135 matching,
// 135 opens.
void Tfconsdevolucioncheque::AdvGlowButton1Click() {
  const QVariant recibo = kv::valor_unico(
      fdm->Ketrova, QString("SELECT MAX(R.RECA_ID) ") + kRecibosDelCheque,
      {TDevolcheque->valor("DVCH_BANCO"), TDevolcheque->valor("DVCH_CUENTA"), TDevolcheque->valor("DVCH_NROCH")});
  // MAX over no rows is null: no receipt took this cheque, and the button does nothing.
  if (recibo.isNull()) return;
  fdmcja->id_recibo = QString::number(recibo.toLongLong());
  // If the receipt's window doesn't open, its id must not wait in the shared field for a later
  // opening.
  if (!abrir_hija("Tfconsrecicaja")) fdmcja->id_recibo.clear();
}

void Tfconsdevolucioncheque::FormClose() { TDevolcheque->cerrar(); }
