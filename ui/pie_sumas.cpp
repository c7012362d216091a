#include "ui/pie_sumas.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

#include "data/dataset.h"

namespace kv {

namespace {
const int kSangria = 4;
}  // namespace

PieSumas::PieSumas(QTableView* vista, ClientDataSet* ds, std::function<QString(int)> campo_de_columna)
    : QWidget(vista), vista_(vista), ds_(ds), campo_de_columna_(std::move(campo_de_columna)) {
  setObjectName("Pie");
  setFixedHeight(vista->fontMetrics().height() + 6);
  conexiones_ = {
      connect(vista->horizontalHeader(), &QHeaderView::sectionResized, vista, [this] { colocar(); }),
      connect(vista->horizontalHeader(), &QHeaderView::geometriesChanged, vista, [this] { colocar(); }),
      connect(vista->horizontalScrollBar(), &QScrollBar::valueChanged, vista, [this] { colocar(); }),
  };
}

PieSumas::~PieSumas() { soltar(); }

void PieSumas::soltar() {
  for (const QMetaObject::Connection& c : conexiones_) disconnect(c);
  conexiones_.clear();
  vista_ = nullptr;
}

void PieSumas::sumar(const QString& campo, std::function<QString(const Decimal&)> formato) {
  sumas_.insert(campo, nullptr);
  if (formato)
    formatos_.insert(campo, std::move(formato));
  else
    formatos_.remove(campo);
  ajustar();
  actualizar();
}

QLabel* PieSumas::suma(const QString& campo) const { return sumas_.value(campo); }

void PieSumas::ajustar() {
  if (!vista_) return;
  qDeleteAll(findChildren<QLabel*>(Qt::FindDirectChildrenOnly));
  for (auto it = sumas_.begin(); it != sumas_.end(); ++it) it.value() = nullptr;
  const int columnas = vista_->model() ? vista_->model()->columnCount() : 0;
  for (int c = 0; c < columnas; ++c) {
    auto* l = new QLabel(this);
    const QString campo = campo_de_columna_(c);
    l->setProperty("columna", c);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A gap on the right, as the cells above have, so two sums side by side never read as one number.
    l->setIndent(kSangria);
    if (sumas_.contains(campo)) {
      l->setObjectName("Suma_" + campo);
      QFont f = l->font();
      f.setBold(true);
      l->setFont(f);
      sumas_[campo] = l;
    }
  }
  colocar();
}

void PieSumas::colocar() {
  if (!vista_) return;
  const int x0 = vista_->frameWidth() + (vista_->verticalHeader()->isVisible() ? vista_->verticalHeader()->width() : 0);
  // Each total stands under its column, within what the grid shows of the columns.
  const QRect visible(x0, 0, vista_->viewport()->width(), height());
  for (QLabel* l : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    const int c = l->property("columna").toInt();
    const QRect r =
        QRect(x0 + vista_->columnViewportPosition(c), 0, std::max(vista_->columnWidth(c), 1), height()) & visible;
    l->setGeometry(r);
    // A total whose column is only partly in sight would show a cut amount: it waits until its column is (its gaps
    // on both sides count).
    const int texto = l->fontMetrics().horizontalAdvance(l->text()) + 2 * kSangria;
    l->setVisible(!vista_->isColumnHidden(c) && !r.isEmpty() && r.width() >= std::min(texto, vista_->columnWidth(c)));
  }
}

void PieSumas::actualizar() {
  for (auto it = sumas_.cbegin(); it != sumas_.cend(); ++it) {
    if (!it.value()) continue;
    if (!ds_->activo() || !ds_->buscar_campo(it.key())) {
      it.value()->clear();
      continue;
    }
    const Decimal t = total ? total(it.key()) : ds_->suma(it.key());
    const auto f = formatos_.constFind(it.key());
    QLabel* l = it.value();
    l->setText(f != formatos_.cend() ? (*f)(t) : t.toGrouped(2));
    // A sum wider than its column widens the column: it is read whole, under what it sums.
    const int c = l->property("columna").toInt();
    const int necesita = l->fontMetrics().horizontalAdvance(l->text()) + 2 * kSangria;
    if (vista_ && !vista_->isColumnHidden(c) && vista_->columnWidth(c) < necesita) vista_->setColumnWidth(c, necesita);
  }
  colocar();
}

}  // namespace kv
