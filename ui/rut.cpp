#include "ui/rut.h"

#include <poppler-qt6.h>

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <memory>
#include <vector>

namespace kv::rut {

namespace {

struct Palabra {
  double x, y, alto;  // left edge, vertical centre and height, in points
  QString texto;
};

// The words of a page on their lines: words whose vertical centres lie within half a word's height belong to
// one line; a gap of n line pitches between two lines leaves n - 1 blank lines, as the form's empty rows.
QStringList lineas_pagina(std::vector<Palabra> palabras) {
  QStringList r;
  if (palabras.empty()) return r;
  std::sort(palabras.begin(), palabras.end(), [](const Palabra& a, const Palabra& b) { return a.y < b.y; });
  struct Linea {
    double y, alto;
    std::vector<Palabra> palabras;
  };
  std::vector<Linea> lineas;
  for (Palabra& p : palabras) {
    if (!lineas.empty() && std::abs(p.y - lineas.back().y) <= std::max(p.alto, lineas.back().alto) / 2) {
      lineas.back().palabras.push_back(std::move(p));
      continue;
    }
    lineas.push_back({p.y, p.alto, {std::move(p)}});
  }
  // The pitch: the smallest distance between two lines, never less than a word's height.
  double paso = 0;
  for (size_t i = 1; i < lineas.size(); ++i) {
    const double d = lineas[i].y - lineas[i - 1].y;
    if (paso == 0 || d < paso) paso = d;
  }
  for (size_t i = 0; i < lineas.size(); ++i) {
    if (i > 0 && paso > 0) {
      const int vacias = int(std::lround((lineas[i].y - lineas[i - 1].y) / paso)) - 1;
      for (int k = 0; k < vacias; ++k) r << QString();
    }
    auto& ps = lineas[i].palabras;
    std::sort(ps.begin(), ps.end(), [](const Palabra& a, const Palabra& b) { return a.x < b.x; });
    QStringList textos;
    for (const Palabra& p : ps) textos << p.texto;
    r << textos.join(' ');
  }
  return r;
}

QStringList lineas_documento(Poppler::Document* doc) {
  if (!doc || doc->isLocked()) throw ErrorRut("El archivo elegido no es un RUT en PDF que se pueda leer.");
  QStringList r;
  for (int i = 0; i < doc->numPages(); ++i) {
    std::unique_ptr<Poppler::Page> pagina(doc->page(i));
    if (!pagina) continue;
    std::vector<Palabra> palabras;
    for (const auto& caja : pagina->textList()) {
      const QRectF b = caja->boundingBox();
      palabras.push_back({b.left(), b.center().y(), b.height(), caja->text()});
    }
    r << lineas_pagina(std::move(palabras));
  }
  bool texto = false;
  for (const QString& l : r) texto = texto || !l.trimmed().isEmpty();
  if (!texto) throw ErrorRut("El PDF elegido no contiene texto: no es el RUT descargado de la DIAN.");
  return r;
}

QString sin_blancos(QString s) { return s.remove(' ').remove('\t'); }

}  // namespace

QStringList lineas_pdf_datos(const QByteArray& datos) {
  std::unique_ptr<Poppler::Document> doc(Poppler::Document::loadFromData(datos));
  return lineas_documento(doc.get());
}

QStringList lineas_pdf(const QString& ruta) {
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) throw ErrorRut("No se pudo leer el archivo " + ruta + ".");
  return lineas_pdf_datos(f.readAll());
}

void importar(const QStringList& lineas, const std::function<void(const QString& campo, const QString& valor)>& poner) {
  auto linea = [&](int n, const char* mensaje) -> QString {
    if (lineas.size() < n) throw ErrorRut(QString::fromUtf8(mensaje));
    return lineas.at(n - 1);
  };
  // Line 7: NIT and check digit, before the word "Impuestos".
  QString l = sin_blancos(linea(7, "No se encontró el campo NIT"));
  const int imp = l.indexOf("Impuestos");
  const QString nit_dv = imp < 0 ? QString() : l.left(imp).trimmed();
  poner("TERC_DV", nit_dv.right(1));
  poner("TERC_NIT", nit_dv.left(std::max<int>(0, nit_dv.size() - 1)));
  // Line 13: the person type in its last two characters.
  const QString tipo = linea(13, "No se encontró el tipo de persona").right(2).trimmed() == "1" ? "J" : "N";
  poner("TERC_TIPOID", tipo);
  const bool juridica = tipo == "J";
  if (juridica) {
    poner("TERC_NOM", linea(21, "No se encontró la razón social"));
  } else {
    const QStringList partes =
        linea(21, "No se encontraron apellidos y nombres").split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    const char* campos[] = {"TERC_APELLIDO1", "TERC_APELLIDO2", "TERC_NOMBRE1", "TERC_NOMBRE2"};
    for (int i = 0; i < 4 && i < partes.size(); ++i) poner(campos[i], partes.at(i));
  }
  const int d = juridica ? 0 : 2;
  // City line: the country is its first three digits, the city its last five.
  QString digitos = linea(29 + d, "No se encontro el código de municipio");
  digitos.remove(QRegularExpression("[^0-9]"));
  poner("PAIS_ID", digitos.left(3));
  poner("CIUD_COD", digitos.right(5));
  QString dir = linea(33 + d, "No se encontró la dirección");
  for (int i = 0; i < 3; ++i) dir.replace("  ", " ");
  poner("TERC_DIR", dir);
  poner("TERC_EMAIL", sin_blancos(linea(35 + d, "Línea fuera de rango").mid(23)));
  // Postal code from character 16 up to "44.Teléfono1", phone 1 up to "45.Teléfono2", phone 2 after it.
  const QString t = sin_blancos(linea(37 + d, "Línea fuera de rango"));
  const int t1 = t.indexOf("44.Teléfono1"), t2 = t.indexOf("45.Teléfono2");
  const int fin1 = t.indexOf("Teléfono1"), fin2 = t.indexOf("Teléfono2");
  poner("TERC_ZONAPOSTAL", t1 >= 15 ? t.mid(15, t1 - 15) : t.mid(15));
  poner("TERC_TEL", fin1 < 0 ? QString() : t.mid(fin1 + 9, t2 < 0 ? -1 : t2 - fin1 - 9));
  poner("TERC_CEL", fin2 < 0 ? QString() : t.mid(fin2 + 9));
}

}  // namespace kv::rut
