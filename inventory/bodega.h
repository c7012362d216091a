// The warehouse catalogue (TFBodega): one row per warehouse with its flags and, per warehouse, its valid article
// groups; "F2: Grabar" stores every change at once and closes.
// Example: a new row shows "Activa", "Lotes" and "Fact." as S; groups added to warehouse 01 after its 1 to 3 are 4, 5.
#pragma once

#include <QStringList>

#include "ui/ventana.h"

class QFrame;
class QPushButton;
class QToolButton;

namespace kv {
class ClientDataSet;
class GrillaEdicion;
}  // namespace kv

class TFBodega : public kv::Ventana {
  Q_OBJECT
 public:
  explicit TFBodega(QWidget* parent = nullptr);

  kv::ClientDataSet* CBodega;
  kv::ClientDataSet* CBodgrupo;  // every group row; the panel shows the current warehouse's
  kv::ClientDataSet* CCentros;   // CENTROS: the sub-centres of each project
  kv::ClientDataSet* CProyectos;
  kv::ClientDataSet* CSubemp;    // SUCURSALES
  kv::ClientDataSet* CUsuarios;  // the log-in company's users, from the general database
  kv::ClientDataSet* CGrupo;
  kv::ClientDataSet* CSubgrupo;
  kv::GrillaEdicion* DBGridEh1;  // warehouses
  kv::GrillaEdicion* DBGridEh2;  // groups of the current warehouse
  QFrame* PanelGrupos;           // "Grupos validos"
  QFrame* Panel1;                // buttons
  QPushButton* SBGrabar;
  QPushButton* SpeedButton3;  // "F5:Grupos"
  QPushButton* SBCancelar;
  QPushButton* PngSpeedButton7;  // "F2:Aceptar"
  QToolButton* Cerrar;           // the group panel's close box

  QStringList lista_proyectos;
  QStringList lista_subcentros;
  int ultimo_item = 0;

  // false: the user is not an administrator (told).
  bool FormCreate();
  void SBGrabarClick();
  void SBCancelarClick();
  void SpeedButton3Click();
  void PngSpeedButton7Click();
  // Orders the rows by one of the grid's own columns (its field name); any other name is ignored.
  void ordenar(const QString& campo, bool descendente);

 protected:
  void FormClose() override;

 private:
  void subcentros();
  void filtrar_grupos();
  QString bodega_actual() const;
  QString bodega_proyecto() const;
  QString orden_;
  bool descendente_ = false;
};
