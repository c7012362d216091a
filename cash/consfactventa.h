// One stored sales invoice (Tfconsfactventa), read-only, with its lines' cost and margin, taxes, withholdings and
// what the customer pays; F2 prints it, F11 posts it or opens its voucher.
// Example: the invoice search's F4 on FV 60 shows its five lines and "Neto a pagar:"; Shift+F11 what each line earned.
#pragma once

#include <QDate>

#include "data/decimal.h"
#include "ui/ventana.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
class Grilla;
class MarcoVista;
}  // namespace kv

class Tfconsfactventa : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfconsfactventa(QWidget* parent = nullptr);

  // Reads the invoice of Tfdmfact.id_factura (and clears it). false: access refused, no such invoice or a
  // setting that cannot be read (the user was told).
  bool FormCreate();

  kv::ClientDataSet* CFactura;
  kv::ClientDataSet* CDetalle;
  kv::ClientDataSet* CBases;
  kv::MarcoVista* marco_vista;  // the view frame: opening, panels, registration mark

  // Header
  QLineEdit* ENumero;
  QLineEdit* EFecha;
  QLineEdit* EVence;
  QLineEdit* ENit;
  QLineEdit* ENombre;
  QLineEdit* ESucursal;
  QLineEdit* EVendedor;
  QLineEdit* EPuntoVenta;
  QLabel* LCotizacion;
  QLineEdit* ECotizacion;
  QLabel* LPedido;
  QLineEdit* EPedido;
  QLabel* LRemision;
  QLineEdit* ERemision;
  QCheckBox* CIvaInc;
  QCheckBox* CContado;
  QLineEdit* ETipoFE;
  QLineEdit* EFormaPago;
  QLabel* LAutoServ;
  QLineEdit* EAutoServ;  // "A.Servicio:"
  QLabel* LVale;
  QLineEdit* EVale;  // "Marca:"
  QLabel* LConvenio;
  QLineEdit* EConvenio;  // "Convenio:"
  QLabel* LOrdenCli;
  QLineEdit* EOrdenCli;
  QLabel* LMoneda;
  QLineEdit* EMoneda;
  QLineEdit* ETasa;
  QLineEdit* ECufe;
  QPlainTextEdit* EObs;
  QLabel* LAuditoria;
  QFrame* anulado;
  QLabel* LAnulado;

  kv::Grilla* DBGrid1;  // lines
  QLineEdit* ERef;      // "Ref:" of the current line

  kv::ClientDataSet* CFactSalud;  // health-sector data

  // Totals
  QLabel* LSubtotal;  // "Suma Mercancía:" or "Ingresos propios:"
  QLineEdit* Subtotal;
  QLabel* LIngTercero;
  QLineEdit* IngTercero;
  QLineEdit* EDescuento;
  QLineEdit* EIva;
  QPushButton* SBBases;
  QLabel* LInalc;
  QLineEdit* EInalc;
  QLabel* LImpUP;
  QLineEdit* EImpUP;
  QLabel* LImpBA;
  QLineEdit* EImpBA;
  QLineEdit* ETotal;
  QLineEdit* ERtfte;
  QLineEdit* ERtiva;
  QLineEdit* ERtica;
  QLineEdit* ERcree;
  QLabel* LAnticipo;
  QLineEdit* EAnticipo;
  QLabel* LGarantia;
  QLineEdit* EGarantia;
  QLineEdit* ERecibido;
  QLabel* LDec2799;
  QLineEdit* EDec2799;  // "Decreto 2799"
  // The prompt-payment discounts (each one's last day, rate and amount) and the freight; the row shows when the
  // invoice has any.
  QFrame* PDtoFinanciero;
  QLabel* LDtoFinanciero;
  QLineEdit* EDtoFinanciero;
  QLabel* LFlete;
  QLineEdit* EFlete;
  QLineEdit* Neto;
  QLineEdit* Cambio;

  // Panels
  QGroupBox* PPendiente;  // "Pendiente entregar"
  QLineEdit* EPendiente;
  QLineEdit* EItemPendiente;
  QPushButton* SBContinuaPendiente;
  QGroupBox* PPesoVolumen;  // "Peso y Volumen"
  QLineEdit* EPesoTotal;
  QLineEdit* EVolumen;
  QPushButton* SBContinuaPeso;
  QGroupBox* PUtilidad;  // "Utilidad por documento"
  kv::Grilla* DBGridUtilidad;
  QPushButton* SBContinuaUtilidad;
  QGroupBox* PBases;  // "Bases de IVA"
  kv::Grilla* DBGridBases;
  QPushButton* SBContinuaBases;
  QGroupBox* PLinea;  // the line panel
  QLineEdit* EBodegaLinea;
  QLineEdit* EReferencia;
  QLineEdit* ELoteLinea;
  QPlainTextEdit* EObsLinea;
  QPushButton* SBContinuaLinea;

  QGroupBox* PSalud;  // "Datos adicionales sector salud"
  QLineEdit* EPrestador;
  QLineEdit* EModPago;
  QLineEdit* ECoPlan;
  QLineEdit* ENroCont;
  QLineEdit* ENroPoli;
  QLineEdit* ECopago;
  QLineEdit* ECuotaM;
  QLineEdit* EPagoCom;
  QLineEdit* EAnticipoSalud;
  QLineEdit* EFecIni;
  QLineEdit* EFecFin;
  QLineEdit* ETipoOper;
  QLineEdit* ENroMipres;
  QLineEdit* EIdEntrega;
  QLineEdit* ECausaNoCont;
  QPushButton* SBContinuaSalud;
  QGroupBox* PReferencia;  // "Referencia factura": the person the invoice refers to
  QLineEdit* EDetCli;
  QLineEdit* EDetCliNom;
  QFrame* PReferenciaCompleta;  // the rest of it, shown by double-clicking the panel
  QLineEdit* EDetCliDir;
  QLineEdit* EDetCliCiu;
  QLineEdit* EDetCliTel;
  QLineEdit* EDetEmail;
  QLineEdit* EDetCliRegimen;
  QLineEdit* EDetCliCategoria;
  QPushButton* SBContinuaReferencia;

  QFrame* Panel1;  // the buttons "F2: Imprimir" to "Esc:Salir"
  QPushButton* SBImprimir;
  QPushButton* SBCruces;
  QPushButton* SBRotulos;
  QPushButton* SBContabilidad;
  QPushButton* SBNotas;
  QPushButton* SBEditarCliente;
  QPushButton* SBSalud;       // "Sector salud"
  QPushButton* SBReplicaInv;  // "Replica Inv"
  QPushButton* SBReplicaFac;  // "Replica Fac"
  QPushButton* SBRegWeb;      // "F7:Reg.WEB"
  QPushButton* SBSalir;

  qlonglong id_factura() const { return id_; }

  void SBImprimirClick();
  void SBContabilidadClick();
  void SBNotasClick();
  void SBCrucesClick();
  void SBRotulosClick();
  void SBBasesClick();
  void SBEditarClienteClick();
  void SBSaludClick();
  void SBReplicaInvClick();
  void SBReplicaFacClick();
  void SBRegWebClick();
  void referencia(bool completa);  // the "Referencia factura" panel
  void peso_y_volumen();           // Shift+F8
  void utilidad();                 // Shift+F11
  void mandante();                 // Shift+F10
  void pendiente();                // Shift+F12

 protected:
  void FormActivate() override;
  void FormClose() override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void F5();
  void Esc();
  bool aplicar_configuracion();
  void columnas_por_configuracion();
  bool calcular_totales();
  // "Cambio:", the change the customer got; empty when nothing was handed over.
  QString cambio_entregado(const kv::Decimal& neto) const;
  void mostrar_factura();
  void calcular_linea(kv::ClientDataSet& d);
  void mostrar_ref();

  qlonglong id_ = 0;
  QDate fecha_;
  bool acceso_ = false;
  bool inalc_ = false;
  QString grupo_terceros_;
};
