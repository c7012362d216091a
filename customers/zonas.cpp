/*
 * Keeps three linked data sets, zones, sub-zones and sectors, in step with three grids and stores
 * them together. The shared state is the pair zona_ and subzona_: the filters of the two lower
 * sets read them, and new rows take their parent codes from them. A move or a changed code in the
 * zones runs zona_actual, which refilters the sub-zones and goes on to subzona_actual for the
 * sectors; deletions pass downwards through the antes_borrar hooks. Changes stay in memory until
 * SBGrabarClick passes the three sets to grabe_zonas.
 */
#include "customers/zonas.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

#include "customers/catalogo_vendedor.h"
#include "customers/vendedores_datos.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/dmter.h"
#include "data/modulos.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"
#include "ui/menu_grilla.h"

using namespace kv::ui;

namespace {

const QStringList kBotonesCuentasZonas = {"SBModificar", "SBNueva", "SBBorrar"};

kv::ClientDataSet* conjunto_zonas(QObject* dueno, const QString& nombre, const QString& sql, const QString& tabla,
                                  const QStringList& claves) {
  auto* ds = new kv::ClientDataSet(nombre, dueno);
  ds->set_conexion(&fdm->Ketrova);
  ds->set_sql(sql);
  // Without a table, as for CSucursales, the set is just a list to choose from.
  if (!tabla.isEmpty()) ds->set_tabla_actualizacion(tabla, claves);
  return ds;
}

// Posts the row being typed; a row without its required values is dropped.
void postear(kv::ClientDataSet* ds) {
  if (!ds->editando()) return;
  // Abortar is how descartar_sin signals that it dropped the row, so it ends here; other errors go
  // on to the caller.
  try {
    ds->grabar();
  } catch (const kv::Abortar&) {
  }
}

// Installs the check that runs before a row is posted. `campos` is captured by value because the
// hook outlives this call; a value of spaces alone counts as missing.
void descartar_sin(kv::ClientDataSet* ds, const QStringList& campos) {
  ds->antes_grabar = [campos](kv::ClientDataSet& d) {
    for (const QString& c : campos)
      if (kv::texto_valor(d.valor(c)).trimmed().isEmpty()) {
        // Cancelled before the throw, so that the set has left editing when postear swallows the
        // exception; the throw stops the posting of a row that is gone.
        d.cancelar();
        throw kv::Abortar();
      }
  };
}

// Codes are compared trimmed, so "01 " from a padded column equals "01".
QString texto(const QVariant& v) { return kv::texto_valor(v).trimmed(); }

}  // namespace

// Membership in this list or in cuentas_niif decides whether a double click on a column does
// anything and which chart it opens. The list is built at the first call and then reused.
const QStringList& Tfzonas::cuentas_locales() {
  static const QStringList c = {"ZONA_CTAVENTAS", "ZONA_CTACLIENTE", "ZONA_CTARTFTE",
                                "ZONA_CTARIVA",   "ZONA_CTARICA",    "ZONA_CTAANTI"};
  return c;
}

const QStringList& Tfzonas::cuentas_niif() {
  static const QStringList c = {"ZONA_CTAVTANIIF",  "ZONA_CTACLIENIIF", "ZONA_CTARFTENIIF",
                                "ZONA_CTARIVANIIF", "ZONA_CTARICANIIF", "ZONA_CTAANTINIIF"};
  return c;
}

