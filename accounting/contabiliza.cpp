/*
 * Presents one prepared entry, a CONTABILIZACION header with its CONTABILIZACION_DET lines, in two
 * tabs that are filters over a single line dataset. The item number decides the book of a line,
 * through kv::es_item_niif. The document arrives in fields of fdm that FormCreate reads, and a
 * false result from it means there is nothing to show. Pickers leave their choices in fdmcnt and
 * fdmter, collected when the window becomes active again. Edits wait in the datasets until
 * BitBtn1Click has posted them, checked the balance and called grabe_contabilizacion; reject is
 * the way out without storing.
 */
#include "accounting/contabiliza.h"

#include "accounting/buscplantilla.h"
#include "accounting/lineas_comprobante.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/dmter.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "platform/programa.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"

using kv::Decimal;
using namespace kv::ui;

namespace {

const QStringList kBotonesActivos = {"SbNuevo",        "SBModificar",    "SBBorrar",     "AdvGlowButton1",
                                     "AdvGlowButton2", "AdvGlowButton4", "SpeedButton2", "SpeedButton3"};

// Used for the header fields and the asset code, so that a field the user empties is written as
// null and not as an empty text.
QVariant o_nulo_contabiliza(const QString& texto) { return texto.isEmpty() ? QVariant() : QVariant(texto); }

}  // namespace

