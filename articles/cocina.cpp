/*
 * Edits an article's kitchen times and the kitchen's minimum, operator and function rows in grids
 * over in-memory datasets. Windows hand data over through shared fields of fdm: FormCreate takes
 * the article from codigo_articulo_adic, and FormActivate takes the search's choice from
 * codigo_articulo, each clearing what it read. The rules for rows sit in dataset hooks set by the
 * constructors, so typed and pasted rows pass the same checks. Saving needs the access check
 * first, then kv::catalogos::grabar, and the window closes only when that succeeds. The two
 * catalogue windows share a base class and add their own table, defaults and columns.
 */
#include "articles/cocina.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "articles/catalogos.h"
#include "data/campo_monto.h"
#include "data/dataset.h"
#include "data/decimal.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;

namespace {

const char* kSinAccesoCocina = "Acceso no permitido. NO se grabarán los cambios.";

// Surrounding spaces are dropped, so a code made only of blanks counts as empty in the hooks that
// discard rows.
QString texto_cocina(const QVariant& v) { return kv::texto_valor(v).trimmed(); }

// Called by both save handlers just before they store; a refusal shows the message itself, so the
// caller only has to return and the window keeps what was typed.
bool acceso() {
  if (fdm->valide_acceso(TfdmArt::modulo_acceso(), 0)) return true;
  kv::mostrar(kSinAccesoCocina);
  return false;
}

// A time typed into a box: empty, or a quantity (0 or more, at most four decimals).
bool leer_tiempo(QLineEdit* e, const QString& nombre, QVariant& valor) {
  const kv::LecturaMonto l = kv::lea_monto_campo(kv::ClaseMonto::Cantidad, nombre, e->text());
  // A rejected text leaves valor untouched and puts the cursor back in its box, so the caller must
  // stop on false and not use the value.
  if (!l.rechazo.isEmpty()) {
    kv::mostrar(l.rechazo);
    e->setFocus();
    return false;
  }
  // An empty box succeeds with a null QVariant, which SBGrabarClick reads as "leave this column
  // alone"; a typed 0 is a real value and is stored.
  valor = l.valor ? QVariant::fromValue(*l.valor) : QVariant();
  return true;
}

}  // namespace

// --- kitchen times ------------------------------------------------------------------------------------------

