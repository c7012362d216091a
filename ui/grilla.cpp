#include "ui/grilla.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>
#include <cmath>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/modelo.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "platform/programa.h"
#include "printing/instantanea.h"
#include "printing/vista_previa.h"
#include "ui/columnas.h"
#include "ui/menu_grilla.h"
#include "ui/pie_sumas.h"
#include "ui/tabla.h"
#include "ui/ventana.h"

namespace kv {

namespace {

// The rest of a set read on demand, before an operation on every row of the grid.
void leer_todo(QAbstractItemModel* modelo) {
  if (auto* m = qobject_cast<ModeloGrilla*>(modelo))
    if (m->dataset()->activo() && !m->dataset()->todo_leido()) proteger([m] { m->dataset()->leer_todo(); });
}

bool es_numero(const QVariant& v) {
  int t = v.typeId();
  return t == qMetaTypeId<Decimal>() || t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Short ||
         t == QMetaType::Double;
}

}  // namespace

// --- models -----------------------------------------------------------------------------------------------------

ModeloGrilla::ModeloGrilla(ClientDataSet* ds, QObject* parent) : QIdentityProxyModel(parent), ds_(ds) {
  base_ = new DataSetModel(ds, this);
  setSourceModel(base_);
}

QString ModeloGrilla::campo_de_columna(int columna) const { return base_->campo_de_columna(columna); }
int ModeloGrilla::columna(const QString& campo) const { return base_->columna(campo); }

QVariant ModeloGrilla::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const QString campo = campo_de_columna(index.column());
  const bool casilla = casillas.contains(campo);
  switch (role) {
    case RolValor:
      return ds_->valor(index.row(), campo);
    case RolTexto:
      return casilla ? ds_->valor(index.row(), campo).toString() : QIdentityProxyModel::data(index, Qt::DisplayRole);
    case Qt::DisplayRole:
      if (casilla) return {};
      break;
    case Qt::CheckStateRole:
      if (casilla) return ds_->valor(index.row(), campo).toString() == "S" ? Qt::Checked : Qt::Unchecked;
      break;
    case Qt::ForegroundRole:
      if (color_fila) {
        QColor c = color_fila(index.row());
        if (c.isValid()) return c;
      }
      break;
    case Qt::TextAlignmentRole:
      if (casilla) return int(Qt::AlignCenter);
      break;
    case Qt::FontRole:
      if (fuente_fila)
        if (auto f = fuente_fila(index.row())) return *f;
      break;
    default:
      break;
  }
  return QIdentityProxyModel::data(index, role);
}

Qt::ItemFlags ModeloGrilla::flags(const QModelIndex& index) const {
  return QIdentityProxyModel::flags(index) & ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
}

void ModeloGrilla::fetchMore(const QModelIndex& parent) {
  proteger([&] { QIdentityProxyModel::fetchMore(parent); });
}

FiltroGrilla::FiltroGrilla(QObject* parent) : QSortFilterProxyModel(parent) {}

void FiltroGrilla::set_filtro_columna(int columna, const QString& texto) {
  if (!texto.isEmpty()) leer_todo(sourceModel());
  if (texto.isEmpty())
    filtros_.remove(columna);
  else
    filtros_[columna] = texto;
  invalidateFilter();
}

void FiltroGrilla::quitar_filtros() {
  if (filtros_.isEmpty()) return;
  filtros_.clear();
  invalidateFilter();
}

bool FiltroGrilla::filtrando() const { return !filtros_.isEmpty(); }

void FiltroGrilla::sort(int columna, Qt::SortOrder orden) {
  if (columna >= 0) leer_todo(sourceModel());
  QSortFilterProxyModel::sort(columna, orden);
}

QVariant FiltroGrilla::data(const QModelIndex& index, int role) const {
  if (role == Qt::BackgroundRole && index.isValid()) {
    QVariant v = QSortFilterProxyModel::data(index, role);
    if (v.isValid()) return v;
    if (index.row() % 2 == 0) return QColor(192, 192, 192);
    return {};
  }
  return QSortFilterProxyModel::data(index, role);
}

bool FiltroGrilla::filterAcceptsRow(int fila, const QModelIndex& padre) const {
  for (auto it = filtros_.cbegin(); it != filtros_.cend(); ++it) {
    QModelIndex i = sourceModel()->index(fila, it.key(), padre);
    QVariant t = sourceModel()->data(i, ModeloGrilla::RolTexto);
    if (!t.isValid()) t = sourceModel()->data(i, Qt::DisplayRole);
    if (!t.toString().contains(it.value(), Qt::CaseInsensitive)) return false;
  }
  return true;
}

