/*
 * Builds the article search window and runs its searches. The controls are copied into a
 * criterion, kv::compone_consulta_articulos turns that into a statement with its arguments, and
 * CArticulos is reopened with it under the grid. Other windows and this one pass values through
 * fields of fdm and fdmArt: FormCreate takes what the opener left there, and each button writes
 * the current article there before a child window opens. The constructor only builds and connects,
 * so the flags taken from the opener and the configuration have to be set in FormCreate before the
 * first statement is composed.
 */
#include "articles/buscarti.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla.h"

using namespace kv::ui;

namespace {

const char* const kDenegadoBuscarti = "Acceso no permitido. comuníquese con el administrador del sistema.";

}  // namespace

// The article search: the one window through which users find an article, by code, description, additional text or bar
// code, word by word. Opened from a document it is a picker: Enter on an article hands its code back through
// Tfdm.codigo_articulo and closes. Opened to maintain the master (Tfdm.modo_mantenimiento) it creates, edits and
// deletes articles. From it the stock, movements, prices, labels and sales inquiries open.
TFBuscarti::TFBuscarti(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("FBuscarti");
  setWindowTitle("Busqueda de artículos");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(145, 135);
  resize(1100, 560);

  CArticulos = new kv::ClientDataSet("CArticulos", this);
  CArticulos->set_conexion(&fdm->Ketrova);
  CArticulos->set_origen("QBuscarti");
  // Rows show in description order until the user sorts by a column title.
  CArticulos->set_orden({"DES"});
  DBGrid1 = new kv::Grilla(CArticulos, "Busqueda de artículos", "BusArti", this);

  // The layout calls fill in the member pointers they receive, so EBuscar, the buttons and the
  // check boxes can only be used after this call. The dataset and the grid are made earlier
  // because the grid needs its dataset and the layout needs the grid.
  construir(
      this,
      columna(
          {
              panel(Panel1, "Panel1",
                    columna({
                        fila({etiqueta("Texto a buscar:"), campo(EBuscar, "EBuscar").estirar(1),
                              boton(BtBuscar, "BtBuscar", "Buscar")}),
                        fila({grupo(RGBuscar, "RGBuscar", "Buscar por : ",
                                    fila({opcion(RBCodigo, "RBCodigo", "Códig&o"),
                                          opcion(RBDescripcion, "RBDescripcion", "Descri&pción"),
                                          opcion(RBAdicional, "RBAdicional", "&Adicional"),
                                          opcion(RBBarras, "RBBarras", "Cod. &Barras")})),
                              columna(
                                  {casilla(ckpalabras, "ckpalabras", "Busqueda por palabras"),
                                   casilla(ckcualquier, "ckcualquier", "Buscar cualquier palabra", {.marcada = true})}),
                              columna({casilla(ckinact, "ckinact", "Mostrar inactivos", {.oculto = true}),
                                       casilla(ckfiltro, "ckfiltro", "Habilitar filtros")}),
                              estirar()}),
                    })),
              control(kv::grilla_con_filtros(DBGrid1, this)).estirar(1),
              etiqueta(LAyuda, "LAyuda",
                       "Para ubicar un artículo seleccione la columna por la que lo quiere ubicar y digite "
                       "parte del dato del artículo a buscar."),
              etiqueta(PActualiza, "PActualiza", QString(), {.oculto = true, .negrita = true}),
              panel(Panel2, "Panel2",
                    columna({
                        fila({boton(SBNuevo, "SBNuevo", "F5:Nuevo"), boton(SBModificar, "SBModificar", "F4:Modificar"),
                              boton(SBBorrar, "SBBorrar", "F3:Eliminar"),
                              boton(SBMovimiento, "SBMovimiento", "F7:Movmto"),
                              boton(SBExistencia, "SBExistencia", "F8:Existencia"),
                              boton(SBPrecios, "SBPrecios", "F9:Precios"), boton(SBRotulos, "SBRotulos", "F11:Rótulos"),
                              boton(SBVentasAno, "SBVentasAno", "F12:V. Año"), estirar()}),
                        fila({boton(SBVentasCliente, "SBVentasCliente", "F6:V.Cliente"),
                              boton(SBLoteSerial, "SBLoteSerial", "SF8:Lote/Serial"),
                              boton(SBListaArti, "SBListaArti", "Lista Arti"),
                              boton(SBActualizar, "SBActualizar", "Actualizar"),
                              boton(SBSelVarios, "SBSelVarios", "Sel. varios"), estirar(),
                              boton(SBSelecciona, "SBSelecciona", "Selecciona"),
                              boton(SBSalir, "SBSalir", "Esc:Salir")}),
                    })),
          },
          4));
  DBGrid1->setObjectName("DBGrid1");
  EBuscar->setMaxLength(100);
  DBGrid1->titulos = {{"CODIGO", "Artículo"},
                      {"DES", "Descripción"},
                      {"REF", "Cód.Barras"},
                      {"GRUPO", "Grupo"},
                      {"SUBGR", "Subg"},
                      {"MARCA", "Marca"},
                      {"FABRICANTE", "Fabrica"},
                      {"UNIDAD", "Unidad"},
                      {"TIVA", "Tarifa"},
                      {"IVA", "IVA%"},
                      {"CONSUMO", "Consumo"},
                      {"EXISTENC", "Exist.Cajas"},
                      {"EXISTEN", "Exist. unidades"},
                      {"PRECIO", "Precio"},
                      {"CLASE", "Clase"}};
  // ESTADO stays in the dataset although its column is hidden: color_fila reads it to colour the
  // row. FormCreate replaces this whole set, so it has to name ESTADO again.
  DBGrid1->ocultos = {"ESTADO"};
  DBGrid1->modelo()->color_fila = [this](int fila) { return color_fila(fila); };
  // The decimals are set in a callback because the fields belong to an opened dataset, and each
  // search closes and opens it again.
  CArticulos->despues_abrir = [](kv::ClientDataSet& ds) {
    ds.campo("CONSUMO").decimales = 0;
    ds.campo("EXISTEN").decimales = 2;
    ds.campo("PRECIO").decimales = 2;
  };
  // The selected cells: blue and yellow while the grid has the focus, grey and white when it has not.
  QPalette p = DBGrid1->palette();
  p.setColor(QPalette::Active, QPalette::Highlight, QColor(0, 0, 255));
  p.setColor(QPalette::Active, QPalette::HighlightedText, QColor(255, 255, 0));
  p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(128, 128, 128));
  p.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(255, 255, 255));
  DBGrid1->setPalette(p);
  // Title clicks sort the fetched rows, each click turning the order around.
  connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int columna) {
    auto* h = DBGrid1->horizontalHeader();
    Qt::SortOrder o = h->sortIndicatorSection() == columna && h->sortIndicatorOrder() == Qt::AscendingOrder
                          ? Qt::DescendingOrder
                          : Qt::AscendingOrder;
    h->setSortIndicatorShown(true);
    h->setSortIndicator(columna, o);
    DBGrid1->filtro()->sort(columna, o);
  });

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  // Single shot with a one second interval: starting it again restarts the wait, so typing "arroz"
  // without pausing gives one search, a second after the last letter, and not five.
  Timer1->setSingleShot(true);
  Timer1->setInterval(1000);

  // Enter() does the stepping from control to control itself, because in the search box and in the
  // grid the key has another meaning.
  teclas->enter_como_tab = nullptr;
  teclas->agregar(Qt::Key_Return, [this] { Enter(); });
  teclas->agregar(Qt::Key_Enter, [this] { Enter(); });
  teclas->agregar(Qt::Key_F2, [this] { F2(); });
  teclas->agregar(Qt::Key_F5, [this] { SBNuevoClick(); });
  teclas->agregar(Qt::Key_F4, [this] { SBModificarClick(); });
  teclas->agregar(Qt::Key_F3, [this] { SBBorrarClick(); });
  teclas->agregar(Qt::Key_F7, [this] { SBMovimientoClick(); });
  teclas->agregar(Qt::Key_F8, [this] { SBExistenciaClick(); });
  teclas->agregar(Qt::Key_F9, [this] { SBPreciosClick(); });
  teclas->agregar(Qt::Key_F11, [this] { SBRotulosClick(); });
  teclas->agregar(Qt::Key_F12, [this] { SBVentasAnoClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { SBSalirClick(); });
  teclas->agregar(Qt::Key_F8, Qt::ShiftModifier, [this] { SBLoteSerialClick(); });
  teclas->agregar(Qt::Key_F6, Qt::ShiftModifier, [this] { DatosAdicionales(); });
  teclas->agregar(Qt::Key_F12, Qt::ShiftModifier, [this] { EBuscar->setFocus(Qt::ShortcutFocusReason); });

  kv::al_pulsar(BtBuscar, [this] { BtBuscarClick(); });
  kv::al_pulsar(SBNuevo, [this] { SBNuevoClick(); });
  kv::al_pulsar(SBModificar, [this] { SBModificarClick(); });
  kv::al_pulsar(SBBorrar, [this] { SBBorrarClick(); });
  kv::al_pulsar(SBMovimiento, [this] { SBMovimientoClick(); });
  kv::al_pulsar(SBExistencia, [this] { SBExistenciaClick(); });
  kv::al_pulsar(SBPrecios, [this] { SBPreciosClick(); });
  kv::al_pulsar(SBRotulos, [this] { SBRotulosClick(); });
  kv::al_pulsar(SBVentasAno, [this] { SBVentasAnoClick(); });
  kv::al_pulsar(SBVentasCliente, [this] { SBVentasClienteClick(); });
  kv::al_pulsar(SBLoteSerial, [this] { SBLoteSerialClick(); });
  kv::al_pulsar(SBListaArti, [this] { SBListaArtiClick(); });
  kv::al_pulsar(SBSelecciona, [this] { SBSeleccionaClick(); });
  kv::al_pulsar(SBActualizar, [this] { SBActualizarClick(); });
  kv::al_pulsar(SBSelVarios, [this] { SBSelVariosClick(); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
  kv::al_pulsar(ckinact, [this] { ckinactClick(); });
  connect(ckfiltro, &QCheckBox::toggled, this, [this](bool si) { DBGrid1->mostrar_filtros(si); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
          [this] { kv::proteger([this] { mantenimiento_ ? SBModificarClick() : SBSeleccionaClick(); }); });
  connect(Timer1, &QTimer::timeout, this, [this] { kv::proteger([this] { Timer1Timer(); }); });
  // The flag is read at each change and not when connecting, since FormCreate sets it later from
  // the configuration.
  connect(EBuscar, &QLineEdit::textChanged, this, [this] {
    if (automatica_) Timer1->start();
  });
  // Sends the focus events of the box through eventFilter, which starts and stops the timer.
  EBuscar->installEventFilter(this);
}

// Prepares one opening in a fixed order: the access module, the hand-over, the controls, the
// visible columns, then the first search. compone_query reads the controls and the mode flags, so
// whatever changes them has to come before it.
void TFBuscarti::FormCreate() {
  modulo_ = TfdmArt::modulo_acceso();
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  kv::pintar_panel(Panel2);

  // The flag is copied and reset at once, so it counts for this opening only; otherwise the next
  // document that wanted a picker would get the maintenance window. modo_n_ and
  // sin_seleccion_multiple are taken the same way.
  mantenimiento_ = fdm->modo_mantenimiento;
  fdm->modo_mantenimiento = false;
  ckinact->setVisible(mantenimiento_);
  SBSelecciona->setVisible(!mantenimiento_);
  modo_n_ = fdm->articulos_modo_n;
  fdm->articulos_modo_n = false;

  // A handed text becomes the search text; without one, the handed article code is kept to place
  // the cursor on it after the search. The two exclude each other: with a text, codigo_actual_ is
  // not filled here.
  if (!fdmArt->criterio_busqueda_articulo.isEmpty()) {
    EBuscar->setText(fdmArt->criterio_busqueda_articulo);
    // Setting the text fires textChanged, which can start the timer; the search at the end of this
    // method already covers that text.
    Timer1->stop();
    // Unless the option is "SI" the text is used once and cleared. With "SI" it stays in fdmArt
    // and fills the box at the next opening too.
    if (fdm->configuracion("FACTURACION", "ARTICULOS",
                           "CONSERVAR CRITERO DE BUSQUEDA DE ARTICULOS DESDE DOCUMENTO DE VENTAS") != "SI")
      fdmArt->criterio_busqueda_articulo.clear();
  } else {
    codigo_actual_ = fdm->codigo_articulo;
  }
  SBSelVarios->setEnabled(!fdmArt->sin_seleccion_multiple);
  fdmArt->sin_seleccion_multiple = false;

  RBAdicional->setChecked(true);
  ckpalabras->setChecked(
      fdm->configuracion("INVENTARIO", "ARTICULOS", "BUSQUEDA PREDETERMINADA POR PALABRAS INDIVIDUALES") == "SI");
  foco_busqueda_ =
      fdm->configuracion("INVENTARIO", "ARTICULOS",
                         "UBICAR CURSOR INCIALMENTE EN LA CASILLA DE BUSQUEDA O EN LA GRILLA DE DATOS") == "BUSQUEDA";
  automatica_ =
      fdm->configuracion("INVENTARIO", "ARTICULOS", "BUSCAR AUTOMATICAMENTE AL DIGITAR TEXTO A BUSCAR") == "SI";

  // The set is built from scratch and assigned whole, so columns hidden before do not carry over.
  QSet<QString> ocultos{"ESTADO"};
  if (fdm->configuracion("FACTURACION", "FACTURAS", "OCULTAR IMPUESTO AL CONSUMO EN ARTICULOS") == "SI")
    ocultos << "CONSUMO";
  bool unidades = fdm->configuracion("FACTURACION", "ARTICULOS", "VER EXISTENCIA EN CONSULTA ARTICULOS") == "SI";
  // The boxes column depends on the units column: with the first option not "SI", both are hidden
  // whatever the second one says.
  bool cajas = unidades && fdm->configuracion("FACTURACION", "ARTICULOS",
                                              "VER EXISTENCIA EN CAJAS Y UNIDADES EN CONSULTA DE ARTICULOS") == "SI";
  // Access option 4 is the one SBExistenciaClick asks for, so a user who may not open the stock
  // window does not see stock in the list either.
  if (!fdm->valide_acceso(modulo_, 4)) unidades = cajas = false;
  if (!unidades) ocultos << "EXISTEN";
  if (!cajas) ocultos << "EXISTENC";
  if (fdm->configuracion("FACTURACION", "ARTICULOS", "VER PRECIO EN CONSULTA DE ARTICULOS") != "SI")
    ocultos << "PRECIO";
  DBGrid1->ocultos = ocultos;

  compone_query();
  abrir_consulta();
  // Runs after the opening, since there are no rows to search before it.
  if (!codigo_actual_.isEmpty()) CArticulos->localizar("CODIGO", codigo_actual_);
}

// Clears the code on activation, so that leaving without choosing hands back an empty code. The
// incoming code survives only because FormCreate copied it to codigo_actual_.
void TFBuscarti::FormActivate() {
  fdm->codigo_articulo.clear();
  if (foco_busqueda_) {
    EBuscar->setFocus();
  } else {
    DBGrid1->setFocus();
    // The current row is kept; when there is none, row 0 is taken, so Enter has an article to act
    // on if the list has rows.
    QModelIndex i = DBGrid1->currentIndex();
    DBGrid1->setCurrentIndex(DBGrid1->model()->index(i.isValid() ? i.row() : 0, 1));
  }
}

// Gives 0 for code, 1 for description, 3 for bar code, and 2 for additional text, which is also
// the answer when no button is checked. The numbers go to the composer as the column, so they must
// agree with set_buscar_por.
int TFBuscarti::buscar_por() const {
  if (RBCodigo->isChecked()) return 0;
  if (RBDescripcion->isChecked()) return 1;
  if (RBBarras->isChecked()) return 3;
  return 2;
}

// An index other than 0, 1 or 3 checks the additional text: after set_buscar_por(7), buscar_por()
// returns 2.
void TFBuscarti::set_buscar_por(int indice) {
  (indice == 0 ? RBCodigo : indice == 1 ? RBDescripcion : indice == 3 ? RBBarras : RBAdicional)->setChecked(true);
}

// Only composes; the rows change when abrir_consulta runs. The sort order that results is also
// left in fdm->orden_busqueda_articulos, outside this window.
void TFBuscarti::compone_query(const QString& orden) {
  kv::CriterioArticulos c;
  c.fecha = fdm->hoy();
  c.modulo = fdm->modulo;
  c.texto = EBuscar->text();
  c.columna = buscar_por();
  c.por_palabras = ckpalabras->isChecked();
  c.cualquier_palabra = ckcualquier->isChecked();
  c.mantenimiento = mantenimiento_;
  c.mostrar_inactivos = ckinact->isChecked();
  c.modo_n = modo_n_;
  c.orden = orden;
  sentencia_ = kv::compone_consulta_articulos(c);
  fdm->orden_busqueda_articulos = sentencia_.orden;
}

// The dataset is closed before its statement changes. Text and arguments come from the same
// sentencia_, so the parameters always belong to the statement they are bound to.
void TFBuscarti::abrir_consulta() {
  CArticulos->cerrar();
  CArticulos->set_sql(sentencia_.sql);
  CArticulos->set_parametros(sentencia_.argumentos);
  CArticulos->abrir();
}

// Moving the focus to the grid lets a second Enter act on the found article. It also takes the
// focus from the box, which stops the timer through eventFilter, so the same text is not searched
// again a second later.
void TFBuscarti::BtBuscarClick() {
  compone_query();
  abrir_consulta();
  DBGrid1->setFocus();
}

void TFBuscarti::ckinactClick() {
  compone_query();
  abrir_consulta();
}

void TFBuscarti::Timer1Timer() {
  Timer1->stop();
  // Automatic searches need at least three characters: "ar" is ignored, "arr" is searched. The
  // button and Enter have no such limit. The focus stays in the box so that the user can go on
  // typing.
  if (EBuscar->text().size() <= 2) return;
  compone_query();
  abrir_consulta();
}

bool TFBuscarti::eventFilter(QObject* o, QEvent* e) {
  if (o == EBuscar) {
    // Entering the box starts the wait whatever automatica_ says, so a text of three or more
    // characters already there is searched again after a second. The event is only observed and
    // goes on to the base class.
    if (e->type() == QEvent::FocusIn) Timer1->start();
    if (e->type() == QEvent::FocusOut) Timer1->stop();
  }
  return kv::Ventana::eventFilter(o, e);
}

// Returns an empty string when the dataset is closed or has no rows, so callers that need an
// article must test for it.
QString TFBuscarti::codigo() const {
  return CArticulos->activo() && !CArticulos->vacio() ? CArticulos->texto("CODIGO").trimmed() : QString();
}

// Refusal shows the message and closes the whole search, so a caller must return at once when this
// gives false. SBNuevoClick makes its own test because there the window stays open.
bool TFBuscarti::acceso(int opcion) {
  if (fdm->valide_acceso(modulo_, opcion)) return true;
  kv::mostrar(kDenegadoBuscarti);
  cerrar();
  return false;
}

// Callers write the hand-over fields first and then call this. When the window does not open, all
// five fields are cleared and not just the one the caller set; a new hand-over field has to be
// added to this list.
void TFBuscarti::abrir(const QString& clase) {
  if (abrir_hija(clase)) return;
  // Nobody took what was handed over: no later window must read it.
  fdm->codigo_articulo.clear();
  fdm->codigo_articulo_adic.clear();
  fdm->codigo_articulo_exist.clear();
  fdmArt->articulo_ventas_ano.clear();
  fdmArt->criterio_busqueda_articulo.clear();
}

void TFBuscarti::SBNuevoClick() {
  if (!fdm->valide_acceso(modulo_, 0)) {
    kv::mostrar(kDenegadoBuscarti);
    return;
  }
  codigo_actual_ = codigo();
  abrir("TFNuevoarti");
}

void TFBuscarti::SBModificarClick() {
  QString c = codigo();
  if (c.isEmpty()) return;
  fdm->codigo_articulo = c;
  abrir("TFEditararti");
}

void TFBuscarti::SBBorrarClick() {
  if (!acceso(2)) return;
  QString c = codigo();
  if (c.isEmpty()) return;
  // The question comes after the access test and the empty list test, so it always names an
  // existing row.
  if (!kv::dialogos().pregunta(this, "Confirmación",
                               "Esta seguro de eliminar el artículo " + CArticulos->texto("DES").trimmed() + "?"))
    return;
  fdmArt->borre_articulo(c, [this](const QString& t) {
    PActualiza->setText(t);
    PActualiza->setVisible(!t.isEmpty());
    // Paints the label immediately, since the deletion runs inside this click and the event loop
    // would not get to it until the end. An empty text hides the label again.
    PActualiza->repaint();
  });
  CArticulos->refrescar();
}

void TFBuscarti::SBMovimientoClick() {
  if (!acceso(6)) return;
  fdm->codigo_articulo = codigo();
  abrir("Tfmovarti");
}

void TFBuscarti::SBExistenciaClick() {
  if (!acceso(4)) return;
  QString c = codigo();
  // The control value is read from the database and not from the list. "N" stops with a message,
  // "T" opens TFExistercero, and anything else, an empty value included, opens TFExistencias.
  QString control =
      kv::valor_unico(fdm->Ketrova, "SELECT ARTI_EXIST FROM ARTICULO WHERE ARTI_COD = ?", {c}).toString().trimmed();
  if (control == "N") {
    kv::mostrar("El artículo " + c + " no tiene control de existencias.");
    return;
  }
  fdm->codigo_articulo_exist = c;
  abrir(control == "T" ? "TFExistercero" : "TFExistencias");
}

void TFBuscarti::SBPreciosClick() {
  fdm->codigo_articulo_adic = codigo();
  abrir("Tfconsprecios");
}

void TFBuscarti::SBRotulosClick() {
  if (!acceso(8)) return;
  fdm->codigo_articulo = codigo();
  // An id left from earlier must not travel to the window opened here together with this article.
  fdmfact->id_revision_precios.clear();
  abrir("Tfimprarticulo");
}

void TFBuscarti::SBVentasAnoClick() {
  if (!acceso(9)) return;
  fdmArt->articulo_ventas_ano = codigo();
  abrir("Tfvtasanualesa");
}

void TFBuscarti::SBVentasClienteClick() {
  if (!acceso(7)) return;
  fdm->codigo_articulo = codigo();
  abrir("Tfartxcli");
}

void TFBuscarti::SBLoteSerialClick() {
  if (!acceso(4)) return;
  // The code travels in the same field that FormCreate reads as search text. If it were left
  // behind, the next search would open filtered by it, which is why abrir clears it on failure.
  fdmArt->criterio_busqueda_articulo = codigo();
  abrir("Tfbuscdocserial");
}

void TFBuscarti::SBListaArtiClick() {
  fdm->codigo_articulo = codigo();
  abrir("Tflistartmas");
}

void TFBuscarti::DatosAdicionales() {
  fdm->codigo_articulo_adic = codigo();
  abrir("Tfdatosadicart");
}

void TFBuscarti::SBSeleccionaClick() {
  // The code has to be read before cerrar(), because FormClose closes the dataset and codigo()
  // would then return an empty string. With an empty list, the opener receives an empty code.
  fdm->codigo_articulo = codigo();
  cerrar();
}

void TFBuscarti::SBActualizarClick() {
  // The code is taken before the refresh so that the cursor can return to the same article
  // afterwards.
  QString c = codigo();
  CArticulos->refrescar();
  if (!c.isEmpty()) CArticulos->localizar("CODIGO", c);
}

void TFBuscarti::SBSelVariosClick() {
  QStringList codigos;
  for (int fila : DBGrid1->filas_seleccionadas()) codigos << CArticulos->valor(fila, "CODIGO").toString().trimmed();
  // The batch number is stored, as text, only when codes were collected and the grid really has a
  // selection. Otherwise lote_seleccion_articulos keeps its value and the window just closes.
  if (!codigos.isEmpty() && DBGrid1->selectionModel()->hasSelection())
    fdmArt->lote_seleccion_articulos = QString::number(fdmArt->consolide_articulos(codigos));
  cerrar();
}

void TFBuscarti::SBSalirClick() { cerrar(); }

// What the key does depends on the focus: the box searches, the grid edits or chooses according to
// the mode, and any other control passes the focus to the next one.
void TFBuscarti::Enter() {
  QWidget* foco = focusWidget();
  if (foco == EBuscar) {
    BtBuscarClick();
  } else if (foco == DBGrid1) {
    // With the filters enabled, Enter in the grid does nothing, so it cannot close the picker or
    // open the editor while the user is filtering.
    if (ckfiltro->isChecked()) return;
    if (mantenimiento_)
      SBModificarClick();
    else
      SBSeleccionaClick();
  } else if (foco) {
    focusNextChild();
  }
}

// Goes back and forth: in the box it searches, which leaves the focus in the grid; from anywhere
// else it returns to the box.
void TFBuscarti::F2() {
  if (focusWidget() == EBuscar)
    BtBuscarClick();
  else
    EBuscar->setFocus(Qt::ShortcutFocusReason);
}

// Red for "I", blue for "N", magenta for "B". For other values the returned QColor is invalid,
// which means the row has no colour of its own.
QColor TFBuscarti::color_fila(int fila) const {
  QString e = CArticulos->valor(fila, "ESTADO").toString().trimmed();
  if (e == "I") return QColor(255, 0, 0);
  if (e == "N") return QColor(0, 0, 255);
  if (e == "B") return QColor(255, 0, 255);
  return {};
}

void TFBuscarti::FormClose() {
  // The timer stops before the dataset closes; a pending timeout would run Timer1Timer and open
  // the query again behind a closed window.
  Timer1->stop();
  CArticulos->cerrar();
}
