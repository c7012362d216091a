/*
 * Turns a list of articles and quantities into sheets of labels, in two halves. The drawing half
 * places shapes, texts and items on a page model and knows no database: it asks a function for the
 * value of each item. The window half fills CRotulos from what the opener left, from the article
 * search or from ranges, and at print writes one work row for each label. It then hands the
 * drawing one function a label, which reads that row through valor_item(). The source document
 * kept by FormCreate serves those reads, and cargar_documento() must run before the drawing.
 */
#include "articles/imprarticulo.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <optional>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/sesion.h"
#include "data/ventanas.h"
#include "net/nombres_seguros.h"
#include "platform/dialogos.h"
#include "printing/codigos_barras.h"
#include "printing/formato.h"
#include "printing/instantanea.h"
#include "printing/sistema_impresion.h"
#include "printing/textos_formato.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;
using kv::rotulos::Valor;

namespace kv::rotulos {

namespace {

// The page model of labels, whatever the sheet: 1500 units across and 2000 down.
constexpr int kAnchoModelo = 1500;
// Also the limit dibujar() tests: an element at 2000 stays on the page, one at 2001 goes to the
// next.
constexpr int kAltoModelo = 2000;

// The font of an element, set only when it differs from the one in use on the page (a sheet of hundreds of
// labels would otherwise change the font several times a label).
void elegir_fuente(impresion::Instantanea& r, const impresion::Formato& f, const QString& nombre, int tamano,
                   std::optional<impresion::FuenteDibujo>& actual) {
  // The element's own font and size come first, then the layout's, and Arial at 10 points when
  // neither gives one.
  QString familia = nombre.isEmpty() ? f.FORM_FONT : nombre;
  if (familia.isEmpty()) familia = QStringLiteral("Arial");
  int puntos = tamano > 0 ? tamano : f.FORM_FSIZE;
  if (puntos <= 0) puntos = 10;
  const impresion::FuenteDibujo fuente{.familia = familia, .puntos = double(puntos)};
  // An empty optional equals no font, so the first text of a page sets its font even if the page
  // before used the same one.
  if (actual == fuente) return;
  r.fuente(fuente);
  actual = fuente;
}

}  // namespace

// Gives nine lines in a fixed order, such as "Codigo=0101", each ended by a carriage return and
// line feed, and then the bare address when there is one. Callers must pass the values in the
// order of kNombres.
QString texto_qr(const QStringList& campos, const QString& url) {
  static const char* const kNombres[] = {"Codigo", "Descripcion", "Unidad", "Barras",       "Grupo",
                                         "Marca",  "Valor",       "Fecha",  "Observaciones"};
  QString t;
  // value(i) gives an empty text past the end of the list, so a short list still yields all nine
  // names.
  for (int i = 0; i < 9; ++i) t += QString::fromLatin1(kNombres[i]) + "=" + campos.value(i) + "\r\n";
  if (!url.isEmpty()) t += url;
  return t;
}

// Sorts the layout's elements once, then walks the labels with a cursor of column, row and
// starting offset. Within a label the shapes go first, then the fixed texts, then the items, so an
// item lies over a box or picture that shares its place.
void dibujar(impresion::Instantanea& r, const impresion::FormatoImpresion& fi, const Pliego& p,
             const std::vector<Valores>& rotulos) {
  const impresion::Formato& f = fi.formato;
  if (r.paginas() == 0) r.nueva_pagina();
  // Each direction has its own scale. On a sheet of 8.5 by 11 inches a unit is about 0.00567
  // inches across and 0.0055 down, so equal units need not give a square.
  const double sx = r.tamano.width() / kAnchoModelo;
  const double sy = r.tamano.height() / kAltoModelo;
  r.pluma(2 * sx);
  // With 0 labels a row the wrap test below would hold for the very first label and push it one
  // row down.
  const int por_fila = std::max(1, f.FORM_NROITEMS);

  // These are pointers into fi, which has to stay unchanged while the labels are drawn.
  std::vector<const impresion::LineaFormato*> figuras, textos;
  // The layout's pictures, decoded once: every label draws the same picture.
  std::vector<QImage> dibujos;
  for (const auto& l : fi.lineas) {
    if (l.cierre()) continue;
    if (l.FOLI_TIPO == "T") {
      textos.push_back(&l);
    } else if (l.FOLI_TIPO == "L" || l.FOLI_TIPO == "C" || l.FOLI_TIPO == "G") {
      figuras.push_back(&l);
      // Lines and boxes get a null picture so that dibujos keeps the same positions as figuras;
      // the drawing loop reads both with one index.
      dibujos.push_back(l.FOLI_TIPO == "G" ? QImage::fromData(l.FOLI_IMAGEN) : QImage());
    }
  }
  std::vector<const impresion::DatoFormato*> items;
  const impresion::DatoFormato* logo = nullptr;
  for (const auto& d : fi.datos) {
    if (!d.imprime() || !d.encabezado() || d.cierre()) continue;
    // The logo is kept apart because it belongs to the whole print; among the items it would
    // repeat on each label.
    if (d.DAFO_DATO == "LOGO COMPANIA")
      logo = &d;
    else
      items.push_back(&d);
  }

  // The company logo, once, on the first page at its own position.
  if (logo && !rotulos.empty()) {
    // The logo's value is asked of the first label, hence the test for an empty list: front()
    // needs an element.
    const Valor v = rotulos.front()(logo->DAFO_DATO);
    if (!v.imagen.isNull())
      r.imagen(QRectF(logo->DAFO_POSX * sx, logo->DAFO_POSY * sy, logo->DAFO_LONG * sx, logo->DAFO_LONG * sy),
               v.imagen);
  }

  // Cells already used on the sheet are skipped: a starting column of 3 gives 2 here and leaves
  // two cells blank.
  int columna = p.col_inicio - 1;
  int fila = 0;
  // FORM_FSIZE serves here as the height of a row of labels and FORM_ENTRELINEA, below, as the
  // width of a column. With a height of 400 and a starting row of 3, the first page begins 800
  // units down.
  int desplazamiento = f.FORM_FSIZE * (p.fila_inicio - 1);
  std::optional<impresion::FuenteDibujo> fuente;  // each page starts with none
  // The symbols of one article repeat on each of its labels: encoded once, kept as one picture (one object of the
  // PDF, at one bit a pixel).
  QHash<QString, QImage> barras, qrs;
  for (const Valores& valores : rotulos) {
    // The wrap comes before a label is drawn, not after, so a full last row opens no further one.
    // With three a row, labels 1 to 3 take columns 0 to 2 and the fourth goes to column 0 of the
    // next row.
    if (columna >= por_fila) {
      columna = 0;
      ++fila;
    }
    // An element that falls below the page starts the next one; the label's earlier elements stay.
    auto punto = [&](int x, int y) {
      // With y 150, an offset of 800, row 3 and a height of 400, this gives 150 + 800 + 1200 =
      // 2150, which is past 2000: the element goes to a new page at 150.
      int abajo = y + desplazamiento + f.FORM_FSIZE * fila;
      if (abajo > kAltoModelo) {
        r.nueva_pagina();
        fuente.reset();
        // The starting offset applies to the first page only; later sheets are filled from the
        // top. The column is kept, so the label goes on in the same place across.
        desplazamiento = 0;
        fila = 0;
        abajo = y;
      }
      // With x 50, a column width of 500 and column 2 the element lies at 1050 units, which is
      // 5.95 inches on a sheet 8.5 wide.
      return QPointF((x + f.FORM_ENTRELINEA * columna) * sx, abajo * sy);
    };
    for (size_t k = 0; k < figuras.size(); ++k) {
      const auto* l = figuras[k];
      const QPointF o = punto(l->FOLI_POSX, l->FOLI_POSY);
      // FOLI_X and FOLI_Y are measured from the element's own origin, so they need the scale but
      // not the column or row shift.
      const QPointF fin(o.x() + l->FOLI_X * sx, o.y() + l->FOLI_Y * sy);
      if (l->FOLI_TIPO == "L") {
        r.linea(o, fin);
      } else if (l->FOLI_TIPO == "C") {
        r.rectangulo(o, fin);
      } else if (!dibujos[k].isNull()) {
        // A picture that could not be decoded is null and draws nothing, though punto() has
        // already run for it and may have turned the page.
        r.imagen(QRectF(o, fin), dibujos[k]);
      }
    }
    for (const auto* l : textos) {
      const QPointF o = punto(l->FOLI_POSX, l->FOLI_POSY);
      // The font must be chosen after punto(): that call may open a page and forget the font in
      // use, and the text would then go out without one.
      elegir_fuente(r, f, l->FOLI_FONT, l->FOLI_FSIZE, fuente);
      r.texto(o, l->FOLI_CADENA);
    }
    for (const auto* d : items) {
      // The value is asked before the position, so an item without a value cannot start a new
      // page.
      const Valor v = valores(d->DAFO_DATO);
      if (v.tipo == Valor::Tipo::Nada) continue;
      const QPointF o = punto(d->DAFO_POSX, d->DAFO_POSY);
      switch (v.tipo) {
        case Valor::Tipo::Texto: {
          elegir_fuente(r, f, d->DAFO_FONT, d->DAFO_FSIZE, fuente);
          const QString pieza = impresion::pieza_simple(v.texto, d->DAFO_LONG, d->DAFO_INI);
          if (!pieza.isEmpty()) r.texto(o, pieza);
          break;
        }
        case Valor::Tipo::Numero:
          elegir_fuente(r, f, d->DAFO_FONT, d->DAFO_FSIZE, fuente);
          r.texto_derecha(
              o, impresion::formatear_numero(v.numero, impresion::decimales_item(d->DAFO_FORMATO), v.moneda, p.locale));
          break;
        case Valor::Tipo::Code39: {
          // One inch by half an inch of the sheet.
          auto it = barras.constFind(v.texto);
          // The text is the key. A code that gives no picture is stored as null, so it is not
          // encoded again for the next label.
          if (it == barras.constEnd()) it = barras.insert(v.texto, impresion::code39(v.texto, 25, 10));
          if (!it->isNull()) r.imagen(QRectF(o, QSizeF(1.0, 0.5)), *it);
          break;
        }
        case Valor::Tipo::Qr:
        case Valor::Tipo::QrEmpresa: {
          auto it = qrs.constFind(v.texto);
          if (it == qrs.constEnd()) it = qrs.insert(v.texto, impresion::en_lienzo_blanco(impresion::qr(v.texto)));
          // img refers to an entry of the hash, so nothing may be inserted in qrs until it has
          // been drawn.
          const QImage& img = *it;
          // The article's symbol takes its height from DAFO_FSIZE, the company's uses DAFO_LONG
          // both ways. A length of 300 and a height of 200 on an 8.5 by 11 sheet make 1.7 by 1.1
          // inches.
          const int alto = v.tipo == Valor::Tipo::Qr ? d->DAFO_FSIZE : d->DAFO_LONG;
          // An empty text or a size of zero draws nothing; the company's address, for one, comes
          // from a setting and may be empty.
          if (!v.texto.isEmpty() && d->DAFO_LONG > 0 && alto > 0)
            r.imagen(QRectF(o, QSizeF(d->DAFO_LONG * sx, alto * sy)), img);
          break;
        }
        default:
          break;
      }
    }
    // The cell counts as used even when none of the label's items had a value.
    ++columna;
  }
}

}  // namespace kv::rotulos

