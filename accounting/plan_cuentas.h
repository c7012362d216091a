// What the windows of the two charts of accounts share (the local chart Tfcuentas and the NIIF chart
// Tfcuentasniif): the list of accounts with its search by code or name, the hand-back of the chosen account
// through Tfdmcnt.cuenta_elegida and the two ways of opening (a modal picker, or an MDI companion that only
// closes). Example: the posting review opens the local chart as a picker on "1105"; Enter on 11050501 ends it with
// OK and that code.
#pragma once

#include <QVariant>

#include "ui/ventana.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kv {
class BusquedaAlTeclear;
class ClientDataSet;
class Grilla;
}  // namespace kv

class VentanaPlanCuentas : public kv::Ventana {
  Q_OBJECT
 public:
  VentanaPlanCuentas(QWidget* parent, bool niif);

  kv::ClientDataSet* CCuentas;
  kv::Grilla* DBGrid1;
  QFrame* Panel1;  // search
  QGroupBox* RGBuscar;
  QRadioButton* RaCodigo;
  QRadioButton* RaNombre;
  QLineEdit* Buscar;
  QCheckBox* CkDesorden;
  QCheckBox* ckfiltro;
  QPushButton* SBBuscar;
  QFrame* Panel2;  // buttons
  QPushButton* SBNueva;
  QPushButton* SBModificar;
  QPushButton* SBBorrar;
  QPushButton* SBSelecciona;
  QPushButton* SBSalir;
  kv::BusquedaAlTeclear* Timer1;

  bool modo_seleccion() const { return modo_seleccion_; }
  // The code of the current row; empty when the list is empty.
  QString codigo_actual() const;

  void SBBuscarClick();
  void SBSeleccionaClick();

 protected:
  // Takes the picker flag from Tfdm.modo_seleccion (and clears it).
  void tomar_modo_seleccion();
  // Conditions every list of the window keeps (the NIIF chart: only active accounts unless asked).
  virtual QStringList condiciones_fijas() const { return {}; }
  void abrir_lista(const QString& condicion = {}, const QVariant& parametro = {}, const QString& orden = "CUEN_COD");
  // Reads the list again, keeping the current account.
  void releer();
  // Opens a window of the account (edit, new, inquiries) as a child; false when it is not available.
  bool abrir_cuenta(const QString& clase, QString* campo);
  QString tabla() const;

  bool niif_;
  bool modo_seleccion_ = false;
};
