/*
 * Runs what a document's view window does around its header row, its grid of lines and the panels
 * shown over them. `abrir` comes first: it takes the id handed over, tests the right and opens the
 * header, leaving the id, the right's result and the header for `columnas_ocultas`, `anulado` and
 * `mostrar_anulacion` to read. Panels shown by `mostrar` are stacked so that `esc` closes the
 * latest, and closing one returns the focus to the lines. `costear_linea` keeps unit figures per
 * article and unit until the next `abrir`.
 */
#include "ui/marco_vista.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QTime>
#include <QWidget>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "platform/dialogos.h"
#include "ui/grilla.h"
#include "ui/ventana.h"

namespace kv {

QSet<QString> columnas_por_configuracion(const std::vector<ColumnaConfigurada>& tabla) {
  QSet<QString> ocultas;
  for (const ColumnaConfigurada& c : tabla) {
    const bool si = fdm->configuracion(c.modulo, c.categoria, c.clave) == "SI";
    // Columns are hidden when the setting's answer matches `oculta`: with true, "SI" hides them;
    // with false, anything but "SI" does, an empty setting included.
    if (si == c.oculta)
      for (const QString& columna : c.columnas) ocultas.insert(columna);
  }
  return ocultas;
}

void solo_columnas_con_titulo(Grilla* grilla) {
  grilla->ocultos.clear();
  grilla->solo_con_titulo = true;
  grilla->aplicar_columnas();
}

MarcoVista::MarcoVista(Ventana* ventana, FilaVista documento, QTableView* lineas)
    : QObject(ventana), ventana_(ventana), documento_(std::move(documento)), lineas_(lineas) {
  // The signal is the application's, so `foco_cambiado` also hears moves in other windows and has
  // to discard them.
  connect(qApp, &QApplication::focusChanged, this, &MarcoVista::foco_cambiado);
  ventana_->teclas->anteponer(Qt::Key_Escape, [this] { return esc(); });
}

bool MarcoVista::abrir(QString& entrega, ClientDataSet* cabecera) {
  const QString id = entrega;
  // `entrega` is the caller's own variable, so the id is copied before this empties it.
  if (!documento_.conserva_entrega) entrega.clear();
  cabecera_ = cabecera;
  // A view without a module tests no right.
  sin_derecho_ = !documento_.modulo.isEmpty() && !fdm->valide_acceso(documento_.modulo, documento_.opcion);
  // A user without the right is turned away only when no columns are listed to hide from him;
  // otherwise the view opens and `columnas_ocultas` leaves those columns out.
  if (sin_derecho_ && documento_.ocultas_sin_derecho.isEmpty()) {
    kv::mostrar("Acceso no permitido. comuníquese con el administrador del sistema.");
    return false;
  }
  bool ok = false;
  id_ = id.trimmed().toLongLong(&ok);
  // A hand-over that is no number reads no row.
  cabecera->set_parametros({ok ? id_ : qlonglong(-1)});
  cabecera->abrir();
  // With no `no_encontrado` text, a missing row is no failure: the view opens on an empty header.
  if ((!ok || cabecera->vacio()) && !documento_.no_encontrado.isEmpty()) {
    kv::mostrar(documento_.no_encontrado);
    return false;
  }
  abierto_ = true;
  // The unit figures were worked out for the previous document's date and must not serve this one.
  por_unidad_.clear();
  return true;
}

// Joins the fixed columns, those the settings hide and those the user's rights hide.
// `sin_derecho_` is set by `abrir`, so a call before it would miss that group; the rights in
// `derechos` are asked again on each call.
QSet<QString> MarcoVista::columnas_ocultas() const {
  QSet<QString> r = documento_.ocultas + columnas_por_configuracion(documento_.columnas);
  if (sin_derecho_) r += documento_.ocultas_sin_derecho;
  for (const ColumnaDerecho& d : documento_.derechos)
    if (!fdm->valide_acceso(d.modulo, d.opcion))
      for (const QString& c : d.columnas) r.insert(c);
  return r;
}

QString marca_registro(int tipo, qlonglong id, const QString& operaciones) {
  // Up to two operations, passed as parameters.
  const QString a = operaciones.left(1), b = operaciones.size() > 1 ? operaciones.mid(1, 1) : a;
  const auto audit = kv::filas_leidas(fdm->Ketrova,
                                      "SELECT FIRST 1 AUDI_FECHA, AUDI_HORA, AUDI_USUARIO FROM AUDITORIA "
                                      "WHERE TIDO_COD = ? AND AUDI_OPER IN (?, ?) AND AUDI_IDDOC = ? "
                                      "ORDER BY AUDI_FECHA DESC, AUDI_HORA DESC, AUDI_ID DESC",
                                      {tipo, a, b, id});
  if (audit.empty()) return {};
  return audit[0][0].toDate().toString("yyyy/MM/dd") + "-" + audit[0][1].toTime().toString("HH:mm:ss").left(8) + "-" +
         kv::texto_valor(audit[0][2]).trimmed();
}

bool MarcoVista::anulado() const {
  return cabecera_ && !documento_.columna_anulado.isEmpty() &&
         cabecera_->texto(documento_.columna_anulado).trimmed() == "S";
}

// When the document is not void the panel is left as it was, not hidden.
bool MarcoVista::mostrar_anulacion(QWidget* panel, QLabel* texto) const {
  if (!anulado()) return false;
  texto->setText("ANULADA: " + fdm->razon_anulacion(documento_.tipo, id_));
  panel->show();
  return true;
}

void MarcoVista::flotante(QWidget* panel) {
  panel->setParent(nullptr);  // out of the layout
  panel->setParent(ventana_);
  // Without a background of its own the panel would let the controls beneath show through.
  panel->setAutoFillBackground(true);
  panel->hide();
  flotantes_.insert(panel);
}

void MarcoVista::mostrar(QWidget* panel, QWidget* foco) {
  if (flotantes_.contains(panel)) {
    // At least two thirds of the window's width and never larger than the window: in one of 900 by
    // 600, a hint of 400 by 200 becomes 600 by 200, placed at 150, 200.
    const QSize t = panel->sizeHint().expandedTo(QSize(ventana_->width() * 2 / 3, 0)).boundedTo(ventana_->size());
    panel->setGeometry((ventana_->width() - t.width()) / 2, (ventana_->height() - t.height()) / 2, t.width(),
                       t.height());
    panel->raise();
  }
  panel->show();
  if (foco) foco->setFocus();
  if (esc_propio_.contains(panel)) return;
  // A panel shown again moves to the end instead of being listed twice, so Esc closes in the order
  // of the last showing; destroyed panels are dropped here too.
  std::erase_if(mostrados_, [panel](const QPointer<QWidget>& p) { return !p || p == panel; });
  mostrados_.emplace_back(panel);
}

// Takes effect at the next `mostrar`: a panel already stacked stays in the stack, so call this
// before showing it.
void MarcoVista::esc_de_la_ventana(QWidget* panel) { esc_propio_.insert(panel); }

bool MarcoVista::esc() {
  while (!mostrados_.empty()) {
    QPointer<QWidget> p = mostrados_.back();
    mostrados_.pop_back();
    // Panels closed by other means remain in the stack; they are skipped so that one Esc still
    // closes something visible.
    if (!p || !p->isVisible()) continue;
    p->hide();
    lineas_->setFocus();
    return true;
  }
  return false;
}

// Hides one panel per call, so the order of the list is the order of closing.
bool MarcoVista::ocultar_primero(std::initializer_list<QWidget*> paneles) {
  for (QWidget* p : paneles)
    if (p->isVisible()) {
      p->hide();
      lineas_->setFocus();
      return true;
    }
  return false;
}

bool MarcoVista::ocultar_todos(std::initializer_list<QWidget*> paneles) {
  bool alguno = false;
  for (QWidget* p : paneles)
    if (p->isVisible()) {
      p->hide();
      alguno = true;
    }
  if (alguno) lineas_->setFocus();
  return alguno;
}

void MarcoVista::ocultar_al_salir(QWidget* panel) { al_salir_.emplace_back(panel); }

void MarcoVista::foco_cambiado(QWidget* antes, QWidget* ahora) {
  // Only a move to another control of this window closes the panel: a message box or another window does not.
  if (!antes || !ahora || ahora->window() != ventana_->window()) return;
  for (const QPointer<QWidget>& p : al_salir_) {
    if (!p || !p->isVisible()) continue;
    // `isAncestorOf` is false for the widget itself, hence the separate comparisons with the
    // panel. Moves between two controls inside it leave it open.
    if ((antes == p || p->isAncestorOf(antes)) && ahora != p && !p->isAncestorOf(ahora)) {
      p->hide();
      lineas_->setFocus();
    }
  }
}

void MarcoVista::enfocar_lineas() {
  auto* m = lineas_->model();
  const QModelIndex actual = lineas_->currentIndex();
  // A current cell in a hidden column keeps its row and moves to the first visible column: row 4,
  // column 0 hidden, becomes row 4, column 1. Without rows only the focus moves.
  if (m && m->rowCount() > 0 && (!actual.isValid() || lineas_->isColumnHidden(actual.column()))) {
    for (int c = 0; c < m->columnCount(); ++c)
      if (!lineas_->isColumnHidden(c)) {
        lineas_->setCurrentIndex(m->index(actual.isValid() ? actual.row() : 0, c));
        break;
      }
  }
  lineas_->setFocus();
}

void MarcoVista::lineas_a_la_vista(int filas) {
  const int barra = lineas_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lineas_);
  const int titulos = lineas_->horizontalHeader()->fontMetrics().height() +
                      2 * lineas_->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, lineas_) + 2;
  // Room for the horizontal scroll bar is included so that it does not cover the last row. With 5
  // rows of 24, titles of 25, a frame of 1 and a bar of 16: 2 + 25 + 120 + 16 = 163.
  lineas_->setMinimumHeight(2 * lineas_->frameWidth() + titulos +
                            filas * lineas_->verticalHeader()->defaultSectionSize() + barra);
}