// The posting review: the accounting entry a posting procedure prepared for one document, shown in its two books
// ("Dec.2649", the local book, and "NIIF"), corrected line by line under the voucher lines' rules (one
// LineasComprobante a book over the same lines, each grid filtered to its book) and stored back before
// CONTABILIZA_PENDIENTE makes it the document's voucher. Accounts, third parties and cost centres are typed or picked
// with "?", a single double quote repeats the value of the line stored before, F5 balances the book in view and F2
// stores the entry (refused while a book does not balance, unless the company allows it). When the posting asked for no
// review the window stores itself at once.
Tfcontabiliza::Tfcontabiliza(QWidget* parent) : kv::Dialogo(parent) {
  setObjectName("fcontabiliza");
  setWindowTitle("Contabilización");
  resize(751, 365);

  // The header is found by the type and id of the source document, not by its own key; FormCreate
  // fills both parameters.
  CContabiliza = new kv::ClientDataSet("CContabiliza", this);
  CContabiliza->set_conexion(&fdm->Ketrova);
  CContabiliza->set_sql("SELECT * FROM CONTABILIZACION WHERE CNTB_TIPOREF = :TIPO AND CNTB_IDREF = :ID");
  CContabiliza->set_tabla_actualizacion("CONTABILIZACION", {"CNTB_ID"});
  CContabiliza->set_origen("QContabiliza");
  CContadetalle = new kv::ClientDataSet("CContadetalle", this);
  CContadetalle->set_conexion(&fdm->Ketrova);
  CContadetalle->set_sql("SELECT * FROM CONTABILIZACION_DET WHERE CNTB_ID = :CNTB_ID ORDER BY CNDE_ITEM");
  CContadetalle->set_tabla_actualizacion("CONTABILIZACION_DET", {"CNTB_ID", "CNDE_ITEM"});
  CContadetalle->set_origen("QContadetalle");
  // Both grids sit on the same dataset, so the current line, its edit state and the filter are
  // common to the two tabs. Whatever changes the filter for one book changes it for the other grid
  // as well.
  DBGridEh1 = new kv::GrillaEdicion(CContadetalle, this);
  DBGridEh2 = new kv::GrillaEdicion(CContadetalle, this);

  const Opciones fijo{.solo_lectura = true};
  construir(
      this,
      columna(
          {
              panel(Panel1, "Panel1",
                    columna(
                        {fila({etiqueta("Comprobante:"), campo(DBEdit1, "DBEdit1", {.ancho = 45, .solo_lectura = true}),
                               etiqueta("Número:"), campo(DBEdit2, "DBEdit2", {.ancho = 45, .solo_lectura = true}),
                               campo(DBEdit3, "DBEdit3", {.ancho = 70, .solo_lectura = true}), etiqueta("Fecha:"),
                               campo(DBEdit4, "DBEdit4", {.ancho = 80, .solo_lectura = true}), estirar(),
                               boton(SBPlantilla, "SBPlantilla", "F9:Plantilla", {.junto_campo = true})}),
                         formulario({{"Concepto:", campo(DBEdit5, "DBEdit5", {.largo = 60})},
                                     {"Referencia:", fila({campo(DBEdit6, "DBEdit6", {.ancho = 150, .largo = 20}),
                                                           etiqueta("Mandante:"),
                                                           campo(DBEdit7, "DBEdit7", {.ancho = 120, .largo = 20}),
                                                           etiqueta(LMandante, "LMandante").estirar(1)})}})},
                        2)),
              fila({etiqueta("Cuenta:"), campo(ENomcuenta, "ENomcuenta", fijo).estirar(1), etiqueta("Tercero:"),
                    campo(ENomtercero, "ENomtercero", fijo).estirar(1), boton(BitBtn1, "BitBtn1", "F2: Grabar")}),
              nuevo<QTabWidget>(PageControl1, "PageControl1").estirar(1),
              grupo(GActivo, "GActivo", "Activo",
                    fila({etiqueta("Código:"), campo(EActivo, "EActivo", {.ancho = 110, .solo_lectura = true}),
                          boton(SBActivo, "SBActivo", "...", {.junto_campo = true}), etiqueta("Descripción:"),
                          campo(EDescactivo, "EDescactivo", fijo).estirar(1),
                          boton(BContinuar, "BContinuar", "Continuar")})),
          },
          4));
  // The code shows where the asset goes; it takes the focus, and a double click picks an asset.
  EActivo->setFocusPolicy(Qt::StrongFocus);
  // QLineEdit has no signal for a double click, so eventFilter catches the mouse event.
  EActivo->installEventFilter(this);
  GActivo->hide();

  auto pagina = [this](QWidget*& destino, const char* nombre, kv::GrillaEdicion* g, const char* caja,
                       const QString& titulo) {
    destino = new QWidget(PageControl1);
    destino->setObjectName(nombre);
    auto* l = new QVBoxLayout(destino);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(g->con_pie_y_navegador(caja));
    PageControl1->addTab(destino, titulo);
  };
  // The order of the tabs matters: libro_niif takes index 1 for the NIIF book, and FormCreate
  // enables or disables that tab by the same index.
  pagina(TabSheet1, "TabSheet1", DBGridEh1, "PanelLocal", "Dec.2649");
  pagina(TabSheet2, "TabSheet2", DBGridEh2, "PanelNiif", "NIIF");
  DBGridEh1->setObjectName("DBGridEh1");
  DBGridEh2->setObjectName("DBGridEh2");
  DBGridEh1->navegador()->setObjectName("DBNavigator1");
  DBGridEh2->navegador()->setObjectName("DBNavigator2");

  for (kv::GrillaEdicion* g : {DBGridEh1, DBGridEh2}) {
    // FormCreate sets the widths of these eleven columns by position, so a column added, removed
    // or moved here needs the same change in its list of widths.
    g->set_columnas({{"CNDE_CUENTA", "Cuenta"},
                     {"CNDE_TERC", "Tercero"},
                     {"CNDE_PROY", "Centro"},
                     {"CNDE_CENTRO", "Subc"},
                     {"CNDE_CONC", "Concepto"},
                     {"CNDE_REF", "Ref."},
                     {"CNDE_CONCOD", "Categoría"},
                     {"CNDE_BASE", "Base"},
                     {"CNDE_PORC", "Porc."},
                     {"CNDE_DEBITOS", "Débito"},
                     {"CNDE_CREDITOS", "Crédito"}});
    // The double click belongs to doble_clic, which opens a picker; left among the edit triggers
    // it would open the cell editor as well.
    g->setEditTriggers(g->editTriggers() & ~QAbstractItemView::DoubleClicked);
    connect(g, &QAbstractItemView::doubleClicked, this, [this, g] { kv::proteger([this, g] { doble_clic(g); }); });
    g->sumar("CNDE_DEBITOS");
    g->sumar("CNDE_CREDITOS");
  }

  // The voucher lines' rules, one set a book over the same lines: a line is of the book of its item, a new one of
  // the tab shown.
  kv::DiferenciasLineas diferencias{.revision = true, .linea_niif = [this] {
                                      const QVariant item = CContadetalle->activo() && !CContadetalle->vacio()
                                                                ? CContadetalle->valor("CNDE_ITEM")
                                                                : QVariant();
                                      return item.isNull() ? libro_niif() : kv::es_item_niif(item.toInt());
                                    }};
  const kv::ColumnasLineas columnas{.clave = "CNTB_ID",
                                    .item = "CNDE_ITEM",
                                    .cuenta = "CNDE_CUENTA",
                                    .tercero = "CNDE_TERC",
                                    .proyecto = "CNDE_PROY",
                                    .centro = "CNDE_CENTRO",
                                    .concepto = "CNDE_CONC",
                                    .referencia = "CNDE_REF",
                                    .categoria = "CNDE_CONCOD",
                                    .base = "CNDE_BASE",
                                    .porcentaje = "CNDE_PORC",
                                    .debito = "CNDE_DEBITOS",
                                    .credito = "CNDE_CREDITOS",
                                    .descontable = {}};
  local_ = new kv::LineasComprobante(false, CContadetalle, DBGridEh1, this, diferencias, columnas);
  niif_ = new kv::LineasComprobante(true, CContadetalle, DBGridEh2, this, diferencias, columnas);
  for (kv::LineasComprobante* l : {local_, niif_}) {
    l->ENomcuenta = ENomcuenta;
    l->ENomtercero = ENomtercero;
    // Starting values only: FormCreate sets both counters again once the stored lines have been
    // read.
    l->contador = l->niif ? kv::kPrimerItemNiif + 1 : 1;
    // The entry's header stands for the voucher's; the default third party is the last stored line's.
    l->cabecera = [this](const QString& campo) -> QVariant {
      if (campo == "ENCO_CONSEC") return CContabiliza->valor("CNTB_ID");
      if (campo == "ENCO_CONCEPTO") return texto_cabecera("CNTB_CONCEPTO");
      // A line gets just the first eight characters of the entry's reference: FACT-001234 arrives
      // as FACT-001.
      if (campo == "ENCO_REFER") return texto_cabecera("CNTB_REF").left(8);
      return {};
    };
    l->tomar_elecciones = [this] { tomar_elecciones(); };
    l->caja_articulo = [this](const QString& tipo) { caja_activo(tipo); };
    // A rejected line must stop Timer1, or an unattended entry would be tried again 20 ms later,
    // with the same rejection each time.
    l->al_rechazar = [this] { detener(); };
  }
  // A new line of either book also empties the asset shown.
  auto nueva = CContadetalle->al_nuevo_registro;
  // The handler already in place is kept in nueva and runs first; replacing it outright would lose
  // the values it gives a new line. This has to stay below the creation of the two
  // LineasComprobante, which work on this same dataset.
  CContadetalle->al_nuevo_registro = [this, nueva](kv::ClientDataSet& ds) {
    nueva(ds);
    EActivo->clear();
    EDescactivo->clear();
  };
  // When this arrives the tab has already changed, so mostrar_libro finds the index it wants and
  // goes on to set the filter.
  connect(PageControl1, &QTabWidget::currentChanged, this,
          [this] { kv::proteger([this] { mostrar_libro(libro_niif()); }); });

  // showEvent starts it only when no review was asked. It is not single shot, so whatever ends or
  // refuses the store has to call detener.
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(20);
  connect(Timer1, &QTimer::timeout, this, [this] {
    if (!revisar_) kv::proteger([this] { BitBtn1Click(); });
  });

  // A value typed into a cell belongs to its line before any key acts on the entry.
  teclas->ejecutor = [this](const std::function<void()>& accion) {
    for (kv::GrillaEdicion* g : {DBGridEh1, DBGridEh2}) g->terminar_edicion();
    kv::proteger(accion);
  };
  teclas->agregar(Qt::Key_F2, [this] { BitBtn1Click(); });
  teclas->agregar(Qt::Key_F5, [this] { sugerir_cuadre(); });
  teclas->agregar(Qt::Key_F9, [this] { SBPlantillaClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { Escape(); });
  kv::al_pulsar(BitBtn1, [this] { BitBtn1Click(); });
  kv::al_pulsar(SBPlantilla, [this] { SBPlantillaClick(); });
  kv::al_pulsar(SBActivo, [this] { SBActivoClick(); });
  kv::al_pulsar(BContinuar, [this] {
    GActivo->hide();
    grilla()->setFocus();
  });
  // textEdited fires for typing but not for setText. Filling the fields in FormCreate therefore
  // does not put the header into edit, which would count as an unsaved change on leaving.
  connect(DBEdit5, &QLineEdit::textEdited, this,
          [this](const QString& t) { kv::proteger([&] { encabezado_cambiado("CNTB_CONCEPTO", t); }); });
  connect(DBEdit6, &QLineEdit::textEdited, this,
          [this](const QString& t) { kv::proteger([&] { encabezado_cambiado("CNTB_REF", t); }); });
  connect(DBEdit7, &QLineEdit::textEdited, this,
          [this](const QString& t) { kv::proteger([&] { encabezado_cambiado("CNTB_MANDANTE", t); }); });
  // The name is looked up when the field is left or Enter is pressed, not at each key, since every
  // lookup goes through fdmter->nom_tercero.
  connect(DBEdit7, &QLineEdit::editingFinished, this, [this] { kv::proteger([this] { mandante_cambiado(); }); });
}

// --- creation and activation -------------------------------------------------------------------------------------

bool Tfcontabiliza::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  tipo_ = fdm->tipo_doc_contab;
  id_ = fdm->id_doc_contab;
  // The document is taken over and the fields zeroed, so the same ids are not picked up a second
  // time. The review flag below is only read and keeps its value.
  fdm->tipo_doc_contab = 0;
  fdm->id_doc_contab = 0;
  revisar_ = fdm->revisar_contabilizacion;

  CContabiliza->set_parametro("TIPO", tipo_);
  CContabiliza->set_parametro("ID", id_);
  CContabiliza->abrir();
  // Without a header the lines are asked for with id -1, so the dataset still opens and the loop
  // below simply finds nothing.
  CContadetalle->set_parametro("CNTB_ID", CContabiliza->vacio() ? QVariant(-1) : CContabiliza->valor("CNTB_ID"));
  CContadetalle->abrir();
  int mayor_local = 0, mayor_niif = 0;
  for (int i = 0; i < CContadetalle->registros(); ++i) {
    const int item = CContadetalle->valor(i, "CNDE_ITEM").toInt();
    if (kv::es_item_niif(item))
      mayor_niif = std::max(mayor_niif, item);
    else
      mayor_local = std::max(mayor_local, item);
  }
  // Each counter starts at the highest item its book already has: local items 1, 2 and 5 give 5.
  // An empty local book starts at 1, and the NIIF counter never starts below kPrimerItemNiif + 1.
  local_->contador = mayor_local > 0 ? mayor_local : 1;
  niif_->contador = std::max(mayor_niif, kv::kPrimerItemNiif + 1);
  // Nothing to look at: the caller turns the entry into the voucher at once.
  if (CContabiliza->vacio() || (mayor_local == 0 && !revisar_)) {
    hay_movimientos = false;
    return false;
  }

  const QString mod = "CONTABILIDAD", cat = "GENERAL";
  cerrar_sin_grabar_ =
      fdm->configuracion(mod, cat, "PERMITIR CERRAR LA VENTANA DE CONTABILIZACION SIN GRABAR EL COMPROBANTE") == "SI";
  const bool niif =
      fdm->configuracion(mod, cat, "GENERAR COMPROBANTES DE NIIF POR INTERFAZ O EQUIVALENCIAS") == "INTERFAZ";
  PageControl1->setTabEnabled(1, niif);
  const bool por_agencia = fdm->configuracion(mod, "COMPROBANTES", "FILTRAR CENTROS DE COSTO POR AGENCIA") == "SI";
  for (kv::LineasComprobante* l : {local_, niif_}) l->filtrar_centros = l->centros_de_agencia = por_agencia;
  hay_movimientos = true;

  const QString fecha = texto_cabecera("CNTB_FECHA");
  DBEdit1->setText(texto_cabecera("CNTB_TIPOCOMP"));
  DBEdit2->setText(texto_cabecera("CNTB_PREFCNT"));
  DBEdit3->setText(texto_cabecera("CNTB_NUMERO"));
  // A date of eight digits is shown with slashes, 20261130 as 2026/11/30; text of another length
  // is shown as it is stored.
  DBEdit4->setText(fecha.size() == 8 ? fecha.left(4) + "/" + fecha.mid(4, 2) + "/" + fecha.mid(6, 2) : fecha);
  DBEdit5->setText(texto_cabecera("CNTB_CONCEPTO"));
  DBEdit6->setText(texto_cabecera("CNTB_REF"));
  DBEdit7->setText(texto_cabecera("CNTB_MANDANTE"));
  if (!DBEdit7->text().isEmpty()) LMandante->setText(fdmter->nom_tercero(DBEdit7->text()));

  const bool primero_niif =
      fdm->configuracion(
          mod, cat, "MOSTRAR VENTANAS 2649 O NIIF INICIALMENTE AL REGISTRAR COMPROBANTES Y HACER CONSULTAS") != "2649";
  // The NIIF tab comes first only when it is also enabled. The call is needed for the local book
  // too, since it sets the first filter: without it both grids would list the lines of the two
  // books together.
  mostrar_libro(primero_niif && niif);
  const int anchos[] = {80, 80, 42, 42, 150, 55, 55, 90, 50, 85, 85};
  for (kv::GrillaEdicion* g : {DBGridEh1, DBGridEh2}) {
    for (int c = 0; c < 11; ++c) g->setColumnWidth(c, anchos[c]);
    g->horizontalHeader()->setStretchLastSection(true);
  }
  return true;
}

