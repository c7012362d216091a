/*
 * Lays out a document on a canvas from a print layout, the document's data and the rules of its
 * variant. imprimir resets the state and then runs, as the variant asks, the opening pass, the
 * detail lines, the extra blocks, the accounting postings and the closing pass. These share the
 * current font, the page number and the line counters that place the next line. A page change
 * calls nueva_pagina, sets lineas_pagina back to 0 and repeats the opening pass. Layout faults
 * become warnings, or an ErrorFormato where printing could not go on.
 */
#include "printing/motor.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <cmath>

#include "printing/codigos_barras.h"
#include "printing/fuentes.h"

namespace kv::impresion {

namespace {

// A runaway layout stops here instead of filling the spooler.
constexpr int kMaxPaginas = 5000;
// The canvas pen "solid, width 2": two dots of a 600-dpi printer.
constexpr double kAnchoPluma = 2.0 / 600.0;
// Text is measured at this fixed resolution and not on the output device, so line breaks do not
// depend on where the pages are later drawn.
constexpr double kPppMedida = 1200.0;

const QImage& dispositivo_medida() {
  static QImage img = [] {
    QImage i(1, 1, QImage::Format_ARGB32);
    // QImage takes dots per metre: 1200 / 0.0254 is 47244 after rounding. The one pixel is never
    // drawn on; it only gives the font metrics their resolution.
    const int dpm = int(std::lround(kPppMedida / 0.0254));
    i.setDotsPerMeterX(dpm);
    i.setDotsPerMeterY(dpm);
    return i;
  }();
  return img;
}

QFontMetricsF medidas(const QString& familia, int puntos) {
  QFont f(familia);
  f.setPointSizeF(puntos > 0 ? puntos : 10);
  return QFontMetricsF(f, &dispositivo_medida());
}

// A bar-code font of a stored layout (the Code 39 fonts of Windows, "IDAutomationHC39M", "Free 3 of 9", "Code39"):
// the machine has none, so its "*text*" values are drawn as the bar code itself.
bool es_fuente_barras(const QString& familia) {
  const QString f = familia.toLower();
  return f.contains(QLatin1String("39")) || f.contains(QLatin1String("3 of 9")) || f.contains(QLatin1String("barcode"));
}

// A Code 39 module of the printed bar code, in inches (its X dimension).
constexpr double kModuloBarras = 0.01;

// A value quoted in a warning, short enough for the status bar.
QString recorte(const QString& valor) {
  constexpr qsizetype kLargo = 20;
  return valor.size() <= kLargo ? valor : valor.left(kLargo) + QChar(0x2026);
}

// How many leading characters of `texto` fit in `ancho`; at least one, so cutting always progresses.
template <typename Medida>
qsizetype cabe(const QString& texto, const Medida& mide, double ancho) {
  qsizetype n = 1;
  while (n < texto.size() && mide(texto.left(n + 1)) <= ancho) ++n;
  // A character outside the basic plane takes two QChars; cutting between them would break it, so
  // the second half goes along even if it passes the width.
  if (n < texto.size() && texto[n - 1].isHighSurrogate()) ++n;
  return n;
}

}  // namespace

Decimal escala(double pulgadas, int unidades) { return Decimal::fromDouble(pulgadas) / Decimal(unidades); }

MotorFormato::MotorFormato(const FormatoImpresion& formato, Variante variante, DatosImpresion datos)
    : fi_(formato), var_(std::move(variante)), datos_(std::move(datos)) {
  // validar works on the engine's own copy of the layout and must run before the titles are
  // marked, because it sets a negative line pitch to 0 and the marking uses that pitch.
  preparar_fuentes();
  validar();
  marcar_titulos_contables();
}

// A book's posting block is headed by the fixed texts of the layout that lie over its first posting items, within
// two line pitches above them and across their columns (its title, the columns' captions on the items' line).
void MotorFormato::marcar_titulos_contables() {
  titulo_contable_.assign(fi_.lineas.size(), {});
  // With a line pitch of 20 and the first posting items at y = 500, texts from 460 to 500 count as
  // headings, if they also start between the first and the last item column.
  const int banda = 2 * fi_.formato.FORM_ENTRELINEA;
  for (const QString& libro : var_.libros) {
    std::optional<int> y0, x0, x1;
    for (const DatoFormato& d : fi_.datos) {
      if (!d.imprime() || !d.detalle() ||
          !es_dato_contable(var_.nombres_contables.value(d.DAFO_DATO, d.DAFO_DATO), libro))
        continue;
      y0 = std::min(y0.value_or(d.DAFO_POSY), d.DAFO_POSY);
      x0 = std::min(x0.value_or(d.DAFO_POSX), d.DAFO_POSX);
      x1 = std::max(x1.value_or(d.DAFO_POSX), d.DAFO_POSX);
    }
    if (!y0) continue;
    for (size_t i = 0; i < fi_.lineas.size(); ++i) {
      const LineaFormato& l = fi_.lineas[i];
      if (l.FOLI_TIPO == "T" && l.FOLI_POSY >= *y0 - banda && l.FOLI_POSY <= *y0 && l.FOLI_POSX >= *x0 &&
          l.FOLI_POSX <= *x1)
        titulo_contable_[i] << libro;
    }
  }
}

const std::vector<LineaContable>& MotorFormato::lineas_contables(const QString& libro) {
  auto it = contables_.find(libro);
  // The data source is asked once per book and its answer is kept, even an empty one.
  // imprime_contabilizacion holds the returned reference while a new page's headings may look up
  // other books, so the container must keep references valid when it grows.
  if (it == contables_.end())
    it =
        contables_.emplace(libro, datos_.contabilizacion ? datos_.contabilizacion(libro) : std::vector<LineaContable>{})
            .first;
  return it->second;
}

bool MotorFormato::titulo_sin_lineas(size_t linea) {
  const QStringList& libros = titulo_contable_[linea];
  // A text that heads no book is ordinary and prints; a heading is dropped only when none of its
  // books has a line.
  if (libros.isEmpty()) return false;
  for (const QString& libro : libros)
    if (!lineas_contables(libro).empty()) return false;
  return true;
}

QString MotorFormato::nombre_formato() const {
  return QStringLiteral("(tipo %1, prefijo %2)").arg(fi_.formato.TIDO_COD).arg(fi_.formato.PREF_PRE);
}

void MotorFormato::advertir(const QString& texto) {
  // Passes repeat on new pages and would raise the same warning again, so a text already listed is
  // not added.
  if (!advertencias_.contains(texto)) advertencias_ << texto;
}

void MotorFormato::validar() {
  // Negative measures of the layout as a whole are warned about, and font size, line pitch and
  // lines per page are set to 0. A faulty item or line is only flagged in dato_valido_ or
  // linea_valida_, which run parallel to the layout's lists and make the passes skip it.
  Formato& f = fi_.formato;
  if (f.FORM_FSIZE < 0) {
    advertir(QStringLiteral("tamaño de letra del formato %1").arg(f.FORM_FSIZE));
    f.FORM_FSIZE = 0;
  }
  if (f.FORM_ENTRELINEA < 0) {
    advertir(QStringLiteral("interlineado %1").arg(f.FORM_ENTRELINEA));
    f.FORM_ENTRELINEA = 0;
  }
  if (f.FORM_NROITEMS < 0) {
    advertir(QStringLiteral("líneas por página %1").arg(f.FORM_NROITEMS));
    f.FORM_NROITEMS = 0;
  }
  if ((f.FORM_PAPELAN && *f.FORM_PAPELAN < Decimal(0)) || (f.FORM_PAPELAL && *f.FORM_PAPELAL < Decimal(0)))
    advertir(QStringLiteral("tamaño de papel negativo"));

  dato_valido_.assign(fi_.datos.size(), true);
  for (size_t i = 0; i < fi_.datos.size(); ++i) {
    const DatoFormato& d = fi_.datos[i];
    QString motivo;
    if (d.DAFO_FSIZE < 0)
      motivo = QStringLiteral("tamaño de letra %1").arg(d.DAFO_FSIZE);
    else if (d.DAFO_LONG < 0)
      motivo = QStringLiteral("longitud %1").arg(d.DAFO_LONG);
    else if (d.DAFO_INI < 0)
      motivo = QStringLiteral("inicio %1").arg(d.DAFO_INI);
    else if (d.DAFO_POSX < 0 || d.DAFO_POSY < 0)
      motivo = QStringLiteral("posición %1, %2").arg(d.DAFO_POSX).arg(d.DAFO_POSY);
    if (!motivo.isEmpty()) {
      dato_valido_[i] = false;
      advertir(QStringLiteral("dato %1 (%2)").arg(d.DAFO_DATO, motivo));
    }
  }
  linea_valida_.assign(fi_.lineas.size(), true);
  imagenes_.assign(fi_.lineas.size(), QImage());
  for (size_t i = 0; i < fi_.lineas.size(); ++i) {
    const LineaFormato& l = fi_.lineas[i];
    QString motivo;
    if (l.FOLI_FSIZE < 0)
      motivo = QStringLiteral("tamaño de letra %1").arg(l.FOLI_FSIZE);
    else if (l.FOLI_POSX < 0 || l.FOLI_POSY < 0)
      motivo = QStringLiteral("posición %1, %2").arg(l.FOLI_POSX).arg(l.FOLI_POSY);
    else if ((l.FOLI_TIPO == "C" || l.FOLI_TIPO == "G") && (l.FOLI_X < 0 || l.FOLI_Y < 0))
      motivo = QStringLiteral("tamaño %1 x %2").arg(l.FOLI_X).arg(l.FOLI_Y);
    else if (l.FOLI_TIPO == "G") {
      imagenes_[i] = QImage::fromData(l.FOLI_IMAGEN);
      if (imagenes_[i].isNull()) motivo = QStringLiteral("la imagen no es válida");
    }
    if (!motivo.isEmpty()) {
      linea_valida_[i] = false;
      advertir(QStringLiteral("línea %1 (%2)").arg(l.FOLI_ITEM).arg(motivo));
    }
  }
}

void MotorFormato::elegir_fuente(const QString& nombre, int tamano) {
  QString f = nombre.isEmpty() ? fi_.formato.FORM_FONT : nombre;
  if (f.isEmpty()) f = QStringLiteral("Arial");
  int t = tamano > 0 ? tamano : fi_.formato.FORM_FSIZE;
  if (t <= 0) t = 10;
  // The early return saves repeated font steps. It also looks at the styles, because imprimir_item
  // may have switched the canvas to bold, italic or underlined for one value and the next item
  // must start plain.
  if (f == fuente && t == tamano_fuente && !cursiva && !negrita && !subrayado) return;
  fuente = f;
  tamano_fuente = t;
  cursiva = negrita = subrayado = false;
  lienzo_->fuente({f, double(t), false});
}

void MotorFormato::empezar(Instantanea& destino) {
  lienzo_ = &destino;
  // A canvas that already has pages is continued on its last one.
  if (destino.paginas() == 0) destino.nueva_pagina();
  escala_x = escala(destino.tamano.width(), kAnchoFormato);
  escala_y = escala(destino.tamano.height(), kAltoFormato);
  numero_pagina = datos_.primera_pagina;
  lineas_pagina = 0;
  lineas_contab = 1;
  // An empty name matches no font, so the first elegir_fuente records a step whatever font the
  // canvas had.
  fuente.clear();
  tamano_fuente = 0;
  cursiva = negrita = subrayado = false;
  en_memo_ = false;
}

void MotorFormato::imprimir(Instantanea& destino) {
  empezar(destino);
  if (!datos_.titulo_paginas.isEmpty()) destino.titulo = datos_.titulo_paginas;
  imprime_encabezado(0);
  // In a single pass, imprime_encabezado(0) also draws the closing elements, and the detail lines
  // and blocks are not printed.
  if (var_.un_pase) {
    for (const QString& libro : var_.libros) imprime_contabilizacion(libro);
    return;
  }
  imprime_detalle();
  for (const BloqueLineas& b : datos_.bloques) imprime_bloque(b);
  for (const QString& libro : var_.libros) imprime_contabilizacion(libro);
  // Runs last, since it shifts its elements by the lineas_pagina that the earlier steps left.
  if (var_.pase_cierre) imprime_encabezado(1);
}

void MotorFormato::imprime_bloque(const BloqueLineas& bloque) {
  const Formato& f = fi_.formato;
  int linea = bloque.primera_linea;
  // A block counts its lines in `linea`; lineas_pagina, and with it the place of the closing pass,
  // follows that count only when this flag is set.
  if (bloque.fija_lineas_pagina) lineas_pagina = linea;
  for (int fila = 0; fila < bloque.filas.filas;) {
    if (linea < f.FORM_NROITEMS) {
      for (size_t i = 0; i < fi_.datos.size(); ++i) {
        const DatoFormato& d = fi_.datos[i];
        if (!dato_valido_[i] || !d.imprime()) continue;
        if (bloque.items_encabezado ? d.detalle() : (!d.detalle() || d.cierre())) continue;
        const ValorItem v = bloque.filas.valor(d.DAFO_DATO, fila);
        if (v.clase() == ValorItem::Clase::Nada) continue;
        elegir_fuente(d.DAFO_FONT, d.DAFO_FSIZE);
        imprimir_item(d, v, ex(d.DAFO_POSX), ey(d.DAFO_POSY + f.FORM_ENTRELINEA * linea));
      }
      ++linea;
      ++fila;
      if (bloque.fija_lineas_pagina) lineas_pagina = linea;
      continue;
    }
    if (!f.pagina_sigue()) break;
    if (f.FORM_NROITEMS <= bloque.primera_linea) {
      // Every new page would be as full as this one.
      advertir(QStringLiteral("no hay lugar para las líneas de un bloque del documento (líneas por página: %1); "
                              "no se imprimieron todas")
                   .arg(f.FORM_NROITEMS));
      break;
    }
    nueva_pagina();
    lineas_pagina = 0;
    lineas_contab = 1;
    linea = bloque.primera_linea;
    imprime_encabezado(0);
  }
}

void MotorFormato::nueva_pagina() {
  if (lienzo_->paginas() >= kMaxPaginas)
    throw ErrorFormato(QStringLiteral("La impresión pasó de %1 páginas sin terminar y se detuvo. Revise el formato "
                                      "de impresión %2.")
                           .arg(kMaxPaginas)
                           .arg(nombre_formato()));
  // The canvas repeats its font on the new page, so `fuente` and `tamano_fuente` still describe
  // it. Callers reset the line counters and draw the opening pass themselves.
  lienzo_->nueva_pagina();
  ++numero_pagina;
}

void MotorFormato::imprimir_sello() {
  if (!sello_cargado_) {
    // Set before loading, so a missing picture is tried and warned about once and not on each
    // page.
    sello_cargado_ = true;
    sello_ = QImage(datos_.ruta_sello);
    if (sello_.isNull())
      advertir(QStringLiteral("no se encontró la imagen ") + QFileInfo(datos_.ruta_sello).fileName());
  }
  if (sello_.isNull()) return;
  const int m = datos_.alto_anulado.value_or(fi_.max_posy_impresos());
  lienzo_->imagen(QRectF(QPointF(1.0, 1.0), QPointF(ex(kAnchoFormato).toDouble(), ey(m).toDouble())), sello_);
}

void MotorFormato::imprimir_anulado() {
  const int m = datos_.alto_anulado.value_or(fi_.max_posy_impresos());
  const QPointF desde(1.0, 1.0);
  const QPointF hasta(ex(datos_.ancho_anulado.value_or(kAnchoFormato)).toDouble(), ey(m).toDouble());
  if (!anulado_cargado_) {
    anulado_cargado_ = true;
    if (!datos_.ruta_anulado.isEmpty()) anulado_ = QImage(datos_.ruta_anulado);
    if (anulado_.isNull())
      advertir(QStringLiteral("no se encontró la imagen anulado.bmp; se imprimió la palabra ANULADO"));
  }
  if (!anulado_.isNull()) {
    lienzo_->imagen(QRectF(desde, hasta), anulado_);
    return;
  }
  // Without the picture a void document still has to look void.
  lienzo_->fuente({QStringLiteral("Arial"), 48, false});
  // The baseline is halfway down the box, but at least 0.7 inch under its top: a box from 1 to 9
  // inches gives 5, one from 1 to 1.2 gives 1.7.
  lienzo_->texto(QPointF(desde.x(), std::max(desde.y() + 0.7, (desde.y() + hasta.y()) / 2)), QStringLiteral("ANULADO"));
  // Puts back the font the engine believes is current. Otherwise elegir_fuente could see no change
  // and the next texts would print at 48 points. Before the first elegir_fuente of a run there is
  // no font to restore.
  if (!fuente.isEmpty()) lienzo_->fuente({fuente, double(tamano_fuente), cursiva, negrita, subrayado});
}

void MotorFormato::dibujar_linea(const LineaFormato& l, int desplazamiento, bool imagenes) {
  const QPointF a(ex(l.FOLI_POSX).toDouble(), ey(l.FOLI_POSY + desplazamiento).toDouble());
  const QPointF b(ex(l.FOLI_POSX + l.FOLI_X).toDouble(), ey(l.FOLI_POSY + desplazamiento + l.FOLI_Y).toDouble());
  if (l.FOLI_TIPO == "L") {
    lienzo_->linea(a, b);
  } else if (l.FOLI_TIPO == "C") {
    lienzo_->rectangulo(a, b);
  } else if (l.FOLI_TIPO == "G" && imagenes) {
    // The index comes from the address of `l`, so the argument must be an element of fi_.lineas
    // and never a copy.
    const size_t i = &l - fi_.lineas.data();
    lienzo_->imagen(QRectF(a, b), imagenes_[i]);
  }
}

void MotorFormato::dibujar_texto_fijo(const LineaFormato& l, int desplazamiento) {
  elegir_fuente(l.FOLI_FONT, l.FOLI_FSIZE);
  lienzo_->texto(QPointF(ex(l.FOLI_POSX).toDouble(), ey(l.FOLI_POSY + desplazamiento).toDouble()), l.FOLI_CADENA);
}

void MotorFormato::imprime_encabezado(int pase) {
  const bool cierre = pase == 1;
  // The order of drawing is the stacking order: the void mark and the seal lie lowest, then lines,
  // boxes and pictures, then fixed texts, and the items on top.
  if (pase == 0 && datos_.anulado) imprimir_anulado();
  if (pase == 0 && !datos_.ruta_sello.isEmpty()) imprimir_sello();
  auto del_pase = [&](bool de_cierre) { return var_.un_pase || de_cierre == cierre; };
  lienzo_->pluma(kAnchoPluma);
  // Callers run the opening pass with lineas_pagina at 0, so the shift matters in the closing
  // pass: after 12 lines at a pitch of 20, an element at y = 600 is drawn at 840.
  const int desplazamiento = fi_.formato.FORM_ENTRELINEA * lineas_pagina;
  for (size_t i = 0; i < fi_.lineas.size(); ++i) {
    const LineaFormato& l = fi_.lineas[i];
    if (linea_valida_[i] && del_pase(l.cierre()) && l.FOLI_TIPO != "T") dibujar_linea(l, desplazamiento, true);
  }
  for (size_t i = 0; i < fi_.lineas.size(); ++i) {
    const LineaFormato& l = fi_.lineas[i];
    if (linea_valida_[i] && del_pase(l.cierre()) && l.FOLI_TIPO == "T" && !titulo_sin_lineas(i))
      dibujar_texto_fijo(l, desplazamiento);
  }
  for (size_t i = 0; i < fi_.datos.size(); ++i) {
    const DatoFormato& d = fi_.datos[i];
    if (!dato_valido_[i] || !d.imprime() || !d.encabezado() || !del_pase(d.cierre())) continue;
    const Decimal x = ex(d.DAFO_POSX);
    // Reads lineas_pagina again instead of using `desplazamiento`, because a memo printed earlier
    // in this loop may have changed it.
    const Decimal y = ey(d.DAFO_POSY + (d.posy_variable() ? fi_.formato.FORM_ENTRELINEA * lineas_pagina : 0));
    elegir_fuente(d.DAFO_FONT, d.DAFO_FSIZE);
    const ValorItem v = datos_.encabezado ? datos_.encabezado(d.DAFO_DATO) : ValorItem::nada();
    if (v.clase() == ValorItem::Clase::Memo) {
      // imprimir_memo runs this pass again for its continuation pages; without the flag the memo
      // would start over inside itself. While it is set, the other memos are left out too.
      if (!en_memo_) imprimir_memo(d, v.cadena(), x, y + ey(v.bajada()), v.continua());
    } else {
      imprimir_item(d, v, x, y);
      // Further values of the item go on the lines below, the first of them one line pitch under
      // the item's place.
      if (const auto* mas = v.siguientes())
        for (size_t k = 0; k < mas->size(); ++k)
          imprimir_item(
              d, (*mas)[k], x,
              ey(d.DAFO_POSY + fi_.formato.FORM_ENTRELINEA * (int(k) + 1 + (d.posy_variable() ? lineas_pagina : 0))));
    }
  }
}

void MotorFormato::imprime_detalle() {
  const Formato& f = fi_.formato;
  lineas_pagina = var_.primera_linea_detalle;
  // Groups advance together, each with its own row: with 3 and 5 rows, five lines print and the
  // last two hold only the second group.
  std::vector<int> fila(datos_.detalle.size(), 0);
  auto quedan = [&] {
    for (size_t g = 0; g < datos_.detalle.size(); ++g)
      if (fila[g] < datos_.detalle[g].filas) return true;
    return false;
  };
  while (quedan()) {
    if (lineas_pagina < f.FORM_NROITEMS) {
      const int desplazamiento = f.FORM_ENTRELINEA * lineas_pagina;
      if (var_.repetir_lineas) {
        for (size_t i = 0; i < fi_.lineas.size(); ++i) {
          const LineaFormato& l = fi_.lineas[i];
          if (!linea_valida_[i] || !l.repite() || l.cierre()) continue;
          if (l.FOLI_TIPO == "T")
            dibujar_texto_fijo(l, desplazamiento);
          else
            dibujar_linea(l, desplazamiento, false);
        }
      }
      for (size_t i = 0; i < fi_.datos.size(); ++i) {
        const DatoFormato& d = fi_.datos[i];
        if (!dato_valido_[i] || !d.imprime() || !d.detalle()) continue;
        if (d.cierre() && !var_.detalle_con_cierre) continue;
        elegir_fuente(d.DAFO_FONT, d.DAFO_FSIZE);
        const Decimal x = ex(d.DAFO_POSX);
        for (size_t g = 0; g < datos_.detalle.size(); ++g) {
          if (fila[g] >= datos_.detalle[g].filas) continue;
          // A text block earlier on this line may have moved the line down or onto a new page.
          const Decimal y = ey(d.DAFO_POSY + f.FORM_ENTRELINEA * lineas_pagina);
          const ValorItem v = datos_.detalle[g].valor(d.DAFO_DATO, fila[g]);
          if (v.es_bloque())
            imprimir_bloque(d, v.cadena(), x, y, v.regla_bloque());
          else
            imprimir_item(d, v, x, y);
        }
      }
      // A text block leaves lineas_pagina on its own last line, so one step more lands under it.
      ++lineas_pagina;
      for (size_t g = 0; g < datos_.detalle.size(); ++g)
        if (fila[g] < datos_.detalle[g].filas) ++fila[g];
    } else if (f.pagina_sigue()) {
      // With no line per page, each new page would be full at once and the loop would go on until
      // kMaxPaginas.
      if (f.FORM_NROITEMS <= 0)
        throw ErrorFormato(QStringLiteral("El formato de impresión %1 no deja lugar para ninguna línea de detalle en "
                                          "la página (líneas por página: %2). Corrija el formato.")
                               .arg(nombre_formato())
                               .arg(f.FORM_NROITEMS));
      // Comes before the page change, while lineas_pagina still tells where the last line was
      // printed.
      pasan(true, true);
      nueva_pagina();
      lineas_pagina = 0;
      lineas_contab = 1;
      imprime_encabezado(0);
    } else {
      // Rows that do not fit are left out without a message.
      break;
    }
  }
}

void MotorFormato::imprime_contabilizacion(const QString& libro) {
  const Formato& f = fi_.formato;
  const std::vector<LineaContable>& filas = lineas_contables(libro);
  lineas_contab = 1;
  const int primera_tras_salto = var_.contabilizacion_desde_cero_tras_salto ? 0 : 1;
  if (var_.omitir_contabilizacion_sin_lugar && !filas.empty() && f.FORM_NROITEMS <= primera_tras_salto &&
      f.pagina_sigue()) {
    // No page of this layout has room for a posting line: every new page would be empty.
    advertir(QStringLiteral("no hay lugar para líneas de contabilización (líneas por página: %1); no se "
                            "imprimieron")
                 .arg(f.FORM_NROITEMS));
    return;
  }
  for (const LineaContable& linea : filas) {
    for (;;) {
      if (lineas_contab < f.FORM_NROITEMS) {
        for (size_t i = 0; i < fi_.datos.size(); ++i) {
          const DatoFormato& d = fi_.datos[i];
          if (!dato_valido_[i] || !d.imprime() || !d.detalle() || d.cierre()) continue;
          elegir_fuente(d.DAFO_FONT, d.DAFO_FSIZE);
          const ValorItem v = valor_contable(linea, var_.nombres_contables.value(d.DAFO_DATO, d.DAFO_DATO), libro);
          imprimir_item(d, v, ex(d.DAFO_POSX), ey(d.DAFO_POSY + f.FORM_ENTRELINEA * lineas_contab));
        }
        ++lineas_contab;
        break;
      }
      if (!f.pagina_sigue()) return;
      if (f.FORM_NROITEMS <= primera_tras_salto)
        throw ErrorFormato(QStringLiteral("El formato de impresión %1 no deja lugar para ninguna línea de "
                                          "contabilización en la página (líneas por página: %2). Corrija el formato.")
                               .arg(nombre_formato())
                               .arg(f.FORM_NROITEMS));
      nueva_pagina();
      lineas_pagina = 0;
      lineas_contab = primera_tras_salto;
      imprime_encabezado(0);
    }
  }
}

void MotorFormato::pasan(bool con_respaldo, bool con_desplazamiento) {
  // items_pasan is an order of preference. Without con_respaldo only the first name is tried. With
  // it the search goes on until the layout has one of the items, printable or not, or through the
  // whole list when pasan_en_todos is set.
  for (int k = 0; k < var_.items_pasan.size(); ++k) {
    const DatoFormato* d = nullptr;
    size_t indice = 0;
    for (size_t i = 0; i < fi_.datos.size(); ++i)
      if (fi_.datos[i].DAFO_DATO == var_.items_pasan[k]) {
        d = &fi_.datos[i];
        indice = i;
        break;
      }
    if (d && d->imprime() && dato_valido_[indice]) {
      int y = d->DAFO_POSY;
      // lineas_pagina already points past the last line, hence the minus one: after 12 lines at a
      // pitch of 20 the mark drops by 220.
      if (con_desplazamiento && d->posy_variable()) y += fi_.formato.FORM_ENTRELINEA * (lineas_pagina - 1);
      imprima_cadena(QStringLiteral("PASAN"), ex(d->DAFO_POSX - 100), ey(y), *d);
    }
    if (!con_respaldo || (d && !var_.pasan_en_todos)) return;
  }
}

void MotorFormato::imprimir_item(const DatoFormato& d, const ValorItem& v, Decimal x, Decimal y) {
  if (v.bajada() != 0) y += ey(v.bajada());
  // The style goes over the font chosen by elegir_fuente, so that must have been called for this
  // item; its next call takes the style off again.
  if ((v.cursiva() || v.negrita() || v.es_subrayado()) && !fuente.isEmpty() &&
      (v.cursiva() != cursiva || v.negrita() != negrita || v.es_subrayado() != subrayado)) {
    cursiva = v.cursiva();
    negrita = v.negrita();
    subrayado = v.es_subrayado();
    lienzo_->fuente({fuente, double(tamano_fuente), cursiva, negrita, subrayado});
  }
  switch (v.clase()) {
    case ValorItem::Clase::Nada:
      return;
    case ValorItem::Clase::Texto:
      if (es_fuente_barras(fuente) && v.cadena().size() > 2 && v.cadena().startsWith('*') && v.cadena().endsWith('*')) {
        // The stars are Code 39's start and stop: the symbol carries them itself.
        const QImage barras = code39(v.cadena().mid(1, v.cadena().size() - 2));
        // If code39 gives no symbol, the value goes on to print as text, asterisks included.
        if (!barras.isNull()) {
          // The symbol is as high as the font size and stands on the baseline: 24 points are 24 /
          // 72 = 0.33 inch. Each pixel of its width takes kModuloBarras, so 200 pixels give 2
          // inches.
          const double alto = tamano_fuente / 72.0;
          lienzo_->imagen(
              QRectF(QPointF(x.toDouble(), y.toDouble() - alto), QSizeF(barras.width() * kModuloBarras, alto)), barras);
          return;
        }
      }
      imprima_cadena(v.cadena(), x, y, d);
      return;
    case ValorItem::Clase::Memo:
      // Only imprime_encabezado sends memos to be wrapped; one that arrives here prints as a
      // single string.
      imprima_cadena(v.cadena(), x, y, d);
      return;
    case ValorItem::Clase::Numero:
      imprima_numero(v, x, y, d);
      return;
    case ValorItem::Clase::Porcentaje:
      imprima_porcentaje(v, x, y, d);
      return;
    case ValorItem::Clase::Imagen: {
      if (v.figura().isNull()) return;
      const CajaImagen& c = v.caja();
      QSizeF tam;
      switch (c.forma) {
        case CajaImagen::Forma::Cuadrada:
          tam = QSizeF(ex(d.DAFO_LONG).toDouble(), ey(d.DAFO_LONG).toDouble());
          break;
        case CajaImagen::Forma::LargoPorLetra:
          tam = QSizeF(ex(d.DAFO_LONG).toDouble(), ey(d.DAFO_FSIZE).toDouble());
          break;
        case CajaImagen::Forma::Pulgadas:
          tam = c.pulgadas;
          break;
      }
      // An item without length, or without a font size of its own where that gives the height,
      // prints no picture.
      if (tam.width() <= 0 || tam.height() <= 0) return;
      // For a centred picture x is the middle: x = 4 and a width of 2 give a left edge of 3.
      const double izquierda = x.toDouble() - (c.centrada ? tam.width() / 2 : 0.0);
      lienzo_->imagen(QRectF(QPointF(izquierda, y.toDouble()), tam), v.figura());
      return;
    }
  }
}

void MotorFormato::imprima_cadena(const QString& valor, Decimal x, Decimal y, const DatoFormato& d) {
  const QPointF p(x.toDouble(), y.toDouble());
  if (var_.texto == FormaTexto::Simple) {
    lienzo_->texto(p, pieza_simple(valor, d.DAFO_LONG, d.DAFO_INI));
    return;
  }
  // The value is cut first, because "A" spreads the piece that is left. "D" then makes x the right
  // end of the text and not its start.
  QString pieza = pieza_texto(valor, d.DAFO_LONG, d.DAFO_INI, d.DAFO_CORTARPALABRAS == "N");
  if (d.DAFO_JUSTIFICA == "A") {
    // A value without blanks (a code, a URL) cannot be spread; it still prints, as it is.
    if (auto repartida = expandir(pieza, d.DAFO_LONG))
      pieza = *repartida;
    else
      advertir(QStringLiteral("dato %1 («%2» no tiene espacios para repartirse: se imprimió sin repartir)")
                   .arg(d.DAFO_DATO, recorte(pieza)));
  }
  if (d.DAFO_JUSTIFICA == "D")
    lienzo_->texto_derecha(p, pieza);
  else
    lienzo_->texto(p, pieza);
}

// The value to print by the window's rule for empty and zero amounts; nothing when it prints nothing.
std::optional<Decimal> MotorFormato::numero_a_imprimir(const ValorItem& v, const DatoFormato& d) {
  std::optional<Decimal> n = v.valor();
  // An empty amount prints as 0 under VacioComoCero and not at all under the other rules, with a
  // warning under SinVacio. A zero is left out under VacioYCeroOmitidos, and under CeroOculto
  // unless imprimir_ceros is set; the remaining rules print it.
  switch (var_.numero) {
    case FormaNumero::CeroOculto:
      if (!n || (n->esCero() && !var_.imprimir_ceros)) return std::nullopt;
      break;
    case FormaNumero::VacioOmitido:
      if (!n) return std::nullopt;
      break;
    case FormaNumero::SinVacio:
      if (!n) {
        advertir(QStringLiteral("dato %1 (valor vacío)").arg(d.DAFO_DATO));
        return std::nullopt;
      }
      break;
    case FormaNumero::VacioYCeroOmitidos:
      if (!n || n->esCero()) return std::nullopt;
      break;
    case FormaNumero::VacioComoCero:
      if (!n) n = Decimal(0);
      break;
  }
  return n;
}

void MotorFormato::imprima_numero(const ValorItem& v, Decimal x, Decimal y, const DatoFormato& d) {
  // Tested before the rules for empty amounts, so a stored text that is no number is reported and
  // not passed off as empty or zero.
  if (v.no_numerico()) {
    advertir(QStringLiteral("dato %1 (valor «%2» no numérico)").arg(d.DAFO_DATO, v.cadena()));
    return;
  }
  std::optional<Decimal> n = numero_a_imprimir(v, d);
  if (!n) return;
  lienzo_->texto_derecha(QPointF(x.toDouble(), y.toDouble()),
                         formatear_numero(*n, decimales_item(d.DAFO_FORMATO), v.moneda(), var_.locale));
}

void MotorFormato::imprima_porcentaje(const ValorItem& v, Decimal x, Decimal y, const DatoFormato& d) {
  std::optional<Decimal> n = numero_a_imprimir(v, d);
  if (!n) return;
  lienzo_->texto_derecha(QPointF(x.toDouble(), y.toDouble()),
                         formatear_porcentaje(*n, decimales_item(d.DAFO_FORMATO), var_.locale));
}

// Word wrap of `texto` between the item's x and x + DAFO_LONG x 10 units, in the font chosen.
QStringList MotorFormato::envolver(const DatoFormato& d, const QString& texto) {
  // A DAFO_LONG of 30 makes a box of 300 layout units. Callers must have chosen the font and ruled
  // out a length of 0 or less.
  const double ancho = ex(d.DAFO_LONG * 10).toDouble();
  QStringList renglones;
  {
    const QFontMetricsF fm = medidas(fuente, tamano_fuente);
    auto mide = [&](const QString& s) { return fm.horizontalAdvance(s) / kPppMedida; };
    QString normal = texto;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& parrafo : normal.split(QLatin1Char('\n'))) {
      QString renglon;
      for (const QString& palabra : parrafo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (mide(palabra) > ancho) {
          // A code or a URL wider than the box goes on lines of its own, cut where the box ends.
          advertir(QStringLiteral("dato %1 (la palabra «%2» es más ancha que su recuadro: se partió)")
                       .arg(d.DAFO_DATO, recorte(palabra)));
          if (!renglon.isEmpty()) renglones << renglon;
          QString resto = palabra;
          // cabe takes at least one character, so the loop ends even in a box narrower than a
          // letter. The last piece begins a line that the next words may fill.
          while (mide(resto) > ancho) {
            const qsizetype n = cabe(resto, mide, ancho);
            renglones << resto.left(n);
            resto = resto.mid(n);
          }
          renglon = resto;
          continue;
        }
        QString prueba = renglon.isEmpty() ? palabra : renglon + QLatin1Char(' ') + palabra;
        if (mide(prueba) <= ancho) {
          renglon = prueba;
        } else {
          renglones << renglon;
          renglon = palabra;
        }
      }
      renglones << renglon;
    }
  }
  return renglones;
}

