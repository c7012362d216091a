/*
 * Sends a sales document's PDF to a customer's mobile through a messaging service and returns a
 * Spanish sentence for the user. The body builders at the top turn the document's data into one
 * line of JSON, with the PDF embedded as base64. The general send reads the file, finds the
 * customer's phone, asks the caller's callback for the body and passes it to the network layer.
 * The invoice entry point supplies that callback and the service path. Database access goes
 * through the shared data module fdm, which must exist before a send.
 */
#include "sales/mensajeria.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "data/dm.h"
#include "data/fb.h"
#include "data/mensajeria.h"
#include "net/cliente_https.h"
#include "net/mensajeria.h"
#include "net/registro_peticiones.h"
#include "platform/instalacion.h"
#include "platform/secretos.h"

namespace kv::ventas {

namespace {

QString nit_compania() { return fdm->principal().nit_compania; }

}  // namespace

namespace {

std::string cadena_json(const QString& t) {
  // The dump adds the quotes and escapes, keeps accented letters as UTF-8, and substitutes invalid
  // bytes where it would otherwise throw.
  return nlohmann::ordered_json(t.toStdString()).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The exact decimal as a JSON number: a point before the decimals, no binary rounding.
std::string numero_json(Decimal v) { return v.redondeado(2).toString().toStdString(); }

// The members in the service's order, each value already as JSON, on one line.
QByteArray objeto_json(const std::vector<std::pair<const char*, std::string>>& miembros) {
  // Values are inserted as they come, so each must already be valid JSON: clientId "900" and
  // amount 12.50 give { "clientId": "900", "amount": 12.50 }.
  std::string cuerpo = "{ ";
  for (std::size_t i = 0; i < miembros.size(); ++i) {
    if (i > 0) cuerpo += ", ";
    cuerpo += cadena_json(miembros[i].first) + ": " + miembros[i].second;
  }
  cuerpo += " }";
  return QByteArray::fromStdString(cuerpo);
}

}  // namespace

QByteArray cuerpo_notificacion_factura(const QString& nit, const QString& telefono, const QString& factura,
                                       Decimal total, const QString& archivo, const QByteArray& pdf) {
  // The amount goes in unquoted, as a number; base64 is plain ASCII, so the Latin-1 conversion
  // loses nothing.
  return objeto_json({
      {"clientId", cadena_json(nit)},
      {"phone", cadena_json(telefono)},
      {"invoiceNumber", cadena_json(factura)},
      {"amount", numero_json(total)},
      {"fileName", cadena_json(archivo)},
      {"pdfBase64", cadena_json(QString::fromLatin1(pdf.toBase64()))},
  });
}

QByteArray cuerpo_notificacion_pedido(const QString& nit, const QString& telefono, const QString& pedido, Decimal total,
                                      const QString& archivo, const QByteArray& pdf) {
  return objeto_json({
      {"clientId", cadena_json(nit)},
      {"phone", cadena_json(telefono)},
      {"orderNumber", cadena_json(pedido)},
      {"amount", numero_json(total)},
      {"fileName", cadena_json(archivo)},
      {"pdfBase64", cadena_json(QString::fromLatin1(pdf.toBase64()))},
  });
}

// Unlike the invoice and order bodies this one has no amount; the quotation number travels only
// inside the message sentence.
QByteArray cuerpo_mensaje_cotizacion(const QString& nit, const QString& telefono, const QString& cotizacion,
                                     const QString& archivo, const QByteArray& pdf) {
  return objeto_json({
      {"clientId", cadena_json(nit)},
      {"phone", cadena_json(telefono)},
      {"message", cadena_json("Estimado cliente, adjunto la cotización No. " + cotizacion +
                              " generada a su nombre. Quedamos a su disposición para atenderlo.")},
      {"fileName", cadena_json(archivo)},
      {"pdfBase64", cadena_json(QString::fromLatin1(pdf.toBase64()))},
  });
}

// The full qualification matters: unqualified, the name would find this function and recurse
// without end.
void olvidar_token_mensajeria() { kv::net::olvidar_token_mensajeria(); }

ResultadoMensajeria enviar_mensajeria(const EnvioMensajeria& envio) {
  ResultadoMensajeria resultado;
  // Each exit goes through here and returns a copy of resultado, so a flag must be set before the
  // call.
  auto fin = [&](const QString& m) {
    resultado.mensaje = m;
    return resultado;
  };
  QFile archivo(envio.ruta_pdf);
  if (!archivo.open(QIODevice::ReadOnly)) {
    resultado.sin_pdf = true;
    return fin("No se encontró el archivo PDF del documento para enviarlo.");
  }
  const QByteArray pdf = archivo.readAll();

  // The mobile number is read from TERC_FAX; trimming makes a value of only blanks count as
  // missing.
  const QString telefono_cliente =
      kv::texto_valor(
          kv::valor_unico(fdm->Ketrova, "SELECT TERC_FAX FROM TERCEROS WHERE TERC_NIT = ?", {envio.nit_cliente}))
          .trimmed();
  if (telefono_cliente.isEmpty()) {
    resultado.sin_telefono = true;
    return fin("Debe indicar un número de Whatsapp para el cliente");
  }
  const QString telefono = kv::telefono_mensajeria(fdm->Ketrova, telefono_cliente);
  const QString nit = nit_compania();

  const QString direccion = kv::direccion_mensajeria();
  if (direccion.isEmpty()) return fin(kv::texto_sin_mensajeria());

  // Without an installation directory the log directory is passed empty and the send still goes
  // ahead.
  const auto dir = kv::directorio_instalacion();
  // The body is built here, before the network call; the two lambdas are handed over for the
  // network layer to call, and the second keeps its own copy of nit.
  const kv::net::ResultadoMensajeria res =
      kv::net::enviar_mensajeria({.direccion = direccion,
                                  .camino = envio.camino,
                                  .cuerpo = envio.cuerpo(nit, telefono, QFileInfo(envio.ruta_pdf).fileName(), pdf),
                                  .directorio_log = dir ? *dir : QString(),
                                  .cuerpo_login = [] { return kv::cuerpo_login_mensajeria(fdm->Ketrova); },
                                  .sin_registro = "no ha hecho el registro del usuario para la compañía " + nit,
                                  .sesion_iniciada = [nit] { kv::registrar_inicio_mensajeria(fdm->Ketrova, nit); }});
  // This error comes first; the service's response is read only when it is empty.
  if (!res.error.isEmpty()) return fin(res.error);
  const kv::net::Respuesta& r = res.respuesta;
  if (r.exito()) return fin("Mensaje enviado al móvil " + telefono);
  // The response's own error text wins, and its body is shown only when that text is empty.
  return fin("Error enviando mensaje: " + (r.error.isEmpty() ? r.texto() : r.error));
}

QString enviar_factura_mensajeria(const EnvioFactura& envio) {
  EnvioMensajeria m;
  m.nit_cliente = envio.nit_cliente;
  m.camino = "/send-message/invoice-notification";
  m.ruta_pdf = envio.ruta_pdf;
  // Capturing envio by reference holds because the callback is used before enviar_mensajeria
  // returns.
  m.cuerpo = [&](const QString& nit, const QString& telefono, const QString& archivo, const QByteArray& pdf) {
    return cuerpo_notificacion_factura(nit, telefono, envio.factura, envio.total, archivo, pdf);
  };
  const ResultadoMensajeria r = enviar_mensajeria(m);
  // A file that could not be read was already said by the print.
  return r.sin_pdf ? QString() : r.mensaje;
}

}  // namespace kv::ventas
