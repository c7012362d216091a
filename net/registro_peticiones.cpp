/*
 * Appends request traces to a log file under the installation folder, with credentials masked.
 * Masking works in two ways: JSON bodies can be parsed and blanked member by member, while any
 * text goes through patterns for headers, tokens, JSON, XML and form fields. An entry is filtered
 * as a whole just before it is written, so callers may pass raw traces. Failures to write are
 * reported by a false result.
 */
#include "net/registro_peticiones.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "net/nombres_seguros.h"
#include "platform/secretos.h"

namespace kv::net {

namespace {

// Names of members, elements and fields that hold a credential, in the spellings the services use.
const char* const kNombresSecretos =
    "password|passwd|pass|contrasenia|contraseña|clave|token|access_token|refresh_token|id_token|secret|"
    "client_secret|api_key|apikey|authorization|dataico_account_id";

// The whole name must match, in any case: "Token" is a credential, "token_type" is not.
bool nombre_secreto_registro_peticiones(const std::string& nombre) {
  static const QRegularExpression patron(QStringLiteral("^(%1)$").arg(QLatin1String(kNombresSecretos)),
                                         QRegularExpression::CaseInsensitiveOption);
  return patron.match(QString::fromStdString(nombre)).hasMatch();
}

// Works in place through nested objects and arrays. A credential's value is replaced whatever its
// type, so {"token":{"a":1}} becomes {"token":"***"}.
void blanquear(nlohmann::ordered_json& valor) {
  if (valor.is_object()) {
    for (auto& [nombre, miembro] : valor.items()) {
      if (nombre_secreto_registro_peticiones(nombre))
        miembro = "***";
      else
        blanquear(miembro);
    }
  } else if (valor.is_array()) {
    for (auto& elemento : valor) blanquear(elemento);
  }
}

}  // namespace

RegistroPeticiones::RegistroPeticiones(const QString& directorio_instalacion, const QString& nombre)
    : directorio_(directorio_instalacion), nombre_(nombre) {}

// Only looks the path up; missing folders are made by anotar.
QString RegistroPeticiones::ruta() const { return ruta_en_instalacion(directorio_, nombre_); }

bool RegistroPeticiones::anotar(const QString& traza, const QStringList& lineas, const QDateTime& cuando) const {
  // Looked up at every entry: the folder may have been made since, in another case.
  const QString ruta = ruta_en_instalacion(directorio_, nombre_, true);
  if (ruta.isEmpty()) return false;

  QString entrada =
      cuando.toString(QStringLiteral("yyyy/MM/dd")) + u',' + cuando.toString(QStringLiteral("HH:mm:ss")) + u',' + traza;
  for (const QString& linea : lineas) entrada += u'\n' + linea;
  entrada = filtrar_secretos(entrada);
  // Three steps bring every kind of line end to CRLF without doubling: "a\r\nb\rc" becomes
  // "a\r\nb\r\nc".
  entrada.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  entrada.replace(u'\r', u'\n');
  entrada.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  entrada += QStringLiteral("\r\n");

  // Created for owner and group only; O_NONBLOCK so a FIFO in the log's place cannot hang the desk.
  const int fd =
      ::open(QFile::encodeName(ruta).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0640);
  if (fd < 0) return false;
  struct stat info {};
  // Only a regular file is written to; a device or pipe under the log's name makes the call return
  // false.
  bool bien = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  const QByteArray bytes = entrada.toUtf8();
  // A write may take fewer bytes than asked, so the loop goes on from escrito. A failure clears
  // bien, which ends the loop before the -1 added to escrito is used.
  for (qsizetype escrito = 0; bien && escrito < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.constData() + escrito, size_t(bytes.size() - escrito));
    if (n <= 0) bien = false;
    escrito += n;
  }
  // close comes first in the condition so that the descriptor is released even when writing
  // failed.
  return ::close(fd) == 0 && bien;
}

QString filtrar_secretos(const QString& texto) {
  using O = QRegularExpression;
  const QString nombres = QLatin1String(kNombresSecretos);
  // The value is masked up to a comma or the line's end: "X-Api-Key: abc" becomes "X-Api-Key:
  // ***".
  static const O cabecera(
      R"(\b(authorization|proxy-authorization|auth-token|x-auth-token|x-api-key|set-cookie|cookie)\s*:[ \t]*[^,\r\n]*)",
      O::CaseInsensitiveOption);
  static const O credencial(R"(\b(Bearer|Basic)\s+[A-Za-z0-9\-._~+/]+=*)", O::CaseInsensitiveOption);
  // An escaped quote does not end the value, so "a\"b" is masked whole.
  static const O json(QStringLiteral(R"re(("(?:%1)"\s*:\s*)"(?:[^"\\]|\\.)*")re").arg(nombres),
                      O::CaseInsensitiveOption);
  // The closing tag must repeat the name found in the opening one; prefix and attributes are kept.
  static const O xml(QStringLiteral(R"((<(?:[\w.-]+:)?(%1)\b[^>]*>)[^<]*(</(?:[\w.-]+:)?\2\s*>))").arg(nombres),
                     O::CaseInsensitiveOption);
  // "id=7&password=abc&x=1" becomes "id=7&password=***&x=1".
  static const O formulario(QStringLiteral(R"(\b((?:%1)=)[^&\s,;"<]*)").arg(nombres), O::CaseInsensitiveOption);

  // Marked secrets are hidden first, wherever they stand; the patterns then catch credentials
  // known only by their surroundings.
  QString t = ocultar_secretos(texto);
  t.replace(cabecera, QStringLiteral("\\1: ***"));
  t.replace(credencial, QStringLiteral("\\1 ***"));
  t.replace(json, QStringLiteral("\\1\"***\""));
  t.replace(xml, QStringLiteral("\\1***\\3"));
  t.replace(formulario, QStringLiteral("\\1***"));
  return t;
}

QString cuerpo_para_registro(const QByteArray& cuerpo) {
  // Parsing without exceptions gives a discarded value for text that is not JSON; that text, like
  // a lone number or string, goes to the patterns instead.
  auto valor = nlohmann::ordered_json::parse(cuerpo.begin(), cuerpo.end(), nullptr, false);
  if (valor.is_discarded() || !(valor.is_object() || valor.is_array()))
    return filtrar_secretos(QString::fromUtf8(cuerpo));
  blanquear(valor);
  // The replace handler keeps dump from throwing on invalid UTF-8. The result is filtered once
  // more because a harmless member's text can still hold a credential, such as "Bearer abc".
  const std::string texto = valor.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  return filtrar_secretos(QString::fromStdString(texto));
}

}  // namespace kv::net
