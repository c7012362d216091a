/*
 * Opens a PDF with Poppler and answers questions about its text and look, with a separate reader
 * for bar codes on a rendered image. Text questions build on each other: palabras gives the boxed
 * words, lineas groups them into rows, and renglones and buscar work on those rows, with contar
 * repeating buscar. Nothing is cached, so each call reads the page again. A document that did not
 * load gives empty results instead of an error.
 */
#include "tests/support/pdf_lectura.h"

#include <poppler-qt6.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace kv::test {

LectorPdf::LectorPdf(const QString& ruta) : doc_(Poppler::Document::load(ruta)) {
  // A file that still needs a password is dropped, so valido() is false for it and the other
  // methods answer as for a file that did not load.
  if (doc_ && doc_->isLocked()) doc_.reset();
}

LectorPdf LectorPdf::desde_datos(const QByteArray& datos) {
  LectorPdf l;
  l.doc_ = Poppler::Document::loadFromData(datos);
  return l;
}

// Defaulted here, not in the header, because unique_ptr needs the complete Poppler::Document to
// delete it and the header only declares the class.
LectorPdf::~LectorPdf() = default;
LectorPdf::LectorPdf(LectorPdf&&) noexcept = default;

QString LectorPdf::titulo() const { return doc_ ? doc_->info(QStringLiteral("Title")) : QString(); }

int LectorPdf::paginas() const { return doc_ ? doc_->numPages() : 0; }

QStringList LectorPdf::fuentes() const {
  QStringList r;
  if (!doc_) return r;
  for (const auto& f : doc_->fonts()) r << f.name();
  return r;
}

QSizeF LectorPdf::tamano(int pagina) const {
  if (!doc_) return {};
  // Poppler counts pages from 0 and gives null for one that does not exist, hence the second
  // check.
  auto p = doc_->page(pagina);
  return p ? p->pageSizeF() : QSizeF();
}

std::vector<PalabraPdf> LectorPdf::palabras(int pagina) const {
  std::vector<PalabraPdf> r;
  if (!doc_) return r;
  auto p = doc_->page(pagina);
  if (!p) return r;
  for (const auto& t : p->textList()) r.push_back({t->text(), t->boundingBox()});
  return r;
}

namespace {

// Words grouped in lines by the vertical centre of their boxes, each line left to right.
std::vector<std::vector<PalabraPdf>> lineas(std::vector<PalabraPdf> ps) {
  std::sort(ps.begin(), ps.end(),
            [](const PalabraPdf& a, const PalabraPdf& b) { return a.caja.center().y() < b.caja.center().y(); });
  std::vector<std::vector<PalabraPdf>> r;
  for (const auto& p : ps) {
    if (!r.empty()) {
      const QRectF& u = r.back().front().caja;
      // Each word is measured against the first one of the current row, so a row cannot drift
      // downwards word by word. With boxes 10 high and a first centre at 100, a centre at 104
      // joins (4 < 5) and one at 105 starts a new row.
      if (std::abs(u.center().y() - p.caja.center().y()) < std::min(u.height(), p.caja.height()) / 2) {
        r.back().push_back(p);
        continue;
      }
    }
    r.push_back({p});
  }
  for (auto& l : r)
    std::sort(l.begin(), l.end(),
              [](const PalabraPdf& a, const PalabraPdf& b) { return a.caja.left() < b.caja.left(); });
  return r;
}

}  // namespace

QStringList LectorPdf::renglones(int pagina) const {
  QStringList r;
  for (const auto& l : lineas(palabras(pagina))) {
    QStringList ws;
    for (const auto& w : l) ws << w.texto;
    r << ws.join(' ');
  }
  return r;
}

std::optional<QRectF> LectorPdf::buscar(int pagina, const QString& frase, int desde) const {
  const QStringList buscadas = frase.split(' ', Qt::SkipEmptyParts);
  if (buscadas.isEmpty()) return std::nullopt;
  for (const auto& l : lineas(palabras(pagina))) {
    // Written as a sum because l.size() - buscadas.size() would wrap round, being unsigned, on a
    // row shorter than the phrase.
    for (size_t i = 0; i + buscadas.size() <= l.size(); ++i) {
      bool igual = true;
      for (int k = 0; k < buscadas.size() && igual; ++k) igual = l[i + k].texto == buscadas[k];
      if (!igual) continue;
      // Counts down over whole matches: with desde = 1 the first match is skipped and the second
      // returned. Matches may overlap, since i moves on one word at a time: "a a" is found twice
      // in "a a a".
      if (desde-- > 0) continue;
      QRectF caja = l[i].caja;
      for (int k = 1; k < buscadas.size(); ++k) caja = caja.united(l[i + k].caja);
      return caja;
    }
  }
  return std::nullopt;
}

// Asks for match 0, 1, 2... until buscar finds none, so the number of the first miss is the count.
// A blank phrase gives 0.
int LectorPdf::contar(int pagina, const QString& frase) const {
  int n = 0;
  while (buscar(pagina, frase, n)) ++n;
  return n;
}

QImage LectorPdf::imagen(int pagina, double ppp, const QRect& recorte) const {
  if (!doc_) return {};
  auto p = doc_->page(pagina);
  if (!p) return {};
  if (recorte.isNull()) return p->renderToImage(ppp, ppp);
  return p->renderToImage(ppp, ppp, recorte.x(), recorte.y(), recorte.width(), recorte.height());
}

std::vector<CodigoLeido> leer_codigos(const QImage& imagen) {
  QTemporaryDir dir;
  const QString ruta = dir.filePath("pagina.png");
  if (!imagen.save(ruta)) return {};
  QProcess p;
  p.start("zbarimg", {"-q", "--xml", ruta});
  if (!p.waitForFinished(20000)) return {};
  std::vector<CodigoLeido> r;
  QXmlStreamReader xml(p.readAllStandardOutput());
  QString tipo;
  while (!xml.atEnd()) {
    xml.readNext();
    // The kind stands on the symbol element and the text in a data element inside it, so the kind
    // is kept until the text comes.
    if (xml.isStartElement() && xml.name() == QLatin1String("symbol"))
      tipo = xml.attributes().value("type").toString();
    else if (xml.isStartElement() && xml.name() == QLatin1String("data"))
      r.push_back({tipo, xml.readElementText()});
  }
  return r;
}

}  // namespace kv::test
