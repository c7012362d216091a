/*
 * Shows a client dataset as a grid with a filter row and lets the user copy, print or save its
 * rows. Data climbs through a chain of models: DataSetModel, then ModeloGrilla for check boxes and
 * colours, then FiltroGrilla for filters, sorting and stripes, and Grilla displays the result.
 * Grilla::tabla() takes a snapshot of what is shown, with texts, raw values and colours, and the
 * file writers and imprimir_tabla() work from that snapshot alone. The cursor is kept in step both
 * ways: seguir_cursor() moves the dataset and reponer_cursor() moves the view, and both stop when
 * the positions already agree.
 */
#include "cash/grilla.h"

#include <xlsxwriter.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QVBoxLayout>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/modelo.h"
#include "platform/dialogos.h"

namespace kv {

// --- file types -------------------------------------------------------------------------------------------------

const QStringList& filtros_archivo() {
  // Guardarseleccin1Click() converts the index chosen in this list straight to FormatoArchivo, so
  // the order here has to be that of the enum's values.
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
  }
  // Reached for a value outside the enumerators, which is then treated as text.
  return "txt";
}

// Compares the last three characters, ignoring case: "ventas.TXT" saved as text keeps its name,
// while "ventas.csv" saved as text becomes "ventas.csv.txt".
QString nombre_con_extension(const QString& nombre, FormatoArchivo formato) {
  QString ext = extension_archivo(formato);
  if (nombre.right(3).toUpper() == ext.toUpper()) return nombre;
  return nombre + "." + ext;
}

namespace {

// Replaces an existing file. QFile buffers its writes, so a full disk may show up no earlier than
// the flush; open, write and flush are therefore all tested, and a failure becomes an exception
// with the system's reason.
void escribir_archivo(const QString& archivo, const QByteArray& datos) {
  QFile f(archivo);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(datos) != datos.size() || !f.flush())
    throw std::runtime_error(
        QString("No se pudo guardar el archivo %1: %2").arg(archivo, f.errorString()).toStdString());
}

bool es_numero(const QVariant& v) {
  int t = v.typeId();
  return t == qMetaTypeId<Decimal>() || t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Short ||
         t == QMetaType::Double;
}

// Headings first, then one line a row, with the texts as shown on screen and a tab between cells.
QByteArray como_texto(const TablaGrilla& t) {
  QString s = t.titulos.join('\t') + '\n';
  for (const auto& fila : t.filas) {
    QStringList c;
    for (const auto& celda : fila) c << celda.texto;
    s += c.join('\t') + '\n';
  }
  return s.toUtf8();
}

// Quotes a field when it holds a comma, a quote or a line break, and doubles the quotes inside it:
// a"b,c becomes "a""b,c". Other fields go unchanged.
QString campo_csv(const QString& v) {
  if (!v.contains(',') && !v.contains('"') && !v.contains('\n') && !v.contains('\r')) return v;
  QString e = v;
  e.replace("\"", "\"\"");
  return '"' + e + '"';
}

