/*
 * Lets the user count stock on an adjustment's line grid, stores the result and opens its print
 * window. The constructor wires datasets, grid, keys and buttons; FormCreate then loads one
 * adjustment and sets conteo_, which decides whether the window edits or just shows. A typed cell
 * goes through CampoCambiado to its column's rule, which writes other fields of the same
 * CAjusteDet row, and calcule_linea derives the computed columns. SpeedButton1Click hands header
 * and lines to fdmInv->grabar_ajuste. Child windows receive their values through fields of the
 * shared modules fdm and fdmInv.
 */
#include "inventory/edtajuste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "data/contabilizar_vista.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "inventory/reglas_ajuste.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"
#include "ui/marco_vista.h"
#include "ui/menu_grilla.h"

using namespace kv::ui;
using kv::Decimal;

namespace {

// The frame, the cancellation reason, the interface check and the accounting row are all looked up
// by this one number, so they must keep agreeing on it.
constexpr int kTipoEdtajuste = 14;
const char* kPerderDatos = "Si cancela ahora perderá los datos no grabados, continuar?";

// Trimming lets codes padded with blanks match in tests such as == "S" and as keys of the caches
// by article.
QString txt_edtajuste(const QVariant& v) { return kv::texto_valor(v).trimmed(); }

// The columns typed while the adjustment is a counting sheet; the computed ones after them are never typed.
const QStringList kEditables = {"AJUS_CODBAR", "AJDE_DESC",  "BODE_COD",    "AJUS_LOTE",
                                "AJDE_LVENCE", "AJUS_EXNUE", "AJUS_UNIDAD", "AJUS_EXANT"};

}  // namespace

