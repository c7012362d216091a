/*
 * Loads one supplier's open documents and either hands rows back to the caller or opens a child
 * window on one of them. The constructor prepares datasets, grid, layout and keys without reading
 * anything; FormCreate then takes the supplier and the mode from the shared modules (fdm, fdmter,
 * fdmcxp) and makes the first read. A change of date or currency runs lea_cartera again, which
 * also refreshes the print title and the buttons. Choices leave through fields of fdm, filled
 * before the window closes with Accepted or before the child opens, so that order has to stay.
 */
#include "payables/conscxpagar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcar.h"
#include "data/dmter.h"
#include "data/modulos.h"
#include "data/vistas_documento.h"
#include "platform/dialogos.h"
#include "ui/campo_fecha.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/monedas.h"

using namespace kv::ui;

namespace {
// The documents this list opens from a row.
const std::vector<int> kTiposCxpagar = {21, 24, 51, 52, 55};
}  // namespace

// A supplier's open payables: the documents with a balance at a cut-off date, in a currency (the company database's
// CXPAGAR_PROVEEDOR), with the withholdings, discounts and balances summed under their columns. A row opens its
// document's view (F4, through the documents' dispatcher) or its payments (F8, Tfabonosprv); as a picker the window
// hands back one document, or a batch of several for a payment (destination 62). The supplier list's F8 opens it in
// consultation mode.
Tfconscxpagar::Tfconscxpagar(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fconscxpagar");
  setWindowTitle("Consulta de cuentas x pagar");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(140, 150);

  CCxpagar = new kv::ClientDataSet("CCxpagar", this);
  CCxpagar->set_conexion(&fdm->Ketrova);
  // The three placeholders are supplier, cut-off date and currency, in the order lea_cartera
  // passes them.
  CCxpagar->set_sql("SELECT * FROM CXPAGAR_PROVEEDOR(?, ?, ?)");
  CMonedas = new kv::ClientDataSet("CMonedas", this);
  CMonedas->set_conexion(&fdm->Ketrova);
  CMonedas->set_sql("SELECT TIMO_COD, TIMO_NOMBRE FROM TIPOS_MONEDA ORDER BY TIMO_COD");
  DBGridEh1 = new kv::Grilla(CCxpagar, "Cartera por cliente", "Carteraxprov", this);
  for (const char* c : {"RTFTE", "RTIVA", "RTICA", "DTOF", "SALDO"}) DBGridEh1->sumar(c);

  construir(
      this,
      columna({fila({etiqueta("Acreedor:"), campo(Nit, "Nit", {.ancho = 110, .solo_lectura = true}),
                     campo(Nombre, "Nombre", {.solo_lectura = true}).estirar(1), etiqueta("Fecha:"),
                     fecha(Fecha, "Fecha"), etiqueta(LMoneda, "LMoneda", "Moneda:"),
                     lista(Moneda, "Moneda", {.ancho = 160}), casilla(CBFiltros, "CBFiltros", "Habilitar filtros")}),
               control(kv::grilla_con_filtros(DBGridEh1, this)).estirar(1), control(DBGridEh1->pie(), "PieCxpagar"),
               panel(Panel1, "Panel1",
                     fila({boton(SBSeleccion, "SBSeleccion", "Enter:Seleciona"),
                           boton(SBActualizar, "SBActualizar", "F2:Actualizar"),
                           boton(SBConsultar, "SBConsultar", "F4: Consultar"),
                           boton(SBVarios, "SBVarios", "F5:Sel. varios"), boton(SBAbonos, "SBAbonos", "F8: Abonos"),
                           estirar(), boton(SBSalir, "SBSalir", "Esc: Salir")}))},
              2));
  Fecha->setDisplayFormat("yyyy/MM/dd");
  Fecha->setCalendarPopup(true);
  DBGridEh1->pie()->show();

  DBGridEh1->titulos = {{"TIPONOM", "Tipo"},         {"PREFIJO", "Prefijo"},   {"NUMERO", "Número"},
                        {"FECDOC", "Fecha"},         {"VENCE", "Vence"},       {"DIAS", "Días"},
                        {"REFERENCIA", "Num.Prov."}, {"CONCEPTO", "Concepto"}, {"RTFTE", "Retefuente"},
                        {"RTIVA", "ReteIVA"},        {"RTICA", "ReteICA"},     {"DTOF", "Descuento"},
                        {"SALDO", "Saldo"}};
  // Hidden but still needed: TIPO and ID identify the document in the selection, the batch, the
  // view and the payments, so they must remain in the query result.
  DBGridEh1->ocultos = {"TIPO", "ID", "NOMBRE"};
  // Several rows can be marked at once, which SBVariosClick depends on to build its batch.
  DBGridEh1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  DBGridEh1->verticalHeader()->setVisible(true);  // the rows are numbered
  DBGridEh1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  DBGridEh1->setSortingEnabled(true);  // a title click sorts the rows read
  DBGridEh1->setStyleSheet("QTableView { selection-background-color: blue; selection-color: white; }");

  // Enter picks or opens the row here; it does not move on as Tab.
  teclas->enter_como_tab = nullptr;
  // Enter acts only while the grid itself has the focus and its filters are hidden. In
  // consultation mode it opens the document; otherwise it picks the row, provided the selection
  // button is available.
  auto enter = [this] {
    if (focusWidget() != DBGridEh1 || DBGridEh1->filtros_visibles()) return;
    if (consulta_)
      SBConsultarClick();
    else if (kv::boton_disponible(SBSeleccion))
      SBSeleccionClick();
  };
  // Qt reports the main Enter key and the keypad one as different codes, so both are bound to the
  // same action.
  teclas->agregar(Qt::Key_Return, enter);
  teclas->agregar(Qt::Key_Enter, enter);
  auto tecla = [this](int k, QPushButton* b, const std::function<void()>& accion) {
    kv::tecla_de_boton(teclas, k, b, accion);
  };
  tecla(Qt::Key_F4, SBConsultar, [this] { SBConsultarClick(); });
  tecla(Qt::Key_F5, SBVarios, [this] { SBVariosClick(); });
  tecla(Qt::Key_F8, SBAbonos, [this] { SBAbonosClick(); });
  tecla(Qt::Key_Escape, SBSalir, [this] { cerrar(); });
  teclas->agregar(Qt::Key_F12, Qt::ShiftModifier, [this] { Fecha->setFocus(); });
  kv::al_pulsar(SBSeleccion, [this] { SBSeleccionClick(); });
  connect(DBGridEh1, &QAbstractItemView::doubleClicked, this,
          [this] { kv::proteger([this] { DBGridEh1DblClick(); }); });
  connect(CBFiltros, &QCheckBox::toggled, this, [this](bool si) { DBGridEh1->mostrar_filtros(si); });
  // Setting the date or filling the currency list from code fires the same signals as the user
  // does. While leyendo_ is true those signals are ignored, so FormCreate does not read the list
  // with half of its parameters set.
  auto releer = [this] {
    if (!leyendo_) kv::proteger([this] { lea_cartera(); });
  };
  connect(Fecha, &QDateEdit::dateChanged, this, releer);
  connect(Moneda, &QComboBox::currentIndexChanged, this, releer);
}

