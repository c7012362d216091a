// A real SMTP peer on 127.0.0.1 for the tests of the mail sender: Python's aiosmtpd (tests/support/
// servidor_smtp.py) with STARTTLS required and AUTH after it, or without STARTTLS at all, behind the test
// CA's certificate or a self-signed one. It keeps each message it took, parsed by Python's own e-mail
// package, so a test reads back what any mail program would show. Example:
//   ServidorSmtpPrueba smtp(ServidorSmtpPrueba::Modo::StartTls, "ventas", "s3creta");
//   ... Correo({.servidor = "127.0.0.1", .puerto = smtp.puerto(), ...}).enviar(mensaje);
//   EXPECT_EQ(smtp.mensajes().at(0)["subject"].toString(), "EMPRESA-FACTURA DE VENTA No FV12");
#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <vector>

namespace kv::test {

class ServidorSmtpPrueba {
 public:
  enum class Modo {
    StartTls,     // STARTTLS required, certificate of the test CA for 127.0.0.1
    NoConfiable,  // STARTTLS required, self-signed certificate
    SinTls        // no STARTTLS offered
  };

  // Throws std::runtime_error when the peer cannot start (python3-aiosmtpd missing).
  ServidorSmtpPrueba(Modo modo, const QString& usuario, const QString& clave);
  ~ServidorSmtpPrueba();

  quint16 puerto() const { return puerto_; }

  // The messages taken so far, in order: "remitente_sobre", "destinatarios_sobre" (array), "tls", "usuario",
  // "from", "to", "cc", "subject", "date", "cuerpo", "adjuntos" (array of "nombre", "tipo", "datos" Base64).
  std::vector<QJsonObject> mensajes() const;
  // One entry per AUTH attempt: true when it came over TLS.
  std::vector<bool> autenticaciones() const;

 private:
  QTemporaryDir carpeta_;
  QProcess proceso_;
  quint16 puerto_ = 0;
};

}  // namespace kv::test
