/*
 * Runs two catalogue windows on the same helpers. Each constructor creates the datasets, still
 * closed, and wires keys and buttons; FormCreate checks the right, configures the providers and
 * opens the data. Edits gather in the client dataset until grabe_catalogo_importacion applies
 * them, and FormClose cancels a row still being edited. The expense-type window also trades values
 * with its surroundings through shared data modules: the chosen type leaves in fdmimport, and
 * accounts come back from the chart in fdmcnt.
 */
#include "purchasing/factura_importacion_catalogos.h"

#include <QFrame>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/dmimport.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;

namespace {

const char* kSinAccesoCatalogoImportacion = "Acceso no permitido. comuníquese con el administrador del sistema.";

// Builds the dataset without opening it. An empty tabla leaves it with no update table, which is
// how the lookup lists are made; an edited catalogue passes its table and key. It uses fdm's
// connection, so fdm must exist before the window is constructed.
kv::ClientDataSet* tabla_catalogo_importacion(QObject* dueno, const char* nombre, const QString& sql,
                                              const QString& tabla, const QString& clave) {
  auto* ds = new kv::ClientDataSet(nombre, dueno);
  ds->set_conexion(&fdm->Ketrova);
  ds->set_sql(sql);
  if (!tabla.isEmpty()) ds->set_tabla_actualizacion(tabla, {clave});
  return ds;
}

// A fixed list of letters and their names, for a pick-list column.
kv::ClientDataSet* letras_catalogo_importacion(QObject* dueno, const char* nombre,
                                               const QList<std::pair<QString, QString>>& filas) {
  // This dataset lives in memory: it has no connection and no SQL, so its two fields are defined
  // by hand and crear builds it before the first row is added.
  auto* ds = new kv::ClientDataSet(nombre, dueno);
  for (const char* c : {"CODIGO", "NOMBRE"}) {
    kv::Campo campo;
    campo.nombre = c;
    campo.tipo = QMetaType::QString;
    ds->definir_campo(campo);
  }
  ds->crear();
  for (const auto& [codigo, texto] : filas) {
    ds->agregar();
    ds->set_valor("CODIGO", codigo);
    ds->set_valor("NOMBRE", texto);
    ds->grabar();
  }
  return ds;
}

// A row without code is dropped without a word.
void sin_codigo_se_descarta(kv::ClientDataSet* ds, const char* campo) {
  // The lambda keeps the pointer, not a copy of the name, so campo must outlive the dataset; the
  // callers pass string literals. A code made only of blanks counts as missing.
  ds->antes_grabar = [campo](kv::ClientDataSet& d) {
    if (kv::texto_valor(d.valor(campo)).trimmed().isEmpty()) {
      // Cancelling removes the row from editing, and the exception then stops the grabar that was
      // under way. Code that calls grabar itself has to expect kv::Abortar, as
      // grabe_catalogo_importacion does.
      d.cancelar();
      throw kv::Abortar();
    }
  };
}

// Until a right is named for them, only an administrator keeps these catalogues.
bool acceso_catalogo_importacion() {
  if (fdm->principal().es_administrador) return true;
  kv::mostrar(kSinAccesoCatalogoImportacion);
  return false;
}

// Stores every pending change in one transaction; true when nothing was refused.
bool grabe_catalogo_importacion(kv::ClientDataSet* ds) {
  // The row being typed is posted first so that it goes with the other pending changes. If it has
  // no code, only that row is lost and the rest is still applied; an exception other than Abortar
  // leaves before anything is applied.
  if (ds->editando()) {
    try {
      ds->grabar();
    } catch (const kv::Abortar&) {
      // a row without code, dropped
    }
  }
  // aplicar_cambios gives the number of refused changes, so the callers close the window only on
  // zero and otherwise leave it open with the user's work in view.
  return ds->aplicar_cambios() == 0;
}

}  // namespace

// --- expense types ---------------------------------------------------------------------------------------------