// --- the window ------------------------------------------------------------------------------------------------------

namespace {

// 5 March 2024 prints as 2024/03/05. An invalid date gives an empty text, which valor_item() turns
// into no value.
const char* const kFormatoFechaImprarticulo = "yyyy/MM/dd";

// Null and blank come out alike as an empty text, and trimming keeps the padding of a column out
// of comparisons and labels.
QString txt(const QVariant& v) { return v.isNull() ? QString() : kv::texto_valor(v).trimmed(); }

// A decimal as plain text, as few places as it needs.
QString texto_numero(const QVariant& v) { return v.isNull() ? QString() : kv::decimal_de(v).toString(); }

// The query must give code and name, in that order. The entry shows both but carries only the code
// as its data, which is what elegido() reads; the blank entry carries an empty code, meaning no
// choice.
void llenar(QComboBox* c, const QString& sql, bool vacio) {
  c->clear();
  if (vacio) c->addItem(QString(), QString());
  for (const QVariantList& f : kv::filas(fdm->Ketrova, sql, {}))
    c->addItem(txt(f.value(0)) + "  " + txt(f.value(1)), txt(f.value(0)));
}

// A box without entries has no current data and gives an empty text, the same answer as its blank
// entry.
QString elegido(const QComboBox* c) { return c->currentData().toString(); }

}  // namespace

