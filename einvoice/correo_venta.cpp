#include "einvoice/correo_venta.h"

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
      kv::texto_valor(kv::valor_unico(*c.db, "SELECT CLIE_NOTIFICA FROM CLIENTES WHERE TERC_NIT = ?", {c.nit})));
  if (para.isEmpty()) {
    c.mensaje(sin_cuenta);
    return false;
  }
  const QString pdf = c.generar_pdf ? c.generar_pdf() : QString();
  if (pdf.isEmpty() || !QFileInfo::exists(pdf)) return false;
  kv::net::MensajeCorreo m;
  m.para = para;
  const QString copia = fdm->configuracion("FACTURACION", "GENERAL",
                                           "DIRECCION DE CORREO ELECTRONICO PARA COPIAS DE ENVIO DE DOCUMENTOS");
  if (copia.contains(u'@')) m.copia = kv::net::direcciones(copia);
  m.asunto =
      fdm->configuracion("GENERAL", "GENERAL", "NOMBRE COMPANIA") + "-FACTURA DE VENTA No " + c.prefijo + c.numero;
  m.cuerpo = kv::impresion::cuerpo_correo("Adjunto factura de venta expedida a su nombre por valor de " +
                                          c.total.toGrouped(1));
  m.adjuntos.push_back({.ruta = pdf});
  kv::net::Correo correo(
      {.servidor = cuenta.servidor,
       .puerto = fdm->configuracion_entera("GENERAL", "GENERAL", "PUERTO TCP PARA ENVIO DE CORREO ELECTRONICO"),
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