// The import catalogues: the expense types (`TFtipogtos`, "Clasificación de gastos"), which also picks the type of an
// import expense line, and the currencies (`TFtipomon`, titled "Lugar de inspección"). Each edits its whole table in a
// grid; F2 stores every change in one transaction and closes, Esc drops them and closes; a row without code is dropped.
// Both open for administrators only.
TFtipogtos::TFtipogtos(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("Ftipogtos");
  setWindowTitle("Clasificación de gastos");
  colocacion = kv::Colocacion::catalogo(320, 500, 200);
  Ctipogtos = tabla_catalogo_importacion(this, "Ctipogtos", "SELECT * FROM TIPO_GASTOS_IMPORTACION ORDER BY TIGI_COD",
                                         "TIPO_GASTOS_IMPORTACION", "TIGI_COD");
  CInterfaces = tabla_catalogo_importacion(
      this, "CInterfaces", "SELECT * FROM INTERFAZ_CXPAGAR WHERE TIDO_COD IN (51, 52) ORDER BY INCP_NOMBRE", {}, {});
  QTipodoc = tabla_catalogo_importacion(
      this, "QTipodoc",
      "SELECT TIDO_COD, TIDO_NOMCORTO, TIDO_NOMLARGO FROM TIPO_DOCUMENTO WHERE TIDO_COD IN (51, 52) "
      "ORDER BY TIDO_NOMLARGO",
      {}, {});
  CClases = letras_catalogo_importacion(this, "CClases",
                                        {{"F", "Fletes"}, {"S", "Seguros"}, {"I", "Impuestos"}, {"O", "Otros"}});
  // These letters are the settlement bases that valor_cambiado in gastos_importacion.cpp switches
  // on, where a letter other than C, P or T is treated as V. A new letter needs a case there too.
  CLiquidaciones = letras_catalogo_importacion(
      this, "CLiquidaciones", {{"C", "Cubicaje"}, {"P", "Peso"}, {"T", "Cantidad"}, {"V", "Valor unit."}});
  DBGrid1 = new kv::GrillaEdicion(Ctipogtos, this);
  construir(
      this,
      columna({control(DBGrid1->con_pie_y_navegador("PanelGrilla")).estirar(1),
               panel(Panel1, "Panel1",
                     fila({boton(SBGrabar, "SBGrabar", "F2: Grabar"), boton(SBCancelar, "SBCancelar", "Esc:Cancelar"),
                           estirar(), boton(SBSeleccionar, "SBSeleccionar", "Enter:Seleccionar")}))},
              4));
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->navegador()->setObjectName("DBNavigator1");
  // A new row starts as "Otros", settled by unit value and without taxes, so these columns hold a
  // valid letter even if the user fills in just the code.
  Ctipogtos->al_nuevo_registro = [](kv::ClientDataSet& ds) {
    ds.set_valor("TIGI_TIPO", "O");
    ds.set_valor("TIGI_LIQUIDACION", "V");
    ds.set_valor("TIGI_APLICAIMPTOS", "N");
  };
  sin_codigo_se_descarta(Ctipogtos, "TIGI_COD");
  // The column is turned into its field name here, so DBGrid1DblClick does not depend on the order
  // of the columns.
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    kv::proteger([this, i] { DBGrid1DblClick(DBGrid1->modelo()->campo_de_columna(i.column())); });
  });
  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBCancelar, [this] { cerrar(); });
  kv::al_pulsar(SBSeleccionar, [this] { SBSeleccionarClick(); });
}

bool TFtipogtos::FormCreate() {
  // The right is checked before anything is opened, so a refused user causes no query.
  if (!acceso_catalogo_importacion()) return false;
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  kv::pintar_panel(Panel1);
  Ctipogtos->abrir();
  CInterfaces->abrir();
  QTipodoc->abrir();
  DBGrid1->set_columnas({{"TIGI_COD", "Código"},
                         {"TIGI_NOMBRE", "Nombre"},
                         {"TIGI_TIPO", "Clasificación"},
                         {"TIGI_LIQUIDACION", "Liquidación"},
                         {"TIGI_TIPODOC", "Tipo documento."},
                         {"TIGI_APLICAIMPTOS", "Imptos"},
                         {"TIGI_PREF", "Pref,"},
                         {"TIGI_CTACONTA", "Cuenta pagar"},
                         {"TIGI_CTAGASTO", "Cuenta gasto"},
                         {"TIGI_INTERFAZ", "Interfaz"}});
  // The cell stores the code and the list supplies the name: a TIGI_TIPO of "F" is matched on
  // CODIGO and shows "Fletes". The lists read from the database were opened above.
  DBGrid1->modelo()->set_busqueda("TIGI_TIPO", {"TIGI_TIPO", CClases, "CODIGO", "NOMBRE", {}});
  DBGrid1->modelo()->set_busqueda("TIGI_LIQUIDACION", {"TIGI_LIQUIDACION", CLiquidaciones, "CODIGO", "NOMBRE", {}});
  DBGrid1->modelo()->set_busqueda("TIGI_TIPODOC", {"TIGI_TIPODOC", QTipodoc, "TIDO_COD", "TIDO_NOMCORTO", {}});
  DBGrid1->modelo()->set_busqueda("TIGI_INTERFAZ", {"TIGI_INTERFAZ", CInterfaces, "INCP_ID", "INCP_NOMBRE", {}});
  DBGrid1->setFocus();
  return true;
}

