/*
 * Builds one SELECT over third parties and suppliers from a condition, a parameter and an order,
 * and shows it in a grid. The search, the title clicks, the window's return to the front and the
 * deletion go through abrir, which stores those three values so that a later reading can repeat
 * them. The window speaks with the others through shared fields: FormCreate takes the maintenance
 * flag from fdm, and the row's NIT is written in fdmter just before a child opens or this window
 * closes.
 */
#include "payables/buscprove.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/modulos.h"
#include "data/proveedores.h"
#include "platform/dialogos.h"
#include "platform/programa.h"
#include "ui/busqueda.h"
#include "ui/construir.h"
#include "ui/grilla.h"

using namespace kv::ui;

namespace {

// The list's columns; a title click orders by one of them, never by anything else.
const QStringList kColumnasBuscprove = {"TERC_NIT",      "TERC_NOM", "TERC_CIU",         "TERC_TEL",
                                        "TERC_CONTACTO", "PROV_COD", "PROV_SIMPLIFICADO"};

// PROV_COD becomes P.PROV_COD and TERC_NIT becomes T.TERC_NIT. Both joined tables have a TERC_NIT,
// so the bare name would be ambiguous in the query.
QString calificada_buscprove(const QString& campo) { return (campo.startsWith("PROV_") ? "P." : "T.") + campo; }

}  // namespace

