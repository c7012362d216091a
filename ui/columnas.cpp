#include "ui/columnas.h"

#include <QHeaderView>
#include <QTableView>
#include <algorithm>

namespace kv {

namespace {
// Wider than this a text column would push the others out of sight.
const int kAnchoMaximo = 300;
}  // namespace

void ensanchar_columnas(QTableView* vista, bool contenido) {
  if (!vista->model()) return;
  QHeaderView* h = vista->horizontalHeader();
  for (int c = 0; c < vista->model()->columnCount(); ++c) {
    if (vista->isColumnHidden(c)) continue;
    int necesita = h->isHidden() ? 0 : h->sectionSizeHint(c);
    if (contenido)
      necesita =
          std::max(necesita, std::min(static_cast<QAbstractItemView*>(vista)->sizeHintForColumn(c), kAnchoMaximo));
    if (vista->columnWidth(c) < necesita) vista->setColumnWidth(c, necesita);
  }
}

}  // namespace kv
