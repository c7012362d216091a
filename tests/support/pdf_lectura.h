// Reads a printed PDF back for checks: the words of each page with their boxes (in points from the page's
// top-left corner, 72 to the inch) and the page rendered as an image. Example: a test finds «PASAN» on
// page 1 and checks that its left edge stands at layout X 1200.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace Poppler {
class Document;
}

namespace kv::test {

struct PalabraPdf {
  QString texto;
  QRectF caja;  // points
};

class LectorPdf {
 public:
  explicit LectorPdf(const QString& ruta);
  static LectorPdf desde_datos(const QByteArray& datos);
  ~LectorPdf();
  LectorPdf(LectorPdf&&) noexcept;

  bool valido() const { return doc_ != nullptr; }
  int paginas() const;
  // The document's title (its information dictionary's "Title").
  QString titulo() const;
  // The names of the fonts the document embeds or names (e.g. "LiberationSans-Italic").
  QStringList fuentes() const;
  QSizeF tamano(int pagina) const;  // points
  std::vector<PalabraPdf> palabras(int pagina) const;
  // The words of a page as lines of text, top to bottom, words left to right joined by one blank.
  QStringList renglones(int pagina) const;
  // The box of a run of consecutive words on one line equal to `frase` (words separated by blanks);
  // nullopt when the page does not hold it. `desde` skips that many earlier matches.
  std::optional<QRectF> buscar(int pagina, const QString& frase, int desde = 0) const;
  int contar(int pagina, const QString& frase) const;
  // The page rendered at `ppp` dots per inch; `recorte` (pixels at that resolution) renders only that part.
  QImage imagen(int pagina, double ppp, const QRect& recorte = {}) const;

 private:
  LectorPdf() = default;
  std::unique_ptr<Poppler::Document> doc_;
};

// A bar code or QR symbol found on a picture by zbarimg: its kind ("CODE-128", "QR-Code") and its text (line
// ends as "\n").
struct CodigoLeido {
  QString tipo;
  QString texto;
};
std::vector<CodigoLeido> leer_codigos(const QImage& imagen);

}  // namespace kv::test