// Builds the window without reading an adjustment: both queries wait for an id, so FormCreate has
// to run before the window is of use.
Tfedtajuste::Tfedtajuste(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fedtajuste");
  setWindowTitle("Ajuste de existencias");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(150, 150);

  CAjustes = new kv::ClientDataSet("CAjustes", this);
  CAjustes->set_conexion(&fdm->Ketrova);
  CAjustes->set_sql("SELECT * FROM AJUSTES WHERE AJUS_ID = ?");
  CAjustes->set_tabla_actualizacion("AJUSTES", {"AJUS_ID"});
  CAjusteDet = new kv::ClientDataSet("CAjusteDet", this);
  CAjusteDet->set_conexion(&fdm->Ketrova);
  CAjusteDet->set_sql("SELECT * FROM AJUSTES_DETALLE WHERE AJUS_ID = ? ORDER BY AJUS_ITEM");
  CAjusteDet->set_tabla_actualizacion("AJUSTES_DETALLE", {"AJUS_ID", "AJUS_ITEM"});
  // Cancelled lines stay in the table but are filtered out of view. Their item numbers remain
  // taken, which is why FormCreate asks the table for the highest one.
  CAjusteDet->set_filtro([](const kv::Registro& r) { return txt_edtajuste(r.valor("AJDE_ANULADO")) != "S"; });
  const int decimal = qMetaTypeId<Decimal>();
  CAjusteDet->agregar_calculado("CANPPAL", decimal, "Ex. Nueva");
  CAjusteDet->agregar_calculado("CANTAJUSTE", decimal, "Ajuste");
  CAjusteDet->agregar_calculado("COSTANT", decimal, "CostAnt");
  CAjusteDet->agregar_calculado("COSTNUE", decimal, "CostNue");
  CAjusteDet->agregar_calculado("DIFCOSTO", decimal, "DifCosto");
  CAjusteDet->agregar_calculado("UNIPPAL", QMetaType::QString, "U.Principal");
  // The line rules hang on these dataset hooks: computed columns, defaults of a new row, the
  // checks before a row is posted, and the boxes under the grid when the current row moves.
  CAjusteDet->al_calcular = [this](kv::ClientDataSet& ds) { calcule_linea(ds); };
  CAjusteDet->al_nuevo_registro = [this](kv::ClientDataSet&) { nueva_linea(); };
  CAjusteDet->antes_grabar = [this](kv::ClientDataSet&) { antes_grabar_linea(); };
  CAjusteDet->despues_desplazar = [this](kv::ClientDataSet&) { muestre_linea(); };
  // The lot choice takes a dataset and field name for its quantity. This single row gives it one
  // apart from the grid's line, and it must exist before lea_saldo or ConteoChange writes CANT.
  Aux = new kv::ClientDataSet("Aux", this);
  Aux->definir_campo({.nombre = "CANT", .tipo = decimal});
  Aux->crear();
  Aux->agregar();

  DBGridEh1 = new kv::GrillaEdicion(CAjusteDet, this);
  DBGridEh1->setObjectName("DBGridEh1");
  DBGridEh1->sumar("CANTAJUSTE");
  DBGridEh1->sumar("DIFCOSTO");
  kv::ModeloEdicion* m = DBGridEh1->modelo();
  m->al_cambiar = [this](const QString& campo) { CampoCambiado(campo); };
  // Evaluated against the present conteo_, so pase_a_lectura locks the cells just by clearing that
  // flag.
  m->celda_editable = [this](int fila, const QString& campo) {
    if (!conteo_ || !kEditables.contains(campo)) return false;
    // A lot's previous balance is read, never typed over.
    return campo != "AJUS_EXANT" || !por_lotes(txt_edtajuste(CAjusteDet->valor(fila, "ARTI_COD")));
  };
  m->set_lista("AJUS_UNIDAD", [this](int fila) {
    QStringList unidades;
    fdmArt->lista_unidades(txt_edtajuste(CAjusteDet->valor(fila, "ARTI_COD")), unidades);
    return unidades;
  });
  m->set_lista("AJUS_LOTE", [this](int fila) {
    QStringList lotes;
    const QString art = txt_edtajuste(CAjusteDet->valor(fila, "ARTI_COD"));
    const QString bodega = txt_edtajuste(CAjusteDet->valor(fila, "BODE_COD"));
    // A line without a warehouse of its own offers the lots of the header's warehouse.
    fdmArt->lista_lotes(art, bodega.isEmpty() ? bodega_ : bodega, Decimal(), lotes);
    const QString propio = txt_edtajuste(CAjusteDet->valor(fila, "AJUS_LOTE"));
    // The lot already on the line stays selectable even when the list for that warehouse does not
    // bring it.
    if (!propio.isEmpty() && !lotes.contains(propio)) lotes.prepend(propio);
    return lotes;
  });
  m->set_lista("BODE_COD", [](int) {
    QStringList bodegas;
    for (const auto& f : kv::filas(fdm->Ketrova, "SELECT BODE_COD FROM BODEGA WHERE BODE_ACTIVA = 'S' ORDER BY 1"))
      bodegas << txt_edtajuste(f[0]);
    return bodegas;
  });
  for (QToolButton* b : {DBGridEh1->navegador()->Cancelar, DBGridEh1->navegador()->Refrescar}) b->hide();

  const Opciones ro{.solo_lectura = true};
  construir(
      this,
      columna({rejilla({{etiqueta("Número:"),
                         fila({campo(EPrefijo, "EPrefijo", {.ancho = 50, .solo_lectura = true}),
                               campo(ENumero, "ENumero", {.ancho = 80, .solo_lectura = true})}),
                         etiqueta("Fecha:"), campo(EFecha, "EFecha", {.ancho = 90, .solo_lectura = true}),
                         etiqueta("Bodega:"), campo(EBodega, "EBodega", ro).estirar(1)},
                        {etiqueta("Concepto:"), campo(EConcepto, "EConcepto", ro).estirar(1), etiqueta("Conteo:"),
                         lista(CBPasada, "CBPasada"), etiqueta(LStand, "LStand", "Stand:"),
                         campo(EStand, "EStand", {.largo = 20})}}),
               // Alt+J reaches the tick from anywhere, the line grid included.
               fila({casilla(CBNoAjustar, "CBNoAjustar", "Sólo imprimir sin a&justar"), estirar(),
                     etiqueta(LabAudit, "LabAudit", "Ult.modificación:")}),
               panel(anulado, "anulado",
                     fila({etiqueta("ANULADO", {.puntos = 10, .negrita = true}), etiqueta(Label40, "Label40", {})})),
               control(DBGridEh1->con_pie_y_navegador("PanelGrilla"), "PanelGrilla").estirar(1),
               fila({etiqueta("Artículo:"), campo(EArticulo, "EArticulo", ro).estirar(1), etiqueta("Ref:"),
                     campo(ERef, "ERef", {.ancho = 160, .solo_lectura = true})}),
               fila({etiqueta("Obs:"), nuevo<QPlainTextEdit>(EObs, "EObs",
                                                             [](QPlainTextEdit* e) {
                                                               e->setReadOnly(true);
                                                               e->setMaximumHeight(40);
                                                               e->setFocusPolicy(Qt::NoFocus);
                                                             })
                                           .estirar(1)}),
               panel(AdvPanel1, "AdvPanel1",
                     fila({boton(SpeedButton1, "SpeedButton1", "F2: Grabar"),
                           boton(SpeedButton2, "SpeedButton2", "F11:Contabilidad"), estirar(),
                           boton(SBSalir, "SBSalir", "Esc:Salir")}))},
              4));
  // The position in this list is what AJUS_PASADA stores: "Primera" is 0 and "Unica" is 3.
  // Reordering the texts would change the meaning of stored sheets.
  CBPasada->addItems({"Primera", "Segunda", "Reconteo", "Unica"});
  anulado->hide();
  marco = new kv::MarcoVista(this,
                             {.tipo = kTipoEdtajuste,
                              .modulo = "INVENTARIO",
                              .opcion = 41,
                              .no_encontrado = "No se encuentra el ajuste solicitado",
                              .columna_anulado = "AJUS_ANULADO"},
                             DBGridEh1);
  marco->lineas_a_la_vista(5);

  teclas->agregar(Qt::Key_F2, [this] { SpeedButton1Click(); });
  // The button reads "F11:Contabilidad": the key does what it says.
  teclas->agregar(Qt::Key_F11, [this] { SpeedButton2Click(); });
  teclas->agregar(Qt::Key_F8, [this] { existencias(true); });
  teclas->agregar(Qt::Key_F9, [this] { busque_articulo(); });
  teclas->agregar(Qt::Key_Escape, [this] {
    // A line being typed is the grid's to cancel.
    if (DBGridEh1->hasFocus() && CAjusteDet->editando()) {
      // The first Esc drops the line in progress and keeps the window open; a second one, with
      // nothing being edited, goes on to SBSalirClick.
      CAjusteDet->cancelar();
      return;
    }
    SBSalirClick();
  });
  teclas->agregar(Qt::Key_F6, Qt::ShiftModifier, [this] {
    if (!CAjusteDet->vacio()) marco->datos_adicionales(texto_linea("ARTI_COD"));
  });
  kv::al_pulsar(SpeedButton1, [this] { SpeedButton1Click(); });
  kv::al_pulsar(SpeedButton2, [this] { SpeedButton2Click(); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
  connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    kv::proteger([this, i] { DBGridEh1DblClick(DBGridEh1->modelo()->campo_de_columna(i.column())); });
  });
  // The header's own fields, while the adjustment is a sheet.
  auto cabecera = [this](const char* campo, const QVariant& valor) {
    // Writing back an equal value would put the header in edit state, and FormCloseQuery would
    // then ask about losing changes that nobody made.
    if (!conteo_ || CAjustes->vacio() || CAjustes->valor(campo) == valor) return;
    kv::proteger([&] {
      if (!CAjustes->editando()) CAjustes->editar();
      CAjustes->set_valor(campo, valor);
    });
  };
  connect(CBNoAjustar, &QCheckBox::toggled, this,
          [cabecera](bool si) { cabecera("AJUS_NOAJUSTAR", si ? QStringLiteral("S") : QStringLiteral("N")); });
  connect(CBPasada, &QComboBox::currentIndexChanged, this, [cabecera](int i) {
    // A combo box reports -1 when nothing is selected, which is no pass to store.
    if (i >= 0) cabecera("AJUS_PASADA", i);
  });
  connect(EStand, &QLineEdit::editingFinished, this, [this, cabecera] {
    // A blank stand is stored as null, not as an empty text.
    cabecera("AJUS_STAND", EStand->text().trimmed().isEmpty() ? QVariant() : QVariant(EStand->text().trimmed()));
  });
}