// Its keys act whatever modifier is held.
// Article labels: sheets of labels in rows and columns on a layout of document type 36, each with texts of the article
// (code, descriptions, prices of two lists and of the quantity scales, units, costs, group and brand), of the company
// and of the document they came from, a Code 39 of the code and QR symbols. The labels come from one article, from the
// lines of a document or from ranges of codes, groups, subgroups and brands; they print on the layout's printer, or go
// to a PDF for the invoice print.
Tfimprarticulo::Tfimprarticulo(QWidget* parent) : kv::Ventana(parent, kv::ModificadoresTeclas::Cualquiera) {
  setObjectName("fimprarticulo");
  setWindowTitle("Imprimir rótulo artículo");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(470, 420, 130, 140);
  resize(470, 420);

  // A dataset held in memory, with its fields defined here instead of by a query. Item ties the
  // labels to the line of their source document, or holds a running number when they come from
  // elsewhere.
  CRotulos = new kv::ClientDataSet("CRotulos", this);
  for (auto [nombre, tipo, titulo] :
       {std::tuple<const char*, int, const char*>{"Articulo", QMetaType::QString, "Artículo"},
        {"NomArt", QMetaType::QString, "Descripción"},
        {"Cantidad", QMetaType::Int, "Cantidad"},
        {"Item", QMetaType::Int, "Item"}}) {
    kv::Campo c;
    c.nombre = nombre;
    c.tipo = tipo;
    c.titulo = titulo;
    CRotulos->definir_campo(c);
  }
  CRotulos->crear();
  CRotulos->al_nuevo_registro = [](kv::ClientDataSet& ds) { ds.set_valor("Cantidad", 1); };
  // A row without article or without labels is dropped as it is stored.
  CRotulos->antes_grabar = [](kv::ClientDataSet& ds) {
    if (txt(ds.valor("Articulo")).isEmpty() || ds.valor("Cantidad").toInt() <= 0) {
      // The row is discarded first, then Abortar stops the store. Code that adds rows itself
      // catches that exception and carries on.
      ds.cancelar();
      throw kv::Abortar();
    }
  };
  DBGridEh1 = new kv::GrillaEdicion(CRotulos, this);

  construir(this, columna({rejilla({{etiqueta("Prefijo:"), lista(CBPrefijo, "CBPrefijo"), etiqueta("Fila Inicio:"),
                                     campo(EdFila, "EdFila", {.ancho = 40, .largo = 3}), etiqueta("Col. Inicio:"),
                                     campo(EdColumna, "EdColumna", {.ancho = 40, .largo = 3})},
                                    {etiqueta("Texto fijo:"), campo(EdTexto, "EdTexto", {.largo = 100}).estirar(1),
                                     nada(), nada(), nada(), nada()},
                                    {etiqueta("Lista 1:"), lista(CBLista1, "CBLista1"), etiqueta("Lista 2:"),
                                     lista(CBLista2, "CBLista2"), nada(), nada()}}),
                           control(DBGridEh1->con_pie_y_navegador("PanelGrilla")).estirar(1),
                           panel(PAgregar, "PAgregar",
                                 columna({etiqueta("Agregar artículos", {.negrita = true}),
                                          rejilla({{etiqueta("Desde:"), campo(EdDesde, "EdDesde", {.largo = 15}),
                                                    etiqueta("Hasta:"), campo(EdHasta, "EdHasta", {.largo = 15})},
                                                   {etiqueta("Grupos:"), lista(CBGrupoDesde, "CBGrupoDesde"), nada(),
                                                    lista(CBGrupoHasta, "CBGrupoHasta")},
                                                   {etiqueta("Subgrupos:"), lista(CBSubgDesde, "CBSubgDesde"), nada(),
                                                    lista(CBSubgHasta, "CBSubgHasta")},
                                                   {etiqueta("Fabricantes:"), lista(CBMarcaDesde, "CBMarcaDesde"),
                                                    nada(), lista(CBMarcaHasta, "CBMarcaHasta")}}),
                                          fila({estirar(), boton(AdvGlowButton1, "AdvGlowButton1", "F2: Agregar")})})),
                           panel(Panel1, "Panel1",
                                 fila({boton(SpeedButton1, "SpeedButton1", "F2: Imprimir"),
                                       boton(AdvGlowButton3, "AdvGlowButton3", "F5: Agregar"), estirar(),
                                       boton(SBSalir, "SBSalir", "Esc:Salir")}))},
                          4));
  // Whether this panel is visible is also state: SBSalirClick() looks at it to decide what leaving
  // means.
  PAgregar->hide();
  DBGridEh1->setObjectName("DBGridEh1");
  // Double click is left out of the edit triggers because it opens the article search.
  DBGridEh1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::SelectedClicked);
  DBGridEh1->set_columnas({{"Articulo", "Artículo"}, {"NomArt", "Descripción"}, {"Cantidad", "Cantidad"}});
  // The description takes the room the code and the quantity leave.
  DBGridEh1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  // The description cannot be typed: it follows from the code, through al_cambiar below.
  DBGridEh1->modelo()->celda_editable = [](int, const QString& campo) { return campo != "NomArt"; };
  DBGridEh1->modelo()->al_cambiar = [this](const QString& campo) {
    // Only a new code calls for another description; a change of quantity leaves it alone.
    if (campo != "Articulo") return;
    QString des;
    fdmArt->desc_articulo(txt(CRotulos->valor("Articulo")), des);
    CRotulos->set_valor("NomArt", des);
  };

  teclas->agregar(Qt::Key_F2, [this] { SpeedButton1Click(); });
  teclas->agregar(Qt::Key_F5, [this] { AdvGlowButton3Click(); });
  teclas->agregar(Qt::Key_F9, [this] { DBGridEh1DblClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { SBSalirClick(); });
  kv::al_pulsar(SpeedButton1, [this] { SpeedButton1Click(); });
  kv::al_pulsar(AdvGlowButton3, [this] { AdvGlowButton3Click(); });
  kv::al_pulsar(AdvGlowButton1, [this] { AdvGlowButton1Click(); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
  connect(DBGridEh1, &QAbstractItemView::doubleClicked, this,
          [this] { kv::proteger([this] { DBGridEh1DblClick(); }); });
}

// Adds a row from code and stores it at once, so antes_grabar applies to it as to a typed one and
// may drop it. The item may be null: SpeedButton1Click() then numbers the row at print.
void Tfimprarticulo::agregar_fila(const QString& articulo, int cantidad, QVariant item) {
  QString des;
  fdmArt->desc_articulo(articulo, des);
  CRotulos->agregar();
  CRotulos->set_valor("Articulo", articulo);
  CRotulos->set_valor("NomArt", des);
  CRotulos->set_valor("Cantidad", cantidad);
  CRotulos->set_valor("Item", item);
  try {
    CRotulos->grabar();
  } catch (const kv::Abortar&) {
    // no labels for this line
  }
}

// The lines of a source document: article, quantity, item. By quantity the whole part of it gives the labels.
void Tfimprarticulo::leer_fuente(const QString& sql, const QVariant& id, bool por_cantidad) {
  for (const QVariantList& f : kv::filas(fdm->Ketrova, sql, {id})) {
    // A quantity of 12.75 gives 12 labels; 0.5 gives 0, and such a row is dropped when it is
    // stored. The query has to return the article, quantity and item in that order and take the
    // document's id as its one parameter.
    const int cantidad = por_cantidad ? int(kv::decimal_de(f.value(1)).entero()) : 1;
    agregar_fila(txt(f.value(0)), cantidad, f.value(2));
  }
}

// The rows are read before the hand-over fields are cleared, as those fields say where to read
// from. The lists of the boxes come afterwards and do not depend on the source.
bool Tfimprarticulo::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);

  // The one source the opener left; all of them are cleared.
  const bool uno =
      fdm->configuracion("COMPRAS", "FACTURAS", "IMPRIMIR UN SOLO ROTULO POR ARTICULO O LA CANTIDAD ENTRADA") == "UNO";
  // An article on its own gets one label and a running number as its item, and sets no source
  // document.
  if (!fdm->codigo_articulo.trimmed().isEmpty()) agregar_fila(fdm->codigo_articulo.trimmed(), 1, ++contador_);
  // An empty field means the labels do not come from that kind of document. Otherwise its type and
  // id are kept for the whole life of the window: the document items of the labels, the lots and
  // serials and the PDF's name depend on them.
  auto fuente = [&](QString& campo, int tipo, const QString& sql, bool por_cantidad) {
    if (campo.trimmed().isEmpty()) return;
    tipo_doc_ = tipo;
    id_doc_ = campo.trimmed().toLongLong();
    leer_fuente(sql, id_doc_, por_cantidad);
  };
  // Purchases and inventory entries follow the setting: with "UNO" each line gives one label,
  // otherwise as many as its quantity.
  fuente(fdmcmp->id_factura_impr, 21,
         "SELECT ARTI_COD, FCDE_CANT, FCDE_ITEM FROM FACTURAS_COMPRAS_DETALLE WHERE FACO_ID = ? ORDER BY FCDE_ITEM",
         !uno);
  fuente(fdmInv->id_entrada, 11,
         "SELECT ARTI_COD, ENDE_CANT, ENDE_ITEM FROM ENTRADAS_DETALLE WHERE ENTR_ID = ? ORDER BY ENDE_ITEM", !uno);
  // Only articles marked with ARTI_IMPLABF = 'S' get labels here, one a line whatever the
  // quantity.
  fuente(fdmInv->id_salida, 12,
         "SELECT D.ARTI_COD, D.SADE_CANT, D.SADE_ITEM FROM SALIDAS_DETALLE D JOIN ARTICULO A ON A.ARTI_COD = "
         "D.ARTI_COD WHERE D.SALI_ID = ? AND A.ARTI_IMPLABF = 'S' ORDER BY D.SADE_ITEM",
         false);
  // A price revision: one label for each article whose price changed.
  fuente(fdmfact->id_revision_precios, 39,
         "SELECT ARTI_COD, 1, RVPD_ITEM FROM REVPRECIOS_DETALLE WHERE RVPR_ID = ? AND RVPR_PRNUEVO IS DISTINCT FROM "
         "RVPD_PRVIEJO ORDER BY RVPD_ITEM",
         false);
  // Sales invoices and the deliveries below also need that mark, but go by quantity whatever the
  // setting says.
  fuente(fdmfact->id_factura_impr, 31,
         "SELECT D.ARTI_COD, D.FADE_CANT, D.FADE_ITEM FROM FACTURAS_DETALLE D JOIN ARTICULO A ON A.ARTI_COD = "
         "D.ARTI_COD WHERE D.FACT_ID = ? AND A.ARTI_IMPLABF = 'S' ORDER BY D.FADE_ITEM",
         true);
  fuente(fdmfact->id_remision_impr, 32,
         "SELECT D.ARTI_COD, D.RVDE_CANT, D.RVDE_ITEM FROM REMISIONES_VENTA_DETALLE D JOIN ARTICULO A ON A.ARTI_COD = "
         "D.ARTI_COD WHERE D.REVT_ID = ? AND A.ARTI_IMPLABF = 'S' ORDER BY D.RVDE_ITEM",
         true);
  // Emptied so that the next opening of the window does not take this source again.
  fdm->codigo_articulo.clear();
  fdmcmp->id_factura_impr.clear();
  fdmInv->id_entrada.clear();
  fdmInv->id_salida.clear();
  fdmfact->id_revision_precios.clear();
  fdmfact->id_factura_impr.clear();
  fdmfact->id_remision_impr.clear();
  CRotulos->primero();

  EdFila->setText("1");
  EdColumna->setText("1");
  llenar(CBGrupoDesde, "SELECT GRUP_COD, GRUP_NOM FROM GRUPO ORDER BY GRUP_COD", true);
  llenar(CBGrupoHasta, "SELECT GRUP_COD, GRUP_NOM FROM GRUPO ORDER BY GRUP_COD", true);
  // One subgroup code can exist under several groups. Grouping by code gives it a single entry,
  // with the first of its names in sort order.
  llenar(CBSubgDesde, "SELECT SUBG_COD, MIN(SUBG_NOM) FROM SUBGRUPO GROUP BY SUBG_COD ORDER BY SUBG_COD", true);
  llenar(CBSubgHasta, "SELECT SUBG_COD, MIN(SUBG_NOM) FROM SUBGRUPO GROUP BY SUBG_COD ORDER BY SUBG_COD", true);
  llenar(CBMarcaDesde, "SELECT MARC_COD, MARC_NOM FROM MARCAS ORDER BY MARC_COD", true);
  llenar(CBMarcaHasta, "SELECT MARC_COD, MARC_NOM FROM MARCAS ORDER BY MARC_COD", true);
  llenar(CBLista1, "SELECT LIPR_COD, LIPR_NOM FROM LISTA_PRECIOS ORDER BY LIPR_COD", true);
  llenar(CBLista2, "SELECT LIPR_COD, LIPR_NOM FROM LISTA_PRECIOS ORDER BY LIPR_COD", true);
  // The list marked as default sorts first; if none is marked, the lowest code is taken.
  const QVariant predet = kv::valor_unico(
      fdm->Ketrova, "SELECT FIRST 1 LIPR_COD FROM LISTA_PRECIOS ORDER BY IIF(LIPR_PREDET = 'S', 0, 1), LIPR_COD", {});
  // findData gives -1 when there is no such list, and the blank entry at 0 is then chosen.
  CBLista1->setCurrentIndex(std::max(0, CBLista1->findData(txt(predet))));
  CBPrefijo->clear();
  for (const QVariantList& f :
       kv::filas(fdm->Ketrova,
                 "SELECT PREF_PRE FROM PREFIJOS WHERE TIDO_COD = 36 AND PREF_ACTIVO = 'S' ORDER BY PREF_PRE", {}))
    CBPrefijo->addItem(txt(f.value(0)));
  // The window still opens without a prefix, and the print refuses to start while the box is
  // empty.
  if (CBPrefijo->count() == 0) kv::mostrar("Debe crear antes un prefijo válido para el documento.");
  if (!fdmArt->titulo_rotulos.isEmpty()) {
    // This text is the "TEXTO FIJO" of the labels and also becomes part of the PDF's name in
    // ruta_pdf().
    EdTexto->setText(fdmArt->titulo_rotulos);
    EdTexto->setCursorPosition(0);  // shown from its start
  }
  fdmArt->titulo_rotulos.clear();
  return true;
}