// Prepared food: the kitchen times of an article (fixed time, time per operator and its queue value) with the minimum
// quantities to keep ready per article, warehouse, weekday and hours, and the two kitchen catalogues, operators and
// their functions. Every window keeps its rows in memory until F2 stores them in one transaction; a new operator or
// function takes the highest stored code plus one.
Tfarticulococi::Tfarticulococi(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("farticulococi");
  setWindowTitle("Tiempos Cocina");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(519, 265, 140, 135);
  resize(519, 265);
  CMinimos = new kv::ClientDataSet("CMinimos", this);
  CMinimos->set_origen("QMinimos");
  CMinimos->set_conexion(&fdm->Ketrova);
  CMinimos->set_sql("SELECT * FROM ARTICULO_MINIMOS ORDER BY ARMN_ARTICULO, ARMN_BODEGA, ARMN_DIA, ARMN_HORAINI");
  // These four columns identify a stored row when changes are written back: an article may have
  // several minimums in one warehouse and day as long as they start at different hours.
  CMinimos->set_tabla_actualizacion("ARTICULO_MINIMOS", {"ARMN_ARTICULO", "ARMN_BODEGA", "ARMN_DIA", "ARMN_HORAINI"});
  DBGrid1 = new kv::GrillaEdicion(CMinimos, this);
  construir(this,
            columna({formulario({
                         {"Producto:", campo(EProducto, "EProducto", {.solo_lectura = true})},
                     }),
                     fila({etiqueta("Tiempo Fijo:"), campo(ETiempoF, "ETiempoF", {.ancho = 70, .largo = 18}),
                           etiqueta("Tiempo Operario:"), campo(ETiempoO, "ETiempoO", {.ancho = 70, .largo = 18}),
                           etiqueta("Cola:"), campo(EColac, "EColac", {.ancho = 60, .largo = 9}), estirar()}),
                     control(DBGrid1->con_pie_y_navegador("PanelGrilla")).estirar(1),
                     panel(Panel1, "Panel1",
                           fila({boton(SBGrabar, "SBGrabar", "F2: Grabar"), boton(SBBuscar, "SBBuscar", "F9:Buscar"),
                                 boton(SBCocinero, "SBCocinero", "F6:Cocinero"),
                                 boton(SBFunciones, "SBFunciones", "F8:Funciones"), estirar(),
                                 boton(SBSalir, "SBSalir", "Esc:Salir")}))},
                    4));
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->navegador()->setObjectName("DBNavigator1");
  // Double click is left out of the edit triggers because it opens the article search below; with
  // it included, the same gesture would also open a cell editor.
  DBGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::SelectedClicked);
  QMenu* menu = kv::catalogos::menu_grilla(DBGrid1, "Tiempos Cocina", "CompProducto");
  auto* pegar = new QAction("&Pegar", menu);
  // Puts "&Pegar" before the menu's second action. With fewer than two actions value(1) is null,
  // and insertAction then appends it at the end.
  menu->insertAction(menu->actions().value(1), pegar);
  connect(pegar, &QAction::triggered, this, [this] { kv::proteger([this] { this->pegar(); }); });

  // A new row starts with the article the window was opened for, but the cell can be changed,
  // since the grid holds the minimums of every article and not only of this one.
  CMinimos->al_nuevo_registro = [this](kv::ClientDataSet& ds) { ds.set_valor("ARMN_ARTICULO", articulo_); };
  // Cancelling before throwing takes the row out of edit, so an abandoned line without an article
  // disappears instead of blocking the user; Abortar then stops the posting itself.
  CMinimos->antes_grabar = [](kv::ClientDataSet& ds) {
    if (texto_cocina(ds.valor("ARMN_ARTICULO")).isEmpty()) {
      ds.cancelar();
      throw kv::Abortar();
    }
  };
  // The product box follows the grid's current row, while the three time boxes go on belonging to
  // articulo_. Standing on a row of article 3005 shows 3005 above the times of article 2001, and
  // saving still updates 2001.
  connect(CMinimos, &kv::ClientDataSet::posicion_cambiada, this, [this] {
    if (!CMinimos->activo() || CMinimos->vacio()) return;
    mostrar_producto(texto_cocina(CMinimos->valor("ARMN_ARTICULO")));
  });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { kv::proteger([this] { SBBuscarClick(); }); });

  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_F9, [this] { SBBuscarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBBuscar, [this] { SBBuscarClick(); });
  kv::al_pulsar(SBCocinero, [this] { abrir_hija("Tfcocineros"); });
  kv::al_pulsar(SBFunciones, [this] { abrir_hija("Tfcocinafunc"); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

// The opener must put the article code in fdm->codigo_articulo_adic beforehand. It is read once
// and cleared, so the next window to look there doesn't inherit it. The reload flag is kept in
// recargar_ and held false while this window is open; FormClose puts it back.
void Tfarticulococi::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  kv::pintar_panel(Panel1);
  articulo_ = fdm->codigo_articulo_adic.trimmed();
  fdm->codigo_articulo_adic.clear();
  recargar_ = fdm->recargar_nuevo_articulo;
  fdm->recargar_nuevo_articulo = false;
  mostrar_producto(articulo_);
  const auto filas = kv::filas(
      fdm->Ketrova, "SELECT ARTI_TIEMPOF, ARTI_TIEMPOO, ARTI_COLAC FROM ARTICULO WHERE ARTI_COD = ?", {articulo_});
  // An article that is not found gives three nulls, so the reads of f[0] to f[2] below hold for an
  // empty result too.
  const QVariantList f = filas.empty() ? QVariantList{QVariant(), QVariant(), QVariant()} : filas.front();
  // A null time is shown as 0 and a null queue value as an empty box. Pressing F2 without touching
  // anything therefore stores 0 for times that were null, while the queue value stays null.
  ETiempoF->setText(f[0].isNull() ? "0" : kv::texto_valor(f[0]));
  ETiempoO->setText(f[1].isNull() ? "0" : kv::texto_valor(f[1]));
  EColac->setText(f[2].isNull() ? QString() : kv::texto_valor(f[2]));
  CMinimos->abrir();
  DBGrid1->set_columnas({{"ARMN_ARTICULO", "Codigo"},
                         {"ARMN_BODEGA", "Bod."},
                         {"ARMN_DIA", "Dia"},
                         {"ARMN_HORAINI", "Hora Ini"},
                         {"ARMN_HORAFIN", "Hora Fin"},
                         {"ARMN_MINIMO", "Minimo"}});
  ETiempoF->setFocus();
}

// Looks the description up on each call, but runs no query for an empty code. Moving the cursor to
// 0 keeps the code in view when the description is longer than the box.
void Tfarticulococi::mostrar_producto(const QString& codigo) {
  const QString des = codigo.isEmpty()
                          ? QString()
                          : kv::texto_valor(kv::valor_unico(
                                fdm->Ketrova, "SELECT ARTI_DES FROM ARTICULO WHERE ARTI_COD = ?", {codigo}));
  EProducto->setText(codigo + "  " + des);
  EProducto->setCursorPosition(0);
}

void Tfarticulococi::FormActivate() {
  // Back from the article search: its choice goes into the row being edited, or starts a new row.
  if (fdm->codigo_articulo.trimmed().isEmpty() || !CMinimos->activo()) return;
  const QString codigo = fdm->codigo_articulo.trimmed();
  // Clearing the shared code consumes the choice; otherwise the next activation would write the
  // same article again, into a new row if none were in edit.
  fdm->codigo_articulo.clear();
  if (!CMinimos->editando()) CMinimos->agregar();
  CMinimos->set_valor("ARMN_ARTICULO", codigo);
  mostrar_producto(codigo);
  DBGrid1->setFocus();
}

// The search leaves its choice in fdm->codigo_articulo, and the callback runs FormActivate to
// bring it into the grid.
void Tfarticulococi::SBBuscarClick() {
  abrir_eleccion("TFBuscarti", [this] { FormActivate(); });
}

void Tfarticulococi::pegar() {
  // The row in edit is posted first so that the first agregar() below starts from a finished row.
  if (CMinimos->editando()) {
    try {
      CMinimos->grabar();
    } catch (const kv::Abortar&) {
      // a row without an article was dropped
    }
  }
  static const char* kCampos[] = {"ARMN_ARTICULO", "ARMN_BODEGA",  "ARMN_DIA",
                                  "ARMN_HORAINI",  "ARMN_HORAFIN", "ARMN_MINIMO"};
  QStringList rechazadas;
  int numero = 0;
  for (QString linea : QApplication::clipboard()->text().split('\n')) {
    ++numero;
    if (linea.endsWith('\r')) linea.chop(1);
    if (linea.trimmed().isEmpty()) continue;
    // split keeps empty cells, so a line ending in a tab after the fifth value still has six
    // columns and its minimum becomes null. Cells are matched to kCampos by position, whatever
    // order the grid's columns have.
    const QStringList c = linea.split('\t');
    if (c.size() != 6) {
      rechazadas << QString("Fila %1: debe tener seis columnas").arg(numero);
      continue;
    }
    // Each line is posted on its own: one that fails is cancelled and noted with its reason, and
    // the lines before and after it stay. Nothing reaches the database until F2.
    CMinimos->agregar();
    try {
      for (int i = 0; i < 6; ++i) {
        const QString v = c[i].trimmed();
        CMinimos->set_valor(kCampos[i], v.isEmpty() ? QVariant() : QVariant(v));
      }
      CMinimos->grabar();
    } catch (const std::exception& e) {
      CMinimos->cancelar();
      rechazadas << QString("Fila %1: %2").arg(numero).arg(QString::fromUtf8(e.what()));
    }
  }
  if (!rechazadas.isEmpty()) kv::mostrar("No se pegaron estas filas:\n" + rechazadas.join('\n'));
}

void Tfarticulococi::SBGrabarClick() {
  // Every time is checked before anything is stored.
  QVariant fijo, operario, cola;
  // The || stops at the first bad time, so the user gets one message and the focus stays in that
  // box.
  if (!leer_tiempo(ETiempoF, "Tiempo Fijo", fijo) || !leer_tiempo(ETiempoO, "Tiempo Operario", operario)) return;
  const QString t = EColac->text().trimmed();
  if (!t.isEmpty()) {
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok) {
      kv::mostrar("El valor de Cola debe ser un número entero.");
      EColac->setFocus();
      return;
    }
    cola = n;
  }
  if (!acceso()) return;
  // With the three boxes empty the article is not updated at all and only the grid's rows are
  // stored.
  const bool tiempos = !ETiempoF->text().trimmed().isEmpty() || !ETiempoO->text().trimmed().isEmpty() ||
                       !EColac->text().trimmed().isEmpty();
  // Each assignment and its value are added in the same order because the parameters are
  // positional. Fixed time 5, empty operator time and queue 3 give "ARTI_TIEMPOF = ?, ARTI_COLAC =
  // ?" with 5, 3 and the article code, which must come last for the WHERE.
  QStringList asignaciones;
  QVariantList valores;
  if (!fijo.isNull()) {
    asignaciones << "ARTI_TIEMPOF = ?";
    valores << fijo;
  }
  if (!operario.isNull()) {
    asignaciones << "ARTI_TIEMPOO = ?";
    valores << operario;
  }
  // Unlike the times, the queue value is part of every update, so emptying its box stores null.
  asignaciones << "ARTI_COLAC = ?";
  valores << cola << articulo_;
  // The article's update runs inside the transaction that stores the minimums, so a failure in
  // either leaves both unstored and the window open.
  const bool ok = kv::catalogos::grabar({CMinimos}, [&](kv::Transaction& tr) {
    if (tiempos) kv::ejecutar(tr, "UPDATE ARTICULO SET " + asignaciones.join(", ") + " WHERE ARTI_COD = ?", valores);
  });
  if (ok) cerrar();
}