bool FiltroGrilla::lessThan(const QModelIndex& a, const QModelIndex& b) const {
  QVariant va = sourceModel()->data(a, ModeloGrilla::RolValor);
  QVariant vb = sourceModel()->data(b, ModeloGrilla::RolValor);
  if (va.isNull() || vb.isNull()) return va.isNull() && !vb.isNull();
  if (va.typeId() == qMetaTypeId<Decimal>() && vb.typeId() == qMetaTypeId<Decimal>())
    return va.value<Decimal>() < vb.value<Decimal>();
  if (va.typeId() == QMetaType::QDate && vb.typeId() == QMetaType::QDate) return va.toDate() < vb.toDate();
  if (va.typeId() == QMetaType::QDateTime && vb.typeId() == QMetaType::QDateTime)
    return va.toDateTime() < vb.toDateTime();
  if (es_numero(va) && es_numero(vb)) return va.toLongLong() < vb.toLongLong();
  return QString::localeAwareCompare(va.toString(), vb.toString()) < 0;
}

// --- the grid ---------------------------------------------------------------------------------------------------

namespace {

// The row numbers' header. Its width is the widest number's, read on the first and the last rows (the rows come
// in their order until a title sorts them, so the last holds the largest number) once for each number of rows:
// Qt's own reads the first and the last hundred each time the rows change, a grid of a few hundred rows every one
// of them.
class CabeceraFilas : public QHeaderView {
 public:
  explicit CabeceraFilas(QWidget* padre) : QHeaderView(Qt::Vertical, padre) {
    setSectionsClickable(true);
    setHighlightSections(true);
  }
  QSize sizeHint() const override {
    if (count() <= 2 * kFilas) return QHeaderView::sizeHint();
    if (count() != medidas_) {
      medida_ = QSize();
      for (int v = 0; v < count(); v = v == kFilas - 1 ? count() - kFilas : v + 1)
        if (const int l = logicalIndex(v); !isSectionHidden(l))
          medida_ = medida_.expandedTo(sectionSizeFromContents(l));
      medidas_ = count();
    }
    return medida_;
  }

 protected:
  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) medidas_ = -1;
    QHeaderView::changeEvent(e);
  }

 private:
  static constexpr int kFilas = 20;
  mutable int medidas_ = -1;  // the number of rows medida_ was read for
  mutable QSize medida_;
};

// The filter boxes sit over the grid's cells, each at its column's place: the strip that holds them starts where
// the cells start (after the frame and the row header) and is as wide as what the grid shows of them. It follows
// the columns as they are widened, moved or scrolled sideways, and the grid as it is resized.
class ColocadorFiltros : public QObject {
 public:
  ColocadorFiltros(Grilla* g, QWidget* fila) : QObject(g), g_(g), fila_(fila) {
    visor_ = new QWidget(fila);
    visor_->setObjectName("VisorFiltros");
    g->viewport()->installEventFilter(this);
    g->verticalHeader()->installEventFilter(this);
    connect(g->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { colocar(); });
    connect(g->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { colocar(); });
    connect(g->horizontalHeader(), &QHeaderView::geometriesChanged, this, [this] { colocar(); });
    connect(g->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { colocar(); });
  }
  QWidget* visor() const { return visor_; }
  void colocar() {
    // While the grid is being destroyed its children still hide and resize: by then it is no grid any more.
    if (!qobject_cast<Grilla*>(parent())) return;
    // A hidden row is placed when it is shown: a grid's first widths would otherwise place it once per column.
    if (fila_->isHidden()) return;
    const int alto = QLineEdit().sizeHint().height();
    fila_->setFixedHeight(alto);
    const int izquierda = g_->frameWidth() + (g_->verticalHeader()->isVisible() ? g_->verticalHeader()->width() : 0);
    visor_->setGeometry(izquierda, 0, std::max(g_->viewport()->width(), 0), alto);
    for (QLineEdit* e : visor_->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
      const int c = e->property("kv_columna").toInt();
      e->setVisible(!g_->isColumnHidden(c));
      e->setGeometry(g_->columnViewportPosition(c), 0, g_->columnWidth(c), alto);
    }
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Resize || e->type() == QEvent::Show || e->type() == QEvent::Hide) colocar();
    return QObject::eventFilter(o, e);
  }

 private:
  Grilla* g_;
  QWidget* fila_;
  QWidget* visor_;
};

}  // namespace

