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

QString log_clase(const ClaseFe& c) { return QString::fromUtf8(c.carpeta) + "LOGREST.TXT"; }

namespace {

constexpr unsigned bit(Clase n) { return 1u << unsigned(n); }
constexpr unsigned bit(ModoFe m) { return 1u << unsigned(m); }
constexpr unsigned kFactura_intercambio_fe = bit(Clase::Factura);
constexpr unsigned kNotas = bit(Clase::Devolucion) | bit(Clase::Debito) | bit(Clase::Credito);
constexpr unsigned kTodas = kFactura_intercambio_fe | kNotas;
constexpr unsigned kCompras = bit(Clase::FacturaCompra) | bit(Clase::DevolucionCompra) | bit(Clase::DebitoProveedor) |
                              bit(Clase::CreditoProveedor);
constexpr unsigned kDocumento = bit(ModoFe::Envio);
constexpr const char* kAgenteJava = "Apache-HttpClient/4.5.5 (Java/16.0.1)";

// The four lines that close most heads: the agent, the length, keep-alive and no-cache.
std::vector<LineaCabecera> con_cola(std::vector<LineaCabecera> l) {
  l.push_back({.tipo = LineaFe::Fija, .nombre = "User-Agent", .valor = kAgenteJava});
  l.push_back({.tipo = LineaFe::Largo});
  l.push_back({.tipo = LineaFe::Fija, .nombre = "Connection", .valor = "Keep-Alive"});
  l.push_back({.tipo = LineaFe::Fija, .nombre = "Cache-Control", .valor = "no-cache"});
  return l;
}

std::vector<FilaCabecera> construir_tabla() {
  const unsigned dev = bit(Clase::Devolucion), deb = bit(Clase::Debito), cre = bit(Clase::Credito);
  const LineaCabecera host{.tipo = LineaFe::Host};
  const LineaCabecera xml{.tipo = LineaFe::Fija, .nombre = "Content-Type", .valor = "text/xml"};
  const LineaCabecera json{.tipo = LineaFe::Fija, .nombre = "Content-Type", .valor = "application/json"};
  const LineaCabecera json_utf8{
      .tipo = LineaFe::Fija, .nombre = "Content-Type", .valor = "application/json;charset=utf-8"};
  const LineaCabecera sesion{.tipo = LineaFe::Sesion, .nombre = "authorization"};
  const LineaCabecera portador{.tipo = LineaFe::Clave, .nombre = "Authorization", .valor = "Bearer "};
  const LineaCabecera token_dataico{.tipo = LineaFe::Clave, .nombre = "auth-token", .valor = ""};
  const char* const soap_prueba = "/v2/demo/index.php?wsdl";
  const char* const soap = "/v2/pro/index.php?wsdl";
  const char* const dispapeles = "/DFFacturaElectronicaEnviarDocumentos/enviarDocumentoRest.json";
  const unsigned consultas = bit(ModoFe::Consulta) | bit(ModoFe::Envio);
  const std::vector<LineaCabecera> dispapeles_lineas =
      con_cola({host,
                json,
                {.tipo = LineaFe::Fija, .nombre = "Accept", .valor = "*/*"},
                {.tipo = LineaFe::Fija, .nombre = "Accept-Encoding", .valor = "gzip, deflate, br"}});
  // FACTURATECH's queries on the second client: the SOAP head, the agent before the host.
  const std::vector<LineaCabecera> consulta_soap = {
      xml,
      {.tipo = LineaFe::Fija, .nombre = "User-Agent", .valor = kAgenteJava},
      host,
      {.tipo = LineaFe::Largo},
      {.tipo = LineaFe::Fija, .nombre = "Connection", .valor = "Keep-Alive"},
      {.tipo = LineaFe::Fija, .nombre = "Cache-Control", .valor = "no-cache"}};
  // A query of the second client: the whole head, a form body.
  const std::vector<LineaCabecera> formulario = {
      host,
      {.tipo = LineaFe::Fija, .nombre = "Content-Type", .valor = "application/x-www-form-urlencoded"},
      {.tipo = LineaFe::Largo},
      {.tipo = LineaFe::Fija, .nombre = "Connection", .valor = "Keep-Alive"},
      {.tipo = LineaFe::Fija, .nombre = "Cache-Control", .valor = "no-cache"}};
  const unsigned kCompra = bit(Clase::FacturaCompra) | bit(Clase::DevolucionCompra);
  const unsigned kCompraNotas = bit(Clase::DebitoProveedor) | bit(Clase::CreditoProveedor);
  const char* const soap_v1_prueba = "/v1/demo/index.php?wsdl";
  const char* const soap_v1 = "/v1/pro/index.php?wsdl";
  return {
      // FACTURATECH: the SOAP envelope (the invoice's upload and status go to the log with their body); the
      // second client's status and code queries.
      {.proveedor = "FACTURATECH",
       .clases = kFactura_intercambio_fe,
       .camino_prueba = soap_prueba,
       .camino = soap,
       .registrar_cuerpo = true,
       .lineas = con_cola({host, xml})},
      {.proveedor = "FACTURATECH",
       .clases = kNotas,
       .camino_prueba = soap_prueba,
       .camino = soap,
       .lineas = con_cola({host, xml})},
      {.proveedor = "FACTURATECH",
       .clases = kTodas,
       .cliente = ClienteFe::Secundario,
       .modos = consultas,
       .camino_prueba = soap_prueba,
       .camino = soap,
       .lineas = consulta_soap},
      // FACTURATECH, the purchase documents: the upload and the status on the first client (the invoice's
      // service for the purchase invoice and return, the support-document service for the supplier notes), the
      // code on the second.
      {.proveedor = "FACTURATECH",
       .clases = kCompra,
       .modos = consultas,
       .camino_prueba = "/v2/demo/index.php?wsdl",
       .camino = "/v2/pro/index.php?wsdl",
       .lineas = con_cola({host, xml})},
      {.proveedor = "FACTURATECH",
       .clases = kCompraNotas,
       .modos = consultas,
       .camino_prueba = soap_v1_prueba,
       .camino = soap_v1,
       .lineas = con_cola({host, xml})},
      {.proveedor = "FACTURATECH",
       .clases = kCompra | bit(Clase::CreditoProveedor),
       .cliente = ClienteFe::Secundario,
       .modos = consultas,
       .camino_prueba = "/v1/demo/?wsdl",
       .camino = "/v1/pro/?wsdl",
       .lineas = consulta_soap},
      {.proveedor = "FACTURATECH",
       .clases = bit(Clase::DebitoProveedor),
       .cliente = ClienteFe::Secundario,
       .modos = consultas,
       .camino_prueba = soap_v1_prueba,
       .camino = soap_v1,
       .lineas = consulta_soap},
      // FACTURA1: the document, the representation, the invoice's annex, the log-in on the second client.
      {.proveedor = "FACTURA1",
       .clases = kTodas | kCompra | kCompraNotas,
       .camino_prueba = "/v2/factura",
       .camino = "/v2/factura",
       .lineas = con_cola({host, json_utf8, sesion})},
      {.proveedor = "FACTURA1",
       .clases = kFactura_intercambio_fe | dev,
       .modos = bit(ModoFe::RepGrafica),
       .camino_prueba = "/v2/facPDF",
       .camino = "/v2/facPDF",
       .lineas = con_cola({host, json_utf8, sesion})},
      {.proveedor = "FACTURA1",
       .clases = kFactura_intercambio_fe,
       .modos = bit(ModoFe::Adjunto),
       .camino_prueba = "/v2/archFACT",
       .camino = "/v2/archFACT",
       .lineas = con_cola({host, json_utf8, sesion})},
      {.proveedor = "FACTURA1",
       .clases = kTodas | kCompra | kCompraNotas,
       .cliente = ClienteFe::Secundario,
       .modos = bit(ModoFe::InicioSesion),
       .camino_prueba = "/authV2",
       .camino = "/authV2",
       .lineas = con_cola({host, json_utf8})},
      // DISPAPELES: the invoice posts to its row's address; the customer credit note goes on the client's own
      // head.
      {.proveedor = "DISPAPELES", .clases = kFactura_intercambio_fe, .lineas = dispapeles_lineas},
      {.proveedor = "DISPAPELES",
       .clases = dev | deb,
       .camino_prueba = dispapeles,
       .camino = dispapeles,
       .lineas = dispapeles_lineas},
      {.proveedor = "DISPAPELES", .clases = cre, .completa = false, .lineas = {}},
      {.proveedor = "DISPAPELES",
       .clases = bit(Clase::DebitoProveedor) | bit(Clase::CreditoProveedor),
       .camino_prueba = dispapeles,
       .camino = dispapeles,
       .lineas = dispapeles_lineas},
      // DATAICO: the invoice to its row's address and "invoices", credit notes (the return's and the customer's)
      // and debit notes to their paths; its JSON goes as "text/xml".
      {.proveedor = "DATAICO",
       .clases = kFactura_intercambio_fe,
       .registrar_cuerpo = true,
       .lineas = con_cola({host, token_dataico, xml})},
      {.proveedor = "DATAICO",
       .clases = dev | cre,
       .camino_prueba = "/direct/dataico_api/v2/credit_notes",
       .camino = "/direct/dataico_api/v2/credit_notes",
       .registrar_cuerpo = true,
       .lineas = con_cola({host, token_dataico, xml})},
      {.proveedor = "DATAICO",
       .clases = deb,
       .camino_prueba = "/direct/dataico_api/v2/debit_notes",
       .camino = "/direct/dataico_api/v2/debit_notes",
       .registrar_cuerpo = true,
       .lineas = con_cola({host, token_dataico, xml})},
      {.proveedor = "DATAICO",
       .clases = kFactura_intercambio_fe,
       .cliente = ClienteFe::Secundario,
       .modos = bit(ModoFe::Consulta),
       .lineas = formulario},
      // The purchase documents: support documents and their adjustment notes, the body logged.
      {.proveedor = "DATAICO",
       .clases = bit(Clase::FacturaCompra) | bit(Clase::DebitoProveedor),
       .camino_prueba = "/direct/dataico_api/v2/support_docs",
       .camino = "/direct/dataico_api/v2/support_docs",
       .registrar_cuerpo = true,
       .lineas = con_cola({host, token_dataico, xml})},
      {.proveedor = "DATAICO",
       .clases = bit(Clase::DevolucionCompra) | bit(Clase::CreditoProveedor),
       .camino_prueba = "/direct/dataico_api/v2/support_doc_adjustments",
       .camino = "/direct/dataico_api/v2/support_doc_adjustments",
       .registrar_cuerpo = true,
       .lineas = con_cola({host, token_dataico, xml})},
      // PLEMSI: the client's own head and the bearer token.
      {.proveedor = "PLEMSI", .clases = kFactura_intercambio_fe, .completa = false, .lineas = {portador}},
      {.proveedor = "PLEMSI", .clases = kNotas, .completa = false, .registrar_cuerpo = true, .lineas = {portador}},
      // The purchase documents' body stays out of the log.
      {.proveedor = "PLEMSI", .clases = kCompras, .completa = false, .lineas = {portador}},
      // DIANKETROVA: the invoice on the client's own head, the notes on a head of their own; the address's own
      // path and host.
      {.proveedor = "DIANKETROVA",
       .clases = kFactura_intercambio_fe,
       .completa = false,
       .registrar_cuerpo = true,
       .lineas = {portador, json}},
      {.proveedor = "DIANKETROVA",
       .clases = kNotas,
       .registrar_cuerpo = true,
       .lineas = con_cola({host, portador, json})},
      {.proveedor = "DIANKETROVA",
       .clases = kFactura_intercambio_fe,
       .cliente = ClienteFe::Secundario,
       .modos = bit(ModoFe::Consulta),
       .lineas = formulario},
  };
}

}  // namespace

