/*
 * Copies, prints and saves what a table view shows, and builds the context menu that offers those
 * actions. Printing and saving first turn the view into a TablaGrilla with tabla_de, then pass
 * that table on, so the drawing and file code never reads the view. Copying skips the table and
 * reads the selection straight from the model. menu_grilla ties it together by giving MenuGrilla
 * one callback per entry, each capturing the view it acts on.
 */
#include "ui/menu_grilla.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QPageLayout>
#include <QPrinter>
#include <QTableView>
#include <memory>
#include <set>

#include "data/dm.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "printing/instantanea.h"
#include "printing/vista_previa.h"
#include "ui/tabla.h"
#include "ui/ventana.h"

namespace kv {

// The helper takes the action member by reference, so one call creates the entry and fills the
// public pointer. The grid is both the menu's parent and the context of each connection, so no
// callback runs after the grid is gone. An entry given an empty function stays in the menu and
// does nothing.
MenuGrilla::MenuGrilla(QWidget* grilla, const QString& nombre, AccionesGrilla acciones) : QMenu(grilla) {
  setObjectName(nombre);
  auto accion = [this, grilla](QAction*& a, const char* objeto, const char* texto, std::function<void()> hacer) {
    a = addAction(QString::fromUtf8(texto));
    a->setObjectName(objeto);
    QObject::connect(a, &QAction::triggered, grilla, [hacer = std::move(hacer)] {
      if (hacer) proteger(hacer);
    });
  };
  accion(Copiar1, "Copiar1", "&Copiar", std::move(acciones.copiar));
  accion(Seleccionartodo1, "Seleccionartodo1", "Se&lecccionar todo", std::move(acciones.seleccionar_todo));
  accion(Imprimir1, "Imprimir1", "&Imprimir", std::move(acciones.imprimir));
  accion(Guardarseleccin1, "Guardarseleccin1", "&Guardar selección", std::move(acciones.guardar));
}

void imprimir_tabla(QWidget* ventana, const TablaGrilla& tabla, const QString& titulo, const QDate& hoy) {
  // The grid is drawn once and shown in the program's preview, which prints it.
  auto reporte = std::make_shared<impresion::Instantanea>();
  // The default printer's full page in inches, margins included, sets the size the table is laid
  // out for.
  const QPageLayout pagina = QPrinter().pageLayout();
  dibujar_tabla(*reporte, tabla, titulo, hoy, pagina.fullRect(QPageLayout::Inch).size());
  auto* vista = new TFormMyPreview(ventana);
  vista->setObjectName("VistaPreviaGrilla");
  vista->setWindowTitle(titulo);
  vista->ReportStream = reporte;
  vista->StartPreview();
  ejecutar_modal(vista);
}

void guardar_tabla_elegida(QWidget* ventana, const TablaGrilla& tabla, const QString& archivo,
                           const QStringList& tipos) {
  int tipo = 0;
  const QString nombre = dialogos().archivo_guardar(ventana, "Guardar selección", archivo, tipos.join(";;"), &tipo);
  // An empty name means the dialog was cancelled. The index of the chosen type is cast directly to
  // FormatoArchivo, so `tipos` must follow the order of that enum: index 1 is CSV whatever its
  // label says.
  if (nombre.isEmpty() || tipo < 0 || tipo >= tipos.size() || tipo > int(FormatoArchivo::Xlsx)) return;
  const auto formato = FormatoArchivo(tipo);
  const QString ruta = nombre_con_extension(nombre, formato);
  guardar_tabla(tabla, formato, ruta);
  if (fdm) fdm->mostrar_aviso("Selección guardada en " + QDir::toNativeSeparators(ruta) + ".");
}

}  // namespace kv

