// The third party editor (Tfmodtercero): names, state, roles, contact and tax data, the accounts of both books and
// its PDF documents; F2 stores it with a missing customer or supplier row in one transaction.
// Example: from the list of third parties for 800123456, "&Acreedor" ticked and F2 create its supplier row.
#pragma once

#include "customers/ventana_tercero.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class Tfmodtercero : public kv::VentanaTercero {
  Q_OBJECT
 public:
  explicit Tfmodtercero(QWidget* parent = nullptr);

  QGroupBox* RGEstado;  // "Estado "
  QRadioButton* RBActivo;
  QRadioButton* RBInactivo;
  QFrame* PCuentas;  // "F7:Contabilidad"
  QLineEdit* ECtacliente;
  QLineEdit* ECtaclieniif;
  QLineEdit* ECtartfte;
  QLineEdit* ECtarftenniif;
  QLineEdit* ECtaventa;
  QLineEdit* ECtavtaniif;
  QLineEdit* ECtartiva;
  QLineEdit* ECtarivaniif;
  QLineEdit* ECtartica;
  QLineEdit* ECtaricaniif;
  QLabel* LModificado;
  QFrame* Panel2;  // the buttons "F2:Grabar" to "Esc:Cancelar"
  QPushButton* SBGrabar;
  QPushButton* SBContabilidad;
  QPushButton* SBDoctos;
  QPushButton* SBDoctos2;
  QPushButton* SBSagrilaft;
  QPushButton* SBSalir;

  // Reads the NIT handed over; false (told) when it is no longer there.
  bool FormCreate();
  void FormActivate() override;
  void SBGrabarClick();
  void SBDoctosClick();

 protected:
  bool FormCloseQuery() override;
  void FormClose() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void campo_cambiado(const QString& campo);
  void tipo_cambiado(bool mover_foco);
  void cuenta_cambiada(const QString& campo, bool niif);
  // The chart of accounts as a picker, positioned at `inicial`; true when the field took the choice.
  bool elegir_cuenta(const QString& campo, const QString& inicial, bool niif);
  void ultimo_cambio();

  bool obligatorios_ = false;
  bool eligiendo_ = false;
  QString nit_;
};
