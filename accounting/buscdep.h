// "Depreciaciones": the depreciation runs and retirements (DEPRECIACION), filtered by words of the concept and a
// date from ("yyyymmdd"); F5 a new run, F4 the row's voucher in the voucher editor, F3 the row deleted with its
// detail and its voucher (Tfdmcnt::borre_depreciacion). Example: "Fecha:" 20261201 lists the rows of December on.
#pragma once

#include "ui/ventana.h"

class QFrame;
class QLineEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
class Grilla;
class Navegador;
}  // namespace kv

class Tfbuscdep : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfbuscdep(QWidget* parent = nullptr);

  kv::ClientDataSet* QDeprecia;
  QLineEdit* EConcepto;
  QLineEdit* EFecha;
  QPushButton* SBBuscar;
  kv::Grilla* DBGrid1;
  kv::Navegador* DBNavigator1;
  QFrame* Panel1;  // the buttons "F5: Nuevo" to "Esc:Salir"
  QPushButton* SBNuevo;
  QPushButton* SBModificar;
  QPushButton* SBEliminar;
  QPushButton* SBSalir;

  void FormCreate();
  void FormActivate() override;
  // The list with the filters; `orden` a column of the list (ascending) or empty for the numbering, newest first.
  void compone_query(const QString& orden = {});
  void SBNuevoClick();
  void SBModificarClick();
  void SBEliminarClick();
};
