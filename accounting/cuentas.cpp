/*
 * Builds the local accounts window on a shared base that supplies the list, the search and the
 * selection, and adds deletion and the doors to the edit and new-account windows. FormCreate takes
 * the opener's request from the shared module fdmcnt, then opens and places the list. Buttons and
 * keys lead to the same handlers, and typing in the search field starts SBBuscarClick after a
 * delay. Activation re-reads the list, so changes made in another window show up here.
 */
#include "accounting/cuentas.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "platform/programa.h"
#include "ui/busqueda.h"
#include "ui/construir.h"
#include "ui/grilla.h"

using namespace kv::ui;

// The local chart of accounts (Decree 2649, the PUC): searched by code or name, shown, an account without movements
// deleted, and an account handed back to the window that asked for one (Tfdmcnt.cuenta_elegida).
Tfcuentas::Tfcuentas(QWidget* parent) : VentanaPlanCuentas(parent, false) {
  setObjectName("fcuentas");
  setWindowTitle("Mantenimiento de cuentas");
  colocacion = kv::Colocacion::escalonada(140, 150);

  construir(
      this,
      columna(
          {
              panel(Panel1, "Panel1",
                    rejilla({
                        {grupo(RGBuscar, "RGBuscar", "Buscar en:",
                               fila({opcion(RaCodigo, "RaCodigo", "&Código"),
                                     opcion(RaNombre, "RaNombre", "&Nombre", {.marcada = true})})),
                         // Alt+N belongs to "&Nombre": this box takes Alt+P.
                         casilla(CkDesorden, "CkDesorden", "Buscar en cualquier &posición", {.marcada = true}),
                         casilla(ckfiltro, "ckfiltro", "Habilitar filtros")},
                        {etiqueta("Buscar:"), campo(Buscar, "Buscar", {.largo = 60}).estirar(1),
                         boton(SBBuscar, "SBBuscar", "Buscar")},
                    })),
              control(kv::grilla_con_filtros(DBGrid1, this)).estirar(1),
              panel(Panel2, "Panel2",
                    fila({boton(SBNueva, "SBNueva", "F5: Nueva"), boton(SBModificar, "SBModificar", "F4:Modificar"),
                          boton(SBBorrar, "SBBorrar", "F3:Eliminar"), estirar(),
                          boton(SBSelecciona, "SBSelecciona", "Seleccionar"), boton(SBSalir, "SBSalir", "Esc:Salir")})),
          },
          4));
  Timer1 = new kv::BusquedaAlTeclear(Buscar, 1000, [this] { SBBuscarClick(); });

  // Enter selects, also from the search field.
  teclas->enter_como_tab = nullptr;
  teclas->agregar(Qt::Key_F3, [this] { SBBorrarClick(); });
  teclas->agregar(Qt::Key_F4, [this] { SBModificarClick(); });
  teclas->agregar(Qt::Key_F5, [this] { SBNuevaClick(); });
  // Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter, so both need an
  // entry.
  teclas->agregar(Qt::Key_Return, [this] { SBSeleccionaClick(); });
  teclas->agregar(Qt::Key_Enter, [this] { SBSeleccionaClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBBuscar, [this] { SBBuscarClick(); });
  kv::al_pulsar(SBBorrar, [this] { SBBorrarClick(); });
  kv::al_pulsar(SBModificar, [this] { SBModificarClick(); });
  kv::al_pulsar(SBNueva, [this] { SBNuevaClick(); });
  kv::al_pulsar(SBSelecciona, [this] { SBSeleccionaClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  connect(ckfiltro, &QCheckBox::toggled, this, [this](bool si) { DBGrid1->mostrar_filtros(si); });
}

void Tfcuentas::FormCreate() {
  fdm->ConfigurarProviders(this);
  tomar_modo_seleccion();
  kv::pintar_panel(Panel2);
  abrir_lista();
  // The list starts on the first account whose code begins with what the opener typed.
  const QString inicial = fdmcnt->cuenta_inicial.trimmed();
  // Cleared as soon as it is read: the field is shared, and a code left in it would place the next
  // list opened without one.
  fdmcnt->cuenta_inicial.clear();
  if (!inicial.isEmpty())
    for (int i = 0; i < CCuentas->registros(); ++i)
      if (kv::texto_valor(CCuentas->valor(i, "CUEN_COD")).startsWith(inicial)) {
        // The first match in list order wins: in code order, "1305" stops on 1305 if it exists,
        // otherwise on the first longer code, such as 130505. Without a match the current row
        // stays.
        CCuentas->ir_a(i);
        break;
      }
  DBGrid1->setFocus();
}

void Tfcuentas::FormActivate() {
  releer();
  DBGrid1->setFocus();
}

void Tfcuentas::SBBorrarClick() {
  const QString codigo = codigo_actual();
  if (codigo.isEmpty()) return;
  // One row proves the account was used, so FIRST 1 ends the query there; a null result means no
  // movement and lets the deletion go on. Checking before the question spares the user a
  // confirmation that could not be honoured.
  if (!kv::valor_unico(fdm->Ketrova, "SELECT FIRST 1 1 FROM COMPROBANTE_DETALLE WHERE CUEN_COD = ?", {codigo})
           .isNull()) {
    kv::mostrar("La cuenta '" + codigo + "' ya tiene movimientos y no puede ser eliminada.");
    return;
  }
  if (!kv::dialogos().pregunta(this, kv::nombre_programa(), "Desea borrar definitivamente la cuenta " + codigo + " ?"))
    return;
  kv::ejecutar(fdm->Ketrova, "DELETE FROM CUENTAS WHERE CUEN_COD = ?", {codigo});
  CCuentas->refrescar();
}

void Tfcuentas::SBModificarClick() { abrir_cuenta("Tfmodcuenta", &fdmcnt->cuenta_elegida); }

void Tfcuentas::SBNuevaClick() { abrir_cuenta("Tfnvacuenta", nullptr); }

void Tfcuentas::FormClose() {
  // A search typed just before closing may still be pending; with the timer stopped first, it
  // cannot run SBBuscarClick on a closed list.
  Timer1->timer()->stop();
  CCuentas->cerrar();
}