// Gives an empty text when the entry has no header row, so callers need not test for one.
QString Tfcontabiliza::texto_cabecera(const QString& campo) const {
  return CContabiliza->vacio() ? QString() : kv::texto_valor(CContabiliza->valor(campo)).trimmed();
}

void Tfcontabiliza::showEvent(QShowEvent* e) {
  kv::Dialogo::showEvent(e);
  // Qt can send further show events, for instance when a minimised window is restored; only the
  // first one may place the focus and start the timer.
  if (!primera_activacion_) return;
  primera_activacion_ = false;
  grilla()->setFocus();
  // Without a review asked the entry stores itself, and the window closes.
  if (!revisar_) Timer1->start();
}

bool Tfcontabiliza::event(QEvent* e) {
  if (e->type() == QEvent::WindowDeactivate) desactivada_ = true;
  // Only a return to the window counts. The first activation, with no deactivation before it,
  // takes nothing from the hand-over fields.
  if (e->type() == QEvent::WindowActivate && desactivada_) {
    desactivada_ = false;
    kv::proteger([this] { tomar_elecciones(); });
  }
  return kv::Dialogo::event(e);
}

bool Tfcontabiliza::eventFilter(QObject* o, QEvent* e) {
  if (o == EActivo && e->type() == QEvent::MouseButtonDblClick) kv::proteger([this] { SBActivoClick(); });
  return kv::Dialogo::eventFilter(o, e);
}

