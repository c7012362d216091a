/*
 * Gathers a sender's Almera account and uploads a document once, keeping the returned code in the
 * database. cuenta_almera() supplies the account, or nothing when it cannot be completed;
 * cargue_documento_almera() checks the stored code, uploads, then stores the new one. That order
 * is what stops a second upload.
 */
#include "net/almera_envio.h"

#include "data/almera_datos.h"
#include "data/dm.h"
#include "platform/secretos.h"

namespace kv {

std::optional<almera::Cuenta> cuenta_almera(const QString& modulo, const QString& categoria) {
  almera::Cuenta c;
  c.direccion = direccion_almera();
  if (c.direccion.isEmpty()) return std::nullopt;
  c.api_key = clave_api_almera(modulo, categoria);
  if (c.api_key.isEmpty()) return std::nullopt;
  // A failure to read the secrets is shown as a warning and ends like an account that is not set.
  // The password alone is not trimmed, as blanks may belong to it.
  try {
    const Secretos s = secretos();
    c.usuario = s.valor("ALMERA", "USUARIO").trimmed();
    c.clave = s.valor("ALMERA", "CLAVE");
    c.instancia = s.valor("ALMERA", "INSTANCIA").trimmed();
  } catch (const std::exception& e) {
    fdm->mostrar_advertencia(QString::fromUtf8(e.what()));
    return std::nullopt;
  }
  return c;
}

QString cargue_documento_almera(net::ClienteHttps& cliente, const almera::Cuenta& cuenta,
                                const CargaDocumentoAlmera& carga, const std::function<almera::Documento()>& documento,
                                const net::RegistroPeticiones& registro) {
  // Without its row the code could not be kept, and every click would upload the document again.
  const std::optional<QString> previo = codigo_almera(carga.tipo, carga.id);
  if (!previo) return carga.nombre + " no tiene su movimiento de proveedor: no se puede cargar en Almera.";
  if (!previo->isEmpty()) return "Documento previamente cargado con el código: " + *previo;
  const almera::Resultado r = almera::cargar(cliente, cuenta, documento(), registro);
  if (r.estado != almera::Estado::Cargado) return r.mensaje;
  // The record is already at the service by now, so the message carries the code, which would
  // otherwise be lost.
  if (!guarde_codigo_almera(carga.tipo, carga.id, r.codigo, true)) {
    QString en = carga.nombre;
    if (!en.isEmpty()) en[0] = en[0].toLower();
    return "Almera cargó el documento con el código " + r.codigo + ", pero no se pudo guardar en " + en + ".";
  }
  return carga.dice_cargado ? "Documento cargado con el código: " + r.codigo : QString();
}

}  // namespace kv
