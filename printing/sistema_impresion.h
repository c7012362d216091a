// The print system of a print window: where a print run goes (the layout's printer, a second printer,
// the preview, a file) and with which paper, orientation, copies and job title. Before each run the window
// prepares it from the layout (printer code through "impresoras.cfg", custom paper, landscape), optionally
// lets the user change it in the print-options dialog, and the system then draws the report once and sends
// it to its destination. Example: a receipt whose layout says printer code "1" prints on the queue that
// "impresoras.cfg" names for code 1, or on the default queue when that printer is not installed.
#pragma once

#include <QPrinter>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "printing/impresoras.h"
#include "printing/instantanea.h"

class QWidget;

class QGraphicsView;

namespace kv::impresion {

struct Formato;

enum class Destino { Vista = 0, Impresora = 1, Archivo = 2 };

// What the print-options dialog may offer.
enum OpcionSistema : unsigned {
  kOpcionConfigurar = 1u << 0,  // the dialog itself (allow setup)
  kOpcionCopias = 1u << 1,
  kOpcionIntercalar = 1u << 2,
  kOpcionDuplex = 1u << 3,
  kOpcionDestinoVista = 1u << 4,
  kOpcionDestinoImpresora = 1u << 5,
  kOpcionDestinoArchivo = 1u << 6,
  kOpcionConfigurarImpresora = 1u << 7,
  kOpcionesTodas = 0xffu,
};

// A writer of report files other than the report file itself and the printer's own output.
struct Renderizador {
  QString nombre;             // as the format list shows it
  QString filtro;             // "description|*.ext"
  QString extension() const;  // the filter without its leading "*", e.g. ".pdf"
};

// The PDF writer every print window registers.
Renderizador renderizador_pdf();

class SistemaImpresion {
 public:
  SistemaImpresion();
  ~SistemaImpresion();
  SistemaImpresion(const SistemaImpresion&) = delete;
  SistemaImpresion& operator=(const SistemaImpresion&) = delete;

  // --- fixed settings of the window ---------------------------------------------------------------------
  QString titulo_opciones = QStringLiteral("Opciones");
  QString titulo_estado = QStringLiteral("Estado");
  QString titulo_vista = QStringLiteral("Vista preliminar");
  unsigned opciones = kOpcionesTodas;
  Destino destino_defecto = Destino::Impresora;
  std::vector<Renderizador> renderizadores{renderizador_pdf()};

  // --- the run to come -------------------------------------------------------------------------------------
  bool permitir_opciones = true;  // show the print-options dialog before the run
  Destino destino = Destino::Impresora;
  QString archivo_salida;
  bool salida_nativa = false;  // a file of the printer's own output
  int renderizador = -1;       // index in renderizadores for a file destination; -1: report file
  int copias = 1;
  bool intercalar = false;
  QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
  QString impresora;                 // queue; empty: the default one
  std::vector<ColaImpresion> colas;  // installed printers, as last refreshed
  QString titulo_trabajo;
  std::optional<QSizeF> papel;  // custom paper in inches (width x height, before orientation)
  bool horizontal = false;

  bool hay_impresora() const { return !colas.empty(); }
  bool permite(unsigned opcion) const { return (opciones & opcion) != 0; }
  // The printer the dialog shows and sets up, following `impresora`.
  QPrinter* impresora_qt();
  // Draws a widget (a chart) straight on that printer, below the page's first third with a tenth of margin;
  // throws std::runtime_error when the printer cannot start.
  void imprimir_vista(QGraphicsView* vista);
  // The queue a printer run would use.
  QString cola_efectiva() const;

  // Sends the run to a PDF file; the dialog is not offered.
  void salida_pdf(const QString& ruta);
  // Back to the printer after a PDF-only run.
  void volver_a_impresora();

  // The sheet of the run in inches, oriented.
  QSizeF tamano_pagina();

