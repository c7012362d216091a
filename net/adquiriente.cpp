/*
 * Asks a SOAP service for the registered name and e-mail behind an identification, and splits such
 * a name into surnames and names. The settings choose the server and namespaces, pugixml writes
 * the envelope, ClienteHttps sends it, and the answer is searched by local element names. The
 * exchange is logged before the answer is parsed, so a refused or unreadable answer leaves its
 * entry too. Failures come back as a message in the result.
 */
#include "net/adquiriente.h"

#include <pugixml.hpp>

#include <QStringList>
#include <cstring>

#include "net/registro_peticiones.h"
#include "platform/ajustes.h"
#include "platform/instalacion.h"

namespace kv::net {

namespace {

const char* const kSoapAdquiriente = "http://schemas.xmlsoap.org/soap/envelope/";
const char* const kCaminoAdquiriente = "/ws/ConsultaAdquiriente/Service.svc?wsdl";
const char* const kLogAdquiriente = "\\Cxpagar\\LOGRESTADQ.TXT";

// The sink pugixml saves into. It appends because one save may arrive in several chunks.
struct EscritorAdquiriente : pugi::xml_writer {
  QByteArray texto;
  void write(const void* datos, size_t tamano) override {
    texto.append(static_cast<const char*>(datos), static_cast<qsizetype>(tamano));
  }
};

// The text of the first element of that local name, whatever its prefix; nullopt when there is none.
std::optional<QString> elemento(const pugi::xml_document& doc, const char* local) {
  const pugi::xml_node n = doc.find_node([local](const pugi::xml_node& x) {
    if (x.type() != pugi::node_element) return false;
    const char* nombre = x.name();
    // Compares what follows the last colon: "a:nombreReceptor" and "nombreReceptor" both match
    // "nombreReceptor".
    const char* dos_puntos = std::strrchr(nombre, ':');
    return std::strcmp(dos_puntos ? dos_puntos + 1 : nombre, local) == 0;
  });
  // An element that is there but empty gives an empty string, not nullopt; consulte_adquiriente()
  // tells the two apart.
  if (!n) return std::nullopt;
  return QString::fromUtf8(n.text().get()).trimmed();
}

}  // namespace

AjustesAdquiriente ajustes_adquiriente() {
  AjustesAdquiriente a;
  a.servidor = leer_ajuste("ConsultaAdquiriente", "Servidor");
  a.espacio_servicio = leer_ajuste("ConsultaAdquiriente", "EspacioServicio");
  a.espacio_datos = leer_ajuste("ConsultaAdquiriente", "EspacioDatos");
  // Only the namespaces have a fallback. An empty servidor stays empty, and consulte_adquiriente()
  // then sends nothing.
  if (a.espacio_servicio.isEmpty()) a.espacio_servicio = "http://tempuri.org/";
  if (a.espacio_datos.isEmpty()) a.espacio_datos = "http://schemas.datacontract.org/2004/07/WcfRecepcionSOAP";
  a.https.tiempo_limite = std::chrono::seconds(30);
  return a;
}

QByteArray sobre_adquiriente(int tipo_identificacion, const QString& numero, const AjustesAdquiriente& a) {
  pugi::xml_document doc;
  pugi::xml_node env = doc.append_child("soapenv:Envelope");
  env.append_attribute("xmlns:soapenv") = kSoapAdquiriente;
  env.append_attribute("xmlns:tem") = a.espacio_servicio.toUtf8().constData();
  env.append_attribute("xmlns:wcf") = a.espacio_datos.toUtf8().constData();
  // format_raw adds no white space of its own, so these one-blank text nodes are the only gaps
  // between the tags.
  env.append_child(pugi::node_pcdata).set_value(" ");
  pugi::xml_node body = env.append_child("soapenv:Body");
  body.append_child(pugi::node_pcdata).set_value(" ");
  pugi::xml_node op = body.append_child("tem:ConsultaAdquiriente");
  op.append_child(pugi::node_pcdata).set_value(" ");
  op.append_child("tem:tipoIdentificacion").text().set(tipo_identificacion);
  op.append_child(pugi::node_pcdata).set_value(" ");
  op.append_child("tem:numeroIdentificacion").text().set(numero.toUtf8().constData());
  op.append_child(pugi::node_pcdata).set_value(" ");
  body.append_child(pugi::node_pcdata).set_value(" ");
  env.append_child(pugi::node_pcdata).set_value(" ");
  EscritorAdquiriente s;
  doc.save(s, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return s.texto;
}

ResultadoAdquiriente consulte_adquiriente(int tipo_identificacion, const QString& numero, const AjustesAdquiriente& a) {
  ResultadoAdquiriente r;
  const QString fallo = "Error consultando datos del adquiriente " + numero;
  const QString directorio =
      a.https.directorio.isEmpty() ? directorio_instalacion().value_or(QString()) : a.https.directorio;
  const RegistroPeticiones log(directorio, kLogAdquiriente);
  const QString primera = "Consulta datos adquiriente " + numero + "\r\n";
  if (a.servidor.isEmpty() || a.servidor.contains('/') || a.servidor.contains('@')) {
    log.anotar(primera + "Request failed: Error: el servidor de la consulta de adquirientes no está configurado");
    r.mensaje = fallo;
    return r;
  }
  Peticion p;
  p.url = "https://" + a.servidor + kCaminoAdquiriente;
  p.cuerpo = sobre_adquiriente(tipo_identificacion, numero, a);
  // The client adds no default headers to a complete head; it only fills in the Host and
  // Content-Length listed empty below.
  p.cabecera_completa = true;
  p.cabeceras = {{"SOAPAction", "\"" + a.espacio_servicio.toUtf8() + "IService/ConsultaAdquiriente\""},
                 {"Content-Type", "text/xml; charset=\"utf-8\""},
                 {"Host", {}},
                 {"User-Agent", "Apache-HttpClient/4.5.5 (Java/16.0.1)"},
                 {"Content-Length", {}},
                 {"Connection", "Keep-Alive"},
                 {"Cache-Control", "no-cache"}};
  ClienteHttps cliente(a.https);
  const Respuesta h = cliente.enviar(p);
  log.anotar(primera + h.traza);
  pugi::xml_document doc;
  const bool leido = !h.cuerpo.isEmpty() && doc.load_buffer(h.cuerpo.constData(), size_t(h.cuerpo.size()));
  const std::optional<QString> nombre = leido ? elemento(doc, "nombreReceptor") : std::nullopt;
  // Both are required: an error status is a failure even when its body holds a name.
  if (!nombre || !h.exito()) {
    r.mensaje = fallo;
    return r;
  }
  if (nombre->isEmpty()) {
    r.mensaje = "El proveedor de facturación electrónica no devolvió el nombre del adquiriente " + numero + ".";
    return r;
  }
  r.nombre = *nombre;
  r.correo = elemento(doc, "correoReceptor");
  return r;
}

PartesNombre partes_nombre(const QString& nombre) {
  const QStringList w = nombre.simplified().split(' ', Qt::SkipEmptyParts);
  PartesNombre p;
  if (w.isEmpty()) return p;
  // Set before the switch, so that one word, or five and more, leave just this part filled; the
  // words after the first of a five-word name are dropped rather than guessed at.
  p.apellido1 = w[0];
  switch (w.size()) {
    case 4:
      p.apellido2 = w[1];
      p.nombre1 = w[2];
      p.nombre2 = w[3];
      break;
    case 3:
      p.apellido2 = w[1];
      p.nombre1 = w[2];
      break;
    case 2:
      p.nombre1 = w[1];
      break;
    default:
      break;
  }
  return p;
}

}  // namespace kv::net
