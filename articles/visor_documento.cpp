/*
 * Draws a PDF held in memory as a column of page images inside a scroll area. cargar empties the
 * column, parses the bytes and adds a label for each page it draws; es_pdf makes the same parse
 * without touching a viewer. The labels live in the layout of hojas_, and paginas_ counts the
 * pages really drawn.
 */
#include "articles/visor_documento.h"

#include <poppler-qt6.h>

#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr double kPuntosPorPulgada = 96.0;
constexpr int kMaximoPaginas = 50;  // a technical sheet or a certificate; a huge file does not freeze the window
}  // namespace

VisorDocumento::VisorDocumento(QWidget* padre) : QScrollArea(padre) {
  setObjectName("VisorDocumento");
  hojas_ = new QWidget;
  capa_ = new QVBoxLayout(hojas_);
  capa_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  setWidget(hojas_);
  setWidgetResizable(true);
  setBackgroundRole(QPalette::Dark);
}

void VisorDocumento::limpiar() {
  // takeAt hands over the layout item but leaves its widget on the sheet, so both are deleted;
  // without the first delete the old pages would stay visible.
  while (QLayoutItem* i = capa_->takeAt(0)) {
    delete i->widget();
    delete i;
  }
  paginas_ = 0;
}

bool VisorDocumento::es_pdf(const QByteArray& datos) {
  if (!datos.startsWith("%PDF-")) return false;
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(datos);
  return doc && !doc->isLocked() && doc->numPages() > 0;
}

bool VisorDocumento::cargar(const QByteArray& datos) {
  limpiar();
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(datos);
  if (!doc || doc->isLocked()) {
    capa_->addWidget(new QLabel("El documento no es un PDF que se pueda mostrar."));
    return false;
  }
  doc->setRenderHint(Poppler::Document::Antialiasing);
  doc->setRenderHint(Poppler::Document::TextAntialiasing);
  const int n = std::min(doc->numPages(), kMaximoPaginas);
  for (int i = 0; i < n; ++i) {
    std::unique_ptr<Poppler::Page> p = doc->page(i);
    // A page that cannot be opened is skipped and not counted, so paginas_ may end below n.
    if (!p) continue;
    auto* hoja = new QLabel;
    hoja->setPixmap(QPixmap::fromImage(p->renderToImage(kPuntosPorPulgada, kPuntosPorPulgada)));
    capa_->addWidget(hoja);
    ++paginas_;
  }
  return paginas_ > 0;
}