const std::vector<FilaCabecera>& tabla_cabeceras() {
  static const std::vector<FilaCabecera> t = construir_tabla();
  return t;
}

const FilaCabecera& fila_cabecera(const QString& proveedor, Clase k, ClienteFe c, ModoFe m) {
  for (const FilaCabecera& f : tabla_cabeceras()) {
    if (proveedor == QLatin1String(f.proveedor) && (f.clases & bit(k)) && f.cliente == c && (f.modos & bit(m)))
      return f;
  }
  static const FilaCabecera propia{.proveedor = "",
                                   .clases = kTodas,
                                   .cliente = ClienteFe::Principal,
                                   .modos = ~0u,
                                   .camino_prueba = "",
                                   .camino = "",
                                   .completa = false,
                                   .registrar_cuerpo = false,
                                   .lineas = {}};
  return propia;
}

QString direccion_fila(const FilaCabecera& f, const QString& url, bool modo_debug) {
  const QString camino = QString::fromLatin1(modo_debug ? f.camino_prueba : f.camino);
  if (camino.isEmpty()) return url;
  QUrl u(url);
  if (!u.isValid() || u.host().isEmpty()) return url;
  const qsizetype q = camino.indexOf(u'?');
  u.setPath(q < 0 ? camino : camino.left(q));
  if (q < 0)
    u.setQuery(QString());
  else
    u.setQuery(camino.mid(q + 1));
  u.setFragment(QString());
  return u.toString(QUrl::FullyEncoded);
}

