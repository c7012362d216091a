/*
 * Turns a text into a printable secret under a passphrase and back, with AES-256-GCM and a key
 * derived by PBKDF2. The result is the prefix followed by the Base64 of salt, nonce, ciphertext
 * and tag, in that order. Both directions share this layout and the constants below, so changing
 * one makes texts already stored unreadable.
 */
#include "platform/cifrado.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace kv {

namespace {

constexpr int kSal = 16;
constexpr int kNonce = 12;
constexpr int kEtiqueta = 16;
constexpr int kLlave = 32;
// Enough work per guess to slow down a search over a stolen table, little enough to read it once per e-mail.
constexpr int kIteraciones = 120000;
const QString kPrefijo = QStringLiteral("v1$");

struct LiberarContexto {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Contexto = std::unique_ptr<EVP_CIPHER_CTX, LiberarContexto>;

// The same phrase and salt give the same key, which is why the salt travels with the text. Throws
// when the derivation fails, also when called from descifrar_secreto.
QByteArray llave(const QString& frase, const QByteArray& sal) {
  const QByteArray f = frase.toUtf8();
  QByteArray k(kLlave, '\0');
  if (PKCS5_PBKDF2_HMAC(f.constData(), int(f.size()), reinterpret_cast<const unsigned char*>(sal.constData()),
                        int(sal.size()), kIteraciones, EVP_sha256(), kLlave,
                        reinterpret_cast<unsigned char*>(k.data())) != 1)
    throw std::runtime_error("No se pudo preparar la llave de cifrado.");
  return k;
}

// data() detaches a shared array, so writing through this pointer does not touch other copies.
unsigned char* u(QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); }
const unsigned char* u(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }

}  // namespace

QString cifrar_secreto(const QString& texto, const QString& frase) {
  if (frase.isEmpty()) throw std::runtime_error("No hay una clave con qué cifrar el dato.");
  QByteArray sal(kSal, '\0'), nonce(kNonce, '\0');
  // Fresh for each call, so equal texts give different results; GCM must not reuse a nonce under
  // one key.
  if (RAND_bytes(u(sal), kSal) != 1 || RAND_bytes(u(nonce), kNonce) != 1)
    throw std::runtime_error("No se pudieron obtener números aleatorios para cifrar.");
  const QByteArray k = llave(frase, sal);
  const QByteArray claro = texto.toUtf8();
  QByteArray cifrado(claro.size() + 16, '\0'), etiqueta(kEtiqueta, '\0');
  Contexto c(EVP_CIPHER_CTX_new());
  int n = 0, fin = 0;
  // The cipher is chosen first without key or nonce, because the nonce length must be set before
  // the nonce is loaded. The tag exists only after the final step.
  if (!c || EVP_EncryptInit_ex(c.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) != 1 ||
      EVP_EncryptInit_ex(c.get(), nullptr, nullptr, u(k), u(nonce)) != 1 ||
      EVP_EncryptUpdate(c.get(), u(cifrado), &n, u(claro), int(claro.size())) != 1 ||
      EVP_EncryptFinal_ex(c.get(), u(cifrado) + n, &fin) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_GCM_GET_TAG, kEtiqueta, u(etiqueta)) != 1)
    throw std::runtime_error("No se pudo cifrar el dato.");
  cifrado.resize(n + fin);
  // Example: 5 bytes of text make 16 + 12 + 5 + 16 = 49 bytes, 68 characters of Base64 and 71 with
  // the prefix.
  return kPrefijo + QString::fromLatin1((sal + nonce + cifrado + etiqueta).toBase64());
}

std::optional<QString> descifrar_secreto(const QString& texto, const QString& frase) {
  if (!texto.startsWith(kPrefijo) || frase.isEmpty()) return std::nullopt;
  const auto decodificado =
      QByteArray::fromBase64Encoding(texto.mid(kPrefijo.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  // The fixed parts take 44 bytes; exactly 44 is an empty text enciphered.
  if (!decodificado || decodificado.decoded.size() < kSal + kNonce + kEtiqueta) return std::nullopt;
  const QByteArray& b = decodificado.decoded;
  const QByteArray sal = b.left(kSal), nonce = b.mid(kSal, kNonce);
  const QByteArray cifrado = b.mid(kSal + kNonce, b.size() - kSal - kNonce - kEtiqueta);
  QByteArray etiqueta = b.right(kEtiqueta);
  const QByteArray k = llave(frase, sal);
  QByteArray claro(cifrado.size() + 16, '\0');
  Contexto c(EVP_CIPHER_CTX_new());
  int n = 0, fin = 0;
  // The tag is set before the final step, which checks it. A wrong phrase or a changed byte fails
  // there, and the bytes already deciphered are not returned.
  if (!c || EVP_DecryptInit_ex(c.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) != 1 ||
      EVP_DecryptInit_ex(c.get(), nullptr, nullptr, u(k), u(nonce)) != 1 ||
      EVP_DecryptUpdate(c.get(), u(claro), &n, u(cifrado), int(cifrado.size())) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_GCM_SET_TAG, kEtiqueta, u(etiqueta)) != 1 ||
      EVP_DecryptFinal_ex(c.get(), u(claro) + n, &fin) != 1)
    return std::nullopt;
  claro.resize(n + fin);
  return QString::fromUtf8(claro);
}

}  // namespace kv
