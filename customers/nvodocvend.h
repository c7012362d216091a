// A new document of a salesperson: its title and the PDF chosen, shown before it is stored. F2 stores it with
// the salesperson's next item number and closes; when the database refuses it the window stays with the file.
// A file that is no PDF is refused. The opener writes the code into Tfdmter.codigo_vendedor. Example: "CEDULA"
// and cedula.pdf stored for salesperson 1, who already had document 1, become document 2.
#pragma once

#include <QByteArray>

#include "ui/ventana.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class VisorPdf;

class Tfnvodocvend : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfnvodocvend(QWidget* parent = nullptr);

  QLabel* LVendedor;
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
  int vendedor_ = 0;
  QByteArray archivo_;
};
