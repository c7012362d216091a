/*
 * Runs the print window for document kinds that a ClaseDocumento describes: procedure, item
 * tables, sums, queries and rights. FormCreate comes first; it takes the id, reads the rows, the
 * cancelled flag and the user's rights. imprimir then loads the layout and gives imprimir_formato
 * callbacks that lead back to encabezado and detalle for each item. imprimir_bodegas does the same
 * with a section per warehouse in a single job. Both call preparacion before printing, because it
 * also resets state those callbacks read.
 */
#include "ui/impresion_documento.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <algorithm>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "platform/programa.h"
#include "printing/contabilizacion.h"
#include "printing/textos_formato.h"
#include "ui/construir.h"
#include "ui/ventana.h"

namespace kv::impresion {

namespace {

// Dates are caught by type before texto_valor sees them, so 5 March 2024 gives 2024/03/05.
QString texto_de(const QVariant& v) {
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString("yyyy/MM/dd");
  return kv::texto_valor(v).trimmed();
}

}  // namespace

// clase has been moved from by the time the body runs, so the body must read clase_.
VentanaDocumento::VentanaDocumento(ClaseDocumento clase, QString& campo_id, QWidget* padre)
    : VentanaImpresion(padre), clase_(std::move(clase)), campo_id_(campo_id) {
  setWindowTitle(clase_.titulo_ventana);
  CEntrada = new kv::ClientDataSet("CEntrada", this);
  using namespace kv::ui;
  construir(this,
            columna({
                etiqueta(Label1, "Label1", clase_.leyenda),
                nuevo(PanelOpciones, "PanelOpciones"),
                fila({boton(SpeedButton1, "SpeedButton1", "F2: Imprimir"),
                      boton(AdvGlowButton1, "AdvGlowButton1", "F12:Email"), boton(SBSalir, "SBSalir", "Esc:Salir")}),
            }));
  kv::al_pulsar(SpeedButton1, [this] { SpeedButton1Click(); });
  kv::al_pulsar(AdvGlowButton1, [this] { AdvGlowButton1Click(); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
  // The button is hidden, not left out, so its pointer and click handler stay valid for kinds
  // without mail.
  if (!clase_.con_correo) AdvGlowButton1->hide();
  // The e-mail is sent only by its button.
  teclas->quitar(Qt::Key_F12);
  if (!clase_.formato_general) teclas->quitar(Qt::Key_F10);
  colocar_centrada(clase_.ancho, clase_.alto, 140, 125);
  tipo_documento = clase_.tipo;
  modulo_copias = clase_.modulo_copias;
}

// Defined here, where ClientDataSet is a complete type, as destroying the owned sets in
// otras_filas_ requires.
VentanaDocumento::~VentanaDocumento() = default;

QString VentanaDocumento::texto(const kv::ClientDataSet& filas, const char* columna) {
  if (filas.vacio()) return {};
  return texto_de(filas.valor(0, columna));
}

// One mark is written per value of parametros_filas: three values give "(?, ?, ?)". abrir_filas
// uses this same text with its own list, so that list must have the same length.
QString VentanaDocumento::sql_filas() const {
  QStringList marcas;
  for (qsizetype i = 0; i < parametros_filas().size(); ++i) marcas << "?";
  // The procedure's name is the kind's own constant.
  return "SELECT * FROM " + clase_.procedimiento + "(" + marcas.join(", ") + ")";
}

// The id is set before the rows and the cancelled flag are read, and the hand-over field is
// cleared after both.
bool VentanaDocumento::FormCreate() {
  fdm->ConfigurarProviders(this);
  id_documento = campo_id_.trimmed().toLongLong();
  formato_general = false;
  CEntrada->set_conexion(&fdm->Ketrova);
  leer_filas();
  documento_anulado = kv::texto_valor(kv::valor_unico(fdm->Ketrova,
                                                      "SELECT " + clase_.anulado + " FROM " + clase_.tabla + " WHERE " +
                                                          clase_.clave + " = ?",
                                                      {id_documento}))
                          .trimmed() == "S";
  campo_id_.clear();
  // A denied right blocks its own items, and one denied right with lineas set is enough to drop
  // all detail lines; a right granted later in the list does not bring them back.
  for (const DerechoImpresion& d : clase_.derechos)
    if (!fdm->valide_acceso(d.modulo, d.opcion)) {
      sin_derecho_ += d.items;
      sin_lineas_ = sin_lineas_ || d.lineas;
    }
  previsualizar = configuracion_impresion(fdm->modulo, "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
  return true;
}

void VentanaDocumento::leer_filas() {
  CEntrada->set_sql(sql_filas());
  CEntrada->set_parametros(parametros_filas());
  preparar_filas(*CEntrada);
  CEntrada->abrir();
}

// The window owns the new set until it is destroyed or otras_filas_ is changed. The returned
// reference survives later calls, since a growing vector moves the pointers and not the sets; the
// print callbacks rely on that.
kv::ClientDataSet& VentanaDocumento::abrir_filas(const QVariantList& parametros) {
  auto ds = std::make_unique<kv::ClientDataSet>("CFilas", this);
  ds->set_conexion(&fdm->Ketrova);
  ds->set_sql(sql_filas());
  ds->set_parametros(parametros);
  preparar_filas(*ds);
  ds->abrir();
  otras_filas_.push_back(std::move(ds));
  return *otras_filas_.back();
}

// One ItemsArticulo is kept per row set, found by the set's address, so each warehouse section
// resolves articles from its own rows.
ItemsArticulo& VentanaDocumento::articulo(const kv::ClientDataSet& filas) {
  for (auto& [ds, items] : articulos_)
    if (ds == &filas) return *items;
  articulos_.emplace_back(&filas, std::make_unique<ItemsArticulo>(fdm->Ketrova, filas, clase_.lineas, id_documento,
                                                                  faltantes_, FormaBarras::Simple));
  return *articulos_.back().second;
}

// Gives no value when there is no layout, and Impreso when no warehouse in the range has lines. It
// does not call fin_de_comando or despues_de_imprimir; those are left to the caller.
std::optional<ResultadoImpresion> VentanaDocumento::imprimir_bodegas(const QStringList& bodegas, const QString& desde,
                                                                     const QString& hasta, bool por_bodega,
                                                                     bool con_contabilizacion) {
  // Reopened because parametros_filas may give other values than when FormCreate read the rows.
  CEntrada->cerrar();
  CEntrada->set_parametros(parametros_filas());
  CEntrada->abrir();
  const std::optional<FormatoImpresion> formato = formato_documento();
  if (!formato) {
    kv::dialogos().mensaje(this, kv::TipoMensaje::Informacion, kv::nombre_programa(), kSinFormato);
    return std::nullopt;
  }
  const Preparacion p = preparacion(*formato);
  std::vector<DatosImpresion> tramos;
  if (por_bodega) {
    // The sets are gathered first and turned into sections afterwards, because the posting test
    // needs the final count.
    std::vector<const kv::ClientDataSet*> de_bodega;
    for (const QString& bodega : bodegas) {
      // Both ends are included and codes compare as text: "02" lies between "01" and "03", but "9"
      // comes after "10".
      if (bodega < desde || bodega > hasta) continue;
      const kv::ClientDataSet& filas = abrir_filas({id_documento, bodega, bodega});
      if (filas.registros() > 0) de_bodega.push_back(&filas);
    }
    // Each warehouse's printout holds its own lines and sums; the posting lines are the whole document's, so only a
    // printout that is the whole range (a single warehouse with lines) prints them.
    for (const kv::ClientDataSet* filas : de_bodega)
      tramos.push_back(datos(*filas, con_contabilizacion && de_bodega.size() == 1));
  } else {
    tramos.push_back(datos(*CEntrada, con_contabilizacion));
  }
  // One job however many warehouses, its pages numbered in order, counted once when it reached its destination.
  if (tramos.empty()) return ResultadoImpresion::Impreso;
  return imprimir_tramos(*formato, variante(), std::move(tramos), p, true);
}

// A denied item stops here before any source is asked. Otherwise the column table comes first,
// then the computed items, item_encabezado and item_comun. Nothing from the table lets the search
// go on, while a blank text ends it. An empty row set skips straight to the last two.
ValorItem VentanaDocumento::encabezado(const kv::ClientDataSet& filas, const QString& d) {
  if (sin_derecho_.contains(d)) return ValorItem::nada();
  if (!filas.vacio()) {
    const ValorItem v = valor_columna(filas, 0, clase_.encabezado, d);
    if (v.clase() != ValorItem::Clase::Nada) {
      if (v.clase() == ValorItem::Clase::Texto && v.cadena().trimmed().isEmpty()) return ValorItem::nada();
      return v;
    }
    if (d == "NUMERO COMPLETO BARRAS")
      return ValorItem::texto("*" + texto(filas, "PREF") + texto(filas, "NUMERO") + "*");
    if (d == "FECHA LETRAS") {
      const QDate f = filas.valor(0, "FECHA").toDate();
      return f.isValid() ? ValorItem::texto(fecha_letras(f)) : ValorItem::nada();
    }
    // The sum covers the rows of filas, so in a warehouse section it is that warehouse's own.
    for (const SumaItem& s : clase_.sumas)
      if (d == s.item) return ValorItem::numero(filas.suma(s.columna), s.moneda);
    for (const auto& [item, consulta] : clase_.consultas) {
      if (d != item) continue;
      // Each query runs once per job and its answer, even an empty one, is kept for later
      // requests. Sharing it between sections is right because it depends on the document id
      // alone.
      auto it = consultados_.find(item);
      if (it == consultados_.end()) {
        kv::Transaction t(fdm->Ketrova, true);
        it = consultados_.emplace(item, ValorItem::texto_o_nada(texto_de(kv::valor_unico(t, consulta, {id_documento}))))
                 .first;
        t.commit();
      }
      return it->second;
    }
    // TOTALDOC is taken from the first row and IVAMONTO is added over all rows: 1000 with lines of
    // 100 and 90 gives 1190.
    if (d == "TOTAL MAS IVA")
      return ValorItem::numero(kv::decimal_de(filas.valor(0, "TOTALDOC")) + filas.suma("IVAMONTO"));
    if (d == "PAGINAS TOTALES") return ValorItem::texto_o_nada(texto(filas, "PAGTOTAL"));
  }
  const ValorItem propio = item_encabezado(filas, d);
  if (propio.clase() != ValorItem::Clase::Nada) return propio;
  return item_comun(d);
}

ValorItem VentanaDocumento::detalle(const kv::ClientDataSet& filas, const QString& d, int fila) {
  if (sin_derecho_.contains(d)) return ValorItem::nada();
  // This item prints only if preparacion found it in the layout with its blank flag set.
  if (!clase_.item_con_blanco.isEmpty() && d == clase_.item_con_blanco.trimmed() && !con_blanco_)
    return ValorItem::nada();
  const ValorItem v = valor_columna(filas, fila, clase_.detalle, d);
  if (v.clase() != ValorItem::Clase::Nada) {
    if (v.clase() == ValorItem::Clase::Texto && v.cadena().trimmed().isEmpty()) return ValorItem::nada();
    return v;
  }
  if (clase_.items_articulo.contains(d)) return articulo(filas).valor(d, fila);
  // From here on the local name hides the method articulo, so the method has to be called above
  // this line.
  const QString articulo = texto_de(filas.valor(fila, "ARTICULO"));
  if (d == "FACTOR CANTIDAD") {
    if (articulo.isEmpty()) return ValorItem::nada();
    return ValorItem::texto_o_nada(texto_de(kv::valor_unico(
        fdm->Ketrova, "SELECT FIRST 1 UNAR_FACCAN FROM UNIDAD_ARTICULO WHERE ARTI_COD = ? AND UNAR_UNIDAD = ?",
        {articulo, texto_de(filas.valor(fila, "UNIDAD"))})));
  }
  // Column and table names come from the kind's constants; the document id and the line's ITEM are
  // bound.
  if (d == "OBS ITEM" && clase_.lineas.tabla && clase_.observacion_linea)
    return ValorItem::texto_o_nada(texto_de(kv::valor_unico(
        fdm->Ketrova,
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
            .arg(clase_.observacion_linea, clase_.lineas.tabla, clase_.lineas.clave, clase_.lineas.item),
        {id_documento, filas.valor(fila, "ITEM")})));
  return item_detalle(filas, d, fila);
}

std::optional<FormatoImpresion> VentanaDocumento::formato_documento() const {
  return cargar_formato(fdm->Ketrova, clase_.tipo, formato_general ? QStringLiteral("0000") : prefijo_documento());
}

// Besides building its result, it empties the query answers of the previous job and sets
// con_blanco_ for this layout.
Preparacion VentanaDocumento::preparacion(const FormatoImpresion& formato) {
  consultados_.clear();
  con_blanco_ = std::any_of(formato.datos.begin(), formato.datos.end(), [this](const DatoFormato& d) {
    return d.DAFO_DATO_CON_BLANCO && d.DAFO_DATO == clase_.item_con_blanco.trimmed();
  });
  Preparacion p;
  p.codigo_impresora = formato.formato.FORM_IMPRE;
  p.codigo_es_nombre = clase_.impresora_por_nombre;
  // A code of "impresoras.cfg" chooses the printer only when no dialog is offered; a printer's own name always.
  p.previsualizar = !clase_.impresora_por_nombre && previsualizar == "SI";
  // The options follow the setting even where the printer goes by name: with "SI" such a kind has
  // previsualizar false and ofrecer_opciones true.
  p.ofrecer_opciones = previsualizar == "SI" && !solo_pdf;
  p.aplicar_horizontal = clase_.horizontal;
  p.titulo = clase_.titulo + texto("PREF") + texto("NUMERO");
  if (solo_pdf) {
    p.solo_pdf = true;
    p.ruta_pdf = ruta_pdf_documento();
  }
  return p;
}

Variante VentanaDocumento::variante() const {
  Variante v;
  v.texto = FormaTexto::Simple;
  v.numero = clase_.omite_ceros ? FormaNumero::VacioYCeroOmitidos : FormaNumero::VacioOmitido;
  if (clase_.contabilizado) v.libros = {"C", "N"};
  // The layout's repeating lines, boxes and texts are drawn on every detail line; a new page has no "PASAN".
  v.repetir_lineas = clase_.lineas_por_fila;
  v.locale = QLocale();
  return v;
}

// The callbacks hold filas by reference, so the set must stay alive until the print ends; CEntrada
// and the sets in otras_filas_ do.
DatosImpresion VentanaDocumento::datos(const kv::ClientDataSet& filas, bool con_contabilizacion) {
  DatosImpresion d;
  d.encabezado = [this, &filas](const QString& dato) { return encabezado(filas, dato); };
  GrupoDetalle g;
  // Without the right to the lines the detail has no rows, but the header still reads filas.
  g.filas = sin_lineas_ ? 0 : filas.registros();
  g.valor = [this, &filas](const QString& dato, int fila) { return detalle(filas, dato, fila); };
  d.detalle = {std::move(g)};
  if (con_contabilizacion && clase_.contabilizado) {
    const int tipo = clase_.tipo;
    const qlonglong id = id_documento;
    d.contabilizacion = [tipo, id](const QString& libro) {
      return leer_contabilizacion(fdm->Ketrova, tipo, id, libro);
    };
  }
  d.anulado = documento_anulado;
  d.ruta_anulado = kv::ruta_instalacion(fdm->diraplicacion(), "anulado.bmp");
  if (!clase_.titulo_paginas.isEmpty())
    d.titulo_paginas = clase_.titulo_paginas + texto(filas, "PREF") + texto(filas, "NUMERO");
  return d;
}

void VentanaDocumento::imprimir() {
  const std::optional<FormatoImpresion> formato = formato_documento();
  if (!formato) {
    kv::dialogos().mensaje(this, kv::TipoMensaje::Informacion, kv::nombre_programa(), kSinFormato);
    if (!clase_.queda_abierta) fin_de_comando();
    return;
  }
  const Preparacion p = preparacion(*formato);
  // Emptied before the print, since resolving article items can fill it, and shown afterwards as
  // one warning joined with "; ".
  faltantes_.clear();
  const ResultadoImpresion r = imprimir_formato(*formato, variante(), datos(*CEntrada, true), p);
  if (!faltantes_.isEmpty()) fdm->mostrar_advertencia(faltantes_.join("; "));
  if (r == ResultadoImpresion::SinImpresora) return;  // the base closed the window
  // Follow-up work is done only for a finished print; other outcomes go straight to closing,
  // unless the kind stays open.
  if (r == ResultadoImpresion::Impreso) despues_de_imprimir();
  if (!clase_.queda_abierta) fin_de_comando();
}

}  // namespace kv::impresion