Grilla::Grilla(ClientDataSet* ds, const QString& titulo, const QString& archivo, QWidget* padre)
    : QTableView(padre), titulo_impresion(titulo), nombre_archivo(archivo) {
  setVerticalHeader(new CabeceraFilas(this));
  modelo_ = new ModeloGrilla(ds, this);
  filtro_ = new FiltroGrilla(this);
  filtro_->setSourceModel(modelo_);
  setModel(filtro_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The rows are chosen whole: Tab goes on to the window's next control instead of from cell to cell.
  setTabKeyNavigation(false);
  setWordWrap(false);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSortIndicatorShown(false);
  // No column sorts the rows until its title is clicked: the dataset's order stands (Qt's header starts on the first
  // column, descending, and a grid that allows sorting would turn its rows over as it opens).
  horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);

  // The program's one grid menu, with the find dialog after its four commands.
  auto* comun = new MenuGrilla(this, "PopupMenu1",
                               {.copiar = [this] { Copiar1Click(); },
                                .seleccionar_todo = [this] { Seleccionartodo1Click(); },
                                .imprimir = [this] { Imprimir1Click(); },
                                .guardar = [this] { Guardarseleccin1Click(); }});
  menu = comun;
  Copiar1 = comun->Copiar1;
  Seleccionartodo1 = comun->Seleccionartodo1;
  Imprimir1 = comun->Imprimir1;
  Guardarseleccin1 = comun->Guardarseleccin1;
  Buscar1 = menu->addAction("&Buscar...");
  Buscar1->setObjectName("Buscar1");
  Buscar1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  Buscar1->setShortcutContext(Qt::WidgetShortcut);
  addAction(Buscar1);
  connect(Buscar1, &QAction::triggered, this, [this] { proteger([this] { Buscar1Click(); }); });

  fila_filtros_ = new QWidget(this);
  fila_filtros_->setObjectName("FilaFiltros");
  new ColocadorFiltros(this, fila_filtros_);
  fila_filtros_->hide();

  // A row that refuses to be left (its edit does not pass its checks) is said here and the cursor goes back to it:
  // the error must not run through the view's own frames, which hold model indexes that then never get released.
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    bool seguido = false;
    proteger([&] {
      seguir_cursor();
      seguido = true;
    });
    if (!seguido) reponer_cursor();
  });
  connect(filtro_, &QAbstractItemModel::modelReset, this, [this] {
    aplicar_columnas();
    ajustar_filtros();
    reponer_cursor();
  });
  connect(filtro_, &QAbstractItemModel::layoutChanged, this, [this] { reponer_cursor(); });
  connect(ds, &ClientDataSet::posicion_cambiada, this, [this] { reponer_cursor(); });
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
    ajustar_filtros();
    // Widths the window or the user set are theirs: the grid no longer fits its columns to its width.
    if (!ajustando_) anchos_propios_ = false;
  });
  ajustar_filtros();

  pie_ = new PieSumas(this, ds, [this](int c) { return modelo_->campo_de_columna(c); });
  pie_->total = [this](const QString& campo) {
    ClientDataSet* d = dataset();
    const auto cuenta = cuentas_.constFind(campo);
    const bool todas = cuenta == cuentas_.cend();
    if (!filtro_->filtrando() && todas) return d->suma(campo);
    Decimal t;
    for (int f = 0; f < filtro_->rowCount(); ++f) {
      const int fila = filtro_->mapToSource(filtro_->index(f, 0)).row();
      if (!todas && !(*cuenta)(fila)) continue;
      const QVariant v = d->valor(fila, campo);
      if (!v.isNull()) t += decimal_de(v);
    }
    return t;
  };
  pie_->hide();
  connect(filtro_, &QAbstractItemModel::modelReset, this, [this] {
    const bool antes = ajustando_;
    ajustando_ = true;
    pie_->ajustar();
    pie_->actualizar();
    ajustando_ = antes;
  });
  const auto sumar_de_nuevo = [this] {
    // A wider total widens its column (an amount, which never gives way to fit the grid).
    const bool antes = ajustando_;
    ajustando_ = true;
    pie_->actualizar();
    ajustando_ = antes;
    for (int c = 0; c < filtro_->columnCount(); ++c)
      if (naturales_.contains(c) && columnWidth(c) > naturales_.value(c)) naturales_.insert(c, columnWidth(c));
  };
  connect(filtro_, &QAbstractItemModel::layoutChanged, this, sumar_de_nuevo);
  connect(filtro_, &QAbstractItemModel::rowsInserted, this, sumar_de_nuevo);
  connect(filtro_, &QAbstractItemModel::rowsRemoved, this, sumar_de_nuevo);
  connect(filtro_, &QAbstractItemModel::dataChanged, this, sumar_de_nuevo);
}

