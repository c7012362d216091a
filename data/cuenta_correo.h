// The logged-in user's own mail account, from which printed documents leave by e-mail: address, SMTP server
// and user name in the company's USUARIO row, and the password there too, but only encrypted with a key drawn
// from the user's log-in password (kv::cifrar_secreto). Example: the cashier CAJERO with "caja1@empresa.co" on
// "smtp.empresa.co" sends the receipt from that address; another user reading the table sees only "v1$...".
#pragma once

#include <QString>

namespace kv {

class Attachment;

struct CuentaCorreoUsuario {
  QString correo;    // USER_EMAIL: the sender
  QString servidor;  // USER_MAILSERVER
  QString usuario;   // USER_MAILUSER
  QString clave;     // USER_MAILPASS, decrypted
  // The stored password could not be read with this log-in password (it was stored under another one).
  bool clave_ilegible = false;

  bool completa() const;
};

// The account of `usuario` (USER_COD); the password is decrypted with the log-in password `clave_acceso` and
// marked as a secret for the log filters.
CuentaCorreoUsuario cuenta_correo_usuario(Attachment& att, const QString& usuario, const QString& clave_acceso);

// Stores the user's mail password, encrypted with `clave_acceso`; an empty password removes it. Throws when the
// user has no row.
void guardar_clave_correo(Attachment& att, const QString& usuario, const QString& clave_correo,
                          const QString& clave_acceso);

}  // namespace kv