qlonglong Tfedtajuste::id() const { return id_; }

QString Tfedtajuste::texto_linea(const char* campo) const {
  return CAjusteDet->vacio() ? QString() : txt_edtajuste(CAjusteDet->valor(campo));
}

// Tells whether an article is handled by lots, which is so when its control reads "L". The answer
// is kept by article because cell permission checks and line rules ask for it repeatedly; an empty
// code gives false and is not cached.
bool Tfedtajuste::por_lotes(const QString& articulo) {
  if (articulo.isEmpty()) return false;
  auto it = lotes_.find(articulo);
  if (it == lotes_.end()) {
    QString control;
    fdmArt->control_existe_articulo(articulo, control);
    it = lotes_.insert(articulo, control.trimmed() == "L");
  }
  return *it;
}

// Cached by article because calcule_linea needs the unit whenever a row is recalculated; without
// the cache each recalculation would run a query.
QString Tfedtajuste::unidad_principal(const QString& articulo) {
  if (articulo.isEmpty()) return {};
  auto it = unidades_.find(articulo);
  if (it == unidades_.end())
    it = unidades_.insert(
        articulo, txt_edtajuste(kv::valor_unico(fdm->Ketrova, "SELECT ARTI_UNIDAD FROM ARTICULO WHERE ARTI_COD = ?",
                                                {articulo})));
  return *it;
}

// The warehouse that counts for the current line: its own, or the header's when it has none.
// Balance, lot and stock lookups of the current line go through here so that they agree.
QString Tfedtajuste::bodega_linea() const {
  const QString b = texto_linea("BODE_COD");
  return b.isEmpty() ? bodega_ : b;
}

