/*
 * Builds a template picker: the filters become a parameterised query, its rows fill a grid, and
 * the current row's key goes back to the opener. FormCreate loads the type list and runs a first
 * unfiltered search. Later searches rebuild the SQL from the filters as they stand, while
 * reactivation only refreshes the last one. Selection mode is taken once from fdm and decides
 * whether the window closes with a dialog result or plainly.
 */
#include "accounting/buscplantilla.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "ui/busqueda.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;

namespace {
// A marker for "no type filter": SpeedButton5Click compares against it and never binds it to the
// query.
const QString kTodosBuscplantilla = "__";
}

// "Búsqueda de plantillas": the voucher templates filtered by type ("Todos" for every type), prefix, and words of the
// concept and the reference; "Seleccionar" (Enter, double click) hands the chosen template's key back in
// Tfdmcnt.plantilla_elegida and closes. The voucher entry and the editor open it as a companion and apply the template
// on their next activation; the posting review sets the type, runs the search and shows it modally.
Tfbuscplantilla::Tfbuscplantilla(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fbuscplantilla");
  setWindowTitle("Búsqueda de plantillas");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(553, 351, 120, 120);
  resize(553, 351);

  QPlantilla = new kv::ClientDataSet("QPlantilla", this);
  QPlantilla->set_conexion(&fdm->Ketrova);
  QPlantilla->set_origen("QPlantilla");
  DBGrid1 = new kv::Grilla(QPlantilla, "Plantillas", "Plantillas", this);
  DBGrid1->titulos = {
      {"TICO_COD", "Tipo"}, {"PRCO_PREF", "Prefijo"}, {"PLAN_CONCEPTO", "Concepto"}, {"PLAN_REFER", "Ref."}};
  // PLAN_ID is hidden but must stay in the query, as SBSeleccionarClick reads it from the current
  // row.
  DBGrid1->ocultos = {"PLAN_ID", "PLAN_USUARIO"};
  DBGrid1->setStyleSheet(
      "QTableView::item:selected:active { background: blue; color: yellow; }"
      "QTableView::item:selected:!active { background: grey; color: white; }");
  DBNavigator1 = new kv::Navegador(QPlantilla, this);
  for (QToolButton* b : {DBNavigator1->Insertar, DBNavigator1->Borrar, DBNavigator1->Cancelar}) b->hide();

  construir(this, columna({
                      fila({etiqueta("Tipo:"), lista(LTipo, "LTipo", {.ancho = 220}), etiqueta("Prefijo:"),
                            campo(EPrefijo, "EPrefijo", {.ancho = 50, .largo = 4}), estirar(),
                            boton(SpeedButton5, "SpeedButton5", "Buscar")}),
                      fila({etiqueta("Concepto:"), campo(EConcepto, "EConcepto", {.largo = 60}).estirar(2),
                            etiqueta("Referencia:"), campo(EReferencia, "EReferencia", {.ancho = 90, .largo = 8})}),
                      control(DBGrid1, "DBGrid1").estirar(1),
                      fila({control(DBNavigator1, "DBNavigator1"), estirar()}),
                      panel(Panel1, "Panel1",
                            fila({boton(SBSeleccionar, "SBSeleccionar", "Seleccionar"), estirar(),
                                  boton(SBSalir, "SBSalir", "Esc:Salir")})),
                  }));

  // Enter selects, even from the filters; Shift+F12 goes to the type list.
  teclas->enter_como_tab = nullptr;
  teclas->agregar(Qt::Key_Return, [this] { SBSeleccionarClick(); });
  // Qt reports the keypad's Enter as a different key from Return, so both need binding.
  teclas->agregar(Qt::Key_Enter, [this] { SBSeleccionarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  teclas->agregar(Qt::Key_F12, Qt::ShiftModifier, [this] { LTipo->setFocus(); });
  kv::al_pulsar(SpeedButton5, [this] { SpeedButton5Click(); });
  kv::al_pulsar(SBSeleccionar, [this] { SBSeleccionarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  // The clicked index is ignored; the handler works on the dataset's current row.
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { kv::proteger([this] { SBSeleccionarClick(); }); });
}

void Tfbuscplantilla::FormCreate() {
  fdm->modo_mantenimiento = false;
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  // The shared flag is copied and cleared at once, so the next window that reads it does not
  // inherit this one's mode.
  modo_seleccion_ = fdm->modo_seleccion;
  fdm->modo_seleccion = false;
  // Rejected is set beforehand, so leaving by Esc or "Salir" counts as no choice; only
  // SBSeleccionarClick replaces it with Accepted.
  if (modo_seleccion_) kv::fijar_resultado_modal(this, QDialog::Rejected);
  LTipo->addItem("Todos", kTodosBuscplantilla);
  for (const QVariantList& f :
       kv::filas(fdm->Ketrova, "SELECT TICO_COD, TICO_NOM FROM TIPO_COMPROBANTE ORDER BY TICO_COD"))
    LTipo->addItem(kv::texto_valor(f[1]).trimmed(), kv::texto_valor(f[0]).trimmed());
  LTipo->setCurrentIndex(-1);
  SpeedButton5Click();
}

// Needs the list FormCreate fills. An unknown code gives -1, which clears the selection, so a
// later search would cover every type. It does not search by itself.
bool Tfbuscplantilla::elegir_tipo(const QString& codigo) {
  const int i = LTipo->findData(codigo.trimmed());
  LTipo->setCurrentIndex(i);
  return i >= 0;
}

void Tfbuscplantilla::FormActivate() {
  kv::proteger([this] {
    // Text typed in the filters since the last search has no effect here, because only
    // SpeedButton5Click changes the SQL.
    if (QPlantilla->activo()) QPlantilla->refrescar();
  });
}

// Every value is bound; the concept and reference are looked for anywhere, their own % and _ as they are.
void Tfbuscplantilla::SpeedButton5Click() {
  // Each condition is added together with its parameter, which keeps the question marks and values
  // in the same order. Type CE with prefix 01 gives "WHERE TICO_COD = ? AND PRCO_PREF = ?" with
  // CE, 01; with no filters the WHERE disappears.
  QStringList condiciones;
  QVariantList parametros;
  const QString tipo = LTipo->currentIndex() >= 0 ? LTipo->currentData().toString() : QString();
  if (!tipo.isEmpty() && tipo != kTodosBuscplantilla) {
    condiciones << "TICO_COD = ?";
    parametros << tipo;
  }
  if (!EPrefijo->text().trimmed().isEmpty()) {
    condiciones << "PRCO_PREF = ?";
    parametros << EPrefijo->text().trimmed();
  }
  for (auto [campo, columna] : {std::pair{EConcepto, "PLAN_CONCEPTO"}, std::pair{EReferencia, "PLAN_REFER"}}) {
    if (campo->text().isEmpty()) continue;
    QVariant p;
    condiciones << kv::condicion_busqueda(columna, campo->text(), true, false, p);
    parametros << p;
  }
  QPlantilla->set_sql("SELECT * FROM PLANTILLA_ENCABEZADO" +
                      (condiciones.isEmpty() ? QString() : " WHERE " + condiciones.join(" AND ")) +
                      " ORDER BY TICO_COD, PRCO_PREF");
  QPlantilla->set_parametros(parametros);
  QPlantilla->abrir();
  DBGrid1->aplicar_columnas();
}

void Tfbuscplantilla::SBSeleccionarClick() {
  // With no row to choose, the window stays open and the previously stored key is untouched.
  if (!QPlantilla->activo() || QPlantilla->vacio()) return;
  // Stored before closing, so the opener finds it on return. Cancelling leaves the old value
  // there, so a modal caller must check the result first.
  fdmcnt->plantilla_elegida = kv::texto_valor(QPlantilla->valor("PLAN_ID")).trimmed();
  if (modo_seleccion_)
    cerrar_con(QDialog::Accepted);
  else
    cerrar();
}

void Tfbuscplantilla::FormClose() { QPlantilla->cerrar(); }
