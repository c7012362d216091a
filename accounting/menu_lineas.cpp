/*
 * Helpers for an editable grid of lines: cell editors that offer a list, a row of filter texts,
 * and a pop-up menu to copy, paste, erase, preview and save. A value given to usar moves to the
 * front of a shared list, which the cell editors read again when they open. The filter hides rows
 * in the view without touching the dataset, and copying, erasing, previewing and saving then skip
 * those hidden rows. Menu actions ask a function for their grid when they run, and change cells
 * through the model's setData, as the cell editors do.
 */
#include "accounting/menu_lineas.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPageLayout>
#include <QPrinter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "printing/instantanea.h"
#include "printing/vista_previa.h"
#include "ui/grilla_edicion.h"
#include "ui/menu_grilla.h"
#include "ui/ventana.h"

namespace kv {

namespace {

// An editable list: the values are offered, and typing one works as in a plain cell. Enter ends the cell at once,
// as in the grid's other cells. The values are asked for each time the cell opens (a list of values used last
// changes as lines are posted).
class DelegadoLista : public QStyledItemDelegate {
 public:
  // The parent must be the grid: createEditor casts it back to find the field's length. With
  // completar, typed text is completed from the list and stored in capitals; without it the text
  // is stored as typed, only trimmed.
  DelegadoLista(const QString& campo, std::function<QStringList()> opciones, bool completar, QObject* padre)
      : QStyledItemDelegate(padre), campo_(campo), opciones_(std::move(opciones)), completar_(completar) {}

