// "Activos fijos" (Tfactivos): the fixed-asset register's list, searched by code or description, the door to every
// other asset window, and the asset picker.
// Example: "B" typed by code lists the codes from B upwards; Enter on COMP-001 hands it back.
#pragma once

#include "ui/ventana.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace kv {
class ClientDataSet;
class Grilla;
class Navegador;
}  // namespace kv

class Tfactivos : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfactivos(QWidget* parent = nullptr);

  kv::ClientDataSet* QActivos;
  kv::Grilla* DBGrid1;
  kv::Navegador* DBNavigator1;
  QToolButton* Refrescar;
  QFrame* Panel1;  // search
  QGroupBox* RGBuscar;
  QRadioButton* RaCodigo;
  QRadioButton* RaDescripcion;
  QLineEdit* Buscar;
  QCheckBox* CkDesorden;
  QCheckBox* ckfiltro;
  QPushButton* SBBuscar;
  QFrame* Panel2;  // buttons
  QPushButton* SbNuevo;
  QPushButton* SBModificar;
  QPushButton* SBBorrar;
  QPushButton* AdvGlowButton4;  // "F5.Deterioro"
  QPushButton* AdvGlowButton2;  // "F6:Dar Baja"
  QPushButton* AdvGlowButton1;  // "F7:Depreciar"
  QPushButton* SpeedButton2;    // "F8:Movto."
  QPushButton* SpeedButton3;    // "F9:Reporte"
  QPushButton* SBSelecciona;
  QPushButton* SBSalir;

  void FormCreate();
  void FormActivate() override;
  // The code of the current row; empty when the list is empty.
  QString codigo_actual() const;

  void SBBuscarClick();
  void SbNuevoClick();
  void SBModificarClick();
  void SBBorrarClick();
  void DeterioroClick();
  void DarBajaClick();
  void DepreciarClick();
  void MovimientosClick();
  void ReporteClick();
  void SBSeleccionaClick();

 protected:
  void FormClose() override;

 private:
  void abrir_lista(const QString& condicion, const QVariant& parametro, const QString& orden);
  // Opens an asset window under an access option of CONTABILIDAD (0: none), handing it the current code when
  // `con_codigo`.
  void abrir_activo(const QString& clase, int opcion, bool con_codigo);
};
