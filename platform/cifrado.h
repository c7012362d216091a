// A secret kept where others can read the rest of the row: the user's mail password sits in the company
// database encrypted with a key drawn from a passphrase only the user knows (the log-in password), so the
// table, a copy of the database or an administrator's query show only ciphertext. AES-256-GCM with a key
// from PBKDF2-HMAC-SHA256 over a random salt; the text is "v1$" + Base64(salt | nonce | ciphertext | tag).
// Example: cifrar_secreto("clave-del-correo", "clave-de-acceso") gives "v1$q3...", and descifrar_secreto of
// that with the same passphrase gives "clave-del-correo" back.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kv {

// Encrypts `texto` under `frase`; every call draws a new salt and nonce. Throws std::runtime_error when the
// library fails or the passphrase is empty.
QString cifrar_secreto(const QString& texto, const QString& frase);

// The text back; nullopt when `cifrado` is not one of ours, was changed, or was made with another passphrase.
std::optional<QString> descifrar_secreto(const QString& cifrado, const QString& frase);

}  // namespace kv
