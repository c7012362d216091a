/*
 * Prints a PDF of an invoice that already has a CUFE. The entry function first tries the PDF bytes
 * held in the invoice row; without them it fills an Envio and lets the provider's route choose the
 * source: a library module, a query whose JSON answer names a download address, or a SOAP call.
 * Whatever the source, the PDF must be a file on disk before it is stored in the row and then
 * queued, because both steps work from its path. Most problems reach the user through the mensaje
 * callback, while the returned flag only tells whether this path took over the print.
 */
#include "einvoice/representacion_proveedor.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrlQuery>

#include <cups/cups.h>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/envio.h"
#include "einvoice/intercambio_fe.h"
#include "einvoice/modulo_proveedor.h"
#include "einvoice/proveedores.h"
#include "einvoice/rutas.h"
#include "einvoice/web_fe.h"
#include "einvoice/xml_fe.h"
#include "net/descarga_pdf.h"
#include "net/nombres_seguros.h"
#include "net/registro_peticiones.h"

namespace kv::fe {

namespace {

// Fills the column that the next print reads first, so a later copy needs no provider. With the
// setting off or an unreadable file it returns quietly and the caller goes on to print.
void guardar(const ImpresionProveedor& p, const QString& ruta) {
  if (conf_fe("GUARDAR REPRESENTACION GRAFICA EN BASE DE DATOS") != "SI") return;
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) return;
  kv::ejecutar(*p.db, "UPDATE FACTURAS SET FACT_REPGRA = ? WHERE FACT_ID = ?", {f.readAll(), p.id_factura});
}

// Calls p.mensaje without testing it, so the caller must have set that callback: an empty
// std::function throws when called.
void imprimir(const ImpresionProveedor& p, const QString& ruta) {
  QString error;
  if (!imprimir_pdf_cups(p.cola, "Factura de venta No. " + p.prefijo + p.numero, ruta, &error)) p.mensaje(error);
}

// The address of the PDF in the service's answer ("pdf_url").
QString direccion_pdf(const QByteArray& respuesta) {
  // Text that is not JSON parses to a null document, so a broken answer, a missing key and a value
  // that is not a string all give an empty address, which the caller handles as a failed download.
  const QJsonDocument d = QJsonDocument::fromJson(respuesta);
  return d.isObject() ? d.object().value("pdf_url").toString().trimmed() : QString();
}

// FACTURATECH's own PDF of the invoice: its "downloadPDFFile" operation answers the file in Base64, or an error.
void representacion_facturatech(const ImpresionProveedor& p, Envio& e, const QString& documento) {
  // llamada_facturatech expects the provider name and the log title already set in e.
  e.proveedor_fe = "FACTURATECH";
  e.modo_debug_fe = conf_fe("HABILITAR MODO DEBUG ENVIO FACTURA ELECTRONICA") == "SI";
  e.log_rest = "Descarga PDF FACTURA " + p.prefijo + p.numero;
  const QString factura = "la factura " + p.prefijo + p.numero;
  // The log keeps the exchange only: the body carries the password.
  const kv::net::Respuesta r = llamada_facturatech(e, ClienteFe::Secundario, "FtechAction.downloadPDFFile",
                                                   {{"prefijo", p.prefijo}, {"folio", sin_ceros(p.numero)}});
  // Looked at before the HTTP status, so an explanation in the body of a failed answer wins over a
  // bare status number.
  const QString error = valor_soap(r.cuerpo, "error");
  if (!error.isEmpty()) return p.mensaje(error);
  if (!r.exito())
    return p.mensaje("No se pudo descargar la representación gráfica de " + factura + " de FACTURATECH: " +
                     (r.estado == 0 ? r.error : "respuesta HTTP " + QString::number(r.estado) + "."));
  QString base64 = valor_soap(r.cuerpo, "resourceData");
  // The strict decoding below stops at any character outside the Base64 alphabet, line breaks
  // included, so wrapped text has to be joined first.
  base64.remove(QRegularExpression("\\s"));
  const auto pdf = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  // The signature test also turns away an empty resourceData, which leaves no bytes to compare.
  if (!pdf || !pdf.decoded.startsWith("%PDF-"))
    return p.mensaje("FACTURATECH no entregó la representación gráfica de " + factura + " como archivo PDF.");
  const QString ruta = kv::net::ruta_segura(p.dir_instalacion, "FV" + documento + ".pdf");
  // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write leaves
  // an earlier PDF of that name intact. The commit must come before storing and printing, which
  // open the final path.
  QSaveFile archivo(ruta);
  if (!archivo.open(QIODevice::WriteOnly) || archivo.write(*pdf) != pdf.decoded.size() || !archivo.commit())
    return p.mensaje("No se pudo escribir el archivo " + ruta);
  guardar(p, ruta);
  imprimir(p, ruta);
}

}  // namespace

// cupsPrintFile answers a job number above 0, or 0 on failure; an empty queue name counts as a
// failure without calling CUPS. True means the job was queued, not that it was printed.
bool imprimir_pdf_cups(const QString& cola, const QString& titulo, const QString& ruta, QString* error) {
  const QByteArray c = cola.toUtf8(), t = titulo.toUtf8(), r = QFile::encodeName(ruta);
  const int trabajo = cola.isEmpty() ? 0 : cupsPrintFile(c.constData(), r.constData(), t.constData(), 0, nullptr);
  if (trabajo > 0) return true;
  if (error)
    *error = "No se pudo imprimir la representación gráfica en la impresora " + cola + ": " +
             QString::fromUtf8(cupsLastErrorString());
  return false;
}

