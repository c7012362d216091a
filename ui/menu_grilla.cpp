#include "ui/menu_grilla.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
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

namespace kv::catalogos {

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
  auto reporte = std::make_shared<impresion::Instantanea>();
  const QPageLayout pagina = QPrinter().pageLayout();
  dibujar_tabla(*reporte, tabla_de(g), titulo, fdm->hoy(), pagina.fullRect(QPageLayout::Inch).size());
  auto* vista = new TFormMyPreview(g->window());
  vista->setObjectName("VistaPreviaGrilla");
  vista->setWindowTitle(titulo);
  vista->ReportStream = reporte;
  vista->StartPreview();
  ejecutar_modal(vista);
}

void guardar_grilla(QTableView* g, const QString& archivo) { guardar_grilla(g, archivo, filtros_archivo()); }

void guardar_grilla(QTableView* g, const QString& archivo, const QStringList& tipos) {
  const QString titulo = "Guardar selección";
  const QString nombre = dialogos().archivo_guardar(g->window(), titulo, archivo, tipos.join(";;"));
  if (nombre.isEmpty()) return;
  const int tipo = dialogos().elegir(g->window(), titulo, "Tipo de archivo:", tipos);
  if (tipo < 0 || tipo >= tipos.size() || tipo > int(FormatoArchivo::Xlsx)) return;
  const auto formato = FormatoArchivo(tipo);
  guardar_tabla(tabla_de(g), formato, nombre_con_extension(nombre, formato));
}

void copiar_celdas(QTableView* g) {
  // Several cells selected: their rows, each a tab-separated line of the selected shown columns, as a
  // spreadsheet takes them (and the grids' "&Pegar" pastes them); else the current cell.
  const QModelIndexList sel = g->selectionModel() ? g->selectionModel()->selectedIndexes() : QModelIndexList();
  if (sel.size() < 2) {
    QApplication::clipboard()->setText(g->currentIndex().data(Qt::DisplayRole).toString());
    return;
  }
  std::set<int> filas, columnas;
  for (const QModelIndex& i : sel) {
    if (g->isColumnHidden(i.column()) || g->isRowHidden(i.row())) continue;
    filas.insert(i.row());
    columnas.insert(i.column());
  }
  QStringList lineas;
  for (int f : filas) {
    QStringList celdas;
    for (int c : columnas) celdas << g->model()->index(f, c).data(Qt::EditRole).toString().trimmed();
    lineas << celdas.join('\t');
  }
  QApplication::clipboard()->setText(lineas.join('\n'));
}

QMenu* menu_grilla(QTableView* g, const QString& titulo, const QString& archivo) {
  auto* menu = new QMenu(g);
  menu->setObjectName("MenuGrilla");
  QObject::connect(menu->addAction("&Copiar"), &QAction::triggered, g, [g] { copiar_celdas(g); });
  QObject::connect(menu->addAction("Se&lecccionar todo"), &QAction::triggered, g, [g] { g->selectAll(); });
  QObject::connect(menu->addAction("&Imprimir"), &QAction::triggered, g,
                   [g, titulo] { proteger([g, titulo] { imprimir_grilla(g, titulo); }); });
  QObject::connect(menu->addAction("&Guardar selección"), &QAction::triggered, g,
                   [g, archivo] { proteger([g, archivo] { guardar_grilla(g, archivo); }); });
  g->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(g, &QWidget::customContextMenuRequested, g,
                   [g, menu](const QPoint& p) { menu->exec(g->viewport()->mapToGlobal(p)); });
  return menu;
}

}  // namespace kv::catalogos
