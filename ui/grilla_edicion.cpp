#include "ui/grilla_edicion.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/dataset.h"
#include "data/dm.h"
#include "platform/dialogos.h"
#include "ui/columnas.h"
#include "ui/pie_sumas.h"
#include "ui/ventana.h"

namespace kv {

// --- model -------------------------------------------------------------------------------------------------

ModeloEdicion::ModeloEdicion(ClientDataSet* ds, QObject* parent) : DataSetModel(ds, parent) { editable = true; }

void ModeloEdicion::set_busqueda(const QString& columna, const Busqueda& b) { busquedas_.insert(columna, b); }

const Busqueda* ModeloEdicion::busqueda(const QString& columna) const {
  auto it = busquedas_.constFind(columna);
  return it == busquedas_.constEnd() ? nullptr : &*it;
}

QStringList ModeloEdicion::opciones(const QString& columna, int fila) const {
  const Busqueda* b = busqueda(columna);
  if (!b) return {};
  if (!b->opciones.isEmpty()) return b->opciones;
  const QVariant grupo = !b->campo_grupo.isEmpty() && fila >= 0 && fila < dataset()->registros()
                             ? dataset()->valor(fila, b->campo_grupo)
                             : QVariant();
  QStringList r;
  for (int i = 0; i < b->lista->registros(); ++i)
    if (b->campo_grupo.isEmpty() ||
        texto_valor(b->lista->valor(i, b->grupo_lista)).trimmed() == texto_valor(grupo).trimmed())
      r << b->lista->valor(i, b->texto_lista).toString();
  return r;
}

int ModeloEdicion::fila_lista(const Busqueda& b, int fila) const {
  const QVariant clave = dataset()->valor(fila, b.campo_clave);
  if (clave.isNull()) return -1;
  const QString grupo =
      b.campo_grupo.isEmpty() ? QString() : texto_valor(dataset()->valor(fila, b.campo_grupo)).trimmed();
  for (int i = 0; i < b.lista->registros(); ++i)
    if (b.lista->valor(i, b.clave_lista) == clave &&
        (b.campo_grupo.isEmpty() || texto_valor(b.lista->valor(i, b.grupo_lista)).trimmed() == grupo))
      return i;
  return -1;
}

void ModeloEdicion::set_lista(const QString& columna, std::function<QStringList(int fila)> lista) {
  listas_.insert(columna, std::move(lista));
}

QStringList ModeloEdicion::lista(const QString& columna, int fila) const {
  auto it = listas_.constFind(columna);
  return it == listas_.constEnd() || !*it ? QStringList() : (*it)(fila);
}

QVariant ModeloEdicion::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const QString campo = campo_de_columna(index.column());
  if (const Busqueda* b = busqueda(campo); b && (role == Qt::DisplayRole || role == Qt::EditRole)) {
    const int i = fila_lista(*b, index.row());
    return i < 0 ? QString() : b->lista->valor(i, b->texto_lista).toString();
  }
  if (casillas.contains(campo) && index.row() < dataset()->registros()) {
    if (role == Qt::CheckStateRole)
      return texto_valor(dataset()->valor(index.row(), campo)).trimmed() == "S" ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::DisplayRole || role == Qt::EditRole) return QVariant();
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  }
  if (estilo_fila && (role == Qt::ForegroundRole || role == Qt::FontRole)) {
    const EstiloFila e = estilo_fila(index.row());
    if (role == Qt::ForegroundRole && e.color.isValid()) return e.color;
    if (role == Qt::FontRole && e.negrita) {
      QFont f;
      f.setBold(true);
      return f;
    }
  }
  return DataSetModel::data(index, role);
}

Qt::ItemFlags ModeloEdicion::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = DataSetModel::flags(index);
  if (index.isValid() && busqueda(campo_de_columna(index.column()))) f |= Qt::ItemIsEditable;
  // A check box is ticked, never typed into.
  if (index.isValid() && casillas.contains(campo_de_columna(index.column())) && (f & Qt::ItemIsEditable))
    f = (f & ~Qt::ItemIsEditable) | Qt::ItemIsUserCheckable;
  if (index.isValid() && celda_editable && index.row() < dataset()->registros() &&
      !celda_editable(index.row(), campo_de_columna(index.column())))
    f &= ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
  return f;
}