// Loads the adjustment in a fixed order: the header first, since the fields taken from it (id_,
// fecha_, bodega_, conteo_) steer the rest, then the controls, the lines, and last the columns and
// rights. A false return leaves the frame unopened, which FormClose and FormCloseQuery check for.
bool Tfedtajuste::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  kv::pintar_panel(AdvPanel1);
  bool ok = false;
  const int d = fdm->configuracion("INVENTARIO", "DOCUMENTOS", "NUMERO DE DECIMALES EN CANTIDADES").toInt(&ok);
  // Settings from 2 to 4 are taken; anything else becomes 4. "3" gives 3, while "5" or a text that
  // is no number gives 4.
  decimales_ = ok && d >= 2 && d <= 4 ? d : 4;
  if (!marco->abrir(fdmInv->id_ajuste, CAjustes)) return false;
  id_ = int(marco->id());
  version_ = int(CAjustes->entero("AJUS_VERSION"));
  fecha_ = CAjustes->valor("AJUS_FECHA").toDate();
  bodega_ = txt_edtajuste(CAjustes->valor("BODE_COD"));
  // "S" means the adjustment is still a counting sheet that has not moved stock, and that alone
  // makes the window editable.
  conteo_ = txt_edtajuste(CAjustes->valor("AJUS_NOAJUSTAR")) == "S";
  LabAudit->setText("Registro: " + marco->marca_registro("IU"));
  // Asked of the table, not of the filtered lines, so cancelled ones count too. With items 1, 2
  // and a cancelled 3, the next new line is 4 and does not collide on the key AJUS_ID, AJUS_ITEM.
  ultimo_item_ =
      kv::valor_unico(fdm->Ketrova, "SELECT MAX(AJUS_ITEM) FROM AJUSTES_DETALLE WHERE AJUS_ID = ?", {id_}).toInt();

  EPrefijo->setText(txt_edtajuste(CAjustes->valor("PREF_PRE")));
  ENumero->setText(txt_edtajuste(CAjustes->valor("AJUS_NUMERO")));
  EFecha->setText(fecha_.toString("yyyy/MM/dd"));
  EBodega->setText(
      txt_edtajuste(kv::valor_unico(fdm->Ketrova, "SELECT BODE_NOM FROM BODEGA WHERE BODE_COD = ?", {bodega_})));
  EConcepto->setText(txt_edtajuste(CAjustes->valor("AJUS_CONC")));
  EObs->setPlainText(kv::texto_valor(CAjustes->valor("AJUS_OBS")));
  EStand->setText(txt_edtajuste(CAjustes->valor("AJUS_STAND")));
  {
    // Filling the header's controls is not typing.
    const bool era = conteo_;
    // setChecked and setCurrentIndex emit the signals that write the header back. With conteo_
    // down those writes are ignored, and the saved value is restored once the controls are filled.
    conteo_ = false;
    CBNoAjustar->setChecked(era);
    // A stored pass outside the four choices is shown as the nearest one: 7 selects "Unica". The
    // header field itself is left alone, as the guard is down.
    CBPasada->setCurrentIndex(std::clamp(int(CAjustes->entero("AJUS_PASADA")), 0, 3));
    conteo_ = era;
  }
  if (marco->anulado()) {
    Label40->setText(fdm->razon_anulacion(kTipoEdtajuste, id_));
    anulado->show();
    // This stops just the button. F2 still arrives at SpeedButton1Click, which tests for
    // cancellation itself.
    SpeedButton1->setEnabled(false);
  }

  CAjusteDet->set_parametros({id_});
  CAjusteDet->abrir();
  // Must follow the opening of the lines: these codes are what ArticuloChange puts back when a new
  // code is refused.
  recuerde_codigos();
  DBGridEh1->set_columnas({{"AJUS_CODBAR", "Artículo"},
                           {"AJDE_DESC", "Descripción"},
                           {"BODE_COD", "Bod."},
                           {"AJUS_LOTE", "Lote"},
                           {"AJDE_LVENCE", "Vence"},
                           {"AJUS_EXNUE", "Conteo"},
                           {"AJUS_UNIDAD", "Unidad"},
                           {"AJUS_EXANT", "Ex.Anterior"},
                           {"CANPPAL", "Ex. Nueva"},
                           {"UNIPPAL", "U.Principal"},
                           {"CANTAJUSTE", "Ajuste"},
                           {"COSTANT", "CostAnt"},
                           {"COSTNUE", "CostNue"},
                           {"DIFCOSTO", "DifCosto"}});
  // The code and the description are read whole.
  DBGridEh1->setColumnWidth(0, 130);
  DBGridEh1->setColumnWidth(1, 240);
  decimales_lineas();
  kv::catalogos::menu_grilla(DBGridEh1, "Ajuste de Existancias", "AjsuteExis");
  // An adjustment that already moved stock opens for reading and printing.
  if (!conteo_) pase_a_lectura();

  cargando_ = true;
  const bool stand = fdm->configuracion("INVENTARIO", "AJUSTES", "HACER AJUSTES POR CONTEO FISICO POR STAND") == "SI";
  LStand->setVisible(stand);
  EStand->setVisible(stand);
  const bool derecho = fdm->valide_acceso("INVENTARIO", 43);
  // The right alone is not enough: without conteo_ here, the tick that pase_a_lectura has just
  // disabled would come alive again.
  CBNoAjustar->setEnabled(derecho && conteo_);
  auto ocultar = [this](const char* campo, bool oculta) {
    DBGridEh1->setColumnHidden(DBGridEh1->modelo()->columna(campo), oculta);
  };
  ocultar("AJUS_EXNUE", !derecho);
  ocultar("CANPPAL", !derecho);
  ocultar("BODE_COD", fdm->configuracion("INVENTARIO", "DOCUMENTOS", "PERMITIR CAMBIAR BODEGA POR ITEM") != "SI");
  // Entering a lot line's previous balance moves on to the count in main units.
  connect(
      DBGridEh1->selectionModel(), &QItemSelectionModel::currentChanged, this,
      [this](const QModelIndex& actual, const QModelIndex&) {
        if (!actual.isValid() || DBGridEh1->modelo()->campo_de_columna(actual.column()) != "AJUS_EXANT") return;
        if (!por_lotes(txt_edtajuste(CAjusteDet->valor(actual.row(), "ARTI_COD")))) return;
        // Moving the current cell fires this same handler again; it ends there because CANPPAL
        // fails the first test.
        DBGridEh1->setCurrentIndex(DBGridEh1->model()->index(actual.row(), DBGridEh1->modelo()->columna("CANPPAL")));
      });
  muestre_linea();
  return true;
}

void Tfedtajuste::recuerde_codigos() {
  // Keyed by item number and not by row, so the codes still match after lines are inserted or
  // removed.
  validado_.clear();
  for (int i = 0; i < CAjusteDet->registros(); ++i)
    validado_.insert(CAjusteDet->valor(i, "AJUS_ITEM").toInt(), txt_edtajuste(CAjusteDet->valor(i, "AJUS_CODBAR")));
}