// Shows the code the line was not entered with: for article A10 entered as 7701 it returns A10;
// entered as A10, or with no line code, it returns what `barras_articulo` gives.
QString MarcoVista::referencia(const QString& articulo, const QString& codigo_linea) {
  if (!codigo_linea.isEmpty() && codigo_linea != articulo) return articulo;
  QString barras;
  fdmArt->barras_articulo(articulo, barras);
  return barras.trimmed();
}

void MarcoVista::datos_adicionales(const QString& articulo) {
  if (articulo.isEmpty()) return;
  // The code travels to the child window through this shared field, so it is set before opening
  // and cleared if the opening fails.
  fdm->codigo_articulo_adic = articulo;
  if (!ventana_->abrir_hija("Tfdatosadicart")) fdm->codigo_articulo_adic.clear();
}

void MarcoVista::existencias(const QString& articulo, const QDate& fecha, const QString& bodega) {
  if (articulo.isEmpty()) return;
  fdm->codigo_articulo_exist = articulo;
  fdm->fecha_existencia = fecha.toString("yyyy/MM/dd");
  // An empty `bodega` leaves the one already chosen in `fdmArt`.
  if (!bodega.isEmpty()) fdmArt->bodega_consulta = bodega;
  if (!ventana_->abrir_hija("TFExistencias")) {
    fdm->codigo_articulo_exist.clear();
    fdm->fecha_existencia.clear();
  }
}