void MotorFormato::imprimir_memo(const DatoFormato& d, const QString& texto, Decimal x, Decimal y, bool continua) {
  if (d.DAFO_LONG <= 0 || texto.trimmed().isEmpty()) return;
  const double alto_pagina = lienzo_->tamano.height();

  const QStringList renglones = envolver(d, texto);
  auto metrica = [&] { return medidas(fuente, tamano_fuente); };
  // Counts the lines whose baseline and descent stay on the sheet. On an 11-inch page with base
  // 10, descent 0.05 and spacing 0.2, the rest is 0.95: floor(4.75) + 1 = 5 lines, since the first
  // sits on the base itself.
  auto libres = [&](double base) {
    const QFontMetricsF fm = metrica();
    const double paso = fm.lineSpacing() / kPppMedida;
    const double resto = alto_pagina - fm.descent() / kPppMedida - base;
    if (resto < 0 || paso <= 0) return 0;
    return int(std::floor(resto / paso)) + 1;
  };
  auto escribir = [&](double base, int desde, int cuantos) {
    const double paso = metrica().lineSpacing() / kPppMedida;
    for (int k = 0; k < cuantos; ++k) lienzo_->texto(QPointF(x.toDouble(), base + k * paso), renglones[desde + k]);
  };

  double base = y.toDouble();
  int hecho = 0;
  bool pagina_nueva = false;
  for (;;) {
    const int restan = int(renglones.size()) - hecho;
    const int libre = libres(base);
    if (restan <= libre) {
      // The item already counts for one line; the extra ones push down the variable-position items
      // printed after it.
      lineas_pagina += restan - 1;
      escribir(base, hecho, restan);
      return;
    }
    if (!continua) {
      escribir(base, hecho, std::max(0, libre));
      return;
    }
    if (libre <= 0 && pagina_nueva)
      throw ErrorFormato(QStringLiteral("El dato %1 del formato de impresión %2 no tiene lugar en la página para su "
                                        "texto. Corrija el formato.")
                             .arg(d.DAFO_DATO, nombre_formato()));
    escribir(base, hecho, libre);
    hecho += libre;
    pasan(false, false);
    nueva_pagina();
    lineas_pagina = 0;
    en_memo_ = true;
    imprime_encabezado(0);
    en_memo_ = false;
    // The rest starts at the item's own place, without the shift it may have had on the first
    // page.
    base = ey(d.DAFO_POSY).toDouble();
    // The opening pass may have changed the font, and both the measuring and the writing use the
    // current one.
    elegir_fuente(d.DAFO_FONT, d.DAFO_FSIZE);
    pagina_nueva = true;
  }
}

