/*
 * Prints a delivery note copy by copy and lets other papers follow each printed copy: its
 * backorder, the delivery orders per warehouse and the article labels. FormCreate comes first,
 * since it loads the rows and sums that the header texts, the file name and the print all read.
 * imprimir drives the run: corrida draws the note through datos_remision and variante, and its
 * result decides whether to go on, skip the copy or stop. Other windows get their document through
 * fields of fdmfact, which are filled just before opening and cleared afterwards. The item objects
 * behind the drawing callbacks live in items_ until the next run.
 */
#include "sales/imprremision.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <nlohmann/json.hpp>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "net/nombres_seguros.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "platform/programa.h"
#include "sales/impresion_documento.h"
#include "sales/ordenes_bodega.h"
#include "ui/construir.h"
#include "ui/ventana.h"

using namespace kv::impresion;
using kv::ventas::ItemsRemision;

namespace {

constexpr int kTipoRemision = 32;
constexpr int kMarcaRemision = 232;
constexpr int kTipoOrdenBodega = 331;
// Kept in one place because FormCreate both reads the setting by this name and quotes it in its
// warning.
const QString kCopiasPredeterminadas = QStringLiteral("NUMERO DE COPIAS A IMPRIMIR DE FORMA PREDETERMINADA");

QString conf_remisiones(const QString& propiedad, const QString& defecto = QString()) {
  return configuracion_impresion("FACTURACION", "REMISIONES", propiedad, defecto);
}
QString conf_documentos_imprremision(const char* propiedad) {
  return configuracion_impresion("FACTURACION", "DOCUMENTOS", propiedad);
}

// The backorder the note left: the newest one crossed with it that still has something pending; 0 when none.
qlonglong pendiente_de(kv::Attachment& att, qlonglong id) {
  // MAX over no matching rows gives NULL, which converts to 0, so callers can test for 0 alone. If
  // backorders 5 and 8 both have something pending, 8 is taken.
  return kv::valor_unico(att,
                         "SELECT MAX(COFA_IDORI) FROM CONSOLIDADO_FALTANTES WHERE COFA_TIPOORI = 40 AND "
                         "COFA_TIPODES = 32 AND COFA_IDDES = ? AND COFA_CANTCR <> 0",
                         {id})
      .toLongLong();
}

}  // namespace

