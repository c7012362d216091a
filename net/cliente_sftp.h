// The SFTP client: one file put into a folder of an SFTP server (libcurl over libssh2, in process; no outside
// program, no script, the password never written anywhere). The server's host key must match the configured
// fingerprint (its SHA-256 in base64) before the password leaves; only password log-in is offered. Example:
//   const kv::net::CuentaSftp c = kv::net::cuenta_sftp("CARVAJAL");  // from the installation's secrets
//   if (c.completa()) kv::net::subir_sftp(c, "/ruta/DV123.txt", "DV123.txt");
#pragma once

#include <QString>

#include <chrono>

namespace kv::net {

struct CuentaSftp {
  QString usuario;
  QString clave;
  QString servidor;  // host name or address, optionally ":port" (22 when none); "[::1]:2222" for IPv6
  QString huella;    // the host key's fingerprint as "type bits base64" ("ssh-ed25519 255 f3Qx..."); the last
                     // word is the key's SHA-256 in base64 (padding and a leading "SHA256:" are accepted)
  QString carpeta;   // the remote folder, absolute ("/INVOICE/PRODUCCION/900123456/900123456_01/IN/")

  bool completa() const {
    return !usuario.isEmpty() && !clave.isEmpty() && !servidor.trimmed().isEmpty() && !huella.trimmed().isEmpty() &&
           !carpeta.trimmed().isEmpty();
  }
};

// The account of a section of the installation's secrets ("secretos.cfg"): keys USUARIO, CLAVE, SERVIDOR,
// HUELLA and CARPETA. The password is marked secret for every log filter.
CuentaSftp cuenta_sftp(const QString& seccion);

struct AjustesSftp {
  std::chrono::milliseconds tiempo_conexion{std::chrono::seconds(15)};
  std::chrono::milliseconds tiempo_limite{std::chrono::seconds(60)};
};

// Puts the local file into cuenta.carpeta as nombre_remoto (a plain file name; an existing file of that name is
// replaced) and returns once the server has taken every byte; the screen repaints meanwhile. The bytes go under a
// temporary name in the same folder ("<nombre_remoto>.<code>.filepart") that becomes nombre_remoto only once they
// are all there: nothing short ever stands under nombre_remoto. Throws ErrorRed with a Spanish message that never
// carries the password: an incomplete account, a fingerprint that is not a SHA-256 one, a server key that does not
// match it (nothing is sent then, not even the user name's password), a refused log-in, a remote folder that does
// not exist or cannot be written, no connection, no answer in time, a local file that cannot be read, an upload cut
// short, a name the server would not give. What a failed upload wrote is removed, or the message says it stayed.
void subir_sftp(const CuentaSftp& cuenta, const QString& archivo_local, const QString& nombre_remoto,
                const AjustesSftp& ajustes = {});

}  // namespace kv::net
