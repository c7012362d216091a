// The additional data of one article (Tfdatosadicart): weight, sizes, a long description, the scale, decimal
// quantities and its named pictures, one added from a file by Tfnvaimgarti.
// Example: article 1001 gets weight 500 g and the picture "FRENTE"; a second picture "LADO" takes item 2.
#pragma once

#include <QByteArray>

#include "ui/ventana.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
class Enlaces;
class Grilla;
}  // namespace kv

class Tfdatosadicart : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfdatosadicart(QWidget* parent = nullptr);

  kv::ClientDataSet* CArticulo;
  kv::ClientDataSet* CFotos;
  kv::Grilla* DBGrid1;
  QLineEdit* EDescripcion;
  QLineEdit* EPeso;
  QLineEdit* ELargo;
  QLineEdit* EAncho;
  QLineEdit* EAlto;
  QPlainTextEdit* MObs;
  QCheckBox* CBPesoAuto;
  QCheckBox* CBDecimales;
  QLabel* Imagen;
  QFrame* Panel1;  // the buttons "F2: Grabar" to "Esc:Salir"
  QPushButton* SBGrabar;
  QPushButton* SBNuevo;
  QPushButton* SBBorrar;
  QPushButton* SBSalir;

  void FormCreate();
  void FormActivate() override;
  void SBGrabarClick();
  void SBNuevoClick();
  void SBBorrarClick();

 protected:
  void FormClose() override;

 private:
  void mostrar_imagen();
  kv::Enlaces* enlaces_ = nullptr;
  QString articulo_;
};

class Tfnvaimgarti : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfnvaimgarti(QWidget* parent = nullptr);

  QLineEdit* ECodigo;
  QLineEdit* EDescripcion;
  QLineEdit* ENombre;  // "Nombre imagen:"
  QPushButton* BImagen;
  QLabel* Imagen;
  QFrame* Panel1;  // the buttons "F2:Grabar" to "Esc:Cancela"
  QPushButton* SBGrabar;
  QPushButton* SBSalir;

  void FormCreate();
  void BImagenClick();
  void SBGrabarClick();
  const QByteArray& imagen() const { return imagen_; }

 private:
  QString articulo_;
  QByteArray imagen_;
};
