/*
 * Prepares, submits and prints one sales return, and produces its PDF for the e-mail and the
 * message. FormCreate takes the id left in fdmfact, sets the boxes, reads the rows and then
 * submits the return, in that order, because the submission reads its data from the rows. From
 * then on imprimir and generar_pdf each choose between the provider's PDF and the return's own
 * layout by the same conditions. Layout prints get their values through callbacks into the objects
 * kept in items_, which therefore have to outlive the print. CImpfactura, sumas and the currency
 * box go together: a change of the box means reading the rows again.
 */
#include "sales/imprdevolucion.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <nlohmann/json.hpp>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmfact.h"
#include "data/fb.h"
#include "data/ventanas.h"
#include "einvoice/envio.h"
#include "einvoice/modulo_proveedor.h"
#include "einvoice/representacion_proveedor.h"
#include "einvoice/rutas.h"
#include "net/nombres_seguros.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "platform/programa.h"
#include "printing/documento_soporte.h"
#include "printing/impresoras.h"
#include "printing/setupform.h"
#include "sales/impresion_documento.h"
#include "ui/construir.h"
#include "ui/ventana.h"

using namespace kv::impresion;
using kv::ventas::ItemsDevolucion;

namespace {

// Also the layout type under which the return's layouts are loaded; the delivery orders use the
// next constant, with the warehouse code in place of the prefix.
constexpr int kTipoDevolucion = 33;
constexpr int kTipoOrdenDevolucion = 333;
const QString kSinFormatoDevolucion = QStringLiteral("No se encontró el formato de impresión de la devolución");

// Reads under FACTURACION whatever module is open, unlike the preview setting, which FormCreate
// looks up under the current module.
QString conf_facturas(const QString& propiedad, const QString& defecto = QString()) {
  return configuracion_impresion("FACTURACION", "FACTURAS", propiedad, defecto);
}
QString conf_documentos(const QString& propiedad) {
  return configuracion_impresion("FACTURACION", "DOCUMENTOS", propiedad);
}

void informar(QWidget* padre, const QString& texto) {
  kv::dialogos().mensaje(padre, kv::TipoMensaje::Informacion, kv::nombre_programa(), texto);
}

// The number of a document without its leading zeros.
QString sin_ceros_imprdevolucion(const QString& t) {
  // "000123" becomes "123"; a text that is not a whole number, such as "A12", comes back trimmed
  // but otherwise unchanged.
  bool ok = false;
  const qlonglong n = t.trimmed().toLongLong(&ok);
  return ok ? QString::number(n) : t.trimmed();
}

// The providers whose representation does not come from the provider's library.
const QStringList kProveedoresSinLibreria = {"SI",          "CARVAJAL", "DATAICO",    "DIANKETROVA",
                                             "FACTURATECH", "FACTURA1", "DISPAPELES", "PLEMSI"};

// Looks at the first five bytes, not at the file name. A file that cannot be opened or is shorter
// gives false.
bool es_pdf(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-";
}

}  // namespace

