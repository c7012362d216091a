// The viewer of an article's attached PDF: its pages drawn from the bytes in memory, one under the other,
// scrolled with the keys or the wheel. Nothing is written to disk.
#pragma once

#include <QByteArray>
#include <QScrollArea>

class QVBoxLayout;

class VisorDocumento : public QScrollArea {
  Q_OBJECT
 public:
  explicit VisorDocumento(QWidget* padre = nullptr);

  // Shows the document; false (and an empty viewer with a note) when it is not a PDF that can be read.
  bool cargar(const QByteArray& datos);
  void limpiar();
  int paginas() const { return paginas_; }
  // True when the bytes are a PDF that can be opened.
  static bool es_pdf(const QByteArray& datos);

 private:
  QWidget* hojas_;
  QVBoxLayout* capa_;
  int paginas_ = 0;
};
