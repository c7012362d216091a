// Prepared food (Tfarticulococi): an article's kitchen times with the minimum quantities to keep ready, and the
// kitchen's operators and functions; each window keeps its rows until F2 stores them in one transaction.
// Example: article 2001 with fixed time 5 and an empty operator time shows 5 and 0; F2 stores both.
#pragma once

#include "ui/ventana.h"

class QFrame;
class QLineEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
class GrillaEdicion;
}  // namespace kv

class Tfarticulococi : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfarticulococi(QWidget* parent = nullptr);

  kv::ClientDataSet* CMinimos;
  kv::GrillaEdicion* DBGrid1;
  QLineEdit* EProducto;  // code and description, read only
  QLineEdit* ETiempoF;
  QLineEdit* ETiempoO;
  QLineEdit* EColac;
  QFrame* Panel1;  // the buttons "F2: Grabar" to "Esc:Salir"
  QPushButton* SBGrabar;
  QPushButton* SBBuscar;  // "F9:Buscar"
  QPushButton* SBCocinero;
  QPushButton* SBFunciones;
  QPushButton* SBSalir;

  void FormCreate();
  void FormActivate() override;
  void SBGrabarClick();
  void SBBuscarClick();
  // "&Pegar": tab-separated rows (article, warehouse, day, start, end, minimum) become pending rows.
  void pegar();
  const QString& articulo() const { return articulo_; }

 protected:
  void FormClose() override;

 private:
  void mostrar_producto(const QString& codigo);
  QString articulo_;
  bool recargar_ = false;
};

// The catalogues of the kitchen: one grid over one table, numbered from the highest stored code.
class VentanaCatalogoCocina : public kv::Ventana {
  Q_OBJECT
 public:
  VentanaCatalogoCocina(QWidget* parent, const QString& tabla, const QString& clave, const QString& requerido);

  kv::ClientDataSet* TTabla;
  kv::GrillaEdicion* DBGrid1;
  QFrame* Panel1;  // the buttons "F2: Grabar" to "Esc:Salir"
  QPushButton* SBGrabar;
  QPushButton* SBSalir;

  void FormCreate();
  void FormActivate() override;
  void SBGrabarClick();
  int siguiente() const { return siguiente_; }

 protected:
  void FormClose() override;
  virtual void columnas() = 0;
  QString clave_;
  int siguiente_ = 1;
};

class Tfcocineros : public VentanaCatalogoCocina {
  Q_OBJECT
 public:
  explicit Tfcocineros(QWidget* parent = nullptr);
  QPushButton* SBFunciones;

 protected:
  void columnas() override;
};

class Tfcocinafunc : public VentanaCatalogoCocina {
  Q_OBJECT
 public:
  explicit Tfcocinafunc(QWidget* parent = nullptr);

 protected:
  void columnas() override;
};