  // One run: the options dialog when allowed (false when the user cancels it), then `dibujar` draws the
  // report once and it goes to the destination. Throws ErrorFormato from the drawing and std::runtime_error
  // when the output cannot be written. `paginas` receives the pages drawn.
  bool ejecutar(const std::function<void(Instantanea&)>& dibujar, QWidget* padre, int* paginas = nullptr);

  // Full sheet, paper, orientation, job title, copies, collation and duplex of this system on a printer.
  void configurar(QPrinter& p) const;

 private:
  QPageLayout disposicion(const QPageLayout& base) const;
  // The run's choice for a job that shows no dialog.
  void seguir_corrida();

  bool solo_pdf_ = false;  // a PDF-only run: the destination is the window's, not the user's

  std::unique_ptr<QPrinter> qprinter_;
  QString qprinter_cola_;
};

// One print command and every job it prints before it returns: the copies, the delivery orders of each
// warehouse, the deposit slips or the voucher a print opens in a window of its own. The destination of the
// run's options dialog holds for the rest of it: a later dialog opens on it, so Enter keeps it, and a job
// printed without the dialog follows it. On a file, each later job gets a file of its own beside the last one,
// named after its job title ("Orden entrega Bodega 01 devolucion DV000011.pdf"), since the name typed for the
// first would be overwritten. The keys and buttons of a print window open a run; a run opened inside another
// joins it; PDF-only jobs neither follow nor set it.
class CorridaImpresion {
 public:
  CorridaImpresion();
  ~CorridaImpresion();
  CorridaImpresion(const CorridaImpresion&) = delete;
  CorridaImpresion& operator=(const CorridaImpresion&) = delete;

  struct Eleccion {
    Destino destino = Destino::Impresora;
    bool salida_nativa = false;  // a file of the printer's own output
    QString extension;           // a file's format: ".ndr", ".prn" or a renderer's (".pdf")
    QString carpeta;             // where the last file went, as it was typed ("" for a bare name)
  };
  static bool activa();
  // The run's choice; nullopt outside a run or before its first options dialog.
  static std::optional<Eleccion> eleccion();
  // The file of a job of the run: its title made a file name, in the run's folder with its format's extension;
  // " (2)", " (3)"... when the run wrote that file already.
  static QString archivo_para(const QString& titulo);
  // A job's destination, taken as the run's choice; a file is noted as written.
  static void anotar(const SistemaImpresion& s);
};

// Sends a finished report to a printer, a PDF file or the printer's own output; false on failure.
bool enviar_a_impresora(const Instantanea& r, QPrinter& impresora);
bool escribir_pdf(const Instantanea& r, const QString& ruta);

// Everything a print window decides before a run (the steps of its before-print handler).
struct Preparacion {
  QString codigo_impresora;        // the layout's FORM_IMPRE, or the second printer's code
  bool codigo_es_nombre = false;   // the code is already the printer's name (not looked up in "impresoras.cfg")
  bool previsualizar = false;      // "PREVISUALIZAR IMPRESION DE DOCUMENTOS" is "SI": the dialog decides
  bool ofrecer_opciones = false;   // show the print-options dialog
  bool aplicar_horizontal = true;  // FORM_HORIZ 'S' turns the page (some windows keep the orientation)
  QString titulo;                  // job title
  bool solo_pdf = false;
  QString ruta_pdf;
};

// Refreshes the printers and sets printer, paper, orientation, title and PDF output from the layout. The run
// goes to the printer unless this preparation asks for a PDF-only run.
// False, after "No hay impresoras instaladas.", when there is no printer and the run is not PDF-only.
bool preparar(SistemaImpresion& s, const Formato& f, const Preparacion& p, QWidget* padre = nullptr);

// The PDF file of a printed document in the installation folder: `nombre` + ".PDF". Characters that would
// leave the folder ("/", "\") become "_".
QString ruta_pdf(const QString& directorio, const QString& nombre);

}  // namespace kv::impresion
