// Four small inquiries of the article search's current article: its sales month by month (Tfvtasanualesa), its
// price in every list (Tfconsprecios), its sales per customer (Tfartxcli) and the lists it can join (Tflistartmas).
// Example: cola 2001 in boxes of 12: "GENERAL" base 30,000.00, VAT 5,700.00, total 35,700.00.
#pragma once

#include <QColor>

#include "data/decimal.h"
#include "ui/ventana.h"

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QChart;
class QLineSeries;
class QScatterSeries;

namespace kv {
class ClientDataSet;
class GraficoLinea;
class Grilla;

// The total of a price row as the prices inquiry shows it, by the rounding code of the setting: 5 the nearest
// multiple of 50, any other code the digit position (0 units, 1 tens, 2 hundreds, -2 cents), halves to even.
Decimal total_redondeado(Decimal total, int codigo);
}  // namespace kv

class Tfvtasanualesa : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfvtasanualesa(QWidget* parent = nullptr);

  kv::ClientDataSet* CVentas;
  QLineEdit* Articulo;
  QLineEdit* Descripcion;
  kv::GraficoLinea* DBChart1;
  QChart* grafico;
  QLineSeries* Series1;
  QScatterSeries* Marcas;
  QPushButton* SBSalir;

  void FormCreate();
};

class Tfconsprecios : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfconsprecios(QWidget* parent = nullptr);

  kv::ClientDataSet* CPrecios;
  kv::Grilla* DBGrid1;
  QLineEdit* Articulo;
  QComboBox* CBUnidad;
  QLabel* LbFactor;
  QLineEdit* DtoMaximo;
  QLabel* LbMinimo;
  QLineEdit* PrecioMinimo;
  QPushButton* SBSalir;
  QFrame* Panel1;  // the buttons "Esc:Salir"

  void FormCreate();
  void FormActivate() override;
  void CBUnidadChange();
  void consultar();
  QColor color_fondo(int fila) const;

 protected:
  void FormClose() override;

 private:
  void minimo();
  QString articulo_;
  int redondeo_ = 0;
  bool ver_minimo_ = false;
};

class Tfartxcli : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfartxcli(QWidget* parent = nullptr);

  kv::ClientDataSet* CClientes;
  kv::Grilla* DBGrid1;
  QLineEdit* Articulo;
  QDateEdit* Desde;
  QDateEdit* Hasta;
  QLabel *SumCantidad, *SumBase, *SumIva, *SumTotal;
  QPushButton* SBDetalle;
  QPushButton* SBSalir;
  QFrame* Panel1;  // the buttons "F8:Detalle" to "Esc:Salir"

  void FormCreate();
  void FormActivate() override;
  void consultar();
  void SBDetalleClick();

 protected:
  void FormClose() override;

 private:
  QString articulo_;
  bool creada_ = false;
};

class Tflistartmas : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tflistartmas(QWidget* parent = nullptr);

  kv::ClientDataSet* CListas;
  kv::Grilla* DBGrid1;
  QLabel* PAgregando;
  QPushButton* SBAgregar;
  QPushButton* SBSalir;
  QFrame* Panel1;  // the buttons "F2: Agregar" to "Esc:Salir"

  void FormCreate();
  // Adds the article to every selected list that does not hold it yet, in one transaction.
  void SBAgregarClick();

 protected:
  void FormClose() override;

 private:
  QString articulo_;
};