namespace kv::catalogos {

// The view must have a model. `titulos`, `anchos` and each row's cells run in parallel over the
// columns that are not hidden: with four columns and column 1 hidden, `columnas` is {0, 2, 3} and
// the second cell of a row comes from model column 2.
TablaGrilla tabla_de(const QTableView* g) {
  TablaGrilla t;
  const QAbstractItemModel* m = g->model();
  std::vector<int> columnas;
  for (int c = 0; c < m->columnCount(); ++c) {
    if (g->isColumnHidden(c)) continue;
    columnas.push_back(c);
    t.titulos << m->headerData(c, Qt::Horizontal).toString();
    t.anchos.push_back(g->columnWidth(c));
  }
  for (int r = 0; r < m->rowCount(); ++r) {
    std::vector<CeldaGrilla> fila;
    for (int c : columnas) {
      const QModelIndex i = m->index(r, c);
      CeldaGrilla celda;
      // The formatted text and the underlying value are both kept; a cell whose model gives no
      // alignment keeps the default of CeldaGrilla.
      celda.texto = m->data(i, Qt::DisplayRole).toString();
      celda.valor = m->data(i, Qt::EditRole);
      const QVariant al = m->data(i, Qt::TextAlignmentRole);
      if (al.isValid()) celda.alineacion = Qt::Alignment(al.toInt());
      fila.push_back(celda);
    }
    t.filas.push_back(std::move(fila));
  }
  return t;
}

void imprimir_grilla(QTableView* g, const QString& titulo) {
  imprimir_tabla(g->window(), tabla_de(g), titulo, fdm->hoy());
}

void guardar_grilla(QTableView* g, const QString& archivo) { guardar_grilla(g, archivo, filtros_archivo()); }

void guardar_grilla(QTableView* g, const QString& archivo, const QStringList& tipos) {
  guardar_tabla_elegida(g->window(), tabla_de(g), archivo, tipos);
}

void copiar_celdas(QTableView* g) {
  // Several cells selected: their rows, each a tab-separated line of the selected shown columns, as a
  // spreadsheet takes them (and the grids' "&Pegar" pastes them); else the current cell.
  const QModelIndexList sel = g->selectionModel() ? g->selectionModel()->selectedIndexes() : QModelIndexList();
  // A single selected cell counts as no selection, so the current cell's displayed text is copied;
  // without a current cell the text is empty.
  if (sel.size() < 2) {
    QApplication::clipboard()->setText(g->currentIndex().data(Qt::DisplayRole).toString());
    return;
  }
  // Sets drop duplicates and sort, so the copy is a rectangle in model order however the cells
  // were picked. Selecting (0,1) and (2,3) gives rows {0, 2} and columns {1, 3}: four cells, two
  // of them not selected themselves.
  std::set<int> filas, columnas;
  for (const QModelIndex& i : sel) {
    if (g->isColumnHidden(i.column()) || g->isRowHidden(i.row())) continue;
    filas.insert(i.row());
    columnas.insert(i.column());
  }
  QStringList lineas;
  for (int f : filas) {
    QStringList celdas;
    // The edit value is copied here, not the displayed text.
    for (int c : columnas) celdas << g->model()->index(f, c).data(Qt::EditRole).toString().trimmed();
    lineas << celdas.join('\t');
  }
  QApplication::clipboard()->setText(lineas.join('\n'));
}

QMenu* menu_grilla(QTableView* g, const QString& titulo, const QString& archivo) {
  auto* menu = new MenuGrilla(g, "MenuGrilla",
                              {.copiar = [g] { copiar_celdas(g); },
                               .seleccionar_todo = [g] { g->selectAll(); },
                               .imprimir = [g, titulo] { imprimir_grilla(g, titulo); },
                               .guardar = [g, archivo] { guardar_grilla(g, archivo); }});
  // Without this policy Qt does not emit customContextMenuRequested and the menu would not open.
  g->setContextMenuPolicy(Qt::CustomContextMenu);
  // A scroll area reports this position in viewport coordinates, so it is mapped through the
  // viewport; mapping through the view would shift the menu by the headers.
  QObject::connect(g, &QWidget::customContextMenuRequested, g,
                   [g, menu](const QPoint& p) { menu->exec(g->viewport()->mapToGlobal(p)); });
  return menu;
}

}  // namespace kv::catalogos