// The sales zones ("Zonas"), each with its sub-zones and their sectors, in three grids from top to bottom, and with the
// twelve accounts its customers' postings use in the local and the NIIF book (a double click on an account column picks
// it from the chart of that book). F2 stores the three levels in ONE transaction, so a new zone typed with its
// sub-zones and sectors is stored in one go; "F5:Selecciona" hands the current zone back. With CARTERA / GENERAL
// "FILTRAR ZONAS DE CARTERA POR AGENCIAS" = "SI" a user of a branch sees the zones of that branch and of every branch.
Tfzonas::Tfzonas(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fzonas");
  setWindowTitle("Zonas");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(655, 570, 140, 125);
  resize(655, 570);
  // No query yet: it depends on the user's branch, so FormCreate sets it.
  CZonas = conjunto_zonas(this, "CZonas", QString(), "ZONAS", {"ZONA_COD"});
  CSubzonas = conjunto_zonas(this, "CSubzonas", "SELECT * FROM SUBZONA ORDER BY ZONA_COD, SUBZ_COD", "SUBZONA",
                             {"ZONA_COD", "SUBZ_COD"});
  CSectores = conjunto_zonas(this, "CSectores", "SELECT * FROM SECTOR ORDER BY ZONA_COD, SUBZ_COD, SECT_COD", "SECTOR",
                             {"ZONA_COD", "SUBZ_COD", "SECT_COD"});
  CSucursales = conjunto_zonas(
      this, "CSucursales",
      "SELECT SUCU_ID, SUCU_ID || ' ' || SUCU_NOMBRE AS SUCU_NOMBRE FROM SUCURSALES ORDER BY SUCU_ID", QString(), {});
  DBGrid1 = new kv::GrillaEdicion(CZonas, this);
  DBGrid2 = new kv::GrillaEdicion(CSubzonas, this);
  DBGrid3 = new kv::GrillaEdicion(CSectores, this);
  QLabel* l2 = nullptr;
  QLabel* l3 = nullptr;
  construir(this, columna({control(DBGrid1->con_pie_y_navegador("PanelZonas")).estirar(2),
                           etiqueta(l2, "LSubzonas", "Subzonas", {.negrita = true}),
                           control(DBGrid2->con_pie_y_navegador("PanelSubzonas")).estirar(1),
                           etiqueta(l3, "LSectores", "Sectores", {.negrita = true}),
                           control(DBGrid3->con_pie_y_navegador("PanelSectores")).estirar(1),
                           panel(Panel1, "Panel1",
                                 fila({boton(SBGrabar, "SBGrabar", "F2: Grabar"),
                                       boton(SBSelecciona, "SBSelecciona", "F5:Selecciona"), estirar(),
                                       boton(SBSalir, "SBSalir", "Esc:Salir")}))},
                          4));
  DBGrid1->setObjectName("DBGrid1");
  DBGrid2->setObjectName("DBGrid2");
  DBGrid3->setObjectName("DBGrid3");
  DBGrid2->modelo()->si_no.insert("SUBZ_ACTIVA");
  DBGrid3->modelo()->si_no.insert("SECT_ACTIVA");
  for (auto* g : {DBGrid1, DBGrid2, DBGrid3}) kv::catalogos::menu_grilla(g, "Zonas", "Zonas");

  // A zone needs a name besides its code. The lower levels need codes alone, and their parent
  // codes are filled in by the hooks below.
  descartar_sin(CZonas, {"ZONA_COD", "ZONA_NOM"});
  descartar_sin(CSubzonas, {"ZONA_COD", "SUBZ_COD"});
  descartar_sin(CSectores, {"ZONA_COD", "SUBZ_COD", "SECT_COD"});
  // With branch 0 a new zone serves every branch until another one is chosen.
  CZonas->al_nuevo_registro = [](kv::ClientDataSet& ds) {
    ds.set_valor("SUCU_ID", 0);
    ds.set_valor("ZONA_VRFLETE", 0);
  };
  // With no current zone the parent code stays blank, and descartar_sin then drops the row when it
  // is posted.
  CSubzonas->al_nuevo_registro = [this](kv::ClientDataSet& ds) {
    if (!zona_.isEmpty()) ds.set_valor("ZONA_COD", zona_);
    ds.set_valor("SUBZ_ACTIVA", "S");
  };
  CSectores->al_nuevo_registro = [this](kv::ClientDataSet& ds) {
    // Both parent codes or neither: a sector cannot hang on a zone without a sub-zone.
    if (!zona_.isEmpty() && !subzona_.isEmpty()) {
      ds.set_valor("ZONA_COD", zona_);
      ds.set_valor("SUBZ_COD", subzona_);
    }
    ds.set_valor("SECT_ACTIVA", "S");
  };
  // The rows below a zone or a sub-zone go with it, as one nested set.
  CZonas->antes_borrar = [this](kv::ClientDataSet& ds) { borrar_hijos_zona(ds); };
  CSubzonas->antes_borrar = [this](kv::ClientDataSet& ds) { borrar_hijos_subzona(ds); };
  CZonas->despues_desplazar = [this](kv::ClientDataSet&) { zona_actual(); };
  CSubzonas->despues_desplazar = [this](kv::ClientDataSet&) { subzona_actual(); };
  // A new zone's code, once typed, is the one its sub-zones are typed under.
  DBGrid1->modelo()->al_cambiar = [this](const QString& campo) {
    if (campo == "ZONA_COD") zona_actual();
  };
  DBGrid2->modelo()->al_cambiar = [this](const QString& campo) {
    if (campo == "SUBZ_COD") subzona_actual();
  };
  // Typing under a zone or sub-zone posts the row above first.
  for (auto* g : {DBGrid2, DBGrid3})
    connect(g->navegador()->Insertar, &QAbstractButton::pressed, this, [this] {
      // Qt emits `pressed` before `clicked`, so the zone is posted before a completed click can
      // insert a row below it.
      postear(CZonas);
      if (CSectores->editando()) postear(CSubzonas);
    });

  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    kv::proteger([this, i] { DBGrid1DblClick(DBGrid1->modelo()->campo_de_columna(i.column())); });
  });
  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  // By click only: the F5 key is not bound.
  kv::al_pulsar(SBSelecciona, [this] { SBSeleccionaClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

bool Tfzonas::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  kv::pintar_panel(Panel1);
  // A refusal leaves here before any set is opened.
  if (!kv::vendedores::acceso_vendedores()) return false;
  CSucursales->abrir();
  // A user of branch 2 with the setting at "SI" sees zones of branch 2, 0 or none, but not those
  // of branch 3. A missing setting counts as "NO", and a user of branch 0 is never filtered.
  const bool filtrar = fdm->sucursal != 0 &&
                       fdm->configuracion_o_defecto("CARTERA", "GENERAL", "FILTRAR ZONAS DE CARTERA POR AGENCIAS", "NO")
                               .trimmed()
                               .toUpper() == "SI";
  if (filtrar) {
    // A zone without branch serves every branch, as one of branch 0 does.
    CZonas->set_sql("SELECT * FROM ZONAS WHERE SUCU_ID = ? OR SUCU_ID = 0 OR SUCU_ID IS NULL ORDER BY ZONA_COD");
    CZonas->set_parametros({fdm->sucursal});
  } else {
    CZonas->set_sql("SELECT * FROM ZONAS ORDER BY ZONA_COD");
  }
  // The filters read zona_ and subzona_ whenever they run. Both are still empty here, so rows with
  // codes stay hidden until zona_actual sets them.
  CSubzonas->set_filtro([this](const kv::Registro& r) { return texto(r.valor("ZONA_COD")) == zona_; });
  CSectores->set_filtro([this](const kv::Registro& r) {
    return texto(r.valor("ZONA_COD")) == zona_ && texto(r.valor("SUBZ_COD")) == subzona_;
  });
  // The lower sets open first: zona_actual returns at once while CSubzonas is closed, so a move
  // caused by opening CZonas can already refresh them.
  CSubzonas->abrir();
  CSectores->abrir();
  CZonas->abrir();
  DBGrid1->set_columnas({{"ZONA_COD", "Cód."},
                         {"ZONA_NOM", "Nombre"},
                         {"SUCU_ID", "Agencia"},
                         {"ZONA_VRFLETE", "Vr. flete"},
                         {"ZONA_CTAVENTAS", "Cta.Ventas"},
                         {"ZONA_CTACLIENTE", "Cta.Cliente"},
                         {"ZONA_CTARTFTE", "Cta.Retefte"},
                         {"ZONA_CTARIVA", "Cta.ReteIva"},
                         {"ZONA_CTARICA", "Cta.ReteIca"},
                         {"ZONA_CTAANTI", "Cta. Anticipos"},
                         {"ZONA_CTAVTANIIF", "Cta. Vtas Niif"},
                         {"ZONA_CTACLIENIIF", "Cta. Cartera niif"},
                         {"ZONA_CTARFTENIIF", "Cta. Rtfte niif"},
                         {"ZONA_CTARIVANIIF", "Cta. RtIVA niif"},
                         {"ZONA_CTARICANIIF", "Cta. RtICA niif"},
                         {"ZONA_CTAANTINIIF", "Cta. Anticipos niif"}});
  DBGrid1->modelo()->set_busqueda("SUCU_ID", {"SUCU_ID", CSucursales, "SUCU_ID", "SUCU_NOMBRE", {}});
  DBGrid2->set_columnas({{"SUBZ_COD", "Código"}, {"SUBZ_NOMBRE", "Nombre"}, {"SUBZ_ACTIVA", "Activa"}});
  DBGrid3->set_columnas({{"SECT_COD", "Código"}, {"SECT_NOMBRE", "Nombre"}, {"SECT_ACTIVA", "Activo"}});
  zona_actual();
  DBGrid1->setFocus();
  return true;
}

// Makes the sub-zones and sectors follow the current zone. It also runs when a zone's code is
// typed, so it has to cope with rows half entered at the lower levels.
void Tfzonas::zona_actual() {
  if (!CSubzonas->activo()) return;
  // Without zones the code is empty, which hides every sub-zone that has a zone code.
  const QString zona = CZonas->activo() && !CZonas->vacio() ? texto(CZonas->valor("ZONA_COD")) : QString();
  // Rows being typed are posted, lowest level first, before zona_ changes; the filters read zona_,
  // and those rows would no longer match the new value.
  postear(CSectores);
  postear(CSubzonas);
  zona_ = zona;
  // Set again for two reasons: the rows have to be chosen anew for the new code, and
  // borrar_hijos_zona may have left a filter with a fixed code here.
  CSubzonas->set_filtro([this](const kv::Registro& r) { return texto(r.valor("ZONA_COD")) == zona_; });
  CSubzonas->primero();
  subzona_actual();
}

// Does for the sectors what zona_actual does for the sub-zones, in the same order: read the code,
// post the pending sector, change subzona_, filter again.
void Tfzonas::subzona_actual() {
  if (!CSectores->activo()) return;
  // Under a zone without sub-zones the code is empty, so no sector with a sub-zone code is shown.
  const QString subzona = !CSubzonas->vacio() ? texto(CSubzonas->valor("SUBZ_COD")) : QString();
  postear(CSectores);
  subzona_ = subzona;
  CSectores->set_filtro([this](const kv::Registro& r) {
    return texto(r.valor("ZONA_COD")) == zona_ && texto(r.valor("SUBZ_COD")) == subzona_;
  });
  CSectores->primero();
}

void Tfzonas::borrar_hijos_subzona(kv::ClientDataSet& ds) {
  const QString zona = texto(ds.valor("ZONA_COD")), subzona = texto(ds.valor("SUBZ_COD"));
  postear(CSectores);
  // The codes are captured by value, not read from zona_ and subzona_, so the filter keeps
  // pointing at the deleted sub-zone even if those members change.
  CSectores->set_filtro([zona, subzona](const kv::Registro& r) {
    return texto(r.valor("ZONA_COD")) == zona && texto(r.valor("SUBZ_COD")) == subzona;
  });
  // Each deletion takes the first row out of the filtered view, so the loop ends when the sub-zone
  // has no sectors left. The deletions are pending until the store.
  CSectores->primero();
  while (!CSectores->vacio()) CSectores->borrar();
}

// Deletes the sectors of the whole zone first, whatever their sub-zone, and then the sub-zones.
// For a zone with 2 sub-zones of 3 sectors each, that is 6 sectors and then 2 sub-zones.
void Tfzonas::borrar_hijos_zona(kv::ClientDataSet& ds) {
  const QString zona = texto(ds.valor("ZONA_COD"));
  postear(CSectores);
  postear(CSubzonas);
  // The sectors must be finished before the sub-zones are touched, because a move among the
  // sub-zones runs subzona_actual, which replaces this filter.
  CSectores->set_filtro([zona](const kv::Registro& r) { return texto(r.valor("ZONA_COD")) == zona; });
  CSectores->primero();
  while (!CSectores->vacio()) CSectores->borrar();
  CSubzonas->set_filtro([zona](const kv::Registro& r) { return texto(r.valor("ZONA_COD")) == zona; });
  CSubzonas->primero();
  while (!CSubzonas->vacio()) CSubzonas->borrar();
}

// Lets the user pick an account for the current zone; columns in neither account list are ignored.
// The choice travels through the shared fields of fdmcnt, and the result stays pending until F2.
void Tfzonas::DBGrid1DblClick(const QString& campo) {
  const bool niif = cuentas_niif().contains(campo);
  if (!niif && !cuentas_locales().contains(campo)) return;
  if (CZonas->vacio()) return;
  // The open cell editor is closed first, so that it cannot write over the chosen account
  // afterwards.
  DBGrid1->terminar_edicion();
  if (!CZonas->editando()) CZonas->editar();
  fdmcnt->cuenta_inicial = texto(CZonas->valor(campo));
  const bool ok = kv::ejecutar_selector(niif ? "Tfcuentasniif" : "Tfcuentas", this, kBotonesCuentasZonas);
  // The shared fields are emptied whether or not an account was chosen, so that the next chooser
  // does not start from this one's values.
  fdmcnt->cuenta_inicial.clear();
  const QString cuenta = fdmcnt->cuenta_elegida;
  fdmcnt->cuenta_elegida.clear();
  fdmcnt->eleccion_niif = false;
  if (!ok) return;
  // Checked again, since the row may have left editing while the chooser was open.
  if (!CZonas->editando()) CZonas->editar();
  // An empty choice clears the account to null instead of storing an empty text.
  CZonas->set_valor(campo, cuenta.isEmpty() ? QVariant() : QVariant(cuenta));
}

// Closes the cell editors before posting, so that a value still in an editor is part of its row,
// and posts from the lowest level up as zona_actual does.
bool Tfzonas::SBGrabarClick() {
  for (auto* g : {DBGrid1, DBGrid2, DBGrid3}) g->terminar_edicion();
  postear(CSectores);
  postear(CSubzonas);
  postear(CZonas);
  // Refused, nothing is stored and the window stays open with its rows.
  if (!kv::vendedores::grabe_zonas(*CZonas, *CSubzonas, *CSectores)) return false;
  cerrar();
  return true;
}

// Hands over an empty code when there is no zone. It does not store: changes not yet saved with F2
// are given up when the window closes.
void Tfzonas::SBSeleccionaClick() {
  fdmter->codigo_zona = CZonas->activo() && !CZonas->vacio() ? texto(CZonas->valor("ZONA_COD")) : QString();
  cerrar();
}

void Tfzonas::FormClose() {
  // Closed from the lowest level up: once CSectores and CSubzonas are closed, subzona_actual and
  // zona_actual return at once if closing the level above causes a move.
  for (auto* ds : {CSectores, CSubzonas, CZonas}) {
    if (ds->editando()) ds->cancelar();
    ds->cerrar();
  }
}
