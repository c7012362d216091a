// "Documentos por activo": the PDF documents of one asset, the current one shown beside the list straight from
// the database (no file is written), added with "F5:Nuevo" and deleted with "F3:Borrar" (option 12 of
// CONTABILIDAD). Example: COMP-001 lists 1 FACTURA DE COMPRA and 2 GARANTIA DEL FABRICANTE.
#pragma once

#include <QVariant>

#include "ui/ventana.h"

class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;
class VisorPdf;

namespace kv {
class ClientDataSet;
class Grilla;
class Navegador;
}  // namespace kv

class Tfdocsact : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfdocsact(QWidget* parent = nullptr);

  kv::ClientDataSet* QDocsact;
  kv::Grilla* DBGrid1;
  kv::Navegador* DBNavigator1;
  QToolButton* Refrescar;
  QLineEdit* ECodigo;
  QLineEdit* EDescripcion;
  VisorPdf* AcroPDF1;
  QFrame* Panel1;  // the buttons "F5:Nuevo" to "Esc:Salir"
  QPushButton* SBNuevo;
  QPushButton* SBBorrar;
  QPushButton* SBSalir;

  void FormCreate();
  void FormActivate() override;
  void SBNuevoClick();
  void SBBorrarClick();
  // The item whose file the viewer shows (0: none).
  int item_mostrado() const { return mostrado_.toInt(); }

 protected:
  void FormClose() override;

 private:
  void documento_actual();
  QString codigo_;
  QVariant mostrado_;
};