Grilla::~Grilla() { pie_->soltar(); }

void Grilla::sumar(const QString& campo, std::function<QString(const Decimal&)> formato,
                   std::function<bool(int fila)> cuenta) {
  if (cuenta)
    cuentas_.insert(campo, std::move(cuenta));
  else
    cuentas_.remove(campo);
  pie_->sumar(campo, std::move(formato));
}

QLabel* Grilla::suma(const QString& campo) const { return pie_->suma(campo); }

QWidget* Grilla::pie() const { return pie_; }

QWidget* Grilla::con_pie(const QString& nombre) {
  auto* caja = new QWidget(parentWidget());
  caja->setObjectName(nombre);
  auto* v = new QVBoxLayout(caja);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  v->addWidget(this, 1);
  v->addWidget(pie_);
  pie_->show();
  return caja;
}

ClientDataSet* Grilla::dataset() const { return modelo_->dataset(); }

void Grilla::aplicar_columnas() {
  ClientDataSet* ds = dataset();
  for (auto it = titulos.cbegin(); it != titulos.cend(); ++it)
    if (ds->buscar_campo(it.key())) ds->campo(it.key()).titulo = it.value();
  for (int c = 0; c < filtro_->columnCount(); ++c) {
    const QString campo = modelo_->campo_de_columna(c);
    setColumnHidden(c, ocultos.contains(campo) || (solo_con_titulo && !titulos.contains(campo)));
  }
  horizontalHeader()->viewport()->update();
  // The first rows give the columns their widths (a grid not yet shown would measure every row); later refreshes
  // keep what the user set.
  if (!anchos_ajustados_ && filtro_->rowCount() > 0) {
    anchos_ajustados_ = true;
    const bool antes = ajustando_;
    ajustando_ = true;
    horizontalHeader()->setResizeContentsPrecision(kFilasMedidas);
    // A cell's text has the style's margin on each side, as the view draws it; an amount a gap more.
    const int margen = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 1;
    for (int c = 0; c < filtro_->columnCount(); ++c) {
      if (isColumnHidden(c)) continue;
      // An amount is read whole whatever row holds the largest one: every row read counts, not a sample. A text
      // takes what its first rows need, up to a width; a check box what the view's own measure gives it.
      if (es_columna_texto(c)) {
        setColumnWidth(c, std::min(std::max(horizontalHeader()->sectionSizeHint(c), ancho_textos(c) + margen), 300));
      } else if (const std::optional<int> valores = ancho_valores(c)) {
        setColumnWidth(c, std::max(horizontalHeader()->sectionSizeHint(c), *valores + margen + 5));
      } else {
        resizeColumnToContents(c);
      }
    }
    // A total wider than its column's rows would run into the next one's: the footer widens what it needs.
    pie_->actualizar();
    ajustando_ = antes;
    anchos_propios_ = true;
    naturales_.clear();
    for (int c = 0; c < filtro_->columnCount(); ++c) naturales_.insert(c, columnWidth(c));
    updateGeometry();
  }
  // Before any row, the titles at least are read whole, and take no more than that.
  if (!anchos_ajustados_ && filtro_->rowCount() == 0) {
    const bool antes = ajustando_;
    ajustando_ = true;
    for (int c = 0; c < filtro_->columnCount(); ++c)
      if (!isColumnHidden(c)) setColumnWidth(c, horizontalHeader()->sectionSizeHint(c));
    ajustando_ = antes;
    anchos_propios_ = true;
    naturales_.clear();
    for (int c = 0; c < filtro_->columnCount(); ++c) naturales_.insert(c, columnWidth(c));
    updateGeometry();
  }
  ensanchar_columnas(this, false);
  encajar_columnas();
}

