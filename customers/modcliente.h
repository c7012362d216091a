// The customer master editor (Tfmodcliente): the third party's data and its customer row, branches, contacts,
// commissions, tax data and accounts; F2 checks and stores everything at once.
// Example: the invoice view's "Editar cliente" opens 800123456; zone 02 chosen and Yes give it the zone's accounts.
#pragma once

#include <QVariant>

#include "ui/ventana.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QWidget;

namespace kv {
class ClientDataSet;
class Enlaces;
class GrillaEdicion;
class Grilla;
class Navegador;
}  // namespace kv

class Tfmodcliente : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfmodcliente(QWidget* parent = nullptr);

  kv::ClientDataSet* CTercero;
  kv::ClientDataSet* CCliente;
  kv::ClientDataSet* CSucursales;
  kv::ClientDataSet* CContactos;
  kv::ClientDataSet* CCargos;  // the contacts' positions: code and the text the list shows
  kv::ClientDataSet* CComisiones;
  kv::ClientDataSet* CTipos;
  kv::ClientDataSet* CCiudades;
  kv::ClientDataSet* CPaises;
  kv::ClientDataSet* CZonas;
  kv::ClientDataSet* CVendedores;
  kv::ClientDataSet* CCobradores;
  kv::ClientDataSet* CListas;
  kv::ClientDataSet* CGrupos;
  kv::ClientDataSet* CCanales;
  kv::ClientDataSet* CSegmentos;
  kv::ClientDataSet* CCambios;
  kv::ClientDataSet* CMeses;
  kv::ClientDataSet* CSubzonas;
  kv::ClientDataSet* CSectores;
  kv::ClientDataSet* CFormas;
  kv::ClientDataSet* CGruposSuc;  // the receivables groups by the branch's text code
  kv::Enlaces* enlaces;
  kv::Enlaces* enlaces_cli;

  // header
  QLineEdit* ENit;
  QLineEdit* EDv;
  QComboBox* CBTipoid;
  QLineEdit* ENombre;
  QLineEdit* EApellido1;
  QLineEdit* EApellido2;
  QLineEdit* ENombre1;
  QLineEdit* ENombre2;
  QLineEdit* EDireccion;
  QComboBox* CBCiudad;
  QToolButton* BCiudad;
  QComboBox* CBPais;
  QToolButton* BPais;
  QLineEdit* ETelefono;
  QLineEdit* EFax;
  QToolButton* BMensaje;  // "m"
  QLineEdit* ECelular;
  QLineEdit* EContacto;
  QLineEdit* EEmail;
  QToolButton* SpeedButton6;  // e-mail beside "e-mail:"
  QLineEdit* EEmailfe;
  QLineEdit* EObs;
  QLineEdit* EZonapostal;  // "Z.P.:"
  QLineEdit* EMatricula;
  QTabWidget* PageControl1;
  // "Cartera"
  QLineEdit* ECodigo;
  QLineEdit* EFecha;  // "Cliente desde:"
  QLineEdit* EAniv;
  QComboBox* CBSubzona;
  QComboBox* CBSector;
  QGroupBox* RGEstado;
  QRadioButton* RBActivo;
  QRadioButton* RBNovender;
  QRadioButton* RBInactivo;
  QLineEdit* ECupo;
  QLineEdit* EDias;
  QLineEdit* EDtomax;
  QComboBox* CBVendedor;
  QToolButton* BVendedor;
  QComboBox* CBCobrador;
  QToolButton* BCobrador;
  QComboBox* CBZona;
  QToolButton* BZona;
  QComboBox* CBLista;
  QComboBox* CBGrupo;
  QToolButton* BGrupo;
  QComboBox* CBCanal;
  QToolButton* BCanal;
  QComboBox* CBSegmento;
  QToolButton* BSegmento;
  QLineEdit* EDtopor;
  QLineEdit* EDtofpor;
  QLineEdit* ERecargo;
  QLineEdit* ECalifica;
  QLineEdit* EDiasbloq;
  QLineEdit* EDiasremp;
  QLineEdit* EDiafac;
  QLineEdit* EValormes;
  QLineEdit* ENotifica;
  QCheckBox* CKDetalle;
  QCheckBox* CKResaltar;
  QCheckBox* CKFlete;
  QLineEdit* EConvenios;
  QToolButton* BConvenios;
  QToolButton* BConvenios2;
  QListWidget* LConvenios;
  QLineEdit* EMailcart;
  QToolButton* SpeedButton1;  // e-mail beside "mail cartera:"
  QLineEdit* ELati;
  QLineEdit* ELngt;
  // grids
  kv::GrillaEdicion* DBGContactos;
  kv::GrillaEdicion* DBGSucursales;
  kv::GrillaEdicion* DBGComisiones;
  QPlainTextEdit* DBMemo1;  // the memo editor of a branch's "Observaciones"
  // visit / delivery panel of a branch
  QFrame* PVisitas;
  QCheckBox* CKVisita[7];
  QCheckBox* CKEntrega[7];
  QLineEdit* ESecv;
  QLineEdit* ESece;
  QPushButton* BContinuarVisitas;
  // "Impuestos"
  QLineEdit* ERtefte;
  QLineEdit* ERteiva;
  QLineEdit* ERteica;
  QLineEdit* ERespRut;
  QToolButton* BResponsabilidades;
  QListWidget* LResponsabilidades;
  QLineEdit* ERtcree;
  QLineEdit* ERtftebase;
  QLineEdit* ERtivabase;
  QLineEdit* ERticabase;
  QLineEdit* EActividad;
  QComboBox* CBRegimen;
  QComboBox* CBDettrib;
  QLineEdit* ENitconta;  // "Ident. DIAN:"
  QLineEdit* EDvdian;
  QCheckBox* CKExento;
  QCheckBox* CKNotificar;
  QCheckBox* CKSimplifica;  // "Régimen Simple"
  QCheckBox* CKAutoretica;
  QComboBox* CBCanalfe;  // "Medio entrega FE:"
  QComboBox* CBFormap;   // "Forma pago FE:"
  QCheckBox* CKContado;
  // "Contabilización"
  QLineEdit* ECtacliente;
  QLineEdit* ECtaventa;
  QLineEdit* ECtartfte;
  QLineEdit* ECtartiva;
  QLineEdit* ECtartica;
  QLineEdit* ECtarcree;
  QLineEdit* ECtaclieniif;
  QLineEdit* ECtavtaniif;
  QLineEdit* ECtarftniif;
  QLineEdit* ECtarivaniif;
  QLineEdit* ECtaricaniif;
  QLineEdit* ECtarcreeniif;
  // "Otros datos"
  QGroupBox* GSagrilaft;
  QLineEdit* EFecautdat;
  QLineEdit* EEncautdat;
  QLineEdit* EVractivo;
  QLineEdit* EVrpasivo;
  QLineEdit* EVrpatrimo;
  QLineEdit* EVringreso;
  QLineEdit* EVregresos;
  QGroupBox* GRevalid;
  QCheckBox* CKRevalid;
  // "Mensualidades"
  QWidget* TabMensualidades;
  QSpinBox* SEAno;
  kv::Grilla* DBGMeses;
  // "Instrucciones"
  QLineEdit* EInstPedido;
  QLineEdit* EInstFactura;
  QLineEdit* EInstCartera;
  QLineEdit* EInstRem;  // "Inst. Remisión:"
  // import and history
  QGroupBox* GImportar;
  QLineEdit* EArchivo;
  QPushButton* BExaminar;
  QProgressBar* PBImportar;
  QPushButton* AdvGlowButton7;  // "F2: Importar"
  QPushButton* BSalirImportar;
  QFrame* PCambios;
  kv::Grilla* DBGCambios;
  kv::Navegador* DBNavCambios;
  QPushButton* BCerrarCambios;
  // message panel
  QFrame* PMensaje;
  QPlainTextEdit* EMensaje;
  QPushButton* AdvGlowButton13;  // "Enviar"
  QPushButton* BCerrarMensaje;
  // bottom bar
  QLabel* LModificado;
  QFrame* Panel2;  // the buttons "F2: Grabar" to "Esc:Salir"
  QPushButton* SBGrabar;
  QPushButton* SBUbicacion;
  QPushButton* SBNotas;
  QPushButton* SBDoctos;
  QPushButton* AdvGlowButton5;  // "F7:Importar"
  QPushButton* AdvGlowButton9;  // "F8:Variación"
  QPushButton* SBSalir;
  QPushButton* Button1;  // the credit-guarantee log-in, never shown

  // What the credit-guarantee service answered to the log-in.
  QString covinoc_token, covinoc_documento, covinoc_tipo;
  void Button1Click();
  // Sends the text of the message panel to the customer's mobile number ("Whatsapp:").
  void AdvGlowButton13Click();
  // The message's body: its members in the service's order, each value written by the JSON library.
  static QByteArray cuerpo_mensaje(const QString& nit_compania, const QString& telefono, const QString& texto);

  // False (told) when the customer is not there.
  bool FormCreate();
  void FormActivate() override;
  void SBGrabarClick();
  void AdvGlowButton7Click();
  void AdvGlowButton9Click();
  // The e-mail window for the customer; `cartera`: the button beside "mail cartera:".
  void abrir_correo(bool cartera);

  // The days of the branch panel into the branch row, and back.
  void mostrar_visitas();
  void escribir_visitas();

 protected:
  bool FormCloseQuery() override;
  void FormClose() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void campo_cambiado(const QString& campo);
  void campo_cliente_cambiado(const QString& campo);
  void campo_sucursal_cambiado(const QString& campo);
  void tipo_cambiado(bool mover_foco);
  void preparar_edicion();
  void leer_registro();
  void ultimo_cambio();
  void derechos();
  void cargar_meses();
  // The commissions grid's pop-up menu: cut, copy, paste, delete, select all and save.
  void menu_comisiones();
  void borrar_comisiones();
  void pegar_comisiones();
  void editar_cliente();
  // An account typed or chosen: "?" and a start opens the chart as a picker; an account the chart refuses is
  // emptied.
  void cuenta_cambiada(const QString& campo);
  bool elegir_cuenta(const QString& campo, const QString& inicial);
  // The subzones of the customer's zone and the sectors of its subzone.
  void cargar_subzonas();
  // The choice of the agreements or responsibilities list into its column; the list is hidden.
  void escribir_lista(QListWidget* l);

  QString nit_;
  QString zona_;
  int contactos_ = 0;
  bool obligatorios_ = false;
  bool unificados_ = false;
  bool cargando_ = false;
};
