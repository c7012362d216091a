// The frame of the views of one stored document (sales invoice, sales return, delivery note, goods reservation;
// the inventory and purchase documents join it the same way): a view is its row of parameters (`FilaVista`:
// document type, right, not-found message, void column, the line columns its settings show or hide) and a
// `MarcoVista` that opens it from the opener's hand-over, reads its registration mark, shows its void panel,
// lays panels over the window (F5, Esc and leaving one close them), gives a line its "Ref:" and keeps the
// lines' cursor on a shown column. Example: the delivery note's row is {32, "FACTURACION", 31, "No se encontró
// la resmisión a consultar", "REVT_ANULADO", ...}; with "PERMITIR CAMBIAR BODEGA POR ITEM" not "SI" its "Bod."
// column is hidden, and its F5 shows the line panel until the focus leaves it.
#pragma once

#include <QDate>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <vector>

#include "data/decimal.h"

class QLabel;
class QLineEdit;
class QTableView;
class QWidget;

namespace kv {

class ClientDataSet;
class Grilla;
class Ventana;

// A setting (module, category, key) that shows line columns when it is "SI"; with `oculta` it hides them when it
// is "SI" instead ("OCULTAR IMPUESTO AL CONSUMO EN ARTICULOS").
struct ColumnaConfigurada {
  QString modulo;
  QString categoria;
  QString clave;
  QStringList columnas;
  bool oculta = false;
};

// Line columns shown only to a user with a right (module and option).
struct ColumnaDerecho {
  QString modulo;
  int opcion = 0;
  QStringList columnas;
};

// One kind of document view, as data.
struct FilaVista {
  int tipo = 0;    // TIDO_COD: the registration mark and the void reason
  QString modulo;  // the right to open the view (Tfdm::valide_acceso); empty: the view tests none
  int opcion = 0;
  // Told when the hand-over names no document; empty: the view opens on no document, its boxes empty.
  QString no_encontrado;
  QString columna_anulado;                   // header column, 'S' for a void document
  QSet<QString> ocultas;                     // line columns never shown
  std::vector<ColumnaConfigurada> columnas;  // line columns a setting shows or hides
  std::vector<ColumnaDerecho> derechos;      // line columns a right shows
  // A refused right hides these line columns and opens the view all the same; empty: a refused right refuses it.
  QSet<QString> ocultas_sin_derecho;
  // The opening reads the hand-over and leaves it (the document's print clears it).
  bool conserva_entrega = false;
};

// The line columns the settings hide: `tabla`'s rows whose setting does not show them.
QSet<QString> columnas_por_configuracion(const std::vector<ColumnaConfigurada>& tabla);
// Hides every column of the grid that has no title (the margin and bases panels' grids).
void solo_columnas_con_titulo(Grilla* grilla);
// The latest audit mark of document `id` of type `tipo` among the operations given ('I' its registration, "IU" also
// its changes), "yyyy/MM/dd-HH:mm:ss-USUARIO"; empty when it has none. What a view shows after "Registro: ".
QString marca_registro(int tipo, qlonglong id, const QString& operaciones = QStringLiteral("I"));

class MarcoVista : public QObject {
 public:
  // `lineas`: the document's lines, which take the focus back whenever a panel closes.
  MarcoVista(Ventana* ventana, FilaVista documento, QTableView* lineas);

  const FilaVista& documento() const { return documento_; }

  // --- opening
  // Reads and clears the opener's hand-over (unless the row keeps it), tests the right and reads the header (its one
  // parameter is the id). false: the right was refused, or the hand-over names no document (the user was told).
  bool abrir(QString& entrega, ClientDataSet* cabecera);
  // The header was read: the closing closes the view's datasets only then.
  bool abierto() const { return abierto_; }
  qlonglong id() const { return id_; }
  // The line columns to hide: the row's hidden ones, those its settings do not show, those a refused right of the
  // view hides and those of another right the user does not have.
  QSet<QString> columnas_ocultas() const;
  // The document's kv::marca_registro.
  QString marca_registro(const QString& operaciones = QStringLiteral("I")) const {
    return kv::marca_registro(documento_.tipo, id_, operaciones);
  }
  bool anulado() const;
  // A void document shows `panel` with "ANULADA: " and its reason in `texto`; true when it is void.
  bool mostrar_anulacion(QWidget* panel, QLabel* texto) const;