bool ModeloEdicion::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid()) return false;
  const QString columna = campo_de_columna(index.column());
  if (role == Qt::CheckStateRole && casillas.contains(columna))
    return (flags(index) & Qt::ItemIsUserCheckable) &&
           setData(index, Qt::CheckState(value.toInt()) == Qt::Checked ? QStringLiteral("S") : QStringLiteral("N"),
                   Qt::UserRole);
  // UserRole: a check box's value, written as typing writes a cell.
  if (role != Qt::EditRole && !(role == Qt::UserRole && casillas.contains(columna))) return false;
  // The cell losing the keys to the refusal's message is no second writing of the text refused, nor is the view
  // writing it again on its way to another cell before the grid has given it back.
  if (avisando_ || (rechazo_ && rechazo_->celda == index && rechazo_->texto == value.toString())) return false;
  ClientDataSet* ds = dataset();
  bool hecho = false;
  proteger([&] {
    if (ds->posicion() != index.row()) ds->ir_a(index.row());
    if (celda_editable && !celda_editable(index.row(), columna)) return;
    QString cambiado = columna;
    QVariant nuevo;
    const QString texto = value.toString().trimmed();
    if (const Busqueda* b = busqueda(columna)) {
      const QString grupo =
          b->campo_grupo.isEmpty() ? QString() : texto_valor(ds->valor(index.row(), b->campo_grupo)).trimmed();
      for (int i = 0; i < b->lista->registros(); ++i)
        if (b->lista->valor(i, b->texto_lista).toString() == value.toString() &&
            (b->campo_grupo.isEmpty() || texto_valor(b->lista->valor(i, b->grupo_lista)).trimmed() == grupo))
          nuevo = b->lista->valor(i, b->clave_lista);
      if (nuevo.isNull()) return;
      cambiado = b->campo_clave;
    } else if (casillas.contains(columna)) {
      nuevo = value;
    } else {
      const Campo* c = ds->buscar_campo(columna);
      if (!c) return;
      // A refusal names the column as the user reads it over the cell.
      QString rotulo = headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString().trimmed();
      if (rotulo.isEmpty() || rotulo == columna) rotulo = fdm ? fdm->nombre_campo(columna) : c->titulo;
      if (si_no.contains(columna)) {
        const QString marca = texto.toUpper();
        if (!marca.isEmpty() && marca != "S" && marca != "N") {
          rehusar(index, value.toString(), "Valor no válido en " + rotulo + ": " + texto + ". Escriba S o N");
          return;
        }
        nuevo = marca.isEmpty() ? QStringLiteral("N") : marca;
      } else if (texto.isEmpty()) {
        nuevo = QVariant();
      } else if (c->tipo == qMetaTypeId<Decimal>()) {
        const ClaseMonto clase =
            montos.value(columna, negativos.contains(columna) ? ClaseMonto::MontoSigno : ClaseMonto::Monto);
        const LecturaMonto m = lea_monto_campo(clase, rotulo, texto);
        if (!m.valor) {
          rehusar(index, value.toString(), m.rechazo);
          return;
        }
        nuevo = QVariant::fromValue(*m.valor);
      } else if (c->tipo == QMetaType::Int || c->tipo == QMetaType::LongLong) {
        // A whole number of the column's class, of either sign without one; letters are never a zero.
        const LecturaMonto m = lea_entero_campo(montos.value(columna, ClaseMonto::Numero), rotulo, texto);
        if (!m.valor) {
          rehusar(index, value.toString(), m.rechazo);
          return;
        }
        nuevo = qlonglong(m.valor->entero());
      } else if (c->tipo == QMetaType::QDate) {
        QDate d = QDate::fromString(texto, "yyyy/MM/dd");
        if (!d.isValid()) {
          rehusar(index, value.toString(),
                  QString("'%1' no es una fecha válida (aaaa/mm/dd) para el campo %2").arg(texto, rotulo));
          return;
        }
        nuevo = d;
      } else {
        nuevo = value;
      }
    }
    if (!ds->editando()) ds->editar();
    ds->set_valor(cambiado, nuevo);
    hecho = true;
    try {
      // A rule's message taking the keys from the cell is no second writing of it.
      avisando_ = true;
      struct Fin {
        bool& b;
        ~Fin() { b = false; }
      } fin{avisando_};
      if (al_cambiar) al_cambiar(cambiado);
    } catch (const Abortar&) {
      // The field's rule told why and put the line back: the cell is given back with what was typed.
      rechazo_ = Rechazo{index, value.toString()};
    }
  });
  if (hecho && index.row() < rowCount())
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
  return hecho;
}