void Tfimprarticulo::FormActivate() {
  // Back from the article search: its choice goes into the row being edited, or a new one.
  const QString codigo = fdm->codigo_articulo.trimmed();
  if (codigo.isEmpty()) return;
  // Cleared before anything else is done, so a further activation finds no code and returns
  // without adding the article twice.
  fdm->codigo_articulo.clear();
  // A row already in edit has its article replaced; otherwise the choice makes a new row, with a
  // quantity of 1 from al_nuevo_registro.
  if (!CRotulos->editando()) CRotulos->agregar();
  CRotulos->set_valor("Articulo", codigo);
  QString des;
  fdmArt->desc_articulo(codigo, des);
  CRotulos->set_valor("NomArt", des);
  // The row gets a new running number even if it had one from a document line.
  CRotulos->set_valor("Item", ++contador_);
  try {
    CRotulos->grabar();
  } catch (const kv::Abortar&) {
    // an article that is not there
  }
  DBGridEh1->setFocus();
}

void Tfimprarticulo::DBGridEh1DblClick() {
  // FormActivate() is the one receiver of the chosen code. Should the window's own activation run
  // it as well, the second run finds the code cleared.
  abrir_eleccion("TFBuscarti", [this] { FormActivate(); });
}

void Tfimprarticulo::AdvGlowButton3Click() {
  PAgregar->show();
  EdDesde->setFocus();
}