bool Tfconscxpagar::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  kv::instalar_duracion_busquedas();
  leyendo_ = true;
  // The supplier is kept in nit_ because the shared field is emptied a few lines below; later
  // reads use only this copy.
  nit_ = fdmter->nit_elegido.trimmed();
  Nit->setText(nit_);
  Nombre->setText(fdmter->nombre_proveedor(nit_));
  Nombre->setCursorPosition(0);
  fdmter->nit_elegido.clear();

  kv::llenar_monedas(
      Moneda, LMoneda, CMonedas,
      fdm->configuracion_o_defecto("GENERAL", "GENERAL", "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CUENTAS POR PAGAR",
                                   "NO") == "SI");

  // The mode is fixed here for the life of the window; a later change of the shared flag does not
  // alter what Enter does.
  consulta_ = fdm->modo_mantenimiento;
  if (consulta_) {
    SBVarios->hide();
    SBSeleccion->hide();
  }
  // A one-shot request from the caller: it hides the batch button for this opening and is reset at
  // once, so the next opening offers the button again.
  if (fdmcxp->sin_seleccion_multiple) SBVarios->hide();
  fdmcxp->sin_seleccion_multiple = false;

  Fecha->setDate(fdm->hoy());
  // From here on date and currency changes reread the list. The first read is then made
  // explicitly, once, with supplier, date and currency all in place.
  leyendo_ = false;
  lea_cartera();
  return true;
}

QString Tfconscxpagar::moneda() const { return kv::moneda_elegida(Moneda); }

