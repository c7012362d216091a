// "Zonas" (Tfzonas): the sales zones with their sub-zones and sectors and the accounts their customers' postings
// use; F2 stores the three levels in one transaction.
// Example: zone 06 SUROCCIDENTE with sub-zone 001 KENNEDY and its sector 000100 TIMIZA, typed and stored with one F2.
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
  QFrame* Panel1;  // the buttons "F2: Grabar" to "Esc:Salir"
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