std::optional<int> Grilla::ancho_valores(int columna) const {
  const QString campo = modelo_->campo_de_columna(columna);
  ClientDataSet* ds = dataset();
  const int i = campo.isEmpty() || modelo_->casillas.contains(campo) ? -1 : ds->indice_campo(campo);
  if (i < 0 || ds->campo(i).tipo == QMetaType::QString) return std::nullopt;
  const int tipo = ds->campo(i).tipo;
  const bool numero = tipo == qMetaTypeId<Decimal>() || tipo == QMetaType::Int || tipo == QMetaType::LongLong ||
                      tipo == QMetaType::Short;
  const bool fecha = tipo == QMetaType::QDate || tipo == QMetaType::QDateTime || tipo == QMetaType::QTime;
  // The rows whose value may be the widest, those drawn in a font of their own (a chart's groups in bold) apart: a
  // number's text grows with its magnitude (rounding to the places shown never makes a smaller one longer), so the
  // largest and the most negative value; a date's form is the same for every value, so any; any other value (a
  // floating-point number's shortest text) the longest text.
  struct Extremos {
    int mayor = -1, menor = -1, largo = -1;
    Decimal vmayor, vmenor;
    qsizetype letras = -1;
  } extremos[2];
  const int filas = ds->registros_leidos();
  for (int f = 0; f < filas; ++f) {
    const QVariant v = ds->valor(f, i);
    if (v.isNull()) continue;
    Extremos& x = extremos[modelo_->fuente_fila && modelo_->fuente_fila(f) ? 1 : 0];
    if (numero) {
      const Decimal d = decimal_de(v);
      if (x.mayor < 0 || d > x.vmayor) x.mayor = f, x.vmayor = d;
      if (x.menor < 0 || d < x.vmenor) x.menor = f, x.vmenor = d;
    } else if (fecha) {
      if (x.largo < 0) x.largo = f;
    } else if (const qsizetype n = modelo_->index(f, columna).data(Qt::DisplayRole).toString().size(); n > x.letras) {
      x.largo = f, x.letras = n;
    }
  }
  // Each candidate as the grid shows it, every digit as wide as the font's widest: a value of as many digits is
  // never wider.
  int r = 0;
  for (const Extremos& x : extremos)
    for (const int f : {x.mayor, x.menor, x.largo}) {
      if (f < 0) continue;
      const QModelIndex indice = modelo_->index(f, columna);
      const QVariant propia = indice.data(Qt::FontRole);
      const QFontMetrics m(propia.isValid() ? propia.value<QFont>() : font());
      QChar ancha = u'0';
      for (char16_t d = u'1'; d <= u'9'; ++d)
        if (m.horizontalAdvance(QChar(d)) > m.horizontalAdvance(ancha)) ancha = QChar(d);
      QString t = indice.data(Qt::DisplayRole).toString();
      for (QChar& ch : t)
        if (ch.isDigit()) ch = ancha;
      r = std::max(r, m.horizontalAdvance(t));
    }
  return r;
}

int Grilla::ancho_textos(int columna) const {
  const QFontMetrics propia = fontMetrics();
  int r = 0;
  for (int f = 0; f < std::min(filtro_->rowCount(), kFilasMedidas); ++f) {
    const QModelIndex i = filtro_->index(f, columna);
    const QString t = i.data(Qt::DisplayRole).toString();
    const QVariant fuente = i.data(Qt::FontRole);
    r = std::max(
        r, fuente.isValid() ? QFontMetrics(fuente.value<QFont>()).horizontalAdvance(t) : propia.horizontalAdvance(t));
  }
  return r;
}

bool Grilla::es_columna_texto(int columna) const {
  const QString campo = modelo_->campo_de_columna(columna);
  ClientDataSet* ds = dataset();
  if (campo.isEmpty() || !ds->buscar_campo(campo) || modelo_->casillas.contains(campo)) return false;
  return ds->campo(campo).tipo == QMetaType::QString;
}

void Grilla::encajar_columnas() {
  if (!anchos_propios_ || naturales_.isEmpty() || !isVisible()) return;
  const int disponible = viewport()->width();
  if (disponible <= 0) return;
  // The widths the columns would take, and how far each text column may give way (its title stays whole).
  int total = 0, holgura = 0;
  std::vector<std::pair<int, int>> textos;  // column, the narrowest it may become
  for (int c = 0; c < filtro_->columnCount(); ++c) {
    if (isColumnHidden(c)) continue;
    const int natural = naturales_.value(c, columnWidth(c));
    total += natural;
    if (!es_columna_texto(c)) continue;
    // Codes and numbers stay whole: only a long text (a name, a concept) gives way, never below its title.
    const int piso = std::max(horizontalHeader()->sectionSizeHint(c), std::min(natural, kTextoQueCede));
    if (natural <= piso) continue;
    textos.emplace_back(c, piso);
    holgura += natural - piso;
  }
  const int exceso = std::max(total - disponible, 0);
  const bool antes = ajustando_;
  ajustando_ = true;
  for (const auto& [c, piso] : textos) {
    const int natural = naturales_.value(c);
    const int quita =
        exceso == 0 ? 0 : std::min(natural - piso, int(std::ceil(double(exceso) * (natural - piso) / holgura)));
    setColumnWidth(c, natural - quita);
    // A text cut to make room shows whole as the cell's tooltip.
    if (quita > 0) modelo_->con_ayuda.insert(modelo_->campo_de_columna(c));
  }
  ajustando_ = antes;
}

