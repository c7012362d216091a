// "Movimiento por activo": the vouchers with lines of one asset in the local book or the NIIF book
// (COMPROBANTES_ACTIVO), with the sums of their debits and credits; Enter, F8 or a double click opens one in the
// voucher editor. Example: COMP-001 with "Cuentas NIIF" clear lists its depreciation vouchers of the local book.
#pragma once

#include "ui/ventana.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
class Grilla;
class Navegador;
}  // namespace kv

class Tfmovactivo : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfmovactivo(QWidget* parent = nullptr);

  kv::ClientDataSet* QMovactivo;
  QLineEdit* ECodigo;
  QLineEdit* EDescripcion;
  QCheckBox* CkNiif;  // "Cuentas NIIF"
  kv::Grilla* DBGrid1;
  kv::Navegador* DBNavigator1;
  QLabel* LDebitos;
  QLabel* LCreditos;
  QFrame* Panel1;  // the buttons "F4:Consultar" to "Esc:Salir"
  QPushButton* SBConsultar;
  QPushButton* SBSalir;

  void FormCreate();
  void FormActivate() override;
  void listar();
  void SBConsultarClick();

 private:
  QString codigo_;
};