namespace {

Clase clase_de(const Envio& e) { return e.clase ? e.clase->clase : Clase::Factura; }

}  // namespace

std::chrono::milliseconds espera_fe(const Envio& e, ClienteFe c) {
  if (e.tiempo_limite_fe.count() > 0) return e.tiempo_limite_fe;
  if (!e.clase) return {};
  return c == ClienteFe::Principal ? e.clase->espera_principal : e.clase->espera_secundario;
}

kv::net::Peticion peticion_fe(const Envio& e, ClienteFe c, ModoFe m, const QString& url, const QByteArray& cuerpo) {
  const FilaCabecera& f = fila_cabecera(e.proveedor_fe, clase_de(e), c, m);
  kv::net::Peticion p;
  p.url = direccion_fila(f, url, e.modo_debug_fe);
  p.cuerpo = cuerpo;
  p.cabecera_completa = f.completa;
  p.tiempo_limite = espera_fe(e, c);
  const QByteArray clave = e.proveedor.clave_fe.toUtf8();
  for (const LineaCabecera& l : f.lineas) {
    switch (l.tipo) {
      case LineaFe::Fija:
        p.cabeceras.push_back({l.nombre, l.valor});
        break;
      case LineaFe::Host:
        p.cabeceras.push_back({"Host", {}});
        break;
      case LineaFe::Largo:
        p.cabeceras.push_back({"Content-Length", {}});
        break;
      case LineaFe::Clave:
        p.cabeceras.push_back({l.nombre, QByteArray(l.valor) + clave, true});
        break;
      case LineaFe::Sesion:
        p.cabeceras.push_back({l.nombre, e.token_sesion_fe.toUtf8(), true});
        break;
    }
  }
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

namespace {

// DIANKETROVA's test address ends in the provider row's user: that segment shows as "***" in a trace.
QString sin_segmento(QString texto, const Envio& e, const QString& url) {
  const QString token = e.proveedor.token_fe;
  if (e.proveedor_fe != "DIANKETROVA" || token.isEmpty()) return texto;
  const QString camino = QUrl(url).path(QUrl::FullyEncoded);
  const QString segmento = QString::fromUtf8(QUrl::toPercentEncoding(token));
  if (!camino.endsWith(u'/' + segmento) && !camino.endsWith(u'/' + token)) return texto;
  texto.replace(u'/' + segmento, "/***");
  texto.replace(u'/' + token, "/***");
  return texto;
}

}  // namespace

kv::net::Respuesta intercambiar(Envio& e, ClienteFe c, ModoFe m, const QString& url, const QByteArray& cuerpo,
                                CuerpoFe tipo) {
  const FilaCabecera& f = fila_cabecera(e.proveedor_fe, clase_de(e), c, m);
  kv::net::Peticion p = peticion_fe(e, c, m, url, cuerpo);
  p.cuerpo_secreto = tipo != CuerpoFe::Comun;
  p.respuesta_secreta = tipo == CuerpoFe::InicioSesion;
  e.cuerpo_fe = QString::fromUtf8(cuerpo);
  kv::net::Respuesta r =
      en_cliente(c, e.dir_instalacion, p.url, [&p](kv::net::ClienteHttps& cliente) { return cliente.enviar(p); });
  r.traza = sin_segmento(r.traza, e, p.url);
  r.error = sin_segmento(r.error, e, p.url);
  QStringList lineas;
  if (f.registrar_cuerpo && tipo != CuerpoFe::InicioSesion) lineas << kv::net::cuerpo_para_registro(cuerpo);
  const QString log = !e.log_fe.isEmpty() ? e.log_fe : e.clase ? log_clase(*e.clase) : QString(kLogRest);
  kv::net::RegistroPeticiones(e.dir_instalacion, log).anotar(e.log_rest + "\r\n" + r.traza, lineas);
  return r;
}

}  // namespace kv::fe
