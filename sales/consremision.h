// One stored customer delivery note (Tfconsremision, type 32), read-only, with its lines' net price, cost, margin
// and lot expiry; F2 prints it, "F11:Contabilidad" posts it.
// Example: RM 000003, the yoghurt at 2,000 less 10 % as "Pr. Neto" 1,800; Shift+F11 shows what each line earned.
#pragma once

#include <QDate>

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

class Tfconsremision : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfconsremision(QWidget* parent = nullptr);

  // Reads the note of Tfdmfact.id_remision (and always clears it). false: access refused or no such note (the
  // user was told).
  bool FormCreate();

  kv::ClientDataSet* CFactura;
  kv::ClientDataSet* CDetalle;
  kv::MarcoVista* marco_vista;  // the view frame: opening, panels, registration mark

  QLineEdit *ENumero, *EFecha, *ENit, *ENombre, *ESucursal, *ESucursal2, *EVendedor, *EPuntoVenta, *EOrdenCli;
  QLineEdit *EFactura, *ECotizacion, *EPedido, *EPendiente, *EDespacho, *ETransp, *EVehiculo, *EFlete, *ETasa;
  QLabel *LFlete, *LTasa;
  QCheckBox *CIvaInc, *CFlete;
  QPlainTextEdit* EObs;
  QFrame* anulado;
  QLabel* LAnulado;
  kv::Grilla* DBGridEh1;
  QLabel* LDescripcion;  // the current line's description, in bold
  QLineEdit* ERef;       // "Ref:"
  QLineEdit *ESuma, *EDtoPorc, *EDtoMonto, *EIva, *ETotal;

  QGroupBox* GroupBox2;  // "Peso y Volumen"
  QLineEdit *EPesoTotal, *EVolumen;
  QPushButton* SBContinuaPeso;
  QGroupBox* GroupBox3;  // "Utilidad por documento"
  kv::Grilla* DBGridUtilidad;
  QPushButton* SBContinuaUtilidad;
  QGroupBox* GroupBox4;  // "Referencia factura"
  QLineEdit *EDetCli, *EDetCliNom, *EDetCliDir, *EDetCliCiu, *EDetCliTel, *EDetEmail, *EDetCliRegimen,
      *EDetCliCategoria, *EDetCliMipres, *EDetCliTr;
  QPushButton* SBContinuaReferencia;
  QGroupBox* Panel5;  // the line panel
  QLineEdit *EReferencia, *ELote;
  QPlainTextEdit* EObsLinea;

  QLabel* LabAudit;
  QFrame* Panel1;  // the buttons "F2: Imprimir" to "Esc:Salir"
  QPushButton *SBImprimir, *SBContabilidad, *SBNotas, *SBReplicaInv, *SBSalir, *SBCruces, *SBEditarCliente;

  qlonglong id_remision() const { return id_; }

  void SBImprimirClick();
  void SBContabilidadClick();
  void SBNotasClick();
  void SBCrucesClick();
  void SBReplicaInvClick();
  void SBEditarClienteClick();
  void F5();
  void Esc();
  void peso_y_volumen();  // Shift+F8
  void utilidad();        // Shift+F11
  void existencias(bool bodega);

 protected:
  void FormActivate() override;
  void FormClose() override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void columnas_por_configuracion();
  void mostrar_remision();
  void calcular_linea(kv::ClientDataSet& d);
  void mostrar_linea();

  qlonglong id_ = 0;
  QDate fecha_;
  bool replica_ = false;  // the replication switch, read at creation
};
