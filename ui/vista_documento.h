// The view of one stored stock document (inventory entry, issue and merchandise order; the purchase documents join
// it the same way), a row of parameters each (`FilaDocumentoVista`): header fields, the lines in a grid with footer
// sums and
// a navigator, the void stamp with its reason, "Registro: " and the registration mark, "Ref:" of the current line
// and the lower panel. F2 prints (the kind's print window, modal, through its hand-over), F11 posts the document
// or opens its voucher (kv::contabilizar_desde_vista with the kind's posting row; a cancelled document is refused),
// "Replica Inv" copies it into the stock company when the setting offers it, F5 shows or hides the line's
// observation, Shift+F6 the article's additional data, Esc closes; the grid's pop-up menu copies, prints and saves
// the lines. No view stores a change of its document: the fields a kind lets the user change (the merchandise
// order's dates, destination, taxes box and line observation) change only the rows the view holds, for what it
// sends, and closing drops them. Example: the entry EN 000001 opens from a cross-reference with its
// three lines, "Registro: 2026/12/07-10:31:05-ADMIN", quantities with the configured decimals, and F11 makes its
// voucher, named "COMPROBANTES DE CONTABILIDAD IN-000001".
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "data/campo_monto.h"
#include "data/contabilizar_vista.h"
#include "ui/marco_vista.h"
#include "ui/ventana.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kv {

class CamposMonto;
class ClientDataSet;
class Grilla;
class Navegador;
class VistaDocumento;

// How a field changes on screen, into the row the view holds and never into the database (what a send or print of
// the view reads as shown): not at all, as a date, as one of the company's warehouses, as a line of text or as a
// text of several lines (a note). `Lista` shows the field's text as the current item of a read-only drop-down list of
// the kind's `items` (none when the text is not among them).
enum class EdicionCampo { Ninguna, Fecha, Bodega, Texto, Nota, Lista };

// A field: its caption and the column it shows as text (of the header, or of the current line in the line panel),
// an amount with thousands and two decimals when `monto`; `valor` figures it instead when the kind gives it. A header
// field without caption stands beside the one before it ("Número:" prefix and number).
struct CampoVista {
  QString titulo;
  QString columna;
  bool monto = false;
  std::function<QString(const VistaDocumento&)> valor = {};
  EdicionCampo edicion = EdicionCampo::Ninguna;
  std::function<QStringList(const VistaDocumento&)> items = {};  // EdicionCampo::Lista
  // A field typed as Texto that the view stores (of the header, or a line's under the grid): what its amount holds
  // (data/campo_monto.h); refused with its caption when the field is left and by F2.
  std::optional<ClaseMonto> clase_monto = {};
  int largo = 0;        // a stored text: the most characters its column takes
  bool codigo = false;  // a long code the user copies (a CUDS): kept at its cell's width, scrolled by a click
};

// A right the view tests before an action: refused, the action does nothing, and tells so when `avisa`.
struct DerechoVista {
  QString modulo;
  int opcion = 0;
  bool avisa = true;
};

// A line column in the grid's order: its field, title, decimals (-1: as stored; kDecimalesCantidad: INVENTARIO/
// DOCUMENTOS "NUMERO DE DECIMALES EN CANTIDADES") and whether the footer sums it.
struct ColumnaVista {
  QString campo;
  QString titulo;
  int decimales = -1;
  bool suma = false;
  bool calculada = false;  // figured by the kind's calcular_linea, not read
};
inline constexpr int kDecimalesCantidad = -2;

// A button a kind adds to the bar, with its key (the entry's "F9: Rótulos"; Qt::Key_unknown or 0: none).
struct BotonVista {
  QString texto;
  QString nombre;
  Qt::Key tecla;
  std::function<void(VistaDocumento&)> accion;
};

// Whether the header's Texto fields take typing: only when the kind's F2 stores them (`Guardado`: the purchase
// order in edit mode), or when the kind keeps its changes on screen while the window is open, for what it prints or
// sends from there (`EnPantalla`: the production plan). A view that only shows a document (`Ninguno`) shows them
// read-only: typing there would go nowhere.
enum class TecleoEncabezado { Ninguno, EnPantalla, Guardado };