// What a picker opened from here left in the hand-over fields (a choice, or a third party created meanwhile): the
// line takes it as if typed.
void Tfcontabiliza::tomar_elecciones() {
  // The choices are copied and the fields emptied before anything is assigned. An assignment can
  // open another window, and when that one closes this method runs again; it then finds the fields
  // empty and returns.
  const QString cuenta = fdmcnt->cuenta_elegida, proyecto = fdmcnt->proyecto_elegido, centro = fdmcnt->centro_elegido,
                nit = fdmter->nit_elegido;
  if (cuenta.isEmpty() && proyecto.isEmpty() && centro.isEmpty() && nit.isEmpty()) return;
  fdmcnt->cuenta_elegida.clear();
  fdmcnt->eleccion_niif = false;
  fdmcnt->proyecto_elegido.clear();
  fdmcnt->centro_elegido.clear();
  fdmter->nit_elegido.clear();
  kv::LineasComprobante* l = libro();
  l->preparar_linea();
  // If no line could be put into edit, the choice is dropped, as the hand-over fields are already
  // empty.
  if (!CContadetalle->editando()) return;
  if (!cuenta.isEmpty()) l->asignar("CNDE_CUENTA", cuenta);
  // Project and centre are written as a pair: when one of them is empty it goes in as null, so
  // half of the line's former pair does not remain beside the new one.
  if (!proyecto.isEmpty() || !centro.isEmpty()) {
    l->asignar("CNDE_PROY", proyecto.isEmpty() ? QVariant() : QVariant(proyecto));
    l->asignar("CNDE_CENTRO", centro.isEmpty() ? QVariant() : QVariant(centro));
  }
  if (!nit.isEmpty()) l->asignar("CNDE_TERC", nit);
}

