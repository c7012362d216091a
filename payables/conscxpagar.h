// A supplier's open payables (Tfconscxpagar): the documents with a balance at a cut-off date, with withholdings,
// discounts and balances summed; a row opens its document or its payments, or is handed back for a payment.
// Example: DISTRIBUIDORA DE BEBIDAS DEL VALLE today: FC 000101 owing 328,464.80 and NDP 000001 owing 2,500.00.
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

class Tfconscxpagar : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfconscxpagar(QWidget* parent = nullptr);

  kv::ClientDataSet* CCxpagar;
  kv::ClientDataSet* CMonedas;
  kv::Grilla* DBGridEh1;
  QLineEdit* Nit;
  QLineEdit* Nombre;
  QDateEdit* Fecha;
  QLabel* LMoneda;
  QComboBox* Moneda;
  QCheckBox* CBFiltros;
  QPushButton* SBSeleccion;
  QPushButton* SBActualizar;
  QPushButton* SBConsultar;
  QPushButton* SBVarios;
  QPushButton* SBAbonos;
  QPushButton* SBSalir;
  QFrame* Panel1;  // the buttons "Enter:Seleciona" to "Esc: Salir"

  // The supplier from Tfdmter.nit_elegido (cleared), the mode from Tfdm.modo_mantenimiento (consultation), the
  // currency 0 and today's list.
  bool FormCreate();
  bool consulta() const { return consulta_; }

  void lea_cartera();
  void SBSeleccionClick();
  void SBConsultarClick();
  void SBVariosClick();
  void SBAbonosClick();
  void DBGridEh1DblClick();

 protected:
  void FormActivate() override;
  void FormClose() override;

 private:
  QString moneda() const;
  void actualizar_botones();
  QString nit_;
  bool consulta_ = false;
  bool leyendo_ = false;
};