void Tfimprarticulo::SBSalirClick() {
  // Leaving takes two steps while the adding panel is open: the first hides it, the next closes
  // the window.
  if (PAgregar->isVisible()) {
    PAgregar->hide();
    DBGridEh1->setFocus();
    return;
  }
  cerrar();
}

void Tfimprarticulo::AdvGlowButton1Click() {
  QString desde = EdDesde->text().trimmed();
  QString hasta = EdHasta->text().trimmed();
  // A single code stands for both ends, so "0101" alone adds just that article. With both ends
  // blank the range runs from the empty text to "zz".
  if (hasta.isEmpty()) hasta = desde;
  if (desde.isEmpty() && hasta.isEmpty()) hasta = "zz";
  // Articles in state 'I' are left out, and so are those whose state is null, since a comparison
  // with null is not true in SQL.
  QString sql = "SELECT ARTI_COD FROM ARTICULO WHERE ESAR_COD <> 'I' AND ARTI_COD >= ? AND ARTI_COD <= ?";
  QVariantList p{desde, hasta};
  auto rango = [&](const QComboBox* de, const QComboBox* a, const char* columna) {
    // Two blank boxes put no condition on that column. The column names come from the literals
    // below, while the chosen codes travel as parameters, added in the same order as their
    // placeholders.
    if (elegido(de).isEmpty() && elegido(a).isEmpty()) return;
    sql += QString(" AND %1 >= ? AND %1 <= ?").arg(columna);
    p << elegido(de) << elegido(a);
  };
  rango(CBGrupoDesde, CBGrupoHasta, "GRUP_COD");
  rango(CBSubgDesde, CBSubgHasta, "SUBG_COD");
  rango(CBMarcaDesde, CBMarcaHasta, "MARC_COD");
  // A line still being typed is stored first, because the rows added below move the dataset away
  // from it.
  if (CRotulos->editando()) DBGridEh1->grabar_linea();
  for (const QVariantList& f : kv::filas(fdm->Ketrova, sql + " ORDER BY ARTI_COD", p))
    agregar_fila(txt(f.value(0)), 1, QVariant());
}

QString Tfimprarticulo::ruta_pdf() const {
  // Only inventory outputs, type 12, have their own folder and the "artsa" prefix; the other
  // sources share "facturacion" and "artfv".
  const bool salida = tipo_doc_ == 12;
  QString texto = EdTexto->text();
  // Both slashes are replaced so that the text stays a file name and does not become folders:
  // "A/12" gives artfvA_12.PDF.
  texto.replace('/', '_').replace('\\', '_');
  const QString carpeta = kv::net::ruta_en_instalacion(fdm->diraplicacion(), salida ? "\\inventario" : "\\facturacion");
  // An empty result means the folder could not be resolved; nothing is created then.
  if (carpeta.isEmpty()) return {};
  QDir().mkpath(carpeta);
  return kv::net::ruta_segura(carpeta, (salida ? "artsa" : "artfv") + texto + ".PDF");
}

// The document data the items read, once per print.
void Tfimprarticulo::cargar_documento() {
  documento_.clear();
  // The rows remembered by fila_una_vez() go too, so that a second print from the same window
  // reads current data.
  lecturas_.clear();
  // Type 0 means labels that come from no document; its items then find nothing in documento_ and
  // print nothing.
  if (tipo_doc_ == 0) return;
  try {
    documento_["NUMERO"] = fdm->num_documento(tipo_doc_, id_doc_);
  } catch (const std::invalid_argument&) {
    // a type whose table the program does not read by key yet: no number on the labels
  }
  // Columns and keys are matched by position, so both lists must keep the same order. When the
  // query finds no row the keys stay absent and their items have no value.
  auto uno = [&](const QString& sql, const QStringList& claves) {
    const auto f = kv::filas(fdm->Ketrova, sql, {id_doc_});
    if (f.empty()) return;
    for (int i = 0; i < claves.size(); ++i) documento_[claves[i]] = f.front().value(i);
  };
  switch (tipo_doc_) {
    case 31:
      // The left join keeps the invoice when its third party is not found; address and city are
      // then null. TOTAL adds up the quantities of the lines, not their amounts.
      uno("SELECT F.FACT_FECHA, F.FACT_NOMCLIENTE, T.TERC_DIR, T.TERC_CIU, "
          "(SELECT CAST(SUM(FADE_CANT) AS NUMERIC(18,2)) FROM FACTURAS_DETALLE WHERE FACT_ID = F.FACT_ID) "
          "FROM FACTURAS F LEFT JOIN TERCEROS T ON T.TERC_NIT = F.TERC_NIT WHERE F.FACT_ID = ?",
          {"FECHA", "CLIENTE", "DIRECCION", "CIUDAD", "TOTAL"});
      break;
    case 21:
      // The third party's registered name wins, and the name written on the invoice serves when
      // there is none.
      uno("SELECT F.FACO_FECHA, COALESCE(T.TERC_NOM, F.FACO_NOMPROV) FROM FACTURAS_COMPRA F "
          "LEFT JOIN TERCEROS T ON T.TERC_NIT = F.TERC_NIT WHERE F.FACO_ID = ?",
          {"FECHA", "CLIENTE"});
      break;
    case 11:
      // Entries and outputs supply only the name, so "FECHA DOCUMENTO" prints nothing for them.
      uno("SELECT ENTR_NOMTERC FROM ENTRADAS WHERE ENTR_ID = ?", {"CLIENTE"});
      break;
    case 12:
      uno("SELECT SALI_NOMTERC FROM SALIDAS WHERE SALI_ID = ?", {"CLIENTE"});
      break;
    default:
      break;
  }
}

