// The result grid of the list windows (invoice search, receipt query, invoice view, payments, cross-references)
// and its one pop-up menu: copy, select all, print with a preview, save the selection as text, CSV, HTML, RTF or
// a spreadsheet, and find a text (Ctrl+F). Example: the cashier selects three invoices, "&Guardar selección", type
// CSV, name "Facturas": the file "Facturas.csv" gets the titles and the three rows as the grid shows them.
#pragma once

#include <QDate>
#include <QFont>
#include <QHash>
#include <QIdentityProxyModel>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QTableView>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "ui/tabla.h"

class QAction;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;

namespace kv {

class ClientDataSet;
class DataSetModel;
class Decimal;
class PieSumas;

// --- models ---------------------------------------------------------------------------------------------------

// The dataset's model with what list grids add: row colours decided by the window, "S"/"N" fields shown as
// check boxes, and the stored value of each cell for exports.
class ModeloGrilla : public QIdentityProxyModel {
  Q_OBJECT
 public:
  static constexpr int RolValor = Qt::UserRole + 1;
  static constexpr int RolTexto = Qt::UserRole + 2;

  explicit ModeloGrilla(ClientDataSet* ds, QObject* parent = nullptr);
  ClientDataSet* dataset() const { return ds_; }
  DataSetModel* base() const { return base_; }
  QString campo_de_columna(int columna) const;
  int columna(const QString& campo) const;

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // The next packet of a set read on demand; a failure is reported, the rows read stay.
  void fetchMore(const QModelIndex& parent) override;

  // Text colour of a dataset row (the dataset's visible row index); invalid = default.
  std::function<QColor(int fila)> color_fila;
  // Font of a dataset row (a chart's classes and groups in bold); nothing = the grid's own.
  std::function<std::optional<QFont>(int fila)> fuente_fila;
  QSet<QString> casillas;   // fields shown as check boxes: 'S' ticked
  QSet<QString> con_ayuda;  // fields whose whole text shows as a tooltip when the column cuts it

 private:
  ClientDataSet* ds_;
  DataSetModel* base_;
};

// Sorting by column titles and the filter row's per-column texts; odd rows (first, third...) drawn silver. Both
// work on the whole set: a set read on demand is read to its end first.
class FiltroGrilla : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  explicit FiltroGrilla(QObject* parent = nullptr);
  void set_filtro_columna(int columna, const QString& texto);
  void sort(int columna, Qt::SortOrder orden = Qt::AscendingOrder) override;
  void quitar_filtros();
  bool filtrando() const;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 protected:
  bool filterAcceptsRow(int fila, const QModelIndex& padre) const override;
  bool lessThan(const QModelIndex& a, const QModelIndex& b) const override;

 private:
  QHash<int, QString> filtros_;
};

// --- the grid ---------------------------------------------------------------------------------------------------

// A read-only grid over a dataset with multi-selection and the pop-up menu. The dataset's cursor follows the
// grid's current row, so a window reads the chosen row from its dataset.
class Grilla : public QTableView {
  Q_OBJECT
 public:
  // titulo: the text printed before the grid; archivo: the name proposed when saving.
  Grilla(ClientDataSet* ds, const QString& titulo, const QString& archivo, QWidget* padre = nullptr);
  ~Grilla() override;

  ModeloGrilla* modelo() const { return modelo_; }
  // Captions and hidden fields, applied every time the dataset is (re)opened; with solo_con_titulo every field
  // without a caption is hidden too.
  QHash<QString, QString> titulos;
  QSet<QString> ocultos;
  bool solo_con_titulo = false;
  void aplicar_columnas();
  FiltroGrilla* filtro() const { return filtro_; }
  ClientDataSet* dataset() const;
  QString titulo_impresion;
  QString nombre_archivo;
  // The file types "&Guardar selección" offers, in the order of FormatoArchivo (a window may name them its own
  // way, or offer the sixth, ".xlsx"); empty: filtros_archivo().
  QStringList tipos_archivo;
  bool permite_copiar = true;
  bool permite_seleccionar_todo = true;

  // The filter row: one text per column above the grid, shown or hidden with the window's check box.
  void mostrar_filtros(bool si);
  bool filtros_visibles() const;
  QWidget* fila_filtros() const { return fila_filtros_; }
  QLineEdit* editor_filtro(const QString& campo) const;

