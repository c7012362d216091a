/*
 * Reads a user's mail account from the USUARIO row and stores its password back, encrypted with
 * the log-in password. Both functions trim and upper-case the user code, so " cajero" and "CAJERO"
 * reach the same row.
 */
#include "data/cuenta_correo.h"

#include <stdexcept>

#include "data/dataset.h"
#include "data/fb.h"
#include "platform/cifrado.h"
#include "platform/secretos.h"

namespace kv {

bool CuentaCorreoUsuario::completa() const {
  return !correo.trimmed().isEmpty() && !servidor.trimmed().isEmpty() && !usuario.trimmed().isEmpty() &&
         !clave.isEmpty();
}

CuentaCorreoUsuario cuenta_correo_usuario(Attachment& att, const QString& usuario, const QString& clave_acceso) {
  CuentaCorreoUsuario c;
  auto f =
      filas(att, "SELECT USER_EMAIL, USER_MAILSERVER, USER_MAILUSER, USER_MAILPASS FROM USUARIO WHERE USER_COD = ?",
            {usuario.trimmed().toUpper()});
  if (f.empty()) return c;
  c.correo = texto_valor(f[0][0]).trimmed();
  c.servidor = texto_valor(f[0][1]).trimmed();
  c.usuario = texto_valor(f[0][2]).trimmed();
  const QString guardada = texto_valor(f[0][3]).trimmed();
  if (!guardada.isEmpty()) {
    if (auto clave = descifrar_secreto(guardada, clave_acceso)) {
      c.clave = *clave;
      marcar_secreto(c.clave);
    } else {
      // clave stays empty, so completa() is false; the flag tells this case from a row with no
      // password, while address, server and user name are still returned.
      c.clave_ilegible = true;
    }
  }
  return c;
}

void guardar_clave_correo(Attachment& att, const QString& usuario, const QString& clave_correo,
                          const QString& clave_acceso) {
  // An empty password is bound as null, which clears the column instead of storing an encrypted
  // empty text.
  const QVariant valor = clave_correo.isEmpty() ? QVariant() : QVariant(cifrar_secreto(clave_correo, clave_acceso));
  if (ejecutar(att, "UPDATE USUARIO SET USER_MAILPASS = ? WHERE USER_COD = ?", {valor, usuario.trimmed().toUpper()}) ==
      0)
    throw std::runtime_error(QStringLiteral("No existe el usuario %1 en la compañía.").arg(usuario).toStdString());
}

}  // namespace kv
