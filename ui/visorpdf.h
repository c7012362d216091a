// The PDF viewer of the notes and documents windows and of an article's attached documents: the pages of one PDF drawn
// one under the other from the bytes in memory, scrolled with the keys or the wheel. A file that is not a readable PDF
// leaves the viewer empty and says so in its place.
#pragma once

#include <QByteArray>
#include <QScrollArea>

class QLabel;
class QVBoxLayout;

class VisorPdf : public QScrollArea {
  Q_OBJECT
 public:
  explicit VisorPdf(QWidget* padre = nullptr);

  // Shows the file; false when it is not a PDF that can be read.
  bool cargar_archivo(const QString& ruta);
  bool cargar_datos(const QByteArray& datos);
  // Releases the document shown.
  void limpiar();

  int paginas() const { return paginas_; }
  // True when the bytes are a PDF that can be opened (it starts as one, is not locked and has a page).
  static bool es_pdf(const QByteArray& datos);
  // The file shown last (empty when data or nothing was loaded).
  const QString& archivo() const { return archivo_; }

 private:
  QWidget* hojas_;
  QVBoxLayout* capa_;
  int paginas_ = 0;
  QString archivo_;
};