// --- books ---------------------------------------------------------------------------------------------------------

bool Tfcontabiliza::libro_niif() const { return PageControl1->currentIndex() == 1; }

kv::GrillaEdicion* Tfcontabiliza::grilla() const { return libro_niif() ? DBGridEh2 : DBGridEh1; }

kv::LineasComprobante* Tfcontabiliza::libro() const { return libro_niif() ? niif_ : local_; }

int Tfcontabiliza::siguiente_item_local() const { return local_->contador; }

int Tfcontabiliza::siguiente_item_niif() const { return niif_->contador; }

void Tfcontabiliza::mostrar_libro(bool niif) {
  if (PageControl1->currentIndex() != (niif ? 1 : 0)) {
    PageControl1->setCurrentIndex(niif ? 1 : 0);  // comes back here through the tab's signal
    return;
  }
  // A line still in edit is posted before the filter changes, because the new filter would take it
  // out of view.
  if (CContadetalle->editando()) CContadetalle->grabar();
  CContadetalle->set_filtro(
      [niif](const kv::Registro& r) { return kv::es_item_niif(r.valor("CNDE_ITEM").toInt()) == niif; });
  CContadetalle->primero();
  mostrar_nombres();
}

// Adds up the stored lines of one book, whichever tab is shown. Both results are passed by
// reference and start from zero, so a book without lines gives 0 and 0.
void Tfcontabiliza::totales(bool niif, Decimal& debitos, Decimal& creditos) {
  debitos = creditos = Decimal();
  const bool en_vista = libro_niif();
  // The filter in force hides the other book, so it is lifted for the sum.
  CContadetalle->quitar_filtro();
  for (int i = 0; i < CContadetalle->registros(); ++i) {
    if (kv::es_item_niif(CContadetalle->valor(i, "CNDE_ITEM").toInt()) != niif) continue;
    debitos += kv::decimal_de(CContadetalle->valor(i, "CNDE_DEBITOS"));
    creditos += kv::decimal_de(CContadetalle->valor(i, "CNDE_CREDITOS"));
  }
  // The filter returns to the book of the tab shown, not to the one just added up: after summing
  // NIIF with "Dec.2649" in front, the grid must still list the local lines.
  CContadetalle->set_filtro(
      [en_vista](const kv::Registro& r) { return kv::es_item_niif(r.valor("CNDE_ITEM").toInt()) == en_vista; });
}