struct FilaDocumentoVista {
  QString titulo;        // the window's caption
  FilaVista vista;       // type, right, not-found message, void column, line columns the settings show
  QString tabla, clave;  // the header and its key
  // More of the header (its columns, then their joins), e.g. ", BD.BODE_NOM AS NOMBODDES" and "LEFT JOIN BODEGA BD
  // ON BD.BODE_COD = H.TRAN_BODDES"; the program's own text.
  QString columnas_cabecera, uniones_cabecera;
  QString tabla_lineas, item;  // the lines (joined by the header's key) and their item column
  QString columna_fecha, columna_impuestos, columna_observaciones;   // of the header
  QString columna_codigo, columna_descripcion, columna_observacion;  // of a line: code as typed, text, note
  int margen_ancho = 150;                                            // the cascade's width margin
  int margen_alto = 150;                                             // ... and height margin
  QString archivo;                                                   // the name "&Guardar selección" offers
  QString titulo_impresion;           // the title of the printed grid; empty: the grid's pop-up menu prints nothing
  std::function<QString&()> entrega;  // the hand-over field the opener writes the id into
  QString ventana_impresion;          // created modally by F2 ...
  std::function<QString&()> entrega_impresion;  // ... after the id is written here
  FilaContableVista contable;                   // F11; without a posting method the view has none
  std::function<void(qlonglong id)> replica;    // "Replica Inv"; empty: the kind has none
  std::vector<CampoVista> encabezado;           // header fields, campos_por_fila a row in reading order
  TecleoEncabezado tecleo_encabezado = TecleoEncabezado::Ninguno;
  int campos_por_fila = 2;
  std::vector<CampoVista> casillas;  // check boxes after "Imptos incluídos": 'S' ticked
  std::vector<CampoVista> totales;   // amounts under the lines, totales_por_fila a row
  int totales_por_fila = 3;
  std::vector<ColumnaVista> columnas;  // the grid's columns
  // The calculated columns of a line, figured as the line is read.
  std::function<void(ClientDataSet& linea, const VistaDocumento& vista)> calcular_linea;
  // What the box beside the line's warehouse shows for the current line (the article's code as typed, "Ref:", by
  // default); figured only once the view is open, on every change of line.
  QString titulo_referencia = "Ref:";
  std::function<QString(const VistaDocumento& vista)> referencia_linea;
  // F5: the fields of the current line in a panel over the window (the line's observation, when none is given);
  // leaving the panel or F2 closes it.
  std::vector<CampoVista> panel_linea;
  QString titulo_contabilidad = "F11:Contabilidad";
  bool tecla_contabilidad = true;                 // F11 posts; otherwise only the button does
  bool replica_visible = false;                   // "Replica Inv" shown whatever the setting (it copies only with it)
  bool id_en_registro = false;                    // the registration mark starts with "ID:" and the document's id
  std::vector<BotonVista> botones;                // the kind's own buttons
  std::optional<DerechoVista> derecho_impresion;  // F2 prints only with it
  // What F2 does before the print (the purchase order's save in edit mode); false: no print.
  std::function<bool(VistaDocumento&)> antes_de_imprimir;
  bool cierra_tras_imprimir = false;           // the view closes once its print window has closed
  std::optional<DerechoVista> derecho_lineas;  // the lines' grid shows only with it (header and navigator stay)
  bool panel_observaciones = true;     // the observation box and F5's line observation; false: none, F5 does nothing
  bool salta_primera_columna = false;  // the cursor on the grid's first column moves to the second
  QStringList leidas;                  // line columns read besides (hidden)
  // "Imptos incluídos" and the line's observation change on screen, as the header fields that say so.
  bool impuestos_en_pantalla = false;
  bool observacion_en_pantalla = false;
  QString titulo_observacion = "Observaciones artículo";  // the line-observation panel's title and button
  QString boton_observacion = "F5:Continua";
  // The header and its lines name a warehouse (BODE_COD, "Bodega:" of the current line); a kind with warehouses of
  // its own names them in its header fields.
  bool con_bodega = true;
  // The navigator also inserts, posts, deletes and cancels lines, in the rows the view holds only.
  bool lineas_en_pantalla = false;
  // Fields of the current line under the grid (Texto or Nota: changed on screen into the line), in place of its
  // description, warehouse and reference.
  std::vector<CampoVista> bajo_lineas;
};

