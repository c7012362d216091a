// The widths of a grid's columns: none narrower than its title, and on request none narrower than the texts of the
// rows in sight (up to a limit, past which a cell shows its start and the grid's tool tip the rest). A column
// already wider keeps its width, whether the window or the user gave it.
#pragma once

class QTableView;

namespace kv {

void ensanchar_columnas(QTableView* vista, bool contenido);

}  // namespace kv
