/*
 * Lists the rows of DEPRECIACION and opens, starts or deletes the run under the cursor.
 * compone_query is the centre: it builds the statement from the two filter fields and an optional
 * order, and the opening, the search button, the headings and a deletion all go through it. The
 * voucher to edit is handed over in Tfdmcnt.id_comprobante, set just before the editor opens.
 */
#include "accounting/buscdep.h"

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
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;

namespace {
// Serves twice: as the SELECT list and as the set of names a heading may put into ORDER BY.
// ENCO_CONSEC and DEPR_ID are hidden in the grid but must stay, because editing and deleting read
// them from the current row.
const QStringList kColumnasBuscdep = {"TICO_COD",  "PRCO_PREF",   "ENCO_NUMERO", "DEPR_FECHA",
                                      "DEPR_CONC", "ENCO_CONSEC", "DEPR_ID"};
}

Tfbuscdep::Tfbuscdep(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fbuscdep");
  setWindowTitle("Depreciaciones");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(140, 135);
  QDeprecia = new kv::ClientDataSet("QDeprecia", this);
  QDeprecia->set_conexion(&fdm->Ketrova);
  DBGrid1 = new kv::Grilla(QDeprecia, "Depreciaciones", "Depreciaciones", this);
  DBGrid1->titulos = {{"TICO_COD", "Comp."},
                      {"PRCO_PREF", "Pref."},
                      {"ENCO_NUMERO", "Número"},
                      {"DEPR_FECHA", "Fecha"},
                      {"DEPR_CONC", "Concepto"}};
  DBGrid1->ocultos = {"ENCO_CONSEC", "DEPR_ID"};
  DBNavigator1 = new kv::Navegador(QDeprecia, this);
  for (QToolButton* b : {DBNavigator1->Insertar, DBNavigator1->Borrar, DBNavigator1->Cancelar}) b->hide();
  // The test avoids refreshing a query that is not open.
  DBNavigator1->mostrar_refrescar([this] {
    if (QDeprecia->activo()) QDeprecia->refrescar();
  });
  construir(
      this,
      columna({fila({etiqueta("Concepto:"), campo(EConcepto, "EConcepto", {.largo = 60}).estirar(1), etiqueta("Fecha:"),
                     campo(EFecha, "EFecha", {.ancho = 80, .largo = 8}), boton(SBBuscar, "SBBuscar", "Buscar")}),
               control(DBGrid1, "DBGrid1").estirar(1), fila({control(DBNavigator1, "DBNavigator1"), estirar()}),
               panel(Panel1, "Panel1",
                     fila({boton(SBNuevo, "SBNuevo", "F5: Nuevo"), boton(SBModificar, "SBModificar", "F4:Modificar"),
                           boton(SBEliminar, "SBEliminar", "F3:Eliminar"), estirar(),
                           boton(SBSalir, "SBSalir", "Esc:Salir")}))}));
  teclas->agregar(Qt::Key_F5, [this] { SBNuevoClick(); });
  teclas->agregar(Qt::Key_F4, [this] { SBModificarClick(); });
  teclas->agregar(Qt::Key_F3, [this] { SBEliminarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  teclas->agregar(Qt::Key_F12, Qt::ShiftModifier, [this] { EConcepto->setFocus(Qt::ShortcutFocusReason); });
  kv::al_pulsar(SBBuscar, [this] { compone_query(); });
  kv::al_pulsar(SBNuevo, [this] { SBNuevoClick(); });
  kv::al_pulsar(SBModificar, [this] { SBModificarClick(); });
  kv::al_pulsar(SBEliminar, [this] { SBEliminarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  // Enter moves back and forth between the two filters and does not search; that takes the button.
  connect(EConcepto, &QLineEdit::returnPressed, EFecha, [this] { EFecha->setFocus(); });
  connect(EFecha, &QLineEdit::returnPressed, EConcepto, [this] { EConcepto->setFocus(); });
  // The section number is used as the position of the field in the dataset, which holds because
  // the query selects the columns in list order. Section 3 is DEPR_FECHA, so that click sorts by
  // date. A number past the last field, or a name outside the list, gives an empty order and so
  // the default one.
  connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int seccion) {
    const QString campo = seccion < QDeprecia->campos() ? QDeprecia->campo(seccion).nombre : QString();
    compone_query(kColumnasBuscdep.contains(campo) ? campo : QString());
  });
  resize(715, 278);
}

void Tfbuscdep::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  compone_query();
}

// Refreshes the query as it was last built; filter text typed since then has no effect until a new
// search.
void Tfbuscdep::FormActivate() {
  if (QDeprecia->activo()) QDeprecia->refrescar();
}

// Each condition and its value are added together, so the values line up with the placeholders.
// With "equipo" and 20261201 the statement gets "WHERE DEPR_CONC CONTAINING ? AND DEPR_FECHA >= ?"
// and two values in that order; with both fields blank there is no WHERE.
void Tfbuscdep::compone_query(const QString& orden) {
  QStringList condiciones;
  QVariantList parametros;
  // The typed texts go as parameters, never into the statement.
  if (!EConcepto->text().trimmed().isEmpty()) {
    // Firebird's CONTAINING finds the text anywhere in the concept and ignores upper and lower
    // case.
    condiciones << "DEPR_CONC CONTAINING ?";
    parametros << EConcepto->text().trimmed();
  }
  if (!EFecha->text().trimmed().isEmpty()) {
    condiciones << "DEPR_FECHA >= ?";
    parametros << EFecha->text().trimmed();
  }
  QString sql = "SELECT " + kColumnasBuscdep.join(", ") + " FROM DEPRECIACION";
  if (!condiciones.isEmpty()) sql += " WHERE " + condiciones.join(" AND ");
  sql += orden.isEmpty() ? " ORDER BY TICO_COD DESC, PRCO_PREF DESC, ENCO_NUMERO DESC" : " ORDER BY " + orden;
  QDeprecia->cerrar();
  QDeprecia->set_sql(sql);
  QDeprecia->set_parametros(parametros);
  QDeprecia->abrir();
}

void Tfbuscdep::SBNuevoClick() { abrir_hija("Tfcalculadep"); }

// An empty list gives an empty id, and the editor is still requested. If the window does not open,
// the id is cleared so that it does not linger in Tfdmcnt for a later window.
void Tfbuscdep::SBModificarClick() {
  fdmcnt->id_comprobante = QDeprecia->vacio() ? QString() : kv::texto_valor(QDeprecia->valor("ENCO_CONSEC")).trimmed();
  if (!abrir_hija("Tfedtmovimien")) fdmcnt->id_comprobante.clear();
}

void Tfbuscdep::SBEliminarClick() {
  if (QDeprecia->vacio()) return;
  // After a deletion the list is built again and not just refreshed, so it returns to the default
  // order and picks up whatever the filter fields now hold.
  if (fdmcnt->borre_depreciacion(QDeprecia->valor("DEPR_ID").toInt())) compone_query();
}
