/*
 * Mails the PDF of a sale document to its customer, once a chain of checks has passed. The
 * setting, the NIT, the user's mail account, the recipients and the port are checked in that
 * order, and only then is the PDF rendered and the message built and sent. A switched-off setting,
 * a point of sale's NIT or a missing PDF ends it silently; the other failures are told through
 * c.mensaje, which has to be callable.
 */
#include "einvoice/correo_venta.h"

#include <QFile>
#include <QFileInfo>

#include "data/cuenta_correo.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "net/correo.h"
#include "net/error_red.h"
#include "printing/ventana_impresion.h"

namespace kv::fe {

bool enviar_correo_venta(const CorreoVenta& c) {
  if (fdm->configuracion("FACTURACION", "DOCUMENTOS",
                         "NOTIFICAR REGISTRO DE DOCUMENTOS DE VENTA VIA CORREO ELECTRONICO") != "SI")
    return false;
  if (!kv::filas(*c.db, "SELECT PTVT_ID FROM PUNTO_VENTA WHERE TERC_NIT = ?", {c.nit}).empty()) return false;
  const QString sin_cuenta = "Debe configurar una cuenta de correo para el usuario.";
  const ValoresPrincipal& p = fdm->principal();
  const QString usuario = p.usuario_acceso.isEmpty() ? fdm->usuario : p.usuario_acceso;
  const kv::CuentaCorreoUsuario cuenta = kv::cuenta_correo_usuario(*c.db, usuario, p.clave_usuario);
  if (!cuenta.completa()) {
    c.mensaje(sin_cuenta);
    return false;
  }
  const QStringList para = kv::net::direcciones(
      kv::texto_valor(kv::valor_unico(*c.db,
                                      c.correo_tercero ? "SELECT TERC_EMAIL FROM TERCEROS WHERE TERC_NIT = ?"
                                                       : "SELECT CLIE_NOTIFICA FROM CLIENTES WHERE TERC_NIT = ?",
                                      {c.nit})));
  if (para.isEmpty()) {
    c.mensaje(c.correo_tercero ? "El cliente " + c.nit + " no tiene correo electrónico: " + sin_cuenta : sin_cuenta);
    return false;
  }
  const QString clave_puerto = "PUERTO TCP PARA ENVIO DE CORREO ELECTRONICO";
  bool puerto_ok = false;
  // An empty or non-numeric setting leaves puerto_ok false, so it ends in the same message as 0 or
  // 70000.
  const int puerto = fdm->configuracion("GENERAL", "GENERAL", clave_puerto).trimmed().toInt(&puerto_ok);
  if (!puerto_ok || puerto <= 0 || puerto > 65535) {
    c.mensaje("El valor de la configuración " + clave_puerto + " no es un número de puerto válido.");
    return false;
  }
  if (!c.pdf_previo.isEmpty() && QFileInfo::exists(c.pdf_previo) && !QFile::remove(c.pdf_previo)) {
    c.mensaje("Error borrando archivo " + c.pdf_previo);
    return false;
  }
  const QString pdf = c.generar_pdf ? c.generar_pdf() : QString();
  // Existence is all that is tested here, so a leftover of an earlier rendering would pass; that
  // is why a failed removal above already ends the call.
  if (pdf.isEmpty() || !QFileInfo::exists(pdf)) return false;
  kv::net::MensajeCorreo m;
  m.para = para;
  QString copia = fdm->configuracion("FACTURACION", "GENERAL",
                                     "DIRECCION DE CORREO ELECTRONICO PARA COPIAS DE ENVIO DE DOCUMENTOS");
  if (c.correo_tercero && fdm->configuracion("FACTURACION", "GENERAL",
                                             "ENVIAR COPIA DEL DOCUMENTO AL CORREO ELECTRONICO DEL VENDEDOR") == "SI") {
    // A code that is no number is looked up as 0. An address found here replaces the configured
    // copy address; it is not added to it.
    const QString del_vendedor =
        kv::texto_valor(
            kv::valor_unico(*c.db, "SELECT VEND_EMAIL FROM VENDEDORES WHERE VEND_COD = ?", {c.vendedor.toInt()}))
            .trimmed();
    if (!del_vendedor.isEmpty()) copia = del_vendedor;
  }
  // A setting without an "@" means no copy, and the mail still goes to the customer.
  if (copia.contains(u'@')) m.copia = kv::net::direcciones(copia);
  // With prefix FE and number 00001234 the default subject ends in "-FACTURA DE VENTA No
  // FE00001234".
  m.asunto = fdm->configuracion("GENERAL", "GENERAL", "NOMBRE COMPANIA") + c.asunto + c.prefijo + c.numero;
  m.cuerpo = kv::impresion::cuerpo_correo(c.frase + c.total.toGrouped(1));
  m.adjuntos.push_back({.ruta = pdf});
  kv::net::Correo correo({.servidor = cuenta.servidor,
                          .puerto = puerto,
                          .usuario = cuenta.usuario,
                          .clave = cuenta.clave,
                          .remitente = cuenta.correo},
                         {.directorio = fdm->diraplicacion()});
  try {
    correo.enviar(m);
  } catch (const kv::net::ErrorRed& e) {
    c.mensaje("ERROR: " + e.mensaje());
    return false;
  }
  return true;
}

}  // namespace kv::fe
