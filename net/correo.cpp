/*
 * Builds a MIME message and hands it to an SMTP server through libcurl, on a connection that must
 * turn to TLS before the log-in. Account, addresses and attachments are checked first, so bad
 * input throws ErrorRed before a connection is opened. The message, its header lines and the
 * envelope are then assembled and the transfer runs inside esperar. A curl failure comes back as a
 * code and becomes a Spanish ErrorRed on the calling thread. The sender object keeps just its
 * account and settings, so no connection or message carries over between two sends.
 */
#include "net/correo.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <memory>

#include "net/cliente_https.h"
#include "net/curl_comun.h"
#include "net/error_red.h"
#include "net/espera.h"
#include "net/nombres_seguros.h"
#include "platform/instalacion.h"
#include "platform/secretos.h"

namespace kv::net {

namespace {

// A plain address: no blanks, brackets, quotes or separators that could start another header or recipient.
bool es_direccion(const QString& d) {
  static const QRegularExpression patron(R"(^[^\s@<>()\[\],;:"\\]+@[^\s@<>()\[\],;:"\\]+\.[^\s@<>()\[\],;:"\\]+$)");
  // The pattern's \s leaves out some control characters, NUL and DEL among them, so they are
  // refused here.
  for (QChar c : d) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
  }
  return patron.match(d).hasMatch();
}

// A header text in RFC 2047 encoded words when it is not plain ASCII; each word holds whole characters.
QByteArray encabezado(QString texto) {
  // A line break inside the text would end this header and start another, so each one becomes a
  // blank.
  texto.replace(u'\r', u' ').replace(u'\n', u' ');
  // Plain text that holds "=?" is encoded too, or a mail reader could take it for an encoded word
  // and decode it.
  bool ascii = !texto.contains(QStringLiteral("=?"));
  for (QChar c : texto) ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7f;
  if (ascii) return texto.toLatin1();
  QByteArrayList palabras;
  QByteArray trozo;
  for (qsizetype i = 0; i < texto.size(); ++i) {
    // A character outside the basic plane is two UTF-16 units; converting them together gives its
    // 4 UTF-8 bytes, while each half alone is not valid text.
    const qsizetype n = texto[i].isHighSurrogate() && i + 1 < texto.size() ? 2 : 1;
    const QByteArray caracter = texto.mid(i, n).toUtf8();
    i += n - 1;
    // 45 bytes are 60 of Base64: the word stays within 75 characters.
    if (trozo.size() + caracter.size() > 45) {
      // The word is closed before the character that would not fit. Fifty "ñ" are 100 bytes and
      // give words of 44, 44 and 12 bytes.
      palabras << "=?UTF-8?B?" + trozo.toBase64() + "?=";
      trozo.clear();
    }
    trozo += caracter;
  }
  if (!trozo.isEmpty()) palabras << "=?UTF-8?B?" + trozo.toBase64() + "?=";
  // Readers drop the blank between neighbouring encoded words, so the decoded text joins up
  // without a gap.
  return palabras.join(' ');
}

