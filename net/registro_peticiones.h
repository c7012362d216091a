// The request logs of the installation: each outside service keeps a text file of its exchanges for support
// staff, e.g. "\Facturacion\LOGREST.TXT" for the e-invoice routes or "LOGRESTWA.TXT" for the messaging service.
// An entry is "2026/03/14,09:15:02," and the exchange's trace, then any further lines the caller names (a
// request body). Nothing secret reaches the file: callers mark tokens and passwords (the client leaves secret
// headers and log-in answers out of its trace, cuerpo_para_registro blanks a log-in body) and every entry
// passes filtrar_secretos on its way in. Example:
//   kv::net::RegistroPeticiones log(dir, "\\Facturacion\\LOGREST.TXT");
//   log.anotar("Enviar FACTURA FV12\r\n" + respuesta.traza, {kv::net::cuerpo_para_registro(cuerpo)});
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kv::net {

class RegistroPeticiones {
 public:
  // nombre: the log's path inside the installation folder, with "\" or "/" ("\Facturacion\LOGREST.TXT").
  RegistroPeticiones(const QString& directorio_instalacion, const QString& nombre);

  // Appends one entry, creating the folder and the file (owner and group may read it, nobody else); lines end
  // in CR LF. A log that cannot be written is skipped (false): logging never stops the exchange it records.
  bool anotar(const QString& traza, const QStringList& lineas = {},
              const QDateTime& cuando = QDateTime::currentDateTime()) const;

  // The file's path; empty when the name is not a path inside the installation.
  QString ruta() const;

 private:
  QString directorio_;
  QString nombre_;
};

// The last line of defence before a log: blanks authorisation headers (Authorization, auth-token, Cookie,
// X-Api-Key…), bearer and basic credentials, password and token members of JSON, XML and form texts
// ("password", "contrasenia", "clave", "token"…) and every value marked with kv::marcar_secreto.
QString filtrar_secretos(const QString& texto);

// A request body as the log may show it: the values of secret JSON members ("password", "contrasenia",
// "clave", "token"…) become "***", the member order kept; a body that is not JSON passes filtrar_secretos.
QString cuerpo_para_registro(const QByteArray& cuerpo);

}  // namespace kv::net
