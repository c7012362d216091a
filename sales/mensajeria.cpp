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
#include "net/cliente_https.h"
#include "net/registro_peticiones.h"
#include "platform/instalacion.h"
#include "platform/secretos.h"

namespace kv::ventas {

namespace {

struct Token {
  QString valor;
  QDate dia;
};

Token& token_actual() {
  static Token t;
  return t;
}

QString unir(QString base, const QString& camino) {
  while (base.endsWith('/')) base.chop(1);
  return base + camino;
}

QString nit_compania() { return fdm->principal().nit_compania; }

}  // namespace

QString telefono_mensajeria(const QString& telefono, const QString& prefijo_pais) {
  const QString t = telefono.trimmed();
  return t.startsWith('+') ? t : prefijo_pais.trimmed() + t;
}

namespace {

std::string cadena_json(const QString& t) {
  return nlohmann::ordered_json(t.toStdString()).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The exact decimal as a JSON number: a point before the decimals, no binary rounding.
std::string numero_json(Decimal v) { return v.redondeado(2).toString().toStdString(); }

// The members in the service's order, each value already as JSON, on one line.
QByteArray objeto_json(const std::vector<std::pair<const char*, std::string>>& miembros) {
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

void olvidar_token_mensajeria() { token_actual() = {}; }

ResultadoMensajeria enviar_mensajeria(const EnvioMensajeria& envio) {
  ResultadoMensajeria resultado;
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

  const QString telefono_cliente =
      kv::texto_valor(
          kv::valor_unico(fdm->Ketrova, "SELECT TERC_FAX FROM TERCEROS WHERE TERC_NIT = ?", {envio.nit_cliente}))
          .trimmed();
  if (telefono_cliente.isEmpty()) {
    resultado.sin_telefono = true;
    return fin("Debe indicar un número de Whatsapp para el cliente");
  }
  const QString prefijo = kv::texto_valor(kv::valor_unico(
      fdm->Ketrova,
      "SELECT CONF_VALOR FROM CONFIGURACION WHERE CONF_MODULO = 'GENERAL' AND CONF_CATEGORIA = 'GENERAL' AND "
      "CONF_PROPIEDAD = 'PREFIJO DE PASIS PREDETERMINADO PARA MENSAJES DE WHATSAPP'"));
  const QString telefono = telefono_mensajeria(telefono_cliente, prefijo);
  const QString nit = nit_compania();

  const QString direccion = kv::secretos().valor("MENSAJERIA", "DIRECCION").trimmed();
  if (!direccion.startsWith("https://", Qt::CaseInsensitive))
    return fin(
        "El servicio de mensajería no está configurado en esta instalación: falta DIRECCION en la sección "
        "MENSAJERIA de secretos.cfg.");

  kv::net::ClienteHttps cliente;
  std::unique_ptr<kv::net::RegistroPeticiones> log;
  if (auto dir = kv::directorio_instalacion())
    log = std::make_unique<kv::net::RegistroPeticiones>(*dir, "LOGRESTWA.TXT");
  auto anotar = [&](const QString& titulo, const kv::net::Respuesta& r) {
    if (log) log->anotar(titulo + "\r\n" + r.traza);
  };

  QString error_login;
  auto iniciar_sesion = [&]() -> bool {
    const QVariant cuerpo = kv::valor_unico(
        fdm->Ketrova,
        "SELECT FIRST 1 AUDI_DATOS FROM AUDITORIA WHERE TIDO_COD = 500 AND AUDI_IDDOC = 1 ORDER BY AUDI_ID DESC");
    if (cuerpo.isNull() || kv::texto_valor(cuerpo).trimmed().isEmpty()) {
      error_login = "no ha hecho el registro del usuario para la compañía " + nit;
      return false;
    }
    kv::net::Peticion p;
    p.url = unir(direccion, "/admin/login-user");
    p.cuerpo = kv::texto_valor(cuerpo).toUtf8();
    p.cuerpo_secreto = true;
    p.respuesta_secreta = true;
    const kv::net::Respuesta r = cliente.enviar(p);
    anotar("Login usuario", r);
    const QJsonObject o = QJsonDocument::fromJson(r.cuerpo).object();
    const QString token = o.value("token").toString();
    if (!r.exito() || o.value("status").toString() != "SUCCESS" || token.isEmpty()) {
      error_login =
          r.error.isEmpty() ? "Login error:" + kv::net::filtrar_secretos(r.texto()) : "Login error:" + r.error;
      return false;
    }
    kv::marcar_secreto(token);
    token_actual() = {token, QDate::currentDate()};
    kv::ejecutar(fdm->Ketrova,
                 "INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_COD, AUDI_OPER, AUDI_DATOS) "
                 "VALUES (500, 2, ?, 'I', 'Inicio de sesión en el servicio de mensajería')",
                 {nit});
    return true;
  };

  if (token_actual().valor.isEmpty() || token_actual().dia != QDate::currentDate()) {
    if (!iniciar_sesion()) return fin(error_login);
  }
  auto enviar = [&] {
    kv::net::Peticion p;
    p.url = unir(direccion, envio.camino);
    p.cabeceras = {{"Authorization", ("Bearer " + token_actual().valor).toUtf8(), true}};
    p.cuerpo = envio.cuerpo(nit, telefono, QFileInfo(envio.ruta_pdf).fileName(), pdf);
    const kv::net::Respuesta r = cliente.enviar(p);
    anotar("Enviar mensaje", r);
    return r;
  };
  kv::net::Respuesta r = enviar();
  if (r.estado == 401) {
    // The token expired at the service: log in again once and retry.
    if (!iniciar_sesion()) return fin(error_login);
    r = enviar();
  }
  if (r.exito()) return fin("Mensaje enviado al móvil " + telefono);
  return fin("Error enviando mensaje: " + (r.error.isEmpty() ? r.texto() : r.error));
}

QString enviar_factura_mensajeria(const EnvioFactura& envio) {
  EnvioMensajeria m;
  m.nit_cliente = envio.nit_cliente;
  m.camino = "/send-message/invoice-notification";
  m.ruta_pdf = envio.ruta_pdf;
  m.cuerpo = [&](const QString& nit, const QString& telefono, const QString& archivo, const QByteArray& pdf) {
    return cuerpo_notificacion_factura(nit, telefono, envio.factura, envio.total, archivo, pdf);
  };
  const ResultadoMensajeria r = enviar_mensajeria(m);
  // A file that could not be read was already said by the print.
  return r.sin_pdf ? QString() : r.mensaje;
}

}  // namespace kv::ventas