  QWidget* createEditor(QWidget* padre, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* c = new QComboBox(padre);
    c->setObjectName("Editor_" + campo_);
    c->setEditable(true);
    // Text typed in the cell is not added to the list by Enter; new values come only from
    // opciones_.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(opciones_());
    // As long as the field takes, as in a plain cell.
    if (auto* g = qobject_cast<GrillaEdicion*>(parent()))
      if (const Campo* f = g->dataset()->buscar_campo(campo_); f && f->longitud > 0 && f->tipo == QMetaType::QString)
        c->lineEdit()->setMaxLength(f->longitud);
    if (completar_) {
      // Completed in the cell itself: a pop-up would take the Enter that ends the cell.
      c->completer()->setCompletionMode(QCompleter::InlineCompletion);
      c->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    } else {
      // Free text (a NIT, a concept): what is typed stays as typed; the list is picked with the arrows or F4.
      c->setCompleter(nullptr);
    }
    return c;
  }
  // The order matters: a value that is not in the list gives index -1, which clears the text, so
  // the text is set afterwards. An old value no longer offered is therefore still shown and kept.
  void setEditorData(QWidget* editor, const QModelIndex& i) const override {
    auto* c = static_cast<QComboBox*>(editor);
    // The arrow keys move through the list from the cell's value: from an empty cell, Down gives the first.
    const QString valor = i.data(Qt::EditRole).toString().trimmed();
    c->setCurrentIndex(c->findText(valor));
    c->setEditText(valor);
    c->lineEdit()->selectAll();
  }
  void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override {
    const QString t = static_cast<QComboBox*>(editor)->currentText().trimmed();
    // A cell left as it was is not written, so opening and closing it does not put the line in
    // edit or run its rules. Blanks at the ends do not count as a change.
    if (t != i.data(Qt::EditRole).toString().trimmed()) m->setData(i, completar_ ? t.toUpper() : t);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* c = qobject_cast<QComboBox*>(o);
    if (c && e->type() == QEvent::KeyPress) {
      const int k = static_cast<QKeyEvent*>(e)->key();
      // With the list dropped down, Enter is left to the list, where it picks the highlighted
      // value.
      if ((k == Qt::Key_Return || k == Qt::Key_Enter) && !c->view()->isVisible()) {
        // The value is committed before the editor closes, as closing discards it. Returning true
        // ends the key here, so it is not handled a second time.
        emit commitData(c);
        emit closeEditor(c, QAbstractItemDelegate::SubmitModelCache);
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(o, e);
  }

 private:
  QString campo_;
  std::function<QStringList()> opciones_;
  bool completar_;
};

// Model column numbers in model order, without the hidden ones. The table for printing and the
// paste both count columns this way.
std::vector<int> columnas_visibles(const GrillaEdicion* g) {
  std::vector<int> r;
  for (int c = 0; c < g->model()->columnCount(); ++c)
    if (!g->isColumnHidden(c)) r.push_back(c);
  return r;
}

}  // namespace

// Puts a value first without repeating it. With a limit of 3 and the list A, B, C, using B gives
// B, A, C, and then using D gives D, B, A. A blank value changes nothing.
void ValoresUsados::usar(const QString& valor) {
  const QString v = valor.trimmed();
  if (v.isEmpty()) return;
  valores.removeAll(v);
  valores.prepend(v);
  while (valores.size() > limite) valores.removeLast();
}

namespace {

// The lists of the session: they live with the accounting data module, so a new log-in starts them empty.
class ListasUsadas : public QObject {
 public:
  using QObject::QObject;
  std::map<QString, std::shared_ptr<ValoresUsados>> listas;
};

}  // namespace

// Callers with the same key get the same list, so a value used in one window is offered in the
// others. The last caller's limit holds for all of them, and a list already longer is cut at the
// next usar.
std::shared_ptr<ValoresUsados> valores_usados(const QString& clave, int limite) {
  QObject* dueno = fdmcnt;
  // Without the data module there is nothing to hang the lists on, so the caller gets a list of
  // its own that nobody shares.
  if (!dueno) return std::make_shared<ValoresUsados>(ValoresUsados{limite, {}});
  // Searched as a plain QObject by name, since the class has no Q_OBJECT for findChild to match.
  // The cast relies on no other direct child of the module having this name.
  auto* sesion =
      static_cast<ListasUsadas*>(dueno->findChild<QObject*>("ValoresUsadosSesion", Qt::FindDirectChildrenOnly));
  if (!sesion) {
    sesion = new ListasUsadas(dueno);
    sesion->setObjectName("ValoresUsadosSesion");
  }
  auto& l = sesion->listas[clave];
  if (!l) l = std::make_shared<ValoresUsados>();
  l->limite = limite;
  return l;
}

void ofrecer_lista(GrillaEdicion* grilla, const QString& campo, const QStringList& opciones,
                   std::shared_ptr<ValoresUsados> usados) {
  // Only fixed options turn completion on; a list made just of used values stays free text.
  const bool completar = !opciones.isEmpty();
  // Used values come first, then the options not among them: used C, A with options A, B, C gives
  // C, A, B. The lambda shares the list itself, so values added later show up the next time a cell
  // opens.
  auto lista = [opciones, usados] {
    if (!usados) return opciones;
    QStringList r = usados->valores;
    for (const QString& o : opciones)
      if (!r.contains(o)) r << o;
    return r;
  };
  // The column is looked up once, here, so the field must already have its column in the grid's
  // model. The view does not own its delegates; the grid as parent deletes this one.
  grilla->setItemDelegateForColumn(grilla->modelo()->columna(campo),
                                   new DelegadoLista(campo, lista, completar, grilla));
}

// The grid's visible columns and rows as a table, with the shown text, the raw value and the
// alignment of each cell. With solo_seleccion a row counts when any of its cells is selected, and
// it goes in whole, not just the selected cells.
TablaGrilla tabla_lineas(const GrillaEdicion* g, bool solo_seleccion) {
  TablaGrilla t;
  const QAbstractItemModel* m = g->model();
  const std::vector<int> columnas = columnas_visibles(g);
  for (int c : columnas) {
    t.titulos << m->headerData(c, Qt::Horizontal).toString();
    t.anchos.push_back(g->columnWidth(c));
  }
  // A set gives each row once and in grid order, whatever order the cells were selected in.
  std::set<int> filas;
  if (solo_seleccion) {
    for (const QModelIndex& i : g->selectionModel()->selectedIndexes()) filas.insert(i.row());
    if (filas.empty() && g->currentIndex().isValid()) filas.insert(g->currentIndex().row());
  } else {
    for (int r = 0; r < m->rowCount(); ++r) filas.insert(r);
  }
  for (int r : filas) {
    if (g->isRowHidden(r)) continue;
    std::vector<CeldaGrilla> fila;
    for (int c : columnas) {
      const QModelIndex i = m->index(r, c);
      CeldaGrilla celda;
      celda.texto = i.data(Qt::DisplayRole).toString();
      celda.valor = i.data(Qt::EditRole);
      const QVariant a = i.data(Qt::TextAlignmentRole);
      if (a.isValid()) celda.alineacion = Qt::Alignment(a.toInt());
      fila.push_back(celda);
    }
    t.filas.push_back(std::move(fila));
  }
  return t;
}

// --- the filter row ------------------------------------------------------------------------------------------------

FiltroLineas::FiltroLineas(GrillaEdicion* grilla, QWidget* padre) : QWidget(padre), grilla_(grilla) {
  setObjectName("FiltroLineas");
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(0);
  h->addStretch(1);
  construir();
  connect(grilla->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int ancho) {
    if (c < int(editores_.size())) editores_[c]->setFixedWidth(ancho);
  });
  QAbstractItemModel* m = grilla->model();
  // The filter is applied again when the lines change, as a new or edited line may match
  // differently. Hiding rows is the view's affair and sends none of these model signals, so this
  // does not loop.
  connect(m, &QAbstractItemModel::modelReset, this, [this] { aplicar(); });
  connect(m, &QAbstractItemModel::rowsInserted, this, [this] { aplicar(); });
  connect(m, &QAbstractItemModel::dataChanged, this, [this] { aplicar(); });
}

// One text per column of the grid, made once the grid has its columns (its dataset opened).
void FiltroLineas::construir() {
  auto* h = static_cast<QHBoxLayout*>(layout());
  const int columnas = grilla_->model()->columnCount();
  // Same number of columns: the texts are kept with what was typed in them. This is what lets
  // editor and aplicar call construir each time.
  if (int(editores_.size()) == columnas) return;
  for (QLineEdit* e : editores_) delete e;
  editores_.clear();
  const QHeaderView* v = grilla_->verticalHeader();
  // The left margin skips the row header and the frame, so that each text stands over its column.
  h->setContentsMargins(v->isVisible() ? v->width() + grilla_->frameWidth() : grilla_->frameWidth(), 0, 0, 0);
  for (int c = 0; c < columnas; ++c) {
    auto* e = new QLineEdit(this);
    e->setObjectName("Filtro_" + grilla_->modelo()->campo_de_columna(c));
    e->setFixedWidth(grilla_->columnWidth(c));
    // Hidden columns get a text too, only not shown, so that the position in editores_ equals the
    // model's column number.
    e->setVisible(!grilla_->isColumnHidden(c));
    connect(e, &QLineEdit::textChanged, this, [this] { aplicar(); });
    // Inserted at its column number, before the stretch that the constructor added, which stays
    // last and takes the spare width.
    h->insertWidget(c, e);
    editores_.push_back(e);
  }
}

// Null when the field has no column in the grid.
QLineEdit* FiltroLineas::editor(const QString& campo) {
  construir();
  const int c = grilla_->modelo()->columna(campo);
  return c >= 0 && c < int(editores_.size()) ? editores_[c] : nullptr;
}

// A row stays when every text that is not empty is contained in its column, in capitals or not:
// "caj" in one column and "10" in another keep a row showing "Caja" and "2100". While the filter
// row itself is not visible its texts do not count and the rows are shown.
void FiltroLineas::aplicar() {
  construir();
  const QAbstractItemModel* m = grilla_->model();
  ClientDataSet* ds = grilla_->dataset();
  for (int r = 0; r < m->rowCount(); ++r) {
    bool visible = true;
    // The line being typed stays in view whatever the filter says.
    if (!(ds->editando() && r == ds->posicion()) && isVisible())
      for (int c = 0; c < int(editores_.size()) && visible; ++c) {
        const QString f = editores_[c]->text().trimmed();
        if (!f.isEmpty() && !m->index(r, c).data().toString().contains(f, Qt::CaseInsensitive)) visible = false;
      }
    grilla_->setRowHidden(r, !visible);
  }
}

// --- the pop-up menu -----------------------------------------------------------------------------------------------

MenuLineas::MenuLineas(std::function<GrillaEdicion*()> grilla, const QString& titulo, const QString& archivo,
                       QObject* padre)
    : QObject(padre), grilla_(std::move(grilla)), titulo_(titulo), archivo_(archivo) {
  // Makes one action, names it after its member and runs its handler inside proteger.
  auto accion = [this](QAction*& a, const char* nombre, const QString& texto, void (MenuLineas::*f)()) {
    a = new QAction(texto, this);
    a->setObjectName(nombre);
    connect(a, &QAction::triggered, this, [this, f] { proteger([this, f] { (this->*f)(); }); });
  };
  accion(Cortar1, "Cortar1", "Cor&tar", &MenuLineas::Cortar1Click);
  accion(Copiar1, "Copiar1", "&Copiar", &MenuLineas::Copiar1Click);
  accion(Pegar1, "Pegar1", "&Pegar", &MenuLineas::Pegar1Click);
  accion(Borrar1, "Borrar1", "&Borrar", &MenuLineas::Borrar1Click);
  accion(Seleccionartodo1, "Seleccionartodo1", "Se&lecccionar todo", &MenuLineas::Seleccionartodo1Click);
  accion(Vistapreliminar1, "Vistapreliminar1", "&Vista preliminar", &MenuLineas::Vistapreliminar1Click);
  accion(Guardarseleccin1, "Guardarseleccin1", "&Guardar selección", &MenuLineas::Guardarseleccin1Click);
}

// The order of addActions is the order of the menu, with the window's own actions last. The
// separators belong to the grid, while the seven actions belong to this object and may serve
// several grids.
void MenuLineas::instalar(GrillaEdicion* g, const QList<QAction*>& propias) {
  g->setSelectionMode(QAbstractItemView::ExtendedSelection);
  g->addActions({Cortar1, Copiar1, Pegar1, Borrar1, Seleccionartodo1});
  auto* separador = new QAction(g);
  separador->setSeparator(true);
  g->addAction(separador);
  g->addActions({Vistapreliminar1, Guardarseleccin1});
  if (!propias.isEmpty()) {
    auto* otro = new QAction(g);
    otro->setSeparator(true);
    g->addAction(otro);
    g->addActions(propias);
  }
  // What changes cells is offered only where the book may change.
  g->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(g, &QWidget::customContextMenuRequested, this, [this, g](const QPoint& donde) {
    // Set each time the menu opens, because the book's state may have changed since. The handlers
    // that write check editable again themselves.
    for (QAction* a : {Cortar1, Pegar1, Borrar1}) a->setEnabled(g->modelo()->editable);
    QMenu::exec(g->actions(), g->viewport()->mapToGlobal(donde), nullptr, g);
  });
}

namespace {

// The selected cells as a rectangle of rows and shown columns (the current cell when nothing is selected).
struct Rectangulo {
  std::vector<int> filas, columnas;
};

// Rows and columns are gathered apart, so a scattered selection is filled out to a full grid:
// cells (1, 2) and (3, 4) give rows 1 and 3 by columns 2 and 4, four cells. Hidden rows and
// columns are taken out at the end.
Rectangulo seleccion(const GrillaEdicion* g) {
  std::set<int> filas, columnas;
  for (const QModelIndex& i : g->selectionModel()->selectedIndexes()) {
    filas.insert(i.row());
    columnas.insert(i.column());
  }
  if (filas.empty() && g->currentIndex().isValid()) {
    filas.insert(g->currentIndex().row());
    columnas.insert(g->currentIndex().column());
  }
  Rectangulo r;
  for (int f : filas)
    if (!g->isRowHidden(f)) r.filas.push_back(f);
  for (int c : columnas)
    if (!g->isColumnHidden(c)) r.columnas.push_back(c);
  return r;
}

// Writes a cell as typing does (the line rules run); false when the cell may not be typed into.
bool escribir(GrillaEdicion* g, int fila, int columna, const QString& texto) {
  const QModelIndex i = g->model()->index(fila, columna);
  if (!i.isValid() || !(i.flags() & Qt::ItemIsEditable)) return false;
  // An equal text counts as written but does not reach the model, so the rules of the line do not
  // run for it.
  if (i.data(Qt::EditRole).toString().trimmed() == texto.trimmed()) return true;
  return g->model()->setData(i, texto);
}

}  // namespace

void MenuLineas::Copiar1Click() {
  GrillaEdicion* g = grilla_();
  if (!g) return;
  g->terminar_edicion();
  const Rectangulo r = seleccion(g);
  QStringList lineas;
  for (int f : r.filas) {
    QStringList celdas;
    // The edit value is copied, not the displayed one, because Pegar1Click compares and writes
    // edit values.
    for (int c : r.columnas) celdas << g->model()->index(f, c).data(Qt::EditRole).toString().trimmed();
    lineas << celdas.join('\t');
  }
  QApplication::clipboard()->setText(lineas.join('\n'));
}

void MenuLineas::Borrar1Click() {
  GrillaEdicion* g = grilla_();
  if (!g || !g->modelo()->editable) return;
  g->terminar_edicion();
  const Rectangulo r = seleccion(g);
  for (int f : r.filas)
    for (int c : r.columnas) escribir(g, f, c, QString());
}

void MenuLineas::Cortar1Click() {
  GrillaEdicion* g = grilla_();
  if (!g) return;
  // Copying comes first, since erasing empties the cells it reads.
  Copiar1Click();
  Borrar1Click();
}

// The clipboard's rows and tab-separated cells go into the grid from the current cell rightwards and down; rows
// beyond the last line are added as new lines. A line the rules refuse stops the paste there.
void MenuLineas::Pegar1Click() {
  GrillaEdicion* g = grilla_();
  if (!g || !g->modelo()->editable) return;
  g->terminar_edicion();
  QString texto = QApplication::clipboard()->text();
  // Spreadsheets end rows with CR LF and often add one after the last. Without this and the chop
  // below, a copied single row would split into two and the empty second one could add a line.
  texto.replace("\r\n", "\n");
  while (texto.endsWith('\n')) texto.chop(1);
  if (texto.isEmpty() || !g->currentIndex().isValid()) return;
  const std::vector<int> columnas = columnas_visibles(g);
  // The paste walks the visible columns only, starting from the current one.
  auto desde = std::find(columnas.begin(), columnas.end(), g->currentIndex().column());
  if (desde == columnas.end()) return;
  int fila = g->currentIndex().row();
  bool primera = true;
  for (const QString& linea : texto.split('\n')) {
    if (!primera) {
      // The line just filled is posted before the paste goes down. If it is refused, the rows
      // already pasted stay and the rest is dropped. The last pasted row is not posted here.
      if (g->dataset()->editando() && !g->grabar_linea()) return;
      ++fila;
      // In a grid of 5 lines with the current cell in row 4, the second pasted row gets fila 5, so
      // a line is inserted and fila becomes the last row.
      if (fila >= g->model()->rowCount()) {
        g->insertar_linea();
        fila = g->model()->rowCount() - 1;
      }
    }
    primera = false;
    auto c = desde;
    for (const QString& celda : linea.split('\t')) {
      // Cells beyond the last visible column are dropped. A cell that may not be typed into is
      // passed over but still uses up its value, so the following values keep their columns.
      if (c == columnas.end()) break;
      escribir(g, fila, *c++, celda);
    }
  }
}

void MenuLineas::Seleccionartodo1Click() {
  if (GrillaEdicion* g = grilla_()) g->selectAll();
}

void MenuLineas::Vistapreliminar1Click() {
  GrillaEdicion* g = grilla_();
  if (!g) return;
  g->terminar_edicion();
  // All the lines in view are printed, whatever is selected. The date replaces its mark in a copy
  // of the title, so titulo_ keeps the mark for the next preview.
  imprimir_tabla(g->window(), tabla_lineas(g, false),
                 QString(titulo_).replace("%[Today]", hoy().toString("yyyy/MM/dd")), hoy());
}

void MenuLineas::Guardarseleccin1Click() {
  GrillaEdicion* g = grilla_();
  if (!g) return;
  g->terminar_edicion();
  // Only the rows with selected cells are saved, or the current row when nothing is selected.
  guardar_tabla_elegida(g->window(), tabla_lineas(g, true), archivo_, filtros_archivo());
}

}  // namespace kv
