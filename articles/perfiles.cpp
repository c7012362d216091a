/*
 * Lists the rows of PERFIL_PRODUCCION in a search window and edits one row at a time in two forms
 * built on a shared base. Each listing goes through Tfbuscprefiles::abrir(), which swaps the SQL
 * and parameters of CPerfiles. The list and the edit form share fdmpro->perfil_elegido: the list
 * stores the code there before opening the form by its class name, and the form reads it in
 * FormCreate(). Saving and deleting both pass acceso_perfiles() before the database is touched.
 */
#include "articles/perfiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmpro.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "platform/programa.h"
#include "ui/busqueda.h"
#include "ui/construir.h"
#include "ui/enlace.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;

namespace {

// Ends before any where or order by, because the searches append their own clauses.
const char* const kBasePerfiles = "select PRRH_ID, PRRH_NOMBRE, PRRH_VRMINUTO from PERFIL_PRODUCCION";
const char* const kSinAccesoPerfiles = "Acceso no permitido. NO se grabarán los cambios.";

// Tells the user about a refusal itself, so callers only have to return on false.
bool acceso_perfiles() {
  if (fdm->valide_acceso("INVENTARIO", 53)) return true;
  kv::mostrar(kSinAccesoPerfiles);
  return false;
}

}  // namespace

// --- the search ------------------------------------------------------------------------------------------------

