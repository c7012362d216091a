#include "net/cliente_sftp.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

#include <memory>

#include "net/curl_comun.h"
#include "net/error_red.h"
#include "net/espera.h"
#include "net/nombres_seguros.h"
#include "platform/secretos.h"

namespace kv::net {

namespace {

struct LiberarCurl {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};

// The SHA-256 of the host key in base64 without padding, or empty when the setting holds no such fingerprint
// (an MD5 one in hexadecimal, say).
QByteArray huella_sha256(const QString& huella) {
  QString ultima = huella.trimmed().section(QRegularExpression("\\s+"), -1);
  if (ultima.startsWith("SHA256:")) ultima = ultima.mid(7);
  while (ultima.endsWith('=')) ultima.chop(1);
  static const QRegularExpression base64("^[A-Za-z0-9+/]{43}$");
  return base64.match(ultima).hasMatch() ? ultima.toLatin1() : QByteArray();
}

struct Lectura {
  QFile* archivo;
  bool error = false;
};

size_t leer(char* destino, size_t tamano, size_t n, void* datos) {
  auto* l = static_cast<Lectura*>(datos);
  const qint64 leidos = l->archivo->read(destino, qint64(tamano * n));
  if (leidos < 0) {
    l->error = true;
    return CURL_READFUNC_ABORT;
  }
  return size_t(leidos);
}

// The upload itself; subir_sftp hides the password in whatever it throws.
void subir_sin_ocultar(const CuentaSftp& c, const QString& archivo_local, const QString& nombre_remoto,
                       const AjustesSftp& ajustes);

}  // namespace

CuentaSftp cuenta_sftp(const QString& seccion) {
  const Secretos s = secretos();
  CuentaSftp c{s.valor(seccion, "USUARIO"), s.valor(seccion, "CLAVE"), s.valor(seccion, "SERVIDOR").trimmed(),
               s.valor(seccion, "HUELLA").trimmed(), s.valor(seccion, "CARPETA").trimmed()};
  marcar_secreto(c.clave);
  return c;
}

void subir_sftp(const CuentaSftp& c, const QString& archivo_local, const QString& nombre_remoto,
                const AjustesSftp& ajustes) {
  try {
    subir_sin_ocultar(c, archivo_local, nombre_remoto, ajustes);
  } catch (const ErrorRed& e) {
    // Every refusal, whichever step words it, may quote what the account holds (a folder, a server, the user
    // name), and the password may stand inside any of those. Only the password is hidden: the rest of the account
    // (read from the secrets, so marked as secret for the logs) is what the user needs to see to mend the setting.
    if (c.clave.isEmpty()) throw;
    QString texto = e.mensaje();
    throw ErrorRed(texto.replace(c.clave, QStringLiteral("***")));
  }
}

namespace {

void subir_sin_ocultar(const CuentaSftp& c, const QString& archivo_local, const QString& nombre_remoto,
                       const AjustesSftp& ajustes) {
  if (!c.completa())
    throw ErrorRed(QStringLiteral(
        "La cuenta SFTP está incompleta: faltan el usuario, la clave, el servidor, la huella o la carpeta."));
  marcar_secreto(c.clave);
  const QUrl servidor("sftp://" + c.servidor.trimmed(), QUrl::StrictMode);
  if (!servidor.isValid() || servidor.host().isEmpty() || !servidor.userInfo().isEmpty() ||
      !servidor.path().isEmpty() || servidor.port() == 0)
    throw ErrorRed("El servidor SFTP \"" + c.servidor + "\" no es válido.");
  const QString maquina = servidor.host() + ":" + QString::number(servidor.port(22));
  const QByteArray huella = huella_sha256(c.huella);
  if (huella.isEmpty())
    throw ErrorRed("La huella \"" + c.huella + "\" del servidor SFTP " + maquina +
                   " no es una huella SHA-256 en base64 (\"tipo bits huella\"); no se envió el archivo.");
  QString carpeta = c.carpeta.trimmed();
  static const QRegularExpression prohibidos(R"([\x00-\x1f\x7f"\\])");
  if (!carpeta.startsWith('/') || carpeta.contains(prohibidos) || carpeta.split('/').contains(".."))
    throw ErrorRed("La carpeta SFTP \"" + carpeta + "\" no es una carpeta absoluta válida.");
  if (!carpeta.endsWith('/')) carpeta += '/';
  const QString nombre = nombre_seguro(nombre_remoto);
  if (nombre.isEmpty() || nombre != nombre_remoto)
    throw ErrorRed("El nombre \"" + nombre_remoto + "\" no sirve como nombre de archivo en el servidor SFTP.");

