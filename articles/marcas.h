// The brands (TFMarcas) and manufacturers (Tffabricante) the articles point to, each its whole table in a grid; F2
// stores every change in one transaction, replicates the table and closes.
// Example: pasting "004\tLACTEOS DEL NORTE\t900123456\tS" adds one pending manufacturer; F2 stores it.
#pragma once

#include <QVariantList>
#include <vector>

#include "ui/catalogo_tabla.h"

namespace kv {
class Transaction;
}  // namespace kv

// The window both catalogues share: one grid over one table, its F2 storing with option 131 of "INVENTARIO" and
// copying the whole table to the other companies.
class VentanaCatalogoTabla : public kv::VentanaCatalogo {
  Q_OBJECT
 public:
  VentanaCatalogoTabla(QWidget* parent, const QString& tabla, const QString& sql, const QString& clave, QChar miembro);

  void FormCreate();

 protected:
  bool aplicar() override;
  virtual void columnas() = 0;
  // The member's statements for one company, from the stored rows.
  virtual void replicar_en(kv::Transaction& t, const std::vector<QVariantList>& filas) = 0;
  virtual QStringList campos_replica() const = 0;

 private:
  QString clave_;
  QChar miembro_;
};

class TFMarcas : public VentanaCatalogoTabla {
  Q_OBJECT
 public:
  explicit TFMarcas(QWidget* parent = nullptr);

 protected:
  void columnas() override;
  void replicar_en(kv::Transaction& t, const std::vector<QVariantList>& filas) override;
  QStringList campos_replica() const override;
};

class Tffabricante : public VentanaCatalogoTabla {
  Q_OBJECT
 public:
  explicit Tffabricante(QWidget* parent = nullptr);

  // "&Pegar": the row being edited is posted (or dropped without a code), then the clipboard's rows become
  // pending rows; a row that does not fit is named in one message and left out.
  void pegar();

 protected:
  void columnas() override;
  void replicar_en(kv::Transaction& t, const std::vector<QVariantList>& filas) override;
  QStringList campos_replica() const override;
};