void ModeloEdicion::rehusar(const QModelIndex& celda, const QString& texto, const QString& mensaje) {
  rechazo_ = Rechazo{celda, texto};
  avisando_ = true;
  struct Fin {
    bool& b;
    ~Fin() { b = false; }
  } fin{avisando_};
  kv::mostrar(mensaje);
}

// --- editors -----------------------------------------------------------------------------------------------

namespace {

// Look-up columns get a pick list, the others a line; Enter ends the cell at once (the grid then moves on).
class DelegadoEdicion : public QStyledItemDelegate {
 public:
  DelegadoEdicion(ModeloEdicion* modelo, QObject* padre) : QStyledItemDelegate(padre), modelo_(modelo) {}

  QWidget* createEditor(QWidget* padre, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    const QString campo = modelo_->campo_de_columna(i.column());
    if (modelo_->busqueda(campo) || modelo_->tiene_lista(campo)) {
      auto* c = new QComboBox(padre);
      c->setObjectName("Editor_" + campo);
      c->addItems(modelo_->busqueda(campo) ? modelo_->opciones(campo, i.row()) : modelo_->lista(campo, i.row()));
      // Picking a name applies it at once: the line's other fields follow the form chosen.
      connect(c, &QComboBox::activated, this, [this, c] { emit const_cast<DelegadoEdicion*>(this)->commitData(c); });
      return c;
    }
    QWidget* w = QStyledItemDelegate::createEditor(padre, o, i);
    w->setObjectName("Editor_" + campo);
    if (auto* e = qobject_cast<QLineEdit*>(w); e && modelo_->si_no.contains(campo)) {
      // One letter, S or N, shown as it is stored whatever the keyboard's case.
      e->setMaxLength(1);
      e->setValidator(new QRegularExpressionValidator(QRegularExpression("[SsNn]"), e));
      connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (t != t.toUpper()) e->setText(t.toUpper());
      });
      return w;
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      const Campo* c = modelo_->dataset()->buscar_campo(campo);
      if (c && c->tipo == qMetaTypeId<Decimal>()) e->setAlignment(Qt::AlignRight);
      if (c && c->longitud > 0 && c->tipo == QMetaType::QString) e->setMaxLength(c->longitud);
    }
    return w;
  }
  void setEditorData(QWidget* editor, const QModelIndex& i) const override {
    if (auto* c = qobject_cast<QComboBox*>(editor)) {
      c->setCurrentText(i.data(Qt::EditRole).toString());
      return;
    }
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
      e->setText(i.data(Qt::EditRole).toString());
      return;
    }
    QStyledItemDelegate::setEditorData(editor, i);
  }
  void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override {
    if (auto* c = qobject_cast<QComboBox*>(editor)) {
      if (c->currentIndex() >= 0 && c->currentText() != i.data(Qt::EditRole).toString())
        m->setData(i, c->currentText());
      return;
    }
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
      // An untouched cell is not written again (its field-change handlers must not run for nothing).
      if (e->isModified() || e->text() != i.data(Qt::EditRole).toString()) m->setData(i, e->text());
      return;
    }
    QStyledItemDelegate::setModelData(editor, m, i);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* editor = qobject_cast<QWidget*>(o);
    if (editor && e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      auto* combo = qobject_cast<QComboBox*>(editor);
      if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(combo && combo->view()->isVisible())) {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(o, e);
  }

 private:
  ModeloEdicion* modelo_;
};

