// Every sale and return line of one article for one customer between two dates (Tfdetallevtas), a return negative,
// with the totals of quantity, VAT and amount; F4 opens the line's document.
// Example: from the sales by customer of article 2001, the lines sold to 800123456 in the period.
#pragma once

#include "ui/ventana.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
class Grilla;
}  // namespace kv

class Tfdetallevtas : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfdetallevtas(QWidget* parent = nullptr);
  kv::ClientDataSet* CDetalle;
  kv::Grilla* DBGrid1;
  QLineEdit* Articulo;
  QLineEdit* Descripcion;
  QDateEdit* Desde;
  QDateEdit* Hasta;
  QLabel* SumCantidad;
  QLabel* SumIva;
  QLabel* SumTotal;
  QPushButton* SBConsultar;
  QPushButton* SBSalir;
  bool FormCreate();
  void leer();
  void SBConsultarClick();

 protected:
  void FormClose() override;

 private:
  QString articulo_, nit_, orden_ = "FECDOC";
  bool leyendo_ = true;
};
