// "Registrar documento al activo" (Tfnvodocact): a PDF attached to an asset under a title; the asset's next item is
// taken when it is stored.
// Example: a second document of COMP-001 is stored as item 3 when items 1 and 2 exist.
#pragma once

#include <QByteArray>

#include "ui/ventana.h"

class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;
class VisorPdf;

class Tfnvodocact : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfnvodocact(QWidget* parent = nullptr);

  QLineEdit* ECodigo;
  QLineEdit* EDescripcion;
  QLineEdit* DBEdit1;         // "Título doc.:"
  QToolButton* SpeedButton1;  // "..."
  VisorPdf* AcroPDF1;
  QFrame* Panel1;  // the buttons "F2:Grabar" to "Esc:Cancela"
  QPushButton* SBGrabar;
  QPushButton* SBCancela;

  void FormCreate();
  void SpeedButton1Click();
  void SBGrabarClick();
  const QByteArray& archivo() const { return archivo_; }
  // The item the last F2 stored (0: none yet).
  int item_grabado() const { return item_; }

 protected:
  void FormClose() override;

 private:
  QString codigo_;
  QByteArray archivo_;
  int item_ = 0;
};