// --- the current line ------------------------------------------------------------------------------------------------

// The names of the current line's account and third party, read quietly (the field rules give the messages).
void Tfcontabiliza::mostrar_nombres() { libro()->mostrar_linea(false); }

// The "Activo" box of a fixed-asset account, with the line's asset; any other account hides it.
void Tfcontabiliza::caja_activo(const QString& tipo) {
  if (tipo != "A") {
    GActivo->hide();
    return;
  }
  // The code comes from the line itself, so moving between two asset accounts shows the asset of
  // each.
  EActivo->setText(libro()->texto("CNDE_ARTICULO"));
  QString descripcion;
  fdmcnt->desc_activo(EActivo->text(), descripcion);
  EDescactivo->setText(descripcion);
  GActivo->show();
  EActivo->setFocus();
}

// A double click opens the picker of the account, third party or centre, with the text of the cell.
void Tfcontabiliza::doble_clic(kv::GrillaEdicion* g) {
  // Without a current cell the column is -1; it is raised to 0, which is the account.
  const QString campo = g->modelo()->campo_de_columna(std::max(g->currentIndex().column(), 0));
  kv::LineasComprobante* l = libro();
  l->preparar_linea();
  if (campo == "CNDE_CUENTA" || campo == "CNDE_TERC") {
    const QString actual = l->texto(campo);
    // A leading "?" is what makes the line rules open the picker, the same as if typed: a cell
    // with 1105 is assigned as ?1105, so the text can serve the search.
    l->asignar(campo, "?" + actual);
  } else if (campo == "CNDE_PROY" || campo == "CNDE_CENTRO") {
    // Project and centre are chosen together, so a double click on either column asks through
    // CNDE_CENTRO.
    l->asignar("CNDE_CENTRO", "?");
  }
}

// --- the header ----------------------------------------------------------------------------------------------------

void Tfcontabiliza::encabezado_cambiado(const QString& campo, const QString& valor) {
  if (CContabiliza->vacio()) return;
  // The header goes into edit at the first key typed and stays there until BitBtn1Click posts it;
  // each further key updates the same open row.
  if (!CContabiliza->editando()) CContabiliza->editar();
  CContabiliza->set_valor(campo, o_nulo_contabiliza(valor.trimmed()));
}

