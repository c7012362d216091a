// The layout drawing engine: turns one loaded layout and the rows of one document into pages. A print run
// draws the opening pass (lines, boxes, pictures, fixed texts and header items), the detail lines (with
// page breaks and "PASAN"), the posting lines of the books the window asks for, and the closing pass
// (totals) on the last page. Example: an invoice of 31 lines on a 30-line layout prints "PASAN" on page 1
// and line 31 and the totals on page 2.
//
// The engine knows no document: the print window hands it the layout, the values of its item names and its
// print rows, and the variant of the text and number routines it uses.
#pragma once

#include <QHash>
#include <QImage>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "data/decimal.h"
#include "printing/contabilizacion.h"
#include "printing/formato.h"
#include "printing/instantanea.h"
#include "printing/textos_formato.h"
#include "printing/valores.h"

namespace kv::impresion {

// Text routine: plain (the piece DAFO_INI/DAFO_LONG, from the item's position) or full (word cut with
// DAFO_CORTARPALABRAS 'N', spread 'A' and right-justified 'D' with DAFO_JUSTIFICA).
enum class FormaTexto { Simple, Completa };

// Number routine, by what it does with an empty value and with zero.
enum class FormaNumero {
  CeroOculto,          // empty skipped; zero printed only when imprimir_ceros
  VacioOmitido,        // empty skipped, zero printed
  SinVacio,            // an empty amount is not a number: skipped and reported
  VacioYCeroOmitidos,  // empty and zero skipped
  VacioComoCero,       // empty printed as a formatted 0
};

struct Variante {
  FormaTexto texto = FormaTexto::Simple;
  FormaNumero numero = FormaNumero::VacioOmitido;
  bool imprimir_ceros = false;  // "IMPRIMIR CANTIDADES Y PRECIOS EN CERO" is "SI"
  // Items looked up, in order, to print "PASAN" at a page break of the detail (the first found decides,
  // or every one found with pasan_en_todos); empty: no "PASAN". The memo's page break uses only the first name.
  QStringList items_pasan;
  bool pasan_en_todos = false;      // "PASAN" beside each item of items_pasan, e.g. both totals of a voucher
  bool repetir_lineas = false;      // FOLI_REPITE rows are drawn again on every detail line
  QStringList libros;               // posting passes after the detail, e.g. {"A"} or {"C", "N"}
  bool pase_cierre = true;          // closing pass (DAFO_LIQUIDA / FOLI_LIQUIDA 'S') after the detail
  int primera_linea_detalle = 0;    // detail line of the first detail row on the first page
  bool detalle_con_cierre = false;  // detail items print whatever their DAFO_LIQUIDA
  // One walk instead of the passes: every drawing and every header item at its own place, whatever its
  // FOLI_LIQUIDA, FOLI_REPITE, DAFO_LIQUIDA and DAFO_POSYVAR; no detail and no closing (a voucher). The posting
  // passes of `libros` still follow it, with their page breaks (a note with its posting lines).
  bool un_pase = false;
  // A layout with pages on and no room for a posting line (FORM_NROITEMS below 2): the run prints no posting
  // lines and reports it, instead of stopping with ErrorFormato.
  bool omitir_contabilizacion_sin_lugar = false;
  // After a page break the posting lines start at line 0 (at their items' DAFO_POSY) and a page holds FORM_NROITEMS
  // of them; otherwise at line 1, as on the first page (the supplier notes against the customer notes).
  bool contabilizacion_desde_cero_tras_salto = false;
  // Posting items a document's layouts spell otherwise, to the names printing/contabilizacion.h knows them by (the
  // supplier notes' "NOMBRE CUENTA NIIF" is the other prints' "NOMBRE CUENTA NIIT").
  QHash<QString, QString> nombres_contables;
  QLocale locale;  // separators and currency format of the workstation
};

// A block of lines printed after the detail, over its own rows and vocabulary and with its own line counter (the
// documents and the payments of a provisional receipt, the payables an application crossed). Line n of a page lies
// at DAFO_POSY + FORM_ENTRELINEA x n; a full page goes on to a new one (header pass 0) when FORM_PAGINAS is 'S',
// otherwise the rows left are not printed. A layout whose page has no room for any line of the block ends the
// block with a status-bar warning instead of opening empty pages.
struct BloqueLineas {
  GrupoDetalle filas;
  int primera_linea = 0;           // the counter of a page's first line (1: one pitch below the items)
  bool items_encabezado = false;   // the block prints the items whose DAFO_REPITE is not 'S' (else the detail items)
  bool fija_lineas_pagina = true;  // the closing pass shifts by this block's lines on its last page
};

// What a print window gives the engine for its runs.
struct DatosImpresion {
  ValoresEncabezado encabezado;
  std::vector<GrupoDetalle> detalle;
  // Blocks after the detail, in order (none for most documents).
  std::vector<BloqueLineas> bloques;
  // Posting lines of a book (only asked for the books of Variante::libros).
  std::function<std::vector<LineaContable>(const QString& libro)> contabilizacion;
  bool anulado = false;
  QString ruta_anulado;              // "anulado.bmp" of the installation folder
  std::optional<int> alto_anulado;   // how far down the void picture reaches; default: this layout's items
  std::optional<int> ancho_anulado;  // how far across, in layout units; default: the page's width
  // A stamp drawn on every page over the void picture's rectangle, e.g. "facturado.bmp" of an invoiced order;
  // empty: none.
  QString ruta_sello;
  // The number of the run's first page (a printout that follows others in one job goes on from theirs).
  int primera_pagina = 1;
  // The report's title once its pages are drawn (the preview's and the PDF's), when the document's differs from the
  // job's; empty: the job's.
  QString titulo_paginas;
};

class MotorFormato {
 public:
  MotorFormato(const FormatoImpresion& formato, Variante variante, DatosImpresion datos);

