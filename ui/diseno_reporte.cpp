/*
 * Edits a JSON report project one page at a time in a table. The parsed project stays in raiz_:
 * mostrar_pagina fills the table from one page's components, and tomar_pagina rebuilds that page's
 * array from the rows. Between those two calls the edits live only in the table, and pagina_ tells
 * which page they belong to. So the rows must be taken back before another page is shown or the
 * project is written.
 */
#include "ui/diseno_reporte.h"

#include <QComboBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QTableWidget>

#include "data/dm.h"
#include "platform/dialogos.h"
#include "printing/proyecto_reporte.h"
#include "ui/construir.h"

namespace kv {

namespace {

// Table column -> component key; the texts stand for the column, parameter or fixed text by class.
const QStringList kClavesDiseno = {"nombre", "clase", "", "banda", "x", "y", "largo", "decimales"};
const QStringList kNumericasDiseno = {"x", "y", "largo", "decimales"};

// The key behind the third column, whose own entry in kClavesDiseno is empty. Loading and storing
// both ask here, so a class reads and writes the same key; a class not named here uses "texto".
QString clave_valor_diseno(const QString& clase) {
  if (clase == "campo" || clase == "suma") return "campo";
  if (clase == "parametro") return "parametro";
  return "texto";
}

// (report, page) of the flattened list.
std::pair<int, int> pagina_de(const QJsonObject& raiz, int indice) {
  // Walks the reports, taking each one's page count off the index. With reports of 2 and 3 pages,
  // index 3 passes the first (3 - 2 = 1) and gives {1, 1}.
  const QJsonArray reportes = raiz.value("reportes").toArray();
  for (int r = 0; r < reportes.size(); ++r) {
    const int n = int(reportes[r].toObject().value("paginas").toArray().size());
    if (indice < n) return {r, indice};
    indice -= n;
  }
  // Past the last page: callers test for a negative report and leave the project alone.
  return {-1, -1};
}

}  // namespace

// Same order as kClavesDiseno, because the column number picks the key there.
const QStringList& DisenoReporte::columnas() {
  static const QStringList t = {"Nombre", "Clase", "Campo / texto", "Banda", "X", "Y", "Largo", "Decimales"};
  return t;
}

DisenoReporte::DisenoReporte(const QString& ruta, const QByteArray& texto, QWidget* padre)
    : Dialogo(padre), ruta_(ruta) {
  setObjectName("Fdisenoreporte");
  setWindowTitle("Diseño de reporte");
  raiz_ = QJsonDocument::fromJson(texto).object();
  using namespace kv::ui;
  construir(this,
            columna({fila({etiqueta("Página:"), lista(CPaginas, "CPaginas").estirar(1)}),
                     nuevo<QTableWidget>(Tabla, "Tabla",
                                         [](QTableWidget* t) {
                                           t->setColumnCount(int(DisenoReporte::columnas().size()));
                                           t->setHorizontalHeaderLabels(DisenoReporte::columnas());
                                           t->horizontalHeader()->setStretchLastSection(true);
                                         })
                         .estirar(1),
                     fila({boton(SBAgregar, "SBAgregar", "Agregar"), boton(SBQuitar, "SBQuitar", "Quitar"), estirar(),
                           boton(SBGrabar, "SBGrabar", "F2: Grabar"), boton(SBSalir, "SBSalir", "Esc: Salir")})}));
  resize(900, 520);
  const QJsonArray reportes = raiz_.value("reportes").toArray();
  for (const auto& r : reportes)
    for (const auto& p : r.toObject().value("paginas").toArray())
      CPaginas->addItem(r.toObject().value("nombre").toString() + " / " + p.toObject().value("nombre").toString());
  // Connected after the pages are listed, since adding the first item already changes the current
  // index. When the signal comes, pagina_ still names the page being left, so its rows are taken
  // before the new page replaces them.
  connect(CPaginas, &QComboBox::currentIndexChanged, this, [this](int i) {
    tomar_pagina();
    mostrar_pagina(i);
  });
  al_pulsar(SBAgregar, [this] { agregar(); });
  al_pulsar(SBQuitar, [this] { quitar(); });
  // A refused write leaves the dialog open with the edits; F2 does the same.
  al_pulsar(SBGrabar, [this] {
    if (grabar()) accept();
  });
  al_pulsar(SBSalir, [this] { reject(); });
  teclas->agregar(Qt::Key_F2, [this] {
    if (grabar()) accept();
  });
  teclas->agregar(Qt::Key_Escape, [this] { reject(); });
  mostrar_pagina(CPaginas->count() > 0 ? 0 : -1);
}

void DisenoReporte::mostrar_pagina(int indice) {
  pagina_ = indice;
  Tabla->setRowCount(0);
  const auto [r, p] = pagina_de(raiz_, indice);
  if (r < 0) return;
  const QJsonArray comps = raiz_.value("reportes")
                               .toArray()[r]
                               .toObject()
                               .value("paginas")
                               .toArray()[p]
                               .toObject()
                               .value("componentes")
                               .toArray();
  Tabla->setRowCount(int(comps.size()));
  for (int i = 0; i < comps.size(); ++i) {
    const QJsonObject c = comps[i].toObject();
    const QString clase = c.value("clase").toString();
    for (int k = 0; k < kClavesDiseno.size(); ++k) {
      const QString clave = kClavesDiseno[k].isEmpty() ? clave_valor_diseno(clase) : kClavesDiseno[k];
      // A key the component lacks shows as an empty cell.
      const QJsonValue v = c.value(clave);
      auto* item = new QTableWidgetItem(v.isDouble() ? QString::number(v.toInt()) : v.toString());
      // The original component rides with its row: keys the table does not show are kept.
      if (k == 0) item->setData(Qt::UserRole, c);
      Tabla->setItem(i, k, item);
    }
  }
}

void DisenoReporte::tomar_pagina() {
  const auto [r, p] = pagina_de(raiz_, pagina_);
  if (r < 0) return;
  QJsonArray comps;
  for (int i = 0; i < Tabla->rowCount(); ++i) {
    auto celda = [&](int k) { return Tabla->item(i, k) ? Tabla->item(i, k)->text().trimmed() : QString(); };
    // A row made by agregar carries no component and starts from an empty object.
    QJsonObject c = Tabla->item(i, 0) ? Tabla->item(i, 0)->data(Qt::UserRole).toJsonObject() : QJsonObject();
    const QString clase = celda(1);
    // Only the key of the present class may remain: a row changed from "campo" to "parametro"
    // loses "campo" and stores its third cell under "parametro".
    for (const QString& k : {QStringLiteral("campo"), QStringLiteral("parametro"), QStringLiteral("texto")})
      c.remove(k);
    for (int k = 0; k < kClavesDiseno.size(); ++k) {
      const QString clave = kClavesDiseno[k].isEmpty() ? clave_valor_diseno(clase) : kClavesDiseno[k];
      const QString t = celda(k);
      // An empty cell means no key, so an empty X is left out rather than stored as 0; "texto"
      // alone is kept as an empty string.
      if (t.isEmpty() && clave != "texto") {
        c.remove(clave);
        continue;
      }
      if (kNumericasDiseno.contains(clave))
        c.insert(clave, t.toInt());
      else
        c.insert(clave, t);
    }
    if (clase != "campo") c.remove("banda");
    comps.append(c);
  }
  // The JSON getters return copies, so the change is put back level by level, from the page out to
  // the root.
  QJsonArray reportes = raiz_.value("reportes").toArray();
  QJsonObject rep = reportes[r].toObject();
  QJsonArray paginas = rep.value("paginas").toArray();
  QJsonObject pag = paginas[p].toObject();
  pag.insert("componentes", comps);
  paginas[p] = pag;
  rep.insert("paginas", paginas);
  reportes[r] = rep;
  raiz_.insert("reportes", reportes);
}

void DisenoReporte::agregar() {
  const int fila = Tabla->rowCount();
  Tabla->insertRow(fila);
  // The name counts the new row: with 4 rows present it is "Componente5". Cells not created here
  // are read as empty by tomar_pagina.
  Tabla->setItem(fila, 0, new QTableWidgetItem("Componente" + QString::number(fila + 1)));
  Tabla->setItem(fila, 1, new QTableWidgetItem("texto"));
  Tabla->setCurrentCell(fila, 2);
}

void DisenoReporte::quitar() {
  // The current row is -1 when there is none.
  if (Tabla->currentRow() >= 0) Tabla->removeRow(Tabla->currentRow());
}

bool DisenoReporte::grabar() {
  // Pages left earlier are already in raiz_; only the one shown still has to be taken.
  tomar_pagina();
  try {
    impresion::guardar_proyecto_reporte(ruta_, QJsonDocument(raiz_).toJson(QJsonDocument::Indented));
  } catch (const std::exception& e) {
    kv::mostrar(QString::fromStdString(e.what()));
    return false;
  }
  return true;
}

}  // namespace kv