// A text block of a detail line: as many lines as the rule leaves on the page, "PASAN", a new page with its
// opening pass, and the rest from the item's own place on the new page, until the block is printed; the next
// detail line starts below its last line.
void MotorFormato::imprimir_bloque(const DatoFormato& d, const QString& texto, Decimal x, Decimal y,
                                   ReglaBloque regla) {
  if (d.DAFO_LONG <= 0 || texto.trimmed().isEmpty()) return;
  const QStringList renglones = envolver(d, texto);
  const Formato& f = fi_.formato;
  const double alto_pagina = lienzo_->tamano.height();
  // The rule only decides how many lines fit; the lines themselves follow the item's font.
  auto paso = [&] { return medidas(fuente, tamano_fuente).lineSpacing() / kPppMedida; };
  // Lines that still fit below `base`, or nullopt when the rest of the block does.
  auto caben = [&](double base, int restan) -> std::optional<int> {
    // This rule counts layout lines. A rest that would reach the page's last line does not count
    // as fitting: with 20 lines a page and lineas_pagina at 15, four lines finish here, while five
    // are printed and a new page is opened after them.
    if (regla == ReglaBloque::LineasFormato) {
      if (restan > f.FORM_NROITEMS - lineas_pagina - 1) return std::max(0, f.FORM_NROITEMS - lineas_pagina);
      return std::nullopt;
    }
    const QFontMetricsF fm = medidas(fuente, tamano_fuente);
    const double p = fm.lineSpacing() / kPppMedida;
    const double resto = alto_pagina - fm.descent() / kPppMedida - base;
    const int libres = resto < 0 || p <= 0 ? 0 : int(std::floor(resto / p)) + 1;
    if (restan > libres) return libres;
    return std::nullopt;
  };
  auto escribir = [&](double base, int desde, int cuantos) {
    const double p = paso();
    for (int k = 0; k < cuantos; ++k) lienzo_->texto(QPointF(x.toDouble(), base + k * p), renglones[desde + k]);
  };

  double base = y.toDouble();
  int hecho = 0;
  bool pagina_nueva = false;
  for (;;) {
    const int restan = int(renglones.size()) - hecho;
    const std::optional<int> parte = caben(base, restan);
    if (!parte) {
      escribir(base, hecho, restan);
      lineas_pagina += std::max(0, restan - 1);
      return;
    }
    if (*parte <= 0 && pagina_nueva)
      throw ErrorFormato(QStringLiteral("El dato %1 del formato de impresión %2 no tiene lugar en la página para su "
                                        "texto. Corrija el formato.")
                             .arg(d.DAFO_DATO, nombre_formato()));
    const int n = std::min(*parte, restan);
    escribir(base, hecho, n);
    hecho += n;
    pasan(false, false);
    nueva_pagina();
    lineas_pagina = 0;
    imprime_encabezado(0);
    base = ey(d.DAFO_POSY).toDouble();
    elegir_fuente(d.DAFO_FONT, d.DAFO_FSIZE);
    pagina_nueva = true;
  }
}

}  // namespace kv::impresion
