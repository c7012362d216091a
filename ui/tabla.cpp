/*
 * Turns a grid's table into a file or a drawn report, reading the table without changing it.
 * Saving picks a builder by format: most formats are built whole in memory and then written in one
 * step, while the xlsx builder leaves the writing to its library. Drawing measures the texts
 * first, fixes the column widths from those measures, and then lays out rows from top to bottom,
 * sharing one vertical position that the page header resets. Measures are taken in points and
 * divided by 72, because the drawing is placed in inches.
 */
#include "ui/tabla.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <numeric>

#include "data/decimal.h"
#include "printing/instantanea.h"
#include "ui/libro_xls.h"

namespace kv {

// --- file types -------------------------------------------------------------------------------------------------

const QStringList& filtros_archivo() {
  // The entries follow the order of the first values of FormatoArchivo, so a position here matches
  // the format of the same number; Xlsx has no entry.
  static const QStringList f = {"Archivo texto (*.txt)", "Valores separados por comas (*.csv)", "Archivo HTML (*.htm)",
                                "Texto con formato (*.rtf)", "Libro de Microsoft Excel (*.xls)"};
  return f;
}

QString extension_archivo(FormatoArchivo formato) {
  switch (formato) {
    case FormatoArchivo::Texto:
      return "txt";
    case FormatoArchivo::Csv:
      return "csv";
    case FormatoArchivo::Html:
      return "htm";
    case FormatoArchivo::Rtf:
      return "rtf";
    case FormatoArchivo::Xls:
      return "xls";
    case FormatoArchivo::Xlsx:
      return "xlsx";
  }
  // Reached only by a value outside the enum.
  return "txt";
}

QString nombre_con_extension(const QString& nombre, FormatoArchivo formato) {
  QString ext = extension_archivo(formato);
  // Another extension is kept and added to: "lista.txt" saved as Csv becomes "lista.txt.csv",
  // while "lista.CSV" stays as it is.
  if (nombre.right(ext.size()).toUpper() == ext.toUpper()) return nombre;
  return nombre + "." + ext;
}

namespace {

void escribir_archivo(const QString& archivo, const QByteArray& datos) {
  QFile f(archivo);
  // The flush belongs to the check: QFile buffers its writes, so a full disk may show only there,
  // and the destructor's own close would report nothing.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(datos) != datos.size() || !f.flush())
    throw std::runtime_error(
        QString("No se pudo guardar el archivo %1: %2").arg(archivo, f.errorString()).toStdString());
}

// Types not listed here, unsigned integers among them, go to the spreadsheet as the text the grid
// shows.
bool es_numero_tabla(const QVariant& v) {
  int t = v.typeId();
  return t == qMetaTypeId<Decimal>() || t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Short ||
         t == QMetaType::Double;
}

QByteArray como_texto(const TablaGrilla& t) {
  QString s = t.titulos.join('\t') + '\n';
  for (const auto& fila : t.filas) {
    QStringList c;
    for (const auto& celda : fila) c << celda.texto;
    s += c.join('\t') + '\n';
  }
  return s.toUtf8();
}

QString campo_csv(const QString& v) {
  if (!v.contains(',') && !v.contains('"') && !v.contains('\n') && !v.contains('\r')) return v;
  QString e = v;
  // Quotes are doubled before the outer pair is added, or that pair would be doubled too. Example:
  // 5" tubo, rojo becomes "5"" tubo, rojo".
  e.replace("\"", "\"\"");
  return '"' + e + '"';
}

QByteArray como_csv(const TablaGrilla& t) {
  QString s;
  QStringList c;
  for (const auto& titulo : t.titulos) c << campo_csv(titulo);
  s += c.join(',') + "\r\n";
  for (const auto& fila : t.filas) {
    // The list still holds the previous line; without clearing it, each row would begin with the
    // cells of those before it.
    c.clear();
    for (const auto& celda : fila) c << campo_csv(celda.texto);
    s += c.join(',') + "\r\n";
  }
  // The byte-order mark lets spreadsheets read the accents as UTF-8.
  return QByteArray("\xEF\xBB\xBF") + s.toUtf8();
}

QByteArray como_html(const TablaGrilla& t) {
  QString s = "<html>\n<head>\n<meta charset=\"utf-8\">\n</head>\n<body>\n<table border=\"1\" cellspacing=\"0\">\n<tr>";
  for (const auto& titulo : t.titulos) s += "<th>" + titulo.toHtmlEscaped() + "</th>";
  s += "</tr>\n";
  for (const auto& fila : t.filas) {
    s += "<tr>";
    for (const auto& celda : fila) {
      s += "<td";
      if (celda.alineacion & Qt::AlignRight) s += " align=\"right\"";
      if (celda.fondo.isValid()) s += " bgcolor=\"" + celda.fondo.name() + "\"";
      s += ">";
      // Escaping comes before the blank entity and the font tag are added; done later, it would
      // show them as text.
      QString texto = celda.texto.toHtmlEscaped();
      if (texto.isEmpty()) texto = "&nbsp;";
      if (celda.color.isValid()) texto = "<font color=\"" + celda.color.name() + "\">" + texto + "</font>";
      s += texto + "</td>";
    }
    s += "</tr>\n";
  }
  s += "</table>\n</body>\n</html>\n";
  return s.toUtf8();
}

QString texto_rtf(const QString& v) {
  QString r;
  for (QChar ch : v) {
    ushort u = ch.unicode();
    if (ch == '\\' || ch == '{' || ch == '}')
      r += '\\' + QString(ch);
    else if (u == '\n')
      r += "\\line ";
    else if (u == '\r' || u == '\t')
      r += ' ';
    else if (u < 0x80)
      r += ch;
    else
      r += QString("\\u%1?").arg(short(u));  // RTF takes Unicode as signed 16-bit numbers
  }
  return r;
}

QByteArray como_rtf(const TablaGrilla& t) {
  // Colour table: entry 0 is the default; the rest are the colours the rows use.
  QList<QColor> colores;
  // Gives a colour its number in the table, adding it at its first use; equal colours share one
  // entry. The first colour sits at position 0 of the list and gets number 1, because number 0 is
  // the empty entry that opens the table.
  auto indice = [&](const QColor& c) {
    if (!c.isValid()) return 0;
    int i = colores.indexOf(c);
    if (i < 0) {
      colores << c;
      i = colores.size() - 1;
    }
    return i + 1;
  };
  // The body is built before the file's head, since building it is what fills the colour list the
  // head writes out.
  QString cuerpo;
  int total = 0;
  for (int a : t.anchos) total += std::max(a, 1);
  // 9000 twips: the width of a portrait page inside its margins.
  auto bordes = [&] {
    QString s = "\\trowd\\trgaph70";
    int x = 0;
    for (int i = 0; i < int(t.titulos.size()); ++i) {
      int a = i < int(t.anchos.size()) ? std::max(t.anchos[i], 1) : 1;
      // \cellx takes the right edge of a cell measured from the row's start, not its width, so the
      // widths are accumulated. Widths of 100 and 200 pixels give edges at 3000 and 9000. Without
      // any widths the columns share the page equally.
      x += total > 0 ? a * 9000 / total : 9000 / std::max<qsizetype>(t.titulos.size(), 1);
      s += QString("\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx%1").arg(x);
    }
    return s;
  };
  cuerpo += bordes();
  for (const auto& titulo : t.titulos) cuerpo += "\\pard\\intbl\\b " + texto_rtf(titulo) + "\\b0\\cell";
  cuerpo += "\\row\n";
  for (const auto& fila : t.filas) {
    // An RTF table has no layout of its own: each row must carry its cell edges and borders again.
    cuerpo += bordes();
    for (const auto& celda : fila) {
      // The blank after the colour number ends the control word; without it a cell starting with a
      // digit would change the number.
      cuerpo += QString("\\pard\\intbl%1\\cf%2 ")
                    .arg(celda.alineacion & Qt::AlignRight ? "\\qr" : "\\ql")
                    .arg(indice(celda.color));
      cuerpo += texto_rtf(celda.texto) + "\\cf0\\cell";
    }
    cuerpo += "\\row\n";
  }
  QString tabla_colores = "{\\colortbl;";
  for (const QColor& c : colores)
    tabla_colores += QString("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
  tabla_colores += "}";
  QString s = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}" + tabla_colores + "\n\\f0\\fs16\n" +
              cuerpo + "\\pard\\par\n}\n";
  return s.toLatin1();
}

void como_xlsx(const TablaGrilla& t, const QString& archivo) {
  QByteArray ruta = QFile::encodeName(archivo);
  lxw_workbook* libro = workbook_new(ruta.constData());
  if (!libro) throw std::runtime_error(QString("No se pudo guardar el archivo %1").arg(archivo).toStdString());
  lxw_worksheet* hoja = workbook_add_worksheet(libro, nullptr);
  lxw_format* negrita = workbook_add_format(libro);
  format_set_bold(negrita);
  lxw_format* monto = workbook_add_format(libro);
  format_set_num_format(monto, "#,##0.00");
  lxw_format* fecha = workbook_add_format(libro);
  format_set_num_format(fecha, "yyyy/mm/dd");
  lxw_format* fecha_hora = workbook_add_format(libro);
  format_set_num_format(fecha_hora, "yyyy/mm/dd hh:mm:ss");

  for (int c = 0; c < int(t.titulos.size()); ++c) {
    worksheet_write_string(hoja, 0, lxw_col_t(c), t.titulos[c].toUtf8().constData(), negrita);
    // The library measures columns in characters: 140 pixels become 20, while 10 are raised to 4
    // and 1000 are cut to 80.
    double ancho = c < int(t.anchos.size()) ? std::clamp(t.anchos[c] / 7.0, 4.0, 80.0) : 12.0;
    worksheet_set_column(hoja, lxw_col_t(c), lxw_col_t(c), ancho, nullptr);
  }
  for (size_t r = 0; r < t.filas.size(); ++r) {
    lxw_row_t fila = lxw_row_t(r + 1);
    const auto& celdas = t.filas[r];
    for (int c = 0; c < int(celdas.size()); ++c) {
      const CeldaGrilla& celda = celdas[c];
      const QVariant& v = celda.valor;
      lxw_col_t col = lxw_col_t(c);
      // A cell without a stored value still shows its text if it has one; otherwise nothing is
      // written for it.
      if (!v.isValid() || v.isNull()) {
        if (!celda.texto.isEmpty()) worksheet_write_string(hoja, fila, col, celda.texto.toUtf8().constData(), nullptr);
        continue;
      }
      // Decimal must be tested before es_numero_tabla, which accepts it too but leads to a cell
      // without the amount format.
      if (v.typeId() == qMetaTypeId<Decimal>()) {
        // The spreadsheet keeps numbers in binary floating point; the amount is shown with its two decimals.
        worksheet_write_number(hoja, fila, col, v.value<Decimal>().toDouble(), monto);
      } else if (es_numero_tabla(v)) {
        worksheet_write_number(hoja, fila, col, v.toDouble(), nullptr);
      } else if (v.typeId() == QMetaType::QDate) {
        QDate d = v.toDate();
        lxw_datetime dt = {d.year(), d.month(), d.day(), 0, 0, 0};
        worksheet_write_datetime(hoja, fila, col, &dt, fecha);
      } else if (v.typeId() == QMetaType::QDateTime) {
        QDateTime d = v.toDateTime();
        lxw_datetime dt = {d.date().year(), d.date().month(),  d.date().day(),
                           d.time().hour(), d.time().minute(), double(d.time().second())};
        worksheet_write_datetime(hoja, fila, col, &dt, fecha_hora);
      } else {
        worksheet_write_string(hoja, fila, col, celda.texto.toUtf8().constData(), nullptr);
      }
    }
  }
  // The library creates the file only at this call, so a bad path or a full disk shows up here.
  // The call also frees the workbook with its sheet and formats, none of which may be used
  // afterwards.
  lxw_error e = workbook_close(libro);
  if (e != LXW_NO_ERROR)
    throw std::runtime_error(
        QString("No se pudo guardar el archivo %1: %2").arg(archivo, QString::fromUtf8(lxw_strerror(e))).toStdString());
}

}  // namespace

// Where a builder returns bytes, they are complete before escribir_archivo empties the target, so
// a builder that throws leaves an existing file as it was.
void guardar_tabla(const TablaGrilla& tabla, FormatoArchivo formato, const QString& archivo) {
  switch (formato) {
    case FormatoArchivo::Texto:
      escribir_archivo(archivo, como_texto(tabla));
      break;
    case FormatoArchivo::Csv:
      escribir_archivo(archivo, como_csv(tabla));
      break;
    case FormatoArchivo::Html:
      escribir_archivo(archivo, como_html(tabla));
      break;
    case FormatoArchivo::Rtf:
      escribir_archivo(archivo, como_rtf(tabla));
      break;
    case FormatoArchivo::Xls:
      escribir_archivo(archivo, libro_xls(tabla));
      break;
    case FormatoArchivo::Xlsx:
      como_xlsx(tabla, archivo);
      break;
  }
}

// --- printing ---------------------------------------------------------------------------------------------------

namespace {

// Text measured in points (1/72 inch), the unit the drawing list's fonts are given in.
class Medida {
 public:
  // A one-pixel image set to 72 dots per inch serves only as the device fonts are measured for: on
  // it one pixel is one point, whatever the screen's resolution. In dots per metre that is 72 /
  // 0.0254 = 2834.6, rounded to 2835.
  Medida() : lienzo_(1, 1, QImage::Format_Mono) {
    const int ppm = int(std::lround(72 / 0.0254));
    lienzo_.setDotsPerMeterX(ppm);
    lienzo_.setDotsPerMeterY(ppm);
  }
  QFontMetricsF metricas(const impresion::FuenteDibujo& f) const {
    QFont q(f.familia);
    q.setPointSizeF(f.puntos);
    q.setBold(f.negrita);
    return QFontMetricsF(q, &lienzo_);
  }