// Remembers the first row of each query for the length of a print, as many labels ask for the same
// line. It returns a copy, so later reads cannot disturb a row already handed out.
QVariantList Tfimprarticulo::fila_una_vez(const char* sql, const QVariantList& parametros) {
  QString clave = QString::fromLatin1(sql);
  // The separator keeps parameter lists apart that would otherwise join to the same text, such as
  // 1 and 23 against 12 and 3.
  for (const QVariant& p : parametros) clave += QChar(0x1f) + p.toString();
  auto it = lecturas_.constFind(clave);
  if (it == lecturas_.constEnd()) {
    const auto f = kv::filas(fdm->Ketrova, sql, parametros);
    // A query without rows is remembered as an empty list, so it is not run again either.
    it = lecturas_.insert(clave, f.empty() ? QVariantList() : f.front());
  }
  return *it;
}

// Translates an item name of the layout into a value, from the label's work row, the document, the
// company or a query. The first matching name returns. An empty text, a null number or an unknown
// name gives a value of type Nada, which dibujar() skips.
Valor Tfimprarticulo::valor_item(const kv::ClientDataSet& ds, int fila, const QString& item) {
  auto col = [&](const char* c) { return ds.valor(fila, c); };
  auto texto = [](const QString& t) {
    Valor v;
    if (!t.isEmpty()) {
      v.tipo = Valor::Tipo::Texto;
      v.texto = t;
    }
    return v;
  };
  auto numero = [](const QVariant& n, bool moneda) {
    Valor v;
    if (n.isNull()) return v;
    v.tipo = Valor::Tipo::Numero;
    v.numero = kv::decimal_de(n);
    v.moneda = moneda;
    return v;
  };
  // For queries on a document's line with exactly two placeholders: the document's id, then the
  // item of this label's row.
  auto linea = [&](const char* sql) { return fila_una_vez(sql, {id_doc_, col("ITEM")}); };
  const auto& p = fdm->principal();

  if (item == "CODIGO") return texto(txt(col("ARTICULO")));
  // Asterisks are the start and stop marks of Code 39: 0101 becomes *0101*, ready for a barcode
  // font.
  if (item == "CODIGO BARRAS") return texto("*" + txt(col("ARTICULO")) + "*");
  if (item == "BARRAS") return texto("*" + txt(col("BARRAS")) + "*");
  if (item == "BARRAS EAN") return texto(txt(col("BARRAS")));
  if (item == "IMAGEN BARRAS INTERNO") {
    Valor v;
    if (!txt(col("ARTICULO")).isEmpty()) {
      v.tipo = Valor::Tipo::Code39;
      // Here the code goes without asterisks, since dibujar() has the symbol itself encoded from
      // it.
      v.texto = txt(col("ARTICULO"));
    }
    return v;
  }
  if (item == "CODIGO QR") {
    Valor v;
    v.tipo = Valor::Tipo::Qr;
    // The nine values must keep the order of the names in texto_qr(), or each would appear under
    // another's name. The price goes as plain digits, without currency format.
    v.texto =
        kv::rotulos::texto_qr({txt(col("ARTICULO")), txt(col("DESCRIPCION")), txt(col("UNIDAD")), txt(col("BARRAS")),
                               txt(col("NOMGRP")), txt(col("NOMMARC")), texto_numero(col("PRECIO")),
                               col("FECHA").toDate().toString(kFormatoFechaImprarticulo), EdTexto->text()},
                              txt(col("URL")));
    return v;
  }
  if (item == "CODIGO QR EMPRESA") {
    Valor v;
    v.tipo = Valor::Tipo::QrEmpresa;
    v.texto = fdm->configuracion("GENERAL", "GENERAL", "URL PARA QR EMPRESA");
    return v;
  }
  if (item == "LOGO COMPANIA") {
    Valor v;
    v.tipo = Valor::Tipo::Logo;
    v.imagen = p.logo_compania;
    return v;
  }
  // Maps item names to columns of the work row. A further item that is plain text needs only an
  // entry here, provided the row has the column.
  static const QHash<QString, const char*> kTextos = {
      {"DESCRIPCION", "DESCRIPCION"},  {"DESCRIPCION CORTA", "DESCCORTA"},
      {"CODIGO INVIMA", "INVIMA"},     {"GRUPO", "CODGRP"},
      {"NOMBRE GRUPO", "NOMGRP"},      {"SUBGRUPO", "COSUBG"},
      {"NOMBRE SUBGRUPO", "NOMSUBG"},  {"MARCA", "CODMARC"},
      {"NOMBRE MARCA", "NOMMARC"},     {"LISTA", "LISTAP"},
      {"NOMBRE LISTA", "NOMLISTA"},    {"UNIDAD", "UNIDAD"},
      {"UNIDAD ALTERNA 1", "UNIALT1"}, {"UNIDAD ALTERNA 2", "UNIALT2"},
      {"UNIDAD ALTERNA 3", "UNIALT3"}};
  if (auto it = kTextos.find(item); it != kTextos.end()) return texto(txt(col(it.value())));
  // These numbers go out as text, without the layout's decimals or currency format, and are placed
  // like a text and not aligned to the right.
  static const QHash<QString, const char*> kNumerosTexto = {{"PRECIO SIN FORMATO", "PRECIO"},
                                                            {"PORCENTAJE IVA", "PORIVA"},
                                                            {"COSTO PROMEDIO", "COSTOP"},
                                                            {"ULTIMO COSTO", "UCOSTO"},
                                                            {"COSTO PROMEDIO MAS IVA", "COSTOPMASIVA"},
                                                            {"ULTIMO COSTO MAS IVA", "UCOSTOMASIVA"},
                                                            {"FACTOR UNIDAD 1", "FACUNI1"},
                                                            {"FACTOR UNIDAD 2", "FACUNI2"},
                                                            {"FACTOR UNIDAD 3", "FACUNI3"}};
  if (auto it = kNumerosTexto.find(item); it != kNumerosTexto.end()) return texto(texto_numero(col(it.value())));
  // The flag tells the number formatter whether the value is money; prices carry it, minimum
  // quantities do not.
  static const QHash<QString, std::pair<const char*, bool>> kNumeros = {{"PRECIO", {"PRECIO", true}},
                                                                        {"PRECIO1", {"PRECIO1", true}},
                                                                        {"PRECIO2", {"PRECIO2", true}},
                                                                        {"PRECIO3", {"PRECIO3", true}},
                                                                        {"PRECIO4", {"PRECIO4", true}},
                                                                        {"CANTIDAD MINIMA 1", {"CANTMIN1", false}},
                                                                        {"CANTIDAD MINIMA 2", {"CANTMIN2", false}},
                                                                        {"CANTIDAD MINIMA 3", {"CANTMIN3", false}},
                                                                        {"CANTIDAD MINIMA 4", {"CANTMIN4", false}},
                                                                        {"PESO", {"PESO", true}},
                                                                        {"P.U.M.", {"PUM", true}},
                                                                        {"PRECIO UNIDAD 1", {"PREUNI1", true}},
                                                                        {"PRECIO UNIDAD 2", {"PREUNI2", true}},
                                                                        {"PRECIO UNIDAD 3", {"PREUNI3", true}},
                                                                        {"CONSECUTIVO ARTICULO", {"NROART", false}}};
  if (auto it = kNumeros.find(item); it != kNumeros.end()) return numero(col(it.value().first), it.value().second);
  if (item.startsWith("TOTAL PRECIO")) {
    // What follows the 12 letters of the name picks the scale: "TOTAL PRECIO 2" multiplies PRECIO2
    // by CANTMIN2, so 950 with a minimum of 12 gives 11,400. If either is null there is no total.
    const QString n = item.mid(12).trimmed();
    const QVariant precio = col(("PRECIO" + n).toLatin1().constData());
    const QVariant minimo = col(("CANTMIN" + n).toLatin1().constData());
    if (precio.isNull() || minimo.isNull()) return {};
    return numero(QVariant::fromValue(kv::decimal_de(precio) * kv::decimal_de(minimo)), true);
  }
  // Without a second list its code prints as "0", while its name, below, prints nothing.
  if (item == "LISTA2") return texto(elegido(CBLista2).isEmpty() ? QString("0") : elegido(CBLista2));
  if (item == "NOMBRE LISTA2") {
    if (elegido(CBLista2).isEmpty()) return {};
    return texto(txt(
        fila_una_vez("SELECT LIPR_NOM FROM LISTA_PRECIOS WHERE LIPR_COD = ?", {elegido(CBLista2).toInt()}).value(0)));
  }
  if (item == "FECHA") return texto(col("FECHA").toDate().toString(kFormatoFechaImprarticulo));
  if (item == "FECHA LETRAS") return texto(kv::impresion::fecha_letras(col("FECHA").toDate()));
  if (item == "TEXTO FIJO") return texto(EdTexto->text());
  if (item == "NOMBRE USUARIO") return texto(fdm->nombre_usuario);
  if (item == "CODIGO USUARIO") return texto(fdm->usuario);
  if (item == "FECHA IMPRESION") return texto(fdm->hoy().toString(kFormatoFechaImprarticulo));
  if (item == "HORA IMPRESION") return texto(QTime::currentTime().toString("hh:mm:ss"));
  if (item == "FECHA REGISTRO" || item == "HORA REGISTRO" || item == "USUARIO REGISTRO") {
    // Takes the latest insertion on record for the article. The three items share the same query
    // and parameter, so a label that shows them all reads it once.
    const QVariantList f = fila_una_vez(
        "SELECT FIRST 1 AUDI_FECHA, AUDI_HORA, AUDI_USUARIO FROM AUDITORIA WHERE TIDO_COD = 101 "
        "AND AUDI_OPER = 'I' AND AUDI_COD = ? ORDER BY AUDI_ID DESC",
        {txt(col("ARTICULO"))});
    if (f.isEmpty()) return {};
    if (item == "FECHA REGISTRO") return texto(f.value(0).toDate().toString(kFormatoFechaImprarticulo));
    if (item == "HORA REGISTRO") return texto(f.value(1).toTime().toString("hh:mm:ss"));
    return texto(txt(f.value(2)));
  }
  if (item == "NOMBRE COMPANIA" || item == "DIR COMPANIA" || item == "TELS COMPANIA") {
    // The index stands for the same datum in both sources: the column of the branch query and the
    // choice among the company's own fields. In a branch that is not found the item stays empty
    // and does not fall back to the company.
    const int i = item == "NOMBRE COMPANIA" ? 0 : item == "DIR COMPANIA" ? 1 : 2;
    if (fdm->sucursal > 0) {
      const QVariantList f = fila_una_vez(
          "SELECT SUCU_NOMBRE, SUCU_DIRECCION, SUCU_TELEFONOS FROM SUCURSALES WHERE SUCU_ID = ?", {fdm->sucursal});
      return f.isEmpty() ? Valor() : texto(txt(f.value(i)));
    }
    return texto(i == 0 ? p.nombre_compania : i == 1 ? p.direccion_compania : p.telefonos_compania);
  }
  if (item == "NIT COMPANIA") return texto(p.nit_compania);
  if (item == "ENCABEZA COMPANIA") return texto(p.encabezado_compania);
  if (item == "NUMERO DOCUMENTO") return texto(documento_.value("NUMERO").toString());
  if (item == "FECHA DOCUMENTO") {
    const QVariant f = documento_.value("FECHA");
    return f.isNull() ? Valor() : texto(f.toDate().toString(kFormatoFechaImprarticulo));
  }
  if (item == "NOMBRE CLIENTE") return texto(txt(documento_.value("CLIENTE")));
  if (item == "DIRECCION CLIENTE") return texto(txt(documento_.value("DIRECCION")));
  if (item == "CIUDAD CLIENTE") return texto(txt(documento_.value("CIUDAD")));
  if (item == "CANTIDAD TOTAL") return numero(documento_.value("TOTAL"), false);
  // For other document types the test fails and the name runs through to the end, where it gives
  // no value.
  if ((item == "CANTIDAD DOCUMENTO" || item == "UNIDAD DOCUMENTO") && tipo_doc_ == 31) {
    const QVariantList l =
        linea("SELECT FADE_CANT, FADE_UNIDAD FROM FACTURAS_DETALLE WHERE FACT_ID = ? AND FADE_ITEM = ?");
    if (l.isEmpty()) return {};
    return item == "CANTIDAD DOCUMENTO" ? numero(l.value(0), false) : texto(txt(l.value(1)));
  }
  if (item == "NUMERO SERIAL") {
    // A serial belongs to a document line, so labels without a source document have none.
    if (tipo_doc_ == 0) return {};
    return texto(
        txt(fila_una_vez("SELECT SERIALES FROM SERIALES_ITEM_DOCUMENTO(?, ?, ?)", {tipo_doc_, id_doc_, col("ITEM")})
                .value(0)));
  }
  if (item == "NUMERO LOTE") {
    // Each document type keeps the lot in its own lines table, all asked by id and item through
    // linea(). A type not listed here, such as a price revision, has no lot.
    const char* sql = nullptr;
    switch (tipo_doc_) {
      case 31:
        sql = "SELECT FADE_LOTE FROM FACTURAS_DETALLE WHERE FACT_ID = ? AND FADE_ITEM = ?";
        break;
      case 21:
        sql = "SELECT FCDE_LOTE FROM FACTURAS_COMPRAS_DETALLE WHERE FACO_ID = ? AND FCDE_ITEM = ?";
        break;
      case 11:
        sql = "SELECT ENDE_LOTE FROM ENTRADAS_DETALLE WHERE ENTR_ID = ? AND ENDE_ITEM = ?";
        break;
      case 12:
        sql = "SELECT SADE_LOTE FROM SALIDAS_DETALLE WHERE SALI_ID = ? AND SADE_ITEM = ?";
        break;
      default:
        return {};
    }
    return texto(txt(linea(sql).value(0)));
  }
  return {};
}

