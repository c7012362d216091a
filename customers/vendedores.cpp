/*
 * Describes the salespeople table to the base catalogue window and adds lookups, buttons and child
 * windows to it. definicion_vendedores gives the base its table, key and columns; the constructor
 * creates the lists and hooks, and FormCreate opens the lists and ties them to grid columns before
 * the base's own FormCreate runs. From then on, moving to another row or changing its centre runs
 * subcentros, which narrows the sub-centres offered. The child windows open through abrir_hija,
 * and those that work on one salesperson are given the code in the shared fdmter->codigo_vendedor.
 */
#include "customers/vendedores.h"

#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/modulos.h"
#include "ui/grilla_edicion.h"

namespace {

CatalogoVendedor::Definicion definicion_vendedores() {
  CatalogoVendedor::Definicion d;
  d.objeto = "fvendedores";
  d.titulo = "Vendedores";
  d.tabla = "VENDEDORES";
  d.sql = "SELECT * FROM VENDEDORES ORDER BY VEND_COD";
  d.datos = "CVendedores";
  d.claves = {"VEND_COD"};
  d.requeridos = {"VEND_COD", "VEND_NOMBRE"};
  d.columnas = {{"VEND_COD", "Cód."},
                {"VEND_NOMBRE", "Nombre"},
                {"VEND_CC", "Identificación"},
                {"VEND_ESTADO", "Activo"},
                {"VEND_DIRECCION", "Dirección"},
                {"VEND_EMAIL", "e-mail"},
                {"VEND_TELEFONOS", "Teléfonos"},
                {"PTVT_ID", "Pt.Vta"},
                {"SUCU_ID", "Agencia"},
                {"VEND_CONTADO", "Contado"},
                {"VEND_GRUPO", "Grp"},
                {"VEND_LISTA", "Lista"},
                {"PROY_COD", "Centro"},
                {"CENT_COD", "Subcentro"}};
  d.si_no = {"VEND_CONTADO"};
  d.acceso = true;
  d.alto = 276;
  d.ancho = 756;
  return d;
}

// Prepares a list on the main connection without opening it. An empty `sql`, as for CPuntos, has
// to be replaced before the opening, which FormCreate does.
kv::ClientDataSet* lista(QObject* dueno, const QString& nombre, const QString& sql) {
  auto* ds = new kv::ClientDataSet(nombre, dueno);
  ds->set_conexion(&fdm->Ketrova);
  ds->set_sql(sql);
  return ds;
}

}  // namespace

// The salespeople ("Vendedores"), edited in place, and the door to what hangs on a salesperson: "F5:Comisiones" (the
// brackets), "F8:Presupuesto" (the monthly budget), "F9:Puntos", "Doctos" (these store the pending changes first and
// open nothing when the store is refused), "F6:Metas" (opens without storing), "F7:Grupos" and "F11:Listas". The points
// of sale offered are those of the user's branch and of branch 0; the sub-centres those of the row's centre.
Tfvendedores::Tfvendedores(QWidget* parent) : CatalogoVendedor(parent, definicion_vendedores()) {
  CPuntos = lista(this, "CPuntos", QString());
  CListas = lista(this, "CListas", "SELECT LIVE_ID, LIVE_NOMBRE FROM LISTAS_VENDEDOR ORDER BY LIVE_ID");
  CSucursales = lista(this, "CSucursales",
                      "SELECT SUCU_ID, SUCU_ID || ' ' || SUCU_NOMBRE AS SUCU_NOMBRE FROM SUCURSALES ORDER BY SUCU_ID");
  CProyectos = lista(this, "CProyectos", "SELECT PROY_COD, PROY_NOM FROM PROYECTOS ORDER BY PROY_COD");
  CCentros = lista(this, "CCentros", "SELECT PROY_COD, CENT_COD, CENT_NOM FROM CENTROS ORDER BY PROY_COD, CENT_COD");
  // The state is a yes/no mark: ticked is an active salesperson.
  CEstados = new kv::ClientDataSet("CEstados", this);
  // This set lives in memory: its fields are defined here and it has no connection or query, so
  // FormCreate does not open it with the other lists.
  CEstados->definir_campo({.nombre = "VEND_ESTADO", .tipo = QMetaType::QString});
  CEstados->definir_campo({.nombre = "MARCA", .tipo = QMetaType::QString});
  CEstados->crear();
  for (auto [estado, marca] : {std::pair{"A", "S"}, std::pair{"I", "N"}}) {
    CEstados->agregar();
    CEstados->set_valor("VEND_ESTADO", estado);
    CEstados->set_valor("MARCA", marca);
    CEstados->grabar();
  }

  agregar_boton(SBComisiones, "SBComisiones", "F5:Comisiones");
  agregar_boton(SBPresupuesto, "SBPresupuesto", "F8:Presupuesto");
  agregar_boton(SBPuntos, "SBPuntos", "F9:Puntos");
  agregar_boton(SBMetas, "SBMetas", "F6:Metas");
  agregar_boton(SBGrupos, "SBGrupos", "F7:Grupos");
  agregar_boton(SBDoctos, "SBDoctos", "Doctos");
  agregar_boton(SBListas, "SBListas", "F11:Listas");

  // Without the first default a new row would have a state that matches neither row of CEstados.
  TTabla->al_nuevo_registro = [](kv::ClientDataSet& ds) {
    ds.set_valor("VEND_ESTADO", "A");
    ds.set_valor("VEND_CONTADO", "N");
  };
  // The sub-centres depend on the row's centre, so they are worked out again after a move and,
  // below, when the centre itself is changed.
  TTabla->despues_desplazar = [this](kv::ClientDataSet&) { subcentros(); };
  DBGrid1->modelo()->al_cambiar = [this](const QString& campo) {
    if (campo == "PROY_COD") subcentros();
  };

  teclas->agregar(Qt::Key_F5, [this] { SBComisionesClick(); });
  teclas->agregar(Qt::Key_F8, [this] { SBPresupuestoClick(); });
  kv::al_pulsar(SBComisiones, [this] { SBComisionesClick(); });
  kv::al_pulsar(SBPresupuesto, [this] { SBPresupuestoClick(); });
  // These work by click only: no key is bound to them.
  kv::al_pulsar(SBPuntos, [this] { SBPuntosClick(); });
  kv::al_pulsar(SBMetas, [this] { SBMetasClick(); });
  kv::al_pulsar(SBGrupos, [this] { abrir_hija("Tfgrupvend"); });
  kv::al_pulsar(SBDoctos, [this] { SBDoctosClick(); });
  kv::al_pulsar(SBListas, [this] { abrir_hija("Tflistvend"); });
}

