/*
 * Lists the articles for searching, choosing, creating, changing and deleting, with two small
 * forms for the creating and changing. The list and its callers exchange a code through
 * fdm->codigo_articulo_lista: choosing a row leaves it there, and the change form takes it from
 * there and empties it. Both forms share a base that holds one ARTICULO row in a dataset, writes
 * the linked fields to it on saving and drops what was not stored on closing. The list reads its
 * rows again when it is activated, which shows what a form has saved.
 */
#include "articles/articulos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "articles/listas_articulo.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "data/sello_cambio.h"
#include "platform/dialogos.h"
#include "platform/programa.h"
#include "ui/busqueda.h"
#include "ui/construir.h"
#include "ui/enlace.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;

namespace {

// The blank at the end is needed, because SBBuscarClick adds "where" straight after it.
const char* const kBaseArticulos = "select arti_cod, arti_des, arti_unidad from articulo ";
const char* const kDenegadoArticulos = "Acceso no permitido. comuníquese con el administrador del sistema.";

}  // namespace

// --- the list ------------------------------------------------------------------------------------------------

// The plain list of the articles (code, description, unit) with its search by code or description, used as a picker by
// the windows that need an article code (the choice is left in Tfdm.codigo_articulo_lista), and its two small forms
// that create an article with only code, description and unit or change those three values.
Tfarticulos::Tfarticulos(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("farticulos");
  setWindowTitle("Artículos del inventario");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(760, 520, 140, 125);
  resize(760, 520);

  CArticulos = new kv::ClientDataSet("CArticulos", this);
  CArticulos->set_conexion(&fdm->Ketrova);
  CArticulos->set_origen("QArticulos");
  DBGrid1 = new kv::Grilla(CArticulos, "Artículos del inventario", "Articulos", this);
  DBNavigator1 = new kv::Navegador(CArticulos, this);
  // Without these buttons, new and delete go through SBNuevoClick and SBBorrarClick, which check
  // access, and delete also asks for confirmation.
  for (QToolButton* b : {DBNavigator1->Insertar, DBNavigator1->Borrar, DBNavigator1->Cancelar}) b->hide();
  BRefrescar = new QToolButton(this);
  BRefrescar->setObjectName("BRefrescar");
  BRefrescar->setText("↻");
  BRefrescar->setToolTip("Refrescar datos");
  // A click on this button leaves the focus in the grid or the search field, where the user was
  // working.
  BRefrescar->setFocusPolicy(Qt::NoFocus);
  BRefrescar->setAutoRaise(true);

  construir(
      this,
      columna(
          {
              panel("Panel1",
                    rejilla({
                        {etiqueta("Buscar por: "),
                         fila({opcion(RaCodigo, "RaCodigo", "Códig&o"),
                               opcion(RaDescripcion, "RaDescripcion", "Descri&pción", {.marcada = true}), estirar()}),
                         nada()},
                        {nada(), campo(EBuscar, "EBuscar", {.largo = 300}).estirar(1),
                         boton(SBBuscar, "SBBuscar", "Buscar")},
                        {nada(),
                         fila({casilla(ckDesorden, "ckDesorden", "Buscar e&n cualquier orden"),
                               casilla(ckFiltros, "ckFiltros", "Habilitar filtros"), estirar()}),
                         nada()},
                    })),
              fila({control(DBNavigator1, "DBNavigator1"), control(BRefrescar), estirar()}),
              control(kv::grilla_con_filtros(DBGrid1, this)).estirar(1),
              panel(
                  "Panel2",
                  fila({boton(SBSelec, "SBSelec", "Selecciona"), boton(SBNuevo, "SBNuevo", "F5:Nuevo"),
                        boton(SBModificar, "SBModificar", "F4:Modificar"), boton(SBBorrar, "SBBorrar", "F3:Eliminar"),
                        boton(SBSaldos, "SBSaldos", "F8:Saldos"), estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")})),
          },
          4));
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->titulos = {{"ARTI_COD", "Código"}, {"ARTI_DES", "Descripción"}, {"ARTI_UNIDAD", "Unidad"}};
  // The chosen cell: blue and yellow while the grid has the focus, gray and white otherwise.
  DBGrid1->setStyleSheet(
      "QTableView { selection-background-color: gray; selection-color: white; }"
      "QTableView:focus { selection-background-color: blue; selection-color: yellow; }");

  // Enter chooses here; it does not move on as Tab.
  teclas->enter_como_tab = nullptr;
  // Qt reports the main key as Key_Return and the one on the numeric keypad as Key_Enter, so both
  // are needed.
  teclas->agregar(Qt::Key_Return, [this] { Enter(); });
  teclas->agregar(Qt::Key_Enter, [this] { Enter(); });
  teclas->agregar(Qt::Key_F5, [this] { SBNuevoClick(); });
  teclas->agregar(Qt::Key_F4, [this] { SBModificarClick(); });
  teclas->agregar(Qt::Key_F3, [this] { SBBorrarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  teclas->agregar(Qt::Key_F12, Qt::ShiftModifier, [this] { EBuscar->setFocus(Qt::ShortcutFocusReason); });
  kv::al_pulsar(SBBuscar, [this] { SBBuscarClick(); });
  kv::al_pulsar(SBSelec, [this] { SBSelecClick(); });
  kv::al_pulsar(SBNuevo, [this] { SBNuevoClick(); });
  kv::al_pulsar(SBModificar, [this] { SBModificarClick(); });
  kv::al_pulsar(SBBorrar, [this] { SBBorrarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  kv::al_pulsar(BRefrescar, [this] { CArticulos->refrescar(); });
  connect(ckFiltros, &QCheckBox::toggled, this, [this](bool si) { DBGrid1->mostrar_filtros(si); });
  // A double click chooses the row just as the button does; the signal is connected directly, so
  // it brings its own kv::proteger.
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { kv::proteger([this] { SBSelecClick(); }); });
}

void Tfarticulos::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  kv::pintar_panel(findChild<QFrame*>("Panel2"));
  // The first list has no search and no order by; an order is given from the first search on.
  abrir(kBaseArticulos, {});
  DBGrid1->setFocus();
}

void Tfarticulos::FormActivate() {
  // Back from a quick form: what it stored is listed.
  if (CArticulos->activo()) CArticulos->refrescar();
}

// Replaces the statement behind the grid. The dataset is closed first and the old parameters are
// removed, since a search has one and the full list has none: a value left from the last search
// would not fit the new statement. The grid's columns are set again after each opening.
void Tfarticulos::abrir(const QString& sql, const QVariantList& parametros) {
  sentencia_ = sql;
  parametros_ = parametros;
  CArticulos->cerrar();
  CArticulos->set_sql(sql);
  CArticulos->limpiar_parametros();
  if (!parametros.isEmpty()) CArticulos->set_parametros(parametros);
  CArticulos->abrir();
  DBGrid1->aplicar_columnas();
}

// An empty text lists every article, sorted by the chosen column. Otherwise the condition is built
// for that column: a search by code ends in "order by arti_cod", one by description in "order by
// arti_des". The text is tested untrimmed, so a single blank counts as a search.
void Tfarticulos::SBBuscarClick() {
  // The column comes from the window's own two choices, the text goes as a parameter.
  const QString columna = RaDescripcion->isChecked() ? "arti_des" : "arti_cod";
  const QString texto = EBuscar->text();
  if (texto.isEmpty()) {
    abrir(kBaseArticulos + QString(" order by ") + columna, {});
    return;
  }
  QVariant parametro;
  // Fills parametro as well as returning the condition, so it must run before the call to abrir
  // below.
  const QString condicion = kv::condicion_busqueda(columna, texto, ckDesorden->isChecked(), false, parametro);
  abrir(kBaseArticulos + QString("where ") + condicion + " order by " + columna, {parametro});
}

// Leaves the code for the caller and closes. On an empty list it does nothing and the window stays
// open. Leaving with Esc does not set the field, so a caller must not take it for a new choice
// unless it was emptied beforehand.
void Tfarticulos::SBSelecClick() {
  if (!CArticulos->activo() || CArticulos->vacio()) return;
  fdm->codigo_articulo_lista = CArticulos->texto("ARTI_COD").trimmed();
  cerrar();
}

// The option number selects the right asked for: 0 for creating and changing, 2 for deleting. The
// message is shown here, so callers only have to stop.
bool Tfarticulos::acceso(int opcion) {
  if (fdm->valide_acceso(TfdmArt::modulo_acceso(), opcion)) return true;
  kv::mostrar(kDenegadoArticulos);
  return false;
}

void Tfarticulos::SBNuevoClick() {
  if (acceso(0)) abrir_hija("Tfnvoarticulo");
}

// The code must be in the shared field before the form opens, because Tfedtarticulo reads it in
// FormCreate. The form then empties it, so a code sent for changing is not left behind as if it
// had been chosen.
void Tfarticulos::SBModificarClick() {
  if (!CArticulos->activo() || CArticulos->vacio() || !acceso(0)) return;
  fdm->codigo_articulo_lista = CArticulos->texto("ARTI_COD").trimmed();
  abrir_hija("Tfedtarticulo");
}

void Tfarticulos::SBBorrarClick() {
  if (!CArticulos->activo() || CArticulos->vacio()) return;
  // Taken once, before the question, so the article named there is the one deleted even if the
  // current row changes meanwhile.
  const QString codigo = CArticulos->texto("ARTI_COD").trimmed();
  if (!acceso(2)) return;
  if (!kv::dialogos().pregunta(this, kv::nombre_programa(),
                               "Desea borrar definitivamente el artículo " + codigo + " ?"))
    return;
  kv::ejecutar(fdm->Ketrova, "delete from articulo where arti_cod = ?", {codigo});
  CArticulos->refrescar();
}

// In the search field Enter searches; elsewhere it chooses the current row. With the filters on it
// chooses nothing, so Enter in a filter cannot close the window, and the button or a double click
// must be used.
void Tfarticulos::Enter() {
  if (focusWidget() == EBuscar)
    SBBuscarClick();
  else if (!ckFiltros->isChecked())
    SBSelecClick();
}

void Tfarticulos::FormClose() { CArticulos->cerrar(); }

// --- the quick forms -----------------------------------------------------------------------------------------

FormaArticulo::FormaArticulo(const QString& titulo, QWidget* parent) : kv::Ventana(parent) {
  setWindowTitle(titulo);
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(395, 190, 140, 125);
  resize(395, 190);
  CArticulo = new kv::ClientDataSet("CArticulo", this);
  CArticulo->set_conexion(&fdm->Ketrova);
  CArticulo->set_origen("QArticulo");
  CArticulo->set_sql("SELECT * FROM ARTICULO WHERE ARTI_COD = ?");
  CArticulo->set_tabla_actualizacion("ARTICULO", {"ARTI_COD"});
  // Titles are given after each opening, when the query's fields exist.
  CArticulo->despues_abrir = [](kv::ClientDataSet& ds) {
    ds.campo("ARTI_COD").titulo = "Código";
    ds.campo("ARTI_DES").titulo = "Descripción";
    ds.campo("ARTI_UNIDAD").titulo = "Unidad";
    ds.campo("GRUP_COD").titulo = "Grupo";
  };
  enlaces = new kv::Enlaces(CArticulo, this);
}

// Each derived constructor must call this after construir, which is what creates the fields and
// buttons used here. The base constructor cannot do it, as those pointers are not set yet at that
// point. Esc is left to each form because its meaning differs.
void FormaArticulo::construir_forma() {
  enlaces->campo(ECodigo, "ARTI_COD");
  enlaces->campo(EDes, "ARTI_DES");
  enlaces->campo(EUnidad, "ARTI_UNIDAD");
  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

// Saves in two steps: grabar posts the typed row to the dataset, then aplicar_cambios sends it to
// the database. The linked fields are written first, so the field that still has the focus is
// included. With no row loaded it does nothing and the form stays open.
void FormaArticulo::SBGrabarClick() {
  enlaces->escribir();
  if (!CArticulo->activo() || CArticulo->vacio()) return;
  // A refused post or apply keeps the form open with what was typed, to be mended.
  if (CArticulo->editando() && !fdm->protegido([this] { CArticulo->grabar(); })) return;
  // A result above 0 means the row was not stored. It has left edit by then, so it is put back and
  // shown again for another try.
  if (CArticulo->aplicar_cambios() > 0) {
    CArticulo->editar();
    enlaces->mostrar();
    return;
  }
  cerrar();
}

// Drops the row in edit first, then changes posted but not applied. After a successful save there
// is nothing left to drop.
void FormaArticulo::FormClose() {
  if (!CArticulo->activo()) return;
  CArticulo->cancelar();
  CArticulo->descartar_cambios();
  CArticulo->cerrar();
}

Tfnvoarticulo::Tfnvoarticulo(QWidget* parent) : FormaArticulo("Nuevo artículo", parent) {
  setObjectName("fnvoarticulo");
  auto* grupos = new kv::ClientDataSet("TGrupos", this);
  grupos->set_conexion(&fdm->Ketrova);
  grupos->set_sql("SELECT GRUP_COD, GRUP_NOM FROM GRUPO ORDER BY GRUP_NOM");
  // A local pointer is enough, since after this constructor the list is reached only through
  // enlaces.
  QComboBox* CBGrupo;
  construir(this,
            columna({formulario({
                         {"Código:", campo(ECodigo, "ECodigo", {.ancho = 130, .largo = 15})},
                         {"Descripción:", campo(EDes, "EDes", {.largo = 300})},
                         {"Unidad:", campo(EUnidad, "EUnidad", {.ancho = 80, .largo = 8})},
                         {"Grupo:", lista(CBGrupo, "CBGrupo")},
                     }),
                     estirar(),
                     fila({boton(SBGrabar, "SBGrabar", "F2:Grabar"), boton(SBCancelar, "SBCancelar", "Esc:Cancelar"),
                           estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")})},
                    4));
  construir_forma();
  // Every article belongs to a group (the table requires one).
  grupos->abrir();
  enlaces->lista(CBGrupo, "GRUP_COD", grupos, "GRUP_COD",
                 [](const kv::ClientDataSet& g, int f) { return g.valor(f, "GRUP_NOM").toString(); });
  // Gives each new row its starting values, and so must be in place before FormCreate adds the
  // first one. Cancelar adds another row and gets the same values again, for example "UNIDAD" as
  // the unit.
  CArticulo->al_nuevo_registro = [](kv::ClientDataSet& ds) {
    ds.set_valor("ARTI_DESVAR", "S");
    ds.set_valor("ARTI_TIPO", "A");
    ds.set_valor("ARTI_EXIST", "B");
    ds.set_valor("ARTI_UNIDAD", "UNIDAD");
    kv::selle_cambio(ds, "ARTI_USUARIO", fdm->usuario);
    ds.set_valor("TAIV_COD", 0);
    ds.set_valor("ESAR_COD", "A");
    defectos_tabla_articulo(ds);
  };
  teclas->agregar(Qt::Key_Escape, [this] { Cancelar(); });
  kv::al_pulsar(SBCancelar, [this] { Cancelar(); });
}

// A row can be added only to an open dataset, so the query is run first, with "0" as the code, and
// agregar then makes the row that is typed.
void Tfnvoarticulo::FormCreate() {
  fdm->ConfigurarProviders(this);
  CArticulo->set_parametros({"0"});
  CArticulo->abrir();
  CArticulo->agregar();
  enlaces->mostrar();
  ECodigo->setFocus();
}

// Empties the form without closing it: the typed row and its pending changes are dropped and a
// fresh one with the starting values takes their place. Esc does this here, while SBSalir closes
// the form.
void Tfnvoarticulo::Cancelar() {
  CArticulo->cancelar();
  CArticulo->descartar_cambios();
  CArticulo->agregar();
  enlaces->mostrar();
  ECodigo->setFocus();
}

Tfedtarticulo::Tfedtarticulo(QWidget* parent) : FormaArticulo("Modificar artículo", parent) {
  setObjectName("fedtarticulo");
  construir(
      this,
      columna({formulario({
                   {"Código:", campo(ECodigo, "ECodigo", {.ancho = 130, .largo = 15})},
                   {"Descripción:", campo(EDes, "EDes", {.largo = 300})},
                   {"Unidad:", campo(EUnidad, "EUnidad", {.ancho = 80, .largo = 8})},
               }),
               estirar(),
               fila({boton(SBGrabar, "SBGrabar", "F2: Grabar"), estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")})},
              4));
  construir_forma();
  // Unlike in the new-article form, Esc closes this one, and FormClose drops the changes.
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
}

// Loads the article left by the list and puts it in edit. If the code no longer exists the fields
// show no article, and SBGrabarClick finds no row to save.
void Tfedtarticulo::FormCreate() {
  fdm->ConfigurarProviders(this);
  CArticulo->set_parametros({fdm->codigo_articulo_lista});
  fdm->codigo_articulo_lista.clear();
  CArticulo->abrir();
  if (!CArticulo->vacio()) {
    CArticulo->editar();
    // The user's stamp is a change to the row, so it comes after editar and is stored, or dropped,
    // together with the typed values.
    kv::selle_cambio(*CArticulo, "ARTI_USUARIO", fdm->usuario);
  }
  enlaces->mostrar();
  EDes->setFocus();
}