// The print of a stored sales return (type 33). Its creation prepares the print (the return's CUDE, the currency box,
// the payment voucher and delivery-order boxes, the copies) and is where the return is submitted as an electronic
// credit note (enviar_nota_credito). "F2: Imprimir" prints the provider's graphical representation of a return already
// sent (the PDF kept with the return, or the one the provider's library hands out) when so configured, otherwise the
// return's layout (type 33, its prefix; "EXTR" in foreign currency, "0000" after F10) with its copies and the posting
// lines of both books, then the payment voucher and one delivery order per warehouse (type 333). "F12:Email" and
// "F7:Whatsapp" send its PDF "Devolucion No " + prefix + number + ".PDF". The return view opens it through
// Tfdmfact.id_devolucion_impr.
Tfimprdevolucion::Tfimprdevolucion(QWidget* padre) : VentanaImpresion(padre) {
  setObjectName("fimprdevolucion");
  setWindowTitle("Imprimir devolución");
  CImpfactura = new kv::ClientDataSet("CImpfactura", this);
  CImporden = new kv::ClientDataSet("CImporden", this);
  using namespace kv::ui;
  construir(this,
            columna({
                etiqueta(Label1, "Label1", "Prepare la impresora y presione Imprimir para generar la devolución"),
                fila({etiqueta("Número de copias a imprimir:"), nuevo<QSpinBox>(Copias, "Copias",
                                                                                [](QSpinBox* s) {
                                                                                  s->setMinimum(1);
                                                                                  s->setMaximum(99);
                                                                                })}),
                casilla(ckmoneda, "ckmoneda", "Imprimir devolución en moneda extranjera"),
                casilla(ckOrden, "ckOrden", "Imprimir orden de entrega por bodega"),
                casilla(ckBono, "ckBono", "Imprimir bono de pago"),
                fila({boton(SpeedButton1, "SpeedButton1", "F2: Imprimir"),
                      boton(AdvGlowButton1, "AdvGlowButton1", "F12:Email"),
                      boton(AdvGlowButton2, "AdvGlowButton2", "F7:Whatsapp"), boton(SBSalir, "SBSalir", "Esc:Salir")}),
            }));
  // The three boxes start hidden and FormCreate shows those that apply. The print tests visibility
  // as well as the tick for the voucher and the orders.
  ckmoneda->hide();
  ckOrden->hide();
  ckBono->hide();
  kv::al_pulsar(SpeedButton1, [this] { SpeedButton1Click(); });
  kv::al_pulsar(AdvGlowButton1, [this] { AdvGlowButton1Click(); });
  kv::al_pulsar(AdvGlowButton2, [this] { AdvGlowButton2Click(); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
  // Qt emits clicked for the user's action and not for setChecked, so FormCreate can preset the
  // box without reading the rows an extra time.
  connect(ckmoneda, &QCheckBox::clicked, this, [this] { kv::proteger([this] { ckmonedaClick(); }); });
  colocar_centrada(345, 182, 140, 150);
  usar_esquema(Esquema::Completo);
  tipo_documento = kTipoDevolucion;
  setFocusProxy(Copias);
}

// Defined here, where ItemsDevolucion is a complete type, which the owning pointers in items_ need
// in order to delete their objects.
Tfimprdevolucion::~Tfimprdevolucion() = default;

// Takes the column from the first row, so it suits values that belong to the whole return. Without
// rows it gives an empty text, and names and titles built from it lose that part.
QString Tfimprdevolucion::texto(const char* columna) const {
  if (CImpfactura->vacio()) return {};
  return kv::texto_valor(CImpfactura->valor(0, columna)).trimmed();
}

// Replaces the rows and their sums together. The currency box, por_grupo_ and id_documento must be
// set before the call, since the query depends on them.
void Tfimprdevolucion::abrir_filas() {
  sumas = kv::ventas::abrir_filas_devolucion(*CImpfactura, fdm->Ketrova, id_documento, ckmoneda->isChecked(), {},
                                             por_grupo_);
}

bool Tfimprdevolucion::FormCreate() {
  fdm->ConfigurarProviders(this);
  // The id is handed over through fdmfact and cleared at once, so that a later window does not
  // pick up this return by accident.
  id_documento = fdmfact->id_devolucion_impr.trimmed().toLongLong();
  fdmfact->id_devolucion_impr.clear();
  // No value means the queues could not be read, and an empty list means there are none. Each has
  // its own message, and both stop the creation before anything is read or submitted.
  const auto colas = verificar_colas();
  if (!colas || colas->empty()) {
    informar(this, colas ? kSinImpresoras : kErrorImpresoras);
    return false;
  }
  formato_general = false;
  solo_pdf = false;
  imprimir_ceros = conf_documentos("IMPRIMIR CANTIDADES Y PRECIOS EN CERO") == "SI";
  observaciones_memo = conf_documentos("IMPRIMIR CAMPO OBSERVACIONES COMO TIPO MEMO") == "SI";
  previsualizar = configuracion_impresion(fdm->modulo, "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
  // One copy unless the print is automatic and the setting holds a whole number of at least 1;
  // "abc" or "0" leaves it at 1. The spin box caps the value at 99.
  int copias = 1;
  if (fdmfact->impresion_automatica) {
    bool ok = false;
    const int n = conf_facturas("NUMERO DE COPIAS A IMPRIMIR DE LA FACTURA AUTOMATICAMENTE").trimmed().toInt(&ok);
    if (ok && n >= 1) copias = n;
  }
  Copias->setValue(copias);

  // The columns are read by position below, so a change in the order of the select list has to be
  // carried over to the indexes.
  const auto dev = kv::filas(fdm->Ketrova,
                             "SELECT DEVT_ANULADO, DEVT_NRONCE, DEVT_TRM, DEVT_REMID, DEVT_FACTID "
                             "FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = ?",
                             {id_documento});
  if (!dev.empty()) {
    documento_anulado = kv::texto_valor(dev[0][0]).trimmed() == "S";
    cude_devolucion = kv::texto_valor(dev[0][1]).trimmed();
    const QVariant trm = dev[0][2];
    // A null rate or a rate of exactly 1 keeps the currency box hidden and unticked; a rate of
    // 4000, for example, shows it, ticked or not as configured.
    if (!trm.isNull() && kv::decimal_de(trm) != kv::Decimal(1)) {
      ckmoneda->show();
      ckmoneda->setChecked(
          conf_facturas("IMPRIMIR EN MONEDA EXTRANJERA DE FORMA PREDETERMINADA SI TRM DIFERENTE DE 1") == "SI");
    }
    id_factura_ = dev[0][4].toLongLong();
  }
  // The box appears, already ticked, when at least one voucher refers to this return; reference
  // type 33 keeps out vouchers of an invoice with the same id.
  const bool bono =
      kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM BONOS_PAGO WHERE BOPA_TIPOREF = 33 AND BOPA_FACTURA = ?",
                      {id_documento})
          .toInt() > 0;
  ckBono->setVisible(bono);
  ckBono->setChecked(bono);
  // Any value but "NO" turns the delivery orders on, so an unset configuration does too.
  ordenes_entrega = conf_facturas("GENERAR ORDEN DE ENTREGA POR BODEGA AL IMPRIMIR") != "NO";
  ckOrden->setVisible(ordenes_entrega);
  ckOrden->setChecked(ordenes_entrega);
  por_grupo_ = conf_documentos("ORDENAR ITEMS POR CODIGO DE ARTICULO") == "GRUPO";
  abrir_filas();

  // Comes after abrir_filas because the submission takes the delivery note and the total from the
  // rows. The window opens whether or not the return was sent.
  if (!dev.empty()) enviar_nota_credito();
  return true;
}

// Fills the sender's request from the return, lets it run, and copies back what later prints need:
// the provider's data, the PDF name and a new code.
void Tfimprdevolucion::enviar_nota_credito() {
  // The sender decides whether the return goes now (not void, no code, not from a delivery note, automatic
  // sending or the send-anyway flag, which it clears on every path) and runs the route its provider row names.
  kv::fe::Envio e;
  e.db = &fdm->Ketrova;
  e.dir_instalacion = fdm->diraplicacion();
  e.usuario = fdm->usuario;
  e.tipo = kTipoDevolucion;
  e.id = id_documento;
  e.remision_vista = texto("REMISION");
  e.forzado = &fdmfact->enviar_fe_forzado;
  e.moneda_extranjera = ckmoneda->isChecked();
  e.total = CImpfactura->vacio() ? kv::Decimal() : kv::decimal_de(CImpfactura->valor(0, "TOTALFAC"));
  e.mensaje = [](const QString& t) { kv::mostrar(t); };
  e.aviso = [](const QString& t) { fdm->mostrar_advertencia(t); };
  // While this flag is up, preparacion picks the printer configured for electronic invoices. It is
  // lowered right after the print so that the paper copies go to the layout's own printer.
  e.representar = [this](const QString& nombre, const QString& formato, bool) {
    impresora_fe = true;
    const bool escrito = escribir_pdf(formato, nombre);
    impresora_fe = false;
    return escrito;
  };
  // Builds the PDF on the layout that F2 would use for this currency. An empty path tells the
  // sender that there is no file.
  e.pdf_correo = [this]() -> QString {
    const QString nombre = kv::net::nombre_seguro("Devolucion No " + texto("PREF") + texto("NUMERO"));
    const QString clave =
        ckmoneda->isChecked() ? QStringLiteral("EXTR") : prefijo_formato(formato_general, texto("PREF"));
    return escribir_pdf(clave, nombre) ? ruta_pdf(fdm->diraplicacion(), nombre) : QString();
  };
  kv::fe::enviar(e);
  impresora_fe = false;
  // Without a provider the members keep their earlier values.
  if (e.proveedor.encontrado) {
    token_fe = e.proveedor.token_fe;
    clave_fe = e.proveedor.clave_fe;
    proveedor_fe = e.proveedor.clave;
    url_fe = e.proveedor.url_fe;
  }
  // A name set here is kept by imprimir and generar_pdf when they take the provider's PDF, as both
  // build one of their own just when it is empty.
  if (!e.nombre_pdf.isEmpty()) nombre_pdf = e.nombre_pdf;
  // A code stored now is printed with the return.
  if (!documento_anulado && !e.codigo.isEmpty() && e.codigo != cude_devolucion) {
    // The rows were read before the submission, so they are read again. The new code also reaches
    // the item objects, which nuevos_items creates later from cude_devolucion.
    cude_devolucion = e.codigo;
    abrir_filas();
  }
}

// Writes the return to a PDF without touching the solo_pdf member, so a submission does not change
// how the next F2 runs. True needs both a finished print and a file on disk.
bool Tfimprdevolucion::escribir_pdf(const QString& clave, const QString& nombre) {
  const std::optional<FormatoImpresion> f =
      cargar_formato(fdm->Ketrova, kTipoDevolucion, clave, OrdenDatos::PorLiquida);
  if (!f) return false;
  Preparacion p = preparacion(*f);
  p.solo_pdf = true;
  p.ruta_pdf = ruta_pdf(fdm->diraplicacion(), nombre);
  return imprimir_formato(*f, variante(), datos_devolucion(*f), p) == ResultadoImpresion::Impreso &&
         QFile::exists(p.ruta_pdf);
}

// Common settings for the return's paper and PDF runs; the callers add the PDF path or the options
// dialog. The delivery orders build their own.
Preparacion Tfimprdevolucion::preparacion(const FormatoImpresion& f) const {
  Preparacion p;
  p.codigo_impresora = f.formato.FORM_IMPRE;
  if (impresora_fe) {
    const QString fe = conf_facturas("IMPRESORA PREDETERMINADA PARA FACTURAS ELECTRONICAS").trimmed();
    if (!fe.isEmpty()) {
      // The setting holds a queue name while FORM_IMPRE holds a printer code, so the flag tells
      // the print which of the two it got.
      p.codigo_impresora = fe;
      p.codigo_es_nombre = true;
    }
  }
  p.previsualizar = previsualizar == "SI";
  p.titulo = "Devolucion en venta No. " + texto("PREF") + texto("NUMERO");
  return p;
}

// Amounts and sums both depend on the currency, so the whole set is read again instead of
// converting the rows in place.
void Tfimprdevolucion::ckmonedaClick() { abrir_filas(); }

std::optional<CorreoDocumento> Tfimprdevolucion::correo_documento() {
  const kv::Decimal total = CImpfactura->vacio() ? kv::Decimal() : kv::decimal_de(CImpfactura->valor(0, "TOTALFAC"));
  return kv::ventas::correo_venta(
      texto("NIT"), texto("NOMTERCERO"), texto("VENDEDOR"), "-DEVOLUCION No " + texto("PREF") + texto("NUMERO"),
      "Adjunto devolución expedida a su nombre por valor de " + kv::ventas::total_aviso(total));
}

namespace {

QByteArray cuerpo_mensaje_devolucion(const QString& nit, const QString& telefono, const QString& devolucion,
                                     const QString& archivo, const QByteArray& pdf) {
  // The ordered variant keeps the keys in the order they are assigned, where the default json type
  // would sort them by name.
  nlohmann::ordered_json j;
  j["clientId"] = nit.toStdString();
  j["phone"] = telefono.toStdString();
  j["message"] = ("Estimado cliente, adjunto la devolución No. " + devolucion +
                  " generada a su nombre. Quedamos a su disposición para seguirle atendiendo.")
                     .toStdString();
  j["fileName"] = archivo.toStdString();
  j["pdfBase64"] = pdf.toBase64().toStdString();
  return QByteArray::fromStdString(j.dump());
}

}  // namespace

void Tfimprdevolucion::AdvGlowButton2Click() {
  // Put together before the call and captured by value, so the callback does not depend on the
  // rows when it builds the body.
  const QString devolucion = texto("PREF") + texto("NUMERO");
  kv::ventas::enviar_whatsapp(
      this, texto("NIT"), "/send-message",
      [devolucion](const QString& nit, const QString& telefono, const QString& archivo, const QByteArray& pdf) {
        return cuerpo_mensaje_devolucion(nit, telefono, devolucion, archivo, pdf);
      });
}

void Tfimprdevolucion::imprimir() {
  // Drops the item objects of the previous run. Their addresses are held by that run's callbacks,
  // so this must not happen while a print is under way.
  items_.clear();
  const auto dev = kv::filas(fdm->Ketrova,
                             "SELECT PREF_PRE, DEVT_NUMERO, DEVT_NRONCE, DEVT_REPGRA FROM DEVOLUCIONES_VENTAS "
                             "WHERE DEVT_ID = ?",
                             {id_documento});
  // The return no longer exists or the window got no valid id; nothing is printed.
  if (dev.empty()) return;
  if (nombre_pdf.isEmpty())
    nombre_pdf = kv::net::nombre_seguro("Devolucion No " + kv::texto_valor(dev[0][0]).trimmed() +
                                        sin_ceros_imprdevolucion(kv::texto_valor(dev[0][1])));
  // Three conditions lead to the provider's PDF: the return has a code, the setting is "SI", and
  // F10 was not pressed. F10 is thus the way to the layout for a return already sent.
  if (!kv::texto_valor(dev[0][2]).trimmed().isEmpty() &&
      conf_facturas("IMPRIMIR REPRESENTACION GRAFICA AUTOMATICAMENTE AL ENVIAR FACTURA") == "SI" && !formato_general) {
    representacion();
    return;
  }
  imprimir_formato_devolucion();
}

bool Tfimprdevolucion::imprimir_pdf_representacion(const QString& ruta) {
  // The file must be a PDF before it reaches a printer.
  if (!es_pdf(ruta)) {
    informar(this, "La representación gráfica de la devolución no es un archivo PDF: no se imprimió.");
    return false;
  }
  RvSystem1.colas = colas_instaladas();
  RvSystem1.titulo_trabajo = "Devolucion en venta No. " + texto("PREF") + texto("NUMERO");
  // Only the starting value; the options dialog may change it, and the loop below reads it after
  // the dialog is accepted.
  RvSystem1.copias = 1;
  TdtSetupForm opciones(&RvSystem1, this);
  if (kv::dialogos().ejecutar(&opciones) != QDialog::Accepted) return false;
  QString error;
  // One job per copy, and at least one. The first failure is shown and ends the loop, though
  // copies already queued still print.
  for (int i = 0; i < std::max(1, RvSystem1.copias); ++i)
    if (!kv::fe::imprimir_pdf_cups(RvSystem1.cola_efectiva(), RvSystem1.titulo_trabajo, ruta, &error)) {
      informar(this, error);
      return false;
    }
  return true;
}

bool Tfimprdevolucion::por_representacion() {
  // Reads the code from the database instead of cude_devolucion, so a code stored since the window
  // opened counts.
  const QString cude = kv::texto_valor(
      kv::valor_unico(fdm->Ketrova, "SELECT DEVT_NRONCE FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = ?", {id_documento}));
  return !cude.trimmed().isEmpty() &&
         conf_facturas("IMPRIMIR REPRESENTACION GRAFICA AUTOMATICAMENTE AL ENVIAR FACTURA") == "SI" && !formato_general;
}

QString Tfimprdevolucion::generar_pdf() {
  // A return that does not qualify for the provider's PDF goes through the base class, on its own
  // layout.
  if (!por_representacion()) return VentanaImpresion::generar_pdf();
  // The e-mail and the message send the provider's representation, as F2 prints it.
  solo_pdf = false;
  if (nombre_pdf.isEmpty()) nombre_pdf = kv::net::nombre_seguro("Devolucion No " + texto("PREF") + texto("NUMERO"));
  const QString ruta = archivo_representacion(ruta_pdf(fdm->diraplicacion(), nombre_pdf));
  // An empty path means archivo_representacion has already told the user why, so no second message
  // is given.
  if (ruta.isEmpty()) return {};
  if (!es_pdf(ruta)) {
    informar(this, "La representación gráfica de la devolución no es un archivo PDF: no se envió.");
    QFile::remove(ruta);
    return {};
  }
  return ruta;
}

// The file is a working copy, deleted after the print whether or not it came out. The result is
// true on every path, including those where nothing printed.
bool Tfimprdevolucion::representacion() {
  const QString ruta = archivo_representacion(kv::net::ruta_segura(fdm->diraplicacion(), nombre_pdf + ".pdf"));
  if (ruta.isEmpty()) return true;
  imprimir_pdf_representacion(ruta);
  QFile::remove(ruta);
  return true;
}

// Looks first for the PDF stored with the return, and otherwise has the provider's library
// download it. On success the file is at destino and its path is returned; on failure the user
// gets a message and the path is empty. The content is not guaranteed to be a PDF, so callers test
// it with es_pdf.
QString Tfimprdevolucion::archivo_representacion(const QString& destino) {
  const QString dir = fdm->diraplicacion();
  const QVariant guardado =
      kv::valor_unico(fdm->Ketrova, "SELECT DEVT_REPGRA FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = ?", {id_documento});
  if (!guardado.isNull() && !guardado.toByteArray().isEmpty()) {
    QFile f(destino);
    // A write that stores fewer bytes than the PDF has, as on a full disk, counts as a failure
    // like a file that cannot be opened.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(guardado.toByteArray()) != guardado.toByteArray().size()) {
      informar(this, "No se pudo escribir el archivo " + destino);
      return {};
    }
    return destino;
  }
  // The provider of the invoice the return refers to.
  const auto fac = kv::filas(fdm->Ketrova,
                             "SELECT F.PREF_PRE, F.FACT_NUMERO FROM DEVOLUCIONES_VENTAS D JOIN FACTURAS F ON "
                             "F.FACT_ID = D.DEVT_FACTID WHERE D.DEVT_ID = ?",
                             {id_documento});
  if (fac.empty()) {
    informar(this,
             "La devolución no tiene la factura a la que se refiere: no se puede obtener su representación "
             "gráfica del proveedor.");
    return {};
  }
  // The provider is found by the invoice's prefix and number, not the return's, because the
  // numbering authorization belongs to the invoice.
  const kv::fe::Proveedor p =
      kv::fe::leer_proveedor(fdm->Ketrova, kv::texto_valor(fac[0][0]).trimmed(), kv::texto_valor(fac[0][1]).trimmed());
  if (!p.encontrado) {
    informar(this, "No hay autorización de numeración electrónica para la factura " +
                       kv::texto_valor(fac[0][0]).trimmed() + kv::texto_valor(fac[0][1]).trimmed() +
                       ": no se puede obtener la representación gráfica de la devolución.");
    return {};
  }
  token_fe = p.token_fe;
  clave_fe = p.clave_fe;
  // Trimmed and upper-cased because the list lookup below is case sensitive: " Dataico" has to
  // match "DATAICO".
  proveedor_fe = p.clave.trimmed().toUpper();
  url_fe = p.url_fe;
  if (token_fe.isEmpty() || clave_fe.isEmpty()) {
    informar(this,
             "La autorización de numeración de la factura no tiene usuario y clave del proveedor: no se puede "
             "obtener la representación gráfica de la devolución.");
    return {};
  }
  if (kProveedoresSinLibreria.contains(proveedor_fe)) {
    informar(this, "La representación gráfica de las devoluciones del proveedor " + proveedor_fe +
                       " no se obtiene por su librería: imprímala con F10.");
    return {};
  }
  // Filled just far enough for carpeta_trabajo to work out the working folder; nothing is
  // submitted with it.
  kv::fe::Envio e;
  e.db = &fdm->Ketrova;
  e.dir_instalacion = dir;
  e.usuario = fdm->usuario;
  const QString carpeta = kv::fe::carpeta_trabajo(e);
  // The library gets the number without leading zeros: prefix "NC" and number "000012" give
  // "NC12". The downloaded file is looked for under the same name.
  const QString documento = texto("PREF") + sin_ceros_imprdevolucion(texto("NUMERO"));
  kv::fe::ModuloProveedor m(kv::fe::ModuloProveedor::ruta_configurada());
  if (!m.cargado()) {
    informar(this, m.error());
    return {};
  }
  const int r = m.DescargarPDF(carpeta, {url_fe, token_fe, clave_fe, documento});
  const QString ruta = kv::net::ruta_segura(carpeta, documento + ".pdf");
  QFile::remove(kv::net::ruta_segura(carpeta, documento + ".ttt"));
  // A result of 1 alone is not enough: the file must be there too. Whatever was left behind on
  // failure is deleted.
  if (r != 1 || !QFileInfo::exists(ruta)) {
    informar(this, "El proveedor no entregó la representación gráfica de la devolución " + documento + " (respuesta " +
                       QString::number(r) + ").");
    QFile::remove(ruta);
    return {};
  }
  // Once stored, the next request takes the PDF from the database and needs no provider. Content
  // that is not a PDF is not stored, as it would be handed out again each time.
  if (es_pdf(ruta) && conf_facturas("GUARDAR REPRESENTACION GRAFICA EN BASE DE DATOS") == "SI") {
    QFile f(ruta);
    if (f.open(QIODevice::ReadOnly))
      kv::ejecutar(fdm->Ketrova, "UPDATE DEVOLUCIONES_VENTAS SET DEVT_REPGRA = ? WHERE DEVT_ID = ?",
                   {f.readAll(), id_documento});
  }
  // The file leaves the working folder for where the caller wants it.
  QFile::remove(destino);
  // QFile::rename does not overwrite an existing file, which is why destino is removed first.
  if (!QFile::rename(ruta, destino)) {
    QFile::remove(ruta);
    informar(this, "No se pudo escribir el archivo " + destino);
    return {};
  }
  return destino;
}

// Creates the object that answers for the items of one print and keeps it in items_. The vector
// owns it through a pointer, so the returned reference stays valid when more objects are added,
// until items_ is cleared.
ItemsDevolucion& Tfimprdevolucion::nuevos_items(const kv::ClientDataSet& filas, const kv::ventas::SumasDevolucion& s) {
  kv::ventas::AjustesDevolucion aj;
  aj.observaciones_memo = observaciones_memo;
  aj.seriales_memo = conf_documentos("IMPRIMIR DESCRIPCION ADICIONAL DE ARTICULO COMO MEMO O TEXTO") == "MEMO";
  aj.cude = cude_devolucion;
  aj.nit_compania = fdm->principal().nit_compania;
  aj.consulta_dian = kv::impresion::consulta_dian();
  aj.id_factura = id_factura_;
  aj.moneda_extranjera = ckmoneda->isChecked();
  items_.push_back(std::make_unique<ItemsDevolucion>(fdm->Ketrova, id_documento, filas, s, aj));
  ItemsDevolucion& items = *items_.back();
  // The fallback for items that do not belong to the return itself; the delivery orders replace it
  // with one that answers the copy name first.
  items.comun = [this](const QString& d) { return item_comun(d); };
  return items;
}

// Ties a layout to the return's rows. Each call makes a new item object, so every copy starts with
// fresh state, and the callbacks hold its bare address.
DatosImpresion Tfimprdevolucion::datos_devolucion(const FormatoImpresion& f) {
  ItemsDevolucion* items = &nuevos_items(*CImpfactura, sumas);
  DatosImpresion d;
  d.encabezado = [items](const QString& dato) { return items->encabezado(dato); };
  GrupoDetalle g;
  g.filas = CImpfactura->registros();
  g.valor = [items](const QString& dato, int fila) { return items->detalle(dato, fila); };
  d.detalle = {std::move(g)};
  // At most FORM_NROITEMS - 1 posting lines of each book, on the page where the detail ended.
  const int tope = std::max(0, f.formato.FORM_NROITEMS - 1);
  const qlonglong id = id_documento;
  d.contabilizacion = [id, tope](const QString& libro) {
    std::vector<LineaContable> l = leer_contabilizacion(fdm->Ketrova, kTipoDevolucion, id, libro);
    // With FORM_NROITEMS 10 at most 9 lines of a book remain; with 0 or 1, none.
    if (int(l.size()) > tope) l.resize(tope);
    return l;
  };
  d.anulado = documento_anulado;
  d.ruta_anulado = kv::ruta_instalacion(fdm->diraplicacion(), "anulado.bmp");
  // The void picture reaches the lowest item of the return's own layout, whichever layout prints.
  if (f.formato.PREF_PRE != texto("PREF"))
    if (auto propio = cargar_formato(fdm->Ketrova, kTipoDevolucion, texto("PREF")))
      d.alto_anulado = propio->max_posy_impresos();
  return d;
}

// The print rules of the return, posting lines of books "C" and "N" included. imprimir_ordenes
// starts from these and changes what differs for a delivery order.
Variante Tfimprdevolucion::variante() const {
  Variante v;
  v.locale = QLocale();
  v.imprimir_ceros = imprimir_ceros;
  v.numero = FormaNumero::CeroOculto;
  v.items_pasan = {"TOTAL FACTURA"};
  v.repetir_lineas = true;
  v.libros = {"C", "N"};
  return v;
}

void Tfimprdevolucion::imprimir_formato_devolucion() {
  // Foreign currency comes before F10: with the box ticked the layout is "EXTR" even when the
  // general one was asked for.
  const QString clave =
      ckmoneda->isChecked() ? QStringLiteral("EXTR") : prefijo_formato(formato_general, texto("PREF"));
  const std::optional<FormatoImpresion> f =
      cargar_formato(fdm->Ketrova, kTipoDevolucion, clave, OrdenDatos::PorLiquida);
  if (!f) {
    informar(this, kSinFormatoDevolucion);
    fin_de_comando();
    return;
  }
  Preparacion p = preparacion(*f);
  // A PDF run makes one file whatever the number of copies, and sets nombre_pdf anew from the
  // prefix and the number as stored, zeros included.
  if (solo_pdf) {
    nombre_pdf = kv::net::nombre_seguro("Devolucion No " + texto("PREF") + texto("NUMERO"));
    p.solo_pdf = true;
    p.ruta_pdf = ruta_pdf(fdm->diraplicacion(), nombre_pdf);
    const ResultadoImpresion r = imprimir_formato(*f, variante(), datos_devolucion(*f), p);
    if (r == ResultadoImpresion::SinImpresora) return;
  } else {
    for (int copia = 0; copia < Copias->value(); ++copia) {
      // The print-options dialog at most before the first copy.
      p.ofrecer_opciones = copia == 0 && p.previsualizar;
      // The data are built again for each copy, because the print call takes them over.
      const ResultadoImpresion r = imprimir_formato(*f, variante(), datos_devolucion(*f), p);
      if (r == ResultadoImpresion::SinImpresora) return;
      // A copy that did not print ends the remaining copies, but the voucher and the delivery
      // orders below still follow. A missing printer leaves the method instead.
      if (r != ResultadoImpresion::Impreso) break;
    }
  }
  avisar_faltantes();
  // In Qt isVisible is also false while the window itself is not on screen, so a run without
  // showing it prints neither the voucher nor the orders.
  if (ckBono->isVisible() && ckBono->isChecked()) imprimir_bono();
  if (ordenes_entrega && ckOrden->isVisible() && ckOrden->isChecked() && !imprimir_ordenes()) return;
  fin_de_comando();
}

// Joins what the item objects could not supply into one warning, naming each thing once even if
// several copies lacked it. The lists are emptied afterwards, so the call after the delivery
// orders does not repeat what was reported for the return.
void Tfimprdevolucion::avisar_faltantes() {
  QStringList faltantes;
  for (const auto& i : items_)
    for (const QString& f : i->faltantes)
      if (!faltantes.contains(f)) faltantes << f;
  for (auto& i : items_) i->faltantes.clear();
  if (!faltantes.isEmpty()) fdm->mostrar_advertencia("La devolución se imprimió sin: " + faltantes.join("; ") + ".");
}

// Opens the voucher's own print window for the voucher with the lowest id. That window reads the
// id from fdmfact when it is created and clears it; clearing it here as well covers the case where
// no window was made.
void Tfimprdevolucion::imprimir_bono() {
  const QString bono = kv::texto_valor(kv::valor_unico(fdm->Ketrova,
                                                       "SELECT FIRST 1 BOPA_ID FROM BONOS_PAGO WHERE BOPA_TIPOREF = 33 "
                                                       "AND BOPA_FACTURA = ? ORDER BY BOPA_ID",
                                                       {id_documento}))
                           .trimmed();
  if (bono.isEmpty() || bono == "0") return;
  fdmfact->id_bono_impr = bono;
  if (QWidget* w = kv::crear_ventana("Tfimprbonopago", this)) kv::ejecutar_modal(w);
  fdmfact->id_bono_impr.clear();
}

bool Tfimprdevolucion::imprimir_ordenes() {
  const auto bodegas = kv::filas(
      fdm->Ketrova, "SELECT DISTINCT BODE_COD FROM DEVOLUCIONES_VENTAS_DETALLE WHERE DEVT_ID = ?", {id_documento});
  const QString devolucion = texto("PREF") + texto("NUMERO");
  for (const auto& b : bodegas) {
    const QString bodega = kv::texto_valor(b[0]).trimmed();
    // The warehouse code serves as the layout's prefix. Lines without a warehouse, and warehouses
    // with no layout of type 333, give no order and no message.
    const auto f = bodega.isEmpty() ? std::nullopt : cargar_formato(fdm->Ketrova, kTipoOrdenDevolucion, bodega);
    if (!f) continue;
    const kv::ventas::SumasDevolucion s = kv::ventas::abrir_filas_devolucion(*CImporden, fdm->Ketrova, id_documento,
                                                                             ckmoneda->isChecked(), bodega, por_grupo_);
    // The warehouse list comes from the detail table while the rows come from a query of their
    // own, so a listed warehouse may have nothing to print.
    if (CImporden->vacio()) {
      CImporden->cerrar();
      continue;
    }
    // Built on CImporden and its own sums, so the order shows the quantities of this warehouse and
    // leaves the return's rows as they are.
    ItemsDevolucion* items = &nuevos_items(*CImporden, s);
    // The delivery order carries the return's own copy name.
    items->comun = [this](const QString& d) {
      if (d == "NOMBRE COPIA") return ValorItem::texto(fdmfact->nombre_copia(kTipoDevolucion, int(id_documento)));
      return item_comun(d);
    };
    DatosImpresion d;
    d.encabezado = [items](const QString& dato) { return items->encabezado_orden(dato); };
    GrupoDetalle g;
    g.filas = CImporden->registros();
    g.valor = [items](const QString& dato, int fila) { return items->detalle_orden(dato, fila); };
    d.detalle = {std::move(g)};
    d.anulado = documento_anulado;
    d.ruta_anulado = kv::ruta_instalacion(fdm->diraplicacion(), "anulado.bmp");
    Variante v = variante();
    // A delivery order carries no posting lines, so the books taken over from the return's rules
    // are removed.
    v.libros.clear();
    v.texto = FormaTexto::Completa;
    v.items_pasan = {"TOTAL FACTURA", "TOTAL A PAGAR"};
    v.pasan_en_todos = true;
    Preparacion p;
    // Set up apart from preparacion: the order goes to the printer of its own layout, and the
    // dialog is offered for each order when preview is on, not just for the first.
    p.codigo_impresora = f->formato.FORM_IMPRE;
    p.previsualizar = previsualizar == "SI";
    p.ofrecer_opciones = p.previsualizar;
    p.aplicar_horizontal = false;
    p.titulo = "Orden entrega Bodega " + bodega + " devolucion " + devolucion;
    // The orders go to paper, also after a PDF-only run of the return.
    const bool pdf = solo_pdf;
    solo_pdf = false;
    const ResultadoImpresion r = imprimir_formato(*f, v, std::move(d), p);
    // Put back before any exit, so that the rest of the command still sees the kind of run it
    // started with.
    solo_pdf = pdf;
    CImporden->cerrar();
    // Stops at the first order without a printer; the caller then returns without finishing the
    // command.
    if (r == ResultadoImpresion::SinImpresora) return false;
  }
  avisar_faltantes();
  return true;
}