class VistaDocumento : public Ventana {
  Q_OBJECT
 public:
  VistaDocumento(FilaDocumentoVista documento, QWidget* parent = nullptr);

  // Reads the document of the hand-over field (always cleared). false: the right was refused or there is no such
  // document (the user was told).
  bool FormCreate();

  const FilaDocumentoVista& documento() const { return fila_; }
  qlonglong id() const { return marco->id(); }
  // A header column, trimmed.
  QString texto(const QString& columna) const;

  ClientDataSet* CEntrada;     // the header
  ClientDataSet* CEntradaDet;  // the lines
  MarcoVista* marco;
  Grilla* GrDetentr;
  Navegador* navegador;
  // The header fields, as documento().encabezado lists them: the control of each, and the text fields (nullptr
  // for a date or a warehouse).
  std::vector<QWidget*> controles;
  std::vector<QLineEdit*> campos;
  std::vector<QLineEdit*> totales;              // ... and documento().totales
  std::vector<QCheckBox*> casillas;             // documento().casillas
  std::vector<QLineEdit*> campos_linea;         // documento().panel_linea
  std::vector<QWidget*> controles_bajo_lineas;  // documento().bajo_lineas: a QLineEdit, or a QPlainTextEdit for a note
  CamposMonto* montos_bajo_lineas = nullptr;    // those of them that hold an amount
  CamposMonto* montos_encabezado = nullptr;     // the header's stored fields that hold an amount
  QFrame* PanelLinea = nullptr;                 // the line panel of F5, when the kind has one
  QLineEdit* EBodega;
  QCheckBox* CImptos;  // "Imptos incluídos"
  QFrame* anulado;
  QLabel* Label40;  // the void reason
  QLabel* LDescripcion;
  QLabel* LBodega;
  QLineEdit* ENomBod;  // the line's warehouse
  QLineEdit* ERef;     // "Ref:", or what the kind shows there
  QLabel* LRef;
  QLabel* LObs;
  QPlainTextEdit* EObs;  // the header's observations
  QFrame* AdvPanel3;     // "Observaciones artículo"
  QPlainTextEdit* MemoObs;
  QPushButton* AdvGlowButton9;       // "F5:Continua"
  ClientDataSet* CBodega = nullptr;  // the warehouses of the header's lists
  QLabel* LabAudit;
  QFrame* AdvPanel1;  // the button bar
  QPushButton *SpeedButton1, *SpeedButton2, *AdvGlowButton1, *SBSalir;
  std::vector<QPushButton*> botones;  // documento().botones
  // The kind's button of that object name; nullptr when it has none.
  QPushButton* boton(const QString& nombre) const;

  void SpeedButton1Click();    // "F2: Imprimir"
  void SpeedButton2Click();    // "F11:Contabilidad"
  void AdvGlowButton1Click();  // "Replica Inv"
  void AdvGlowButton9Click();  // "F5:Continua"
  void F5();
  // The current line's fields of the F5 panel, refreshed.
  void mostrar_panel_linea();
  // The header fields and the amounts under the lines shown again from the rows the view holds.
  void mostrar_campos();
  // An amount as the fields show it: thousands and two decimals; empty for an empty value.
  static QString texto_monto(const QVariant& v);

 protected:
  void FormActivate() override;
  void FormClose() override;

 private:
  void mostrar_linea();
  void mostrar_bajo_lineas();
  int primera_columna_visible() const;
  void cambiar_linea(const QString& columna, const QVariant& valor);
  // The header's values into its controls; their changes into the header row from then on.
  void mostrar_encabezado();
  void cambiar_encabezado(const QString& columna, const QVariant& valor);

  void llenar(const std::vector<CampoVista>& lista, const std::vector<QLineEdit*>& campos, const ClientDataSet& ds);
  QString texto_campo(const CampoVista& c, const ClientDataSet& ds) const;

  FilaDocumentoVista fila_;
  bool replica_ = false;
  bool abierta_ = false;          // the opening ended: a change of line shows the kind's box
  bool mostrando_ = false;        // the controls are being filled from the rows, not changed by the user
  bool tecleando_monto_ = false;  // an amount under the lines goes into its line as it is typed
  std::vector<QDateEdit*> fechas_;
  std::vector<QComboBox*> listas_;
};

}  // namespace kv
