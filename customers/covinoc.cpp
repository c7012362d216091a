/*
 * Logs in to the COVINOC web service and builds the SOAP envelopes of its operations. acceder
 * reads the address and credentials, has sobre build the request from the field table in
 * operaciones, posts it, and passes the text of the answer to leer_respuesta, which extracts the
 * token. Both messages are written to log files after the password and token have been blanked,
 * and the order of those steps matters.
 */
#include "customers/covinoc.h"

#include <QFile>
#include <QRegularExpression>
#include <pugixml.hpp>

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "net/cliente_https.h"
#include "net/registro_peticiones.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "platform/secretos.h"

namespace kv::covinoc {

namespace {

// A plain text search, not a JSON parser: it needs the key, colon and opening quote with no spaces
// between them. {"TOKEN":"abc"} gives abc; an absent key gives an empty string, and a missing
// closing quote gives the rest of the segment.
QString valor_clave(const QString& segmento, const QString& clave) {
  const QString marca = "\"" + clave + "\":\"";
  const int i = segmento.indexOf(marca);
  if (i < 0) return {};
  const int desde = i + int(marca.size());
  const int hasta = segmento.indexOf('"', desde);
  return hasta < 0 ? segmento.mid(desde) : segmento.mid(desde, hasta - desde);
}

// Failures return silently, so a log that cannot be written does not stop the login. Truncating
// means that each file holds the latest message only.
void escribir_log(const QString& nombre, const QByteArray& datos) {
  const auto dir = kv::directorio_instalacion();
  if (!dir) return;
  QFile f(kv::ruta_instalacion(*dir, nombre));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  f.write(datos);
}

}  // namespace

// The order of the fields matters: sobre pairs them with the caller's values by position, so
// reordering a list here means reordering the values at its callers.
const std::vector<Operacion>& operaciones() {
  static const std::vector<Operacion> t = {
      {"cupos_busqueda", {"tipo_documento", "documento", "tipo_documento_comprador", "documento_comprador"}},
      {"exoneracion", {"tipo_documento", "documento", "autorizacion", "numero_titulo", "valor", "usuario"}},
      {"acceso", {"usuario", "contrasena"}},
      {"autorizacion",
       {"usuario", "tipo_documento", "documento", "codigo_consulta", "tipo_transaccion", "num_titulovalor",
        "fechavence", "valor_transaccion", "banco", "cuenta", "lista_municipio", "telefono", "celular", "direccion",
        "StrJArray"}},
  };
  return t;
}

QByteArray sobre(const QString& operacion, const QStringList& valores) {
  const auto& t = operaciones();
  const auto op = std::find_if(t.begin(), t.end(), [&](const Operacion& o) { return operacion == o.nombre; });
  // A wrong count would leave fields without values or values without fields, so it throws before
  // any XML is built; "acceso", for one, needs exactly two.
  if (op == t.end() || std::size_t(valores.size()) != op->campos.size())
    throw std::invalid_argument("operación COVINOC desconocida o con otros campos: " + operacion.toStdString());
  pugi::xml_document doc;
  auto decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  auto env = doc.append_child("SOAP-ENV:Envelope");
  env.append_attribute("xmlns:SOAP-ENV") = "http://schemas.xmlsoap.org/soap/envelope/";
  auto envoltura = env.append_child("SOAP-ENV:Body").append_child(op->nombre);
  envoltura.append_attribute("xmlns") = "http://ws/";
  // The values are given unescaped; pugixml escapes them on saving, so a&b is written as a&amp;b.
  for (std::size_t i = 0; i < op->campos.size(); ++i)
    envoltura.append_child(op->campos[i]).text().set(valores[qsizetype(i)].toUtf8().constData());
  std::ostringstream os;
  doc.save(os, "", pugi::format_raw, pugi::encoding_utf8);
  QByteArray xml = QByteArray::fromStdString(os.str());
  // The wrapper carries the prefix ns1 bound to the service's namespace; its children stay unqualified.
  const QByteArray abre = "<" + QByteArray(op->nombre) + " xmlns=", cierra = "</" + QByteArray(op->nombre);
  // Renamed in the serialized text: <acceso xmlns= becomes <ns1:acceso xmlns:ns1=. Left as a
  // default namespace, the declaration would also apply to the children.
  if (const auto i = xml.indexOf(abre); i >= 0)
    xml.replace(i, abre.size(), "<ns1:" + QByteArray(op->nombre) + " xmlns:ns1=");
  if (const auto i = xml.indexOf(cierra); i >= 0) xml.replace(i, cierra.size(), "</ns1:" + QByteArray(op->nombre));
  return xml;
}

QByteArray sobre_acceso(const QString& usuario, const QString& contrasena) {
  return sobre("acceso", {usuario, contrasena});
}

// Goes line by line and skips those without a brace. The first segment with a TOKEN ends the
// search; each braced line before it adds one to sin_acceso and shows the message, so an answer of
// two refusals shows it twice and returns an empty token.
Acceso leer_respuesta(const QString& respuesta) {
  Acceso a;
  for (const QString& linea : respuesta.split(QRegularExpression("\r\n|\r|\n"))) {
    const int abre = linea.indexOf('{');
    if (abre < 0) continue;
    const int cierra = linea.indexOf('}', abre + 1);
    const QString segmento = cierra < 0 ? linea.mid(abre + 1) : linea.mid(abre + 1, cierra - abre);
    if (segmento.contains("\"TOKEN\":\"")) {
      a.token = valor_clave(segmento, "TOKEN");
      a.documento = valor_clave(segmento, "DOCUMENTO");
      a.tipo_documento = valor_clave(segmento, "TIPO_DOCUMENTO");
      return a;
    }
    ++a.sin_acceso;
    kv::mostrar("No se pudo tener acceso al webservice COVINOC.");
  }
  return a;
}

// Empties the first such element but keeps its tags, so the log still shows that the field was
// sent. The opening tag must have no attributes, as sobre writes it; if either tag is not found,
// the input comes back unchanged.
QByteArray sin_valor_xml(const QByteArray& xml, const QByteArray& elemento) {
  const QByteArray abre = "<" + elemento + ">", cierra = "</" + elemento + ">";
  const auto i = xml.indexOf(abre);
  if (i < 0) return xml;
  const auto j = xml.indexOf(cierra, i);
  if (j < 0) return xml;
  QByteArray r = xml;
  r.remove(i + abre.size(), j - i - abre.size());
  return r;
}

// Blanks every occurrence it can close. Only text after the mark is removed, so i stays valid and
// the search resumes just past it.
QByteArray sin_valor_json(const QByteArray& texto, const QByteArray& clave) {
  const QByteArray marca = "\"" + clave + "\":\"";
  QByteArray r = texto;
  for (auto i = r.indexOf(marca); i >= 0; i = r.indexOf(marca, i + marca.size())) {
    const auto desde = i + marca.size();
    const auto hasta = r.indexOf('"', desde);
    if (hasta < 0) break;
    r.remove(desde, hasta - desde);
  }
  return r;
}

Acceso acceder() {
  const kv::Secretos s = kv::secretos();
  const QString direccion = s.valor("COVINOC", "DIRECCION").trimmed();
  // Tested before the credentials are read, so the password is not posted to a plain http address.
  if (!direccion.startsWith("https://", Qt::CaseInsensitive))
    throw std::runtime_error(
        "El servicio COVINOC no está configurado en esta instalación: falta DIRECCION (https) en la sección COVINOC "
        "de secretos.cfg.");
  const QByteArray sobre = sobre_acceso(s.valor("COVINOC", "USUARIO"), s.valor("COVINOC", "CLAVE"));
  escribir_log("COVINOC1B.LOG", sin_valor_xml(sobre, "contrasena"));
  kv::net::Peticion p;
  p.url = direccion;
  p.cabeceras = {{"Content-Type", "text/xml; charset=utf-8"}, {"SOAPAction", "\"\""}};
  p.cuerpo = sobre;
  p.cuerpo_secreto = true;
  p.respuesta_secreta = true;
  kv::net::ClienteHttps cliente;
  const kv::net::Respuesta r = cliente.enviar(p);
  // The answer is logged once its token is known, so the log filter blanks it in whatever form it came.
  struct Log {
    // Writing in the destructor covers every exit below, so a rejected answer is logged too. The
    // reference requires r to outlive this object, which holds because r is declared first.
    const QByteArray& cuerpo;
    ~Log() {
      escribir_log("COVINOC1A.LOG",
                   kv::net::filtrar_secretos(QString::fromUtf8(sin_valor_json(cuerpo, "TOKEN"))).toUtf8());
    }
  } log{r.cuerpo};
  if (!r.error.isEmpty()) throw std::runtime_error(r.error.toStdString());
  if (r.estado != 200 || r.cuerpo.contains(":Fault>") || r.cuerpo.contains("<Fault>"))
    throw std::runtime_error(
        ("El servicio COVINOC rechazó el acceso (estado " + QString::number(r.estado) + ").").toStdString());
  // The answer's JSON travels escaped inside the SOAP element "return".
  pugi::xml_document doc;
  QString texto = r.texto();
  // Parsing undoes the XML escaping, and local-name() matches "return" under any prefix. If the
  // body does not parse or lacks that element, the raw text is searched instead.
  if (doc.load_buffer(r.cuerpo.constData(), size_t(r.cuerpo.size()))) {
    const pugi::xpath_node n = doc.select_node("//*[local-name()='return']");
    if (n) texto = QString::fromUtf8(n.node().child_value());
  }
  Acceso a = leer_respuesta(texto);
  if (a.con_token()) kv::marcar_secreto(a.token);
  return a;
}

}  // namespace kv::covinoc