// The print of a stored customer delivery note (type 32) on its layout: the copies with the "printed" mark (AUDITORIA
// type 232) per copy that printed, the second printer's copy, the void picture, the article QR symbol and photo per
// line; then, per copy, the backorder the note left (Tfimprpendiente), one delivery order per warehouse of the note's
// lines on the warehouse's layout of type 331, and the labels window for the marked articles. The same run renders the
// PDF file "Remision No " + prefix + number + ".PDF" for the sends. The delivery-note view opens it through
// Tfdmfact.id_remision_impr.
Tfimprremision::Tfimprremision(QWidget* padre) : VentanaImpresion(padre) {
  setObjectName("fimprremision");
  setWindowTitle("Imprimir remisión");
  CImpfactura = new kv::ClientDataSet("CImpfactura", this);
  // The delivery orders use a dataset of their own, so loading one warehouse's lines leaves the
  // note's rows in CImpfactura untouched for the next copy.
  CImporden = new kv::ClientDataSet("CImporden", this);
  using namespace kv::ui;
  construir(this,
            columna({
                etiqueta(Label1, "Label1", "Prepare la impresora y presione Imprimir para generar la remisión"),
                fila({etiqueta("Número de copias a imprimir:"), nuevo<QSpinBox>(Copias, "Copias",
                                                                                [](QSpinBox* s) {
                                                                                  s->setMinimum(1);
                                                                                  s->setMaximum(99);
                                                                                })}),
                casilla(ckpend, "ckpend", "Imprimir pendiente por entregar"),
                casilla(ckOrden, "ckOrden", "Imprimir orden de entrega por bodega"),
                fila({boton(SpeedButton1, "SpeedButton1", "F2: Imprimir"),
                      boton(AdvGlowButton1, "AdvGlowButton1", "F12:Email"),
                      boton(AdvGlowButton2, "AdvGlowButton2", "F7:Whatsapp"), boton(SBSalir, "SBSalir", "Esc:Salir")}),
            }));
  // Both boxes stay hidden until FormCreate knows whether this note has a backorder and whether
  // orders are configured.
  ckpend->hide();
  ckOrden->hide();
  kv::al_pulsar(SpeedButton1, [this] { SpeedButton1Click(); });
  kv::al_pulsar(AdvGlowButton1, [this] { AdvGlowButton1Click(); });
  kv::al_pulsar(AdvGlowButton2, [this] { AdvGlowButton2Click(); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
  colocar_centrada(345, 185, 140, 150);
  usar_esquema(Esquema::Completo);
  tipo_documento = kTipoRemision;
  marca_impresion = kMarcaRemision;
  setFocusProxy(Copias);
}

Tfimprremision::~Tfimprremision() = default;

std::optional<kv::impresion::CorreoDocumento> Tfimprremision::correo_documento() {
  // The subject names the note, so the customer can tell one from another.
  return kv::ventas::correo_venta(texto("NIT"), texto("NOMTERCERO"), texto("VENDEDOR"),
                                  "-REMISION No " + texto("PREF") + texto("NUMERO"),
                                  "Adjunto remision expedida a su nombre.");
}

namespace {

// The message of a note: one JSON object, its members in the service's order.
QByteArray cuerpo_mensaje_remision(const QString& nit, const QString& telefono, const QString& remision,
                                   const QString& archivo, const QByteArray& pdf) {
  // ordered_json keeps the members as they are inserted; the plain json type would sort them by
  // name.
  nlohmann::ordered_json j;
  j["clientId"] = nit.toStdString();
  j["phone"] = telefono.toStdString();
  j["message"] = ("Estamado cliente, adjunto la remisión No. " + remision +
                  " generada a su nombre. quedamos a su disposición para seguirle atendiendo.")
                     .toStdString();
  j["fileName"] = archivo.toStdString();
  // JSON text cannot carry raw bytes, so the file travels as Base64.
  j["pdfBase64"] = pdf.toBase64().toStdString();
  return QByteArray::fromStdString(j.dump());
}

}  // namespace

void Tfimprremision::AdvGlowButton2Click() {
  // Read now and captured by value, so the message body does not depend on the rows at the time it
  // is built.
  const QString remision = texto("PREF") + texto("NUMERO");
  kv::ventas::enviar_whatsapp(
      this, texto("NIT"), "/send-message",
      [remision](const QString& nit, const QString& telefono, const QString& archivo, const QByteArray& pdf) {
        return cuerpo_mensaje_remision(nit, telefono, remision, archivo, pdf);
      });
}

// Reads the first row, where the header values are taken from, and gives blank text when there are
// no rows, so callers need no check of their own.
QString Tfimprremision::texto(const char* columna) const {
  if (CImpfactura->vacio()) return {};
  return kv::texto_valor(CImpfactura->valor(0, columna)).trimmed();
}

// Settings come first, then the rows, then what is derived from them: the boxes, the file name and
// finally the notice. It returns true even when the note has no rows; only the notice is left out
// then.
bool Tfimprremision::FormCreate() {
  fdm->ConfigurarProviders(this);
  formato_general = false;
  imprimir_ceros = conf_documentos_imprremision("IMPRIMIR CANTIDADES Y PRECIOS EN CERO") == "SI";
  previsualizar = configuracion_impresion(fdm->modulo, "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
  observaciones_memo = conf_documentos_imprremision("IMPRIMIR CAMPO OBSERVACIONES COMO TIPO MEMO") == "SI";
  // The copies box needs a whole number of 1 or more; anything else starts it at 1 and says which setting.
  const QString copias = conf_remisiones(kCopiasPredeterminadas, "1").trimmed();
  bool numero = false;
  const int n = copias.toInt(&numero);
  // "3" gives 3, while "0", "2.5" and blank text give 1 with the warning below. The box itself
  // cuts anything above 99.
  Copias->setValue(numero && n >= 1 ? n : 1);
  if (!numero || n < 1)
    fdm->mostrar_advertencia("La configuración FACTURACION / REMISIONES \"" + kCopiasPredeterminadas +
                             "\" no es un número entero de 1 o más (\"" + copias + "\"): se imprime 1 copia.");

  id_remision = fdmfact->id_remision_impr;
  id_documento = id_remision.toLongLong();
  documento_anulado =
      kv::texto_valor(
          kv::valor_unico(fdm->Ketrova, "SELECT REVT_ANULADO FROM REMISIONES_VENTA WHERE REVT_ID = ?", {id_documento}))
          .trimmed() == "S";
  // The blank warehouse loads the whole note; imprimir_ordenes calls the same function with a
  // warehouse code to get one part of it.
  sumas = kv::ventas::abrir_filas_remision(*CImpfactura, fdm->Ketrova, id_documento, QString(),
                                           conf_remisiones("ORDENAR ITEMS POR CODIGO DE ARTICULO") == "GRUPO");

  const QString orden = conf_remisiones("GENERAR ORDEN DE ENTREGA POR BODEGA AL IMPRIMIR");
  // The setting has three outcomes: "NO" hides the box, "SI" shows it ticked, and any other value,
  // blank included, shows it unticked so that the user decides.
  ordenes_bodega = orden != "NO";
  ckOrden->setVisible(ordenes_bodega);
  ckOrden->setChecked(orden == "SI");

  // The database is asked for the backorder only when the note's rows carry a PENDIENTE text.
  const bool hay_pendiente = !texto("PENDIENTE").isEmpty() && pendiente_de(fdm->Ketrova, id_documento) != 0;
  ckpend->setVisible(hay_pendiente);
  ckpend->setChecked(hay_pendiente);

  fdmfact->id_remision_impr.clear();
  // Has to be set before the notice, because corrida builds the PDF path from this name.
  nombre_pdf = kv::net::nombre_seguro("Remision No " + texto("PREF") + texto("NUMERO"));
  segunda_impresora = false;
  // The notice of the new note, before the window shows.
  if (!CImpfactura->vacio()) {
    kv::impresion::AvisoDocumento a;
    a.nit = texto("NIT");
    a.destinatario =
        kv::texto_valor(kv::valor_unico(fdm->Ketrova, "SELECT CLIE_NOTIFICA FROM CLIENTES WHERE TERC_NIT = ?", {a.nit}))
            .trimmed();
    a.asunto = "-REMISION No " + texto("PREF") + texto("NUMERO");
    // The total is written with one decimal in the current locale's separators, so 1500 reads as
    // 1500 plus one zero decimal.
    a.frase = "Adjunto remisión expedida a su nombre por valor de " +
              QLocale().toString(kv::decimal_de(CImpfactura->valor(0, "TOTALFAC")).redondeado(1).toDouble(), 'f', 1);
    aviso_automatico(a);
  }
  return true;
}

// Makes the object that answers a layout's items for one set of rows. items_ owns it through a
// unique_ptr, so the returned reference stays good while later copies and warehouses add more
// objects; only clearing items_ ends it.
ItemsRemision& Tfimprremision::nuevos_items(const kv::ClientDataSet& filas, const kv::ventas::SumasRemision& s,
                                            int entrelinea) {
  kv::ventas::AjustesRemision aj;
  aj.observaciones_memo = observaciones_memo;
  items_.push_back(std::make_unique<ItemsRemision>(fdm->Ketrova, id_documento, filas, s, aj));
  ItemsRemision& items = *items_.back();
  items.lineas_pagina = [this] { return lineas_pagina(); };
  items.entrelinea = entrelinea;
  // The copy's name is answered here from the note's type and id; the remaining common items go to
  // the window's item_comun.
  items.comun = [this](const QString& d) {
    if (d == "NOMBRE COPIA") return ValorItem::texto(fdmfact->nombre_copia(kTipoRemision, int(id_documento)));
    return item_comun(d);
  };
  return items;
}

// The callbacks hold a plain pointer into items_, so the result must be used up before imprimir
// clears that list again.
DatosImpresion Tfimprremision::datos_remision(const FormatoImpresion& f) {
  ItemsRemision* items = &nuevos_items(*CImpfactura, sumas, f.formato.FORM_ENTRELINEA);
  DatosImpresion d;
  d.encabezado = [items](const QString& dato) { return items->encabezado(dato); };
  GrupoDetalle g;
  g.filas = CImpfactura->registros();
  g.valor = [items](const QString& dato, int fila) { return items->detalle(dato, fila); };
  d.detalle = {std::move(g)};
  d.anulado = documento_anulado;
  d.ruta_anulado = kv::ruta_instalacion(fdm->diraplicacion(), "anulado.bmp");
  // The void picture reaches the lowest item of the note's own layout, also on the general one.
  if (f.formato.PREF_PRE != texto("PREF"))
    if (auto propio = cargar_formato(fdm->Ketrova, kTipoRemision, texto("PREF")))
      d.alto_anulado = propio->max_posy_impresos();
  return d;
}

// The note's drawing rules in one place; imprimir_ordenes starts from them and changes only what
// differs for a delivery order.
Variante Tfimprremision::variante() const {
  Variante v;
  v.locale = QLocale();
  v.imprimir_ceros = imprimir_ceros;
  v.numero = FormaNumero::CeroOculto;
  v.items_pasan = {"TOTAL FACTURA"};
  v.repetir_lineas = true;
  v.detalle_con_cierre = true;
  return v;
}

// Each call builds fresh items and data, which lets the same copy be drawn a second time for the
// second printer.
ResultadoImpresion Tfimprremision::corrida(const FormatoImpresion& f, const QString& impresora) {
  Preparacion p;
  p.codigo_impresora = impresora;
  p.previsualizar = previsualizar == "SI";
  p.ofrecer_opciones = !solo_pdf && p.previsualizar;
  p.titulo = "Remisión No. " + texto("PREF") + texto("NUMERO");
  p.solo_pdf = solo_pdf;
  p.ruta_pdf = ruta_pdf(fdm->diraplicacion(), nombre_pdf);
  return imprimir_formato(f, variante(), datos_remision(f), p);
}

void Tfimprremision::imprimir() {
  // Safe to drop here because no printout is under way yet; doing it between copies would also be
  // possible only after the callbacks are finished.
  items_.clear();
  const QString segunda = conf_remisiones("CODIGO DE LA SEGUNDA IMPRESORA");
  for (int copia = 0; copia < Copias->value(); ++copia) {
    segunda_impresora = false;
    // The layout is loaded again for each copy, and a missing one skips just that copy after the
    // message.
    const std::optional<FormatoImpresion> f = cargar_formato(
        fdm->Ketrova, kTipoRemision, prefijo_formato(formato_general, texto("PREF")), OrdenDatos::PorLiquida);
    if (!f) {
      kv::dialogos().mensaje(this, kv::TipoMensaje::Informacion, kv::nombre_programa(), kSinFormato);
      continue;
    }
    ResultadoImpresion r = corrida(*f, f->formato.FORM_IMPRE);
    // A missing printer leaves at once and skips fin_de_comando, whereas the break for a failed
    // layout still reaches it.
    if (r == ResultadoImpresion::SinImpresora) return;
    // A layout that cannot be drawn fails every copy alike: its message was shown once.
    if (r == ResultadoImpresion::Fallo) break;
    // A cancelled options dialog is a copy not printed: no mark, and nothing follows it.
    if (r != ResultadoImpresion::Impreso) continue;
    escribir_marca(texto("PREF") + texto("NUMERO"));
    if (segunda != "Predeterminada" && !solo_pdf) {
      segunda_impresora = true;
      // The second printer replaces the layout's only when the layout names one.
      r = corrida(*f, f->formato.FORM_IMPRE.isEmpty() ? QString() : segunda);
      segunda_impresora = false;
      if (r == ResultadoImpresion::SinImpresora) return;
    }
    avisar_faltantes();
    // isVisible also needs the window itself to be on screen, so a run made before it is shown
    // prints neither the backorder nor the delivery orders, even with the boxes ticked.
    if (ckpend->isVisible() && ckpend->isChecked()) imprimir_pendiente();
    if (ordenes_bodega && ckOrden->isVisible() && ckOrden->isChecked() && !imprimir_ordenes()) return;
    abrir_rotulos();
  }
  fin_de_comando();
}

// Joins what the item objects could not supply into one warning, naming each entry once: two
// objects that both lack the same picture give one mention.
void Tfimprremision::avisar_faltantes() {
  QStringList faltantes;
  for (const auto& i : items_)
    for (const QString& f : i->faltantes)
      if (!faltantes.contains(f)) faltantes << f;
  // Emptied after reading, so the warning after the next copy or the delivery orders tells only
  // what was missing there.
  for (auto& i : items_) i->faltantes.clear();
  if (!faltantes.isEmpty()) fdm->mostrar_advertencia("La remisión se imprimió sin: " + faltantes.join("; ") + ".");
}

void Tfimprremision::imprimir_pendiente() {
  // Without a crossing that still has something pending there is no backorder to print.
  const qlonglong id = pendiente_de(fdm->Ketrova, id_documento);
  if (id == 0) return;
  // The cut-off is the note's own date, so a reprint asks for the quantities as of that day;
  // without rows the invalid date makes the backorder window use today.
  fdmfact->fecha_pendiente_impr = CImpfactura->vacio() ? QDate() : CImpfactura->valor(0, "FECHA").toDate();
  fdmfact->id_pendiente_impr = QString::number(id);
  fdmfact->solo_pendientes_impr = true;
  if (QWidget* w = kv::crear_ventana("Tfimprpendiente", this)) kv::ejecutar_modal(w);
  // The backorder window clears these fields when it reads them; clearing again covers the case
  // where no window could be created.
  fdmfact->id_pendiente_impr.clear();
  fdmfact->fecha_pendiente_impr = QDate();
  fdmfact->solo_pendientes_impr = false;
}

// Gives false only when the orders' run reports that it could not go on, and imprimir then stops
// the remaining copies as well.
bool Tfimprremision::imprimir_ordenes() {
  const bool por_grupo = conf_remisiones("ORDENAR ITEMS POR CODIGO DE ARTICULO") == "GRUPO";
  // Shared by the two callbacks below: abrir fills it for a warehouse and items reads it, so the
  // rows have to be opened before the items are made.
  kv::ventas::SumasRemision s;
  kv::ventas::OrdenesBodega o;
  o.tipo_formato = kTipoOrdenBodega;
  // COALESCE turns lines without a warehouse into a blank code, so they form a group of their own
  // instead of a NULL.
  o.sql_bodegas = "SELECT DISTINCT COALESCE(BODE_COD, '') FROM REMISIONES_VENTA_DETALLE WHERE REVT_ID = ?";
  o.id_documento = id_documento;
  o.filas = CImporden;
  o.abrir = [&](const QString& bodega, const FormatoImpresion&) {
    s = kv::ventas::abrir_filas_remision(*CImporden, fdm->Ketrova, id_documento, bodega, por_grupo);
  };
  // Uses the order's own item functions, encabezado_orden and detalle_orden, on the warehouse's
  // rows, while the void picture still follows the state of the whole note.
  o.items = [&](const FormatoImpresion& f, DatosImpresion& d, Variante& v) {
    ItemsRemision* items = &nuevos_items(*CImporden, s, f.formato.FORM_ENTRELINEA);
    d.encabezado = [items](const QString& dato) { return items->encabezado_orden(dato); };
    GrupoDetalle g;
    g.filas = CImporden->registros();
    g.valor = [items](const QString& dato, int fila) { return items->detalle_orden(dato, fila); };
    d.detalle = {std::move(g)};
    d.anulado = documento_anulado;
    d.ruta_anulado = kv::ruta_instalacion(fdm->diraplicacion(), "anulado.bmp");
    v = variante();
    v.texto = FormaTexto::Completa;
    v.items_pasan = {"TOTAL FACTURA", "TOTAL A PAGAR"};
    v.detalle_con_cierre = false;
  };
  if (!kv::ventas::imprimir_ordenes_bodega(*this, o)) return false;
  avisar_faltantes();
  return true;
}

// Opens the labels window only if the setting is "SI", at least one line has a marked article and
// the note can be read.
void Tfimprremision::abrir_rotulos() {
  if (configuracion_impresion("FACTURACION", "FACTURAS",
                              "IMPRIMIR AUTOMATICAMENTE ROTULOS DE ARTICULOS FACTURADOS MARCADOS") != "SI")
    return;
  // Counts lines rather than articles, so one marked article on two lines gives 2; only zero or
  // not zero matters here.
  const int marcados =
      kv::valor_unico(fdm->Ketrova,
                      "SELECT COUNT(*) FROM REMISIONES_VENTA_DETALLE D JOIN ARTICULO A ON A.ARTI_COD = "
                      "D.ARTI_COD WHERE D.REVT_ID = ? AND A.ARTI_IMPLABF = 'S'",
                      {id_documento})
          .toInt();
  if (marcados == 0) return;
  const auto nota =
      kv::filas(fdm->Ketrova, "SELECT PREF_PRE, REVT_NUMERO, REVT_NOMCLIENTE FROM REMISIONES_VENTA WHERE REVT_ID = ?",
                {id_documento});
  if (nota.empty()) return;
  // FormCreate blanked this field, so it is filled again from the kept id for the labels window
  // and cleared once that closes.
  fdmfact->id_remision_impr = id_remision;
  // Prefix and number are joined without a space and the customer's name follows, as in "RM000003
  // " plus the name.
  fdmArt->titulo_rotulos = kv::texto_valor(nota[0][0]).trimmed() + kv::texto_valor(nota[0][1]).trimmed() + " " +
                           kv::texto_valor(nota[0][2]).trimmed();
  if (QWidget* w = kv::crear_ventana("Tfimprarticulo", this)) kv::ejecutar_modal(w);
  fdmfact->id_remision_impr.clear();
}