QToolButton* boton_nav(QWidget* padre, const char* nombre, const QString& texto, const QString& ayuda) {
  auto* b = new QToolButton(padre);
  b->setObjectName(nombre);
  b->setText(texto);
  b->setToolTip(ayuda);
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoRaise(true);
  return b;
}

}  // namespace

// --- navigator ---------------------------------------------------------------------------------------------

Navegador::Navegador(ClientDataSet* ds, QWidget* padre) : QWidget(padre), ds_(ds) {
  Primero = boton_nav(this, "Primero", "|<", "Primer registro");
  Anterior = boton_nav(this, "Anterior", "<", "Registro anterior");
  Siguiente = boton_nav(this, "Siguiente", ">", "Registro siguiente");
  Ultimo = boton_nav(this, "Ultimo", ">|", "Último registro");
  Insertar = boton_nav(this, "Insertar", "+", "Insertar registro");
  Borrar = boton_nav(this, "Borrar", "-", "Borrar registro");
  Grabar = boton_nav(this, "Grabar", "\u2713", "Grabar registro");
  Grabar->hide();
  Cancelar = boton_nav(this, "Cancelar", "X", "Cancelar edición");
  Refrescar = boton_nav(this, "Refrescar", "Refrescar", "Refrescar datos");
  Refrescar->hide();
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(0);
  for (QToolButton* b : {Primero, Anterior, Siguiente, Ultimo, Insertar, Borrar, Grabar, Cancelar, Refrescar})
    h->addWidget(b);
  h->addStretch(1);
  confirmar_borrado = [this] { return kv::dialogos().pregunta(window(), "Confirmar", "¿Borrar el registro?"); };
  al_pulsar(Primero, [this] { ds_->primero(); });
  al_pulsar(Anterior, [this] { ds_->anterior(); });
  al_pulsar(Siguiente, [this] { ds_->siguiente(); });
  al_pulsar(Ultimo, [this] { ds_->ultimo(); });
  al_pulsar(Grabar, [this] { ds_->grabar(); });
  al_pulsar(Cancelar, [this] { ds_->cancelar(); });
  al_pulsar(Borrar, [this] {
    if (!ds_->activo() || ds_->vacio()) return;
    if (confirmar_borrado && !confirmar_borrado()) return;
    ds_->borrar();
  });
  connect(ds_, &ClientDataSet::estructura_cambiada, this, &Navegador::actualizar);
  connect(ds_, &ClientDataSet::posicion_cambiada, this, &Navegador::actualizar);
  connect(ds_, &ClientDataSet::fila_cambiada, this, &Navegador::actualizar);
  actualizar();
}

void Navegador::mostrar_refrescar(std::function<void()> leer) {
  Refrescar->disconnect();
  al_pulsar(Refrescar, [leer = std::move(leer)] { leer(); });
  Refrescar->show();
}

void Navegador::actualizar() {
  const bool activo = ds_->activo();
  const bool hay = activo && !ds_->vacio();
  Primero->setEnabled(hay && ds_->posicion() > 0);
  Anterior->setEnabled(hay && ds_->posicion() > 0);
  // A set read on demand is not read to its end for this: rows still to read also lie ahead.
  const bool mas = hay && (ds_->posicion() < ds_->registros_leidos() - 1 || !ds_->todo_leido());
  Siguiente->setEnabled(mas);
  Ultimo->setEnabled(mas);
  Insertar->setEnabled(activo);
  Borrar->setEnabled(hay);
  Grabar->setEnabled(activo && ds_->editando());
  Cancelar->setEnabled(activo && ds_->editando());
}

