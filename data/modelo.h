// A Qt item model over a client dataset, so grids show the dataset's visible rows and columns with their
// captions; editing a cell edits and posts the row through the dataset (its events and checks run).
#pragma once

#include <QAbstractTableModel>

#include "data/dataset.h"

namespace kv {

class DataSetModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit DataSetModel(ClientDataSet* ds, QObject* parent = nullptr);

  ClientDataSet* dataset() const { return ds_; }
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  // Column of a field among the visible ones, -1 when hidden or absent.
  int columna(const QString& campo) const;
  QString campo_de_columna(int columna) const;

  // Shows only these fields, in this order (empty: every visible field in the dataset's order).
  void set_columnas(const QStringList& campos);

  bool editable = false;

 private:
  void recalcular_columnas();
  ClientDataSet* ds_;
  std::vector<int> columnas_;  // dataset field index per visible column
  QStringList orden_;
};

}  // namespace kv