// Drops the row still in edit and returns the reload flag to the value FormCreate found.
void Tfarticulococi::FormClose() {
  if (CMinimos->editando()) CMinimos->cancelar();
  CMinimos->cerrar();
  fdm->recargar_nuevo_articulo = recargar_;
}

// --- operators and functions ---------------------------------------------------------------------------------------

VentanaCatalogoCocina::VentanaCatalogoCocina(QWidget* parent, const QString& tabla, const QString& clave,
                                             const QString& requerido)
    : kv::Ventana(parent), clave_(clave) {
  setWindowFlag(Qt::Window);
  TTabla = new kv::ClientDataSet("TTabla", this);
  TTabla->set_conexion(&fdm->Ketrova);
  // The error messages name the catalogue ("Operarios", "Funciones").
  TTabla->set_origen("Q" + tabla.mid(7, 1) + tabla.mid(8).toLower());
  // Ordering by the key puts the rows in code order, the same column FormActivate takes its
  // highest value from.
  TTabla->set_sql("SELECT * FROM " + tabla + " ORDER BY " + clave);
  TTabla->set_tabla_actualizacion(tabla, {clave});
  DBGrid1 = new kv::GrillaEdicion(TTabla, this);
  construir(this, columna({control(DBGrid1->con_pie_y_navegador("PanelGrilla")).estirar(1),
                           panel(Panel1, "Panel1",
                                 fila({boton(SBGrabar, "SBGrabar", "F2: Grabar"), estirar(),
                                       boton(SBSalir, "SBSalir", "Esc:Salir")}))},
                          4));
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->navegador()->setObjectName("DBNavigator1");
  // A row posted without its code (functions) or its name (operators) is dropped, without a message.
  TTabla->antes_grabar = [requerido](kv::ClientDataSet& ds) {
    if (texto_cocina(ds.valor(requerido)).isEmpty()) {
      ds.cancelar();
      throw kv::Abortar();
    }
  };
  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

// columnas() is pure virtual in this class, so it can't be called from the base constructor, where
// the derived part doesn't exist yet. The table is opened before FormActivate, which goes through
// its rows to find the next code.
void VentanaCatalogoCocina::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  kv::pintar_panel(Panel1);
  TTabla->abrir();
  columnas();
  FormActivate();
  DBGrid1->setFocus();
}

