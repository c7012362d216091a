// The print window of a stored stock or purchase document, opened modally by the document's view with F2: it
// prints the document on the layout of its type and prefix ("0000" after F10) from the print procedure's rows, the
// posting lines of both books under the lines, the void picture over a cancelled one, counts the printed copy and
// closes. Each kind of document is one row (`ClaseDocumento`): its tables, print procedure, titles, printer rule and
// item vocabulary; its window adds only what its kind does besides (the labels and e-mail). Example: the
// entry EN 000001 prints "Entrada de mercancía No. EN000001" on layout 11 EN, its three lines, the voucher's lines
// of both books and "ORIGINAL" as its copy name.
//
// Keys are those of the print base (F2 and Enter print, F10 prints on "0000", Esc closes, whatever modifier is
// held) less F12: the e-mail goes only by its button; a kind without the general layout has no F10.
//
// A kind whose print runs differ (the purchase invoice: a printout per warehouse of a range, one job, then the
// technical reception certificate on a layout of its own) composes them from the frame's pieces: its rows for other
// parameters (`abrir_filas`), the layout of a type and prefix, the preparation, variant and item values of a run
// (`preparacion`, `variante`, `datos`), and the base's `imprimir_tramos`.
#pragma once

#include <QString>
#include <QVariantList>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "printing/items_articulo.h"
#include "printing/ventana_impresion.h"

class QLabel;
class QPushButton;

namespace kv {
class ClientDataSet;
}

namespace kv::impresion {

// A header item that prints the sum of a column over the rows, as an amount (currency format) or a number.
struct SumaItem {
  QString item;
  QString columna;
  bool moneda = false;
};

// A right of the kind's view that shows figures: a user without it reads in the print no more than the view shows
// him. Its items print nothing; with `lineas` no detail line prints either (the view hides the lines' grid).
struct DerechoImpresion {
  QString modulo;
  int opcion = 0;
  QStringList items;
  bool lineas = false;
};

// One kind of printed document.
struct ClaseDocumento {
  int tipo = 0;                   // layout type, copy counter, audit mark, posting lines
  QString titulo_ventana;         // "Imprimir entrada"
  QString leyenda;                // "Prepare la impresora y presione Imprimir para generar la entrada"
  QString procedimiento;          // "IMPR_ENTRADA": its print rows, one per line, for the document's id
  QString tabla, clave, anulado;  // the void read: ENTRADAS, ENTR_ID, ENTR_ANULADO
  QString titulo;                 // "Entrada de mercancía No. ", followed by prefix and number
  QString titulo_paginas;         // the title while the pages are drawn ("Salida  No. "); empty: `titulo`
  QString modulo_copias;          // its "DOCUMENTOS" / "LLEVAR CONTROL ..." setting; empty: no copy counter
  // The layout's FORM_IMPRE is the printer's own name, also when the options dialog is offered; otherwise a code
  // of "impresoras.cfg", taken only when no dialog is offered.
  bool impresora_por_nombre = false;
  bool horizontal = true;               // FORM_HORIZ 'S' turns the page; false: the orientation is never changed
  int ancho = 324, alto = 140;          // the window, centred with the margins 140 (height) and 125 (width)
  bool con_correo = true;               // the window has the "F12:Email" button
  std::vector<ItemColumna> encabezado;  // header items read from the first print row
  // Header items that print the sum of a column over the rows ("IVA TOTAL": IVAMONTO); "TOTAL MAS IVA" is TOTALDOC
  // plus the rows' IVAMONTO.
  std::vector<SumaItem> sumas;
  // Header items read by a look-up of their own, the document's id its one parameter, printing the first row's
  // first column when it is not empty ("COD BODEGA DESTINO" of the merchandise order).
  std::vector<std::pair<QString, QString>> consultas;
  std::vector<ItemColumna> detalle;  // detail items read from each row
  QStringList items_articulo;        // detail items of the article master (printing/items_articulo.h)
  // A detail item of the vocabulary whose name ends with a blank ("ITEM " of the entry): it prints only for a layout
  // that stores the name with that blank; the same name without it prints nothing. Empty: none.
  QString item_con_blanco;
  // Where "OBS ITEM" reads a line's observation: line table, document key, item and observation columns.
  LineasDocumento lineas;
  const char* observacion_linea = nullptr;
  bool formato_general = true;  // F10 prints on "0000"; false: the kind has no F10
  bool queda_abierta = false;   // the window stays open after a print (printed again with other options)
  bool omite_ceros = false;     // a number item that is zero prints nothing
  bool contabilizado = true;    // the posting lines of both books print under the lines
  bool lineas_por_fila = true;  // the layout's repeating lines, boxes and texts are drawn on every detail line
  std::vector<DerechoImpresion> derechos;  // what the user's rights leave out of the print, as the view does
};

class VentanaDocumento : public VentanaImpresion {
  Q_OBJECT
 public:
  // `campo_id`: the data module's field the view wrote the document's id into; read and cleared by FormCreate.
  VentanaDocumento(ClaseDocumento clase, QString& campo_id, QWidget* padre = nullptr);
  ~VentanaDocumento() override;

