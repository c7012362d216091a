/*
 * Prints one stored reservation by answering, item by item, what a layout asks for. FormCreate
 * takes the reservation id left in fdmInv, runs IMPR_RESERVA and keeps its rows in CEntrada, which
 * the later steps read. imprimir then loads the layout for the prefix found in those rows and
 * hands imprimir_formato two callbacks, encabezado and detalle, which look a name up in a column
 * table first and in special cases after it. FormCreate has to run before imprimir, because the
 * prefix, the title and the PDF name come from the open rows.
 */
#include "sales/imprreserva.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dminv.h"
#include "data/fb.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "platform/programa.h"
#include "printing/textos_formato.h"
#include "ui/construir.h"
#include "ui/ventana.h"

using namespace kv::impresion;

namespace {

constexpr int kTipoReserva = 17;

// A QDate becomes year/month/day, so 5 March 2024 gives 2024/03/05. Other values lose their outer
// blanks, which the emptiness checks and the query parameters below rely on.
QString texto_de_imprreserva(const QVariant& v) {
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString("yyyy/MM/dd");
  return kv::texto_valor(v).trimmed();
}

// Pairs the name a layout uses with a column of IMPR_RESERVA. An entry here wins over the special
// cases in encabezado, so a name added to this table hides a branch of the same name there.
const std::vector<ItemColumna>& encabezado_reserva() {
  static const std::vector<ItemColumna> t = {
      {"PREFIJO", "PREF"},
      {"NUMERO", "NUMERO"},
      {"FECHA", "FECHA", TipoColumna::Fecha},
      {"VENCE", "VENCE", TipoColumna::Fecha},
      {"CONCEPTO", "CONCEPTO"},
      {"COD BODEGA", "CODBODEGA"},
      {"BODEGA", "NOMBODEGA"},
      {"TERCERO", "NOMTERCERO"},
  };
  return t;
}

// COD_ARTICULO prints the CODBAR column of the row, while ARTICULO BARRAS is left out of this
// table because detalle looks it up in BARRAS_ARTICULO.
const std::vector<ItemColumna>& detalle_reserva() {
  static const std::vector<ItemColumna> t = {
      {"ARTICULO", "ARTICULO"},
      {"COD_ARTICULO", "CODBAR"},
      {"DESCRIPCION COMP", "ARTIDES"},
      {"CANTIDAD", "CANT", TipoColumna::Numero},
      {"UNIDAD", "UNIDAD"},
      {"LOTE", "LOTE"},
      {"BODEGA ITEM", "BODITEM"},
      {"STAND ITEM", "STAND"},
      {"REFERENCIA", "REFER"},
      {"PRECIO", "PRECIO", TipoColumna::Moneda},
      {"ARTICULO INVIMA", "INVIMA"},
      {"ARTICULO IUM", "IUM"},
      {"ARTICULO CUM", "CUM"},
  };
  return t;
}

}  // namespace

