// The plain list of the articles (Tfarticulos): code, description and unit with a search, used as a picker, and its
// two small forms that create an article or change those three values.
// Example: "Descri&pción", "ARROZ", Buscar: the descriptions from "ARROZ" on; Enter on 1001 leaves "1001".
#pragma once

#include "ui/ventana.h"

class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace kv {
class ClientDataSet;
class Enlaces;
class Grilla;
class Navegador;
}  // namespace kv

class Tfarticulos : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfarticulos(QWidget* parent = nullptr);

  kv::ClientDataSet* CArticulos;
  QRadioButton* RaCodigo;       // "Códig&o"
  QRadioButton* RaDescripcion;  // "Descri&pción"
  QLineEdit* EBuscar;
  QCheckBox* ckDesorden;  // "Buscar e&n cualquier orden"
  QCheckBox* ckFiltros;   // "Habilitar filtros"
  QPushButton* SBBuscar;
  kv::Navegador* DBNavigator1;
  QToolButton* BRefrescar;
  kv::Grilla* DBGrid1;
  QPushButton* SBSelec;
  QPushButton* SBNuevo;
  QPushButton* SBModificar;
  QPushButton* SBBorrar;
  QPushButton* SBSaldos;
  QPushButton* SBSalir;

  void FormCreate();
  void FormActivate() override;
  // The statement of the last search (its text goes as a parameter).
  const QString& sentencia() const { return sentencia_; }

  void SBBuscarClick();
  void SBSelecClick();
  void SBNuevoClick();
  void SBModificarClick();
  void SBBorrarClick();
  // Enter: searches from the search box, otherwise chooses the current article.
  void Enter();

 protected:
  void FormClose() override;

 private:
  bool acceso(int opcion);
  void abrir(const QString& sql, const QVariantList& parametros);
  QString sentencia_;
  QVariantList parametros_;
};

// The form of one article's code, description and unit.
class FormaArticulo : public kv::Ventana {
  Q_OBJECT
 public:
  FormaArticulo(const QString& titulo, QWidget* parent);

  kv::ClientDataSet* CArticulo;
  kv::Enlaces* enlaces;
  QLineEdit* ECodigo;
  QLineEdit* EDes;
  QLineEdit* EUnidad;
  QPushButton* SBGrabar;
  QPushButton* SBSalir;

  // Posts and applies the row; the form closes only when the article was stored.
  void SBGrabarClick();

 protected:
  void FormClose() override;
  // Binds the three fields and the keys of both forms (after the layout made them).
  void construir_forma();
};

// "Nuevo artículo": a new article with the defaults of the list's quick form.
class Tfnvoarticulo : public FormaArticulo {
  Q_OBJECT
 public:
  explicit Tfnvoarticulo(QWidget* parent = nullptr);
  QPushButton* SBCancelar;  // "Esc:Cancelar"
  void FormCreate();
  // Drops what was typed and starts a fresh article; the form stays open.
  void Cancelar();
};

// "Modificar artículo": the code, description and unit of the article in Tfdm.codigo_articulo_lista.
class Tfedtarticulo : public FormaArticulo {
  Q_OBJECT
 public:
  explicit Tfedtarticulo(QWidget* parent = nullptr);
  void FormCreate();
};
