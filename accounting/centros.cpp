/*
 * Edits the PROYECTOS and CENTROS tables in two grids, the lower one filtered in memory to the
 * project the upper one stands on. FormCreate opens the datasets whole, and the filter is built
 * again when the project position changes. Hooks on the project dataset carry a deletion or a new
 * code over to the centres before the project row itself goes through. Edits wait in the datasets
 * until F2 passes both to grabe_centros. As a picker, the window takes its mode from
 * fdm->modo_seleccion.
 */
#include "accounting/centros.h"

#include <QDialog>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;

// The company's cost structure: projects and, under each, its cost centres tied to a branch (0: every branch). Kept
// here ("F2:Modificar" stores every change at once), and picked by the posting review and the voucher windows:
// "Selecciona" hands the pair back in Tfdmcnt.proyecto_elegido and Tfdmcnt.centro_elegido.
Tfcentros::Tfcentros(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fcentros");
  setWindowTitle("Registro de centros de costo");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(312, 382, 140, 135);
  resize(312, 382);

  auto nuevo_ds = [this](const char* nombre, const QString& sql) {
    auto* ds = new kv::ClientDataSet(nombre, this);
    ds->set_conexion(&fdm->Ketrova);
    ds->set_sql(sql);
    return ds;
  };
  TProyectos = nuevo_ds("TProyectos", "SELECT PROY_COD, PROY_NOM FROM PROYECTOS ORDER BY PROY_COD");
  TProyectos->set_tabla_actualizacion("PROYECTOS", {"PROY_COD"});
  TCentros =
      nuevo_ds("TCentros", "SELECT PROY_COD, CENT_COD, CENT_NOM, SUCU_ID FROM CENTROS ORDER BY PROY_COD, CENT_COD");
  // Both columns form the key, so centre 01 of project 02 and centre 01 of project 03 are
  // different rows.
  TCentros->set_tabla_actualizacion("CENTROS", {"PROY_COD", "CENT_COD"});
  // Lookup for the "Agencia" column. RDB$DATABASE has exactly one row, so the first SELECT adds a
  // single made-up branch 0, TODAS, which gives centres with SUCU_ID 0 an entry of their own in
  // the list.
  CSucursales = nuevo_ds("CSucursales",
                         "SELECT 0 AS SUCU_ID, CAST('TODAS' AS VARCHAR(60)) AS SUCU_NOMBRE FROM RDB$DATABASE UNION ALL "
                         "SELECT SUCU_ID, SUCU_NOMBRE FROM SUCURSALES ORDER BY 1");
  DBGrid1 = new kv::GrillaEdicion(TProyectos, this);
  DBGrid2 = new kv::GrillaEdicion(TCentros, this);

  construir(this,
            columna({etiqueta("Proyectos"), control(DBGrid1->con_pie_y_navegador("PanelProyectos")).estirar(1),
                     etiqueta("Centros de costo"), control(DBGrid2->con_pie_y_navegador("PanelCentros")).estirar(1),
                     panel(Panel1, "Panel1",
                           fila({boton(SBModificar, "SBModificar", "F2:Modificar"),
                                 boton(SBSelecciona, "SBSelecciona", "Selecciona"), estirar(),
                                 boton(SBSalir, "SBSalir", "Esc:Salir")}))},
                    4));
  DBGrid1->setObjectName("DBGrid1");
  DBGrid2->setObjectName("DBGrid2");
  DBGrid1->navegador()->setObjectName("DBNavigator1");
  DBGrid2->navegador()->setObjectName("DBNavigator2");
  for (auto* g : {DBGrid1, DBGrid2}) {
    g->navegador()->Cancelar->hide();
    g->horizontalHeader()->setStretchLastSection(true);
  }

  // A new centre takes the code of the current project, which also lets it pass the filter of the
  // lower grid; without a project the code stays null.
  TCentros->al_nuevo_registro = [this](kv::ClientDataSet& ds) {
    ds.set_valor("PROY_COD", TProyectos->activo() && !TProyectos->vacio() ? TProyectos->valor("PROY_COD") : QVariant());
    ds.set_valor("SUCU_ID", 0);
  };
  // The centres go with their project: deleted with it, and renamed with its code.
  TProyectos->antes_borrar = [this](kv::ClientDataSet& ds) {
    const QString codigo = kv::texto_valor(ds.valor("PROY_COD"));
    // Runs from the last row to the first because each deletion shortens the list: going upwards,
    // the row after a deleted one would move into its place and be skipped.
    for (int i = TCentros->registros() - 1; i >= 0; --i)
      if (kv::texto_valor(TCentros->valor(i, "PROY_COD")) == codigo) {
        TCentros->ir_a(i);
        TCentros->borrar();
      }
  };
  TProyectos->antes_grabar = [this](kv::ClientDataSet& ds) {
    const int fila = ds.fila_actual();
    if (fila < 0 || ds.estado() != kv::EstadoDataSet::Editando) return;
    const QString antes = kv::texto_valor(ds.original_fila(fila, ds.indice_campo("PROY_COD")));
    const QString ahora = kv::texto_valor(ds.valor("PROY_COD"));
    if (antes != ahora) proyecto_cambiado(antes, ahora);
  };
  // The filter holds a copy of the project code, so it does not follow the project by itself and
  // is set again here on each move.
  connect(TProyectos, &kv::ClientDataSet::posicion_cambiada, this,
          [this] { kv::proteger([this] { filtrar_centros(); }); });

  teclas->agregar(Qt::Key_F2, [this] { SBModificarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { SBSalirClick(); });
  teclas->agregar(Qt::Key_F12, [this] { cambiar_grilla(); });
  kv::al_pulsar(SBModificar, [this] { SBModificarClick(); });
  kv::al_pulsar(SBSelecciona, [this] { SBSeleccionaClick(); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
}

void Tfcentros::FormCreate() {
  fdm->ConfigurarProviders(this);
  modo_seleccion_ = fdm->modo_seleccion;
  // The flag is consumed here; left raised, the next window that reads it would also open as a
  // picker.
  fdm->modo_seleccion = false;
  // The result starts as Rejected, so leaving by any way but "Selecciona" counts as no choice.
  if (modo_seleccion_) kv::fijar_resultado_modal(this, QDialog::Rejected);
  filtro_agencia_ = fdm->configuracion("CONTABILIDAD", "COMPROBANTES", "FILTRAR CENTROS DE COSTO POR AGENCIA") == "SI";
  CSucursales->abrir();
  TProyectos->abrir();
  TCentros->abrir();
  DBGrid1->set_columnas({{"PROY_COD", "Código"}, {"PROY_NOM", "Nombre"}});
  DBGrid2->set_columnas({{"CENT_COD", "Código"}, {"CENT_NOM", "Nombre"}, {"SUCU_ID", "Agencia"}});
  DBGrid2->modelo()->set_busqueda("SUCU_ID", {"SUCU_ID", CSucursales, "SUCU_ID", "SUCU_ID", {}});
  DBGrid1->setColumnWidth(0, 60);
  DBGrid2->setColumnWidth(0, 60);
  DBGrid2->setColumnWidth(1, 140);
  filtrar_centros();
  kv::pintar_panel(Panel1);
  DBGrid1->setFocus();
}

void Tfcentros::filtrar_centros() {
  // TProyectos is opened before TCentros, so a change of its position can arrive while there are
  // no centres to filter yet.
  if (!TCentros->activo()) return;
  const QVariant proyecto = TProyectos->activo() && !TProyectos->vacio() ? TProyectos->valor("PROY_COD") : QVariant();
  // The user's branch sees its own centres and those of every branch; branch 0 sees them all.
  const int sucursal = filtro_agencia_ ? fdm->sucursal : 0;
  // With the branch filter on and the user in branch 3, centres of branches 0 and 3 pass and one
  // of branch 5 does not.
  TCentros->set_filtro([proyecto, sucursal](const kv::Registro& r) {
    if (kv::texto_valor(r.valor("PROY_COD")) != kv::texto_valor(proyecto)) return false;
    const int s = r.valor("SUCU_ID").toInt();
    return sucursal == 0 || s == 0 || s == sucursal;
  });
}

void Tfcentros::proyecto_cambiado(const QString& anterior, const QString& nuevo) {
  // The filter is lifted so that centres of other branches, hidden from this user, get the new
  // code too. It comes back at the end with the new code, since valor already gives it while the
  // project is being posted.
  TCentros->quitar_filtro();
  for (int i = 0; i < TCentros->registros(); ++i) {
    if (kv::texto_valor(TCentros->valor(i, "PROY_COD")) != anterior) continue;
    TCentros->ir_a(i);
    TCentros->set_valor_fila(TCentros->fila_actual(), "PROY_COD", nuevo);
  }
  filtrar_centros();
}

// Runs on each activation, so an earlier choice is not left behind for the caller when this window
// closes without "Selecciona".
void Tfcentros::FormActivate() {
  fdmcnt->proyecto_elegido.clear();
  fdmcnt->centro_elegido.clear();
}

void Tfcentros::cambiar_grilla() {
  // While a cell is being edited the focus is on its editor, a child of the grid, hence the second
  // test.
  if (DBGrid1->hasFocus() || DBGrid1->isAncestorOf(focusWidget()))
    DBGrid2->setFocus(Qt::ShortcutFocusReason);
  else
    DBGrid1->setFocus(Qt::ShortcutFocusReason);
}

void Tfcentros::SBModificarClick() {
  if (!fdm->valide_acceso("CONTABILIDAD", 20)) {
    kv::mostrar("Acceso no permitido. NO se grabarán los cambios.");
  } else {
    // The window closes after an apply the database refused too; the error was reported.
    kv::proteger([this] { fdmcnt->grabe_centros(*TProyectos, *TCentros); });
  }
  cerrar();
}

void Tfcentros::SBSeleccionaClick() {
  // A project without visible centres hands back two empty strings; its own code is not returned
  // alone.
  const bool hay = TCentros->activo() && !TCentros->vacio();
  fdmcnt->proyecto_elegido = hay ? kv::texto_valor(TCentros->valor("PROY_COD")).trimmed() : QString();
  fdmcnt->centro_elegido = hay ? kv::texto_valor(TCentros->valor("CENT_COD")).trimmed() : QString();
  if (modo_seleccion_)
    cerrar_con(QDialog::Accepted);
  else
    cerrar();
}

void Tfcentros::SBSalirClick() { cerrar(); }

void Tfcentros::FormClose() {
  // Whatever was not stored with "F2:Modificar" is lost.
  for (auto* ds : {TProyectos, TCentros}) {
    if (ds->editando()) ds->cancelar();
    ds->cerrar();
  }
}
