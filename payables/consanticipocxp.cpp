/*
 * Reads one row of ANTICIPOS_PROVEEDOR by its id and copies it into read-only fields; only the
 * total with VAT and the net are calculated. The constructor prepares the controls and the query,
 * and FormCreate then takes the id from fdmcxp, checks the access right and fills the fields,
 * returning false when access is denied. Printing passes the id on through the same shared field
 * to a modal window.
 */
#include "payables/consanticipocxp.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/marco_vista.h"

using namespace kv::ui;

Tfconsanticipocxp::Tfconsanticipocxp(QWidget* parent) : kv::Ventana(parent, kv::ModificadoresTeclas::SinAltSolo) {
  setObjectName("fconsanticipocxp");
  setWindowTitle("Consulta Anticipos");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(485, 365, 80, 80);
  resize(485, 365);

  canticipo = new kv::ClientDataSet("canticipo", this);
  canticipo->set_conexion(&fdm->Ketrova);
  canticipo->set_sql("SELECT * FROM ANTICIPOS_PROVEEDOR WHERE ANPR_ID = ?");

  const Opciones ro{.solo_lectura = true};
  const Opciones rm{.solo_lectura = true, .monto = true};
  const Opciones corto{.ancho = 60, .solo_lectura = true, .monto = true};
  // Builds the pair of boxes of a tax row: a narrow percentage and an amount that takes the
  // remaining width. The pointers go by reference because the members are not set until campo
  // creates their controls.
  auto par = [&](QLineEdit*& p, const char* np, QLineEdit*& m, const char* nm) {
    return fila({campo(p, np, corto), campo(m, nm, rm).estirar(1)});
  };
  construir(this,
            columna({formulario({
                         {QString::fromUtf8("Número:"),
                          fila({campo(EPrefijo, "EPrefijo", {.ancho = 50, .solo_lectura = true}),
                                campo(ENumero, "ENumero", {.ancho = 80, .solo_lectura = true}), etiqueta("Fecha:"),
                                campo(EFecha, "EFecha", {.ancho = 90, .solo_lectura = true}), estirar()})},
                         {"Nit", fila({campo(ENit, "ENit", {.ancho = 110, .solo_lectura = true}),
                                       campo(ENombre, "ENombre", ro).estirar(1)})},
                         {"Concepto:", campo(EConcepto, "EConcepto", ro)},
                         {QString::fromUtf8("Observación:"), nuevo<QPlainTextEdit>(EObs, "EObs",
                                                                                   [](QPlainTextEdit* e) {
                                                                                     e->setReadOnly(true);
                                                                                     e->setMaximumHeight(40);
                                                                                   })},
                         {"Monto:", campo(EMonto, "EMonto", rm)},
                         {"Iva:", par(EIvaPorc, "EIvaPorc", EIvaMonto, "EIvaMonto")},
                         {"Total", campo(ETotal, "ETotal", rm)},
                         {"Retefuente:", par(ERtfPorc, "ERtfPorc", ERtfMonto, "ERtfMonto")},
                         {"Reteiva:", par(ERtivaPorc, "ERtivaPorc", ERtivaMonto, "ERtivaMonto")},
                         {"Reteica:", par(ERticaPorc, "ERticaPorc", ERticaMonto, "ERticaMonto")},
                         {"AutoRenta:", par(ECreePorc, "ECreePorc", ECreeMonto, "ECreeMonto")},
                         {"Neto:", campo(ENeto, "ENeto", rm)},
                     }),
                     panel(PAnulado, "PAnulado", fila({etiqueta(LAnulado, "LAnulado")})),
                     fila({boton(SBImprimir, "SBImprimir", "F2: Imprimir"),
                           etiqueta(LAuditoria, "LAuditoria").estirar(1), boton(SBSalir, "SBSalir", "Esc:Salir")})},
                    4));
  PAnulado->hide();

  teclas->agregar(Qt::Key_F2, [this] { SBImprimirClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBImprimir, [this] { SBImprimirClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

bool Tfconsanticipocxp::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(this);
  // The id is copied before the shared field is cleared; later steps use id_ alone. An empty or
  // non-numeric text gives 0.
  id_ = fdmcxp->id_anticipo.toInt();
  // The hand-over is cleared whatever the opening gives.
  fdmcxp->id_anticipo.clear();
  if (!fdm->valide_acceso("C. X PAGAR", 51)) {
    kv::mostrar(QString::fromUtf8("Acceso no permitido. comuníquese con el administrador del sistema."));
    return false;
  }
  canticipo->set_parametros({id_});
  canticipo->abrir();
  // Set only after the opening, so that FormClose knows whether there is a dataset to close.
  abierta_ = true;
  // A missing row does not stop the window: d then gives a default Decimal and t an empty text, so
  // no field is read from an empty dataset.
  const bool hay = !canticipo->vacio();
  const auto& a = *canticipo;
  auto d = [&a, hay](const char* c) { return hay ? a.decimal(c) : kv::Decimal(); };
  auto t = [&a, hay](const char* c) { return hay ? a.texto(c).trimmed() : QString(); };
  EPrefijo->setText(t("PREF_PRE"));
  ENumero->setText(t("ANPR_NUMERO"));
  EFecha->setText(hay ? a.valor("ANPR_FECHA").toDate().toString("yyyy/MM/dd") : QString());
  ENit->setText(t("TERC_NIT"));
  // The name comes from the third party's record, not from the advance; without a NIT it is not
  // looked up.
  ENombre->setText(ENit->text().isEmpty() ? QString() : fdmter->nom_tercero(ENit->text()));
  EConcepto->setText(t("ANPR_CONC"));
  EObs->setPlainText(hay ? a.texto("ANPR_OBS") : QString());
  EMonto->setText(d("ANPR_BASE").toGrouped(2));
  EIvaPorc->setText(d("ANPR_IVAPORC").toString(2));
  EIvaMonto->setText(d("ANPR_IVAMONTO").toGrouped(2));
  ERtfPorc->setText(d("ANPR_RTFTEPORC").toString(2));
  ERtfMonto->setText(d("ANPR_RTFTEMONTO").toGrouped(2));
  ERtivaPorc->setText(d("ANPR_RTIVAPORC").toString(2));
  ERtivaMonto->setText(d("ANPR_RTIVAMONTO").toGrouped(2));
  ERticaPorc->setText(d("ANPR_RTICAPORC").toString(2));
  ERticaMonto->setText(d("ANPR_RTICAMONTO").toGrouped(2));
  // This rate is shown with four decimals, the others with two; a rate such as 0.5525 would lose
  // its last digits otherwise.
  ECreePorc->setText(d("ANPR_RTCREE").toString(4));
  ECreeMonto->setText(d("ANPR_RTCREEM").toGrouped(2));
  // The stored amounts are added, not recalculated from the percentages, so rounding cannot make
  // the totals differ from the recorded taxes. With a base of 1,000,000 and VAT of 190,000 this
  // gives 1,190,000; 25,000 of retefuente and no other withholding leave total_ at 1,165,000.
  totalconiva_ = d("ANPR_BASE") + d("ANPR_IVAMONTO");
  // The CREE self-withholding is never taken off an advance.
  total_ = totalconiva_ - d("ANPR_RTFTEMONTO") - d("ANPR_RTIVAMONTO") - d("ANPR_RTICAMONTO");
  ETotal->setText(totalconiva_.toGrouped(2));
  ENeto->setText(total_.toGrouped(2));
  // The panel was hidden by the constructor and appears only for a cancelled advance, with the
  // reason looked up by document type 55 and id.
  if (t("ANPR_ANULADO") == "S") {
    LAnulado->setText(fdm->razon_anulacion(55, id_));
    PAnulado->show();
  }
  LAuditoria->setText("ID:" + QString::number(id_) + " Registro: " + kv::marca_registro(55, id_));
  return true;
}

// FormCreate emptied the shared id, so it is written again for the print window. If that window
// cannot be created nobody takes the id, and it is cleared here so that the next opener does not
// find it.
void Tfconsanticipocxp::SBImprimirClick() {
  fdmcxp->id_anticipo = QString::number(id_);
  QWidget* w = kv::crear_ventana("Tfimpranticipoprv", this);
  if (!w) {
    fdmcxp->id_anticipo.clear();
    return;
  }
  kv::ejecutar_modal(w);
  // The print may have counted a copy: the advance is read again.
  canticipo->refrescar();
}

// FormCreate can return before opening the query, when access is denied; abierta_ is then still
// false and nothing is closed.
void Tfconsanticipocxp::FormClose() {
  if (abierta_) canticipo->cerrar();
}