// False comes only from the two checks at the top; from there on each exit returns true, even
// after a failure, so the caller does not print the layout as well.
bool imprimir_representacion_proveedor(const ImpresionProveedor& p) {
  const auto f = kv::filas(*p.db, "SELECT FACT_CUFE, FACT_REPGRA FROM FACTURAS WHERE FACT_ID = ?", {p.id_factura});
  if (f.empty() || kv::texto_valor(f[0][0]).trimmed().isEmpty()) return false;
  if (conf_fe("IMPRIMIR REPRESENTACION GRAFICA AUTOMATICAMENTE AL ENVIAR FACTURA") != "SI") return false;

  // The PDF kept in the invoice row.
  const QByteArray guardado = f[0][1].toByteArray();
  // The file is written again from the row on each print, and guardar is skipped because the bytes
  // came from there.
  if (!guardado.isEmpty()) {
    const QString ruta = kv::net::ruta_segura(p.dir_instalacion, p.nombre_pdf + ".pdf");
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || archivo.write(guardado) != guardado.size()) {
      p.mensaje("No se pudo escribir el archivo " + ruta);
      return true;
    }
    // Closing flushes QFile's buffer; CUPS opens the file by its path and could otherwise read a
    // PDF without its end.
    archivo.close();
    imprimir(p, ruta);
    return true;
  }

  // The provider's.
  Envio e;
  e.db = p.db;
  e.dir_instalacion = p.dir_instalacion;
  e.usuario = p.usuario;
  e.prefijo = p.prefijo;
  e.numero = p.numero;
  e.vendedor = p.vendedor;
  e.clase = clase_documento(31);
  e.id = p.id_factura;
  e.proveedor = leer_proveedor(*p.db, p.prefijo, p.numero);
  const QString r = ruta_documento(*e.clase, e.proveedor, Documento{}, true);
  const QString documento = p.prefijo + sin_ceros(p.numero);
  if (r == kRutaLibreria) {
    ModuloProveedor m(ModuloProveedor::ruta_configurada());
    const QString carpeta = carpeta_trabajo(e);
    // A failed download is silent: the invoice is printed from its layout another time.
    if (!m.cargado() ||
        m.DescargarPDF(carpeta, {e.proveedor.url_fe, e.proveedor.token_fe, e.proveedor.clave_fe, documento}) != 1)
      return true;
    const QString ruta = kv::net::ruta_segura(carpeta, documento + ".pdf");
    // The module's success code is not enough: without the file there is nothing to store or
    // print.
    if (!QFileInfo::exists(ruta)) return true;
    guardar(p, ruta);
    imprimir(p, ruta);
    return true;
  }
  if (e.proveedor.clave == "DATAICO" || e.proveedor.clave == "DIANKETROVA") {
    if (e.proveedor.url_fe.isEmpty()) return true;
    e.proveedor_fe = e.proveedor.clave;
    QUrl url(e.proveedor.url_fe);
    // Starting from the address's own query keeps the parameters it already has; setQuery would
    // otherwise replace them with number alone.
    QUrlQuery q(url);
    q.addQueryItem("number", documento);
    url.setQuery(q);
    kv::net::Peticion consulta = peticion_fe(e, ClienteFe::Secundario, ModoFe::Consulta, url.toString(), {});
    consulta.metodo = "GET";
    const kv::net::Respuesta a =
        en_cliente(ClienteFe::Secundario, p.dir_instalacion, consulta.url,
                   [&consulta](kv::net::ClienteHttps& cliente) { return cliente.enviar(consulta); });
    kv::net::RegistroPeticiones registro(p.dir_instalacion, kLogRest);
    // Logged before the result is examined, so failed queries leave their trace too.
    registro.anotar("Consultar estado FACTURA " + p.prefijo + p.numero + "\r\n" + a.traza);
    if (!a.exito()) {
      p.mensaje(a.error.isEmpty() ? decodificado(a.texto()) : a.error);
      return true;
    }
    // The address is fetched as given, over the process's verified client for its server.
    const QString pdf_url = direccion_pdf(a.cuerpo);
    const QString ruta = kv::net::ruta_segura(p.dir_instalacion, "FV" + documento + ".pdf");
    kv::net::Peticion descarga;
    descarga.metodo = "GET";
    descarga.url = pdf_url;
    // An answer without an address becomes a response holding only an error, so it passes through
    // the same log entry and message as a failed download.
    const kv::net::Respuesta d =
        pdf_url.isEmpty()
            ? kv::net::Respuesta{.error = "La respuesta no trae pdf_url."}
            : en_cliente(ClienteFe::Secundario, p.dir_instalacion, pdf_url, [&](kv::net::ClienteHttps& cliente) {
                return kv::net::descargar_pdf(cliente, descarga, ruta);
              });
    registro.anotar("Descarga PDF FACTURA " + p.prefijo + p.numero + "\r\n" + d.traza);
    if (!d.error.isEmpty()) {
      p.mensaje("No se pudo descargar la representación gráfica de la factura " + p.prefijo + p.numero + ": " +
                d.error);
      return true;
    }
    guardar(p, ruta);
    imprimir(p, ruta);
    return true;
  }
  if (r == "FACTURATECH") representacion_facturatech(p, e, documento);
  return true;
}

}  // namespace kv::fe
