// What the voucher windows add to their line grids: the category cell's pick list, the filter row of the local
// grid, and the grids' pop-up menu (cut, copy, paste, delete and select all of cells, the print preview of the
// grid and the export of the selection). Example: the user selects the concept and reference cells of three lines,
// "&Copiar", moves to a new line's concept and "&Pegar": the three lines' texts go into the cells from there down,
// through the same line rules as typing them.
#pragma once

#include <QDate>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "ui/tabla.h"

class QAction;
class QLineEdit;
class QMenu;

namespace kv {

class GrillaEdicion;

// The values of a column used last: the newest first, none repeated, at most `limite`.
struct ValoresUsados {
  int limite = 0;
  QStringList valores;
  void usar(const QString& valor);
};

// The list of values used last named `clave` (window, book and column), kept for the session (with the accounting
// data module), so that the next voucher typed in that kind of window offers what the last ones used.
std::shared_ptr<ValoresUsados> valores_usados(const QString& clave, int limite);

// The cell of `campo` is typed into a list that offers the values used last (when given) and then `opciones`;
// anything may still be typed. A list of codes (`opciones` not empty) completes what is typed and upper-cases it;
// one of values used last alone keeps the text as typed.
void ofrecer_lista(GrillaEdicion* grilla, const QString& campo, const QStringList& opciones,
                   std::shared_ptr<ValoresUsados> usados = nullptr);

// The grid as shown (shown columns, rows not hidden by the filter row): every row, or only the rows of the
// selected cells (the current row when nothing is selected).
TablaGrilla tabla_lineas(const GrillaEdicion* grilla, bool solo_seleccion);

// One text per shown column above the grid; a row stays visible while each of its cells contains the text of its
// column (case ignored). Shown or hidden with the window's "Filtro" check box.
class FiltroLineas : public QWidget {
  Q_OBJECT
 public:
  FiltroLineas(GrillaEdicion* grilla, QWidget* padre);
  QLineEdit* editor(const QString& campo);
  void aplicar();

 private:
  void construir();
  GrillaEdicion* grilla_;
  std::vector<QLineEdit*> editores_;
};

// The pop-up menu of a window's line grids. `grilla` answers the focused grid.
class MenuLineas : public QObject {
  Q_OBJECT
 public:
  MenuLineas(std::function<GrillaEdicion*()> grilla, const QString& titulo, const QString& archivo, QObject* padre);
  // Gives the grid this menu (with the window's own actions after a separator).
  void instalar(GrillaEdicion* g, const QList<QAction*>& propias = {});

  QAction* Cortar1;
  QAction* Copiar1;
  QAction* Pegar1;
  QAction* Borrar1;
  QAction* Seleccionartodo1;
  QAction* Vistapreliminar1;
  QAction* Guardarseleccin1;
  void Cortar1Click();
  void Copiar1Click();
  void Pegar1Click();
  void Borrar1Click();
  void Seleccionartodo1Click();
  void Vistapreliminar1Click();
  void Guardarseleccin1Click();

  // Today, replaceable by tests (the date of the preview's title).
  std::function<QDate()> hoy = [] { return QDate::currentDate(); };

 private:
  std::function<GrillaEdicion*()> grilla_;
  QString titulo_;
  QString archivo_;
};

}  // namespace kv