  // One print run into `destino`, whose sheet size (inches) is already set. Resets the page state first.
  // Throws ErrorFormato when the layout cannot make progress (no room for any detail line, a memo with no
  // room on a fresh page, a runaway page count).
  void imprimir(Instantanea& destino);

  // The passes of a run, for windows that compose their own run.
  void empezar(Instantanea& destino);
  void imprime_encabezado(int pase);
  void imprime_detalle();
  void imprime_contabilizacion(const QString& libro);
  void imprime_bloque(const BloqueLineas& bloque);

  // Page state of the run under way.
  Decimal escala_x, escala_y;  // inches per layout unit, 4 decimals
  int lineas_pagina = 0;
  int lineas_contab = 1;
  int numero_pagina = 1;
  QString fuente;
  int tamano_fuente = 0;
  // Set by an item in italics, bold or underlined until the next item chooses its font.
  bool cursiva = false;
  bool negrita = false;
  bool subrayado = false;

  // Layout rows and values that could not be drawn as the layout says (skipped, a word cut to fit its box,
  // a value printed unspread), one line each, for one status-bar message.
  const QStringList& advertencias() const { return advertencias_; }

  const FormatoImpresion& formato() const { return fi_; }

  // Text, number and percentage routines at a position in inches, for the item `d`.
  void imprima_cadena(const QString& valor, Decimal x, Decimal y, const DatoFormato& d);
  std::optional<Decimal> numero_a_imprimir(const ValorItem& v, const DatoFormato& d);
  void imprima_numero(const ValorItem& valor, Decimal x, Decimal y, const DatoFormato& d);
  void imprima_porcentaje(const ValorItem& valor, Decimal x, Decimal y, const DatoFormato& d);

 private:
  void validar();
  void marcar_titulos_contables();
  const std::vector<LineaContable>& lineas_contables(const QString& libro);
  bool titulo_sin_lineas(size_t linea);
  void advertir(const QString& texto);
  void elegir_fuente(const QString& nombre, int tamano);
  void dibujar_linea(const LineaFormato& l, int desplazamiento, bool imagenes);
  void dibujar_texto_fijo(const LineaFormato& l, int desplazamiento);
  void imprimir_item(const DatoFormato& d, const ValorItem& v, Decimal x, Decimal y);
  QStringList envolver(const DatoFormato& d, const QString& texto);
  void imprimir_memo(const DatoFormato& d, const QString& texto, Decimal x, Decimal y, bool continua = true);
  void imprimir_bloque(const DatoFormato& d, const QString& texto, Decimal x, Decimal y, ReglaBloque regla);
  void imprimir_anulado();
  void imprimir_sello();
  void pasan(bool con_respaldo, bool con_desplazamiento);
  void nueva_pagina();
  Decimal ex(int unidades) const { return Decimal(unidades) * escala_x; }
  Decimal ey(int unidades) const { return Decimal(unidades) * escala_y; }
  QString nombre_formato() const;

  FormatoImpresion fi_;
  Variante var_;
  DatosImpresion datos_;
  Instantanea* lienzo_ = nullptr;
  std::vector<bool> dato_valido_, linea_valida_;
  // The books whose posting block a fixed text of the layout titles (by row): their title and column captions,
  // left off when the print holds no posting line of those books.
  std::vector<QStringList> titulo_contable_;
  std::map<QString, std::vector<LineaContable>> contables_;  // each book's posting lines, read once
  std::vector<QImage> imagenes_;                             // decoded FOLI_IMAGEN, by row
  QStringList advertencias_;
  bool en_memo_ = false;
  bool anulado_cargado_ = false;
  QImage anulado_;
  bool sello_cargado_ = false;
  QImage sello_;
};

// The scale of a sheet measure in inches over the layout units, rounded to 4 decimals.
Decimal escala(double pulgadas, int unidades);

}  // namespace kv::impresion
