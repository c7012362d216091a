// The inventory groups with their subgroups (TFGrupinve): commissions, withholdings, the accounts of both books their
// articles post to, pictures and price lists; F2 stores them in one transaction and replicates them.
// Example: a new group 07 "PANADERIA" takes the five default accounts; "?1435" in "Cta. Inventario" opens the chart.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include "ui/ventana.h"

class QFrame;
class QLabel;
class QPushButton;

namespace kv {
class ClientDataSet;
class GrillaEdicion;
}  // namespace kv

class TFGrupinve : public kv::Ventana {
  Q_OBJECT
 public:
  explicit TFGrupinve(QWidget* parent = nullptr);

  kv::ClientDataSet* TGrupos;
  kv::ClientDataSet* TSubgrupos;
  kv::ClientDataSet* TListas;         // LISTA_GRUPOS of the current group
  kv::ClientDataSet* CListasPrecios;  // the price lists, for the names
  kv::GrillaEdicion* DBGrid1;         // groups
  kv::GrillaEdicion* DBGrid2;         // subgroups of the current group
  kv::GrillaEdicion* DBGrid3;         // price lists of the group
  QFrame* Panel1;                     // buttons
  QPushButton* SBGrabar;
  QPushButton* SBSelecciona;
  QPushButton* SBListas;
  QPushButton* BImagenGrupo;
  QPushButton* BImagenSubgrupo;
  QPushButton* SBSalir;
  QLabel* PanelEstado;  // "Actualizando información en la compañia ..."
  // "Imagen Grupo" / "Imagen Subgrupo": the picture, a click on it loads a file; "Cerrar" hides the panel.
  QFrame* PanelImagen;
  QLabel* LImagenTitulo;
  QPushButton* Imagen;
  QPushButton* BCerrarImagen;
  // "Listas de precios": the group's lists, "Grabar" stores them, "Cerrar" hides without storing.
  QFrame* PanelListas;
  QPushButton* BGrabarListas;
  QPushButton* BCerrarListas;

  void FormCreate();
  void FormActivate() override;

  void SBGrabarClick();
  void SBSeleccionaClick();
  void SBListasClick();
  void BGrabarListasClick();
  // The picture panel of the group (false) or of the subgroup (true).
  void mostrar_imagen(bool subgrupo);
  void ImagenClick();
  // Double click on a cell of the groups' grid (picture, account columns) or of the subgroups' grid.
  void DBGrid1DblClick(int fila, const QString& campo);
  void DBGrid2DblClick(int fila, const QString& campo);

 protected:
  void FormClose() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void filtrar_subgrupos();
  void cuenta_cambiada(const QString& campo);
  // Runs the chart picker of the book; true when an account was taken into the field.
  bool elegir_cuenta(const QString& campo, bool niif, const QString& inicial);
  void defectos_grupo(kv::ClientDataSet& ds);
  bool grabar_todo();
  void replicar();
  void pintar_imagen();
  void colocar_paneles();
  kv::ClientDataSet* ds_imagen() const;

  QList<QPair<QString, QString>> subgrupos_borrados_;  // stored (group, subgroup) keys deleted in the grid
  bool imagen_subgrupo_ = false;
  bool cambiando_cuenta_ = false;
};
