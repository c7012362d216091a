// A supplier's payables movements in a period (Tfmovimientos): every charge, discount or payment with its running
// balance, and the balance before and at the end.
// Example: DISTRIBUIDORA DE BEBIDAS DEL VALLE in December opens at 444,964.80 and lists CE 000001 paying 116,500.00.
#pragma once

#include "ui/ventana.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
class Grilla;
}  // namespace kv

class Tfmovimientos : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfmovimientos(QWidget* parent = nullptr);

  kv::ClientDataSet* CMovimientos;
  kv::ClientDataSet* CMonedas;
  kv::Grilla* DBGridEh1;
  QLineEdit* Nit;
  QLineEdit* Nombre;
  QDateEdit* FecIni;
  QDateEdit* FecFin;
  QLineEdit* SaldoIni;
  QLineEdit* SaldoFin;
  QLabel* LMoneda;
  QComboBox* Moneda;
  QCheckBox* CBFiltros;
  QPushButton* SBConsultar;
  QPushButton* SBAbonos;
  QPushButton* SBSalir;
  QFrame* Panel1;  // the buttons "F4:Consultar" to "Esc:Salir"

  // The supplier from Tfdmter.nit_elegido (cleared), the period from Tfdm.fecha_inicial and Tfdm.fecha_final when
  // Tfdm.modo_mantenimiento is set (cleared), otherwise the current month.
  bool FormCreate();

  void lea_movimientos();
  void SBConsultarClick();
  void SBAbonosClick();

 protected:
  void FormActivate() override;
  void FormClose() override;

 private:
  QString moneda() const;
  QString nit_;
  bool leyendo_ = false;
};
