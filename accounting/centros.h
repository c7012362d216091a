// The company's cost structure (Tfcentros): projects and, under each, its cost centres tied to a branch; kept here
// with "F2:Modificar" and picked by the voucher windows.
// Example: a line whose account asks for a centre takes project 02 VENTAS, centre 01 MOSTRADOR PRINCIPAL.
#pragma once

#include "ui/ventana.h"

class QFrame;
class QPushButton;

namespace kv {
class ClientDataSet;
class GrillaEdicion;
}  // namespace kv

class Tfcentros : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfcentros(QWidget* parent = nullptr);

  kv::ClientDataSet* TProyectos;
  kv::ClientDataSet* TCentros;
  kv::ClientDataSet* CSucursales;
  kv::GrillaEdicion* DBGrid1;  // projects
  kv::GrillaEdicion* DBGrid2;  // centres of the current project
  QFrame* Panel1;              // buttons
  QPushButton* SBModificar;
  QPushButton* SBSelecciona;
  QPushButton* SBSalir;

  void FormCreate();
  void FormActivate() override;
  bool modo_seleccion() const { return modo_seleccion_; }
  bool filtro_agencia() const { return filtro_agencia_; }

  void SBModificarClick();
  void SBSeleccionaClick();
  void SBSalirClick();
  // F12: from the projects to the centres and back.
  void cambiar_grilla();

 protected:
  void FormClose() override;

 private:
  void filtrar_centros();
  void proyecto_cambiado(const QString& anterior, const QString& nuevo);
  bool modo_seleccion_ = false;
  bool filtro_agencia_ = false;
  bool cerrando_ = false;
};