  // The footer: the sums of chosen fields under their columns (of the rows the filter row lets through), written
  // by `formato` (thousands and two decimals if not given). It shows where a layout places it (con_pie).
  // `cuenta` chooses the rows the sum takes (a dataset row; all when empty), as the application's "Aplicado", which
  // sums one side of the crossing only.
  void sumar(const QString& campo, std::function<QString(const Decimal&)> formato = {},
             std::function<bool(int fila)> cuenta = {});
  QLabel* suma(const QString& campo) const;
  QWidget* pie() const;
  // The grid with its footer below it, as one widget for layouts.
  QWidget* con_pie(const QString& nombre);

  // The grid as shown: every row (a set read on demand is read to its end), or only the selected ones (the
  // current row when nothing is selected).
  TablaGrilla tabla(bool solo_seleccion) const;
  // Dataset rows of the selection, in grid order.
  std::vector<int> filas_seleccionadas() const;

  // The pop-up menu's commands.
  QMenu* menu;
  QAction* Copiar1;
  QAction* Seleccionartodo1;
  QAction* Imprimir1;
  QAction* Guardarseleccin1;
  QAction* Buscar1;
  void Copiar1Click();
  void Seleccionartodo1Click();
  void Imprimir1Click();
  void Guardarseleccin1Click();
  // "&Buscar..." (Ctrl+F on the grid): the find dialog, which stays open beside the grid.
  void Buscar1Click();
  QDialog* dialogo_buscar() const { return buscar_; }
  // The find dialog's step: from the row after the current one (the first when there is none) to the end and
  // then from the top, the first row whose shown text holds `texto` in the column `columna` (-1: any shown
  // column) becomes the current one; false when no row has it. A set read on demand is read to its end first.
  bool buscar_siguiente(const QString& texto, int columna, bool mayusculas);

  // The tooltip of a cell: its whole text when its field is one of the model's `con_ayuda` and the column cuts it;
  // empty otherwise.
  QString ayuda_celda(const QModelIndex& i) const;

  // Ctrl+A and "Seleccionar todo" take every row, those of a set read on demand not read yet too.
  void selectAll() override;

  // Today, replaceable by tests (the date printed after "Impreso: ").
  std::function<QDate()> hoy = [] { return QDate::currentDate(); };

 protected:
  void contextMenuEvent(QContextMenuEvent* e) override;
  bool viewportEvent(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 public:
  // The width its columns need, the text ones as narrow as their titles (a window grows for it), up to
  // kAnchoGrillaQueCrece: a wider grid scrolls.
  QSize minimumSizeHint() const override;
  static constexpr int kAnchoGrillaQueCrece = 1000;
  // A text column narrower than this keeps its width when the columns do not fit: codes and numbers are read whole.
  static constexpr int kTextoQueCede = 120;

 private:
  // Columns wider together than the grid: its text columns give way, each in proportion to what it has beyond its
  // title, so every column is in sight when that is enough; amounts and dates keep their width.
  void encajar_columnas();
  bool es_columna_texto(int columna) const;
  // The width of the widest value a column of values (numbers, dates) shows among the rows read, its text alone;
  // nothing for a text column, a check box or a column without a field.
  std::optional<int> ancho_valores(int columna) const;
  // The width of the widest of a text column's first kFilasMedidas texts, alone.
  int ancho_textos(int columna) const;
  static constexpr int kFilasMedidas = 20;
  bool ajustando_ = false;                            // a width the grid sets itself
  bool anchos_propios_ = false;                       // the widths are still the grid's own (nobody set one since)
  QHash<int, int> naturales_;                         // each column's width before any gave way
  QHash<QString, std::function<bool(int)>> cuentas_;  // the rows each sum takes, when not all
  void seguir_cursor();
  void reponer_cursor();
  void ajustar_filtros();
  void rehacer_editores(bool crear);
  bool anchos_ajustados_ = false;
  QDialog* buscar_ = nullptr;
  ModeloGrilla* modelo_;
  FiltroGrilla* filtro_;
  QWidget* fila_filtros_;
  PieSumas* pie_ = nullptr;
  std::vector<QLineEdit*> editores_;
};

// A grid with its filter row above it, as one widget for layouts.
QWidget* grilla_con_filtros(Grilla* grilla, QWidget* padre);

}  // namespace kv
