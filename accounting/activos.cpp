/*
 * Lists the rows of ACTIVOS_FIJOS in a grid and starts the other asset windows on them. The
 * constructor builds the widgets and wires keys and buttons; FormCreate then loads the accounting
 * period and opens the first query, and each search rebuilds that query through abrir_lista. Most
 * buttons end in abrir_activo, which checks the access option, leaves the current code in
 * Tfdmcnt.activo_elegido and opens the window by class name. That same field carries the answer
 * back when the list serves as a picker. FormActivate rereads the rows whenever the window becomes
 * active again, keeping the cursor on the same asset.
 */
#include "accounting/activos.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "platform/programa.h"
#include "ui/busqueda.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;

namespace {

const QString kSinAccesoActivos = "Acceso no permitido. comuníquese con el administrador del sistema.";
// Shared by the first query and by every search, so the grid headings, the ACFJ_COD that
// codigo_actual reads and the refresh find the same fields whichever statement is open.
const QString kColumnasActivos =
    "ACFJ_COD, ACFJ_DESC, ACFJ_FECING, ACFJ_FECGAR, ACFJ_MODELO, ACFJ_MARCA, ACFJ_ACTIVO, ACFJ_DEP";

}  // namespace

// The fixed-asset register's list ("Activos fijos"): searched by code or description, and the door to every other asset
// window (new asset, editing, deletion, value revision, retirement, depreciation runs, the asset's vouchers, the
// catalogue). It is also the asset picker: the posting review runs it modally with its buttons hidden, and a voucher
// line opens it as a companion that leaves the chosen code in Tfdmcnt.activo_elegido.
Tfactivos::Tfactivos(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("factivos");
  setWindowTitle("Activos fijos");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(740, 304, 140, 125);
  resize(740, 304);

  QActivos = new kv::ClientDataSet("QActivos", this);
  QActivos->set_conexion(&fdm->Ketrova);
  QActivos->set_origen("QActivos");
  DBGrid1 = new kv::Grilla(QActivos, "Activos fijos", "Activos", this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setSortingEnabled(true);
  // Section -1 means no sorted column, so the rows keep the order of the query until the user
  // clicks a heading.
  DBGrid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  DBGrid1->setAlternatingRowColors(true);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The chosen row: blue with yellow text while the grid has the focus, grey with white text otherwise.
  DBGrid1->setStyleSheet(
      "QTableView { selection-background-color: gray; selection-color: white; }"
      "QTableView:focus { selection-background-color: blue; selection-color: yellow; }");
  DBGrid1->titulos = {{"ACFJ_COD", "Código"},      {"ACFJ_DESC", "Descripción"}, {"ACFJ_FECING", "Ingreso"},
                      {"ACFJ_FECGAR", "Garantía"}, {"ACFJ_MODELO", "Modelo"},    {"ACFJ_MARCA", "Marca"},
                      {"ACFJ_ACTIVO", "Activo"},   {"ACFJ_DEP", "Depreciar"}};
  DBGrid1->modelo()->casillas = {"ACFJ_ACTIVO", "ACFJ_DEP"};
  DBNavigator1 = new kv::Navegador(QActivos, this);
  // With these hidden the navigator offers no insert or delete; both go through SbNuevoClick and
  // SBBorrarClick, which check an access option first.
  for (QToolButton* b : {DBNavigator1->Insertar, DBNavigator1->Borrar, DBNavigator1->Cancelar}) b->hide();

  // The calls inside construir fill the member pointers (Buscar, SbNuevo, RaCodigo and so on). The
  // wiring below takes those pointers, so it has to come after this statement.
  construir(
      this,
      columna(
          {
              panel(Panel1, "Panel1",
                    rejilla({
                        {grupo(RGBuscar, "RGBuscar", "Buscar por: ",
                               fila({opcion(RaCodigo, "RaCodigo", "Códig&o", {.marcada = true}),
                                     opcion(RaDescripcion, "RaDescripcion", "Descri&pción")})),
                         casilla(CkDesorden, "CkDesorden", "Buscar e&n cualquier orden"),
                         casilla(ckfiltro, "ckfiltro", "Habilitar filtros")},
                        {etiqueta("Buscar:"), campo(Buscar, "Buscar", {.largo = 60}).estirar(1),
                         boton(SBBuscar, "SBBuscar", "Buscar")},
                    })),
              control(kv::grilla_con_filtros(DBGrid1, this)).estirar(1),
              fila({control(DBNavigator1, "DBNavigator1"),
                    nuevo<QToolButton>(Refrescar, "Refrescar",
                                       [](QToolButton* b) {
                                         b->setText("Refrescar");
                                         b->setFocusPolicy(Qt::NoFocus);
                                       }),
                    estirar()}),
              panel(Panel2, "Panel2",
                    fila({boton(SbNuevo, "SbNuevo", "F5: Nuevo"), boton(SBModificar, "SBModificar", "F4:Modificar"),
                          boton(SBBorrar, "SBBorrar", "F3:Eliminar"),
                          boton(AdvGlowButton4, "AdvGlowButton4", "F5.Deterioro"),
                          boton(AdvGlowButton2, "AdvGlowButton2", "F6:Dar Baja"),
                          boton(AdvGlowButton1, "AdvGlowButton1", "F7:Depreciar"),
                          boton(SpeedButton2, "SpeedButton2", "F8:Movto."),
                          boton(SpeedButton3, "SpeedButton3", "F9:Reporte"), estirar(),
                          boton(SBSelecciona, "SBSelecciona", "Selecciona"), boton(SBSalir, "SBSalir", "Esc:Salir")})),
          },
          4));

  // Enter anywhere is "Selecciona"; F6, F7 and F9 are buttons only.
  teclas->enter_como_tab = nullptr;
  teclas->agregar(Qt::Key_F3, [this] { SBBorrarClick(); });
  teclas->agregar(Qt::Key_F4, [this] { SBModificarClick(); });
  teclas->agregar(Qt::Key_F5, [this] { SbNuevoClick(); });
  teclas->agregar(Qt::Key_F8, [this] { MovimientosClick(); });
  // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter, so both are bound
  // to the same action.
  teclas->agregar(Qt::Key_Return, [this] { SBSeleccionaClick(); });
  teclas->agregar(Qt::Key_Enter, [this] { SBSeleccionaClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  // A line edit that gets the focus for a shortcut reason selects its whole text, so the next
  // search can be typed straight over the last one.
  teclas->agregar(Qt::Key_F12, Qt::ShiftModifier, [this] { Buscar->setFocus(Qt::ShortcutFocusReason); });
  kv::al_pulsar(SBBuscar, [this] { SBBuscarClick(); });
  kv::al_pulsar(SbNuevo, [this] { SbNuevoClick(); });
  kv::al_pulsar(SBModificar, [this] { SBModificarClick(); });
  kv::al_pulsar(SBBorrar, [this] { SBBorrarClick(); });
  kv::al_pulsar(AdvGlowButton4, [this] { DeterioroClick(); });
  kv::al_pulsar(AdvGlowButton2, [this] { DarBajaClick(); });
  kv::al_pulsar(AdvGlowButton1, [this] { DepreciarClick(); });
  kv::al_pulsar(SpeedButton2, [this] { MovimientosClick(); });
  kv::al_pulsar(SpeedButton3, [this] { ReporteClick(); });
  kv::al_pulsar(SBSelecciona, [this] { SBSeleccionaClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  connect(Refrescar, &QToolButton::clicked, this, [this] { kv::proteger([this] { QActivos->refrescar(); }); });
  connect(ckfiltro, &QCheckBox::toggled, this, [this](bool si) { DBGrid1->mostrar_filtros(si); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { kv::proteger([this] { SBSeleccionaClick(); }); });
}

void Tfactivos::FormCreate() {
  // The asset windows work in the user's accounting period, wherever the list was opened from.
  fdmcnt->cargue_periodo();
  fdm->ConfigurarProviders(this);
  // A picker closed without "Selecciona" gives its opener no choice.
  if (fdm->modo_seleccion) kv::fijar_resultado_modal(this, QDialog::Rejected);
  // The opener's flag is good for one opening: it is read just above and cleared here. Left set,
  // the next ordinary opening of the list would also be treated as a picker.
  fdm->modo_seleccion = false;
  kv::pintar_panel(Panel2);
  // This first list has no ORDER BY, so its order is whatever the database returns; a search, even
  // an empty one, adds the order.
  QActivos->set_sql("SELECT " + kColumnasActivos + " FROM ACTIVOS_FIJOS");
  QActivos->abrir();
  DBGrid1->setFocus();
}

void Tfactivos::FormActivate() {
  // Assets created, changed or deleted in the other asset windows show as soon as the list is back.
  if (!QActivos->activo()) return;
  // The code is taken before the refresh and the row is looked up by it afterwards, because
  // positions shift when assets come and go. With the cursor on COMP-003 in the third row,
  // deleting COMP-001 moves that asset to the second row, and the search by code still finds it.
  const QString codigo = codigo_actual();
  QActivos->refrescar();
  if (!codigo.isEmpty()) QActivos->localizar("ACFJ_COD", codigo);
}

// An empty result means there is no current asset, and SBBorrarClick relies on it to stop. The
// dataset is tested for being open and not empty before the field is read, and blanks around the
// code are cut so that it can serve as a key.
QString Tfactivos::codigo_actual() const {
  if (!QActivos->activo() || QActivos->vacio()) return {};
  return kv::texto_valor(QActivos->valor("ACFJ_COD")).trimmed();
}

// Replaces the open query. The condition and the order are joined into the statement as text, so
// they must be SQL made by the program; what the user typed belongs in the parameter. With no
// condition and ACFJ_DESC as order the statement ends in "FROM ACTIVOS_FIJOS ORDER BY ACFJ_DESC".
void Tfactivos::abrir_lista(const QString& condicion, const QVariant& parametro, const QString& orden) {
  QActivos->cerrar();
  QActivos->set_sql("SELECT " + kColumnasActivos + " FROM ACTIVOS_FIJOS" +
                    (condicion.isEmpty() ? QString() : " WHERE " + condicion) + " ORDER BY " + orden);
  // An empty search may follow a filtered one. Its statement has no "?", so the value bound for
  // the earlier search has to go before opening.
  QActivos->limpiar_parametros();
  // A default-built QVariant is not valid and stands for "nothing to bind". A valid one goes with
  // a condition that holds its placeholder.
  if (parametro.isValid()) QActivos->set_parametros({parametro});
  QActivos->abrir();
}

void Tfactivos::SBBuscarClick() {
  // One column serves both the condition and the order, so a search by description also comes
  // sorted by description.
  const QString columna = RaCodigo->isChecked() ? "ACFJ_COD" : "ACFJ_DESC";
  const QString texto = Buscar->text();
  // An empty box is the way back to the full register, now sorted by the chosen column.
  if (texto.isEmpty()) {
    abrir_lista({}, {}, columna);
    return;
  }
  // Filled in by condicion_busqueda along with the condition it returns; the two must travel
  // together to abrir_lista.
  QVariant parametro;
  const QString condicion = kv::condicion_busqueda(columna, texto, CkDesorden->isChecked(), false, parametro);
  abrir_lista(condicion, parametro, columna);
}

// Common path of the buttons that open a window. Option 0 skips the access check, as
// MovimientosClick does; any other option must be granted or nothing opens and activo_elegido
// stays as it was. The code is stored before abrir_hija so that it is already there while the new
// window starts. On an empty list the stored code is empty and the window is still requested.
void Tfactivos::abrir_activo(const QString& clase, int opcion, bool con_codigo) {
  if (opcion > 0 && !fdm->valide_acceso("CONTABILIDAD", opcion)) {
    kv::mostrar(kSinAccesoActivos);
    return;
  }
  if (con_codigo) fdmcnt->activo_elegido = codigo_actual();
  // Nobody took the code: it must not read as a choice.
  if (!abrir_hija(clase) && con_codigo) fdmcnt->activo_elegido.clear();
}

// Passes no code, so whatever activo_elegido held stays there. Creating and editing share access
// option 170.
void Tfactivos::SbNuevoClick() { abrir_activo("Tfnvoactivo", 170, false); }

void Tfactivos::SBModificarClick() { abrir_activo("Tfedtactivo", 170, true); }

void Tfactivos::DeterioroClick() { abrir_activo("Tfvalactivo", 174, true); }

void Tfactivos::DarBajaClick() { abrir_activo("Tfbajaactivo", 175, false); }

void Tfactivos::DepreciarClick() { abrir_activo("Tfbuscdep", 173, false); }

void Tfactivos::MovimientosClick() { abrir_activo("Tfmovactivo", 0, true); }

void Tfactivos::ReporteClick() { abrir_activo("Tfcataactivos", 176, false); }

// Access comes first, then the need for a current row, then the user's confirmation, so a user
// without option 172 never reaches the question. Nothing is deleted until all three have passed.
void Tfactivos::SBBorrarClick() {
  if (!fdm->valide_acceso("CONTABILIDAD", 172)) {
    kv::mostrar(kSinAccesoActivos);
    return;
  }
  const QString codigo = codigo_actual();
  if (codigo.isEmpty()) return;
  if (!kv::dialogos().pregunta(this, kv::nombre_programa(), "Desea borrar definitivamente el activo " + codigo + " ?"))
    return;
  // The list is reread only when borre_activo reports success; otherwise the rows and the cursor
  // stay as they are.
  if (fdmcnt->borre_activo(codigo)) QActivos->refrescar();
}

// The code is stored before closing because the opener reads it from Tfdmcnt. isHidden tells
// whether the button itself was hidden, not whether it is visible on screen at the moment, which
// is what makes it usable as the mark of a picker. A modal picker ends with Accepted, replacing
// the Rejected set in FormCreate.
void Tfactivos::SBSeleccionaClick() {
  fdmcnt->activo_elegido = codigo_actual();
  // The hidden "F5: Nuevo" tells a modal picker from a companion window.
  if (SbNuevo->isHidden())
    cerrar_con(QDialog::Accepted);
  else
    cerrar();
}

// Closes the query but leaves activo_elegido alone: a choice just made must outlive this window
// for its opener to take it.
void Tfactivos::FormClose() { QActivos->cerrar(); }
