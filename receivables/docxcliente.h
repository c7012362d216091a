// The documents of one type a customer still has pending conversion into another (Tfdocxcliente), several of which
// consolidate into one batch; Tffaltadoc lists one document's pending items.
// Example: the statement's "F11:Pedidos" lists the customer's orders still to be invoiced.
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
  QFrame* Panel1;  // the buttons "F4:Consultar" to "Esc:Salir"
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