struct LiberarCurlCorreo {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct LiberarMime {
  void operator()(curl_mime* m) const { curl_mime_free(m); }
};

// Picks the sentence by curl's code and adds the technical detail in brackets; codes without a
// case of their own share the general sentence.
QString mensaje_error_correo(CURLcode codigo, const char* detalle_curl, const CuentaCorreo& c) {
  const QString servidor = c.servidor + u':' + QString::number(c.puerto);
  QString texto;
  switch (codigo) {
    case CURLE_USE_SSL_FAILED:
      // The company's "USAR SSL PARA ENVIO DE CORREO ELECTRONICO" is not followed: a log-in never crosses in the
      // clear, whatever it says.
      texto = "El servidor de correo " + servidor +
              " no ofrece una conexión segura (STARTTLS); no se envió el mensaje ni la contraseña. El correo sale "
              "siempre cifrado, aunque \"USAR SSL PARA ENVIO DE CORREO ELECTRONICO\" no sea \"SI\": use un "
              "servidor que ofrezca STARTTLS.";
      break;
    case CURLE_LOGIN_DENIED:
      texto = "El servidor de correo rechazó el usuario o la contraseña de la cuenta " + c.usuario + ".";
      break;
    case CURLE_PEER_FAILED_VERIFICATION:
      texto = "No se pudo verificar el certificado del servidor de correo " + servidor + "; no se envió el mensaje.";
      break;
    case CURLE_SSL_CONNECT_ERROR:
      texto = "No se pudo establecer una conexión segura con el servidor de correo " + servidor + ".";
      break;
    case CURLE_COULDNT_RESOLVE_HOST:
      texto = "No se encontró el servidor de correo " + c.servidor + ".";
      break;
    case CURLE_COULDNT_CONNECT:
      texto = "No se pudo conectar con el servidor de correo " + servidor + ".";
      break;
    case CURLE_OPERATION_TIMEDOUT:
      texto = "El servidor de correo " + servidor + " no respondió a tiempo.";
      break;
    // The attachments were readable when enviar checked them; this covers one that fails later,
    // while curl is sending it.
    case CURLE_READ_ERROR:
      texto = QStringLiteral("No se pudo leer un archivo adjunto.");
      break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_WEIRD_SERVER_REPLY:
      texto = "El servidor de correo " + servidor + " no aceptó el mensaje.";
      break;
    default:
      texto = "Falló el envío del correo por " + servidor + ".";
  }
  // libcurl may leave the error buffer empty; its general text for the code is shown then.
  const QString detalle = QString::fromUtf8(detalle_curl).trimmed();
  texto += " (" + (detalle.isEmpty() ? QString::fromUtf8(curl_easy_strerror(codigo)) : detalle) + ")";
  // Masked last, so that curl's detail, which can quote the server's reply, goes through it as
  // well.
  return ocultar_secretos(texto);
}

}  // namespace

// Only splits and trims; whether each entry is an address is checked in enviar. SkipEmptyParts
// drops the gap in "a;;b", but "a; ;b" leaves a blank entry, hence the second test after trimming.
QStringList direcciones(const QString& lista) {
  QStringList resultado;
  for (const QString& parte : lista.split(QRegularExpression("[,;]"), Qt::SkipEmptyParts)) {
    if (const QString d = parte.trimmed(); !d.isEmpty()) resultado << d;
  }
  return resultado;
}

Correo::Correo(CuentaCorreo cuenta, AjustesCorreo ajustes) : cuenta_(std::move(cuenta)), ajustes_(std::move(ajustes)) {}

