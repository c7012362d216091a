// The pop-up menu of the program's grids, one for all of them: "&Copiar", "Se&lecccionar todo", "&Imprimir" (the
// grid through the program's preview, under its title, with "Impreso: " and the date) and "&Guardar selección" (as
// text, CSV, HTML, RTF or a spreadsheet: the type picked in the save dialog gives the format and the extension, so
// "lineas" saved with the CSV type becomes "lineas.csv"). The list grid (ui/grilla.h) adds "&Buscar..." to it; any
// area's window gives it to its edit grids (catalogues, detail lines). Example: the cities' grid gets the four
// entries, the file name "Ciudades" proposed when saving.
#pragma once

#include <QDate>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <functional>

class QTableView;

namespace kv {

struct TablaGrilla;

// What the menu's four commands do on the grid they belong to.
struct AccionesGrilla {
  std::function<void()> copiar;
  std::function<void()> seleccionar_todo;
  std::function<void()> imprimir;
  std::function<void()> guardar;
};

class MenuGrilla : public QMenu {
 public:
  // `nombre`: the menu's object name. Each command runs through the central error handling.
  MenuGrilla(QWidget* grilla, const QString& nombre, AccionesGrilla acciones);

  QAction* Copiar1;
  QAction* Seleccionartodo1;
  QAction* Imprimir1;
  QAction* Guardarseleccin1;
};

// "&Imprimir": the rows drawn once under `titulo`, with "Impreso: " and `hoy`, in the program's preview, which prints
// them.
void imprimir_tabla(QWidget* ventana, const TablaGrilla& tabla, const QString& titulo, const QDate& hoy);
// "&Guardar selección": one question, the save dialog offering `tipos` (in the order text, CSV, HTML, RTF,
// spreadsheet, and ".xlsx" when a window offers it); the type picked gives the format, and "." and its extension
// are added when the name does not end in it (compared in upper case).
void guardar_tabla_elegida(QWidget* ventana, const TablaGrilla& tabla, const QString& archivo,
                           const QStringList& tipos);

}  // namespace kv

namespace kv::catalogos {

// The pop-up menu of an edit grid: "&Copiar" (the current cell, or the selected cells as tab-separated rows),
// "Se&lecccionar todo", "&Imprimir" and "&Guardar selección" of the whole grid, the name proposed as given.
// Returns the menu so a window may add its own entries.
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
