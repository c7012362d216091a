/*
 * Runs the NIIF accounts window as a picker or as a maintenance list, on the same base as the
 * local one. FormCreate reads and clears the mode and the starting code left in shared fields,
 * opens the list and then checks access; false tells the opener to give up. From the current row
 * the user edits, deletes, selects or opens a consultation. Two shared codes stay apart:
 * cuenta_elegida serves editing, cuenta_consulta the consultation windows, and activation empties
 * both before re-reading the list.
 */
#include "accounting/cuentasniif.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "platform/programa.h"
#include "ui/busqueda.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;

namespace {
// Shared by the refusals on opening and on deleting, so both show the same text.
const QString kSinAccesoCuentasniif = "Acceso no permitido. comuníquese con el administrador del sistema.";
}  // namespace

// The NIIF (IFRS) chart of accounts: the twin of the local chart over CUENTAS_NIIF, listing the active accounts (the
// inactive ones on request, in red), and the door to an account's NIIF balances by third party, its ledger and its
// standards.
Tfcuentasniif::Tfcuentasniif(QWidget* parent) : VentanaPlanCuentas(parent, true) {
  setObjectName("fcuentasniif");
  setWindowTitle("Mantenimiento de cuentas NIIF");
  colocacion = kv::Colocacion::escalonada(140, 140);
  DBNavigator1 = new kv::Navegador(CCuentas, this);
  // With these three buttons hidden, the navigator offers no deletion of its own; it has to go
  // through SBBorrarClick, which checks access and asks first.
  for (QToolButton* b : {DBNavigator1->Insertar, DBNavigator1->Borrar, DBNavigator1->Cancelar}) b->hide();

  construir(
      this,
      columna(
          {
              panel(Panel1, "Panel1",
                    rejilla({
                        {grupo(RGBuscar, "RGBuscar", "Buscar en:",
                               fila({opcion(RaCodigo, "RaCodigo", "Có&digo"),
                                     opcion(RaNombre, "RaNombre", "No&mbre", {.marcada = true})})),
                         casilla(CkDesorden, "CkDesorden", "Buscar e&n cualquier posición", {.marcada = true}),
                         casilla(CkInactivas, "CkInactivas", "Mostrar inactivas"),
                         casilla(ckfiltro, "ckfiltro", "Habilitar filtros")},
                        {etiqueta("Buscar:"), campo(Buscar, "Buscar", {.largo = 60}).estirar(1),
                         boton(SBBuscar, "SBBuscar", "Buscar"), nada()},
                    })),
              control(DBNavigator1, "DBNavigator1"),
              control(kv::grilla_con_filtros(DBGrid1, this)).estirar(1),
              panel(Panel2, "Panel2",
                    fila({boton(SBNueva, "SBNueva", "F5: Nueva"), boton(SBModificar, "SBModificar", "F4:Modificar"),
                          boton(SBBorrar, "SBBorrar", "F3:Eliminar"), boton(SBSaldos, "SBSaldos", "F7:Saldos"),
                          boton(SBMovto, "SBMovto", "F8:Movto."), boton(SBNorma, "SBNorma", "F11:Norma"), estirar(),
                          boton(SBSelecciona, "SBSelecciona", "Seleccionar"), boton(SBSalir, "SBSalir", "Esc:Salir")})),
          },
          4));
  Timer1 = new kv::BusquedaAlTeclear(Buscar, 1000, [this] { SBBuscarClick(); });
  // Only "N" turns a row red. An empty or null flag falls through to QColor(), an invalid colour
  // that stands for no colour of its own.
  DBGrid1->modelo()->color_fila = [this](int fila) {
    return CCuentas->valor(fila, "CUEN_ACTIVA").toString() == "N" ? QColor(255, 0, 0) : QColor();
  };
  // The length of the code sets the weight of the row: "4" is bold at 10 points, "41" bold at 9,
  // and "4175" or "417505" plain at 8. The code is trimmed first, so padding blanks do not count
  // as digits.
  DBGrid1->modelo()->fuente_fila = [this](int fila) -> std::optional<QFont> {
    const int largo = kv::texto_valor(CCuentas->valor(fila, "CUEN_COD")).trimmed().size();
    QFont f = DBGrid1->font();
    f.setBold(largo <= 2);
    f.setPointSize(largo == 1 ? 10 : largo == 2 ? 9 : 8);
    return f;
  };

  teclas->enter_como_tab = nullptr;
  // F8 and F9 run the buttons captioned F7 and F8; "F11:Norma" answers to the mouse only.
  teclas->agregar(Qt::Key_F3, [this] { SBBorrarClick(); });
  teclas->agregar(Qt::Key_F4, [this] { SBModificarClick(); });
  teclas->agregar(Qt::Key_F5, [this] { SBNuevaClick(); });
  teclas->agregar(Qt::Key_F8, [this] { SBSaldosClick(); });
  teclas->agregar(Qt::Key_F9, [this] { SBMovtoClick(); });
  teclas->agregar(Qt::Key_Return, [this] { Enter(); });
  teclas->agregar(Qt::Key_Enter, [this] { Enter(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  // QLineEdit selects its whole text when focus comes with the shortcut reason, so the next key
  // typed replaces the previous search.
  teclas->agregar(Qt::Key_F12, Qt::ShiftModifier, [this] { Buscar->setFocus(Qt::ShortcutFocusReason); });
  kv::al_pulsar(SBBuscar, [this] { SBBuscarClick(); });
  kv::al_pulsar(SBBorrar, [this] { SBBorrarClick(); });
  kv::al_pulsar(SBModificar, [this] { SBModificarClick(); });
  kv::al_pulsar(SBNueva, [this] { SBNuevaClick(); });
  kv::al_pulsar(SBSaldos, [this] { SBSaldosClick(); });
  kv::al_pulsar(SBMovto, [this] { SBMovtoClick(); });
  kv::al_pulsar(SBNorma, [this] { SBNormaClick(); });
  kv::al_pulsar(SBSelecciona, [this] { SBSeleccionaClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  // The double click edits in maintenance mode.
  disconnect(DBGrid1, &QAbstractItemView::doubleClicked, this, nullptr);
  // Connections of this signal to this window are removed first; a double click would otherwise
  // run the earlier handler as well as Enter().
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { kv::proteger([this] { Enter(); }); });
  connect(ckfiltro, &QCheckBox::toggled, this, [this](bool si) { DBGrid1->mostrar_filtros(si); });
  // The search runs again because condiciones_fijas() reads this box; without a new query the rows
  // listed would not follow it.
  connect(CkInactivas, &QCheckBox::clicked, this, [this] { kv::proteger([this] { SBBuscarClick(); }); });
}

bool Tfcuentasniif::FormCreate() {
  tomar_modo_seleccion();
  modo_mantenimiento_ = fdm->modo_mantenimiento;
  // The mode holds for one opening only: kept in modo_mantenimiento_ and reset here, so that the
  // next opener gets selection unless it asks for maintenance.
  fdm->modo_mantenimiento = false;
  fdm->ConfigurarProviders(this);
  abrir_lista();
  // The opener's code places the list only on exactly that account.
  const QString inicial = fdmcnt->cuenta_inicial.trimmed();
  fdmcnt->cuenta_inicial.clear();
  if (!inicial.isEmpty()) CCuentas->localizar("CUEN_COD", inicial);
  // By now the shared mode and starting code are already consumed, so a refused opening leaves
  // neither behind for the next window.
  if (!fdm->valide_acceso("CONTABILIDAD", 1)) {
    kv::mostrar(kSinAccesoCuentasniif);
    return false;
  }
  DBGrid1->setFocus();
  return true;
}

// An empty list means no restriction. Otherwise only accounts flagged 'S' pass, which in SQL also
// leaves out a null flag, although such a row would not be painted red when listed.
QStringList Tfcuentasniif::condiciones_fijas() const {
  if (CkInactivas->isChecked()) return {};
  return {"CUEN_ACTIVA = 'S'"};
}

void Tfcuentasniif::FormActivate() {
  // Emptied on every activation, so a code left by an earlier edit or consultation is not taken
  // for a fresh choice.
  fdmcnt->cuenta_elegida.clear();
  fdmcnt->cuenta_consulta.clear();
  releer();
  DBGrid1->setFocus();
}

void Tfcuentasniif::Enter() {
  if (modo_mantenimiento_)
    SBModificarClick();
  else
    SBSeleccionaClick();
}

void Tfcuentasniif::SBBorrarClick() {
  // Deleting asks for right 2, apart from the right 1 needed to open the window: a user may see
  // the list and still be refused here.
  if (!fdm->valide_acceso("CONTABILIDAD", 2)) {
    kv::mostrar(kSinAccesoCuentasniif);
    return;
  }
  const QString codigo = codigo_actual();
  if (codigo.isEmpty()) return;
  if (!kv::dialogos().pregunta(this, kv::nombre_programa(),
                               "Desea borrar definitivamente la cuenta NIIF " + codigo + " ?"))
    return;
  kv::ejecutar(fdm->Ketrova, "DELETE FROM CUENTAS_NIIF WHERE CUEN_COD = ?", {codigo});
  CCuentas->refrescar();
}

void Tfcuentasniif::SBModificarClick() { abrir_cuenta("Tfmodcuentaniif", &fdmcnt->cuenta_elegida); }

void Tfcuentasniif::SBNuevaClick() { abrir_cuenta("Tfnvacuentaniif", nullptr); }

// Common path of balances and ledger: a code that valide_cuenta_niif rejects gives a beep and
// opens nothing. The code travels in cuenta_consulta, so looking at an account does not touch the
// one chosen for editing.
void Tfcuentasniif::consulta(const QString& clase) {
  const QString codigo = codigo_actual();
  if (!fdmcnt->valide_cuenta_niif(codigo)) {
    fdm->barra()->pitido();
    return;
  }
  abrir_cuenta(clase, &fdmcnt->cuenta_consulta);
}

void Tfcuentasniif::SBSaldosClick() { consulta("Tfsaldotercniif"); }
void Tfcuentasniif::SBMovtoClick() { consulta("Tfauxiliarniif"); }
void Tfcuentasniif::SBNormaClick() { abrir_cuenta("Tfnormacuenta", &fdmcnt->cuenta_consulta); }

void Tfcuentasniif::FormClose() {
  // Stopped before the list closes, since a delayed search firing afterwards would query for a
  // window that is going away.
  Timer1->timer()->stop();
  CCuentas->cerrar();
}
