#include "einvoice/intercambio_fe.h"

#include <QUrl>

#include "net/registro_peticiones.h"

namespace kv::fe {

using kv::net::Cabecera;

kv::net::AjustesHttps ajustes_cliente(ClienteFe c, const QString& dir_instalacion) {
  kv::net::AjustesHttps a;
  a.directorio = dir_instalacion;
  a.agente = "Mozilla/4.0";
  a.aceptar = "*.*";
  a.redirecciones_maximas = 5;
  if (c == ClienteFe::Principal) {
    a.tiempo_limite = std::chrono::seconds(90);
    a.tipo_contenido = "application/json";
    a.tamano_maximo = 100000000;
  } else {
    a.tiempo_limite = std::chrono::seconds(30);
    a.tipo_contenido = "application/x-www-form-urlencoded";
    a.tamano_maximo = 104857600;
  }
  return a;
}

kv::net::Peticion peticion_fe(const Envio& e, ClienteFe c, const QString& url, const QByteArray& cuerpo,
                              std::vector<Cabecera> propias) {
  kv::net::Peticion p;
  p.url = url;
  p.cuerpo = cuerpo;
  const QString& k = e.proveedor_fe;
  const bool principal = c == ClienteFe::Principal;
  const QByteArray clave = e.proveedor.clave_fe.toUtf8();
  if (principal && k == "DIANKETROVA") {
    p.cabeceras = std::move(propias);
    p.cabeceras.push_back({"Authorization", "Bearer " + clave, true});
    p.cabeceras.push_back({"Content-Type", "application/json"});
    return p;
  }
  if (principal && k == "PLEMSI") {
    p.cabeceras = std::move(propias);
    p.cabeceras.push_back({"Authorization", "Bearer " + clave, true});
    return p;
  }
  const bool completa = !principal || k == "FACTURATECH" || k == "DATAICO" || k == "DISPAPELES" || k == "FACTURA1";
  if (!completa) {
    p.cabeceras = std::move(propias);
    return p;
  }
  // The whole head, in the provider's order; Host and Content-Length are filled by the client.
  p.cabecera_completa = true;
  p.cabeceras.push_back({"Host", {}});
  // DATAICO reads its token right after the host.
  if (principal && k == "DATAICO") p.cabeceras.push_back({"auth-token", clave, true});
  bool con_tipo = false;
  for (const Cabecera& h : propias) con_tipo = con_tipo || h.nombre.compare("Content-Type", Qt::CaseInsensitive) == 0;
  if (!con_tipo)
    p.cabeceras.push_back({"Content-Type", principal ? "application/json" : "application/x-www-form-urlencoded"});
  // FACTURA1 reads its session token right after the content type.
  if (!con_tipo && principal && k == "FACTURA1")
    p.cabeceras.push_back({"authorization", e.token_sesion_fe.toUtf8(), true});
  for (Cabecera& h : propias) {
    const bool tipo = h.nombre.compare("Content-Type", Qt::CaseInsensitive) == 0;
    p.cabeceras.push_back(std::move(h));
    if (tipo && principal && k == "FACTURA1")
      p.cabeceras.push_back({"authorization", e.token_sesion_fe.toUtf8(), true});
  }
  p.cabeceras.push_back({"Content-Length", {}});
  p.cabeceras.push_back({"Connection", "Keep-Alive"});
  p.cabeceras.push_back({"Cache-Control", "no-cache"});
  return p;
}

kv::net::Respuesta intercambiar(Envio& e, ClienteFe c, const QString& url, const QByteArray& cuerpo,
                                std::vector<Cabecera> propias, bool registrar_cuerpo, bool es_inicio_sesion) {
  kv::net::Peticion p = peticion_fe(e, c, url, cuerpo, std::move(propias));
  p.cuerpo_secreto = es_inicio_sesion;
  p.respuesta_secreta = es_inicio_sesion;
  p.tiempo_limite = e.tiempo_limite_fe;
  e.cuerpo_fe = QString::fromUtf8(cuerpo);
  kv::net::ClienteHttps cliente(ajustes_cliente(c, e.dir_instalacion));
  const kv::net::Respuesta r = cliente.enviar(p);
  QStringList lineas;
  if (registrar_cuerpo) lineas << kv::net::cuerpo_para_registro(cuerpo);
  kv::net::RegistroPeticiones(e.dir_instalacion, e.log_fe.isEmpty() ? QString(kLogRest) : e.log_fe)
      .anotar(e.log_rest + "\r\n" + r.traza, lineas);
  return r;
}

}  // namespace kv::fe