QSize Grilla::minimumSizeHint() const {
  QSize r = QTableView::minimumSizeHint();
  if (!anchos_propios_ || naturales_.isEmpty()) return r;
  // The room the columns need once the text ones have given way: the window grows for it, within a width that
  // still leaves a wide grid to scroll instead of the window.
  int ancho = 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
              (verticalHeader()->isVisible() ? verticalHeader()->sizeHint().width() : 0);
  for (int c = 0; c < filtro_->columnCount(); ++c) {
    if (isColumnHidden(c)) continue;
    const int natural = naturales_.value(c, columnWidth(c));
    ancho += es_columna_texto(c) ? std::max(horizontalHeader()->sectionSizeHint(c), std::min(natural, kTextoQueCede))
                                 : natural;
  }
  r.setWidth(std::max(r.width(), std::min(ancho, kAnchoGrillaQueCrece)));
  return r;
}

void Grilla::resizeEvent(QResizeEvent* e) {
  QTableView::resizeEvent(e);
  encajar_columnas();
}

void Grilla::showEvent(QShowEvent* e) {
  QTableView::showEvent(e);
  encajar_columnas();
}

void Grilla::seguir_cursor() {
  QModelIndex i = currentIndex();
  if (!i.isValid()) return;
  int fila = filtro_->mapToSource(i).row();
  ClientDataSet* ds = dataset();
  if (ds->activo() && fila >= 0 && fila < ds->registros_leidos() && ds->posicion() != fila) ds->ir_a(fila);
}

void Grilla::reponer_cursor() {
  ClientDataSet* ds = dataset();
  if (!ds->activo() || ds->vacio()) return;
  QModelIndex actual = currentIndex();
  if (actual.isValid() && filtro_->mapToSource(actual).row() == ds->posicion()) return;
  QModelIndex destino = filtro_->mapFromSource(modelo_->index(ds->posicion(), 0));
  if (!destino.isValid()) return;
  int columna = actual.isValid() ? actual.column() : 0;
  for (int c = columna; c < filtro_->columnCount(); ++c)
    if (!isColumnHidden(c)) {
      columna = c;
      break;
    }
  setCurrentIndex(filtro_->index(destino.row(), columna));
}

void Grilla::ajustar_filtros() {
  // A box per column, made when the row is first shown or asked for: most grids never show it.
  if (int(editores_.size()) != filtro_->columnCount()) rehacer_editores(!fila_filtros_->isHidden());
  for (QObject* o : children())
    if (auto* c = dynamic_cast<ColocadorFiltros*>(o)) c->colocar();
}

void Grilla::rehacer_editores(bool crear) {
  for (QLineEdit* e : editores_) delete e;
  editores_.clear();
  if (!crear) return;
  ColocadorFiltros* colocador = nullptr;
  for (QObject* o : children())
    if (auto* c = dynamic_cast<ColocadorFiltros*>(o)) colocador = c;
  for (int c = 0; c < filtro_->columnCount(); ++c) {
    auto* e = new QLineEdit(colocador->visor());
    e->setObjectName("Filtro_" + modelo_->campo_de_columna(c));
    e->setProperty("kv_columna", c);
    e->setClearButtonEnabled(false);
    connect(e, &QLineEdit::textChanged, this, [this, c](const QString& t) { filtro_->set_filtro_columna(c, t); });
    editores_.push_back(e);
  }
}

void Grilla::mostrar_filtros(bool si) {
  fila_filtros_->setVisible(si);
  ajustar_filtros();
  if (!si) {
    for (QLineEdit* e : editores_) {
      QSignalBlocker b(e);
      e->clear();
    }
    filtro_->quitar_filtros();
  }
}

bool Grilla::filtros_visibles() const { return !fila_filtros_->isHidden(); }

QLineEdit* Grilla::editor_filtro(const QString& campo) const {
  if (int(editores_.size()) != filtro_->columnCount()) const_cast<Grilla*>(this)->rehacer_editores(true);
  int c = modelo_->columna(campo);
  return c >= 0 && c < int(editores_.size()) ? editores_[c] : nullptr;
}

