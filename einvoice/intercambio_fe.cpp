#include "einvoice/intercambio_fe.h"

#include <QFile>
#include <QUrl>

#include <list>
#include <memory>
#include <mutex>

#include <sys/stat.h>

#include "net/registro_peticiones.h"
#include "platform/instalacion.h"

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

namespace {

// The clients of the web routes, kept for the process: one per kind of client, installation folder, server and
// root bundle, so a route's requests to its provider go over one TLS connection and the bundle is read once.
// curl verifies the certificate and the host name on every new connection, and reopens once a kept connection
// the server dropped; each request sets its whole head again, so nothing of one request (a token, a header) is
// left for the next. A client in use is out of the store: a request that comes while another runs (another
// thread, a nested wait) gets a client of its own.
class Clientes {
 public:
  std::unique_ptr<kv::net::ClienteHttps> tomar(const QString& clave, ClienteFe c, const QString& dir) {
    {
      std::lock_guard bloqueo(mutex_);
      for (auto i = libres_.begin(); i != libres_.end(); ++i) {
        if (i->first != clave) continue;
        std::unique_ptr<kv::net::ClienteHttps> cliente = std::move(i->second);
        libres_.erase(i);
        return cliente;
      }
    }
    return std::make_unique<kv::net::ClienteHttps>(ajustes_cliente(c, dir));
  }

  void devolver(const QString& clave, std::unique_ptr<kv::net::ClienteHttps> cliente) {
    std::unique_ptr<kv::net::ClienteHttps> sobrante;  // closed outside the lock
    std::lock_guard bloqueo(mutex_);
    for (const auto& [k, c] : libres_) {
      if (k == clave) return;  // another request's client took the place meanwhile
    }
    libres_.emplace_front(clave, std::move(cliente));
    if (libres_.size() > kMaximo) {
      sobrante = std::move(libres_.back().second);
      libres_.pop_back();
    }
  }

  void cerrar() {
    std::list<std::pair<QString, std::unique_ptr<kv::net::ClienteHttps>>> todos;
    std::lock_guard bloqueo(mutex_);
    todos.swap(libres_);
  }

 private:
  // A desk talks to one or two providers; the oldest client beyond these is closed.
  static constexpr size_t kMaximo = 8;
  std::mutex mutex_;
  std::list<std::pair<QString, std::unique_ptr<kv::net::ClienteHttps>>> libres_;  // most recently used first
};

Clientes& clientes() {
  static Clientes c;
  return c;
}

// What a kept client must share with the request: its kind, the installation, the server, and the root bundle
// as it is now (a bundle replaced on disk is read again by a new client).
QString clave_cliente(ClienteFe c, const QString& dir, const QString& url) {
  const QUrl u(url);
  const QString ca = kv::net::paquete_ca(dir.isEmpty() ? kv::directorio_instalacion().value_or(QString()) : dir);
  QString firma;
  struct stat f {};
  if (!ca.isEmpty() && ::stat(QFile::encodeName(ca).constData(), &f) == 0) {
    // Any rewrite of the file changes its change time, whatever it keeps of the old one.
    firma =
        ca + QStringLiteral("|%1|%2|%3.%4").arg(f.st_ino).arg(f.st_size).arg(f.st_ctim.tv_sec).arg(f.st_ctim.tv_nsec);
  }
  return QString::number(int(c)) + u'\n' + dir + u'\n' + u.scheme().toLower() + "://" + u.host().toLower() + u':' +
         QString::number(u.port(443)) + u'\n' + firma;
}

}  // namespace

void cerrar_clientes_fe() { clientes().cerrar(); }

kv::net::Respuesta en_cliente(ClienteFe c, const QString& dir_instalacion, const QString& url,
                              const std::function<kv::net::Respuesta(kv::net::ClienteHttps&)>& f) {
  const QString clave = clave_cliente(c, dir_instalacion, url);
  std::unique_ptr<kv::net::ClienteHttps> cliente = clientes().tomar(clave, c, dir_instalacion);
  kv::net::Respuesta r = f(*cliente);
  clientes().devolver(clave, std::move(cliente));
  return r;
}

kv::net::Respuesta intercambiar(Envio& e, ClienteFe c, const QString& url, const QByteArray& cuerpo,
                                std::vector<Cabecera> propias, bool registrar_cuerpo, CuerpoFe tipo) {
  kv::net::Peticion p = peticion_fe(e, c, url, cuerpo, std::move(propias));
  p.cuerpo_secreto = tipo != CuerpoFe::Comun;
  p.respuesta_secreta = tipo == CuerpoFe::InicioSesion;
  p.tiempo_limite = e.tiempo_limite_fe;
  e.cuerpo_fe = QString::fromUtf8(cuerpo);
  const kv::net::Respuesta r =
      en_cliente(c, e.dir_instalacion, url, [&p](kv::net::ClienteHttps& cliente) { return cliente.enviar(p); });
  QStringList lineas;
  if (registrar_cuerpo) lineas << kv::net::cuerpo_para_registro(cuerpo);
  kv::net::RegistroPeticiones(e.dir_instalacion, e.log_fe.isEmpty() ? QString(kLogRest) : e.log_fe)
      .anotar(e.log_rest + "\r\n" + r.traza, lineas);
  return r;
}

}  // namespace kv::fe
