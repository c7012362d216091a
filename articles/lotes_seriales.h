// Lots and serial numbers through their documents: one lot's movements in a warehouse (Tfmovlote), one serial's
// documents (Tfdocserial) and the search of the documents of a lot or serial typed (Tfbuscdocserial).
// Example: lot LF2611A of the strawberry yoghurt in the main warehouse: the purchase of 60 and the sale of 42.
#pragma once

#include "ui/ventana.h"

class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
class Grilla;
}  // namespace kv

class Tfmovlote : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfmovlote(QWidget* parent = nullptr);
  kv::ClientDataSet* CMovlote;
  kv::ClientDataSet* CTipodoc;
  kv::Grilla* DBGrid1;
  QDateEdit* FecIni;
  QDateEdit* FecFin;
  QLineEdit* Lote;
  QLineEdit* Vence;
  QCheckBox* ckfiltro;
  QLabel* SumEntradas;
  QLabel* SumSalidas;
  QPushButton* SBConsultar;
  QPushButton* SBActualizar;
  QPushButton* SBSalir;
  QFrame* Panel1;  // the buttons "F4:Consultar" to "Esc:Salir"

  void FormCreate();
  void FormActivate() override;
  void actualice_movimiento();
  void SBConsultarClick();

 protected:
  void FormClose() override;

 private:
  QString articulo_, bodega_, lote_;
  bool creada_ = false;
};

class Tfdocserial : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfdocserial(QWidget* parent = nullptr);
  kv::ClientDataSet* CDocumentos;
  kv::Grilla* DBGrid1;
  QLineEdit* Serial;
  QLineEdit* Articulo;
  QCheckBox* ckfiltro;
  QPushButton* SBActualizar;
  QPushButton* SBSalir;
  QFrame* Panel1;  // the buttons "F5:Actualizar" to "Esc:Salir"

  void FormCreate();
  void FormActivate() override;
  void actualice();

 protected:
  void FormClose() override;

 private:
  QString articulo_, serial_;
};

class Tfbuscdocserial : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfbuscdocserial(QWidget* parent = nullptr);
  kv::ClientDataSet* CDocumentos;
  kv::Grilla* DBGrid1;
  QLabel* LbBuscar;
  QLineEdit* EdBuscar;
  QCheckBox* ckfiltro;
  QPushButton* SBBuscar;
  QPushButton* SBConsultar;
  QPushButton* SBSalir;
  QFrame* Panel1;  // the buttons "F4:Consultar" to "Esc:Salir"

  void FormCreate();
  void FormActivate() override;
  void SBBuscarClick();
  void SBConsultarClick();

 protected:
  void FormClose() override;

 private:
  QString articulo_;
};