void Tfedtajuste::pase_a_lectura() {
  // The switch for the whole window: cells, header writes, article search and the question on
  // closing all test conteo_. Nothing here sets it back, so the change lasts until the window is
  // opened anew.
  conteo_ = false;
  SpeedButton1->setText("F2: Imprime");
  CBNoAjustar->setEnabled(false);
  CBPasada->setEnabled(false);
  EStand->setReadOnly(true);
  for (QToolButton* b : {DBGridEh1->navegador()->Insertar, DBGridEh1->navegador()->Borrar}) b->hide();
}

void Tfedtajuste::nueva_linea() {
  // Raised before use, as it holds the last number taken: after a highest item of 4 the new line
  // gets 5. A line that is then cancelled leaves a gap, which does no harm to the key.
  ++ultimo_item_;
  CAjusteDet->set_valor("AJUS_ID", id_);
  CAjusteDet->set_valor("AJUS_ITEM", ultimo_item_);
  CAjusteDet->set_valor("AJDE_ANULADO", "N");
  CAjusteDet->set_valor("AJDE_TRANSMIT", "N");
  CAjusteDet->set_valor("BODE_COD", bodega_);
}

// Last check before a row is posted. Throwing kv::Abortar stops the posting; a missing lot leaves
// the row in edit for the user to complete, while a missing article discards it.
void Tfedtajuste::antes_grabar_linea() {
  const QString art = texto_linea("ARTI_COD");
  if (art.isEmpty()) {
    // A line without article is dropped, without a word.
    CAjusteDet->cancelar();
    throw kv::Abortar();
  }
  if (por_lotes(art) && texto_linea("AJUS_LOTE").isEmpty()) {
    kv::mostrar("Debe indicar un número de lote para el artículo.");
    throw kv::Abortar();
  }
  if (texto_linea("BODE_COD").isEmpty()) CAjusteDet->set_valor("BODE_COD", bodega_);
  // UnidadChange normally sets the factor. A row that comes here with none, or with zero, gets the
  // factor of its unit before it is posted.
  if (CAjusteDet->es_nulo("AJUS_FACTOR") || CAjusteDet->decimal("AJUS_FACTOR").esCero())
    CAjusteDet->set_valor("AJUS_FACTOR", QVariant::fromValue(fdmArt->factor_unidad(art, texto_linea("AJUS_UNIDAD"))));
}

// Fills the computed columns from the stored ones, with the arithmetic left to valores_ajuste. It
// works on the dataset it is given, not on the current line, since the row being calculated need
// not be the one selected.
void Tfedtajuste::calcule_linea(kv::ClientDataSet& ds) {
  const kv::inventario::ValoresAjuste v = kv::inventario::valores_ajuste(
      ds.decimal("AJUS_EXNUE"), ds.decimal("AJUS_FACTOR"), ds.decimal("AJUS_EXANT"), ds.decimal("AJDE_COSTO"));
  ds.set_valor("CANPPAL", QVariant::fromValue(v.ex_nueva));
  ds.set_valor("CANTAJUSTE", QVariant::fromValue(v.ajuste));
  ds.set_valor("COSTANT", QVariant::fromValue(v.costo_ant));
  ds.set_valor("COSTNUE", QVariant::fromValue(v.costo_nue));
  ds.set_valor("DIFCOSTO", QVariant::fromValue(v.dif_costo));
  ds.set_valor("UNIPPAL", unidad_principal(txt_edtajuste(ds.valor("ARTI_COD"))));
}

void Tfedtajuste::muestre_linea() {
  if (CAjusteDet->vacio() || CAjusteDet->fila_actual() < 0) return;
  EArticulo->setText(texto_linea("AJDE_DESC"));
  EArticulo->setCursorPosition(0);
  const QString art = texto_linea("ARTI_COD");
  ERef->setText(art.isEmpty() ? QString() : kv::MarcoVista::referencia(art, texto_linea("AJUS_CODBAR")));
}

// Runs the rule of the column just typed, then refreshes the boxes under the grid. Columns without
// a rule, such as the description, just get the refresh.
void Tfedtajuste::CampoCambiado(const QString& campo) {
  // The rules write other typed columns, for instance the article rule writes the unit and the
  // lot. The guard keeps such writes from starting further rules while one is running.
  if (en_regla_) return;
  en_regla_ = true;
  // Clears the guard on leaving the scope, also when a refused article throws kv::Abortar. If it
  // stayed set, later typing would run no rules.
  struct Fin {
    bool& b;
    ~Fin() { b = false; }
  } fin{en_regla_};
  if (campo == "AJUS_CODBAR")
    ArticuloChange();
  else if (campo == "AJUS_UNIDAD")
    UnidadChange();
  else if (campo == "AJUS_EXNUE")
    ConteoChange();
  else if (campo == "AJUS_LOTE")
    LoteChange();
  else if (campo == "BODE_COD" && !texto_linea("ARTI_COD").isEmpty()) {
    // Another warehouse holds other lots and another balance.
    CAjusteDet->set_valor("AJUS_LOTE", QVariant());
    CAjusteDet->set_valor("AJDE_LVENCE", QVariant());
    // With the lot just emptied, an article with lots is asked for a new one here; other articles
    // read the new warehouse's balance directly.
    lea_saldo(bodega_linea());
  }
  muestre_linea();
}

