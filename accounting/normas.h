// "Normas NIIF" (Tfnormas): the NIIF standards and the numbered items of each, typed in place; "F2:Modificar"
// stores them together, "Selecciona" hands the current item over.
// Example: the account's standards window opens it with "F5: Nuevo"; the user picks item 2 of standard 16 "NIC 16".
#pragma once

#include "ui/ventana.h"

class QFrame;
class QPushButton;

namespace kv {
class ClientDataSet;
class GrillaEdicion;
}  // namespace kv

class Tfnormas : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfnormas(QWidget* parent = nullptr);

  kv::ClientDataSet* TNormas;
  kv::ClientDataSet* TDetalle;
  kv::GrillaEdicion* DBGrid1;  // standards
  kv::GrillaEdicion* DBGrid2;  // items of the current standard
  QFrame* Panel1;              // the buttons "F2:Modificar" to "Esc:Salir"
  QPushButton* SBModificar;
  QPushButton* SBSelecciona;
  QPushButton* SBSalir;

  void FormCreate();
  void FormActivate() override;
  void SBModificarClick();  // F2
  void SBSeleccionaClick();
  void SBSalirClick();    // Esc
  void cambiar_grilla();  // F12

 protected:
  void FormClose() override;

 private:
  void filtrar_detalle();
  bool modo_seleccion_ = false;
};