// Takes the larger of two candidates: with 7 as the highest stored code and a pending row numbered
// 9, it goes from 8 to 10. An empty table gives a null MAX, which toInt() turns into 0, so the
// first code is 1.
void VentanaCatalogoCocina::FormActivate() {
  // The highest stored code plus one: counting rows would repeat a code after a deletion.
  siguiente_ =
      kv::valor_unico(fdm->Ketrova, "SELECT MAX(" + clave_ + ") FROM " + TTabla->tabla_actualizacion()).toInt() + 1;
  // Rows typed and not stored yet keep their codes.
  for (int i = 0; i < TTabla->registros(); ++i) siguiente_ = std::max(siguiente_, TTabla->valor(i, clave_).toInt() + 1);
}

// A refused access or a failed save leaves the window open with its rows still pending.
void VentanaCatalogoCocina::SBGrabarClick() {
  if (!acceso()) return;
  if (kv::catalogos::grabar({TTabla})) cerrar();
}

// Closing without F2 discards the pending rows; only the row in edit needs an explicit cancel
// first.
void VentanaCatalogoCocina::FormClose() {
  if (TTabla->editando()) TTabla->cancelar();
  TTabla->cerrar();
}

// The name is the required field because the code is filled in by the new row itself and can't
// tell an untouched line from a real one. The base class turns the table name into the origin
// "QOperarios" by skipping the seven characters of "COCINA_".
Tfcocineros::Tfcocineros(QWidget* parent)
    : VentanaCatalogoCocina(parent, "COCINA_OPERARIOS", "COOP_ID", "COOP_NOMBRE") {
  setObjectName("fcocineros");
  setWindowTitle("Cocineros");
  colocacion = kv::Colocacion::centrada(456, 240, 120, 125);
  resize(456, 240);
  SBGrabar->setText("F2:Grabar");
  SBFunciones = new QPushButton("F5:Funciones Cocina", Panel1);
  SBFunciones->setObjectName("SBFunciones");
  SBFunciones->setAutoDefault(false);
  // Position 1 is right after SBGrabar and before the stretch, which keeps the button on the left
  // and SBSalir on the right.
  if (auto* capa = qobject_cast<QBoxLayout*>(Panel1->layout())) capa->insertWidget(1, SBFunciones);
  kv::catalogos::menu_grilla(DBGrid1, "Cocineros", "Cocineros");
  TTabla->al_nuevo_registro = [this](kv::ClientDataSet& ds) {
    // The number is used up when the row starts, so a line dropped for lack of a name leaves a gap
    // until FormActivate works the next code out again.
    ds.set_valor("COOP_ID", siguiente_++);
    ds.set_valor("COOP_ACTIVO", "A");
  };
  teclas->agregar(Qt::Key_F5, [this] { abrir_hija("Tfcocinafunc"); });
  kv::al_pulsar(SBFunciones, [this] { abrir_hija("Tfcocinafunc"); });
}