// "Búsqueda de Acreedores": the company's suppliers, searched by NIT, name, supplier code or contact (anywhere in the
// column or from the typed text onward). As a picker (the import invoice's supplier) Enter hands the row's NIT back in
// Tfdmter.nit_elegido and closes; in maintenance Enter and a double click open the supplier editor. Either way it opens
// the new supplier (F5), the editor (F4), deletes a supplier with its third party (F3) and opens the supplier's open
// payables (F8) and movements (F9). A column title click lists every supplier third party, carriers and those without a
// supplier row included, from then on.
Tfbuscprove::Tfbuscprove(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fbuscprove");
  setWindowTitle("Búsqueda de Acreedores");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(140, 130);
  resize(860, 520);

  QProveedores = new kv::ClientDataSet("QProveedores", this);
  QProveedores->set_conexion(&fdm->Ketrova);
  QProveedores->set_origen("QProveedores");
  DBGrid1 = new kv::Grilla(QProveedores, "Búsqueda de Acreedores", "Acreedores", this);

  construir(
      this,
      columna(
          {
              panel(
                  Panel1, "Panel1",
                  rejilla({
                      {etiqueta("Buscar:"), campo(EBuscar, "EBuscar", {.largo = 60}).estirar(1),
                       boton(SBBuscar, "SBBuscar", "&Buscar")},
                      {grupo(RGBuscar, "RGBuscar", "Buscar en:",
                             fila({opcion(RaNit, "RaNit", "NI&T"),
                                   opcion(RaNombre, "RaNombre", "Nomb&re", {.marcada = true}),
                                   opcion(RaCodigo, "RaCodigo", "Códi&go"),
                                   opcion(RaContacto, "RaContacto", "Contact&o")})),
                       fila({casilla(CkCualquiera, "CkCualquiera", "Buscar e&n cualquier posición", {.marcada = true}),
                             casilla(ckfiltro, "ckfiltro", "Habilitar filtros")}),
                       nada()},
                  })),
              control(kv::grilla_con_filtros(DBGrid1, this)).estirar(1),
              panel(Panel2, "Panel2",
                    fila({boton(SBNuevo, "SBNuevo", "F5:&Nuevo"), boton(SBModificar, "SBModificar", "F4:&Modificar"),
                          boton(SBBorrar, "SBBorrar", "F3:&Eliminar"), boton(SBCartera, "SBCartera", "F8:Cartera"),
                          boton(SBMovimiento, "SBMovimiento", "F9:Movimiento"), estirar(),
                          boton(SBSelec, "SBSelec", "Enter:Seleccionar"), boton(SBSalir, "SBSalir", "Esc: Salir")})),
          },
          4));
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->titulos = {
      {"TERC_NIT", "NIT"},           {"TERC_NOM", "Nombre"}, {"TERC_CIU", "Ciudad"},         {"TERC_TEL", "Teléfonos"},
      {"TERC_CONTACTO", "Contacto"}, {"PROV_COD", "Código"}, {"PROV_SIMPLIFICADO", "Simpl."}};
  DBGrid1->modelo()->casillas = {"PROV_SIMPLIFICADO"};
  DBGrid1->horizontalHeader()->setSectionsClickable(true);
  connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int columna) {
    kv::proteger([this, columna] { TituloClick(DBGrid1->modelo()->campo_de_columna(columna)); });
  });

  // Enter searches or selects here; it does not move on as Tab.
  teclas->enter_como_tab = nullptr;
  teclas->agregar(Qt::Key_F5, [this] { SBNuevoClick(); });
  teclas->agregar(Qt::Key_F4, [this] { SBModificarClick(); });
  teclas->agregar(Qt::Key_F3, [this] { SBBorrarClick(); });
  teclas->agregar(Qt::Key_F8, [this] { SBCarteraClick(); });
  teclas->agregar(Qt::Key_F9, [this] { SBMovimientoClick(); });
  // Qt reports the main Return key and the keypad's Enter as two different keys, so both are
  // bound.
  teclas->agregar(Qt::Key_Return, [this] { Enter(); });
  teclas->agregar(Qt::Key_Enter, [this] { Enter(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  teclas->agregar(Qt::Key_F12, Qt::ShiftModifier, [this] { EBuscar->setFocus(Qt::ShortcutFocusReason); });
  kv::al_pulsar(SBBuscar, [this] { SBBuscarClick(); });
  kv::al_pulsar(SBSelec, [this] { SBSelecClick(); });
  kv::al_pulsar(SBNuevo, [this] { SBNuevoClick(); });
  kv::al_pulsar(SBModificar, [this] { SBModificarClick(); });
  kv::al_pulsar(SBBorrar, [this] { SBBorrarClick(); });
  kv::al_pulsar(SBCartera, [this] { SBCarteraClick(); });
  kv::al_pulsar(SBMovimiento, [this] { SBMovimientoClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  // A double click goes straight to the row's action; unlike Enter, it does not look at whether
  // the search box has the focus.
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
          [this] { kv::proteger([this] { mantenimiento_ ? SBModificarClick() : SBSelecClick(); }); });
  connect(ckfiltro, &QCheckBox::toggled, this, [this](bool si) { DBGrid1->mostrar_filtros(si); });
}

void Tfbuscprove::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  kv::pintar_panel(Panel2);
  fdmter->nombre_tercero.clear();
  // The flag is a one-time hand-over: it is copied and lowered at once, so that a window opened
  // later does not take it as meant for itself.
  mantenimiento_ = fdm->modo_mantenimiento;
  fdm->modo_mantenimiento = false;
  abrir({}, {}, "TERC_NOM");
  DBGrid1->setFocus();
}

// Repeats the last reading, so that changes made meanwhile in another window show. nit_actual is
// evaluated before abrir closes the dataset, which lets the cursor go back to the same supplier.
// With the dataset closed there is nothing to repeat.
void Tfbuscprove::FormActivate() {
  if (!QProveedores->activo()) return;
  abrir(condicion_, parametro_, orden_, nit_actual());
  DBGrid1->setFocus();
  const int nombre = DBGrid1->modelo()->columna("TERC_NOM");
  if (nombre >= 0 && DBGrid1->currentIndex().isValid())
    DBGrid1->setCurrentIndex(DBGrid1->model()->index(DBGrid1->currentIndex().row(), nombre));
}

// An empty text stands for no row, either because the list is closed or because it found nothing;
// SBBorrarClick stops on it and abrir then looks for no row.
QString Tfbuscprove::nit_actual() const {
  return QProveedores->activo() && !QProveedores->vacio() ? kv::texto_valor(QProveedores->valor("TERC_NIT")).trimmed()
                                                          : QString();
}

// The name is the fallback as well as the option marked when the window is built.
QString Tfbuscprove::campo_busqueda() const {
  if (RaNit->isChecked()) return "TERC_NIT";
  if (RaCodigo->isChecked()) return "PROV_COD";
  if (RaContacto->isChecked()) return "TERC_CONTACTO";
  return "TERC_NOM";
}

// Callers may pass the stored members themselves (condicion_, parametro_, orden_): assigning them
// to themselves leaves them unchanged.
void Tfbuscprove::abrir(const QString& condicion, const QVariant& parametro, const QString& orden, const QString& nit) {
  condicion_ = condicion;
  parametro_ = parametro;
  // A column name cannot be bound as a parameter and goes into the SQL as text, so a name outside
  // the fixed list is replaced by TERC_NOM.
  orden_ = kColumnasBuscprove.contains(orden) ? orden : QString("TERC_NOM");
  QString sql =
      "SELECT T.TERC_NIT, T.TERC_NOM, T.TERC_CIU, T.TERC_TEL, T.TERC_CONTACTO, P.PROV_COD, P.PROV_SIMPLIFICADO "
      "FROM TERCEROS T ";
  // The LEFT JOIN keeps a third party without a PROVEEDORES row, its code and PROV_SIMPLIFICADO
  // being null; the inner join drops it. Both variants end inside a WHERE, so the search condition
  // can be added with AND.
  sql += todos_ ? "LEFT JOIN PROVEEDORES P ON P.TERC_NIT = T.TERC_NIT WHERE T.TERC_PROV = 'S'"
                : "JOIN PROVEEDORES P ON P.TERC_NIT = T.TERC_NIT WHERE T.TERC_PROV = 'S' AND T.TERC_TRANS = 'N'";
  if (!condicion.isEmpty()) sql += " AND " + condicion;
  sql += " ORDER BY " + calificada_buscprove(orden_);
  QProveedores->cerrar();
  QProveedores->set_sql(sql);
  // The previous search's value must go before the new SQL is opened: a list without a condition
  // has no placeholder to bind it to. An invalid QVariant means that there is no value.
  QProveedores->limpiar_parametros();
  if (parametro.isValid()) QProveedores->set_parametros({parametro});
  QProveedores->abrir();
  if (!nit.isEmpty()) QProveedores->localizar("TERC_NIT", nit);
}

// The column searched is also the order: with RaCodigo marked, the condition and the ORDER BY both
// use P.PROV_COD. An empty box drops the condition and lists everything in that order.
void Tfbuscprove::SBBuscarClick() {
  const QString campo = campo_busqueda();
  const QString texto = EBuscar->text();
  if (texto.isEmpty()) {
    abrir({}, {}, campo);
    return;
  }
  // condicion_busqueda fills this while it returns the SQL text; the two belong together and are
  // stored together by abrir.
  QVariant parametro;
  const QString condicion =
      kv::condicion_busqueda(calificada_buscprove(campo), texto, CkCualquiera->isChecked(), true, parametro);
  abrir(condicion, parametro, campo);
}

void Tfbuscprove::TituloClick(const QString& campo) {
  if (!kColumnasBuscprove.contains(campo)) return;
  todos_ = true;
  abrir(condicion_, parametro_, campo, nit_actual());
}

// Searching does not move the focus, so after typing "car" a second Enter searches again until the
// user goes to the list; from there Enter acts on the row, according to the mode read at creation.
void Tfbuscprove::Enter() {
  if (focusWidget() == EBuscar) {
    SBBuscarClick();
  } else if (mantenimiento_) {
    SBModificarClick();
  } else {
    SBSelecClick();
  }
}

// With an empty list the NIT handed back is empty, which replaces a value left from an earlier
// pick.
void Tfbuscprove::SBSelecClick() {
  fdmter->nit_elegido = nit_actual();
  cerrar();
}

// The option checked depends on the module: 0 from "C. X PAGAR", 10 from "COMPRAS" or
// "IMPORTACION", both looked up under "COMPRAS". In another module opcion stays at -1 and nothing
// happens, without a message.
void Tfbuscprove::SBNuevoClick() {
  const QString& m = fdm->modulo;
  int opcion = -1;
  if (m == "C. X PAGAR")
    opcion = 0;
  else if (m == "COMPRAS" || m == "IMPORTACION")
    opcion = 10;
  if (opcion < 0) return;
  if (!fdm->valide_acceso("COMPRAS", opcion)) {
    kv::mostrar(kv::proveedores::kAccesoNoPermitido);
    return;
  }
  abrir_hija("Tfnvoproveedor");
}

void Tfbuscprove::SBModificarClick() {
  fdmter->nit_tercero = nit_actual();
  // A window not available yet takes no NIT: the next opener would find it.
  if (!abrir_hija("Tfmodproveedor")) fdmter->nit_tercero.clear();
}

void Tfbuscprove::SBBorrarClick() {
  if (!fdm->valide_acceso("COMPRAS", 12)) {
    kv::mostrar(kv::proveedores::kAccesoNoPermitido);
    cerrar();
    return;
  }
  // The NIT is read once, so the question and the deletion name the same supplier.
  const QString nit = nit_actual();
  if (nit.isEmpty()) return;
  if (!kv::dialogos().pregunta(this, kv::nombre_programa(),
                               "Desea borrar definitivamente el tercero con NIT " + nit + " ?"))
    return;
  if (!kv::proveedores::borrar_tercero(fdm->Ketrova, nit)) return;
  abrir(condicion_, parametro_, orden_, nit);
}

// The maintenance flag is raised before the child is created and lowered afterwards, so that no
// later window inherits it. If the child cannot be opened, the NIT is withdrawn too.
void Tfbuscprove::SBCarteraClick() {
  fdm->modo_mantenimiento = true;
  fdmter->nit_elegido = nit_actual();
  if (!abrir_hija("Tfconscxpagar")) fdmter->nit_elegido.clear();
  fdm->modo_mantenimiento = false;
}

// The same hand-over as in SBCarteraClick, but without raising the maintenance flag.
void Tfbuscprove::SBMovimientoClick() {
  fdmter->nit_elegido = nit_actual();
  if (!abrir_hija("Tfmovimientos")) fdmter->nit_elegido.clear();
}

// Once the dataset is closed, nit_actual gives an empty text and FormActivate reads nothing.
void Tfbuscprove::FormClose() { QProveedores->cerrar(); }