  // --- panels
  // A panel laid over the window instead of taking room in the layout: out of the layout, hidden.
  void flotante(QWidget* panel);
  // Shows a panel (a floating one centred over the window, at least two thirds of its width) and focuses `foco`.
  void mostrar(QWidget* panel, QWidget* foco = nullptr);
  // Hides the first of `paneles` that is shown and gives the lines the focus; false when none was shown.
  bool ocultar_primero(std::initializer_list<QWidget*> paneles);
  // Hides every one of `paneles` that is shown, then gives the lines the focus; false when none was shown.
  bool ocultar_todos(std::initializer_list<QWidget*> paneles);
  // Hides the panel and gives the lines the focus when the focus leaves it for another control of the window.
  void ocultar_al_salir(QWidget* panel);
  // Esc while panels shown by mostrar are up hides the last of them and gives the lines the keys: one Esc closes
  // one thing, and the next one the view. A panel whose Esc the window answers itself (a question, a cancel of
  // its own) is left to it with esc_de_la_ventana.
  void esc_de_la_ventana(QWidget* panel);

  // --- the lines
  // The lines take the focus, their cursor on a shown column of the current line (the first line when none is).
  void enfocar_lineas();
  // The lines keep room for `filas` rows, their titles and the scroll bar, however tall the header and totals.
  void lineas_a_la_vista(int filas);
  // "Ref:" of a line: the article's code when the line was entered under another code (bar code, reference),
  // else the article's first bar code.
  static QString referencia(const QString& articulo, const QString& codigo_linea);
  // Shift+F6: the article's additional data, when the line has an article.
  void datos_adicionales(const QString& articulo);
  // The stock window of a line's article at the document's date (and the line's warehouse when `bodega` is given),
  // when the line has an article.
  void existencias(const QString& articulo, const QDate& fecha, const QString& bodega = {});
  // The line's unit cost, profit (to the cent), weight and volume into its FADE_COSTO, FADE_UTILIDAD, FADE_PESO
  // and FADE_VOLUMEN: figured once per article and unit of the opened document, for one unit, and scaled by the
  // line's quantity, for long documents repeat their articles. `neto` is the line's net unit price,
  // `impuestos_incluidos` the header's "S" or "N".
  void costear_linea(ClientDataSet& linea, const QString& articulo, const QString& unidad, const Decimal& cantidad,
                     const Decimal& neto, const QDate& fecha, const QString& impuestos_incluidos);
  // Shift+F8: the document's weight and volume, each line's added as money is (two decimals), shown with three.
  static void peso_y_volumen(const ClientDataSet& lineas, QLineEdit* peso, QLineEdit* volumen);

 private:
  void foco_cambiado(QWidget* antes, QWidget* ahora);
  // Esc: the last panel shown that is still up, hidden; false when none is.
  bool esc();

  Ventana* ventana_;
  FilaVista documento_;
  QTableView* lineas_;
  ClientDataSet* cabecera_ = nullptr;
  qlonglong id_ = 0;
  bool abierto_ = false;
  bool sin_derecho_ = false;
  QSet<QWidget*> flotantes_;
  struct PorUnidad {
    Decimal costo;
    double peso = 0;
    double volumen = 0;
  };
  QHash<QString, PorUnidad> por_unidad_;
  std::vector<QPointer<QWidget>> al_salir_;
  std::vector<QPointer<QWidget>> mostrados_;  // in the order they were shown
  QSet<QWidget*> esc_propio_;
};

}  // namespace kv