void Tfconscxpagar::lea_cartera() {
  // The dataset is closed before the new parameters are set and then reopened, so the rows always
  // belong to the supplier, date and currency now on screen.
  CCxpagar->cerrar();
  CCxpagar->set_parametros({nit_, kv::ui::fecha_del_campo(Fecha).toString("yyyy/MM/dd"), moneda()});
  CCxpagar->abrir();
  CCxpagar->leer_todo();
  DBGridEh1->aplicar_columnas();
  // The title is rebuilt on each read because it carries the cut-off date; built once, a printout
  // would show an old date above newer balances.
  DBGridEh1->titulo_impresion =
      QStringList{"Cartera por cliente", "Nit: " + nit_, "Cliente: " + Nombre->text(),
                  "Sucursal: ", "Fecha de corte: " + kv::ui::fecha_del_campo(Fecha).toString("yyyy/MM/dd")}
          .join("\n");
  actualizar_botones();
}

// With no rows there is no current document to act on, so the four row buttons are disabled; a
// later read that brings rows enables them again.
void Tfconscxpagar::actualizar_botones() {
  const bool hay = CCxpagar->activo() && !CCxpagar->vacio();
  for (QPushButton* b : {SBVarios, SBSeleccion, SBAbonos, SBConsultar}) b->setEnabled(hay);
}

// The Enter handler tests that the grid has the focus, so the grid takes it whenever the window is
// activated.
void Tfconscxpagar::FormActivate() { DBGridEh1->setFocus(); }

void Tfconscxpagar::SBSeleccionClick() {
  if (!CCxpagar->activo() || CCxpagar->vacio()) return;
  // Five values describe the chosen document to the caller. They are copied before closing because
  // FormClose closes the dataset they come from.
  fdm->tipo_doc_elegido = CCxpagar->texto("TIPO");
  fdm->nombre_tipo_elegido = CCxpagar->texto("TIPONOM");
  fdm->prefijo_doc_elegido = CCxpagar->texto("PREFIJO");
  fdm->numero_doc_elegido = CCxpagar->texto("NUMERO");
  fdm->id_doc = CCxpagar->texto("ID");
  cerrar_con(QDialog::Accepted);
}

void Tfconscxpagar::SBConsultarClick() {
  // An empty or closed list gives type 0, which stands for "no document": the user is told and the
  // window closes.
  const int tipo = CCxpagar->activo() && !CCxpagar->vacio() ? int(CCxpagar->entero("TIPO")) : 0;
  if (tipo == 0) {
    kv::mostrar("No Existe un Documento a Consultar");
    cerrar();
    return;
  }
  kv::abrir_vista_documento(tipo, CCxpagar->texto("ID"), kTiposCxpagar,
                            [this](const QString& clase) { return abrir_hija(clase); });
}

void Tfconscxpagar::SBVariosClick() {
  // The batch is built from the marked rows by their index, not from the current row. Marking a
  // type 21 and a type 24 document gives two pairs of type and ID.
  std::vector<Tfdmcar::DocumentoLote> docs;
  if (CCxpagar->activo())
    for (int fila : DBGridEh1->filas_seleccionadas())
      docs.push_back({int(CCxpagar->valor(fila, "TIPO").toInt()), int(CCxpagar->valor(fila, "ID").toInt())});
  // Only the identifier of the stored batch goes to the caller, and with no marked rows the shared
  // field keeps the value it had.
  if (!docs.empty()) fdm->lote_documentos_elegidos = fdmcar->grabe_lote(docs, 62);
  cerrar_con(QDialog::Accepted);
}

void Tfconscxpagar::SBAbonosClick() {
  if (!CCxpagar->activo() || CCxpagar->vacio()) return;
  // The payments window receives its document through these shared fields, so they are filled
  // before it is opened. If it cannot be opened they are emptied again, so no later window picks
  // up a document meant for this one.
  fdm->tipo_doc = CCxpagar->texto("TIPO");
  fdm->id_doc = CCxpagar->texto("ID");
  if (!abrir_hija("Tfabonosprv")) {
    fdm->tipo_doc.clear();
    fdm->id_doc.clear();
  }
}

// Double click follows the shared picker flag, whereas Enter follows consulta_; a change to one
// rule does not reach the other.
void Tfconscxpagar::DBGridEh1DblClick() {
  if (fdmcxp->seleccion_documento)
    SBSeleccionClick();
  else
    SBConsultarClick();
}

void Tfconscxpagar::FormClose() {
  CCxpagar->cerrar();
  CMonedas->cerrar();
}
