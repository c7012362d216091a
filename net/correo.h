// The one e-mail sender: a printed document leaves as a PDF attached to a message sent through the user's own
// mail account (SMTP). The connection is always upgraded with STARTTLS before the log-in and the server's
// certificate verified, like the HTTPS client's, whatever the company's "USAR SSL PARA ENVIO DE CORREO ELECTRONICO"
// says; a server that offers no TLS gets nothing, not even the user name, and the message says so. Example:
//   kv::net::Correo correo({.servidor = "smtp.empresa.co", .puerto = 587, .usuario = u, .clave = c,
//                           .remitente = "ventas@empresa.co"});
//   correo.enviar({.para = kv::net::direcciones(terc_email), .asunto = "EMPRESA-FACTURA DE VENTA No FV12",
//                  .cuerpo = texto, .adjuntos = {{.ruta = pdf}}});
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <vector>

namespace kv::net {

struct CuentaCorreo {
  QString servidor;
  int puerto = 587;
  QString usuario;
  QString clave;
  QString remitente;  // the From address and the envelope's sender
};

struct Adjunto {
  QString ruta;                         // the file to attach
  QString nombre;                       // as the recipient sees it; empty: the file's own name
  QByteArray tipo = "application/pdf";  // its MIME type
};

struct MensajeCorreo {
  QStringList para;   // To: one or more addresses
  QStringList copia;  // Cc:
  QString asunto;
  QString cuerpo;  // plain text
  std::vector<Adjunto> adjuntos;
};

struct AjustesCorreo {
  std::chrono::milliseconds tiempo_limite{std::chrono::seconds(60)};
  // The installation folder whose "RootCaCertsBundle.pem" is trusted; empty: directorio_instalacion().
  QString directorio;
};

// The addresses of a mail address list as users type it: separated by commas or semicolons, blanks trimmed,
// empty entries dropped ("a@x.co; b@y.co," gives two).
QStringList direcciones(const QString& lista);

class Correo {
 public:
  explicit Correo(CuentaCorreo cuenta, AjustesCorreo ajustes = {});

  // Sends one message and returns when the server has taken it; the screen repaints meanwhile and the window
  // takes no input. Throws ErrorRed with a Spanish message (an incomplete account, an address that is not
  // one, an attachment that cannot be read, no TLS offered, a certificate that does not verify, a refused
  // log-in, a refused recipient, no answer in time). No message ever carries the password.
  void enviar(const MensajeCorreo& mensaje) const;

 private:
  CuentaCorreo cuenta_;
  AjustesCorreo ajustes_;
};

}  // namespace kv::net
