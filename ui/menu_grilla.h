// The pop-up menu of an edit grid (catalogues, detail lines): copy, select all, print through the program's
// preview and save as text, CSV, HTML, RTF or a spreadsheet. Any area's window gives it to its grids.
// Example: the cities' grid gets "&Copiar", "Se&lecccionar todo", "&Imprimir" and "&Guardar selección", the
// file name "Ciudades" proposed when saving.
#pragma once

#include <QString>
#include <QStringList>

class QMenu;
class QTableView;

namespace kv {
struct TablaGrilla;
}  // namespace kv

namespace kv::catalogos {

// The pop-up menu of an edit grid: "&Copiar" (the current cell, or the selected cells as tab-separated rows),
// "Se&lecccionar todo", "&Imprimir" (the whole grid in the program's preview, under the title, with
// "Impreso: " and the date) and "&Guardar selección" (the whole grid as text, CSV, HTML, RTF or a spreadsheet,
// the name proposed as given). Returns the menu so a window may add its own entries.
QMenu* menu_grilla(QTableView* grilla, const QString& titulo, const QString& archivo);
// The grid as it shows its rows, for print and export.
TablaGrilla tabla_de(const QTableView* grilla);
void imprimir_grilla(QTableView* grilla, const QString& titulo);
void guardar_grilla(QTableView* grilla, const QString& archivo);
// The same with the window's own names of the five file types, in the order text, CSV, HTML, RTF, spreadsheet.
void guardar_grilla(QTableView* grilla, const QString& archivo, const QStringList& tipos);
// "&Copiar": several cells selected give their rows, each a tab-separated line of the selected shown columns;
// else the current cell.
void copiar_celdas(QTableView* grilla);

}  // namespace kv::catalogos