void Tfcontabiliza::mandante_cambiado() {
  // The picker takes the focus away, which ends the editing again.
  if (en_mandante_) return;
  en_mandante_ = true;
  // The destructor lowers the flag on each return below and also when an exception passes through;
  // a flag left raised would disable the field for good.
  struct Fin {
    bool& f;
    ~Fin() { f = false; }
  } fin{en_mandante_};
  QString nit = DBEdit7->text().trimmed();
  if (nit.startsWith('?')) {
    if (!kv::ejecutar_selector("Tfterceros", this)) return;
    nit = fdmter->nit_elegido;
    // Emptied because tomar_elecciones would otherwise give this third party to the current line
    // at the next activation.
    fdmter->nit_elegido.clear();
    DBEdit7->setText(nit);
    // setText does not fire textEdited, so the chosen code has to be written to the header by
    // hand.
    encabezado_cambiado("CNTB_MANDANTE", nit);
  }
  if (nit.isEmpty()) {
    LMandante->clear();
    return;
  }
  const QString nombre = fdmter->nom_tercero(nit);
  LMandante->setText(nombre.isEmpty() ? QString("Tercero Inactivo o no encontrado.") : nombre);
}

// --- keys ----------------------------------------------------------------------------------------------------------

void Tfcontabiliza::sugerir_cuadre() { libro()->sugerir(); }

void Tfcontabiliza::SBPlantillaClick() {
  // The template search lists the templates of the entry's voucher type and leaves the chosen one in
  // Tfdmcnt.plantilla_elegida.
  fdmcnt->plantilla_elegida.clear();
  // The flag is raised only while the window is being created, and lowered before it runs, so that
  // windows opened from the search do not start as pickers too.
  fdm->modo_seleccion = true;
  QWidget* w = kv::crear_ventana("Tfbuscplantilla", this);
  fdm->modo_seleccion = false;
  if (!w) return;
  if (auto* busqueda = qobject_cast<Tfbuscplantilla*>(w)) {
    busqueda->elegir_tipo(texto_cabecera("CNTB_TIPOCOMP"));
    busqueda->SpeedButton5Click();
  }
  kv::ejecutar_modal(w);
  const QString plantilla = fdmcnt->plantilla_elegida;
  fdmcnt->plantilla_elegida.clear();
  if (plantilla.isEmpty()) return;
  // The book in view takes the template's lines of that book, in place of its own.
  const bool niif = libro_niif();
  if (CContadetalle->editando()) CContadetalle->cancelar();
  if (!CContadetalle->vacio() &&
      !kv::dialogos().pregunta(this, kv::nombre_programa(),
                               "Al traer la plantilla perderá los movimientos digitados en el comprobante, Continuar?"))
    return;
  // The template is read before any line is removed, so a query that fails leaves the entry as it
  // was.
  const auto lineas = kv::filas(
      fdm->Ketrova,
      QString("SELECT CUEN_COD, TERC_NIT, PROY_COD, CENT_COD, PLDE_CONCEPTO, PLDE_DEBITOS, PLDE_CREDITOS, PLDE_BASE, "
              "PLDE_PORC FROM %1 WHERE PLAN_ID = ? ORDER BY PLDE_ITEM")
          .arg(niif ? "PLANTILLA_DETALLE_NIIF" : "PLANTILLA_DETALLE"),
      {plantilla.toInt()});
  // The filter shows only the book in view, so the loop empties that book and the lines of the
  // other one stay.
  while (!CContadetalle->vacio()) {
    CContadetalle->primero();
    CContadetalle->borrar();
  }
  for (const QVariantList& f : lineas) {
    // Adding the line fires al_nuevo_registro, so the values set there come first and the
    // template's are written over them.
    CContadetalle->agregar();
    const char* campos[] = {"CNDE_CUENTA",  "CNDE_TERC",     "CNDE_PROY", "CNDE_CENTRO", "CNDE_CONC",
                            "CNDE_DEBITOS", "CNDE_CREDITOS", "CNDE_BASE", "CNDE_PORC"};
    // The names in campos follow the order of the SELECT: f[0], CUEN_COD, goes to CNDE_CUENTA, and
    // f[8], PLDE_PORC, to CNDE_PORC. A column added to one list must be added at the same place in
    // the other.
    for (int i = 0; i < 9; ++i) CContadetalle->set_valor(campos[i], f[i]);
    // Each line with a concept also writes it to the header, so the last one that is not null
    // remains there.
    if (!f[4].isNull()) {
      if (!CContabiliza->editando()) CContabiliza->editar();
      CContabiliza->set_valor("CNTB_CONCEPTO", f[4]);
    }
    CContadetalle->grabar();
  }
  DBEdit5->setText(texto_cabecera("CNTB_CONCEPTO"));
  CContadetalle->primero();
  mostrar_nombres();
}