// --- the grid ----------------------------------------------------------------------------------------------

GrillaEdicion::GrillaEdicion(ClientDataSet* ds, QWidget* padre) : QTableView(padre), ds_(ds) {
  modelo_ = new ModeloEdicion(ds, this);
  setModel(modelo_);
  setItemDelegate(new DelegadoEdicion(modelo_, this));
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  // The grid is one Tab stop: Tab leaves it for the window's next control with the current line kept; the cells
  // are walked by Enter and the arrows.
  setTabKeyNavigation(false);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  verticalHeader()->hide();

  pie_ = new PieSumas(this, ds_, [this](int c) { return modelo_->campo_de_columna(c); });

  navegador_ = new Navegador(ds, this);
  navegador_->setObjectName("Navegador");
  // Footer and navigator show where a layout places them (con_pie_y_navegador); a grid placed alone has
  // neither, instead of both drawn over its column titles.
  pie_->hide();
  navegador_->hide();
  // Insert from the navigator goes where the keys go: a new line at the end, on the first column.
  navegador_->Insertar->disconnect();
  al_pulsar(navegador_->Insertar, [this] { insertar_linea(); });

  connect(modelo_, &QAbstractItemModel::modelReset, this, [this] {
    // The first rows read give the columns the room their texts need; later readings keep what the user set.
    const bool contenido = !anchos_ajustados_ && modelo_->rowCount() > 0;
    if (contenido) anchos_ajustados_ = true;
    ensanchar_columnas(this, contenido);
    pie_->ajustar();
    pie_->actualizar();
    reponer();
  });
  connect(modelo_, &QAbstractItemModel::dataChanged, this, [this] { pie_->actualizar(); });
  connect(ds_, &ClientDataSet::posicion_cambiada, this, [this] { reponer(); });
}

void GrillaEdicion::set_columnas(const QList<std::pair<QString, QString>>& columnas) {
  QStringList campos;
  for (const auto& [campo, titulo] : columnas) {
    campos << campo;
    if (titulo.isEmpty()) continue;
    modelo_->set_titulo(campo, titulo);
    if (ds_->buscar_campo(campo)) ds_->campo(campo).titulo = titulo;
  }
  modelo_->set_columnas(campos);
  ensanchar_columnas(this, false);
}

GrillaEdicion::~GrillaEdicion() { pie_->soltar(); }

void GrillaEdicion::sumar(const QString& campo) { pie_->sumar(campo); }

QLabel* GrillaEdicion::suma(const QString& campo) const { return pie_->suma(campo); }

QWidget* GrillaEdicion::pie() const { return pie_; }

QWidget* GrillaEdicion::con_pie_y_navegador(const QString& nombre) {
  auto* caja = new QWidget;
  caja->setObjectName(nombre);
  auto* v = new QVBoxLayout(caja);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  v->addWidget(navegador_);
  v->addWidget(this, 1);
  v->addWidget(pie_);
  navegador_->show();
  pie_->show();
  return caja;
}

void GrillaEdicion::reponer() {
  if (moviendo_ || !ds_->activo() || ds_->vacio()) return;
  const int fila = ds_->posicion();
  if (fila < 0 || fila >= modelo_->rowCount()) return;
  const QModelIndex actual = currentIndex();
  if (actual.isValid() && actual.row() == fila) return;
  moviendo_ = true;
  setCurrentIndex(modelo_->index(fila, std::clamp(columna_, 0, std::max(modelo_->columnCount() - 1, 0))));
  moviendo_ = false;
}

bool GrillaEdicion::grabar_linea() {
  if (!ds_->editando()) return true;
  bool ok = true;
  if (fdm)
    ok = fdm->protegido([this] { ds_->grabar(); });
  else
    ds_->grabar();
  return ok;
}

void GrillaEdicion::insertar_linea() {
  if (!grabar_linea()) return;
  columna_ = 0;
  proteger([this] { ds_->agregar(); });
  ir_a_primera_columna();
  setFocus(Qt::OtherFocusReason);
}

