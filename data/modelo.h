// A Qt item model over a client dataset, so grids show the dataset's visible rows and columns with their
// captions; editing a cell edits and posts the row through the dataset (its events and checks run).
#pragma once

#include <QAbstractTableModel>
#include <QHash>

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
  // A set read on demand grows by a packet when the view scrolls to its end.
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  // Column of a field among the visible ones, -1 when hidden or absent.
  int columna(const QString& campo) const;
  QString campo_de_columna(int columna) const;

  // Shows only these fields, in this order (empty: every visible field in the dataset's order).
  void set_columnas(const QStringList& campos);
  // A column title that outlives the dataset's reopening (which gives its fields their names back as titles).
  void set_titulo(const QString& campo, const QString& titulo) { titulos_.insert(campo.toUpper(), titulo); }

  bool editable = false;

 private:
  void recalcular_columnas();
  ClientDataSet* ds_;
  std::vector<int> columnas_;  // dataset field index per visible column
  QStringList orden_;
  QHash<QString, QString> titulos_;
};

}  // namespace kv