QByteArray como_csv(const TablaGrilla& t) {
  QString s;
  QStringList c;
  for (const auto& titulo : t.titulos) c << campo_csv(titulo);
  s += c.join(',') + "\r\n";
  for (const auto& fila : t.filas) {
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
      // Escaping has to come first: the &nbsp; and the font tag added afterwards are markup and
      // would show as text if they were escaped too. The &nbsp; gives an empty cell some content,
      // so that browsers draw it like the others.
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

// The body is built before the colour table, although the table precedes it in the file, because
// the colours in use are known only after the rows have been walked.
QByteArray como_rtf(const TablaGrilla& t) {
  // Colour table: entry 0 is the default; the rest are the colours the rows use.
  QList<QColor> colores;
  // Gives a colour's number in the table, adding it on first use: an invalid colour is 0, the
  // first new one 1, the next 2.
  auto indice = [&](const QColor& c) {
    if (!c.isValid()) return 0;
    int i = colores.indexOf(c);
    if (i < 0) {
      colores << c;
      i = colores.size() - 1;
    }
    return i + 1;
  };
  QString cuerpo;
  int total = 0;
  for (int a : t.anchos) total += std::max(a, 1);
  // 9000 twips: the width of a portrait page inside its margins.
  auto bordes = [&] {
    // A row carries its own cell definitions, so this prefix is repeated for the headings and for
    // the rows. \cellx takes the right edge of a cell, not its width, hence the running sum:
    // widths 100 and 200 give edges 3000 and 9000. With no widths at all, the columns share the
    // page equally.
    QString s = "\\trowd\\trgaph70";
    int x = 0;
    for (int i = 0; i < int(t.titulos.size()); ++i) {
      int a = i < int(t.anchos.size()) ? std::max(t.anchos[i], 1) : 1;
      x += total > 0 ? a * 9000 / total : 9000 / std::max<qsizetype>(t.titulos.size(), 1);
      s += QString("\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx%1").arg(x);
    }
    return s;
  };
  cuerpo += bordes();
  for (const auto& titulo : t.titulos) cuerpo += "\\pard\\intbl\\b " + texto_rtf(titulo) + "\\b0\\cell";
  cuerpo += "\\row\n";
  for (const auto& fila : t.filas) {
    cuerpo += bordes();
    for (const auto& celda : fila) {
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
  // What texto_rtf() cannot write in ASCII is already escaped, so the conversion to Latin-1 loses
  // no characters.
  return s.toLatin1();
}

void como_xls(const TablaGrilla& t, const QString& archivo) {
  // The library takes a C string, so the path is converted to the encoding the system uses for
  // file names.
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
    // Screen pixels become character widths at about 7 pixels each, held between 4 and 80: 140
    // pixels give 20. A column without a known width gets 12.
    double ancho = c < int(t.anchos.size()) ? std::clamp(t.anchos[c] / 7.0, 4.0, 80.0) : 12.0;
    worksheet_set_column(hoja, lxw_col_t(c), lxw_col_t(c), ancho, nullptr);
  }
  for (size_t r = 0; r < t.filas.size(); ++r) {
    // Row 0 holds the headings, so data row 0 goes to sheet row 1.
    lxw_row_t fila = lxw_row_t(r + 1);
    const auto& celdas = t.filas[r];
    for (int c = 0; c < int(celdas.size()); ++c) {
      const CeldaGrilla& celda = celdas[c];
      const QVariant& v = celda.valor;
      lxw_col_t col = lxw_col_t(c);
      // A null has no value to write as a number or date; its shown text is written if there is
      // one, and otherwise the cell stays empty.
      if (!v.isValid() || v.isNull()) {
        if (!celda.texto.isEmpty()) worksheet_write_string(hoja, fila, col, celda.texto.toUtf8().constData(), nullptr);
        continue;
      }
      // Tested before es_numero(), which accepts Decimal too, so that amounts get the two-decimal
      // format and other numbers none.
      if (v.typeId() == qMetaTypeId<Decimal>()) {
        // The spreadsheet keeps numbers in binary floating point; the amount is shown with its two decimals.
        worksheet_write_number(hoja, fila, col, v.value<Decimal>().toDouble(), monto);
      } else if (es_numero(v)) {
        worksheet_write_number(hoja, fila, col, v.toDouble(), nullptr);
      } else if (v.typeId() == QMetaType::QDate) {
        // A spreadsheet stores a date as a serial number, and the format passed with it is what
        // makes it appear as a date.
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
  // The file is written here, so most problems with the path or the disk surface in this result.
  // The call also frees the workbook with its sheet and formats, which must not be used
  // afterwards, whether it succeeds or not.
  lxw_error e = workbook_close(libro);
  if (e != LXW_NO_ERROR)
    throw std::runtime_error(
        QString("No se pudo guardar el archivo %1: %2").arg(archivo, QString::fromUtf8(lxw_strerror(e))).toStdString());
}

}  // namespace

// The first four writers return bytes for escribir_archivo(); como_xls() takes the path because
// the library writes the file itself. A failed save reaches the caller as std::runtime_error.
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
      como_xls(tabla, archivo);
      break;
  }
}

// --- printing ---------------------------------------------------------------------------------------------------

void imprimir_tabla(QPrinter* impresora, const TablaGrilla& t, const QString& titulo, const QDate& fecha) {
  QPainter p;
  if (!p.begin(impresora)) throw std::runtime_error("No se pudo iniciar la impresión.");
  // Drawing is done in device pixels while distances are thought of in points, so lengths are
  // multiplied by this factor: at 1200 dpi a point is about 16.7 pixels and the 2-point padding
  // about 33.
  const double punto = impresora->resolution() / 72.0;  // device pixels per typographic point
  const QRectF area(0, 0, impresora->width(), impresora->height());
  const QFont normal("Arial", 8);
  QFont negrita = normal;
  negrita.setBold(true);
  QFont grande("Arial", 10);
  grande.setBold(true);
  const double relleno = 2 * punto;

  // Columns fitted to the page width, keeping the proportions of the screen.
  const int ncol = int(t.titulos.size());
  // Screen widths are scaled to fill the page exactly: 100 and 300 on a page 8000 pixels wide
  // become 2000 and 6000. A column without a width counts as 60, and a width below 1 as 1.
  std::vector<double> anchos(ncol, 1.0);
  double suma = 0;
  for (int c = 0; c < ncol; ++c) {
    anchos[c] = c < int(t.anchos.size()) ? std::max(t.anchos[c], 1) : 60;
    suma += anchos[c];
  }
  for (double& a : anchos) a = suma > 0 ? a * area.width() / suma : area.width();

  // The page number and the vertical position are shared by the lambdas below: cabecera() starts a
  // page's count and puts y under the double rule, and dibujar_fila() moves y down by the height
  // it drew.
  int pagina = 0;
  double y = 0;
  auto cabecera = [&] {
    ++pagina;
    p.setFont(normal);
    QFontMetricsF fm(normal, impresora);
    QRectF r(area.left(), area.top(), area.width(), fm.height());
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignHCenter | Qt::AlignVCenter, QString("Page. %1").arg(pagina));
    double l = r.bottom() + 2 * punto;
    p.setPen(QPen(Qt::black, 0.5 * punto));
    p.drawLine(QPointF(area.left(), l), QPointF(area.right(), l));
    p.drawLine(QPointF(area.left(), l + 1.5 * punto), QPointF(area.right(), l + 1.5 * punto));
    y = l + 6 * punto;
  };
  // A row is as high as its tallest cell once wrapped to the column's width, plus padding above
  // and below. The huge rectangle height leaves the wrapped text unbounded, and the metrics are
  // taken for the printer because its resolution differs from the screen's.
  auto alto_fila = [&](const std::vector<QString>& textos, const QFont& f) {
    QFontMetricsF fm(f, impresora);
    double alto = fm.height();
    for (int c = 0; c < ncol && c < int(textos.size()); ++c) {
      QRectF b =
          fm.boundingRect(QRectF(0, 0, std::max(anchos[c] - 2 * relleno, 1.0), 1e6), Qt::TextWordWrap, textos[c]);
      alto = std::max(alto, b.height());
    }
    return alto + 2 * relleno;
  };
  // A cell's own background wins over the row's. The fill comes before border and text, which it
  // would otherwise cover. A row with fewer cells than there are columns gets blank boxes for the
  // rest.
  auto dibujar_fila = [&](const std::vector<CeldaGrilla>& celdas, const QFont& f, double alto,
                          const QColor& fondo_fila) {
    p.setFont(f);
    double x = area.left();
    for (int c = 0; c < ncol; ++c) {
      QRectF celda(x, y, anchos[c], alto);
      const CeldaGrilla* cg = c < int(celdas.size()) ? &celdas[c] : nullptr;
      QColor fondo = cg && cg->fondo.isValid() ? cg->fondo : fondo_fila;
      if (fondo.isValid()) p.fillRect(celda, fondo);
      p.setPen(QPen(Qt::gray, 0.3 * punto));
      p.drawRect(celda);
      p.setPen(cg && cg->color.isValid() ? cg->color : QColor(Qt::black));
      Qt::Alignment al = cg ? cg->alineacion : Qt::AlignLeft | Qt::AlignVCenter;
      p.drawText(celda.adjusted(relleno, relleno, -relleno, -relleno), int(al) | Qt::TextWordWrap,
                 cg ? cg->texto : QString());
      x += anchos[c];
    }
    y += alto;
  };
  std::vector<CeldaGrilla> titulos;
  std::vector<QString> textos_titulos;
  for (const QString& s : t.titulos) {
    CeldaGrilla c;
    c.texto = s;
    c.alineacion = Qt::AlignCenter;
    titulos.push_back(c);
    textos_titulos.push_back(s);
  }
  // Measured once, because the same headings are drawn again at the top of later pages.
  const double alto_titulos = alto_fila(textos_titulos, negrita);
  auto fila_titulos = [&] { dibujar_fila(titulos, negrita, alto_titulos, QColor(224, 224, 224)); };

  cabecera();
  if (!titulo.isEmpty()) {
    p.setFont(grande);
    p.setPen(Qt::black);
    QFontMetricsF fm(grande, impresora);
    p.drawText(QRectF(area.left(), y, area.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter, titulo);
    y += fm.height() + 4 * punto;
  }
  fila_titulos();
  for (const auto& fila : t.filas) {
    std::vector<QString> textos;
    for (const auto& c : fila) textos.push_back(c.texto);
    double alto = alto_fila(textos, normal);
    // The height is known before drawing, so a row that would pass the bottom edge starts a new
    // page, with header and column headings first, and is not cut in two.
    if (y + alto > area.bottom()) {
      impresora->newPage();
      cabecera();
      fila_titulos();
    }
    dibujar_fila(fila, normal, alto, QColor());
  }
  QFontMetricsF fm(normal, impresora);
  // When the closing date line does not fit, it goes to a page of its own, which gets the page
  // header but no column headings.
  if (y + 4 * punto + fm.height() > area.bottom()) {
    impresora->newPage();
    cabecera();
  }
  y += 4 * punto;
  p.setFont(normal);
  p.setPen(Qt::black);
  p.drawText(QRectF(area.left(), y, area.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
             "Impreso: " + fecha.toString("yyyy/MM/dd"));
  p.end();
}

// --- models -----------------------------------------------------------------------------------------------------

ModeloGrilla::ModeloGrilla(ClientDataSet* ds, QObject* parent) : QIdentityProxyModel(parent), ds_(ds) {
  base_ = new DataSetModel(ds, this);
  setSourceModel(base_);
}

QString ModeloGrilla::campo_de_columna(int columna) const { return base_->campo_de_columna(columna); }
int ModeloGrilla::columna(const QString& campo) const { return base_->columna(campo); }

// The proxy keeps the dataset's row order, so index.row() can be used directly as a dataset row.
// RolValor gives the raw value for sorting and export, and RolTexto the text for filtering and
// copying; cases that break out fall through to the base model.
QVariant ModeloGrilla::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const QString campo = campo_de_columna(index.column());
  const bool casilla = casillas.contains(campo);
  switch (role) {
    case RolValor:
      return ds_->valor(index.row(), campo);
    case RolTexto:
      return casilla ? ds_->valor(index.row(), campo).toString() : QIdentityProxyModel::data(index, Qt::DisplayRole);
    case Qt::DisplayRole:
      // A check-box column shows no text beside its box; its letter is still available through
      // RolTexto.
      if (casilla) return {};
      break;
    case Qt::CheckStateRole:
      // "S" is checked; other values, null included, are unchecked.
      if (casilla) return ds_->valor(index.row(), campo).toString() == "S" ? Qt::Checked : Qt::Unchecked;
      break;
    case Qt::ForegroundRole:
      if (color_fila) {
        // The callback receives the dataset row, not the position on screen. An invalid colour
        // means no preference and leaves the base model's answer.
        QColor c = color_fila(index.row());
        if (c.isValid()) return c;
      }
      break;
    case Qt::TextAlignmentRole:
      if (casilla) return int(Qt::AlignCenter);
      break;
    default:
      break;
  }
  return QIdentityProxyModel::data(index, role);
}

// Both flags are removed so that a click can neither edit a cell nor toggle a check box: the grid
// is read-only.
Qt::ItemFlags ModeloGrilla::flags(const QModelIndex& index) const {
  return QIdentityProxyModel::flags(index) & ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
}

FiltroGrilla::FiltroGrilla(QObject* parent) : QSortFilterProxyModel(parent) {}

// Columns are numbered as in the source model. An empty text removes the entry instead of storing
// it, so filtrando() is true only while some column really filters.
void FiltroGrilla::set_filtro_columna(int columna, const QString& texto) {
  if (texto.isEmpty())
    filtros_.remove(columna);
  else
    filtros_[columna] = texto;
  invalidateFilter();
}

void FiltroGrilla::quitar_filtros() {
  if (filtros_.isEmpty()) return;
  filtros_.clear();
  invalidateFilter();
}

bool FiltroGrilla::filtrando() const { return !filtros_.isEmpty(); }

// Stripes the rows by their position on screen, so grey and plain still alternate after filtering
// or sorting: rows 0, 2 and 4 are grey. A background given by the source model takes precedence.
QVariant FiltroGrilla::data(const QModelIndex& index, int role) const {
  if (role == Qt::BackgroundRole && index.isValid()) {
    QVariant v = QSortFilterProxyModel::data(index, role);
    if (v.isValid()) return v;
    if (index.row() % 2 == 0) return QColor(192, 192, 192);
    return {};
  }
  return QSortFilterProxyModel::data(index, role);
}

// A row has to satisfy the filters of all columns at once; each looks for its text anywhere in the
// cell, ignoring case. RolTexto comes first so that a check-box column can be filtered by its
// letter, though it displays none.
bool FiltroGrilla::filterAcceptsRow(int fila, const QModelIndex& padre) const {
  for (auto it = filtros_.cbegin(); it != filtros_.cend(); ++it) {
    QModelIndex i = sourceModel()->index(fila, it.key(), padre);
    QVariant t = sourceModel()->data(i, ModeloGrilla::RolTexto);
    if (!t.isValid()) t = sourceModel()->data(i, Qt::DisplayRole);
    if (!t.toString().contains(it.value(), Qt::CaseInsensitive)) return false;
  }
  return true;
}

// Compares raw values and not the texts on screen, so dates follow the calendar whatever their
// display format. Values that match none of the typed cases are compared as text by the rules of
// the locale.
bool FiltroGrilla::lessThan(const QModelIndex& a, const QModelIndex& b) const {
  QVariant va = sourceModel()->data(a, ModeloGrilla::RolValor);
  QVariant vb = sourceModel()->data(b, ModeloGrilla::RolValor);
  // Nulls sort before values, and two nulls count as equal; answering true for both orders would
  // break the ordering the sort depends on.
  if (va.isNull() || vb.isNull()) return va.isNull() && !vb.isNull();
  if (va.typeId() == qMetaTypeId<Decimal>() && vb.typeId() == qMetaTypeId<Decimal>())
    return va.value<Decimal>() < vb.value<Decimal>();
  if (va.typeId() == QMetaType::QDate && vb.typeId() == QMetaType::QDate) return va.toDate() < vb.toDate();
  if (va.typeId() == QMetaType::QDateTime && vb.typeId() == QMetaType::QDateTime)
    return va.toDateTime() < vb.toDateTime();
  if (es_numero(va) && es_numero(vb)) return va.toLongLong() < vb.toLongLong();
  return QString::localeAwareCompare(va.toString(), vb.toString()) < 0;
}

// --- the grid ---------------------------------------------------------------------------------------------------

Grilla::Grilla(ClientDataSet* ds, const QString& titulo, const QString& archivo, QWidget* padre)
    : QTableView(padre), titulo_impresion(titulo), nombre_archivo(archivo) {
  modelo_ = new ModeloGrilla(ds, this);
  filtro_ = new FiltroGrilla(this);
  filtro_->setSourceModel(modelo_);
  setModel(filtro_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSortIndicatorShown(false);

  menu = new QMenu(this);
  menu->setObjectName("PopupMenu1");
  Copiar1 = menu->addAction("&Copiar");
  Copiar1->setObjectName("Copiar1");
  Seleccionartodo1 = menu->addAction("Se&lecccionar todo");
  Seleccionartodo1->setObjectName("Seleccionartodo1");
  Imprimir1 = menu->addAction("&Imprimir");
  Imprimir1->setObjectName("Imprimir1");
  Guardarseleccin1 = menu->addAction("&Guardar selección");
  Guardarseleccin1->setObjectName("Guardarseleccin1");
  // Runs a menu action through fdm->protegido(), or directly when there is no data module. The
  // function is copied into the returned lambda because the connection outlives this constructor.
  auto proteger = [](std::function<void()> f) {
    return [f] {
      if (fdm)
        fdm->protegido(f);
      else
        f();
    };
  };
  connect(Copiar1, &QAction::triggered, this, proteger([this] { Copiar1Click(); }));
  connect(Seleccionartodo1, &QAction::triggered, this, proteger([this] { Seleccionartodo1Click(); }));
  connect(Imprimir1, &QAction::triggered, this, proteger([this] { Imprimir1Click(); }));
  connect(Guardarseleccin1, &QAction::triggered, this, proteger([this] { Guardarseleccin1Click(); }));

  // Starts as a hidden child of the grid; grilla_con_filtros() later moves it above, and
  // mostrar_filtros() shows it.
  fila_filtros_ = new QWidget(this);
  fila_filtros_->setObjectName("FilaFiltros");
  auto* h = new QHBoxLayout(fila_filtros_);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(0);
  fila_filtros_->hide();

  // Has to come after setModel(), which gives the view a new selection model; a connection to the
  // earlier one would go unheard.
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { seguir_cursor(); });
  // A reset loses the cursor and may change the columns. The order matters: the filter editors
  // copy widths and visibility, so the columns are settled first, and the cursor then looks for a
  // visible column.
  connect(filtro_, &QAbstractItemModel::modelReset, this, [this] {
    aplicar_columnas();
    ajustar_filtros();
    reponer_cursor();
  });
  connect(filtro_, &QAbstractItemModel::layoutChanged, this, [this] { reponer_cursor(); });
  connect(ds, &ClientDataSet::posicion_cambiada, this, [this] { reponer_cursor(); });
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { ajustar_filtros(); });
  ajustar_filtros();
}

ClientDataSet* Grilla::dataset() const { return modelo_->dataset(); }

void Grilla::aplicar_columnas() {
  ClientDataSet* ds = dataset();
  // A title for a field the dataset does not have is skipped, so one list of titles can serve
  // different queries.
  for (auto it = titulos.cbegin(); it != titulos.cend(); ++it)
    if (ds->buscar_campo(it.key())) ds->campo(it.key()).titulo = it.value();
  for (int c = 0; c < filtro_->columnCount(); ++c) setColumnHidden(c, ocultos.contains(modelo_->campo_de_columna(c)));
  horizontalHeader()->viewport()->update();
  // The first rows give the columns their widths; later refreshes keep what the user set.
  if (!anchos_ajustados_ && filtro_->rowCount() > 0) {
    anchos_ajustados_ = true;
    resizeColumnsToContents();
    for (int c = 0; c < filtro_->columnCount(); ++c)
      if (columnWidth(c) > 300) setColumnWidth(c, 300);
  }
}

// Carries the view's cursor to the dataset, translating the screen row to its dataset row. The
// comparison with the current position stops the echo between this method and reponer_cursor().
void Grilla::seguir_cursor() {
  QModelIndex i = currentIndex();
  if (!i.isValid()) return;
  int fila = filtro_->mapToSource(i).row();
  ClientDataSet* ds = dataset();
  if (ds->activo() && fila >= 0 && fila < ds->registros() && ds->posicion() != fila) ds->ir_a(fila);
}

// Carries the dataset's position to the view. If the filters hide that row, the view's cursor
// stays where it was.
void Grilla::reponer_cursor() {
  ClientDataSet* ds = dataset();
  if (!ds->activo() || ds->vacio()) return;
  QModelIndex actual = currentIndex();
  if (actual.isValid() && filtro_->mapToSource(actual).row() == ds->posicion()) return;
  QModelIndex destino = filtro_->mapFromSource(modelo_->index(ds->posicion(), 0));
  if (!destino.isValid()) return;
  // Keeps the current column when it is visible and otherwise takes the next visible one to its
  // right, because the cursor should not rest on a hidden column.
  int columna = actual.isValid() ? actual.column() : 0;
  for (int c = columna; c < filtro_->columnCount(); ++c)
    if (!isColumnHidden(c)) {
      columna = c;
      break;
    }
  setCurrentIndex(filtro_->index(destino.row(), columna));
}

void Grilla::ajustar_filtros() {
  int n = filtro_->columnCount();
  auto* h = static_cast<QHBoxLayout*>(fila_filtros_->layout());
  // Editors are rebuilt only when the number of columns changes, so a refresh keeps what the user
  // typed. Deleting an editor also takes its item out of the layout, which leaves the spacing and
  // the stretch for the takeAt() loop.
  if (int(editores_.size()) != n) {
    for (QLineEdit* e : editores_) delete e;
    editores_.clear();
    while (QLayoutItem* item = h->takeAt(0)) delete item;
    // Leaves the width of the row header free, so that the editors line up with their columns.
    h->addSpacing(verticalHeader()->isVisible() ? verticalHeader()->sizeHint().width() : 0);
    for (int c = 0; c < n; ++c) {
      auto* e = new QLineEdit(fila_filtros_);
      e->setObjectName("Filtro_" + modelo_->campo_de_columna(c));
      e->setClearButtonEnabled(false);
      connect(e, &QLineEdit::textChanged, this, [this, c](const QString& t) { filtro_->set_filtro_columna(c, t); });
      h->addWidget(e);
      editores_.push_back(e);
    }
    h->addStretch(1);
  }
  for (int c = 0; c < n; ++c) {
    editores_[c]->setVisible(!isColumnHidden(c));
    editores_[c]->setFixedWidth(std::max(columnWidth(c), 8));
  }
}

void Grilla::mostrar_filtros(bool si) {
  ajustar_filtros();
  fila_filtros_->setVisible(si);
  if (!si) {
    for (QLineEdit* e : editores_) {
      // Signals are blocked while the editors are emptied, so the rows are filtered again once, by
      // quitar_filtros(), and not once per column.
      QSignalBlocker b(e);
      e->clear();
    }
    filtro_->quitar_filtros();
  }
}

// Asks whether the row was hidden explicitly, so the answer holds even before the window itself is
// on screen.
bool Grilla::filtros_visibles() const { return !fila_filtros_->isHidden(); }

// Returns null for an unknown field.
QLineEdit* Grilla::editor_filtro(const QString& campo) const {
  int c = modelo_->columna(campo);
  return c >= 0 && c < int(editores_.size()) ? editores_[c] : nullptr;
}

// Returns dataset rows in screen order, since sorting comes before mapping: with screen rows 0 and
// 2 selected, standing for dataset rows 7 and 4, the result is 7, 4. Without a selection the
// current row is taken, and with neither the list is empty.
std::vector<int> Grilla::filas_seleccionadas() const {
  std::vector<int> vista;
  for (const QModelIndex& i : selectionModel()->selectedRows()) vista.push_back(i.row());
  if (vista.empty() && currentIndex().isValid()) vista.push_back(currentIndex().row());
  std::sort(vista.begin(), vista.end());
  std::vector<int> filas;
  for (int r : vista) filas.push_back(filtro_->mapToSource(filtro_->index(r, 0)).row());
  return filas;
}

TablaGrilla Grilla::tabla(bool solo_seleccion) const {
  TablaGrilla t;
  std::vector<int> columnas;
  QHeaderView* cab = horizontalHeader();
  // Walks the header by visual position, so columns the user has moved keep their new order in the
  // output; hidden ones are left out.
  for (int v = 0; v < cab->count(); ++v) {
    int c = cab->logicalIndex(v);
    if (isColumnHidden(c)) continue;
    columnas.push_back(c);
    t.titulos << filtro_->headerData(c, Qt::Horizontal).toString();
    t.anchos.push_back(columnWidth(c));
  }
  std::vector<int> vista;
  if (solo_seleccion) {
    for (const QModelIndex& i : selectionModel()->selectedRows()) vista.push_back(i.row());
    if (vista.empty() && currentIndex().isValid()) vista.push_back(currentIndex().row());
    std::sort(vista.begin(), vista.end());
  } else {
    for (int r = 0; r < filtro_->rowCount(); ++r) vista.push_back(r);
  }
  for (int r : vista) {
    std::vector<CeldaGrilla> fila;
    for (int c : columnas) {
      QModelIndex i = filtro_->index(r, c);
      CeldaGrilla celda;
      QVariant texto = filtro_->data(i, ModeloGrilla::RolTexto);
      celda.texto = (texto.isValid() ? texto : filtro_->data(i, Qt::DisplayRole)).toString();
      celda.valor = filtro_->data(i, ModeloGrilla::RolValor);
      QVariant color = filtro_->data(i, Qt::ForegroundRole);
      // A model may answer with a brush or a plain colour, so both forms are accepted, here and
      // for the background.
      if (color.canConvert<QBrush>()) celda.color = color.value<QBrush>().color();
      if (color.typeId() == QMetaType::QColor) celda.color = color.value<QColor>();
      QVariant fondo = filtro_->data(i, Qt::BackgroundRole);
      if (fondo.typeId() == QMetaType::QColor)
        celda.fondo = fondo.value<QColor>();
      else if (fondo.canConvert<QBrush>())
        celda.fondo = fondo.value<QBrush>().color();
      QVariant al = filtro_->data(i, Qt::TextAlignmentRole);
      if (al.isValid()) celda.alineacion = Qt::Alignment(al.toInt());
      fila.push_back(celda);
    }
    t.filas.push_back(std::move(fila));
  }
  return t;
}

// Copies the selected rows without headings, tabs between cells and line feeds between rows, a
// form spreadsheets can paste. The permission is checked here too, since the action could be
// triggered by a route other than the context menu.
void Grilla::Copiar1Click() {
  if (!permite_copiar) return;
  TablaGrilla t = tabla(true);
  QStringList lineas;
  for (const auto& fila : t.filas) {
    QStringList c;
    for (const auto& celda : fila) c << celda.texto;
    lineas << c.join('\t');
  }
  QApplication::clipboard()->setText(lineas.join('\n'));
}

void Grilla::Seleccionartodo1Click() {
  if (permite_seleccionar_todo) selectAll();
}

void Grilla::Imprimir1Click() {
  // Takes the shown rows whatever the selection. The preview asks for a repaint whenever its
  // settings change, and this one snapshot makes every repaint draw the same data.
  TablaGrilla t = tabla(false);
  QPrinter impresora(QPrinter::HighResolution);
  impresora.setColorMode(QPrinter::Color);
  impresora.setDocName(titulo_impresion);
  QPrintPreviewDialog vista(&impresora, window());
  vista.setObjectName("VistaPreviaGrilla");
  vista.setWindowTitle(titulo_impresion);
  QDate fecha = hoy();
  connect(&vista, &QPrintPreviewDialog::paintRequested, &vista, [&](QPrinter* p) {
    auto dibujar = [&] { imprimir_tabla(p, t, titulo_impresion, fecha); };
    if (fdm)
      fdm->protegido(dibujar);
    else
      dibujar();
  });
  // Runs the dialog before returning, which is why the lambda above may hold the local table and
  // date by reference.
  dialogos().ejecutar(&vista);
}

// Asks for a name and then a type, and cancelling either saves nothing. The second answer decides
// the format and the extension: "pagos" with index 1 is saved as "pagos.csv".
void Grilla::Guardarseleccin1Click() {
  const QString titulo = "Guardar selección";
  QString nombre = dialogos().archivo_guardar(window(), titulo, nombre_archivo, filtros_archivo().join(";;"));
  if (nombre.isEmpty()) return;
  int tipo = dialogos().elegir(window(), titulo, "Tipo de archivo:", filtros_archivo());
  if (tipo < 0 || tipo >= filtros_archivo().size()) return;
  auto formato = FormatoArchivo(tipo);
  guardar_tabla(tabla(true), formato, nombre_con_extension(nombre, formato));
}

void Grilla::contextMenuEvent(QContextMenuEvent* e) {
  // Set on each opening of the menu, because the permissions are plain members that can change
  // after construction.
  Copiar1->setEnabled(permite_copiar);
  Seleccionartodo1->setEnabled(permite_seleccionar_todo);
  menu->exec(e->globalPos());
}

// Adding both to the layout makes them children of the new container, so the filter row stops
// being inside the grid. The stretch of 1 gives the grid the remaining height.
QWidget* grilla_con_filtros(Grilla* grilla, QWidget* padre) {
  auto* caja = new QWidget(padre);
  auto* v = new QVBoxLayout(caja);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  v->addWidget(grilla->fila_filtros());
  v->addWidget(grilla, 1);
  return caja;
}

// The configured colour is a decimal number with red in the lowest byte: 255 is pure red and
// 16711680 pure blue. A missing or non-numeric setting leaves the panel as it is. The automatic
// fill is needed because a child widget does not otherwise paint its own background.
void pintar_panel(QWidget* panel) {
  if (!fdm || fdm->color_ventana.isEmpty()) return;
  bool ok = false;
  uint bgr = fdm->color_ventana.toUInt(&ok);
  if (!ok) return;
  QPalette p = panel->palette();
  p.setColor(QPalette::Window, QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)));
  panel->setPalette(p);
  panel->setAutoFillBackground(true);
}

}  // namespace kv
