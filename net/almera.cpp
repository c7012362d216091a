/*
 * Logs in to a document service and uploads records to it, building both request bodies by hand
 * and reading the answers as JSON. iniciar_sesion() turns an account into a Sesion with a token,
 * subir() sends one record with it, and cargar() chains the two, stopping when no session opened.
 * Secrets are marked before the request that carries them, and each exchange is logged before its
 * answer is judged. Refusals are returned as a state and a message.
 */
#include "net/almera.h"

#include <QUrl>
#include <nlohmann/json.hpp>

#include "net/registro_peticiones.h"
#include "platform/secretos.h"

namespace kv::almera {

namespace {

using Json = nlohmann::ordered_json;

const QByteArray kCrlfAlmera = "\r\n";

// A JSON object of the answer; null when it is not one.
Json objeto(const QByteArray& cuerpo) {
  // The last argument turns parse exceptions off: malformed or empty text gives a discarded value,
  // which is no object either. Callers can then use contains() on the null result, which is false
  // for any key.
  Json j = Json::parse(cuerpo.constData(), cuerpo.constData() + cuerpo.size(), nullptr, false);
  return j.is_object() ? j : Json();
}

// contains() comes first because reading a missing key of a const object is undefined. The text
// "true" or the number 1 does not count as true.
bool estado_verdadero(const Json& j) { return j.contains("status") && j["status"].is_boolean() && j["status"]; }

std::vector<net::Cabecera> cabeceras(const Cuenta& c, const QByteArray& aceptar, const QByteArray& tipo,
                                     const QString& token) {
  std::vector<net::Cabecera> h = {{"Accept", aceptar},
                                  {"Connection", "keep-alive"},
                                  {"Cache-Control", "no-cache"},
                                  {"instance", c.instancia.toUtf8()}};
  // The third member marks the header secret, so the client keeps it out of the trace. The log-in
  // passes no token and so sends no Authorization.
  if (!token.isEmpty()) h.push_back({"Authorization", "Bearer " + token.toUtf8(), true});
  h.push_back({"Content-Type", tipo});
  return h;
}

}  // namespace

QByteArray cuerpo_login(const QString& usuario, const QString& clave) {
  // A part opens with two dashes before the boundary announced in Content-Type; the closing line
  // has two more after it. Name and password are written as they are, without escaping.
  const QByteArray delimitador = "--" + kLimiteAlmera + kCrlfAlmera;
  QByteArray b;
  b += delimitador + "Content-Disposition: form-data; name=\"login\"" + kCrlfAlmera + kCrlfAlmera;
  b += usuario.toUtf8() + kCrlfAlmera;
  b += delimitador + "Content-Disposition: form-data; name=\"password\"" + kCrlfAlmera + kCrlfAlmera;
  b += clave.toUtf8() + kCrlfAlmera;
  b += "--" + kLimiteAlmera + "--" + kCrlfAlmera;
  return b;
}

QByteArray cuerpo_documento(const Documento& d) {
  Json campos = Json::array();
  for (const auto& [nombre, valor] : d.campos)
    campos.push_back({{"name", nombre.toStdString()}, {"value", valor.toStdString()}});
  const Json doc = {{"code", d.codigo.toStdString()}, {"fields", campos}};
  // The service's layout: the record's members one blank in, each field's members five.
  auto cadena = [](const Json& v) { return QByteArray::fromStdString(v.dump()); };
  QByteArray b = "{" + kCrlfAlmera;
  b += " \"code\": " + cadena(doc["code"]) + "," + kCrlfAlmera;
  b += " \"fields\": [" + kCrlfAlmera;
  // The comma follows each field but the last, as JSON allows none before the "]". Without fields
  // the array is just its two bracket lines.
  for (size_t i = 0; i < campos.size(); ++i) {
    b += "     {" + kCrlfAlmera;
    b += "     \"name\": " + cadena(campos[i]["name"]) + "," + kCrlfAlmera;
    b += "     \"value\": " + cadena(campos[i]["value"]) + kCrlfAlmera;
    b += QByteArray("     }") + (i + 1 < campos.size() ? "," : "") + kCrlfAlmera;
  }
  b += " ]" + kCrlfAlmera;
  b += "}" + kCrlfAlmera;
  return b;
}

Sesion iniciar_sesion(net::ClienteHttps& cliente, const Cuenta& c, const net::RegistroPeticiones& registro) {
  marcar_secreto(c.clave);
  Sesion s;
  net::Peticion login;
  login.url = c.direccion + "login";
  login.cabeceras = cabeceras(c, "*/*", "multipart/form-data; boundary=" + kLimiteAlmera, {});
  login.cuerpo = cuerpo_login(c.usuario, c.clave);
  // With these two flags the client refuses to repeat the body to another server after a
  // redirection, and leaves the answer's text, where the token is, out of the trace.
  login.cuerpo_secreto = true;
  login.respuesta_secreta = true;
  const net::Respuesta rl = cliente.enviar(login);
  registro.anotar("Login Almera \r\nPOST " + login.url + "\r\n" + rl.traza);
  const Json jl = objeto(rl.cuerpo);
  // The state stays at its default, ErrorLogin. A good HTTP status whose body has no "status" ends
  // here as well.
  if (!rl.exito() || !jl.contains("status")) {
    // No answer at all: the reason, in Spanish (the host not found, refused, no answer in time).
    s.resultado.mensaje = "Login error:" + (rl.error.isEmpty() ? rl.texto() : rl.error);
    return s;
  }
  // The order matters: the type is tested before get<std::string>(), which throws on a value that
  // is no string.
  if (!estado_verdadero(jl) || !jl.contains("jwt") || !jl["jwt"].is_string() || jl["jwt"].get<std::string>().empty()) {
    // The answer may carry a token after all: it is not shown.
    s.resultado.estado = Estado::SinToken;
    s.resultado.mensaje = QString::fromUtf8(
        "Almera no dio acceso: su respuesta al inicio de sesión no trae \"status\" verdadero con un \"jwt\".");
    return s;
  }
  s.token = QString::fromStdString(jl["jwt"].get<std::string>());
  marcar_secreto(s.token);
  return s;
}

Resultado subir(net::ClienteHttps& cliente, const Cuenta& c, const Sesion& sesion, const Documento& d,
                const net::RegistroPeticiones& registro) {
  marcar_secreto(c.api_key);
  // Encoded so that a "&", "+" or "#" in the key cannot end or change the query. The encoded form
  // is marked as well, since that is how it appears in the address.
  const QString clave_url = QString::fromLatin1(QUrl::toPercentEncoding(c.api_key));
  marcar_secreto(clave_url);
  Resultado r;
  net::Peticion carga;
  carga.url = c.direccion + "custom/service?apikey=" + clave_url;
  carga.cabeceras = cabeceras(c, "application/json", "application/json", sesion.token);
  carga.cuerpo = cuerpo_documento(d);
  const net::Respuesta rc = cliente.enviar(carga);
  // The key travels in the address: the log shows the address without it, however short the key is.
  QString traza = rc.traza;
  // Two spellings are removed: the one put into the address and the one QUrl gives back after
  // parsing it. mid(7) skips the seven characters of "apikey=".
  for (const QString& forma : {clave_url, QUrl(carga.url).query(QUrl::FullyEncoded).mid(7)})
    if (!forma.isEmpty()) traza.replace("apikey=" + forma, "apikey=");
  registro.anotar("Cargo Almera \r\nPOST " + c.direccion + "custom/service?apikey=\r\n" +
                  QString::fromUtf8(carga.cuerpo) + traza);
  const Json jc = objeto(rc.cuerpo);
  // An answer 200 with "status" false is a failed upload too, and its text becomes part of the
  // message.
  if (!rc.exito() || !estado_verdadero(jc) || !jc.contains("code")) {
    r.estado = Estado::ErrorCarga;
    r.mensaje = "Error actualizando el documento " + (rc.error.isEmpty() ? rc.texto() : rc.error);
    return r;
  }
  const Json& codigo = jc["code"];
  // The service accepted the upload but gave no usable code. codigo stays empty, so the caller has
  // nothing to keep.
  if (!codigo.is_string() || QString::fromStdString(codigo.get<std::string>()).trimmed().isEmpty()) {
    r.estado = Estado::SinCodigo;
    r.mensaje = "No se encontró el código del documento";
    return r;
  }
  r.codigo = QString::fromStdString(codigo.get<std::string>()).trimmed();
  r.estado = Estado::Cargado;
  return r;
}

Resultado cargar(net::ClienteHttps& cliente, const Cuenta& c, const Documento& d,
                 const net::RegistroPeticiones& registro) {
  const Sesion s = iniciar_sesion(cliente, c, registro);
  if (!s.abierta()) return s.resultado;
  return subir(cliente, c, s, d, registro);
}

}  // namespace kv::almera