  const ClaseDocumento& clase() const { return clase_; }

  bool FormCreate();
  void imprimir() override;
  void SpeedButton1Click() { imprimir(); }

  bool documento_anulado = false;
  kv::ClientDataSet* CEntrada;  // the print rows

  QLabel* Label1 = nullptr;
  QPushButton* SpeedButton1 = nullptr;    // "F2: Imprimir"
  QPushButton* AdvGlowButton1 = nullptr;  // "F12:Email": the kinds that send nothing leave it without action
  QPushButton* SBSalir = nullptr;
  // Between the legend and the buttons: empty, unless a kind lays its options there (construir_capa).
  QWidget* PanelOpciones = nullptr;

  // The value of an item: header (the first row) and detail (row `fila`), of CEntrada or of other rows of the
  // print procedure (abrir_filas).
  ValorItem encabezado(const QString& dato) { return encabezado(*CEntrada, dato); }
  ValorItem detalle(const QString& dato, int fila) { return detalle(*CEntrada, dato, fila); }
  virtual ValorItem encabezado(const kv::ClientDataSet& filas, const QString& dato);
  virtual ValorItem detalle(const kv::ClientDataSet& filas, const QString& dato, int fila);
  // A header column of the print rows (every row repeats it), trimmed; empty without rows.
  QString texto(const char* columna) const { return texto(*CEntrada, columna); }
  static QString texto(const kv::ClientDataSet& filas, const char* columna);

 protected:
  // What the kind does after the report ran, whatever its destination (the labels).
  virtual void despues_de_imprimir() {}
  // The print rows: at the creation, the procedure's for the document's id; a kind whose rows depend on its
  // options reads them itself before each print.
  virtual void leer_filas();
  // The print procedure's parameters (the document's id unless the kind takes more).
  virtual QVariantList parametros_filas() const { return {id_documento}; }
  // A kind's calculated columns of its print rows, set on every set of rows before it is opened.
  virtual void preparar_filas(kv::ClientDataSet&) {}
  // The kind's own items, asked after the frame's table and before the items every layout shares.
  virtual ValorItem item_encabezado(const kv::ClientDataSet&, const QString&) { return ValorItem::nada(); }
  virtual ValorItem item_detalle(const kv::ClientDataSet&, const QString&, int) { return ValorItem::nada(); }
  // The prefix whose layout prints the document (the rows' own by default).
  virtual QString prefijo_documento() const { return texto("PREF"); }

  // The rows of the print procedure for other parameters, kept (with their article items) while the window lives.
  kv::ClientDataSet& abrir_filas(const QVariantList& parametros);
  // The layout of the document's type and prefix, or of "0000" after F10.
  std::optional<FormatoImpresion> formato_documento() const;
  // How a run on `formato` reaches its printer; also notes how the layout names the kind's item with a blank.
  Preparacion preparacion(const FormatoImpresion& formato);
  Variante variante() const;
  // A run's values over `filas`, with the posting lines of both books or without any.
  DatosImpresion datos(const kv::ClientDataSet& filas, bool con_contabilizacion);
  // The print of a warehouse range in one job (the purchase invoice and order): the rows read again with the kind's
  // parameters, then one printout of them, or with `por_bodega` one per code of `bodegas` (in its order) from
  // `desde` to `hasta` (text comparison) that has rows, the procedure called with the document's id and that code as
  // both ends (it heads that warehouse and sums its lines), the job's pages numbered in order; with more than one
  // warehouse's printout none carries the document's posting lines. A missing layout is said (nullopt);
  // SinImpresora: the window was closed.
  std::optional<ResultadoImpresion> imprimir_bodegas(const QStringList& bodegas, const QString& desde,
                                                     const QString& hasta, bool por_bodega, bool con_contabilizacion);
  // Items the layout could not print as stored, said once in the status bar after a command.
  QStringList faltantes_;

 private:
  ItemsArticulo& articulo(const kv::ClientDataSet& filas);
  QString sql_filas() const;

  ClaseDocumento clase_;
  QString& campo_id_;
  std::vector<std::pair<const kv::ClientDataSet*, std::unique_ptr<ItemsArticulo>>> articulos_;
  std::vector<std::unique_ptr<kv::ClientDataSet>> otras_filas_;
  bool con_blanco_ = false;                   // the layout of the run stores clase().item_con_blanco with its blank
  QStringList sin_derecho_;                   // items the user's rights leave empty (FormCreate)
  bool sin_lineas_ = false;                   // ... and no detail line
  std::map<QString, ValorItem> consultados_;  // the header look-ups of the run, read once for every page
};

}  // namespace kv::impresion