std::vector<int> Grilla::filas_seleccionadas() const {
  std::vector<int> vista;
  for (const QModelIndex& i : selectionModel()->selectedRows()) vista.push_back(i.row());
  if (vista.empty() && currentIndex().isValid()) vista.push_back(currentIndex().row());
  std::sort(vista.begin(), vista.end());
  std::vector<int> filas;
  for (int r : vista) filas.push_back(filtro_->mapToSource(filtro_->index(r, 0)).row());
  return filas;
}

TablaGrilla Grilla::tabla(bool solo_seleccion) const {
  TablaGrilla t;
  std::vector<int> columnas;
  QHeaderView* cab = horizontalHeader();
  for (int v = 0; v < cab->count(); ++v) {
    int c = cab->logicalIndex(v);
    if (isColumnHidden(c)) continue;
    columnas.push_back(c);
    t.titulos << filtro_->headerData(c, Qt::Horizontal).toString();
    t.anchos.push_back(columnWidth(c));
  }
  std::vector<int> vista;
  if (solo_seleccion) {
    for (const QModelIndex& i : selectionModel()->selectedRows()) vista.push_back(i.row());
    if (vista.empty() && currentIndex().isValid()) vista.push_back(currentIndex().row());
    std::sort(vista.begin(), vista.end());
  } else {
    leer_todo(modelo_);
    for (int r = 0; r < filtro_->rowCount(); ++r) vista.push_back(r);
  }
  for (int r : vista) {
    std::vector<CeldaGrilla> fila;
    for (int c : columnas) {
      QModelIndex i = filtro_->index(r, c);
      CeldaGrilla celda;
      QVariant texto = filtro_->data(i, ModeloGrilla::RolTexto);
      celda.texto = (texto.isValid() ? texto : filtro_->data(i, Qt::DisplayRole)).toString();
      celda.valor = filtro_->data(i, ModeloGrilla::RolValor);
      QVariant color = filtro_->data(i, Qt::ForegroundRole);
      if (color.canConvert<QBrush>()) celda.color = color.value<QBrush>().color();
      if (color.typeId() == QMetaType::QColor) celda.color = color.value<QColor>();
      QVariant fondo = filtro_->data(i, Qt::BackgroundRole);
      if (fondo.typeId() == QMetaType::QColor)
        celda.fondo = fondo.value<QColor>();
      else if (fondo.canConvert<QBrush>())
        celda.fondo = fondo.value<QBrush>().color();
      QVariant al = filtro_->data(i, Qt::TextAlignmentRole);
      if (al.isValid()) celda.alineacion = Qt::Alignment(al.toInt());
      fila.push_back(celda);
    }
    t.filas.push_back(std::move(fila));
  }
  return t;
}

void Grilla::Copiar1Click() {
  if (!permite_copiar) return;
  TablaGrilla t = tabla(true);
  QStringList lineas;
  for (const auto& fila : t.filas) {
    QStringList c;
    for (const auto& celda : fila) c << celda.texto;
    lineas << c.join('\t');
  }
  QApplication::clipboard()->setText(lineas.join('\n'));
}

void Grilla::Seleccionartodo1Click() {
  if (permite_seleccionar_todo) selectAll();
}

void Grilla::selectAll() {
  leer_todo(modelo_);
  QTableView::selectAll();
}

void Grilla::Imprimir1Click() { imprimir_tabla(window(), tabla(false), titulo_impresion, hoy()); }

void Grilla::Guardarseleccin1Click() {
  guardar_tabla_elegida(window(), tabla(true), nombre_archivo,
                        tipos_archivo.isEmpty() ? filtros_archivo() : tipos_archivo);
}