void TFtipogtos::SBGrabarClick() {
  if (grabe_catalogo_importacion(Ctipogtos)) cerrar();
}

void TFtipogtos::SBSeleccionarClick() {
  if (Ctipogtos->vacio()) return;
  // The code is read before cerrar because FormClose closes the dataset. Choosing applies nothing:
  // pending edits are left unsaved, as with Esc.
  fdmimport->tipo_gasto_elegido = kv::texto_valor(Ctipogtos->valor("TIGI_COD")).trimmed();
  cerrar();
}

void TFtipogtos::DBGrid1DblClick(const QString& campo) {
  if (Ctipogtos->vacio()) return;
  // The account columns open the chart instead of selecting the row, and the result goes into the
  // column that was clicked.
  if (campo == "TIGI_CTACONTA" || campo == "TIGI_CTAGASTO") {
    if (!Ctipogtos->editando()) Ctipogtos->editar();
    // The chart receives the current account and returns its choice through fdmcnt. Both fields
    // are cleared afterwards, whatever the outcome, so that a later use of the chart does not pick
    // up values from this one.
    fdmcnt->cuenta_inicial = kv::texto_valor(Ctipogtos->valor(campo)).trimmed();
    const bool ok = kv::ejecutar_selector("Tfcuentas", this, {"SBModificar", "SBNueva", "SBBorrar"});
    fdmcnt->cuenta_inicial.clear();
    const QString cuenta = fdmcnt->cuenta_elegida;
    fdmcnt->cuenta_elegida.clear();
    // On cancel, or with no account chosen, the row keeps the account it had.
    if (ok && !cuenta.isEmpty()) Ctipogtos->set_valor(campo, cuenta);
    return;
  }
  // The prefix and the interface are typed or picked in their cells; the other columns select.
  if (campo == "TIGI_PREF" || campo == "TIGI_INTERFAZ") return;
  // In maintenance mode a double click does not choose a type, but the button still does.
  if (!fdm->modo_mantenimiento) SBSeleccionarClick();
}

void TFtipogtos::FormClose() {
  // An unfinished row is cancelled before its dataset closes. The two letter lists are not closed:
  // they were filled once in the constructor and hold no query.
  if (Ctipogtos->editando()) Ctipogtos->cancelar();
  Ctipogtos->cerrar();
  CInterfaces->cerrar();
  QTipodoc->cerrar();
}

// --- currencies --------------------------------------------------------------------------------------------------

TFtipomon::TFtipomon(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("Ftipomon");
  setWindowTitle("Lugar de inspección");
  colocacion = kv::Colocacion::catalogo(320, 650, 200);
  Ctipomon = tabla_catalogo_importacion(this, "Ctipomon", "SELECT * FROM TIPOS_MONEDA ORDER BY TIMO_COD",
                                        "TIPOS_MONEDA", "TIMO_COD");
  DBGrid1 = new kv::GrillaEdicion(Ctipomon, this);
  construir(this, columna({control(DBGrid1->con_pie_y_navegador("PanelGrilla")).estirar(1),
                           panel(Panel1, "Panel1",
                                 fila({boton(SBGrabar, "SBGrabar", "F2: Grabar"), estirar(),
                                       boton(SBCancelar, "SBCancelar", "Esc:Cancelar")}))},
                          4));
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->navegador()->setObjectName("DBNavigator1");
  // Same rule as for expense types, on this table's key: F2 with a blank TIMO_COD drops that row
  // and stores the others.
  sin_codigo_se_descarta(Ctipomon, "TIMO_COD");
  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBCancelar, [this] { cerrar(); });
}

bool TFtipomon::FormCreate() {
  // Returning false here leaves Ctipomon closed and the grid without columns.
  if (!acceso_catalogo_importacion()) return false;
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  kv::pintar_panel(Panel1);
  Ctipomon->abrir();
  DBGrid1->set_columnas({{"TIMO_COD", "Código"}, {"TIMO_NOMBRE", "Nombre"}});
  DBGrid1->setFocus();
  return true;
}

void TFtipomon::SBGrabarClick() {
  // A refused change keeps the window open.
  if (grabe_catalogo_importacion(Ctipomon)) cerrar();
}

void TFtipomon::FormClose() {
  if (Ctipomon->editando()) Ctipomon->cancelar();
  Ctipomon->cerrar();
}
