// A print layout: what the user drew for one document type and prefix in FORMATOS (page settings),
// FORMATO_DATOS (named items such as "TOTAL FACTURA" at a position, with font, length and decimals) and
// FORMATO_LINEAS (lines, boxes, pictures and fixed texts), all on a page of 1500 x 2000 layout units.
// Example: the general receipt layout is type 61, prefix "0000".
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "data/decimal.h"

namespace kv {
class Attachment;
}

namespace kv::impresion {

// The layout page: 1500 units across, 2000 down, whatever the paper.
inline constexpr int kAnchoFormato = 1500;
inline constexpr int kAltoFormato = 2000;

// The general layout of a document type.
inline const QString kPrefijoGeneral = QStringLiteral("0000");

// One FORMATOS row. Empty numbers read as 0 and empty texts as "".
struct Formato {
  int TIDO_COD = 0;
  QString PREF_PRE;
  QString FORM_IMPRE;
  int FORM_NROITEMS = 0;
  QString FORM_PAGINAS;
  int FORM_ENTRELINEA = 0;
  QString FORM_FONT;
  int FORM_FSIZE = 0;
  std::optional<Decimal> FORM_PAPELAN;  // inches; unset when empty
  std::optional<Decimal> FORM_PAPELAL;
  QString FORM_PREFITE;
  QString FORM_PREFFE;
  QString FORM_HORIZ;

  bool pagina_sigue() const { return FORM_PAGINAS == "S"; }
  bool horizontal() const { return FORM_HORIZ == "S"; }
  // Both paper measures set and positive.
  bool papel_propio() const;
};

// One FORMATO_DATOS row: a named item.
struct DatoFormato {
  QString DAFO_DATO;  // without the trailing blanks the name was stored with
  // The stored name ended with a blank: a window whose item name has one ("ITEM " of the entry print) asks.
  bool DAFO_DATO_CON_BLANCO = false;
  QString DAFO_IMPRIME;
  int DAFO_POSX = 0;
  int DAFO_POSY = 0;
  QString DAFO_FORMATO;
  int DAFO_LONG = 0;
  int DAFO_INI = 0;
  QString DAFO_REPITE;
  QString DAFO_FONT;
  int DAFO_FSIZE = 0;
  QString DAFO_LIQUIDA;
  QString DAFO_POSYVAR;
  int DAFO_ITEM = 0;
  QString DAFO_CORTARPALABRAS;
  QString DAFO_JUSTIFICA;

  bool imprime() const { return DAFO_IMPRIME == "S"; }
  bool detalle() const { return DAFO_REPITE == "S"; }
  bool encabezado() const { return DAFO_REPITE == "N"; }
  bool cierre() const { return DAFO_LIQUIDA == "S"; }
  bool posy_variable() const { return DAFO_POSYVAR == "S"; }
};

// One FORMATO_LINEAS row: 'L' line, 'C' box, 'G' picture, 'T' fixed text.
struct LineaFormato {
  int FOLI_ITEM = 0;
  QString FOLI_TIPO;
  int FOLI_POSX = 0;
  int FOLI_POSY = 0;
  int FOLI_X = 0;
  int FOLI_Y = 0;
  QString FOLI_CADENA;
  QString FOLI_FONT;
  int FOLI_FSIZE = 0;
  QString FOLI_LIQUIDA;
  QByteArray FOLI_IMAGEN;
  QString FOLI_REPITE;

  bool cierre() const { return FOLI_LIQUIDA == "S"; }
  bool repite() const { return FOLI_REPITE == "S"; }
};

// The three sets of one layout, loaded together. Items keep the order they were read in, which decides
// which later items a memo text pushes down.
struct FormatoImpresion {
  Formato formato;
  std::vector<DatoFormato> datos;
  std::vector<LineaFormato> lineas;

  const DatoFormato* dato(const QString& nombre) const;
  // The largest DAFO_POSY of the printed items: how far down the void picture reaches.
  int max_posy_impresos() const;
};

enum class OrdenDatos { PorPosY, PorLiquida };

// The layout of a type and prefix; nullopt when FORMATOS has no such row.
std::optional<FormatoImpresion> cargar_formato(Attachment& att, int tipo, const QString& prefijo,
                                               OrdenDatos orden = OrdenDatos::PorPosY);
// The first layout of a type whatever its prefix (the table's own order: by prefix).
std::optional<FormatoImpresion> primer_formato(Attachment& att, int tipo, OrdenDatos orden = OrdenDatos::PorPosY);
// The general layout when `general` is set, else the document's own prefix.
inline QString prefijo_formato(bool general, const QString& prefijo_documento) {
  return general ? kPrefijoGeneral : prefijo_documento;
}
// Layout chosen by the number of print rows among the layouts that serve a document prefix
// (FORM_PREFITE): the smallest FORM_NROITEMS that holds them all, else the largest; empty when the prefix
// has no such layout.
QString prefijo_por_items(Attachment& att, int tipo, const QString& prefijo_documento, int filas);
// The layout that draws a prefix's graphical representation (FORM_PREFFE), else the prefix itself.
QString prefijo_representacion(Attachment& att, int tipo, const QString& prefijo_documento);

// Message of a print command that finds no layout.
inline const QString kSinFormato = QStringLiteral("No se encontró el formato de impresión.");

}  // namespace kv::impresion
