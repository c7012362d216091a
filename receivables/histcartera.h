// How a customer's receivables balance moved over a period (Tfhistcartera): a grid of balance by date, or its line
// chart, printed alone.
// Example: from DISTRIBUIDORA EL PORVENIR's statement at 2026/12/17, "Desde:" starts 365 days before.
#pragma once

#include <memory>

#include "ui/ventana.h"

class QCheckBox;
class QChart;
class QChartView;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QLineSeries;
class QMenu;
class QPushButton;

namespace kv {
class ClientDataSet;
class Grilla;
namespace impresion {
class SistemaImpresion;
}
}  // namespace kv

class Tfhistcartera : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfhistcartera(QWidget* parent = nullptr);
  ~Tfhistcartera() override;

  kv::ClientDataSet* CHistorico;
  kv::ClientDataSet* CSucursales;
  kv::Grilla* DBGrid1;
  QChartView* DBChart1;
  QChart* grafico;
  QLineSeries* Series1;
  QMenu* menu_grafico;
  QLineEdit* Nit;
  QLineEdit* Nombre;
  QDateEdit* Desde;
  QDateEdit* Hasta;
  QComboBox* Suc;
  QCheckBox* CBFiltros;
  QPushButton* SBHistorico;
  QPushButton* SBSalir;

  bool FormCreate();
  void leer();
  void SBHistoricoClick();
  void imprimir_grafico();
  void FormActivate() override;
  kv::impresion::SistemaImpresion* impresion();

 protected:
  void FormClose() override;

 private:
  void dibujar();
  QString nit_;
  bool leyendo_ = true;
  std::unique_ptr<kv::impresion::SistemaImpresion> impresion_;
};
