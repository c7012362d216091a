// The sales zones ("Zonas"), each with its sub-zones and their sectors, in three grids from top to bottom, and
// with the twelve accounts its customers' postings use in the local and the NIIF book (a double click on an
// account column picks it from the chart of that book). F2 stores the three levels in ONE transaction, so a new
// zone typed with its sub-zones and sectors is stored in one go; "F5:Selecciona" hands the current zone back.
// With CARTERA / GENERAL "FILTRAR ZONAS DE CARTERA POR AGENCIAS" = "SI" a user of a branch sees the zones of
// that branch and of every branch. Example: zone 06 SUROCCIDENTE with sub-zone 001 KENNEDY and its sector
// 000100 TIMIZA, typed and stored with one F2.
#pragma once

#include "ui/ventana.h"

class QFrame;
class QPushButton;

namespace kv {
class ClientDataSet;
class GrillaEdicion;
}  // namespace kv

class Tfzonas : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfzonas(QWidget* parent = nullptr);

  kv::ClientDataSet* CZonas;
  kv::ClientDataSet* CSubzonas;
  kv::ClientDataSet* CSectores;
  kv::ClientDataSet* CSucursales;
  kv::GrillaEdicion* DBGrid1;
  kv::GrillaEdicion* DBGrid2;
  kv::GrillaEdicion* DBGrid3;
  QFrame* Panel1;
  QPushButton* SBGrabar;
  QPushButton* SBSelecciona;
  QPushButton* SBSalir;

  // Opens the zones; false (after the message) when the user may not use the window.
  bool FormCreate();
  bool SBGrabarClick();
  void SBSeleccionaClick();
  // A double click on the zone grid: an account column opens its chart; any other does nothing.
  void DBGrid1DblClick(const QString& campo);

  static const QStringList& cuentas_locales();
  static const QStringList& cuentas_niif();

 protected:
  void FormClose() override;

 private:
  void zona_actual();
  void subzona_actual();
  void borrar_hijos_zona(kv::ClientDataSet& ds);
  void borrar_hijos_subzona(kv::ClientDataSet& ds);
  QString zona_, subzona_;
};
