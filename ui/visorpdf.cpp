/*
 * Draws the pages of a PDF as images, one label per page, stacked in a column inside a scroll
 * area. A load that fails also empties the viewer, so pages of an earlier document do not stay on
 * screen.
 */
#include "ui/visorpdf.h"

#include <poppler-qt6.h>

#include <QFile>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr double kPuntosPorPulgada = 96.0;
constexpr int kMaximoPaginas =
    50;  // a note's attachment, a technical sheet or a certificate; a huge file does not freeze the window
}  // namespace

VisorPdf::VisorPdf(QWidget* padre) : QScrollArea(padre) {
  setObjectName("VisorPdf");
  hojas_ = new QWidget;
  capa_ = new QVBoxLayout(hojas_);
  capa_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  setWidget(hojas_);
  setWidgetResizable(true);
  setBackgroundRole(QPalette::Dark);
}

void VisorPdf::limpiar() {
  // takeAt hands over the layout item but does not delete its widget, so both are deleted here.
  // The label with the failure message goes the same way.
  while (QLayoutItem* i = capa_->takeAt(0)) {
    delete i->widget();
    delete i;
  }
  paginas_ = 0;
  archivo_.clear();
}

bool VisorPdf::es_pdf(const QByteArray& datos) {
  if (!datos.startsWith("%PDF-")) return false;
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(datos);
  return doc && !doc->isLocked() && doc->numPages() > 0;
}

bool VisorPdf::cargar_archivo(const QString& ruta) {
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) {
    limpiar();
    return false;
  }
  const bool ok = cargar_datos(f.readAll());
  // Set after loading, because cargar_datos clears archivo_ through limpiar.
  if (ok) archivo_ = ruta;
  return ok;
}

bool VisorPdf::cargar_datos(const QByteArray& datos) {
  limpiar();
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(datos);
  if (!doc || doc->isLocked()) {
    capa_->addWidget(new QLabel("El archivo adjunto no es un PDF que se pueda mostrar."));
    return false;
  }
  doc->setRenderHint(Poppler::Document::Antialiasing);
  doc->setRenderHint(Poppler::Document::TextAntialiasing);
  const int n = std::min(doc->numPages(), kMaximoPaginas);
  for (int i = 0; i < n; ++i) {
    std::unique_ptr<Poppler::Page> p = doc->page(i);
    if (!p) continue;
    auto* hoja = new QLabel;
    hoja->setPixmap(QPixmap::fromImage(p->renderToImage(kPuntosPorPulgada, kPuntosPorPulgada)));
    capa_->addWidget(hoja);
  }
  // The document's full count, not the number drawn: a file of 120 pages gives 120 here with at
  // most 50 on screen.
  paginas_ = doc->numPages();
  return true;
}