bool GrillaEdicion::terminar_edicion() {
  if (state() != EditingState) return true;
  QWidget* editor = QApplication::focusWidget();
  while (editor && editor->parentWidget() != viewport()) editor = editor->parentWidget();
  if (!editor) return true;
  commitData(editor);
  QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
  if (auto r = modelo_->tomar_rechazo()) {
    reabrir(*r);
    return false;
  }
  return true;
}

void GrillaEdicion::reabrir(const ModeloEdicion::Rechazo& r) {
  if (!r.celda.isValid() || r.celda.row() >= modelo_->rowCount()) return;
  const QModelIndex celda = modelo_->index(r.celda.row(), r.celda.column());
  moviendo_ = true;
  setCurrentIndex(celda);
  moviendo_ = false;
  setFocus(Qt::OtherFocusReason);
  if (!QTableView::edit(celda, AllEditTriggers, nullptr)) return;
  if (auto* e = qobject_cast<QLineEdit*>(indexWidget(celda))) {
    e->setText(r.texto);
    e->selectAll();
    e->setFocus(Qt::OtherFocusReason);
  }
}

void GrillaEdicion::enfocar_columna(const QString& campo) {
  setFocus(Qt::OtherFocusReason);
  const int c = modelo_->columna(campo);
  const int fila = ds_->activo() && !ds_->vacio() ? ds_->posicion() : -1;
  if (c < 0 || fila < 0 || fila >= modelo_->rowCount()) return;
  moviendo_ = true;
  setCurrentIndex(modelo_->index(fila, c));
  moviendo_ = false;
}

void GrillaEdicion::ir_a_primera_columna() {
  columna_ = 0;
  for (int c = 0; c < modelo_->columnCount(); ++c)
    if (!isColumnHidden(c)) {
      columna_ = c;
      break;
    }
  const int fila = ds_->activo() && !ds_->vacio() ? ds_->posicion() : -1;
  if (fila < 0) return;
  moviendo_ = true;
  setCurrentIndex(modelo_->index(fila, columna_));
  moviendo_ = false;
}

void GrillaEdicion::avanzar() {
  const QModelIndex i = currentIndex();
  if (!i.isValid()) return;
  for (int c = i.column() + 1; c < modelo_->columnCount(); ++c)
    if (!isColumnHidden(c)) {
      setCurrentIndex(modelo_->index(i.row(), c));
      return;
    }
  // The last column ends the line: it is posted and the next one starts on its first column.
  if (!grabar_linea()) return;
  if (ds_->activo() && ds_->posicion() + 1 < ds_->registros()) ds_->siguiente();
  ir_a_primera_columna();
}

void GrillaEdicion::keyPressEvent(QKeyEvent* e) {
  const Qt::KeyboardModifiers m = TablaTeclas::modificadores(e);
  // A key that leaves the cell being typed writes it first: a text it refuses keeps the cell and the keys.
  const int k = e->key();
  if (state() == EditingState &&
      (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown) && !terminar_edicion())
    return;
  if (state() != EditingState && m == Qt::NoModifier) {
    switch (e->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        avanzar();
        return;
      case Qt::Key_Insert:
        insertar_linea();
        return;
      case Qt::Key_Backspace:
      case Qt::Key_Delete:
        // Erasing a cell opens it emptied, as typing over it does.
        if (currentIndex().isValid() && edit(currentIndex(), AnyKeyPressed, e)) {
          if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) editor->clear();
          return;
        }
        break;
      case Qt::Key_Down:
        // Down on the last line starts a new one, as in the grids of this system (not from a new empty one).
        if (ds_->activo() && (ds_->vacio() || ds_->posicion() == ds_->registros() - 1) &&
            ds_->estado() != EstadoDataSet::Insertando) {
          insertar_linea();
          return;
        }
        break;
      default:
        break;
    }
  }
  // Tab and Ctrl+Tab leave the grid, as in the other widgets that take Tab for themselves.
  if (e->key() == Qt::Key_Tab && (m == Qt::ControlModifier || m == Qt::NoModifier)) {
    QWidget::focusNextPrevChild(true);  // the view's own override moves between cells
    return;
  }
  if ((e->key() == Qt::Key_Backtab &&
       (m == (Qt::ControlModifier | Qt::ShiftModifier) || m == Qt::ControlModifier || m == Qt::ShiftModifier)) ||
      (e->key() == Qt::Key_Tab && m == (Qt::ControlModifier | Qt::ShiftModifier))) {
    QWidget::focusNextPrevChild(false);
    return;
  }
  if (state() != EditingState && m == Qt::ControlModifier && e->key() == Qt::Key_Delete) {
    navegador_->Borrar->click();
    return;
  }
  QTableView::keyPressEvent(e);
}