// The labour profiles ("Recurso Humano"): a kind of worker with its value per minute, which the labour lines of a
// product's composition take as their price. The search lists, finds, deletes and picks profiles (the choice left in
// Tfdmpro.perfil_elegido) and opens the two small forms that create and edit one.
Tfbuscprefiles::Tfbuscprefiles(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fbuscprefiles");
  setWindowTitle("Busqueda Perfiles de Producción");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(600, 304, 0, 0);
  resize(600, 304);
  CPerfiles = new kv::ClientDataSet("CPerfiles", this);
  CPerfiles->set_conexion(&fdm->Ketrova);
  CPerfiles->set_origen("QPerfiles");
  DBGrid1 = new kv::Grilla(CPerfiles, "Perfiles de producción", "Perfiles", this);
  DBGrid1->titulos = {{"PRRH_ID", "Código"}, {"PRRH_NOMBRE", "Nombre"}, {"PRRH_VRMINUTO", "Vr. Minuto"}};
  DBNavigator1 = new kv::Navegador(CPerfiles, this);
  // New rows and deletions go through SBNuevoClick() and SBBorrarClick(), which open a form or ask
  // and check access first, so the navigator's buttons for them are hidden.
  for (QToolButton* b : {DBNavigator1->Insertar, DBNavigator1->Borrar, DBNavigator1->Cancelar}) b->hide();
  construir(
      this,
      columna(
          {rejilla({
               {etiqueta("Buscar por: "),
                fila({opcion(RaCodigo, "RaCodigo", "Códig&o"),
                      opcion(RaDescripcion, "RaDescripcion", "Descri&pción", {.marcada = true}), estirar()}),
                nada()},
               {nada(), campo(EBuscar, "EBuscar", {.largo = 60}).estirar(1), boton(SBBuscar, "SBBuscar", "&Buscar")},
               {nada(),
                fila({casilla(ckDesorden, "ckDesorden", "Buscar e&n cualquier orden"),
                      casilla(ckFiltros, "ckFiltros", "Habilitar filtros"), estirar()}),
                nada()},
           }),
           fila({control(DBNavigator1, "DBNavigator1"), estirar()}),
           control(kv::grilla_con_filtros(DBGrid1, this)).estirar(1),
           panel("Panel1",
                 fila({boton(SBNuevo, "SBNuevo", "F5:&Nuevo"), boton(SBModificar, "SBModificar", "F4:&Modificar"),
                       boton(SBBorrar, "SBBorrar", "F3:&Eliminar"), estirar(),
                       boton(SBSelecciona, "SBSelecciona", "Enter:Selecciona")}))},
          4));
  DBGrid1->setObjectName("DBGrid1");
  // Enter searches or selects in this window, so its use as Tab is turned off before the keys are
  // added. Qt reports the main key as Key_Return and the keypad's as Key_Enter, and both are
  // needed.
  teclas->enter_como_tab = nullptr;
  teclas->agregar(Qt::Key_Return, [this] { Enter(); });
  teclas->agregar(Qt::Key_Enter, [this] { Enter(); });
  teclas->agregar(Qt::Key_F5, [this] { SBNuevoClick(); });
  teclas->agregar(Qt::Key_F4, [this] { SBModificarClick(); });
  teclas->agregar(Qt::Key_F3, [this] { SBBorrarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  teclas->agregar(Qt::Key_F12, Qt::ShiftModifier, [this] { EBuscar->setFocus(Qt::ShortcutFocusReason); });
  kv::al_pulsar(SBBuscar, [this] { SBBuscarClick(); });
  kv::al_pulsar(SBNuevo, [this] { SBNuevoClick(); });
  kv::al_pulsar(SBModificar, [this] { SBModificarClick(); });
  kv::al_pulsar(SBBorrar, [this] { SBBorrarClick(); });
  kv::al_pulsar(SBSelecciona, [this] { SBSeleccionaClick(); });
  connect(ckFiltros, &QCheckBox::toggled, this, [this](bool si) { DBGrid1->mostrar_filtros(si); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { kv::proteger([this] { SBSeleccionaClick(); }); });
}

void Tfbuscprefiles::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  kv::pintar_panel(findChild<QFrame*>("Panel1"));
  // The first listing has no order by, so the rows come in whatever order the server gives them
  // until a search is made.
  abrir(kBasePerfiles, {});
  DBGrid1->setFocus();
}

void Tfbuscprefiles::FormActivate() {
  // Back from the new or edit form: what it stored is listed.
  if (CPerfiles->activo()) CPerfiles->refrescar();
}

// Callers pass one value for each marker in their SQL, or an empty list when it has none.
void Tfbuscprefiles::abrir(const QString& sql, const QVariantList& parametros) {
  CPerfiles->cerrar();
  CPerfiles->set_sql(sql);
  // Values of the previous search must go: the full list has no marker to receive them.
  CPerfiles->limpiar_parametros();
  if (!parametros.isEmpty()) CPerfiles->set_parametros(parametros);
  CPerfiles->abrir();
  // Done after the open, since the query behind the grid has just been replaced.
  DBGrid1->aplicar_columnas();
}

// Chooses among three searches: an empty text lists everything sorted by the chosen column, a code
// without "cualquier orden" lists from that number on, and the rest goes through
// kv::condicion_busqueda().
void Tfbuscprefiles::SBBuscarClick() {
  // The column comes from the window's own two choices, the text goes as a parameter.
  const bool por_codigo = RaCodigo->isChecked();
  const QString columna = por_codigo ? "PRRH_ID" : "PRRH_NOMBRE";
  const QString texto = EBuscar->text();
  if (texto.isEmpty()) {
    abrir(kBasePerfiles + QString(" order by ") + columna, {});
    return;
  }
  if (por_codigo && !ckDesorden->isChecked()) {
    bool numero = false;
    // The conversion fails for a text such as "12a" and also for a number too large for an int;
    // both get the message and leave the listing as it was.
    const int desde = texto.trimmed().toInt(&numero);
    if (!numero) {
      kv::mostrar("El código del perfil es un número.");
      return;
    }
    // The code is a starting point and not an exact match: 12 lists 12, 13, 40 and so on, even
    // when 12 itself does not exist.
    abrir(kBasePerfiles + QString(" where PRRH_ID >= ? order by PRRH_ID"), {desde});
    return;
  }
  QVariant parametro;
  // The code is compared as text here, so the number is cast. Eleven characters hold the longest
  // 32-bit value, -2147483648. The order by still uses the plain column, so that codes sort as
  // numbers: 9 before 10.
  const QString condicion = kv::condicion_busqueda(por_codigo ? "CAST(PRRH_ID AS VARCHAR(11))" : columna, texto,
                                                   ckDesorden->isChecked(), false, parametro);
  abrir(kBasePerfiles + QString(" where ") + condicion + " order by " + columna, {parametro});
}

void Tfbuscprefiles::SBNuevoClick() { abrir_hija("Tfnvoperfil"); }

void Tfbuscprefiles::SBModificarClick() {
  if (!CPerfiles->activo() || CPerfiles->vacio()) return;
  // Must be set before the form is opened, because its FormCreate() looks the row up by this code.
  fdmpro->perfil_elegido = kv::texto_valor(CPerfiles->valor("PRRH_ID"));
  abrir_hija("Tfedtperfil");
}

void Tfbuscprefiles::SBBorrarClick() {
  if (!CPerfiles->activo() || CPerfiles->vacio()) return;
  // Read before the question, so that the row deleted is the one the question names.
  const QVariant codigo = CPerfiles->valor("PRRH_ID");
  if (!kv::dialogos().pregunta(this, kv::nombre_programa(), "Desea borrar el perfil " + kv::texto_valor(codigo) + " ?"))
    return;
  if (!acceso_perfiles()) return;
  // The delete runs directly on the connection, as CPerfiles is given no update table in this
  // window; the refresh then takes the row off the list.
  kv::ejecutar(fdm->Ketrova, "delete from PERFIL_PRODUCCION where PRRH_ID = ?", {codigo});
  CPerfiles->refrescar();
}

void Tfbuscprefiles::SBSeleccionaClick() {
  if (!CPerfiles->activo() || CPerfiles->vacio()) return;
  // The choice is handed over through this field and not through a return value, so it is set
  // before the window closes.
  fdmpro->perfil_elegido = kv::texto_valor(CPerfiles->valor("PRRH_ID"));
  cerrar();
}

// Enter in the search box searches; elsewhere it selects the current row. With the filters on it
// does nothing outside the box, so Enter typed in a filter does not pick a row and close the
// window.
void Tfbuscprefiles::Enter() {
  if (focusWidget() == EBuscar)
    SBBuscarClick();
  else if (!ckFiltros->isChecked())
    SBSeleccionaClick();
}

void Tfbuscprefiles::FormClose() { CPerfiles->cerrar(); }

// --- the forms ---------------------------------------------------------------------------------------------------

FormaPerfil::FormaPerfil(const QString& titulo, QWidget* parent) : kv::Ventana(parent) {
  setWindowTitle(titulo);
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(418, 210, 0, 0);
  resize(418, 210);
  CPerfil = new kv::ClientDataSet("CPerfil", this);
  CPerfil->set_conexion(&fdm->Ketrova);
  CPerfil->set_origen("QPerfil");
  // One query serves both forms: the edit form passes the code sought, the new form a value that
  // should match no row.
  CPerfil->set_sql("SELECT * FROM PERFIL_PRODUCCION WHERE PRRH_ID = ?");
  CPerfil->set_tabla_actualizacion("PERFIL_PRODUCCION", {"PRRH_ID"});
  CPerfil->despues_abrir = [](kv::ClientDataSet& ds) {
    ds.campo("PRRH_ID").titulo = "Código";
    ds.campo("PRRH_NOMBRE").titulo = "Descripción";
    ds.campo("PRRH_VRMINUTO").titulo = "Vr. Minuto";
  };
  // Created in the base constructor because construir_perfil(), run by the derived ones, binds the
  // fields through it.
  enlaces = new kv::Enlaces(CPerfil, this);
}

// The steps depend on their order: typed text goes into the row, access is checked, the row is
// posted, and the posted change is applied. The form closes only after the last one succeeds.
void FormaPerfil::SBGrabarClick() {
  // Until this call the typed text is only in the line edits, and the post below would miss it.
  enlaces->escribir();
  if (!CPerfil->activo() || CPerfil->vacio()) return;
  if (!acceso_perfiles()) return;
  // A refused post or apply keeps the form open with what was typed, to be mended.
  if (CPerfil->editando() && !fdm->protegido([this] { CPerfil->grabar(); })) return;
  if (CPerfil->aplicar_cambios() > 0) {
    // The post ended the edit, so after a refused apply the row is put back into edit and shown
    // again; otherwise the user could not correct it.
    CPerfil->editar();
    enlaces->mostrar();
    return;
  }
  cerrar();
}

// The question comes at each cancel, even when nothing was typed, since pending changes are not
// looked at.
void FormaPerfil::SBCancelarClick() {
  if (!kv::dialogos().pregunta(this, kv::nombre_programa(),
                               "Si cancela ahora perderá los datos no grabados, continuar?"))
    return;
  cerrar();
}

void FormaPerfil::FormClose() {
  if (!CPerfil->activo()) return;
  // Drops the row under edit and then any change posted but not applied, so that leaving the form
  // stores nothing. After a successful save there is nothing left to drop.
  CPerfil->cancelar();
  CPerfil->descartar_cambios();
  CPerfil->cerrar();
}

// Called from the derived constructors, since each gives its own caption for the value.
// construir() has to run first: it fills the widget pointers that the bindings and click handlers
// below use.
static void construir_perfil(FormaPerfil* f, const QString& etiqueta_valor) {
  construir(f, columna({formulario({
                            {"Código:", campo(f->ECodigo, "ECodigo", {.ancho = 90, .largo = 9})},
                            {"Descripción:", campo(f->ENombre, "ENombre", {.largo = 60})},
                            {etiqueta_valor, campo(f->EValor, "EValor", {.ancho = 110, .largo = 18})},
                        }),
                        estirar(),
                        fila({boton(f->SBGrabar, "SBGrabar", "F2: Grabar"), estirar(),
                              boton(f->SBCancelar, "SBCancelar", "Esc: Cancelar")})},
                       4));
  f->enlaces->campo(f->ECodigo, "PRRH_ID");
  f->enlaces->campo(f->ENombre, "PRRH_NOMBRE");
  f->enlaces->campo(f->EValor, "PRRH_VRMINUTO");
  f->teclas->agregar(Qt::Key_F2, [f] { f->SBGrabarClick(); });
  f->teclas->agregar(Qt::Key_Escape, [f] { f->SBCancelarClick(); });
  kv::al_pulsar(f->SBGrabar, [f] { f->SBGrabarClick(); });
  kv::al_pulsar(f->SBCancelar, [f] { f->SBCancelarClick(); });
}

Tfnvoperfil::Tfnvoperfil(QWidget* parent) : FormaPerfil("Nuevo Recurso Humano", parent) {
  setObjectName("fnvoperfil");
  construir_perfil(this, "Vr. Minuto:");
  // Runs when FormCreate() adds the row, so the value starts at zero and not at null.
  CPerfil->al_nuevo_registro = [](kv::ClientDataSet& ds) {
    ds.set_valor("PRRH_VRMINUTO", QVariant::fromValue(kv::Decimal()));
  };
}

void Tfnvoperfil::FormCreate() {
  fdm->ConfigurarProviders(this);
  // Opens the dataset for its fields alone: -1 finds no row as long as no profile has that code.
  // The new row can only be added once the dataset is open.
  CPerfil->set_parametros({-1});
  CPerfil->abrir();
  CPerfil->agregar();
  enlaces->mostrar();
  ECodigo->setFocus();
}

Tfedtperfil::Tfedtperfil(QWidget* parent) : FormaPerfil("Editar Recurso Humano", parent) {
  setObjectName("fedtperfil");
  construir_perfil(this, "Horas:");
}

void Tfedtperfil::FormCreate() {
  fdm->ConfigurarProviders(this);
  const QString codigo = fdmpro->perfil_elegido;
  bool numero = false;
  const int id = codigo.trimmed().toInt(&numero);
  // A code that is not a number, an empty one included, becomes -1 and ends in the message below
  // instead of an error; " 7 " is trimmed and looks up 7.
  CPerfil->set_parametros({numero ? id : -1});
  CPerfil->abrir();
  // Without a row the form stays open but is not put into edit, and SBGrabarClick() returns early
  // on the empty dataset.
  if (CPerfil->vacio()) {
    kv::mostrar("No se encontró el Recurso " + codigo);
  } else {
    CPerfil->editar();
  }
  enlaces->mostrar();
  ENombre->setFocus();
}
