// A new document of a third party: its title and the PDF chosen, shown before it is stored. F2 stores it with
// the NIT's next item number and closes; when the database refuses it the window stays with the file. A file
// that is no PDF is refused. The opener writes the NIT into Tfdmter.nit_tercero. Example: "RUT 2026" and
// rut.pdf stored for 800123456, which already had document 1, become document 2.
#pragma once

#include <QByteArray>

#include "ui/ventana.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class VisorPdf;

class Tfnvodocterc : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfnvodocterc(QWidget* parent = nullptr);

  QLabel* LTercero;
  QLineEdit* ETitulo;  // "Título doc.:"
  QToolButton* BArchivo;
  VisorPdf* AcroPDF1;
  QFrame* Panel1;
  QPushButton* SBGrabar;
  QPushButton* SBSalir;

  void FormCreate();
  void BArchivoClick();
  void SBGrabarClick();
  const QByteArray& archivo() const { return archivo_; }

 protected:
  void FormClose() override;

 private:
  QString nit_;
  QByteArray archivo_;
};