// Checks the layout and the starting cell, writes the work rows and reads them back, then draws.
// The checks come before the first write, so a refused print leaves the work table as it was.
void Tfimprarticulo::SpeedButton1Click() {
  const QString prefijo = CBPrefijo->currentText().trimmed();
  if (prefijo.isEmpty()) {
    kv::mostrar("Debe seleccionar el prefijo.");
    return;
  }
  const auto formato = kv::impresion::cargar_formato(fdm->Ketrova, 36, prefijo);
  if (!formato) {
    kv::mostrar(kv::impresion::kSinFormato);
    return;
  }
  // Where the first label goes: whole numbers from 1, the column within the labels of a row.
  const int por_fila = std::max(1, formato->formato.FORM_NROITEMS);
  bool ok = false;
  const int fila = EdFila->text().trimmed().toInt(&ok);
  if (!ok || fila < 1) {
    kv::mostrar("\"Fila Inicio:\" debe ser un número entero desde 1.");
    EdFila->setFocus();
    return;
  }
  const int columna = EdColumna->text().trimmed().toInt(&ok);
  // With three labels a row the column may be 1, 2 or 3; a larger one would lie outside the
  // sheet's cells.
  if (!ok || columna < 1 || columna > por_fila) {
    kv::mostrar(QString("\"Col. Inicio:\" debe ser un número entero de 1 a %1.").arg(por_fila));
    EdColumna->setFocus();
    return;
  }
  // The loop below reads stored rows, so a line in edit must be stored first; if that fails the
  // print stops.
  if (CRotulos->editando() && !DBGridEh1->grabar_linea()) return;

  QString lista1 = elegido(CBLista1);
  // With no first list chosen the list set for showing articles in sales is used.
  if (lista1.isEmpty())
    lista1 = fdm->configuracion("FACTURACION", "FACTURAS", "CODIGO DE LA LISTA DE PRECIOS A MOSTRAR EN ARTICULOS");
  const int lista2 = elegido(CBLista2).toInt();

  // The work table belongs to this connection only (a global temporary table): another desk's print at the
  // same moment neither sees nor deletes these rows.
  kv::ClientDataSet filas("CImprArticulo");
  filas.set_conexion(&fdm->Ketrova);
  // BARRAS is the first active bar code whose unit is the one the row prints; when there is none
  // it is null. The placeholders take the prefix and the two lists.
  filas.set_sql(
      "select r.*, (select first 1 b.COBA_COD from BARRAS_ARTICULO b where b.ARTI_COD = r.ARTICULO and "
      "b.COBA_ACTIVO = 'S' and b.COBA_UNIDAD = r.UNIDAD) as BARRAS from impr_articulo(1, ?, ?, ?) r");
  filas.set_parametros({prefijo, lista1.toInt(), lista2});
  ultimas_.clear();
  {
    // Deleting, inserting and reading share one transaction: the query sees the rows just written
    // before they are committed, and a failure on the way leaves no half-filled table behind.
    kv::Transaction t(fdm->Ketrova);
    kv::ejecutar(t, "DELETE FROM ARTICULOS_REPORTE", {});
    int orden = 0;
    for (int i = 0; i < CRotulos->registros(); ++i) {
      CRotulos->ir_a(i);
      // Rows from the ranges or typed by hand may have no item yet. They are numbered here, and
      // the number is stored so that a second print keeps it.
      if (CRotulos->es_nulo("Item")) {
        CRotulos->editar();
        CRotulos->set_valor("Item", ++contador_);
        CRotulos->grabar();
      }
      const QString articulo = txt(CRotulos->valor("Articulo"));
      const int item = CRotulos->valor("Item").toInt();
      // One row for each label, counting down: a quantity of 3 writes numbers 3, 2 and 1, while
      // ARRE_ORDEN goes on rising across all articles.
      for (int n = CRotulos->valor("Cantidad").toInt(); n >= 1; --n) {
        kv::ejecutar(t, "INSERT INTO ARTICULOS_REPORTE (ARRE_ORDEN, ARTI_COD, ARRE_ITEM, ARRE_NRO) VALUES (?, ?, ?, ?)",
                     {++orden, articulo, item, n});
        ultimas_ << QString("%1 %2 %3").arg(articulo).arg(item).arg(n);
      }
    }
    filas.abrir(t);
    t.commit();
  }
  CRotulos->confirmar_cambios();
  // Has to run before the drawing, which asks for the document's values and would otherwise find
  // those of an earlier print.
  cargar_documento();

  std::vector<kv::rotulos::Valores> rotulos;
  for (int i = 0; i < filas.registros(); ++i)
    rotulos.push_back([this, &filas, i](const QString& item) { return valor_item(filas, i, item); });

  // From here on the label functions hold a reference to filas and are called only while drawing,
  // so the print has to finish inside this method.
  kv::impresion::SistemaImpresion sistema;
  kv::impresion::Preparacion prep;
  prep.codigo_impresora = formato->formato.FORM_IMPRE;
  // A PDF is made without preview, whatever the setting says; the printing options follow the same
  // rule.
  prep.previsualizar =
      fdm->configuracion(fdm->modulo, "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS") == "SI" && !imprimir_a_pdf;
  prep.ofrecer_opciones = prep.previsualizar;
  prep.titulo = "Rótulo articulo " + (filas.vacio() ? QString() : txt(filas.valor(0, "ARTICULO")));
  prep.solo_pdf = imprimir_a_pdf;
  if (imprimir_a_pdf) prep.ruta_pdf = ruta_pdf();
  // When the preparation does not go through, the window stays open with its rows, ready for
  // another try.
  if (!kv::impresion::preparar(sistema, formato->formato, prep, this)) return;
  kv::rotulos::Pliego pliego;
  pliego.fila_inicio = fila;
  pliego.col_inicio = columna;
  const bool impreso = sistema.ejecutar(
      [&](kv::impresion::Instantanea& r) { kv::rotulos::dibujar(r, *formato, pliego, rotulos); }, this);
  // The PDF request holds for one print; the next goes to the printer unless it is asked for
  // again.
  imprimir_a_pdf = false;
  // Only a completed print closes the window; otherwise the rows stay for another attempt.
  if (impreso) cerrar();
}

void Tfimprarticulo::FormClose() { CRotulos->cerrar(); }