void Tfcontabiliza::SBActivoClick() {
  // A picker closed without a choice leaves the line and the box untouched.
  if (!kv::ejecutar_selector("Tfactivos", this, kBotonesActivos)) return;
  const QString activo = fdmcnt->activo_elegido;
  fdmcnt->activo_elegido.clear();
  EActivo->setText(activo);
  if (!CContadetalle->vacio()) {
    if (!CContadetalle->editando()) CContadetalle->editar();
    // CNDE_ARTICULO has no column in the grids; the "Activo" box is where the user sees and
    // changes it. The line is left in edit and is posted together with its other values.
    CContadetalle->set_valor("CNDE_ARTICULO", o_nulo_contabiliza(activo));
  }
  QString descripcion;
  fdmcnt->desc_activo(activo, descripcion);
  EDescactivo->setText(descripcion);
}

void Tfcontabiliza::Escape() {
  kv::GrillaEdicion* g = grilla();
  QWidget* foco = QApplication::focusWidget();
  // Esc works in two steps: with the focus in the grid and a line in edit, the first one gives up
  // that line, and the next one leaves the window. The key executor has closed the cell editor
  // before this runs, so the text typed last goes with the line.
  if ((foco == g || g->isAncestorOf(foco)) && CContadetalle->editando()) {
    CContadetalle->cancelar();
    mostrar_nombres();  // the line is back to its stored account and third party
    return;
  }
  reject();
}

void Tfcontabiliza::detener() { Timer1->stop(); }

// --- storing and closing -------------------------------------------------------------------------------------------

void Tfcontabiliza::BitBtn1Click() {
  // The open line has to be posted first, because the totals below are taken from the dataset's
  // lines; if its rules refuse it, nothing is stored.
  if (!libro()->grabar_pendiente()) return;
  if (CContabiliza->editando()) CContabiliza->grabar();
  // Both books, whichever tab is shown: CONTABILIZA_PENDIENTE would refuse an entry that does not balance in
  // either, and the document would stay without its voucher. A book without lines balances.
  if (fdm->configuracion("CONTABILIDAD", "GENERAL", "PERMITIR COMPROBANTES DESCUADRADOS") != "SI") {
    Decimal debitos, creditos;
    totales(false, debitos, creditos);
    if (debitos != creditos) {
      // Stopped before the message appears: while a message waits for the user the event loop
      // keeps running, and the timer would start another store beneath it.
      detener();
      kv::mostrar("No puede grabar un comprobante descuadrado");
      mostrar_libro(false);
      return;
    }
    totales(true, debitos, creditos);
    if (debitos != creditos) {
      detener();
      kv::mostrar("No puede grabar un comprobante NIIF descuadrado");
      // The tab changes to the book that fails, so the user sees the lines to correct.
      mostrar_libro(true);
      return;
    }
  }
  try {
    fdmcnt->grabe_contabilizacion(*CContabiliza, *CContadetalle);
  } catch (...) {
    // A failed store leaves the window open with its rows. The exception goes on to the
    // kv::proteger around the caller, and with the timer stopped the store is not repeated until
    // the user asks for it.
    detener();
    grilla()->setFocus();
    throw;
  }
  grabado_ = true;
  detener();
  accept();
}

bool Tfcontabiliza::salir_sin_grabar() {
  // Two kinds of change count: a row still in edit, and rows already posted to the dataset but not
  // yet sent to the database. Without either, the window closes with no question.
  const bool cambios = CContabiliza->editando() || CContadetalle->editando() ||
                       CContabiliza->cambios_pendientes() > 0 || CContadetalle->cambios_pendientes() > 0;
  if (!cambios) return true;
  if (!kv::dialogos().pregunta(this, kv::nombre_programa(),
                               "Desea salir del comprobante y perder los movimientos que no ha grabado?"))
    return false;
  for (kv::ClientDataSet* ds : {CContadetalle, CContabiliza}) {
    // The row in edit is cancelled first, then the posted changes are discarded.
    ds->cancelar();
    ds->descartar_cambios();
  }
  return true;
}

// Esc ends here, and so does the close button of the window, because QDialog answers a close
// request by calling reject. The rule about leaving without storing therefore covers both.
void Tfcontabiliza::reject() {
  bool cerrar = false;
  kv::proteger([&] {
    if (!cerrar_sin_grabar_) {
      kv::mostrar("Es necesario grabar el comprobante para poder cerrar");
      return;
    }
    cerrar = salir_sin_grabar();
  });
  // cerrar stays false when closing is not allowed, when the user answers no, and when an
  // exception cuts the block short, so in all three cases the window stays open.
  if (!cerrar) return;
  detener();
  kv::Dialogo::reject();
}