void Tfedtajuste::decimales_lineas() {
  // Decimals belong to the dataset's fields and are set again after a refresh, so
  // SpeedButton1Click calls this once more after storing.
  for (const char* c : {"AJUS_EXNUE", "AJUS_EXANT", "CANPPAL", "CANTAJUSTE"})
    CAjusteDet->campo(c).decimales = decimales_;
  for (const char* c : {"AJDE_COSTO", "COSTANT", "COSTNUE", "DIFCOSTO"}) CAjusteDet->campo(c).decimales = 2;
}

// Validates a typed code and rebuilds what depends on it: description, unit, factor, lot and
// balance. A refused code restores the four fields it touched and throws; an accepted one is
// remembered in validado_ for the next refusal.
void Tfedtajuste::ArticuloChange() {
  const QString codigo = texto_linea("AJUS_CODBAR");
  const int item = int(CAjusteDet->entero("AJUS_ITEM"));
  if (codigo.isEmpty()) return;
  if (codigo.startsWith('?')) {
    // The search: the line keeps the code it had.
    const QString antes = validado_.value(item);
    CAjusteDet->set_valor("AJUS_CODBAR", antes.isEmpty() ? QVariant() : QVariant(antes));
    // The text after the mark becomes the search criterion: "?caja" searches for "caja".
    fdmArt->criterio_busqueda_articulo = codigo.mid(1);
    busque_articulo();
    return;
  }
  // What the line held: a code refused puts it back, and the grid gives the cell back to be mended.
  const QString antes = validado_.value(item);
  // Copied before the fields are blanked below, since reponer has nothing else to restore them
  // from.
  const QVariant articulo = CAjusteDet->valor("ARTI_COD"), descripcion = CAjusteDet->valor("AJDE_DESC"),
                 unidad = CAjusteDet->valor("AJUS_UNIDAD");
  auto reponer = [&] {
    CAjusteDet->set_valor("AJUS_CODBAR", antes.isEmpty() ? QVariant() : QVariant(antes));
    CAjusteDet->set_valor("ARTI_COD", articulo);
    CAjusteDet->set_valor("AJDE_DESC", descripcion);
    CAjusteDet->set_valor("AJUS_UNIDAD", unidad);
    muestre_linea();
    throw kv::Abortar();
  };
  // Blanked first so that a description still empty after the validation means that the code was
  // not accepted; the old text would hide that.
  CAjusteDet->set_valor("AJDE_DESC", QVariant());
  CAjusteDet->set_valor("AJUS_UNIDAD", QVariant());
  const bool lote =
      fdmArt->valide_articulo(codigo, {CAjusteDet, "ARTI_COD"}, {CAjusteDet, "AJDE_DESC"}, {CAjusteDet, "AJUS_UNIDAD"});
  const QString art = texto_linea("ARTI_COD");
  if (texto_linea("AJDE_DESC").isEmpty() || art.isEmpty()) reponer();
  QString estado;
  fdmArt->estado_articulo(art, estado);
  if (estado.trimmed() == "I") {
    fdm->mostrar_advertencia("El artículo " + art + " está inactivo.");
    reponer();
  }
  // Stored before lea_saldo, which asks por_lotes, so the balance follows the answer of this
  // validation.
  lotes_.insert(art, lote);
  // Recorded once the code has passed both checks, so a later refusal goes back to a code that was
  // good.
  validado_.insert(item, codigo);
  fdmArt->mostrar_alerta_articulo(art, fecha_);
  // The factor comes before the balance: the adjustment quantity and the unit handed to the lot
  // choice depend on it.
  UnidadChange();
  // A lot belongs to its article. Emptying it sends lea_saldo to the lot choice and keeps it from
  // reading a balance for the previous article's lot.
  CAjusteDet->set_valor("AJUS_LOTE", QVariant());
  CAjusteDet->set_valor("AJDE_LVENCE", QVariant());
  lea_saldo(bodega_linea());
}

void Tfedtajuste::UnidadChange() {
  const QString art = texto_linea("ARTI_COD");
  if (art.isEmpty()) return;
  fdmArt->valide_unidad(art, {CAjusteDet, "AJUS_UNIDAD"});
  // Read after the validation, which works on the unit field itself and may leave a different unit
  // there.
  CAjusteDet->set_valor("AJUS_FACTOR", QVariant::fromValue(fdmArt->factor_unidad(art, texto_linea("AJUS_UNIDAD"))));
}

// Brings the system's balance at the adjustment's date into both the count and the previous
// balance. An article with lots and no lot yet goes through the choice first, and LoteChange then
// sets the figures.
void Tfedtajuste::lea_saldo(const QString& bodega) {
  const QString art = texto_linea("ARTI_COD");
  Decimal saldo;
  if (por_lotes(art)) {
    QString lote = texto_linea("AJUS_LOTE");
    if (lote.isEmpty()) {
      Aux->set_valor("CANT", CAjusteDet->valor("CANTAJUSTE"));
      fdmArt->seleccione_lote(art, bodega, {Aux, "CANT"}, texto_linea("AJUS_UNIDAD"), lote);
      CAjusteDet->set_valor("AJUS_LOTE", lote.isEmpty() ? QVariant() : QVariant(lote));
      // Also called when no lot was chosen; the previous balance then becomes zero and the expiry
      // date empty.
      LoteChange();
      return;
    }
    saldo = fdmInv->saldo_conteo(art, bodega, lote, fecha_);
  } else {
    saldo = fdmInv->saldo_conteo(art, bodega, {}, fecha_);
  }
  // The count starts at the balance, so a line in the main unit starts with nothing to adjust.
  CAjusteDet->set_valor("AJUS_EXNUE", QVariant::fromValue(saldo));
  ConteoChange();
  CAjusteDet->set_valor("AJUS_EXANT", QVariant::fromValue(saldo));
}

