// "Recurso Humano" (Tfbuscprefiles): the labour profiles, a kind of worker with its value per minute that a product's
// labour lines take as their price, listed, found, picked, and created or edited in two small forms.
// Example: "Descri&pción", "COC", "Buscar e&n cualquier orden": the profiles whose name holds "COC".
#pragma once

#include "ui/ventana.h"

class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kv {
class ClientDataSet;
class Enlaces;
class Grilla;
class Navegador;
}  // namespace kv

class Tfbuscprefiles : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfbuscprefiles(QWidget* parent = nullptr);

  kv::ClientDataSet* CPerfiles;
  QRadioButton* RaCodigo;       // "Códig&o"
  QRadioButton* RaDescripcion;  // "Descri&pción"
  QLineEdit* EBuscar;
  QCheckBox* ckDesorden;  // "Buscar e&n cualquier orden"
  QCheckBox* ckFiltros;   // "Habilitar filtros"
  QPushButton* SBBuscar;
  kv::Navegador* DBNavigator1;
  kv::Grilla* DBGrid1;
  QPushButton* SBNuevo;
  QPushButton* SBModificar;
  QPushButton* SBBorrar;
  QPushButton* SBSelecciona;

  void FormCreate();
  void FormActivate() override;
  void SBBuscarClick();
  void SBNuevoClick();
  void SBModificarClick();
  void SBBorrarClick();
  void SBSeleccionaClick();
  void Enter();

 protected:
  void FormClose() override;

 private:
  void abrir(const QString& sql, const QVariantList& parametros);
};

// The form both profile windows share: code, description and value per minute.
class FormaPerfil : public kv::Ventana {
  Q_OBJECT
 public:
  FormaPerfil(const QString& titulo, QWidget* parent);

  kv::ClientDataSet* CPerfil;
  kv::Enlaces* enlaces;
  QLineEdit* ECodigo;
  QLineEdit* ENombre;
  QLineEdit* EValor;
  QPushButton* SBGrabar;
  QPushButton* SBCancelar;

  void SBGrabarClick();
  void SBCancelarClick();

 protected:
  void FormClose() override;
};

class Tfnvoperfil : public FormaPerfil {
  Q_OBJECT
 public:
  explicit Tfnvoperfil(QWidget* parent = nullptr);
  void FormCreate();
};

class Tfedtperfil : public FormaPerfil {
  Q_OBJECT
 public:
  explicit Tfedtperfil(QWidget* parent = nullptr);
  void FormCreate();
};