void GrillaEdicion::focusInEvent(QFocusEvent* e) {
  QTableView::focusInEvent(e);
  const auto r = e->reason();
  if (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason) ir_a_primera_columna();
}

bool GrillaEdicion::focusNextPrevChild(bool siguiente) {
  // Tab leaves the grid for the window's next control, from any cell, the current line kept.
  return QWidget::focusNextPrevChild(siguiente);
}

void GrillaEdicion::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  const bool salir = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
  QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
  // A text refused stays in its cell, with the keys, whatever key ended it.
  if (auto r = modelo_->tomar_rechazo()) {
    if (cambiando_)
      pendiente_ = r;
    else
      reabrir(*r);
    return;
  }
  if (hint == QAbstractItemDelegate::SubmitModelCache) avanzar();
  if (salir) QWidget::focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
}

void GrillaEdicion::currentChanged(const QModelIndex& actual, const QModelIndex& anterior) {
  cambiando_ = true;
  QTableView::currentChanged(actual, anterior);
  cambiando_ = false;
  if (auto r = std::exchange(pendiente_, std::nullopt)) {
    // The cell left held a refused text: the cursor goes back to it, and the line is not left.
    reabrir(*r);
    return;
  }
  if (actual.isValid()) columna_ = actual.column();
  if (moviendo_ || !actual.isValid() || !ds_->activo()) return;
  if (al_salir_columna && anterior.isValid() && anterior.row() == actual.row() &&
      anterior.column() != actual.column()) {
    const QString campo = modelo_->campo_de_columna(anterior.column());
    proteger([&] { al_salir_columna(campo); });
  }
  if (anterior.isValid() && anterior.row() != actual.row()) {
    // Leaving a line posts it; a line the rules refuse keeps the cursor.
    if (!grabar_linea()) {
      reponer();
      return;
    }
    // Posting rebuilt the rows under the view (the view's cursor went back to the dataset's row, or nowhere):
    // the cursor goes on to the cell it was moving to.
    if (currentIndex() != actual && actual.row() < model()->rowCount()) {
      moviendo_ = true;
      setCurrentIndex(model()->index(actual.row(), actual.column()));
      moviendo_ = false;
    }
  }
  if (actual.row() < ds_->registros() && ds_->posicion() != actual.row()) {
    moviendo_ = true;
    proteger([&] { ds_->ir_a(actual.row()); });
    moviendo_ = false;
  }
}

bool GrillaEdicion::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // The view asks this on every change of current cell; it opens no editor here, and moving the dataset would
  // post the line a second time before the change of line posts it.
  if (trigger == CurrentChanged && !editTriggers().testFlag(CurrentChanged))
    return QTableView::edit(index, trigger, event);
  // A cell opened afresh is typed afresh: a refusal no editor took back (a value written without one) is over.
  if (trigger != AllEditTriggers) modelo_->tomar_rechazo();
  if (index.isValid() && ds_->activo() && ds_->posicion() != index.row() && index.row() < ds_->registros()) {
    moviendo_ = true;
    proteger([&] { ds_->ir_a(index.row()); });
    moviendo_ = false;
  }
  return QTableView::edit(index, trigger, event);
}

}  // namespace kv
