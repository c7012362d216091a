// One stored goods reservation (Tfedtreservas, type 17), read-only, with its lines, who registered it and why it was
// cancelled; "F2: Imprimir" prints it and nothing is ever stored.
// Example: reservation 0000 000001 shows the forty colas kept for the supermarket.
#pragma once

#include "ui/ventana.h"

class QComboBox;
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

class Tfedtreservas : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfedtreservas(QWidget* parent = nullptr);

  // Reads the reservation of TfdmInv.id_reserva (and always clears it). false: access refused or no such
  // reservation (the user was told).
  bool FormCreate();

  kv::ClientDataSet* CEntrada;
  kv::ClientDataSet* CEntradaDet;
  kv::ClientDataSet* QBodega;
  kv::MarcoVista* marco_vista;  // the view frame: opening, panels, registration mark

  QLineEdit *ENumero, *EFecha, *EVence, *EConcepto, *ETercero, *EReferencia;
  QComboBox* CBodega;
  QPlainTextEdit* EObs;
  QFrame* anulado;
  QLabel* LAnulado;
  kv::Grilla* DBGridEh1;
  QLabel* LDescripcion;  // "Artículo:" of the current line
  QLineEdit* ERef;       // "Ref:"
  QGroupBox* Panel3;     // "Observaciones artículo"
  QPlainTextEdit* EObsArticulo;
  QPushButton* AdvGlowButton9;  // "F5:Continua"
  QLabel* LabAudit;
  QFrame* Panel1;             // the buttons "F2: Imprimir" to "Esc:Salir"
  QPushButton* SpeedButton1;  // "F2: Imprimir"
  QPushButton* SBSalir;       // "Esc:Salir"

  void SpeedButton1Click();    // "F2: Imprimir"
  void AdvGlowButton9Click();  // "F5:Continua"
  void F5();

 protected:
  void FormActivate() override;
  void FormClose() override;

 private:
  void mostrar_linea();
  qlonglong id_ = 0;
};
