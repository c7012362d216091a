/*
 * Drives the entry of accounts for either chart, with niif_ choosing the table, the captions and
 * whether P.U.C. is offered. A code, typed or filled in, passes through CodigoChange, which
 * rejects duplicates and inherits flags; BitBtn1Click then gathers the form and hands it to
 * fdmcnt. Three values with no field on the form (ctajuste_, ctacorreccion_, ajusdb_) are held
 * here between the P.U.C. choice and the store. nueva resets them with the form, so one account's
 * values cannot reach the next.
 */
#include "accounting/nvacuenta.h"

#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"

using namespace kv::ui;

namespace {
const QString kSinAccesoNvacuenta = "Acceso no permitido. comuníquese con el administrador del sistema.";
}  // namespace

// New accounts of the local chart (Tfnvacuenta, "Nueva cuenta") and of the NIIF chart (Tfnvacuentaniif), one after
// another: the code brings its parent's line flags, F2 stores and starts the next account, and the local window fills
// an account from the standard chart (P.U.C.).
Tfnvacuenta::Tfnvacuenta(QWidget* parent, bool niif) : VentanaCuenta(parent, niif, false) {
  setObjectName(niif ? "fnvacuentaniif" : "fnvacuenta");
  setWindowTitle(niif ? "Nueva cuenta NIIF" : "Nueva cuenta");
  colocacion = kv::Colocacion::centrada(384, niif ? 301 : 369, 140, 135);
  Nodo puc = niif ? nada() : boton(SBPuc, "SBPuc", "P.U.C.");
  construir_formulario(
      panel(Panel1, "Panel1",
            fila({boton(BitBtn1, "BitBtn1", "F2:Grabar"), puc, boton(SBInventario, "SBInventario", "Inventario"),
                  estirar(), boton(BitBtn2, "BitBtn2", "Esc:Cancelar")})));
  Panel2 = Panel1;
  teclas->agregar(Qt::Key_F2, [this] { BitBtn1Click(); });
  if (!niif) teclas->agregar(Qt::Key_F5, [this] { SBPucClick(); });
  teclas->agregar(Qt::Key_F11, [this] { SBInventarioClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(BitBtn1, [this] { BitBtn1Click(); });
  if (SBPuc) kv::al_pulsar(SBPuc, [this] { SBPucClick(); });
  kv::al_pulsar(SBInventario, [this] { SBInventarioClick(); });
  kv::al_pulsar(BitBtn2, [this] { cerrar(); });
  // editingFinished comes from Enter or loss of focus, not from setText, so code that fills Codigo
  // has to call CodigoChange itself.
  connect(Codigo, &QLineEdit::editingFinished, this, [this] {
    if (!ocupada_) kv::proteger([this] { CodigoChange(); });
  });
  if (Eqniif) Eqniif->installEventFilter(this);
}

// The proposed code is taken and cleared before the access check, so a refused opening does not
// leave it for another window. False tells the caller that access was denied.
bool Tfnvacuenta::FormCreate() {
  fdm->ConfigurarProviders(this);
  if (!niif_) kv::pintar_panel(Panel1);
  nueva();
  const QString codigo = fdmcnt->cuenta_elegida.trimmed();
  fdmcnt->cuenta_elegida.clear();
  if (!fdm->valide_acceso("CONTABILIDAD", 0)) {
    kv::mostrar(kSinAccesoNvacuenta);
    return false;
  }
  if (!codigo.isEmpty()) {
    Codigo->setText(codigo);
    CodigoChange();
    Nombre->setFocus();
  }
  return true;
}

void Tfnvacuenta::nueva() {
  mostrar(kv::CuentaEditada{});
  ctajuste_.clear();
  ctacorreccion_.clear();
  ajusdb_.clear();
  revisado_.clear();
  Codigo->setFocus();
}

// revisado_ holds the last code examined. Without it, leaving the field again with the same code
// would repeat the message or overwrite flags the user has changed since.
void Tfnvacuenta::CodigoChange() {
  const QString codigo = Codigo->text().trimmed();
  if (codigo == revisado_) return;
  revisado_ = codigo;
  if (codigo.isEmpty()) return;
  const QString tabla = niif_ ? "CUENTAS_NIIF" : "CUENTAS";
  if (!kv::codigo_cuenta_valido(codigo)) {
    kv::mostrar(QString("El código de cuenta") + (niif_ ? " NIIF" : "") + " está incompleto o demasiado largo.");
    return;
  }
  if (!kv::valor_unico(fdm->Ketrova, "SELECT 1 FROM " + tabla + " WHERE CUEN_COD = ?", {codigo}).isNull()) {
    kv::mostrar("La cuenta " + codigo + " ya existe.");
    // The emptied field is also a signal: SBPucClick reads it to learn that the code was already
    // taken.
    Codigo->clear();
    revisado_.clear();
    return;
  }
  // The parent is the nearest account one level up (levels of 1, 2, 4, 6... digits) in this chart.
  for (int n = codigo.size(); n > 1;) {
    // Steps to the next shorter level: 11050501 tries 110505, 1105, 11 and 1, while an odd length
    // such as 7 drops to 6. Missing levels are skipped and the first account found supplies the
    // flags; if none exists, the boxes stay as they were.
    n = n <= 2 ? 1 : n <= 4 ? 2 : n - 2 + n % 2;
    auto f = kv::filas(fdm->Ketrova,
                       "SELECT CUEN_TERCERO, CUEN_CENTRO, CUEN_RETENCION FROM " + tabla + " WHERE CUEN_COD = ?",
                       {codigo.left(n)});
    if (f.empty()) continue;
    CkTerceros->setChecked(kv::texto_valor(f.front()[0]).trimmed() == "S");
    CkCentros->setChecked(kv::texto_valor(f.front()[1]).trimmed() == "S");
    CkRetencion->setChecked(kv::texto_valor(f.front()[2]).trimmed() == "S");
    Porcentaje->setEnabled(CkRetencion->isChecked());
    Basemin->setEnabled(CkRetencion->isChecked());
    break;
  }
}

void Tfnvacuenta::BitBtn1Click() {
  kv::CuentaEditada c = leer();
  // Empty unless the account was filled from the P.U.C., since leer cannot get these from the
  // form.
  c.ctajuste = ctajuste_;
  c.ctacorreccion = ctacorreccion_;
  c.ajusdb = ajusdb_;
  if (c.codigo.isEmpty()) {
    kv::mostrar("Falta ingresar el código de la cuenta.");
    Codigo->setFocus();
    return;
  }
  if (c.nombre.isEmpty()) {
    kv::mostrar("Falta ingresar el nombre de la cuenta.");
    Nombre->setFocus();
    return;
  }
  // A refusal keeps what was typed, for correction.
  fdmcnt->cree_cuenta(niif_, c);
  // Reached only when cree_cuenta returns normally; an exception skips the reset.
  nueva();
}

void Tfnvacuenta::SBPucClick() {
  if (niif_) return;
  // Cleared before opening so an old choice cannot pass for a new one, and again after copying it.
  fdmcnt->puc_elegida.reset();
  QWidget* w = kv::crear_ventana("Tfpuc", this);
  if (!w) return;
  const int r = kv::ejecutar_modal(w);
  const std::optional<kv::FilaPuc> p = fdmcnt->puc_elegida;
  fdmcnt->puc_elegida.reset();
  if (r != QDialog::Accepted || !p) return;
  // Also clears revisado_, so CodigoChange does its full check even if the chosen code equals the
  // one last examined.
  nueva();
  // The code first, so the parent's flags arrive before the standard row's own override them.
  Codigo->setText(p->codigo);
  CodigoChange();
  if (Codigo->text().trimmed().isEmpty()) return;
  Nombre->setText(p->nombre);
  CkTerceros->setChecked(p->tercero == "S");
  CkRetencion->setChecked(p->retencion == "S");
  Porcentaje->setEnabled(CkRetencion->isChecked());
  Basemin->setEnabled(CkRetencion->isChecked());
  // Cost centres are switched off even when the parent account has them, unlike the two flags
  // above, which follow the standard row.
  CkCentros->setChecked(false);
  RaNormal->setChecked(true);
  ctajuste_ = p->ctajuste;
  ctacorreccion_ = p->ctacorreccion;
  ajusdb_ = p->ajusdb;
  Nombre->setFocus();
}

void Tfnvacuenta::SBInventarioClick() { abrir_hija("Tfarticulos"); }

// A double click on Eqniif opens the NIIF chart, and returning true keeps the click from the
// field. The callback leaves the field alone if nothing was chosen; otherwise it calls
// EqniifChange itself after setting the text.
bool Tfnvacuenta::eventFilter(QObject* o, QEvent* e) {
  if (o == Eqniif && e->type() == QEvent::MouseButtonDblClick) {
    kv::proteger([this] {
      abrir_eleccion("Tfcuentasniif", [this] {
        const QString codigo = fdmcnt->cuenta_elegida.trimmed();
        fdmcnt->cuenta_elegida.clear();
        fdmcnt->eleccion_niif = false;
        if (codigo.isEmpty()) return;
        Eqniif->setText(codigo);
        EqniifChange();
      });
    });
    return true;
  }
  return VentanaCuenta::eventFilter(o, e);
}
