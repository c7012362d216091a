// "Búsqueda de plantillas" (Tfbuscplantilla): the voucher templates filtered by type, prefix and words;
// "Seleccionar" hands the chosen template back to the voucher window.
// Example: type "COMPROBANTES DE EGRESO", concept "NOMINA": the payroll templates of type CE.
#pragma once

#include "ui/ventana.h"

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
class Grilla;
class Navegador;
}  // namespace kv

class Tfbuscplantilla : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfbuscplantilla(QWidget* parent = nullptr);

  kv::ClientDataSet* QPlantilla;
  QComboBox* LTipo;  // "Todos" (code "__") and the voucher types, by name
  QLineEdit* EPrefijo;
  QLineEdit* EConcepto;
  QLineEdit* EReferencia;
  kv::Grilla* DBGrid1;
  kv::Navegador* DBNavigator1;
  QFrame* Panel1;             // the buttons "Seleccionar" to "Esc:Salir"
  QPushButton* SpeedButton5;  // "Buscar"
  QPushButton* SBSeleccionar;
  QPushButton* SBSalir;

  void FormCreate();
  void FormActivate() override;
  // Selects the type by its code (the opener's hand-over); false when there is no such type.
  bool elegir_tipo(const QString& codigo);
  void SpeedButton5Click();
  void SBSeleccionarClick();

 protected:
  void FormClose() override;

 private:
  bool modo_seleccion_ = false;
};
