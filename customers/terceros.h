// The search of third parties (Tfterceros): every active third party, found by NIT, name or contact while the user
// types, and handed back to the window that asked for one.
// Example: "?" under a posting line's "Tercero", "PEREZ", Enter on the row: the line takes 79123456.
#pragma once

#include "ui/ventana.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kv {
class BusquedaAlTeclear;
class ClientDataSet;
class Grilla;
class Navegador;
}  // namespace kv

class Tfterceros : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfterceros(QWidget* parent = nullptr);

  kv::ClientDataSet* CTerceros;
  QFrame* Panel1;  // search
  QLineEdit* Buscar;
  QGroupBox* RGBuscar;
  QRadioButton* RaNit;
  QRadioButton* RaNombre;
  QRadioButton* RaContacto;
  QCheckBox* CkDesorden;
  QCheckBox* ckfiltro;
  QPushButton* SBBuscar;
  kv::Grilla* DBGrid1;
  kv::Navegador* DBNavigator1;
  QLabel* LAyuda;
  QFrame* Panel2;  // buttons
  QPushButton* SBNuevo;
  QPushButton* SBSalir;
  QPushButton* SBModificar;
  QPushButton* SBBorrar;
  QPushButton* SBSelec;
  QPushButton* SBActualizar;
  kv::BusquedaAlTeclear* Timer1;

  void FormCreate();
  void FormActivate() override;
  bool modo_seleccion() const { return modo_seleccion_; }
  bool modo_mantenimiento() const { return modo_mantenimiento_; }
  // The SQL of the last search, for the tests that read what was asked.
  const QString& sentencia() const { return sentencia_; }

  void sbBuscarClick();
  void SBSelecClick();
  void SBNuevoClick();
  void SBModificarClick();
  void SBBorrarClick();
  void SBActualizarClick();
  // Enter: searches from the search box, otherwise selects (unless the filter row is showing).
  void Enter();

 protected:
  void FormClose() override;

 private:
  QString modulo_acceso() const;
  void abrir(const QString& condicion, const QVariant& parametro, const QString& orden);
  bool modo_seleccion_ = false;
  bool modo_mantenimiento_ = false;
  bool inicio_en_busqueda_ = false;
  QString sentencia_;
};
