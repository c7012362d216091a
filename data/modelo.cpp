/*
 * Presents a ClientDataSet to Qt's views as a table. `columnas_` maps each view column to a field
 * index of the dataset, and cell reads, edits and headings go through it. The dataset's signals
 * become the model's notifications, so changes made elsewhere reach the views too, and rows not
 * yet read are requested as the view needs them.
 */
#include "data/modelo.h"

namespace kv {

DataSetModel::DataSetModel(ClientDataSet* ds, QObject* parent) : QAbstractTableModel(parent), ds_(ds) {
  recalcular_columnas();
  connect(ds_, &ClientDataSet::estructura_cambiada, this, [this] {
    beginResetModel();
    recalcular_columnas();
    endResetModel();
  });
  connect(ds_, &ClientDataSet::fila_cambiada, this, [this](int fila) {
    if (fila >= 0 && fila < rowCount()) emit dataChanged(index(fila, 0), index(fila, columnCount() - 1));
  });
  // Qt wants the insertion announced before the rows exist and closed after, so these two signals
  // must come in pairs, in this order.
  connect(ds_, &ClientDataSet::filas_por_agregar, this,
          [this](int primera, int ultima) { beginInsertRows({}, primera, ultima); });
  connect(ds_, &ClientDataSet::filas_agregadas, this, [this] { endInsertRows(); });
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && ds_->activo() && !ds_->todo_leido();
}

void DataSetModel::fetchMore(const QModelIndex& parent) {
  // Nothing is announced here; the row insertion is left to the handlers connected in the
  // constructor.
  if (canFetchMore(parent)) ds_->mas_filas();
}

// Field indexes hold only for the current structure, so this runs again whenever it changes. With
// fields A, B, C and `orden_` {C, X, B} the result is 2, 1: the unknown X is skipped, and
// `visible` counts only when no order was given.
void DataSetModel::recalcular_columnas() {
  columnas_.clear();
  if (!orden_.isEmpty()) {
    for (const auto& c : orden_)
      if (int i = ds_->indice_campo(c); i >= 0) columnas_.push_back(i);
    return;
  }
  for (int i = 0; i < ds_->campos(); ++i)
    if (ds_->campo(i).visible) columnas_.push_back(i);
}

void DataSetModel::set_columnas(const QStringList& campos) {
  beginResetModel();
  // The names are kept, not just their indexes, so the choice outlives a change of structure; an
  // empty list goes back to the visible fields.
  orden_ = campos;
  recalcular_columnas();
  endResetModel();
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
  // Counts only the rows read so far, which is why `canFetchMore` exists.
  return parent.isValid() || !ds_->activo() ? 0 : ds_->registros_leidos();
}

int DataSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columnas_.size()); }

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  const Campo& c = ds_->campo(columnas_[index.column()]);
  QVariant v = ds_->valor(index.row(), c.nombre);
  switch (role) {
    case Qt::DisplayRole:
      if (c.tipo == qMetaTypeId<Decimal>() && !v.isNull())
        return v.value<Decimal>().toGrouped(c.decimales < 0 ? 2 : std::min(c.decimales, 4));
      return texto_valor(v, c.decimales);
    case Qt::EditRole:
      return texto_valor(v);
    case Qt::TextAlignmentRole:
      if (c.tipo == qMetaTypeId<Decimal>() || c.tipo == QMetaType::Int || c.tipo == QMetaType::LongLong ||
          c.tipo == QMetaType::Double)
        return int(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    default:
      return {};
  }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation o, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (o == Qt::Vertical) return section + 1;
  if (section < 0 || section >= columnCount()) return {};
  const auto& campo = ds_->campo(columnas_[section]);
  // The lookup uses the upper-case field name, so a heading stored in `titulos_` under a
  // lower-case key is not found.
  return titulos_.value(campo.nombre.toUpper(), campo.titulo);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (editable && index.isValid()) {
    const Campo& c = ds_->campo(columnas_[index.column()]);
    if (!c.calculado && !c.solo_lectura) f |= Qt::ItemIsEditable;
  }
  return f;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid()) return false;
  const Campo& c = ds_->campo(columnas_[index.column()]);
  ds_->set_valor(index.row(), c.nombre, value);
  // Each edited cell is saved at once. `dataChanged` is not emitted here; it comes from the
  // `fila_cambiada` handler.
  ds_->grabar();
  return true;
}

int DataSetModel::columna(const QString& campo) const {
  int i = ds_->indice_campo(campo);
  // `columnas_` holds no negative index, so a field the dataset lacks ends as -1, which
  // `campo_de_columna` in turn answers with an empty name.
  auto it = std::find(columnas_.begin(), columnas_.end(), i);
  return it == columnas_.end() ? -1 : int(it - columnas_.begin());
}

QString DataSetModel::campo_de_columna(int columna) const {
  return columna >= 0 && columna < columnCount() ? ds_->campo(columnas_[columna]).nombre : QString();
}

}  // namespace kv
