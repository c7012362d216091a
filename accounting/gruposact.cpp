/*
 * Edits asset groups and their subgroups in two grids, of which the lower shows only the rows of
 * the current group. The subgroup dataset holds every group's rows and is narrowed by a filter,
 * which is lifted for work on a whole group and then put back. Changes gather in the two datasets
 * until SBModificarClick hands both to fdmcnt together; closing by another way drops them.
 * SBSeleccionaClick instead leaves the current keys in fdmcnt for the window that asked.
 */
#include "accounting/gruposact.h"

#include <QFrame>
#include <QHeaderView>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;

// The asset groups ("Grupos de activos"): each group's default depreciation months in both books and its method (1
// straight line to 5 fixed percentage), and its subgroups. "F2:Modificar" stores every change at once (option 170 of
// CONTABILIDAD); "Selecciona" hands the current subgroup back in Tfdmcnt.grupo_elegido and Tfdmcnt.subgrupo_elegido.
Tfgruposact::Tfgruposact(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fgruposact");
  setWindowTitle("Grupos de activos");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(415, 415, 140, 135);
  resize(415, 415);

  auto nuevo_ds = [this](const char* nombre, const QString& sql) {
    auto* ds = new kv::ClientDataSet(nombre, this);
    ds->set_conexion(&fdm->Ketrova);
    ds->set_sql(sql);
    return ds;
  };
  TActivogr =
      nuevo_ds("TActivogr",
               "SELECT ACGR_ID, ACGR_NOM, ACGR_MESDEP, ACGR_DEP, ACGR_MESDEPN, ACGR_TIPODEP FROM ACTIVOS_GRUPOS "
               "ORDER BY ACGR_ID");
  TActivogr->set_tabla_actualizacion("ACTIVOS_GRUPOS", {"ACGR_ID"});
  TActivosg =
      nuevo_ds("TActivosg", "SELECT ACGR_ID, ACSG_ID, ACSG_NOMBRE FROM ACTIVOS_SUBGRUPO ORDER BY ACGR_ID, ACSG_ID");
  // The key needs both columns, as a subgroup's number is only told apart together with its group.
  TActivosg->set_tabla_actualizacion("ACTIVOS_SUBGRUPO", {"ACGR_ID", "ACSG_ID"});
  // A fixed list of five rows made from RDB$DATABASE, Firebird's one-row system table. The cast in
  // the first SELECT gives the name column room for the longer names that follow.
  CMetodos = nuevo_ds("CMetodos",
                      "SELECT 1 AS TIPO, CAST('Linea Recta' AS VARCHAR(40)) AS NOMBRE FROM RDB$DATABASE UNION ALL "
                      "SELECT 2, 'Unidades/Horas producción' FROM RDB$DATABASE UNION ALL "
                      "SELECT 3, 'Decreciente Suma dígitos' FROM RDB$DATABASE UNION ALL "
                      "SELECT 4, 'Decreciente Doble Porc.' FROM RDB$DATABASE UNION ALL "
                      "SELECT 5, 'Decreciente Porcentaje fijo' FROM RDB$DATABASE");
  DBGrid1 = new kv::GrillaEdicion(TActivogr, this);
  DBGrid2 = new kv::GrillaEdicion(TActivosg, this);

  construir(this, columna({etiqueta("Grupos"), control(DBGrid1->con_pie_y_navegador("PanelGrupos")).estirar(2),
                           etiqueta("Subgrupos"), control(DBGrid2->con_pie_y_navegador("PanelSubgrupos")).estirar(1),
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

  // A new subgroup belongs to the group current above, which also lets it pass the filter and stay
  // visible. With no group the key is left null.
  TActivosg->al_nuevo_registro = [this](kv::ClientDataSet& ds) {
    ds.set_valor("ACGR_ID", TActivogr->activo() && !TActivogr->vacio() ? TActivogr->valor("ACGR_ID") : QVariant());
  };
  TActivogr->al_nuevo_registro = [](kv::ClientDataSet& ds) {
    ds.set_valor("ACGR_DEP", "S");
    ds.set_valor("ACGR_TIPODEP", 1);
  };
  // The subgroups go with their group: deleted with it, and moved to its new code.
  TActivogr->antes_borrar = [this](kv::ClientDataSet& ds) {
    const QString grupo = kv::texto_valor(ds.valor("ACGR_ID"));
    // The filter would hide the rows to delete whenever another group is showing. The walk goes
    // backwards because a deletion moves later rows up: with matches at 1 and 2, deleting 1 first
    // would put the other at 1 and a forward walk would miss it.
    TActivosg->quitar_filtro();
    for (int i = TActivosg->registros() - 1; i >= 0; --i)
      if (kv::texto_valor(TActivosg->valor(i, "ACGR_ID")) == grupo) {
        TActivosg->ir_a(i);
        TActivosg->borrar();
      }
    filtrar_subgrupos();
  };
  TActivogr->antes_grabar = [this](kv::ClientDataSet& ds) {
    const int fila = ds.fila_actual();
    // Only a change to an existing row goes on; a group being added has no earlier code from which
    // subgroups could be moved.
    if (fila < 0 || ds.estado() != kv::EstadoDataSet::Editando) return;
    const QVariant antes = ds.original_fila(fila, ds.indice_campo("ACGR_ID"));
    if (kv::texto_valor(antes) != kv::texto_valor(ds.valor("ACGR_ID"))) grupo_cambiado(antes, ds.valor("ACGR_ID"));
  };
  // The filter holds a fixed group code, so it must be set again each time the current group
  // changes.
  connect(TActivogr, &kv::ClientDataSet::posicion_cambiada, this,
          [this] { kv::proteger([this] { filtrar_subgrupos(); }); });

  teclas->agregar(Qt::Key_F2, [this] { SBModificarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  teclas->agregar(Qt::Key_F12, [this] { cambiar_grilla(); });
  kv::al_pulsar(SBModificar, [this] { SBModificarClick(); });
  kv::al_pulsar(SBSelecciona, [this] { SBSeleccionaClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

// CMetodos is opened before the grid is told to use it as the look-up of ACGR_TIPODEP.
void Tfgruposact::FormCreate() {
  fdm->ConfigurarProviders(this);
  CMetodos->abrir();
  TActivogr->abrir();
  TActivosg->abrir();
  TActivogr->campo("ACGR_ID").requerido = true;
  DBGrid1->set_columnas({{"ACGR_ID", "Cód."},
                         {"ACGR_NOM", "Nombre"},
                         {"ACGR_MESDEP", "Vida"},
                         {"ACGR_DEP", "Dep."},
                         {"ACGR_MESDEPN", "Vida NIIF"},
                         {"ACGR_TIPODEP", "Tipo Dep."}});
  DBGrid1->modelo()->si_no = {"ACGR_DEP"};
  // The grid shows the name and the row keeps the number: 1 reads "Linea Recta".
  DBGrid1->modelo()->set_busqueda("ACGR_TIPODEP", {"ACGR_TIPODEP", CMetodos, "TIPO", "NOMBRE", {}});
  DBGrid2->set_columnas({{"ACSG_ID", "Cód."}, {"ACSG_NOMBRE", "Nombre"}});
  DBGrid1->setColumnWidth(0, 40);
  DBGrid1->setColumnWidth(1, 130);
  DBGrid2->setColumnWidth(0, 40);
  filtrar_subgrupos();
  kv::pintar_panel(Panel1);
  DBGrid1->setFocus();
}

void Tfgruposact::filtrar_subgrupos() {
  if (!TActivosg->activo()) return;
  // Without a current group the filter compares with a control character that no group code reads
  // as, so the lower grid is empty instead of showing every subgroup.
  const QString grupo =
      TActivogr->activo() && !TActivogr->vacio() ? kv::texto_valor(TActivogr->valor("ACGR_ID")) : QString("\x01");
  TActivosg->set_filtro([grupo](const kv::Registro& r) { return kv::texto_valor(r.valor("ACGR_ID")) == grupo; });
}

// Moves all subgroups from the old code to the new one. The filter is lifted first: under a filter
// on the old code each changed row would stop matching and the indexes would shift during the
// loop.
void Tfgruposact::grupo_cambiado(const QVariant& anterior, const QVariant& nuevo) {
  TActivosg->quitar_filtro();
  for (int i = 0; i < TActivosg->registros(); ++i) {
    if (kv::texto_valor(TActivosg->valor(i, "ACGR_ID")) != kv::texto_valor(anterior)) continue;
    TActivosg->ir_a(i);
    TActivosg->set_valor_fila(TActivosg->fila_actual(), "ACGR_ID", nuevo);
  }
  filtrar_subgrupos();
}

// An old choice is wiped on entry, so leaving with "Esc:Salir" hands nothing back.
void Tfgruposact::FormActivate() {
  fdmcnt->grupo_elegido.clear();
  fdmcnt->subgrupo_elegido.clear();
}

void Tfgruposact::cambiar_grilla() {
  // While a cell is being edited the focus is on the editor inside the grid and not on the grid
  // itself, hence the second test.
  if (DBGrid1->hasFocus() || DBGrid1->isAncestorOf(focusWidget()))
    DBGrid2->setFocus(Qt::ShortcutFocusReason);
  else
    DBGrid1->setFocus(Qt::ShortcutFocusReason);
}

void Tfgruposact::SBModificarClick() {
  // The right is checked only for storing; looking and choosing stay open to users without it.
  if (!fdm->valide_acceso("CONTABILIDAD", 170)) {
    kv::mostrar("Acceso no permitido. comuníquese con el administrador del sistema.");
    return;
  }
  // A refusal was told; the window stays open with the changes to correct.
  fdmcnt->grabe_grupos(*TActivogr, *TActivosg);
  cerrar();
}

// Works from the subgroup grid, so a group without subgroups cannot be handed back. The empty
// texts left in that case are what VentanaActivo::tomar_elecciones takes as no choice.
void Tfgruposact::SBSeleccionaClick() {
  const bool hay = TActivosg->activo() && !TActivosg->vacio();
  fdmcnt->grupo_elegido = hay ? kv::texto_valor(TActivosg->valor("ACGR_ID")).trimmed() : QString();
  fdmcnt->subgrupo_elegido = hay ? kv::texto_valor(TActivosg->valor("ACSG_ID")).trimmed() : QString();
  cerrar();
}

void Tfgruposact::FormClose() {
  // Whatever was not stored with "F2:Modificar" is lost.
  for (auto* ds : {TActivogr, TActivosg, CMetodos}) {
    // A row still being typed is cancelled before its dataset is closed.
    if (ds->editando()) ds->cancelar();
    ds->cerrar();
  }
}