 private:
  QImage lienzo_;
};

// The lines a text takes in a width (inches): broken at blanks, and inside a word wider than the width.
QStringList partir(const QString& texto, double ancho, const QFontMetricsF& fm) {
  const double puntos = ancho * 72;
  QStringList lineas;
  for (const QString& parrafo : texto.split('\n')) {
    QString linea;
    for (const QString& palabra : parrafo.split(' ')) {
      QString prueba = linea.isEmpty() ? palabra : linea + ' ' + palabra;
      if (fm.horizontalAdvance(prueba) <= puntos) {
        linea = prueba;
        continue;
      }
      if (!linea.isEmpty()) lineas << linea;
      linea = palabra;
      // Cuts off the longest head that fits until the rest fits. At least one character goes each
      // time, so the loop ends even in a column narrower than a letter. A word of 10 equal letters
      // where 4 fit gives lines of 4 and 4, and the last 2 stay open for the next word.
      while (linea.size() > 1 && fm.horizontalAdvance(linea) > puntos) {
        int n = linea.size() - 1;
        while (n > 1 && fm.horizontalAdvance(linea.left(n)) > puntos) --n;
        lineas << linea.left(n);
        linea = linea.mid(n);
      }
    }
    // Added even when empty, so a blank text still takes one line and its row keeps a height.
    lineas << linea;
  }
  return lineas;
}

}  // namespace

void dibujar_tabla(impresion::Instantanea& r, const TablaGrilla& t, const QString& titulo, const QDate& fecha,
                   QSizeF hoja) {
  using impresion::FuenteDibujo;
  const double margen = 0.5, relleno = 2.0 / 72;
  const QRectF area(margen, margen, hoja.width() - 2 * margen, hoja.height() - 2 * margen);
  const FuenteDibujo normal{.familia = "Arial", .puntos = 8};
  const FuenteDibujo negrita{.familia = "Arial", .puntos = 8, .negrita = true};
  const FuenteDibujo grande{.familia = "Arial", .puntos = 10, .negrita = true};
  const Medida medida;
  r.tamano = hoja;
  r.titulo = titulo;

  // Columns fitted to the page width: each as wide as its text on one line when the page allows it, else at
  // least as wide as its longest word, the rest of the page shared by what the columns would still take.
  const int ncol = int(t.titulos.size());
  std::vector<double> deseado(ncol, 0), minimo(ncol, 0);
  {
    // Titles are measured in bold because they are drawn in bold; the normal font would give them
    // too little room.
    const QFontMetricsF fn = medida.metricas(normal), fb = medida.metricas(negrita);
    auto medir_texto = [&](int c, const QString& texto, const QFontMetricsF& fm) {
      deseado[c] = std::max(deseado[c], fm.horizontalAdvance(texto) / 72);
      for (const QString& palabra : texto.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
        minimo[c] = std::max(minimo[c], fm.horizontalAdvance(palabra) / 72);
    };
    for (int c = 0; c < ncol; ++c) medir_texto(c, t.titulos[c], fb);
    for (const auto& fila : t.filas)
      for (int c = 0; c < ncol && c < int(fila.size()); ++c) medir_texto(c, fila[c].texto, fn);
    // A word longer than a good part of the page (a CUFE, a URL) is broken instead of squeezing the others.
    const double tope = area.width() * 0.4;
    // Each width gets the padding of both sides and one point more, so that rounding does not
    // break a text that just fits. The wanted width is never below the minimum, which the sharing
    // below relies on to avoid negative shares.
    for (int c = 0; c < ncol; ++c) {
      minimo[c] = std::min(minimo[c] + 2 * relleno + 1.0 / 72, tope);
      deseado[c] = std::max(deseado[c] + 2 * relleno + 1.0 / 72, minimo[c]);
    }
  }
  auto total = [](const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); };
  std::vector<double> anchos(ncol, 0);
  if (ncol > 0) {
    const double w = area.width(), d = total(deseado), m = total(minimo);
    // In each case the widths add up to w, here 7.5. Wanted 2 and 3 grow in proportion to 3 and
    // 4.5. Wanted 2 and 8 with minimums 1 and 2 leave 4.5 to share by what is lacking, 1 and 6,
    // giving about 1.64 and 5.86. Minimums that add up to 10 are all scaled by 0.75.
    for (int c = 0; c < ncol; ++c) {
      if (d <= w)
        anchos[c] = deseado[c] + (w - d) * deseado[c] / d;
      else if (m <= w)
        anchos[c] = minimo[c] + (w - m) * (deseado[c] - minimo[c]) / std::max(d - m, 1e-9);
      else
        anchos[c] = minimo[c] * w / m;
    }
  }

  int pagina = 0;
  double y = 0;
  auto alto_linea = [&](const FuenteDibujo& f) { return medida.metricas(f).height() / 72; };
  // Starts a page, except on the first call, which draws on the page already there, and leaves y
  // just below the double line. Whatever follows is placed from y, so this must run before any
  // row.
  auto cabecera = [&] {
    if (pagina > 0) r.nueva_pagina();
    ++pagina;
    r.color(Qt::black);
    r.fuente(normal);
    const double alto = alto_linea(normal);
    const QString texto = QString("Page. %1").arg(pagina);
    const double ancho = medida.metricas(normal).horizontalAdvance(texto) / 72;
    // Texts are placed by their baseline, hence the ascent added to the top edge.
    r.texto(QPointF(area.center().x() - ancho / 2, area.top() + medida.metricas(normal).ascent() / 72), texto);
    const double l = area.top() + alto + 2.0 / 72;
    r.pluma(0.5 / 72);
    r.linea(QPointF(area.left(), l), QPointF(area.right(), l));
    r.linea(QPointF(area.left(), l + 1.5 / 72), QPointF(area.right(), l + 1.5 / 72));
    y = l + 6.0 / 72;
  };
  struct Celdas {
    std::vector<QStringList> lineas;
    double alto = 0;
  };
  // Breaks each cell's text to its column and takes the row's height from the cell with most
  // lines. The broken lines are kept for dibujar_fila, so what is drawn agrees with the height
  // that decided the page break. A row shorter than the titles is filled with empty cells, and
  // cells beyond the last title are left out.
  auto medir = [&](const std::vector<CeldaGrilla>& celdas, const FuenteDibujo& f) {
    Celdas m;
    const QFontMetricsF fm = medida.metricas(f);
    int mas = 1;
    for (int c = 0; c < ncol; ++c) {
      QString texto = c < int(celdas.size()) ? celdas[c].texto : QString();
      m.lineas.push_back(partir(texto, std::max(anchos[c] - 2 * relleno, 0.05), fm));
      mas = std::max(mas, int(m.lineas.back().size()));
    }
    m.alto = mas * fm.height() / 72 + 2 * relleno;
    return m;
  };
  auto dibujar_fila = [&](const std::vector<CeldaGrilla>& celdas, const Celdas& m, const FuenteDibujo& f,
                          const QColor& fondo_fila) {
    const QFontMetricsF fm = medida.metricas(f);
    r.fuente(f);
    double x = area.left();
    for (int c = 0; c < ncol; ++c) {
      const QRectF celda(x, y, anchos[c], m.alto);
      const CeldaGrilla* cg = c < int(celdas.size()) ? &celdas[c] : nullptr;
      // The cell's own background wins over the row's; with neither valid nothing is filled.
      QColor fondo = cg && cg->fondo.isValid() ? cg->fondo : fondo_fila;
      // The fill goes first, then the frame, then the text, since later drawing covers earlier.
      // The frame leaves the colour grey, so the text colour is set again for each cell.
      if (fondo.isValid()) r.relleno(celda, fondo);
      r.color(Qt::gray);
      r.pluma(0.3 / 72);
      r.rectangulo(celda.topLeft(), celda.bottomRight());
      r.color(cg && cg->color.isValid() ? cg->color : QColor(Qt::black));
      const Qt::Alignment al = cg ? cg->alineacion : Qt::AlignLeft;
      double base = y + relleno + fm.ascent() / 72;
      for (const QString& linea : m.lineas[c]) {
        if (al & Qt::AlignRight) {
          r.texto_derecha(QPointF(celda.right() - relleno, base), linea);
        } else if (al & Qt::AlignHCenter) {
          r.texto(QPointF(celda.center().x() - fm.horizontalAdvance(linea) / 72 / 2, base), linea);
        } else {
          r.texto(QPointF(celda.left() + relleno, base), linea);
        }
        base += fm.height() / 72;
      }
      x += anchos[c];
    }
    // Moved only once the whole row is drawn, because its cells share the same top.
    y += m.alto;
  };
  std::vector<CeldaGrilla> titulos;
  for (const QString& s : t.titulos) {
    CeldaGrilla c;
    c.texto = s;
    // AlignCenter contains the AlignHCenter bit that dibujar_fila tests.
    c.alineacion = Qt::AlignCenter;
    titulos.push_back(c);
  }
  // Measured once for all pages, as the column widths no longer change.
  const Celdas medidas_titulos = medir(titulos, negrita);
  auto fila_titulos = [&] { dibujar_fila(titulos, medidas_titulos, negrita, QColor(224, 224, 224)); };

  cabecera();
  if (!titulo.isEmpty()) {
    r.fuente(grande);
    r.color(Qt::black);
    r.texto(QPointF(area.left(), y + medida.metricas(grande).ascent() / 72), titulo);
    y += alto_linea(grande) + 4.0 / 72;
  }
  fila_titulos();
  for (const auto& fila : t.filas) {
    const Celdas m = medir(fila, normal);
    // A row is not split: if it does not fit in what is left, it moves whole to a new page, under
    // repeated column titles.
    if (y + m.alto > area.bottom()) {
      cabecera();
      fila_titulos();
    }
    dibujar_fila(fila, m, normal, QColor());
  }
  // The date line needs its gap and one line of height; without that room it goes to a new page,
  // which gets the page header but no column titles.
  if (y + 4.0 / 72 + alto_linea(normal) > area.bottom()) cabecera();
  y += 4.0 / 72;
  r.fuente(normal);
  r.color(Qt::black);
  r.texto(QPointF(area.left(), y + medida.metricas(normal).ascent() / 72), "Impreso: " + fecha.toString("yyyy/MM/dd"));
}

}  // namespace kv
