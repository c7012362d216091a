/*
 * Shared base of the print windows for sales orders (type 34) and the other sales document (type
 * 35), with helpers that build a sale's e-mail, send its PDF by Whatsapp and pick an order's stamp
 * picture. crear_documento comes first: it reads the settings, settles the item order and opens
 * the print rows in CImpfactura. Header texts, the PDF name, the layout prefix and the notices are
 * all read from the first of those rows. Printing then combines a loaded layout with the values
 * datos_impresion supplies and the printer choices from preparacion.
 */
#include "sales/impresion_documento.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "net/nombres_seguros.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "platform/programa.h"
#include "sales/mensajeria.h"

using namespace kv::impresion;

namespace kv::ventas {

namespace {

QString conf_doc_impresion_documento(const char* propiedad) {
  return configuracion_impresion("FACTURACION", "DOCUMENTOS", propiedad);
}

}  // namespace

// The recipient may come back empty, since a customer without TERC_EMAIL is not reported here. The
// copy address starts as the configured one.
CorreoDocumento correo_venta(const QString& nit, const QString& nombre_cliente, const QString& vendedor,
                             const QString& asunto, const QString& frase) {
  CorreoDocumento c;
  c.destinatarios =
      kv::texto_valor(kv::valor_unico(fdm->Ketrova, "SELECT TERC_EMAIL FROM TERCEROS WHERE TERC_NIT = ?", {nit}))
          .trimmed();
  c.nombre_cliente = nombre_cliente;
  c.asunto = asunto;
  c.frase = frase;
  QString copia = configuracion_impresion("FACTURACION", "GENERAL",
                                          "DIRECCION DE CORREO ELECTRONICO PARA COPIAS DE ENVIO DE DOCUMENTOS");
  if (configuracion_impresion("FACTURACION", "GENERAL",
                              "ENVIAR COPIA DEL DOCUMENTO AL CORREO ELECTRONICO DEL VENDEDOR") == "SI") {
    // The seller's address replaces the configured copy instead of joining it, and a seller with
    // no e-mail leaves the configured one in place. The code is bound as an integer: " 07 " looks
    // up seller 7, and text that is not a number looks up 0.
    const QString correo =
        kv::texto_valor(kv::valor_unico(fdm->Ketrova, "SELECT VEND_EMAIL FROM VENDEDORES WHERE VEND_COD = ?",
                                        {vendedor.trimmed().toInt()}))
            .trimmed();
    if (!correo.isEmpty()) copia = correo;
  }
  c.copia = copia;
  return c;
}

void enviar_whatsapp(VentanaImpresion* ventana, const QString& nit, const QString& camino,
                     const CuerpoMensaje& cuerpo) {
  const QString ruta = ventana->generar_pdf();
  // A returned path is not proof of a file, so its existence is tested too before the message is
  // prepared.
  if (ruta.isEmpty() || !QFileInfo::exists(ruta)) {
    fdm->mostrar_advertencia("No se envió el mensaje: no se pudo generar el PDF del documento.");
    return;
  }
  EnvioMensajeria envio;
  envio.nit_cliente = nit;
  envio.camino = camino;
  envio.ruta_pdf = ruta;
  envio.cuerpo = cuerpo;
  const ResultadoMensajeria r = enviar_mensajeria(envio);
  // At most one notice is shown: a missing phone comes before an unreadable PDF, and the service's
  // own message is used only when neither applies. An empty message shows nothing.
  if (r.sin_telefono)
    fdm->mostrar_advertencia("No se envió el mensaje: el cliente no tiene un número de Whatsapp registrado.");
  else if (r.sin_pdf)
    fdm->mostrar_advertencia("No se envió el mensaje: no se pudo leer el PDF del documento.");
  else if (!r.mensaje.isEmpty())
    kv::dialogos().mensaje(ventana, kv::TipoMensaje::Informacion, kv::nombre_programa(), r.mensaje);
}

// Rounds to one decimal while still a Decimal, so the conversion to double only serves the
// locale's formatting; 1234.56 becomes 1234.6, written with the locale's separators.
QString total_aviso(Decimal total) { return QLocale().toString(total.redondeado(1).toDouble(), 'f', 1); }

QString sello_pedido(Attachment& att, qlonglong id) {
  // First linked document of the wanted type, or null when there is none. Links with a zero
  // COFA_CANTCR do not count, and the ORDER BY makes the choice repeatable when several match.
  auto primero = [&](int tipo_ori, qlonglong id_ori, int tipo_des) {
    return kv::valor_unico(att,
                           "SELECT FIRST 1 COFA_IDDES FROM CONSOLIDADO_FALTANTES WHERE COFA_TIPOORI = ? AND "
                           "COFA_IDORI = ? AND COFA_TIPODES = ? AND COFA_CANTCR <> 0 AND COFA_IDDES IS NOT NULL "
                           "ORDER BY COFA_ID, COFA_ITEM",
                           {tipo_ori, id_ori, tipo_des});
  };
  if (!primero(34, id, 31).isNull()) return "facturado.bmp";
  // With no direct invoice, the trail goes through the first delivery note. If order 50 leads to
  // note 70, a link from 70 to type 31 gives "facturado.bmp" and no such link gives
  // "remisionado.bmp". An order with neither link gets an empty name.
  const QVariant remision = primero(34, id, 32);
  if (remision.isNull()) return {};
  return primero(32, remision.toLongLong(), 31).isNull() ? "remisionado.bmp" : "facturado.bmp";
}

ImpresionDocumentoVenta::ImpresionDocumentoVenta(DocumentoVenta doc, QWidget* padre)
    : VentanaImpresion(padre), doc_(doc), tipo_(doc == DocumentoVenta::Pedido ? 34 : 35) {
  CImpfactura = new kv::ClientDataSet("CImpfactura", this);
  tipo_documento = tipo_;
  usar_esquema(Esquema::Completo);
}

ImpresionDocumentoVenta::~ImpresionDocumentoVenta() = default;

QString ImpresionDocumentoVenta::texto(const char* columna) const {
  // No rows gives an empty text, so callers can build names and subjects without testing first.
  // Row 0 stands for the whole document, whatever the item order.
  if (CImpfactura->vacio()) return {};
  return kv::texto_valor(CImpfactura->valor(0, columna)).trimmed();
}

void ImpresionDocumentoVenta::crear_documento(const QString& id, const QString& modulo_orden) {
  // Text that is not a number becomes id 0, and the queries below then run with 0.
  id_documento = id.toLongLong();
  previsualizar = configuracion_impresion(fdm->modulo, "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
  imprimir_ceros = conf_doc_impresion_documento("IMPRIMIR CANTIDADES Y PRECIOS EN CERO") == "SI";
  observaciones_memo = conf_doc_impresion_documento("IMPRIMIR CAMPO OBSERVACIONES COMO TIPO MEMO") == "SI";
  const QString clave = configuracion_impresion("FACTURACION", modulo_orden, "ORDENAR ITEMS POR CODIGO DE ARTICULO");
  const std::optional<QString> orden = orden_items_documento(clave, doc_, columnas_impresion(fdm->Ketrova, doc_));
  if (!orden) {
    // The setting would become SQL: a value that is not a list of the rows' own columns is refused.
    kv::dialogos().mensaje(this, kv::TipoMensaje::Advertencia, kv::nombre_programa(),
                           "La configuración FACTURACION / " + modulo_orden +
                               " \"ORDENAR ITEMS POR CODIGO DE ARTICULO\" tiene el valor \"" + clave +
                               "\", que no es una lista de columnas de la impresión. Se imprime en el orden de los "
                               "renglones.");
  }
  // Falls back to ITEM after the warning above, so a bad setting changes the order but does not
  // stop the print.
  orden_items = orden.value_or("ITEM");
  const QString anulado = doc_ == DocumentoVenta::Pedido ? "SELECT PEDI_ANULADO FROM PEDIDOS WHERE PEDI_ID = ?"
                                                         : "SELECT COTI_ANULADO FROM COTIZACIONES WHERE COTI_ID = ?";
  documento_anulado = kv::texto_valor(kv::valor_unico(fdm->Ketrova, anulado, {id_documento})).trimmed() == "S";
  // Must stay after id_documento and orden_items are set, because the query is built from both.
  abrir_filas();
}

void ImpresionDocumentoVenta::abrir_filas() {
  // orden_items is joined into the SQL as text, not bound as a parameter, so it may hold only a
  // list accepted by orden_items_documento or the fixed ITEM.
  sumas = abrir_filas_documento(*CImpfactura, fdm->Ketrova, doc_, id_documento, QString(), " ORDER BY " + orden_items);
}

// Needs the rows open: without them the name is just `inicio`. With "Pedido No ", prefix PD and
// number 000012 the text passed on is "Pedido No PD000012".
void ImpresionDocumentoVenta::nombrar_pdf(const QString& inicio) {
  nombre_pdf = kv::net::nombre_seguro(inicio + texto("PREF") + texto("NUMERO"));
}

std::optional<FormatoImpresion> ImpresionDocumentoVenta::formato_documento() {
  // The prefix comes from the rows, so they must be open by now. A missing layout is reported
  // here; callers only have to stop on an empty result.
  auto f = cargar_formato(fdm->Ketrova, tipo_, kv::impresion::prefijo_formato(formato_general, texto("PREF")),
                          OrdenDatos::PorLiquida);
  if (!f) kv::dialogos().mensaje(this, kv::TipoMensaje::Informacion, kv::nombre_programa(), kSinFormato);
  return f;
}

Variante ImpresionDocumentoVenta::variante() const {
  Variante v;
  v.locale = QLocale();
  // The same flag also goes to the item values in datos_impresion; keep both in step, or the
  // layout and its values would follow different rules for zeros.
  v.imprimir_ceros = imprimir_ceros;
  v.numero = FormaNumero::CeroOculto;
  v.items_pasan = {"TOTAL FACTURA"};
  v.repetir_lineas = true;
  v.detalle_con_cierre = true;
  return v;
}

DatosImpresion ImpresionDocumentoVenta::datos_impresion(const kv::ClientDataSet& filas, const SumasDocumento& s,
                                                        const FormatoImpresion& formato) {
  AjustesDocumento aj;
  aj.observaciones_memo = observaciones_memo;
  aj.imprimir_ceros = imprimir_ceros;
  // The callbacks below hold a raw pointer to this object, so items_ must keep it for as long as
  // the returned data is used. Holding it by unique_ptr keeps its address fixed when a later call
  // makes the vector grow.
  items_.push_back(std::make_unique<ItemsDocumentoVenta>(fdm->Ketrova, doc_, id_documento, filas, s, aj));
  ItemsDocumentoVenta* items = items_.back().get();
  DatosImpresion d;
  d.encabezado = [this, items](const QString& dato) {
    // Header values are sought in three places: the window's own items, then the document's, then
    // the common ones. Clase::Nada means "not answered here", so an item answered earlier hides
    // one of the same name further on.
    ValorItem v = item_propio(dato);
    if (v.clase() != ValorItem::Clase::Nada) return v;
    v = items->encabezado(dato);
    return v.clase() != ValorItem::Clase::Nada ? v : item_comun(dato);
  };
  GrupoDetalle g;
  g.filas = filas.registros();
  g.valor = [items](const QString& dato, int fila) { return items->detalle(dato, fila); };
  d.detalle = {std::move(g)};
  d.anulado = documento_anulado;
  d.ruta_anulado = kv::ruta_instalacion(fdm->diraplicacion(), "anulado.bmp");
  // The void picture reaches the lowest item of the document's own layout, also on the general one.
  if (formato.formato.PREF_PRE != texto("PREF"))
    if (auto propio = cargar_formato(fdm->Ketrova, tipo_, texto("PREF"))) d.alto_anulado = propio->max_posy_impresos();
  return d;
}

Preparacion ImpresionDocumentoVenta::preparacion(const FormatoImpresion& f, const QString& impresora,
                                                 bool opciones_siempre) {
  Preparacion p;
  // A printer given by the caller wins over the one stored in the layout.
  p.codigo_impresora = impresora.isEmpty() ? f.formato.FORM_IMPRE : impresora;
  p.previsualizar = previsualizar == "SI";
  // A PDF-only run never offers the options, even when `opciones_siempre` is true; otherwise
  // either that flag or the preview setting is enough.
  p.ofrecer_opciones = !solo_pdf && (opciones_siempre || p.previsualizar);
  p.titulo = titulo();
  p.solo_pdf = solo_pdf;
  // nombre_pdf must already be set, normally through nombrar_pdf, since the path is built from it
  // here.
  p.ruta_pdf = ruta_pdf(fdm->diraplicacion(), nombre_pdf);
  return p;
}

void ImpresionDocumentoVenta::avisar(const QString& etiqueta, const QString& frase) {
  // Without rows there is no customer, number or total to announce, so nothing is sent.
  if (CImpfactura->vacio()) return;
  AvisoDocumento a;
  a.nit = texto("NIT");
  a.destinatario =
      kv::texto_valor(kv::valor_unico(fdm->Ketrova, "SELECT CLIE_NOTIFICA FROM CLIENTES WHERE TERC_NIT = ?", {a.nit}))
          .trimmed();
  a.asunto = etiqueta + texto("PREF") + texto("NUMERO");
  // The total is appended with no separator, so `frase` has to end with its own space or sign.
  a.frase = frase + total_aviso(kv::decimal_de(CImpfactura->valor(0, "TOTALFAC")));
  a.copia_distinta = doc_ == DocumentoVenta::Pedido;
  aviso_automatico(a);
}

std::optional<CorreoDocumento> ImpresionDocumentoVenta::correo_documento() {
  return correo_venta(texto("NIT"), texto("NOMTERCERO"), texto("VENDEDOR"),
                      etiqueta_correo() + texto("PREF") + texto("NUMERO"), frase_correo());
}

void ImpresionDocumentoVenta::AdvGlowButton2Click() {
  // The body is passed as a function because the phone, file name and PDF bytes are not known
  // here; they reach cuerpo_mensaje as arguments when the message is composed.
  enviar_whatsapp(this, texto("NIT"), camino_mensaje(),
                  [this](const QString& nit, const QString& telefono, const QString& archivo, const QByteArray& pdf) {
                    return cuerpo_mensaje(nit, telefono, archivo, pdf);
                  });
}

}  // namespace kv::ventas
