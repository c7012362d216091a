#include "accounting/normas.h"

#include <QDialog>
#include <QFrame>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;

// "Normas NIIF": the catalogue of NIIF standards (upper grid) and the numbered items of the current standard with their
// text (lower grid), both typed in place. "F2:Modificar" stores standards and items together and closes; a store the
// database refuses keeps the window open with every edit. "Selecciona" hands the current item over in
// Tfdmcnt.norma_elegida / Tfdmcnt.item_norma_elegido and closes, dropping what was not stored.
Tfnormas::Tfnormas(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fnormas");
  setWindowTitle("Normas NIIF");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(512, 411, 140, 135);
  resize(512, 382);

  TNormas = new kv::ClientDataSet("TNormas", this);
  TNormas->set_conexion(&fdm->Ketrova);
  TNormas->set_sql("SELECT NNIF_ID, NNIF_NOMBRE FROM NORMAS_NIIF ORDER BY NNIF_ID");
  TNormas->set_tabla_actualizacion("NORMAS_NIIF", {"NNIF_ID"});
  TDetalle = new kv::ClientDataSet("TDetalle", this);
  TDetalle->set_conexion(&fdm->Ketrova);
  TDetalle->set_sql(
      "SELECT NNIF_ID, NNID_ITEM, NNIF_NOMBRE, NNID_TEXTO FROM NORMAS_NIIF_DETALLE ORDER BY NNIF_ID, NNID_ITEM");
  TDetalle->set_tabla_actualizacion("NORMAS_NIIF_DETALLE", {"NNIF_ID", "NNID_ITEM"});
  DBGrid1 = new kv::GrillaEdicion(TNormas, this);
  DBGrid2 = new kv::GrillaEdicion(TDetalle, this);

  auto* divisor = new QSplitter(Qt::Vertical, this);
  divisor->setObjectName("Splitter1");
  auto caja = [](const QString& titulo, QWidget* contenido) {
    auto* w = new QWidget;
    construir(w, columna({etiqueta(titulo), control(contenido).estirar(1)}));
    return w;
  };
  divisor->addWidget(caja("Norma", DBGrid1->con_pie_y_navegador("PanelNorma")));
  divisor->addWidget(caja("Detalle", DBGrid2->con_pie_y_navegador("PanelDetalle")));
  construir(this,
            columna({control(divisor).estirar(1), panel(Panel1, "Panel1",
                                                        fila({boton(SBModificar, "SBModificar", "F2:Modificar"),
                                                              boton(SBSelecciona, "SBSelecciona", "Selecciona"),
                                                              estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")}))},
                    4));
  DBGrid1->setObjectName("DBGrid1");
  DBGrid2->setObjectName("DBGrid2");
  for (auto* g : {DBGrid1, DBGrid2}) {
    g->navegador()->Cancelar->hide();
    g->horizontalHeader()->setStretchLastSection(true);
  }

  TDetalle->al_nuevo_registro = [this](kv::ClientDataSet& ds) {
    ds.set_valor("NNIF_ID", TNormas->activo() && !TNormas->vacio() ? TNormas->valor("NNIF_ID") : QVariant());
  };
  // The items go with their standard: deleted with it, and renumbered with its key.
  TNormas->antes_borrar = [this](kv::ClientDataSet& ds) {
    const QVariant id = ds.valor("NNIF_ID");
    // A repeated key typed by mistake: the items belong to the other standard with that key.
    for (int i = 0; i < ds.registros(); ++i)
      if (i != ds.posicion() && !id.isNull() && ds.valor(i, "NNIF_ID").toInt() == id.toInt()) return;
    TDetalle->quitar_filtro();
    for (int i = TDetalle->registros() - 1; i >= 0; --i)
      if (TDetalle->valor(i, "NNIF_ID") == id) {
        TDetalle->ir_a(i);
        TDetalle->borrar();
      }
    filtrar_detalle();
  };
  TNormas->antes_grabar = [this](kv::ClientDataSet& ds) {
    const int fila = ds.fila_actual();
    if (fila < 0 || ds.estado() != kv::EstadoDataSet::Editando) return;
    const QVariant antes = ds.original_fila(fila, ds.indice_campo("NNIF_ID"));
    const QVariant ahora = ds.valor("NNIF_ID");
    if (antes.isNull() || antes.toInt() == ahora.toInt()) return;
    TDetalle->quitar_filtro();
    for (int i = 0; i < TDetalle->registros(); ++i)
      if (TDetalle->valor(i, "NNIF_ID").toInt() == antes.toInt()) {
        TDetalle->ir_a(i);
        TDetalle->set_valor_fila(TDetalle->fila_actual(), "NNIF_ID", ahora);
      }
    filtrar_detalle();
  };
  connect(TNormas, &kv::ClientDataSet::posicion_cambiada, this,
          [this] { kv::proteger([this] { filtrar_detalle(); }); });

  teclas->agregar(Qt::Key_F2, [this] { SBModificarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { SBSalirClick(); });
  teclas->agregar(Qt::Key_F12, [this] { cambiar_grilla(); });
  kv::al_pulsar(SBModificar, [this] { SBModificarClick(); });
  kv::al_pulsar(SBSelecciona, [this] { SBSeleccionaClick(); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
}

void Tfnormas::FormCreate() {
  fdm->ConfigurarProviders(this);
  modo_seleccion_ = fdm->modo_seleccion;
  fdm->modo_seleccion = false;
  if (modo_seleccion_) kv::fijar_resultado_modal(this, QDialog::Rejected);
  TNormas->abrir();
  TDetalle->abrir();
  DBGrid1->set_columnas({{"NNIF_ID", "ID"}, {"NNIF_NOMBRE", "Nombre"}});
  DBGrid2->set_columnas({{"NNID_ITEM", "Item"}, {"NNIF_NOMBRE", "Nombre"}, {"NNID_TEXTO", "Contenido"}});
  DBGrid1->setColumnWidth(0, 60);
  DBGrid2->setColumnWidth(0, 50);
  DBGrid2->setColumnWidth(1, 160);
  filtrar_detalle();
  kv::pintar_panel(Panel1);
  DBGrid1->setFocus();
}

void Tfnormas::filtrar_detalle() {
  if (!TDetalle->activo()) return;
  // The standard is read when the filter runs: a standard being typed takes its key after the filter was set.
  TDetalle->set_filtro([this](const kv::Registro& r) {
    if (!TNormas->activo() || TNormas->vacio()) return false;
    const QVariant id = TNormas->valor("NNIF_ID");
    return !id.isNull() && r.valor("NNIF_ID").toInt() == id.toInt();
  });
}

void Tfnormas::FormActivate() {
  fdmcnt->norma_elegida.clear();
  fdmcnt->item_norma_elegido.clear();
}

void Tfnormas::cambiar_grilla() {
  if (DBGrid1->hasFocus() || DBGrid1->isAncestorOf(focusWidget()))
    DBGrid2->setFocus(Qt::ShortcutFocusReason);
  else
    DBGrid1->setFocus(Qt::ShortcutFocusReason);
}

void Tfnormas::SBModificarClick() {
  try {
    fdmcnt->grabe_normas(*TNormas, *TDetalle);
  } catch (const kv::Abortar&) {
    // Reported; the edits stay on screen for the user to mend.
    filtrar_detalle();
    return;
  }
  cerrar();
}

void Tfnormas::SBSeleccionaClick() {
  for (auto* ds : {TNormas, TDetalle})
    if (ds->editando()) ds->cancelar();
  const bool hay = TDetalle->activo() && !TDetalle->vacio();
  fdmcnt->norma_elegida = hay ? kv::texto_valor(TDetalle->valor("NNIF_ID")).trimmed() : QString();
  fdmcnt->item_norma_elegido = hay ? kv::texto_valor(TDetalle->valor("NNID_ITEM")).trimmed() : QString();
  if (modo_seleccion_ && hay)
    cerrar_con(QDialog::Accepted);
  else
    cerrar();
}

void Tfnormas::SBSalirClick() { cerrar(); }

void Tfnormas::FormClose() {
  // Whatever was not stored with "F2:Modificar" is lost.
  for (auto* ds : {TNormas, TDetalle}) {
    if (ds->editando()) ds->cancelar();
    ds->cerrar();
  }
}
