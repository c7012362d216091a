// The grid in which a window's detail lines are typed (the payment lines of the counter receipt, the lines of a
// voucher): cells edited in place over the window's dataset, a look-up column with its pick list, Enter moving
// on as Tab, the sums of chosen columns in a footer, rows styled by their values, and the navigator that
// inserts, deletes and cancels lines. Example: in the receipt's payment grid the cashier picks "TARJETA" in the
// first column, types bank, account and number, then 20000 under "Valor" and Enter; the footer shows the sum.
#pragma once

#include <QColor>
#include <QHash>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <optional>
#include <utility>

#include "data/campo_monto.h"
#include "data/decimal.h"
#include "data/modelo.h"

class QLabel;
class QToolButton;

namespace kv {

class ClientDataSet;
class PieSumas;

// A column that shows a name looked up in a list by the row's key field, and is edited by picking the name. A list
// keyed by two fields (a subgroup is its group's) also names the row's field that holds the first key: the name is
// that of the list row matching both, and a row is offered only the names of its first key's rows.
struct Busqueda {
  QString campo_clave;       // the row's field that is stored (FOPA_ID)
  ClientDataSet* lista;      // the list (the payment forms)
  QString clave_lista;       // its key field (FOPA_ID)
  QString texto_lista;       // its name field (FOPA_NOM)
  QStringList opciones;      // the names offered, in their order (empty: every row of the list)
  QString campo_grupo = {};  // the row's field of the first key (BODG_GRUPO); empty: one key
  QString grupo_lista = {};  // the list's field of the first key (GRUP_COD)
};

// How a row is drawn.
struct EstiloFila {
  QColor color;  // invalid: the default
  bool negrita = false;
};

// The dataset's model for editing: a typed value goes into the row (put into edit, not posted: the row is
// posted when the cursor leaves it, as in the grids of this system).
class ModeloEdicion : public DataSetModel {
  Q_OBJECT
 public:
  explicit ModeloEdicion(ClientDataSet* ds, QObject* parent = nullptr);

  // A shown column that is a look-up (its name needs no field of the dataset).
  void set_busqueda(const QString& columna, const Busqueda& b);
  const Busqueda* busqueda(const QString& columna) const;
  // The names a row's look-up column offers (`fila` matters for a list keyed by two fields).
  QStringList opciones(const QString& columna, int fila = -1) const;
  // A text column typed by picking one of the texts `lista` gives for its row (a line's units, its lots): its
  // value is the text picked.
  void set_lista(const QString& columna, std::function<QStringList(int fila)> lista);
  bool tiene_lista(const QString& columna) const { return listas_.contains(columna); }
  QStringList lista(const QString& columna, int fila) const;

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  // Runs after a field changed by typing (the window's field-change handlers).
  std::function<void(const QString& campo)> al_cambiar;
  std::function<EstiloFila(int fila)> estilo_fila;
  // Whether a cell may be typed into (a column that only some kinds of rows use); empty: every cell.
  std::function<bool(int fila, const QString& campo)> celda_editable;
  QSet<QString> negativos;  // amount columns that take a leading "-"
  // What an amount column holds (data/campo_monto.h) when it is more than money: a percent, a quantity, a rate.
  // Without it a decimal column is money, of either sign when it is one of `negativos`, and a whole-number column
  // any whole number.
  QHash<QString, ClaseMonto> montos;
  // Yes/no flag columns ('S'/'N'): typed in either case and stored upper-cased; an empty cell is 'N'; any other
  // value is refused with a message.
  QSet<QString> si_no;
  // Yes/no flag columns shown as check boxes: 'S' ticked, anything else (an empty value too) not; Space on the cell
  // or a click ticks or clears it, stored 'S' or 'N'.
  QSet<QString> casillas;

