// One stored sales return (Tfconsdevolucion, type 33), read-only, with the invoice it returns and the CUDE of its
// electronic credit note; F2 prints it, "F11:Contabilidad" posts it.
// Example: DV 000011, the coffee returned from warehouse 01 and the sugar from 02, "Neto a pagar:" 42,800.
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

class Tfconsdevolucion : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfconsdevolucion(QWidget* parent = nullptr);

  // Reads the return of Tfdmfact.id_devolucion (and always clears it). false: access refused, a withholding
  // date that is no date, or no such return (the user was told).
  bool FormCreate();

  kv::ClientDataSet* CFactura;
  kv::ClientDataSet* CDetalle;
  kv::MarcoVista* marco_vista;  // the view frame: opening, panels, registration mark

  QLineEdit *ENumero, *EFecha, *ENit, *ENombre, *ESucursal, *EVendedor, *EPuntoVenta, *EFactura, *ECufe, *ERemision,
      *EMotivo, *ECude, *ETasa, *EBodega;
  QLabel* LTasa;
  QCheckBox *CIvaInc, *CNoRef;  // "Imptos incluídos", "Env. sin referencia a FE"
  QPlainTextEdit* EObs;
  QFrame* anulado;
  QLabel* LAnulado;
  kv::Grilla* DBGridEh1;
  QLabel* LDescripcion;  // "Artículo:" of the current line
  QLineEdit* ERef;       // "Ref:"
  QLineEdit *ESuma, *EDtoPorc, *EDtoMonto, *EAdicional, *EIva, *EExtra, *ETotal, *ENeto;
  QLineEdit *ERtfPorc, *ERtfMonto, *ERicaPorc, *ERicaMonto, *ERivaPorc, *ERivaMonto, *ECreePorc, *ECreeMonto;
  QLineEdit *EImpUp, *EImpBa, *EDec2799, *EInalc;
  QLabel *LImpUp, *LImpBa, *LDec2799, *LInalc;
  QGroupBox* GroupBox4;  // "Referencia factura"
  QLineEdit *EDetCli, *EDetCliNom;
  QPushButton* SBContinuaReferencia;
  QGroupBox* Panel5;  // the line panel
  QLineEdit *EBodegaLinea, *EReferencia, *ELote;
  QPlainTextEdit* EObsLinea;

  QLabel* LabAudit;
  QFrame* Panel1;                // "Ult.modificación:" and the buttons "Replica Inv" to "Esc:Salir"
  QPushButton* SpeedButton7;     // "F2: Imprimir"
  QPushButton* SpeedButton8;     // "F11:Contabilidad"
  QPushButton* SBNotas;          // "F12:Notas"
  QPushButton* SpeedButton2;     // "Replica Inv"
  QPushButton* SBSalir;          // "Esc:Salir"
  QPushButton* SBEditarCliente;  // "Editar c&liente"

  qlonglong id_devolucion() const { return id_; }

  void SpeedButton7Click();  // "F2: Imprimir"
  void SpeedButton8Click();  // "F11:Contabilidad"
  void SBNotasClick();       // "F12:Notas"
  void SpeedButton2Click();  // "Replica Inv"
  void SBEditarClienteClick();
  void F5();

 protected:
  void FormActivate() override;
  void FormClose() override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void columnas_por_configuracion();
  bool mostrar_devolucion();
  void mostrar_linea();

  qlonglong id_ = 0;
  QDate fecha_;
  bool acceso_ = false;
  bool replica_ = false;
  bool inalc_ = false;  // the company is responsible for the national consumption tax
};