bool Tfvendedores::FormCreate() {
  // A user of a branch is offered the points of sale of that branch and those of every branch (0).
  if (fdm->sucursal != 0) {
    CPuntos->set_sql("SELECT PTVT_ID, PTVT_NOM FROM PUNTO_VENTA WHERE SUCU_ID = ? OR SUCU_ID = 0 ORDER BY PTVT_ID");
    CPuntos->set_parametros({fdm->sucursal});
  } else {
    CPuntos->set_sql("SELECT PTVT_ID, PTVT_NOM FROM PUNTO_VENTA ORDER BY PTVT_ID");
  }
  // Opened before the base's FormCreate, because subcentros does nothing while CCentros is closed
  // and the base may already move through the salespeople.
  for (kv::ClientDataSet* ds : {CPuntos, CListas, CSucursales, CProyectos, CCentros}) ds->abrir();
  auto* m = DBGrid1->modelo();
  // A lookup names the row's column, the list, the list's key and the column shown. The last
  // member holds the options offered; left empty, it offers them all.
  m->set_busqueda("VEND_ESTADO", {"VEND_ESTADO", CEstados, "VEND_ESTADO", "MARCA", {}});
  m->set_busqueda("PTVT_ID", {"PTVT_ID", CPuntos, "PTVT_ID", "PTVT_NOM", {}});
  m->set_busqueda("SUCU_ID", {"SUCU_ID", CSucursales, "SUCU_ID", "SUCU_NOMBRE", {}});
  m->set_busqueda("VEND_LISTA", {"VEND_LISTA", CListas, "LIVE_ID", "LIVE_NOMBRE", {}});
  m->set_busqueda("PROY_COD", {"PROY_COD", CProyectos, "PROY_COD", "PROY_COD", {}});
  m->set_busqueda("CENT_COD", {"CENT_COD", CCentros, "CENT_COD", "CENT_COD", {}});
  if (!CatalogoVendedor::FormCreate()) return false;
  // Run by hand so that the first row gets its own sub-centres even if the opening caused no move.
  subcentros();
  return true;
}

// Scans CCentros for the current row's centre and replaces just the options of the CENT_COD
// lookup, which FormCreate must have set before. With centre 10 and the list rows 10/01, 10/03 and
// 20/01, the options become 01 and 03.
void Tfvendedores::subcentros() {
  if (!TTabla->activo() || TTabla->vacio() || !CCentros->activo()) return;
  const QString centro = TTabla->texto("PROY_COD").trimmed();
  if (centro.isEmpty()) return;
  QStringList codigos;
  for (int i = 0; i < CCentros->registros(); ++i)
    if (CCentros->valor(i, "PROY_COD").toString().trimmed() == centro)
      codigos << CCentros->valor(i, "CENT_COD").toString();
  kv::Busqueda b = *DBGrid1->modelo()->busqueda("CENT_COD");
  // A centre without sub-centres offers none (an empty list would mean every one).
  b.opciones = codigos.isEmpty() ? QStringList{QString()} : codigos;
  DBGrid1->modelo()->set_busqueda("CENT_COD", b);
}

// A refused store returns before the shared code is touched. The code is read after the store,
// from the row then current, and set before the window opens; with no rows an empty code is handed
// over.
void Tfvendedores::abrir_con_codigo(const QString& clase, bool grabar_antes) {
  if (grabar_antes && !aplicar()) return;
  fdmter->codigo_vendedor =
      TTabla->activo() && !TTabla->vacio() ? kv::texto_valor(TTabla->valor("VEND_COD")).trimmed() : QString();
  abrir_hija(clase);
}

void Tfvendedores::SBComisionesClick() { abrir_con_codigo("Tfcomiventa", true); }

// Hands over no salesperson: fdmter->codigo_vendedor keeps the value it had.
void Tfvendedores::SBPresupuestoClick() {
  if (aplicar()) abrir_hija("Tfnvopresup");
}

void Tfvendedores::SBPuntosClick() { abrir_con_codigo("Tfptosvend", true); }

void Tfvendedores::SBMetasClick() { abrir_con_codigo("Tfmetasventas", false); }

void Tfvendedores::SBDoctosClick() { abrir_con_codigo("Tfdocsvend", true); }