void Correo::enviar(const MensajeCorreo& m) const {
  const CuentaCorreo& c = cuenta_;
  // Server and sender are judged without their outer blanks, as they are used below. User and
  // password are taken exactly as given, since a blank may belong to them.
  if (c.servidor.trimmed().isEmpty() || c.usuario.isEmpty() || c.clave.isEmpty() || c.remitente.trimmed().isEmpty())
    throw ErrorRed(QStringLiteral("Debe configurar una cuenta de correo para el usuario."));
  // Marked before anything below can fail, because mensaje_error_correo relies on ocultar_secretos
  // for its text.
  marcar_secreto(c.clave);
  const QUrl url(QStringLiteral("smtp://%1:%2").arg(c.servidor.trimmed()).arg(c.puerto), QUrl::StrictMode);
  // A path means that the server field held more than a host: "smtp.x.co/a" is refused.
  if (!url.isValid() || url.host().isEmpty() || !url.path().isEmpty() || c.puerto <= 0 || c.puerto > 65535)
    throw ErrorRed("El servidor de correo \"" + c.servidor + ":" + QString::number(c.puerto) + "\" no es válido.");

  const QString remitente = c.remitente.trimmed();
  QStringList todas{remitente};
  todas << m.para << m.copia;
  for (const QString& d : todas) {
    // Sender, To and Cc all pass here, which is why they can go into header lines and the envelope
    // without encoding. The message quotes at most 100 characters of a bad one.
    if (!es_direccion(d.trimmed())) throw ErrorRed("La dirección de correo \"" + d.left(100) + "\" no es válida.");
  }
  // Copies alone are not enough: at least one To address is needed.
  if (m.para.isEmpty()) throw ErrorRed(QStringLiteral("El mensaje no tiene destinatario."));
  for (const Adjunto& a : m.adjuntos) {
    const QFileInfo info(a.ruta);
    if (!info.isFile() || !info.isReadable()) throw ErrorRed("No se pudo leer el archivo adjunto " + a.ruta + ".");
  }

  iniciar_curl();
  // The message is declared after the handle, so on any exit, a throw included, it is freed first,
  // while the handle still exists.
  std::unique_ptr<CURL, LiberarCurlCorreo> h(curl_easy_init());
  std::unique_ptr<curl_mime, LiberarMime> mime(curl_mime_init(h.get()));
  if (!h || !mime) throw ErrorRed(QStringLiteral("No se pudo preparar el envío del correo."));

  auto* texto = curl_mime_addpart(mime.get());
  QString cuerpo = m.cuerpo;
  // Existing CRLF pairs are reduced first, or their "\n" would gain a second "\r". "a\r\nb\nc"
  // ends as "a\r\nb\r\nc".
  cuerpo.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
  const QByteArray cuerpo_utf8 = cuerpo.toUtf8();
  curl_mime_data(texto, cuerpo_utf8.constData(), size_t(cuerpo_utf8.size()));
  curl_mime_type(texto, "text/plain; charset=UTF-8");
  // Quoted-printable keeps the lines short and in ASCII, whatever the body's text or line length.
  curl_mime_encoder(texto, "quoted-printable");
  for (const Adjunto& a : m.adjuntos) {
    auto* parte = curl_mime_addpart(mime.get());
    // This also sets the part's file name from the path, so the name the recipient sees must be
    // set after it. libcurl copies these strings, so the temporaries may end with the statement.
    curl_mime_filedata(parte, QFile::encodeName(a.ruta).constData());
    QString nombre = nombre_seguro(a.nombre.isEmpty() ? QFileInfo(a.ruta).fileName() : a.nombre);
    // A name such as "..." has nothing left after nombre_seguro, and the attachment still needs
    // one.
    if (nombre.isEmpty()) nombre = QStringLiteral("adjunto");
    curl_mime_filename(parte, nombre.toUtf8().constData());
    curl_mime_type(parte, a.tipo.constData());
    curl_mime_encoder(parte, "base64");
  }

  // The addresses were checked in trimmed form, so they are trimmed again wherever they are
  // written.
  const auto lista_direcciones = [](const QStringList& l) {
    QStringList limpias;
    for (const QString& d : l) limpias << d.trimmed();
    return limpias.join(QStringLiteral(", ")).toUtf8();
  };
  ListaCurl cabeceras;
  cabeceras.agregar("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
  cabeceras.agregar("From: " + remitente.toUtf8());
  cabeceras.agregar("To: " + lista_direcciones(m.para));
  if (!m.copia.isEmpty()) cabeceras.agregar("Cc: " + lista_direcciones(m.copia));
  cabeceras.agregar("Subject: " + encabezado(m.asunto));
  cabeceras.agregar("Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' +
                    remitente.section(u'@', 1).toUtf8() + '>');

  ListaCurl destinatarios;
  // The server delivers to the envelope's recipients, not to those in the headers, so the Cc
  // addresses must be listed here too.
  for (const QString& d : m.para + m.copia) destinatarios.agregar('<' + d.trimmed().toUtf8() + '>');

  CURL* e = h.get();
  const QByteArray url_texto = url.toEncoded();
  const QByteArray usuario = c.usuario.toUtf8();
  const QByteArray clave = c.clave.toUtf8();
  const QByteArray desde = '<' + remitente.toUtf8() + '>';
  char detalle[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(e, CURLOPT_URL, url_texto.constData());
  // The transfer may run on a worker thread, where libcurl's signal-based timeouts must not be
  // used.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "smtp");
  // STARTTLS or nothing: the log-in must never cross in the clear.
  curl_easy_setopt(e, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
  const QString dir =
      ajustes_.directorio.isEmpty() ? directorio_instalacion().value_or(QString()) : ajustes_.directorio;
  configurar_tls(e, paquete_ca(dir));
  curl_easy_setopt(e, CURLOPT_USERNAME, usuario.constData());
  curl_easy_setopt(e, CURLOPT_PASSWORD, clave.constData());
  curl_easy_setopt(e, CURLOPT_MAIL_FROM, desde.constData());
  curl_easy_setopt(e, CURLOPT_MAIL_RCPT, destinatarios.get());
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, cabeceras.get());
  curl_easy_setopt(e, CURLOPT_MIMEPOST, mime.get());
  // The limit covers the whole transfer, attachments included, not just the wait for an answer.
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(ajustes_.tiempo_limite.count()));
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, detalle);

  CURLcode codigo = CURLE_OK;
  // The lambda uses this call's locals by reference; that holds because esperar returns only once
  // the work has ended.
  esperar([&] { codigo = curl_easy_perform(e); });
  if (codigo != CURLE_OK) throw ErrorRed(mensaje_error_correo(codigo, detalle, c));
}

}  // namespace kv::net
