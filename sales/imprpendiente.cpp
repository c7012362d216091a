/*
 * Prints the lines of one backorder as they stand at a cut-off date, on paper or as a PDF.
 * FormCreate takes the id, the date and the pending-only switch from fdmfact, checks them and
 * loads the rows and sums; imprimir may run only after it returned true. imprimir picks the
 * layout, wires its header and detail items to one shared ItemsPendiente and hands everything to
 * imprimir_formato.
 */
#include "sales/imprpendiente.h"

#include <QLabel>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmfact.h"
#include "data/fb.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "platform/programa.h"
#include "ui/construir.h"
#include "ui/ventana.h"

using namespace kv::impresion;

namespace {

constexpr int kTipoPendiente = 40;

QString conf_documentos_imprpendiente(const char* propiedad) {
  return configuracion_impresion("FACTURACION", "DOCUMENTOS", propiedad);
}

}  // namespace

// The print of a sales backorder (type 40): the goods of customer orders that a delivery note left undelivered, with
// the quantity still pending at a cut-off date, on the layout of type 40 of its prefix ("0000" after F10). The
// delivery-note print opens it after each copy through Tfdmfact.id_pendiente_impr, fecha_pendiente_impr and
// solo_pendientes_impr; it writes nothing to the database.
Tfimprpendiente::Tfimprpendiente(QWidget* padre) : VentanaImpresion(padre) {
  setObjectName("fimprpendiente");
  setWindowTitle("Imprimir pendiente entrega");
  CImpfactura = new kv::ClientDataSet("CImpfactura", this);
  using namespace kv::ui;
  construir(this,
            columna({
                etiqueta(Label1, "Label1", "Prepare la impresora y presione Imprimir para generar la factura"),
                fila({boton(SpeedButton1, "SpeedButton1", "F2: Imprimir"), boton(SBSalir, "SBSalir", "ESC: Salir")}),
            }));
  kv::al_pulsar(SpeedButton1, [this] { SpeedButton1Click(); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
  colocar_centrada(324, 140, 140, 135);
  // Closes after a print unless the documents wait for more copies; no mark, no copy counter.
  usar_esquema(Esquema::Completo);
  tipo_documento = kTipoPendiente;
  setFocusProxy(SpeedButton1);
}

Tfimprpendiente::~Tfimprpendiente() = default;

// The hand-over fields are reset before the id is checked, so a refused opening leaves nothing
// behind for the next one either.
bool Tfimprpendiente::FormCreate() {
  fdm->ConfigurarProviders(this);
  imprimir_ceros = conf_documentos_imprpendiente("IMPRIMIR CANTIDADES Y PRECIOS EN CERO") == "SI";
  observaciones_memo = conf_documentos_imprpendiente("IMPRIMIR CAMPO OBSERVACIONES COMO TIPO MEMO") == "SI";
  previsualizar = configuracion_impresion(fdm->modulo, "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
  id_pendiente = fdmfact->id_pendiente_impr.trimmed();
  // Without a valid date the backorder is shown as of today.
  corte = fdmfact->fecha_pendiente_impr.isValid() ? fdmfact->fecha_pendiente_impr : QDate::currentDate();
  const bool solo_pendientes = fdmfact->solo_pendientes_impr;
  fdmfact->id_pendiente_impr.clear();
  fdmfact->fecha_pendiente_impr = QDate();
  fdmfact->solo_pendientes_impr = false;
  bool numero = false;
  // Blank text does not convert and leaves numero false, so it is refused here together with zero
  // and negative ids.
  id_documento = id_pendiente.toLongLong(&numero);
  if (!numero || id_documento <= 0) {
    kv::dialogos().mensaje(this, kv::TipoMensaje::Informacion, kv::nombre_programa(),
                           "No hay un pendiente por entregar para imprimir.");
    return false;
  }
  documento_anulado =
      kv::texto_valor(
          kv::valor_unico(fdm->Ketrova, "SELECT PEND_ANULADO FROM PENDIENTE_VENTAS WHERE PEND_ID = ?", {id_documento}))
          .trimmed() == "S";
  sumas = kv::ventas::abrir_filas_pendiente(*CImpfactura, fdm->Ketrova, id_documento, corte, solo_pendientes);
  return true;
}

void Tfimprpendiente::imprimir() {
  // With no rows both texts stay blank, and the layout is then looked up for a blank prefix unless
  // the general one was chosen.
  const QString pref = CImpfactura->vacio() ? QString() : kv::texto_valor(CImpfactura->valor(0, "PREF")).trimmed();
  const QString numero = CImpfactura->vacio() ? QString() : kv::texto_valor(CImpfactura->valor(0, "NUMERO")).trimmed();
  const std::optional<FormatoImpresion> f =
      cargar_formato(fdm->Ketrova, kTipoPendiente, prefijo_formato(formato_general, pref), OrdenDatos::PorLiquida);
  if (!f) {
    kv::dialogos().mensaje(this, kv::TipoMensaje::Informacion, kv::nombre_programa(), kSinFormato);
    // A missing layout still ends the command in the normal way, unlike a missing printer further
    // down, which returns before fin_de_comando.
    fin_de_comando();
    return;
  }
  // "PAGINAS TOTALES" counts by the lines a page of the backorder's own layout holds.
  const std::optional<FormatoImpresion> propio =
      f->formato.PREF_PRE == pref ? f : cargar_formato(fdm->Ketrova, kTipoPendiente, pref);
  // If the general layout holds 40 lines a page and the prefix's own layout 20, the count uses 20.
  // Without a layout of its own it gets 0.
  const int por_pagina = propio ? propio->formato.FORM_NROITEMS : 0;
  // Both callbacks share this object and hold it alive after d is moved away; the pointer kept
  // here still reads faltantes once the print is over.
  auto items = std::make_shared<kv::ventas::ItemsPendiente>(fdm->Ketrova, id_documento, *CImpfactura, sumas,
                                                            observaciones_memo, por_pagina);
  DatosImpresion d;
  d.encabezado = [this, items](const QString& dato) {
    const ValorItem v = items->encabezado(dato);
    // The backorder's own value wins and item_comun fills the gaps. "PAGINAS TOTALES" is the
    // exception: its result is returned even when it is nada, so the common value cannot replace
    // it.
    if (v.clase() != ValorItem::Clase::Nada || dato == "PAGINAS TOTALES") return v;
    return item_comun(dato);
  };
  GrupoDetalle g;
  g.filas = CImpfactura->registros();
  g.valor = [items](const QString& dato, int fila) { return items->detalle(dato, fila); };
  d.detalle = {std::move(g)};
  d.anulado = documento_anulado;
  d.ruta_anulado = kv::ruta_instalacion(fdm->diraplicacion(), "anulado.bmp");
  Variante v;
  v.locale = QLocale();
  v.imprimir_ceros = imprimir_ceros;
  v.numero = FormaNumero::CeroOculto;
  v.items_pasan = {"TOTAL PENDIENTE"};
  Preparacion p;
  p.codigo_impresora = f->formato.FORM_IMPRE;
  p.previsualizar = previsualizar == "SI";
  // The options are offered only for a previewed print, never while a PDF is being made.
  p.ofrecer_opciones = !solo_pdf && p.previsualizar;
  p.titulo = "Pendiente No. " + pref + numero;
  p.solo_pdf = solo_pdf;
  // Must be set before ruta_pdf builds the path from it.
  nombre_pdf = "Pendiente No " + pref + numero;
  p.ruta_pdf = ruta_pdf(fdm->diraplicacion(), nombre_pdf);
  const ResultadoImpresion r = imprimir_formato(*f, v, std::move(d), p);
  if (r == ResultadoImpresion::SinImpresora) return;
  // Collected while the items were drawn, so it can be read only after the print.
  if (!items->faltantes.isEmpty())
    fdm->mostrar_advertencia("El pendiente se imprimió sin: " + items->faltantes.join("; ") + ".");
  fin_de_comando();
}