  // The cell whose typed text was just refused (told once), with that text: the grid gives the cell back to be
  // mended instead of moving on. A field-change handler refuses a value by putting the line back as it was and
  // throwing kv::Abortar after telling why.
  struct Rechazo {
    QModelIndex celda;
    QString texto;
  };
  std::optional<Rechazo> tomar_rechazo() { return std::exchange(rechazo_, std::nullopt); }

 private:
  void rehusar(const QModelIndex& celda, const QString& texto, const QString& mensaje);
  std::optional<Rechazo> rechazo_;
  bool avisando_ = false;
  // The list row a look-up column shows for a row; -1 when none.
  int fila_lista(const Busqueda& b, int fila) const;
  QHash<QString, Busqueda> busquedas_;
  QHash<QString, std::function<QStringList(int)>> listas_;
};

// The navigator of a grid: first, prior, next, last, insert, delete and cancel.
class Navegador : public QWidget {
  Q_OBJECT
 public:
  Navegador(ClientDataSet* ds, QWidget* padre = nullptr);
  QToolButton* Primero;
  QToolButton* Anterior;
  QToolButton* Siguiente;
  QToolButton* Ultimo;
  QToolButton* Insertar;
  QToolButton* Borrar;
  // "Grabar": posts the line being edited; hidden where a line is posted as the cursor leaves it.
  QToolButton* Grabar;
  QToolButton* Cancelar;
  // "Refrescar": hidden until a window gives it what reading again means for it.
  QToolButton* Refrescar;
  void mostrar_refrescar(std::function<void()> leer);
  // Before a line is deleted; false keeps it. Default: the user confirms.
  std::function<bool()> confirmar_borrado;

 private:
  void actualizar();
  ClientDataSet* ds_;
};

class GrillaEdicion : public QTableView {
  Q_OBJECT
 public:
  GrillaEdicion(ClientDataSet* ds, QWidget* padre = nullptr);
  ~GrillaEdicion() override;

  ModeloEdicion* modelo() const { return modelo_; }
  ClientDataSet* dataset() const { return ds_; }
  // The columns shown, in order, with their titles (a field's own title when not given).
  void set_columnas(const QList<std::pair<QString, QString>>& columnas);
  // The footer: one label per column, the sums where asked.
  QWidget* pie() const;
  void sumar(const QString& campo);
  QLabel* suma(const QString& campo) const;
  Navegador* navegador() const { return navegador_; }
  // A widget with the grid, its footer and its navigator, for layouts.
  QWidget* con_pie_y_navegador(const QString& nombre);

  // Posts the line being edited; false when the line rules refused it (their message was shown).
  bool grabar_linea();
  // A new line at the end, on the first column.
  void insertar_linea();
  // Ends the cell being typed, keeping what was typed; false when the text was refused (told, and the cell opened
  // again with it to be mended).
  bool terminar_edicion();
  // Moves to the first column of the current line.
  void ir_a_primera_columna();
  // Gives the keys to the current line's cell of `campo` (a refusal of the line names that field).
  void enfocar_columna(const QString& campo);
  // Runs when the cursor leaves a column for another one of the same line (the window's rules on leaving a
  // field, such as filling an empty one from the line before).
  std::function<void(const QString& campo)> al_salir_columna;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  bool focusNextPrevChild(bool siguiente) override;
  void currentChanged(const QModelIndex& actual, const QModelIndex& anterior) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

 private:
  void avanzar();
  void reponer();
  // The refused cell opened again with the text typed, selected, and the keys on it.
  void reabrir(const ModeloEdicion::Rechazo& r);

  ClientDataSet* ds_;
  ModeloEdicion* modelo_;
  PieSumas* pie_;
  Navegador* navegador_;
  int columna_ = 0;
  bool moviendo_ = false;
  // The view changing its current cell closes the open one: a refusal met there is given back once the change is
  // over, instead of the cursor moving on.
  bool cambiando_ = false;
  std::optional<ModeloEdicion::Rechazo> pendiente_;
  bool anchos_ajustados_ = false;
};

}  // namespace kv
