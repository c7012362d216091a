/*
 * Takes a print job from a layout's settings to a printer, the preview or a file. preparar resets
 * the destination left by the previous job and fills the system from the layout, so it runs before
 * ejecutar, which settles the destination, has the report drawn once into an Instantanea, and then
 * replays, shows or saves that recording. Jobs of one command share a single static state: nested
 * CorridaImpresion objects count its depth, anotar stores the dialog's choice, and seguir_corrida
 * applies it to jobs that show no dialog.
 */
#include "printing/sistema_impresion.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsView>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <stdexcept>

#include "data/dm.h"
#include "net/nombres_seguros.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "platform/programa.h"
#include "printing/formato.h"
#include "printing/setupform.h"
#include "printing/vista_previa.h"

namespace kv::impresion {

namespace {
constexpr int kResolucionPdf = 1200;

// The run under way: how deep its commands are nested, its choice and the files it wrote.
struct EstadoCorrida {
  int profundidad = 0;
  std::optional<CorridaImpresion::Eleccion> eleccion;
  QStringList archivos;
};

EstadoCorrida& corrida() {
  static EstadoCorrida e;
  return e;
}

QString extension_de(const SistemaImpresion& s) {
  if (s.salida_nativa) return QStringLiteral(".prn");
  if (s.renderizador >= 0 && size_t(s.renderizador) < s.renderizadores.size())
    return s.renderizadores[size_t(s.renderizador)].extension();
  return QStringLiteral(".ndr");
}

// Compares absolute paths without regard to case, so "a.pdf" and "A.PDF" in one folder count as
// the same file.
bool escrito(const QString& ruta) {
  const QString absoluta = QFileInfo(ruta).absoluteFilePath();
  for (const QString& a : corrida().archivos)
    if (QFileInfo(a).absoluteFilePath().compare(absoluta, Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

CorridaImpresion::CorridaImpresion() {
  // Post-increment: the outermost object sees 0 and clears the state, while a nested one keeps the
  // choice and the file list.
  if (corrida().profundidad++ == 0) {
    corrida().eleccion.reset();
    corrida().archivos.clear();
  }
}

CorridaImpresion::~CorridaImpresion() { --corrida().profundidad; }

bool CorridaImpresion::activa() { return corrida().profundidad > 0; }

std::optional<CorridaImpresion::Eleccion> CorridaImpresion::eleccion() {
  return activa() ? corrida().eleccion : std::nullopt;
}

QString CorridaImpresion::archivo_para(const QString& titulo) {
  const std::optional<Eleccion> e = eleccion();
  if (!e) return {};
  QString base = kv::net::nombre_seguro(titulo);
  if (base.isEmpty() && !corrida().archivos.isEmpty())
    base = QFileInfo(corrida().archivos.constFirst()).completeBaseName();
  if (base.isEmpty()) base = QStringLiteral("impresion");
  const auto ruta = [&](const QString& nombre) {
    return e->carpeta.isEmpty() ? nombre : QDir(e->carpeta).filePath(nombre);
  };
  QString r = ruta(base + e->extension);
  // Checks the files noted in this run, not the disk. With "Orden.pdf" and "Orden (2).pdf" noted,
  // n = 2 is still taken and n = 3 gives "Orden (3).pdf".
  for (int n = 2; escrito(r); ++n) r = ruta(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(e->extension));
  return r;
}

void CorridaImpresion::anotar(const SistemaImpresion& s) {
  if (!activa()) return;
  Eleccion e;
  e.destino = s.destino;
  if (s.destino == Destino::Archivo) {
    e.salida_nativa = s.salida_nativa;
    e.extension = extension_de(s);
    const QString carpeta = QFileInfo(s.archivo_salida).path();
    // path() gives "." for both "x.pdf" and "./x.pdf"; the first is stored as an empty folder so
    // that later files are bare names too.
    e.carpeta = carpeta == "." && !s.archivo_salida.startsWith("./") ? QString() : carpeta;
    if (!escrito(s.archivo_salida)) corrida().archivos << s.archivo_salida;
  }
  corrida().eleccion = e;
}

// Takes what follows the last bar and drops a leading asterisk: "Adobe Acrobat (PDF)|*.pdf" gives
// "*.pdf", then ".pdf". A filter without a bar is used whole.
QString Renderizador::extension() const {
  const int barra = filtro.lastIndexOf('|');
  QString patron = barra >= 0 ? filtro.mid(barra + 1) : filtro;
  return patron.startsWith('*') ? patron.mid(1) : patron;
}

Renderizador renderizador_pdf() {
  return {QStringLiteral("Adobe Acrobat (PDF)"), QStringLiteral("Adobe Acrobat (PDF)|*.pdf")};
}

SistemaImpresion::SistemaImpresion() = default;
SistemaImpresion::~SistemaImpresion() = default;

void SistemaImpresion::imprimir_vista(QGraphicsView* vista) {
  QPrinter* p = impresora_qt();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct Cursor {
    ~Cursor() { QApplication::restoreOverrideCursor(); }
  } cursor;
  QPainter pintor;
  if (!pintor.begin(p)) throw std::runtime_error("No se pudo iniciar la impresión del gráfico.");
  const QRect pagina = p->pageLayout().paintRectPixels(p->resolution());
  // On a page of 1000 by 1200 pixels the chart gets the area at x 100, y 400, with width 800 and
  // height 680, so it ends at 1080, nine tenths down.
  const QRectF zona(pagina.width() / 10.0, pagina.height() / 3.0, pagina.width() * 0.8,
                    pagina.height() * (0.9 - 1.0 / 3.0));
  try {
    vista->render(&pintor, zona);
  } catch (...) {
    p->abort();
    throw;
  }
  pintor.end();
}

QString SistemaImpresion::cola_efectiva() const {
  if (!impresora.isEmpty()) return impresora;
  return cola_predeterminada(colas);
}

// The printer is kept while the queue stays the same and rebuilt when it changes, which destroys
// the old one: callers must not hold the pointer across a change of queue.
QPrinter* SistemaImpresion::impresora_qt() {
  const QString cola = cola_efectiva();
  if (!qprinter_ || qprinter_cola_ != cola) {
    qprinter_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!cola.isEmpty()) qprinter_->setPrinterName(cola);
    qprinter_cola_ = cola;
  }
  return qprinter_.get();
}

void SistemaImpresion::salida_pdf(const QString& ruta) {
  destino = Destino::Archivo;
  salida_nativa = false;
  // Index 0 stays when no renderer has the ".pdf" extension; it also fits an empty list, where the
  // PDF renderer is then added at that place.
  renderizador = 0;
  for (size_t i = 0; i < renderizadores.size(); ++i)
    if (renderizadores[i].extension().compare(".pdf", Qt::CaseInsensitive) == 0) renderizador = int(i);
  if (renderizadores.empty()) renderizadores.push_back(renderizador_pdf());
  archivo_salida = ruta;
  permitir_opciones = false;
  // Keeps ejecutar from recording this destination as the run's choice or replacing it with that
  // choice.
  solo_pdf_ = true;
}

// permitir_opciones, which salida_pdf turned off, is not restored here; preparar sets it
// afterwards.
void SistemaImpresion::volver_a_impresora() {
  solo_pdf_ = false;
  destino = Destino::Impresora;
  archivo_salida.clear();
  renderizador = -1;
  salida_nativa = false;
}

QPageLayout SistemaImpresion::disposicion(const QPageLayout& base) const {
  QPageLayout l = base;
  l.setUnits(QPageLayout::Point);
  l.setMargins(QMarginsF(0, 0, 0, 0));
  l.setMinimumMargins(QMarginsF(0, 0, 0, 0));
  // ExactMatch keeps the custom size from being swapped for a similar standard one. Orientation
  // comes after: 8.5 by 11 with horizontal set yields a sheet 11 wide and 8.5 high.
  if (papel) l.setPageSize(QPageSize(*papel, QPageSize::Inch, QString(), QPageSize::ExactMatch));
  if (horizontal) l.setOrientation(QPageLayout::Landscape);
  return l;
}

QSizeF SistemaImpresion::tamano_pagina() {
  QPageLayout base(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF());
  if (hay_impresora()) base = impresora_qt()->pageLayout();
  const QRectF r = disposicion(base).fullRect(QPageLayout::Point);
  return QSizeF(r.width() / 72.0, r.height() / 72.0);
}

void SistemaImpresion::configurar(QPrinter& p) const {
  // Has to come before the layout is read: in full-page mode Qt accepts the zero margins that
  // disposicion sets, while in standard mode it refuses margins below the printer's minimum.
  p.setFullPage(true);
  p.setPageLayout(disposicion(p.pageLayout()));
  p.setDocName(titulo_trabajo);
  p.setCopyCount(std::max(1, copias));
  p.setCollateCopies(intercalar);
  p.setDuplex(duplex);
}

bool enviar_a_impresora(const Instantanea& r, QPrinter& impresora) {
  QPainter p;
  if (!p.begin(&impresora)) return false;
  const double ppp = impresora.resolution();
  for (int i = 0; i < r.paginas(); ++i) {
    if (i > 0 && !impresora.newPage()) return false;
    r.reproducir(p, i, ppp);
  }
  return p.end();
}

bool escribir_pdf(const Instantanea& r, const QString& ruta) {
  QPdfWriter w(ruta);
  w.setResolution(kResolucionPdf);
  w.setTitle(r.titulo);
  w.setCreator(kv::nombre_programa());
  const QPageSize tam(r.tamano, QPageSize::Inch, QString(), QPageSize::ExactMatch);
  // The sheet as it is oriented: a landscape sheet is simply wider than high.
  w.setPageLayout(QPageLayout(tam, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  // Declared after the writer so that it is destroyed first, also on the early returns; a painter
  // must not outlive its device.
  QPainter p;
  if (!p.begin(&w)) return false;
  for (int i = 0; i < r.paginas(); ++i) {
    if (i > 0 && !w.newPage()) return false;
    r.reproducir(p, i, kResolucionPdf);
  }
  return p.end();
}

bool SistemaImpresion::ejecutar(const std::function<void(Instantanea&)>& dibujar, QWidget* padre, int* paginas) {
  if (permitir_opciones && permite(kOpcionConfigurar)) {
    destino = destino_defecto;
    TdtSetupForm dialogo(this, nullptr);
    dialogo.setWindowTitle(titulo_opciones);
    if (kv::dialogos().ejecutar(&dialogo) != QDialog::Accepted) return false;
    if (!solo_pdf_) CorridaImpresion::anotar(*this);
  } else if (!solo_pdf_) {
    seguir_corrida();
  }

  Instantanea r;
  r.titulo = titulo_trabajo;
  std::unique_ptr<QPrinter> impresora_run;
  // The printer must exist before the drawing, because the report is laid out on the sheet this
  // printer reports once configured.
  if (destino == Destino::Impresora || (destino == Destino::Archivo && salida_nativa)) {
    impresora_run = std::make_unique<QPrinter>(QPrinter::HighResolution);
    const QString cola = cola_efectiva();
    if (destino == Destino::Impresora && !cola.isEmpty()) impresora_run->setPrinterName(cola);
    if (destino == Destino::Archivo) impresora_run->setOutputFileName(archivo_salida);
    configurar(*impresora_run);
    const QRectF hoja = impresora_run->pageLayout().fullRect(QPageLayout::Point);
    r.tamano = QSizeF(hoja.width() / 72.0, hoja.height() / 72.0);
  } else {
    r.tamano = tamano_pagina();
  }
  // Nothing has been sent yet, so an exception from the drawing leaves no partial output.
  dibujar(r);
  // Counted before the switch, because the preview moves the report away, and set even when the
  // output then fails.
  if (paginas) *paginas = r.paginas();

  switch (destino) {
    case Destino::Impresora:
      if (!enviar_a_impresora(r, *impresora_run))
        throw std::runtime_error(QStringLiteral("No se pudo imprimir en %1.").arg(cola_efectiva()).toStdString());
      return true;
    case Destino::Vista: {
      TFormMyPreview vista(padre);
      vista.setWindowTitle(titulo_vista);
      vista.ReportSystem = this;
      vista.ReportStream = std::make_shared<Instantanea>(std::move(r));
      vista.StartPreview();
      kv::dialogos().ejecutar(&vista);
      return true;
    }
    case Destino::Archivo: {
      bool ok = false;
      // The same test created impresora_run above, so the pointer is set whenever this branch uses
      // it.
      if (salida_nativa)
        ok = enviar_a_impresora(r, *impresora_run);
      else if (renderizador >= 0)
        ok = escribir_pdf(r, archivo_salida);
      else
        ok = r.guardar(archivo_salida);
      if (!ok)
        throw std::runtime_error(
            QStringLiteral("No se pudo escribir el archivo %1.").arg(archivo_salida).toStdString());
      return true;
    }
  }
  return true;
}

void SistemaImpresion::seguir_corrida() {
  const std::optional<CorridaImpresion::Eleccion> e = CorridaImpresion::eleccion();
  if (!e) return;
  if (e->destino != Destino::Archivo) {
    destino = e->destino;
    archivo_salida.clear();
    return;
  }
  salida_nativa = e->salida_nativa;
  // The report file (-1) remains when native output is chosen or no renderer has the run's
  // extension, as with ".ndr".
  renderizador = -1;
  for (size_t i = 0; i < renderizadores.size() && !salida_nativa; ++i)
    if (renderizadores[i].extension().compare(e->extension, Qt::CaseInsensitive) == 0) renderizador = int(i);
  destino = Destino::Archivo;
  archivo_salida = CorridaImpresion::archivo_para(titulo_trabajo);
  // Noted before it is written, so the next job with the same title gets another name even if this
  // one fails.
  CorridaImpresion::anotar(*this);
}

bool preparar(SistemaImpresion& s, const Formato& f, const Preparacion& p, QWidget* padre) {
  // Every run starts from the printer: a PDF-only run must not send the next print to its file.
  s.volver_a_impresora();
  s.colas = colas_instaladas();
  if (!s.hay_impresora() && !p.solo_pdf) {
    kv::dialogos().mensaje(padre, kv::TipoMensaje::Informacion, kv::nombre_programa(), kSinImpresoras);
    return false;
  }
  s.papel.reset();
  // A preview, a blank code, or a code to look up without fdm leaves the queue as it was.
  if (!p.codigo_impresora.trimmed().isEmpty() && !p.previsualizar && (fdm || p.codigo_es_nombre)) {
    QString nombre = p.codigo_impresora.trimmed();
    if (!p.codigo_es_nombre) {
      nombre.clear();
      fdm->nombre_impresora(p.codigo_impresora.trimmed(), nombre);
    }
    if (!nombre.trimmed().isEmpty()) {
      const QString cola = cola_para(nombre, s.colas);
      s.impresora = cola.isEmpty() ? cola_predeterminada(s.colas) : cola;
    }
  }
  if (f.papel_propio()) s.papel = QSizeF(f.FORM_PAPELAN->toDouble(), f.FORM_PAPELAL->toDouble());
  if (p.aplicar_horizontal && f.horizontal()) s.horizontal = true;
  s.titulo_trabajo = p.titulo;
  s.permitir_opciones = p.ofrecer_opciones;
  // Comes last because salida_pdf overrides the destination and the permitir_opciones set above.
  if (p.solo_pdf) s.salida_pdf(p.ruta_pdf);
  return true;
}

QString ruta_pdf(const QString& directorio, const QString& nombre) {
  QString limpio;
  for (QChar c : nombre) limpio += (c == '/' || c == '\\' || c.unicode() < 32) ? QChar('_') : c;
  if (limpio == "." || limpio == "..") limpio = "_";
  return kv::ruta_instalacion(directorio, limpio + ".PDF");
}

}  // namespace kv::impresion
