// Secrets kept encrypted under a passphrase: they come back only with the same passphrase and untouched text.
#include <gtest/gtest.h>

#include "platform/cifrado.h"

namespace {

TEST(Cifrado, SoloLaMismaFraseDevuelveElSecreto) {
  const QString c = kv::cifrar_secreto(QString::fromUtf8("clave-del-correo-ñ"), "acceso-1");
  EXPECT_TRUE(c.startsWith("v1$"));
  EXPECT_FALSE(c.contains("clave"));
  EXPECT_NE(c, kv::cifrar_secreto(QString::fromUtf8("clave-del-correo-ñ"), "acceso-1")) << "new salt and nonce";
  EXPECT_EQ(kv::descifrar_secreto(c, "acceso-1"), QString::fromUtf8("clave-del-correo-ñ"));

  QString cambiado = c;
  // Position 10 lies beyond the "v1$" prefix, so the damage falls in the body. Choosing between A
  // and B guarantees a different character whatever was there.
  cambiado[10] = cambiado[10] == 'A' ? 'B' : 'A';
  const struct {
    const char* caso;
    QString texto, frase;
  } rechazos[] = {
      {"otra frase", c, "acceso-2"},
      {"texto cambiado", cambiado, "acceso-1"},
      {"texto cortado", c.left(20), "acceso-1"},
      {"no es nuestro", "clave en claro", "acceso-1"},
      {"frase vacía", c, ""},
  };
  // Rejected input gives no value instead of throwing, including an empty passphrase. Encrypting
  // with an empty passphrase is the case that throws, as the next check shows.
  for (const auto& r : rechazos) EXPECT_FALSE(kv::descifrar_secreto(r.texto, r.frase)) << r.caso;
  EXPECT_THROW(kv::cifrar_secreto("x", ""), std::runtime_error);
}

}  // namespace
