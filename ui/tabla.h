// A list grid as a plain table (what it shows, in its colours) and what is done with it: saved as text, CSV,
// HTML, RTF or a spreadsheet, or drawn as a report for the preview. Example: three invoices selected and saved
// as CSV under the name "Facturas" give "Facturas.csv" with the titles and the three rows as the grid shows them.
#pragma once

#include <QColor>
#include <QDate>
#include <QSizeF>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace kv {

namespace impresion {
class Instantanea;
}  // namespace impresion

// --- what the grid shows, as a plain table (export and print work on this) -------------------------------------

struct CeldaGrilla {
  QString texto;   // as the grid shows it
  QVariant valor;  // the stored value (numbers and dates go to the spreadsheet as such)
  QColor color;    // text colour; invalid = default
  QColor fondo;    // background; invalid = none
  Qt::Alignment alineacion = Qt::AlignLeft | Qt::AlignVCenter;
};

struct TablaGrilla {
  QStringList titulos;
  std::vector<int> anchos;  // column widths on screen, in pixels (printing keeps the proportions)
  std::vector<std::vector<CeldaGrilla>> filas;
};

// Xls: the Excel 97-2003 workbook ("Libro de Microsoft Excel"); Xlsx: the later workbook, which a window offers
// as a sixth type where it names it.
enum class FormatoArchivo { Texto, Csv, Html, Rtf, Xls, Xlsx };

// The file types offered by "&Guardar selección", in this order.
const QStringList& filtros_archivo();
QString extension_archivo(FormatoArchivo formato);
// The name as given when it ends in the extension (upper case compared), else the name followed by "." and the
// extension.
QString nombre_con_extension(const QString& nombre, FormatoArchivo formato);

// Writes the table; throws std::runtime_error with a message for the user when the file cannot be written.
void guardar_tabla(const TablaGrilla& tabla, FormatoArchivo formato, const QString& archivo);
// Draws the table as a report on sheets of that size (inches): "Page. N" centred over a double line on every
// page, the title before the table, the column titles on every page, the columns fitted to the page width,
// rows as high as their text (long words broken), in the grid's colours, and "Impreso: " with the date after.
void dibujar_tabla(impresion::Instantanea& reporte, const TablaGrilla& tabla, const QString& titulo, const QDate& fecha,
                   QSizeF hoja);

}  // namespace kv
