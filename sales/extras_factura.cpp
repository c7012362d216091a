/*
 * Prints what can go with an invoice: withholding certificates, delivery orders per warehouse, a
 * claim voucher and raffle tickets. al_crear must run first: it reads the settings and data and
 * decides which check boxes of the invoice window are shown and ticked, and the print methods obey
 * those boxes. A printout joins a stored layout with functions that answer each item by name, and
 * goes out through the window or, for the orders, through imprimir_ordenes_bodega. For
 * certificates, voucher and tickets, false means that no printer was available, while a missing
 * layout is reported and does not stop the rest.
 */
#include "sales/extras_factura.h"

#include <QCheckBox>
#include <QGuiApplication>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/errores.h"
#include "data/fb.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "platform/programa.h"
#include "printing/formato.h"
#include "printing/ventana_impresion.h"
#include "sales/consultas_factura.h"
#include "sales/filas_factura.h"
#include "sales/imprfactura.h"
#include "sales/items_extras.h"
#include "sales/items_factura.h"
#include "sales/ordenes_bodega.h"

using namespace kv::impresion;

namespace kv::ventas {

// The window is held by reference and is also handed to the three datasets, so this object must
// not outlive it.
ExtrasFactura::ExtrasFactura(Tfimprfactura& ventana) : w_(ventana) {
  CImprcert = new ClientDataSet("CImprcert", &ventana);
  CImporden = new ClientDataSet("CImporden", &ventana);
  CImpSort = new ClientDataSet("CImpSort", &ventana);
}

// Prefix and number are joined without a blank, so "FV" and "120" give "FV120". The job titles of
// the voucher and the tickets use it; without invoice rows it is empty.
QString ExtrasFactura::factura() const {
  const ClientDataSet& filas = *w_.CImpfactura;
  if (filas.vacio()) return {};
  return kv::texto_valor(filas.valor(0, "PREF")).trimmed() + kv::texto_valor(filas.valor(0, "NUMERO")).trimmed();
}

void ExtrasFactura::informar(const QString& texto) {
  kv::dialogos().mensaje(&w_, kv::TipoMensaje::Informacion, kv::nombre_programa(), texto);
}

// Needs the window's id_documento and its invoice rows already loaded. A repeated call starts
// afresh, since it closes the certificate and ticket datasets and resets the ticket counter before
// reading.
void ExtrasFactura::al_crear() {
  ajustes_ = leer_ajustes_certificados();
  retenciones_ = leer_retenciones(fdm->Ketrova, int(w_.id_documento), *w_.CImpfactura);
  const bool certificados = ofrecer_certificados(ajustes_, retenciones_);
  w_.ckcert->setVisible(certificados);
  w_.ckcert->setChecked(certificados);
  const QString orden = kv::impresion::configuracion_impresion("FACTURACION", "FACTURAS",
                                                               "GENERAR ORDEN DE ENTREGA POR BODEGA AL IMPRIMIR");
  // The setting has three outcomes: "NO" hides the box, "SI" shows it ticked, and any other value,
  // an empty one included, shows it unticked for the user to decide.
  w_.ckOrden->setVisible(orden != "NO");
  w_.ckOrden->setChecked(orden == "SI");
  CImprcert->cerrar();
  if (certificados) abrir_certificado(*CImprcert, fdm->Ketrova, int(w_.id_documento));

  const QString vale =
      kv::impresion::configuracion_impresion("FACTURACION", "FACTURAS", "IMPRIMIR VALE PARA RECLAMAR FACTURA");
  // Stricter than the delivery order: only "SI" offers the voucher, so an unset value hides it.
  w_.ckVale->setVisible(vale == "SI");
  w_.ckVale->setChecked(vale == "SI");

  sorteo_ = kv::impresion::configuracion_impresion("FACTURACION", "FACTURAS",
                                                   "GENERAR BOLETAS DE SORTEO POR COMPRAS") == "SI";
  siguiente_boleta_ = 0;
  CImpSort->cerrar();
  w_.ckSorteo->setVisible(sorteo_);
  w_.ckSorteo->setChecked(false);
  if (!sorteo_) return;
  // A failure here must not keep the invoice window from opening. The box was unticked above and
  // the dataset is closed again, so imprimir_sorteos finds nothing active and returns true even if
  // the user ticks the box.
  try {
    abrir_sorteo(*CImpSort, fdm->Ketrova, int(w_.id_documento));
  } catch (const std::exception& e) {
    // Nothing of the tickets was kept: the next window tries again.
    CImpSort->cerrar();
    informar("No se pudieron generar las boletas de sorteo de la factura: " + kv::anotar_y_traducir(e));
    return;
  }
  // Ticked only when the first row carries a prefix, because the prefix selects the ticket layout.
  // No rows, or a blank prefix in the first one, leave it unticked.
  w_.ckSorteo->setChecked(!CImpSort->vacio() && !kv::texto_valor(CImpSort->valor(0, "PREF")).trimmed().isEmpty());
}

// Returns true when there is nothing to print, so the caller can go on; false comes only from a
// ticket that found no printer.
bool ExtrasFactura::imprimir_sorteos() {
  if (!sorteo_ || w_.ckSorteo->isHidden() || !w_.ckSorteo->isChecked() || !CImpSort->activo()) return true;
  while (siguiente_boleta_ < CImpSort->registros()) {
    // The counter is a member and advances before the ticket is printed, so a later call continues
    // after the last ticket tried. With three tickets and a stop at the second (row 1), the next
    // call begins at row 2; after a full run it prints none until al_crear resets the counter.
    const int fila = siguiente_boleta_++;
    const QString prefijo = kv::texto_valor(CImpSort->valor(fila, "PREF")).trimmed();
    // The layout is looked up for every ticket because each row has its own prefix. One without a
    // layout is reported and skipped, and the following tickets still print.
    const auto f = cargar_formato(fdm->Ketrova, 84, prefijo);
    if (!f) {
      informar("No se encontró el formato de impresión del sorteo con prefijo " + prefijo);
      continue;
    }
    if (!imprimir_boleta(fila, *f)) return false;
  }
  return true;
}

bool ExtrasFactura::imprimir_boleta(int fila, const FormatoImpresion& f) {
  Preparacion p;
  p.codigo_impresora = f.formato.FORM_IMPRE;
  p.previsualizar = w_.previsualizar == "SI";
  p.ofrecer_opciones = p.previsualizar;
  p.aplicar_horizontal = false;
  p.titulo = "Sorteo factura de venta No. " + factura();
  DatosImpresion datos;
  // Items common to these printouts are answered by the invoice window; the rest come from this
  // ticket's row, which is captured by value.
  datos.encabezado = [this, fila](const QString& d) {
    if (es_item_comun_certificado(d)) return w_.item_comun(d);
    return item_sorteo(*CImpSort, fila, fdm->Ketrova, d);
  };
  Variante v;
  v.locale = QLocale();
  v.imprimir_ceros = w_.imprimir_ceros;
  v.numero = FormaNumero::CeroOculto;
  v.pase_cierre = false;
  return w_.imprimir_formato(f, v, std::move(datos), p) != ResultadoImpresion::SinImpresora;
}

// The layout is chosen by the prefix in the first invoice row, hence the check for rows before
// anything else. The cases where no voucher applies return true, like a printed one.
bool ExtrasFactura::imprimir_vale() {
  if (w_.ckVale->isHidden() || !w_.ckVale->isChecked() || w_.CImpfactura->vacio()) return true;
  // An invoice grouped under another is claimed with that one's voucher.
  if (!kv::valor_unico(fdm->Ketrova, "SELECT FACT_IDFMAR FROM FACTURAS WHERE FACT_ID = ?", {w_.id_documento}).isNull())
    return true;
  const auto f = cargar_formato(fdm->Ketrova, 30, kv::texto_valor(w_.CImpfactura->valor(0, "PREF")).trimmed());
  if (!f) {
    informar("No se encontró el formato de impresión del vale de entrega.");
    return true;
  }
  Preparacion p;
  p.codigo_impresora = f->formato.FORM_IMPRE;
  p.previsualizar = w_.previsualizar == "SI";
  p.ofrecer_opciones = p.previsualizar;
  p.aplicar_horizontal = false;
  p.titulo = "Vale entrega factura No. " + factura();
  DatosImpresion datos;
  datos.encabezado = [this](const QString& d) {
    if (es_item_comun_certificado(d)) return w_.item_comun(d);
    return item_vale(*w_.CImpfactura, fdm->Ketrova, int(w_.id_documento), d);
  };
  Variante v;
  v.locale = QLocale();
  v.imprimir_ceros = w_.imprimir_ceros;
  v.numero = FormaNumero::CeroOculto;
  v.pase_cierre = false;
  return w_.imprimir_formato(*f, v, std::move(datos), p) != ResultadoImpresion::SinImpresora;
}

// Uses the settings and withholdings al_crear read, not fresh ones. The first certificate without
// a printer ends the run, and the remaining ones are not tried.
bool ExtrasFactura::imprimir_certificados() {
  if (w_.ckcert->isHidden() || !w_.ckcert->isChecked()) return true;
  for (Certificado c : certificados_a_imprimir(ajustes_, retenciones_))
    if (!imprimir_certificado(c)) return false;
  return true;
}

// One routine serves every certificate: the definition supplies the layout type, the job title,
// the start of the PDF file name and the message for a missing layout, while c tells
// item_certificado whose items to answer.
bool ExtrasFactura::imprimir_certificado(Certificado c) {
  const DefinicionCertificado& def = definicion_certificado(c);
  const auto f = primer_formato(fdm->Ketrova, def.tipo);
  if (!f) {
    informar(def.sin_formato);
    return true;
  }
  const ClientDataSet& filas = *w_.CImpfactura;
  // Gives an empty text when the invoice has no rows, so the job title then shrinks to the
  // certificate's own title.
  auto texto = [&](const char* columna) {
    return filas.vacio() ? QString() : kv::texto_valor(filas.valor(0, columna)).trimmed();
  };
  // The three certificates prepare their run alike: the layout's printer and paper, a job title naming the
  // invoice, the options dialog only under preview, and the PDF file in PDF-only mode.
  Preparacion p;
  p.codigo_impresora = f->formato.FORM_IMPRE;
  p.previsualizar = w_.previsualizar == "SI";
  p.ofrecer_opciones = p.previsualizar && !w_.solo_pdf;
  p.aplicar_horizontal = false;
  p.titulo = def.titulo + texto("PREF") + texto("NUMERO");
  p.solo_pdf = w_.solo_pdf;
  p.ruta_pdf = ruta_pdf(fdm->diraplicacion(), def.archivo + w_.nombre_pdf);
  DatosImpresion datos;
  datos.encabezado = [this, c](const QString& d) {
    if (es_item_comun_certificado(d)) return w_.item_comun(d);
    return item_certificado(c, *CImprcert, d);
  };
  Variante v;
  v.locale = QLocale();
  v.imprimir_ceros = w_.imprimir_ceros;
  v.numero = FormaNumero::CeroOculto;
  v.pase_cierre = false;
  return w_.imprimir_formato(*f, v, std::move(datos), p) != ResultadoImpresion::SinImpresora;
}

// Describes the job through callbacks and leaves the run to imprimir_ordenes_bodega. For an order,
// abrir has to come before items, which copies the sums, and items before despues, which reads the
// consultas object items created.
bool ExtrasFactura::imprimir_ordenes() {
  if (w_.ckOrden->isHidden() || !w_.ckOrden->isChecked()) return true;
  auto conf = [](const char* p) { return kv::impresion::configuracion_impresion("FACTURACION", "FACTURAS", p); };
  // These two locals carry results from one callback to the next and are captured by reference, so
  // the callbacks in o must not be used after this method returns.
  SumasFilas sumas;
  std::shared_ptr<ConsultasFactura> consultas;
  OrdenesBodega o;
  o.tipo_formato = 331;
  // COALESCE turns a null warehouse into an empty code, so lines with a null code and lines with
  // an empty one fall into a single entry.
  o.sql_bodegas = "SELECT DISTINCT COALESCE(BODE_COD, '') FROM FACTURAS_DETALLE WHERE FACT_ID = ?";
  o.id_documento = w_.id_documento;
  o.filas = CImporden;
  // The invoice's own row calculation, over this warehouse's lines: its sums are the order's.
  o.abrir = [&](const QString& bodega, const FormatoImpresion&) {
    sumas = abrir_filas_factura(*CImporden, fdm->Ketrova, int(w_.id_documento), w_.ckmoneda->isChecked(),
                                conf("ORDENAR ITEMS POR CODIGO DE ARTICULO"), w_.descuentos_adicionales, bodega);
  };
  o.items = [&](const FormatoImpresion& f, DatosImpresion& datos, Variante& v) {
    AjustesConsultas aj;
    aj.observaciones_memo = kv::impresion::configuracion_impresion(
                                "FACTURACION", "DOCUMENTOS", "IMPRIMIR CAMPO OBSERVACIONES COMO TIPO MEMO") == "SI";
    // Built anew on each call because CImporden has been refilled for another warehouse. The item
    // functions below hold their own shared pointer, which keeps the object alive for as long as
    // they exist.
    consultas = std::make_shared<ConsultasFactura>(fdm->Ketrova, int(w_.id_documento), *CImporden, aj);
    // The order's pages: one whatever its lines when the layout does not break pages.
    const int nroitems = f.formato.FORM_PAGINAS == "S" ? f.formato.FORM_NROITEMS : CImporden->registros();
    // The sums and the item count are copied, so they stay those of this order. With 35 lines and
    // a layout of 20 items, the count is 20 when FORM_PAGINAS is "S" and 35 otherwise.
    datos.encabezado = [this, sumas, consultas, nroitems](const QString& d) {
      return item_encabezado_orden(*CImporden, d, [&](const QString& n) {
        ContextoEncabezado c;
        c.filas = CImporden;
        c.sumas = sumas;
        c.nroitems_formato = nroitems;
        // Nada means that a source does not know the name, and the next one is asked: first the
        // invoice look-ups, then the header items with this order's sums, last the window's common
        // items.
        ValorItem v = consultas->encabezado(n);
        if (v.clase() == ValorItem::Clase::Nada) v = item_encabezado(c, n);
        if (v.clase() == ValorItem::Clase::Nada) v = w_.item_comun(n);
        return v;
      });
    };
    GrupoDetalle g = detalle_factura(*CImporden);
    // The original function is copied into base before g.valor is replaced. Calling g.valor from
    // inside instead would not reach the plain invoice detail that answers the names consultas
    // does not know.
    g.valor = [base = g.valor, consultas](const QString& d, int fila) {
      return item_detalle_orden(d, [&] {
        ValorItem v = consultas->detalle(d, fila);
        return v.clase() != ValorItem::Clase::Nada ? v : base(d, fila);
      });
    };
    datos.detalle = {std::move(g)};
    datos.anulado = w_.factura_anulada;
    datos.ruta_anulado = kv::ruta_instalacion(fdm->diraplicacion(), "anulado.bmp");
    v.locale = QLocale();
    v.imprimir_ceros = w_.imprimir_ceros;
    v.numero = FormaNumero::CeroOculto;
    v.items_pasan = {"TOTAL FACTURA", "TOTAL A PAGAR"};
    v.repetir_lineas = true;
  };
  // Reads the latest consultas, so it relies on items having run; otherwise the pointer would
  // still be null.
  o.despues = [&] {
    if (!consultas->faltantes.isEmpty())
      fdm->mostrar_advertencia("La orden de entrega se imprimió sin: " + consultas->faltantes.join("; ") + ".");
  };
  return imprimir_ordenes_bodega(w_, o);
}

}  // namespace kv::ventas