// The print of a stored goods reservation (type 17) on its layout (type 17 and the reservation's prefix): the header,
// one detail line per reservation line with pages of FORM_NROITEMS lines and no "PASAN", the copy counter (INVENTARIO)
// after a print that reached its destination, and closing after the print. The layout's FORM_IMPRE is the printer's own
// name. The reservation view opens it through TfdmInv.id_reserva.
Tfimprreserva::Tfimprreserva(QWidget* padre) : VentanaImpresion(padre) {
  setObjectName("fimprreserva");
  setWindowTitle("Imprimir reserva");
  CEntrada = new kv::ClientDataSet("CEntrada", this);
  using namespace kv::ui;
  construir(this,
            columna({
                etiqueta(Label1, "Label1", "Prepare la impresora y presione Imprimir para generar la reserva"),
                fila({boton(SpeedButton1, "SpeedButton1", "F2: Imprimir"),
                      boton(AdvGlowButton1, "AdvGlowButton1", "F12:Email"), boton(SBSalir, "SBSalir", "Esc:Salir")}),
            }));
  kv::al_pulsar(SpeedButton1, [this] { SpeedButton1Click(); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
  usar_esquema(Esquema::Corto);
  // F2 and Enter print and Esc closes, whatever modifier is held.
  teclas->regla = kv::ModificadoresTeclas::Cualquiera;
  teclas->quitar(Qt::Key_F4);
  colocar_centrada(345, 140, 140, 150);
  tipo_documento = kTipoReserva;
  modulo_copias = "INVENTARIO";
}

// Header columns are read from the first row, whichever detail line is printing. Without rows the
// text is empty, so imprimir then searches for a layout with an empty prefix.
QString Tfimprreserva::texto(const char* columna) const {
  if (CEntrada->vacio()) return {};
  return texto_de_imprreserva(CEntrada->valor(0, columna));
}

// The id is copied before the shared fdmInv field is cleared, so that field serves a single
// opening. A blank id converts to 0. The result is true even when the query returns no rows.
bool Tfimprreserva::FormCreate() {
  fdm->ConfigurarProviders(this);
  id_documento = fdmInv->id_reserva.trimmed().toLongLong();
  // Only the value S, after trimming, marks the document as voided; a null or any other value
  // prints it as valid.
  documento_anulado =
      kv::texto_valor(
          kv::valor_unico(fdm->Ketrova, "SELECT RESE_ANULADO FROM RESERVAS WHERE RESE_ID = ?", {id_documento}))
          .trimmed() == "S";
  fdmInv->id_reserva.clear();
  previsualizar = configuracion_impresion(fdm->modulo, "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
  CEntrada->set_conexion(&fdm->Ketrova);
  CEntrada->set_sql("SELECT * FROM IMPR_RESERVA(?)");
  CEntrada->set_parametros({id_documento});
  CEntrada->abrir();
  // Needs the rows opened just above. Prefix 0000 and number 000001 give "Reserva No 0000000001".
  nombre_pdf = "Reserva No " + texto("PREF") + texto("NUMERO");
  return true;
}

// Looks in the column table, then in the special names, then in item_comun. A known column holding
// blank text ends the search with nothing, so item_comun does not get to fill it.
ValorItem Tfimprreserva::encabezado(const QString& d) {
  if (!CEntrada->vacio()) {
    ValorItem v = valor_columna(*CEntrada, 0, encabezado_reserva(), d);
    if (v.clase() != ValorItem::Clase::Nada) {
      if (v.clase() == ValorItem::Clase::Texto && v.cadena().trimmed().isEmpty()) return ValorItem::nada();
      return v;
    }
  }
  if (d == "FECHA LETRAS") {
    const QDate f = CEntrada->vacio() ? QDate() : CEntrada->valor(0, "FECHA").toDate();
    return f.isValid() ? ValorItem::texto(fecha_letras(f)) : ValorItem::nada();
  }
  if (d == "OBSERVACIONES") return ValorItem::texto_no_blanco(texto("OBS"));
  if (d == "NOMBRE COPIA") return ValorItem::texto(fdmInv->nombre_copia(kTipoReserva, int(id_documento)));
  if (d == "HORA REGISTRO") {
    // The time comes from the audit record of this document, with milliseconds; nothing prints
    // when there is no record or its time is invalid.
    const std::optional<RegistroAuditoria> a = registro_auditoria(kTipoReserva, id_documento);
    return a && a->hora.isValid() ? ValorItem::texto(a->hora.toString("HH:mm:ss.zzz")) : ValorItem::nada();
  }
  return item_comun(d);
}

// Follows the same order as encabezado for one row, but an unknown name ends in nothing instead of
// going to item_comun.
ValorItem Tfimprreserva::detalle(const QString& d, int fila) {
  ValorItem v = valor_columna(*CEntrada, fila, detalle_reserva(), d);
  if (v.clase() != ValorItem::Clase::Nada) {
    if (v.clase() == ValorItem::Clase::Texto && v.cadena().trimmed().isEmpty()) return ValorItem::nada();
    return v;
  }
  const QString articulo = texto_de_imprreserva(CEntrada->valor(fila, "ARTICULO"));
  // The reservation's warehouse at the item's own place on every line.
  if (d == "BODEGA") return ValorItem::texto_no_blanco(texto("NOMBODEGA")).bajado(-entrelinea_ * lineas_pagina());
  if (d == "OBS ITEM") return ValorItem::texto_no_blanco(texto_de_imprreserva(CEntrada->valor(fila, "OBSITEM")));
  // The code must be active and belong to both the article and the unit of this line. The ordering
  // makes FIRST 1 pick the lowest code, so reprints agree while the codes stay the same.
  if (d == "ARTICULO BARRAS") {
    if (articulo.isEmpty()) return ValorItem::nada();
    return ValorItem::texto_no_blanco(
        texto_de_imprreserva(kv::valor_unico(fdm->Ketrova,
                                             "SELECT FIRST 1 COBA_COD FROM BARRAS_ARTICULO WHERE COBA_ACTIVO = 'S' "
                                             "AND ARTI_COD = ? AND COBA_UNIDAD = ? ORDER BY COBA_COD",
                                             {articulo, texto_de_imprreserva(CEntrada->valor(fila, "UNIDAD"))})));
  }
  if (d == "ARTICULO DESC. ADICIONAL") {
    if (articulo.isEmpty()) return ValorItem::nada();
    return ValorItem::texto_no_blanco(texto_de_imprreserva(
        kv::valor_unico(fdm->Ketrova, "SELECT ARTI_OBS FROM ARTICULO WHERE ARTI_COD = ?", {articulo})));
  }
  return ValorItem::nada();
}

// Without a layout the user is told and the window closes. When no printer is available it stays
// open, so the user can try again; every other result closes it.
void Tfimprreserva::imprimir() {
  const std::optional<FormatoImpresion> formato =
      cargar_formato(fdm->Ketrova, kTipoReserva, texto("PREF"), OrdenDatos::PorLiquida);
  if (!formato) {
    kv::dialogos().mensaje(this, kv::TipoMensaje::Informacion, kv::nombre_programa(), kSinFormato);
    close();
    return;
  }
  // Set before printing starts, because detalle multiplies by it when it places BODEGA.
  entrelinea_ = formato->formato.FORM_ENTRELINEA;
  Preparacion p;
  p.codigo_impresora = formato->formato.FORM_IMPRE;
  // The layout names the printer itself, also when the print is previewed.
  p.codigo_es_nombre = true;
  p.previsualizar = previsualizar == "SI";
  p.ofrecer_opciones = p.previsualizar;
  p.titulo = "Reserva  No. " + texto("PREF") + texto("NUMERO");
  if (solo_pdf) {
    p.solo_pdf = true;
    p.ruta_pdf = ruta_pdf(fdm->diraplicacion(), nombre_pdf);
  }
  DatosImpresion d;
  // The callbacks capture this and read CEntrada while the layout is printed, so the window and
  // its rows must stay alive and open until imprimir_formato returns.
  d.encabezado = [this](const QString& dato) { return encabezado(dato); };
  GrupoDetalle g;
  g.filas = CEntrada->registros();
  g.valor = [this](const QString& dato, int fila) { return detalle(dato, fila); };
  d.detalle = {std::move(g)};
  d.anulado = documento_anulado;
  d.ruta_anulado = kv::ruta_instalacion(fdm->diraplicacion(), "anulado.bmp");
  Variante v;
  v.locale = QLocale();
  v.numero = FormaNumero::VacioOmitido;
  // A new page repeats the header with no "PASAN".
  v.items_pasan = {};
  if (imprimir_formato(*formato, v, std::move(d), p) == ResultadoImpresion::SinImpresora) return;
  close();
}
