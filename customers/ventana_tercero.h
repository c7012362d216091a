// What the third-party editor and the new third party share: the row with its lists of identification types,
// cities and countries, the fields of the identity, address, contact and SAGRILAFT data with their layout, and
// how those fields and the role and tax flags are bound to the row. Each window adds its own NIT row, state,
// accounts and buttons. Example: both show "Tipo ID:" and "Ciudad:" in the same place, bound to TERC_TIPOID and
// CIUD_COD.
#pragma once

#include <utility>
#include <vector>

#include "ui/construir.h"
#include "ui/ventana.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace kv {

class ClientDataSet;
class Enlaces;

class VentanaTercero : public Ventana {
  Q_OBJECT
 public:
  // The row (TERCEROS by TERC_NIT) and its lists, not yet opened.
  explicit VentanaTercero(QWidget* parent = nullptr);

  ClientDataSet* CTercero;
  ClientDataSet* CTipos;
  ClientDataSet* CCiudades;
  ClientDataSet* CPaises;
  Enlaces* enlaces;

  QLineEdit* ENit;
  QLineEdit* EDv;
  QComboBox* CBTipoid;
  QLineEdit* ENombre;
  QLineEdit* EApellido1;
  QLineEdit* EApellido2;
  QLineEdit* ENombre1;
  QLineEdit* ENombre2;
  QLineEdit* ENitconta;  // "Ident. DIAN:"
  QLineEdit* EDvdian;
  QLineEdit* EActividad;  // "Actividad económica:"
  QCheckBox* ckCliente;
  QCheckBox* ckAcreedor;
  QCheckBox* ckEmpleado;
  QCheckBox* ckConductor;
  QLineEdit* EDireccion;
  QComboBox* CBCiudad;
  QToolButton* BCiudad;
  QComboBox* CBPais;
  QToolButton* BPais;
  QLineEdit* ETelefono;
  QLabel* LFax;
  QLineEdit* EFax;
  QLineEdit* ECelular;
  QLineEdit* EEmail;
  QLineEdit* EEmailfe;  // "e-mail F.E.:"
  QLineEdit* EContacto;
  QLineEdit* EAniv;        // "Aniversario:"
  QLineEdit* EZonapostal;  // "Código postal:"
  QLineEdit* EObs;
  QCheckBox* ckExento;
  QCheckBox* ckSimplifica;
  QComboBox* CBConcsh;
  QPushButton* BContinuar;
  QGroupBox* GSagrilaft;
  QLineEdit* EFecautdat;
  QLineEdit* EEncautdat;
  QLineEdit* EVractivo;
  QLineEdit* EVrpasivo;
  QLineEdit* EVrpatrimo;
  QLineEdit* EVringreso;
  QLineEdit* EVregresos;
  QPushButton* BContinuar2;

 protected:
  // The identity and address form, under the window's own "N.I.T.:" row.
  ui::Nodo datos_tercero(ui::Nodo fila_nit);
  // The telephones, e-mails, contact, anniversary, postal code and remarks.
  ui::Nodo contacto_tercero();
  // The SAGRILAFT group: the date and who updated it, and the amounts.
  ui::Nodo sagrilaft_tercero();
  // Binds the shared fields and flags to the row; `cuentas` are the window's account fields, bound after the
  // remarks.
  void enlazar_tercero(const std::vector<std::pair<QLineEdit*, const char*>>& cuentas = {});
  // Binds the SDH concept and the lists of identification types, cities and countries.
  void enlazar_listas_tercero();
};

}  // namespace kv
