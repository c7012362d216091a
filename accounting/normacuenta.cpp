/*
 * Keeps the list of standard items linked to one account and the text pane beside it in step with
 * the database. FormCreate must run first: it copies the account from fdmcnt into cuenta_, which
 * every later read, link and delete uses. Adding and removing both write straight to the database
 * and then call leer, so the grid is never edited locally. The chosen item travels back through
 * two text fields of fdmcnt, which FormActivate consumes.
 */
#include "accounting/normacuenta.h"

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;

// "Normatividad asociada a la cuenta": the NIIF standard items linked to one account of the NIIF chart, with the text
// of the current one. "F5: Nuevo" opens the standards to choose an item, linked when the window is active again (once:
// an item the account has is not linked twice); "F3:Eliminar" removes the current link after a question. Only Esc has a
// key.
Tfnormacuenta::Tfnormacuenta(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fnormacuenta");
  setWindowTitle("Normatividad asociada a la cuenta");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(780, 425, 140, 135);
  resize(780, 425);
  CNormas = new kv::ClientDataSet("CNormas", this);
  CNormas->set_conexion(&fdm->Ketrova);
  // The inner join leaves out a link whose item has no row in NORMAS_NIIF_DETALLE. The name and
  // text come from that table, not from the link.
  CNormas->set_sql(
      "SELECT N.CUEN_COD, N.NNIF_ID, N.NNID_ITEM, D.NNIF_NOMBRE, D.NNID_TEXTO FROM CUENTAS_NIIF_NORMA N JOIN "
      "NORMAS_NIIF_DETALLE D ON D.NNIF_ID = N.NNIF_ID AND D.NNID_ITEM = N.NNID_ITEM WHERE N.CUEN_COD = :CUENTA "
      "ORDER BY N.NNIF_ID, N.NNID_ITEM");
  DBGrid1 = new kv::Grilla(CNormas, "Normatividad asociada a la cuenta", "NormasNIIF", this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->titulos = {{"NNIF_NOMBRE", "Normatividad"}};
  // Hidden but still fetched: SBEliminarClick needs the key columns and mostrar_texto needs
  // NNID_TEXTO.
  DBGrid1->ocultos = {"CUEN_COD", "NNIF_ID", "NNID_ITEM", "NNID_TEXTO"};
  DBNavigator1 = new kv::Navegador(CNormas, this);
  DBNavigator1->setObjectName("DBNavigator1");
  for (auto* b : {DBNavigator1->Insertar, DBNavigator1->Borrar, DBNavigator1->Cancelar}) b->hide();
  construir(this,
            columna({fila({etiqueta("Cuenta:"), campo(Edit1, "Edit1", {.ancho = 120, .solo_lectura = true}),
                           campo(Edit2, "Edit2", {.solo_lectura = true}),
                           casilla(ckfiltro, "ckfiltro", "Habilitar filtros")}),
                     control(DBGrid1).estirar(2),
                     fila({control(DBNavigator1),
                           nuevo<QToolButton>(Refrescar, "Refrescar", [](QToolButton* b) { b->setText("Refrescar"); }),
                           estirar()}),
                     nuevo<QPlainTextEdit>(DBMemo1, "DBMemo1", [](QPlainTextEdit* m) { m->setReadOnly(true); }),
                     panel(Panel1, "Panel1",
                           fila({boton(SBNuevo, "SBNuevo", "F5: Nuevo"), boton(SBEliminar, "SBEliminar", "F3:Eliminar"),
                                 estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")}))},
                    4));
  connect(ckfiltro, &QCheckBox::toggled, this, [this](bool si) { DBGrid1->mostrar_filtros(si); });
  connect(CNormas, &kv::ClientDataSet::posicion_cambiada, this, [this] { mostrar_texto(); });
  // F5 and F3 answer to the mouse only.
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBNuevo, [this] { SBNuevoClick(); });
  kv::al_pulsar(SBEliminar, [this] { SBEliminarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  kv::al_pulsar(Refrescar, [this] { leer(); });
}

void Tfnormacuenta::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  kv::pintar_panel(Panel1);
  cuenta_ = fdmcnt->cuenta_consulta.trimmed();
  QString nombre;
  fdmcnt->nom_cuenta_niif(cuenta_, nombre);
  Edit1->setText(cuenta_);
  Edit2->setText(nombre);
  leer();
}

// Reopening runs the query again, so links just added or removed show up. The text is refreshed
// explicitly at the end, which also empties the pane when the account has no links.
void Tfnormacuenta::leer() {
  CNormas->cerrar();
  CNormas->set_parametro("CUENTA", cuenta_);
  CNormas->abrir();
  DBGrid1->aplicar_columnas();
  mostrar_texto();
}

void Tfnormacuenta::mostrar_texto() {
  DBMemo1->setPlainText(CNormas->activo() && !CNormas->vacio() ? kv::texto_valor(CNormas->valor("NNID_TEXTO"))
                                                               : QString());
}

// Runs at every activation, so an empty norma_elegida means there is nothing to link. Both fields
// are cleared before enlace_norma is called: a second activation, or a failure in that call,
// cannot replay the choice. With "16" and "2" waiting, item 2 of standard 16 is linked to cuenta_.
void Tfnormacuenta::FormActivate() {
  if (fdmcnt->norma_elegida.isEmpty()) return;
  const int norma = fdmcnt->norma_elegida.toInt(), item = fdmcnt->item_norma_elegido.toInt();
  fdmcnt->norma_elegida.clear();
  fdmcnt->item_norma_elegido.clear();
  fdmcnt->enlace_norma(cuenta_, norma, item);
  leer();
}

void Tfnormacuenta::SBNuevoClick() {
  // The direct call covers a selector that returns without this window being activated. If
  // activation already consumed the choice, FormActivate finds the field empty and does nothing.
  if (kv::ejecutar_selector("Tfnormas", this)) FormActivate();
}

void Tfnormacuenta::SBEliminarClick() {
  if (!CNormas->activo() || CNormas->vacio()) return;
  const QString nombre = kv::texto_valor(CNormas->valor("NNIF_NOMBRE")).trimmed();
  if (!kv::dialogos().pregunta(this, windowTitle(),
                               "Desea borrar definitivamente la norma " + nombre + " para la cuenta " + cuenta_))
    return;
  // All three key columns are needed: with standard 16 linked through items 2 and 3, deleting item
  // 2 must leave item 3. Only the link is named here, not the standard's own rows.
  kv::ejecutar(fdm->Ketrova, "DELETE FROM CUENTAS_NIIF_NORMA WHERE CUEN_COD = ? AND NNIF_ID = ? AND NNID_ITEM = ?",
               {cuenta_, CNormas->valor("NNIF_ID"), CNormas->valor("NNID_ITEM")});
  leer();
}

void Tfnormacuenta::FormClose() { CNormas->cerrar(); }
