// The cashier's invoice search (Tfbuscfactura): the sales invoices of the last days of this branch, found by number,
// customer, salesperson, order or reference; from the receipt window Enter hands the chosen invoice back.
// Example: "PEREZ", Enter, the invoice, Enter again: the receipt window shows that invoice.
#pragma once

#include <QColor>

#include "ui/ventana.h"

class QCheckBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace kv {
class ClientDataSet;
class Grilla;
}  // namespace kv

class Tfbuscfactura : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfbuscfactura(QWidget* parent = nullptr);

  kv::ClientDataSet* CBusccomp;
  QLineEdit* TxBuscar;
  QGroupBox* RaBuscar;
  QRadioButton* RaNumero;
  QRadioButton* RaTercero;
  QRadioButton* RaTercera;  // "Vended&or", "&Orden cliente" or "&Referencia"
  QCheckBox* CkDesorden;
  QCheckBox* ckfiltro;
  QDateEdit* FecIni;
  QDateEdit* FecFin;
  QPushButton* SBBuscar;
  QPushButton* SBConsultar;
  QPushButton* SBCruces;
  QPushButton* SBAbonos;
  QPushButton* SBSelecciona;
  QPushButton* SBSalir;
  QFrame* Panel2;  // search controls
  QFrame* Panel1;  // button panel
  kv::Grilla* DBGrid1;
  QTimer* Timer1;

  // Reads the hand-over, checks access and settings and runs the first search. false: access was refused (the
  // message was shown) and the caller frees the window. Errors (a refresh period that is not a whole number,
  // the database) are thrown for the central handler.
  bool FormCreate();

  bool modo_seleccion() const { return modo_seleccion_; }
  bool resaltar() const { return resaltar_; }
  int periodo_refresco() const { return periodo_; }
  int opcion_busqueda() const;
  void set_opcion_busqueda(int opcion);
  // The column searched for the chosen option.
  QString columna_busqueda() const;
  // The place of the last search: > 0 a branch, < 0 a point of sale (its id negated), 0 everywhere.
  int lugar() const { return lugar_; }

  void SBBuscarClick();
  void Timer1Timer();
  void SBSeleccionaClick();
  void SBConsultarClick();
  void SBCrucesClick();
  void SBAbonosClick();
  void SBSalirClick();
  // Enter: search from the text or a date, else select (selection mode) or view, unless the filter row is shown.
  void Enter();

 protected:
  void FormClose() override;

 private:
  void buscar(int lugar);
  QColor color_fila(int fila) const;
  bool modo_seleccion_ = false;
  bool resaltar_ = false;
  bool orden_cliente_ = false;
  bool referencia_ = false;
  bool acceso_ = false;
  int periodo_ = 0;
  int lugar_ = 0;
};
