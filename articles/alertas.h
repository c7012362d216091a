// Dated reminders of one article (Tfalertas), shown in the status bar while a document line takes it, and the PDF
// documents attached to it with a viewer (Tfdocsarti), kept in the database.
// Example: 1001's alert "Revisar fecha de vencimiento" from 2026/12/01 to 2026/12/31 and its "Ficha técnica".
#pragma once

#include <QByteArray>

#include "ui/ventana.h"

class QFrame;
class QLineEdit;
class QPushButton;
class VisorPdf;

namespace kv {
class ClientDataSet;
class Grilla;
class GrillaEdicion;
}  // namespace kv

class Tfalertas : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfalertas(QWidget* parent = nullptr);

  kv::ClientDataSet* CAlertas;
  kv::GrillaEdicion* DBGrid1;
  QFrame* Panel1;  // the buttons "F2: Grabar" to "Esc:Salir"
  QPushButton* SBGrabar;
  QPushButton* SBSalir;

  void FormCreate();
  void FormActivate() override;
  void SBGrabarClick();

 protected:
  void FormClose() override;

 private:
  QString articulo_;
  int ultimo_ = 0;
};

class Tfdocsarti : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfdocsarti(QWidget* parent = nullptr);

  kv::ClientDataSet* CDocumentos;
  kv::Grilla* DBGrid1;
  QLineEdit* ECodigo;
  QLineEdit* EDescripcion;
  VisorPdf* Visor;
  QFrame* Panel1;  // the buttons "F5:Nuevo" to "Esc:Salir"
  QPushButton* SBNuevo;
  QPushButton* SBBorrar;
  QPushButton* SBSalir;

  void FormCreate();
  void FormActivate() override;
  void SBNuevoClick();
  void SBBorrarClick();

 protected:
  void FormClose() override;

 private:
  void mostrar_documento();
  QString articulo_;
  QVariant mostrado_;  // the item in the viewer
};

class Tfnvodocarti : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfnvodocarti(QWidget* parent = nullptr);

  QLineEdit* ECodigo;
  QLineEdit* EDescripcion;
  QLineEdit* ETitulo;  // "Título doc.:"
  QPushButton* BArchivo;
  VisorPdf* Visor;
  QFrame* Panel1;  // the buttons "F2:Grabar" to "Esc:Cancela"
  QPushButton* SBGrabar;
  QPushButton* SBSalir;

  void FormCreate();
  void BArchivoClick();
  void SBGrabarClick();
  const QByteArray& documento() const { return documento_; }

 protected:
  void FormClose() override;

 private:
  QString articulo_;
  QByteArray documento_;
};
