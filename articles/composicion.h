// The composition of a product (Tfarticulosprod): its components, their replacements, the labour, processes and
// assembly steps; F2 stores all of it in one transaction and sends the components to the other companies.
// Example: basket 5001 with 2 x 1001 and 1 x 1002, labour "ARMADO" at 350 a minute for 30 minutes: total 10500.
#pragma once

#include "ui/ventana.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
class Enlaces;
class GrillaEdicion;
}  // namespace kv

class Tfarticulosprod : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfarticulosprod(QWidget* parent = nullptr);

  kv::ClientDataSet* CComponentes;
  kv::ClientDataSet* CEquivalencias;
  kv::ClientDataSet* CManoObra;
  kv::ClientDataSet* COtros;
  kv::ClientDataSet* CMontaje;
  kv::ClientDataSet* CPerfiles;
  kv::ClientDataSet* CUnidadesComp;  // the pick list of "Unidad": the current component's units
  kv::ClientDataSet* CEquivalentes;  // the pick list of "Equivalencia": the articles declared equivalent
  kv::ClientDataSet* CProducto;      // the product's own settings, a buffer for the fields
  kv::GrillaEdicion* DBGrid1;        // components
  kv::GrillaEdicion* DBGridEquivalencias;
  kv::GrillaEdicion* DBGridManoObra;
  kv::GrillaEdicion* DBGridOtros;
  kv::GrillaEdicion* DBGridMontaje;
  QLineEdit* EProducto;
  QCheckBox* CBProdCant;
  QCheckBox* CBEnsamble;
  QLineEdit* ECiclo;
  QLineEdit* EMerma;
  QLineEdit* ESobrante;
  QLineEdit* EPorcSobr;
  QCheckBox* CBReusable;
  QCheckBox* CBTotalPeso;
  QLineEdit* EUtilidad;
  QLineEdit* EGastosT;
  QLineEdit* EOGastos;
  QLineEdit* EOtrosG;
  QLineEdit* EPorSegMP;
  QLineEdit* EPorSegMO;
  QLineEdit* EPorSegOG;
  QLineEdit* EPorGFab;
  QGroupBox* GManoObra;
  QGroupBox* GOtros;
  QFrame* PanelEquivalencias;
  QFrame* PanelMontaje;
  QLabel* LComponente;
  QLabel* PanelEstado;
  QFrame* Panel1;             // the buttons "F2: Grabar" to "Esc:Salir"
  QPushButton* SpeedButton1;  // "F2: Grabar"
  QPushButton* SBMontaje;
  QPushButton* SBEquivale;
  QPushButton* SBContinuaEq;
  QPushButton* SBContinuaMo;
  QPushButton* SBSalir;

  void FormCreate();
  void FormActivate() override;
  void SpeedButton1Click();
  void SBEquivaleClick();
  void buscar_articulo(bool sobrante);
  void buscar_perfil();
  // "&Pegar": the line being edited is posted (cancelled without its key), then each row of the clipboard is a
  // new line, its tab-separated cells typed into the shown columns in order (a cell that cannot be typed into and
  // the item number, the new line's own, are skipped) through the same rules as typing; a line the rules refuse stops
  // the paste there.
  void pegar(kv::GrillaEdicion* grilla);

 protected:
  void FormClose() override;

 private:
  void ComponenteChange();
  void UnidadesComponente();
  void EquivalentesComponente();
  void MermaExit();
  void SobranteExit();
  void total(kv::ClientDataSet* ds, const QString& cantidad, const QString& unitario, const QString& total);
  int mayor(const QString& tabla, const QString& campo);
  QString producto_;
  int item_comp_ = 0, item_mo_ = 0, item_otro_ = 0, item_montaje_ = 0;
  QString merma_mostrada_;
  bool recargar_ = false;
  bool buscando_sobrante_ = false;
  kv::Enlaces* enlaces_ = nullptr;
};
