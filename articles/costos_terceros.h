// Three article windows around costs: the stock held by third parties (TFExistercero), the history of its last cost
// (Tfhistcostos) and the codes equivalent to it (Tfequivaleart).
// Example: 5001 delivered to two customers: 10 to one, 4 returned in the month, balance 6; last cost 1,000.00.
#pragma once

#include <memory>

#include "data/decimal.h"
#include "ui/ventana.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QChart;
class QLineSeries;

namespace kv {
class ClientDataSet;
class GraficoLinea;
class Grilla;
class GrillaEdicion;
namespace impresion {
class SistemaImpresion;
}

// A cost shown with taxes: cost x (1 + VAT/100) rounded to whole units (a half to the even unit), plus the
// consumption tax of the unit when it is part of the base before VAT.
Decimal costo_mas_iva(Decimal costo, Decimal iva, Decimal consumo_unidad = Decimal());
}  // namespace kv

class TFExistercero : public kv::Ventana {
  Q_OBJECT
 public:
  explicit TFExistercero(QWidget* parent = nullptr);

  kv::ClientDataSet* CArticulo;
  kv::ClientDataSet* CTerceros;
  kv::Grilla* DBGrid1;
  QLineEdit* Articulo;
  QComboBox* CBUnidad;
  QLineEdit* Iva;
  QDateEdit* FecInicio;
  QDateEdit* FecCorte;
  QTabWidget* PCostos;
  // The local book's page ("2649") and the NIIF page: average, last, unit price, each with taxes.
  QLineEdit *EdPromedio, *EdPromedioImp, *EdUltimo, *EdUltimoImp, *EdPrecio, *EdPrecioImp;
  QLineEdit *EdPromedioN, *EdPromedioImpN, *EdUltimoN, *EdUltimoImpN, *EdPrecioN, *EdPrecioImpN;
  QPushButton* SBActualizar;
  QPushButton* SBCostos;
  QPushButton* SBSalir;
  QFrame* Panel1;  // the buttons "Actualizar" to "Esc:Salir"

  // Refuses (closes silently) without access option 4.
  bool FormCreate();
  void calcular();
  void SBCostosClick();
  // Leaving a unit price field: an empty one asks for the price and keeps the focus.
  void PrecioExit(QLineEdit* precio, QLineEdit* con_iva);
  const QString& articulo() const { return articulo_; }

 protected:
  void FormClose() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QString modulo_;
  QString articulo_;
  bool abierta_ = false;
};

class Tfhistcostos : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfhistcostos(QWidget* parent = nullptr);

  kv::ClientDataSet* CCostos;
  kv::ClientDataSet* CTipodoc;
  kv::Grilla* DBGrid1;
  kv::GraficoLinea* DBChart1;
  QChart* grafico;
  QLineSeries* Series1;
  QStackedWidget* paginas;
  QLineEdit* Articulo;
  QDateEdit* Fecha;
  QCheckBox* ckMoneda;
  QPushButton* SBConsultar;
  QPushButton* SBActualizar;
  QPushButton* BHistorico;
  QPushButton* SBSalir;
  QMenu* menu_grafico;

  void FormCreate();
  void FormActivate() override;
  void leer();
  void SBConsultarClick();
  void BHistoricoClick();
  bool mostrando_grafico() const;
  // The chart alone on the default printer; a failure aborts the job and is reported.
  void imprimir_grafico();
  void configurar_impresora();
  kv::impresion::SistemaImpresion* impresion();

 protected:
  void FormClose() override;

 private:
  QString articulo_;
};

class Tfequivaleart : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfequivaleart(QWidget* parent = nullptr);

  kv::ClientDataSet* CEquivalencias;
  kv::GrillaEdicion* DBGrid1;
  QLineEdit* Articulo;
  QPushButton* SBGrabar;
  QPushButton* SBSalir;
  QFrame* Panel1;  // the buttons "F2: Grabar" to "Esc:Salir"

  void FormCreate();
  void FormActivate() override;
  void SBGrabarClick();
  void buscar_articulo();
  int ultimo_item() const { return ultimo_item_; }

 protected:
  void FormClose() override;

 private:
  void EquivaleChange();
  QString articulo_;
  int ultimo_item_ = 0;
};