  QFile archivo(archivo_local);
  if (!QFileInfo(archivo_local).isFile() || !archivo.open(QIODevice::ReadOnly))
    throw ErrorRed("No se pudo leer el archivo " + archivo_local + ".");
  const qint64 tamano = archivo.size();

  // The file travels under a name of its own in the same folder and takes its name only once every byte is
  // there, so the provider's inbox never holds a short file under the name it picks up. A file already there under
  // that name is replaced (removed, then the new one renamed over it).
  const QString temporal =
      nombre + "." + QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, '0') + ".filepart";
  auto entre_comillas = [&](const QString& n) { return QByteArray("\"") + (carpeta + n).toUtf8() + "\""; };
  const QByteArray borrar_anterior = "*rm " + entre_comillas(nombre);
  const QByteArray renombrar = "rename " + entre_comillas(temporal) + " " + entre_comillas(nombre);
  const QByteArray borrar_temporal = "rm " + entre_comillas(temporal);

  iniciar_curl();
  const QByteArray usuario = c.usuario.toUtf8();
  const QByteArray clave = c.clave.toUtf8();
  // A handle logged in to the server the fingerprint names, on a path of the folder.
  auto conexion = [&](const QString& ruta, std::chrono::milliseconds limite) {
    std::unique_ptr<CURL, LiberarCurl> h(curl_easy_init());
    if (!h) throw ErrorRed(QStringLiteral("No se pudo preparar la subida por SFTP."));
    CURL* e = h.get();
    QUrl url;
    url.setScheme("sftp");
    url.setHost(servidor.host());
    url.setPort(servidor.port(22));
    url.setPath(ruta);
    curl_easy_setopt(e, CURLOPT_URL, url.toEncoded().constData());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "sftp");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // The server is the one whose key has this fingerprint, or it gets nothing; the password is the only way in
    // (no keys of the program's account are offered).
    curl_easy_setopt(e, CURLOPT_SSH_HOST_PUBLIC_KEY_SHA256, huella.constData());
    curl_easy_setopt(e, CURLOPT_SSH_AUTH_TYPES, long(CURLSSH_AUTH_PASSWORD));
    curl_easy_setopt(e, CURLOPT_USERNAME, usuario.constData());
    curl_easy_setopt(e, CURLOPT_PASSWORD, clave.constData());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(ajustes.tiempo_conexion.count()));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(limite.count()));
    return h;
  };

  std::unique_ptr<CURL, LiberarCurl> h = conexion(carpeta + temporal, ajustes.tiempo_limite);
  CURL* e = h.get();
  Lectura lectura{&archivo};
  char detalle[CURL_ERROR_SIZE] = {};
  curl_slist* despues = curl_slist_append(nullptr, borrar_anterior.constData());
  despues = curl_slist_append(despues, renombrar.constData());
  const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> comandos(despues, curl_slist_free_all);
  curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(e, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_NONE));
  curl_easy_setopt(e, CURLOPT_READFUNCTION, leer);
  curl_easy_setopt(e, CURLOPT_READDATA, &lectura);
  curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, curl_off_t(tamano));
  curl_easy_setopt(e, CURLOPT_POSTQUOTE, comandos.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, detalle);

  CURLcode codigo = CURLE_OK;
  esperar([&] { codigo = curl_easy_perform(e); });
  curl_off_t subidos = 0;
  curl_easy_getinfo(e, CURLINFO_SIZE_UPLOAD_T, &subidos);
  if (codigo == CURLE_OK && subidos == tamano) return;

  QString texto;
  switch (codigo) {
    case CURLE_OK:
      texto = "La subida del archivo " + nombre + " al servidor SFTP " + maquina + " quedó incompleta.";
      break;
    case CURLE_PEER_FAILED_VERIFICATION:
      texto = "La llave del servidor SFTP " + maquina +
              " no coincide con la huella configurada; no se envió la contraseña ni el archivo.";
      break;
    case CURLE_LOGIN_DENIED:
      texto = "El servidor SFTP " + maquina + " rechazó el usuario o la contraseña de la cuenta " + c.usuario + ".";
      break;
    case CURLE_REMOTE_FILE_NOT_FOUND:
      texto = "La carpeta " + carpeta + " no existe en el servidor SFTP " + maquina + ".";
      break;
    case CURLE_REMOTE_ACCESS_DENIED:
      texto = "El servidor SFTP " + maquina + " no permite escribir " + nombre + " en la carpeta " + carpeta + ".";
      break;
    case CURLE_REMOTE_DISK_FULL:
      texto = "El servidor SFTP " + maquina + " no tiene espacio para " + nombre + ".";
      break;
    case CURLE_QUOTE_ERROR:
      texto = "El servidor SFTP " + maquina + " recibió el archivo " + nombre +
              " pero no permitió darle su nombre en la carpeta " + carpeta + ".";
      break;
    case CURLE_COULDNT_RESOLVE_HOST:
      texto = "No se encontró el servidor SFTP " + servidor.host() + ".";
      break;
    case CURLE_COULDNT_CONNECT:
      texto = "No se pudo conectar con el servidor SFTP " + maquina + ".";
      break;
    case CURLE_OPERATION_TIMEDOUT:
      texto = "El servidor SFTP " + maquina + " no respondió a tiempo.";
      break;
    case CURLE_READ_ERROR:
    case CURLE_ABORTED_BY_CALLBACK:
      texto = "No se pudo leer el archivo " + archivo_local + ".";
      break;
    default:
      texto = "Falló la subida del archivo " + nombre + " al servidor SFTP " + maquina + ".";
  }
  if (lectura.error) texto = "No se pudo leer el archivo " + archivo_local + ".";
  const QString d = QString::fromUtf8(detalle).trimmed();
  if (codigo != CURLE_OK) texto += " (" + (d.isEmpty() ? QString::fromUtf8(curl_easy_strerror(codigo)) : d) + ")";

  // What the cut upload wrote is removed through a connection of its own (the first one may be what failed). Nothing
  // was written when the server was never reached, refused the log-in or the folder.
  const bool nada_escrito = codigo == CURLE_PEER_FAILED_VERIFICATION || codigo == CURLE_LOGIN_DENIED ||
                            codigo == CURLE_REMOTE_FILE_NOT_FOUND || codigo == CURLE_REMOTE_ACCESS_DENIED ||
                            codigo == CURLE_COULDNT_RESOLVE_HOST || codigo == CURLE_COULDNT_CONNECT;
  if (!nada_escrito) {
    std::unique_ptr<CURL, LiberarCurl> limpieza = conexion(carpeta, ajustes.tiempo_conexion + ajustes.tiempo_limite);
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> quitar(
        curl_slist_append(nullptr, borrar_temporal.constData()), curl_slist_free_all);
    curl_easy_setopt(limpieza.get(), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(limpieza.get(), CURLOPT_QUOTE, quitar.get());
    CURLcode borrado = CURLE_OK;
    esperar([&] { borrado = curl_easy_perform(limpieza.get()); });
    if (borrado != CURLE_OK)
      texto += " No se pudo borrar del servidor el archivo incompleto " + temporal + " de la carpeta " + carpeta + ".";
  }
  throw ErrorRed(texto);
}

}  // namespace

}  // namespace kv::net
