// The documents of one type a customer still has pending conversion into another (the orders still to be
// invoiced, from the statement's "F11:Pedidos"), with totals, advances and the items pending; several of them
// consolidate into one batch (CONSOLIDE_PENDIENTES). Tffaltadoc lists the items one document still has pending.
#pragma once

#include "ui/ventana.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
class Grilla;
}  // namespace kv

class Tfdocxcliente : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfdocxcliente(QWidget* parent = nullptr);

  kv::ClientDataSet* CDocumentos;
  kv::ClientDataSet* CAnticipos;
  kv::Grilla* DBGrid1;
  kv::Grilla* DBGrid2;
  QLineEdit* Nit;
  QLineEdit* Nombre;
  QComboBox* LSuc;
  QCheckBox* CBFiltros;
  QFrame* Panel1;
  QFrame* PAnticipos;
  QPushButton* SBConsultar;
  QPushButton* SBAnticipos;
  QPushButton* SBConsolidar;
  QPushButton* SBPendientes;
  QPushButton* SBCruces;
  QPushButton* SBSeleccionar;
  QPushButton* SBSalir;
  QPushButton* SBContinua;

  bool FormCreate();
  void leer(const QString& sucursal);
  void SBConsultarClick();
  void SBAnticiposClick();
  void SBConsolidarClick();
  void SBPendientesClick();
  void SBCrucesClick();
  void SBSeleccionarClick();
  int tipo_origen() const { return origen_; }
  const QString& corte() const { return corte_; }

 protected:
  void FormClose() override;

 private:
  int origen_ = 0, destino_ = 0;
  QString nit_, corte_;
};

class Tffaltadoc : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tffaltadoc(QWidget* parent = nullptr);
  kv::ClientDataSet* CFaltantes;
  kv::Grilla* DBGrid1;
  QLineEdit* Documento;
  QPushButton* SBSalir;
  bool FormCreate();

 protected:
  void FormClose() override;
};
