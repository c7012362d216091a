// The packagings (Tfunidadarticulo) and bar codes (Tfcodigosbarrart) of one article, kept in a grid until F2
// stores them in one transaction and sends them to the other companies.
// Example: article 1001 in UND gets CAJX12 (12, 12) and bar code 7701234 for CAJX12; REPLICA_COMPANIA receives both.
#pragma once

#include <QString>
#include <functional>

#include "ui/ventana.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
class GrillaEdicion;
}  // namespace kv

namespace kv::satelites {
// The status panel of a window that replicates, as the save's notice.
std::function<void(const QString&)> aviso_en(QLabel* panel);
}  // namespace kv::satelites

class Tfunidadarticulo : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfunidadarticulo(QWidget* parent = nullptr);

  kv::ClientDataSet* CUnidades;
  kv::GrillaEdicion* DBGrid1;
  QComboBox* CBUnidadCompra;  // "Unidad predet. compras:"
  QLabel* PanelEstado;
  QFrame* Panel1;             // the buttons "F2: Grabar" to "Esc:Salir"
  QPushButton* SpeedButton1;  // "F2: Grabar"
  QPushButton* SBSalir;

  void FormCreate();
  void SpeedButton1Click();
  const QString& articulo() const { return articulo_; }

 protected:
  void FormClose() override;

 private:
  void UnidadChange(const QString& campo);
  QString articulo_;
  bool recargar_ = false;
};

class Tfcodigosbarrart : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfcodigosbarrart(QWidget* parent = nullptr);

  kv::ClientDataSet* CBarras;
  kv::ClientDataSet* CUnidades;  // the article's units, pick list of "Unidad"
  kv::GrillaEdicion* DBGrid1;
  QLabel* PanelEstado;
  QFrame* Panel1;             // the buttons "F2: Grabar" to "Esc:Salir"
  QPushButton* SpeedButton1;  // "F2: Grabar"
  QPushButton* SBSalir;

  void FormCreate();
  void SpeedButton1Click();

 protected:
  void FormClose() override;

 private:
  void CodigoChange();
  QString articulo_;
  QString descripcion_;
};
