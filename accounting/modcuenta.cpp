/*
 * Edits one account at a time of the local or the NIIF chart, niif_ choosing the table.
 * FormCreate() reads the codes once into codigos_, starting at the account left in
 * fdmcnt->cuenta_elegida, and pos_ is the place in that list. cargar() shows the account at pos_
 * and keeps the form's values in guardada_. Storing and moving compare the form with guardada_ to
 * decide what to ask and whether there is anything to store.
 */
#include "accounting/modcuenta.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "data/barra_estado.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "platform/programa.h"

using namespace kv::ui;

namespace {

// The code is left out, since both sides are the same account: guardada_ is taken again whenever
// pos_ changes. A new editable field has to be added here, or a move with F4 or F5 would drop a
// change made to it alone.
bool misma(const kv::CuentaEditada& a, const kv::CuentaEditada& b) {
  return a.nombre == b.nombre && a.tipo == b.tipo && a.tercero == b.tercero && a.centro == b.centro &&
         a.retencion == b.retencion && a.activa == b.activa && a.porcentaje == b.porcentaje &&
         a.base_minima == b.base_minima && a.eqniif == b.eqniif && a.fecha_bloqueo == b.fecha_bloqueo;
}

}  // namespace

// The account editors of the local chart (Tfmodcuenta, "Modificar cuenta") and of the NIIF chart (Tfmodcuentaniif): one
// account at a time, walking the chart by code with F4/F5. The line flags of an account with voucher lines or opening
// balances are locked; a change of them may be given to the sub-accounts that have none.
Tfmodcuenta::Tfmodcuenta(QWidget* parent, bool niif) : VentanaCuenta(parent, niif, true) {
  setObjectName(niif ? "fmodcuentaniif" : "fmodcuenta");
  setWindowTitle(niif ? "Modificar cuenta NIIF" : "Modificar cuenta");
  colocacion = kv::Colocacion::centrada(384, niif ? 330 : 385, 140, 135);
  construir_formulario(
      panel(Panel1, "Panel1",
            fila({boton(BitBtn1, "BitBtn1", "F2:Grabar"), boton(SBAnterior, "SBAnterior", "F4:Anterior"),
                  boton(SBSiguiente, "SBSiguiente", "F5:Siguiente"), boton(SBInventario, "SBInventario", "Inventario"),
                  estirar(), boton(BitBtn2, "BitBtn2", "Esc:Salir")})));
  Panel2 = Panel1;
  teclas->agregar(Qt::Key_F2, [this] { BitBtn1Click(); });
  teclas->agregar(Qt::Key_F4, [this] { SBAnteriorClick(); });
  teclas->agregar(Qt::Key_F5, [this] { SBSiguienteClick(); });
  teclas->agregar(Qt::Key_F11, [this] { SBInventarioClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(BitBtn1, [this] { BitBtn1Click(); });
  kv::al_pulsar(SBAnterior, [this] { SBAnteriorClick(); });
  kv::al_pulsar(SBSiguiente, [this] { SBSiguienteClick(); });
  kv::al_pulsar(SBInventario, [this] { SBInventarioClick(); });
  kv::al_pulsar(BitBtn2, [this] { cerrar(); });
  if (Eqniif) Eqniif->installEventFilter(this);
}

void Tfmodcuenta::FormCreate() {
  fdm->ConfigurarProviders(this);
  if (!niif_) kv::pintar_panel(Panel1);
  for (const auto& f : kv::filas(
           fdm->Ketrova, QString("SELECT CUEN_COD FROM %1 ORDER BY CUEN_COD").arg(niif_ ? "CUENTAS_NIIF" : "CUENTAS")))
    codigos_ << kv::texto_valor(f[0]).trimmed();
  // A code the chart does not have shows its first account.
  pos_ = std::max(0, int(codigos_.indexOf(fdmcnt->cuenta_elegida.trimmed())));
  // A code left here could be read as a choice by the next window that looks at it, as the handler
  // in eventFilter() does.
  fdmcnt->cuenta_elegida.clear();
  const bool bloqueo =
      fdm->configuracion_o_defecto("CONTABILIDAD", "GENERAL", "VALIDAR FECHA DE CIERRE POR CUENTA CONTABLE", "NO")
          .trimmed()
          .toUpper() == "SI";
  LFechabloqueo->setVisible(bloqueo);
  Fechabloqueo->setVisible(bloqueo);
  cargar();
  Nombre->setFocus();
}

// With an empty chart codigo_actual() is empty, no row is found and the form shows a default-built
// account, unlocked.
void Tfmodcuenta::cargar() {
  kv::CuentaEditada c;
  const QString codigo = codigo_actual();
  auto f = kv::filas(fdm->Ketrova,
                     QString("SELECT CUEN_COD, CUEN_NOM, CUEN_TIPO, CUEN_TERCERO, CUEN_CENTRO, CUEN_RETENCION, "
                             "CUEN_ACTIVA, CUEN_PORC, CUEN_BASEMIN, CUEN_FECBLO%1 FROM %2 WHERE CUEN_COD = ?")
                         .arg(niif_ ? "" : ", CUEN_EQNIIF", niif_ ? "CUENTAS_NIIF" : "CUENTAS"),
                     {codigo});
  if (!f.empty()) {
    const QVariantList& r = f.front();
    auto t = [&](int i) { return kv::texto_valor(r[i]).trimmed(); };
    // Filled by position, in the order of the SELECT but for the last two: the equivalent is
    // column 10, which only the local query has, so niif_ is tested before reading it. An empty
    // CUEN_ACTIVA counts as active, as only "N" turns it off.
    c = kv::CuentaEditada{t(0),
                          t(1),
                          t(2),
                          t(3) == "S",
                          t(4) == "S",
                          t(5) == "S",
                          t(6) != "N",
                          kv::decimal_de(r[7]),
                          kv::decimal_de(r[8]),
                          niif_ ? QString() : t(10),
                          t(9),
                          {},
                          {},
                          {}};
  }
  mostrar(c);
  // Read back from the form and not copied from c, so that a value the form shows in another shape
  // does not count as a change.
  guardada_ = leer();
  // The lock follows the account shown.
  bloqueada_ = !codigo.isEmpty() && fdmcnt->cuenta_con_movimientos(niif_, codigo);
  for (QCheckBox* b : {CkTerceros, CkCentros, CkRetencion}) b->setEnabled(!bloqueada_);
  // AUDI_ID settles entries of the same date and time; with no entry the label keeps just its
  // caption.
  auto a = kv::filas(fdm->Ketrova,
                     "SELECT FIRST 1 AUDI_FECHA, AUDI_HORA, AUDI_USUARIO FROM AUDITORIA WHERE TIDO_COD = 100 AND "
                     "AUDI_COD = ? ORDER BY AUDI_FECHA DESC, AUDI_HORA DESC, AUDI_ID DESC",
                     {codigo});
  QString linea = "Modificado: ";
  if (!a.empty())
    linea += a.front()[0].toDate().toString("yyyy/MM/dd") + "  " + a.front()[1].toTime().toString("HH:mm:ss").left(8) +
             "  " + kv::texto_valor(a.front()[2]).trimmed();
  LAuditoria->setText(linea);
}

void Tfmodcuenta::BitBtn1Click() {
  const kv::CuentaEditada c = leer();
  if (c.nombre.isEmpty()) {
    kv::mostrar("Falta ingresar el nombre de la cuenta.");
    Nombre->setFocus();
    return;
  }
  // Asked before the store, so the account and its sub-accounts are stored together.
  bool subcuentas = false;
  // Only these three flags raise the question: ticking "Terceros" asks, while changing the name
  // alone stores with subcuentas false.
  if (c.tercero != guardada_.tercero || c.centro != guardada_.centro || c.retencion != guardada_.retencion)
    subcuentas = kv::dialogos().pregunta(this, kv::nombre_programa(), "Desea aplicar el cambio a las subcuentas?");
  // An Abortar thrown here leaves before cargar(), so what was typed stays on screen.
  const int omitidas = fdmcnt->actualice_cuenta(niif_, c, subcuentas);
  if (omitidas > 0)
    kv::mostrar(omitidas == 1
                    ? QString("1 subcuenta con movimientos o saldos iniciales no se cambió.")
                    : QString("%1 subcuentas con movimientos o saldos iniciales no se cambiaron.").arg(omitidas));
  cargar();
}

bool Tfmodcuenta::guardar_al_mover() {
  const kv::CuentaEditada c = leer();
  if (misma(c, guardada_)) return true;
  try {
    // Only Abortar becomes false and keeps mover() on the account; another exception goes on to
    // the caller.
    fdmcnt->actualice_cuenta(niif_, c, false);
  } catch (const kv::Abortar&) {
    return false;
  }
  guardada_ = c;
  return true;
}

void Tfmodcuenta::mover(int paso) {
  // A refused store stays on the account, with what was typed.
  if (!guardar_al_mover()) return;
  const int destino = pos_ + paso;
  if (destino < 0 || destino >= codigos_.size()) {
    // The first press past an end only reloads the account; a second one in the same direction
    // beeps. With three codes and pos_ 2, F5 gives destino 3 and sets tope_ to 1, the next F5
    // beeps, and F4 goes to pos_ 1 and sets tope_ back to 0.
    if (tope_ == paso) fdm->barra()->pitido();
    tope_ = paso;
    cargar();
    return;
  }
  tope_ = 0;
  pos_ = destino;
  cargar();
}

void Tfmodcuenta::SBAnteriorClick() { mover(-1); }
void Tfmodcuenta::SBSiguienteClick() { mover(1); }

void Tfmodcuenta::SBInventarioClick() { abrir_hija("Tfarticulos"); }

bool Tfmodcuenta::eventFilter(QObject* o, QEvent* e) {
  if (o == Eqniif && e->type() == QEvent::MouseButtonDblClick) {
    kv::proteger([this] {
      // The choice comes back through cuenta_elegida. Both shared fields are reset before the
      // empty check, so closing the list without a choice leaves nothing behind and Eqniif as it
      // was.
      abrir_eleccion("Tfcuentasniif", [this] {
        const QString codigo = fdmcnt->cuenta_elegida.trimmed();
        fdmcnt->cuenta_elegida.clear();
        fdmcnt->eleccion_niif = false;
        if (codigo.isEmpty()) return;
        Eqniif->setText(codigo);
        EqniifChange();
      });
    });
    // The event stops here, so the line edit does not also select the word under the pointer.
    return true;
  }
  return VentanaCuenta::eventFilter(o, e);
}