void Tfcocineros::columnas() {
  DBGrid1->set_columnas(
      {{"COOP_ID", "Codigo"}, {"COOP_NOMBRE", "Nombre"}, {"COOP_ACTIVO", "Estado"}, {"COOP_FUNCION", "Funcion"}});
  DBGrid1->setColumnWidth(1, 200);
}

// Here the code is both key and required field, and each new row brings its own, so a line is
// dropped only if its code is erased; a function without a name is still posted.
Tfcocinafunc::Tfcocinafunc(QWidget* parent) : VentanaCatalogoCocina(parent, "COCINA_FUNCIONES", "COFU_ID", "COFU_ID") {
  setObjectName("fcocinafunc");
  setWindowTitle("Funciones Cocina");
  colocacion = kv::Colocacion::centrada(307, 220, 120, 125);
  resize(307, 220);
  kv::catalogos::menu_grilla(DBGrid1, "Funciones Cocina", "FuncionesCocina");
  TTabla->al_nuevo_registro = [this](kv::ClientDataSet& ds) {
    ds.set_valor("COFU_ID", siguiente_++);
    // The active mark differs between the catalogues: "S" for functions, "A" for operators.
    ds.set_valor("COFU_ACTIVA", "S");
  };
}

void Tfcocinafunc::columnas() {
  DBGrid1->set_columnas({{"COFU_ID", "Codigo"}, {"COFU_NOMBRE", "Nombre"}, {"COFU_ACTIVA", "Estado"}});
  DBGrid1->setColumnWidth(1, 160);
}
