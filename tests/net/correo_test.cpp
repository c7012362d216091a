#include "net/correo.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>

#include <map>
#include <memory>

#include "net/error_red.h"
#include "tests/net/red_prueba.h"
#include "tests/support/servidor_smtp.h"

namespace kv::net {
namespace {

using Smtp = kv::test::ServidorSmtpPrueba;

const char* const kUsuario = "ventas@empresa.co";
const char* const kClave = "clave-correo-6620";

CuentaCorreo cuenta(quint16 puerto, const QString& clave = kClave) {
  return {.servidor = "127.0.0.1", .puerto = puerto, .usuario = kUsuario, .clave = clave, .remitente = kUsuario};
}

QString escribir_pdf(const QString& dir, const QByteArray& datos) {
  const QString ruta = dir + "/FV0001.PDF";
  QFile f(ruta);
  f.open(QIODevice::WriteOnly);
  f.write(datos);
  return ruta;
}

TEST(Correo, DireccionesDeUnaListaComoLaEscribenLosUsuarios) {
  EXPECT_EQ(direcciones(" cliente@uno.co; compras@dos.co,,  tesoreria@tres.co ;"),
            (QStringList{"cliente@uno.co", "compras@dos.co", "tesoreria@tres.co"}));
  EXPECT_TRUE(direcciones(" ; ").isEmpty());
}

// What any mail program would show: sender, both recipients, the copy, the subject with its accents, the
// body and the PDF byte for byte; the log-in happened over TLS.
TEST(Correo, EntregaElPdfConCopiaPorStartTls) {
  kv::test::InstalacionRed inst;
  Smtp smtp(Smtp::Modo::StartTls, kUsuario, kClave);
  const QByteArray pdf = QByteArray("%PDF-1.4\n") + QByteArray(3000, '\x8f') + "\n%%EOF\n";
  const QString asunto = QString::fromUtf8("Compañía Ñandú S.A.S.-FACTURA DE VENTA No FV0001 — año 2026 con más texto");
  const QString cuerpo = QString::fromUtf8(
      "Adjunto factura de venta expedida a su nombre.\n\n\n________________________\n"
      "Mensaje enviado automáticamente por la aplicación administrativa y contable Ketrova(R). "
      "https://www.ketrova.co\n.\nLínea que empieza con punto");

  Correo correo(cuenta(smtp.puerto()), {.directorio = inst.ruta()});
  correo.enviar({.para = direcciones("cliente@uno.co; compras@dos.co"),
                 .copia = {"vendedor@empresa.co"},
                 .asunto = asunto,
                 .cuerpo = cuerpo,
                 .adjuntos = {{.ruta = escribir_pdf(inst.ruta(), pdf)}}});

  const auto mensajes = smtp.mensajes();
  ASSERT_EQ(mensajes.size(), 1u);
  const QJsonObject& m = mensajes[0];
  EXPECT_EQ(m["remitente_sobre"].toString(), kUsuario);
  EXPECT_EQ(m["destinatarios_sobre"].toArray(),
            (QJsonArray{"cliente@uno.co", "compras@dos.co", "vendedor@empresa.co"}));
  EXPECT_TRUE(m["tls"].toBool());
  EXPECT_EQ(m["usuario"].toString(), kUsuario);
  EXPECT_EQ(m["from"].toString(), kUsuario);
  EXPECT_EQ(m["to"].toString(), "cliente@uno.co, compras@dos.co");
  EXPECT_EQ(m["cc"].toString(), "vendedor@empresa.co");
  EXPECT_EQ(m["subject"].toString(), asunto);
  EXPECT_FALSE(m["date"].toString().isEmpty());
  QString recibido = m["cuerpo"].toString();
  recibido.replace("\r\n", "\n");
  EXPECT_EQ(recibido.trimmed(), cuerpo);
  const QJsonArray adjuntos = m["adjuntos"].toArray();
  ASSERT_EQ(adjuntos.size(), 1);
  EXPECT_EQ(adjuntos[0]["nombre"].toString(), "FV0001.PDF");
  EXPECT_EQ(adjuntos[0]["tipo"].toString(), "application/pdf");
  EXPECT_EQ(QByteArray::fromBase64(adjuntos[0]["datos"].toString().toLatin1()), pdf);
  EXPECT_EQ(smtp.autenticaciones(), std::vector<bool>{true});
}

TEST(Correo, FallasConMensajeClaroYSinLaClave) {
  kv::test::InstalacionRed inst;
  const QString pdf = escribir_pdf(inst.ruta(), "%PDF-1.4\n%%EOF\n");
  const MensajeCorreo mensaje{
      .para = {"cliente@uno.co"}, .asunto = "Factura", .cuerpo = "x", .adjuntos = {{.ruta = pdf}}};
  struct Caso {
    const char* nombre;
    std::optional<Smtp::Modo> modo;  // none: no server
    std::function<void(CuentaCorreo&, MensajeCorreo&)> cambio;
    const char* mensaje;
  };
  const std::vector<Caso> casos = {
      {"clave equivocada", Smtp::Modo::StartTls, [](CuentaCorreo& c, MensajeCorreo&) { c.clave = "clave-mala-1234"; },
       "rechazó el usuario o la contraseña"},
      {"servidor sin STARTTLS",
       Smtp::Modo::SinTls,
       {},
       "no ofrece una conexión segura (STARTTLS); no se envió el mensaje ni la contraseña. El correo sale siempre "
       "cifrado, aunque \"USAR SSL PARA ENVIO DE CORREO ELECTRONICO\" no sea \"SI\": use un servidor que ofrezca "
       "STARTTLS."},
      {"certificado no confiable",
       Smtp::Modo::NoConfiable,
       {},
       "No se pudo verificar el certificado del servidor de correo"},
      {"servidor que no escucha", std::nullopt, {}, "No se pudo conectar con el servidor de correo 127.0.0.1:"},
      {"cuenta sin clave", Smtp::Modo::StartTls, [](CuentaCorreo& c, MensajeCorreo&) { c.clave.clear(); },
       "Debe configurar una cuenta de correo para el usuario."},
      {"dirección que inyecta otra cabecera", Smtp::Modo::StartTls,
       [](CuentaCorreo&, MensajeCorreo& m) { m.para = {"cliente@uno.co\r\nBcc: espia@otro.co"}; }, "no es válida"},
      {"adjunto que no existe", Smtp::Modo::StartTls,
       [](CuentaCorreo&, MensajeCorreo& m) { m.adjuntos[0].ruta += ".no"; }, "No se pudo leer el archivo adjunto"},
  };
  // One peer per mode, shared by the rows: nothing may reach any of them.
  std::map<Smtp::Modo, std::unique_ptr<Smtp>> servidores;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Smtp* smtp = nullptr;
    quint16 puerto = 0;
    if (c.modo) {
      auto& s = servidores[*c.modo];
      if (!s) s = std::make_unique<Smtp>(*c.modo, kUsuario, kClave);
      smtp = s.get();
      puerto = smtp->puerto();
    } else {
      puerto = kv::test::puerto_cerrado();
    }
    CuentaCorreo cta = cuenta(puerto);
    MensajeCorreo m = mensaje;
    if (c.cambio) c.cambio(cta, m);
    try {
      Correo(cta, {.directorio = inst.ruta()}).enviar(m);
      ADD_FAILURE() << "se envió";
    } catch (const ErrorRed& e) {
      EXPECT_TRUE(e.mensaje().contains(c.mensaje)) << e.mensaje().toStdString();
      EXPECT_FALSE(e.mensaje().contains(kClave));
      EXPECT_FALSE(e.mensaje().contains("clave-mala-1234"));
    }
    if (smtp) {
      EXPECT_TRUE(smtp->mensajes().empty());
      for (bool tls : smtp->autenticaciones()) EXPECT_TRUE(tls) << "una clave cruzó sin cifrar";
    }
  }
}

}  // namespace
}  // namespace kv::net
