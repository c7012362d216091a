// What the new-supplier window and the supplier editor share: the supplier record (third party, supplier row,
// contacts) laid out on its tabs and bound to its fields, the look-up lists (groups, identification types, cities,
// countries, banks) re-read at each activation, the local accounts judged by the chart (a "?" opens it at what
// follows), the double clicks that pick an account of either book, the contacts numbered 1, 2, 3 in the order they
// are added, the save's checks and a person's name composed from its parts, and the copy of a stored supplier to
// the related companies.
#pragma once

#include <QString>
#include <QStringList>

#include "data/proveedores.h"
#include "ui/ventana.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kv {
class ClientDataSet;
class Enlaces;
class GrillaEdicion;
}  // namespace kv

class FichaProveedor : public kv::Ventana {
  Q_OBJECT
 public:
  kv::ClientDataSet* CTercero;
  kv::ClientDataSet* CProveedor;
  kv::ClientDataSet* CContactos;
  kv::ClientDataSet* CGrupos;
  kv::ClientDataSet* CTipos;
  kv::ClientDataSet* CCiudades;
  kv::ClientDataSet* CPaises;
  kv::ClientDataSet* CBancos;

  QLineEdit *ENit, *EDv, *ENombre, *EApellido1, *EApellido2, *ENombre1, *ENombre2, *EDireccion, *ETelefono, *EFax,
      *ECelular, *EEmail, *EContacto, *EZonapostal, *EMatricula, *EEmailfe, *EObs, *EActividad, *ERespRut;
  QComboBox *CBTipoid, *CBCiudad, *CBPais, *CBRegimen;
  QCheckBox* ckExento;
  QGroupBox* RGEstado;
  QRadioButton *RaActivo, *RaInactivo;
  QLabel *LRegistro, *LResp, *PanelReplica;
  QListWidget* LResponsabilidades;
  QTabWidget* PageControl1;
  QComboBox *CBGrupo, *CBBanco, *CBTipocta;
  QLineEdit *ECodigo, *EVendedor, *ECartera, *EDiase, *EDiaspago, *ECupo, *EDtoppagd, *EDtoppagp, *EOrdmin, *EServidor,
      *ERetefte, *ERtftebase, *ERteiva, *ERtivabase, *ERteica, *ERticabase, *ERtcree, *ECuenta, *EObspago;
  QCheckBox *ckImpinc, *ckSimplificado, *ckFomento, *ckRtfteico, *ckResidente, *ckImpup, *ckImpba;
  QLineEdit *ECtapagar, *ECtacausa, *ECtartfte, *ECtartiva, *ECtartica, *ECtartcree;
  QLineEdit *ECtapagniif, *ECtacausaniif, *ECtarfteniif, *ECtarivaniif, *ECtaricaniif, *ECtarcreeniif;
  kv::GrillaEdicion* DBGContactos;
  QFrame* Panel2;  // the buttons "F2: Grabar" to "Esc:Salir"
  QPushButton *SBGrabar, *SBSalir, *BDian, *BLeeRut, *BCiudad, *BPais, *BBanco, *BGrupo, *BResp, *BCorreo, *SBDoctos;

  void FormActivate() override;
  // F2: the window's save.
  virtual void SBGrabarClick() = 0;
  // A double click on an account field: the chart of its book at the field's text.
  void cuenta_doble_clic(QLineEdit* e);
  int contador_contactos() const { return contactos_; }

 protected:
  explicit FichaProveedor(QWidget* parent);
  void FormClose() override;

  // The creation's common steps: providers, panel colour, the configuration the windows read, the lists.
  void leer_configuracion();
  void abrir_listas();
  void nuevo_proveedor_si_falta();
  void poner(const QString& campo, const QString& valor);
  // The record's identification type is a legal person's (kv::tipo_persona_juridica).
  bool tipo_juridico() const;
  // The first data the record lacks is told; false then.
  bool juzgar_tercero(bool con_nit);
  void copiar_a_companias();
  // A local account judged by the chart: "?" opens it at what follows, a refused one is emptied.
  void validar_cuenta(const QString& campo);

  virtual void nit_cambiado() {}
  virtual void tipo_cambiado(bool primera) = 0;
  virtual void grupo_cambiado() {}

  kv::proveedores::RegistroProveedor r_;
  kv::Enlaces* enlaces_;
  kv::Enlaces* enlaces_prov_;
  bool obligatorios_ = false;
  bool letras_ = true;
  int contactos_ = 0;
  QString ciudad_sugerida_;

 private:
  void tercero_cambiado(const QString& campo);
  void proveedor_cambiado(const QString& campo);
};
