// The detail panels shown over the article windows, each with its own rows of the article and applied by its
// own button in one transaction (a refused row leaves the panel open and nothing of it stored): the branches
// where the article is active, its default warehouse per branch, and the specifications a sale of it asks for.
// Example: S+F6 in the editor of 1004 shows "Activo en " with PRINCIPAL; Insert, "NORTE", F2 stores the branch.
#pragma once

#include <QFrame>
#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSizeGrip;

namespace kv {
class ClientDataSet;
class GrillaEdicion;
}  // namespace kv

// The rows of one article in a grid, applied together.
class PanelDetalle : public QFrame {
 public:
  PanelDetalle(QWidget* padre, const QString& nombre_detalle);

  kv::ClientDataSet* detalle() const { return detalle_; }
  kv::GrillaEdicion* grilla() const { return grilla_; }
  const QString& articulo() const { return articulo_; }
  // Reads the article's rows and shows the panel with the focus in the grid.
  void abrir(const QString& articulo);
  // Applies every change in one transaction and hides the panel; false when refused (the panel stays open).
  bool grabar();
  // Drops the changes and hides the panel.
  void salir();
  // Rows typed or changed and not applied yet.
  bool pendiente() const;
  // Runs when the panel was applied or dropped and hidden (the window puts its focus back).
  std::function<void()> al_cerrar;

 protected:
  virtual void al_abrir() {}
  kv::ClientDataSet* detalle_;
  kv::GrillaEdicion* grilla_;
  QString articulo_;
  bool colocado_ = false;  // placed at its first showing; later it stays where the user left it
};

// "Activo en ": the branches where the article is sold (ARTICULOS_SUCURSAL), picked by name.
class PanelSucursales : public PanelDetalle {
 public:
  explicit PanelSucursales(QWidget* padre);
  kv::ClientDataSet* TSucursales;
  QPushButton* BGrabar;  // "F2:Grabar"
  QPushButton* BSalir;   // "Esc:Salir"

 protected:
  void al_abrir() override;
};

// "Bodega predeterminada": the warehouse each branch takes the article from (ARTICULO_BODEGA), and the
// article's default warehouse for purchases, which is saved with the article.
class PanelBodegas : public PanelDetalle {
 public:
  explicit PanelBodegas(QWidget* padre);
  kv::ClientDataSet* TSucursales;
  kv::ClientDataSet* TBodegas;
  QComboBox* CBBodcmp;   // "Bod predet. compras:", bound by the window to ARTI_BODCMP
  QPushButton* BGrabar;  // "F2:Grabar"
  QPushButton* BSalir;   // "Esc:Salir"
  // Reads the warehouses (the purchases list needs them before the panel is shown).
  void abrir_bodegas();

 protected:
  void al_abrir() override;
};

// "Especificaciones": what a sale of the article asks for, numbered in order; the options of a "Lista" are
// typed separated by commas, and only a "Lista" takes them. The panel is moved by its title and resized by
// its corner.
class PanelEspecificaciones : public PanelDetalle {
 public:
  explicit PanelEspecificaciones(QWidget* padre);
  kv::ClientDataSet* TTipos;
  QLabel* LTitulo;
  QSizeGrip* Esquina;
  QCheckBox* ckGenordped;   // "Generar orden producción en pedido", bound by the window to ARTI_GENORDPED
  QPushButton* BContinuar;  // "Continuar"
  int ultimo_item() const { return ultimo_item_; }

 protected:
  void al_abrir() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  int ultimo_item_ = 0;
  QPoint arrastre_;  // where the title was taken, in the parent's coordinates; null when not dragging
};
