// The view of one stored stock document (inventory entry and issue; the purchase documents join it the same way),
// a row of parameters each (`FilaDocumentoVista`): read-only header fields, the lines in a grid with footer sums and
// a navigator, the void stamp with its reason, "Registro: " and the registration mark, "Ref:" of the current line
// and the lower panel. F2 prints (the kind's print window, modal, through its hand-over), F11 posts the document
// or opens its voucher (kv::contabilizar_desde_vista with the kind's posting row; a cancelled document is refused),
// "Replica Inv" copies it into the stock company when the setting offers it, F5 shows or hides the line's
// observation, Shift+F6 the article's additional data, Esc closes; the grid's pop-up menu copies, prints and saves
// the lines. No view changes its document. Example: the entry EN 000001 opens from a cross-reference with its
// three lines, "Registro: 2026/12/07-10:31:05-ADMIN", quantities with the configured decimals, and F11 makes its
// voucher CC IN-000001.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "data/contabilizar_vista.h"
#include "ui/marco_vista.h"
#include "ui/ventana.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kv {

class ClientDataSet;
class Grilla;
class Navegador;
class VistaDocumento;

// A header field: its caption and the header column it shows as text.
struct CampoVista {
  QString titulo;
  QString columna;
};

// A line column in the grid's order: its field, title, decimals (-1: as stored; kDecimalesCantidad: INVENTARIO/
// DOCUMENTOS "NUMERO DE DECIMALES EN CANTIDADES") and whether the footer sums it.
struct ColumnaVista {
  QString campo;
  QString titulo;
  int decimales = -1;
  bool suma = false;
};
inline constexpr int kDecimalesCantidad = -2;

// A button a kind adds to the bar, with its key (the entry's "F9: Rótulos").
struct BotonVista {
  QString texto;
  QString nombre;
  Qt::Key tecla;
  std::function<void(VistaDocumento&)> accion;
};

struct FilaDocumentoVista {
  QString titulo;              // the window's caption
  FilaVista vista;             // type, right, not-found message, void column, line columns the settings show
  QString tabla, clave;        // the header and its key
  QString tabla_lineas, item;  // the lines (joined by the header's key) and their item column
  QString columna_fecha, columna_impuestos, columna_observaciones;   // of the header
  QString columna_codigo, columna_descripcion, columna_observacion;  // of a line: code as typed, text, note
  int margen_ancho = 150;                                            // the cascade's width margin
  QString archivo;                                                   // the name "&Guardar selección" offers
  QString titulo_impresion;                                          // the title of the printed grid
  std::function<QString&()> entrega;            // the hand-over field the opener writes the id into
  QString ventana_impresion;                    // created modally by F2 ...
  std::function<QString&()> entrega_impresion;  // ... after the id is written here
  FilaContableVista contable;                   // F11
  std::function<void(qlonglong id)> replica;    // "Replica Inv"; empty: the kind has none
  std::vector<CampoVista> encabezado;           // header fields, two a row in reading order
  std::vector<ColumnaVista> columnas;           // the grid's columns
  std::vector<BotonVista> botones;              // the kind's own buttons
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
  std::vector<QLineEdit*> campos;  // the header fields, as documento().encabezado lists them
  QLineEdit* EBodega;
  QCheckBox* CImptos;  // "Imptos incluídos"
  QFrame* anulado;
  QLabel* Label40;  // the void reason
  QLabel* LDescripcion;
  QLineEdit* ENomBod;  // the line's warehouse
  QLineEdit* ERef;     // "Ref:"
  QPlainTextEdit* EObs;
  QFrame* AdvPanel3;  // "Observaciones artículo"
  QPlainTextEdit* MemoObs;
  QPushButton* AdvGlowButton9;  // "F5:Continua"
  QLabel* LabAudit;
  QFrame* AdvPanel1;  // the button bar
  QPushButton *SpeedButton1, *SpeedButton2, *AdvGlowButton1, *SBSalir;
  std::vector<QPushButton*> botones;  // documento().botones

  void SpeedButton1Click();    // "F2: Imprimir"
  void SpeedButton2Click();    // "F11:Contabilidad"
  void AdvGlowButton1Click();  // "Replica Inv"
  void AdvGlowButton9Click();  // "F5:Continua"
  void F5();

 protected:
  void FormActivate() override;
  void FormClose() override;

 private:
  void mostrar_linea();

  FilaDocumentoVista fila_;
  bool replica_ = false;
};

}  // namespace kv