// A new count matters here just for an article with lots whose line has no lot: it offers the
// choice and fills in the lot and its expiry date. In other cases the computed columns follow the
// count by themselves.
void Tfedtajuste::ConteoChange() {
  if (en_conteo_) return;
  const QString art = texto_linea("ARTI_COD");
  if (!por_lotes(art) || !texto_linea("AJUS_LOTE").isEmpty()) return;
  en_conteo_ = true;
  struct Fin {
    bool& b;
    ~Fin() { b = false; }
  } fin{en_conteo_};
  // A lot line without its lot yet takes the one the adjustment can come from.
  QString lote;
  Aux->set_valor("CANT", CAjusteDet->valor("CANTAJUSTE"));
  fdmArt->seleccione_lote(art, bodega_linea(), {Aux, "CANT"}, texto_linea("AJUS_UNIDAD"), lote);
  // Without a choice the line keeps its count and stays without a lot; antes_grabar_linea refuses
  // to post it until it has one.
  if (lote.isEmpty()) return;
  CAjusteDet->set_valor("AJUS_LOTE", lote);
  const auto f =
      kv::filas(fdm->Ketrova, "SELECT LOTE_VENCE FROM LOTES WHERE ARTI_COD = ? AND BODE_COD = ? AND LOTE_NRO = ?",
                {art, bodega_linea(), lote});
  CAjusteDet->set_valor("AJDE_LVENCE", f.empty() ? QVariant() : f[0][0]);
}

// Reads the expiry date and balance of the line's lot into the line. Articles without lots are
// left alone, as lea_saldo has set their balance.
void Tfedtajuste::LoteChange() {
  // The previous balance is always the balance of the line's own lot.
  const QString art = texto_linea("ARTI_COD");
  const QString lote = texto_linea("AJUS_LOTE");
  if (art.isEmpty() || !por_lotes(art)) return;
  const QString bodega = bodega_linea();
  const Decimal saldo = lote.isEmpty() ? Decimal() : fdmInv->saldo_conteo(art, bodega, lote, fecha_);
  const auto f =
      kv::filas(fdm->Ketrova, "SELECT LOTE_VENCE FROM LOTES WHERE ARTI_COD = ? AND BODE_COD = ? AND LOTE_NRO = ?",
                {art, bodega, lote});
  CAjusteDet->set_valor("AJDE_LVENCE", f.empty() ? QVariant() : f[0][0]);
  // A count equal to the old balance is taken as not yet counted and follows the new lot; a
  // different one is kept. With 18 and 18, a lot holding 5 gives 5 and 5; with a count of 17
  // against 18, it gives 17 against 5.
  if (CAjusteDet->es_nulo("AJUS_EXNUE") || CAjusteDet->decimal("AJUS_EXNUE") == CAjusteDet->decimal("AJUS_EXANT"))
    CAjusteDet->set_valor("AJUS_EXNUE", QVariant::fromValue(saldo));
  CAjusteDet->set_valor("AJUS_EXANT", QVariant::fromValue(saldo));
}

void Tfedtajuste::busque_articulo() {
  if (!conteo_) return;
  // The search window is given its starting article through fdm, and elegido reads the chosen code
  // from the same field.
  fdm->articulos_modo_n = true;
  fdm->codigo_articulo = texto_linea("ARTI_COD");
  abrir_eleccion("TFBuscarti", [this] { elegido(); });
}

// Takes the result of the article search. The shared code is cleared at once so that it does not
// linger for the next user of the field; an empty one means there is nothing to apply.
void Tfedtajuste::elegido() {
  const QString codigo = fdm->codigo_articulo.trimmed();
  fdm->codigo_articulo.clear();
  if (codigo.isEmpty() || !conteo_) return;
  // The current line takes the article picked when it has one; otherwise a new line does.
  if (!CAjusteDet->editando()) {
    if (!CAjusteDet->vacio() && !texto_linea("ARTI_COD").isEmpty())
      CAjusteDet->editar();
    else
      DBGridEh1->insertar_linea();
  }
  CAjusteDet->set_valor("AJUS_CODBAR", codigo);
  // Run by hand so that a picked code passes the same validation, lot and balance steps as a typed
  // one.
  CampoCambiado("AJUS_CODBAR");
}

void Tfedtajuste::existencias(bool con_bodega) {
  if (CAjusteDet->vacio()) return;
  // F8 asks for the stock in the line's warehouse; a double click passes an empty warehouse
  // instead. Both use the adjustment's date.
  marco->existencias(texto_linea("ARTI_COD"), fecha_, con_bodega ? bodega_linea() : QString());
}

void Tfedtajuste::lotes() {
  const QString art = texto_linea("ARTI_COD");
  if (art.isEmpty()) return;
  fdm->codigo_articulo_exist = art;
  fdm->bodega_lotes = bodega_linea();
  abrir_hija("Tflistalotes");
}