void Grilla::Buscar1Click() {
  if (!buscar_) {
    buscar_ = new QDialog(this, Qt::Tool);
    buscar_->setObjectName("DialogoBuscar");
    buscar_->setWindowTitle("Buscar");
    auto* texto = new QLineEdit(buscar_);
    texto->setObjectName("TextoBuscar");
    auto* columna = new QComboBox(buscar_);
    columna->setObjectName("ColumnaBuscar");
    auto* mayusculas = new QCheckBox("&Mayúsculas y minúsculas", buscar_);
    mayusculas->setObjectName("MayusculasBuscar");
    auto* siguiente = new QPushButton("Buscar &siguiente", buscar_);
    siguiente->setObjectName("BuscarSiguiente");
    siguiente->setDefault(true);
    auto* cerrar = new QPushButton("&Cerrar", buscar_);
    cerrar->setObjectName("CerrarBuscar");
    auto* formulario = new QFormLayout;
    formulario->addRow("&Texto:", texto);
    formulario->addRow("&Columna:", columna);
    formulario->addRow(QString(), mayusculas);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(siguiente);
    botones->addWidget(cerrar);
    auto* v = new QVBoxLayout(buscar_);
    v->addLayout(formulario);
    v->addLayout(botones);
    connect(cerrar, &QPushButton::clicked, buscar_, &QDialog::close);
    connect(siguiente, &QPushButton::clicked, this, [this, texto, columna, mayusculas] {
      proteger([&] {
        if (texto->text().isEmpty()) return;
        if (!buscar_siguiente(texto->text(), columna->currentData().toInt(), mayusculas->isChecked()))
          dialogos().mensaje(buscar_, TipoMensaje::Informacion, nombre_programa(),
                             QString("No se encontró \"%1\".").arg(texto->text()));
      });
    });
  }
  // The shown columns in the order the grid shows them; the choice made before stays when it is still there.
  auto* columna = buscar_->findChild<QComboBox*>("ColumnaBuscar");
  const int antes = columna->currentData().isValid() ? columna->currentData().toInt() : -1;
  columna->clear();
  columna->addItem("Todas las columnas", -1);
  QHeaderView* cab = horizontalHeader();
  for (int v = 0; v < cab->count(); ++v) {
    const int c = cab->logicalIndex(v);
    if (!isColumnHidden(c)) columna->addItem(filtro_->headerData(c, Qt::Horizontal).toString(), c);
  }
  columna->setCurrentIndex(std::max(0, columna->findData(antes)));
  buscar_->show();
  buscar_->raise();
  buscar_->activateWindow();
  auto* texto = buscar_->findChild<QLineEdit*>("TextoBuscar");
  texto->setFocus();
  texto->selectAll();
}

bool Grilla::buscar_siguiente(const QString& texto, int columna, bool mayusculas) {
  leer_todo(modelo_);
  const int filas = filtro_->rowCount();
  if (filas == 0 || texto.isEmpty()) return false;
  std::vector<int> columnas;
  if (columna >= 0) {
    columnas.push_back(columna);
  } else {
    QHeaderView* cab = horizontalHeader();
    for (int v = 0; v < cab->count(); ++v)
      if (!isColumnHidden(cab->logicalIndex(v))) columnas.push_back(cab->logicalIndex(v));
  }
  const Qt::CaseSensitivity cs = mayusculas ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const int desde = currentIndex().isValid() ? currentIndex().row() + 1 : 0;
  for (int k = 0; k < filas; ++k) {
    const int r = (desde + k) % filas;
    for (int c : columnas) {
      const QModelIndex i = filtro_->index(r, c);
      if (filtro_->data(i, Qt::DisplayRole).toString().contains(texto, cs)) {
        setCurrentIndex(i);
        scrollTo(i);
        return true;
      }
    }
  }
  return false;
}

QString Grilla::ayuda_celda(const QModelIndex& i) const {
  if (!i.isValid() || !modelo_->con_ayuda.contains(modelo_->campo_de_columna(i.column()))) return {};
  const QString texto = filtro_->data(i, Qt::DisplayRole).toString();
  // The cell's margins take a few pixels on each side.
  const int margen = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
  return fontMetrics().horizontalAdvance(texto) + margen > visualRect(i).width() ? texto : QString();
}

bool Grilla::viewportEvent(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* ayuda = static_cast<QHelpEvent*>(e);
    const QModelIndex i = indexAt(ayuda->pos());
    if (i.isValid() && modelo_->con_ayuda.contains(modelo_->campo_de_columna(i.column()))) {
      const QString texto = ayuda_celda(i);
      if (texto.isEmpty())
        QToolTip::hideText();
      else
        QToolTip::showText(ayuda->globalPos(), texto, viewport(), visualRect(i));
      return true;
    }
  }
  return QTableView::viewportEvent(e);
}

void Grilla::contextMenuEvent(QContextMenuEvent* e) {
  Copiar1->setEnabled(permite_copiar);
  Seleccionartodo1->setEnabled(permite_seleccionar_todo);
  menu->exec(e->globalPos());
}

QWidget* grilla_con_filtros(Grilla* grilla, QWidget* padre) {
  auto* caja = new QWidget(padre);
  auto* v = new QVBoxLayout(caja);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  v->addWidget(grilla->fila_filtros());
  v->addWidget(grilla, 1);
  return caja;
}

}  // namespace kv
