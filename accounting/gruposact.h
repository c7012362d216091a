// "Grupos de activos" (Tfgruposact): each asset group's default depreciation months in both books, its method and
// its subgroups; "F2:Modificar" stores every change at once.
// Example: group 3 EQUIPO DE COMPUTO, 60 months local and 72 NIIF, subgroup 1 COMPUTADORES.
#pragma once

#include "ui/ventana.h"

class QFrame;
class QPushButton;

namespace kv {
class ClientDataSet;
class GrillaEdicion;
}  // namespace kv

class Tfgruposact : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfgruposact(QWidget* parent = nullptr);

  kv::ClientDataSet* TActivogr;
  kv::ClientDataSet* TActivosg;
  kv::ClientDataSet* CMetodos;
  kv::GrillaEdicion* DBGrid1;  // groups
  kv::GrillaEdicion* DBGrid2;  // subgroups of the current group
  QFrame* Panel1;              // the buttons "F2:Modificar" to "Esc:Salir"
  QPushButton* SBModificar;
  QPushButton* SBSelecciona;
  QPushButton* SBSalir;

  void FormCreate();
  void FormActivate() override;
  void SBModificarClick();
  void SBSeleccionaClick();
  // F12: from the groups to the subgroups and back.
  void cambiar_grilla();

 protected:
  void FormClose() override;

 private:
  void filtrar_subgrupos();
  void grupo_cambiado(const QVariant& anterior, const QVariant& nuevo);
};