// The column decides: the code opens the search, warehouse or lot shows the stock, and the
// previous balance lists the lots when the article has them.
void Tfedtajuste::DBGridEh1DblClick(const QString& campo) {
  if (campo == "AJUS_CODBAR") {
    DBGridEh1->terminar_edicion();
    busque_articulo();
  } else if (campo == "BODE_COD" || campo == "AJUS_LOTE") {
    if (!texto_linea("ARTI_COD").isEmpty()) existencias(false);
  } else if (campo == "AJUS_EXANT") {
    if (por_lotes(texto_linea("ARTI_COD"))) lotes();
  }
}

// Finishes the line in progress, checks that there are lines, stores while the adjustment is a
// sheet, and then opens the print window. Each step can end the run, so nothing is printed after a
// refused save.
void Tfedtajuste::SpeedButton1Click() {
  // A cancelled adjustment is neither saved nor printed, whether by the button or the key.
  if (marco->anulado()) return;
  // Closes the cell editor first, so that the text being typed is in the line before it is
  // checked.
  DBGridEh1->terminar_edicion();
  if (CAjusteDet->editando()) {
    if (texto_linea("ARTI_COD").isEmpty())
      CAjusteDet->cancelar();
    else if (!DBGridEh1->grabar_linea())
      return;
  }
  if (CAjusteDet->registros() == 0) {
    kv::mostrar("Debe indicar los artículos a ajustar.");
    return;
  }
  const int interfaz = fdmInv->abre_interfaz(kTipoEdtajuste, txt_edtajuste(CAjustes->valor("PREF_PRE")), true);
  // Zero means do not go on, and nothing has been stored at this point.
  if (interfaz == 0) return;
  if (conteo_) {
    // The header's edits are posted before grabar_ajuste receives the dataset.
    if (CAjustes->editando()) CAjustes->grabar();
    kv::DocumentoAjuste doc{.cabecera = CAjustes,
                            .lineas = CAjusteDet,
                            .id = id_,
                            .version = version_,
                            .interfaz = interfaz,
                            .fecha = fecha_,
                            .ventana = this};
    const kv::GrabacionAjuste r = fdmInv->grabar_ajuste(doc);
    if (r == kv::GrabacionAjuste::Rehusada) return;
    // The save may change the version in doc. Keeping it lets a second F2 in the same window start
    // from the current one.
    version_ = doc.version;
    cargando_ = false;
    // The stored lines, with the costs the database gave them.
    CAjusteDet->refrescar();
    decimales_lineas();
    recuerde_codigos();
    // A save that moved the stock ends the counting; a sheet stored as a sheet stays open for more
    // typing.
    if (r == kv::GrabacionAjuste::Ajustada) pase_a_lectura();
    LabAudit->setText("Registro: " + marco->marca_registro("IU"));
  }
  fdmInv->id_ajuste = QString::number(id_);
  QWidget* w = kv::crear_ventana("Tfimprajuste", this);
  if (!w) {
    // The id was meant for the print window. As that was not created, it is removed so that no
    // other window opens on it.
    fdmInv->id_ajuste.clear();
    return;
  }
  kv::ejecutar_modal(w);
}

void Tfedtajuste::SpeedButton2Click() {
  if (marco->anulado()) {
    kv::mostrar("Un documento anulado no se contabiliza.");
    return;
  }
  // This tests the state as last stored, not the tick on screen: removing the tick has no effect
  // here until F2 has made the adjustment.
  if (conteo_) {
    kv::mostrar(
        "Una hoja de conteo no se contabiliza: quite la marca \"Sólo imprimir sin ajustar\" y grabe el ajuste.");
    return;
  }
  kv::contabilizar_desde_vista(this, TfdmInv::fila_contable(kTipoEdtajuste),
                               {id_, txt_edtajuste(CAjustes->valor("PREF_PRE")), fecha_});
}

void Tfedtajuste::SBSalirClick() { cerrar(); }

void Tfedtajuste::FormActivate() {
  // Coming back to the window while the grid has the focus leaves the cell in use where it is.
  if (!DBGridEh1->hasFocus()) marco->enfocar_lineas();
}

// Allows closing without a question when the window is read-only, was not opened or holds no
// changes. Otherwise the user decides, and a refusal keeps both datasets as they are.
bool Tfedtajuste::FormCloseQuery() {
  if (!conteo_ || !marco->abierto()) return true;
  // A line without an article does not count as work to lose, since antes_grabar_linea would drop
  // it anyway.
  const bool linea = CAjusteDet->editando() && !texto_linea("ARTI_COD").isEmpty();
  const bool pendiente =
      linea || CAjusteDet->cambios_pendientes() > 0 || CAjustes->editando() || CAjustes->cambios_pendientes() > 0;
  if (!pendiente) return true;
  if (!kv::dialogos().pregunta(this, windowTitle(), kPerderDatos)) return false;
  // Once the user accepts the loss, both datasets are emptied of changes, so a repeated close
  // request finds nothing pending and does not ask again.
  CAjusteDet->descartar_cambios();
  CAjustes->descartar_cambios();
  return true;
}

void Tfedtajuste::FormClose() {
  // When FormCreate failed at the header, the lines were not opened and there is nothing to close.
  if (!marco->abierto()) return;
  CAjustes->cerrar();
  CAjusteDet->cerrar();
}