// Fills a line's cost, profit, weight and volume. The key of the kept figures holds only article
// and unit, so `fecha` and `impuestos_incluidos` must be the same for all lines between two calls
// of `abrir`.
void MarcoVista::costear_linea(ClientDataSet& linea, const QString& articulo, const QString& unidad,
                               const Decimal& cantidad, const Decimal& neto, const QDate& fecha,
                               const QString& impuestos_incluidos) {
  // The separator keeps A1 with unit 2 apart from A with unit 12.
  const QString clave = articulo + '\x1f' + unidad;
  auto it = por_unidad_.find(clave);
  if (it == por_unidad_.end()) {
    // The line's own fields receive the figures for a quantity of one; they are read back into
    // `por_unidad_` and then overwritten with the line's values below.
    fdmArt->utilidad_doc(articulo, unidad, fecha, Decimal(1), Decimal(), {&linea, "FADE_COSTO"},
                         {&linea, "FADE_UTILIDAD"}, impuestos_incluidos);
    fdmArt->peso_y_volumen(articulo, unidad, Decimal(1), {&linea, "FADE_PESO"}, {&linea, "FADE_VOLUMEN"});
    it = por_unidad_.insert(clave, {linea.decimal("FADE_COSTO"), linea.valor("FADE_PESO").toDouble(),
                                    linea.valor("FADE_VOLUMEN").toDouble()});
  }
  const CampoLinea costo{&linea, "FADE_COSTO"}, utilidad{&linea, "FADE_UTILIDAD"}, peso{&linea, "FADE_PESO"},
      volumen{&linea, "FADE_VOLUMEN"};
  costo.poner(QVariant::fromValue(it->costo));
  // The cost stays per unit while the rest is multiplied: net 100, cost 70 and quantity 3 give a
  // profit of 90.
  utilidad.poner(QVariant::fromValue(((neto - it->costo) * cantidad).redondeado(2)));
  peso.poner(it->peso * cantidad.toDouble());
  volumen.poner(it->volumen * cantidad.toDouble());
}

void MarcoVista::peso_y_volumen(const ClientDataSet& lineas, QLineEdit* peso, QLineEdit* volumen) {
  Decimal p, v;
  for (int i = 0; i < lineas.registros(); ++i) {
    // Each line is rounded before adding, so the total is that of the rounded lines: three of
    // 0.333 give 0.99, not 0.999.
    p += Decimal::fromDouble(lineas.valor(i, "FADE_PESO").toDouble()).redondeado(2);
    v += Decimal::fromDouble(lineas.valor(i, "FADE_VOLUMEN").toDouble()).redondeado(2);
  }
  peso->setText(p.toGrouped(3));
  volumen->setText(v.toGrouped(3));
}

}  // namespace kv
