/*
 * Loads one stored application by id and lays it out for reading. The constructor prepares the
 * datasets, widgets and keys but runs no query; FormCreate takes the id left in
 * fdmcar->id_aplicacion, opens the header, then the settled and crossed lines, and fills the
 * fields and sums from them. It returns false when the type has no prefix or the header is not
 * found. The buttons later rely on id_ and on CAplicacion still being open, until FormClose closes
 * the three datasets.
 */
#include "receivables/aplicacioncar.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "data/contabilizar_vista.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcar.h"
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
// Goes with id_ to fetch the cancellation reason and the audit mark, and alone in the prefix
// check, so the three must keep using the same number.
constexpr int kTipoAplicacionAplicacioncar = 43;
}

// The view of a stored receivables application (type 43): the receivables it settled with the amounts and withholdings
// applied to each, the payables it crossed ("Cruce cuentas"), its cancellation and audit line. F2 prints it; the button
// "F11:Contabilidad" (no key) posts it or opens its voucher. Nothing is ever written.
TfaplicacionCaR::TfaplicacionCaR(QWidget* parent) : kv::Ventana(parent, kv::ModificadoresTeclas::SinAltSolo) {
  setObjectName("faplicacionCaR");
  setWindowTitle("Consulta Aplicaciones");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(642, 387, 80, 80);
  resize(642, 387);

  // Each dataset is owned by the window and stays closed here. Each of the three queries has a
  // single parameter, the application's id, which FormCreate supplies.
  auto nuevo_ds = [this](const char* nombre, const QString& sql) {
    auto* ds = new kv::ClientDataSet(nombre, this);
    ds->set_conexion(&fdm->Ketrova);
    ds->set_sql(sql);
    return ds;
  };
  CAplicacion = nuevo_ds("CAplicacion", "SELECT * FROM APLICACION_CLIENTE WHERE APCL_ID = ?");
  // The TIDO_CART test belongs in the join and not in WHERE: a line whose type has no matching row
  // still comes back, with an empty TIPODOC, and still counts in the sums.
  CDetalle = nuevo_ds("CDetalle",
                      "SELECT T.TIDO_NOMCORTO AS TIPODOC, D.ACDE_PREFIJO, D.ACDE_NUMERO, D.ACDE_RTFTE, D.ACDE_RTIVA, "
                      "D.ACDE_RTICA, D.ACDE_RCREE, D.ACDE_APLICADO, D.ACDE_DIFCAMBIO, D.ACDE_ITEM "
                      "FROM APLICACION_CLIENTE_DETALLE D "
                      "LEFT JOIN TIPO_DOCUMENTO T ON T.TIDO_COD = D.ACDE_TIPODOC AND T.TIDO_CART = 'S' "
                      "WHERE D.APCL_ID = ? ORDER BY D.ACDE_ITEM");
  // Same join rule as CDetalle, but the type is looked up among those marked TIDO_CXP, since these
  // lines are payables.
  CCruce = nuevo_ds("CCruce",
                    "SELECT T.TIDO_NOMCORTO AS TIPODOC, X.APCR_PREFIJO, X.APCR_NUMERO, X.APCR_NUMPROV, X.APCR_RTFTE, "
                    "X.APCR_RTIVA, X.APCR_RTICA, X.APCR_APLICADO, X.APCR_DIFCAMBIO, X.APCR_ITEM "
                    "FROM APLICACION_CLIENTE_CRUCE X "
                    "LEFT JOIN TIPO_DOCUMENTO T ON T.TIDO_COD = X.APCR_TIPODOC AND T.TIDO_CXP = 'S' "
                    "WHERE X.APCL_ID = ? ORDER BY X.APCR_ITEM");

  DBGridEh1 = new kv::Grilla(CDetalle, "Comprobante contable", "file1", this);
  DBGridEh1->titulos = {{"TIPODOC", "Tipodoc"},       {"ACDE_PREFIJO", "Prefijo"},   {"ACDE_NUMERO", "Número"},
                        {"ACDE_RTFTE", "Retefuente"}, {"ACDE_RTIVA", "Reteiva"},     {"ACDE_RTICA", "Reteica"},
                        {"ACDE_RCREE", "RtCREE"},     {"ACDE_APLICADO", "Aplicado"}, {"ACDE_DIFCAMBIO", "Dif.Cambio"}};
  // The item number is selected for the order of the lines and kept out of sight.
  DBGridEh1->ocultos = {"ACDE_ITEM"};
  DBGridEh2 = new kv::Grilla(CCruce, "Comprobante contable", "file1", this);
  DBGridEh2->titulos = {{"TIPODOC", "Tipodoc"},          {"APCR_PREFIJO", "Prefijo"},
                        {"APCR_NUMERO", "Número"},       {"APCR_NUMPROV", "Num.Proveedor"},
                        {"APCR_RTFTE", "RtFte"},         {"APCR_RTIVA", "RtIVA"},
                        {"APCR_RTICA", "RtICA"},         {"APCR_APLICADO", "Aplicado"},
                        {"APCR_DIFCAMBIO", "Dif.Cambio"}};
  DBGridEh2->ocultos = {"APCR_ITEM"};

  const Opciones ro{.solo_lectura = true};
  const Opciones rm{.solo_lectura = true, .monto = true};
  // Takes the member pointer by reference so that the builder can store the new label in it;
  // FormCreate later replaces the initial 0.00.
  auto suma = [](QLabel*& l, const char* nombre) { return etiqueta(l, nombre, "0.00", {.monto = true}); };
  // The widget pointers have no initial value in the class, so this has to run before the code
  // below hides widgets or connects buttons.
  construir(
      this,
      columna({formulario({
                   {"Nit:", fila({campo(ENit, "ENit", {.ancho = 110, .solo_lectura = true}),
                                  campo(ENombre, "ENombre", ro).estirar(1)})},
                   {QString::fromUtf8("Número"),
                    fila({campo(EPrefijo, "EPrefijo", {.ancho = 50, .solo_lectura = true}),
                          campo(ENumero, "ENumero", {.ancho = 80, .solo_lectura = true}), etiqueta("Fecha:"),
                          campo(EFecha, "EFecha", {.ancho = 90, .solo_lectura = true}), etiqueta("T.R.M.:"),
                          campo(ETrm, "ETrm", {.ancho = 80, .solo_lectura = true}), estirar()})},
                   {"Cobrador:", campo(ECobrador, "ECobrador", ro)},
                   {"Concepto:", campo(EConcepto, "EConcepto", ro)},
                   {QString::fromUtf8("Observación:"), nuevo<QPlainTextEdit>(EObs, "EObs",
                                                                             [](QPlainTextEdit* e) {
                                                                               e->setReadOnly(true);
                                                                               e->setMaximumHeight(40);
                                                                             })},
                   {"", fila({boton(SBCruce, "SBCruce", "Cruce cuentas"), campo(SumCruce, "SumCruce", rm), estirar()})},
               }),
               control(DBGridEh1, "DBGridEh1").estirar(1),
               fila({estirar(), etiqueta("Retefuente"), suma(SumRtfte, "SumRtfte"), etiqueta("Reteiva"),
                     suma(SumRtiva, "SumRtiva"), etiqueta("Reteica"), suma(SumRtica, "SumRtica"), etiqueta("Aplicado"),
                     suma(SumAplicado, "SumAplicado")}),
               grupo(ACruceCuentas, "ACruceCuentas", "Pago cuenta por pagar ",
                     columna({control(DBGridEh2, "DBGridEh2").estirar(1),
                              fila({etiqueta("RtFte"), suma(SumCrRtfte, "SumCrRtfte"), etiqueta("RtIVA"),
                                    suma(SumCrRtiva, "SumCrRtiva"), etiqueta("RtICA"), suma(SumCrRtica, "SumCrRtica"),
                                    etiqueta("Aplicado"), suma(SumCrAplicado, "SumCrAplicado"), estirar(),
                                    boton(SBContinuarCruce, "SBContinuarCruce", "F2:Continuar")})}))
                   .estirar(1),
               panel(PAnulado, "PAnulado", fila({etiqueta(LAnulado, "LAnulado", {}, {.negrita = true})})),
               etiqueta(LAuditoria, "LAuditoria"),
               fila({boton(SBImprimir, "SBImprimir", "F2: Imprimir"),
                     boton(SpeedButton1, "SpeedButton1", "F11:Contabilidad"), estirar(),
                     boton(SBSalir, "SBSalir", "Esc:Salir")})},
              4));
  // Both start hidden: FormCreate shows the first for a cancelled application, and SBCruceClick
  // shows the second on request.
  PAnulado->hide();
  ACruceCuentas->hide();

  // F2 prints also while the crossed payables are shown; F11 is the button's only.
  teclas->agregar(Qt::Key_F2, [this] { SBImprimirClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBImprimir, [this] { SBImprimirClick(); });
  kv::al_pulsar(SpeedButton1, [this] { SpeedButton1Click(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  kv::al_pulsar(SBCruce, [this] { SBCruceClick(); });
  // Continuing just hides the group again; the crossed lines stay loaded, so it can be reopened
  // without a query.
  kv::al_pulsar(SBContinuarCruce, [this] { ACruceCuentas->hide(); });
}

// The checks run before any field is filled, so a false result leaves the form blank. The header
// must be open before the fields and sums below are read.
bool TfaplicacionCaR::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(this);
  // The id is copied and the shared field cleared at once, before the checks, so that a failed
  // opening does not leave it behind for the next one. Text such as " 5400 " becomes 5400; blank
  // or non-numeric text becomes 0 and is looked up as such.
  const QString id = fdmcar->id_aplicacion;
  fdmcar->id_aplicacion.clear();
  id_ = id.trimmed().toInt();
  // Only the existence of a row matters, so the query returns a constant and stops at the first
  // prefix.
  if (kv::filas(fdm->Ketrova, "SELECT FIRST 1 1 FROM PREFIJOS WHERE TIDO_COD = ?", {kTipoAplicacionAplicacioncar})
          .empty()) {
    kv::mostrar("Debe existir un prefijo para este tipo de documento");
    return false;
  }
  CAplicacion->set_parametros({id_});
  CAplicacion->abrir();
  if (CAplicacion->vacio()) {
    kv::mostrar(QString::fromUtf8("No se encuentra la Aplicación solicitada "));
    return false;
  }
  // Header and lines share the key APCL_ID, so the same id opens both sets of lines.
  for (auto* ds : {CDetalle, CCruce}) {
    ds->set_parametros({id_});
    ds->abrir();
  }
  // Applies the captions and hidden columns set in the constructor, now that the datasets are
  // open.
  DBGridEh1->aplicar_columnas();
  DBGridEh2->aplicar_columnas();

  const auto& a = *CAplicacion;
  EPrefijo->setText(a.texto("PREF_PRE").trimmed());
  ENumero->setText(a.texto("APCL_NUMERO").trimmed());
  EFecha->setText(a.valor("APCL_FECHA").toDate().toString("yyyy/MM/dd"));
  ENit->setText(a.texto("TERC_NIT").trimmed());
  // Reads the tax id back from ENit, so that field has to be filled first.
  ENombre->setText(fdmter->nom_tercero(ENit->text()));
  ECobrador->setText(kv::texto_valor(
      kv::valor_unico(fdm->Ketrova, "SELECT COBR_NOM FROM COBRADORES WHERE COBR_COD = ?", {a.valor("COBR_COD")})));
  EConcepto->setText(a.texto("APCL_CONCEPTO").trimmed());
  EObs->setPlainText(a.texto("APCL_OBS"));
  ETrm->setText(a.decimal("APCL_TRM").toString(2));
  // Adds one column over all lines of a dataset and writes it grouped with two decimals: lines of
  // 1000 and 250.5 add up to 1250.50 before grouping.
  auto total = [](kv::ClientDataSet* ds, const char* c) { return ds->suma(c).toGrouped(2); };
  // The same total as SumCrAplicado below: this one stays visible beside the button while the
  // crossed lines are hidden.
  SumCruce->setText(total(CCruce, "APCR_APLICADO"));
  SumRtfte->setText(total(CDetalle, "ACDE_RTFTE"));
  SumRtiva->setText(total(CDetalle, "ACDE_RTIVA"));
  SumRtica->setText(total(CDetalle, "ACDE_RTICA"));
  SumAplicado->setText(total(CDetalle, "ACDE_APLICADO"));
  SumCrRtfte->setText(total(CCruce, "APCR_RTFTE"));
  SumCrRtiva->setText(total(CCruce, "APCR_RTIVA"));
  SumCrRtica->setText(total(CCruce, "APCR_RTICA"));
  SumCrAplicado->setText(total(CCruce, "APCR_APLICADO"));

  // Trimmed before comparing, so a padded "S" still counts as cancelled. The reason is fetched
  // only in that case.
  if (a.texto("APCL_ANULADO").trimmed() == "S") {
    LAnulado->setText(fdm->razon_anulacion(kTipoAplicacionAplicacioncar, id_));
    PAnulado->show();
  }
  LAuditoria->setText("Registro: " + kv::marca_registro(kTipoAplicacionAplicacioncar, id_));
  return true;
}

void TfaplicacionCaR::SBCruceClick() {
  ACruceCuentas->show();
  DBGridEh2->setFocus();
}

// Hands the id over in the same shared field FormCreate reads, set before the print window is
// created. If creation fails the field is cleared, so that the id does not wait there for another
// window.
void TfaplicacionCaR::SBImprimirClick() {
  fdmcar->id_aplicacion = QString::number(id_);
  QWidget* w = kv::crear_ventana("Tfimprimeplicacion", this);
  if (!w) {
    fdmcar->id_aplicacion.clear();
    return;
  }
  kv::ejecutar_modal(w);
}

// Takes prefix and date from the open header and not from the text boxes, so the date goes on as a
// date and not as its displayed form. The accounting row for applications comes from fdmcar.
void TfaplicacionCaR::SpeedButton1Click() {
  const kv::FilaContableVista fila = kv::fila_contable(kv::Contable::aplica, fdmcar);
  kv::contabilizar_desde_vista(
      this, fila, {id_, CAplicacion->texto("PREF_PRE").trimmed(), CAplicacion->valor("APCL_FECHA").toDate()});
}

// There is nothing to save; after this the handlers that read CAplicacion must not run.
void TfaplicacionCaR::FormClose() {
  for (auto* ds : {CAplicacion, CDetalle, CCruce}) ds->cerrar();
}
