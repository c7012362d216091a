// "Nuevo acreedor": a new supplier, its third party, supplier row and contacts typed and stored together by F2, then
// copied to the related companies; the window stays with a blank record for the next one. A NIT already a supplier
// is refused; a third party that is no supplier yet can be marked as one. The type decides between a company name
// and a person's four name parts; the check digit follows the NIT. The local accounts take a "?" to open the chart
// at the text that follows. "Lee RUT" fills the record from the tax registry's PDF and "DIAN" the name and e-mail
// from the e-invoicing provider. Example: NIT 900555001, "Razon social:" DISTRIBUIDORA ANDINA SAS, group BEBIDAS,
// "Cuenta x pagar:" ?2205 picked as 220505, F2.
#pragma once

#include <QString>
#include <QStringList>

#include "data/proveedores.h"
#include "ui/ventana.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kv {
class ClientDataSet;
class Enlaces;
class GrillaEdicion;
}  // namespace kv

class Tfnvoproveedor : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfnvoproveedor(QWidget* parent = nullptr);

  kv::ClientDataSet* CTercero;
  kv::ClientDataSet* CProveedor;
  kv::ClientDataSet* CContactos;
  kv::ClientDataSet* CGrupos;
  kv::ClientDataSet* CTipos;
  kv::ClientDataSet* CCiudades;
  kv::ClientDataSet* CPaises;
  kv::ClientDataSet* CBancos;

  QLineEdit *ENit, *EDv, *ENombre, *EApellido1, *EApellido2, *ENombre1, *ENombre2, *EDireccion, *ETelefono, *EFax,
      *ECelular, *EEmail, *EContacto, *EZonapostal, *EMatricula, *EEmailfe, *EObs, *EActividad;
  QComboBox *CBTipoid, *CBCiudad, *CBPais, *CBRegimen;
  QCheckBox* ckExento;
  QTabWidget* PageControl1;
  QComboBox *CBGrupo, *CBBanco, *CBTipocta;
  QLineEdit *ECodigo, *EVendedor, *ECartera, *EDiase, *EDiaspago, *ECupo, *EDtoppagd, *EOrdmin, *EServidor, *ERetefte,
      *ERtftebase, *ERteiva, *ERtivabase, *ERteica, *ERticabase, *ERtcree, *ECuenta, *EObspago;
  QCheckBox *ckImpinc, *ckSimplificado, *ckFomento, *ckRtfteico, *ckResidente, *ckImpup, *ckImpba;
  QLineEdit *ECtapagar, *ECtacausa, *ECtartfte, *ECtartiva, *ECtartica, *ECtartcree;
  QLineEdit *ECtapagniif, *ECtacausaniif, *ECtarfteniif, *ECtarivaniif, *ECtaricaniif, *ECtarcreeniif;
  kv::GrillaEdicion* DBGContactos;
  QFrame* Panel2;
  QPushButton *SBGrabar, *SBSalir, *BDian, *BLeeRut, *BCiudad, *BPais, *BBanco;

  bool FormCreate();
  void FormActivate() override;

  // F2: checks, composes a person's name, stores the record and copies it; then a blank record.
  void SBGrabarClick();
  // "Lee RUT" on the lines of a registry's text (the button reads them from the PDF the user picks).
  void importar_rut(const QStringList& lineas);
  void BDianClick();
  void BBancoClick();
  // A double click on an account field: the chart of its book at the field's text.
  void cuenta_doble_clic(QLineEdit* e);

  int contador_contactos() const { return contactos_; }

 protected:
  void FormClose() override;

 private:
  void nuevo();
  void abrir_listas();
  void nuevo_proveedor_si_falta();
  void poner(const QString& campo, const QString& valor);
  void tercero_cambiado(const QString& campo);
  void proveedor_cambiado(const QString& campo);
  void revisar_nit();
  void tipo_cambiado(bool primera);
  QString naturaleza_tipo() const;
  void validar_cuenta(const QString& campo);

  kv::proveedores::RegistroProveedor r_;
  kv::Enlaces* enlaces_;
  kv::Enlaces* enlaces_prov_;
  bool obligatorios_ = false;
  bool letras_ = true;
  bool primer_cambio_hecho_ = false;
  bool revisando_ = false;
  bool grabando_ = false;
  int contactos_ = 0;
  QString ciudad_sugerida_;
};
